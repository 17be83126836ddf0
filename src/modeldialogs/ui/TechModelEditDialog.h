#pragma once
// "Edit Process Model" (dialog 593): the parameter list of a process
// model's working copy, its name and the shared notice.
#include <QDialog>

#include "modeldialogs/ProcessModelEditor.h"

class QLabel;
class ParamListPanel;

class TechModelEditDialog : public QDialog {
    Q_OBJECT
public:
    TechModelEditDialog(CTechModelEditDlg& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    void CloseWithOk();

    CTechModelEditDlg& m_data;
    ParamListPanel* m_panel;
    QLabel* m_shared;
};
