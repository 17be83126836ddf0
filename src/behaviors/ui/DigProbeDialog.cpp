/*
 * Edits a caller-owned CDigProbeDlg through a line edit and a check box. The constructor copies
 * the data into the widgets, and OnOk copies them back just before accepting. Cancel goes straight
 * to QDialog::reject, so the data keeps its old values. The data is held by reference and must
 * outlive the dialog.
 */
#include "behaviors/ui/DigProbeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

DigProbeDialog::DigProbeDialog(CDigProbeDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(new QLineEdit(this)),
      m_port(new QCheckBox(QStringLiteral("Use as Subcircuit Port"), this)) {
    setWindowTitle(QStringLiteral("Digital Probe Properties"));
    m_title->setObjectName(QStringLiteral("2311"));
    m_title->setText(QString::fromLatin1(data.title.c_str()));
    m_port->setObjectName(QStringLiteral("2433"));
    m_port->setChecked(data.check != 0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Title"), m_title);
    form->addRow(QString(), m_port);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &DigProbeDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DigProbeDialog::OnOk() {
    m_data.title = m_title->text().toLatin1().toStdString();
    // A non-zero check shows as ticked but is stored back as exactly 1.
    m_data.check = m_port->isChecked() ? 1 : 0;
    accept();
}
