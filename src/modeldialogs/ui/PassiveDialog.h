#pragma once
// "Resistor Properties", "Capacitor Properties" and "Inductor Properties":
// the part's name, the value with "Set Tolerance...", and the initial
// condition of capacitors and inductors.
#include <QDialog>

#include "modeldialogs/PassiveDlgs.h"

class QLineEdit;

class PassiveDialog : public QDialog {
    Q_OBJECT
public:
    PassiveDialog(CPassiveDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();

    CPassiveDlg& m_data;
    QLineEdit* m_title;
    QLineEdit* m_value;
    QLineEdit* m_ic = nullptr;
};
