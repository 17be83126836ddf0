// The PCB exports, whole road: the test circuit is drawn, saved, opened
// again and exported through the export commands into files that are
// compared byte for byte with golden files; then the dispatcher's answers
// to a split common pin, an unopenable path and the formats it has no
// writer for, and the edge cases of the writers.
#include "interchange/PcbExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CircuitProject.h"
#include "app/TextDoc.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "interchange/PcbWriters.h"
#include "model/Node.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "pcb_circuit_support.h"
#include "platform/ScriptedUi.h"

namespace pcb_export_test {

namespace fs = std::filesystem;

class WindowHooks : public CircuitCommandHooks {
public:
    CTextDoc* OpenReportWindow() override {
        windows.push_back(std::make_unique<CTextDoc>());
        return windows.back().get();
    }
    void PrepareReportWindow(CTextDoc&, const std::string& title, bool) override {
        captions.push_back(title);
    }
    std::vector<std::unique_ptr<CTextDoc>> windows;
    std::vector<std::string> captions;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Golden(const std::string& name) {
    return fs::path(Z9_FIXTURES_DIR) / "interchange" / name;
}

// Compares with the golden file; Z9_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const fs::path& written, const std::string& golden) {
    const std::string bytes = ReadBytes(written);
    if (std::getenv("Z9_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(Golden(golden), std::ios::binary) << bytes;
        return;
    }
    EXPECT_EQ(bytes, ReadBytes(Golden(golden))) << golden;
}

class PcbExport : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("z9_pcb_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        CCktDoc drawn;
        pcb::BuildExportCircuit(drawn);
        const std::vector<uint8_t> bytes = circuitfile::Save(drawn);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(circuitfile::Open(doc, bytes));
        doc.SetTitle("board");
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    ScriptedUi ui;
    WindowHooks hooks;
    ScopedCircuitCommandHooks scoped{hooks};
    CCktDoc doc;
    fs::path m_dir;
};

struct FormatCase {
    int format;
    const char* file;
    const char* second;  // the second file's name, or null
};

TEST_F(PcbExport, EveryFormatOfTheReopenedCircuitMatchesItsGoldenFile) {
    const FormatCase cases[] = {
        {kPcbEagleBoard, "board.scr", nullptr},  {kPcbOrcad, "board.asc", nullptr},
        {kPcbPads, "pads.net", nullptr},         {kPcbSuperPcb, "super.net", "super.ref"},
        {kPcbCopperly, "copperly.net", nullptr}, {kPcbUltiboard, "ulti.net", "ulti.plc"},
    };
    CCircuitProject project;
    doc.m_pProject = &project;
    LineEndString() = "\r\n";
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        ui.AnswerFile(PathOf(c.file), c.format);
        doc.OnCommand(40190);
        EXPECT_EQ(LineEndString(), "\r\n");
        ExpectGolden(m_dir / c.file, std::string(c.file) + ".golden");
        if (c.second != nullptr) ExpectGolden(m_dir / c.second, std::string(c.second) + ".golden");
    }
    ui.AnswerFile(PathOf("schematic.scr"));
    ASSERT_TRUE(doc.OnCommand(40485));
    ExpectGolden(m_dir / "schematic.scr", "schematic.scr.golden");
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    // C1's package has no aliases: the formats that ask for them list it.
    ASSERT_FALSE(hooks.windows.empty());
    // The 7400's shared supply pins, common again after the reopen, are
    // named by the schematic export (its own window, the last one).
    ASSERT_EQ(hooks.captions.back(), "Eagle Schematic export errors");
    EXPECT_NE(hooks.windows.back()->m_text.find("Part U1B (7400) has shared pins"),
              std::string::npos)
        << hooks.windows.back()->m_text;
    for (size_t k = 0; k + 1 < hooks.captions.size(); ++k)
        EXPECT_EQ(hooks.captions[k], "PCB export errors");
    CTextDoc& first = *hooks.windows.front();
    EXPECT_EQ(first.GetTitle(), "PCB export errors");
    EXPECT_NE(first.m_text.find("Alias is empty for package RAD200, language: Eagle\r\n"),
              std::string::npos);
    EXPECT_NE(first.m_text.find("Missing library for part RAD200.\r\n"), std::string::npos);
    EXPECT_EQ(project.FindTextWindowByTitle("PCB export errors"), &first);
    for (auto& window : hooks.windows) project.RemoveTextWindow(window.get());
    doc.m_pProject = nullptr;
}

TEST_F(PcbExport, CommandsAskForTheirFormatWithTheirFilter) {
    struct {
        int command;
        const char* filter;
        const char* first;  // the beginning of the file the command writes
    } cases[] = {
        {40400, "Eagle Script file (*.scr)|*.scr||", "use '-*';"},
        {40401, "OrCad PCB file (*.asc)|*.asc||", "*OrCAD \r\n"},
        {40399, "SuperPCB (*.net)|*.net||", "N"},
        {40407, "Copperly PCB file (*.net)|*.net||", "COPPERLY\r\n"},
        {40408, "Ultiboard (*.net)|*.net||", "++++ Generated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ui.Clear();
        const std::string path = PathOf("out" + std::to_string(c.command) + ".net");
        ui.AnswerFile(path);
        ASSERT_TRUE(doc.OnCommand(c.command));
        ASSERT_FALSE(ui.Records().empty());
        const FileChooserRequest& asked = ui.Records().front().file;
        EXPECT_EQ(asked.filter, c.filter);
        EXPECT_EQ(asked.defaultExt, "txt");
        EXPECT_EQ(asked.flags, unsigned(kOfnHideReadOnly | kOfnOverwritePrompt));
        EXPECT_EQ(ReadBytes(path).rfind(c.first, 0), 0u) << ReadBytes(path).substr(0, 40);
    }
    ui.Clear();
    ui.CancelFile();
    EXPECT_TRUE(doc.OnCommand(40400));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(PcbExport, NoToTheCommonPinQuestionLeavesAnEmptyFileAndNoSecondFile) {
    // The shared supply pin of U1B is on another net than U1A's.
    CCktDoc doc;
    pcb::BuildExportCircuit(doc, true);
    const std::string path = PathOf("split.net");
    std::ofstream(path) << "old";
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::No);
    ExportPCB(doc, path, kPcbSuperPcb);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Device 7400:U1.  Check common pins for this package.  They have "
                              "different wires.",
                              "Some parts had conflicting common pin wires.  Do you want to "
                              "proceed?"}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_FALSE(fs::exists(PathOf("split.ref")));
    EXPECT_TRUE(hooks.windows.empty());

    ui.Clear();
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Yes);
    ExportPCB(doc, path, kPcbSuperPcb);
    EXPECT_GT(fs::file_size(path), 0u);
    EXPECT_TRUE(fs::exists(PathOf("split.ref")));
}

TEST_F(PcbExport, UnopenablePathsAndUnwrittenFormatsTouchNoFile) {
    const std::string missing = PathOf("no/such/folder/x.net");
    ExportPCB(doc, missing, kPcbPads);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File can't be opened for writing.  Check to "
                                                   "see if it's open or read only"});
    EXPECT_FALSE(fs::exists(missing));

    for (int format : {kPcbProtel, kPcbTango}) {
        ui.Clear();
        const std::string path = PathOf("protel" + std::to_string(format) + ".net");
        ExportPCB(doc, path, format);
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Export to this format has not been implemented yet."});
        EXPECT_FALSE(fs::exists(path));
    }
    ui.Clear();
    EXPECT_TRUE(doc.OnCommand(40404));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Export to this format has not been implemented yet."});
    EXPECT_TRUE(hooks.windows.empty());
}

TEST_F(PcbExport, TheSecondFileReplacesTheFileNamesExtensionOnly) {
    const fs::path folder = m_dir / "a.b";
    fs::create_directories(folder);
    ExportPCB(doc, (folder / "net.net").string(), kPcbSuperPcb);
    EXPECT_TRUE(fs::exists(folder / "net.ref"));
    ExportPCB(doc, (folder / "net").string(), kPcbUltiboard);
    EXPECT_TRUE(fs::exists(folder / "net.plc"));
    EXPECT_EQ(SecondExportPath("/a.b/net.net", ".ref"), "/a.b/net.ref");
    EXPECT_EQ(SecondExportPath("/a.b/net", ".ref"), "/a.b/net.ref");
}

TEST_F(PcbExport, AnExportReplacesALinkInsteadOfWritingThroughIt) {
    const fs::path target = m_dir / "elsewhere.txt";
    std::ofstream(target) << "keep";
    const fs::path link = m_dir / "link.scr";
    fs::create_symlink(target, link);
    ExportPCB(doc, link.string(), kPcbEagleBoard);
    EXPECT_EQ(ReadBytes(target), "keep");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link).rfind("use '-*';\r\n", 0), 0u);
}

// The examples, drawn from the starter parts, export whole: every part
// of the RC low-pass (its source, resistor and capacitor) and of the
// common-emitter amplifier (its transistor too) is written with its pads,
// in each format, and nothing is left out to list. The formats that carry
// a value give the resistor and the capacitor theirs, as reopened.
TEST_F(PcbExport, TheExamplesExportEveryPartWithItsPadsAndValues) {
    const auto open = [](CCktDoc& example, const std::string& name) {
        return example.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/" + name);
    };
    struct Case {
        int command;
        const char* file;
        // How each format names pad 1 and pad 2 of the resistor (null: no
        // pads), and how it writes the values of R1 and C1 (null: none).
        const char* pad1;
        const char* pad2;
        const char* r1Value;
        const char* c1Value;
    };
    const Case cases[] = {
        {40400, "rc.scr", "'R1'\t'1'", "'R1'\t'2'", "value R1 1k;\r\n", "value C1 100n;\r\n"},
        {40401, "rc.asc", "R1.\"1\"", "R1.\"2\"", "Package=2 Value=1k\r\n",
         "Package=3 Value=100n\r\n"},
        {40403, "rc.net", "R1.1 ", "R1.2 ", nullptr, nullptr},
        {40399, "rc-super.net", "R1-1", "R1-2", nullptr, nullptr},
        {40408, "rc-ulti.net", "R1-1,", "R1-2,", nullptr, nullptr},
        {40407, "rc-copperly.net", "(1 N", "(2 N", ",1k,,R1,,GR1\r\n", ",100n,,C1,,GR1\r\n"},
        {40485, "rc-schematic.scr", nullptr, nullptr, "Value R1 1k;\r\n", "Value C1 100n;\r\n"},
    };
    CCktDoc rc;
    ASSERT_TRUE(open(rc, "rc-lowpass.ckt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        hooks.windows.clear();
        ui.AnswerFile(PathOf(c.file));
        ASSERT_TRUE(rc.OnCommand(c.command));
        const std::string text = ReadBytes(PathOf(c.file));
        // The starter packages name no package of a board tool: the list
        // says so, and leaves no part or pin out.
        const std::string errors = hooks.windows.empty() ? "" : hooks.windows.back()->m_text;
        EXPECT_EQ(errors.find("No package for part"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("No pad number"), std::string::npos) << errors;
        for (const char* expected : {c.pad1, c.pad2, c.r1Value, c.c1Value})
            if (expected != nullptr) EXPECT_NE(text.find(expected), std::string::npos) << text;
        for (const char* part : {"V1", "C1"}) EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    EXPECT_NE(ReadBytes(PathOf("rc.net")).find("R1\t1K@AXIAL400\r\n"), std::string::npos);

    CCktDoc amplifier;
    ASSERT_TRUE(open(amplifier, "common-emitter.ckt"));
    for (int command : {40401, 40403}) {
        SCOPED_TRACE(command);
        hooks.windows.clear();
        const std::string path = PathOf("ce" + std::to_string(command) + ".net");
        ui.AnswerFile(path);
        ASSERT_TRUE(amplifier.OnCommand(command));
        const std::string text = ReadBytes(path);
        const std::string errors = hooks.windows.empty() ? "" : hooks.windows.back()->m_text;
        EXPECT_EQ(errors.find("No package for part"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("No pad number"), std::string::npos) << errors;
        for (const char* pad : {"1", "2", "3"})
            EXPECT_NE(text.find(command == 40401 ? std::string("Q1.\"") + pad + "\""
                                                 : std::string("Q1.") + pad + " "),
                      std::string::npos)
                << pad << "\n"
                << text;
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The line numbers (from 1) of the lines that do not end in exactly one
// CR LF: a CR doubled before the LF, an LF alone, a CR alone, or a last
// line left open.
std::vector<int> LinesNotEndingInOneCrLf(const std::string& bytes) {
    std::vector<int> bad;
    int line = 1;
    size_t start = 0;
    for (size_t end = bytes.find('\n'); start < bytes.size(); end = bytes.find('\n', start)) {
        const std::string body = bytes.substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos || body.empty() || body.back() != '\r' ||
            body.find('\r') != body.size() - 1)
            bad.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
        ++line;
    }
    return bad;
}

// The RC low-pass example through the export commands, in every format
// with a writer (chosen in the combined dialog, and the Eagle board script
// from its own command), and as an Eagle schematic script: each line of
// each file written, the second files too, ends in one CR LF.
TEST_F(PcbExport, EveryExportOfTheRcLowPassEndsEachLineInOneCrLf) {
    CCktDoc rc;
    ASSERT_TRUE(rc.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/rc-lowpass.ckt"));
    struct Case {
        int command;
        int filter;  // the entry chosen in the combined dialog
        const char* file;
        const char* second;  // the second file, or null
    };
    const Case cases[] = {
        {40190, kPcbEagleBoard, "rc.scr", nullptr},
        {40190, kPcbOrcad, "rc.asc", nullptr},
        {40190, kPcbPads, "rc-pads.net", nullptr},
        {40190, kPcbSuperPcb, "rc-super.net", "rc-super.ref"},
        {40190, kPcbCopperly, "rc-copperly.net", nullptr},
        {40190, kPcbUltiboard, "rc-ulti.net", "rc-ulti.plc"},
        {40400, 0, "rc-board.scr", nullptr},
        {40485, 0, "rc-schematic.scr", nullptr},
    };
    for (const Case& c : cases) {
        ui.AnswerFile(PathOf(c.file), c.filter);
        ASSERT_TRUE(rc.OnCommand(c.command)) << c.file;
        for (const char* name : {c.file, c.second}) {
            if (name == nullptr) continue;
            SCOPED_TRACE(name);
            const std::string bytes = ReadBytes(m_dir / name);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(LinesNotEndingInOneCrLf(bytes), std::vector<int>{}) << bytes;
        }
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// ---- the examples as a board tool reads them ----

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// The parts a board file declares, and the parts its nets name a pad of.
struct BoardFile {
    std::set<std::string> declared;
    std::set<std::string> named;
};

// Each format read as its board tool reads it: the main file, and the
// second file beside it where the format declares its parts there.
BoardFile ReadBoardFile(int format, const std::string& main, const std::string& second) {
    BoardFile board;
    const auto nameAll = [&](const std::string& text, const std::regex& pin) {
        for (std::sregex_iterator it(text.begin(), text.end(), pin), end; it != end; ++it)
            board.named.insert((*it)[1]);
    };
    switch (format) {
        case kPcbEagleBoard:
            for (const std::string& line : LinesOf(main)) {
                if (line.rfind("add ", 0) == 0) board.declared.insert(SplitAt(line, '\'')[1]);
                nameAll(line, std::regex("\t'([^']*)'\t'[^']*'"));
            }
            break;
        case kPcbOrcad:
            for (const std::string& line : LinesOf(main)) {
                if (line.rfind("*COMP ", 0) == 0) board.declared.insert(SplitAt(line, ' ')[1]);
                if (line.rfind("*NET ", 0) == 0) nameAll(line, std::regex(" ([^ \".]+)\\.\""));
            }
            break;
        case kPcbPads: {
            bool parts = false, nets = false;
            for (const std::string& line : LinesOf(main)) {
                if (line.rfind("*PART*", 0) == 0 || line.rfind("*NET*", 0) == 0) {
                    parts = line.rfind("*PART*", 0) == 0;
                    nets = !parts;
                } else if (parts && !line.empty()) {
                    board.declared.insert(SplitAt(line, '\t')[0]);
                } else if (nets && !line.empty() && line[0] != '*') {
                    for (const std::string& pin : SplitAt(line, ' '))
                        if (!pin.empty()) board.named.insert(pin.substr(0, pin.rfind('.')));
                }
            }
            break;
        }
        case kPcbSuperPcb:
            // The reference file gives a part's first letter only.
            for (const std::string& line : LinesOf(second))
                if (!line.empty()) board.declared.insert(SplitAt(line, ' ')[0]);
            for (const std::string& line : LinesOf(main))
                if (const size_t at = line.find("----"); at != std::string::npos)
                    nameAll(line.substr(at + 4), std::regex("([A-Za-z_][A-Za-z0-9_]*)-[0-9]+"));
            break;
        case kPcbUltiboard:
            for (const std::string& line : LinesOf(second))
                if (line.find(",0,0,0,") != std::string::npos)
                    board.declared.insert(SplitAt(line, ',')[0]);
            for (const std::string& line : LinesOf(main)) {
                if (line.empty() || line[0] == '*' || line[0] == '+') continue;
                for (const std::string& pin : SplitAt(line, ','))
                    if (!pin.empty()) board.named.insert(pin.substr(0, pin.rfind('-')));
            }
            break;
        case kPcbCopperly:
            // Components and their power pins, no nets.
            for (const std::string& line : LinesOf(main))
                if (line.rfind("`M ", 0) == 0) board.declared.insert(SplitAt(line, ',')[4]);
            break;
        default:
            break;
    }
    return board;
}

struct ExampleBoard {
    const char* file;
    // The parts that go on a board: those with a package.
    std::set<std::string> parts;
};

const ExampleBoard kExampleBoards[] = {
    {"rc-lowpass.ckt", {"C1", "R1", "V1"}},
    // V1, the supply, has no package; V2, the signal source, sits on a
    // two-pin header.
    {"common-emitter.ckt", {"C1", "Q1", "R1", "R2", "V2"}},
    {"counter.ckt", {"U1"}},
};

// The examples exported in each format through the combined dialog: every
// file declares each part that goes on a board by the part's own name, and
// every pad its nets join belongs to a part it declares.
TEST_F(PcbExport, EveryNetOfTheExamplesNamesAPartItsFileDeclares) {
    const struct {
        int format;
        const char* second;  // the second file's extension, or null
    } formats[] = {
        {kPcbEagleBoard, nullptr}, {kPcbOrcad, nullptr},    {kPcbPads, nullptr},
        {kPcbSuperPcb, ".ref"},    {kPcbCopperly, nullptr}, {kPcbUltiboard, ".plc"},
    };
    for (const ExampleBoard& example : kExampleBoards) {
        CCktDoc circuit;
        ASSERT_TRUE(
            circuit.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/" + example.file));
        for (const auto& f : formats) {
            const std::string stem =
                fs::path(example.file).stem().string() + "-" + std::to_string(f.format);
            SCOPED_TRACE(stem);
            ui.AnswerFile(PathOf(stem + ".net"), f.format);
            ASSERT_TRUE(circuit.OnCommand(40190));
            const std::string main = ReadBytes(PathOf(stem + ".net"));
            const std::string second =
                f.second != nullptr ? ReadBytes(PathOf(stem + f.second)) : std::string();
            const BoardFile board = ReadBoardFile(f.format, main, second);
            std::set<std::string> declared = example.parts;
            if (f.format == kPcbSuperPcb) {
                declared.clear();
                for (const std::string& part : example.parts) declared.insert(part.substr(0, 1));
            }
            EXPECT_EQ(board.declared, declared) << main << second;
            for (const std::string& part : board.named)
                EXPECT_EQ(example.parts.count(part), 1u) << part << " is declared nowhere\n"
                                                         << main << second;
            if (f.format != kPcbCopperly) EXPECT_FALSE(board.named.empty()) << main;
        }
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The counter's 74X161 takes its supply on pads 8 (ground) and 16: from
// the Eagle command and in every other format each pad is written into its
// power net.
TEST_F(PcbExport, TheCountersSupplyPadsAreWrittenIntoTheirPowerNets) {
    CCktDoc counter;
    ASSERT_TRUE(counter.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/counter.ckt"));
    const struct {
        int command;
        int filter;
        const char* ground;
        const char* supply;
    } cases[] = {
        {40400, 0, "Signal GND \t'U1'\t'8'  \r\n\t;\r\n", "Signal VCC \t'U1'\t'16'  \r\n\t;\r\n"},
        {40190, kPcbOrcad, "*NET \"GND\"\r\n*NET \"GND\"  U1.\"8\" \r\n",
         "*NET \"VCC\"\r\n*NET \"VCC\"  U1.\"16\" \r\n"},
        {40190, kPcbPads, "*SIGNAL* GND\r\nU1.8 \r\n", "*SIGNAL* VCC\r\nU1.16 \r\n"},
        {40190, kPcbSuperPcb, "GROUND----U1-8\r\n", "Vcc----U1-16\r\n"},
        {40190, kPcbUltiboard, "* GND\t(WIDTH=1.OO)\r\nU1-8,\r\n",
         "* VCC\t(WIDTH=1.OO)\r\nU1-16,\r\n"},
        {40190, kPcbCopperly, "(8 GND PO A1)\r\n", "(16 VCC PO A1)\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = PathOf("counter" + std::to_string(c.filter) + ".net");
        SCOPED_TRACE(path);
        ui.AnswerFile(path, c.filter);
        ASSERT_TRUE(counter.OnCommand(c.command));
        const std::string text = ReadBytes(path);
        EXPECT_NE(text.find(c.ground), std::string::npos) << text;
        EXPECT_NE(text.find(c.supply), std::string::npos) << text;
    }
}

// The Ultiboard placement file of each example describes each package as
// the starter package list does, word for word.
TEST_F(PcbExport, EveryPackageDescriptionOfTheExamplesIsItsStarterLine) {
    // packages.txt: NAME, the number of pads, the description.
    std::map<std::string, std::string> descriptions;
    std::ifstream list(std::string(Z9_SOURCE_DIR) + "/data/partsdb/packages.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, pads;
        words >> name >> pads >> std::ws;
        std::string description;
        std::getline(words, description);
        descriptions[name] = description;
    }
    ASSERT_GE(descriptions.size(), 10u);
    for (const ExampleBoard& example : kExampleBoards) {
        SCOPED_TRACE(example.file);
        CCktDoc circuit;
        ASSERT_TRUE(
            circuit.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/" + example.file));
        const std::string stem = fs::path(example.file).stem().string();
        ui.AnswerFile(PathOf(stem + ".net"));
        ASSERT_TRUE(circuit.OnCommand(40408));
        size_t placed = 0;
        for (const std::string& line : LinesOf(ReadBytes(PathOf(stem + ".plc")))) {
            const size_t at = line.find(",0,0,0,");
            if (at == std::string::npos) continue;
            ++placed;
            // NAME,DEVICE,PACKAGE,0,0,0,DESCRIPTION; the starter packages
            // have no Ultiboard name, so their own name stands.
            const std::string package = SplitAt(line, ',')[2];
            ASSERT_EQ(descriptions.count(package), 1u) << line;
            EXPECT_EQ(line.substr(at + 7), descriptions[package] + ";") << line;
        }
        EXPECT_EQ(placed, example.parts.size());
    }
}

// A part the board has no package for, and a pin whose pad is not
// numbered, are named in the error list; the rest is written.
TEST_F(PcbExport, TheErrorListNamesEveryPartAndPinLeftOut) {
    CCktDoc rc;
    ASSERT_TRUE(rc.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/rc-lowpass.ckt"));
    CPart* resistor = nullptr;
    CPart* capacitor = nullptr;
    for (CElementInList* e : rc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) {
            if (part->m_instanceName == "R1") resistor = part;
            if (part->m_instanceName == "C1") capacitor = part;
        }
    ASSERT_TRUE(resistor != nullptr && capacitor != nullptr);
    ASSERT_NE(resistor->GetPartPackage(), nullptr);
    resistor->GetPartPackage()->RemovePart(resistor, false);
    CPartPackage* instance = capacitor->GetPartPackage();
    ASSERT_NE(instance, nullptr);
    for (int i = 0; i < instance->GetPinMapSize(); ++i)
        if (CPackagePin* entry = instance->GetPinMapEntry(i); entry != nullptr && i == 1)
            entry->m_padName.clear();
    ui.AnswerFile(PathOf("left.net"));
    ASSERT_TRUE(rc.OnCommand(40403));
    ASSERT_FALSE(hooks.windows.empty());
    EXPECT_EQ(hooks.captions.back(), "PCB export errors");
    const std::string& errors = hooks.windows.back()->m_text;
    EXPECT_NE(errors.find("No package for part R1.1K\r\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find(" of part C1\r\n"), std::string::npos) << errors;
    const std::string text = ReadBytes(PathOf("left.net"));
    EXPECT_EQ(text.find("R1."), std::string::npos) << text;
    EXPECT_NE(text.find("C1.1 "), std::string::npos) << text;
    EXPECT_NE(text.find("V1.1 "), std::string::npos) << text;
}

// A circuit whose run is in progress: its wiring cannot be brought up to
// date.
class RunningDoc : public CCktDoc {
public:
    bool IsSimulationRunActive() const override { return true; }
};

TEST_F(PcbExport, AFailedWiringUpdateStopsTheExportBeforeAnyFileIsTouched) {
    RunningDoc running;
    pcb::BuildExportCircuit(running);
    const std::string path = PathOf("kept.net");
    std::ofstream(path) << "kept";
    ExportPCB(running, path, kPcbSuperPcb);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Can't update wires during a simulation run for this circuit."});
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_FALSE(fs::exists(PathOf("kept.ref")));
    EXPECT_TRUE(hooks.windows.empty());
}

}  // namespace pcb_export_test
