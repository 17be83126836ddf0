#pragma once
// "Edit user-defined parameters": one row per parameter (name, value,
// description), rows added and deleted; OK writes the rows back in order.
#include <QDialog>

#include "document/UserParameters.h"

class QTableWidget;

class UserParamsDialog : public QDialog {
    Q_OBJECT
public:
    UserParamsDialog(CUserParamsDlgData& data, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }

private:
    void AddRow(const QString& name, const QString& value, const QString& description);
    void WriteBack();

    CUserParamsDlgData& m_data;
    QTableWidget* m_table;
};
