#pragma once
// Helpers of the set-up form tests.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include "FormScreenshot.h"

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
