/*
 * Prompts for a new model name, with the old one shown beside it for comparison. The constructor
 * fills both fields from the caller's data, and OK writes the new name back through the reference
 * the form keeps, so the data must outlive it.
 */
#include "document/ui/SetModelNameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SetModelNameDialog::SetModelNameDialog(CSetModelNameDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_name(new QLineEdit(this)), m_oldName(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Set Model Name"));
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setText(QString::fromLatin1(data.name.c_str()));
    m_oldName->setObjectName(QStringLiteral("oldName"));
    m_oldName->setText(QString::fromLatin1(data.oldName.c_str()));
    // Read-only rather than disabled, so the old name can still be selected and copied into the
    // field above.
    m_oldName->setReadOnly(true);

    auto* note = new QLabel(
        QStringLiteral("Enter a name for the model which is different from all other model names "
                       "in open circuits."),
        this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("New Name"), m_name);
    form->addRow(QStringLiteral("Old Name"), m_oldName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SetModelNameDialog::WriteBack);
}

// The name goes back as typed, empty text included. The old name is not written back.
void SetModelNameDialog::WriteBack() {
    m_data.name = m_name->text().toLatin1().toStdString();
    accept();
}
