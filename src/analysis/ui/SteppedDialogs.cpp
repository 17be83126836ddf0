/*
 * Builds four set-up forms from the SetupForm helpers: two parameterized sweeps, which share a
 * block for the stepped source and property, and two network forms without it. Each constructor
 * adds its bound controls, then the button row, then sets the size, and calls PushMembers last so
 * that every control is there to be filled. In the sweeps, leaving the source box rebuilds the
 * property list. Ids such as 2752 recur across these forms, which is harmless to Control because
 * it searches its own form.
 */
#include "analysis/ui/SteppedDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/SourceLists.h"

namespace {

QFrame* SeparatorSteppedDialogs(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void AddHiddenButtonSteppedDialogs(QWidget* parent, QBoxLayout* layout, const char* text, int id) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setEnabled(false);
    // A hidden widget takes no room in the layout, so the visible controls close up around it,
    // while its id can still be looked up.
    button->hide();
    layout->addWidget(button);
}

}  // namespace

// --- the stepped item -------------------------------------------------------------------

void SteppedForm::AddSteppedItem(QBoxLayout* layout, const SetupDocuments& documents,
                                 SteppedItemFields& item) {
    // Kept as pointers for RefillProperties, so both objects must live as long as the form.
    m_documents = &documents;
    m_item = &item;
    auto* form = new QFormLayout;
    m_source = AddNameCombo(form, "Source Name", 2058, item.m_source, FillSourceList(documents));
    // The first list is built for the source already in the member, as the widgets are still empty
    // at this point.
    m_property = AddNameCombo(form, "Property Name", 2072, item.m_property,
                              FillSourcePropertyList(documents, item.m_source));
    AddText(form, "Start Value", 2723, item.m_startValue);
    AddText(form, "Stop Value", 2267, item.m_stopValue);
    AddText(form, "Step Value", 2728, item.m_stepValue);
    layout->addLayout(form);
    // Reacting to the loss of focus, not to each change of text, spares a lookup for every
    // half-typed source name.
    OnFocusOut(m_source, [this] { RefillProperties(); });
}

void SteppedForm::RefillProperties() {
    // Taking comes first for two reasons: the property lookup reads the source from the member,
    // and PushMembers reloads the whole form. A start value of 5 typed just before is stored here
    // and put back below; without this step the old value would overwrite it.
    TakeMembers();
    // The typed property text survives the new list, and the reload that follows matches it
    // against the new names.
    SetNameItems(m_property, FillSourcePropertyList(*m_documents, m_item->m_source));
    PushMembers();
}

// --- Parameterized AC Sweep -------------------------------------------------------------

ParamACSweepDialog::ParamACSweepDialog(CParamACSweepDlgData& data, QWidget* parent)
    : SteppedForm("Parameterized AC Sweep", parent) {
    m_main->addWidget(new QLabel(QStringLiteral("Parameter Stepping Specification"), this));
    // One record serves both parameters: it is the documents to search and also holds the stepped
    // item's fields.
    AddSteppedItem(m_main, data, data);
    m_main->addWidget(SeparatorSteppedDialogs(this));
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* ac = new QVBoxLayout;
    ac->addWidget(new QLabel(QStringLiteral("AC properties"), this));
    auto* sweep = new QFormLayout;
    AddText(sweep, "Start Value", 2752, data.m_start);
    AddText(sweep, "Stop Value", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    AddIntervalBox(sweep, 2747, data.m_stepType);
    ac->addLayout(sweep);
    ac->addStretch();
    columns->addLayout(ac);
    // This layout has no parent until AddGroup hands it to the group box below, which also takes
    // over the controls added to it.
    auto* plots = new QVBoxLayout;
    AddCheck(plots, "Show Amplitude Plots", 3269, data.m_showAmplitude);
    AddCheck(plots, "Show Phase Plots", 3270, data.m_showPhase);
    // The order of the buttons fixes the stored value: 0 for decibels, 1 for magnitude, -1 for
    // neither. The pair below counts the same way, with 0 for degrees and 1 for radians.
    AddRadioPair(plots, "Use Decibels for Plots", 2758, "Use Magnitude for Plots", 2654,
                 data.m_dbOption);
    AddRadioPair(plots, "Use Degrees for Plots", 2760, "Use Radians for Plots", 2739,
                 data.m_degreeOption);
    AddGroup(columns, "Default Meter and Marker Plots", plots);
    auto* output = new QHBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    AddHiddenButtonSteppedDialogs(this, output, "Preset Plots", 2755);
    AddHiddenButtonSteppedDialogs(this, output, "Set Plots", 2206);
    m_main->addLayout(output);
    AddOkCancel();
    SetSizeInDialogUnits(283, 270);
    PushMembers();
}

// --- Parameterized Transient Sweep ------------------------------------------------------

ParamTranSweepDialog::ParamTranSweepDialog(CParamTranSweepDlgData& data, QWidget* parent)
    : SteppedForm("Parameterized Transient Sweep", parent) {
    AddSteppedItem(m_main, data, data);
    m_main->addWidget(SeparatorSteppedDialogs(this));
    m_main->addWidget(new QLabel(QStringLiteral("Transient properties"), this));
    auto* times = new QFormLayout;
    AddText(times, "Start Time", 2730, data.m_startTime);
    AddText(times, "Stop Time", 2271, data.m_stopTime);
    AddText(times, "Step Time", 2733, data.m_stepTime);
    auto* note = new QLabel(
        QStringLiteral("The results will be linearized at intervals equal to the step time"), this);
    // Unwrapped, this sentence would need a single long line and widen the whole form.
    note->setWordWrap(true);
    // The empty label puts the note in the column of the edit fields, right under the step time it
    // explains.
    times->addRow(QString(), note);
    AddText(times, "Step Ceiling", 2735, data.m_stepCeiling);
    m_main->addLayout(times);
    AddCheck(m_main, "Use Initial Conditions", 2756, data.m_useIC);
    m_main->addWidget(new QLabel(
        QStringLiteral("(uses initial conditions defined in devices and markers)"), this));
    auto* output = new QHBoxLayout;
    AddCheck(output, "Display Graph", 2753, data.m_showGraph);
    AddCheck(output, "Display Table", 2754, data.m_showTable);
    AddHiddenButtonSteppedDialogs(this, output, "Set Plots", 2206);
    m_main->addLayout(output);
    AddOkCancel();
    SetSizeInDialogUnits(276, 236);
    PushMembers();
}

// --- Network Analysis -------------------------------------------------------------------

NetworkAnalysisDialog::NetworkAnalysisDialog(CNetworkAnalysisDlgData& data, QWidget* parent)
    : SetupForm("Network Analysis", parent) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    auto* sweep = new QFormLayout;
    AddText(sweep, "Start Frequency", 2752, data.m_start);
    AddText(sweep, "Stop Frequency", 2751, data.m_stop);
    AddText(sweep, "Number of Steps per Interval", 2749, data.m_numSteps);
    AddIntervalBox(sweep, 2747, data.m_stepType);
    auto* left = new QVBoxLayout;
    // AddGroup takes a box layout, which a form layout is not, so the rows are wrapped in a
    // vertical one.
    auto* sweepGroup = new QVBoxLayout;
    sweepGroup->addLayout(sweep);
    AddGroup(left, "AC parameters", sweepGroup);
    auto* z0 = new QFormLayout;
    AddText(z0, "Z0", 2988, data.m_z0);
    left->addLayout(z0);
    AddCheck(left, "Display Graph", 2753, data.m_showGraph);
    AddCheck(left, "Display Table", 2754, data.m_showTable);
    left->addStretch();
    columns->addLayout(left);

    auto* outputs = new QVBoxLayout;
    // A common parent makes the four type buttons one exclusive set, apart from the decibel and
    // degree pairs in the same group.
    auto* types = new QWidget(this);
    auto* typeRow = new QHBoxLayout(types);
    std::vector<QRadioButton*> typeButtons;
    // The position is what m_outputType stores: S is 0, H is 1, Z is 2 and Y is 3. A new type
    // belongs at the end, or the stored numbers shift.
    const std::pair<const char*, int> typeItems[] = {
        {"S", 2976}, {"H", 2977}, {"Z", 2978}, {"Y", 2656}};
    for (const auto& [text, id] : typeItems) {
        auto* button = new QRadioButton(QString::fromLatin1(text), types);
        button->setObjectName(QString::number(id));
        typeRow->addWidget(button);
        typeButtons.push_back(button);
    }
    outputs->addWidget(types);
    BindRadioGroup(typeButtons, data.m_outputType);
    AddRadioPair(outputs, "Use Decibels for Amplitude", 2758, "Use Magnitude for Amplitude", 2654,
                 data.m_dbOption);
    AddRadioPair(outputs, "Use Degrees for Phase", 2760, "Use Radians for Phase", 2739,
                 data.m_degreeOption);
    auto* right = new QVBoxLayout;
    AddGroup(right, "Output variable type", outputs);

    auto* graphs = new QVBoxLayout;
    std::vector<QRadioButton*> graphButtons;
    // Stored by position as well, from 0 for "Amplitude" to 4 for "Polar"; choosing "Smith" puts 3
    // into m_graphType.
    const std::pair<const char*, int> graphItems[] = {{"Amplitude", 2979},
                                                      {"Phase", 2963},
                                                      {"Amplitude / Phase", 2980},
                                                      {"Smith", 2966},
                                                      {"Polar", 2981}};
    for (const auto& [text, id] : graphItems) {
        // Created as children of the form, these buttons move into the group box when AddGroup
        // sets its layout. They are siblings there and so exclude one another without a wrapper
        // widget.
        auto* button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::number(id));
        graphs->addWidget(button);
        graphButtons.push_back(button);
    }
    AddGroup(right, "Graph Type", graphs);
    BindRadioGroup(graphButtons, data.m_graphType);
    columns->addLayout(right);
    AddOkCancel();
    SetSizeInDialogUnits(282, 191);
    PushMembers();
}

// --- Network Analyzer -------------------------------------------------------------------

NetworkAnalyzerDialog::NetworkAnalyzerDialog(CNetworkAnalyzerDlgData& data, QWidget* parent)
    : SetupForm("Network Analyzer", parent) {
    auto* form = new QFormLayout;
    AddText(form, "Title", 2989, data.m_titleText);
    AddText(form, "Start Frequency", 2752, data.m_start);
    AddText(form, "Stop Frequency", 2751, data.m_stop);
    AddText(form, "Number of Steps per Interval", 2749, data.m_numSteps);
    // Bound like the text rows around it, but its load first looks for a matching list item and
    // shows the member's own text when there is none.
    AddIntervalBox(form, 2747, data.m_stepType);
    AddText(form, "Z0", 2988, data.m_z0);
    m_main->addLayout(form);
    AddOkCancel();
    // With an average character width of 6 and a font height of 13, this asks for 318 by 206
    // pixels: (1272 + 2) / 4 and (1651 + 4) / 8. Where the layout needs more in either direction,
    // the larger figure wins.
    SetSizeInDialogUnits(212, 127);
    PushMembers();
}
