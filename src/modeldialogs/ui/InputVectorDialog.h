#pragma once
// "Edit Input Vector": the time-value table of an engine digital source,
// its width and base; OK closes only when the table converts.
#include <QDialog>

#include "modeldialogs/InputVector.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class InputVectorDialog : public QDialog {
    Q_OBJECT
public:
    InputVectorDialog(CInputVectorDlg& data, QWidget* parent = nullptr);

    QPlainTextEdit* Table() const { return m_table; }
    QLineEdit* Bits() const { return m_bits; }
    QCheckBox* Hexadecimal() const { return m_hex; }

private:
    void ReadControls();
    void OnOk();

    CInputVectorDlg& m_data;
    QLineEdit* m_title;
    QPlainTextEdit* m_table;
    QCheckBox* m_hex;
    QLineEdit* m_bits;
    QCheckBox* m_port;
};
