/*
 * Edits one name in a data object that belongs to the caller. The constructor copies the name into
 * the edit field and only OK copies it back, so Cancel leaves the caller's name as it was.
 */
#include "parts/ui/PartNameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PartNameDialog::PartNameDialog(CPartNameDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_name(new QLineEdit(this)) {
    setWindowTitle(QString::fromLatin1(data.caption.c_str()));
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setText(QString::fromLatin1(data.name.c_str()));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Name"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PartNameDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PartNameDialog::WriteBack() {
    // Stored before accept() so the new name is in place when the modal loop ends.
    m_data.name = m_name->text().toLatin1().toStdString();
    accept();
}
