/*
 * Edits the descriptive fields of a ROM model and offers commands for its data file, pins and
 * power settings. Push fills the form from the data and ReadControls does the reverse. Each
 * command button calls ReadControls first, so the command works on what is typed at that moment.
 * OK reads the controls once more and closes; Cancel just closes, so values that a command button
 * has already copied stay in the data.
 */
#include "modeldialogs/ui/ROMPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

// A drop-down with the list's names that shows `current`, added when the
// list lacks it so the model's own entry is never lost.
QComboBox* NameCombo(QWidget* parent, int control, const std::vector<std::string>& names,
                     const std::string& current) {
    auto* combo = Named(new QComboBox(parent), control);
    for (const std::string& name : names) combo->addItem(Latin1(name));
    // findText gives -1 for a missing name. With the names A and B and a current name C, C is
    // added as the third entry and index becomes 2. An empty current name is not added, and index
    // stays -1.
    int index = combo->findText(Latin1(current));
    if (index < 0 && !current.empty()) {
        combo->addItem(Latin1(current));
        index = combo->count() - 1;
    }
    // Needed for -1 too: the first addItem makes entry 0 current, so a model without a name would
    // otherwise appear to have the first one in the list.
    combo->setCurrentIndex(index);
    return combo;
}

}  // namespace

// The two combos get their lists and current names here through NameCombo; the other fields stay
// empty until Push at the end.
ROMPropertiesDialog::ROMPropertiesDialog(CRomPropertiesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_refName(Named(new QLineEdit(this), 2286)),
      m_modelName(Named(new QLineEdit(this), 2092)),
      m_description(Named(new QPlainTextEdit(this), 2199)),
      m_category(NameCombo(this, 2109, data.categories, data.category)),
      m_manufacturer(NameCombo(this, 2204, data.manufacturers, data.manufacturer)),
      m_edifName(Named(new QLineEdit(this), 2103)),
      m_fileName(Named(new QLabel(this), 2743)) {
    setWindowTitle(QStringLiteral("ROM properties"));
    m_description->setMaximumHeight(70);
    // Kept on the form as it always was; no technology list is offered.
    auto* technology = Named(new QComboBox(this), 2238);
    technology->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Reference Name"), m_refName);
    form->addRow(QStringLiteral("Model Name"), m_modelName);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    form->addRow(QStringLiteral("Technology"), technology);
    form->addRow(QStringLiteral("EDIF cell name"), m_edifName);

    auto* fileGroup = new QGroupBox(QStringLiteral("Contents"), this);
    auto* fileLayout = new QVBoxLayout(fileGroup);
    fileLayout->addWidget(new QLabel(QStringLiteral("File Name:"), fileGroup));
    fileLayout->addWidget(m_fileName);
    QPushButton* setFile = Button(fileGroup, "Set Data File", 2662);
    QPushButton* editFile = Button(fileGroup, "Edit Data File", 2664);
    QPushButton* reload = Button(fileGroup, "Reload Contents", 2663);
    auto* fileButtons = new QHBoxLayout;
    for (QPushButton* button : {setFile, editFile, reload}) fileButtons->addWidget(button);
    fileLayout->addLayout(fileButtons);

    QPushButton* pins = Button(this, "Edit Pin Properties...", 2213);
    QPushButton* modelPins = Button(this, "Set Model Pins...", 2442);
    QPushButton* power = Button(this, "Edit Power properties...", 2231);
    auto* modelButtons = new QHBoxLayout;
    for (QPushButton* button : {pins, modelPins, power}) modelButtons->addWidget(button);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fileGroup);
    layout->addLayout(modelButtons);
    layout->addWidget(buttons);

    connect(setFile, &QPushButton::clicked, this, [this] {
        // Push rewrites every field from the data, so text typed but not read beforehand would be
        // lost when a file is chosen.
        ReadControls();
        // The form is filled again only when ChooseDataFile returns true; this is how a new file
        // name reaches the label.
        if (m_data.ChooseDataFile()) Push();
    });
    connect(editFile, &QPushButton::clicked, this, [this] {
        // This command and the four below it need the typed values in the data but do not fill the
        // form again afterwards.
        ReadControls();
        m_data.EditContentsText();
    });
    connect(reload, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.ReloadContents();
    });
    connect(pins, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.EditPinProperties();
    });
    connect(modelPins, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.SetModelPins();
    });
    connect(power, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_data.EditPowerProperties();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ROMPropertiesDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Push();
}

// Copies the six editable fields. The file name is left out because it is a label that only shows
// the data's value.
void ROMPropertiesDialog::ReadControls() {
    m_data.refName = Text(m_refName->text());
    m_data.modelName = Text(m_modelName->text());
    m_data.description = Text(m_description->toPlainText());
    m_data.category = Text(m_category->currentText());
    m_data.manufacturer = Text(m_manufacturer->currentText());
    m_data.edifName = Text(m_edifName->text());
}

void ROMPropertiesDialog::Push() {
    m_refName->setText(Latin1(m_data.refName));
    m_modelName->setText(Latin1(m_data.modelName));
    // setPlainText puts the cursor back to the start and clears the undo history, so an unchanged
    // description is left alone.
    if (m_description->toPlainText() != Latin1(m_data.description))
        m_description->setPlainText(Latin1(m_data.description));
    // A name that is not in the list gives -1 and leaves the box blank. NameCombo has already
    // added the names the dialog opened with, so those are found.
    m_category->setCurrentIndex(m_category->findText(Latin1(m_data.category)));
    m_manufacturer->setCurrentIndex(m_manufacturer->findText(Latin1(m_data.manufacturer)));
    m_edifName->setText(Latin1(m_data.edifName));
    m_fileName->setText(Latin1(m_data.fileName));
}

void ROMPropertiesDialog::CloseWithOk() {
    ReadControls();
    accept();
}
