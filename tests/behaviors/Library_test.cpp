// Library files: the circuit's list and its dialog, the ".Include" lines of
// the deck, and library documents scanning a library file into text
// models.
#include "behaviors/Library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Behavior_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "behaviors/SubTextModel.h"
#include "behaviors/SubcktDoc.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// The outer definitions are "half" and "third", and the rest is there to be passed over or folded
// in: a .model with a continuation outside them, comments, a pin list split by "+", a nested
// "inner", and CR LF mixed with bare LF. Both are resistor dividers, so their output follows by
// hand: "half" gives 1k/(1k+1k) = 1/2 of its input and "third" gives 1k/(2k+1k) = 1/3. The engine
// test further down relies on these ratios, so a change of a value here changes its expected
// voltages.
const char* kTwoSubcircuits =
    "* a library\r\n"
    ".model dmod D(is=1e-14)\r\n"
    "+ rs=1\r\n"
    "\r\n"
    ".SUBCKT half in out ; a divider\r\n"
    "R1 in out 1k\r\n"
    "R2 out 0 1k\r\n"
    ".ENDS\r\n"
    "* another comment\n"
    ".subckt third a\n"
    "+ b\n"
    ".subckt inner x\n"
    "r1 x 0 1\n"
    ".ends\n"
    "R1 a b 2k\n"
    "R2 b 0 1k\n"
    ".ends third\n";

// The folder is named by process id, so calls within one process share it, and a caller that
// removes the returned path's parent removes what other calls wrote there too. Binary mode keeps
// the mixed line ends as given. The stream is a temporary that closes at the end of its statement,
// so the file is complete before the path is returned.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / ("z9-lib-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> ModelNames(const CLibrary& library) {
    std::vector<std::string> names;
    for (int i = 0; i < library.GetModelCount(); ++i) names.push_back(library.GetModel(i)->name);
    return names;
}

}  // namespace

// Three adds are tried: a plain path is taken, a path with a blank is refused with one message,
// and a cancelled chooser changes nothing and says nothing. The paths keep the order of adding, b
// before a, although the list box shows them sorted.
TEST(LibraryFiles, AddRefusesBlanksAndRemoveGoesByText) {
    ScriptedUi ui;
    CLibraryFilesDlgData data;
    data.paths = {"/libs/b.lib"};
    ui.AnswerFile("/libs/a.lib");
    data.OnAddFile();
    ui.AnswerFile("/my libs/c.lib");
    data.OnAddFile();
    ui.CancelFile();
    data.OnAddFile();
    EXPECT_EQ(data.paths, (std::vector<std::string>{"/libs/b.lib", "/libs/a.lib"}));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "Spaces in library path names are not allowed by the rezer engine.  Please "
                  "change the path name for the library file so that it has no spaces, then add "
                  "it again"});
    // The list box is sorted; removal takes the entry by its text.
    EXPECT_EQ(data.ListBoxLines(), (std::vector<std::string>{"/libs/a.lib", "/libs/b.lib"}));
    // The capitals differ from the stored "/libs/b.lib", so the match has to ignore case.
    data.selected = "/LIBS/B.LIB";
    data.OnRemoveFile();
    EXPECT_EQ(data.paths, std::vector<std::string>{"/libs/a.lib"});
    // With no matching entry left, a second removal must leave the remaining path alone.
    data.OnRemoveFile();
    EXPECT_EQ(data.paths, std::vector<std::string>{"/libs/a.lib"});
}

// The handler adds a second path in both passes, so the difference can come only from the answer:
// after Ok the circuit holds 2 files, after Cancel its own 1. The edit therefore has to work on a
// copy of the list, not on the circuit's.
TEST(LibraryFiles, DialogOkReplacesTheCircuitsList) {
    for (const bool ok : {true, false}) {
        CCktDoc doc;
        doc.m_includeFiles = {"/x/one.lib"};
        ScopedDialogHandler<CLibraryFilesDlgData> answer([&](CLibraryFilesDlgData& d) {
            EXPECT_EQ(d.paths, std::vector<std::string>{"/x/one.lib"});
            d.paths.push_back("/x/two.lib");
            return ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        EXPECT_EQ(EditExternalLibraries(doc), ok);
        EXPECT_EQ(doc.m_includeFiles.size(), ok ? 2u : 1u);
    }
}

TEST(LibraryFiles, DeckIncludesEachFileInListOrder) {
    ScriptedUi ui;
    CCktDoc doc;
    // Deliberately not in alphabetical order: a deck writer that sorted the files would put a
    // before b and fail below. Order matters to an engine reading files one after another.
    doc.m_includeFiles = {"/x/b.lib", "/x/a.lib"};
    const std::string deck = doc.GenerateDeck(false, -1, 0, false);
    const size_t b = deck.find(".Include /x/b.lib\r\n");
    const size_t a = deck.find(".Include /x/a.lib\r\n");
    ASSERT_NE(b, std::string::npos) << deck;
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(b, a);
    EXPECT_LT(a, deck.find("***** main circuit"));
}

TEST(Library, ScanMakesOneTextModelPerSubcircuit) {
    ScriptedUi ui;
    CLibrary library;
    library.SetPathName("/x/two.lib", false);
    library.ScanText(kTwoSubcircuits);
    // No message may appear: the .model card, its continuation, the blank line and the comments
    // outside a subcircuit are passed over silently.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    ASSERT_EQ(ModelNames(library), (std::vector<std::string>{"half", "third"}));
    const CSubTextModel& half = *library.GetModel(0);
    EXPECT_EQ(half.m_pinNames, (std::vector<std::string>{"in", "out"}));
    // The trailing "; a divider" stays in the stored text although it gives no pins.
    EXPECT_EQ(half.m_subcktText,
              ".SUBCKT half in out ; a divider\r\nR1 in out 1k\r\nR2 out 0 1k\r\n.ENDS\r\n");
    EXPECT_EQ(half.Origin(), CSubTextModel::kOriginLibrary);
    EXPECT_EQ(half.LibraryPath(), "/x/two.lib");
    const CSubTextModel& third = *library.GetModel(1);
    EXPECT_EQ(third.m_pinNames, (std::vector<std::string>{"a", "b"}));
    // The source lines of "third" end in a bare LF, while the stored text has CR LF, so the scan
    // rebuilds the line ends instead of copying the bytes.
    EXPECT_NE(third.m_subcktText.find(".subckt inner x\r\n"), std::string::npos);
    // ".ends third" is 11 characters and CR LF makes 13. Ending here shows that the nested ".ends"
    // closed "inner" and not the outer subcircuit.
    EXPECT_EQ(third.m_subcktText.substr(third.m_subcktText.size() - 13), ".ends third\r\n");
}

// A scan keeps the models completed before it stops. An unknown element line stops it with a
// message, so "b" in the first case is not reached, while ".end" stops it without one. An unclosed
// subcircuit yields no model and is reported at the line of its .subckt, 1, not at the end of the
// text. Empty text, stray line ends, comments starting with ' or ; and a continuation with nothing
// before it are accepted, as is a last ".ends" without a line end.
TEST(Library, ScanStopsAtWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        std::vector<std::string> models;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {".subckt a 1\r\n.ends\r\nR1 1 2 3\r\n.subckt b 1\r\n.ends\r\n",
         {"a"},
         {"Illegal character R at (or above) line 3"}},
        {".subckt a 1\r\n.ends\r\n.end\r\n.subckt b 1\r\n.ends\r\n", {"a"}, {}},
        {".subckt a 1\r\nr1 1 0 1\r\n",
         {},
         {"Missing .ends for subcircuit a at (or above) line 1"}},
        {"\r\n\r\n\n\r\r", {}, {}},
        {"", {}, {}},
        {"' a comment\r\n; another\r\n.subckt a 1\r\n.ends", {"a"}, {}},
        {"+ lonely continuation\r\n.subckt a 1\r\n.ends", {"a"}, {}},
    };
    for (const Case& c : cases) {
        // A new script and library for each case keep messages and models from carrying over into
        // the next comparison.
        ScriptedUi ui;
        CLibrary library;
        library.ScanText(c.text);
        EXPECT_EQ(ModelNames(library), c.models) << c.text;
        EXPECT_EQ(ui.Texts(), c.messages) << c.text;
    }
}

TEST(Library, OpenLibraryReadsTheChosenFile) {
    ScriptedUi ui;
    const auto path = WriteTemp("two.lib", kTwoSubcircuits);
    LibraryList list;
    // The answer has to be queued before the call, because OpenLibrary asks for the file while it
    // runs.
    ui.AnswerFile(path.string());
    CLibrary* library = OpenLibrary(list, kCircuitLibraryFilter);
    ASSERT_NE(library, nullptr);
    const FileChooserRequest& asked = ui.Records().at(0).file;
    EXPECT_EQ(asked.filter, "Text File (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_EQ(asked.fileName, "");
    EXPECT_EQ(asked.flags, unsigned{kOfnHideReadOnly | kOfnOverwritePrompt});
    EXPECT_EQ(library->m_listIndex, 0);
    EXPECT_EQ(library->m_loadMode, CLibrary::kLoadFile);
    EXPECT_EQ(ModelNames(*library), (std::vector<std::string>{"half", "third"}));
    // A chosen file that cannot be read gives null and a message, and the list stays at 1, so no
    // half-made library is left in it.
    ui.AnswerFile((path.parent_path() / "missing.lib").string());
    EXPECT_EQ(OpenLibrary(list, kCircuitLibraryFilter), nullptr);
    EXPECT_EQ(list.Libraries().size(), 1u);
    EXPECT_EQ(ui.Texts().back(),
              "Can't open the library file " + (path.parent_path() / "missing.lib").string());
    std::filesystem::remove_all(path.parent_path());
}

// The path names no real file, and none is needed: the document takes the path, has no models and
// reports the empty load mode, in contrast to the file mode after OpenLibrary.
TEST(Library, CreatedDocumentRecordsThePathOnly) {
    std::unique_ptr<CLibrary> library(CreateLibraryDocument("/x/none.lib"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetPathName(), "/x/none.lib");
    EXPECT_FALSE(library->m_bAutoDelete);
    EXPECT_EQ(library->GetModelCount(), 0);
    EXPECT_EQ(library->m_loadMode, CLibrary::kLoadEmpty);
}

// The link fields are set directly and read back through LibraryPath(), which shows that the path
// travels in secondText.
TEST(SubTextModel, FileRecordKeepsNamePinsAndText) {
    CSubTextModel model;
    EXPECT_EQ(model.name, "SUBCKT");
    EXPECT_EQ(model.deviceKind, 17);
    EXPECT_EQ(model.secondCode, 35);
    model.name = "half";
    model.m_pinNames = {"in", "out"};
    model.m_subcktText = ".subckt half in out\r\n.ends\r\n";
    model.linkKind = CSubTextModel::kOriginLibrary;
    model.secondText = "/x/a.lib";
    const auto bytes = StoreObject(model, 156);
    std::unique_ptr<CSubTextModel> read(LoadObject<CSubTextModel>(bytes, 156));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "half");
    EXPECT_EQ(read->m_pinNames, model.m_pinNames);
    EXPECT_EQ(read->m_subcktText, model.m_subcktText);
    EXPECT_EQ(read->LibraryPath(), "/x/a.lib");
    // The old content must be gone afterwards: the term is replaced by the subcircuit text and one
    // blank, not appended to.
    std::string term = "old";
    read->WriteNodeListTerm(term);
    EXPECT_EQ(term, model.m_subcktText + " ");
}

TEST(Library, IncludedLibraryRunsInTheEngine) {
    // The shell also returns a nonzero status when the program is not found, so a machine without
    // the engine skips the test instead of failing it.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    // In a folder whose name holds a blank and capitals, as a user's may.
    const auto folder = WriteTemp("run.lib", kTwoSubcircuits).parent_path();
    const auto path = folder / "My Models" / "run.lib";
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::rename(folder / "run.lib", path);
    ScriptedUi ui;
    CLibrary library;
    library.ScanText(kTwoSubcircuits);
    ASSERT_EQ(library.GetModelCount(), 2);
    CCktDoc doc;
    doc.m_includeFiles = {path.string()};
    std::string deck = doc.GenerateDeck(false, -1, 0, false);
    // The parts a library's user would place, written after the body.
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    // The lines go in before the last ".END", since the engine stops reading the circuit there.
    // With 6 V at node 1, "half" gives v(2) = 6/2 = 3 and "third" gives v(3) = 6/3 = 2. The 1e12
    // ohm load is far too large to shift the second divider.
    deck.insert(end,
                "V1 1 0 DC 6\r\nX1 1 2 half\r\nX2 1 3 third\r\nR9 3 0 1e12\r\n"
                ".control\r\nop\r\nprint v(2) v(3)\r\n.endc\r\n");
    const BatchRun run = RunEngineBatch(deck, "library");
    // The output was lowered by RunEngineBatch, so this finds the word in whatever case the engine
    // printed it.
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "v(2)"), 3.0, 1e-4) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "v(3)"), 2.0, 1e-4) << run.output;
    std::filesystem::remove_all(folder);
}

// Creation goes through the class name, as when a stored object is read, and returns the base
// type. The cast then proves which class was registered under that name.
TEST(SubcktDoc, IsMadeByClassNameAsASubcircuitDocument) {
    const ClassRecord* record = ClassRecord::Find("CSubcktDoc");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->create, nullptr);
    std::unique_ptr<Persistent> made(record->create());
    auto* doc = dynamic_cast<CSubcktDoc*>(made.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsSubcircuitDocument());
    EXPECT_EQ(doc->m_subcktPart, nullptr);
}
