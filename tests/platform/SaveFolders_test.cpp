/*
 * Checks which folder a save chooser starts in and which name it proposes there. The fixture
 * builds a throwaway folder tree and points the environment at it; a test then queues an answer in
 * the ScriptedUi, calls the chooser through Ui::Get() and reads back the recorded request or
 * SaveFolders::StartFolder(). The last folder saved into outlasts a single chooser call, so one
 * test sets it for each case and the other builds it up step by step.
 */
#include "platform/SaveFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

namespace {

namespace fs = std::filesystem;

// A home folder, an examples folder as the program installs it and a
// folder of the user's, each made fresh; HOME and Z9_DATA_DIR point at
// them while the test runs.
class SaveFoldersTest : public ::testing::Test {
protected:
    SaveFoldersTest() {
        fs::create_directories(home);
        fs::create_directories(examples / "sub");
        fs::create_directories(mine);
        // Both old values must be kept before setenv replaces them; in the other order the
        // destructor would put the test's own folders back.
        Keep("HOME", m_home);
        Keep("Z9_DATA_DIR", m_data);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("Z9_DATA_DIR", (root / "data").c_str(), 1);
    }
    ~SaveFoldersTest() override {
        Restore("HOME", m_home);
        Restore("Z9_DATA_DIR", m_data);
        // The overload with an error code doesn't throw when removal fails; an exception leaving a
        // destructor would end the program.
        std::error_code error;
        fs::remove_all(root, error);
    }
    static void Keep(const char* name, std::optional<std::string>& kept) {
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned. An unset variable leaves kept without a value, which tells Restore to
        // unset it again.
        if (const char* value = std::getenv(name)) kept = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& kept) {
        if (kept)
            ::setenv(name, kept->c_str(), 1);
        else
            ::unsetenv(name);
    }

    // The process id and the test name keep the trees of tests running at the same time apart. The
    // paths below are built from root, so it must stay declared before them.
    const fs::path root = fs::temp_directory_path() /
                          ("z9_savefolders_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path home = root / "home";
    const fs::path examples = root / "data" / "examples";
    const fs::path mine = root / "mine";
    ScriptedUi ui;

private:
    std::optional<std::string> m_home, m_data;
};

struct PlaceCase {
    const char* what;
    std::string proposed;
    std::string lastSaved;  // folder saved into before; empty: none
    std::string folder;     // where the chooser starts
    std::string name;       // what it proposes there
};

TEST_F(SaveFoldersTest, ASaveStartsWhereTheUserCanSave) {
    // Never created, so it stands for a remembered folder that has since been deleted.
    const std::string gone = (root / "gone").string();
    const PlaceCase cases[] = {
        {"a bare name, nothing saved yet", "Circuit1.ckt", "", home, "Circuit1.ckt"},
        {"no name at all", "", "", home, ""},
        {"a bare name after a save", "Circuit1.ckt", mine, mine, "Circuit1.ckt"},
        {"a saved folder that is gone", "Circuit1.ckt", gone, home, "Circuit1.ckt"},
        {"a file of the user's starts beside it", (mine / "amp.ckt").string(), "", mine,
         (mine / "amp.ckt").string()},
        {"an example", (examples / "rc.ckt").string(), "", home, "rc.ckt"},
        {"an example after a save", (examples / "rc.ckt").string(), mine, mine, "rc.ckt"},
        {"below the examples", (examples / "sub" / "rc.ckt").string(), "", home, "rc.ckt"},
        {"the examples by another path", (examples / "sub" / ".." / "rc.ckt").string(), "", home,
         "rc.ckt"},
        {"the examples as a folder", examples.string() + "/", "", home, ""},
        {"a folder saved into among the examples", "Circuit1.ckt", examples, home, "Circuit1.ckt"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every case, the empty string included, so that no case inherits the folder of
        // the one before.
        SaveFolders::SetLastFolder(c.lastSaved);
        ui.Clear();
        // Cancelling still records the request but accepts no file, so the chooser itself gives no
        // new folder to remember.
        ui.CancelFile();
        FileChooserRequest request;
        request.fileName = c.proposed;
        EXPECT_EQ(Ui::Get().ChooseSaveFile(request), std::nullopt);
        ASSERT_EQ(ui.Records().size(), 1u);
        EXPECT_EQ(ui.Records()[0].file.folder, c.folder);
        EXPECT_EQ(ui.Records()[0].file.fileName, c.name);
    }
}

TEST_F(SaveFoldersTest, TheFolderChosenIsWhereTheNextSaveStarts) {
    EXPECT_EQ(SaveFolders::StartFolder(), home.string());
    ui.AnswerFile((mine / "first.ckt").string());
    EXPECT_TRUE(Ui::Get().ChooseSaveFile({"Save As", "Circuit1.ckt", "ckt", ""}));
    // The folder is taken from the path chosen, mine/first.ckt, and not from the bare name
    // Circuit1.ckt that was proposed.
    EXPECT_EQ(SaveFolders::StartFolder(), mine.string());
    // An open is no save.
    ui.AnswerFile((home / "other.ckt").string());
    EXPECT_TRUE(Ui::Get().ChooseOpenFile({}));
    EXPECT_EQ(SaveFolders::StartFolder(), mine.string());
    // A cancelled save changes nothing.
    ui.CancelFile();
    EXPECT_FALSE(Ui::Get().ChooseSaveFile({}));
    EXPECT_EQ(SaveFolders::StartFolder(), mine.string());
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
