/*
 * Builds four forms over data objects that the caller owns. Each constructor copies values from
 * the data object into Qt widgets, lays them out and connects the buttons. Typed text goes back
 * only when OK, Make Model Unique or Select Model runs, and each of these copies the widgets to
 * the data object before anything closes the dialog. The model commands then close it only if the
 * data object returns true, while Rename Model leaves it open and refreshes the title on show. The
 * controlling-voltage choice of the first switch differs: it is written at each click, because it
 * decides which combos are enabled.
 */
#include "modeldialogs/ui/ElementDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"

namespace {

// The control number becomes the object name as decimal text, so control 2286 is found with
// findChild under "2286". The parent owns the edit.
QLineEdit* EditElementDialogs(QWidget* parent, int control, const std::string& text) {
    auto* edit = new QLineEdit(Latin1(text), parent);
    edit->setObjectName(QString::number(control));
    return edit;
}

QComboBox* ComboElementDialogs(QWidget* parent, int control, const std::vector<std::string>& items,
                               const std::string& text) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(control));
    // Editable so that a name missing from the list can be shown and typed; a fixed combo ignores
    // setCurrentText for text it does not hold.
    combo->setEditable(true);
    for (const std::string& item : items) combo->addItem(Latin1(item));
    // Set after the items are added: the first item put into an empty combo becomes the current
    // one and would replace this text.
    combo->setCurrentText(Latin1(text));
    return combo;
}

QLabel* SharedNoticeElementDialogs(QWidget* parent, const char* text, bool shown) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QStringLiteral("2589"));
    label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // The label needs its parent before this call, since a widget without one would open as a
    // window of its own when made visible.
    label->setVisible(shown);
    return label;
}

// The "Initial State" radios 2469, 2467, 2470 as states 0, 1, 2.
QGroupBox* InitialState(QWidget* parent, QButtonGroup*& group, int state) {
    auto* box = new QGroupBox(QStringLiteral("Initial State"), parent);
    auto* layout = new QHBoxLayout(box);
    // Handed back through the reference parameter, so the dialog's member is set as a side effect
    // of building the box. The group is no widget and takes no place in the layout; it keeps the
    // radios exclusive and is deleted with the parent.
    group = new QButtonGroup(parent);
    const struct {
        const char* text;
        int control;
        int state;
    } radios[] = {{"Unknown", 2469, kStateUnknown},
                  {"On (closed)", 2467, kStateOn},
                  {"Off (open)", 2470, kStateOff}};
    for (const auto& radio : radios) {
        auto* button = new QRadioButton(QString::fromLatin1(radio.text), box);
        button->setObjectName(QString::number(radio.control));
        // The state itself is the button id, so checkedId() later gives the value to store without
        // a lookup.
        group->addButton(button, radio.state);
        layout->addWidget(button);
        // A state that matches no radio leaves all three unchecked. For example, a stored 7 makes
        // checkedId() return -1, which ReadControls then stores as kStateUnknown.
        button->setChecked(radio.state == state);
    }
    return box;
}

// The four model parameters, each with its "Set Tolerance..." button.
template <class Data>
QGroupBox* ModelFields(QDialog* dialog, Data& data, std::array<QLineEdit*, 4>& edits) {
    // A template because the two switch dialogs have different data classes; all it needs from
    // them is a fields array and SetTolerance(k). The edits go into the caller's array at the same
    // index as their field, which is how ReadControls finds them again.
    auto* box = new QGroupBox(QStringLiteral("Model Parameters"), dialog);
    auto* grid = new QGridLayout(box);
    // The edits array has four slots, so data.fields must not hold more than four entries.
    for (size_t k = 0; k < data.fields.size(); ++k) {
        const SwitchModelField& field = data.fields[k];
        const int row = static_cast<int>(k);
        edits[k] = EditElementDialogs(dialog, field.control, field.text);
        QPushButton* tolerance = Button(dialog, "Set Tolerance...", field.toleranceButton);
        grid->addWidget(new QLabel(Latin1(field.label), box), row, 0);
        grid->addWidget(edits[k], row, 1);
        grid->addWidget(tolerance, row, 2);
        // The reference parameter is bound to the caller's data object, so the capture stays valid
        // after this function returns, as long as that object outlives the dialog. k is copied
        // because the loop variable is gone by the time of a click.
        QObject::connect(tolerance, &QPushButton::clicked, dialog,
                         [&data, k] { data.SetTolerance(k); });
    }
    return box;
}

// Model title, shared notice, "Make Model Unique" and "Rename Model".
QGroupBox* ModelCommandRows(QDialog* dialog, ElementModelCommands& model, QLabel*& title,
                            QLabel*& shared, const char* sharedText,
                            const std::function<void()>& readControls) {
    // Shared by both switch dialogs. The two labels are returned through reference parameters into
    // the dialog's members, and readControls is the dialog's own way of saving its widgets, so
    // this function needs no knowledge of its fields.
    auto* box = new QGroupBox(QStringLiteral("Model Title"), dialog);
    auto* layout = new QHBoxLayout(box);
    title = new QLabel(Latin1(model.modelTitle), box);
    title->setObjectName(QStringLiteral("2288"));
    shared = SharedNoticeElementDialogs(box, sharedText, model.sharedShown);
    QPushButton* unique = Button(dialog, "Make Model Unique", 2409);
    QPushButton* rename = Button(dialog, "Rename Model", 2465);
    layout->addWidget(title, 1);
    layout->addWidget(shared);
    layout->addWidget(unique);
    layout->addWidget(rename);
    // readControls is captured by value because the caller passes a temporary that ends with the
    // constructor's statement; model is captured by reference and must outlive the dialog.
    QObject::connect(unique, &QPushButton::clicked, dialog, [dialog, &model, readControls] {
        // Saved first because a successful command closes the dialog without passing through the
        // OK handler, and the typed edits would otherwise be lost. If the command returns false,
        // the dialog stays open with its widgets untouched.
        readControls();
        if (model.OnMakeModelUnique()) dialog->accept();
    });
    // A plain copy of the pointer, so the handler does not hold a reference to the caller's
    // variable.
    QLabel* shown = title;
    // The dialog stays open after a rename, so the label is set again from the model. Nothing
    // typed in the other widgets is read or changed here.
    QObject::connect(rename, &QPushButton::clicked, dialog, [&model, shown] {
        model.OnRenameModel();
        shown->setText(Latin1(model.modelTitle));
    });
    return box;
}

}  // namespace

// ---- voltage-controlled switch ----------------------------------------------------------------

SwitchDialog::SwitchDialog(CSwitchDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(EditElementDialogs(this, 2286, data.partTitle)),
      m_acrossPart(new QRadioButton(QStringLiteral("Voltage across part"), this)),
      m_acrossNodes(new QRadioButton(QStringLiteral("Voltage across nodes"), this)),
      m_part(ComboElementDialogs(this, 2040, data.partChoices, data.controllingPart)),
      m_positive(ComboElementDialogs(this, 2763, data.nodeChoices, data.positiveNode)),
      m_reference(ComboElementDialogs(this, 2765, data.nodeChoices, data.referenceNode)) {
    setWindowTitle(QString::fromLatin1(CSwitchDlg::kCaption));
    m_acrossPart->setObjectName(QStringLiteral("2768"));
    m_acrossNodes->setObjectName(QStringLiteral("2771"));
    (data.controlForm == CSwitchDlg::kAcrossNodes ? m_acrossNodes : m_acrossPart)->setChecked(true);

    auto* control = new QGroupBox(QStringLiteral("Controlling Voltage"), this);
    auto* grid = new QGridLayout(control);
    // The two radios were created on the dialog; adding them to this grid moves both under the
    // group box. As siblings with one parent they exclude each other without a button group, and
    // stay independent of the Initial State radios.
    grid->addWidget(m_acrossPart, 0, 0);
    grid->addWidget(m_part, 0, 1, 1, 3);
    grid->addWidget(m_acrossNodes, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Positive node"), control), 1, 1);
    grid->addWidget(m_positive, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Reference node"), control), 2, 1);
    grid->addWidget(m_reference, 2, 2);

    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), m_title);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addWidget(control);
    // This call and the two after it also set m_state, m_fields, m_modelTitle and m_shared, which
    // have no useful value before. ReadControls must not run earlier than this.
    layout->addWidget(InitialState(this, m_state, data.initialState));
    layout->addWidget(ModelFields(this, data, m_fields));
    layout->addWidget(ModelCommandRows(this, data.model, m_modelTitle, m_shared, "**SHARED**",
                                       [this] { ReadControls(); }));
    layout->addWidget(buttons);
    // Called once by hand because setChecked does not emit clicked, so the combos would otherwise
    // not match the radio at the start. A stored form other than kAcrossNodes has been shown as
    // the part form, and this call writes that choice back.
    EnableControlForm();

    connect(m_acrossPart, &QRadioButton::clicked, this, &SwitchDialog::EnableControlForm);
    connect(m_acrossNodes, &QRadioButton::clicked, this, &SwitchDialog::EnableControlForm);
    // Reads before accepting, so the data object is complete by the time the caller sees the
    // dialog accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        accept();
    });
}

// Runs at the end of the constructor and on a click on either radio. The form is stored first
// because the data object, not the dialog, then answers which combos are enabled.
void SwitchDialog::EnableControlForm() {
    m_data.controlForm =
        m_acrossNodes->isChecked() ? CSwitchDlg::kAcrossNodes : CSwitchDlg::kAcrossPart;
    m_part->setEnabled(m_data.PartComboEnabled());
    m_positive->setEnabled(m_data.NodeCombosEnabled());
    m_reference->setEnabled(m_data.NodeCombosEnabled());
}

// Copies every input widget, including the combos that are disabled at the time, so the names of
// the form not in use are kept as well. Text is stored as typed, with no check or conversion to
// numbers here.
void SwitchDialog::ReadControls() {
    m_data.partTitle = Text(m_title->text());
    m_data.controlForm =
        m_acrossNodes->isChecked() ? CSwitchDlg::kAcrossNodes : CSwitchDlg::kAcrossPart;
    m_data.controllingPart = Text(m_part->currentText());
    m_data.positiveNode = Text(m_positive->currentText());
    m_data.referenceNode = Text(m_reference->currentText());
    // checkedId() is -1 when no radio is checked; that is stored as unknown and never as a
    // negative state.
    m_data.initialState = m_state->checkedId() < 0 ? kStateUnknown : m_state->checkedId();
    // The loop runs over all four edits and dereferences each one, so together with the limit in
    // ModelFields it requires data.fields to hold exactly four entries.
    for (size_t k = 0; k < m_fields.size(); ++k) m_data.fields[k].text = Text(m_fields[k]->text());
}

// ---- current-controlled switch ------------------------------------------------------------------

CSwitchDialog::CSwitchDialog(CCSwitchDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(EditElementDialogs(this, 2286, data.partTitle)),
      m_source(ComboElementDialogs(this, 2043, data.sourceChoices, data.controllingSource)) {
    // Same structure as SwitchDialog, but with a single combo for the controlling source. There is
    // no choice of form, so nothing has to be enabled or disabled and no data is written before a
    // read-back.
    setWindowTitle(QString::fromLatin1(CCSwitchDlg::kCaption));
    auto* titles = new QFormLayout;
    titles->addRow(QStringLiteral("Part Title"), m_title);
    titles->addRow(QStringLiteral("Controlling Ammeter or Voltage Source"), m_source);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addWidget(InitialState(this, m_state, data.initialState));
    layout->addWidget(ModelFields(this, data, m_fields));
    layout->addWidget(ModelCommandRows(this, data.model, m_modelTitle, m_shared, "**SHARED**",
                                       [this] { ReadControls(); }));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        accept();
    });
}

// Follows the same rules as the read-back of SwitchDialog: an unchecked group means unknown, and
// edit k belongs to data.fields[k].
void CSwitchDialog::ReadControls() {
    m_data.partTitle = Text(m_title->text());
    m_data.controllingSource = Text(m_source->currentText());
    m_data.initialState = m_state->checkedId() < 0 ? kStateUnknown : m_state->checkedId();
    for (size_t k = 0; k < m_fields.size(); ++k) m_data.fields[k].text = Text(m_fields[k]->text());
}

// ---- resistor with a temperature model
// ------------------------------------------------------------

ResistorModelDialog::ResistorModelDialog(CResistorModelDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(EditElementDialogs(this, 2286, data.partTitle)),
      m_resistance(EditElementDialogs(this, 2025, data.resistanceText)),
      m_temperature(EditElementDialogs(this, 2124, data.temperatureText)),
      m_tc1(EditElementDialogs(this, 2865, data.tc1Text)),
      m_tc2(EditElementDialogs(this, 2113, data.tc2Text)),
      m_modelTitle(EditElementDialogs(this, 2020, data.model.modelTitle)) {
    setWindowTitle(QString::fromLatin1(CResistorModelDlg::kCaption));
    // The title is for display and changes only through Rename Model, which is why ReadControls
    // leaves it out.
    m_modelTitle->setReadOnly(true);
    // QLineEdit cuts text that is already too long when the limit is set, and cuts later setText
    // calls too. This shortens only what is shown; the title in the data object keeps its full
    // length.
    m_modelTitle->setMaxLength(static_cast<int>(CResistorModelDlg::kModelTitleLimit));
    QPushButton* tolerance = Button(this, "Set Reistance Tolerance...", 501);
    QPushButton* unique = Button(this, "Make Model Unique", 2409);
    QPushButton* rename = Button(this, "Rename Model", 2465);
    QPushButton* select = Button(this, "Select Model", 2468);
    QLabel* shared =
        SharedNoticeElementDialogs(this, "**MODEL IS SHARED**", data.model.sharedShown);

    auto* instance = new QFormLayout;
    instance->addRow(QStringLiteral("Part Reference Name"), m_title);
    auto* resistanceRow = new QHBoxLayout;
    resistanceRow->addWidget(m_resistance, 1);
    resistanceRow->addWidget(tolerance);
    instance->addRow(QStringLiteral("Resistance (Ohms)"), resistanceRow);
    instance->addRow(QStringLiteral("Instance Operating Temperature (deg C)"), m_temperature);

    auto* modelBox = new QGroupBox(QStringLiteral("Shared Model Title"), this);
    auto* modelLayout = new QVBoxLayout(modelBox);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_modelTitle, 1);
    nameRow->addWidget(shared);
    modelLayout->addLayout(nameRow);
    auto* coefficients = new QFormLayout;
    coefficients->addRow(QStringLiteral("First Order Temperature Coefficient (TC1)"), m_tc1);
    coefficients->addRow(QStringLiteral("Second Order Temperature Coefficient (TC2)"), m_tc2);
    modelLayout->addLayout(coefficients);
    // Display text only; the formula is not evaluated here. With R(T0) = 1000 Ohms, TC1 = 0.001,
    // TC2 = 0.000001 and T = 127, T - T0 is 100 and R(T) = 1000 * (1 + 0.1 + 0.01) = 1110 Ohms.
    auto* note = new QLabel(QStringLiteral("R(T) = R(T0) [1 + TC1 (T - T0) + TC2 (T-T0)^2] "
                                           "where T0 = 27 deg C"),
                            this);
    note->setWordWrap(true);
    modelLayout->addWidget(note);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {unique, rename, select}) commands->addWidget(button);
    commands->addStretch(1);
    modelLayout->addLayout(commands);

    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(instance);
    layout->addWidget(modelBox);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadControls();
        accept();
    });
    connect(tolerance, &QPushButton::clicked, this, [this] { m_data.SetTolerance(); });
    // Reads first because a true result closes the dialog without the OK handler; on false the
    // dialog stays open for more editing.
    connect(unique, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.model.OnMakeModelUnique()) accept();
    });
    // Same order as for Make Model Unique: save the edits, run the command, and close only on
    // true.
    connect(select, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_data.model.OnSelectModel()) accept();
    });
    // Only the title is refreshed, so values typed but not yet saved stay in their edits.
    connect(rename, &QPushButton::clicked, this, [this] {
        m_data.model.OnRenameModel();
        m_modelTitle->setText(Latin1(m_data.model.modelTitle));
    });
}

// Takes over the five editable texts as typed. Numbers are not parsed here, so an empty or
// malformed value reaches the data object unchanged.
void ResistorModelDialog::ReadControls() {
    m_data.partTitle = Text(m_title->text());
    m_data.resistanceText = Text(m_resistance->text());
    m_data.temperatureText = Text(m_temperature->text());
    m_data.tc1Text = Text(m_tc1->text());
    m_data.tc2Text = Text(m_tc2->text());
}

// ---- model name
// ------------------------------------------------------------------------------------

ModelNameDialog::ModelNameDialog(ModelNamePrompt& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_name(EditElementDialogs(this, 2200, data.name)) {
    setWindowTitle(QStringLiteral("Model Name"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Model Name (for database storage)"), m_name);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The only place that writes the name, so leaving the dialog any other way keeps the old one.
    // An empty entry is stored like any other.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data.name = Text(m_name->text());
        accept();
    });
}
