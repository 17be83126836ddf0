#pragma once
// The defects forms: "Edit Device Defects" of an analog device (3145) and
// of a digital model (3144), and "Set Password" (3186). Controls are named
// by their control numbers.
#include <QDialog>

#include "behaviors/DeviceDefects.h"
#include "modeldialogs/OutputFaults.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

class SetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    SetPasswordDialog(CSetPasswordDlg& data, QWidget* parent = nullptr);

private:
    void OnOk();

    CSetPasswordDlg& m_data;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QCheckBox* m_enabled;
};

class DeviceDefectsDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDefectsDialog(CEditDefectsDlg& data, QWidget* parent = nullptr);

private:
    void ReadControls();
    void Push();

    CEditDefectsDlg& m_data;
    QListWidget* m_list;
    QLabel* m_pinName;
    QButtonGroup* m_choice;
    QLineEdit* m_voltage;
    QCheckBox* m_shorted;
    QLineEdit* m_shortedPins;
    QCheckBox* m_use;
};

class OutputFaultsDialog : public QDialog {
    Q_OBJECT
public:
    OutputFaultsDialog(COutputFaultsDlg& data, QWidget* parent = nullptr);

private:
    void ReadControls();
    void Push();

    COutputFaultsDlg& m_data;
    QListWidget* m_list;
    QLabel* m_pinName;
    QLabel* m_pinType;
    QLineEdit* m_forced;
    QCheckBox* m_use;
};
