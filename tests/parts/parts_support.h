#pragma once
// Helpers of the placed-part tests: symbols with named pins, small model
// kinds the tests need (a shared macro model, a digital model, a pin with a
// digital value), and a document that records what the part asks of its
// schematic view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "parts/Part.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

struct SymbolPinSpec {
    std::string name;
    int32_t x;
    int32_t y;
};

// A symbol with a body and the given pins, in the given order.
inline std::unique_ptr<CSymbol> MakeSymbol(const std::vector<SymbolPinSpec>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("TEST");
    symbol->AddObject(-1, std::make_unique<TRectangle>(32, 0, 96, 96), false);
    for (const SymbolPinSpec& wanted : pins) {
        auto pin = CPin::CPinAt(wanted.x, wanted.y);
        pin->SetName(wanted.name);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

// Pins at (0, 32 k) named as given.
inline std::unique_ptr<CSymbol> MakeSymbolNamed(const std::vector<std::string>& names) {
    std::vector<SymbolPinSpec> pins;
    for (size_t k = 0; k < names.size(); ++k) {
        pins.push_back({names[k], 0, static_cast<int32_t>(32 * (k + 1))});
    }
    return MakeSymbol(pins);
}

// A behaviour pin with a value word a test sets.
class ValuePin : public CBehPin {
public:
    using CBehPin::CBehPin;
    int32_t ReadValueWord() const override { return value; }
    int32_t ReadDelayWord() const override { return delay; }
    CBehPin* Clone() const override { return new ValuePin(*this); }
    int32_t value = -1;
    int32_t delay = 0;
};

// A model of the kinds a test asks for; its pins are named as given.
class TestModel : public CBehavior {
public:
    TestModel() = default;
    TestModel(const TestModel&) = default;
    CElementInList* Clone() const override { return new TestModel(*this); }
    bool IsMacro() const override { return macro; }
    bool IsDigitalModel() const override { return digital; }
    bool IsAnalogModel() const override { return !digital; }
    bool IsResistor() const override { return resistor; }
    bool ReportsPinsReversed() const override { return reversed; }
    bool IsXRezerKind2Only() const override { return xrezerKind2; }
    bool IsMarker() const override { return marker; }

    bool macro = false;
    bool digital = false;
    bool resistor = false;
    bool reversed = false;
    bool xrezerKind2 = false;
    bool marker = false;
};

struct ModelPinSpec {
    std::string name;
    std::string alias;
    int16_t active = 1;
    int32_t direction = kDirectionNone;
};

inline TestModel* MakeModel(const std::vector<ModelPinSpec>& pins, ModelClass code = 1) {
    auto* model = new TestModel;
    model->SetModelClass(code);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto* pin = new ValuePin(pins[k].name, static_cast<int32_t>(k), 0, static_cast<int32_t>(k));
        pin->m_alias = pins[k].alias;
        pin->m_active = pins[k].active;
        pin->m_direction = pins[k].direction;
        model->AdoptPin(pin);
    }
    return model;
}

inline TestModel* MakeModelNamed(const std::vector<std::string>& names, ModelClass code = 1) {
    std::vector<ModelPinSpec> pins;
    for (const std::string& name : names) pins.push_back({name, name});
    return MakeModel(pins, code);
}

// A part made from a symbol and a model (the part takes its own reference;
// the test's is given up here).
inline std::unique_ptr<CPart> MakePart(std::unique_ptr<CSymbol> symbol, CBehavior* model,
                                       CCktDoc* doc = nullptr) {
    if (model != nullptr) model->AddRef();
    auto part = std::make_unique<CPart>(std::move(symbol), model, doc);
    if (model != nullptr) model->Release();
    return part;
}

inline CResistorBehavior* MakeResistor() { return MakeBehavior<CResistorBehavior>(kClassResistor); }

// What a part's internal pins are bound to: each pin's external pin index
// and bound flag, in order.
inline std::vector<std::pair<int, int>> IntPinBindings(const CPart& part) {
    std::vector<std::pair<int, int>> bindings;
    for (CElementInList* e : part.GetIntPins()->Group(0)) {
        const auto* pin = static_cast<const CIntPin*>(e);
        if (pin == nullptr) {
            bindings.emplace_back(-9, -9);
        } else {
            bindings.emplace_back(pin->extPinIndex, pin->active);
        }
    }
    return bindings;
}

// Each external pin's name, attached count and first internal pin.
struct ExtPinState {
    std::string name;
    int width;
    int first;
    friend bool operator==(const ExtPinState&, const ExtPinState&) = default;
};

inline std::vector<ExtPinState> ExtPinStates(const CPart& part) {
    std::vector<ExtPinState> states;
    for (CElementInList* e : part.GetExtPins()->Group(0)) {
        const auto* pin = static_cast<const CExtPin*>(e);
        if (pin != nullptr) states.push_back({pin->GetName(), pin->width, pin->firstIntPin});
    }
    return states;
}

inline void PrintTo(const ExtPinState& s, std::ostream* os) {
    *os << "{" << s.name << ", " << s.width << ", " << s.first << "}";
}

// A document whose schematic view hooks are counted.
class ViewDoc : public CCktDoc {
public:
    void QueuePartRedraw(CElementInList*) override { ++queued; }
    void InvalidateInView(const CRect&, bool) override { ++invalidated; }
    void RestartStepTimer(int ms) override { timers.push_back(ms); }
    int queued = 0;
    int invalidated = 0;
    std::vector<int> timers;
};

// Puts a part into the document's part list with the list's reference.
inline CPart* Place(CCktDoc& doc, std::unique_ptr<CPart> part) {
    CPart* placed = part.release();
    placed->SetDocument(&doc);
    placed->AddToList(doc.GetParts());
    placed->AddRef();
    return placed;
}
