/*
 * Builds the engine cards of the DC analyses and carries their settings to and from the set-up
 * dialogs. Each analysis keeps its settings as numbered parameters: an edit copies them into a
 * dialog data object, runs the dialog and writes them back only when it is accepted, and
 * GetCardText later reads the same ids to form one CR LF line. A disabled analysis that writes a
 * card gives an empty one. The stepped names link the two halves, since the form in which an edit
 * stores a name decides which kind of sweep card is written for it.
 */
#include "analysis/DCAnalyses.h"

#include <memory>

#include "analysis/SetupDialogData.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Parameter ids of the "DC" rows.
enum DcId {
    // CDCparamSweep reads its own parameters through these same ids, so a changed number affects
    // both sweeps.
    kStart1 = 1,
    kStop1 = 2,
    kStep1 = 3,
    kName1 = 4,
    kStart2 = 6,
    kStop2 = 7,
    kStep2 = 8,
    kName2 = 9,
};

// Splits "R1.r" at its first dot; no dot leaves the property empty.
void SplitName(const std::string& text, std::string& source, std::string& property) {
    // Further dots stay in the property: "X1.R2.r" gives "X1" and "R2.r", and joining the two with
    // a dot restores the name.
    const size_t dot = text.find('.');
    source = text.substr(0, dot);
    property = dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

// How many of the texts are empty once trimmed.
int CountEmpty(std::initializer_list<const std::string*> texts) {
    int n = 0;
    for (const std::string* text : texts)
        if (Trim(*text).empty()) ++n;
    return n;
}

}  // namespace

namespace {

// Looks at the first character alone, so the caller must trim the name; a leading blank would make
// "V1" fail.
bool IsIndependentSourceName(const std::string& source) {
    return !source.empty() &&
           (source[0] == 'V' || source[0] == 'v' || source[0] == 'I' || source[0] == 'i');
}

}  // namespace

// Trimming comes first because the tests below compare whole texts and the first letter. " v1 "
// with "DC" becomes "v1" and an empty property, while "R1" with "dc" keeps its property.
void NormalizeSteppedItem(std::string& source, std::string& property) {
    source = Trim(source);
    property = Trim(property);
    if (IsIndependentSourceName(source) && EqualsNoCase(property, "dc")) property.clear();
    // The temperature has no properties: a property left in the box from
    // another source does not belong to it.
    if (EqualsNoCase(source, "temperature") || EqualsNoCase(source, "temp")) property.clear();
}

// Trims a copy for the test and leaves the source as it is; a property already present is never
// replaced.
void ShowSteppedItemProperty(const std::string& source, std::string& property) {
    if (property.empty() && IsIndependentSourceName(Trim(source))) property = "dc";
}

namespace {

// A swept name the engine's plain DC sweep reads: an independent source.
// A device property or the temperature is swept through the parameter-based
// sweep card instead.
bool PlainDcSweepName(const std::string& name) {
    // A dot anywhere marks a device property, so even "V1.dc" is not plain. This is why the edit
    // drops "dc" before it stores the name.
    if (name.empty() || name.find('.') != std::string::npos) return false;
    // The cast keeps a character with a negative value from reaching toupper, where it would be
    // undefined behavior.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return (letter == 'V' || letter == 'I') && !EqualsNoCase(name, "temperature");
}

// The engine's name of the temperature.
std::string DeckSweepName(const std::string& name) {
    // Any letter case of "temperature" becomes "temp"; a name already given as "temp" passes
    // unchanged.
    return EqualsNoCase(name, "temperature") ? std::string("temp") : name;
}

}  // namespace

// --- operating point ------------------------------------------------------------

COpAnal::COpAnal() : CSimulation(&AnalysisDescriptors::OP) {
    ApplyDefaults(
        {.graphable = 0, .scalar = 1, .complex = 0, .byRows = 1, .showGraph = 0, .showTable = 1});
}

// The table choice is copied by hand on both sides of the dialog, beside what LoadFrom and
// StoreInto carry.
bool COpAnal::EditSetup(bool&, bool&) {
    COpAnalDlgData data;
    data.LoadFrom(*this);
    data.m_showTable = m_showTable;
    if (!RunWithScratchCopy(data)) return false;
    data.StoreInto(*this);
    m_showTable = data.m_showTable;
    return true;
}

// --- DC sweep -------------------------------------------------------------------

CDCsweep::CDCsweep() : CSimulation(&AnalysisDescriptors::DC) {
    ApplyDefaults({.graphable = 1, .complex = 0, .showGraph = 1, .showTable = 0, .stepped = 1});
}

// Level 1 must be complete or the card is refused; level 2 is optional. V1 from 0 to 5 in steps of
// 1, with level 2 blank, gives ".dc V1 0 5 1 " and the line end.
std::string CDCsweep::GetCardText() {
    if (m_enabled == 0) return {};
    const auto field = [this](int id) { return Trim(GetParamTextSpaced(id)); };
    const std::string level1[] = {field(kName1), field(kStart1), field(kStop1), field(kStep1)};
    for (const std::string& text : level1)
        if (text.empty()) return Refuse("Incomplete DC Sweep level 1 parameters .");
    const std::string level2[] = {field(kName2), field(kStart2), field(kStop2), field(kStep2)};
    int missing = 0;
    for (const std::string& text : level2)
        if (text.empty()) ++missing;
    // Four missing fields mean that no second level is wanted. One to three bring the message, and
    // the card is still written with level 1 alone.
    if (missing > 0 && missing < 4)
        Ui::Get().MessageBox("Incomplete DC Sweep level 2 parameters .", MsgButtons::Ok);
    const bool dual = missing == 0;
    // One card holds both levels, so a single name that is not plain moves both to the
    // parameter-based form: V1 with temperature gives ".*QK*DC V1 0 5 1 temp 0 100 50 ".
    const bool plain = PlainDcSweepName(level1[0]) && (!dual || PlainDcSweepName(level2[0]));
    std::string card = plain ? ".dc " : ".*QK*DC ";
    const auto append = [&](const std::string(&level)[4]) {
        card += (plain ? level[0] : DeckSweepName(level[0])) + " ";
        for (int k = 1; k < 4; ++k) card += level[k] + " ";
    };
    append(level1);
    if (dual) append(level2);
    return card + "\r\n";
}

double CDCsweep::GetStart1() const { return RealParam(kStart1); }
double CDCsweep::GetStep1() const { return RealParam(kStep1); }
double CDCsweep::GetStop1() const { return RealParam(kStop1); }
double CDCsweep::GetStart2() const { return RealParam(kStart2); }
double CDCsweep::GetStep2() const { return RealParam(kStep2); }
double CDCsweep::GetStop2() const { return RealParam(kStop2); }

bool CDCsweep::EditSetup(bool&, bool&) {
    CDCsweepDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CDCsweep::EditSetupPage(const SetupDocuments& documents) {
    CDCsweepDlgData data;
    // The cast to the base assigns only the documents part; EditWith fills in the rest.
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

bool CDCsweep::EditWith(CDCsweepDlgData& data) {
    SplitName(GetParamText(kName1), data.m_source1, data.m_property1);
    SplitName(GetParamText(kName2), data.m_source2, data.m_property2);
    ShowSteppedItemProperty(data.m_source1, data.m_property1);
    ShowSteppedItemProperty(data.m_source2, data.m_property2);
    data.m_start1 = GetParamText(kStart1);
    data.m_stop1 = GetParamText(kStop1);
    data.m_step1 = GetParamText(kStep1);
    data.m_start2 = GetParamText(kStart2);
    data.m_stop2 = GetParamText(kStop2);
    data.m_step2 = GetParamText(kStep2);
    data.m_showGraph = m_showGraph;
    data.m_showTable = m_showTable;
    data.LoadFrom(*this);
    // Leaving here skips every store below, so a dialog that is not accepted writes no parameter
    // back.
    if (!RunWithScratchCopy(data)) return false;

    data.StoreInto(*this);
    // The members refer into the dialog data, so normalizing a level changes that data in place.
    struct Level {
        std::string& source;
        std::string& property;
        const std::string &start, &stop, &step;
        int nameId, startId, stopId, stepId;
        const char* warning;
    };
    const Level levels[] = {
        {data.m_source1, data.m_property1, data.m_start1, data.m_stop1, data.m_step1, kName1,
         kStart1, kStop1, kStep1, "Warning: Partial DC Sweep specification"},
        {data.m_source2, data.m_property2, data.m_start2, data.m_stop2, data.m_step2, kName2,
         kStart2, kStop2, kStep2, "Warning: Partial DC Sweep parameter set #2 specification"},
    };
    for (const Level& level : levels) {
        // Must precede both the joining and the count: "V1" with "dc" is then stored as "V1",
        // which can still use the plain card, and a source of blanks counts as empty.
        NormalizeSteppedItem(level.source, level.property);
        SetString(level.nameId,
                  level.property.empty() ? level.source : level.source + "." + level.property);
        SetReal(level.startId, level.start);
        SetReal(level.stopId, level.stop);
        SetReal(level.stepId, level.step);
        // The property is not counted, as a source may be swept without one. A level with 0 or 4
        // empty texts passes silently; otherwise the user is warned, though the values are already
        // stored.
        const int empty = CountEmpty({&level.source, &level.start, &level.stop, &level.step});
        if (empty > 0 && empty < 4) Ui::Get().MessageBox(level.warning, MsgButtons::Ok);
    }
    m_showGraph = data.m_showGraph;
    m_showTable = data.m_showTable;
    return true;
}

// --- parameter-based DC sweep ------------------------------------------------------

CDCparamSweep::CDCparamSweep() : CSimulation(&AnalysisDescriptors::ParamDC) {
    ApplyDefaults({.graphable = 0, .complex = 0, .showGraph = 0, .showTable = 1, .stepped = 1});
}

// Writes the parameter-based form whatever the name, so even V1 gets ".*QK*DC" here. The name of
// level 2 alone decides whether that level is added.
std::string CDCparamSweep::GetCardText() {
    if (m_enabled == 0) return {};
    if (TrimmedParamText(kName1).empty() || !IsSpecified(kStart1) || !IsSpecified(kStop1) ||
        !IsSpecified(kStep1))
        return Refuse("Some DC Sweep parameters are not specified.");
    std::string card = ".*QK*DC " + GetParamTextSpaced(kName1) + GetParamTextSpaced(kStart1) +
                       GetParamTextSpaced(kStop1) + GetParamTextSpaced(kStep1);
    if (!TrimmedParamText(kName2).empty())
        card += GetParamTextSpaced(kName2) + GetParamTextSpaced(kStart2) +
                GetParamTextSpaced(kStop2) + GetParamTextSpaced(kStep2);
    return card + "\r\n";
}

// --- transfer function ---------------------------------------------------------------

namespace {
enum TfId { kTfOutPos = 1, kTfOutNeg = 2, kTfOutSrc = 3, kTfInSrc = 4 };
}

CDCtf::CDCtf() : CSimulation(&AnalysisDescriptors::TF) {
    ApplyDefaults({.graphable = 0,
                   .meterPlots = 0,
                   .complex = 0,
                   .byRows = 1,
                   .showGraph = 0,
                   .showTable = 1});
}

// Writing the card also turns the table on, so a choice to hide it does not outlast an enabled
// run's card.
std::string CDCtf::GetCardText() {
    if (m_enabled == 0) return {};
    std::string card =
        ".TF " + OutputTerm(kTfOutSrc, kTfOutPos, kTfOutNeg, ",") + GetParamTextSpaced(kTfInSrc);
    m_showTable = 1;
    return card + "\r\n";
}

bool CDCtf::EditSetup(bool&, bool&) {
    CDCtfDlgData data;
    LoadDocuments(data);
    return EditWith(data);
}

bool CDCtf::EditSetupPage(const SetupDocuments& documents) {
    CDCtfDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    return EditWith(data);
}

// The output choice is loaded and stored as a unit; both calls must name the same three ids in the
// same order.
bool CDCtf::EditWith(CDCtfDlgData& data) {
    data.m_inputSource = GetParamText(kTfInSrc);
    LoadOutputChoice(data, kTfOutSrc, kTfOutPos, kTfOutNeg);
    if (RunDialog(data) != DialogResult::Ok) return false;
    SetString(kTfInSrc, data.m_inputSource);
    StoreOutputChoice(data, kTfOutSrc, kTfOutPos, kTfOutNeg);
    return true;
}

// --- DC sensitivity -------------------------------------------------------------------

namespace {
enum DcSensId { kDcSensOutPos = 2, kDcSensOutNeg = 3, kDcSensOutName = 5, kDcSensDc = 16 };
}

CDCsens::CDCsens() : CSimulation(&AnalysisDescriptors::SENS) {
    ApplyDefaults({.graphable = 0,
                   .meterPlots = 0,
                   .complex = 0,
                   .byRows = 1,
                   .showGraph = 0,
                   .showTable = 1});
}

// Besides forming the card, this sets the DC parameter, marks the results as real and turns the
// table on. A disabled analysis returns before any of that changes.
std::string CDCsens::GetCardText() {
    if (m_enabled == 0) return {};
    std::string card = ".SENS " + OutputTerm(kDcSensOutName, kDcSensOutPos, kDcSensOutNeg, ", ");
    SetBool(kDcSensDc, true);
    m_complexResults = 0;
    m_showTable = 1;
    return card + "\r\n";
}

bool CDCsens::EditSetupPage(const SetupDocuments& documents) {
    CDCsensDlgData data;
    static_cast<SetupDocuments&>(data) = documents;
    LoadOutputChoice(data, kDcSensOutName, kDcSensOutPos, kDcSensOutNeg);
    if (RunDialog(data) != DialogResult::Ok) return false;
    StoreOutputChoice(data, kDcSensOutName, kDcSensOutPos, kDcSensOutNeg);
    // An accepted dialog sets the table to rows whatever it was before.
    m_tableByRows = 1;
    return true;
}
