#pragma once
// The "Set Model Name" prompt: one model name to show and edit.
#include <QDialog>

#include "document/ModelMerge.h"

class QLineEdit;

class SetModelNameDialog : public QDialog {
    Q_OBJECT
public:
    SetModelNameDialog(CSetModelNameDlgData& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }

private:
    void WriteBack();

    CSetModelNameDlgData& m_data;
    QLineEdit* m_name;
};
