#pragma once
// Helpers of the trace tests: bytes written field by field as a file holds
// them, a placed port part that records into a trace, and a probe model
// that records what its pins read.
#include <cstdint>
#include <string>
#include <vector>

#include "digital/DigitalDevModel.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "document/connectivity_support.h"
#include "parts/Part.h"
#include "platform/Archive.h"

namespace traces {

// Little-endian fields as the archive writes them.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& L(int32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(uint32_t(x) >> (8 * i)));
        return *this;
    }
    Bytes& W(uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
        return *this;
    }
    Bytes& S(const std::string& s) {
        v.push_back(static_cast<uint8_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more) {
        v.insert(v.end(), more.begin(), more.end());
        return *this;
    }
    // A new-class tag with the class's name (schema word 0).
    Bytes& NewClass(const std::string& name) {
        W(0xFFFF).W(0).W(static_cast<uint16_t>(name.size()));
        return Raw(name);
    }
};

// A port or probe part: a placed part that records into its own trace.
class PortPart : public CPart, public TraceLinkedPart {
public:
    using CPart::CPart;
    int IsPort() const override { return 1; }
    TDigitalSignal* GetTraceLink() const override { return link; }
    void SetTraceLink(TDigitalSignal* trace) override { link = trace; }
    int32_t GetInvertedSetting() const override { return inverted; }
    TDigitalSignal* link = nullptr;
    int32_t inverted = 0;
};

// Reads its input pins as one number and records it into its trace at
// every evaluation, as a probe does.
class RecordingProbe : public TDevModel {
public:
    void Evaluate(CCktDoc* doc, DrawContext*) override {
        int64_t value = 0;
        int strength = 3;
        for (int i = 0; i < GetModelPinCount(); ++i) {
            const TModelPin* pin = GetModelPin(i);
            if (pin->inputLevel < 0) {
                value = -1;
                strength = pin->inputStrength;
                break;
            }
            value |= static_cast<int64_t>(pin->inputLevel) << i;
        }
        doc->RecordPortValue(trace, value, 0, strength, 0);
    }
};

// A circuit of kernel models placed as parts of the schematic.
class TraceCircuit : public conn::Circuit {
public:
    // A placed part of that name owning the model (one reference).
    template <class P = CPart>
    P* PlaceModel(const std::string& name, CDigitalModel* model, int pins) {
        // The symbol's pins are the model's, made when it has none.
        for (int i = model->GetModelPinCount(); i < pins; ++i)
            model->AddModelPin("P" + std::to_string(i), kDirectionInput);
        std::vector<std::string> names;
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            names.push_back(model->GetModelPin(i)->GetName());
        model->AddRef();
        auto* part = new P(SymbolWithPins(names), model, &doc);
        model->Release();
        model->SetOwnerPart(part);
        model->SetPartName(name);
        model->SetDocument(&doc);
        return Place(part, name);
    }
};

}  // namespace traces
