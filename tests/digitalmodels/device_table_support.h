#pragma once
// Tables of device cases: each case sets received levels (and strengths)
// on the named pins of a model the factory made with its type's pins,
// evaluates it and compares the new level and strength of the named
// outputs, with the messages shown on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "digital/digital_support.h"
#include "platform/ScriptedUi.h"

namespace devicetable {

constexpr int X = -1;  // unknown
constexpr int U = -2;  // undriven

struct In {
    std::string pin;
    int level;
    int strength = 3;
};

struct Out {
    std::string pin;
    int level;
    int strength = 3;
};

struct Case {
    std::string what;
    std::vector<In> inputs;
    std::vector<Out> outputs;
    std::vector<std::string> messages = {};
};

// "<prefix><first>" .. taking the bits of the value, lowest first.
inline std::vector<In> Bits(const std::string& prefix, int value, int count, int first = 0) {
    std::vector<In> out;
    for (int i = 0; i < count; ++i)
        out.push_back({prefix + std::to_string(i + first), (value >> i) & 1});
    return out;
}

template <class T>
std::vector<T> Join(std::initializer_list<std::vector<T>> groups) {
    std::vector<T> all;
    for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
}

// Outputs named by the list taking the levels, all at one strength.
inline std::vector<Out> Levels(const std::vector<std::string>& pins, const std::vector<int>& levels,
                               int strength = 3) {
    std::vector<Out> out;
    for (size_t i = 0; i < pins.size(); ++i) out.push_back({pins[i], levels[i], strength});
    return out;
}

inline void Receive(CDigitalModel& model, const std::vector<In>& inputs) {
    for (const In& in : inputs) {
        TModelPin* pin = model.FindModelPin(in.pin);
        ASSERT_NE(pin, nullptr) << in.pin;
        pin->inputLevel = in.level;
        pin->inputStrength = in.strength;
    }
}

inline void Expect(const CDigitalModel& model, const std::vector<Out>& outputs,
                   const std::string& what) {
    for (const Out& out : outputs) {
        const TModelPin* pin = model.FindModelPin(out.pin);
        ASSERT_NE(pin, nullptr) << what << ": " << out.pin;
        EXPECT_EQ(pin->newLevel, out.level) << what << ": level of " << out.pin;
        EXPECT_EQ(pin->newStrength, out.strength) << what << ": strength of " << out.pin;
    }
}

// A model of the type with the type's pins but the named ones, as a parts
// database entry that leaves optional pins out would make it.
inline CDigitalModel* AddWithout(DigitalCircuit& c, int typeId, const PinSetup& setup,
                                 const std::vector<std::string>& left) {
    std::unique_ptr<CDigitalModel> made = CreateDigitalModelByClass(typeId);
    for (const std::string& name : LookupDigitalType(typeId)->pinNames) {
        if (std::find(left.begin(), left.end(), name) != left.end()) continue;
        DigitalCircuit::Setup(*made->AddModelPin(name, kDirectionInput), setup, "10n");
    }
    return c.Place("U1", std::move(made));
}

// Runs one case on a model that is already placed.
inline void RunCase(DigitalCircuit& c, CDigitalModel& model, const Case& k) {
    Receive(model, k.inputs);
    ScriptedUi ui;
    model.Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), k.messages) << k.what;
    Expect(model, k.outputs, k.what);
}

// Each case on a fresh model, so no case sees another's levels.
inline void RunTable(int typeId, const PinSetup& setup, const std::vector<Case>& cases) {
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* model = c.Add("U1", typeId, setup);
        RunCase(c, *model, k);
    }
}

// The cases one after the other on one model, for devices that hold.
inline void RunSequence(int typeId, const PinSetup& setup, const std::vector<Case>& cases) {
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", typeId, setup);
    for (const Case& k : cases) RunCase(c, *model, k);
}

// A model that lacks the pin (renamed away) shows the message, or nothing
// when the message is empty, and changes no output.
inline void ExpectSkippedWithout(int typeId, const PinSetup& setup, const std::string& pinName,
                                 const std::string& message) {
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", typeId, setup);
    TModelPin* pin = model->FindModelPin(pinName);
    ASSERT_NE(pin, nullptr) << pinName;
    pin->m_name = "gone";
    for (int i = 0; i < model->GetPinCount(); ++i) model->GetModelPin(i)->inputLevel = 0;
    ScriptedUi ui;
    model->Evaluate(&c.doc, nullptr);
    model->Evaluate(&c.doc, nullptr);
    const std::vector<std::string> expected =
        message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message, message};
    EXPECT_EQ(ui.Texts(), expected) << typeId << " without " << pinName;
    for (int i = 0; i < model->GetPinCount(); ++i) {
        const TModelPin* p = model->GetModelPin(i);
        if (!p->IsOutput()) continue;
        EXPECT_EQ(p->newLevel, -1) << typeId << " without " << pinName << ": " << p->GetName();
        EXPECT_EQ(p->newStrength, 1) << typeId << " without " << pinName << ": " << p->GetName();
    }
    EXPECT_TRUE(c.doc.eventQueue.IsEmpty()) << typeId << " without " << pinName;
}

struct MissingPin {
    int typeId;
    PinSetup setup;
    std::string pin;
    std::string message;
};

inline void ExpectSkippedWithout(const std::vector<MissingPin>& cases) {
    for (const MissingPin& k : cases) ExpectSkippedWithout(k.typeId, k.setup, k.pin, k.message);
}

}  // namespace devicetable
