/*
 * Declares two dialogs that each edit a data object owned by the caller. The device dialog moves
 * values both ways through Read() and Show(), while the package dialog needs neither because it
 * fills its list once.
 */
#pragma once
// "Edit Device" and "Select Package".
#include <QDialog>

#include "parts/EditDeviceDlg.h"
#include "parts/SelectPackageDlg.h"

class PreviewFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class EditDeviceDialog : public QDialog {
    Q_OBJECT
public:
    // Keeps a reference to data, which must therefore stay alive as long as the dialog does.
    EditDeviceDialog(CEditDeviceDlg& data, QWidget* parent = nullptr);
    QLineEdit* InstanceEdit() const { return m_instance; }
    QListWidget* SubPartList() const { return m_subParts; }

private:
    // Controls to m_data; runs before a step that uses typed values.
    void Read();
    void Show();

    CEditDeviceDlg& m_data;
    QLineEdit* m_instance;
    QLineEdit* m_description;
    QComboBox* m_category;
    QComboBox* m_manufacturer;
    QLineEdit* m_title;
    QLineEdit* m_family;
    QLineEdit* m_partsPerPkg;
    QLineEdit* m_edifName;
    QListWidget* m_subParts;
    QLabel* m_active;
    PreviewFrame* m_partPreview;
    QLabel* m_package;
    QLabel* m_packageDescription;
    PreviewFrame* m_packagePreview;
};

class SelectPackageDialog : public QDialog {
    Q_OBJECT
public:
    SelectPackageDialog(CSelectPackageDlg& data, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }

private:
    CSelectPackageDlg& m_data;
    QListWidget* m_list;
};
