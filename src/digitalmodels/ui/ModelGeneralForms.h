#pragma once
// Qt forms over the digital model dialogs' data: "General" and the RAMs'
// model properties, the power, triggering and pulse-width dialogs, and
// "Set Subcircuit Properties".
#include <QDialog>

#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/OneShot.h"
#include "digitalmodels/PowerDialogs.h"
#include "digitalmodels/SubcktPropertiesDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class DigModelGeneralDialog : public QDialog {
public:
    DigModelGeneralDialog(CDigModelGeneralDlgData& data, QWidget* parent);

protected:
    // `memory`: the RAMs' form, without a designator and with the
    // "Initial Internal State" group.
    DigModelGeneralDialog(CDigModelGeneralDlgData& data, QWidget* parent, bool memory);
    void Read();
    void Push();
    QVBoxLayout* m_layout = nullptr;

private:
    void Build(bool memory);
    CDigModelGeneralDlgData& m_data;
    QLineEdit *m_modelName, *m_modelType, *m_refName, *m_edifName;
    QComboBox *m_category, *m_manufacturer, *m_technology;
    QPlainTextEdit* m_description;
    QPushButton* m_more;
};

class DigModelPropertiesDialog : public DigModelGeneralDialog {
public:
    DigModelPropertiesDialog(CDigModelPropertiesDlgData& data, QWidget* parent);

private:
    CDigModelPropertiesDlgData& m_memory;
    QLabel* m_fileName;
};

// The three texts-only dialogs.
class PowerParamsDialog : public QDialog {
public:
    PowerParamsDialog(CPowerParamsDlgData& data, QWidget* parent);
};
class TriggerParamsDialog : public QDialog {
public:
    TriggerParamsDialog(CTriggerParamsDlgData& data, QWidget* parent);
};
class PulseWidthDialog : public QDialog {
public:
    PulseWidthDialog(CPulseWidthDlgData& data, QWidget* parent);
};

class SubcktPropertiesDialog : public QDialog {
public:
    SubcktPropertiesDialog(CSubcktPropertiesDlgData& data, QWidget* parent);

private:
    void Read();
    CSubcktPropertiesDlgData& m_data;
    QLineEdit *m_title, *m_fileName;
    QPlainTextEdit* m_text;
};

void RegisterModelGeneralForms();
