#pragma once
// The program's application object. An exception that escapes a command
// handler would otherwise leave Qt's event loop and end the program with
// every open circuit; here it stops only the event that raised it, and the
// user is told what failed.
#include <QApplication>
#include <functional>

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event delivery; an exception escaping it is shown to the user and
// the event counts as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver);
