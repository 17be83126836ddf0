/*
 * Declares the part dialog, a view over a CEditPartDlg that the caller owns. Values pass through
 * Read() and Show(), and Step() wraps one action of the data object between the two.
 */
#pragma once
// "Edit Part".
#include <QDialog>

#include "parts/EditPartDlg.h"

class PreviewFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class EditPartDialog : public QDialog {
    Q_OBJECT
public:
    // Only a reference to data is kept, so it must outlive the dialog.
    EditPartDialog(CEditPartDlg& data, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_name; }
    // Matches the full button text and returns null when there is none, so callers should check
    // the result.
    QPushButton* Button(const QString& text) const;

private:
    void Read();
    void Show();
    // Runs a button's step with the controls read before and shown after.
    void Step(void (CEditPartDlg::*step)());

    CEditPartDlg& m_data;
    QLineEdit* m_name;
    QPushButton* m_nameButton;
    QLineEdit* m_deviceTitle;
    QLineEdit* m_deviceInstance;
    QLineEdit* m_section;
    QLabel* m_note;
    QLineEdit* m_category;
    QLineEdit* m_manufacturer;
    QLineEdit* m_description;
    QLineEdit* m_symbolName;
    PreviewFrame* m_preview;
    QLineEdit* m_modelName;
    QCheckBox* m_external;
    QPlainTextEdit* m_modelDescription;
    QPushButton* m_fromCircuit;
    QPushButton* m_unique;
};
