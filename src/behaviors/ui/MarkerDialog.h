#pragma once
// "Marker Properties": the marker's name, its voltage probe, its initial
// transient voltage and node-set guess, and whether it serves as a port
// when the circuit is stored as a subcircuit.
#include <QDialog>

#include "behaviors/MarkerBehaviors.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class MarkerDialog : public QDialog {
    Q_OBJECT
public:
    MarkerDialog(CMarkerDlg& data, QWidget* parent = nullptr);

    QLineEdit* Title() const { return m_title; }
    QCheckBox* Probe() const { return m_probe; }
    QCheckBox* InitialVoltage() const { return m_ic; }
    QLineEdit* InitialVoltageValue() const { return m_icValue; }
    QCheckBox* Nodeset() const { return m_nodeset; }
    QLineEdit* NodesetValue() const { return m_nodesetValue; }
    QCheckBox* Port() const { return m_port; }
    QLabel* ShownValue() const { return m_shown; }

private:
    void OnOk();

    CMarkerDlg& m_data;
    QLineEdit* m_title;
    QCheckBox* m_probe;
    QCheckBox* m_ic;
    QLineEdit* m_icValue;
    QCheckBox* m_nodeset;
    QLineEdit* m_nodesetValue;
    QCheckBox* m_port;
    QLabel* m_shown;
};
