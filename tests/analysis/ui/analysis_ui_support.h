#pragma once
// The one QApplication of the set-up form tests, and a screenshot of a form
// for a person to look at: with Z9_SCREENSHOT_DIR set (and a real display,
// as under xvfb-run) the form is shown and the screen saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "QtTestArgs.h"

inline QApplication& App() {
    static QApplication app(g_argc, g_argv);
    return app;
}

inline void Screenshot(QWidget& form, const std::string& name) {
    const char* folder = std::getenv("Z9_SCREENSHOT_DIR");
    if (folder == nullptr) return;
    form.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string command =
        "import -window root '" + std::string(folder) + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    form.hide();
}

// The form's control with the id.
template <class T = QWidget>
inline T* Child(QWidget& form, int id) {
    T* child = form.findChild<T*>(QString::number(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

inline QStringList Entries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

// Moves the focus into the widget and away again, as a tab would.
inline void Leave(QWidget& form, QWidget* widget) {
    form.show();
    QApplication::setActiveWindow(&form);
    widget->setFocus();
    QApplication::processEvents();
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(widget, &out);
}

inline void PressOk(QWidget& form) {
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
