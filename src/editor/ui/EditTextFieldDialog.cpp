/*
 * Shows a multi-line text in a plain editor and writes it back on OK. ShownLines converts the text
 * for the editor and StoredLines converts it back. RegisterEditorDialogs ties data types to the
 * forms that show them, and takes in the view dialogs too, so one call covers both sets.
 */
#include "editor/ui/EditTextFieldDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/ui/ViewDialogs.h"
#include "parts/ui/DeviceSectionDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/EditorLines.h"
#include "platform/ui/ShowModal.h"

EditTextFieldDialog::EditTextFieldDialog(CEditTextFieldDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_text(new QPlainTextEdit(this)) {
    setWindowTitle(data.caption.empty() ? QStringLiteral("Edit Text Field")
                                        : QString::fromLatin1(data.caption.c_str()));
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setPlainText(ShownLines(data.text));
    m_text->setReadOnly(data.readOnly != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditTextFieldDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 240);
}

void EditTextFieldDialog::WriteBack() {
    // A read-only text is not written back, so a trip through the two line conversions can't alter
    // it; OK still closes the dialog as accepted.
    if (m_data.readOnly == 0) m_data.text = StoredLines(m_text->toPlainText());
    accept();
}

void RegisterEditorDialogs() {
    DialogRegistry::Register<CEditTextFieldDlg>(&ShowModal<EditTextFieldDialog, CEditTextFieldDlg>);
    DialogRegistry::Register<CDeviceSectionDlg>(&ShowModal<DeviceSectionDialog, CDeviceSectionDlg>);
    RegisterViewDialogs();
}
