#pragma once
// Port parts placed in a hand-wired circuit: input ports, output ports,
// probes and clocks with their port models, each pin on a given wire, and
// their traces in the circuit's digital results.
#include <string>
#include <vector>

#include "digital/Clock.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digital/digital_support.h"
#include "digitalmodels/PortModels.h"

namespace ports {

// The part takes the model; the circuit's part list holds the part.
template <class Part>
Part* Place(DigitalCircuit& c, const std::string& name, CDigitalModel* model) {
    auto* part = new Part;
    part->SetBehavior(model);
    model->SetOwnerPart(part);
    model->SetPartName(name);
    model->SetDocument(&c.doc);
    part->SetDocumentPointer(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    return part;
}

// Pin i on wire i; a port of one bit names its pin as the port.
template <class Model>
Model* ModelOnWires(const std::string& name, const std::vector<CWire*>& wires, int32_t kind) {
    auto* model = new Model;
    for (size_t i = 0; i < wires.size(); ++i) {
        const std::string pin = wires.size() > 1 ? name + ":" + std::to_string(i) : name;
        TModelPin* made = model->AddModelPin(pin, kind);
        if (wires[i] != nullptr) made->ConnectWire(wires[i]);
    }
    return model;
}

inline TInPort* Input(DigitalCircuit& c, const std::string& name,
                      const std::vector<CWire*>& wires) {
    return Place<TInPort>(c, name, ModelOnWires<TInPortModel>(name, wires, kDirectionInput));
}

inline TOutPort* Output(DigitalCircuit& c, const std::string& name,
                        const std::vector<CWire*>& wires) {
    return Place<TOutPort>(c, name, ModelOnWires<TOutPortModel>(name, wires, kDirectionInput));
}

inline TProbe* Probe(DigitalCircuit& c, const std::string& name, const std::vector<CWire*>& wires) {
    return Place<TProbe>(c, name, ModelOnWires<TOutPortModel>(name, wires, kDirectionInput));
}

inline TBiDirect* BiDirect(DigitalCircuit& c, const std::string& name,
                           const std::vector<CWire*>& wires) {
    return Place<TBiDirect>(c, name,
                            ModelOnWires<TBiDirectModel>(name, wires, kDirectionBidirectional));
}

inline TClock* Clock(DigitalCircuit& c, const std::string& name, CWire* wire,
                     const std::string& period = "100n", const std::string& width = "50n") {
    auto* model = new TClockModel;
    model->SetPeriodText(period);
    model->SetPulseWidthText(width);
    model->GetModelPin(0)->ConnectWire(wire);
    return Place<TClock>(c, name, model);
}

// The (time, value) of every change of the trace.
inline std::vector<std::pair<int64_t, int64_t>> Changes(const TDigitalSignal* trace) {
    std::vector<std::pair<int64_t, int64_t>> out;
    if (trace == nullptr) return out;
    for (const auto& change : trace->History().GetEntries())
        out.emplace_back(change->time, change->value);
    return out;
}

// The same with repeats of one value dropped: what a waveform shows.
inline std::vector<std::pair<int64_t, int64_t>> Edges(const TDigitalSignal* trace) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& change : Changes(trace)) {
        if (!out.empty() && out.back().first == change.first) out.pop_back();
        if (!out.empty() && out.back().second == change.second) continue;
        out.push_back(change);
    }
    return out;
}

}  // namespace ports
