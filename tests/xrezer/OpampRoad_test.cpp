// Whole road: the op-amp macro-model's generated subcircuit in an inverting
// amplifier, run through the engine program as the workbench runs it.
#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "Xrezer_support.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "platform/ScriptedUi.h"

TEST(OpampRoad, InvertingTimesTenThroughTheEngineProgram) {
    ScriptedUi ui;
    auto* amp = dynamic_cast<CParamMacroBehavior*>(CreateBehavior(kClassOpamp, ""));
    ASSERT_NE(amp, nullptr);
    amp->AddRef();
    amp->InitDevInfo(kClassOpamp);
    amp->InitParams();
    amp->m_modelName = "amp1";
    GlobalErrorFlag = 0;
    const std::string model = amp->GetSubcktText(0);
    amp->Release();
    ASSERT_EQ(GlobalErrorFlag, 0);
    EXPECT_TRUE(ui.Texts().empty());

    const std::string deck = "inverting x10\r\n" + model +
                             "VP vcc 0 15\r\nVM vee 0 -15\r\nVIN in 0 DC 0.1 AC 1\r\n"
                             "R1 in inv 1k\r\nR2 inv out 10k\r\nX1 0 inv out vcc vee amp1\r\n"
                             ".OP\r\n.AC DEC 10 10 1MEG\r\n.END\r\n";
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << deck << run.Stderr();
    const StreamAnalysis* op = t.Find("DCOP");
    ASSERT_NE(op, nullptr) << deck;
    ASSERT_FALSE(op->points.empty());
    // Times ten of the input, with the input offset of 1 mV times eleven.
    EXPECT_NEAR(op->points.at(0).Real("out"), -1.011, 0.002);
    const StreamAnalysis* ac = t.Find("AC");
    ASSERT_NE(ac, nullptr) << deck;
    size_t compared = 0;
    for (const StreamPoint& p : ac->points) {
        if (p.index > 1000) break;
        EXPECT_NEAR(std::abs(p.Value("out")), 10.0, 0.01) << "at " << p.index << " Hz";
        ++compared;
    }
    EXPECT_GE(compared, 20u);
}
