// A transient of the engine program kept as a result, and an expression
// typed in the "Edit Signal" dialog computed over it.
#include <cmath>
#include <string>
#include <vector>

#include "Xrezer_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

TEST(EditSignalRoad, AnExpressionOverAnEngineTransient) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("rc_lowpass.cir")));
    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr) << run.Stderr();
    ASSERT_GT(tran->points.size(), 100u);

    // The result as the session keeps the engine's vectors.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    for (size_t i = 0; i < tran->points.size(); ++i) {
        const StreamPoint& p = tran->points[i];
        const auto row = static_cast<int32_t>(i);
        r->SetIndexSignalValue("time", p.index, row);
        r->SetSignalValue("v(in)", p.Real("in"), row, 0);
        r->SetSignalValue("v(out)", p.Real("out"), row, 0);
    }
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) {
        s->SetResult(r.Get());
        s->SetPrimitive(1);
    }
    auto* drop = new TSignal("drop", "drop");
    drop->SetResult(r.Get());
    const int index = r->AddSignal(drop);
    r->EnterName("drop", index);

    ScriptedUi ui;
    ScopedDialogHandler<CEditSignalDlgData> dialog([](CEditSignalDlgData& d) {
        d.name = "drop";
        d.expressionText = "(v(in)-v(out))*1000";
        CEditSignalDlg form(d);
        return form.OnOK() ? DialogResult::Ok : DialogResult::Cancel;
    });
    r->EditSignal(index);
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();

    // The resistor's current in milliamperes: (v(in) - v(out)) / 1k.
    ASSERT_EQ(drop->GetCount(), static_cast<int32_t>(tran->points.size()));
    double peak = 0;
    for (size_t i = 0; i < tran->points.size(); ++i) {
        const StreamPoint& p = tran->points[i];
        const double expected = (p.Real("in") - p.Real("out")) * 1000;
        EXPECT_NEAR(drop->GetReal(static_cast<int32_t>(i)), expected, 1e-9) << "point " << i;
        peak = std::max(peak, expected);
    }
    // The pulse rises in 1 us onto an almost empty capacitor: nearly the
    // whole volt across the resistor.
    EXPECT_GT(peak, 900.0);
}
