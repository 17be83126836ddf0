#pragma once
// The "Part Name" dialog: one name to show and edit.
#include <QDialog>

#include "parts/PartDialogs.h"

class QLineEdit;

class PartNameDialog : public QDialog {
    Q_OBJECT
public:
    PartNameDialog(CPartNameDlgData& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }

private:
    void WriteBack();

    CPartNameDlgData& m_data;
    QLineEdit* m_name;
};
