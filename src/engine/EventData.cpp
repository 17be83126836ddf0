// The event-driven nodes of a mixed-mode run: the engine's dictionary that
// numbers them and the events between data points. Transient-like runs
// turn the events into traces; other analyses store the levels as analog
// values.
#include "engine/EventData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/AnalysisKind.h"
#include "behaviors/BehPin.h"
#include "behaviors/PrimitiveBehavior.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortChange.h"
#include "digital/TraceWindow.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "model/IntPin.h"
#include "model/Node.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/View.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

// Reads a level character and an optional strength letter: "1R" is level 1, resistive; "0z" is
// level 0, high impedance; a lone "u" is unknown and strong. Any other second character gives
// kStrengthNone, and an empty token gives the default EventState.
EventState DecodeEventState(const std::string& token) {
    EventState state;
    if (token.empty()) return state;
    const char first = token[0];
    state.level =
        (first == 'u' || first == 'U') ? kLevelUnknown : static_cast<LogicLevel>(first - '0');
    if (token.size() == 1) {
        state.strength = kStrengthStrong;
        return state;
    }
    switch (std::toupper(static_cast<unsigned char>(token[1]))) {
        case 'R':
            state.strength = kStrengthResistive;
            break;
        case 'S':
            state.strength = kStrengthStrong;
            break;
        case 'Z':
            state.strength = kStrengthHighZ;
            break;
        default:
            state.strength = kStrengthNone;
            break;
    }
    return state;
}

int64_t EventTicks(double seconds) { return static_cast<int64_t>(seconds * 1e10 + 0.5); }

EventTraces::EventTraces() = default;
EventTraces::~EventTraces() = default;

// Makes the results on first use, so callers always get a usable document. With a circuit they are
// kept at the circuit and outlast this object; a run without one uses a private document owned
// here.
CDigitalSimResDoc& EventTraces::Results(CCktDoc* circuit) {
    if (circuit == nullptr) {
        if (m_own == nullptr) m_own = std::make_unique<CDigitalSimResDoc>();
        return *m_own;
    }
    if (circuit->GetMixedResults() == nullptr) circuit->SetMixedResults(new CDigitalSimResDoc);
    return *circuit->GetMixedResults();
}

// Trace names are compared with case, unlike node, wire and part names in this code, which go
// through EqualsNoCase().
TDigitalSignal* EventTraces::Find(CCktDoc* circuit, const std::string& name) {
    CDigitalSimResDoc& results = Results(circuit);
    for (int i = 0; i < results.GetTraceCount(); ++i)
        if (TDigitalSignal* t = results.TraceAt(i); t != nullptr && t->GetName() == name) return t;
    return nullptr;
}

TDigitalSignal& EventTraces::FindOrAdd(CCktDoc* circuit, const std::string& name, bool shown,
                                       int32_t bits) {
    // A trace that exists is returned as it is; `shown` and `bits` count only for a new one.
    if (TDigitalSignal* found = Find(circuit, name)) return *found;
    // Made as the settings the circuit keeps for a trace of that name say.
    TDigitalSignal& trace = *Results(circuit).AddSignal(name, bits, -1, shown ? 1 : 0);
    if (bits <= 1) trace.bitCount = 1;
    return trace;
}

std::map<std::string, std::string>& EventTraces::IndexToName(CCktDoc* circuit) {
    return Results(circuit).nameMap;
}

void EventTraces::Restart(CCktDoc* circuit, const std::string& title) {
    CDigitalSimResDoc& results = Results(circuit);
    // The windows of the run before no longer follow these results; its
    // timing windows give way to the new run's as its graphs do.
    for (CGraphDoc* graph : std::vector<CGraphDoc*>(results.GetGraphDocs())) {
        // The loop walks a copy of the list, because DetachGraphDoc() below takes graphs out of
        // the original.
        if (graph == nullptr) continue;
        if (graph->GetDigitalResults() == &results) graph->SetDigitalResults(nullptr, {});
        results.DetachGraphDoc(graph);
        CView* timing = graph->FindTimingView();
        CFrameWnd* frame = timing != nullptr ? timing->GetParentFrame() : nullptr;
        // A graph without a timing window only loses its link to these results and stays open.
        if (frame == nullptr) continue;
        graph->SetModifiedFlag(false);
        graph->m_forceClose = true;
        graph->m_replacedByRun = true;
        frame->PostClose();
    }
    results.ClearTraces();
    results.lastDrawn.clear();
    results.title = title;
    runNumber = 0;
    endTime = 0;
    endTimeExact = 0.0;
}

namespace {

// The first curve keeps the plain name and later ones get their number: "OUT", then "OUT_1",
// "OUT_2". Names and dictionary indices use the same suffix, so the curves of a stepped run stay
// apart in one results document.
std::string RunSuffix(int run) { return run > 0 ? "_" + std::to_string(run) : std::string(); }

bool TransientLike(const CSimulationResult* result) {
    // A missing result counts as transient, so events can still be recorded as traces without an
    // analog result. Callers that go on to use the result rely on this answer for null.
    if (result == nullptr) return true;
    const int32_t kind = result->GetKind();
    return kind == kAnalysisTran || kind == kAnalysisParamTran || kind == kAnalysisMcTran;
}

// "<part>_<digit>..." names a part's own trace.
bool NamesPartTrace(const std::string& name, std::string& part) {
    // The first underscore followed by a digit decides: "U2_A_3" gives the part "U2_A", while
    // "CLK_A" names no part. The bound i + 1 < size also covers an empty name, and `part` is left
    // untouched when nothing matches.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '_' && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
            part = name.substr(0, i);
            return true;
        }
    }
    return false;
}

// The result has exactly `count` entries however short the row is, so callers can index it without
// checking its size.
std::vector<std::string> Tokens(std::string_view row, int count) {
    std::vector<std::string> out;
    size_t pos = 0;
    char stop = 0;
    for (int i = 0; i < count; ++i) out.push_back(ReadTokenFromBuffer(row, pos, stop));
    return out;
}

// The parts with a pin on the node (each once, in the order of its wires
// and their pins); only the wires of that name when one is given.
std::vector<CPart*> PartsOnNode(const CNode& node, const std::string* wireName = nullptr) {
    std::vector<CPart*> parts;
    for (CWire* wire : node.wires) {
        if (wire == nullptr || (wireName != nullptr && !EqualsNoCase(wire->name, *wireName)))
            continue;
        for (int i = 0; i < wire->GetPinCount(); ++i) {
            CIntPin* pin = wire->GetPin(i);
            auto* part = pin != nullptr ? dynamic_cast<CPart*>(pin->GetPart()) : nullptr;
            // Parts without a behavior are left out here, which is why callers dereference
            // GetBehavior() without a test.
            if (part != nullptr && part->GetBehavior() != nullptr &&
                std::find(parts.begin(), parts.end(), part) == parts.end())
                parts.push_back(part);
        }
    }
    return parts;
}

bool RecordsItsNode(const CBehavior& behavior) {
    return behavior.IsDigitalSource() || behavior.IsDigitalProbe();
}

// The node of that name among the circuit's nodes.
CNode* FindEventNode(CCktDoc& circuit, const std::string& name) {
    for (CElementInList* element : circuit.GetNodes()) {
        auto* candidate = dynamic_cast<CNode*>(element);
        if (candidate != nullptr && EqualsNoCase(candidate->name, name)) return candidate;
    }
    return nullptr;
}

// A marker takes a trace when it sits on digital wires only.
bool MarkerOnDigitalWires(const CPart& part) {
    // The part must have a behavior; TakesProbeTrace() checks that first. Unconnected pins are
    // passed over, but a marker with no wire at all gets false, as does one with a single wire
    // that is not all digital.
    const CBehavior* behavior = part.GetBehavior();
    bool any = false;
    for (const CBehPin* pin : behavior->Pins()) {
        const CWire* wire = pin != nullptr ? pin->GetWire(0) : nullptr;
        if (wire == nullptr) continue;
        if (!wire->IsAllDigital()) return false;
        any = true;
    }
    return any;
}

bool TakesProbeTrace(const CPart& part) {
    const CBehavior* behavior = part.GetBehavior();
    if (behavior == nullptr) return false;
    return behavior->IsDigitalProbe() || (part.IsMarker() && MarkerOnDigitalWires(part));
}

int32_t PinCount(const CPart& part) {
    return static_cast<int32_t>(part.GetBehavior()->Pins().size());
}

}  // namespace

CPartBase* CCktDoc::FindProbePartByName(const std::string& name) const {
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        const CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr) continue;
        // Digital sources are not found by this search; it considers digital probes and markers
        // only.
        if (!behavior->IsDigitalProbe() && !part->IsMarker()) continue;
        if (EqualsNoCase(part->GetInstanceName(), name)) return part;
    }
    return nullptr;
}

void CIPCSrvDoc::OnEventListRow(EngineListMode mode, std::string_view row, bool) {
    m_echoLine = 0;
    if (mode == EngineListMode::EventDictionary) ReadEventDictionaryRow(row);
    if (mode == EngineListMode::EventData) ReadEventDataRow(row);
}

void CIPCSrvDoc::OnEventDictionary() {
    // Indices are valid for one dictionary only, so both lookups are emptied before its rows
    // arrive.
    m_eventNames.clear();
    m_eventNodes.clear();
    if (m_simIF != nullptr && m_simIF->GetCurrentResult() != nullptr)
        m_resultsDoc = m_simIF->GetCurrentResult()->GetDocument();
    // Other analyses need no traces: their rows only fill m_eventNames, under which the levels are
    // stored later.
    if (!TransientLike(m_currentResult)) return;
    CDigitalSimResDoc& results = m_eventTraces.Results(m_circuitDoc);
    // When traces are already being received, the dictionary belongs to a further curve, and
    // skipping Restart() keeps the traces of the curves before it.
    if (!ReceivingEventTraces()) {
        // The first dictionary of an analysis: its traces are new ones.
        m_eventTraces.Restart(m_circuitDoc,
                              m_currentResult != nullptr ? m_currentResult->GetTitle() : "");
        m_eventResultsOf = m_resultsDoc;
        m_eventTracesStarted = true;
    }
    if (m_circuitDoc == nullptr) return;
    if (CView* timing = results.GetTimingView())
        TraceWindowHost::Get().RaiseFrame(*timing);
    else
        m_circuitDoc->OpenTraceWindowOn(results);
}

void CIPCSrvDoc::ReadEventDictionaryRow(std::string_view row) {
    const std::vector<std::string> t = Tokens(row, 3);
    std::string index = t[0];
    std::string name = t[1];
    CNode* node = nullptr;
    bool probed = false;
    if (m_circuitDoc != nullptr) {
        node = FindEventNode(*m_circuitDoc, name);
        if (node != nullptr) {
            // Kept under the plain index, before the run suffix is added below, because the event
            // rows look nodes up by the index as the engine sends it.
            m_eventNodes[index] = node;
            // Only wires that bear this very name count, since wires of one node can have
            // different names. The outcome decides whether a new trace starts out shown.
            for (CPart* part : PartsOnNode(*node, &name))
                probed = probed || RecordsItsNode(*part->GetBehavior()) || part->IsMarker();
        }
    }
    CSimulationResult* result = m_currentResult;
    if (TransientLike(result)) {
        // The curve being received: its traces are its own.
        const std::string suffix = RunSuffix(EngineRun.reception.steppedRun);
        // In curve 2, index "5" with name "OUT" is entered as "5_2" for "OUT_2".
        name += suffix;
        index += suffix;
        std::string partName;
        CPartBase* source = nullptr;
        // Tests the name as received. With the run suffix added, a plain "OUT_2" would pass for a
        // trace of a part called "OUT".
        const bool partTrace = NamesPartTrace(t[1], partName);
        if (partTrace && m_circuitDoc != nullptr)
            source = m_circuitDoc->FindProbePartByName(partName);
        // The loop does not stop at a match, so with several sources or probes on the node the
        // last one becomes the trace's source.
        if (source == nullptr && !partTrace && node != nullptr) {
            for (CPart* part : PartsOnNode(*node))
                if (RecordsItsNode(*part->GetBehavior())) source = part;
        }
        TDigitalSignal& trace = m_eventTraces.FindOrAdd(m_circuitDoc, name, !partTrace && probed);
        if (partTrace)
            trace.sourcePartName = partName;
        else if (source != nullptr)
            trace.SetSourceName(source);
        m_eventTraces.IndexToName(m_circuitDoc)[index] = name;
        GiveTracesToGraphs(m_eventTraces.Results(m_circuitDoc));
        return;
    }
    // Reached by the analyses that store levels as analog values. The name has no run suffix here;
    // ReadEventDataRow() passes the curve number along when it stores a value.
    m_eventNames[index] = name;
    if (m_simIF != nullptr)
        if (TSignal* s = m_simIF->FindOrCreateSignal(m_kind, name, m_runIndex)) s->SetLabel(name);
}

TDigitalSignal* CIPCSrvDoc::ProbeTrace(CDigitalSimResDoc& results, CPart& part) {
    // The name depends on m_eventTraces.runNumber, so callers must set that to the current curve
    // before they come here. The part must have a behavior.
    const std::string name = part.GetInstanceName() + RunSuffix(m_eventTraces.runNumber);
    CBehavior* behavior = part.GetBehavior();
    // The signal linked to the behavior saves a search for each event. It is used only if both its
    // name and its results document still fit, as a new curve changes the name and another run may
    // use other results.
    auto* remembered = dynamic_cast<TDigitalSignal*>(behavior->GetLinkedSignal());
    if (remembered != nullptr && remembered->GetName() == name &&
        remembered->GetResultsDoc() == &results)
        return remembered;
    TDigitalSignal* trace = m_eventTraces.Find(m_circuitDoc, name);
    if (trace == nullptr) {
        // A probe with several pins gets one bit per pin and is shown as a decimal bus: four pins
        // make a 4-bit trace. With one pin it is a single-bit trace.
        const int32_t pins = PinCount(part);
        trace = &m_eventTraces.FindOrAdd(m_circuitDoc, name, true, pins);
        trace->busMode = pins > 1 ? kTraceDecimal : kTraceSingleBit;
    }
    trace->SetSourceName(&part);
    behavior->LinkSignal(trace);
    GiveTracesToGraphs(results);
    return trace;
}

void CIPCSrvDoc::OnEndEventDictionary() {
    if (m_circuitDoc == nullptr || !ReceivingEventTraces()) return;
    CDigitalSimResDoc& results = m_eventTraces.Results(m_circuitDoc);
    // Has to come before the loop, since ProbeTrace() puts this number into the names.
    m_eventTraces.runNumber = EngineRun.reception.steppedRun;
    for (CElementInList* element : m_circuitDoc->GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part != nullptr && TakesProbeTrace(*part)) ProbeTrace(results, *part);
    }
    // Done after the loop, when the traces of this dictionary have been made.
    m_circuitDoc->RestoreDigitalTraceSettings();
    GiveTracesToGraphs(results);
}

void CIPCSrvDoc::GiveTracesToGraphs(CDigitalSimResDoc& results) {
    // This method runs again after each new trace, so graphs that already have digital results are
    // skipped and none is attached twice.
    if (m_resultsDoc != nullptr && ReceivingEventTraces()) {
        for (CGraphDoc* graph : m_resultsDoc->GetGraphs()) {
            // A table of the analog result lists its points, not events.
            if (graph == nullptr || graph->m_graphKind == kGraphTable ||
                graph->GetDigitalResults() != nullptr)
                continue;
            graph->SetDigitalResults(&results, results.title);
        }
    }
    for (CGraphDoc* graph : std::vector<CGraphDoc*>(results.GetGraphDocs())) {
        if (graph == nullptr) continue;
        // A graph that shows a trace of the name records into the same
        // list from now on.
        for (int i = 0; i < results.GetTraceCount(); ++i) {
            TDigitalSignal* trace = results.TraceAt(i);
            if (trace == nullptr) continue;
            auto* shown = dynamic_cast<TDigitalSignal*>(graph->FindDigitalSignal(trace->GetName()));
            // A graph may hold the very trace of these results, which must not share a history
            // with itself; orphaned traces are left alone.
            if (shown != nullptr && shown != trace && !shown->IsOrphaned()) {
                shown->ShareHistory(*trace);
                // A graph trace still set to single-bit display takes over the bus mode once the
                // recorded trace is wider than one bit; any other mode set on it stays.
                if (trace->bitCount > 1 && shown->busMode == kTraceSingleBit)
                    shown->busMode = trace->busMode;
            }
        }
        graph->MergeDigitalSignals(&results);
    }
}

void CIPCSrvDoc::ReadEventDataRow(std::string_view row) {
    ReceptionState& rx = EngineRun.reception;
    // A row holds the dictionary index, the time in seconds and the state.
    const std::vector<std::string> t = Tokens(row, 3);
    const double seconds = std::strtod(t[1].c_str(), nullptr);
    const EventState state = DecodeEventState(t[2]);
    const int64_t ticks = EventTicks(seconds);
    CSimulationResult* result = m_currentResult;
    // TransientLike() is true for a null result, which ends the test before GetKind() is called.
    // For the same reason the analog branch at the end can use `result` without a check.
    const bool traces = TransientLike(result) || result->GetKind() == kAnalysisDcOp ||
                        result->GetKind() == kAnalysisDcSweep;
    if (traces) {
        // Only the results of this session's analysis take its events.
        if (!ReceivingEventTraces()) return;
        CDigitalSimResDoc& results = m_eventTraces.Results(m_circuitDoc);
        // Set before any trace is looked up, because ReplayOnNode() reaches ProbeTrace(), which
        // names traces by it.
        m_eventTraces.runNumber = rx.steppedRun;
        const std::string suffix = RunSuffix(m_eventTraces.runNumber);
        std::string index = t[0] + suffix;
        std::map<std::string, std::string>& names = m_eventTraces.IndexToName(m_circuitDoc);
        auto found = names.find(index);
        // A later curve may send events without having listed the index in a dictionary of its
        // own. The name is then derived from the first curve's entry: in curve 2, index "7" known
        // as "CLK" gets the trace "CLK_2" and the entry "7_2", so this happens once per index and
        // curve.
        if (found == names.end() && m_eventTraces.runNumber >= 1) {
            const auto plain = names.find(t[0]);
            if (plain != names.end()) {
                const std::string name = plain->second + suffix;
                m_eventTraces.FindOrAdd(m_circuitDoc, name, true);
                found = names.emplace(index, name).first;
                GiveTracesToGraphs(results);
            }
        }
        // An index still unknown records nothing here, yet its node is updated below if the
        // dictionary matched it to one.
        if (found != names.end()) {
            if (TDigitalSignal* trace = m_eventTraces.Find(m_circuitDoc, found->second)) {
                const CPartBase* source = trace->FindSourcePart();
                const auto* placed = dynamic_cast<const CPart*>(source);
                // The change is marked as driven only when the trace's source is a placed digital
                // source; a missing source part gives null in the cast and so 0.
                const bool driven = placed != nullptr && placed->GetBehavior() != nullptr &&
                                    placed->GetBehavior()->IsDigitalSource();
                trace->AppendChange(ticks, state.level, 0, state.strength, driven ? 1 : 0);
            }
        }
        if (const auto node = m_eventNodes.find(t[0]); node != m_eventNodes.end())
            ReplayOnNode(*node->second, ticks, state);
        // The end is set a ninth beyond the event, which leaves room to its right: an event at
        // tick 900 gives an end of 1000 and so lies at nine tenths of the span.
        m_eventTraces.endTimeExact = static_cast<double>(ticks) * 1.1111111111111112;
        m_eventTraces.endTime = static_cast<int64_t>(m_eventTraces.endTimeExact);
        results.currentTime = m_eventTraces.endTime;
        results.AdvanceViews(m_eventTraces.endTimeExact);
        return;
    }
    const auto name = m_eventNames.find(t[0]);
    if (name == m_eventNames.end()) {
        // An unknown index ends the list.
        CIPCSrvView::CloseEventData();
        return;
    }
    // Analog values have no unknown state, so it is stored halfway between the levels: 0, 1 and
    // unknown become 0, 1 and 0.5.
    const double value = state.level == kLevelUnknown ? 0.5 : state.level;
    result->SetSignalValue(result->MakeSignalName(name->second, rx.steppedRun), value,
                           rx.pointIndex, 0);
}

void CIPCSrvDoc::ReplayOnNode(CNode& node, int64_t ticks, const EventState& state) {
    // The schematic shows the node's new state on its wires.
    for (CWire* wire : node.wires) {
        // The wires are set before the probes are asked, as GetDigitalValue() is given no state
        // and has to find it by itself.
        if (wire == nullptr) continue;
        wire->level = state.level;
        wire->strength = state.strength;
    }
    m_nodeStatesChanged = true;
    if (m_circuitDoc == nullptr) return;
    CDigitalSimResDoc& results = m_eventTraces.Results(m_circuitDoc);
    for (CPart* part : PartsOnNode(node)) {
        auto* probe = dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior());
        if (probe == nullptr || !probe->IsDigitalProbe()) continue;
        // A probe records what its node carries, as driven.
        if (TDigitalSignal* trace = ProbeTrace(results, *part)) {
            // The value comes from the probe and not from `state`, because a probe with several
            // pins covers more than this one node.
            int64_t value = 0;
            int16_t strength = 0;
            probe->GetDigitalValue(value, strength);
            trace->AppendChange(ticks, value, 0, strength, 1);
        }
    }
}

void CIPCSrvDoc::ShowNodeStates() {
    // Many events lead to one redraw: each only sets the flag, and the first call after them
    // clears it and repaints the sheet. Without a circuit the flag stays set.
    if (!m_nodeStatesChanged || m_circuitDoc == nullptr) return;
    m_nodeStatesChanged = false;
    if (SchematicViewLink* view = m_circuitDoc->GetViewLink()) view->InvalidateAll();
}

void CIPCSrvDoc::OnEndEventData() {
    // Wires coloured by their levels follow the run as it goes; otherwise
    // the sheet shows the states when the run ends.
    if (m_circuitDoc != nullptr && m_circuitDoc->colorWiresByValue) ShowNodeStates();
    // An operating point has a single voltage per node, which the sheet can show as soon as the
    // events are in. This is done only for a run with m_fromCircuit set.
    if (m_kind == kAnalysisDcOp && m_circuitDoc != nullptr && m_fromCircuit != 0)
        m_circuitDoc->ShowNodeVoltages(m_runIndex, 0);
}
