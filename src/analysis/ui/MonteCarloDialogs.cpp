/*
 * Builds the Monte Carlo set-up forms and the form of their default tolerances. The run forms
 * share a base that adds the run count, the output boxes, the histogram interval count and the
 * meta-plot button, while each constructor lays out its own sweep fields around them. Controls are
 * tied to fields of the caller's data, and PushMembers fills them once the form is complete. The
 * interval count goes its own way: it is written into its box by hand and read back by Validate.
 */
#include "analysis/ui/MonteCarloDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/AnalysisKind.h"
#include "analysis/SourceLists.h"
#include "graphdoc/MetaPlotListData.h"
#include "platform/DialogRegistry.h"

// --- shared ------------------------------------------------------------------------------

MonteCarloForm::MonteCarloForm(const char* caption, MonteCarloDisplay& display,
                               const char* intervalsMessage, QWidget* parent)
    : SetupForm(caption, parent), m_display(display), m_intervalsMessage(intervalsMessage) {}

// The caption is a parameter because the operating point form words it differently from the sweep
// forms; the id and the field behind it stay the same.
void MonteCarloForm::AddRuns(QFormLayout* form, const char* label) {
    AddText(form, label, 2781, m_display.m_numRuns);
}

// Has to run in the constructor of each form built on this base, because it creates the
// m_intervals box that Validate reads without a null test. Histogram and interval count are added
// whatever the value of meta.
void MonteCarloForm::AddOutputs(QBoxLayout* layout, bool meta, const char* histogramLabel) {
    auto* outputs = new QVBoxLayout;
    AddCheck(outputs, "Display Graph", 2753, m_display.m_showGraph);
    AddCheck(outputs, "Display Table", 2754, m_display.m_showTable);
    if (meta) {
        AddCheck(outputs, "Meta Graph", 2955, m_display.m_metaGraph);
        AddCheck(outputs, "Meta Table", 2956, m_display.m_metaTable);
    }
    AddCheck(outputs, histogramLabel, 2953, m_display.m_histogram);
    auto* form = new QFormLayout;
    // Made directly instead of through AddText, so the count is not tied to its field: the text is
    // set once here, and an edit reaches the data only when Validate hands it to
    // TakeHistogramIntervals.
    m_intervals = new QLineEdit(this);
    m_intervals->setObjectName(QStringLiteral("2958"));
    m_intervals->setText(QString::number(m_display.m_histogramIntervals));
    form->addRow(QStringLiteral("Number of Histogram Intervals"), m_intervals);
    outputs->addLayout(form);
    AddGroup(layout, "Output", outputs);
}

// The handler keeps copies of the interface pointer and the kind, not of the form. It dereferences
// the pointer without a test and relies on the button being disabled when the pointer is null.
void MonteCarloForm::AddPrespecify(QBoxLayout* layout, int32_t kind) {
    CSimIF* simIF = m_display.m_simIF;
    m_prespecify = AddButton(layout, "Pre-specify Meta-Plots", "prespecifyMetaPlots",
                             [simIF, kind] { PrespecifyMetaPlots(*simIF, kind); });
    // Decided once, while the form is built; an interface set or a list form registered later does
    // not enable the button.
    m_prespecify->setEnabled(simIF != nullptr &&
                             DialogRegistry::IsRegistered<CMetaPlotListDlgData>());
}

// Passes the typed count on with this form's own message. When it is refused, the box gets the
// focus with its text selected, so that the user can type over it at once, and false reports the
// refusal.
bool MonteCarloForm::Validate() {
    if (m_display.TakeHistogramIntervals(Text(m_intervals->text()), m_intervalsMessage))
        return true;
    m_intervals->setFocus();
    m_intervals->selectAll();
    return false;
}

// --- operating point -------------------------------------------------------------------

MonteCarloOpDialog::MonteCarloOpDialog(CMonteCarloOpDlgData& data, QWidget* parent)
    : MonteCarloForm("Monte-Carlo of Operating Point", data, data.kIntervalsMessage, parent) {
    // A single column is enough here: there are no meta boxes and no call to AddPrespecify, so
    // PrespecifyButton() returns null for this form.
    auto* form = new QFormLayout;
    AddRuns(form, "Simulation runs");
    m_main->addLayout(form);
    AddOutputs(m_main, false, "View as Histogram");
    AddOkCancel();
    PushMembers();
}

// --- DC sweep ------------------------------------------------------------------------------

MonteCarloDCDialog::MonteCarloDCDialog(CMonteCarloDcDlgData& data, QWidget* parent)
    : MonteCarloForm("Monte Carlo DC Sweep", data, data.kIntervalsMessage, parent), m_data(data) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* sweep = new QFormLayout;
    AddRuns(sweep, "Number of Simulation Runs");
    m_source = AddCombo(sweep, "Source Name", 2058, data.m_name, FillSourceList(data));
    // The property list depends on the source, so its first filling uses the source name already
    // in the data; the Source Name box itself is not filled until PushMembers.
    m_property = AddCombo(sweep, "Property Name", 2072, data.m_property,
                          FillSourcePropertyList(data, data.m_name));
    AddText(sweep, "Start Value", 2723, data.m_dcStart);
    AddText(sweep, "Stop Value", 2267, data.m_dcStop);
    AddText(sweep, "Step Value", 2728, data.m_dcStep);
    columns->addLayout(sweep);
    auto* right = new QVBoxLayout;
    AddOutputs(right, true, "Display as Histogram");
    // The kind is what tells PrespecifyMetaPlots which analysis the plots belong to. Each sweep
    // form passes its own constant, so a form copied from this one needs its own too.
    AddPrespecify(right, kAnalysisMcDc);
    columns->addLayout(right);
    AddOkCancel();
    PushMembers();
    // Both boxes exist and are filled by now. The list is rebuilt when the user leaves the source
    // box, not at each keystroke in it.
    OnFocusOut(m_source, [this] { RefillProperties(); });
}

// The order matters. TakeMembers brings the new source name into m_data and also saves edits in
// the other boxes, which PushMembers would otherwise overwrite with old values. The list is then
// rebuilt for that name, and the final push shows the stored property again after its items were
// replaced.
void MonteCarloDCDialog::RefillProperties() {
    TakeMembers();
    SetItems(m_property, FillSourcePropertyList(m_data, m_data.m_name));
    PushMembers();
}

// --- AC sweep ------------------------------------------------------------------------------

MonteCarloACDialog::MonteCarloACDialog(CMonteCarloAcDlgData& data, QWidget* parent)
    : MonteCarloForm("Monte Carlo AC Sweep", data, data.kIntervalsMessage, parent) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* sweep = new QFormLayout;
    AddRuns(sweep, "Number of Simulation Runs");
    AddText(sweep, "Start Frequency", 2752, data.m_start);
    AddText(sweep, "Stop Frequency", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    AddIntervalBox(sweep, 2747, data.m_stepType);
    left->addLayout(sweep);
    // Two buttons over one field: decibels or magnitude is a single stored choice, and the pair
    // below does the same for degrees or radians.
    AddRadioPair(left, "Use Decibels for Plots", 2758, "Use Magnitude for Plots", 2654,
                 data.m_dbOption);
    AddRadioPair(left, "Use Degrees for Plots", 2760, "Use Radians for Plots", 2739,
                 data.m_degreeOption);
    // Takes up the spare height, so the fields on the left stay at the top when the right column
    // is taller.
    left->addStretch();
    columns->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* plots = new QVBoxLayout;
    AddCheck(plots, "Show Amplitude Plots", 3269, data.m_showAmplitude);
    AddCheck(plots, "Show Phase Plots", 3270, data.m_showPhase);
    AddGroup(right, "Default Meter and Marker Plots", plots);
    AddOutputs(right, true, "Display as Histogram");
    AddPrespecify(right, kAnalysisMcAc);
    columns->addLayout(right);
    AddOkCancel();
    PushMembers();
}

// --- transient -----------------------------------------------------------------------------

MonteCarloTranDialog::MonteCarloTranDialog(CMonteCarloTranDlgData& data, QWidget* parent)
    : MonteCarloForm("Monte Carlo of Transient Sweep", data, data.kIntervalsMessage, parent) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* sweep = new QFormLayout;
    AddRuns(sweep, "Number of Simulation Runs");
    AddText(sweep, "Results Delay (Start time)", 2730, data.m_startTime);
    AddText(sweep, "Stop Time", 2271, data.m_stopTime);
    AddText(sweep, "Linearization Step Time", 2733, data.m_stepTime);
    AddText(sweep, "Step Ceiling", 2735, data.m_stepCeiling);
    left->addLayout(sweep);
    // Added to the column under the form of text fields, so it sits below them without a label
    // cell.
    AddCheck(left, "Use Initial Conditions", 2756, data.m_useIC);
    columns->addLayout(left);
    auto* right = new QVBoxLayout;
    AddOutputs(right, true, "Display as Histogram");
    AddPrespecify(right, kAnalysisMcTran);
    columns->addLayout(right);
    AddOkCancel();
    PushMembers();
}

// --- defaults ------------------------------------------------------------------------------

MonteCarloDefaultsDialog::MonteCarloDefaultsDialog(CMonteCarloDefaultsDlgData& data,
                                                   QWidget* parent)
    : SetupForm("Monte-Carlo Defaults", parent) {
    // Built on SetupForm directly, as there are no runs, outputs or interval count to check here.
    auto* note = new QLabel(
        QStringLiteral("Tolerance values are relative percentages.  E.g, 50 is interpreted as "
                       "50%."),
        this);
    m_main->addWidget(note);
    auto* grid = new QGridLayout;
    m_main->addLayout(grid);
    // Row 0 of the grid holds the headings. Column 0 has none, as it carries the part names.
    grid->addWidget(new QLabel(QStringLiteral("Percentage"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Distribution"), this), 0, 2);
    auto* tieNote = new QLabel(
        QStringLiteral("Check this box to tie the deviation of all parts of this type that "
                       "don't already have tolerances defined together"),
        this);
    // Without wrapping and a width limit this long sentence would stretch the last column, and the
    // dialog with it.
    tieNote->setWordWrap(true);
    tieNote->setMaximumWidth(220);
    grid->addWidget(tieNote, 0, 3);
    struct Row {
        const char* label;
        std::string *percent, *distribution;
        int* tie;
        int percentId, distributionId, tieId;
    };
    // Each row holds pointers to the fields in the data, so the loop ties its controls to the
    // caller's object and not to copies. The ids differ from row to row, because they name the
    // controls.
    const Row rows[] = {
        {"Resistor", &data.m_resPercent, &data.m_resDistribution, &data.m_resTie, 2782, 2060, 3013},
        {"Capacitor", &data.m_capPercent, &data.m_capDistribution, &data.m_capTie, 2783, 2095,
         3014},
        {"Inductor", &data.m_indPercent, &data.m_indDistribution, &data.m_indTie, 2785, 2086, 3015},
        {"Transistor (BF)", &data.m_bfPercent, &data.m_bfDistribution, &data.m_bfTie, 2786, 2074,
         3016},
    };
    // Starts below the headings: Resistor goes to row 1, Capacitor to 2, Inductor to 3 and
    // Transistor (BF) to 4. A part added to the table gets the next row without further changes.
    int line = 1;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), this), line, 0);
        // Each cell through a one-row form, so the bindings stay the
        // shared ones.
        auto* percent = new QFormLayout;
        AddText(percent, "", row.percentId, *row.percent);
        grid->addLayout(percent, line, 1);
        auto* distribution = new QFormLayout;
        AddCombo(distribution, "", row.distributionId, *row.distribution,
                 CMonteCarloDefaultsDlgData::Distributions());
        grid->addLayout(distribution, line, 2);
        auto* tie = new QHBoxLayout;
        AddCheck(tie, "", row.tieId, *row.tie);
        grid->addLayout(tie, line, 3);
        ++line;
    }
    AddOkCancel();
    PushMembers();
}
