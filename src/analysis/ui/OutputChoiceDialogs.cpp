/*
 * Builds the forms in which the user picks the output an analysis reports on. Four of them share a
 * base that offers either a probe or a pair of nodes, and ApplyOutputMode enables the boxes that
 * belong to the chosen side. Each constructor fetches its name lists, adds controls tied to the
 * caller's data and calls PushMembers. A form whose controls depend on a choice then applies that
 * choice once itself, because filling the controls does not raise the click signals its handlers
 * wait for.
 */
#include "analysis/ui/OutputChoiceDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel* Note(QWidget* parent, const char* text) {
    return new QLabel(QString::fromLatin1(text), parent);
}

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A button of the template that is never offered.
void AddHiddenButton(QWidget* parent, QBoxLayout* layout, const char* text, int id) {
    // Nothing is connected to the button, but it keeps its object name, so a lookup by id still
    // finds it.
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setEnabled(false);
    button->hide();
    layout->addWidget(button);
}

// Lets null through, so the result of a Control lookup can be passed straight in even when the
// form has no such control.
void SetEnabled(QWidget* widget, bool on) {
    if (widget != nullptr) widget->setEnabled(on);
}

}  // namespace

// --- the output choice --------------------------------------------------------------

void OutputChoiceForm::AddOutputChoice(QBoxLayout* layout, OutputChoice& data,
                                       const OutputNameLists& lists, const char* probeLabel,
                                       const char* posLabel, const char* refLabel,
                                       bool withHandlers) {
    // Qt makes radio buttons with the same parent exclude one another. The holder gives this pair
    // a parent of its own, apart from the other radio buttons a form may have, such as the plot
    // choices of AC Sensitivity.
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* probeRow = new QHBoxLayout;
    auto* probe = new QRadioButton(QString::fromLatin1(probeLabel), holder);
    probe->setObjectName(QStringLiteral("2766"));
    probeRow->addWidget(probe);
    auto* probeForm = new QFormLayout;
    AddNameCombo(probeForm, "", 2073, data.m_probe, lists.probes);
    probeRow->addLayout(probeForm, 1);
    column->addLayout(probeRow);
    column->addWidget(new QLabel(QStringLiteral("Or "), holder));
    auto* voltage = new QRadioButton(QStringLiteral("Output Voltage"), holder);
    voltage->setObjectName(QStringLiteral("2769"));
    column->addWidget(voltage);
    auto* nodes = new QFormLayout;
    AddNameCombo(nodes, posLabel, 2762, data.m_outPos, lists.nodes);
    AddNameCombo(nodes, refLabel, 2764, data.m_outRef, lists.nodes);
    column->addLayout(nodes);
    layout->addWidget(holder);
    // The order counts: probe first and voltage second matches the modes 0 and 1 that the click
    // handlers pass on.
    BindRadioGroup({probe, voltage}, data.m_outputMode);
    // Transient Sweep stops here, as its Fourier switch decides there which of these controls are
    // enabled.
    if (!withHandlers) return;
    // The clicked signal comes from the user's action and not from setting a button in code, so a
    // form that passes withHandlers must call ApplyOutputMode once after PushMembers.
    connect(probe, &QRadioButton::clicked, this, [this] { ApplyOutputMode(0); });
    connect(voltage, &QRadioButton::clicked, this, [this] { ApplyOutputMode(1); });
}

// Changes only which boxes are enabled, not the data or the text in them. One flag rules the probe
// box and the other rules both node boxes, so the two nodes are enabled or disabled together.
void OutputChoiceForm::ApplyOutputMode(int mode) {
    const OutputControls controls = OutputControlsFor(mode);
    SetEnabled(Control(2073), controls.probe);
    SetEnabled(Control(2762), controls.nodes);
    SetEnabled(Control(2764), controls.nodes);
}

// --- Transient Sweep ----------------------------------------------------------------------

TransientSweepDialog::TransientSweepDialog(CTranSweepDlgData& data, QWidget* parent)
    : OutputChoiceForm("Transient Sweep", parent), m_data(data) {
    // The times come first, each explanation in a row of its own with an empty label, so it lines
    // up under the field it belongs to.
    auto* times = new QFormLayout;
    AddText(times, "Results Delay (Start time)", 2730, data.m_startTime);
    AddText(times, "Stop Time", 2271, data.m_stopTime);
    AddText(times, "Linearization Step", 2733, data.m_stepTime);
    times->addRow(QString(), Note(this, "(Used with Linearize Results for Table)"));
    AddText(times, "Step Ceiling", 2735, data.m_stepCeiling);
    times->addRow(QString(), Note(this, "(Used to control simulation accuracy)"));
    m_main->addLayout(times);

    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    AddCheck(left, "Use Initial Conditions", 2756, data.m_useIC);
    left->addWidget(Note(this, "(uses initial conditions defined inside of devices)"));
    AddCheck(left, "Linearize Results", 2757, data.m_linearizeResults);
    left->addWidget(Note(this, "(Performed after simulation is complete)"));
    AddCheck(left, "Display Graph", 2753, data.m_showGraph);
    AddCheck(left, "Display Table", 2754, data.m_showTable);
    AddHiddenButton(this, left, "Preset Plots", 2755);
    left->addStretch();
    auto* state = new QVBoxLayout;
    AddCheck(state, "Show Node Voltages", 2377, data.m_showNodeVoltages);
    AddCheck(state, "Show Voltage Text", 2387, data.m_showVoltageText);
    AddCheck(state, "Show Branch Currents", 2384, data.m_showBranchCurrents);
    AddCheck(state, "Show Current Text", 2389, data.m_showCurrentText);
    AddCheck(state, "Show Part Power", 2392, data.m_showPartPower);
    AddCheck(state, "Show Power Text", 2395, data.m_showPowerText);
    AddStateDisplayButton(state, data.m_scratchAnalysis, false);
    AddGroup(columns, "Schematic State Display", state);

    m_main->addWidget(Separator(this));
    // The pointer is kept because the box also gets a click handler at the end, once the controls
    // it switches exist.
    QCheckBox* enable = AddCheck(m_main, "Enable Fourier", 2788, data.m_fourierEnabled);
    auto* fourier = new QVBoxLayout;
    auto* frequency = new QFormLayout;
    AddText(frequency, "Fundamental Frequency", 2787, data.m_fundamental);
    fourier->addLayout(frequency);
    // The output choice is built into the Fourier group. The name lists are a temporary that lasts
    // for this call, which is enough because the click handlers do not use them.
    AddOutputChoice(fourier, data, FillOutputNameLists(data, OutputListsFor::Transient),
                    "Output Probe", "Output positive node", "Output reference node", false);
    auto* fourierOutput = new QHBoxLayout;
    AddCheck(fourierOutput, "Display Graph", 2759, data.m_fourierGraph);
    AddCheck(fourierOutput, "Display Table", 2761, data.m_fourierTable);
    fourier->addLayout(fourierOutput);
    AddGroup(m_main, "Fourier analysis", fourier);
    AddOkCancel();
    SetSizeInDialogUnits(308, 310);
    PushMembers();

    // PushMembers has to come before this. ApplyFourierSwitch begins by taking the controls into
    // the members, so running it on unfilled controls would overwrite the caller's data with their
    // blank state. The direct call then makes the first display agree with the stored switch.
    connect(enable, &QCheckBox::clicked, this, [this] { ApplyFourierSwitch(); });
    ApplyFourierSwitch();
}

// Takes the whole form into the data, not just the switch, because the loop reads the switch from
// m_data. With m_fourierEnabled at 0 the listed controls are disabled, and with any other value
// they are enabled.
void TransientSweepDialog::ApplyFourierSwitch() {
    TakeMembers();
    for (int id : FourierControlIds()) SetEnabled(Control(id), m_data.m_fourierEnabled != 0);
}

// --- Noise Analysis ---------------------------------------------------------------------

NoiseAnalysisDialog::NoiseAnalysisDialog(CACnoiseDlgData& data, QWidget* parent)
    : OutputChoiceForm("Noise Analysis", parent) {
    // Fetched once and used for three kinds of box: sources for the input, nodes for the output
    // pair and probes for the hidden box.
    const OutputNameLists lists = FillOutputNameLists(data, OutputListsFor::Noise);
    auto* sweep = new QFormLayout;
    AddText(sweep, "Start Frequency", 2752, data.m_start);
    AddText(sweep, "Stop Frequency", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    AddIntervalBox(sweep, 2747, data.m_stepType);
    m_main->addLayout(sweep);
    auto* output = new QHBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    AddHiddenButton(this, output, "Preset Plots", 2755);
    m_main->addLayout(output);
    auto* names = new QFormLayout;
    AddNameCombo(names, "Input Noise Source", 2058, data.m_source, lists.sources);
    // These boxes carry the same ids as the node boxes of AddOutputChoice, so ApplyOutputMode
    // would act on them as well. It is not called while this form is built, so both start out
    // enabled.
    AddNameCombo(names, "Output positive node", 2762, data.m_outPos, lists.nodes);
    AddNameCombo(names, "Output reference node", 2764, data.m_outRef, lists.nodes);
    m_main->addLayout(names);
    AddCheck(m_main, "Include Noise Generator Contributions in output", 2825,
             data.m_includeGenerators);

    // The template still holds an output choice, hidden and disabled; only
    // its probe box is filled.
    auto* hidden = new QWidget(this);
    auto* column = new QVBoxLayout(hidden);
    auto* across = new QRadioButton(QStringLiteral("Output Across Device"), hidden);
    across->setObjectName(QStringLiteral("2766"));
    auto* voltage = new QRadioButton(QStringLiteral("Output Voltage"), hidden);
    voltage->setObjectName(QStringLiteral("2769"));
    column->addWidget(across);
    column->addWidget(voltage);
    auto* probeForm = new QFormLayout;
    AddNameCombo(probeForm, "Or ", 2073, data.m_probe, lists.probes);
    column->addLayout(probeForm);
    // The hidden pair is tied to m_outputMode just as a visible one is, in the same order: the
    // device choice first, then the voltage.
    BindRadioGroup({across, voltage}, data.m_outputMode);
    connect(across, &QRadioButton::clicked, this, [this] { ApplyOutputMode(0); });
    connect(voltage, &QRadioButton::clicked, this, [this] { ApplyOutputMode(1); });
    // The casts give the list one element type. Control(2073) finds the probe box added above and
    // is used without a null test, so this loop has to stay below that AddNameCombo call.
    for (QWidget* widget :
         {static_cast<QWidget*>(across), static_cast<QWidget*>(voltage), Control(2073)})
        widget->setEnabled(false);
    // Hiding the container hides the buttons, the probe box and its label together.
    hidden->hide();
    m_main->addWidget(hidden);
    AddOkCancel();
    SetSizeInDialogUnits(254, 206);
    PushMembers();
}

// --- Transfer Function and the sensitivities ----------------------------------------------

TransferFunctionDialog::TransferFunctionDialog(CDCtfDlgData& data, QWidget* parent)
    : OutputChoiceForm("Transfer Function", parent) {
    const OutputNameLists lists = FillOutputNameLists(data, OutputListsFor::TransferFunction);
    auto* input = new QFormLayout;
    // The input source stands apart from the output choice below it, so switching between probe
    // and nodes leaves it enabled.
    AddNameCombo(input, "Input Source", 2059, data.m_inputSource, lists.sources);
    m_main->addLayout(input);
    AddOutputChoice(m_main, data, lists, "Output Probe", "Output voltage positive node",
                    "Output voltage reference node", true);
    AddOkCancel();
    SetSizeInDialogUnits(229, 166);
    PushMembers();
    // Follows PushMembers, which sets the radio buttons without a click. Without this call the
    // probe and node boxes would all stay enabled until the user clicked one of the buttons.
    ApplyOutputMode(data.m_outputMode);
}

DCSensitivityDialog::DCSensitivityDialog(CDCsensDlgData& data, QWidget* parent)
    : OutputChoiceForm("DC Sensitivity", parent) {
    // The whole form is the shared output choice; the lists are needed only while its boxes are
    // filled.
    AddOutputChoice(m_main, data, FillOutputNameLists(data, OutputListsFor::Sensitivity),
                    "Output Probe", "Output voltage positive node", "Output voltage reference node",
                    true);
    AddOkCancel();
    SetSizeInDialogUnits(302, 82);
    PushMembers();
    ApplyOutputMode(data.m_outputMode);
}

ACSensitivityDialog::ACSensitivityDialog(CACsensDlgData& data, QWidget* parent)
    : OutputChoiceForm("AC Sensitivity", parent) {
    // The same output choice and name lists as in DC Sensitivity, with the sweep and plot settings
    // placed beneath it.
    AddOutputChoice(m_main, data, FillOutputNameLists(data, OutputListsFor::Sensitivity),
                    "Output Probe", "Output voltage positive node", "Output voltage reference node",
                    true);
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* sweep = new QFormLayout;
    AddText(sweep, "Start Frequency", 2752, data.m_start);
    AddText(sweep, "Stop Value", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    QComboBox* interval = AddIntervalBox(sweep, 2747, data.m_stepType);
    // AddIntervalBox writes its own caption, and this form wants another one, so the label is
    // looked up in the form row and changed. If that row had no QLabel, the cast would give null
    // and the caption would stay as it is.
    if (auto* label = qobject_cast<QLabel*>(sweep->labelForField(interval)))
        label->setText(QStringLiteral("Stepping Interval Type"));
    // The form layout is wrapped in a column first, as AddGroup is given a box layout in the other
    // calls here as well.
    auto* sweepGroup = new QVBoxLayout;
    sweepGroup->addLayout(sweep);
    AddGroup(columns, "AC parameters", sweepGroup);
    auto* plots = new QVBoxLayout;
    AddCheck(plots, "Show Amplitude Plots", 3269, data.m_showAmplitude);
    AddCheck(plots, "Show Phase Plots", 3270, data.m_showPhase);
    // Each pair has its own field, so the choice of decibels or magnitude is stored apart from
    // that of degrees or radians, although both share one group.
    AddRadioPair(plots, "Use Decibels for Plots", 2758, "Use Magnitude for Plots", 2654,
                 data.m_dbOption);
    AddRadioPair(plots, "Use Degrees for Plots", 2760, "Use Radians for Plots", 2739,
                 data.m_degreeOption);
    AddGroup(columns, "Default Meter and Marker Plots", plots);
    auto* output = new QHBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    m_main->addLayout(output);
    AddOkCancel();
    SetSizeInDialogUnits(299, 246);
    PushMembers();
    // Needed for the same reason as in the other two forms with click handlers: the stored mode
    // has to be applied once by hand.
    ApplyOutputMode(data.m_outputMode);
}

// --- Pole Zero Analysis -----------------------------------------------------------------

PoleZeroDialog::PoleZeroDialog(CACpzDlgData& data, QWidget* parent)
    : SetupForm("Pole Zero Analysis", parent) {
    // Has no choice between probe and nodes, so it is built on SetupForm and uses only the node
    // names from the lists.
    const OutputNameLists lists = FillOutputNameLists(data, OutputListsFor::PoleZero);
    auto* choices = new QVBoxLayout;
    // A parent of their own keeps the three result buttons exclusive among themselves and apart
    // from the transfer function pair in the same group.
    auto* results = new QWidget(this);
    auto* resultColumn = new QVBoxLayout(results);
    std::vector<QRadioButton*> resultButtons;
    // The buttons are handed to BindRadioGroup in this order, so moving an entry would change
    // which button stands for which value of m_resultOption.
    const std::pair<const char*, int> resultItems[] = {
        {"Poles only", 2774}, {"Zeros Only", 2775}, {"Poles And Zeros", 2776}};
    for (const auto& [text, id] : resultItems) {
        auto* button = new QRadioButton(QString::fromLatin1(text), results);
        button->setObjectName(QString::number(id));
        resultColumn->addWidget(button);
        resultButtons.push_back(button);
    }
    choices->addWidget(results);
    choices->addWidget(Separator(this));
    AddRadioPair(choices, "Impedance transfer function (output voltage / input current)", 2777,
                 "Gain transfer function (output voltage / input voltage)", 2778,
                 data.m_transferOption);
    AddGroup(m_main, "Analysis Results Choices", choices);
    // Has to wait until the loop has collected all three buttons.
    BindRadioGroup(resultButtons, data.m_resultOption);
    auto* nodes = new QFormLayout;
    // Four separate boxes share one node list. The output pair has ids of its own, 2767 and 2770,
    // and not the 2762 and 2764 that ApplyOutputMode looks up in the other forms.
    AddNameCombo(nodes, "Input positive node", 2779, data.m_inPos, lists.nodes);
    AddNameCombo(nodes, "Input reference node", 2780, data.m_inRef, lists.nodes);
    AddNameCombo(nodes, "Output positive node", 2767, data.m_outPos, lists.nodes);
    AddNameCombo(nodes, "Output reference node", 2770, data.m_outRef, lists.nodes);
    m_main->addLayout(nodes);
    AddOkCancel();
    SetSizeInDialogUnits(285, 190);
    // The last step here: no control depends on another, so nothing has to be enabled or disabled
    // after the filling.
    PushMembers();
}
