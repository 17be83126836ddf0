#pragma once
// Small pieces the dialog forms share: tests find controls by object name.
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
