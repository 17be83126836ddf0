/*
 * Holds an analysis's parameter values, turns them into the text of its card and moves them to and
 * from the set-up dialogs. The static table behind m_info describes the rows; m_values has one
 * entry for each row with a value slot, in row order, and carries no other link to a parameter's
 * id. A lookup therefore goes from id to row, from row to slot position, and from there to the
 * value. m_info must be set before the values are created, and entries must be added in row order.
 * Lookups that find nothing give null, -1 or an empty text.
 */
#include "analysis/Simulation.h"

#include <utility>

#include "analysis/SetupDialogData.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Ui.h"

namespace {

std::string TrimRightSimulation(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool IsBoolRow(const AnalysisParamInfo& row) {
    return (row.flags & kAnalysisParamTypeMask) == kValueBool;
}

}  // namespace

CSimulation::CSimulation() = default;

// The list base is default-constructed rather than copied. The members assigned here are those
// CopyFrom leaves alone, so copying into an existing analysis keeps its own document, interface
// and plot parameter ids, while a new one takes them from the source.
CSimulation::CSimulation(const CSimulation& other) : CElementInList() {
    m_pDoc = other.m_pDoc;
    m_simIF = other.m_simIF;
    m_acPlots = other.m_acPlots;
    m_dbParamId = other.m_dbParamId;
    m_degreesParamId = other.m_degreesParamId;
    m_plotFlagsInArchive = other.m_plotFlagsInArchive;
    CopyFrom(other);
}

CSimulation::~CSimulation() { DeleteValues(); }

void CSimulation::DeleteValues() {
    for (CValue* value : m_values) delete value;
    m_values.clear();
}

// Gives null here, so a caller has to test the result.
CSimulation* CSimulation::Clone() const { return nullptr; }

bool CSimulation::EditSetup(bool&, bool&) { return false; }

bool CSimulation::EditSetupPage(const SetupDocuments&) {
    bool useDecibels = UseDecibels();
    bool useDegrees = UseDegrees();
    return EditSetup(useDecibels, useDegrees);
}


CSimulation& CSimulation::CopyFrom(const CSimulation& source) {
    if (&source == this) return *this;
    m_showAmplitude = source.m_showAmplitude;
    m_showPhase = source.m_showPhase;
    m_plotsPreset = source.m_plotsPreset;
    m_enabled = source.m_enabled;
    m_info = source.m_info;
    m_graphable = source.m_graphable;
    m_scalarResults = source.m_scalarResults;
    m_tabulable = source.m_tabulable;
    m_meterPlots = source.m_meterPlots;
    m_complexResults = source.m_complexResults;
    m_resultHint = source.m_resultHint;
    m_listing = source.m_listing;
    m_tableByRows = source.m_tableByRows;
    m_reserved104 = source.m_reserved104;
    m_showGraph = source.m_showGraph;
    m_showTable = source.m_showTable;
    m_lastResult = source.m_lastResult;
    m_stepped = source.m_stepped;

    m_showVoltageText = source.m_showVoltageText;
    m_showCurrentText = source.m_showCurrentText;
    m_showBranchCurrents = source.m_showBranchCurrents;
    m_showNodeVoltages = source.m_showNodeVoltages;
    m_showPowerText = source.m_showPowerText;
    m_showPartPower = source.m_showPartPower;
    m_logBulgeSize = source.m_logBulgeSize;
    m_logWireColor = source.m_logWireColor;
    m_logArrowSize = source.m_logArrowSize;
    m_logArrowColor = source.m_logArrowColor;
    m_logPartColor = source.m_logPartColor;
    m_voltageScaling = source.m_voltageScaling;
    m_fixedMaxVoltage = source.m_fixedMaxVoltage;
    m_fixedMinVoltage = source.m_fixedMinVoltage;
    m_currentScaling = source.m_currentScaling;
    m_fixedMaxCurrent = source.m_fixedMaxCurrent;
    m_fixedMinCurrent = source.m_fixedMinCurrent;
    m_powerScaling = source.m_powerScaling;
    m_fixedMaxPower = source.m_fixedMaxPower;
    m_fixedMinPower = source.m_fixedMinPower;
    m_currentZeroMin = source.m_currentZeroMin;
    m_voltageGroundMid = source.m_voltageGroundMid;
    m_voltageZeroMin = source.m_voltageZeroMin;
    m_powerZeroMin = source.m_powerZeroMin;
    m_powerZeroMid = source.m_powerZeroMid;
    m_overrideScaling = source.m_overrideScaling;
    m_reserved224 = source.m_reserved224;
    m_reserved228 = source.m_reserved228;
    m_metaGraph = source.m_metaGraph;
    m_metaTable = source.m_metaTable;
    m_histogram = source.m_histogram;
    m_histogramIntervals = source.m_histogramIntervals;

    // The new values are complete before an old one is deleted, so a failed allocation leaves
    // m_values as it was. Null entries are kept because a value is found by its position.
    std::vector<CValue*> copies;
    copies.reserve(source.m_values.size());
    for (const CValue* value : source.m_values)
        copies.push_back(value != nullptr ? new CValue(*value) : nullptr);
    for (size_t i = 0; i < m_values.size(); ++i) {
        // A value both sets hold at one position belongs to the source.
        if (i < source.m_values.size() && source.m_values[i] == m_values[i]) continue;
        delete m_values[i];
    }
    m_values = std::move(copies);
    return *this;
}

// Reading must follow the order of writing. m_plotFlagsInArchive is not stored here, so it must
// have the same value at load as at store; otherwise the two plot flags are skipped or read from
// data that belongs to something else.
void CSimulation::SerializePowerFlags(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_showPartPower << m_showPowerText;
        if (m_plotFlagsInArchive) ar << m_showAmplitude << m_showPhase;
    } else {
        ar >> m_showPartPower >> m_showPowerText;
        if (m_plotFlagsInArchive) ar >> m_showAmplitude >> m_showPhase;
    }
}

// Writes the card from the specified values whose rows are marked for it, in row order. With card
// name "TRAN" and the texts "1n" and "5u" the result is ".TRAN  1n 5u" and a line end; the double
// blank comes from the name's trailing blank and the first text's leading one. A disabled
// analysis, or one without a table, gives an empty text and no line end.
std::string CSimulation::GetCardText() {
    if (m_enabled == 0 || m_info == nullptr) return {};
    std::string card = std::string(".") + m_info->cardName + " ";
    for (size_t k = 0; k < m_values.size(); ++k) {
        const CValue* value = m_values[k];
        if (value == nullptr || !value->IsSpecified()) continue;
        const int row = RowOfValue(static_cast<int>(k));
        if (row < 0 || (m_info->rows[row].flags & kParamOnCard) == 0) continue;
        card += GetParamTextSpaced(m_info->rows[row].id);
    }
    return card + "\r\n";
}

void CSimulation::ApplyDefaults(const ResultDefaults& d) {
    const std::pair<int, int32_t*> fields[] = {
        {d.graphable, &m_graphable},   {d.scalar, &m_scalarResults},
        {d.meterPlots, &m_meterPlots}, {d.complex, &m_complexResults},
        {d.resultHint, &m_resultHint}, {d.listing, &m_listing},
        {d.byRows, &m_tableByRows},    {d.showGraph, &m_showGraph},
        {d.showTable, &m_showTable},   {d.stepped, &m_stepped}};
    // A negative default means "leave the member as it is"; zero is a real value and is stored.
    for (const auto& [value, member] : fields)
        if (value >= 0) *member = value;
}

// Appends without clearing, so m_values must be empty beforehand; otherwise the new entries would
// land at positions that belong to no slot.
int CSimulation::CreateDefaultValues() {
    if (m_info == nullptr) return 0;
    for (int row = 0; row < m_info->rowCount; ++row)
        if (RowHasValueSlot(m_info->rows[row])) AppendDefaultValue(row);
    return 0;
}

int CSimulation::CreateAcDefaultValues() {
    // The qualified name runs this class's version even if a derived class has its own.
    CSimulation::CreateDefaultValues();
    m_showAmplitude = 1;
    m_showPhase = 0;
    m_plotsPreset = 1;
    return 1;
}

// The caller must have checked m_info and the row. The defaults table runs parallel to the rows,
// so one index serves both, and the new value takes its type from the low bits of the row's flags.
void CSimulation::AppendDefaultValue(int row) {
    auto* value = new CValue(static_cast<short>(m_info->rows[row].flags & kAnalysisParamTypeMask),
                             static_cast<short>(row));
    value->Parse(m_info->defaults[row].defaultText);
    m_values.push_back(value);
}

// --- parameters by id ---------------------------------------------------------

int CSimulation::FindRowById(int id) const {
    if (m_info == nullptr) return -1;
    for (int row = 0; row < m_info->rowCount; ++row)
        if (m_info->rows[row].id == id) return row;
    return -1;
}

int CSimulation::FindRowByName(const std::string& name) const {
    if (m_info == nullptr) return -1;
    for (int row = 0; row < m_info->rowCount; ++row)
        if (EqualsNoCase(m_info->rows[row].name, name)) return row;
    return -1;
}

CValue* CSimulation::FindParam(int id) const {
    const int row = FindRowById(id);
    // A row without a slot owns no value; the slot count at its position
    // would name the next row's value.
    if (row < 0 || !RowHasValueSlot(m_info->rows[row])) return nullptr;
    const size_t k = static_cast<size_t>(ValueIndexOfRow(row));
    return k < m_values.size() ? m_values[k] : nullptr;
}

// Counts the slots before the row. If rows 0, 2 and 3 have slots and row 1 has none, row 2 gives 1
// and row 3 gives 2. Row 1 also gives 1, so the caller must check that the row has a slot.
int CSimulation::ValueIndexOfRow(int row) const {
    if (m_info == nullptr) return 0;
    int count = 0;
    for (int r = 0; r < row && r < m_info->rowCount; ++r)
        if (RowHasValueSlot(m_info->rows[r])) ++count;
    return count;
}

// The reverse of ValueIndexOfRow: k counts down over rows with slots. In a table whose row 1 has
// no slot, k = 1 drops to 0 at row 0, passes over row 1 and returns row 2.
int CSimulation::RowOfValue(int k) const {
    if (m_info == nullptr || k < 0) return -1;
    for (int row = 0; row < m_info->rowCount; ++row) {
        if (!RowHasValueSlot(m_info->rows[row])) continue;
        if (k == 0) return row;
        --k;
    }
    return -1;
}

// Gives the parameter as it appears on a card; a value that is not specified gives an empty text.
// A true boolean is written as its row's name, a false one as nothing. The row lookup needs no
// check there, since FindParam has already found the same id.
std::string CSimulation::GetParamText(int id) const {
    const CValue* value = FindParam(id);
    if (value == nullptr || !value->IsSpecified()) return {};
    switch (value->GetKind()) {
        case kValueBool:
            return value->GetInteger() == 1 ? m_info->rows[FindRowById(id)].name : std::string();
        case kValueInteger:
        case kValueReal:
        case kValueArray:
            return TrimRightSimulation(value->GetText());
        default:
            return value->GetText();
    }
}

// The blank is there even when the text is empty, so a missing parameter gives " ". Code that
// tests for emptiness must trim first.
std::string CSimulation::GetParamTextSpaced(int id) const { return " " + GetParamText(id); }

// Differs from GetParamText in two ways: a value that is not boolean is returned even when it is
// not specified, and a true flag comes with a leading blank. The texts "true" and "t" count as
// true alongside the integer 1.
std::string CSimulation::GetFlagText(int id) const {
    const CValue* value = FindParam(id);
    if (value == nullptr) return {};
    if (value->GetKind() != kValueBool) return value->GetText();
    const bool isTrue = value->IsSpecified() &&
                        (value->GetInteger() == 1 || EqualsNoCase(value->GetRawText(), "true") ||
                         EqualsNoCase(value->GetRawText(), "t"));
    return isTrue ? std::string(" ") + m_info->rows[FindRowById(id)].name : std::string();
}

// Stricter than GetFlagText: the text "t" alone is not enough here.
bool CSimulation::IsParamTrue(int id) const {
    const CValue* value = FindParam(id);
    return value != nullptr && value->GetKind() == kValueBool && value->IsSpecified() &&
           (value->GetInteger() == 1 || EqualsNoCase(value->GetRawText(), "true"));
}

// Returns whether the name was recognised, not whether something was stored: a row without a value
// slot still gives true.
bool CSimulation::SetParamByName(const std::string& name, const std::string& text) {
    const int row = FindRowByName(name);
    // Any text but "false" counts as true, including "0" and an empty text.
    const int flag = EqualsNoCase(text, "false") ? 0 : 1;
    if (EqualsNoCase(name, "enable")) {
        m_enabled = flag;
        return true;
    }
    // Zero when no row matches, so that "graph" and "table" also work by name in a table without
    // such rows.
    const int id = row >= 0 ? m_info->rows[row].id : 0;
    // The id outranks the name: a row called "graph" with id 102 falls through to the table flag
    // below.
    if (id == 101 || (id != 102 && EqualsNoCase(name, "graph"))) {
        m_showGraph = flag;
        return true;
    }
    if (id == 102 || EqualsNoCase(name, "table")) {
        m_showTable = flag;
        return true;
    }
    if (row < 0) return false;
    // The row's own slot: the Monte Carlo rows repeat ids, so a lookup by
    // id could name another row's value.
    const size_t k = static_cast<size_t>(ValueIndexOfRow(row));
    CValue* value =
        RowHasValueSlot(m_info->rows[row]) && k < m_values.size() ? m_values[k] : nullptr;
    if (value != nullptr) {
        if (IsBoolRow(m_info->rows[row]))
            value->SetBool(flag);
        else
            value->Parse(text.c_str());
    }
    return true;
}

bool CSimulation::IsBoolParamByName(const std::string& name) const {
    const int row = FindRowByName(name);
    return row >= 0 && IsBoolRow(m_info->rows[row]);
}

// Works on the existing objects, so pointers to them stay valid. Missing and null entries are
// passed over; CompleteValues is what adds missing ones.
void CSimulation::ResetValuesToDefaults() {
    if (m_info == nullptr) return;
    for (int row = 0; row < m_info->rowCount; ++row) {
        if (!RowHasValueSlot(m_info->rows[row])) continue;
        const size_t k = static_cast<size_t>(ValueIndexOfRow(row));
        if (k >= m_values.size() || m_values[k] == nullptr) continue;
        // The type goes back to the row's own before the parse, because the value may have been
        // given another one since.
        m_values[k]->SetType(
            static_cast<uint16_t>(m_info->rows[row].flags & kAnalysisParamTypeMask));
        m_values[k]->Parse(m_info->defaults[row].defaultText);
    }
}

// Adds defaults for slots beyond the end of a value list that is too short. With five slots and
// three values, slots 3 and 4 are appended; each append lengthens the list, so the next slot again
// falls exactly at its end. Existing entries, null ones included, are not touched.
void CSimulation::CompleteValues() {
    if (m_info == nullptr) return;
    for (int row = 0; row < m_info->rowCount; ++row) {
        if (!RowHasValueSlot(m_info->rows[row])) continue;
        if (static_cast<size_t>(ValueIndexOfRow(row)) >= m_values.size()) AppendDefaultValue(row);
    }
}

// --- helpers of the card writers and set-ups ------------------------------------

std::string CSimulation::Refuse(const std::string& message) {
    Ui::Get().MessageBox(message, MsgButtons::Ok);
    return {};
}

// Builds the output expression. A named output wins over the node pair, and a namedId of 0 means
// the analysis has none.
std::string CSimulation::OutputTerm(int namedId, int posId, int negId,
                                    const char* separator) const {
    const std::string named = namedId != 0 ? GetParamText(namedId) : std::string();
    if (!named.empty()) return m_simIF != nullptr ? m_simIF->ResolveOutputName(named) : named;
    const std::string pos = GetParamText(posId);
    const std::string neg = GetParamText(negId);
    // Node "0" is treated like an empty one, so ground is not written as a second node. Positive
    // "3" with negative "0" gives " V(3) ", "0" with "4" gives " V(0, 4) ", and "3" with "4" uses
    // the caller's separator between them.
    const auto given = [](const std::string& node) { return !node.empty() && node != "0"; };
    if (given(pos) && given(neg)) return " V(" + pos + separator + neg + ") ";
    if (given(neg)) return " V(0, " + neg + ") ";
    return " V(" + pos + ") ";
}

// The order is step type, number of steps, start, stop. "decade", 10, 1 and 1k give "dec  10  1
// 1k", with double blanks because each spaced text brings its own.
std::string CSimulation::SweepText(const SweepParamIds& ids) const {
    return StepTypeText(ids.stepBy) + " " + GetParamTextSpaced(ids.numSteps) + " " +
           GetParamTextSpaced(ids.start) + " " + GetParamTextSpaced(ids.stop);
}

bool CSimulation::SweepSpecified(const SweepParamIds& ids) const {
    return IsSpecified(ids.stepBy) && IsSpecified(ids.numSteps) && IsSpecified(ids.start) &&
           IsSpecified(ids.stop);
}

void CSimulation::FillTimeStep(int tstepId, int tmaxId) {
    CValue* step = FindParam(tstepId);
    // Trimmed, so that a missing maximum leaves the step unspecified
    // instead of making it a blank.
    if (step != nullptr && !step->IsSpecified())
        step->ParseRealCString(Trim(GetParamTextSpaced(tmaxId)));
}

// Device "R1" with property "tc" gives " R1.tc"; without a property the dot is left out too,
// giving " R1".
std::string CSimulation::SteppedItemText(int deviceId, int propertyId) const {
    // The set-up lists offer the temperature by its long name; the engine
    // knows it as "temp", and it has no properties.
    if (EqualsNoCase(TrimmedParamText(deviceId), "temperature")) return " temp";
    const std::string property = TrimmedParamText(propertyId);
    return GetParamTextSpaced(deviceId) + (property.empty() ? std::string() : "." + property);
}

void CSimulation::SelectInitialConditions() {
    if (m_simIF != nullptr) m_simIF->m_icEnabled = 1;
}

// Only the first three characters go on the card, so the leading blank has to be removed before
// the cut: " decade" gives "dec", where cutting first would give " de". Shorter texts pass through
// whole.
std::string CSimulation::StepTypeText(int id) const {
    std::string text = GetParamTextSpaced(id);
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    return text.substr(0, 3);
}

std::string CSimulation::TrimmedParamText(int id) const { return Trim(GetParamText(id)); }

bool CSimulation::IsSpecified(int id) const {
    const CValue* value = FindParam(id);
    return value != nullptr && value->IsSpecified();
}

// Zero also stands for a missing parameter, and the specified flag is not looked at; use
// IsSpecified where the difference matters.
double CSimulation::RealParam(int id) const {
    const CValue* value = FindParam(id);
    return value != nullptr ? value->GetReal() : 0.0;
}

// Like the three setters after it, does nothing when the analysis has no such parameter, so shared
// store code can run on tables that lack some of the ids.
void CSimulation::SetReal(int id, const std::string& text) {
    if (CValue* value = FindParam(id)) value->ParseRealCString(text);
}

void CSimulation::SetString(int id, const std::string& text) {
    if (CValue* value = FindParam(id)) value->AssignString(text);
}

void CSimulation::SetLetterCode(int id, const std::string& text) {
    if (CValue* value = FindParam(id)) value->ParseLetterCode(text.c_str());
}

void CSimulation::SetBool(int id, bool flag) {
    if (CValue* value = FindParam(id)) value->SetBool(flag ? 1 : 0);
}

// Without an engine interface the dialog data keeps the documents it already has.
void CSimulation::LoadDocuments(SetupDocuments& data) const {
    if (m_simIF == nullptr) return;
    data.m_circuitDoc = m_simIF->GetCircuitDoc();
    data.m_netlistDoc = m_simIF->GetNetlistDoc();
}

void CSimulation::LoadOutputChoice(OutputChoice& data, int namedId, int posId, int negId) const {
    data.m_probe = GetParamText(namedId);
    data.m_outPos = GetParamText(posId);
    data.m_outRef = GetParamText(negId);
    // Mode 0 is the named probe and mode 1 the node pair; an empty probe text selects the pair.
    data.m_outputMode = data.m_probe.empty() ? 1 : 0;
}

// Clears the side that was not chosen. A leftover probe name would otherwise win over the nodes in
// OutputTerm and switch the dialog back to mode 0 at the next load.
void CSimulation::StoreOutputChoice(const OutputChoice& data, int namedId, int posId, int negId) {
    const bool probe = data.m_outputMode == 0;
    SetString(namedId, probe ? data.m_probe : std::string());
    SetString(posId, probe ? std::string() : data.m_outPos);
    SetString(negId, probe ? std::string() : data.m_outRef);
}

// A parameter that is not specified arrives as an empty field, not as its default.
void CSimulation::LoadSweep(FrequencySweepFields& data, const SweepParamIds& ids) const {
    data.m_start = GetParamText(ids.start);
    data.m_stop = GetParamText(ids.stop);
    data.m_numSteps = GetParamText(ids.numSteps);
    data.m_stepType = GetParamText(ids.stepBy);
}

void CSimulation::StoreSweep(const FrequencySweepFields& data, const SweepParamIds& ids) {
    SetLetterCode(ids.stepBy, data.m_stepType);
    SetReal(ids.start, data.m_start);
    SetReal(ids.stop, data.m_stop);
    SetReal(ids.numSteps, data.m_numSteps);
}

// The choices run opposite to the flags: 0 means the flag is true, 1 that it is false or missing.
void CSimulation::LoadPlotUnits(PlotUnitChoices& data, int dbId, int degreesId) const {
    data.m_dbOption = IsParamTrue(dbId) ? 0 : 1;
    data.m_degreeOption = IsParamTrue(degreesId) ? 0 : 1;
}

// Only choice 0 stores true; any other number stores false.
void CSimulation::StorePlotUnits(const PlotUnitChoices& data, int dbId, int degreesId) {
    SetBool(dbId, data.m_dbOption == 0);
    SetBool(degreesId, data.m_degreeOption == 0);
}

// Covers the same six flags as StoreInto. A flag added to one must be added to the other, or an
// edit would be lost or overwritten on the way back.
void StateDisplayFlags::LoadFrom(const CSimulation& analysis) {
    m_showNodeVoltages = analysis.m_showNodeVoltages;
    m_showVoltageText = analysis.m_showVoltageText;
    m_showBranchCurrents = analysis.m_showBranchCurrents;
    m_showCurrentText = analysis.m_showCurrentText;
    m_showPartPower = analysis.m_showPartPower;
    m_showPowerText = analysis.m_showPowerText;
}

void StateDisplayFlags::StoreInto(CSimulation& analysis) const {
    analysis.m_showNodeVoltages = m_showNodeVoltages;
    analysis.m_showVoltageText = m_showVoltageText;
    analysis.m_showBranchCurrents = m_showBranchCurrents;
    analysis.m_showCurrentText = m_showCurrentText;
    analysis.m_showPartPower = m_showPartPower;
    analysis.m_showPowerText = m_showPowerText;
}
