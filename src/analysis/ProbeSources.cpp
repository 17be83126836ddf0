// The engine reports currents only through voltage sources, so a state
// display of branch currents or part power cuts part pins off their wires
// and joins each through a zero-volt source of its own.
#include <cctype>
#include <cstdio>
#include <string>

#include "analysis/CircuitDeck.h"
#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/ModelPin.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"

namespace {

// The kinds whose current the engine knows without a probe, or that a
// probe on their wire would tell nothing new about.
bool KnowsItsCurrent(const CPart* part, bool diodeCounts) {
    // A pin without a part, or a part without a behavior, counts as unknown. It is then not
    // excluded here and is left to the later checks in WriteProbeSources.
    const CBehavior* b = part != nullptr ? part->GetBehavior() : nullptr;
    if (b == nullptr) return false;
    return b->IsResistor() || b->IsCapacitor() || b->IsInductor() || b->IsVoltageSource() ||
           b->IsAmmeter() || b->IsVoltmeter() || b->IsCurrentSource() || b->IsBJT() ||
           (diodeCounts && b->IsDiode()) || b->IsVoltageSwitch() || b->IsCurrentSwitch();
}

// The wire joins analog model pins only.
bool IsAllAnalogProbeSources(CWire& wire) {
    for (int i = 0; i < wire.GetModelPinCount(); ++i) {
        // One digital pin rules out the whole wire, so none of its analog pins gets a source
        // either. Null pins are passed over.
        CModelPin* pin = wire.GetModelPin(i);
        if (pin != nullptr && pin->IsDigital()) return false;
    }
    return true;
}

std::string TrimRightProbeSources(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

bool CCktDoc::NeedsStateDisplay() const {
    CSimIF* simIF = GetSimIF();
    if (simIF == nullptr) return false;
    // This setting forces the display on; otherwise the analyses decide.
    if (simIF->m_generateCurrents != 0) return true;
    return DeckQueries::AnalysesShowCurrents(*simIF, DeckHooks::Get().IsOpDisplayRun(*this));
}

std::string CCktDoc::WriteProbeSources() {
    m_probeToNode.clear();
    CSimIF* simIF = GetSimIF();
    // When the AC analysis shows currents, every exclusion below is off, so even a resistor pin
    // can get a source.
    const bool nothingExcluded = simIF != nullptr && DeckQueries::AcShowsCurrents(*simIF);
    std::string lines;
    for (int w = 0; w < m_wires.GetSize(); ++w) {
        auto* wire = dynamic_cast<CWire*>(m_wires.GetAt(w));
        if (wire == nullptr) continue;
        bool done = false;
        const int count = wire->GetPinCount();
        for (int k = 0; k < count; ++k) {
            CIntPin* pin = wire->GetPin(k);
            if (pin == nullptr) continue;
            // Both ends of a two-pin wire carry the same current, so one source, or one end whose
            // current is known, settles the wire. With three or more pins each pin is considered
            // by itself.
            if (done && count == 2) continue;
            auto* part = dynamic_cast<CPart*>(pin->GetPart());
            const CExtPin* ext = part != nullptr ? part->GetExtPin(pin->extPinIndex) : nullptr;
            if (ext == nullptr) continue;

            bool excluded = false;
            if (!nothingExcluded) {
                if (KnowsItsCurrent(part, true)) {
                    excluded = true;
                    done = true;
                } else if (k == 0 && count == 2) {
                    // The first pin also looks at its partner. A diode there does not count as
                    // known: with a transistor pin first and a diode second, the transistor pin
                    // can still get the source.
                    CIntPin* other = wire->GetPin(1);
                    if (other != nullptr &&
                        KnowsItsCurrent(dynamic_cast<CPart*>(other->GetPart()), false)) {
                        excluded = true;
                        done = true;
                    }
                }
            }
            if (done && count == 2) continue;
            if (!IsAllAnalogProbeSources(*wire) || excluded) continue;

            // Wire "Out+", part "M1" and pin "D " give "out+__m1__d", which becomes "outp__m1__d"
            // below.
            std::string probe = ToLower(wire->name + "__" + part->GetInstanceName() + "__" +
                                        TrimRightProbeSources(ext->GetName()));
            MakeRezerSafeName(probe);
            if (part->IsMarker() || part->IsGround()) continue;
            const CBehPin* modelPin = part->NumberModelPins(pin);
            if (modelPin == nullptr || modelPin->IsDigital()) continue;

            // The pin's side of the cut needs a node name of its own; the source then joins that
            // node to the wire at zero volts.
            const std::string node = MakeUniqueName(m_wires.GetSize());
            m_nodeToProbe[node] = probe;
            m_probeToNode[probe] = node;
            m_nodeToNet[node] = wire->name;
            // Each line begins with its break, so the result is either empty or starts on a new
            // line.
            lines += "\r\nV" + probe + "  " + node + "  " + wire->name + " 0";
            done = true;
        }
    }
    return lines;
}
