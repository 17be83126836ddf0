/*
 * Shows a small form for one pin's name, type, group and package pin, filled from a data object
 * the caller owns. The constructor loads the controls from that object, and OK runs WriteBack,
 * which copies them back before closing. Cancel closes without touching the data. The object is
 * held by reference, so it has to outlive the dialog.
 */
#include "parts/ui/AddPinDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"

using namespace part_forms;

namespace {

// Fills a drop-down list and selects the entry equal to `current`, if any.
void Fill(QComboBox* list, const std::vector<std::string>& entries, const std::string& current) {
    for (const std::string& entry : entries) list->addItem(Latin1(entry));
    // findText matches the whole text, case included. When nothing matches, the list stays on its
    // first entry, which Qt selects as items are added to an empty list, and OK would then write
    // that entry back.
    const int index = list->findText(Latin1(current));
    if (index >= 0) list->setCurrentIndex(index);
}

}  // namespace

AddPinDialog::AddPinDialog(CAddPinDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_pinName(new QLineEdit(Latin1(data.pinName), this)),
      m_pinType(new QComboBox(this)),
      m_group(new QComboBox(this)),
      m_packagePin(new QLineEdit(Latin1(data.packagePin), this)) {
    setWindowTitle(QStringLiteral("Add Pin"));
    Fill(m_pinType, CAddPinDlgData::PinTypes(), data.pinType);
    Fill(m_group, data.GroupChoices(), data.group);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pin Name"), m_pinName);
    form->addRow(QStringLiteral("Pin Type"), m_pinType);
    form->addRow(QStringLiteral("Group"), m_group);
    form->addRow(QStringLiteral("Package Pin #"), m_packagePin);
    auto* note = new QLabel(
        QStringLiteral("This dialog is used to add pins that aren't in the symbol or the "
                       "model.  E.g. Power pins."),
        this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // OK goes to WriteBack instead of straight to accept, so the data is filled by the time the
    // dialog reports its result.
    connect(buttons, &QDialogButtonBox::accepted, this, &AddPinDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AddPinDialog::WriteBack() {
    // The texts are taken over as typed; no check is made here, and empty fields are passed on as
    // well.
    m_data.pinName = Text(m_pinName->text());
    m_data.pinType = Text(m_pinType->currentText());
    m_data.group = Text(m_group->currentText());
    m_data.packagePin = Text(m_packagePin->text());
    accept();
}
