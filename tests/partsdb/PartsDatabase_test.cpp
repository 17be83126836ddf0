/*
 * Checks how PartsDatabase finds, opens, switches and closes its database file, with the user's
 * answers scripted through ui. A typical test makes files with MakeDatabase, sets the stored path,
 * queues answers, then calls OpenAtStartUp or OnSelectDatabase. It then compares the texts shown,
 * the path left in the profile and the database the held recordsets point at. Answers have to be
 * queued before the call that asks for them, in the order the questions come. The later tests
 * steer the user's data folder and the shipped database through environment variables.
 */
#include "partsdb/PartsDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "PartsDb_support.h"
#include "platform/Archive.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TextRows = std::vector<std::string>;

constexpr const char* kReadOnly = "Database opened in read-only mode";
constexpr const char* kStartUpFailed =
    "The program can't open the database.  You might need to log on with better permissions to "
    "use this program.";
constexpr const char* kSelectFailed =
    "Failed to open database.  If you are running the program in 'guest' mode, then please login "
    "with better permissions.";

// Each test runs with dir/cwd as its current folder, so the start-up fallback to the current
// folder finds a parts.db there only if the test made one. The current folder belongs to the whole
// process, so TearDown restores it, and does so before the base teardown, which then never runs
// with the process standing in a folder under dir.
class PartsDatabaseTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        oldCwd = fs::current_path();
        fs::create_directories(dir / "cwd");
        fs::current_path(dir / "cwd");
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        PartsDbTest::TearDown();
    }
    static std::string StoredPath() {
        return Profile::Application().GetProfileString("Datasource DAO 2001", "fileName", "<none>");
    }
    static void StorePath(const std::string& path) {
        Profile::Application().WriteProfileString("Datasource DAO 2001", "fileName", path);
    }

    fs::path oldCwd;
};

TEST_F(PartsDatabaseTest, CreateRecordsetsMakesFortyAttachedToNoDatabase) {
    const std::vector<Recordset*> held = parts.HeldRecordsets();
    ASSERT_EQ(held.size(), 40u);
    EXPECT_EQ(held.front()->GetDefaultSQL(), "GraphicGroup");
    EXPECT_EQ(held.back()->GetDefaultSQL(), "[AD Model Map]");
    // IsAttached is true here although the loop below finds no database behind the recordsets, so
    // it must not be read as "a database is open".
    EXPECT_TRUE(parts.IsAttached());
    for (Recordset* rs : held) {
        EXPECT_EQ(rs->GetDatabase(), nullptr);
        EXPECT_FALSE(rs->IsOpen());
    }
}

TEST_F(PartsDatabaseTest, StartUpFallsBackFromAMissingStoredPathToTheCurrentFolder) {
    StorePath((dir / "gone" / "parts.db").string());
    const std::string here = MakeDatabase("cwd/parts.db");
    EXPECT_TRUE(parts.OpenAtStartUp());
    EXPECT_TRUE(ui.Texts().empty());
    // Both sides are made canonical because the same file may be spelled in different ways, for
    // example relative to the current folder or through a symbolic link.
    EXPECT_EQ(fs::canonical(parts.GetDatabasePath()), fs::canonical(here));
    EXPECT_EQ(fs::canonical(StoredPath()), fs::canonical(here));
    EXPECT_EQ(parts.m_pPartsSet->GetDatabase(), parts.GetDatabase());
}

TEST_F(PartsDatabaseTest, StartUpWithACancelledChooserEndsWithItsMessageAndEmptyLists) {
    StorePath((dir / "gone.db").string());
    // The queue follows the order of the questions: the chooser is cancelled first, then the
    // failure message gets its Ok. Records counts both, while Texts holds just the message.
    ui.CancelFile().Answer(MsgAnswer::Ok);
    EXPECT_FALSE(parts.OpenAtStartUp());
    ASSERT_EQ(ui.Records().size(), 2u);
    const ScriptedUi::Record& chooser = ui.Records()[0];
    EXPECT_EQ(chooser.kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(chooser.file.fileName, "");
    EXPECT_EQ(chooser.file.defaultExt, "db");
    EXPECT_EQ(chooser.file.filter, "database (*.db)|*.db|All Files (*.*)|*.*||");
    EXPECT_THAT(ui.Texts(), ElementsAre(kStartUpFailed));
    EXPECT_FALSE(parts.IsDatabaseOpen());

    // With no database open the loaders must leave their lists empty instead of throwing, and
    // FindPartID must give -1, its answer for a part that is not found.
    parts.LoadCategories();
    parts.LoadManufacturerNames();
    parts.LoadDigitalLibraries();
    EXPECT_TRUE(parts.GetAllCategoryNames().empty());
    EXPECT_TRUE(parts.GetManufacturerNames().empty());
    EXPECT_TRUE(parts.GetDigitalLibraries().empty());
    EXPECT_EQ(parts.GetCategoryTree(), nullptr);
    EXPECT_EQ(parts.FindPartID("R1"), -1);
}

TEST_F(PartsDatabaseTest, StartUpChooserOpensTheChosenFileStoresItAndRebuildsTheTrees) {
    // The stored path is empty and the current folder holds no parts.db, so start-up has nothing
    // to fall back on and must ask.
    StorePath("");
    const std::string chosen = MakeDatabase("chosen.db");
    int rebuilt = 0;
    parts.SetRebuildTreesHook([&] { ++rebuilt; });
    ui.AnswerFile(chosen);
    EXPECT_TRUE(parts.OpenAtStartUp());
    EXPECT_EQ(ui.Texts(), TextRows{});
    EXPECT_EQ(StoredPath(), chosen);
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(PartsDatabaseTest, WriteProtectedFileOpensReadOnlyAndStaysBrowsable) {
    const std::string path = MakeDatabase("locked.db");
    {
        Database db;
        // db is destroyed at the end of this block, before the file is write-protected and opened
        // again through parts.
        db.Open(path);
        db.Execute("INSERT INTO categories (name, bCategory) VALUES ('Resistors', 1)");
    }
    // Permission bits do not stop a process running as root, so the test is skipped where the
    // protection cannot be made to hold.
    if (!WriteProtect(path)) GTEST_SKIP() << "this system cannot write-protect a file";

    parts.SetDatabasePath(path);
    ui.Answer(MsgAnswer::Ok);
    ASSERT_TRUE(parts.OpenDatabase());  // the start-up road
    EXPECT_THAT(ui.Texts(), ElementsAre(kReadOnly));
    EXPECT_TRUE(parts.GetDatabase()->IsReadOnly());
    parts.LoadCategories();
    EXPECT_THAT(parts.GetAllCategoryNames(), ElementsAre("Resistors"));
    int32_t id = 0;
    EXPECT_EQ(parts.CategoryNameToID("Resistors", id), 1);
    EXPECT_EQ(StoredPath(), path);

    // Select Database stores the path even when the file opened read-only.
    ui.Clear();
    // The first open already stored this path. Overwriting the entry proves that the value read at
    // the end was written by OnSelectDatabase.
    StorePath("elsewhere");
    ui.AnswerFile(path).Answer(MsgAnswer::Ok);
    parts.OnSelectDatabase();
    EXPECT_THAT(ui.Texts(), ElementsAre(kReadOnly));
    EXPECT_EQ(StoredPath(), path);
}

TEST_F(PartsDatabaseTest, ChoosingAFileThatIsNoDatabaseKeepsThePreviousOneAttached) {
    const std::string good = MakeDatabase("good.db");
    StorePath(good);
    ASSERT_TRUE(parts.OpenAtStartUp());
    Database* previous = parts.GetDatabase();
    const std::string text = (dir / "notes.db").string();
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the file is chosen.
    std::ofstream(text) << "These are notes, not a database, and long enough to be read as one.";

    // One Ok is for the error that names the file, the other for the general message that follows
    // it.
    ui.AnswerFile(text).Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    parts.OnSelectDatabase();
    const TextRows texts = ui.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0], HasSubstr(text));  // the database error names the file
    EXPECT_THAT(texts[0], HasSubstr("   ("));
    EXPECT_EQ(texts[1], kSelectFailed);
    // Comparing pointers shows that the same Database object stayed attached; reopening good.db in
    // a new object would not be enough, since the recordsets hold this pointer.
    EXPECT_EQ(parts.GetDatabase(), previous);
    EXPECT_EQ(parts.GetDatabasePath(), good);
    EXPECT_EQ(StoredPath(), good);
    for (Recordset* rs : parts.HeldRecordsets()) EXPECT_EQ(rs->GetDatabase(), previous);
    EXPECT_EQ(parts.FindPartID("nothing"), -1);  // still usable
}

TEST_F(PartsDatabaseTest, SelectingAnotherDatabaseReattachesTheRecordsets) {
    const std::string first = MakeDatabase("first.db");
    const std::string second = MakeDatabase("second.db");
    {
        Database db;
        db.Open(second);
        db.Execute("INSERT INTO Parts ([Device Name]) VALUES ('Q2N2222')");
    }
    OpenParts(first);
    // This recordset is open on the first database, so the switch has to close it before pointing
    // it at the second. Q2N2222 exists only in second.db, so finding it with id 1 proves that the
    // search reads the new file.
    parts.m_pPartsSet->Open();  // left open across the switch
    ui.AnswerFile(second);
    parts.OnSelectDatabase();
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(parts.GetDatabase()->GetName(), second);
    EXPECT_FALSE(parts.m_pPartsSet->IsOpen());
    EXPECT_EQ(parts.FindPartID("Q2N2222"), 1);
    EXPECT_EQ(StoredPath(), second);
}

TEST_F(PartsDatabaseTest, CloseRecordsetsClosesOnlyTheOpenOnes) {
    OpenParts(MakeDatabase());
    parts.m_pPartsSet->Open();
    parts.m_pCategoryNameSet->Open();
    parts.CloseRecordsets();
    for (Recordset* rs : parts.HeldRecordsets()) EXPECT_FALSE(rs->IsOpen());
    // Closing does not detach: the recordset still points at the database and can be opened again.
    EXPECT_EQ(parts.m_pPartsSet->GetDatabase(), parts.GetDatabase());
}

// The environment a test sets, put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied at once, because the pointer from getenv may become invalid when
        // the variable is changed below. A null value unsets the variable. The name is kept only
        // as a pointer, so it must outlive this object, as a literal does.
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty m_old means the variable did not exist, so it is removed again and not left behind
    // as an empty string.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(PartsDatabaseTest, TheDefaultDatabaseIsTheUsersOwnInTheUsersDataFolder) {
    struct Case {
        const char *userData, *config, *xdg, *home;
        std::string folder;
    };
    // The rows give the order of preference by taking away one source after another. The two Z9
    // folders are used as they stand, while Z9Irure4 is added below XDG_DATA_HOME or below
    // .local/share in HOME. A relative XDG_DATA_HOME is passed over, so the fourth row gives the
    // same folder as the fifth.
    const Case cases[] = {
        {"/u/data", "/u/config", "/u/xdg", "/home/u", "/u/data"},
        {nullptr, "/u/config", "/u/xdg", "/home/u", "/u/config"},
        {nullptr, nullptr, "/u/xdg", "/home/u", "/u/xdg/Z9Irure4"},
        {nullptr, nullptr, "relative", "/home/u", "/home/u/.local/share/Z9Irure4"},
        {nullptr, nullptr, nullptr, "/home/u", "/home/u/.local/share/Z9Irure4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // These four go out of scope at the end of each pass, so no row sees the values of the one
        // before.
        ScopedEnv userData("Z9_USER_DATA_DIR", c.userData), config("Z9_CONFIG_DIR", c.config),
            xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(PartsDatabase::UserDataFolder(), c.folder);
        EXPECT_EQ(PartsDatabase::DefaultDatabasePath(), c.folder + "/parts.db");
    }
    // The program's own database is the one beside it.
    ScopedEnv shipped("Z9_SHIPPED_PARTS_DB", nullptr);
    char exe[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    // A failure returns -1, which the assertion stops before the cast.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const fs::path program(std::string(exe, static_cast<size_t>(n)));
    EXPECT_EQ(fs::path(PartsDatabase::ShippedDatabasePath()), program.parent_path() / "parts.db");
}

// Whatever the setting names, the shipped database is never written: a
// setting that names it (or none) opens the user's copy, made from it on
// first use; the copy then keeps what the user stores, and the setting names
// the copy.
TEST_F(PartsDatabaseTest, AUsersPartsGoToTheUsersCopyAndTheShippedDatabaseStaysAsItWas) {
    fs::create_directories(dir / "program");
    const std::string shipped = MakeDatabase("program/parts.db");
    {
        Database db;
        db.Open(shipped);
        db.Execute("INSERT INTO Parts ([Device Name]) VALUES ('Q2N2222')");
    }
    fs::permissions(shipped,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Comparing bytes also catches a write that the removed permissions did not prevent, as when
    // the tests run as root.
    const auto shippedBytes = Archive::ReadFile(shipped);
    ScopedEnv shippedEnv("Z9_SHIPPED_PARTS_DB", shipped.c_str());
    ScopedEnv userData("Z9_USER_DATA_DIR", (dir / "home" / "data").c_str());
    const std::string copy = (dir / "home" / "data" / "parts.db").string();
    for (const std::string& setting : {shipped, std::string("<none>")}) {
        SCOPED_TRACE(setting);
        // Without this the second pass would find the copy of the first, with MINE already in it,
        // and would not show that a new copy is made.
        fs::remove(copy);
        if (setting == "<none>")
            Profile::Application().DeleteProfileEntry("Datasource DAO 2001", "fileName");
        else
            StorePath(setting);
        ASSERT_TRUE(parts.OpenAtStartUp());
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(parts.GetDatabasePath(), copy);
        EXPECT_EQ(StoredPath(), copy);
        EXPECT_FALSE(parts.GetDatabase()->IsReadOnly());
        EXPECT_EQ(parts.FindPartID("Q2N2222"), 1);
        parts.GetDatabase()->Execute("INSERT INTO Parts ([Device Name]) VALUES ('MINE')");
        // Id 2 follows the 1 of Q2N2222, so the new row landed in a copy that already held the
        // shipped part.
        EXPECT_EQ(parts.FindPartID("MINE"), 2);
        EXPECT_EQ(Archive::ReadFile(shipped), shippedBytes);
    }
    // Chosen by hand, the shipped database opens read-only.
    ui.AnswerFile(shipped).Answer(MsgAnswer::Ok);
    parts.OnSelectDatabase();
    EXPECT_THAT(ui.Texts(), ElementsAre(kReadOnly));
    EXPECT_TRUE(parts.GetDatabase()->IsReadOnly());
    EXPECT_EQ(Archive::ReadFile(shipped), shippedBytes);
    fs::permissions(shipped, fs::perms::owner_write, fs::perm_options::add);
}

// A copy that cannot be made is told, and the shipped database is opened
// read-only so that parts can still be browsed.
TEST_F(PartsDatabaseTest, ACopyThatCannotBeMadeIsToldAndTheShippedDatabaseOpensReadOnly) {
    fs::create_directories(dir / "program");
    const std::string shipped = MakeDatabase("program/parts.db");
    ScopedEnv shippedEnv("Z9_SHIPPED_PARTS_DB", shipped.c_str());
    // A file where the folder of the copy should be.
    std::ofstream(dir / "blocked") << "not a folder";
    // A plain file in place of the folder makes the copy fail even for root, whom permission bits
    // would not stop.
    ScopedEnv userData("Z9_USER_DATA_DIR", (dir / "blocked").c_str());
    StorePath(shipped);
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    ASSERT_TRUE(parts.OpenAtStartUp());
    const TextRows texts = ui.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0], HasSubstr("could not be made"));
    EXPECT_THAT(texts[0], HasSubstr((dir / "blocked" / "parts.db").string()));
    EXPECT_EQ(texts[1], kReadOnly);
    // This test leaves the file's permissions alone, so read-only comes from how the shipped
    // database is opened and not from the file.
    EXPECT_TRUE(parts.GetDatabase()->IsReadOnly());
    EXPECT_EQ(parts.GetDatabasePath(), shipped);
}

}  // namespace
