#pragma once
// "Device and Section": the device instance a placed part joins and the
// free section within it.
#include <QDialog>

#include "parts/DeviceSectionDlg.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class DeviceSectionDialog : public QDialog {
    Q_OBJECT
public:
    DeviceSectionDialog(CDeviceSectionDlg& data, QWidget* parent = nullptr);

private:
    void Show();
    void Accept();

    CDeviceSectionDlg& m_data;
    QLineEdit* m_instance;
    QListWidget* m_sections;
    QPushButton* m_addAll;
};
