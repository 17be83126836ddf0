/*
 * Declares three Qt dialogs that each hold a reference to a data object made elsewhere, so the
 * object given to a constructor must outlive its dialog. The public accessors hand out widgets of
 * the dialog and no chosen value. The widgets are plain pointers, while the symbol choice also
 * owns a template through a smart pointer.
 */
#pragma once
// "Select Simulation Model", "Select Process Model" and the symbol choice
// that ChooseSymbolTemplate runs.
#include <QDialog>

#include "partsdb/ModelChoosers.h"
#include "partsdb/SelectProcessModelDlg.h"
#include "partsdb/SelectSimModelDlg.h"

class PreviewFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class SelectSimModelDialog : public QDialog {
    Q_OBJECT
public:
    SelectSimModelDialog(CSelectSimModelDlg& data, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* ApplyButton() const { return m_apply; }

private:
    void Read();
    // Differs only in case from QWidget::show(), which makes the window visible; a call with the
    // wrong case still compiles inside the class.
    void Show();

    CSelectSimModelDlg& m_data;
    QListWidget* m_list;
    QLineEdit* m_name;
    QComboBox* m_category;
    QComboBox* m_manufacturer;
    QLineEdit* m_keyword;
    QPushButton* m_apply;
    QPushButton* m_select;
    QLabel* m_description;
    QPlainTextEdit* m_modelText;
};

class SelectProcessModelDialog : public QDialog {
    Q_OBJECT
public:
    SelectProcessModelDialog(CSelectProcessModelDlg& data, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }

private:
    void Read();
    void Show();
    void Confirm();

    CSelectProcessModelDlg& m_data;
    QListWidget* m_list;
    QLineEdit* m_nameFilter;
    QLineEdit* m_keyword;
    QComboBox* m_manufacturer;
    QRadioButton* m_local;
    QRadioButton* m_database;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QPlainTextEdit* m_content;
};

class SymbolChoiceDialog : public QDialog {
    Q_OBJECT
public:
    SymbolChoiceDialog(CSymbolSelectDlgData& data, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }

private:
    CSymbolSelectDlgData& m_data;
    QListWidget* m_list;
    PreviewFrame* m_preview;
    // Owned by the dialog and destroyed before the QDialog base, hence before child widgets that
    // the base deletes.
    std::unique_ptr<CSymbolTemplate> m_shown;
};

void RegisterModelChoiceDialogs();
