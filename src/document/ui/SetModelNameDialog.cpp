#include "document/ui/SetModelNameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

SetModelNameDialog::SetModelNameDialog(CSetModelNameDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_name(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Set Model Name"));
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setText(QString::fromLatin1(data.name.c_str()));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Model Name"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SetModelNameDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SetModelNameDialog::WriteBack() {
    m_data.name = m_name->text().toLatin1().toStdString();
    accept();
}
