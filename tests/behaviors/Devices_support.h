#pragma once
// Circuits of placed parts carrying the real device behaviors, for the
// tests of behaviors that look at other parts: controlled sources,
// switches, the B source and the transformer. (The wiring tests' circuit
// helpers register doubles under the real class names, so this program
// keeps its own.)
#include <memory>
#include <string>
#include <vector>

#include "Behavior_support.h"
#include "analysis/NetworkAnalyzer.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "parts/Part.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"

// A circuit whose parts are placed one grid column apart.
class DeviceCircuit {
public:
    CCktDoc doc;

    // Places a part carrying the behavior (a new one, as the factory makes
    // it for the code), its symbol pins named like the descriptor's
    // terminals, or the first ones of `pins` when given (the others are not
    // in use); each pin's node is named by `nodes`.
    template <class T = CPrimitiveBehavior>
    CPart* Place(const std::string& name, ModelClass code,
                 const std::vector<std::string>& nodes = {}, std::vector<std::string> pins = {}) {
        T* behavior = MakeBehavior<T>(code);
        if (pins.empty()) {
            for (const CBehPin* pin : behavior->Pins()) pins.push_back(pin->m_name);
        }
        // Model pins the symbol does not show are not in use.
        for (int k = static_cast<int>(pins.size()); k < behavior->GetPinCount(); ++k)
            behavior->GetPin(k)->m_active = 0;
        return Place(name, behavior, nodes, pins);
    }

    // Places a part carrying that behavior (count 0, taken over), its
    // symbol pins named by `pins`, each pin's node named by `nodes`.
    CPart* Place(const std::string& name, CBehavior* behavior,
                 const std::vector<std::string>& nodes, const std::vector<std::string>& pins) {
        return PlaceAs<CPart>(name, behavior, nodes, pins);
    }

    // The same with a part of class P (an instrument that writes its own
    // lines).
    template <class P>
    CPart* PlaceAs(const std::string& name, CBehavior* behavior,
                   const std::vector<std::string>& nodes, const std::vector<std::string>& pins) {
        behavior->AddRef();
        CPart* part = new P(SymbolWithPins(pins), behavior, &doc);
        behavior->Release();
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName(name, false);
        part->SetPosition(1000 * m_column++, 0);
        part->CreatePinVertices(&doc);
        behavior->SetOwnerPart(part);
        behavior->SetDocument(&doc);
        for (size_t k = 0; k < nodes.size(); ++k) {
            CIntPin* pin = part->GetIntPin(static_cast<int>(k));
            if (pin == nullptr) continue;
            pin->nodeName = nodes[k];
            pin->userNamed = 1;
        }
        return part;
    }

private:
    int m_column = 0;
};

// A network analyzer, its four pins (port 1, then port 2) on the nodes given.
inline CPart* PlaceNetworkAnalyzer(DeviceCircuit& circuit, const std::string& name,
                                   const std::vector<std::string>& nodes) {
    CBehavior* analyzer = CreateBehavior(kClassNetworkAnalyzer, "");
    std::vector<std::string> pins;
    for (const char* pinName : {"N1+", "N1-", "N2+", "N2-"}) {
        const int k = static_cast<int>(pins.size());
        auto* pin = new CBehPin(pinName, k, 0, k);
        pin->m_domain = kDomainAnalog;
        pin->m_id = k;
        analyzer->AdoptPin(pin);
        pins.push_back(pinName);
    }
    return circuit.PlaceAs<CNetworkAnalyzer>(name, analyzer, nodes, pins);
}

template <class T>
T& BehaviorOf(CPart* part) {
    return *dynamic_cast<T*>(part->GetBehavior());
}

// What a behavior's element text came to, reporting its messages.
struct Written {
    bool ok = false;
    std::string text;
};

inline Written Write(CBehavior& b) {
    Written w;
    w.ok = b.WriteElementText(w.text, nullptr, false, true);
    return w;
}
