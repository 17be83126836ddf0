#pragma once
// The one QApplication of a form test program, and a screenshot of a form
// for a person to look at: with Z9_SCREENSHOT_DIR set (and a real display,
// as under xvfb-run) the form is shown and the screen saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "QtTestArgs.h"

// Kept to the end of the program: an application destroyed among the exit
// handlers outlives the devices of a window once shown, and crashes there.
inline QApplication& App() {
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(g_argc, g_argv);
    return *app;
}

inline void Screenshot(QWidget& form, const std::string& name) {
    const char* folder = std::getenv("Z9_SCREENSHOT_DIR");
    if (folder == nullptr) return;
    form.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const QString file = QString::fromStdString(std::string(folder) + "/" + name + ".png");
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"),
                                                      QStringLiteral("root"), file}) != 0)
        ADD_FAILURE() << "no screenshot " << file.toStdString();
    form.hide();
}
