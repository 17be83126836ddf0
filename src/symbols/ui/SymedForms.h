/*
 * Declares one QDialog per data record of the symbol editor. Each constructor takes its record by
 * reference, and getters give callers the input widgets. ThicknessDialog and SymedGridDialog keep
 * the record and override accept(), so confirming them runs code of their own. SymbolSelectDialog
 * also owns a separate logic object beside its widgets.
 */
#pragma once
// The symbol editor's small forms, each bound to its data record.
#include <QDialog>
#include <memory>

#include "symbols/SymedDialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

class PinNameDialog : public QDialog {
    Q_OBJECT
public:
    PinNameDialog(CPinNameDlgData& data, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_name; }

private:
    QLineEdit* m_name;
};

class ThicknessDialog : public QDialog {
    Q_OBJECT
public:
    ThicknessDialog(CThicknessDlgData& data, QWidget* parent = nullptr);
    QLineEdit* ValueEdit() const { return m_value; }
    void accept() override;

private:
    // Held as a reference, not a copy, so the record must outlive the dialog; accept() can still
    // reach it after the constructor has returned.
    CThicknessDlgData& m_data;
    QLineEdit* m_value;
};

class FillDialog : public QDialog {
    Q_OBJECT
public:
    FillDialog(CFillDlgData& data, QWidget* parent = nullptr);
    QCheckBox* FillBox() const { return m_fill; }

private:
    QCheckBox* m_fill;
};

class OperationDialog : public QDialog {
    Q_OBJECT
public:
    OperationDialog(COperationDlgData& data, QWidget* parent = nullptr);
    QComboBox* OperationBox() const { return m_operation; }

private:
    QComboBox* m_operation;
};

class ConditionDialog : public QDialog {
    Q_OBJECT
public:
    ConditionDialog(CConditionDlgData& data, QWidget* parent = nullptr);
    QComboBox* ConditionBox() const { return m_condition; }

protected:
    // Overridden because this form paints something of its own besides its child widgets.
    void paintEvent(QPaintEvent* event) override;

private:
    CConditionDlgData& m_data;
    QComboBox* m_condition;
    QWidget* m_trueSwatch;
    QWidget* m_falseSwatch;
};

class SymedGridDialog : public QDialog {
    Q_OBJECT
public:
    SymedGridDialog(CSymedGridDlgData& data, QWidget* parent = nullptr);
    QComboBox* GridBox() const { return m_grid; }
    QCheckBox* ShowGridBox() const { return m_show; }
    QCheckBox* SnapAllBox() const { return m_snapAll; }
    void accept() override;

private:
    CSymedGridDlgData& m_data;
    QCheckBox* m_show;
    QCheckBox* m_snapAll;
    // This box and m_pinGrid have no getter, unlike the other three inputs, so code outside the
    // class can't reach them through it.
    QCheckBox* m_snapPins;
    QComboBox* m_grid;
    QComboBox* m_pinGrid;
};

// Makes RunDialog show these forms.
void RegisterSymbolEditorDialogs();

class CSymbolSelectDlg;
class QListWidget;
struct CSymbolSelectDlgData;

// "Select Symbol" (template 3119) over its data record.
class SymbolSelectDialog : public QDialog {
    Q_OBJECT
public:
    SymbolSelectDialog(CSymbolSelectDlgData& data, QWidget* parent = nullptr);
    // Must be defined where CSymbolSelectDlg is a complete type: it is only forward declared here,
    // and the unique_ptr below needs the full type to delete it.
    ~SymbolSelectDialog() override;
    QListWidget* List() const { return m_list; }
    QLineEdit* NameFilter() const { return m_name; }
    QLineEdit* Keyword() const { return m_keyword; }
    CSymbolSelectDlg* Logic() const { return m_logic.get(); }

private:
    CSymbolSelectDlgData& m_data;
    std::unique_ptr<CSymbolSelectDlg> m_logic;
    QListWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_keyword;
    QLineEdit* m_description;
    QWidget* m_preview;
    bool m_filling = false;
};
