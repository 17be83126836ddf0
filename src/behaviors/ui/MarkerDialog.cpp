/*
 * Edits a caller-owned CMarkerDlg. The constructor loads its fields into the widgets; OnOk stores
 * them back and then asks the data's own OnOk whether the dialog may close. Cancel calls
 * QDialog::reject and writes nothing itself. The data is held by reference, so it must outlive the
 * dialog.
 */
#include "behaviors/ui/MarkerDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The argument type picks the direction of this overload pair: std::string becomes widget text,
// QString becomes bytes for the data. Reading through c_str() ends the text at the first NUL.
QString MarkerLatin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }
std::string MarkerLatin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

MarkerDialog::MarkerDialog(CMarkerDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(new QLineEdit(this)),
      m_probe(new QCheckBox(QStringLiteral("Voltage Probe"), this)),
      m_ic(new QCheckBox(QStringLiteral("Initial Voltage (Transient)"), this)),
      m_icValue(new QLineEdit(this)),
      m_nodeset(new QCheckBox(QStringLiteral("Initial Guess (Nodeset)"), this)),
      m_nodesetValue(new QLineEdit(this)),
      m_port(new QCheckBox(QStringLiteral("Use as Subcircuit Port"), this)),
      m_shown(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Marker Properties"));
    m_title->setObjectName(QStringLiteral("2311"));
    m_probe->setObjectName(QStringLiteral("2305"));
    m_ic->setObjectName(QStringLiteral("2306"));
    m_icValue->setObjectName(QStringLiteral("2111"));
    m_nodeset->setObjectName(QStringLiteral("2308"));
    m_nodesetValue->setObjectName(QStringLiteral("2309"));
    m_port->setObjectName(QStringLiteral("2433"));
    m_shown->setObjectName(QStringLiteral("2372"));

    m_title->setText(MarkerLatin1(data.title));
    m_probe->setChecked(data.probeOn != 0);
    m_ic->setChecked(data.icOn != 0);
    m_icValue->setText(MarkerLatin1(data.icText));
    m_nodeset->setChecked(data.nodesetOn != 0);
    m_nodesetValue->setText(MarkerLatin1(data.nodesetText));
    m_port->setChecked(data.subcktPort != 0);
    // Display only: OnOk does not write this label back.
    m_shown->setText(MarkerLatin1(data.shownValue));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Title"), m_title);
    form->addRow(QString(), m_probe);
    // The check box takes the place of the row's label. Nothing ties the edit to the box, so a
    // value can be typed and stored while the box is clear.
    form->addRow(m_ic, m_icValue);
    form->addRow(m_nodeset, m_nodesetValue);
    form->addRow(QString(), m_port);
    form->addRow(QStringLiteral("Value"), m_shown);
    auto* notes = new QLabel(
        QStringLiteral("The name of the connected node/wire will be the part title's name.\n"
                       "Markers with the same name will be virtually connected."),
        this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(notes);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &MarkerDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MarkerDialog::OnOk() {
    m_data.title = MarkerLatin1(m_title->text());
    m_data.probeOn = m_probe->isChecked() ? 1 : 0;
    m_data.icOn = m_ic->isChecked() ? 1 : 0;
    m_data.icText = MarkerLatin1(m_icValue->text());
    m_data.nodesetOn = m_nodeset->isChecked() ? 1 : 0;
    m_data.nodesetText = MarkerLatin1(m_nodesetValue->text());
    m_data.subcktPort = m_port->isChecked() ? 1 : 0;
    // The data's OnOk runs after the fields are stored because it works on the new values. When it
    // returns false the dialog stays open with the typed text in place, and m_data already holds
    // those values.
    if (m_data.OnOk()) accept();
}
