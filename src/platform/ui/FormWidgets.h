#pragma once
// Small pieces the dialog forms share: tests find controls by object name,
// a name of their own or the dialog's control number.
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
