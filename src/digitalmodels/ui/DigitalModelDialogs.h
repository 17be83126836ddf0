#pragma once
// Qt forms over the digital model dialogs' data: the password entry and the
// memories' property dialogs.
#include <QDialog>

#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/PLDevice.h"
#include "digitalmodels/ModelPassword.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

class GetPasswordDialog : public QDialog {
public:
    GetPasswordDialog(CGetPasswordDlgData& data, QWidget* parent);

private:
    void WriteBack();
    CGetPasswordDlgData& m_data;
    QLineEdit* m_password;
};

// The fields and data-file buttons the ROM and RAM dialogs share.
class MemoryPropertiesDialog : public QDialog {
public:
    MemoryPropertiesDialog(CMemoryDlgData& data, QWidget* parent, const QString& title,
                           const QString& nameLabel, std::string& nameField);

protected:
    virtual void WriteBack();
    void EditContents();
    void RefreshFileName();

    CMemoryDlgData& m_base;
    std::string& m_nameField;
    QLineEdit* m_name;
    QLineEdit* m_modelName;
    QLineEdit* m_description;
    QLineEdit* m_category;
    QLineEdit* m_manufacturer;
    QLineEdit* m_technology;
    QLineEdit* m_edifName;
    QLabel* m_fileName;
};

class RamPropertiesDialog : public MemoryPropertiesDialog {
public:
    RamPropertiesDialog(CRamPropertiesDlgData& data, QWidget* parent);

private:
    void WriteBack() override;
    CRamPropertiesDlgData& m_data;
    QButtonGroup* m_mode;
};

// "PLD properties": names, the description's form and data file, and the
// buttons that compile it on the dialog's copy of the part.
class PLDPropertiesDialog : public QDialog {
public:
    PLDPropertiesDialog(CPLDPropertiesDlgData& data, QWidget* parent);

private:
    void TakeFields();
    void EditContents();
    void WriteBack();
    CPLDPropertiesDlgData& m_data;
    QLineEdit *m_refName, *m_modelName, *m_category, *m_manufacturer, *m_description,
        *m_edifName, *m_symbolName, *m_partTitle;
    QLabel* m_fileName;
    QButtonGroup* m_format;
};

void RegisterDigitalModelDialogs();
