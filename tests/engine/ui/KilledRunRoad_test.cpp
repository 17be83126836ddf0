// A run whose engine dies, as a user meets it: the RC low-pass example's
// transient of seconds started with the Run button, its engine killed while
// its points stream in. The engine may die in the middle of any line or
// value record it writes; what it left without its end is no data.
#include <signal.h>

#include <cmath>
#include <string>

#include "app/ui/LongRunRoad.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

using namespace road;

namespace {

class KilledRunRoad : public LongRunRoad {};

// Killed many times, at a different moment each time: every killed run's
// time axis begins within a step of 0 and rises by at most the step ceiling from point to
// point, so it ends where the run got to, and every trace holds a value at
// each point of it. The run's log ends aborted.
TEST_F(KilledRunRoad, AKilledRunsTimeAxisEndsWhereTheRunGotTo) {
    constexpr double kCeiling = 10e-9;
    constexpr int kRuns = 30;
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "killed.ckt");
    ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& circuit = sheet.Doc();
    Activate(widget);
    SetTransient(hands, "10", "10n");
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        Activate(widget);
        QAction* button = hands.RunButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        // Later each time, and not on the same point count as any other.
        const int32_t reached = 50 + run * 97;
        ASSERT_TRUE(PumpUntil([&] {
            CIPCSrvDoc* session = SessionOf(circuit);
            CSimulationResult* result = session != nullptr ? session->m_currentResult : nullptr;
            return result != nullptr && result->GetKind() == kAnalysisTran &&
                   result->GetPointCount() > reached;
        })) << DescribeWindows(*frame);
        const pid_t engine = EnginePid();
        ASSERT_GT(engine, 0);
        ASSERT_EQ(::kill(engine, SIGKILL), 0);
        ASSERT_TRUE(PumpUntil([&] {
            return EngineRun.running == 0 && EngineRun.currentSession == nullptr && !Exists(engine);
        }));
        PumpFor(100);

        CSimulationResult* result = circuit.GetSimIF()->FindResult(kAnalysisTran);
        ASSERT_NE(result, nullptr);
        TSignal* time = result->GetIndexVector();
        ASSERT_NE(time, nullptr);
        const int32_t points = time->GetCount();
        ASSERT_GT(points, reached);
        EXPECT_TRUE(time->GetReal(0) >= 0.0 && time->GetReal(0) <= kCeiling) << time->GetReal(0);
        for (int32_t p = 1; p < points; ++p) {
            const double step = time->GetReal(p) - time->GetReal(p - 1);
            ASSERT_TRUE(step > 0.0 && step <= kCeiling * (1 + 1e-6))
                << "point " << p << " of " << points << " at " << time->GetReal(p) << " s after "
                << time->GetReal(p - 1) << " s";
        }
        for (TSignal* signal : result->GetSignals()) {
            if (signal == nullptr || signal->IsIndex() || signal->GetCount() == 0) continue;
            EXPECT_EQ(signal->GetCount(), points) << signal->GetName();
        }
        SimRun* record = circuit.GetSimIF()->GetRunList().back();
        ASSERT_NE(record, nullptr);
        const std::string log = record->GetLog().ToString();
        EXPECT_NE(log.find(">ABORTED 0.0000", log.size() - std::min<size_t>(log.size(), 200)),
                  std::string::npos)
            << log.substr(log.size() - std::min<size_t>(log.size(), 300));
    }
}

}  // namespace
