// A digital run's history stays out of the circuit file: with the timing
// table and diagram of the counter example open through a run and then
// closed with their close boxes, the autosave copy and the file Ctrl+S
// writes weigh what they weigh after a short run, however long the run.
#include <QPointer>
#include <filesystem>
#include <fstream>

#include "app/ui/RoadSupport.h"
#include "digital/DigitalSignal.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Idle.h"

namespace runhistorysaveroad_test {
namespace {

using namespace road;
namespace fs = std::filesystem;

// Twenty clock periods of the counter, and twenty thousand: its history is
// a thousand times longer, which a circuit file holding it would show.
constexpr const char* kShortGo = "Go 2000";
constexpr const char* kLongGo = "Go 2000000";
// A circuit file of the counter grows by far less than this between runs
// of any length; a history of the long run would add megabytes.
constexpr uintmax_t kSlack = 4096;
// How long a wait for the run may last on a busy machine.
constexpr int kDeadlineMs = 600000;

class RunHistorySaveRoad : public WorkbenchRoad {
protected:
    struct Sizes {
        uintmax_t autosaved = 0;
        uintmax_t saved = 0;
    };

    QList<QMdiSubWindow*> SubWindows() const { return frame->MdiArea()->subWindowList(); }

    // The window a command of the circuit's View menu opens.
    QPointer<QMdiSubWindow> OpenWindow(CktViewWidget& circuit, int command) {
        Activate(&circuit);
        const QList<QMdiSubWindow*> before = SubWindows();
        Command(command);
        QPointer<QMdiSubWindow> opened;
        PumpUntil([&] {
            for (QMdiSubWindow* window : SubWindows())
                if (!before.contains(window)) opened = window;
            return !opened.isNull();
        });
        EXPECT_FALSE(opened.isNull()) << command << DescribeWindows(*frame);
        return opened;
    }

    // The counter run as the user ran it: Reset, IN1 low then high,
    // and the Go.
    void Run(CktViewWidget& circuit, const std::string& go) {
        Activate(&circuit);
        const std::string path = work.Path("run.txt");
        std::ofstream(path, std::ios::binary) << "Reset\nSet IN1 0\nSet IN1 1 120\n" << go << "\n";
        frame->RefreshCommandUI();
        QAction* run = CommandAction(*frame, ID_DO_COMMAND_FILE);
        ASSERT_TRUE(run != nullptr && run->isEnabled());
        ui.AnswerFile(path);
        run->trigger();
        ASSERT_TRUE(PumpUntil([&] { return !RunsCommands(*frame); }, kDeadlineMs));
    }

    // The table and the diagram open through the run, then closed with
    // their close boxes; an autosave, then Ctrl+S on the circuit.
    Sizes RunCloseAndSave(CktViewWidget& circuit, const std::string& go) {
        CCktDoc& doc = *circuit.View().GetDocument();
        QPointer<QMdiSubWindow> table = OpenWindow(circuit, ID_VIEW_SHOW_TIMING_TABLE);
        QPointer<QMdiSubWindow> diagram = OpenWindow(circuit, ID_SHOW_TRACE);
        Run(circuit, go);
        for (QPointer<QMdiSubWindow> window : {table, diagram}) {
            if (window.isNull()) continue;
            window->close();
            EXPECT_TRUE(PumpUntil([&] { return window.isNull(); })) << DescribeWindows(*frame);
        }
        ExpectCopiesWithoutHistories(doc);

        // The autosave period passed: the idle pass starts the write.
        Activate(&circuit);
        doc.SetModifiedFlag(true);
        doc.m_autosaveDue = true;
        Idle::RunOnce(0);
        EXPECT_FALSE(doc.m_autosaveDue);
        EXPECT_TRUE(PumpUntil([&] { return !doc.IsAutosaveWriting(); }, kDeadlineMs));
        doc.FinishAutosave();
        Sizes sizes;
        std::error_code error;
        sizes.autosaved = fs::file_size(doc.m_autosavePath, error);
        EXPECT_FALSE(error) << doc.m_autosavePath;

        // Ctrl+S, as the circuit's menus take it.
        QAction* save = nullptr;
        for (QAction* action : frame->findChildren<QAction*>())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S)) save = action;
        EXPECT_NE(save, nullptr);
        if (save == nullptr) return sizes;
        EXPECT_EQ(save->data().toInt(), ID_FILE_SAVE);
        save->trigger();
        PumpFor(100);
        EXPECT_FALSE(doc.IsModified());
        sizes.saved = fs::file_size(doc.GetPathName(), error);
        EXPECT_FALSE(error) << doc.GetPathName();
        EXPECT_TRUE(doc.m_autosavePath.empty()) << "the save takes the autosave copy";
        return sizes;
    }

    // The closed windows left their copies with the circuit: their traces'
    // settings, and no history.
    void ExpectCopiesWithoutHistories(CCktDoc& doc) {
        size_t traces = 0;
        for (const CGraphDoc* copy : doc.GetSimIF()->GetGraphCopies()) {
            for (int i = 0; i < copy->m_digitalTraces.GetSize(); ++i) {
                const auto* trace =
                    dynamic_cast<const TDigitalSignal*>(copy->m_digitalTraces.GetElement(i));
                if (trace == nullptr) continue;
                ++traces;
                EXPECT_EQ(trace->History().Size(), 0u) << trace->GetName();
            }
        }
        EXPECT_GT(traces, 0u) << "no copy of the closed windows' traces";
    }
};

TEST_F(RunHistorySaveRoad, ALongRunsClosedTableAndDiagramLeaveTheCircuitFileItsSize) {
    Start();
    CktViewWidget* circuit = OpenExample("counter.ckt");
    ASSERT_NE(circuit, nullptr) << DescribeWindows(*frame);
    CCktDoc& doc = *circuit->View().GetDocument();
    const uintmax_t example = fs::file_size(doc.GetPathName());

    const Sizes afterShort = RunCloseAndSave(*circuit, kShortGo);
    const int64_t shortEnd = doc.digitalTime;
    const Sizes afterLong = RunCloseAndSave(*circuit, kLongGo);
    EXPECT_EQ(doc.digitalTime, 1000 * shortEnd) << "the long run ran to its end";

    EXPECT_LT(afterShort.saved, example + kSlack);
    EXPECT_LT(afterShort.autosaved, example + kSlack);
    EXPECT_LT(afterLong.saved, afterShort.saved + kSlack);
    EXPECT_LT(afterLong.autosaved, afterShort.autosaved + kSlack);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

    // And the circuit saved after the long run opens again.
    CktViewWidget* reopened = SaveAndReopen(*circuit);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

}  // namespace
}  // namespace runhistorysaveroad_test
