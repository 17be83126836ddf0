/*
 * Declares the Qt form over a caller's CSetupDevicePinsDlg, with getters that let other code work
 * its lists, buttons and device pin field.
 */
#pragma once
// "Set up Device Pins".
#include <QDialog>

#include "parts/SetupDevicePinsDlg.h"

class PreviewFrame;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class SetupDevicePinsDialog : public QDialog {
    Q_OBJECT
public:
    SetupDevicePinsDialog(CSetupDevicePinsDlg& data, QWidget* parent = nullptr);
    QListWidget* PartPinList() const { return m_partPins; }
    QListWidget* PackagePinList() const { return m_packagePins; }
    QListWidget* ConnectionList() const { return m_connections; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* AcceptButton() const { return m_acceptChange; }
    QLineEdit* DevicePinEdit() const { return m_devicePinName; }

private:
    // Read moves the typed device pin name into m_data and Show moves the full state back out. A
    // handler that uses both has to call Read first.
    void Read();
    void Show();

    // Not owned, and also used by the preview frames when they paint, so it has to stay alive as
    // long as the dialog.
    CSetupDevicePinsDlg& m_data;
    QComboBox* m_activePart;
    QLineEdit* m_partsPerPkg;
    QLineEdit* m_package;
    QLineEdit* m_deviceName;
    PreviewFrame* m_partPreview;
    PreviewFrame* m_packagePreview;
    QListWidget* m_partPins;
    QListWidget* m_packagePins;
    QListWidget* m_connections;
    QPushButton* m_order;
    QPushButton* m_connect;
    QPushButton* m_acceptChange;
    QCheckBox* m_showMatched;
    QCheckBox* m_showAll;
    QLineEdit* m_group;
    QLineEdit* m_part;
    QLineEdit* m_symbolPinName;
    QLineEdit* m_packagePinNumber;
    QLineEdit* m_devicePinName;
};
