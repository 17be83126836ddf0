#pragma once
// Qt forms over the pin dialogs' data: each binds its widgets to the data's
// texts and calls the data's actions; the pin lists show their tab-stopped
// lines as columns.
#include <QDialog>

#include "digitalmodels/PinDialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class PinPropertiesDialog : public QDialog {
public:
    PinPropertiesDialog(CPinPropertiesDlgData& data, QWidget* parent);

private:
    void Read();
    void Push();
    CPinPropertiesDlgData& m_data;
    QTreeWidget* m_list;
    QLabel *m_name, *m_type, *m_actualTplh, *m_actualTphl;
    QLineEdit *m_tplh, *m_tphl, *m_initial;
    QButtonGroup* m_mode;
    QCheckBox *m_overrideDelays, *m_overrideInitial;
};

class PinInitCondDialog : public QDialog {
public:
    PinInitCondDialog(CPinInitCondDlgData& data, QWidget* parent);

private:
    void Read();
    void Push();
    CPinInitCondDlgData& m_data;
    QTreeWidget* m_list;
    QLabel *m_name, *m_type;
    QLineEdit* m_value;
    QCheckBox* m_overrideInitial;
};

// The six delay edits and the kind combo both model pin editors share.
struct PinDelayEdits {
    QComboBox* kind = nullptr;
    QLineEdit* edits[6] = {};
};

class ModelPinPropsDialog : public QDialog {
public:
    ModelPinPropsDialog(CModelPinPropsDlgData& data, QWidget* parent);

private:
    void Read();
    void Push();
    CModelPinPropsDlgData& m_data;
    QTreeWidget* m_list;
    QLabel* m_name;
    PinDelayEdits m_delays;
    QCheckBox *m_inverted, *m_triState, *m_dynamic, *m_openCollector;
};

class ModelPinEditDialog : public QDialog {
public:
    ModelPinEditDialog(CModelPinEditDlgData& data, QWidget* parent);

private:
    CModelPinEditDlgData& m_data;
    PinDelayEdits m_delays;
};

class SinglePinDialog : public QDialog {
public:
    SinglePinDialog(CSinglePinDlgData& data, QWidget* parent);

private:
    void Read();
    void Push();
    CSinglePinDlgData& m_data;
    QLabel *m_name, *m_type, *m_actualTplh, *m_actualTphl;
    QLineEdit *m_tplh, *m_tphl, *m_wireValue;
    QButtonGroup* m_mode;
};

void RegisterPinDialogForms();
