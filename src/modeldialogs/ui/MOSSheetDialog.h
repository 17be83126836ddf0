#pragma once
// "MOSFET properties": the "Instance properties" tab first, then "Shared
// Properties" with the model commands.
#include <QDialog>

#include "modeldialogs/MOSSheet.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class ParamListPanel;

class MOSSheetDialog : public QDialog {
    Q_OBJECT
public:
    MOSSheetDialog(CMOSSheet& data, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    ParamListPanel* InstancePanel() const { return m_instance; }
    ParamListPanel* SharedPanel() const { return m_shared; }

private:
    void ReadControls();
    void CloseWithOk();

    CMOSSheet& m_data;
    QTabWidget* m_tabs;
    ParamListPanel* m_instance;
    ParamListPanel* m_shared;
    QLineEdit* m_title;
    QLabel* m_modelName;
};
