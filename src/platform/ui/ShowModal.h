#pragma once
// The RunDialog handler of a Qt form: the form is made over the data, shown
// modally over the active window, and OK is the answer when it is accepted.
#include <QApplication>
#include <QDialog>

#include "platform/DialogRegistry.h"

template <class Dialog, class Data>
DialogResult ShowModal(Data& data) {
    Dialog dialog(data, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}
