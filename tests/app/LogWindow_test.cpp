/*
 * Calls the log window's rules directly and checks their results: captions, which update hints
 * reload the text, saving, the shared font and command states. Where a dialog would come up, a
 * ScriptedUi is given its answer first, then the call runs, and the test reads back what was asked
 * and which messages were shown.
 */
#include "app/LogWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphview/ViewTitle.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so a changed line end shows in a comparison. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogWindow, Captions) {
    struct Case {
        const char* what;
        std::string pending;
        bool runSimIF;
        std::optional<std::string> source;
        int run;
        std::string caption;
    };
    // A pending title wins over the source's: "Amp" and run 2 give "Amp--2-Log" although the
    // source is "Other". Without either title the caption starts at the dashes, and with runSimIF
    // false it is empty even with a title pending.
    const Case cases[] = {
        {"pending title and run", "Amp", true, std::string("Other"), 2, "Amp--2-Log"},
        {"source title when nothing is pending", "", true, std::string("Filter.cir"), 0,
         "Filter.cir--0-Log"},
        {"no source document", "", true, std::nullopt, 7, "--7-Log"},
        {"report window without a run", "Bill", false, std::string("Amp"), 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LogWindow::InitialCaption(c.pending, c.runSimIF, c.source, c.run), c.caption);
    }
    // The first title wins and takes no run number; with neither, the result is empty rather than
    // a bare "-Log".
    EXPECT_EQ(LogWindow::ProjectTitle(std::string("amp"), std::string("net")), "amp-Log");
    EXPECT_EQ(LogWindow::ProjectTitle(std::nullopt, std::string("net.cir")), "net.cir-Log");
    EXPECT_EQ(LogWindow::ProjectTitle(std::nullopt, std::nullopt), "");
    EXPECT_EQ(BuildViewTitle("amp", 12, 3), "amp-Transient-12");
}

TEST(LogWindow, UpdateHintsByRun) {
    struct Case {
        const char* what;
        bool hintObject;
        int hintRun;
        int hint;
        bool result;
        LogUpdate expected;
    };
    // The window shows run 2. A hint object for run 3 is ignored for hint 1 and hint 0 alike, but
    // without a hint object the 3 does not count and the window repaints. Hint 1 for this run
    // reloads the text only when there is a result.
    const Case cases[] = {
        {"another run", true, 3, 1, true, LogUpdate::Ignore},
        {"another run, repaint", true, 3, 0, true, LogUpdate::Ignore},
        {"this run", true, 2, 1, true, LogUpdate::ReloadText},
        {"every run", true, -1, 1, true, LogUpdate::ReloadText},
        {"no hint object", false, 3, 0, true, LogUpdate::Repaint},
        {"text without a result", true, 2, 1, false, LogUpdate::Repaint},
        {"other hint", true, 2, 5, true, LogUpdate::Ignore},
    };
    LogWindow log;
    log.m_nRunNumber = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(log.FilterUpdate(c.hintObject, c.hintRun, c.hint, c.result), c.expected);
    }
}

TEST(LogWindow, SaveWritesTheWholeTextWithTheLogFilter) {
    const fs::path dir = fs::path(testing::TempDir()) / "LogWindowSave";
    fs::create_directories(dir);
    const fs::path path = dir / "run.log";
    ScriptedUi ui;
    ui.AnswerFile(path.string());
    LogWindow log;
    const std::string text = "Circuit: amp\n\nDoing analysis at TEMP = 27\n";
    EXPECT_TRUE(log.Save(text));
    ASSERT_EQ(ui.Records().size(), 1u);
    const FileChooserRequest& asked = ui.Records()[0].file;
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_EQ(asked.fileName, "");
    EXPECT_EQ(asked.filter, "log file (*.log)|*.log|All Files (*.*)|*.*||");
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(log.m_strSaveText, text);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(LogWindow, SaveCancelledOrUnwritable) {
    {
        ScriptedUi ui;
        ui.CancelFile();
        LogWindow log;
        EXPECT_FALSE(log.Save("text"));
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(log.m_strSaveText, "");
    }
    {
        ScriptedUi ui;
        ui.AnswerFile((fs::path(testing::TempDir()) / "no such folder" / "x.log").string());
        LogWindow log;
        EXPECT_FALSE(log.Save("text"));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string(kLogFileOpenFailed)});
    }
    // /dev/full can be opened but refuses what is written for lack of space, so this case fails
    // after the open. The error may come only when a buffer is flushed, and Save has to return
    // false then too. Not every platform has the device.
    if (fs::exists("/dev/full")) {
        ScriptedUi ui;
        ui.AnswerFile("/dev/full");
        LogWindow log;
        EXPECT_FALSE(log.Save(std::string(100000, 'x')));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{std::string(kLogFileOpenFailed)});
    }
}

TEST(LogWindow, ANewFontReplacesTheSharedOneOnlyWhenChosen) {
    LogFont shared = DefaultLogWindowFont();
    EXPECT_STREQ(shared.faceName, "Arial");
    const LogFont before = shared;
    {
        ScriptedUi ui;
        ui.CancelFont();
        EXPECT_FALSE(LogWindow::ChooseFont(shared));
        EXPECT_EQ(shared, before);
    }
    ScriptedUi ui;
    FontChoice courier;
    std::strcpy(courier.font.faceName, "Courier");
    courier.font.height = -13;
    ui.AnswerFont(courier);
    EXPECT_TRUE(LogWindow::ChooseFont(shared));
    EXPECT_STREQ(shared.faceName, "Courier");
    // The record holds the font the chooser started from: still Arial, as shared changes only
    // after the answer.
    EXPECT_STREQ(ui.Records()[0].initialFont.font.faceName, "Arial");
}

TEST(LogWindow, ToolBarToggle) {
    LogWindow log;
    EXPECT_FALSE(log.ToggleToolBar(true));
    EXPECT_EQ(log.UpdateToolBar(false, true), (CommandState{true, false}));
    EXPECT_EQ(log.UpdateToolBar(true, true), (CommandState{true, true}));
    EXPECT_TRUE(log.ToggleToolBar(false));
}

TEST(LogWindow, RunAndStop) {
    // One flag drives both commands in opposite ways, so Run and Stop are not enabled together.
    EXPECT_EQ(LogWindow::RunState(true), (CommandState{false, false}));
    EXPECT_EQ(LogWindow::StopState(true), (CommandState{true, false}));
    EXPECT_EQ(LogWindow::RunState(false), (CommandState{true, false}));
    EXPECT_EQ(LogWindow::StopState(false), (CommandState{false, false}));
    // With both flags set the circuit wins over the netlist.
    EXPECT_EQ(LogWindow::RunTarget(true, true), LogRunTarget::Circuit);
    EXPECT_EQ(LogWindow::RunTarget(false, true), LogRunTarget::Netlist);
    EXPECT_EQ(LogWindow::RunTarget(false, false), LogRunTarget::None);
}

}  // namespace
