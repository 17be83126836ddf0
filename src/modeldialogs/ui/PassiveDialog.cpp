/*
 * Edits one resistor, capacitor or inductor in a single form that changes its rows with data.kind.
 * The constructor fills the controls from the data, and WriteBack copies them back on OK only;
 * Cancel leaves the texts in the data as they were. The tolerance button calls the data directly
 * and does not close the form.
 */
#include "modeldialogs/ui/PassiveDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"

PassiveDialog::PassiveDialog(CPassiveDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_title(new QLineEdit(this)), m_value(new QLineEdit(this)) {
    setWindowTitle(Latin1(data.caption));
    m_title->setObjectName(QStringLiteral("2286"));
    m_title->setText(Latin1(data.partTitle));
    const bool resistor = data.kind == PassiveDialogKind::Resistor;
    const bool capacitor = data.kind == PassiveDialogKind::Capacitor;
    // The value edit is named by kind: 2025 for a resistor, 2030 for a capacitor and 2046 for
    // anything else.
    m_value->setObjectName(QString::number(resistor ? 2025 : capacitor ? 2030 : 2046));
    m_value->setText(Latin1(data.valueText));
    auto* tolerance = new QPushButton(QStringLiteral("Set Tolerance..."), this);
    tolerance->setObjectName(QStringLiteral("501"));
    // Keeps Enter from pressing this button when it has the focus.
    tolerance->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name"), m_title);
    if (resistor)
        form->addRow(QString(), new QLabel(QStringLiteral("Name must start with 'R'"), this));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value, 1);
    valueRow->addWidget(tolerance);
    form->addRow(Latin1(data.valueLabel), valueRow);
    if (resistor) form->addRow(QString(), new QLabel(QStringLiteral("e.g. 4.7K"), this));
    if (data.kind == PassiveDialogKind::Inductor)
        form->addRow(QString(), new QLabel(QStringLiteral("e.g. 10u"), this));
    // An empty label means the part has no such field: no row is made, and m_ic stays null, which
    // WriteBack checks.
    if (!data.icLabel.empty()) {
        m_ic = new QLineEdit(this);
        m_ic->setObjectName(QStringLiteral("2035"));
        m_ic->setText(Latin1(data.icText));
        form->addRow(Latin1(data.icLabel), m_ic);
    }
    // For display only: the edit is read-only, and WriteBack does not read it.
    if (!resistor) {
        auto* model = new QLineEdit(this);
        model->setObjectName(QStringLiteral("2020"));
        model->setReadOnly(true);
        model->setText(Latin1(data.modelTitle));
        form->addRow(QStringLiteral("Model Title"), model);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PassiveDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tolerance, &QPushButton::clicked, this, [this] { m_data.SetTolerance(); });
}

void PassiveDialog::WriteBack() {
    m_data.partTitle = Text(m_title->text());
    m_data.valueText = Text(m_value->text());
    if (m_ic != nullptr) m_data.icText = Text(m_ic->text());
    // Comes last, so the data is complete by the time the dialog reports its result.
    accept();
}
