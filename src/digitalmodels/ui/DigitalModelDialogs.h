#pragma once
// Qt forms over the digital model dialogs' data: the password entry and the
// PLD properties; the registration of every digital model form.
#include <QDialog>

#include "digitalmodels/ModelPassword.h"
#include "digitalmodels/PLDevice.h"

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
    QLineEdit *m_refName, *m_modelName, *m_category, *m_manufacturer, *m_description, *m_edifName,
        *m_symbolName, *m_partTitle;
    QLabel* m_fileName;
    QButtonGroup* m_format;
};

void RegisterDigitalModelDialogs();
