#pragma once
// Steps of a clocked device: the model is reset at time 0, then each step
// sets the time and received levels, evaluates, compares the outputs' new
// level and strength and lets the outputs settle on their pins, as the
// queue would once their delays pass. Flags (setup time, the option) are
// set by the caller's preparation before the reset.
#include <cstdint>
#include <functional>

#include "digitalmodels/device_table_support.h"

namespace devicetable {

struct Step {
    std::string what;
    int64_t time;
    std::vector<In> inputs;
    std::vector<Out> outputs;
    std::vector<std::string> messages = {};
};

inline void SettleOutputs(CDigitalModel& model) {
    for (int i = 0; i < model.GetPinCount(); ++i) {
        TModelPin* pin = model.GetModelPin(i);
        if (!pin->IsOutput()) continue;
        pin->driveLevel = pin->scheduledLevel = pin->inputLevel = pin->newLevel;
        pin->driveStrength = pin->scheduledStrength = pin->inputStrength = pin->newStrength;
    }
}

using Prepare = std::function<void(DigitalCircuit&, CDigitalModel&)>;

inline void RunSteps(int typeId, const PinSetup& setup, const std::vector<Step>& steps,
                     const Prepare& prepare = {}) {
    DigitalCircuit c;
    CDigitalModel* model = c.Add("U1", typeId, setup);
    c.doc.initialConditionMode = 0;  // outputs start at 0, strong
    if (prepare) prepare(c, *model);
    c.doc.digitalTime = 0;
    model->ResetState(&c.doc, nullptr, true);
    for (const Step& step : steps) {
        c.doc.digitalTime = step.time;
        Receive(*model, step.inputs);
        ScriptedUi ui;
        model->Evaluate(&c.doc, nullptr);
        EXPECT_EQ(ui.Texts(), step.messages) << step.what;
        Expect(*model, step.outputs, step.what);
        SettleOutputs(*model);
    }
}

}  // namespace devicetable
