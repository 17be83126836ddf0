#pragma once
// The form of the "Edit Signal" dialog: name, units, colour, visibility and
// the expression, with the argument names, functions and operators a
// double-click inserts at the expression's selection.
#include <QDialog>

#include "results/EditSignalData.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

class EditSignalDialog : public QDialog {
    Q_OBJECT
public:
    EditSignalDialog(CEditSignalDlgData& data, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* ExpressionEdit() const { return m_expression; }
    QListWidget* Arguments() const { return m_arguments; }
    QListWidget* Functions() const { return m_functions; }
    QListWidget* Operators() const { return m_operators; }
    QCheckBox* GroupFamiliesBox() const { return m_groupFamilies; }
    QLabel* PrimitiveNote() const { return m_primitiveNote; }
    QFrame* Swatch() const { return m_swatch; }

protected:
    void accept() override;

private:
    void PushMembers();
    void TakeMembers();
    void FillArguments();
    void Insert(QListWidgetItem* item);
    void ChooseColor();
    void PaintSwatch();

    CEditSignalDlgData& m_data;
    CEditSignalDlg m_rules;
    QLineEdit* m_name;
    QLineEdit* m_units;
    QLabel* m_indexName;
    QCheckBox* m_shown;
    QCheckBox* m_rightAxis;
    QCheckBox* m_groupFamilies;
    QCheckBox* m_index;
    QFrame* m_swatch;
    QLabel* m_primitiveNote;
    QPlainTextEdit* m_expression;
    QListWidget* m_arguments;
    QListWidget* m_functions;
    QListWidget* m_operators;
};

// Registers the form with RunDialog.
void RegisterResultDialogs();
