#pragma once
// The list dialogs of code models and lossy lines ("XRezer Model
// Properties"), parameterized macro-models and parameterized subcircuits:
// the shared parameter list with the model commands each one offers.
#include <QDialog>

#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/XRezerBehavior.h"
#include "modeldialogs/CodeModelDlgs.h"

class QLabel;
class QLineEdit;
class ParamListPanel;

class XRezerModelDialog : public QDialog {
    Q_OBJECT
public:
    XRezerModelDialog(CXRezerModelDlg& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLineEdit* PartTitle() const { return m_title; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void ReadControls();

    CXRezerModelDlg& m_data;
    ParamListPanel* m_panel;
    QLineEdit* m_title;
    QLabel* m_modelTitle;
    QLabel* m_shared;
};

class ParamMacroModelDialog : public QDialog {
    Q_OBJECT
public:
    ParamMacroModelDialog(CParamMacroPropData& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLineEdit* PartTitle() const { return m_title; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void ReadControls();

    CParamMacroModelDlg m_dlg;
    ParamListPanel* m_panel;
    QLineEdit* m_title;
    QLabel* m_modelTitle;
    QLabel* m_shared;
};

class ParamSubcktModelDialog : public QDialog {
    Q_OBJECT
public:
    ParamSubcktModelDialog(CParamSubModelDlg& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLineEdit* PartTitle() const { return m_title; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void ReadControls();

    CParamSubcktModelDlg m_dlg;
    ParamListPanel* m_panel;
    QLineEdit* m_title;
    QLineEdit* m_modelName;
    QLabel* m_shared;
};
