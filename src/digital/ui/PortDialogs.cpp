/*
 * Builds the property forms of input, output and keypad ports, the digital simulation options and
 * the trace interval. Each form fills its widgets from a data object held by reference, lays them
 * out, and lets Finish add the buttons. OK leads to the form's WriteBack, which checks the fields
 * that need it, copies the widgets into the data and accepts; a refused field keeps the form open,
 * and Cancel skips the copying. The registration at the end pairs each data type with what shows
 * it, including trace forms defined elsewhere, and has to run before those dialogs are asked for.
 */
#include "digital/ui/PortDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "digital/TraceIntervalCheck.h"
#include "digital/ui/TraceDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// The parent owns the field. Its object name makes it reachable through findChild, so renaming one
// affects code that looks it up that way.
QLineEdit* FieldPortDialogs(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setText(Latin1(text));
    return edit;
}

// Any nonzero flag shows as checked, but the forms write back 1 or 0, so a flag of 2 returns as 1
// after OK.
QCheckBox* Check(QWidget* parent, const char* name, const char* text, int32_t on) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on != 0);
    return box;
}

// A group box of radio buttons, exchanging the index of the checked one
// (-1 when none is).
QGroupBox* Radios(QWidget* parent, const char* name, const char* title,
                  std::initializer_list<const char*> texts, int32_t chosen, QButtonGroup*& group) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QVBoxLayout(box);
    // The group is handed out through the reference parameter for WriteBack to query, while the
    // box owns it and deletes it.
    group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    // Ids count up from 0 in the order of the texts, so that order is part of the stored data:
    // putting a new text in the middle would change the meaning of values already saved.
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), box);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(id));
        group->addButton(radio, id);
        // A chosen index outside the list checks nothing. With Decimal and Hexadecimal, 1 checks
        // the second button, while 2 checks neither and comes back as -1 unless the user picks
        // one.
        radio->setChecked(id == chosen);
        layout->addWidget(radio);
        ++id;
    }
    return box;
}

QDialogButtonBox* OkCancelPortDialogs(QDialog* dialog) {
    return new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
}

// The buttons under the body, OK running the form's write-back.
template <class Form>
void Finish(Form* form, QLayout* body, void (Form::*writeBack)()) {
    QDialogButtonBox* buttons = OkCancelPortDialogs(form);
    // Constructing the layout with the form installs it there, and the form then becomes the
    // parent of the widgets in the body.
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // The write-back decides whether to call accept, which is how a form can refuse its input and
    // stay open. Cancel goes straight to reject.
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, writeBack);
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, &QDialog::reject);
}

// A COLORREF keeps red in its lowest byte, then green, then blue. 0x00FF8000 thus gives red 0x00,
// green 0x80 and blue 0xFF.
QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void PaintSwatch(QFrame* swatch, COLORREF color) {
    // The whole style sheet is replaced each time, so the border has to be repeated along with the
    // colour.
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                              .arg(ToQColor(color).name()));
}

}  // namespace

// ---- ports ------------------------------------------------------------------------------------

InPortDialog::InPortDialog(CInPortDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_value(FieldPortDialogs(this, "value", data.value)),
      m_name(FieldPortDialogs(this, "name", data.name)),
      m_bits(FieldPortDialogs(this, "bits", std::to_string(data.bits))),
      m_format(nullptr),
      m_assert(nullptr),
      m_fullPicture(Check(this, "fullPicture", "Use Full Picture", data.fullPicture)),
      m_subcircuit(Check(this, "subcircuit", "Use As Subcircuit Port", data.subcircuit)) {
    setWindowTitle(QStringLiteral("Input port properties"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Value"), m_value);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("# of Bits"), m_bits);
    auto* choices = new QHBoxLayout;
    choices->addWidget(
        Radios(this, "format", "Format", {"Decimal", "Hexadecimal"}, data.format, m_format));
    // Built by hand but with the numbering Radios uses: 0 is Assert High and 1 is Assert Low,
    // matching the output port's form.
    auto* assertBox = new QGroupBox(this);
    auto* assertLayout = new QVBoxLayout(assertBox);
    m_assert = new QButtonGroup(assertBox);
    m_assert->setObjectName(QStringLiteral("assert"));
    int id = 0;
    for (const char* text : {"Assert High", "Assert Low"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), assertBox);
        radio->setObjectName(QStringLiteral("assert") + QString::number(id));
        m_assert->addButton(radio, id);
        radio->setChecked(id == data.assert);
        assertLayout->addWidget(radio);
        ++id;
    }
    choices->addWidget(assertBox);
    auto* body = new QVBoxLayout;
    body->addLayout(form);
    body->addLayout(choices);
    body->addWidget(m_fullPicture);
    body->addWidget(m_subcircuit);
    // A hidden box keeps its check state, so WriteBack still returns the flag the data came with
    // when the user was not offered the choice.
    m_fullPicture->setVisible(data.showFullPicture != 0);
    Finish(this, body, &InPortDialog::WriteBack);
}

void InPortDialog::WriteBack() {
    // "# of Bits" is checked first; a refused count keeps the form open.
    if (!m_data.TakeBits(Text(m_bits))) {
        // Nothing has been copied from the other fields yet, so a refused count followed by Cancel
        // leaves them as they were.
        m_bits->setFocus();
        m_bits->selectAll();
        return;
    }
    // The bit count is missing from these assignments because TakeBits, called on the data itself,
    // is the step that receives it.
    m_data.value = Text(m_value);
    m_data.name = Text(m_name);
    m_data.format = m_format->checkedId();
    m_data.assert = m_assert->checkedId();
    m_data.fullPicture = m_fullPicture->isChecked() ? 1 : 0;
    m_data.subcircuit = m_subcircuit->isChecked() ? 1 : 0;
    accept();
}

// Unlike the general input port, this form has no format choice: the label beside the field tells
// the user that the value is hexadecimal.
HexInPortDialog::HexInPortDialog(CHexInPortDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_value(FieldPortDialogs(this, "value", data.value)),
      m_name(FieldPortDialogs(this, "name", data.name)),
      m_subcircuit(Check(this, "subcircuit", "Use As Subcircuit Port", data.subcircuit)) {
    setWindowTitle(QStringLiteral("Input port properties"));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value);
    valueRow->addWidget(new QLabel(QStringLiteral("(Hexadecimal)"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Value"), valueRow);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(m_subcircuit);
    Finish(this, form, &HexInPortDialog::WriteBack);
}

// The value is passed on as typed, with no check that it is hexadecimal, so whoever uses the data
// has to deal with other text.
void HexInPortDialog::WriteBack() {
    m_data.value = Text(m_value);
    m_data.name = Text(m_name);
    m_data.subcircuit = m_subcircuit->isChecked() ? 1 : 0;
    accept();
}

// The hold time is kept as text so that it can carry a scale suffix, as the hint beside the field
// shows.
KeypadHoldDialog::KeypadHoldDialog(CKeypadHoldDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_value(FieldPortDialogs(this, "value", data.value)),
      m_name(FieldPortDialogs(this, "name", data.name)),
      m_holdTime(FieldPortDialogs(this, "holdTime", data.holdTime)) {
    setWindowTitle(QStringLiteral("Keypad with hold"));
    auto* holdRow = new QHBoxLayout;
    holdRow->addWidget(m_holdTime);
    holdRow->addWidget(new QLabel(QStringLiteral("e.g. 25n"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Value"), m_value);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Hold Time"), holdRow);
    Finish(this, form, &KeypadHoldDialog::WriteBack);
}

// No field is checked, so a hold time that is empty or not a number reaches the data too.
void KeypadHoldDialog::WriteBack() {
    m_data.value = Text(m_value);
    m_data.name = Text(m_name);
    m_data.holdTime = Text(m_holdTime);
    accept();
}

// Has no value or bit count to edit, and shows the full picture box in every case, whereas the
// input form may hide it.
OutPortDialog::OutPortDialog(COutPortDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_name(FieldPortDialogs(this, "name", data.name)),
      m_format(nullptr),
      m_assert(nullptr),
      m_fullPicture(Check(this, "fullPicture", "Use Full Picture", data.fullPicture)),
      m_subcircuit(Check(this, "subcircuit", "Use As Subcircuit Port", data.subcircuit)) {
    setWindowTitle(QStringLiteral("Output port properties"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_name);
    auto* choices = new QHBoxLayout;
    choices->addWidget(
        Radios(this, "format", "Format", {"Decimal", "Hexadecimal"}, data.format, m_format));
    choices->addWidget(
        Radios(this, "assert", "", {"Assert High", "Assert Low"}, data.assert, m_assert));
    auto* body = new QVBoxLayout;
    body->addLayout(form);
    body->addLayout(choices);
    body->addWidget(m_fullPicture);
    body->addWidget(m_subcircuit);
    Finish(this, body, &OutPortDialog::WriteBack);
}

// With no field to refuse, OK always closes this form. Format and assert take the button ids, or
// -1 when no button is checked.
void OutPortDialog::WriteBack() {
    m_data.name = Text(m_name);
    m_data.format = m_format->checkedId();
    m_data.assert = m_assert->checkedId();
    m_data.fullPicture = m_fullPicture->isChecked() ? 1 : 0;
    m_data.subcircuit = m_subcircuit->isChecked() ? 1 : 0;
    accept();
}

// ---- Digital Simulation Options ---------------------------------------------------------------

QWidget* DigitalOptionsDialog::ColorRow(const char* name, const char* text, COLORREF& color) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QString::fromLatin1(text), row);
    button->setObjectName(QString::fromLatin1(name));
    auto* swatch = new QFrame(row);
    swatch->setObjectName(QString::fromLatin1(name) + QStringLiteral("Swatch"));
    swatch->setFixedSize(24, 16);
    PaintSwatch(swatch, color);
    layout->addWidget(button);
    layout->addWidget(swatch);
    // The handler keeps a reference to the colour, so the caller must pass one that lives as long
    // as the form; the constructor passes elements of m_colors. When ChooseColor returns true, the
    // swatch is painted again from that same variable.
    connect(button, &QPushButton::clicked, this, [&color, swatch] {
        if (CDigitalOptionsDlg::ChooseColor(color)) PaintSwatch(swatch, color);
    });
    return row;
}

// The four colours are copied into m_colors in the order high, low, unknown, conflict. The colour
// rows and WriteBack address them by index, so all three places must keep that order. Picks change
// the copies, which is why Cancel loses them.
DigitalOptionsDialog::DigitalOptionsDialog(CDigitalOptionsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_colors{data.highColor, data.lowColor, data.unknownColor, data.conflictColor},
      m_tphl(FieldPortDialogs(this, "tphl", data.tphl)),
      m_tplh(FieldPortDialogs(this, "tplh", data.tplh)),
      m_custom(FieldPortDialogs(this, "customInitial", data.customInitial)),
      m_step(FieldPortDialogs(this, "stepSize", data.stepSize)),
      m_delay(nullptr),
      m_initial(nullptr),
      m_levels(nullptr),
      m_alert(Check(this, "alert", "Alert user to dynamic violations", data.alertViolations)),
      m_conflict(Check(this, "conflictAfterViolation",
                       "Set Outputs to Conflict Value after Violation",
                       data.conflictAfterViolation)),
      m_highZ(Check(this, "highZAsHigh", "Show High Impedance as Logical High", data.highZAsHigh)),
      m_colorWires(Check(this, "colorWires", "Color Wires by value", data.colorWires)),
      m_overrideInitial(Check(this, "overrideInitial", "Override Device Initial Conditions",
                              data.overrideInitial)),
      m_overrideDelays(Check(this, "overrideDelays", "Override Device Propagation Delays",
                             data.overrideDelays)) {
    setWindowTitle(QStringLiteral("Digital Simulation Options"));

    // The position in this list is the number stored as initialChoice, from 0 for Strong Low to 4
    // for Custom.
    auto* initial = Radios(
        this, "initial", "Default Initial Conditions",
        {"Strong Low", "Resistive High", "Weak Unknowns", "Random (1,r) and (0,s)", "Custom -->"},
        data.initialChoice, m_initial);
    // The cast is unchecked and relies on Radios giving its box a QVBoxLayout. A different layout
    // there would break this and the similar casts below. The custom field lands directly under
    // the last button, Custom.
    static_cast<QVBoxLayout*>(initial->layout())->addWidget(m_custom);
    static_cast<QVBoxLayout*>(initial->layout())->addWidget(m_overrideInitial);

    // Stored as delayChoice: 0 minimum, 1 typical, 2 maximum, 3 custom.
    auto* delays =
        Radios(this, "delay", "Default Propagation Delays",
               {"Minimum", "Typical", "Maximum", "Custom --->"}, data.delayChoice, m_delay);
    auto* custom = new QFormLayout;
    custom->addRow(QStringLiteral("Tplh (ns)"), m_tplh);
    custom->addRow(QStringLiteral("Tphl (ns)"), m_tphl);
    // By this rule 60 and 60n mean the same delay: the bare number counts nanoseconds, and the
    // suffixed one is 60e-9 seconds.
    auto* rule = new QLabel(
        QStringLiteral("A plain number is ns; with a scale suffix it is seconds (60n is 60 ns)."),
        this);
    rule->setObjectName(QStringLiteral("delayRule"));
    rule->setWordWrap(true);
    custom->addRow(rule);
    static_cast<QVBoxLayout*>(delays->layout())->addLayout(custom);
    static_cast<QVBoxLayout*>(delays->layout())->addWidget(m_overrideDelays);

    auto* errors = new QGroupBox(QStringLiteral("Error Handling options"), this);
    auto* errorLayout = new QVBoxLayout(errors);
    errorLayout->addWidget(m_alert);
    errorLayout->addWidget(m_conflict);

    auto* wires = new QGroupBox(QStringLiteral("Digital Wire Display"), this);
    auto* wireLayout = new QVBoxLayout(wires);
    // The index in each of these calls must belong to the colour its button names, since WriteBack
    // stores m_colors by position.
    wireLayout->addWidget(ColorRow("highColor", "Set Logic High Color...", m_colors[0]));
    wireLayout->addWidget(ColorRow("lowColor", "Set Logic Low Color...", m_colors[1]));
    wireLayout->addWidget(ColorRow("unknownColor", "Set Logic Unknown Color...", m_colors[2]));
    wireLayout->addWidget(ColorRow("conflictColor", "Set Logic Conflict Color...", m_colors[3]));
    wireLayout->addWidget(m_colorWires);
    wireLayout->addWidget(m_highZ);
    wireLayout->addWidget(new QLabel(
        QStringLiteral("* Used for digital wires in both pure digital mode and mixed mode"),
        wires));

    // The flag serves directly as the button index: 0 selects (1,0) and 1 selects (H,L).
    auto* probe = Radios(this, "levels", "Digital probe and timing diagram",
                         {"Use (1,0) for logic levels", "Use (H,L) for logic levels"},
                         data.levelsAsHL, m_levels);

    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(QStringLiteral("Step Size"), this));
    stepRow->addWidget(m_step);
    stepRow->addWidget(new QLabel(QStringLiteral("ns"), this));

    auto* grid = new QGridLayout;
    grid->addWidget(initial, 0, 0);
    grid->addWidget(delays, 0, 1);
    grid->addWidget(errors, 1, 0);
    // Spans two rows, so the wire group stands beside both the error group and the probe group.
    grid->addWidget(wires, 1, 1, 2, 1);
    grid->addWidget(probe, 2, 0);
    grid->addLayout(stepRow, 3, 0);
    Finish(this, grid, &DigitalOptionsDialog::WriteBack);
}

void DigitalOptionsDialog::WriteBack() {
    // All three numbers are checked before anything is stored, in the order Tplh, Tphl, step size.
    // The first one refused gets the focus and ends the pass: with a good Tplh and a bad Tphl, the
    // step size is not looked at. The delays are checked even when Custom is not the chosen delay,
    // so a bad one blocks OK there too. The custom initial text is not among the checked fields.
    for (QLineEdit* field : {m_tplh, m_tphl, m_step}) {
        const std::string text = Text(field);
        // The step size has its own check; the two delays share the other. A true answer moves on
        // to the next field.
        if (field == m_step ? TakeStepTime(text) : TakeCustomDelay(text)) continue;
        field->setFocus();
        field->selectAll();
        return;
    }
    // From here on nothing can be refused, so the data takes all the settings together or none of
    // them.
    m_data.highColor = m_colors[0];
    m_data.lowColor = m_colors[1];
    m_data.unknownColor = m_colors[2];
    m_data.conflictColor = m_colors[3];
    m_data.tphl = Text(m_tphl);
    m_data.tplh = Text(m_tplh);
    m_data.customInitial = Text(m_custom);
    m_data.stepSize = Text(m_step);
    // Stores -1 if no button is checked, as the initial choice does.
    m_data.delayChoice = m_delay->checkedId();
    m_data.initialChoice = m_initial->checkedId();
    // Comparing with 1 turns an unchecked group, whose id is -1, into 0, so the flag stays 0 or 1.
    m_data.levelsAsHL = m_levels->checkedId() == 1 ? 1 : 0;
    m_data.alertViolations = m_alert->isChecked() ? 1 : 0;
    m_data.conflictAfterViolation = m_conflict->isChecked() ? 1 : 0;
    m_data.highZAsHigh = m_highZ->isChecked() ? 1 : 0;
    m_data.colorWires = m_colorWires->isChecked() ? 1 : 0;
    m_data.overrideInitial = m_overrideInitial->isChecked() ? 1 : 0;
    m_data.overrideDelays = m_overrideDelays->isChecked() ? 1 : 0;
    accept();
}

// ---- Set Trace Interval -----------------------------------------------------------------------

TraceIntervalDialog::TraceIntervalDialog(TraceIntervalDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_interval(FieldPortDialogs(this, "interval", TraceIntervalText(data))) {
    setWindowTitle(QStringLiteral("Set Trace Interval"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Trace Interval"), this));
    row->addWidget(m_interval);
    row->addWidget(new QLabel(QStringLiteral("ns"), this));
    auto* body = new QVBoxLayout;
    body->addLayout(row);
    body->addWidget(new QLabel(
        QStringLiteral("This will be the time interval between hashmarks on the timing diagram"),
        this));
    Finish(this, body, &TraceIntervalDialog::WriteBack);
}

void TraceIntervalDialog::WriteBack() {
    // The check gets the data along with the text, and this form copies nothing itself: an
    // accepted interval reaches the data through this call alone.
    if (!TakeTraceInterval(Text(m_interval), m_data)) {
        m_interval->setFocus();
        m_interval->selectAll();
        return;
    }
    accept();
}

// Each data type is the key to its form, so a new dialog needs an entry here as well as its class.
void RegisterDigitalPortDialogs() {
    DialogRegistry::Register<CInPortDlg>(&ShowModal<InPortDialog, CInPortDlg>);
    DialogRegistry::Register<CHexInPortDlg>(&ShowModal<HexInPortDialog, CHexInPortDlg>);
    DialogRegistry::Register<CKeypadHoldDlg>(&ShowModal<KeypadHoldDialog, CKeypadHoldDlg>);
    DialogRegistry::Register<COutPortDlg>(&ShowModal<OutPortDialog, COutPortDlg>);
    DialogRegistry::Register<CDigitalOptionsDlg>(
        &ShowModal<DigitalOptionsDialog, CDigitalOptionsDlg>);
    DialogRegistry::Register<TraceIntervalDlgData>(
        &ShowModal<TraceIntervalDialog, TraceIntervalDlgData>);
    DialogRegistry::Register<CDigitalTraceSettingsDlgData>(
        &ShowModal<DigitalTraceSettingsDialog, CDigitalTraceSettingsDlgData>);
    // This type differs from the one registered just before it only by the leading C, yet it is
    // shown by a function of its own instead of ShowModal. Take care not to swap the two.
    DialogRegistry::Register<DigitalTraceSettingsDlgData>(&RunResultsTraceSettings);
    DialogRegistry::Register<EditDigitalTracesDlgData>(
        &ShowModal<EditDigitalTracesDialog, EditDigitalTracesDlgData>);
}
