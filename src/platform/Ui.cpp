#include "platform/Ui.h"

#include <cstdio>

namespace {

// Used until a real or scripted service is installed: nothing can be asked,
// so the text goes to stderr and the first button is the answer.
class HeadlessUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        switch (buttons) {
            case MsgButtons::Ok:
            case MsgButtons::OkCancel: return MsgAnswer::Ok;
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
            case MsgButtons::RetryCancel: return MsgAnswer::Retry;
            case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        }
        return MsgAnswer::Ok;
    }
};

HeadlessUi g_headless;
Ui* g_current = &g_headless;

}  // namespace

Ui& Ui::Get() { return *g_current; }

Ui* Ui::Install(Ui* ui) {
    Ui* previous = g_current == &g_headless ? nullptr : g_current;
    g_current = ui != nullptr ? ui : &g_headless;
    return previous;
}
