// The circuit's File-menu entries that hand it to board and schematic tools
// or update it from a design file, run as the command table runs them: the
// file chooser each shows, the format code its export gets, cancel, the
// entries not implemented, and the design-file update with its reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "platform/CmdTarget.h"
#include "platform/ScriptedUi.h"

namespace interchange_entries_test {

namespace fs = std::filesystem;

// What the command table holds for one id; either function may be empty.
struct Command {
    std::function<void(int)> handler;
    std::function<void(CCmdUI&)> update;
};

// Records the registrations in a map instead of a menu. An empty function is skipped, so a later
// registration for the same id can add its missing half without wiping the first. The handlers
// work on doc, which must outlive the map.
std::map<int, Command> Commands(CCktDoc& doc) {
    std::map<int, Command> table;
    RegisterCircuitCommands(
        doc, [&](int id, std::function<void(int)> handler, std::function<void(CCmdUI&)> update) {
            Command& entry = table[id];
            if (handler) entry.handler = std::move(handler);
            if (update) entry.update = std::move(update);
        });
    return table;
}

// An id without an update function reports the state a new CCmdUI starts with.
bool Enabled(std::map<int, Command>& table, int id) {
    CCmdUI ui(id);
    if (table[id].update) table[id].update(ui);
    return ui.IsEnabled();
}

// Each test starts with two resistors joined by one connection, an empty folder and the registered
// commands.
class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        circuitfile::Builder b(doc);
        CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 320, 320);
        CPart* r2 = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 960, 320);
        b.Join(r1, 1, r2, 0);
        // The join was made without building the nets, so the document is marked as needing them
        // rebuilt.
        doc.wiringOutOfDate = true;
        fs::create_directories(dir);
        table = Commands(doc);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Reads the bytes unchanged; a file that cannot be opened gives an empty string.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScriptedUi ui;
    CCktDoc doc;
    std::map<int, Command> table;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("z9_entries_" + std::to_string(::getpid()));
};

struct ExportEntry {
    int id;
    const char* filter;
    int chosen;   // the filter entry picked in the chooser (0: as shown)
    bool writes;  // whether a netlist text is written for that code
};

// Pairs of label and pattern, ended by a double bar. The chooser counts pairs from 1, so several
// entries that share *.net are told apart by their position alone.
const char* const kCombined =
    "Eagle PCB file (*.scr)|*.scr|OrCad PCB file (*.asc)|*.asc|PADS 2000 (*.net)|*.net|"
    "Protel/TraxMaker (*.net)|*.net|SuperPCB (*.net)|*.net|Tango (*.net)|*.net|"
    "Copperly PCB file (*.net)|*.net|Ultiboard (*.net)|*.net||";

TEST_F(Entries, EachExportShowsItsFilterAndPassesItsCode) {
    // Id 40190 offers the combined list, and its format follows the chosen entry: 1 and 3 write a
    // netlist, 4 and 6 do not. The other ids have one fixed format and leave the choice at 0.
    const ExportEntry entries[] = {
        {40190, kCombined, 1, true},
        {40190, kCombined, 4, false},
        {40190, kCombined, 6, false},
        {40190, kCombined, 3, true},
        {40400, "Eagle Script file (*.scr)|*.scr||", 0, true},
        {40401, "OrCad PCB file (*.asc)|*.asc||", 0, true},
        {40403, "PADS 2000 (*.net)|*.net||", 0, true},
        {40399, "SuperPCB (*.net)|*.net||", 0, true},
        {40407, "Copperly PCB file (*.net)|*.net||", 0, true},
        {40408, "Ultiboard (*.net)|*.net||", 0, true},
        {40485, "Eagle Script file (*.scr)|*.scr||", 0, true},
    };
    int n = 0;
    for (const ExportEntry& e : entries) {
        SCOPED_TRACE(std::to_string(e.id) + " filter " + std::to_string(e.chosen));
        // A new name for each entry, so a file left by an earlier export cannot pass for this
        // one's output.
        const std::string name = "out" + std::to_string(n++) + ".txt";
        // Forgets the previous entry's dialogs, so the first record below is this entry's chooser.
        ui.Clear();
        ui.AnswerFile(Path(name), e.chosen);
        // Stops here if the id was not registered, because calling an empty std::function throws.
        ASSERT_TRUE(table[e.id].handler) << "no handler";
        EXPECT_TRUE(Enabled(table, e.id));
        table[e.id].handler(e.id);
        ASSERT_FALSE(ui.Records().empty());
        const ScriptedUi::Record& chooser = ui.Records().front();
        EXPECT_EQ(chooser.kind, ScriptedUi::Kind::SaveFile);
        EXPECT_EQ(chooser.file.filter, e.filter);
        EXPECT_EQ(chooser.file.defaultExt, "txt");
        // Masks out the two flags of interest, so other flags may be set without failing the
        // check.
        EXPECT_EQ(chooser.file.flags & (kOfnHideReadOnly | kOfnOverwritePrompt),
                  unsigned(kOfnHideReadOnly | kOfnOverwritePrompt));
        // The exporter writes no netlist for the codes without a writer.
        EXPECT_EQ(fs::exists(Path(name)) && !Read(name).empty(), e.writes);
    }
}

TEST_F(Entries, CancellingAnyExportWritesNothing) {
    for (int id : {40190, 40400, 40401, 40403, 40399, 40407, 40408, 40485}) {
        ui.CancelFile();
        table[id].handler(id);
    }
    // Looks at the folder itself, so even an empty file left behind by a cancelled export would
    // fail.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(Entries, ProtelAndTangoEntriesAreNotImplemented) {
    for (int id : {40404, 40405}) {
        ui.Answer(MsgAnswer::Ok);
        table[id].handler(id);
    }
    const std::string text = "Export to this format has not been implemented yet.";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{text, text}));
}

// A design-file reader that records what it is given, or fails.
class DesignReader : public CircuitCommandHooks {
public:
    bool CanUpdateFromDesignFile() const override { return true; }
    // Notes the wire count and the text before it may throw, so a failed call still shows what it
    // was given.
    void UpdateFromDesignFile(CCktDoc& doc, const std::string& text) override {
        wiresWhenCalled = doc.GetWires().GetSize();
        texts.push_back(text);
        if (fail) throw std::runtime_error("bad line");
    }
    std::vector<std::string> texts;
    // Stays -1 until the reader is called, which tells "not called" from "called with no wires".
    int wiresWhenCalled = -1;
    bool fail = false;
};

constexpr int kUpdateFromDesignFile = 40482;

TEST_F(Entries, UpdateFromDesignFileIsDisabledWithoutAReader) {
    // The program installs its reader; the stand-in has none.
    CircuitCommandHooks standIn;
    ScopedCircuitCommandHooks installed(standIn);
    EXPECT_FALSE(Enabled(table, kUpdateFromDesignFile));
    // Calls the handler although the entry is disabled: it must return without even showing the
    // file chooser.
    table[kUpdateFromDesignFile].handler(kUpdateFromDesignFile);
    EXPECT_TRUE(ui.Records().empty());
}

TEST_F(Entries, UpdateFromDesignFileHandsTheTextToTheReader) {
    DesignReader reader;
    ScopedCircuitCommandHooks installed(reader);
    EXPECT_TRUE(Enabled(table, kUpdateFromDesignFile));
    doc.UpdateWires(false, false, false);
    // Without wires at this point the later check of the reader's count would prove nothing.
    ASSERT_GT(doc.GetWires().GetSize(), 0);
    // Cleared on purpose, so the flag found set at the end must come from the update.
    doc.wiringOutOfDate = false;
    // Written in binary with bare line feeds, so the carriage returns expected below can come only
    // from loading the file.
    std::ofstream(Path("board.zdf"), std::ios::binary) << "part R1\nnet N1 R1.1\n";
    ui.AnswerFile(Path("board.zdf"));
    table[kUpdateFromDesignFile].handler(kUpdateFromDesignFile);
    // The lines come as the program's text holds them.
    EXPECT_EQ(reader.texts, (std::vector<std::string>{"part R1\r\nnet N1 R1.1\r\n"}));
    EXPECT_GT(reader.wiresWhenCalled, 0)
        << "the reader releases the old wiring itself, so a refused update keeps it";
    EXPECT_TRUE(doc.wiringOutOfDate);
    const ScriptedUi::Record& chooser = ui.Records().front();
    EXPECT_EQ(chooser.kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(chooser.file.filter, "z9 design file (*.zdf)|*.zdf|All Files (*.*)|*.*||");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(Entries, UpdateFromDesignFileReportsAMissingFileAndAFailure) {
    DesignReader reader;
    ScopedCircuitCommandHooks installed(reader);
    ui.AnswerFile(Path("missing.zdf"));
    ui.Answer(MsgAnswer::Ok);
    table[kUpdateFromDesignFile].handler(kUpdateFromDesignFile);
    EXPECT_TRUE(reader.texts.empty());

    // The reader now throws "bad line". The user is shown a fixed message instead of that text.
    reader.fail = true;
    // The fixture left the flag set, so it is cleared to make the check after the failure mean
    // something.
    doc.wiringOutOfDate = false;
    std::ofstream(Path("bad.zdf")) << "garbage\n";
    ui.AnswerFile(Path("bad.zdf"));
    ui.Answer(MsgAnswer::Ok);
    table[kUpdateFromDesignFile].handler(kUpdateFromDesignFile);
    // The list covers both attempts: the missing file, reported with its full path, and then the
    // failed update.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"can't open " + Path("missing.zdf"),
                                                    "Couldn't process commands."}));
    EXPECT_TRUE(doc.wiringOutOfDate) << "a failed update leaves the nets to be rebuilt";

    ui.CancelFile();
    // The failed call had already stored its text, so the list is emptied before checking that
    // cancelling never reaches the reader.
    reader.texts.clear();
    table[kUpdateFromDesignFile].handler(kUpdateFromDesignFile);
    EXPECT_TRUE(reader.texts.empty());
}

}  // namespace interchange_entries_test
