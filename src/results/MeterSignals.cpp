// The standard signals of a new result of a circuit: index vector, node
// voltages, sources, meters and markers, and their members for the further
// runs of a stepped or Monte Carlo analysis.
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/Node.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "results/RefCounted.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

constexpr FunctionCode kAddInverseCode = 0;
constexpr FunctionCode kSubtractCode = 21;

using DerivedChoices = CSimulationResult::DerivedChoices;

// Magnitude and phase of a meter's signal for complex results; with both
// of a pair made, each shows as the analysis asks.
void AddDerived(CSimulationResult& result, const CSimulationResult* templateResult,
                const DerivedChoices& c, const std::string& name, const std::string& text,
                CVirtualExpression* leaf) {
    if (!c.complex) return;
    TSignal* magnitude = nullptr;
    TSignal* phase = nullptr;
    result.CreateDerivedSignal(templateResult, name, text, c.pair, c.magnitude, c.decibel, c.phase,
                               c.degrees, true, &magnitude, &phase, leaf);
    if (!c.pair) return;
    if (magnitude != nullptr) magnitude->SetShown(c.magnitude ? 1 : 0);
    if (phase != nullptr) phase->SetShown(c.phase ? 1 : 0);
}

std::string WithRun(const std::string& name, int run) {
    return name + "[" + std::to_string(run) + "]";
}

// The node a part's pin is on: its node name, else its wire's name.
std::string PinNodeName(const CPart& part, int pin) {
    CIntPin* p = part.GetIntPin(pin);
    if (p == nullptr) return {};
    if (!p->nodeName.empty() || p->GetWire() == nullptr) return p->nodeName;
    return p->GetWire()->name;
}

// The result's node reading the vector, else a new leaf over it.
CVirtualExpression* VectorLeaf(CSimulationResult& result, const std::string& text, bool complex) {
    if (CVirtualExpression* e = result.GetSignalExpression(text)) return e;
    return new CSimulationVector(&result, text, std::string(), complex ? 1 : 0);
}

// A run's node vector read through the run's member of the node's signal,
// made now when the run has not started yet, so the engine's values for the
// run reach the meters that read them.
CVirtualExpression* RunVectorLeaf(CSimulationResult& result, const std::string& base, int run,
                                  bool complex) {
    const std::string text = WithRun(base, run);
    if (result.FindSignal(base) != nullptr) {
        TSignal* member = result.FindOrAddSignalForRun(base, text, 1, 0, run);
        if (CVirtualExpression* e = member->GetExpression()) return e;
    }
    return VectorLeaf(result, text, complex);
}

// The latest earlier result of the same kind, whose signals lend their
// display choices to the new ones.
const CSimulationResult* TemplateFor(const CCktDoc& doc, const CSimulationResult& result) {
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr) return nullptr;
    const CSimulationResult* found = simIF->FindResult(result.GetKind());
    return found == &result ? nullptr : found;
}

std::vector<CPart*> PartsOf(CCktDoc& doc) {
    std::vector<CPart*> parts;
    for (CElementInList* e : doc.GetParts()) {
        if (auto* part = dynamic_cast<CPart*>(e)) parts.push_back(part);
    }
    return parts;
}

// The text and leaf a voltmeter reads for one run (0 for the base run), or
// false when its minus pin is on ground and its plus pin's vector is missing.
bool VoltmeterReading(CSimulationResult& result, const CPart& voltmeter, int run, bool complex,
                      std::string& text, CVirtualExpression*& leaf) {
    const std::string plus = ToLower(PinNodeName(voltmeter, 0));
    const std::string minus = ToLower(PinNodeName(voltmeter, 1));
    auto vector = [run](const std::string& node) {
        const std::string v = "v(" + node + ")";
        return run > 0 ? WithRun(v, run) : v;
    };
    auto leafOf = [&](const std::string& node) {
        return run > 0 ? RunVectorLeaf(result, "v(" + node + ")", run, complex)
                       : VectorLeaf(result, vector(node), complex);
    };
    if (minus == "0") {
        text = vector(plus);
        // Runs after the first may not have their node vectors yet.
        if (plus == "0") return false;
        leaf = run > 0 ? leafOf(plus) : result.GetSignalExpression(text);
        return leaf != nullptr;
    }
    if (plus == "0") {
        text = "-" + vector(minus);
        auto* node = new CFunctionalExpression;
        node->SetResult(&result);
        node->CreateFunctionByCode(kAddInverseCode);
        node->SetArgument(0, leafOf(minus));
        node->SetArgCount(1);
        leaf = node;
        return true;
    }
    text = "(" + vector(plus) + "-" + vector(minus) + ")";
    auto* node = new CFunctionalExpression;
    node->SetResult(&result);
    node->CreateFunctionByCode(kSubtractCode);
    node->SetArgument(0, leafOf(plus));
    node->SetArgument(1, leafOf(minus));
    node->SetArgCount(2);
    leaf = node;
    return true;
}

// The circuit's node names, lower-cased, for naming the engine's vectors:
// a record named like a node is that node's voltage. Asked for every value
// of every point, so the names are kept until the nodes change.
bool HasNodeNamed(const CCktDoc& circuit, const std::string& name) {
    struct Names {
        const CCktDoc* circuit = nullptr;
        std::vector<const CNode*> nodes;
        std::vector<std::string> texts;
        std::unordered_set<std::string> lower;
    };
    static Names cache;
    auto& doc = const_cast<CCktDoc&>(circuit);
    CMyObArray& nodes = doc.GetNodes();
    bool same = cache.circuit == &circuit && cache.nodes.size() == static_cast<size_t>(nodes.GetSize());
    for (int i = 0; same && i < nodes.GetSize(); ++i) {
        const auto* node = static_cast<const CNode*>(nodes.GetAt(i));
        same = node == cache.nodes[static_cast<size_t>(i)] &&
               (node == nullptr || node->name == cache.texts[static_cast<size_t>(i)]);
    }
    if (!same) {
        cache = Names{};
        cache.circuit = &circuit;
        for (int i = 0; i < nodes.GetSize(); ++i) {
            const auto* node = static_cast<const CNode*>(nodes.GetAt(i));
            cache.nodes.push_back(node);
            cache.texts.push_back(node != nullptr ? node->name : std::string());
            if (node != nullptr && !node->name.empty()) cache.lower.insert(ToLower(node->name));
        }
    }
    return cache.lower.count(ToLower(name)) != 0;
}

const bool kNodeLookupInstalled = [] {
    CircuitNodeNameLookup = &HasNodeNamed;
    return true;
}();

}  // namespace

void CCktDoc::UpdateWiresIfStale() {
    if (wiringOutOfDate) UpdateWires(true, true, false);
}

void CCktDoc::CreateMeterSignals(CSimulationResult& result, bool noLink) {
    UpdateWiresIfStale();
    // The node list follows the wires only when asked.
    RebuildNodes();
    const std::string indexName = result.GetIndexName(0);
    if (!indexName.empty() && ToLower(indexName) != "unused" &&
        result.FindSignal(indexName) == nullptr) {
        auto* s = new TSignal;
        s->SetExpressionText(indexName);
        s->SetName(indexName);
        s->SetLabel(ToLower(indexName));
        s->SetAlias(ToLower(indexName));
        s->SetUnitsFromName(ToLower(indexName));
        s->SetComplex(0);
        s->SetGenerated(0);
        s->SetPrimitive(1);
        s->SetIndexFlag(1);
        s->SetRunNumber(0);
        s->AddRef();
        const int index = result.AddSignal(s);
        result.AssignSignalColor(*s);
        result.EnterName(indexName, index);
        s->SetExpression(new CSimulationVector(&result, indexName, std::string(), 0));
    }
    const CSimulationResult* templateResult = TemplateFor(*this, result);
    const DerivedChoices choices = result.GetDerivedChoices();
    const int16_t meterShown = choices.complex ? 0 : 1;

    // The first node is the ground, which has no vector of its own.
    for (int i = 1; i < m_nodes.GetSize(); ++i) {
        const auto* node = static_cast<const CNode*>(m_nodes.GetAt(i));
        if (node == nullptr || node->name.empty()) continue;
        const std::string name = "v(" + ToLower(node->name) + ")";
        if (result.FindSignal(name) != nullptr) continue;
        result.CreateSignal(templateResult, name, name, 0, 0, 1, nullptr);
    }

    for (CPart* part : PartsOf(*this)) {
        CBehavior* behavior = part->GetBehavior();
        if (behavior == nullptr) continue;
        if (part->IsVoltageSource()) {
            const std::string name = "i(" + ToLower(part->GetInstanceName()) + ")";
            const std::string text = "i(" + ToLower(part->GetDeviceName()) + ")";
            TSignal* s = result.FindSignal(name);
            if (s == nullptr) s = result.CreateSignal(templateResult, name, text, 0, 0, 1, nullptr);
            if (!noLink) behavior->LinkSignal(s);
        } else if (part->IsAmmeter()) {
            if (part->GetInstanceName().empty()) continue;
            const std::string name = "i(" + ToLower(part->GetInstanceName()) + ")";
            const std::string text = "i(" + ToLower(part->GetDeviceName()) + ")";
            TSignal* s = result.FindSignal(name);
            if (s == nullptr)
                s = result.CreateSignal(templateResult, name, text, meterShown, 1, 1, nullptr);
            behavior->SetSignalExpressionText(text);
            if (!noLink) behavior->LinkSignal(s);
            AddDerived(result, templateResult, choices, name, text, s->GetExpression());
        } else if (part->IsMarker()) {
            if (noLink && !behavior->IsActiveMarker()) continue;
            const std::string node = ToLower(PinNodeName(*part, 0));
            if (node.empty()) continue;
            const std::string name = "v(" + ToLower(part->GetInstanceName()) + ")";
            const std::string text = "v(" + node + ")";
            behavior->SetSignalExpressionText(text);
            TSignal* s = result.FindSignal(name);
            if (s == nullptr) {
                s = result.CreateSignal(templateResult, name, text, meterShown, 1, 1,
                                        VectorLeaf(result, text, choices.complex));
            } else if (name == text && !s->IsShown()) {
                // The marker named its node after itself: the node's hidden
                // voltage is what the marker asks to see.
                s->SetShown(meterShown);
            }
            if (!noLink) behavior->LinkSignal(s);
            AddDerived(result, templateResult, choices, name, text, s->GetExpression());
        } else if (behavior->IsAnalogModel() && part->IsVoltmeter()) {
            CreateVoltmeterSignal(*part, result, noLink);
        }
    }
}

void CCktDoc::CreateVoltmeterSignal(CPart& voltmeter, CSimulationResult& result, bool noLink) {
    CBehavior* behavior = voltmeter.GetBehavior();
    if (behavior == nullptr) return;
    const DerivedChoices choices = result.GetDerivedChoices();
    const std::string name = "v(" + voltmeter.GetInstanceName() + ")";
    std::string text;
    CVirtualExpression* leaf = nullptr;
    if (!VoltmeterReading(result, voltmeter, 0, choices.complex, text, leaf)) {
        if (!noLink) behavior->LinkSignal(nullptr);
        ShowMessage("Illegal voltmeter configuration.  Check if it is shorted out.");
        return;
    }
    // A new node that no signal takes goes with this holder.
    const Ref<CVirtualExpression> hold(leaf);
    const CSimulationResult* templateResult = TemplateFor(*this, result);
    TSignal* s = result.FindSignal(name);
    if (s == nullptr)
        s = result.CreateSignal(templateResult, name, text, choices.complex ? 0 : 1, 1, 0, leaf);
    AddDerived(result, templateResult, choices, name, text, s->GetExpression());
    behavior->SetSignalExpressionText(text);
    if (!noLink) behavior->LinkSignal(s);
}

void CCktDoc::CreateVoltmeterRunSignals(CPart& voltmeter, CSimulationResult& result, bool,
                                        int runCount) {
    const DerivedChoices choices = result.GetDerivedChoices();
    const std::string base = "v(" + voltmeter.GetInstanceName() + ")";
    // A voltmeter refused for the base run reads nothing in any run.
    const TSignal* baseSignal = result.FindSignal(base);
    if (baseSignal == nullptr) return;
    const CSimulationResult* templateResult = TemplateFor(*this, result);
    for (int run = 1; run < runCount; ++run) {
        const std::string name = WithRun(base, run);
        if (result.FindSignal(name) != nullptr) continue;
        std::string text;
        CVirtualExpression* leaf = nullptr;
        if (!VoltmeterReading(result, voltmeter, run, choices.complex, text, leaf)) continue;
        const Ref<CVirtualExpression> hold(leaf);
        TSignal* s = result.CreateSignal(templateResult, name, text, baseSignal->IsShown() ? 1 : 0,
                                         1, 0, leaf);
        s->SetRunNumber(static_cast<int16_t>(run));
        AddDerived(result, templateResult, choices, name, text, s->GetExpression());
    }
}

void CSimulationResult::CreateMeterRunSignals(int runCount) {
    CCktDoc* doc = GetCircuitDoc();
    if (doc == nullptr) return;
    const DerivedChoices choices = GetDerivedChoices();
    const CSimulationResult* templateResult = TemplateFor(*doc, *this);
    auto shownLike = [&](const std::string& baseName) -> int16_t {
        if (const TSignal* b = FindSignal(baseName)) return b->IsShown() ? 1 : 0;
        return choices.complex ? 0 : 1;
    };
    for (int run = 1; run < runCount; ++run) {
        for (CPart* part : PartsOf(*doc)) {
            CBehavior* behavior = part->GetBehavior();
            if (behavior == nullptr) continue;
            if (part->IsAmmeter()) {
                if (part->GetInstanceName().empty()) continue;
                const std::string base = "i(" + ToLower(part->GetInstanceName()) + ")";
                const std::string name = WithRun(base, run);
                if (FindSignal(name) != nullptr) continue;
                // The engine names the meter's current by its deck name, as
                // the base run's signal reads it.
                const std::string text = WithRun("i(" + ToLower(part->GetDeviceName()) + ")", run);
                TSignal* s =
                    CreateSignal(templateResult, name, text, shownLike(base), 1, 1, nullptr);
                s->SetRunNumber(static_cast<int16_t>(run));
                AddDerived(*this, templateResult, choices, name, text, s->GetExpression());
            } else if (part->IsMarker()) {
                if (!behavior->IsActiveMarker()) continue;
                const std::string node = ToLower(PinNodeName(*part, 0));
                if (node.empty()) continue;
                const std::string base = "v(" + ToLower(part->GetInstanceName()) + ")";
                const std::string name = WithRun(base, run);
                const std::string text = WithRun("v(" + node + ")", run);
                behavior->SetSignalExpressionText(text);
                // The node's run member may itself carry the marker's name.
                const Ref<CVirtualExpression> leaf(
                    FindSignal(name) == nullptr
                        ? RunVectorLeaf(*this, "v(" + node + ")", run, choices.complex)
                        : nullptr);
                TSignal* s = FindSignal(name);
                if (s == nullptr) {
                    s = CreateSignal(templateResult, name, text, shownLike(base), 1, 1, leaf.Get());
                    s->SetRunNumber(static_cast<int16_t>(run));
                    AddDerived(*this, templateResult, choices, name, text, s->GetExpression());
                }
                if (GetKind() == 0) behavior->LinkSignal(s);
            }
        }
    }
    for (CPart* part : PartsOf(*doc)) {
        CBehavior* behavior = part->GetBehavior();
        if (behavior != nullptr && behavior->IsAnalogModel() && part->IsVoltmeter())
            doc->CreateVoltmeterRunSignals(*part, *this, false, runCount);
    }
}
