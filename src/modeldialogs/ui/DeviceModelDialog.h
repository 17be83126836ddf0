#pragma once
// The device dialogs (diode, BJT, JFET, MESFET, uniform RC line): the
// shared process-model list with its model commands, and the part's own
// instance fields.
#include <QDialog>
#include <vector>

#include "modeldialogs/DeviceModelDlgs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class ParamListPanel;

class DeviceModelDialog : public QDialog {
    Q_OBJECT
public:
    DeviceModelDialog(CDeviceModelDlg& data, QWidget* parent = nullptr);

    ParamListPanel* Panel() const { return m_panel; }
    QLineEdit* PartTitle() const { return m_title; }
    QLabel* SharedLabel() const { return m_shared; }

private:
    struct FieldWidgets {
        QLineEdit* edit = nullptr;
        QCheckBox* check = nullptr;
        QCheckBox* given = nullptr;
    };
    void ReadControls();
    void CloseWithOk();

    CDeviceModelDlg& m_data;
    ParamListPanel* m_panel;
    QLineEdit* m_title;
    QLabel* m_modelTitle;
    QLabel* m_shared;
    std::vector<FieldWidgets> m_fields;
};
