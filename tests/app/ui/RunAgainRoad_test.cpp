// F5 again in a circuit after a long run: the earlier run's log stays in the
// log window, taken over rather than copied, until the new run takes the
// window over; then the window shows the new run's lines and the earlier
// run's memory is given back. A circuit closed while its log window stays
// open leaves its log there, and another circuit's runs leave that window
// alone.
#include <algorithm>

#include "LongRunRoad.h"
#include "platform/BlockRelease.h"

using namespace road;

namespace {

class RunAgainRoad : public LongRunRoad {
protected:
    // The circuit's latest run.
    static SimRun* LatestRun(CCktDoc& circuit) {
        const std::vector<SimRun*>& runs = circuit.GetSimIF()->GetRunList();
        return runs.empty() ? nullptr : runs.back();
    }

    // The long run of the circuit, stopped once its log holds `bytes`.
    bool LongRunOf(CktViewWidget& widget, UserHands& hands, size_t bytes) {
        if (!StartLongRun(widget, hands)) return false;
        CIPCSrvDoc* session = SessionOf(*widget.View().GetDocument());
        if (session == nullptr || session->m_run == nullptr) return false;
        SimRun& run = *session->m_run;
        if (!PumpUntil([&] { return run.GetLog().View().size() >= bytes; }, 600000)) return false;
        return StopAndWait();
    }
};

// A long log, given back in pieces.
constexpr size_t kLongLog = size_t(36) << 20;
static_assert(kLongLog > 2 * kReleasedInPieces);

TEST_F(RunAgainRoad, TheNewRunTakesTheLogWindowOverAndTheEarlierRunsMemoryGoes) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "again.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& circuit = *widget->View().GetDocument();

    ASSERT_TRUE(LongRunOf(*widget, hands, kLongLog)) << DescribeWindows(*frame);
    CLogView* log = LogWindowOf(circuit);
    ASSERT_NE(log, nullptr);
    SimRun* earlier = LatestRun(circuit);
    ASSERT_NE(earlier, nullptr);
    // The window shows the log of the stopped run to its end, read where
    // the run keeps it.
    ASSERT_TRUE(PumpUntil([&] { return LastLine(*log) == ">ABORTED 0.0000"; }, 30000));
    EXPECT_TRUE(ShowsPartOf(*log, *earlier));
    EXPECT_TRUE(log->Text().Borrows());
    const std::string_view earlierText = log->Text().View();
    ASSERT_GE(earlierText.size(), kLongLog);
    const size_t earlierLines = log->Text().LineCount();

    // F5: the earlier run goes at once; its text stays in the window, where
    // the run wrote it, until the new run's lines come.
    Activate(widget);
    QAction* run = hands.RunButton();
    ASSERT_TRUE(run != nullptr && run->isEnabled());
    const size_t runs = circuit.GetSimIF()->GetRunList().size();
    run->trigger();
    // The earlier run's place stays, empty; the new run takes the next.
    ASSERT_EQ(circuit.GetSimIF()->GetRunList().size(), runs + 1);
    EXPECT_EQ(circuit.GetSimIF()->GetRunList()[runs - 1], nullptr);
    SimRun* next = LatestRun(circuit);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(log->Text().Borrows());
    EXPECT_EQ(log->Text().View().data(), earlierText.data()) << "the log was copied";
    EXPECT_EQ(log->Text().LineCount(), earlierLines);
    EXPECT_EQ(LastLine(*log), ">ABORTED 0.0000");

    // The new run's lines, and only those, as they come.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return SessionOf(circuit) != nullptr && log->Text().Borrows() &&
                   log->Text().LineCount() > 50 && ShowsPartOf(*log, *next);
        },
        60000))
        << DescribeWindows(*frame);
    EXPECT_NE(LastLine(*log), ">ABORTED 0.0000");
    EXPECT_EQ(LogWindowOf(circuit), log);
    EXPECT_NE(SessionOf(circuit), nullptr) << "the new run ended";

    ASSERT_TRUE(StopAndWait());
    ASSERT_TRUE(PumpUntil([&] { return LastLine(*log) == ">ABORTED 0.0000"; }, 30000));
    EXPECT_TRUE(ShowsPartOf(*log, *next));
    // The earlier run's log, results and line table are given back.
    EXPECT_TRUE(PumpUntil([] { return BytesAwaitingRelease() == 0; }, 120000))
        << BytesAwaitingRelease() << " bytes wait";
    PumpFor(300);
}

// Two circuits' runs; the first circuit closed with its log window open:
// the window keeps the first circuit's log, whatever the second circuit's
// runs do, and the second circuit's window follows its own runs.
TEST_F(RunAgainRoad, AClosedCircuitsLogWindowKeepsItsLog) {
    Start();
    CktViewWidget* first = OpenExample("rc-lowpass.ckt", "closed.ckt");
    CktViewWidget* second = OpenExample("rc-lowpass.ckt", "other.ckt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Schematic firstSheet(*first);
    Schematic secondSheet(*second);
    UserHands firstHands(*frame, firstSheet);
    UserHands secondHands(*frame, secondSheet);
    CCktDoc& b = *second->View().GetDocument();

    ASSERT_TRUE(LongRunOf(*first, firstHands, size_t(2) << 20)) << DescribeWindows(*frame);
    CLogView* firstLog = LogWindowOf(*first->View().GetDocument());
    ASSERT_NE(firstLog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return LastLine(*firstLog) == ">ABORTED 0.0000"; }, 30000));
    const std::string firstText(firstLog->Text().View());
    const char* const firstBytes = firstLog->Text().View().data();

    // Not saved, and the project stays with its windows.
    Activate(first);
    ui.Clear();
    ui.Answer(MsgAnswer::No);
    ui.Answer(MsgAnswer::No);
    const size_t circuits = Windows<CktViewWidget>(*frame).size();
    WindowOf(*frame, first)->close();
    ASSERT_TRUE(
        PumpUntil([&] { return Windows<CktViewWidget>(*frame).size() == circuits - 1; }, 10000))
        << ::testing::PrintToString(ui.Texts()) << DescribeWindows(*frame);
    PumpFor(300);
    const std::vector<CLogView*> logs = Windows<CLogView>(*frame);
    ASSERT_NE(std::ranges::find(logs, firstLog), logs.end()) << DescribeWindows(*frame);
    EXPECT_TRUE(firstLog->Text().View() == firstText);
    EXPECT_EQ(firstLog->Text().View().data(), firstBytes) << "the log was copied";

    // The second circuit runs twice; the first circuit's log stays.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(LongRunOf(*second, secondHands, size_t(1) << 20)) << DescribeWindows(*frame);
        CLogView* secondLog = LogWindowOf(b);
        ASSERT_NE(secondLog, nullptr);
        ASSERT_NE(secondLog, firstLog);
        ASSERT_TRUE(PumpUntil([&] { return LastLine(*secondLog) == ">ABORTED 0.0000"; }, 30000));
        EXPECT_TRUE(ShowsPartOf(*secondLog, *LatestRun(b)));
        EXPECT_TRUE(firstLog->Text().View() == firstText);
    }
    EXPECT_TRUE(PumpUntil([] { return BytesAwaitingRelease() == 0; }, 120000))
        << BytesAwaitingRelease() << " bytes wait";
    EXPECT_TRUE(firstLog->Text().View() == firstText);
    PumpFor(300);
}

}  // namespace
