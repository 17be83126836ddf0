/*
 * Declares four forms, each a view on a data object that it holds by reference and does not own,
 * so that object must outlive the dialog. The constructors fill the widgets from it, and the
 * values go back when OK or a closing model command runs. The widget pointers are not owned
 * through these members: Qt's parent tree deletes the widgets, so no destructor is needed.
 */
#pragma once
// The element dialogs with fixed fields: the two switches, the resistor's
// temperature dialog and the one-field "Model Name" prompt.
#include <QDialog>
#include <array>

#include "digitalmodels/SubcktModel.h"
#include "modeldialogs/PassiveDlgs.h"
#include "modeldialogs/SwitchDlgs.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class SwitchDialog : public QDialog {
    Q_OBJECT
public:
    SwitchDialog(CSwitchDlg& data, QWidget* parent = nullptr);

    QComboBox* PartCombo() const { return m_part; }
    QComboBox* PositiveCombo() const { return m_positive; }
    QComboBox* ReferenceCombo() const { return m_reference; }
    QRadioButton* AcrossPart() const { return m_acrossPart; }
    QRadioButton* AcrossNodes() const { return m_acrossNodes; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void ReadControls();
    // Stores the chosen form and enables the matching combos.
    void EnableControlForm();

    CSwitchDlg& m_data;
    QLineEdit* m_title;
    QRadioButton* m_acrossPart;
    QRadioButton* m_acrossNodes;
    QComboBox* m_part;
    QComboBox* m_positive;
    QComboBox* m_reference;
    // Its button ids are the state values; InitialState creates it during construction.
    QButtonGroup* m_state;
    // Null until ModelFields fills it; entry k belongs to fields[k] of the data object.
    std::array<QLineEdit*, 4> m_fields{};
    QLabel* m_modelTitle;
    QLabel* m_shared;
};

// Mind the names: this class works on CCSwitchDlg, while SwitchDialog works on CSwitchDlg.
class CSwitchDialog : public QDialog {
    Q_OBJECT
public:
    CSwitchDialog(CCSwitchDlg& data, QWidget* parent = nullptr);

    QComboBox* SourceCombo() const { return m_source; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void ReadControls();

    CCSwitchDlg& m_data;
    QLineEdit* m_title;
    QComboBox* m_source;
    QButtonGroup* m_state;
    std::array<QLineEdit*, 4> m_fields{};
    QLabel* m_modelTitle;
    QLabel* m_shared;
};

class ResistorModelDialog : public QDialog {
    Q_OBJECT
public:
    ResistorModelDialog(CResistorModelDlg& data, QWidget* parent = nullptr);

private:
    void ReadControls();

    CResistorModelDlg& m_data;
    QLineEdit* m_title;
    QLineEdit* m_resistance;
    QLineEdit* m_temperature;
    QLineEdit* m_tc1;
    QLineEdit* m_tc2;
    // Read-only on screen, and not part of the read-back.
    QLineEdit* m_modelTitle;
};

class ModelNameDialog : public QDialog {
    Q_OBJECT
public:
    ModelNameDialog(ModelNamePrompt& data, QWidget* parent = nullptr);

private:
    ModelNamePrompt& m_data;
    QLineEdit* m_name;
};
