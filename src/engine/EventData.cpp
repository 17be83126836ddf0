// The event-driven nodes of a mixed-mode run: the engine's dictionary that
// numbers them and the events between data points. Transient-like runs
// turn the events into traces; other analyses store the levels as analog
// values.
#include "engine/EventData.h"

#include <cmath>
#include <cstdlib>

#include "analysis/AnalysisKind.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortChange.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "model/Node.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "model/Wire.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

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

CDigitalSimResDoc& EventTraces::Results(CCktDoc* circuit) {
    if (circuit == nullptr) {
        if (m_own == nullptr) m_own = std::make_unique<CDigitalSimResDoc>();
        return *m_own;
    }
    if (circuit->GetMixedResults() == nullptr) circuit->SetMixedResults(new CDigitalSimResDoc);
    return *circuit->GetMixedResults();
}

TDigitalSignal* EventTraces::Find(CCktDoc* circuit, const std::string& name) {
    CDigitalSimResDoc& results = Results(circuit);
    for (int i = 0; i < results.GetTraceCount(); ++i)
        if (TDigitalSignal* t = results.TraceAt(i); t != nullptr && t->GetName() == name) return t;
    return nullptr;
}

TDigitalSignal& EventTraces::FindOrAdd(CCktDoc* circuit, const std::string& name, bool shown) {
    if (TDigitalSignal* found = Find(circuit, name)) return *found;
    auto* trace = new TDigitalSignal;
    trace->SetName(name);
    trace->shown = shown ? 1 : 0;
    trace->bitCount = 1;
    trace->busMode = kTraceSingleBit;
    Results(circuit).AppendSignal(trace);
    return *trace;
}

std::map<std::string, std::string>& EventTraces::IndexToName(CCktDoc* circuit) {
    return Results(circuit).nameMap;
}

namespace {

std::string RunSuffix(int run) { return run > 0 ? "_" + std::to_string(run) : std::string(); }

bool TransientLike(const CSimulationResult* result) {
    if (result == nullptr) return true;
    const int32_t kind = result->GetKind();
    return kind == kAnalysisTran || kind == kAnalysisParamTran || kind == kAnalysisMcTran;
}

// "<part>_<digit>..." names a part's own trace.
bool NamesPartTrace(const std::string& name, std::string& part) {
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '_' && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
            part = name.substr(0, i);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Tokens(std::string_view row, int count) {
    std::vector<std::string> out;
    size_t pos = 0;
    char stop = 0;
    for (int i = 0; i < count; ++i) out.push_back(ReadTokenFromBuffer(row, pos, stop));
    return out;
}

}  // namespace

void CIPCSrvDoc::OnEventListRow(EngineListMode mode, std::string_view row, bool) {
    m_echoLine = 0;
    if (mode == EngineListMode::EventDictionary) ReadEventDictionaryRow(row);
    if (mode == EngineListMode::EventData) ReadEventDataRow(row);
}

void CIPCSrvDoc::OnEventDictionary() {
    m_eventNames.clear();
    m_eventNodes.clear();
    if (m_simIF != nullptr && m_simIF->GetCurrentResult() != nullptr)
        m_resultsDoc = m_simIF->GetCurrentResult()->GetDocument();
}

void CIPCSrvDoc::ReadEventDictionaryRow(std::string_view row) {
    const std::vector<std::string> t = Tokens(row, 3);
    std::string index = t[0];
    std::string name = t[1];
    CNode* node = nullptr;
    if (m_circuitDoc != nullptr) {
        for (CElementInList* element : m_circuitDoc->GetNodes()) {
            auto* candidate = dynamic_cast<CNode*>(element);
            if (candidate != nullptr && EqualsNoCase(candidate->name, name)) {
                node = candidate;
                break;
            }
        }
        if (node != nullptr) m_eventNodes[index] = node;
    }
    CSimulationResult* result = m_currentResult;
    if (TransientLike(result)) {
        // The curve being received: its traces are its own.
        const int runs = EngineRun.reception.steppedRun;
        name += RunSuffix(runs);
        index += RunSuffix(runs);
        std::string part;
        const bool partTrace = NamesPartTrace(t[1], part);
        TDigitalSignal& trace =
            m_eventTraces.FindOrAdd(m_circuitDoc, name, !partTrace && node != nullptr);
        if (partTrace) trace.sourcePartName = part;
        m_eventTraces.IndexToName(m_circuitDoc)[index] = name;
        return;
    }
    m_eventNames[index] = name;
    if (m_simIF != nullptr)
        if (TSignal* s = m_simIF->FindOrCreateSignal(m_kind, name, m_runIndex)) s->SetLabel(name);
}

void CIPCSrvDoc::ReadEventDataRow(std::string_view row) {
    ReceptionState& rx = EngineRun.reception;
    const std::vector<std::string> t = Tokens(row, 3);
    const double seconds = std::strtod(t[1].c_str(), nullptr);
    const EventState state = DecodeEventState(t[2]);
    const int64_t ticks = EventTicks(seconds);
    CSimulationResult* result = m_currentResult;
    const bool traces = TransientLike(result) || result->GetKind() == kAnalysisDcOp ||
                        result->GetKind() == kAnalysisDcSweep;
    if (traces) {
        m_eventTraces.runNumber = rx.steppedRun;
        const std::string suffix = RunSuffix(m_eventTraces.runNumber);
        std::string index = t[0] + suffix;
        std::map<std::string, std::string>& names = m_eventTraces.IndexToName(m_circuitDoc);
        auto found = names.find(index);
        if (found == names.end() && m_eventTraces.runNumber >= 1) {
            const auto plain = names.find(t[0]);
            if (plain != names.end()) {
                const std::string name = plain->second + suffix;
                m_eventTraces.FindOrAdd(m_circuitDoc, name, true);
                found = names.emplace(index, name).first;
            }
        }
        if (found != names.end()) {
            TDigitalSignal& trace = m_eventTraces.FindOrAdd(m_circuitDoc, found->second, true);
            auto* change = new CPortChange;
            change->Set(ticks, &trace, state.level, 0, state.strength);
            trace.History().AddTail(change);
        }
        if (const auto node = m_eventNodes.find(t[0]); node != m_eventNodes.end()) {
            // The schematic shows the node's new state on its wires.
            for (CWire* wire : node->second->wires) {
                if (wire == nullptr) continue;
                wire->level = state.level;
                wire->strength = state.strength;
            }
        }
        m_eventTraces.endTimeExact = static_cast<double>(ticks) * 1.1111111111111112;
        m_eventTraces.endTime = static_cast<int64_t>(m_eventTraces.endTimeExact);
        return;
    }
    const auto name = m_eventNames.find(t[0]);
    if (name == m_eventNames.end()) {
        // An unknown index ends the list.
        CIPCSrvView::CloseEventData();
        return;
    }
    const double value = state.level == kLevelUnknown ? 0.5 : state.level;
    result->SetSignalValue(result->MakeSignalName(name->second, rx.steppedRun), value,
                           rx.pointIndex, 0);
}

void CIPCSrvDoc::OnEndEventData() {
    if (m_kind == kAnalysisDcOp && m_circuitDoc != nullptr && m_fromCircuit != 0)
        m_circuitDoc->ShowNodeVoltages(m_runIndex, 0);
}
