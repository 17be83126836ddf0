// Whole road: the Schmitt trigger's and the noise sources' generated
// subcircuits run through the engine program as the workbench runs them,
// giving the numbers the engine gives in batch mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../behaviors/EngineMeasure_support.h"
#include "../behaviors/Engine_support.h"
#include "Xrezer_support.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "platform/ScriptedUi.h"

namespace {

// The generated text of a model of the class with the given values.
std::string ModelText(ModelClass code, const std::vector<std::pair<int, const char*>>& values) {
    // It stands before the model is created, so that a message shown at any step is recorded and
    // fails the check at the end.
    ScriptedUi ui;
    auto* model = dynamic_cast<CParamMacroBehavior*>(CreateBehavior(code, ""));
    EXPECT_NE(model, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so after the recorded failure
    // the empty text is returned by hand.
    if (model == nullptr) return {};
    // This reference is held until the text is in a string of its own; the model is not used after
    // Release.
    model->AddRef();
    model->InitDevInfo(code);
    model->InitParams();
    // The decks below call the subcircuit by this name in their X1 lines, so both must change
    // together.
    model->m_modelName = "dut";
    for (const auto& [id, value] : values) model->SetParamText(id, value);
    // The flag is global and may still be set from earlier work; cleared here, it speaks only of
    // this generation.
    GlobalErrorFlag = 0;
    const std::string text = model->GetSubcktText(0);
    model->Release();
    EXPECT_EQ(GlobalErrorFlag, 0);
    EXPECT_TRUE(ui.Texts().empty());
    return text;
}

// The input where the output crosses the level: the first crossing, or the
// last.
double InputAtCrossing(const StreamAnalysis& tran, double level, bool last) {
    // Without a crossing the result stays NaN, which fails every EXPECT_NEAR it is given to.
    double found = std::nan("");
    for (size_t i = 1; i < tran.points.size(); ++i) {
        const StreamPoint& a = tran.points[i - 1];
        const StreamPoint& b = tran.points[i];
        const double ya = a.Real("out") - level;
        const double yb = b.Real("out") - level;
        // A value exactly on the level counts as not below it. Past this line the two signs
        // differ, so ya - yb cannot be zero.
        if ((ya < 0) == (yb < 0)) continue;
        // Linear interpolation between the two points. With the level at 2.5, an output going from
        // 2.0 to 4.5 gives f = -0.5 / -2.5 = 0.2, so an input going from 1.999 to 2.000 yields
        // 1.9992.
        const double f = ya / (ya - yb);
        found = a.Real("in") + f * (b.Real("in") - a.Real("in"));
        // For the last crossing the loop goes on and each later crossing overwrites the one
        // before.
        if (!last) break;
    }
    return found;
}

}  // namespace

// The input climbs to 3 V in 3 ms and returns to 0 by 6 ms, so the first crossing of the output
// gives the upper threshold and the last one the lower, for both polarities.
TEST(MacroModelsRoad, SchmittTriggerSwitchesWhereTheBatchEngineSwitchesIt) {
    for (const bool inverting : {false, true}) {
        SCOPED_TRACE(inverting ? "inverting" : "non-inverting");
        std::vector<std::pair<int, const char*>> values{{3, "0"}, {4, "5"}};
        if (inverting) values.push_back({7, "TRUE"});
        const std::string circuit = "schmitt trigger\r\n" + ModelText(49, values) +
                                    "VIN in 0 PWL(0 0 3m 3 6m 0)\r\nX1 in out dut\r\n"
                                    "RL out 0 10k\r\n";
        // Both programs get the same circuit text. The two measurements match InputAtCrossing with
        // last false and last true.
        const BatchRun batch =
            RunEngineBatch(circuit +
                               ".control\r\ntran 1u 6m\r\n"
                               "meas tran vup find v(in) when v(out)=2.5 cross=1\r\n"
                               "meas tran vdown find v(in) when v(out)=2.5 cross=last\r\n"
                               ".endc\r\n.end\r\n",
                           "schmitt");
        const double up = MeasuredValue(batch.output, "vup");
        const double down = MeasuredValue(batch.output, "vdown");

        XrezerRun run;
        const std::string deck = circuit + ".TRAN 1u 6m\r\n.END\r\n";
        const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << deck << run.Stderr();
        const StreamAnalysis* tran = t.Find("TRAN");
        ASSERT_NE(tran, nullptr) << deck;
        ASSERT_GT(tran->points.size(), 1000u);
        // The ramp is 1 V per ms, so a 1 us step moves the input by 1 mV; only interpolated
        // crossings can agree to 0.1 mV.
        EXPECT_NEAR(InputAtCrossing(*tran, 2.5, false), up, 1e-4) << batch.output;
        EXPECT_NEAR(InputAtCrossing(*tran, 2.5, true), down, 1e-4) << batch.output;
        // Fixed numbers as well, since both programs would agree on a wrongly generated model.
        EXPECT_NEAR(up, 2.0, 5e-3);
        EXPECT_NEAR(down, 1.0, 5e-3);
        EXPECT_NEAR(tran->points.front().Real("out"), inverting ? 5.0 : 0.0, 5e-3);
    }
}

TEST(MacroModelsRoad, NoiseSourcesGiveTheBatchEnginesDensities) {
    // The 1 ohm load turns 1 uA into 1 uV, so one expected formula serves the voltage and the
    // current source. Its own thermal noise, about 0.13 nV per root hertz, is far below the
    // tolerance.
    for (const ModelClass code : {50, 51}) {
        SCOPED_TRACE(code == 50 ? "voltage" : "current");
        const std::string circuit = "noise source\r\n" + ModelText(code, {{1, "1u"}, {2, "100"}}) +
                                    "VIN in 0 DC 0 AC 1\r\nRIN in 0 1k\r\nX1 out 0 dut\r\n"
                                    "RL out 0 1\r\n";
        // The spectra are in the plot noise1, so it must be selected before the vectors are read.
        std::string control = ".control\r\nnoise v(out) vin dec 1 1 100k\r\nsetplot noise1\r\n";
        // Each element gets a name of its own, d0 to d5, by which MeasuredValue finds it in the
        // printed output.
        for (int i = 0; i <= 5; ++i)
            control += "let d" + std::to_string(i) + " = onoise_spectrum[" + std::to_string(i) +
                       "]\r\nprint d" + std::to_string(i) + "\r\n";
        const BatchRun batch = RunEngineBatch(circuit + control + ".endc\r\n.end\r\n", "noise");

        XrezerRun run;
        const std::string deck = circuit + ".NOISE V(out) VIN DEC 1 1 100K\r\n.END\r\n";
        const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << deck << run.Stderr();
        const StreamAnalysis* noise = t.Find("NOISEAN");
        ASSERT_NE(noise, nullptr) << deck;
        ASSERT_EQ(noise->points.size(), 6u);
        for (int i = 0; i <= 5; ++i) {
            const StreamPoint& p = noise->points[static_cast<size_t>(i)];
            EXPECT_NEAR(p.index, std::pow(10.0, i), 1e-6 * std::pow(10.0, i));
            const double density = MeasuredValue(batch.output, "d" + std::to_string(i));
            // The engine program sends densities squared.
            EXPECT_NEAR(std::sqrt(p.Real("onoise_spectrum")), density, 1e-6 * density)
                << "at " << p.index << " Hz" << batch.output;
            // White noise of 1 uV with a 1/f corner at 100 Hz: about 10.05 uV at 1 Hz, 1.414 uV at
            // 100 Hz and nearly 1 uV at 100 kHz.
            const double expected = 1e-6 * std::sqrt(1 + 100 / p.index);
            EXPECT_NEAR(density, expected, 1e-3 * expected);
        }
    }
}
