#pragma once
// The Qt forms of the digital run's dialogs: "Clock Properties" and "Set
// Step Interval".
#include <QDialog>

#include "digital/Clock.h"
#include "digital/DigitalRunCommands.h"

class QCheckBox;
class QLineEdit;

class ClockPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    ClockPropertiesDialog(CClockPropertiesDlg& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* PeriodEdit() const { return m_period; }
    QLineEdit* PulseWidthEdit() const { return m_pulseWidth; }
    QCheckBox* SubcircuitPortBox() const { return m_subcircuitPort; }

private:
    void WriteBack();

    CClockPropertiesDlg& m_data;
    QLineEdit* m_name;
    QLineEdit* m_period;
    QLineEdit* m_pulseWidth;
    QCheckBox* m_subcircuitPort;
};

class SetStepIntervalDialog : public QDialog {
    Q_OBJECT
public:
    SetStepIntervalDialog(SetStepIntervalDlgData& data, QWidget* parent = nullptr);
    QLineEdit* StepTimeEdit() const { return m_stepTime; }

private:
    void WriteBack();

    SetStepIntervalDlgData& m_data;
    QLineEdit* m_stepTime;
};

// Makes these forms the ones RunDialog shows.
void RegisterDigitalRunDialogs();
