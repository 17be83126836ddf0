#pragma once
// Small pieces the dialog forms share: tests find controls by object name,
// a name of their own or the dialog's control number.
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A button that Enter in a field does not press.
inline QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), name);
    button->setAutoDefault(false);
    return button;
}

template <class W>
W* Named(W* widget, int control) {
    widget->setObjectName(QString::number(control));
    return widget;
}

// A numbered button that Enter in a field does not press.
inline QPushButton* Button(QWidget* parent, const char* text, int control) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), control);
    button->setAutoDefault(false);
    return button;
}

// OK and Cancel under a form: Cancel rejects it, OK is the form's to wire.
inline QDialogButtonBox* OkCancelBox(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The same, neither of them taking Enter from a field.
inline QDialogButtonBox* OkCancelNoEnter(QDialog* dialog) {
    QDialogButtonBox* buttons = OkCancelBox(dialog);
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    return buttons;
}
