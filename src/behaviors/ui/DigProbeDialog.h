#pragma once
// "Digital Probe Properties": the probe's title and whether it serves as a
// port when the circuit is stored as a subcircuit.
#include <QDialog>

#include "behaviors/XRezerBehavior.h"

class QCheckBox;
class QLineEdit;

class DigProbeDialog : public QDialog {
    Q_OBJECT
public:
    DigProbeDialog(CDigProbeDlg& data, QWidget* parent = nullptr);

    QLineEdit* Title() const { return m_title; }
    QCheckBox* Port() const { return m_port; }

private:
    void OnOk();

    CDigProbeDlg& m_data;
    QLineEdit* m_title;
    QCheckBox* m_port;
};
