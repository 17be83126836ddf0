/*
 * Passes the application's event delivery through DeliverGuarded, which turns an escaping
 * exception into a message box and a result of false.
 */
#include "app/ui/GuardedApplication.h"

#include <exception>
#include <string>

#include "platform/Ui.h"

namespace {

void ReportStopped(const std::string& reason) {
    ShowMessage("The command stopped before it was finished:\n" + reason +
                    "\nThe open circuits are kept as they were.",
                MsgButtons::Ok, MsgIcon::Error);
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& e) {
        // Standard exceptions bring their own text; the catch-all below has none to show and uses
        // fixed words.
        ReportStopped(e.what());
    } catch (...) {
        ReportStopped("an unknown error");
    }
    return false;
}
