// Whole road: one independent source per waveform kind, each written by its
// behavior, run through the engine program; at every time point the engine
// reports, its value is the waveform's own value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Xrezer_support.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/SourceBehaviors.h"
#include "platform/ScriptedUi.h"

namespace {

// Compares the engine's transient results with the waveform objects' own arithmetic. Each table
// row becomes a source behavior, which writes its own element text into one shared deck; source k
// drives node "n" + k, and that index later ties the engine's points back to the behavior. The
// behaviors stay alive through the run because their waveforms supply the expected values.
struct Source {
    int kind;
    std::vector<const char*> values;  // in table order
    const char* pwl;                  // the PWL text
    const char* dc;                   // "x": unspecified
};

// The caller owns the reference taken here and must Release it. The kind is selected before the
// waveform is fetched, so the values land in the waveform under test.
CVSourceBehavior* MakeSource(const Source& s) {
    auto* v = dynamic_cast<CVSourceBehavior*>(CreateBehavior(kClassVSource, ""));
    v->InitDevInfo(kClassVSource);
    v->InitParams();
    v->AddRef();
    v->SelectTransientKind(static_cast<int16_t>(s.kind));
    CTransient* w = v->GetCurrentTransient();
    for (size_t i = 0; i < s.values.size(); ++i)
        w->GetValue(static_cast<int>(i))->Parse(s.values[i]);
    // The cast holds only because the PWL row alone carries a text.
    if (s.pwl != nullptr) static_cast<CTranPWL*>(w)->SetText(s.pwl);
    w->ReparseValues();
    v->m_dc.Parse(s.dc);
    return v;
}

}  // namespace

TEST(SourceWaveformsRoad, EngineValuesAreTheWaveformsValues) {
    // The constant row has no waveform values, so its level comes from the DC field. The PWL text
    // mixes line endings, a blank line and a "+" continuation.
    const Source sources[] = {
        {kTranConst, {}, nullptr, "0.7"},
        {kTranPulse, {"0", "1", "0.1m", "0.1m", "0.1m", "0.3m", "1m"}, nullptr, "x"},
        {kTranSin, {"0.5", "1", "2k", "0.2m", "200"}, nullptr, "x"},
        {kTranExp, {"0", "1", "0.1m", "0.2m", "1m", "0.3m"}, nullptr, "x"},
        {kTranSFFM, {"0", "1", "5k", "2", "1k"}, nullptr, "x"},
        {kTranPWL, {}, "0 0\n0.5m 1\n\n1m -1\r\n+ 1.5m 0.5\n", "x"},
    };
    ScriptedUi ui;
    std::vector<CVSourceBehavior*> made;
    std::string deck = "One source per waveform kind\r\n";
    for (size_t k = 0; k < std::size(sources); ++k) {
        made.push_back(MakeSource(sources[k]));
        std::string text;
        ASSERT_TRUE(made.back()->WriteElementText(text, nullptr, false, true));
        const std::string n = std::to_string(k);
        deck += "V" + n + " n" + n + " 0 " + text + "\r\n";
        deck += "R" + n + " n" + n + " 0 1k\r\n";
    }
    deck += ".tran 10u 2m\r\n.END\r\n";
    EXPECT_TRUE(ui.Texts().empty());

    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << deck << run.Stderr();
    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr) << deck;
    // 2 ms in 10 us steps is 200 intervals, hence at least 201 points counting t = 0.
    ASSERT_GT(tran->points.size(), 200u);
    for (size_t k = 0; k < made.size(); ++k) {
        SCOPED_TRACE(deck.substr(deck.find("V" + std::to_string(k) + " ")).substr(0, 60));
        CTransient* w = made[k]->GetCurrentTransient();
        const bool constant = w->GetKind() == kTranConst;
        // Scales the tolerance to the waveform: a swing of 2 V allows 0.2 mV. A constant has no
        // swing, so 1.0 stands in.
        const double swing = constant ? 1.0 : w->GetMaxValue() - w->GetMinValue();
        ASSERT_GT(swing, 0.0);
        const std::string node = "n" + std::to_string(k);
        size_t compared = 0;
        for (const StreamPoint& p : tran->points) {
            if (!p.Has(node)) continue;
            const double expected = constant ? made[k]->m_dc.GetReal() : w->Evaluate(p.index);
            EXPECT_NEAR(p.Real(node), expected, 1e-4 * swing) << "at t = " << p.index;
            ++compared;
        }
        // Points without the node are skipped above, so this keeps a missing node from passing
        // unnoticed.
        EXPECT_GT(compared, 200u);
    }
    for (CVSourceBehavior* v : made) v->Release();
}
