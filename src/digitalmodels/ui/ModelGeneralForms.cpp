/*
 * Builds the Qt forms for the digital model dialogs and moves texts between their widgets and the
 * caller's data objects. The forms write into that data in place, so it has to outlive them. In
 * the larger forms Read copies the widgets into the data before a button calls one of the data's
 * own methods, and in the general form Push copies the data back to the screen. The three small
 * dialogs share one builder that writes through string pointers on OK. The registration function
 * at the end ties the data classes to their forms.
 */
#include "digitalmodels/ui/ModelGeneralForms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "digital/DigitalModel.h"
#include "digitalmodels/SubcktPart.h"
#include "engine/IPCSrvDoc.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"
#include "symbols/Symbol.h"

namespace {

// A sorted, editable combo of names; its text is the field's.
QComboBox* NameCombo(QWidget* parent, const char* name, const std::vector<std::string>& names) {
    // Entries keep the order of the vector, so any sorting has to happen before the call.
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Text confirmed with Enter stays in the edit line but is not added to the drop-down list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : names) combo->addItem(Latin1(entry));
    return combo;
}

// A dialog of labelled texts with OK and Cancel; OK writes them back.
struct TextField {
    const char* label;
    const char* name;
    // Gives the edit its first text and is where OK writes, so it has to stay valid as long as the
    // dialog.
    std::string* text;
};

void BuildTextsDialog(QDialog* dialog, const char* title, std::vector<TextField> fields,
                      const char* hint = nullptr) {
    dialog->setWindowTitle(QString::fromLatin1(title));
    auto* form = new QFormLayout;
    std::vector<std::pair<QLineEdit*, std::string*>> edits;
    for (const TextField& field : fields) {
        auto* edit = Named(new QLineEdit(Latin1(*field.text), dialog), field.name);
        form->addRow(QString::fromLatin1(field.label), edit);
        edits.emplace_back(edit, field.text);
    }
    if (hint != nullptr) form->addRow(QString(), new QLabel(QString::fromLatin1(hint), dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The pairs are captured by copy because the local vector is gone once this function returns.
    // Texts are stored as typed, without a check; Cancel leaves the strings as they were.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, edits] {
        for (const auto& [edit, text] : edits) *text = Text(edit->text());
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

}  // namespace

// ---- "General" --------------------------------------------------------------------------------

DigModelGeneralDialog::DigModelGeneralDialog(CDigModelGeneralDlgData& data, QWidget* parent)
    : DigModelGeneralDialog(data, parent, false) {}

// Build has to come first, because Push writes into the widgets it creates. Both run before a
// derived form's own members exist, so neither may rely on those.
DigModelGeneralDialog::DigModelGeneralDialog(CDigModelGeneralDlgData& data, QWidget* parent,
                                             bool memory)
    : QDialog(parent), m_data(data) {
    Build(memory);
    Push();
}

// The combos' lists are filled here once and not refreshed; the field values come from Push.
void DigModelGeneralDialog::Build(bool memory) {
    setWindowTitle(memory ? QStringLiteral("Dialog") : QStringLiteral("General"));
    m_modelName = Named(new QLineEdit(this), "modelName");
    m_modelType = Named(new QLineEdit(this), "modelType");
    m_modelType->setReadOnly(true);
    // Created for both variants, because Read and Push use it without asking which form this is.
    m_refName = Named(new QLineEdit(this), "refName");
    m_edifName = Named(new QLineEdit(this), "edifName");
    m_category = NameCombo(this, "category", m_data.categories);
    m_manufacturer = NameCombo(this, "manufacturer", m_data.manufacturers);
    m_technology = NameCombo(this, "technology", m_data.technologies);
    m_description = Named(new QPlainTextEdit(this), "description");
    m_description->setMaximumHeight(70);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Model Name"), m_modelName);
    form->addRow(QStringLiteral("Model Type"), m_modelType);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    form->addRow(QStringLiteral("Technology"), m_technology);
    form->addRow(QStringLiteral("Description"), m_description);
    if (!memory) form->addRow(QStringLiteral("Part Reference Designator"), m_refName);
    form->addRow(QStringLiteral("EDIF cell name"), m_edifName);
    // In the memory form this edit is in no layout and would otherwise be drawn over the dialog's
    // top left corner. Hidden, it still carries the designator from Push to Read, so the data's
    // value survives.
    if (memory) m_refName->hide();

    QPushButton* pins = Button(this, "editPins", "Edit Pin Properties...");
    QPushButton* modelPins = Button(this, "setModelPins", "Set Model Pins...");
    QPushButton* initial = Button(this, "setInitialState", "Set Initial State");
    QPushButton* power = Button(this, "editPower", "Edit Power properties...");
    m_more = Button(this, "editMore", "Edit More Properties...");
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {pins, modelPins, initial, power, m_more}) side->addWidget(button);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(top);
    m_layout->addWidget(buttons);

    // Read comes first, here and in the next four handlers, so that the data's method sees what is
    // on screen. None of them calls Push: if such a method starts changing these texts, it needs
    // one, or the next Read overwrites the change.
    connect(pins, &QPushButton::clicked, this, [this] {
        Read();
        m_data.EditPinProperties();
    });
    connect(modelPins, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetModelPins();
    });
    connect(initial, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetInitialState();
    });
    connect(power, &QPushButton::clicked, this, [this] {
        Read();
        m_data.EditPowerProperties();
    });
    connect(m_more, &QPushButton::clicked, this, [this] {
        Read();
        m_data.EditMoreProperties();
    });
    // Accept can refuse by returning false; the dialog then stays open, with the entries already
    // stored in the data.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        if (m_data.Accept()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Leaves out the model type, which is read-only. For the combos currentText is the edit line's
// text, so a name that is not in the list is taken too.
void DigModelGeneralDialog::Read() {
    m_data.modelName = Text(m_modelName->text());
    m_data.refName = Text(m_refName->text());
    m_data.edifName = Text(m_edifName->text());
    m_data.category = Text(m_category->currentText());
    m_data.manufacturer = Text(m_manufacturer->currentText());
    m_data.technology = Text(m_technology->currentText());
    m_data.description = Text(m_description->toPlainText());
}

void DigModelGeneralDialog::Push() {
    m_modelName->setText(Latin1(m_data.modelName));
    m_modelType->setText(Latin1(m_data.modelType));
    m_refName->setText(Latin1(m_data.refName));
    m_edifName->setText(Latin1(m_data.edifName));
    // Adding the first entry to an empty combo makes it current, so without this the edit line
    // would show that entry instead of the data's text.
    m_category->setEditText(Latin1(m_data.category));
    m_manufacturer->setEditText(Latin1(m_data.manufacturer));
    m_technology->setEditText(Latin1(m_data.technology));
    // Setting the text again would reset the cursor and clear the undo history, so an unchanged
    // description is left alone when Push runs again.
    if (m_description->toPlainText() != Latin1(m_data.description))
        m_description->setPlainText(Latin1(m_data.description));
    m_more->setEnabled(m_data.moreEnabled);
}

// m_memory refers to the same object as the base's m_data, through its derived type, so the base's
// Read and Push act on the very data whose file methods are called here.
DigModelPropertiesDialog::DigModelPropertiesDialog(CDigModelPropertiesDlgData& data,
                                                   QWidget* parent)
    : DigModelGeneralDialog(data, parent, true),
      m_memory(data),
      m_fileName(Named(new QLabel(Latin1(data.fileName), this), "fileName")) {
    auto* group = new QGroupBox(QStringLiteral("Initial Internal State"), this);
    auto* column = new QVBoxLayout(group);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File Name:"), group));
    fileRow->addWidget(m_fileName, 1);
    column->addLayout(fileRow);
    QPushButton* setFile = Button(group, "setDataFile", "Set Data File");
    QPushButton* editFile = Button(group, "editDataFile", "Edit Data File");
    QPushButton* reload = Button(group, "reloadContents", "Reload Contents");
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {setFile, editFile, reload}) row->addWidget(button);
    column->addLayout(row);
    // The base put the fields at index 0 and the OK and Cancel row at index 1; the group takes
    // index 1 and the buttons move to 2.
    m_layout->insertWidget(1, group);
    // On false the screen stays as it is. On true the file name label is set separately, because
    // Push covers only the general fields.
    connect(setFile, &QPushButton::clicked, this, [this] {
        Read();
        if (!m_memory.SetDataFile()) return;
        m_fileName->setText(Latin1(m_memory.fileName));
        Push();
    });
    connect(editFile, &QPushButton::clicked, this, [this] {
        Read();
        m_memory.EditDataFile();
    });
    connect(reload, &QPushButton::clicked, this, [this] {
        Read();
        m_memory.ReloadContents();
    });
}

// ---- the texts-only dialogs ---------------------------------------------------------------------

PowerParamsDialog::PowerParamsDialog(CPowerParamsDlgData& data, QWidget* parent) : QDialog(parent) {
    // The data reference is not stored; the addresses in this list are what tie the edits to its
    // members.
    BuildTextsDialog(this, "Edit Power Parameters",
                     {{"Icc (Vcc pin's current)", "icc", &data.icc},
                      {"Cpd (power dissipation capacitance)", "cpd", &data.cpd},
                      {"Cin (Input capacitance)", "cin", &data.cin},
                      {"I-ih (high voltage input current)", "iih", &data.iih},
                      {"I-il (low voltage input current)", "iil", &data.iil},
                      {"I-oh (high voltage output current)", "ioh", &data.ioh},
                      {"I-ol (low voltage output current)", "iol", &data.iol}});
}

TriggerParamsDialog::TriggerParamsDialog(CTriggerParamsDlgData& data, QWidget* parent)
    : QDialog(parent) {
    BuildTextsDialog(this, "Edit Triggering Parameters",
                     {{"Minimum Setup Time", "setup", &data.setup},
                      {"Minimum Hold Time", "hold", &data.hold},
                      {"Minimum Pulse Width", "pulseWidth", &data.pulseWidth},
                      {"Maximum clock frequency", "maxFreq", &data.maxFreq}});
}

// Shares its window title with the triggering dialog but edits a single text. The hint is only a
// label; its format is not enforced here.
PulseWidthDialog::PulseWidthDialog(CPulseWidthDlgData& data, QWidget* parent) : QDialog(parent) {
    BuildTextsDialog(this, "Edit Triggering Parameters",
                     {{"Actual Pulse Width", "pulseWidth", &data.pulseWidth}}, "e.g. 25n");
}

// ---- "Set Subcircuit Properties"
// -----------------------------------------------------------------

SubcktPropertiesDialog::SubcktPropertiesDialog(CSubcktPropertiesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(Named(new QLineEdit(Latin1(data.title), this), "title")),
      m_fileName(Named(new QLineEdit(Latin1(data.fileName), this), "fileName")),
      m_text(Named(new QPlainTextEdit(this), "subcktText")) {
    setWindowTitle(QStringLiteral("Set Subcircuit Properties"));
    m_text->setPlainText(Latin1(data.subcktText));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setMinimumSize(480, 220);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Part Name:"),
                 Named(new QLabel(Latin1(data.partClass), this), "partClass"));
    form->addRow(QStringLiteral("Title"), m_title);
    form->addRow(QStringLiteral("File Name"), m_fileName);
    QPushButton* probe = Button(this, "expandForProbing", "Expand For Probing");
    QPushButton* edit = Button(this, "expandToEdit", "Expand To Edit");
    // Asked once, at opening; later edits in the form do not change the button's state.
    edit->setEnabled(data.ExpandToEditEnabled());
    // The symbol picture's frame stays hidden, as the form always had it.
    TSubCkt* part = data.part;
    // The drawing function holds a plain pointer to the part, so the part has to outlive the
    // frame. Without a part or a symbol nothing is drawn.
    auto* preview = new PreviewFrame(
        [part](DrawContext& dc, const CRect& frame) {
            CSymbol* symbol = part != nullptr ? part->GetSymbol() : nullptr;
            if (symbol == nullptr) return;
            // A margin of 5 on each side: a frame from 0,0 to 100,80 gives 5,5 to 95,75.
            const CRect inner(frame.left + 5, frame.top + 5, frame.right - 5, frame.bottom - 5);
            symbol->DrawPreview(dc, inner, part, 0, LogFont{}, false);
        },
        this);
    preview->setObjectName(QStringLiteral("symbolPicture"));
    // Hidden explicitly, so showing the dialog does not reveal it and the layout gives it no room.
    preview->hide();
    preview->setEnabled(false);
    auto* side = new QVBoxLayout;
    side->addWidget(probe);
    side->addWidget(edit);
    side->addWidget(preview);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    // Both expand buttons close the dialog as accepted only when their method returns true; on
    // false it stays open, with the edits already in the data.
    connect(probe, &QPushButton::clicked, this, [this] {
        Read();
        if (m_data.ExpandForProbing()) accept();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        Read();
        if (m_data.ExpandToEdit()) accept();
    });
    // Unlike the general form, OK does not ask the data for consent before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SubcktPropertiesDialog::Read() {
    m_data.title = Text(m_title->text());
    m_data.fileName = Text(m_fileName->text());
    // The text box ends its lines with line feeds alone; a text that came
    // with carriage returns gets them back, so an untouched text reads as
    // unchanged.
    std::string text = Text(m_text->toPlainText());
    // One CR LF pair anywhere in the opening text is enough to convert the whole text. "A\r\nB"
    // comes out of the box as "A\nB" and is converted here; a text opened with bare line feeds is
    // stored as the box returns it.
    if (m_data.textAtOpening.find("\r\n") != std::string::npos) text = ConvertToCrLf(text);
    m_data.subcktText = text;
}

// The memory data has its own entry although it derives from the general data, because it needs
// the form with the file group.
void RegisterModelGeneralForms() {
    DialogRegistry::Register<CDigModelGeneralDlgData>(
        &ShowModal<DigModelGeneralDialog, CDigModelGeneralDlgData>);
    DialogRegistry::Register<CDigModelPropertiesDlgData>(
        &ShowModal<DigModelPropertiesDialog, CDigModelPropertiesDlgData>);
    DialogRegistry::Register<CPowerParamsDlgData>(
        &ShowModal<PowerParamsDialog, CPowerParamsDlgData>);
    DialogRegistry::Register<CTriggerParamsDlgData>(
        &ShowModal<TriggerParamsDialog, CTriggerParamsDlgData>);
    DialogRegistry::Register<CPulseWidthDlgData>(&ShowModal<PulseWidthDialog, CPulseWidthDlgData>);
    DialogRegistry::Register<CSubcktPropertiesDlgData>(
        &ShowModal<SubcktPropertiesDialog, CSubcktPropertiesDlgData>);
}
