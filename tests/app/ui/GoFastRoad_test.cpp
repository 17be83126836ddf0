// Go Fast and a command file's Go on the counter example, with nobody
// asking the toolbars to update: the simulation toolbar's Stop follows the
// run as it starts, runs and ends by itself, and the steps ask nothing of
// the display's keyboard.
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/ui/RoadSupport.h"

namespace gofastroad_test {
namespace {

using namespace road;

class GoFastRoad : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        Start();
        widget = OpenExample("counter.ckt");
        ASSERT_NE(widget, nullptr) << DescribeWindows(*frame);
        doc = widget->View().GetDocument();
        frame->MdiArea()->setActiveSubWindow(WindowOf(*frame, widget));
        PumpFor(50);
        // The user's hand comes onto the sheet: the program's idle pass
        // follows, as after any input.
        QTest::mouseMove(widget->viewport(), QPoint(40, 30));
    }

    // The simulation toolbar's Stop button.
    QAction* StopButton() const {
        for (QAction* action : frame->SimToolBar()->actions())
            if (action->data().toInt() == ID_STOP_40247) return action;
        return nullptr;
    }

    // The menu bar's item chosen, as a user chooses it.
    void Choose(int id) {
        QAction* item = MenuBarItem(*frame, id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
    }

    CktViewWidget* widget = nullptr;
    CCktDoc* doc = nullptr;
};

TEST_F(GoFastRoad, StopFollowsAGoThatEndsByItselfWithoutAnyoneAsking) {
    QAction* stop = StopButton();
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return !stop->isEnabled(); }));
    const std::string path = work.Path("go.txt");
    // Two milliseconds of the counter: some slices, each a timer's tick.
    std::ofstream(path, std::ios::binary) << "Reset\nSet IN1 0\nSet IN1 1 120\nGo 2000000\n";
    ui.AnswerFile(path);
    Choose(ID_DO_COMMAND_FILE);
    ASSERT_TRUE(doc->HasSlicedGo()) << "the Go ended within its first slice";
    EXPECT_TRUE(RunLoopUntil([&] { return stop->isEnabled() || !doc->HasSlicedGo(); }));
    ASSERT_TRUE(RunLoopUntil([&] { return !doc->HasSlicedGo(); }));
    EXPECT_EQ(doc->digitalRunMode, 0);
    // The end came from a timer, no input of the user's: the button still
    // follows.
    EXPECT_TRUE(RunLoopUntil([&] { return !stop->isEnabled(); }));

    // Go Fast stopped by a timer's work (as a violation stops it) just
    // after the button showed the run.
    Choose(ID_GO_FAST);
    ASSERT_TRUE(RunLoopUntil([&] { return stop->isEnabled(); }));
    QTimer::singleShot(0, frame, [this] { doc->OnCommand(ID_STOP_40196); });
    ASSERT_TRUE(RunLoopUntil([&] { return doc->digitalRunMode == 0; }));
    EXPECT_TRUE(RunLoopUntil([&] { return !stop->isEnabled(); }));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(GoFastRoad, GoFastStepsReadNoLockKeysAndStopIsThereWhileItRuns) {
    int reads = 0;
    LockKeyStates keys;
    frame->m_readLockKeys = [&] {
        ++reads;
        return std::optional<LockKeyStates>(keys);
    };
    QAction* stop = StopButton();
    ASSERT_NE(stop, nullptr);
    // A key brings the panes up to date.
    keys.numLock = true;
    QTest::keyClick(widget->viewport(), Qt::Key_NumLock);
    ASSERT_TRUE(RunLoopUntil([&] { return reads > 0; }));
    auto* num = frame->statusBar()->findChild<QLabel*>(QStringLiteral("NUM"));
    ASSERT_NE(num, nullptr);
    EXPECT_TRUE(num->isEnabled());
    const int readsBefore = reads;

    const int64_t from = doc->digitalTime;
    const int64_t step = doc->stepInterval.GetInteger();
    Choose(ID_GO_FAST);
    // Fifty steps, each after an idle pass of its own.
    ASSERT_TRUE(RunLoopUntil([&] { return doc->digitalTime >= from + 50 * step; }));
    EXPECT_TRUE(RunLoopUntil([&] { return stop->isEnabled(); }));
    EXPECT_EQ(reads, readsBefore) << "the steps asked the display for its lock keys";
    // The toolbar's Stop, as a user clicks it.
    stop->trigger();
    EXPECT_EQ(doc->digitalRunMode, 0);
    EXPECT_TRUE(RunLoopUntil([&] { return !stop->isEnabled(); }));
    EXPECT_TRUE(num->isEnabled());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
}  // namespace gofastroad_test
