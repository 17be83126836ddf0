/*
 * Builds the forms that edit pin delays, initial values and pin flags, either for a list of pins
 * or for a single one. The widgets hold no state of their own worth keeping: most handlers call
 * Read to store the fields in the data, then a method of the data, then Push to redraw the form
 * from the result. In the list forms the row index is what passes the selection to the data.
 * Helpers at the top build and fill the parts that several forms share, and they have to create
 * their widgets before Read or Push runs.
 */
#include "digitalmodels/ui/PinDialogForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/DialogRegistry.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// The column count follows the headers, so a line with more tab-separated parts than there are
// headers has the extra parts out of sight.
QTreeWidget* PinList(QWidget* parent, const QStringList& headers) {
    auto* list = Named(new QTreeWidget(parent), "pinList");
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setMinimumHeight(140);
    return list;
}

// The list shows the lines' tab-separated parts as columns and the selected
// line selected, without telling the form.
void FillList(QTreeWidget* list, const std::vector<std::string>& lines, int selected) {
    // Both clear and setCurrentItem can change the current item. Without the blocker that would
    // run the dialog's currentItemChanged handler, which calls Read, Select and Push, and Push
    // comes back here.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& line : lines)
        list->addTopLevelItem(new QTreeWidgetItem(Latin1(line).split(QLatin1Char('\t'))));
    // topLevelItem gives null for an index outside the list, such as -1, or 0 when there are no
    // lines; no row is made current then.
    if (QTreeWidgetItem* item = list->topLevelItem(selected)) list->setCurrentItem(item);
}

// Button ids run from 0 for Minimum to 3 for Custom and are the values kept in delayMode, so
// reordering the labels would change what a stored mode means.
QButtonGroup* ModeRadios(QWidget* parent, QBoxLayout* column) {
    auto* group = new QButtonGroup(parent);
    const char* labels[] = {"Minimum", "Typical", "Maximum", "Custom -->"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(labels[i]), parent);
        radio->setObjectName(QStringLiteral("mode%1").arg(i));
        group->addButton(radio, i);
        column->addWidget(radio);
    }
    return group;
}

// A pin's propagation delay: the mode radios beside the custom and actual
// values, the same in both pin forms.
QGroupBox* DelayBox(QWidget* parent, QButtonGroup*& mode, QLineEdit* tplh, QLineEdit* tphl,
                    QLabel* actualTplh, QLabel* actualTphl) {
    // The edits and labels come ready made from the caller; the radio group is new and goes back
    // through `mode`. A dialog therefore has to call this before it connects to its m_mode or
    // calls Read or Push.
    auto* delayBox = new QGroupBox(QStringLiteral("Propagation Delay"), parent);
    auto* radios = new QVBoxLayout;
    mode = ModeRadios(delayBox, radios);
    auto* custom = new QFormLayout;
    custom->addRow(QStringLiteral("Tplh"), tplh);
    custom->addRow(QStringLiteral("Tphl"), tphl);
    custom->addRow(QStringLiteral("Actual Tplh"), actualTplh);
    custom->addRow(QStringLiteral("Actual Tphl"), actualTphl);
    auto* delayRow = new QHBoxLayout(delayBox);
    delayRow->addLayout(radios);
    delayRow->addLayout(custom);
    return delayBox;
}

// An id without a radio is ignored and the radios stay as they were. setChecked does not emit
// idClicked, so Push can use this without setting off the mode handler.
void CheckMode(QButtonGroup* group, int mode) {
    if (QAbstractButton* button = group->button(mode)) button->setChecked(true);
}

// The kind combo and the six delay edits in a grid of their own.
QGridLayout* DelayGrid(QWidget* parent, PinDelayEdits& edits) {
    edits.kind = Named(new QComboBox(parent), "kind");
    edits.kind->addItems(
        {QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Bidirectional")});
    // Being editable, the combo can show a kind outside the three entries and give it back as
    // text.
    edits.kind->setEditable(true);
    // These indexes are also those of PinDelayTexts: 0-1 minimum, 2-3 typical, 4-5 maximum, with
    // Tplh at the even index and Tphl at the odd one. PushDelays and ReadDelays depend on this
    // order.
    const char* names[] = {"tplhMin", "tphlMin", "tplhTyp", "tphlTyp", "tplhMax", "tphlMax"};
    const char* labels[] = {"Tplh min", "Tphl min", "Tplh typ", "Tphl typ", "Tplh max", "Tphl max"};
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Type"), parent), 0, 0);
    grid->addWidget(edits.kind, 0, 1, 1, 3);
    for (int i = 0; i < 6; ++i) {
        edits.edits[i] = Named(new QLineEdit(parent), names[i]);
        // Two pairs of label and edit per row, below the kind in row 0. For i = 3 (tphlTyp) the
        // row is 1 + 3 / 2 = 2, the label goes to column 2 and the edit to column 3.
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), parent), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(edits.edits[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    return grid;
}

void PushDelays(PinDelayEdits& edits, const std::string& kind, const PinDelayTexts& delays) {
    edits.kind->setEditText(Latin1(kind));
    // The edits are null or unset until DelayGrid has filled the structure, so that call has to
    // come first.
    for (int i = 0; i < 6; ++i) edits.edits[i]->setText(Latin1(delays[static_cast<size_t>(i)]));
}

// The pin's name, type and delays, alike on both pin sheets.
template <class Data>
void ShowPinDelays(const Data& data, QLabel* name, QLabel* type, QLineEdit* tplh, QLineEdit* tphl,
                   QLabel* actualTplh, QLabel* actualTphl) {
    // Data can be any class with these six texts. Name, type and actual values go into labels and
    // travel one way; only tplh and tphl are read back by the dialogs.
    name->setText(Latin1(data.pinName));
    type->setText(Latin1(data.pinType));
    tplh->setText(Latin1(data.tplh));
    tphl->setText(Latin1(data.tphl));
    actualTplh->setText(Latin1(data.actualTplh));
    actualTphl->setText(Latin1(data.actualTphl));
}

// The reverse of PushDelays, by the same indexes; blank texts are passed on as blank.
void ReadDelays(const PinDelayEdits& edits, std::string& kind, PinDelayTexts& delays) {
    kind = Text(edits.kind->currentText());
    for (int i = 0; i < 6; ++i) delays[static_cast<size_t>(i)] = Text(edits.edits[i]);
}

}  // namespace

// ---- "Edit Pin Properties" -------------------------------------------------------------------

PinPropertiesDialog::PinPropertiesDialog(CPinPropertiesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(
          PinList(this, {QStringLiteral("Pin"), QStringLiteral("Tplh"), QStringLiteral("Tphl")})),
      m_name(Named(new QLabel(this), "pinName")),
      m_type(Named(new QLabel(this), "pinType")),
      m_actualTplh(Named(new QLabel(this), "actualTplh")),
      m_actualTphl(Named(new QLabel(this), "actualTphl")),
      m_tplh(Named(new QLineEdit(this), "tplh")),
      m_tphl(Named(new QLineEdit(this), "tphl")),
      m_initial(Named(new QLineEdit(this), "initialValue")),
      m_mode(nullptr),
      m_overrideDelays(
          Named(new QCheckBox(QStringLiteral("Override Circuit Default Propagation Delays"), this),
                "overrideDelays")),
      m_overrideInitial(Named(
          new QCheckBox(QStringLiteral("Override Circuit Default Pin Initial Condition"), this),
          "overrideInitial")) {
    setWindowTitle(QStringLiteral("Edit Pin Properties"));
    auto* pinForm = new QFormLayout;
    pinForm->addRow(QStringLiteral("Pin Name"), m_name);
    pinForm->addRow(QStringLiteral("Pin Type"), m_type);
    // Sets m_mode, which is null until here; the idClicked connection, Read and Push need it.
    QGroupBox* delayBox = DelayBox(this, m_mode, m_tplh, m_tphl, m_actualTplh, m_actualTphl);
    pinForm->addRow(delayBox);
    pinForm->addRow(QStringLiteral("Initial Pin Value"), m_initial);
    QPushButton* acceptPin = Button(this, "accept", "&Accept");
    QPushButton* setAll = Button(this, "setAll", "Set All To This Delay");
    QPushButton* underlying = Button(this, "setUnderlying", "Set Underlying Model Pins...");
    auto* side = new QVBoxLayout;
    side->addLayout(pinForm);
    side->addWidget(acceptPin);
    side->addWidget(setAll);
    side->addWidget(underlying);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_overrideDelays);
    layout->addWidget(m_overrideInitial);
    layout->addWidget(buttons);

    // Read runs while the fields still show the pin being left and m_data.selected is not yet
    // changed, so that pin's edits reach the data before Select gets the new row. Rows are made in
    // the order of m_data.lines, so the row index is the line index.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        Read();
        m_data.Select(m_list->indexOfTopLevelItem(m_list->currentItem()));
        Push();
    });
    // The new radio is already checked when idClicked arrives, so Read has stored the new mode in
    // delayMode before ChooseMode runs; the previous mode cannot be found there any more.
    connect(m_mode, &QButtonGroup::idClicked, this, [this](int mode) {
        Read();
        m_data.ChooseMode(mode);
        Push();
    });
    // editingFinished comes on Enter or when the box loses focus, not at each key. No Push
    // follows, so the fields on screen stay as they are.
    for (QLineEdit* box : {m_tplh, m_tphl}) {
        connect(box, &QLineEdit::editingFinished, this, [this] {
            Read();
            m_data.LeaveDelayBox();
        });
    }
    // Accept keeps the dialog open; Push rebuilds the list so that changed lines show.
    connect(acceptPin, &QPushButton::clicked, this, [this] {
        Read();
        m_data.AcceptPin();
        Push();
    });
    connect(setAll, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetAllToThisDelay();
        Push();
    });
    connect(underlying, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetUnderlyingModelPins();
        Push();
    });
    // The fields on screen are stored even if Accept was not pressed for the current pin.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        m_data.Ok();
        accept();
    });
    // The first fill can follow the connections because FillList blocks the list's signals and
    // setting texts or radios from code raises none of the connected ones.
    Push();
}

void PinPropertiesDialog::Read() {
    m_data.tplh = Text(m_tplh);
    m_data.tphl = Text(m_tphl);
    m_data.initialValue = Text(m_initial);
    // checkedId is -1 while no radio is checked, as when the form opens with a mode outside 0 to
    // 3; the data then keeps its own value.
    if (m_mode->checkedId() >= 0) m_data.delayMode = m_mode->checkedId();
    m_data.overrideDelays = m_overrideDelays->isChecked();
    m_data.overrideInitial = m_overrideInitial->isChecked();
}

// Redraws every field from the data. Anything typed since the last Read would be lost, which is
// why the handlers that end with Push start with Read.
void PinPropertiesDialog::Push() {
    FillList(m_list, m_data.lines, m_data.selected);
    ShowPinDelays(m_data, m_name, m_type, m_tplh, m_tphl, m_actualTplh, m_actualTphl);
    m_initial->setText(Latin1(m_data.initialValue));
    CheckMode(m_mode, m_data.delayMode);
    m_overrideDelays->setChecked(m_data.overrideDelays);
    m_overrideInitial->setChecked(m_data.overrideInitial);
}

// ---- "Edit Pin Initial Conditions" -----------------------------------------------------------

PinInitCondDialog::PinInitCondDialog(CPinInitCondDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(PinList(this, {QStringLiteral("Pin"), QStringLiteral("Initial Value")})),
      m_name(Named(new QLabel(this), "pinName")),
      m_type(Named(new QLabel(this), "pinType")),
      m_value(Named(new QLineEdit(this), "initialValue")),
      m_overrideInitial(Named(
          new QCheckBox(QStringLiteral("Override Circuit Default Pin Initial Condition"), this),
          "overrideInitial")) {
    setWindowTitle(QStringLiteral("Edit Pin Initial Conditions"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pin Name"), m_name);
    form->addRow(QStringLiteral("Pin Type"), m_type);
    form->addRow(QStringLiteral("Initial Wire Value"), m_value);
    QPushButton* acceptPin = Button(this, "accept", "&Accept");
    QPushButton* setAll = Button(this, "setAll", "Set All Pins To This Initial Condition");
    auto* side = new QVBoxLayout;
    side->addLayout(form);
    side->addWidget(acceptPin);
    side->addWidget(setAll);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_overrideInitial);
    layout->addWidget(buttons);

    // The value typed for the old pin is stored before Select gets the new row; in the other order
    // Read would put it on the new pin's data.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        Read();
        m_data.Select(m_list->indexOfTopLevelItem(m_list->currentItem()));
        Push();
    });
    connect(acceptPin, &QPushButton::clicked, this, [this] {
        Read();
        m_data.AcceptPin();
        Push();
    });
    // Works from the value on screen, whether or not it was accepted for its own pin, since Read
    // has just stored it.
    connect(setAll, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetAll();
        Push();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        m_data.Ok();
        accept();
    });
    Push();
}

// The value is taken even while its box is disabled; it is then the text that Push put there.
void PinInitCondDialog::Read() {
    m_data.initialValue = Text(m_value);
    m_data.overrideInitial = m_overrideInitial->isChecked();
}

void PinInitCondDialog::Push() {
    FillList(m_list, m_data.lines, m_data.selected);
    m_name->setText(Latin1(m_data.pinName));
    m_type->setText(Latin1(m_data.pinType));
    m_value->setText(Latin1(m_data.initialValue));
    // Set again at each Push, so the box can be open for one pin and closed for the next.
    m_value->setEnabled(m_data.valueEnabled);
    m_overrideInitial->setChecked(m_data.overrideInitial);
}

// ---- "Edit Model Pin Properties" -------------------------------------------------------------

ModelPinPropsDialog::ModelPinPropsDialog(CModelPinPropsDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(PinList(this, {QStringLiteral("Pin"), QStringLiteral("Number")})),
      m_name(Named(new QLabel(this), "pinName")),
      m_inverted(Named(new QCheckBox(QStringLiteral("Is Inverted?"), this), "inverted")),
      m_triState(Named(new QCheckBox(QStringLiteral("Is Tri-State?"), this), "triState")),
      m_dynamic(Named(new QCheckBox(QStringLiteral("Is Dynamic?"), this), "dynamic")),
      m_openCollector(
          Named(new QCheckBox(QStringLiteral("Is Open Collector?"), this), "openCollector")) {
    setWindowTitle(QStringLiteral("Edit Model Pin Properties"));
    auto* side = new QVBoxLayout;
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Pin Name"), m_name);
    side->addLayout(nameRow);
    // Fills m_delays with the combo and the six edits, which Read and Push use without a null
    // check.
    side->addLayout(DelayGrid(this, m_delays));
    for (QCheckBox* box : {m_inverted, m_triState, m_dynamic, m_openCollector})
        side->addWidget(box);
    auto* acceptPin = Named(new QPushButton(QStringLiteral("&Accept"), this), "accept");
    // Enter in a text field then accepts the pin and leaves the dialog open, instead of pressing
    // OK.
    acceptPin->setDefault(true);
    QPushButton* setAll = Button(this, "setAllPinDelays", "Set All Pin Delays");
    QPushButton* ok = Button(this, "ok", "OK");
    QPushButton* cancel = Button(this, "cancel", "Cancel");
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {acceptPin, setAll, ok, cancel}) row->addWidget(button);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        Read();
        m_data.Select(m_list->indexOfTopLevelItem(m_list->currentItem()));
        Push();
    });
    connect(acceptPin, &QPushButton::clicked, this, [this] {
        Read();
        m_data.AcceptPin();
        Push();
    });
    // The delays and flags on screen go into the data first, so the method finds the values the
    // user sees.
    connect(setAll, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetAllPinDelays();
        Push();
    });
    // This form has separate buttons in place of a button box, so OK and Cancel are connected one
    // by one. OK also takes the edits of the current pin that were not accepted yet.
    connect(ok, &QPushButton::clicked, this, [this] {
        Read();
        m_data.Ok();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Push();
}

void ModelPinPropsDialog::Read() {
    ReadDelays(m_delays, m_data.kindText, m_data.delays);
    m_data.inverted = m_inverted->isChecked();
    m_data.triState = m_triState->isChecked();
    m_data.dynamic = m_dynamic->isChecked();
    m_data.openCollector = m_openCollector->isChecked();
}

// No handler is set off from here: the list's signals are blocked, and the combo, edits and check
// boxes have no connections in this form.
void ModelPinPropsDialog::Push() {
    FillList(m_list, m_data.lines, m_data.selected);
    m_name->setText(Latin1(m_data.pinName));
    PushDelays(m_delays, m_data.kindText, m_data.delays);
    m_inverted->setChecked(m_data.inverted);
    m_triState->setChecked(m_data.triState);
    m_dynamic->setChecked(m_data.dynamic);
    m_openCollector->setChecked(m_data.openCollector);
}

// Edits the kind and delays of one pin, without a list and without Read and Push members. The data
// is written once, on OK, so closing the form in another way leaves it as it was.
ModelPinEditDialog::ModelPinEditDialog(CModelPinEditDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Edit Model Pin Properties"));
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Pin Name"),
                    Named(new QLabel(Latin1(data.pinName), this), "pinName"));
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(DelayGrid(this, m_delays));
    layout->addWidget(buttons);
    PushDelays(m_delays, data.kindText, data.delays);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ReadDelays(m_delays, m_data.kindText, m_data.delays);
        accept();
    });
}

// ---- one pin of a part ------------------------------------------------------------------------

SinglePinDialog::SinglePinDialog(CSinglePinDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(Named(new QLabel(this), "pinName")),
      m_type(Named(new QLabel(this), "pinType")),
      m_actualTplh(Named(new QLabel(this), "actualTplh")),
      m_actualTphl(Named(new QLabel(this), "actualTphl")),
      m_tplh(Named(new QLineEdit(this), "tplh")),
      m_tphl(Named(new QLineEdit(this), "tphl")),
      m_wireValue(Named(new QLineEdit(this), "wireValue")),
      m_mode(nullptr) {
    setWindowTitle(QStringLiteral("Edit Pin Properties"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pin Name"), m_name);
    form->addRow(QStringLiteral("Pin Type"), m_type);
    QGroupBox* delayBox = DelayBox(this, m_mode, m_tplh, m_tphl, m_actualTplh, m_actualTphl);
    form->addRow(delayBox);
    form->addRow(QStringLiteral("Wire Value"), m_wireValue);
    // The empty label puts the note under the wire value. A blank value is passed on as an empty
    // text; no default is filled in here.
    form->addRow(QString(), new QLabel(QStringLiteral("* Leave blank to use default"), this));
    QPushButton* underlying = Button(this, "setUnderlying", "Set Underlying Model Pin...");
    QDialogButtonBox* buttons = OkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(underlying);
    layout->addWidget(buttons);
    // Read first keeps the typed delays and wire value, which Push would otherwise replace with
    // the older texts in the data.
    connect(m_mode, &QButtonGroup::idClicked, this, [this](int mode) {
        Read();
        m_data.ChooseMode(mode);
        Push();
    });
    connect(underlying, &QPushButton::clicked, this, [this] {
        Read();
        m_data.SetUnderlyingModelPin();
        Push();
    });
    // Only stores the fields; the forms with a pin list also call their data's Ok here.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Read();
        accept();
    });
    Push();
}

void SinglePinDialog::Read() {
    m_data.tplh = Text(m_tplh);
    m_data.tphl = Text(m_tphl);
    m_data.wireValue = Text(m_wireValue);
    if (m_mode->checkedId() >= 0) m_data.delayMode = m_mode->checkedId();
}

void SinglePinDialog::Push() {
    ShowPinDelays(m_data, m_name, m_type, m_tplh, m_tphl, m_actualTplh, m_actualTphl);
    m_wireValue->setText(Latin1(m_data.wireValue));
    CheckMode(m_mode, m_data.delayMode);
}

// Each data class needs its own entry, with the form that takes it as the first argument of
// ShowModal.
void RegisterPinDialogForms() {
    DialogRegistry::Register<CPinPropertiesDlgData>(
        &ShowModal<PinPropertiesDialog, CPinPropertiesDlgData>);
    DialogRegistry::Register<CPinInitCondDlgData>(
        &ShowModal<PinInitCondDialog, CPinInitCondDlgData>);
    DialogRegistry::Register<CModelPinPropsDlgData>(
        &ShowModal<ModelPinPropsDialog, CModelPinPropsDlgData>);
    DialogRegistry::Register<CModelPinEditDlgData>(
        &ShowModal<ModelPinEditDialog, CModelPinEditDlgData>);
    DialogRegistry::Register<CSinglePinDlgData>(&ShowModal<SinglePinDialog, CSinglePinDlgData>);
}
