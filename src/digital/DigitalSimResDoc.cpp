// The results document's life, its trace list and its graph documents.
#include "digital/DigitalSimResDoc.h"

#include <algorithm>
#include <cmath>

#include "app/ResultsDocuments.h"
#include "behaviors/Behavior.h"
#include "digital/DigitalGraphView.h"
#include "digital/DigitalModel.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocHooks.h"
#include "graphdoc/GraphDocView.h"
#include "model/DrawRoutines.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/SimResParent.h"

// Keeps the digital traces of a run, finds or creates them for parts and named signals, and feeds
// the graph documents that draw them. A list slot holds one reference on its trace and may be
// null, so the loops skip nulls. Attached graphs are plain pointers that the graph hooks add and
// remove, and lastDrawn remembers how far each has been drawn, so that a running simulation draws
// just the new stretch. Replay sweeps the traces of another results document to set the wires'
// levels. The template is a reduced copy of the settings, which AddSignal consults by name.
Z9_IMPLEMENT_SERIAL(CDigitalSimResDoc, CDocument, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CDigSimResTemplate, CDocument, 0x80000000u)

namespace {

constexpr int kNetConnectorClass = 108;
// In seconds: 20 ns, or 200 ticks.
constexpr double kDefaultInterval = 2e-8;

// Graph documents reach the digital results they show through the graph
// hooks: a graph that goes away leaves the results' list, so the results
// never draw into a graph that is gone. Other results go to the hooks
// installed before.
class DigitalResultsGraphHooks : public ChainedGraphDocHooks {
public:
    using ChainedGraphDocHooks::ChainedGraphDocHooks;
    void AttachGraph(CDocument& results, CGraphDoc& graph) override {
        if (auto* digital = dynamic_cast<CDigitalSimResDoc*>(&results))
            digital->AttachGraphDoc(&graph);
        else
            Next().AttachGraph(results, graph);
    }
    void DetachGraph(CDocument& results, CGraphDoc& graph) override {
        if (auto* digital = dynamic_cast<CDigitalSimResDoc*>(&results))
            digital->DetachGraphDoc(&graph);
        else
            Next().DetachGraph(results, graph);
    }
    bool HasGraph(const CDocument& results, const CGraphDoc& graph) const override {
        if (const auto* digital = dynamic_cast<const CDigitalSimResDoc*>(&results))
            return digital->HasGraphDoc(&graph);
        return Next().HasGraph(results, graph);
    }
};

// Runs for every results document constructed, but the static's initializer runs once. A second
// installation would chain the hooks object to itself. The first Install hands over the hooks that
// were in place, which become the next in the chain.
void InstallDigitalGraphHooks() {
    static const bool installed = [] {
        static DigitalResultsGraphHooks hooks(GraphDocHooks::Install(nullptr));
        GraphDocHooks::Install(&hooks);
        return true;
    }();
    (void)installed;
}

// False for a null part too, which GetPartSignal relies on when a trace has no source part.
bool IsNetConnector(const CPartBase* part) {
    const auto* placed = dynamic_cast<const CPart*>(part);
    return placed != nullptr && placed->IsPortPart() &&
           placed->GetModelClass() == kNetConnectorClass;
}

// The internal pins decide if there are some, else the behavior's pin count. Zero means neither is
// known; GetPartSignal then makes a single-bit trace.
int PinCountOf(const CPartBase& part) {
    if (part.GetIntPins() != nullptr && part.GetIntPins()->Group(0).GetSize() > 0)
        return part.GetIntPins()->Group(0).GetSize();
    if (const auto* placed = dynamic_cast<const CPart*>(&part))
        if (placed->GetBehavior() != nullptr) return placed->GetBehavior()->GetPinCount();
    return 0;
}

void ReadFont(Archive& ar, LogFont& font) { CCktDoc::LoadFontFromArchive(ar, font); }
void WriteFont(Archive& ar, const LogFont& font) { CCktDoc::SaveFontToArchive(ar, font); }

// Seconds and ticks are stored side by side and must be set together: IntervalTicks reads the
// first, the dialogs the second.
void InitInterval(CValue& interval) {
    interval.SetReal(kDefaultInterval);
    interval.SetTimeTicks(CValue::TicksFor(kDefaultInterval));
}

// Every element of an array read by a load holds one count.
void CountReadElements(CMyObArray& array) {
    for (CElementInList* e : array)
        if (e != nullptr) e->AddRef();
}

}  // namespace

// One object for the whole program, built on first use. Edits made through the graph settings
// dialog last until the program ends.
DigitalTraceDefaults& DigitalTraceDefaults::Get() {
    static DigitalTraceDefaults defaults = [] {
        DigitalTraceDefaults d;
        d.signalNameFont = d.signalValueFont = d.titleFont = DefaultTextFont();
        return d;
    }();
    return defaults;
}

// A tick is a tenth of a nanosecond: 125 ticks are 12.5 ns.
double TicksToNs(int64_t ticks) { return static_cast<double>(ticks) / 10.0; }

// ---- life --------------------------------------------------------------------------------

CDigitalSimResDoc::CDigitalSimResDoc() {
    m_traces.SetElementClass(Z9_CLASS(TDigitalSignal));
    m_displayList.SetElementClass(Z9_CLASS(TSigDisplay));
    const DigitalTraceDefaults& d = DigitalTraceDefaults::Get();
    // Taken by value, so a later change of the defaults leaves this document's look alone.
    signalNameFont = d.signalNameFont;
    signalValueFont = d.signalValueFont;
    titleFont = d.titleFont;
    signalNameColor = d.signalNameColor;
    signalValueColor = d.signalValueColor;
    titleColor = d.titleColor;
    InitInterval(traceInterval);
    RegisterCommands();
    InstallDigitalGraphHooks();
}

CDigitalSimResDoc::~CDigitalSimResDoc() {
    // Must run while m_graphDocs is still filled, since it also cuts the back pointers of the
    // graphs' own trace copies.
    ClearTraces();
    // Loops over a copy of the list, because DetachGraphDoc erases from m_graphDocs and would
    // upset the iteration if the call led back to it. A graph that has since turned to other
    // results is left alone.
    for (CGraphDoc* graph : std::vector<CGraphDoc*>(m_graphDocs))
        if (graph != nullptr && graph->GetDigitalResults() == this)
            graph->SetDigitalResults(nullptr, {});
    m_graphDocs.clear();
    m_displayList.ReleaseAll();
    ForgetResultsDocument(this);
}

// A frame numbered zero or below may close only when noPrompt is set.
bool CDigitalSimResDoc::CanCloseFrame(int windowNumber) const {
    return windowNumber > 0 || noPrompt != 0;
}

// At 1e10 ticks a second, 2e-8 gives 200. An interval that rounds to zero or less counts as one
// tick, so ClampWindow can divide by it.
int64_t CDigitalSimResDoc::IntervalTicks() const {
    const int64_t ticks = std::llround(traceInterval.GetReal() * 1e10);
    return ticks > 0 ? ticks : 1;
}

void CDigitalSimResDoc::SetIntervalSeconds(double seconds) {
    traceInterval.SetReal(seconds);
    traceInterval.SetTimeTicks(CValue::TicksFor(seconds));
}

// ---- the record --------------------------------------------------------------------------

void CDigitalSimResDoc::Serialize(Archive& ar) {
    // The same version number steers storing and loading: fonts and colors are in the record from
    // 66 on. The two branches must keep the same fields in the same order, or the values after the
    // first difference are read from the wrong place.
    const uint16_t v = FileVersionRead;
    if (ar.IsStoring()) {
        m_traces.Serialize(ar);
        m_displayList.Serialize(ar);
        ar.WriteLong(spareA);
        ar.WriteDWord(background);
        ar.WriteLong(displaySwitches[0]);
        ar.WriteLong(displaySwitches[1]);
        ar.WriteLong(spareB);
        traceInterval.Serialize(ar);
        if (v >= 66) {
            for (const LogFont* f : {&signalNameFont, &signalValueFont, &titleFont})
                WriteFont(ar, *f);
            for (COLORREF c : {signalNameColor, signalValueColor, titleColor}) ar.WriteDWord(c);
        }
        return;
    }
    m_traces.Serialize(ar);
    CountReadElements(m_traces);
    // Loaded traces need their pointer to this document set again here; slots that hold no trace
    // are passed over.
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->SetResultsDoc(this);
    m_displayList.Serialize(ar);
    CountReadElements(m_displayList);
    spareA = ar.ReadLong();
    background = ar.ReadDWord();
    displaySwitches[0] = ar.ReadLong();
    displaySwitches[1] = ar.ReadLong();
    spareB = ar.ReadLong();
    traceInterval.Serialize(ar);
    if (v >= 66) {
        for (LogFont* f : {&signalNameFont, &signalValueFont, &titleFont}) ReadFont(ar, *f);
        for (COLORREF* c : {&signalNameColor, &signalValueColor, &titleColor}) *c = ar.ReadDWord();
    }
}

// ---- trace list --------------------------------------------------------------------------

TDigitalSignal* CDigitalSimResDoc::TraceAt(int index) const {
    // Null for an empty slot or an element of another class, so callers test the result.
    return dynamic_cast<TDigitalSignal*>(m_traces.GetElement(index));
}

// Matches the name or its v() form without regard to case: a trace "CLK" answers to "clk" and
// "V(clk)". Two matches give a warning and null, so null means either none or more than one.
TDigitalSignal* CDigitalSimResDoc::FindSignal(const std::string& key) const {
    TDigitalSignal* found = nullptr;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t == nullptr) continue;
        const std::string name = t->GetName();
        if (!EqualsNoCase(name, key) && !EqualsNoCase("v(" + name + ")", key)) continue;
        if (found != nullptr) {
            ShowMessage("There may be two signals with the same name '" + key +
                            "'.  This may cause problems.  Look at markers and probes and  "
                            "sources for duplicate names and change the names of the markers "
                            "if possible.",
                        MsgButtons::Ok, MsgIcon::Warning);
            return nullptr;
        }
        found = t;
    }
    return found;
}

// Returns the part's trace, creating it if need be. The first pass looks for traces recorded from
// the part, the second for orphans of the same name; running them in this order keeps an orphan
// from winning over the part's own trace.
TDigitalSignal* CDigitalSimResDoc::GetPartSignal(CPartBase* part) {
    if (part == nullptr) return nullptr;
    const std::string name = part->GetInstanceName();
    auto* linked = dynamic_cast<TraceLinkedPart*>(part);
    // A trace retitled in Edit Traces is still the part's: the part finds
    // it by the part it records, never by the title it shows. Only then
    // may a trace of its name whose source part is gone (neither a port
    // nor a net connector) be taken over.
    const auto answers = [&name](const TDigitalSignal& t, bool orphans) {
        return orphans ? EqualsNoCase(t.GetName(), name) && t.FindSourcePart() == nullptr
                       : t.ComesFrom(name);
    };
    for (bool orphans : {false, true}) {
        for (int i = 0; i < m_traces.GetSize(); ++i) {
            TDigitalSignal* t = TraceAt(i);
            if (t == nullptr || !answers(*t, orphans)) continue;
            CPartBase* source = t->FindSourcePart();
            if (source != nullptr && source->IsPortPart())
                if (auto* sourceLink = dynamic_cast<TraceLinkedPart*>(source))
                    sourceLink->SetTraceLink(t);
            // A match is not returned when either side is a net connector. The search goes on, and
            // a call for a net connector therefore always ends in a new trace, even if one of its
            // name exists.
            if (!IsNetConnector(part) && !IsNetConnector(source)) return t;
        }
    }
    auto* trace = new TDigitalSignal;
    trace->SetResultsDoc(this);
    trace->SetName(name);
    trace->negativeLogic =
        linked != nullptr && part->IsPortPart() ? linked->GetInvertedSetting() : 0;
    trace->currentValue = -1;
    trace->SetSourceName(part);
    // The pin count sets the display too: 8 pins give a decimal bus, while 0 or 1 give a
    // single-bit trace.
    const int pins = PinCountOf(*part);
    trace->bitCount = pins;
    if (CDigitalModel* model = part->GetDigitalModel()) model->trace = trace;
    trace->currentTime = 0;
    trace->SetDocument(m_circuit);
    trace->busMode = pins > 1 ? kTraceDecimal : kTraceSingleBit;
    const int index = m_traces.Add(trace);
    trace->SetIndex(index);
    trace->AddRef();
    if (linked != nullptr) linked->SetTraceLink(trace);
    trace->shown = 1;
    // Attached graphs keep their own lists, so each gets its own clone, numbered by its place
    // there and holding its own reference.
    for (CGraphDoc* graph : m_graphDocs) {
        if (graph == nullptr) continue;
        auto* copy = static_cast<TDigitalSignal*>(trace->Clone());
        copy->SetIndex(graph->m_digitalTraces.Add(copy));
        copy->AddRef();
    }
    return trace;
}

// Goes by the recorded source, so a trace retitled by the user is still found.
TDigitalSignal* CDigitalSimResDoc::FindPartTrace(const std::string& partName) const {
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i); t != nullptr && t->ComesFrom(partName)) return t;
    return nullptr;
}

TDigitalSignal* CDigitalSimResDoc::AddSignal(const std::string& name, int32_t bits, int index,
                                             int shownFlag) {
    // An existing signal is returned as it is; bits, index and shownFlag are then ignored.
    if (TDigitalSignal* found = FindSignal(name)) return found;
    auto* trace = new TDigitalSignal;
    trace->SetName(name);
    trace->currentValue = -1;
    trace->currentTime = 0;
    trace->shown = static_cast<int16_t>(shownFlag & 0xFF);
    trace->SetResultsDoc(this);
    int at = index;
    if (at < 0) {
        at = m_traces.Add(trace);
    } else {
        // A given index replaces what stands there. The slot is emptied before the old trace is
        // released, so the list never points at a deleted trace. An index past the end grows the
        // list and can leave null slots before it.
        if (TDigitalSignal* old = TraceAt(at)) {
            m_traces.SetAt(at, nullptr);
            old->Release();
        }
        m_traces.SetAtGrow(at, trace);
    }
    trace->SetIndex(at);
    trace->AddRef();
    if (m_circuit != nullptr && m_circuit->GetTraceTemplate() != nullptr)
        if (TDigitalSignal* saved = m_circuit->GetTraceTemplate()->FindTrace(name))
            saved->CopySettings(*trace);
    // Set after the template step, so width and bus mode follow the bits passed in, whatever a
    // saved trace of that name holds.
    trace->bitCount = bits;
    trace->busMode = bits > 1 ? kTraceDecimal : kTraceSingleBit;
    // Only a signal given a fixed place is announced here; AppendSignal announces its traces
    // whenever there is a parent.
    if (index >= 0 && m_resultsParent != nullptr) m_resultsParent->NotifySignalAdded(*trace);
    return trace;
}

int CDigitalSimResDoc::AppendSignal(TDigitalSignal* trace) {
    trace->SetResultsDoc(this);
    trace->SetResultTitle(title);
    const int index = m_traces.Add(trace);
    trace->SetIndex(index);
    trace->AddRef();
    if (m_resultsParent != nullptr) m_resultsParent->NotifySignalAdded(*trace);
    return index;
}

void CDigitalSimResDoc::RemoveTrace(int index) {
    if (index < 0 || index >= m_traces.GetSize()) return;
    CElementInList* trace = m_traces.GetElement(index);
    if (trace == nullptr) return;
    // Taken out of the list before the release, which may delete it.
    m_traces.RemoveElementAt(index);
    trace->Release();
    traceListChanged = 1;
}

// Goes through the whole list, as several traces can come from one part. Renaming U1 to U2 changes
// both title and source of a trace titled "U1"; one titled "Clock" with source "u1" keeps its
// title and gets the source U2.
bool CDigitalSimResDoc::RenameTrace(const std::string& oldName, const std::string& newName) {
    bool renamed = false;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t == nullptr) continue;
        if (t->GetName() == oldName) {
            t->SetName(newName);
            t->sourcePartName = newName;
            renamed = true;
        } else if (!t->sourcePartName.empty() && EqualsNoCase(t->sourcePartName, oldName)) {
            // A retitled trace keeps its title and follows its part.
            t->sourcePartName = newName;
            renamed = true;
        }
    }
    return renamed;
}

// Positions count from 1 and hidden traces get -1: shown, hidden, shown becomes 1, -1, 2, and the
// result is 2.
int CDigitalSimResDoc::NumberShownTraces() {
    int count = 0;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t == nullptr) continue;
        t->displayPosition = t->shown != 0 ? ++count : -1;
    }
    return count;
}

// Traces are counted, so others may keep one alive after the release below. The pointers back to
// this document are therefore cleared first, in the graphs' copies as well, or they would dangle
// once it is destroyed.
void CDigitalSimResDoc::ClearTraces() {
    m_sourceResults = nullptr;
    currentTime = 0;
    windowStart = 0;
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->SetResultsDoc(nullptr);
    for (CGraphDoc* graph : m_graphDocs) {
        if (graph == nullptr) continue;
        for (CElementInList* e : graph->m_digitalTraces)
            if (auto* t = dynamic_cast<TDigitalSignal*>(e)) t->SetResultsDoc(nullptr);
    }
    m_traces.ReleaseAll();
    nameMap.clear();
}

// The traces and their settings stay. Cursors into the deleted entries are void until StartSweep
// is called again.
void CDigitalSimResDoc::ClearHistories() {
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->History().DeleteAll();
}

// ---- replay ------------------------------------------------------------------------------

void CDigitalSimResDoc::ReplayTraces() {
    if (m_circuit == nullptr || m_sourceResults == nullptr) return;
    for (CElementInList* e : m_circuit->GetWires()) {
        if (auto* wire = dynamic_cast<CWire*>(e)) {
            wire->level = kLevelUndriven;
            wire->strength = kStrengthNone;
        }
    }
    CDigitalSimResDoc& q = *m_sourceResults;
    // If no recorded change is marked as driving, the marks can't tell drivers apart, and every
    // change is then taken as one that drives.
    bool noDrivers = true;
    for (int i = 0; i < q.GetTraceCount() && noDrivers; ++i)
        if (TDigitalSignal* u = q.TraceAt(i))
            for (const auto& change : u->History().GetEntries())
                if (change->drives != 0) noDrivers = false;
    for (int i = 0; i < q.GetTraceCount(); ++i)
        if (TDigitalSignal* u = q.TraceAt(i)) u->StartSweep();
    // Steps from one change time to the next, as the trace table does, but writes to wires. It
    // uses the cursors and current values of the source results' traces, not of this document's.
    // The last step leaves the wires at their final recorded levels.
    int64_t t = 0;
    for (;;) {
        bool drive = false;
        bool later = false;
        int64_t next = INT64_MAX;
        for (int i = 0; i < q.GetTraceCount(); ++i) {
            TDigitalSignal* u = q.TraceAt(i);
            if (u == nullptr) continue;
            const auto end = u->History().GetEntries().end();
            bool changedNow = false;
            while (u->cursor != end && (*u->cursor)->time <= t) {
                const CPortChange& c = **u->cursor;
                if (c.time == t) {
                    u->currentValue = c.value;
                    u->currentStrength = c.strength;
                    u->currentTime = c.time;
                    changedNow = true;
                    if (c.drives != 0 || noDrivers) drive = true;
                }
                ++u->cursor;
            }
            if (drive && changedNow && u->recordedWire != nullptr) {
                u->recordedWire->level = static_cast<int16_t>(u->currentValue & 0xFFFF);
                u->recordedWire->strength = static_cast<int16_t>(u->currentStrength);
            }
            if (u->cursor != end) {
                later = true;
                next = std::min(next, (*u->cursor)->time);
            }
        }
        if (!later) break;
        t = next;
    }
}

// ---- graph documents ---------------------------------------------------------------------

void CDigitalSimResDoc::AttachGraphDoc(CGraphDoc* graph) {
    // Attaching twice adds no second entry, but the graph's title is brought up to date each time.
    if (graph == nullptr) return;
    if (!HasGraphDoc(graph)) m_graphDocs.push_back(graph);
    graph->m_resultName = title;
    graph->SetDigitalResults(this, title);
}

void CDigitalSimResDoc::DetachGraphDoc(CGraphDoc* graph) {
    std::erase(m_graphDocs, graph);
    // The entry is keyed by address. Left behind, it could give a new graph at the same address
    // the old one's drawing position.
    lastDrawn.erase(graph);
}

bool CDigitalSimResDoc::HasGraphDoc(const CGraphDoc* graph) const {
    return std::find(m_graphDocs.begin(), m_graphDocs.end(), graph) != m_graphDocs.end();
}

CGraphDoc* CDigitalSimResDoc::FirstGraphDoc() const {
    for (CGraphDoc* graph : m_graphDocs)
        if (graph != nullptr) return graph;
    return nullptr;
}

// Extends each graph from where it was last drawn: after 100, a call with 250 makes the view draw
// from 100 to 250, and a graph without an entry starts at 0. With show off, the diagram still
// advances but isn't shown, and the table gets no line.
void CDigitalSimResDoc::AdvanceViews(double ticks, bool show) {
    for (CGraphDoc* graph : m_graphDocs) {
        if (graph == nullptr) continue;
        auto drawn = lastDrawn.find(graph);
        const double from = drawn != lastDrawn.end() ? drawn->second : 0.0;
        if (CDigitalGraphView* view = DigitalGraphViewOf(graph->FindTimingView())) {
            currentTime = static_cast<int64_t>(ticks);
            view->AdvanceTo(ticks, from);
            if (show) view->ShowAdvance();
        }
        // A table follows the run at each time shown: the lines of the steps
        // of a slice are appended, and painted where they are in view, at its
        // end.
        if (GraphDocView* table = show ? GraphDocViewOf(graph->FindTableView()) : nullptr)
            table->AppendPoint(true);
        lastDrawn[graph] = ticks;
    }
}

// The first attached graph with a timing view wins, so with several open, the commands and the
// window clamp work on that one.
CView* CDigitalSimResDoc::GetTimingView() const {
    for (CGraphDoc* graph : m_graphDocs)
        if (CView* view = graph != nullptr ? graph->FindTimingView() : nullptr) return view;
    return nullptr;
}

CView* CDigitalSimResDoc::GetTableView() const {
    for (CGraphDoc* graph : m_graphDocs)
        if (CView* view = graph != nullptr ? graph->FindTableView() : nullptr) return view;
    return nullptr;
}

void CDigitalSimResDoc::RefreshGraphDocs() {
    for (CGraphDoc* graph : m_graphDocs) {
        if (graph == nullptr) continue;
        graph->UpdateAllViews(nullptr);
        if (CDigitalGraphView* view = DigitalGraphViewOf(graph->FindTimingView())) view->Redraw();
        // The full redraw covers the run up to currentTime, so the next AdvanceViews continues
        // from there.
        lastDrawn[graph] = static_cast<double>(currentTime);
    }
}

// Puts the window back to the start and gives the graphs the range from 0 to currentTime. The
// run's end is kept and nothing is redrawn here.
void CDigitalSimResDoc::RewindGraphDocs() {
    windowStart = 0;
    timingFitPending = true;
    for (CGraphDoc* graph : m_graphDocs) {
        if (graph == nullptr) continue;
        graph->m_traceStartTime = 0;
        graph->m_traceEndTime = currentTime;
        graph->m_traceDataEnd = static_cast<double>(currentTime);
        lastDrawn[graph] = static_cast<double>(currentTime);
    }
}

void CDigitalSimResDoc::InvalidateTimingViews() {
    for (CGraphDoc* graph : m_graphDocs)
        if (CDigitalGraphView* view =
                graph != nullptr ? DigitalGraphViewOf(graph->FindTimingView()) : nullptr)
            view->Redraw();
}

void CDigitalSimResDoc::RebuildTables() {
    for (CGraphDoc* graph : m_graphDocs)
        if (GraphDocView* table = graph ? GraphDocViewOf(graph->FindTableView()) : nullptr)
            table->RebuildTable();
}

// ---- the settings copy -------------------------------------------------------------------

CDigSimResTemplate::CDigSimResTemplate() {
    m_traces.SetElementClass(Z9_CLASS(TDigitalSignal));
    m_displayList.SetElementClass(Z9_CLASS(TSigDisplay));
    // Starts from the same defaults as a results document, but registers no commands and installs
    // no hooks.
    const DigitalTraceDefaults& d = DigitalTraceDefaults::Get();
    signalNameFont = d.signalNameFont;
    signalValueFont = d.signalValueFont;
    titleFont = d.titleFont;
    signalNameColor = d.signalNameColor;
    signalValueColor = d.signalValueColor;
    titleColor = d.titleColor;
    InitInterval(traceInterval);
}

CDigSimResTemplate::~CDigSimResTemplate() {
    m_traces.ReleaseAll();
    m_displayList.ReleaseAll();
}

TDigitalSignal* CDigSimResTemplate::TraceAt(int index) const {
    return dynamic_cast<TDigitalSignal*>(m_traces.GetElement(index));
}

// Unlike FindSignal, takes the first match without warning of others and doesn't accept the v()
// form.
TDigitalSignal* CDigSimResTemplate::FindTrace(const std::string& name) const {
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t != nullptr && EqualsNoCase(t->GetName(), name)) return t;
    }
    return nullptr;
}

// Several traces can come from one part. The one still titled like the part is preferred; with
// "Fast" and "CLK" both from CLK, "CLK" is returned. Failing that, the first retitled one serves.
TDigitalSignal* CDigSimResTemplate::FindPartTrace(const std::string& partName) const {
    TDigitalSignal* retitled = nullptr;
    for (int i = 0; i < m_traces.GetSize(); ++i) {
        TDigitalSignal* t = TraceAt(i);
        if (t == nullptr || !t->ComesFrom(partName)) continue;
        if (EqualsNoCase(t->GetName(), partName)) return t;
        if (retitled == nullptr) retitled = t;
    }
    return retitled;
}

void CDigSimResTemplate::SetTraceDocument(CCktDoc* circuit) {
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->SetDocument(circuit);
}

void CDigSimResTemplate::Serialize(Archive& ar) {
    // Not interchangeable with the results document's record: it has no display switches, writes
    // fonts and colors whatever the version, and ends with the view words. Both branches must keep
    // the same order.
    if (ar.IsStoring()) {
        m_traces.Serialize(ar);
        m_displayList.Serialize(ar);
        ar.WriteLong(spareA);
        ar.WriteDWord(background);
        traceInterval.Serialize(ar);
        for (const LogFont* f : {&signalNameFont, &signalValueFont, &titleFont}) WriteFont(ar, *f);
        for (COLORREF c : {signalNameColor, signalValueColor, titleColor}) ar.WriteDWord(c);
        for (int32_t w : viewWords) ar.WriteLong(w);
        return;
    }
    m_traces.Serialize(ar);
    CountReadElements(m_traces);
    m_displayList.Serialize(ar);
    CountReadElements(m_displayList);
    spareA = ar.ReadLong();
    background = ar.ReadDWord();
    traceInterval.Serialize(ar);
    for (LogFont* f : {&signalNameFont, &signalValueFont, &titleFont}) ReadFont(ar, *f);
    for (COLORREF* c : {&signalNameColor, &signalValueColor, &titleColor}) *c = ar.ReadDWord();
    for (int32_t& w : viewWords) w = ar.ReadLong();
}

// Writes no count or index, so the names can be matched to their traces only by order.
void CDigSimResTemplate::WriteSourceNames(Archive& ar) const {
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->WriteSourceName(ar);
}

// Needs m_traces loaded first, with the same traces in the same order as when the names were
// written.
void CDigSimResTemplate::ReadSourceNames(Archive& ar) {
    for (int i = 0; i < m_traces.GetSize(); ++i)
        if (TDigitalSignal* t = TraceAt(i)) t->ReadSourceName(ar);
}
