#pragma once
// The "Set Model Name" prompt: a new name typed beside the present one,
// which is shown read-only. OK is its only button.
#include <QDialog>

#include "document/ModelMerge.h"

class QLineEdit;

class SetModelNameDialog : public QDialog {
    Q_OBJECT
public:
    SetModelNameDialog(CSetModelNameDlgData& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* OldNameEdit() const { return m_oldName; }

private:
    void WriteBack();

    CSetModelNameDlgData& m_data;
    QLineEdit* m_name;
    QLineEdit* m_oldName;
};
