// A circuit window's run of a deck kept in a text file: the file chosen,
// read and framed, the engine started from its path with an argument
// vector, and the ways that can end early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Patience.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/SimulationResult.h"

namespace external_netlist_test {

constexpr const char* kCannotOpen =
    "File cannot be opened.  Make sure that it is not already open in another application.";

// Gives each test its own data folder with a small deck, and replaces the pipe watch, posted calls
// and timers by hand-driven ones, so nothing asynchronous advances until a test pumps it.
class ExternalNetlist : public ::testing::Test {
protected:
    void SetUp() override {
        EngineRun = EngineRunState{};
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string that is kept; the folder name is taken from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "z9extnet.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
        environment.SetDataFolder(folder);
        std::ofstream(folder + "deck.txt") << "divider\nV1 1 0 DC 10\nR1 1 0 1k\n.op\n.end\n";
    }
    void TearDown() override {
        // The second pass runs calls that the first one may have posted. Both come before the
        // folder is deleted and the run state is reset.
        calls.RunPending();
        calls.RunPending();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        EngineRun = EngineRunState{};
    }
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return WaitUntil(
            done,
            [this] {
                // Posted calls go first; the pipes are waited on for a step only when no call was
                // pending.
                if (calls.RunPending() == 0) watch.Step(20);
            },
            limitMs);
    }
    // A stand-in engine in a folder whose name has a blank: it notes the
    // arguments it was given and ends.
    std::string StandInEngine() {
        const std::string dir = folder + "my engine/";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "engine";
        // The script writes the argument count and the first three arguments, separated by colons,
        // to args.txt in the data folder. The quotes belong to the shell's redirection.
        std::ofstream(path) << "#!/bin/sh\necho \"$#:$1:$2:$3\" > '" << folder << "args.txt'\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    size_t Runs() { return doc.GetSimIF()->GetRunList().size(); }

    // Members are destroyed in reverse order, so the document goes first, while the dialogs,
    // engine environment, timers, calls and pipe watch it may use still exist.
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
    std::string folder;
    ScriptedUi ui;
    CCktDoc doc;
};

TEST_F(ExternalNetlist, CancellingTheFileDialogDoesNothing) {
    ui.CancelFile();
    OnRunExternalNetlist(doc);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(Runs(), 0u);
    EXPECT_EQ(EngineRun.currentSession, nullptr);
}

// The file is read before a run is recorded or a session opened, so a failure leaves the run list,
// the stored netlist and the session untouched.
TEST_F(ExternalNetlist, AnUnreadableFileIsToldBeforeAnyRunStateChanges) {
    ui.AnswerFile(folder + "missing.txt");
    OnRunExternalNetlist(doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kCannotOpen});
    EXPECT_EQ(Runs(), 0u);
    EXPECT_TRUE(doc.m_externalNetlist.empty());
    EXPECT_EQ(EngineRun.currentSession, nullptr);
}

TEST_F(ExternalNetlist, TheEngineStartsFromAPathWithABlank) {
    environment.SetEnginePath(StandInEngine(), false);
    ui.AnswerFile(folder + "deck.txt");
    OnRunExternalNetlist(doc);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(doc.m_externalNetlist.rfind(">NETLIST", 0), 0u) << doc.m_externalNetlist;
    EXPECT_NE(doc.m_externalNetlist.find(">ENDNET"), std::string::npos);
    // The deck was written with bare line feeds; the framed copy must have carriage return and
    // line feed pairs.
    EXPECT_NE(doc.m_externalNetlist.find("R1 1 0 1k\r\n"), std::string::npos);
    EXPECT_EQ(EngineRun.pendingNetlistPath, folder + "deck.txt");
    EXPECT_EQ(Runs(), 1u);
    // The session pointer going null marks the end of the engine, and args.txt is complete only
    // then.
    ASSERT_TRUE(PumpUntil([&] { return EngineRun.currentSession == nullptr; }));
    std::ifstream args(folder + "args.txt");
    std::string line;
    std::getline(args, line);
    // The search starts at the colon after the count, so it pins the first three arguments but not
    // how many there were.
    EXPECT_NE(line.find(":-ipc:INTERACTIVE:0"), std::string::npos) << line;
}

TEST_F(ExternalNetlist, AMissingEngineGoesThroughTheSharedLaunchLoop) {
    environment.SetEnginePath(folder + "no such engine", false);
    ui.AnswerFile(folder + "deck.txt");
    // Scripts two rounds of two confirmed messages and a cancelled file chooser, then two more
    // confirmations. Just the first and last texts are compared below.
    for (int i = 0; i < 2; ++i) ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).CancelFile();
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    OnRunExternalNetlist(doc);
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Rezer executable '" + folder +
                                 "no such engine' not found (or already open).\nPlease double "
                                 "check the path.");
    EXPECT_EQ(texts.back(), "Rezer simulation engine, Rezer3F5, failed to execute");
    EXPECT_EQ(EngineRun.running, 0);
    // The run record stays, as after any failed start.
    EXPECT_EQ(Runs(), 1u);
}

}  // namespace external_netlist_test
