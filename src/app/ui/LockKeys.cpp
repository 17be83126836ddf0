#include "app/ui/LockKeys.h"

#include <QGuiApplication>

// The X headers come last: their macros (None, Bool, Status) would change
// the meaning of names in any header read after them.
#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;
    int on = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on != 0;
}

}  // namespace

std::optional<LockKeyStates> ReadLockKeyStates() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return std::nullopt;
    LockKeyStates states;
    states.capsLock = IndicatorOn(display, "Caps Lock");
    states.numLock = IndicatorOn(display, "Num Lock");
    states.scrollLock = IndicatorOn(display, "Scroll Lock");
    return states;
}
