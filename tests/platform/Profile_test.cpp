/*
 * Checks how Profile stores sections and keys in an ini file, by reading values back through the
 * class and by comparing the raw text on disk. The fixture points Z9_CONFIG_DIR at a folder of the
 * test's own, and Profile::Application, Profile::ProgramIni and the GetPrivateProfile functions
 * find their files through that variable. The tests cover escaping, number and hex parsing,
 * hand-written and damaged files, deletion, overlapping writers and failed writes. The last one
 * checks that a Profile object which has already read its file notices later changes to it.
 */
#include "platform/Profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and odd bytes as they are on disk. A file that can't be opened gives
// an empty string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream creates the file but not its folder, so the folder must
// exist first.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Points the configuration folder at a fresh temp folder for each test and
// puts the environment back afterwards.
class ProfileTest : public ::testing::Test {
protected:
    // Runs before each test. The old value is copied into a string because setenv may invalidate
    // the pointer that getenv returned.
    void SetUp() override {
        if (const char* old = std::getenv("Z9_CONFIG_DIR")) saved = old;
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              (std::string("z9_profile_test_") + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes leftovers but doesn't create the folder: some tests check that it is missing,
        // and those that prepare files create it themselves.
        fs::remove_all(dir);
        ::setenv("Z9_CONFIG_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        // An empty optional means the variable was not set at all, which differs from set to an
        // empty text, so it is unset again.
        if (saved)
            ::setenv("Z9_CONFIG_DIR", saved->c_str(), 1);
        else
            ::unsetenv("Z9_CONFIG_DIR");
        // Some tests leave no folder behind. The error_code overloads keep that from throwing
        // during cleanup.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Lists subfolders as well as files. The names are sorted because directory_iterator gives
    // them in no specified order. It throws if the folder doesn't exist.
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::optional<std::string> saved;
};

TEST_F(ProfileTest, FilesLiveInTheConfigFolder) {
    EXPECT_EQ(Profile::ConfigDir(), dir);
    EXPECT_EQ(Profile::Application().Path(), dir / "profile.ini");
    EXPECT_EQ(Profile::ProgramIni().Path(), dir / "Z9Irure4.ini");

    ::unsetenv("Z9_CONFIG_DIR");
    // Without the variable the folder is found under HOME, so this part needs HOME to be set. A
    // variable set to an empty text counts as not set.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Profile::ConfigDir(), fs::path(home) / ".config" / "Z9Irure4");
    ::setenv("Z9_CONFIG_DIR", "", 1);
    EXPECT_EQ(Profile::ConfigDir(), fs::path(home) / ".config" / "Z9Irure4");
}

TEST_F(ProfileTest, MissingFolderGivesDefaultsAndIsCreatedOnWrite) {
    Profile p = Profile::Application();
    EXPECT_EQ(p.GetProfileInt("Z9Irure4", "AutoSave", 10), 10);
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "Data Path", "dflt"), "dflt");
    std::vector<uint8_t> data{1};
    EXPECT_FALSE(p.GetProfileBinary("Z9Irure4", "Font", data));
    // A failed binary read must leave the caller's buffer as it was.
    EXPECT_EQ(data, std::vector<uint8_t>{1});
    EXPECT_TRUE(p.GetProfileEntries("Autosave").empty());

    // The first write has to create the folder as well as the file.
    ASSERT_TRUE(p.WriteProfileString("Datasource DAO 2001", "fileName", "/data/parts.db"));
    EXPECT_EQ(p.GetProfileString("Datasource DAO 2001", "fileName"), "/data/parts.db");
    EXPECT_EQ(ReadText(dir / "profile.ini"), "[Datasource DAO 2001]\nfileName=/data/parts.db\n");
}

TEST_F(ProfileTest, TextValuesRoundTripExactly) {
    // Each value holds something that could be mistaken for file syntax or lost in trimming: line
    // breaks, outer blanks, comment signs, brackets, backslashes and control bytes. The last one
    // is given its length, 10, because a string made from the bare literal would end at the NUL.
    const std::string values[] = {
        "",
        "plain",
        "a=b=c",
        "x]y",
        "[Section]",
        "line one\nline two",
        "crlf\r\nend",
        "back\\slash and \\n not a newline",
        "trailing backslash\\",
        " leading blank",
        "trailing blank ",
        "  ",
        "; looks like a comment",
        "# also",
        "tab\there",
        "\x01\x7F control",
        "latin-1 \xE9\xFF",
        "\\x41 is not A",
        std::string("nul\0inside", 10),
    };
    Profile p = Profile::Application();
    for (size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(p.WriteProfileString("Values", "k" + std::to_string(i), values[i]));
    }
    // A second object on the same file reads what the first wrote.
    Profile again(dir / "profile.ini");
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.GetProfileString("Values", "k" + std::to_string(i), "missing"), values[i]);
    }
    // Every entry is one line of its own.
    const std::string text = ReadText(again.Path());
    // The 19 values and the section header make 20 lines. A line break written unescaped inside a
    // value would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ssize(values) + 1);
}

TEST_F(ProfileTest, AwkwardSectionAndKeyNamesRoundTrip) {
    // Each name is used both as a section and as a key, which gives 49 entries. Their values name
    // the pair, so an entry filed under the wrong section or key shows.
    const std::string names[] = {"a=b",     "x]y",        "[z]",        "two\nlines",
                                 " blank ", "semi;colon", "back\\slash"};
    Profile p = Profile::Application();
    for (const std::string& section : names) {
        for (const std::string& key : names) {
            ASSERT_TRUE(p.WriteProfileString(section, key, section + "|" + key));
        }
    }
    for (const std::string& section : names) {
        for (const std::string& key : names) {
            EXPECT_EQ(p.GetProfileString(section, key), section + "|" + key);
        }
        EXPECT_EQ(p.GetProfileEntries(section).size(), std::size(names));
    }
    // Sections are listed in the order in which they were first written.
    EXPECT_EQ(p.GetProfileSections(), std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST_F(ProfileTest, NamesIgnoreCase) {
    Profile p = Profile::Application();
    ASSERT_TRUE(p.WriteProfileInt("Z9Irure4", "GridSize", 10));
    EXPECT_EQ(p.GetProfileInt("z9IRURE4", "gridsize", 0), 10);
    ASSERT_TRUE(p.WriteProfileInt("Z9IRURE4", "GRIDSIZE", 20));
    EXPECT_EQ(p.GetProfileInt("Z9Irure4", "GridSize", 0), 20);
    // One section and one key: the spelling written first stays.
    EXPECT_EQ(ReadText(p.Path()), "[Z9Irure4]\nGridSize=20\n");
}

TEST_F(ProfileTest, Integers) {
    Profile p = Profile::Application();
    // The default, 12345, is not among these values, so a read that falls back to it can't pass.
    // INT_MIN is included because its magnitude doesn't fit in an int.
    for (int v : {0, 1, -1, 156, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(p.WriteProfileInt("Ints", "v", v));
        EXPECT_EQ(p.GetProfileInt("Ints", "v", 12345), v);
    }
    struct Case {
        const char* stored;
        int expected;
    };
    // The whole text must be a decimal number, apart from blanks around it: "12abc" gives the
    // default 99 and not 12. A value too large for an int gives the default too, rather than a
    // clamped or wrapped number.
    const Case cases[] = {
        {"42", 42},    {"  42  ", 42}, {"+7", 7},    {"-13", -13},        {"", 99}, {"abc", 99},
        {"12abc", 99}, {"1.5", 99},    {"0x10", 99}, {"99999999999", 99},  // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(p.WriteProfileString("Ints", "v", c.stored));
        EXPECT_EQ(p.GetProfileInt("Ints", "v", 99), c.expected);
    }
}

TEST_F(ProfileTest, BinaryIsStoredAsHex) {
    Profile p = Profile::Application();
    // Bytes below 0x10 show that each byte takes two digits: 0x01 becomes 01.
    const std::vector<uint8_t> data{0x00, 0x01, 0x7F, 0xAB, 0xFF};
    ASSERT_TRUE(p.WriteProfileBinary("Z9Irure4", "LogFont", data));
    EXPECT_EQ(ReadText(p.Path()), "[Z9Irure4]\nLogFont=00017FABFF\n");
    std::vector<uint8_t> back;
    ASSERT_TRUE(p.GetProfileBinary("Z9Irure4", "logfont", back));
    EXPECT_EQ(back, data);

    ASSERT_TRUE(p.WriteProfileBinary("Z9Irure4", "Empty", {}));
    // The 9 put in beforehand tells an empty value that was found, which clears the buffer, from a
    // read that left it alone.
    back = {9};
    ASSERT_TRUE(p.GetProfileBinary("Z9Irure4", "Empty", back));
    EXPECT_TRUE(back.empty());

    // Hand-edited text that is not whole hex bytes is refused, not guessed at.
    for (const char* bad : {"ABC", "zz", "0G"}) {
        ASSERT_TRUE(p.WriteProfileString("Z9Irure4", "Bad", bad));
        back = {9};
        // "ABC" has an odd number of digits, and the other two contain characters that are not hex
        // digits.
        EXPECT_FALSE(p.GetProfileBinary("Z9Irure4", "Bad", back)) << bad;
        EXPECT_EQ(back, std::vector<uint8_t>{9});
    }
    // Writing gives upper-case digits, but reading accepts lower case too.
    ASSERT_TRUE(p.WriteProfileString("Z9Irure4", "Lower", "0aff"));
    ASSERT_TRUE(p.GetProfileBinary("Z9Irure4", "Lower", back));
    EXPECT_EQ(back, (std::vector<uint8_t>{0x0A, 0xFF}));
}

TEST_F(ProfileTest, HandWrittenFileIsReadAndKeptOnWrite) {
    fs::create_directories(dir);
    // The text has an entry before any header, a comment, blanks around a name and a value, a line
    // without an equals sign, a repeated key, and a section that returns in another case. Its
    // lines end in CRLF, and the CR must not become part of a value.
    WriteText(dir / "Z9Irure4.ini",
              "orphan=outside any section\r\n"
              "; a comment\r\n"
              "[Z9Irure4]\r\n"
              "  SimData =  /home/me/sim data  \r\n"
              "not a key line\r\n"
              "[Debug]\r\n"
              "IPCDebug=1\r\n"
              "IPCDebug=2\r\n"
              "[ z9irure4 ]\r\n"
              "Extra=yes\r\n"
              "[broken\r\n"
              "Path=C:\\Sim\\Data\r\n");
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "SimData", "x"), "/home/me/sim data");
    // Extra stands under the second header, [ z9irure4 ], and is still found because both headers
    // name one section.
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "Extra"), "yes");
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "orphan", "none"), "none");
    EXPECT_EQ(GetPrivateProfileInt("Debug", "IPCDebug", 0), 1);  // the first one counts
    // A backslash that starts no escape is itself (a header without its
    // bracket is skipped, so the key stays in [Z9Irure4]).
    EXPECT_EQ(GetPrivateProfileString("z9irure4", "path"), "C:\\Sim\\Data");

    // The write must reach the entry that reads use, the first of the two. Changing only the
    // second would still read 1, and losing both would give the default 5.
    ASSERT_TRUE(WritePrivateProfileString("Debug", "IPCDebug", "0"));
    EXPECT_EQ(GetPrivateProfileInt("Debug", "IPCDebug", 5), 0);
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "SimData"), "/home/me/sim data");
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "Extra"), "yes");
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "Path"), "C:\\Sim\\Data");
}

TEST_F(ProfileTest, DeletingEntriesAndSections) {
    Profile p = Profile::Application();
    // The keys are file paths, so colons, slashes and dots must survive in a key.
    ASSERT_TRUE(p.WriteProfileString("Autosave", "c:/a.ckt", "1"));
    ASSERT_TRUE(p.WriteProfileString("Autosave", "c:/b.ckt", "2"));
    ASSERT_TRUE(p.WriteProfileString("Autosave", "c:/c.ckt", "3"));
    ASSERT_TRUE(p.WriteProfileInt("Other", "keep", 1));
    EXPECT_EQ(p.GetProfileEntries("AUTOSAVE"),
              (std::vector<std::string>{"c:/a.ckt", "c:/b.ckt", "c:/c.ckt"}));

    // Deleting ignores case as reading does, and the remaining keys keep their order.
    ASSERT_TRUE(p.DeleteProfileEntry("autosave", "C:/B.CKT"));
    EXPECT_EQ(p.GetProfileEntries("Autosave"), (std::vector<std::string>{"c:/a.ckt", "c:/c.ckt"}));
    ASSERT_TRUE(p.DeleteProfileSection("AutoSave"));
    EXPECT_TRUE(p.GetProfileEntries("Autosave").empty());
    EXPECT_EQ(p.GetProfileSections(), std::vector<std::string>{"Other"});
    EXPECT_EQ(p.GetProfileInt("Other", "keep", 0), 1);
    // Deleting what is not there is no failure.
    EXPECT_TRUE(p.DeleteProfileEntry("Nothing", "here"));
    EXPECT_TRUE(p.DeleteProfileSection("Nothing"));
}

TEST_F(ProfileTest, WritesLeaveNoTemporaryFiles) {
    Profile p = Profile::Application();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(p.WriteProfileInt("S", "k" + std::to_string(i), i));
    // Each write must leave the profile as the only file in the folder.
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"profile.ini"});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p.GetProfileInt("S", "k" + std::to_string(i), -1), i);
}

TEST_F(ProfileTest, ConcurrentWritersLoseNoKeys) {
    // Each write reads, edits and replaces the whole file; writers that
    // overlap must still each find the others' keys in the end.
    constexpr int kWriters = 6;
    // Writer number times 100 plus key number is unique while there are fewer than 100 keys:
    // writer 2 stores 203 under k3. A value that ends up in the wrong place therefore shows.
    constexpr int kKeys = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            // Each thread has its own Profile object, so the writers meet only at the file.
            Profile p = Profile::Application();
            for (int k = 0; k < kKeys; ++k)
                p.WriteProfileInt("W" + std::to_string(w), "k" + std::to_string(k), w * 100 + k);
        });
    }
    // The check must wait for all writers, since a key may be missing while a write is still under
    // way.
    for (std::thread& t : writers) t.join();
    Profile p = Profile::Application();
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(p.GetProfileInt("W" + std::to_string(w), "k" + std::to_string(k), -1),
                      w * 100 + k)
                << "writer " << w << " key " << k;
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"profile.ini"});
}

TEST_F(ProfileTest, RemovalsCreateNoFolder) {
    Profile p = Profile::Application();
    EXPECT_TRUE(p.DeleteProfileEntry("S", "k"));
    EXPECT_TRUE(p.DeleteProfileSection("S"));
    // A removal with nothing to remove succeeds without writing, so the folder is still missing
    // afterwards.
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(ProfileTest, UnreadableProfileGivesDefaultsAndIsNotOverwritten) {
    // A folder where the file should be: nothing can be read or replaced.
    fs::create_directories(dir / "profile.ini");
    // An empty folder could be deleted by a plain remove. The file inside prevents that.
    WriteText(dir / "profile.ini" / "inside", "x");
    Profile p = Profile::Application();
    EXPECT_EQ(p.GetProfileInt("S", "k", 3), 3);
    EXPECT_EQ(p.GetProfileString("S", "k", "d"), "d");
    EXPECT_FALSE(p.WriteProfileInt("S", "k", 4));
    EXPECT_FALSE(p.DeleteProfileSection("S"));
    EXPECT_TRUE(fs::is_directory(dir / "profile.ini"));
    // The failed writes must not leave a temporary file next to the profile either.
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"profile.ini"});

    // A configuration "folder" that is a file.
    fs::path blocked = dir / "blocked";
    // No folder can be created at this path and no file below it, so the write has to fail and
    // leave the text alone.
    WriteText(blocked, "not a folder");
    Profile q(blocked / "profile.ini");
    EXPECT_EQ(q.GetProfileInt("S", "k", 7), 7);
    EXPECT_FALSE(q.WriteProfileInt("S", "k", 8));
    EXPECT_EQ(ReadText(blocked), "not a folder");
}

TEST_F(ProfileTest, BinaryGarbageFileReadsWithoutCrashing) {
    fs::create_directories(dir);
    std::string junk;
    // Since 131 is odd, each run of 256 steps gives every byte value once, among them NUL, line
    // breaks and brackets. The 4096 steps repeat that 16 times.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
    // The line break in front ends the last line of junk, so [S] starts a line of its own.
    junk += "\n[S]\nk=5\n";
    WriteText(dir / "profile.ini", junk);
    Profile p = Profile::Application();
    EXPECT_EQ(p.GetProfileInt("S", "k", 0), 5);
    ASSERT_TRUE(p.WriteProfileInt("S", "j", 6));
    // The write rewrites a file that is mostly junk, and the valid entry in it must survive.
    EXPECT_EQ(p.GetProfileInt("S", "k", 0), 5);
    EXPECT_EQ(p.GetProfileInt("S", "j", 0), 6);
}

}  // namespace

namespace {

// A profile read once keeps its parsed file only while the file is the same:
// a write through another object, a hand edit in place of the same length
// and a removed file are all seen by the next read.
TEST_F(ProfileTest, AReadSeesEveryChangeToTheFileSinceTheLastRead) {
    fs::create_directories(dir);
    const fs::path file = dir / "profile.ini";
    WriteText(file, "[Grid]\nSize=10\n");
    Profile reader(file);
    Profile writer(file);
    // This first read gives the reader a parsed file that it could wrongly go on using in the
    // steps below.
    EXPECT_EQ(reader.GetProfileInt("grid", "size", -1), 10);

    ASSERT_TRUE(writer.WriteProfileInt("Grid", "Size", 20));
    EXPECT_EQ(reader.GetProfileInt("Grid", "Size", -1), 20) << "a write by another object";

    // Same length, same inode: only the time tells the edit apart.
    struct timespec before = {};
    {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        before = st.st_mtim;
    }
    {
        // Opening for both reading and writing keeps the contents. The block closes the stream
        // before the time is set below; a later flush would change the time again.
        std::fstream edit(file, std::ios::in | std::ios::out | std::ios::binary);
        // The offset is 12, the length of the text before the number, so 30 replaces 20 and the
        // file stays 15 bytes long.
        edit.seekp(static_cast<std::streamoff>(std::string("[Grid]\nSize=").size()));
        edit << "30";
    }
    // The time is set by hand because an edit this quick could get the same time stamp as the
    // write before it. The next full second is later than the old time whatever its nanoseconds
    // were.
    const struct timespec later[2] = {{before.tv_sec + 1, 0}, {before.tv_sec + 1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(reader.GetProfileInt("Grid", "Size", -1), 30) << "an edit in place";

    fs::remove(file);
    EXPECT_EQ(reader.GetProfileInt("Grid", "Size", -1), -1) << "a removed file";
    EXPECT_TRUE(reader.GetProfileSections().empty());
}

}  // namespace
