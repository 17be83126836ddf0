// Stimulus command files and test-vector files: what a file reads into,
// the messages of a faulty one, and the files written from a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "digital/port_support.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

std::string DescribeStimulus(const TCommand& command) {
    if (const auto* set = dynamic_cast<const TSetCommand*>(&command)) {
        return "Set " + std::to_string(set->partIndex) + " " + std::to_string(set->value) + " @" +
               std::to_string(set->time) + " s" + std::to_string(set->strength);
    }
    if (const auto* go = dynamic_cast<const TGoCommand*>(&command))
        return "Go " + std::to_string(go->duration);
    if (dynamic_cast<const TResetCommand*>(&command) != nullptr) return "Reset";
    return "?";
}

class TempFile {
public:
    explicit TempFile(const std::string& text, const std::string& name = "stimulus.txt") {
        m_dir = fs::temp_directory_path() /
                ("z9stim_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        fs::create_directories(m_dir);
        path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path;

private:
    fs::path m_dir;
    static inline int s_count = 0;
};

// Input ports A (1 bit, part 0), BUS (4 bits, part 1) and WIDE (64 bits,
// part 2), and an output port OUT (part 3) on A.
struct StimulusCircuit {
    StimulusCircuit() {
        c.doc.SetCircuitMode(0);
        a = c.Wire("a");
        std::vector<CWire*> bus, wide;
        for (int i = 0; i < 4; ++i) bus.push_back(c.Wire("bus" + std::to_string(i)));
        for (int i = 0; i < 64; ++i) wide.push_back(nullptr);
        ports::Input(c, "A", {a});
        ports::Input(c, "BUS", bus);
        ports::Input(c, "WIDE", wide);
        ports::Output(c, "OUT", {a});
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
        results = c.doc.GetDigitalResults();
    }
    // The commands read, and whether the reader let them run.
    std::vector<std::string> ReadCommands(const std::string& text, bool vectors = false) {
        TempFile file(text);
        ProgramErrorFlag = false;
        const bool good =
            vectors ? results->ReadTestVectorFile(file.path) : results->ReadCommandFile(file.path);
        std::vector<std::string> out;
        for (const auto& command : results->GetCommands())
            out.push_back(DescribeStimulus(*command));
        if (!good) out.push_back("(not run)");
        ProgramErrorFlag = false;
        results->ClearCommands();
        return out;
    }
    DigitalCircuit c;
    CWire* a;
    CDigitalSimResDoc* results;
};

struct ReadCase {
    const char* text;
    std::vector<std::string> commands;
    std::vector<std::string> messages;
};

using Texts = std::vector<std::string>;

TEST(CommandFile, ReadsStatementsIntoCommands) {
    const ReadCase cases[] = {
        {"go 100\nGO 100\r\nGosub 100\nRUN 50\n", {"Go 1000", "Go 1000", "Go 1000", "Go 500"}, {}},
        {"Reset\nR\nRESTART now\nREMARK Go 5\n; Go 6\n' Go 7\n", {"Reset", "Reset", "Reset"}, {}},
        {"Set a 1\nSet A 1 200\nSet bus F\nSet bus X\nSet a 1,Z\nSet bus -\n",
         {"Set 0 1 @-1 s3", "Set 0 1 @2000 s3", "Set 1 15 @-1 s3", "Set 1 -1 @-1 s3",
          "Set 0 1 @-1 s1", "Set 1 -3 @-1 s3"},
         {}},
        // A comment after the value ends the statement.
        {"Set a 1 ;start\nSet a 0 'later 300\nGo 5\n",
         {"Set 0 1 @-1 s3", "Set 0 0 @-1 s3", "Go 50"},
         {}},
        {"Set wide FFFFFFFFFFFFFFF0 10\n", {"Set 2 -16 @100 s3"}, {}},
        // The last statement needs no line end.
        {"Reset\nGo 100", {"Reset", "Go 1000"}, {}},
        {"Set bus FF\nGo 1\n",
         {"(not run)"},
         {"Error In Set Value- value too big: Error at line 1", "Problem in command file"}},
        {"Go 10\nGo -5\n",
         {"Go 100", "(not run)"},
         {"Illegal Go Time: Error at line 2", "Problem in command file"}},
        {"Go 922337203685477581\n",
         {"(not run)"},
         {"Illegal Go Time: Error at line 1", "Problem in command file"}},
        {"Go\n", {"(not run)"}, {"Problem in command file"}},
        {"Set out 1\n",
         {"(not run)"},
         {"Error In Set Command: Error at line 1", "Problem in command file"}},
        {"Set a", {"(not run)"}, {"Problem with Set: Error at line 1", "Problem in command file"}},
        {"Go 5\nSet",
         {"Go 50", "(not run)"},
         {"Problem with Set: Error at line 2", "Problem in command file"}},
        // A message names the line of the word at fault as an editor
        // numbers it, whether the word ends the line or not.
        {"Go 5\n\nSet a Q 10\n",
         {"Go 50", "(not run)"},
         {"Illegal Value: Error at line 3", "Problem in command file"}},
        {"Set a 1,W\n",
         {"(not run)"},
         {"Illegal Value: Error at line 1", "Problem in command file"}},
        {"Set a 2 10\n",
         {"(not run)"},
         {"Error In Set Value- value too big: Error at line 1", "Problem in command file"}},
        {"Set out\n\n1\n",
         {"(not run)"},
         {"Error In Set Command: Error at line 1", "Problem in command file"}},
        {"Xyz\n", {"(not run)"}, {"Problem in command file"}},
        // A time is read from the value's line only.
        {"Set a 1\n200\n", {"Set 0 1 @-1 s3", "(not run)"}, {"Problem in command file"}},
        {"Set AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA 1\n",
         {"(not run)"},
         {"Word too long: Error at line 1", "Problem in command file"}},
        {"Go 12345678901234567890\n",
         {"(not run)"},
         {"Word too long: Error at line 1", "Problem in command file"}},
    };
    for (const ReadCase& k : cases) {
        SCOPED_TRACE(k.text);
        ScriptedUi ui;
        StimulusCircuit s;
        EXPECT_EQ(s.ReadCommands(k.text), k.commands);
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

TEST(CommandFile, AMissingFileRunsNothingAndSaysNothing) {
    ScriptedUi ui;
    StimulusCircuit s;
    ProgramErrorFlag = false;
    EXPECT_FALSE(s.results->ReadCommandFile("/nonexistent/z9/commands.txt"));
    EXPECT_TRUE(ProgramErrorFlag);
    ProgramErrorFlag = false;
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(TestVectorFile, ReadsColumnsIntoSetsAtTheirRowTimes) {
    const ReadCase cases[] = {
        {"Time\tA\tBUS\n0.0\t0\t5\n100.0\t1\t-\n250.0\t-\tA,Z\n",
         {"Reset", "Set 0 0 @0 s3", "Set 1 5 @0 s3", "Set 0 1 @1000 s3", "Set 1 10 @2500 s1",
          "Go 2500"},
         {}},
        // A row repeating the values makes no Set but moves the end.
        {"time A\n0 1\n10 1\n20 1\n", {"Reset", "Set 0 1 @0 s3", "Go 200"}, {}},
        // Rows may be split over lines; comments and blank lines pass.
        {"; vectors\n\nTime A BUS\n0 1\n3 ; first\n7 0 4\n",
         {"Reset", "Set 0 1 @0 s3", "Set 1 3 @0 s3", "Set 0 0 @70 s3", "Set 1 4 @70 s3", "Go 70"},
         {}},
        // The last word is used though no line end follows it.
        {"Time A\n0 0\n5 1", {"Reset", "Set 0 0 @0 s3", "Set 0 1 @50 s3", "Go 50"}, {}},
        // An unknown column keeps its place; its values are passed over.
        {"Time Q A\n0 7 1\n",
         {"Reset", "Set 0 1 @0 s3", "Go 0"},
         {"Can't find input port named Q"}},
        {"A BUS\n1 2\n0 4\n",
         {"Reset", "Set 0 1 @0 s3", "Set 1 2 @0 s3", "Set 0 0 @0 s3", "Set 1 4 @0 s3", "Go 0"},
         {"The first vector of the test vectors must be time."}},
        {"Time A",
         {"(not run)"},
         {"End of file character in vector names row of test vector file."}},
        // X and - never make a Set.
        {"Time A\n0 X\n1 -\n2 1\n", {"Reset", "Set 0 1 @20 s3", "Go 20"}, {}},
        // A time that is no whole number of ns, or that no run could
        // reach, is refused with its line, and nothing runs.
        {"Time A\n0 1\n1e300 0\n",
         {"Reset", "Set 0 1 @0 s3", "(not run)"},
         {"Illegal Time: Error at line 3"}},
        {"Time A\n0 1\n1234567890123456789012345678901234567890 0\n",
         {"Reset", "Set 0 1 @0 s3", "(not run)"},
         {"Word too long: Error at line 3"}},
        {"Time A\n0 1\n9223372036854775807 0\n",
         {"Reset", "Set 0 1 @0 s3", "(not run)"},
         {"Illegal Time: Error at line 3"}},
        {"; vectors\n\nTime A\n0 1\n10 0\n2x0 1\n",
         {"Reset", "Set 0 1 @0 s3", "Set 0 0 @100 s3", "(not run)"},
         {"Illegal Time: Error at line 6"}},
        // A value that is no value, or too wide for its port, is refused
        // with its line: it does not leave the port at its last value.
        {"Time A\n0 1\n20 Q\n30 0\n",
         {"Reset", "Set 0 1 @0 s3", "(not run)"},
         {"Illegal Value: Error at line 3"}},
        {"Time A BUS\n0 1 F\n20 0\n10\n",
         {"Reset", "Set 0 1 @0 s3", "Set 1 15 @0 s3", "Set 0 0 @200 s3", "(not run)"},
         {"Error In Set Value- value too big: Error at line 4"}},
        {"Time A\n0 1,s\n", {"Reset", "(not run)"}, {"Illegal Value: Error at line 2"}},
        // A column passed over takes whatever it holds.
        {"Time Q A\n0 what 1\n",
         {"Reset", "Set 0 1 @0 s3", "Go 0"},
         {"Can't find input port named Q"}},
    };
    for (const ReadCase& k : cases) {
        SCOPED_TRACE(k.text);
        ScriptedUi ui;
        StimulusCircuit s;
        EXPECT_EQ(s.ReadCommands(k.text, true), k.commands);
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

// Runs the file's commands as the command does, through a chosen file.
void RunFile(CCktDoc& doc, ScriptedUi& ui, const std::string& text, int command) {
    TempFile file(text);
    ui.AnswerFile(file.path);
    doc.OnCommand(command);
}

TEST(StimulusRun, ACommandFileDrivesThePortsAtTheirTimes) {
    ScriptedUi ui;
    StimulusCircuit s;
    TOutPort* out = static_cast<TOutPort*>(s.c.doc.GetParts().GetElement(3));
    s.c.doc.stepInterval.SetInteger(77);
    RunFile(s.c.doc, ui, "Reset\nSet a 1\nSet a 0 200\nSet a 1 350\nGo 500\n", 40212);
    EXPECT_EQ(ports::Edges(out->trace),
              (std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {2000, 0}, {3500, 1}}));
    EXPECT_EQ(s.c.doc.digitalTime, 5000);
    EXPECT_EQ(s.c.doc.stepInterval.GetInteger(), 77) << "the interval is put back";
    EXPECT_TRUE(s.results->GetCommands().empty());
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

// A vector value with a strength drives the port with that strength: its
// wires and its trace take it, and the next value drives strong again.
TEST(StimulusRun, AVectorValueDrivesThePortWithItsStrength) {
    ScriptedUi ui;
    StimulusCircuit s;
    auto* bus = static_cast<TInPort*>(s.c.doc.GetParts().GetElement(1));
    RunFile(s.c.doc, ui, "Time\tA\tBUS\n0.0\t0\t5\n100.0\t1\t-\n250.0\t-\tA,Z\n", 40213);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(s.c.doc.digitalTime, 2500);
    const auto& changes = bus->trace->History().GetEntries();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back()->time, 2500);
    EXPECT_EQ(changes.back()->value, 10);
    EXPECT_EQ(changes.back()->strength, 1) << "Z, not the port's own S";
    for (int i = 0; i < 4; ++i) {
        const CWire* wire = s.c.doc.FindWireByName("bus" + std::to_string(i));
        EXPECT_EQ(wire->strength, 1) << i;
        EXPECT_EQ(wire->level, (10 >> i) & 1) << i;
    }
    RunFile(s.c.doc, ui, "Time BUS\n0 A,R\n10 3\n", 40213);
    int resistive = -1;
    for (const auto& change : bus->trace->History().GetEntries())
        if (change->time == 0 && change->value == 10) resistive = change->strength;
    EXPECT_EQ(resistive, 2);
    EXPECT_EQ(bus->trace->History().GetEntries().back()->strength, 3);
    EXPECT_EQ(s.c.doc.FindWireByName("bus0")->strength, 3);
}

TEST(StimulusRun, WritersGiveResetSetsAndGoAndAVectorTable) {
    ScriptedUi ui;
    StimulusCircuit s;
    RunFile(s.c.doc, ui, "Reset\nSet a 1\nSet bus 3 100\nSet a 0 200\nSet bus X 200\nGo 300\n",
            40212);
    TempFile commands("");
    ui.AnswerFile(commands.path);
    s.c.doc.OnCommand(40235);
    EXPECT_EQ(commands.Read(),
              "Reset\r\nSet A 1 0\r\nSet BUS 0 0\r\nSet WIDE 0 0\r\nSet BUS 3 100\r\n"
              "Set A 0 200\r\nSet BUS X 200\r\nGo 300\r\n");
    TempFile vectors("");
    ui.AnswerFile(vectors.path);
    s.c.doc.OnCommand(40236);
    EXPECT_EQ(vectors.Read(),
              "Time\tA\tBUS\tWIDE\t\r\n"
              "0.0\t1\t0\t0\r\n"
              "100.0\t-\t3\t-\r\n"
              "200.0\t0\tX\t-\r\n");
    // A name without an extension gets ".txt".
    TempFile folder("");
    const std::string bare = fs::path(folder.path).parent_path() / "run";
    ui.AnswerFile(bare);
    s.c.doc.OnCommand(40235);
    EXPECT_TRUE(fs::exists(bare + ".txt"));
    // A file that cannot be made is told.
    ui.AnswerFile("/nonexistent/z9/out.txt");
    s.c.doc.OnCommand(40236);
    EXPECT_EQ(ui.Texts().back(),
              "File can't be opened for writing.  Check to see if it's open or read only");
}

// The files written after a run name the ports, also one whose trace was
// retitled in Edit Traces, so they drive the same ports when read again.
TEST(StimulusRun, WrittenFilesNameThePortOfARetitledTrace) {
    ScriptedUi ui;
    StimulusCircuit s;
    auto* bus = static_cast<TInPort*>(s.c.doc.GetParts().GetElement(1));
    bus->trace->SetName("COUNT");
    RunFile(s.c.doc, ui, "Reset\nSet bus 3 100\nSet bus 9 200\nGo 300\n", 40212);
    const auto edges = ports::Edges(bus->trace);
    TempFile commands("");
    ui.AnswerFile(commands.path);
    s.c.doc.OnCommand(40235);
    const std::string written = commands.Read();
    EXPECT_NE(written.find("Set BUS 3 100\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("COUNT"), std::string::npos) << written;
    TempFile vectors("");
    ui.AnswerFile(vectors.path);
    s.c.doc.OnCommand(40236);
    EXPECT_EQ(vectors.Read().substr(0, vectors.Read().find('\r')), "Time\tA\tBUS\tWIDE\t");
    for (int command : {40212, 40213}) {
        SCOPED_TRACE(command);
        RunFile(s.c.doc, ui, command == 40212 ? written : vectors.Read(), command);
        EXPECT_EQ(ports::Edges(bus->trace), edges);
    }
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST(StimulusRun, ASetOnAPartThatIsNoLongerAPortStopsTheRun) {
    ScriptedUi ui;
    StimulusCircuit s;
    auto set = std::make_unique<TSetCommand>(s.results);
    set->partIndex = 7;
    set->value = 1;
    s.results->GetCommands().push_back(std::move(set));
    s.results->GetCommands().push_back(std::make_unique<TGoCommand>(s.results, 100));
    s.results->RunCommands();
    EXPECT_EQ(ui.Texts(), (Texts{"Error:  Set Command references a non-port"}));
    EXPECT_EQ(s.c.doc.digitalTime, 0) << "the rest of the list is abandoned";
}

}  // namespace
