#pragma once
// "Non-linear Properties" (dialog 671): the table of a non-linear resistor,
// conductor, capacitor or inductor, its limits and its interpolation.
#include <QDialog>

#include "behaviors/NonLinearBehavior.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class NonLinearDialog : public QDialog {
    Q_OBJECT
public:
    NonLinearDialog(CNonLinearPropDlg& data, QWidget* parent = nullptr);

private:
    void CloseWithOk();

    CNonLinearPropDlg& m_data;
    QLineEdit* m_name;
    QLineEdit* m_above;
    QLineEdit* m_below;
    QCheckBox* m_useAbove;
    QCheckBox* m_useBelow;
    QButtonGroup* m_interpolation;
    QPlainTextEdit* m_table;
    QLineEdit* m_tableName;
};
