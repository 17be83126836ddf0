// Included files read in place and commands kept away from ngspice.

#include "DeckSource.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Files by path; anything else cannot be read.
struct FakeFiles {
    // Keyed by the path exactly as the reader asks for it, so a nested file must be listed under
    // its joined path, such as models/sub.inc.
    std::map<std::string, std::string> files;
    // Paths in the order they were asked for. Failed lookups are listed too, because the path is
    // noted before the map is searched.
    std::vector<std::string> asked;
    IncludeReader Reader() {
        // The returned function keeps a pointer to this object, so the object must stay alive and
        // in place for as long as the reader is used.
        return [this](const std::string& path, std::string& text, std::string& reason) {
            asked.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) {
                // This text turns up again after the colon in the "Cannot read the included file"
                // error.
                reason = "No such file or directory";
                return false;
            }
            text = it->second;
            return true;
        };
    }
};

// The files come by reference so that a test can look at what was asked for after the read.
DeckSource Read(const std::string& deck, FakeFiles& files) {
    return ReadDeckSource(SplitDeckLines(deck), files.Reader());
}

// The first line of a deck is its title, which is why "t" is in none of the expected lines. A
// block gives one error however many commands it holds, and a block without its end takes the rest
// of the deck with it, the .op card included. A stray .endc is dropped without an error.
TEST(DeckSource, CommandsAreLeftOutWithOneErrorEach) {
    const struct {
        const char* name;
        const char* deck;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    } cases[] = {
        {"block",
         "t\nR1 1 0 1\n.control\nshell touch x\nrun\n.endc\n.op\n",
         {"R1 1 0 1", ".op"},
         {"A deck may not run commands; left out: .control ... .endc"}},
        {"block in capitals, without its end",
         "t\nR1 1 0 1\n.CONTROL\nquit\n.op\n",
         {"R1 1 0 1"},
         {"A deck may not run commands; left out: .control ... .endc"}},
        {"command comment",
         "t\n*# shell touch x\n* a comment\n.op\n",
         {"* a comment", ".op"},
         {"A deck may not run commands; left out: *# shell touch x"}},
        {"indented command comment",
         "t\n   *#write x.raw\n.op\n",
         {".op"},
         {"A deck may not run commands; left out: *#write x.raw"}},
        {"two blocks",
         "t\n.control\nsource a\n.endc\nR1 1 0 1\n.control\nwrite b\n.endc\n",
         {"R1 1 0 1"},
         {"A deck may not run commands; left out: .control ... .endc",
          "A deck may not run commands; left out: .control ... .endc"}},
        {"stray end of a block", "t\n.endc\nR1 1 0 1\n", {"R1 1 0 1"}, {}},
        {"script deck",
         "*ng_script\nshell touch x\n",
         {"shell touch x"},
         {"A deck may not run commands; left out: *ng_script"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles files;
        DeckSource source = Read(c.deck, files);
        EXPECT_EQ(source.lines, c.lines);
        EXPECT_EQ(source.errors, c.errors);
        // Leaving commands out is reported but does not make the deck incomplete; an include that
        // fails does.
        EXPECT_TRUE(source.complete);
    }
}

TEST(DeckSource, IncludedFilesAreReadInPlaceAndChecked) {
    FakeFiles files;
    files.files["models/parts.inc"] =
        "* parts\n.model dm d is=1e-14\n.control\nshell touch x\n.endc\n.include sub.inc\n.end\n"
        "after the end\n";
    files.files["models/sub.inc"] = "*# shell rm -rf y\n.subckt s a b\nR1 a b 1\n.ends\n";
    // The framing lines and carriage returns must be gone before the title is taken, or ">NETLIST"
    // would become the title.
    DeckSource source =
        Read(">NETLIST\r\ntitle\r\nV1 1 0 1\r\n.INCLUDE \"models/parts.inc\"\r\n.op\r\n>ENDNET\r\n",
             files);
    EXPECT_EQ(source.title, "title");
    EXPECT_EQ(source.lines,
              (std::vector<std::string>{"V1 1 0 1", "* parts", ".model dm d is=1e-14",
                                        ".subckt s a b", "R1 a b 1", ".ends", ".op"}));
    EXPECT_EQ(source.errors, (std::vector<std::string>{
                                 "A deck may not run commands; left out: .control ... .endc (in "
                                 "models/parts.inc)",
                                 "A deck may not run commands; left out: *# shell rm -rf y (in "
                                 "models/sub.inc)"}));
    EXPECT_TRUE(source.complete);
    // The nested file was looked for beside the file that names it first.
    EXPECT_EQ(files.asked, (std::vector<std::string>{"models/parts.inc", "models/sub.inc"}));
}

// A .lib card with one word opens a section, and one with a path and a name pulls a section in.
// TYP matches typ, so bf=100 is taken and the slow bf=50 is not; typ then fetches common from the
// same file, whose command block is reported.
TEST(DeckSource, LibrarySectionsAreTakenByName) {
    FakeFiles files;
    files.files["/lib/m.lib"] =
        ".lib slow\n.model q npn bf=50\n.endl\n.lib typ\n.model q npn bf=100\n.lib /lib/m.lib "
        "common\n.endl typ\n.lib common\n.model d d\n.control\nquit\n.endc\n.endl\n";
    DeckSource source = Read("t\n.lib /lib/m.lib TYP\nQ1 1 2 0 q\n", files);
    EXPECT_EQ(source.lines,
              (std::vector<std::string>{".model q npn bf=100", ".model d d", "Q1 1 2 0 q"}));
    EXPECT_EQ(source.errors,
              (std::vector<std::string>{"A deck may not run commands; left out: .control ... .endc "
                                        "(in /lib/m.lib)"}));
    EXPECT_TRUE(source.complete);
}

TEST(DeckSource, AFileThatCannotBeReadStopsTheDeck) {
    const struct {
        const char* deck;
        const char* error;
    } cases[] = {
        {"t\n.include nowhere.inc\n",
         "Cannot read the included file nowhere.inc: No such file or directory"},
        {"t\n.include\n", "The include card names no file: .include"},
        {"t\n.lib self.lib x\n",
         "Files include each other too deeply at: .lib self.lib x (in "
         "self.lib)"},
        {"t\n.lib /lib/none.lib x\n", "The library section x is not in /lib/none.lib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        FakeFiles files;
        // Section x asks for itself, so only the limit on nesting ends the read.
        files.files["self.lib"] = ".lib x\n.lib self.lib x\n.endl\n";
        files.files["/lib/none.lib"] = "* nothing\n";
        DeckSource source = Read(c.deck, files);
        EXPECT_FALSE(source.complete);
        // Stops here on an empty list, since back() below needs at least one error.
        ASSERT_FALSE(source.errors.empty());
        EXPECT_EQ(source.errors.back(), c.error);
    }
}

}  // namespace
