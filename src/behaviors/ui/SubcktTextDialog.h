#pragma once
// The "Edit Subcircuit Text" dialog: the part's title and the subcircuit's
// text, with "*SHARED*" shown when other parts use the same subcircuit.
#include <QDialog>

#include "behaviors/SubcktTextDlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class SubcktTextDialog : public QDialog {
    Q_OBJECT
public:
    // "*SHARED*" is shown when `shared`.
    SubcktTextDialog(CSubcktTextData& data, bool shared, QWidget* parent = nullptr);
    SubcktTextDialog(CSubcktTextData& data, QWidget* parent = nullptr)
        : SubcktTextDialog(data, false, parent) {}
    SubcktTextDialog(CSubcktTextDlg& data, QWidget* parent = nullptr)
        : SubcktTextDialog(data, data.shared, parent) {}

    QLineEdit* TitleEdit() const { return m_title; }
    QTextEdit* TextEdit() const { return m_text; }
    QLabel* SharedLabel() const { return m_shared; }
    QPushButton* TitleDisplayButton() const { return m_titleDisplay; }

private:
    void WriteBack();

    CSubcktTextData& m_data;
    QLineEdit* m_title;
    QLabel* m_shared;
    QTextEdit* m_text;
    QPushButton* m_titleDisplay;
};

