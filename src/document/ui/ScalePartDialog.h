#pragma once
// The "Scale Part" form: the symbol's scale factor as a number, with the
// note that 1 keeps its size. OK takes the text only when it is a number
// in range; otherwise the message shows and the form stays open.
#include <QDialog>

#include "document/ScalePartDlg.h"

class QLineEdit;

class ScalePartDialog : public QDialog {
    Q_OBJECT
public:
    ScalePartDialog(CScalePartDlg& data, QWidget* parent = nullptr);

    QLineEdit* FactorEdit() const { return m_factor; }
    // OK: checks the text, then writes it back and closes.
    void TryAccept();

private:
    CScalePartDlg& m_data;
    QLineEdit* m_factor;
};
