// A run's log window saved as its document: Ctrl+S and the main toolbar's
// Save write the window's whole text and one zero byte, the first time
// (asking for a name) and over a file the window's own File > Save wrote.
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LongRunRoad.h"
#include "app/TextDoc.h"

using namespace road;

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogSaveRoad : public LongRunRoad {
protected:
    // The main toolbar's Save button.
    QAction* ToolBarSave() {
        QToolBar* bar = frame->ToolBar(FrameBar::Main);
        if (bar == nullptr) return nullptr;
        for (QAction* action : bar->actions())
            if (action->data().toInt() == ID_FILE_SAVE) return action;
        return nullptr;
    }
};

TEST_F(LogSaveRoad, CtrlSAndTheToolbarSaveWriteTheWholeLog) {
    Start();
    CktViewWidget* widget = OpenExample("rc-lowpass.ckt", "logged.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    UserHands hands(*frame, sheet);
    CCktDoc& circuit = *widget->View().GetDocument();
    Activate(widget);
    SetTransient(hands, "1m", "1u");
    ASSERT_TRUE(Run(hands, 1)) << DescribeWindows(*frame);
    CLogView* log = LogWindowOf(circuit);
    ASSERT_NE(log, nullptr) << DescribeWindows(*frame);
    WindowOf(*frame, log)->showNormal();
    Activate(log);
    ASSERT_EQ(frame->GetActiveView(), log);

    // The window's lines with CR LF line ends, as a text window's document
    // writes them, then the zero byte.
    const std::string shown = log->GetText();
    ASSERT_GT(shown.size(), 1000u);
    const std::string document = CrLfTextOf(shown) + std::string(1, '\0');
    const std::string path = work.Path("run.log");

    {
        SCOPED_TRACE("Ctrl+S, no name yet");
        ui.AnswerFile(path);
        road::PressKey(*frame, log, Qt::Key_S, Qt::ControlModifier);
        PumpUntil([&] { return FileBytes(path) == document; });
        EXPECT_EQ(log->GetDocument()->GetPathName(), path);
        EXPECT_TRUE(FileBytes(path) == document) << FileBytes(path).size() << " bytes";
    }
    for (const char* how : {"Ctrl+S", "the toolbar's Save"}) {
        SCOPED_TRACE(how);
        // The window's own File > Save writes the text over the file.
        ui.AnswerFile(path);
        QAction* menuSave = MenuBarItem(*frame, ID_SAVE_40149);
        ASSERT_NE(menuSave, nullptr);
        menuSave->trigger();
        PumpUntil([&] { return FileBytes(path) == shown; });
        ASSERT_TRUE(FileBytes(path) == shown) << FileBytes(path).size() << " bytes";

        frame->RefreshCommandUI();
        if (std::string(how) == "Ctrl+S") {
            road::PressKey(*frame, log, Qt::Key_S, Qt::ControlModifier);
        } else {
            QAction* save = ToolBarSave();
            ASSERT_NE(save, nullptr);
            ASSERT_TRUE(save->isEnabled());
            save->trigger();
        }
        PumpUntil([&] { return FileBytes(path) == document; });
        EXPECT_TRUE(FileBytes(path) == document) << FileBytes(path).size() << " bytes";
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
}

}  // namespace
