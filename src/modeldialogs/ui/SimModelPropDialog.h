#pragma once
// "Simulation Model Properties" (599) bound to its core data: the part
// title, the shared parameter list and the process model commands.
#include <QDialog>

#include "modeldialogs/SimModelPropDlg.h"

class QCheckBox;
class QLineEdit;
class ParamListPanel;

class SimModelPropDialog : public QDialog {
    Q_OBJECT
public:
    explicit SimModelPropDialog(CSimModelPropDlg& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* ModelNameEdit() const { return m_modelName; }

protected:
    // Enter moves to the next line of the list instead of closing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadControls();
    void ShowModelName();
    void RunCommand(void (CSimModelPropDlg::*command)());
    void CloseWithOk();

    CSimModelPropDlg& m_data;
    ParamListPanel* m_panel;
    QLineEdit* m_title;
    QLineEdit* m_modelName;
    QCheckBox* m_external;
};

// The form of "Simulation Model Properties" for RunDialog.
void RegisterSimModelPropDialog();
