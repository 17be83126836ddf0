#pragma once
// "Edit Text Field": a multi-line text, read only when asked.
#include <QDialog>

#include "editor/EditTextFieldDlg.h"

class QPlainTextEdit;

class EditTextFieldDialog : public QDialog {
    Q_OBJECT
public:
    EditTextFieldDialog(CEditTextFieldDlg& data, QWidget* parent = nullptr);
    QPlainTextEdit* TextEdit() const { return m_text; }

private:
    void WriteBack();

    CEditTextFieldDlg& m_data;
    QPlainTextEdit* m_text;
};

// Makes the editor's small dialogs the ones RunDialog shows.
void RegisterEditorDialogs();
