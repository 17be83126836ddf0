// The project's log window follows a run while its points come: opened
// before the run, opened from the workspace tree during it, closed during it
// (the next run opens it again), and two circuits' runs one after the other,
// each window with its own run's lines as they come.
#include "LongRunRoad.h"

using namespace road;

namespace {

class LiveLogRoad : public LongRunRoad {
protected:
    // While the circuit's run goes, the window shows that run's log (not
    // another's) from a refresh on, and takes its new lines at later ones
    // without a copy of the rest.
    void ExpectFollows(CLogView& log, CCktDoc& circuit) {
        CIPCSrvDoc* session = SessionOf(circuit);
        ASSERT_NE(session, nullptr);
        SimRun* run = session->m_run;
        ASSERT_NE(run, nullptr);
        const auto going = [&] { return SessionOf(circuit) == session; };
        ASSERT_TRUE(PumpUntil([&] { return ShowsPartOf(log, *run) || !going(); }));
        ASSERT_TRUE(going()) << "the run ended before its log was shown";
        EXPECT_TRUE(ShowsPartOf(log, *run)) << std::string(log.Text().View().substr(0, 300));
        for (int refresh = 0; refresh < 2; ++refresh) {
            const size_t lines = log.Text().LineCount();
            EXPECT_TRUE(PumpUntil([&] { return log.Text().LineCount() > lines; }))
                << "no new lines after " << lines;
            EXPECT_TRUE(going());
            EXPECT_TRUE(ShowsPartOf(log, *run));
            // Read where the run keeps it: a long run's log is not copied
            // at each refresh.
            EXPECT_TRUE(log.Text().Borrows());
        }
    }
};

TEST_F(LiveLogRoad, TheLogWindowShowsEachRunsLinesAsTheyCome) {
    Start();
    CktViewWidget* first = OpenExample("rc-lowpass.ckt", "first.ckt");
    CktViewWidget* second = OpenExample("rc-lowpass.ckt", "second.ckt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Schematic firstSheet(*first);
    Schematic secondSheet(*second);
    UserHands firstHands(*frame, firstSheet);
    UserHands secondHands(*frame, secondSheet);
    CCktDoc& a = *first->View().GetDocument();
    CCktDoc& b = *second->View().GetDocument();

    // A short run gives the first project its log window, which the user
    // brings up.
    Activate(first);
    SetTransient(firstHands, "1m", "1u");
    ASSERT_TRUE(Run(firstHands, 1)) << DescribeWindows(*frame);
    CLogView* firstLog = LogWindowOf(a);
    ASSERT_NE(firstLog, nullptr) << DescribeWindows(*frame);
    WindowOf(*frame, firstLog)->showNormal();
    const std::string shortRunText(firstLog->Text().View());
    ASSERT_FALSE(shortRunText.empty());

    {
        SCOPED_TRACE("the log window open before the run");
        ASSERT_TRUE(StartLongRun(*first, firstHands)) << DescribeWindows(*frame);
        ExpectFollows(*firstLog, a);
        EXPECT_EQ(LogWindowOf(a), firstLog);
        ASSERT_TRUE(StopAndWait());
        EXPECT_EQ(LastLine(*firstLog), ">ABORTED 0.0000");
    }
    const std::string firstRunText(firstLog->Text().View());

    {
        SCOPED_TRACE("the second circuit's run, its log window opened from the tree");
        ASSERT_TRUE(StartLongRun(*second, secondHands)) << DescribeWindows(*frame);
        CLogView* secondLog = LogWindowOf(b);
        ASSERT_NE(secondLog, nullptr) << DescribeWindows(*frame);
        ASSERT_NE(secondLog, firstLog);
        const QString item = QString::fromStdString(secondLog->GetDocument()->GetTitle());
        ASSERT_TRUE(DoubleClickTreeItem(item)) << item.toStdString();
        EXPECT_FALSE(WindowOf(*frame, secondLog)->isMinimized());
        ExpectFollows(*secondLog, b);
        EXPECT_EQ(firstLog->Text().View(), firstRunText) << "the first log took other lines";

        // Closed while the run goes: the run goes on without it.
        WindowOf(*frame, secondLog)->close();
        ASSERT_TRUE(PumpUntil([&] { return LogWindowOf(b) == nullptr; }));
        CIPCSrvDoc* session = SessionOf(b);
        ASSERT_NE(session, nullptr);
        CSimulationResult* result = session->m_currentResult;
        ASSERT_NE(result, nullptr);
        const int32_t points = result->GetPointCount();
        EXPECT_TRUE(PumpUntil([&] { return result->GetPointCount() > points + 100; }));
        EXPECT_EQ(SessionOf(b), session);
        ASSERT_TRUE(StopAndWait());
    }

    {
        SCOPED_TRACE("the next run after the window was closed");
        ASSERT_TRUE(StartLongRun(*second, secondHands)) << DescribeWindows(*frame);
        CLogView* reopened = LogWindowOf(b);
        ASSERT_NE(reopened, nullptr) << "the run opens the log window again";
        ExpectFollows(*reopened, b);
        EXPECT_EQ(firstLog->Text().View(), firstRunText);
        ASSERT_TRUE(StopAndWait());
    }
    PumpFor(300);
}

}  // namespace
