#pragma once
// Steps of a clocked device: the model is reset at time 0, then each step
// sets the time and received levels, evaluates, compares the outputs' new
// level and strength and lets the outputs settle on their pins, as the
// queue would once their delays pass. Flags (setup time, the option) are
// set by the caller's preparation before the reset.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The step's time and received levels set, the model evaluated once: its
// messages and its outputs' new levels compared with the step's.
inline void EvaluateStep(DigitalCircuit& c, CDigitalModel& model, const Step& step) {
    c.doc.digitalTime = step.time;
    Receive(model, step.inputs);
    ScriptedUi ui;
    model.Evaluate(&c.doc, nullptr);
    EXPECT_EQ(ui.Texts(), step.messages) << step.what;
    Expect(model, step.outputs, step.what);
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
        EvaluateStep(c, *model, step);
        SettleOutputs(*model);
    }
}

// The 276's four JK flip-flops with preset `s` and clear `r`: the second
// takes the clock and data, the others stay put.
inline std::vector<In> Jk276(int s, int r, int clk2, int j2, int k2) {
    std::vector<In> in = {{"S", s}, {"R", r}};
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        in.push_back({"Clk" + n, i == 2 ? clk2 : 1});
        in.push_back({"J" + n, i == 2 ? j2 : 0});
        in.push_back({"K" + n, i == 2 ? k2 : 0});
    }
    return in;
}

}  // namespace devicetable
