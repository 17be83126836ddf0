/*
 * Shows the clock properties and step interval forms over plain data objects. Each form copies its
 * data into edit fields when built and holds the data by reference, so the data must outlive the
 * form. OK runs the form's WriteBack, which stores the fields and closes the form, while Cancel
 * closes it with the data unchanged. The forms appear only after RegisterDigitalRunDialogs has
 * paired each data type with its form.
 */
#include "digital/ui/DigitalRunDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "digital/DigitalOptions.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// The object name lets the field be found with findChild. The text is read as Latin-1 and, being
// passed as a C string, ends at its first zero byte.
QLineEdit* Field(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setText(QString::fromLatin1(text.c_str()));
    return edit;
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
    return new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
}

}  // namespace

ClockPropertiesDialog::ClockPropertiesDialog(CClockPropertiesDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(Field(this, "name", data.name)),
      m_period(Field(this, "period", data.period)),
      m_pulseWidth(Field(this, "pulseWidth", data.pulseWidth)),
      m_subcircuitPort(new QCheckBox(QStringLiteral("Use As Subcircuit Port"), this)) {
    setWindowTitle(QStringLiteral("Clock Properties"));
    m_subcircuitPort->setObjectName(QStringLiteral("subcircuitPort"));
    m_subcircuitPort->setChecked(data.subcircuitPort);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Period"), m_period);
    form->addRow(QStringLiteral("Pulse Width"), m_pulseWidth);
    form->addRow(m_subcircuitPort);
    QDialogButtonBox* buttons = OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // OK is not tied to accept directly: WriteBack calls it after storing, so the form cannot
    // close as accepted with the data still old.
    connect(buttons, &QDialogButtonBox::accepted, this, &ClockPropertiesDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Period and pulse width are stored as the text typed; nothing is checked here, and OK always
// closes the form.
void ClockPropertiesDialog::WriteBack() {
    m_data.name = Text(m_name);
    m_data.period = Text(m_period);
    m_data.pulseWidth = Text(m_pulseWidth);
    m_data.subcircuitPort = m_subcircuitPort->isChecked();
    accept();
}

SetStepIntervalDialog::SetStepIntervalDialog(SetStepIntervalDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_stepTime(Field(this, "stepTime", data.stepTime)) {
    setWindowTitle(QStringLiteral("Set Step Interval"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Step Time:"), this));
    row->addWidget(m_stepTime);
    row->addWidget(new QLabel(QStringLiteral("ns"), this));
    QDialogButtonBox* buttons = OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("This will be the time interval for simulation steps"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetStepIntervalDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SetStepIntervalDialog::WriteBack() {
    // A step that is no number above 0 is refused; the form stays open.
    if (!TakeStepTime(Text(m_stepTime))) {
        // Focus and selection let the next keystroke replace the refused text.
        m_stepTime->setFocus();
        m_stepTime->selectAll();
        return;
    }
    // Reached only with an accepted step, so a refused one leaves the old text in the data. What
    // is stored is the text as typed, not a converted number.
    m_data.stepTime = Text(m_stepTime);
    accept();
}

void RegisterDigitalRunDialogs() {
    DialogRegistry::Register<CClockPropertiesDlg>(
        &ShowModal<ClockPropertiesDialog, CClockPropertiesDlg>);
    DialogRegistry::Register<SetStepIntervalDlgData>(
        &ShowModal<SetStepIntervalDialog, SetStepIntervalDlgData>);
}
