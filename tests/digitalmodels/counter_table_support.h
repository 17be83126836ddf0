#pragma once
// Tables of cases for clocked device models: each case gives the levels the
// pins receive now, the levels some of them received before (an edge), the
// levels the outputs drive and last scheduled (the present count), and
// what the outputs take after one evaluation. The evaluation runs after
// the reset instant unless the case says otherwise.
#include <functional>

#include "device_table_support.h"
#include "digital/DynDevModel.h"

namespace clocked {

using devicetable::In;
using devicetable::Out;
using devicetable::U;
using devicetable::X;

constexpr int64_t kNow = 100000;

struct Case {
    std::string what;
    std::vector<In> inputs;
    std::vector<In> was = {};
    std::vector<In> driven = {};
    std::vector<Out> outputs = {};
    bool atReset = false;
    bool violation = false;
    bool option = true;
    std::vector<std::string> messages = {};
};

// Sets the model's own records for the case once the pins have their
// levels; for a violation case it puts the clock-change record of the
// model's clock just before now, so a clock change breaks the maximum
// frequency.
using Arrange = std::function<void(CDigitalModel&, const Case&)>;

inline void ViolateBaseRecords(CDigitalModel& model, const Case& k) {
    if (k.violation) static_cast<TDynDevModel&>(model).lastClockChangeTime = kNow - 5;
}

// An output that drives the level: scheduled, driven and back on its wire.
inline void Settle(TModelPin* pin, int level, int strength) {
    pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
    pin->driveStrength = pin->scheduledStrength = pin->newStrength = strength;
    pin->inputLevel = pin->previousInputLevel = level;
}

inline void Drive(CDigitalModel& model, const std::vector<In>& driven) {
    for (const In& d : driven) {
        TModelPin* pin = model.FindModelPin(d.pin);
        ASSERT_NE(pin, nullptr) << d.pin;
        Settle(pin, d.level, d.strength);
    }
}

inline void Prepare(DigitalCircuit& c, CDigitalModel& model, const Case& k,
                    const Arrange& arrange) {
    auto& dyn = static_cast<TDynDevModel&>(model);
    c.doc.digitalTime = kNow;
    c.doc.conflictAfterViolation = k.option ? 1 : 0;
    c.doc.alertViolations = 0;
    if (k.atReset) model.ResetState(&c.doc, nullptr, true);
    devicetable::Receive(model, k.inputs);
    for (int i = 0; i < model.GetPinCount(); ++i) {
        TModelPin* pin = model.GetModelPin(i);
        pin->previousInputLevel = pin->inputLevel;
    }
    for (const In& w : k.was) model.FindModelPin(w.pin)->previousInputLevel = w.level;
    Drive(model, k.driven);
    if (k.violation) {
        dyn.maxFreq.Parse("100Meg");
        dyn.minPulseWidth.Parse("10n");
    }
    arrange(model, k);
}

inline void RunCase(DigitalCircuit& c, CDigitalModel& model, const Case& k,
                    const Arrange& arrange) {
    Prepare(c, model, k, arrange);
    ScriptedUi ui;
    model.Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), k.messages) << k.what;
    devicetable::Expect(model, k.outputs, k.what);
}

// Each case on a fresh model of the type.
inline void RunTable(int typeId, const PinSetup& setup, const std::vector<Case>& cases,
                     const Arrange& arrange = ViolateBaseRecords) {
    for (const Case& k : cases) {
        DigitalCircuit c;
        CDigitalModel* model = c.Add("U1", typeId, setup);
        RunCase(c, *model, k, arrange);
    }
}

// The cases one after the other on one model; after each evaluation the
// outputs drive what they were given, as if their events had come due.
inline void RunSequence(int typeId, const PinSetup& setup, const std::vector<Case>& cases,
                        const Arrange& arrange = ViolateBaseRecords) {
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", typeId, setup);
    for (const Case& k : cases) {
        RunCase(c, *model, k, arrange);
        for (int i = 0; i < model->GetPinCount(); ++i) {
            TModelPin* pin = model->GetModelPin(i);
            if (pin->IsOutput()) Settle(pin, pin->newLevel, pin->newStrength);
        }
    }
}

}  // namespace clocked
