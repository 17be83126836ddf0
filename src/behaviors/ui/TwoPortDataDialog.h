#pragma once
// "Two-Port data": the S-parameter table of a two-port part with its
// frequency unit, value format and reference resistance.
#include <QDialog>

#include "behaviors/TwoPortBehavior.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TwoPortDataDialog : public QDialog {
    Q_OBJECT
public:
    TwoPortDataDialog(CTwoPortDataDlg& data, QWidget* parent = nullptr);

    QLineEdit* PartName() const { return m_name; }
    QComboBox* Units() const { return m_units; }
    QRadioButton* Format(int index) const { return m_formats[index]; }
    QPlainTextEdit* Table() const { return m_table; }
    QLineEdit* Resistance() const { return m_resistance; }

private:
    void OnOk();

    CTwoPortDataDlg& m_data;
    QLineEdit* m_name;
    QComboBox* m_units;
    QRadioButton* m_formats[3];
    QPlainTextEdit* m_table;
    QLineEdit* m_resistance;
};
