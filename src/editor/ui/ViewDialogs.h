#pragma once
// The schematic view's small forms: a wire or node name, the custom
// simulation options and the free-text font.
#include <QDialog>

#include "editor/RunCommands.h"
#include "editor/SymbolCommands.h"
#include "editor/ViewCommands.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Edit Wire Name" and "Edit Node Name": one name and a note.
class NetNameDialog : public QDialog {
    Q_OBJECT
public:
    NetNameDialog(CEditWireNameDlg& data, QWidget* parent = nullptr);
    NetNameDialog(CEditNodeNameDlg& data, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_name; }

private:
    NetNameDialog(std::string& name, const char* caption, const char* label, const char* note,
                  QWidget* parent);
    std::string& m_value;
    QLineEdit* m_name;
};

class CustomSimOptionsDialog : public QDialog {
    Q_OBJECT
public:
    CustomSimOptionsDialog(CCustomSimOptionsDlg& data, QWidget* parent = nullptr);

private:
    void WriteBack();
    CCustomSimOptionsDlg& m_data;
    QButtonGroup* m_mode;
    QLineEdit* m_period;
    QCheckBox* m_replace;
    QCheckBox* m_interactive;
    QCheckBox* m_extra;
    QCheckBox* m_deep;
    QCheckBox* m_currents;
    QLineEdit* m_dataDir;
    QLineEdit* m_engine;
};

class FreeTextFontDialog : public QDialog {
    Q_OBJECT
public:
    FreeTextFontDialog(CFreeTextFontDlg& data, QWidget* parent = nullptr);

private:
    void ChooseFont();
    void ShowSample();
    CFreeTextFontDlg& m_data;
    QCheckBox* m_useDefault;
    QLabel* m_sample;
};

// "Part Display Options": seven three-state boxes and four font rows, each
// a button, an "abc" sample and its "Override Defaults" box.
class PartDisplayOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PartDisplayOptionsDialog(CPartDisplayOptionsDlg& data, QWidget* parent = nullptr);
    QCheckBox* SwitchBox(int i) const { return m_switches[i]; }
    QCheckBox* OverrideBox(int row) const { return m_override[row]; }

private:
    void ChooseFont(int row);
    void ShowSample(int row);
    void WriteBack();
    CPartDisplayOptionsDlg& m_data;
    // Worked on here and given back on OK only.
    CPartDisplayOptionsDlg m_work;
    QCheckBox* m_switches[CPartDisplayOptionsDlg::kSwitches] = {};
    QCheckBox* m_override[CPartDisplayOptionsDlg::kFonts] = {};
    QLabel* m_samples[CPartDisplayOptionsDlg::kFonts] = {};
};

// Registers the forms above with RunDialog.
void RegisterViewDialogs();
