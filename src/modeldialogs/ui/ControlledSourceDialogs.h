#pragma once
// The property forms of the dependent sources: H and F, G and E, and the
// non-linear (B) source.
#include <QDialog>

#include "modeldialogs/ControlledSourceDlgs.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CurrentControlledDialog : public QDialog {
    Q_OBJECT
public:
    CurrentControlledDialog(CCurrentControlledDlg& data, QWidget* parent = nullptr);

private:
    CCurrentControlledDlg& m_data;
    QLineEdit* m_title;
    QComboBox* m_control;
    QLineEdit* m_gain;
};

class VoltageControlledDialog : public QDialog {
    Q_OBJECT
public:
    VoltageControlledDialog(CVoltageControlledDlg& data, QWidget* parent = nullptr);

    QRadioButton* DeviceRadio() const { return m_deviceRadio; }
    QRadioButton* VoltageRadio() const { return m_voltageRadio; }
    QComboBox* DeviceCombo() const { return m_device; }
    QComboBox* PositiveCombo() const { return m_positive; }
    QComboBox* ReferenceCombo() const { return m_reference; }

private:
    void EnableControlForm();

    CVoltageControlledDlg& m_data;
    QLineEdit* m_title;
    QLineEdit* m_gain;
    QRadioButton* m_deviceRadio;
    QRadioButton* m_voltageRadio;
    QComboBox* m_device;
    QComboBox* m_positive;
    QComboBox* m_reference;
};

class ASRCDialog : public QDialog {
    Q_OBJECT
public:
    ASRCDialog(CASRCDlg& data, QWidget* parent = nullptr);

private:
    CASRCDlg& m_data;
    QLineEdit* m_title;
    QPlainTextEdit* m_equation;
};
