/*
 * Builds three setup forms whose fields are bound to members of the caller's data object. Each
 * constructor lays out its controls, adds the OK and Cancel buttons and then calls PushMembers, so
 * that the boxes show the stored values. Two of the forms also react while open: their handlers
 * call TakeMembers to bring the typed values into the data, ask the data what now applies, and
 * update the controls. The forms keep a reference to the data, so it must outlive them.
 */
#include "analysis/ui/SweepDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "analysis/SourceLists.h"

namespace {

// The layout starts without a parent; each caller adds it to another layout, which then takes it
// over.
QFormLayout* NewForm() { return new QFormLayout; }

}  // namespace

// --- AC Sweep -------------------------------------------------------------------------

ACSweepDialog::ACSweepDialog(CACsweepDlgData& data, QWidget* parent)
    : SetupForm("AC Sweep", parent), m_data(data) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    QFormLayout* sweep = NewForm();
    AddText(sweep, "Start Value", 2752, data.m_start);
    AddText(sweep, "Stop Value", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    AddIntervalBox(sweep, 2747, data.m_stepType);
    left->addLayout(sweep);
    // The two buttons of a pair share one member, so they are added together and exclude each
    // other.
    AddRadioPair(left, "Use Decibels for Plots", 2758, "Use Magnitude for Plots", 2654,
                 data.m_dbOption);
    AddRadioPair(left, "Use Degrees for Plots", 2760, "Use Radians for Plots", 2739,
                 data.m_degreeOption);
    // The stretch takes the spare height, so the left fields stay at the top beside a taller right
    // column.
    left->addStretch();

    auto* plots = new QVBoxLayout;
    AddCheck(plots, "Show Amplitude Plots", 3269, data.m_showAmplitude);
    AddCheck(plots, "Show Phase Plots", 3270, data.m_showPhase);
    AddGroup(right, "Default Meter and Marker Plots", plots);
    auto* state = new QVBoxLayout;
    AddCheck(state, "Show Node Voltages", 2377, data.m_showNodeVoltages);
    AddCheck(state, "Show Voltage Text", 2387, data.m_showVoltageText);
    AddCheck(state, "Show Branch Currents", 2384, data.m_showBranchCurrents);
    AddCheck(state, "Show Current Text", 2389, data.m_showCurrentText);
    AddStateDisplayButton(state, data.m_scratchAnalysis, true);
    AddGroup(right, "Schematic State Display", state);
    AddCheck(right, "Display Graph", 2753, data.m_showGraph);
    AddCheck(right, "Display Table", 2754, data.m_showTable);
    AddOkCancel();
    // Comes last because a control must exist before the stored value can be shown in it.
    PushMembers();
}

// --- Dual Stepped DC Sweep ------------------------------------------------------------

DualDCSweepDialog::DualDCSweepDialog(CDCsweepDlgData& data, QWidget* parent)
    : SetupForm("Dual Stepped DC Sweep", parent), m_data(data) {
    const std::vector<std::string> sources = FillSourceList(data);
    // One row per parameter lets a single loop build both groups. The pointers lead into the
    // caller's data, not into this local table, so the fields bound through them stay valid after
    // the constructor returns.
    struct Parameter {
        const char* title;
        const char* note;
        std::string *source, *property, *start, *stop, *step;
        int sourceId, propertyId, startId, stopId, stepId;
    };
    const Parameter parameters[] = {
        {"Parameter #1", "In the graph, Parameter #1 becomes the x-axis", &data.m_source1,
         &data.m_property1, &data.m_start1, &data.m_stop1, &data.m_step1, 2058, 2072, 2723, 2267,
         2728},
        {"Parameter #2 (optional)",
         "If this section is used, then Parameter #1 is swept through its range for each "
         "value of Parameter #2.\nIn the graph, Parameter #1 becomes the x-axis and Parameter "
         "#2 is used for indexing the plots",
         &data.m_source2, &data.m_property2, &data.m_start2, &data.m_stop2, &data.m_step2, 2085,
         2094, 2726, 2272, 2731},
    };
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    for (int k = 0; k < 2; ++k) {
        const Parameter& p = parameters[k];
        auto* inside = new QVBoxLayout;
        QFormLayout* form = NewForm();
        m_sources[k] = AddCombo(form, "Source Name", p.sourceId, *p.source, sources);
        // The first list belongs to the source already stored in the data; later lists come from
        // RefillProperties.
        m_properties[k] = AddCombo(form, "Property Name", p.propertyId, *p.property,
                                   FillSourcePropertyList(data, *p.source));
        AddText(form, "Start Value", p.startId, *p.start);
        AddText(form, "Stop Value", p.stopId, *p.stop);
        AddText(form, "Step Value", p.stepId, *p.step);
        inside->addLayout(form);
        auto* note = new QLabel(QString::fromLatin1(p.note), this);
        note->setWordWrap(true);
        inside->addWidget(note);
        AddGroup(columns, p.title, inside);
        // Captures k by value, since the loop variable is gone by the time the user leaves the
        // box. Index 0 is Parameter #1 and index 1 is Parameter #2.
        OnFocusOut(m_sources[k], [this, k] { RefillProperties(k); });
    }
    auto* bottom = new QHBoxLayout;
    m_main->addLayout(bottom);
    auto* state = new QVBoxLayout;
    AddCheck(state, "Show Node Voltages", 2377, data.m_showNodeVoltages);
    AddCheck(state, "Show Voltage Text", 2387, data.m_showVoltageText);
    AddCheck(state, "Show Branch Currents", 2384, data.m_showBranchCurrents);
    AddCheck(state, "Show Current Text", 2389, data.m_showCurrentText);
    AddCheck(state, "Show Part Power", 2392, data.m_showPartPower);
    AddCheck(state, "Show Power Text", 2395, data.m_showPowerText);
    AddStateDisplayButton(state, data.m_scratchAnalysis, false);
    AddGroup(bottom, "Schematic State Display", state);
    auto* output = new QVBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    output->addStretch();
    bottom->addLayout(output);
    AddOkCancel();
    PushMembers();
}

// Takes the controls first, so that the source just typed is the one looked up and the closing
// PushMembers does not put old values over other edits. With parameter 1, for example, m_source2
// selects the list and m_property2 is the text kept.
void DualDCSweepDialog::RefillProperties(int parameter) {
    TakeMembers();
    const std::string& source = parameter == 0 ? m_data.m_source1 : m_data.m_source2;
    std::string& property = parameter == 0 ? m_data.m_property1 : m_data.m_property2;
    // The reference leads into m_data, so this assignment is what PushMembers shows after the list
    // has been replaced.
    property = PropertyKeptForSource(source, property);
    SetItems(m_properties[parameter], FillSourcePropertyList(m_data, source));
    PushMembers();
}

// --- Distortion Analysis --------------------------------------------------------------

DistortionDialog::DistortionDialog(CACdistoDlgData& data, QWidget* parent)
    : SetupForm("Distortion Analysis", parent), m_data(data) {
    // Row 0 holds the sweep fields across both columns, row 1 a label beside the points field, and
    // row 2 the ratio group across both columns.
    auto* grid = new QGridLayout;
    m_main->addLayout(grid);
    QFormLayout* sweep = NewForm();
    AddText(sweep, "Start Frequency", 2752, data.m_start);
    AddText(sweep, "Stop Frequency", 2751, data.m_stop);
    QComboBox* interval = AddIntervalBox(sweep, 2747, data.m_stepType);
    grid->addLayout(sweep, 0, 0, 1, 2);

    // The three labels share one place; the interval decides which shows.
    const int labelIds[] = {2791, 2386, 2792};
    // The index is cast to PointsLabel, so the order of labelIds and m_labels must follow that
    // enum's values 0, 1 and 2.
    for (int k = 0; k < 3; ++k) {
        m_labels[k] = new QLabel(QString::fromLatin1(CACdistoDlgData::PointsLabelText(
                                     static_cast<CACdistoDlgData::PointsLabel>(k))),
                                 this);
        m_labels[k]->setObjectName(QString::number(labelIds[k]));
        grid->addWidget(m_labels[k], 1, 0);
    }
    auto* points = new QFormLayout;
    // The row has no label of its own, because one of the three labels in the cell to its left
    // names it.
    AddText(points, "", 2749, data.m_numSteps);
    grid->addLayout(points, 1, 1);

    auto* ratio = new QVBoxLayout;
    auto* use = AddCheck(ratio, "Use F2/F1", 2793, data.m_useF2OverF1);
    QFormLayout* ratioForm = NewForm();
    m_ratio = AddText(ratioForm, "F2/F1", 2794, data.m_f2OverF1);
    ratio->addLayout(ratioForm);
    for (const char* text :
         {"If F2/F1 is not specified, then this is a harmonic analysis using F1 in the input "
          "sources.",
          "If F2/F1 is specified, then it should be between 0.0 and 1.0 and the simulation will "
          "be a spectral analysis using F1 and F2 in the input sources."}) {
        auto* note = new QLabel(QString::fromLatin1(text), this);
        note->setWordWrap(true);
        ratio->addWidget(note);
    }
    // No layout is passed, so the returned group is placed in the grid here, where it can span two
    // columns.
    grid->addWidget(AddGroup(nullptr, "F2/F1", ratio), 2, 0, 1, 2);
    auto* output = new QHBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    m_main->addLayout(output);
    AddOkCancel();
    // Must run before the two rules below: each begins with TakeMembers, which would otherwise
    // read unfilled controls into the data.
    PushMembers();

    // The clicked signal answers the user and not a value set by the program, so the rule is also
    // called once below for the opening state.
    connect(use, &QCheckBox::clicked, this, [this] { ApplyF2OverF1Rule(); });
    OnFocusOut(interval, [this] { ApplyLabelRule(); });
    ApplyF2OverF1Rule();
    ApplyLabelRule();
}

// Reads the check box into the data before asking whether the ratio applies. Disabling the field
// leaves its text in place, so it is there again when the box is ticked.
void DistortionDialog::ApplyF2OverF1Rule() {
    TakeMembers();
    m_ratio->setEnabled(m_data.IsF2OverF1Enabled());
}

void DistortionDialog::ApplyLabelRule() {
    TakeMembers();
    const CACdistoDlgData::PointsLabel shown = m_data.GetPointsLabel();
    // Showing one label hides the others in the shared cell: a result of 1 shows m_labels[1] and
    // hides 0 and 2.
    for (int k = 0; k < 3; ++k) m_labels[k]->setVisible(k == shown);
}
