// The workbench program: installs the Qt back ends of the platform services
// and shows the main window.
//
// Environment: Z9_QUIT_AFTER_START=1 makes the program quit with exit code 0
// as soon as its main window is up, so tests can check start-up and a clean
// shut-down without anyone closing the window.
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DialogForms.h"
#include "app/ui/AllDialogs.h"
#include "app/ui/GuardedApplication.h"
#include "app/ui/Workbench.h"
#include "platform/Pages.h"
#include "platform/Timers.h"
#include "platform/Ui.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtPipeWatch.h"
#include "platform/ui/QtPrinters.h"
#include "platform/ui/QtTimers.h"
#include "platform/ui/QtUi.h"

namespace {

bool QuitAfterStart() {
    const char* value = std::getenv("Z9_QUIT_AFTER_START");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    NameProgram();

    QtUi ui;
    ScopedUiInstall uiInstalled(ui);
    QtTimers timers;
    ScopedTimersInstall timersInstalled(timers);
    QtIdle idle;
    QtPipeWatch pipeWatch;
    ScopedPipeWatchInstall pipeWatchInstalled(pipeWatch);
    QtPostedCalls postedCalls;
    ScopedPostedCallsInstall postedCallsInstalled(postedCalls);
    QtMessagePump messagePump;
    ScopedMessagePumpInstall messagePumpInstalled(messagePump);
    Pages::Install(&QtOpenPage);
    QtPrinters printers;
    PrinterService::Install(&printers);
    RegisterAllDialogs();
    CheckDialogForms();

    Workbench workbench;
    // The whole command line names one document.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    if (!workbench.Start(commandLine)) return 1;
    if (QuitAfterStart()) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
