// The graph document's one binary record: the whole of every graph file and
// the graph records a circuit file embeds. Every field after the version is
// gated on the file-format version so files of every version since 10 load;
// writing always uses the current version. One walk serves both directions.
#include <exception>
#include <memory>
#include <string>

#include "digital/DigitalRun.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/GraphFile.h"
#include "graphview/GraphTextField.h"
#include "platform/FilePaths.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

constexpr const char* kVersionQuestion =
    "File version for R9 Ozavu 2 simulation results document seems incorrect.  Are you sure "
    "that this is the correct document type? (no will abort the open operation)";
constexpr const char* kCrashMessage = "Crashed while serializing simulation results document";

std::string LowerGraphDocFile(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

GraphFileDeclined::GraphFileDeclined()
    : ArchiveError("graph file of an unlikely version not opened") {}

// ---- one walk over the record -----------------------------------------------------------

class GraphFile {
public:
    // The archive's direction decides whether the walk reads or writes, and the version decides
    // which fields take part. Both references must outlive the walk.
    GraphFile(Archive& ar, CGraphDoc& doc, uint16_t version) : m_ar(ar), m_g(doc), m_v(version) {}

    // The record has no field tags, so the order of the calls is the file layout. Moving, adding
    // or dropping one without a version gate shifts every later field of existing files.
    void Walk();

private:
    bool Storing() const { return m_ar.IsStoring(); }
    template <class T>
    void Field(T& value) {
        // The member's type fixes the width in the file, so changing the type of a member passed
        // here changes the format.
        if (Storing())
            m_ar << value;
        else
            m_ar >> value;
    }
    // A 16-bit word held in a wider member.
    template <class T>
    void Word(T& value) {
        // Only the low 16 bits are stored, so values must lie between -32768 and 32767 to come
        // back unchanged.
        if (Storing())
            m_ar.WriteShort(static_cast<int16_t>(value));
        else
            value = static_cast<T>(m_ar.ReadShort());
    }
    // A 16-bit word read as true when non-zero.
    template <class T>
    void ShortFlag(T& value) {
        // Non-zero values are normalised in both directions: a member holding 5 is written as 1
        // and read back as 1.
        if (Storing())
            m_ar.WriteShort(value != 0 ? 1 : 0);
        else
            value = m_ar.ReadShort() != 0 ? 1 : 0;
    }
    void Font(LogFont& font) {
        if (Storing())
            CCktDoc::SaveFontToArchive(m_ar, font);
        else
            CCktDoc::LoadFontFromArchive(m_ar, font);
    }
    void Color(COLORREF& color) {
        if (Storing())
            WriteColorToArchive(m_ar, color);
        else
            ReadColorFromArchive(m_ar, color);
    }
    void Raw(std::array<uint8_t, 8>& block) {
        if (Storing())
            m_ar.WriteRaw(block.data(), block.size());
        else
            m_ar.ReadRaw(block.data(), block.size());
    }

    void LeadingSettings();
    void CarriedValues();
    void Signals();
    void AdoptExpressionResults(size_t first);
    void Traces();
    void DisplaySettings();
    void ViewFlagsAndAnnotations();
    void Annotations(std::vector<Persistent*>& list);

    Archive& m_ar;
    CGraphDoc& m_g;
    const uint16_t m_v;
};

void GraphFile::Walk() {
    // Before version 94 the result stands at the front of the record. From 94 on it arrives
    // through the expressions of the signals, so exactly one of this block and the Signals call
    // below applies to a file.
    if (m_v < 94 && !Storing()) {
        auto* result = m_ar.ReadObjectAs<CSimulationResult>();
        if (result != nullptr) {
            // Adopt takes the object over from the archive's load, and AddRef counts the graph's
            // own hold on it.
            m_ar.Adopt(result);
            result->AddRef();
            m_g.SetSimulationResult(result);
            PendingResult = LiveLink<CSimulationResult>(result);
        }
    }
    LeadingSettings();
    if (!Storing()) {
        m_g.m_loadedFromFile = 1;
        // This finds a result read from the front of the record. For one that comes with the
        // signals, AdoptExpressionResults sets the same two members later.
        if (CSimulationResult* result = m_g.GetSimulationResult()) {
            m_g.m_analysisKind = static_cast<int16_t>(result->GetKind());
            m_g.m_runNumber = result->GetRunNumber();
        }
    }
    CarriedValues();
    if (m_v > 93) {
        Word(m_g.m_rescalePending);
        Signals();
    }
    if (m_v > 99) Traces();
    DisplaySettings();
    if (m_v > 117) ViewFlagsAndAnnotations();
    if (m_v > 120) Word(m_g.m_legendValueFormat);
}

void GraphFile::LeadingSettings() {
    if (m_v > 43 && m_v < 71) {
        int32_t written = 0;
        // Versions 44 to 70 hold the family flag here. Storing goes through a local zero, so the
        // member's value would not be written.
        ShortFlag(Storing() ? written : m_g.m_groupFamilies);
    }
    if (m_v > 48) Word(m_g.m_sharedYScale);
    if (m_v > 60) {
        for (LogFont& font : m_g.m_textFonts) Font(font);
        Font(m_g.m_tableFont);
    }
    if (m_v > 64) {
        // The file lists the axis title colour before the axis colour.
        for (int i : {kMaxMinFont, kLegendFont, kTitleFont, kAxisTitleFont, kAxisFont})
            Color(m_g.m_textColors[static_cast<size_t>(i)]);
    }
    if (m_v > 90) Word(m_g.m_separateYAxes);
    if (m_v > 91) Word(m_g.m_overlapPlots);
    if (m_v > 95) ShortFlag(m_g.m_useDeepSignals);
}

// These fields have no version gate, so they are present in files of every version. The walk only
// moves them between the record and m_carried, and they must keep their order and widths.
void GraphFile::CarriedValues() {
    CGraphDoc::Carried& c = m_g.m_carried;
    Field(c.real1);
    Field(c.real2);
    Field(c.int1);
    Field(c.int2);
    Field(c.int3);
    Raw(c.block1);
    Field(c.real3);
    Field(c.int4);
    Raw(c.block2);
    Field(c.short1);
    Field(c.short2);
}

// Loading works in passes: take the signals over, number and name them, adopt the results behind
// their expressions, then link the index signals. Each pass relies on the ones before it.
void GraphFile::Signals() {
    if (Storing()) {
        std::vector<Persistent*> objects(m_g.m_signals.begin(), m_g.m_signals.end());
        m_ar.WriteObjArray(objects);
        return;
    }
    const std::vector<TSignal*> signals = m_ar.ReadObjArrayAs<TSignal>();
    // Signals already in the graph keep their places. With two present and three read, the new
    // ones get positions 2, 3 and 4.
    const size_t first = m_g.m_signals.size();
    for (TSignal* s : signals) {
        if (s != nullptr) {
            m_ar.Adopt(s);
            // The graph's hold.
            s->AddRef();
        }
        // A null entry is kept as well, so the positions of the signals after it match the file.
        m_g.m_signals.push_back(s);
    }
    for (size_t i = first; i < m_g.m_signals.size(); ++i) {
        TSignal* s = m_g.m_signals[i];
        if (s == nullptr) continue;
        s->SetIndex(static_cast<int>(i));
        // If two signals share a name, the later one holds the entry.
        m_g.m_signalPositions[LowerGraphDocFile(s->GetName())] = static_cast<int>(i);
    }
    AdoptExpressionResults(first);
    TSignal* graphIndex = m_g.GetIndexSignal();
    // Linking waits until all names are entered, so a signal may name an index signal that stands
    // after it in the list.
    for (size_t i = first; i < m_g.m_signals.size(); ++i) {
        TSignal* s = m_g.m_signals[i];
        if (s == nullptr) continue;
        if (m_v >= 90) {
            // A name that is not found leaves the signal without a link.
            const std::string indexName = s->GetIndexName();
            TSignal* index = indexName.empty() ? nullptr : m_g.FindSignal(indexName);
            if (index != nullptr) s->SetIndexSignal(index);
        } else {
            if (graphIndex != nullptr) s->SetIndexSignal(graphIndex);
            s->SetResult(nullptr);
        }
    }
}

// A plot's expression carries the result it reads, written whole at its
// first mention. The graph keeps each such result, and its plots read from
// it again; a graph without a result takes the first as its own.
void GraphFile::AdoptExpressionResults(size_t first) {
    for (size_t i = first; i < m_g.m_signals.size(); ++i) {
        TSignal* s = m_g.m_signals[i];
        CVirtualExpression* e = s != nullptr ? s->GetExpression() : nullptr;
        auto* result = e != nullptr ? dynamic_cast<CSimulationResult*>(e->GetResult()) : nullptr;
        if (result == nullptr) continue;
        // Several plots may read one result. This test lets the first of them adopt it, so the
        // result is counted and listed in m_fileResults once.
        if (m_ar.IsHeldByLoad(result)) {
            m_ar.Adopt(result);
            result->AddRef();
            m_g.m_fileResults.push_back(result);
        }
        // A signal that already has a result keeps it.
        if (s->GetResult() == nullptr) s->SetResult(result);
    }
    if (m_g.GetSimulationResult() == nullptr && !m_g.m_fileResults.empty()) {
        CSimulationResult* result = m_g.m_fileResults.front();
        // A second hold: one count belongs to m_fileResults, this one to the graph's own result.
        result->AddRef();
        m_g.SetSimulationResult(result);
        m_g.m_analysisKind = static_cast<int16_t>(result->GetKind());
        m_g.m_runNumber = result->GetRunNumber();
        // A name read or set earlier wins over the result's title.
        if (m_g.m_resultName.empty()) m_g.m_resultName = result->GetTitle();
    }
}

void GraphFile::Traces() {
    if (Storing()) {
        m_g.m_digitalTraces.Serialize(m_ar);
        return;
    }
    // A read that fails releases what the scratch array adopted.
    auto read = std::make_unique<CMyObArray>();
    read->Serialize(m_ar);
    for (int i = 0; i < read->GetSize(); ++i) {
        CElementInList* trace = read->GetElement(i);
        // Add runs before the null test so that empty slots survive. The position comes from the
        // graph's list, not from i, because that list may already hold traces.
        const int position = m_g.m_digitalTraces.Add(trace);
        if (trace == nullptr) continue;
        trace->SetIndex(position);
        trace->AddRef();
        // Only elements that are signals have a name to be found by; the others are just listed.
        if (auto* named = dynamic_cast<TSignal*>(trace))
            m_g.m_tracePositions[LowerGraphDocFile(named->GetName())] = position;
    }
    // The graph's list holds the traces now; the scratch array lets go of
    // nothing.
    read.release()->DeleteArrayOnly();
}

// Each gate covers the fields that came with one file version. A new field needs a gate of its own
// with a higher version, placed after the existing ones of the walk.
void GraphFile::DisplaySettings() {
    CGraphDoc& g = m_g;
    if (m_v > 100) {
        Word(g.m_hexBusValues);
        Field(g.m_levelsAsHL);
        Field(g.m_pixelsPerInterval);
    }
    if (m_v > 101) Field(g.m_traceDataEnd);
    if (m_v > 107) {
        Color(g.m_defaultTraceColor);
        // Entry 5 of the text colours repeats the default trace colour, so a load has to bring
        // both into step.
        if (!Storing()) g.m_textColors[5] = g.m_defaultTraceColor;
    }
    if (m_v > 108) {
        Field(g.m_logX);
        Field(g.m_logY);
        // Only 0 and 1 are axis modes; anything else is read as linear.
        if (!Storing() && g.m_logY != 0 && g.m_logY != 1) g.m_logY = 0;
        Field(g.m_xAxisLabel);
        Field(g.m_yAxisLabel);
        Field(g.m_graphTitle);
        Color(g.m_backColor);
        // Needs the back colour read just above, and is left out when storing so that saving does
        // not alter the graph's colours.
        if (!Storing()) EnsureColorContrast(g.m_backColor, g.m_axisColor);
        // From version 109 on, the overlap, shared scale and separate axes settings stand in the
        // record twice. LeadingSettings has read them as 16-bit words; the values read here
        // replace those. Both places must stay, or the fields between them shift.
        Field(g.m_overlapPlots);
        Field(g.m_coverAxes);
        Field(g.m_sharedYScale);
        Field(g.m_carried.int5);
        Field(g.m_verticalYText);
        Font(g.m_signalNameFont);
        Font(g.m_signalValueFont);
        Field(g.m_showListing);
        Field(g.m_separateYAxes);
    }
    if (m_v > 113) ShortFlag(g.m_histogram);
    if (m_v > 114) Field(g.m_histogramBins);
    if (m_v > 116) {
        Field(g.m_autoXMax);
        Field(g.m_autoYMax);
        Field(g.m_autoXMin);
        Field(g.m_autoYMin);
        // The limits go maximum before minimum for each axis in turn, while the four automatic
        // flags above list both maxima first.
        for (CValue* limit : {&g.m_xMax, &g.m_xMin, &g.m_yMax, &g.m_yMin}) Field(*limit);
        Field(g.m_autoTraceStart);
        Field(g.m_autoTraceEnd);
        Field(g.m_autoTraceInterval);
        Field(g.m_useTraceInterval);
    }
}

void GraphFile::ViewFlagsAndAnnotations() {
    CGraphDoc& g = m_g;
    std::array<int32_t, 4>& flags = g.m_viewFlags;
    if (Storing()) {
        // The flags stand for table, cartesian or meta, Smith and polar. A meta graph is written
        // as 0, 2, 0, 0 and a polar one as 0, 0, 0, 1.
        flags = {g.m_graphKind == kGraphTable ? 1 : 0,
                 g.m_graphKind == kGraphCartesian ? 1 : (g.m_graphKind == kGraphMeta ? 2 : 0),
                 g.m_graphKind == kGraphSmith ? 1 : 0, g.m_graphKind == kGraphPolar ? 1 : 0};
    }
    for (int32_t& flag : flags) Field(flag);
    if (!Storing()) {
        // If several flags are set, the last test that holds wins: 1, 0, 1, 0 gives a Smith graph.
        // With no flag set the graph keeps the kind it had.
        if (flags[0] != 0) g.m_graphKind = kGraphTable;
        if (flags[1] != 0) g.m_graphKind = kGraphCartesian;
        if (flags[2] != 0) g.m_graphKind = kGraphSmith;
        if (flags[3] != 0) g.m_graphKind = kGraphPolar;
        // Must come after the test of the same flag for non-zero, which has just set the kind to
        // cartesian for a 2.
        if (flags[1] == 2) g.m_graphKind = kGraphMeta;
    }
    Annotations(g.m_textFields);
    Annotations(g.m_polarTextFields);
    Annotations(g.m_smithTextFields);
    if (Storing()) return;
    // A view exists only if a window is already attached to the document. Without one there is no
    // view pointer to set.
    CView* view = g.GetFirstResultView();
    if (view == nullptr) return;
    CView** members[4] = {&g.m_tableView, &g.m_smithView, &g.m_polarView, &g.m_graphView};
    // Gives, for each entry of members, the flag that belongs to it. The flags list the graph view
    // second and members lists it last, so the indexes differ. A meta graph, with flag 2, uses the
    // graph view.
    const int order[4] = {0, 2, 3, 1};
    for (int k = 0; k < 4; ++k) {
        if (flags[static_cast<size_t>(order[k])] == 0) continue;
        *members[k] = view;
        if (GraphDocView* hooks = GraphDocViewOf(view)) hooks->UpdateTitle();
    }
}

void GraphFile::Annotations(std::vector<Persistent*>& list) {
    if (Storing()) {
        // The count is a single 16-bit word, so a list can have at most 65535 entries.
        m_ar.WriteWord(static_cast<uint16_t>(list.size()));
        for (Persistent* field : list) m_ar.WriteObject(field);
        return;
    }
    const uint16_t count = m_ar.ReadWord();
    for (uint16_t i = 0; i < count; ++i) {
        // The views hand every annotation out as a text field.
        Persistent* field = m_ar.ReadObjectAs<CTextField>();
        // Null objects count in the file but are not listed: a count of three with one null adds
        // two fields. Loaded fields are appended to what the list already holds.
        if (field == nullptr) continue;
        m_ar.Adopt(field);
        list.push_back(field);
    }
}

// ---- the document's archive operation ----------------------------------------------------

void CGraphDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // Nested records gate on the read version too while they store.
        FileVersionRead = FileVersionWritten;
        const uint16_t version = FileVersionWritten;
        ar.WriteWord(version);
        GraphFile(ar, *this, version).Walk();
        return;
    }
    // Reset on load only; storing has returned by now.
    m_metaRebuildPending = 0;
    const uint16_t version = ar.ReadWord();
    // Outside 10 to 500 the user decides. After Yes the walk runs with the version as read: 9
    // takes only the ungated fields and the leading result, while 600 passes every "greater than"
    // gate.
    if (version < 10 || version > 500) {
        if (ShowMessage(kVersionQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
            PendingResult = {};
            ProgramErrorFlag = true;
            m_declinedOpen = true;
            // Throwing leaves the whole archive operation at once, before any field of the record
            // is read.
            throw GraphFileDeclined();
        }
    }
    // Nested records gate on the version too, so the scope has to be in place before the walk
    // starts and last until it ends.
    const FileVersionScope scope(version, FileVersionWritten);
    GraphFile(ar, *this, version).Walk();
}

// After a false return, m_declinedOpen tells whether the user said No or the read failed. A failed
// read may leave the document partly filled, since fields are stored as they are read.
bool CGraphDoc::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    m_declinedOpen = false;
    try {
        Archive ar(bytes);
        ar.ReadWhole([&] { Serialize(ar); });
    } catch (const GraphFileDeclined&) {
        return false;
    } catch (const std::exception&) {
        ShowMessage(kCrashMessage, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

// Exceptions from the walk pass through to the caller here, whereas OnSaveDocument reports them
// and returns false.
std::vector<uint8_t> CGraphDoc::SaveToBytes() {
    Archive ar;
    Serialize(ar);
    return ar.Bytes();
}

bool CGraphDoc::OnOpenDocument(const std::string& path) {
    if (!FileExists(path)) {
        ShowMessage(path + " was not found.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = Archive::ReadFile(path);
    } catch (const ArchiveError&) {
        ShowMessage(kCrashMessage, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (!LoadFromBytes(bytes)) return false;
    // Path and modified flag are set only after a complete load. The flag is cleared last, so
    // changes made while loading do not mark the document as edited.
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

// The record is built in memory first and the file is written only after the walk has succeeded.
// If serializing fails, a file already at the path is not touched.
bool CGraphDoc::OnSaveDocument(const std::string& path) {
    Archive ar;
    try {
        Serialize(ar);
    } catch (const std::exception&) {
        ShowMessage(kCrashMessage, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return WriteArchiveFile(ar, path);
}
