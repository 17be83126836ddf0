// Whole circuit files: a drawn circuit saved and opened again field for
// field, the same nets and element lines after an update, and the same
// bytes when saved a second time.
#include "document/CircuitFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDocHooks.h"
#include "document/ModelMerge.h"
#include "document/circuitfile/circuit_file_support.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

using namespace circuitfile;

namespace {

// Where two files part: "same", or the offset and the bytes from there.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // Both ends must be reached. If one file is merely the start of the other, the text below
    // gives the offset where the shorter one stops.
    if (i == a.size() && i == b.size()) return "same";
    std::string text = "offset " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                       std::to_string(b.size()) + ":";
    // Prints up to 60 bytes before the difference and 12 from it on, as pairs a/b. For i = 100
    // that is offsets 40 to 111. The test for i > 60 keeps the unsigned subtraction from wrapping
    // near the start, and "#" stands for a byte past the end of a file.
    for (size_t k = i > 60 ? i - 60 : 0; k < i + 12; ++k) {
        text += " " + (k < a.size() ? std::to_string(a[k]) : std::string("#")) + "/" +
                (k < b.size() ? std::to_string(b[k]) : std::string("#"));
    }
    return text;
}

// Each segment's ends, each part's pin bindings and each vertex's pins and
// segments, by list index.
std::vector<std::string> Drawing(CCktDoc& doc) {
    std::vector<std::string> out;
    // Elements are named by list index because two documents hold different objects, so pointers
    // could not be compared. A missing element becomes "-", which lets an unbound pin or open end
    // be compared as well.
    auto index = [](const CElementInList* e) {
        return e != nullptr ? std::to_string(e->GetIndex()) : std::string("-");
    };
    for (CElementInList* e : doc.GetSegments()) {
        auto* segment = static_cast<CSegment*>(e);
        out.push_back("S" + index(segment) + " " + index(segment->GetEnd(0)) + " " +
                      index(segment->GetEnd(1)));
    }
    for (CElementInList* e : doc.GetParts()) {
        auto* part = static_cast<CPart*>(e);
        std::string text = part->m_instanceName;
        for (CElementInList* p : part->GetExtPins()->Group(0)) {
            auto* pin = static_cast<CExtPin*>(p);
            text += " v" + index(pin->GetVertex()) + "/" + std::to_string(pin->width) + "/" +
                    std::to_string(pin->firstIntPin);
        }
        for (CElementInList* p : part->GetIntPins()->Group(0))
            text += " e" + std::to_string(static_cast<CIntPin*>(p)->extPinIndex);
        out.push_back(text);
    }
    for (CElementInList* e : doc.GetVertices()) {
        auto* vertex = static_cast<CVertex*>(e);
        std::string text = "V" + index(vertex) + " (" + std::to_string(vertex->x) + "," +
                           std::to_string(vertex->y) + ")";
        // These references are stored as part and pin numbers, not pointers, so they go into the
        // text as they are. A read that put parts in another order would show up here.
        const PinRefArray& refs = vertex->GetPinRefs();
        for (int i = 0; i < refs.GetSize(); ++i)
            text +=
                " " + std::to_string(refs[i].partIndex) + "/" + std::to_string(refs[i].pinIndex);
        for (CSegment* segment : vertex->GetSegments()) text += " s" + index(segment);
        out.push_back(text);
    }
    return out;
}

TEST(CircuitFile, ACurrentWriteStartsWithTheFixedHeader) {
    ScriptedUi ui;
    CCktDoc doc;
    const std::vector<uint8_t> bytes = Save(doc);
    // Must hold before the header is cut out below, as the iterator range would otherwise run past
    // the end of the bytes.
    ASSERT_GT(bytes.size(), kCircuitBodyOffset);
    std::vector<uint8_t> header = {0, 0, 0, 0, 156, 0, 'V', '9', 'I', 'V', 'O', 'V', 'A', 0};
    // The 14 bytes above, 127 bytes of 'z' and a closing zero make 142, which has to equal
    // kCircuitBodyOffset for the comparison to pass. The 156 at offset 4 is the version an opened
    // document reports in m_versionRead.
    header.insert(header.end(), 127, 'z');
    header.push_back(0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kCircuitBodyOffset), header);
    EXPECT_TRUE(ui.Texts().empty());
}

// What a save tells the application around it, in order.
class SaveHooks : public CktDocHooks {
public:
    // Both hooks append to this one list, so a test sees the order between them as well as the
    // calls themselves.
    std::vector<std::string> calls;
    void EndEditUpdate(CCktDoc&) override { calls.push_back("end edit"); }
    void SetLoadMode(int32_t mode) override {
        calls.push_back("load mode " + std::to_string(mode));
    }
};

// Saves one empty document per file kind and compares the whole call log. Kinds 0 and 1 end the
// edit first and then set their own load mode; kind 2 ends the edit and sets no mode, so an extra
// call would fail the case too.
TEST(CircuitFile, ASaveEndsTheViewsEditAndSetsTheLoadModeOfTheFileKind) {
    const struct {
        int16_t fileKind;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"end edit", "load mode 32768"}},
        {1, {"end edit", "load mode 16384"}},
        {2, {"end edit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileKind);
        ScriptedUi ui;
        SaveHooks hooks;
        // Installed before the document is made, so the document is destroyed first and the hooks
        // outlive it.
        ScopedCktDocHooks install(hooks);
        CCktDoc doc;
        doc.m_fileKind = c.fileKind;
        EXPECT_FALSE(Save(doc).empty());
        EXPECT_EQ(hooks.calls, c.calls);
    }
}

// Works in two layers. The byte comparisons show that saving is repeatable and that a read loses
// nothing the writer stores; the field checks then catch what bytes can't, such as a value the
// writer leaves out altogether, which would give equal files both times.
TEST(CircuitFile, ACircuitComesBackFieldForFieldAndSavesToTheSameBytes) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    const std::vector<uint8_t> first = Save(original);
    ASSERT_FALSE(first.empty());
    // Saving the same document twice shows that the first save changed nothing that a later save
    // writes.
    EXPECT_EQ(FirstDifference(Save(original), first), "same") << "a second save";

    CCktDoc read;
    ASSERT_TRUE(Open(read, first)) << (::testing::PrintToString(ui.Texts()));
    EXPECT_EQ(read.m_versionRead, 156);
    EXPECT_EQ(FirstDifference(Save(read), first), "same") << "the opened document saved again";

    EXPECT_EQ(read.GetParts().GetSize(), original.GetParts().GetSize());
    EXPECT_EQ(read.GetVertices().GetSize(), original.GetVertices().GetSize());
    EXPECT_EQ(read.GetSegments().GetSize(), original.GetSegments().GetSize());
    ASSERT_EQ(read.GetLetters().GetSize(), 1);
    EXPECT_EQ(static_cast<CLetter*>(read.GetLetters().GetAt(0))->text, "Sample circuit");
    EXPECT_EQ(static_cast<CLetter*>(read.GetLetters().GetAt(0))->rect, CRect(96, 96, 960, 192));

    // The shared model is one object again, held by the list and both parts.
    auto* x1 = static_cast<CPart*>(read.GetParts().GetAt(3));
    auto* x2 = static_cast<CPart*>(read.GetParts().GetAt(4));
    // Without this the next comparison would also pass when both parts had lost their model, since
    // two null pointers are equal.
    ASSERT_NE(x1->GetBehavior(), nullptr);
    EXPECT_EQ(x1->GetBehavior(), x2->GetBehavior());
    EXPECT_EQ(x1->GetBehavior()->GetModelName(), "AMP");
    ASSERT_EQ(read.GetBehaviors().GetSize(), 1);
    EXPECT_EQ(read.GetBehaviors().GetAt(0), x1->GetBehavior());
    EXPECT_EQ(x1->GetBehavior()->GetRefCount(), 3);
    auto* r1 = static_cast<CPart*>(read.GetParts().GetAt(0));
    ASSERT_NE(r1->GetBehavior()->GetProcessModel(), nullptr);
    EXPECT_EQ(r1->GetBehavior()->GetProcessModel()->GetName(), "RMOD");
    ASSERT_EQ(read.GetProcessModels().GetSize(), 1);
    EXPECT_EQ(read.GetProcessModels().GetAt(0), r1->GetBehavior()->GetProcessModel());

    EXPECT_EQ(read.m_subcktHeader, "* header");
    EXPECT_EQ(read.m_circuitFontFace, "Courier");
    EXPECT_EQ(read.m_circuitFontSize, 120);
    EXPECT_EQ(read.m_zoomFactor, 0.25);
    EXPECT_EQ(read.m_showGrid, 0);
    EXPECT_EQ(read.m_includeFiles, original.m_includeFiles);
    EXPECT_EQ(read.overrideDelays, 1);
    EXPECT_EQ(read.delayMode, 3);
    EXPECT_EQ(read.customTplh.GetText(), "12");
    // Ticks are tenths of a nanosecond here: a plain "12" is 12 ns and gives 120, and "15n" gives
    // 150.
    EXPECT_EQ(read.customTplh.GetTimeTicks(), 120);
    EXPECT_EQ(read.customTphl.GetText(), "15n");
    EXPECT_EQ(read.customTphl.GetTimeTicks(), 150);
    EXPECT_EQ(read.initialConditionMode, 4);
    EXPECT_EQ(read.useHL, 1);
    EXPECT_TRUE(read.showHighZAsHigh);
    EXPECT_TRUE(read.colorWiresByValue);
    EXPECT_EQ(read.m_password, "secret");
    EXPECT_TRUE(read.m_passwordEnabled);
    EXPECT_EQ(read.m_resTolerance.GetText(), "5");
    EXPECT_EQ(read.m_resTolText, "5%");
    EXPECT_EQ(read.m_capTolText, "10%");
    EXPECT_EQ(read.m_indTolText, "20%");
    EXPECT_EQ(read.textFont, original.textFont);
    EXPECT_EQ(read.m_valueFont, original.m_valueFont);
    EXPECT_STREQ(read.m_valueFont.faceName, "Arial");
    EXPECT_EQ(read.m_refNameColor, RGB(10, 20, 30));
    EXPECT_EQ(read.highWireColor, RGB(200, 0, 0));
    EXPECT_EQ(read.m_netlistTitle, "Sample");
    EXPECT_EQ(read.m_showTitles, 0);
    EXPECT_EQ(read.m_symbolClass, 3);
    EXPECT_EQ(read.m_gravityPixels, 7);
    EXPECT_EQ(read.m_titleBoxScale, 1.5);
    EXPECT_EQ(read.m_showPadNames, 1);
    EXPECT_EQ(read.m_tiePartNamesToDevices, 0);
    EXPECT_EQ(read.m_useLogForBranchCurrentColor, 1);
    EXPECT_EQ(read.m_printLeftMargin, 75);
    EXPECT_EQ(read.m_showPageBoundaries, 0);
    EXPECT_EQ(read.GetCircuitMode(), original.GetCircuitMode());

    // Drawing names elements by list index, so this holds only if the read restores the order of
    // the lists along with the connections.
    EXPECT_EQ(Drawing(read), Drawing(original));
    EXPECT_EQ(NetsAndLines(read), NetsAndLines(original));
}

// The circuit's custom delays are ns. Earlier builds stored the dialog's
// text with its value read as seconds beside it: "60n" ran 60 ns and keeps
// it, "60" ran as 60 s and now runs the 60 ns the field's label promised; a
// plain number in seconds typed into that ns field reads as ns like any
// plain number. A text that is no delay comes back for the dialog to show,
// as no delay. Whatever the file held, the read saves to the same bytes.
TEST(CircuitFile, CustomDelaysOfEarlierFilesAreReadAsNanoseconds) {
    // The stored text and the ticks expected from it, in tenths of a nanosecond: "0.5" gives 5 and
    // "1u", being 1000 ns, gives 10000. "6e-8" is taken as nanoseconds and comes to far less than
    // one tick, so 0. An empty text gives -1, which keeps "nothing entered" apart from a delay of
    // 0.
    struct Case {
        const char* stored;
        int32_t ticks;
    };
    const Case cases[] = {{"60", 600}, {"60n", 600}, {"0.5", 5}, {"1u", 10000},
                          {"6e-8", 0}, {"abc", 0},   {"-5", 0},  {"", -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        ScriptedUi ui;
        CCktDoc earlier;
        earlier.delayMode = 3;
        earlier.customTplh.ParseCString(k.stored);
        earlier.customTphl.ParseCString(k.stored);
        CCktDoc read;
        ASSERT_TRUE(Open(read, Save(earlier)));
        // Text and ticks are checked apart because they may disagree: "abc" must come back letter
        // for letter while its delay is 0.
        for (const CValue* delay : {&read.customTplh, &read.customTphl}) {
            EXPECT_EQ(delay->GetText(), k.stored);
            EXPECT_EQ(delay->GetTimeTicks(), k.ticks);
        }
        // The reference bytes come from the document that was read, not from the earlier one; a
        // second trip through the file must then change neither the bytes nor the ticks.
        const std::vector<uint8_t> saved = Save(read);
        CCktDoc again;
        ASSERT_TRUE(Open(again, saved));
        EXPECT_EQ(FirstDifference(Save(again), saved), "same");
        EXPECT_EQ(again.customTplh.GetTimeTicks(), k.ticks);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    }
}

}  // namespace

namespace {

// A file written while a part held a process model beside the circuit's
// list holds two models of one name; the read settles them as a merge, so
// both parts end on one model of the list and the deck has one card.
TEST(CircuitFile, TwoProcessModelsOfOneNameAreSettledWhenRead) {
    // The listed model has the value "1" in each case, and besideValue is what R2's own model
    // holds. A choice of -2 means the dialog must stay away, while -1 means it comes up and is
    // cancelled, which leaves the circuit's value in force.
    const struct {
        const char* name;
        const char* besideValue;
        int choice;  // -2: no dialog expected
        const char* heldValue;
    } cases[] = {
        {"same content: shared", "1", -2, "1"},
        {"other content, replace", "2", kConflictReplace, "2"},
        {"other content, use existing", "2", kConflictUseExisting, "1"},
        {"other content, closed: the circuit's", "2", -1, "1"},
    };
    // Makes an RMOD model with a single value, in no list and with no reference added. The caller
    // has to take charge of the pointer.
    const auto model = [](const char* value) {
        auto* made = new CPrimitiveModel;
        made->SetName("RMOD");
        auto v = std::make_unique<CValue>();
        v->Parse(value);
        made->AddValue(std::move(v));
        return made;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        std::vector<uint8_t> bytes;
        {
            // The original lives in its own block, so just the bytes get out and it is gone before
            // the file is opened.
            CCktDoc original;
            BuildSample(original);
            auto* r1 = static_cast<CPart*>(original.GetParts().GetAt(0));
            auto* r2 = static_cast<CPart*>(original.GetParts().GetAt(1));
            CPrimitiveModel* listed = r1->GetBehavior()->GetProcessModel();
            // Copies the content into the model already in the list, so R1 and the list go on
            // holding the same object. The temporary is freed at the end of the statement.
            listed->AssignFrom(*std::unique_ptr<CPrimitiveModel>(model("1")));
            CPrimitiveModel* beside = model(k.besideValue);
            // R2 gets this model directly, without AddToList. That is how the saved file comes to
            // hold two models named RMOD.
            static_cast<CPrimitiveBehavior*>(r2->GetBehavior())->SetProcessModel(beside);
            bytes = Save(original);
        }
        ASSERT_FALSE(bytes.empty());
        int asked = 0;
        // Has to be in place before the open, since the question is asked while the file is read.
        // The count shows whether the dialog came up, and a cancelled one returns without setting
        // a choice.
        ScopedDialogHandler<CProcessModelConflictDlgData> conflict(
            [&](CProcessModelConflictDlgData& d) {
                ++asked;
                EXPECT_EQ(d.modelName, "RMOD");
                if (k.choice < 0) return DialogResult::Cancel;
                d.choice = k.choice;
                return DialogResult::Ok;
            });
        CCktDoc read;
        ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(ui.Texts());
        EXPECT_EQ(asked, k.choice == -2 ? 0 : 1);
        auto* r1 = static_cast<CPart*>(read.GetParts().GetAt(0));
        auto* r2 = static_cast<CPart*>(read.GetParts().GetAt(1));
        CPrimitiveModel* held = r1->GetBehavior()->GetProcessModel();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(r2->GetBehavior()->GetProcessModel(), held);
        EXPECT_EQ(held->GetValue(0)->GetText(), k.heldValue);
        // Slots of the list can be null, so the models are counted one by one; the size of the
        // list could include empty slots.
        int listed = 0;
        for (CElementInList* e : read.GetProcessModels()) listed += e != nullptr ? 1 : 0;
        EXPECT_EQ(listed, 1);
        EXPECT_GE(read.GetProcessModels().FindElement(held), 0);
        EXPECT_EQ(held->GetRefCount(), 3) << "the list and both parts";
    }
}

// A save numbers the models by their place in the file, which need not be
// their slots; the next deck's letting go of an unused model keeps the
// used ones in the circuit's list.
TEST(CircuitFile, AModelLetGoAfterASaveLeavesTheOthersListed) {
    ScriptedUi ui;
    CCktDoc doc;
    // Joining the list and counting the list's reference are two separate steps, so AddRef has to
    // follow AddToList.
    const auto add = [&doc](const char* name) {
        auto* model = new CPrimitiveModel;
        model->SetName(name);
        model->AddToList(doc.GetProcessModels());
        model->AddRef();
        return model;
    };
    CPrimitiveModel* first = add("GONE");
    BuildSample(doc);  // R1's RMOD in the second slot
    CPrimitiveModel* unused = add("UNUSED");
    // Clearing the slot leaves a gap and moves nothing: the list is now null, RMOD, UNUSED. The
    // Release after it gives back the reference that add took for the list.
    doc.GetProcessModels().ClearSlot(first->GetIndex());
    first->Release();
    auto* r1 = static_cast<CPart*>(doc.GetParts().GetAt(0));
    CPrimitiveModel* rmod = r1->GetBehavior()->GetProcessModel();
    ASSERT_EQ(doc.GetProcessModels().FindElement(rmod), 1);
    ASSERT_EQ(doc.GetProcessModels().FindElement(unused), 2);

    // The save is what the test turns on. Counted without the gap, RMOD is first and UNUSED
    // second, while their slots are 1 and 2. If those places were taken for slots, letting go of
    // UNUSED would clear slot 1 and drop RMOD from the list.
    ASSERT_FALSE(Save(doc).empty());
    // The order matters: old marks are cleared, the models in use are marked afresh, and then
    // whatever has no mark is released.
    doc.ClearModelsInUse();
    doc.MarkModelsInUse(false, false);
    doc.ReleaseUnusedModels();
    EXPECT_EQ(doc.GetProcessModels().FindElement(rmod), 1);
    EXPECT_EQ(doc.GetProcessModels().GetAt(2), nullptr) << "the unused model went";
    // The list and R1 each hold one reference.
    EXPECT_EQ(rmod->GetRefCount(), 2);
}

// Gives each test a directory named after it, so tests running side by side don't touch each
// other's files. SetUp empties it first, because a run that was broken off may have left files
// that TearDown did not get to remove.
class CircuitFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("z9_circuitfile_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(CircuitFileOnDisk, SavedAndOpenedThroughTheDocumentsFileSteps) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    const std::string path = (dir / "sample.ckt").string();
    ASSERT_TRUE(original.OnSaveDocument(path));
    EXPECT_FALSE(original.IsModified());
    CCktDoc read;
    ASSERT_TRUE(read.OnOpenDocument(path));
    EXPECT_FALSE(read.IsModified());
    // Compares a save in memory with the bytes on disk, so the document's file steps must store
    // just what the serializer makes, with nothing added around it.
    EXPECT_EQ(Save(read), Archive::ReadFile(path));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(CircuitFileOnDisk, ARefusedSaveLeavesTheFileAsItWas) {
    ScriptedUi ui;
    CCktDoc doc;
    BuildSample(doc);
    const std::string path = (dir / "digital.ckt").string();
    // This save has to succeed before the mode and the version change, as it puts down the file
    // that the refused save must leave untouched.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::vector<uint8_t> before = Archive::ReadFile(path);
    doc.RestoreCircuitMode(0);
    // The good save cleared the flag. It is set again so that the check after the refusal shows
    // the document still counts as unsaved.
    doc.SetModifiedFlag(true);
    FileVersionScope older(156, 80);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Archive::ReadFile(path), before);
    EXPECT_EQ(ui.Texts().size(), 1u);
}

// Cuts a saved file to half its length and opens it from disk. Records may report trouble of their
// own first, so the test asks that the message with the path comes last and exactly once, not that
// it stands alone.
TEST_F(CircuitFileOnDisk, ADamagedFileIsReportedOnce) {
    ScriptedUi ui;
    CCktDoc doc;
    BuildSample(doc);
    const std::string path = (dir / "cut.ckt").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::vector<uint8_t> bytes = Archive::ReadFile(path);
    bytes.resize(bytes.size() / 2);
    // Serves as a plain byte buffer here: the cut bytes go in raw, with no header or fields
    // written around them.
    Archive cut;
    cut.WriteRaw(bytes.data(), bytes.size());
    cut.WriteFile(path);
    CCktDoc read;
    EXPECT_FALSE(read.OnOpenDocument(path));
    EXPECT_TRUE(read.m_loadFailed);
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_FALSE(texts.empty());
    const std::string problem = "Problem opening circuit.\n" + path;
    EXPECT_EQ(texts.back(), problem);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), problem), 1);
}

// The inverting amplifier cut short in its wires: the wire record's box
// comes once and can be silenced, and the last message names the file.
TEST_F(CircuitFileOnDisk, ACutExampleTellsOnceAndNamesTheFile) {
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        ScriptedUi ui;
        // The answer is set before the open, because the box appears while the wires are being
        // read.
        ui.Answer(answer);
        std::vector<uint8_t> bytes = Archive::ReadFile(std::string(Z9_SOURCE_DIR) +
                                                       "/data/examples/inverting-amplifier.ckt");
        // Resizing a shorter file would pad it with zeros instead of cutting it, and the test
        // would then open something else.
        ASSERT_GT(bytes.size(), 5000u);
        // The length is tied to the expected texts: at 5000 bytes the cut falls among the wires.
        // If the example file changes, the cut may land in another record and bring up a different
        // first message.
        bytes.resize(5000);
        const std::string path = (dir / "inverting-amplifier.ckt").string();
        Archive cut;
        cut.WriteRaw(bytes.data(), bytes.size());
        cut.WriteFile(path);
        CCktDoc read;
        EXPECT_FALSE(read.OnOpenDocument(path));
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                                  "exception in CWire::Serialize  Continue showing this message?",
                                  "Problem opening circuit.\n" + path}));
        // Answering No to "Continue showing this message?" silences the box under its text without
        // the question; after Yes it must still be free to appear.
        EXPECT_EQ(RepeatingMessages::IsSuppressed("exception in CWire::Serialize"),
                  answer == MsgAnswer::No);
    }
}

}  // namespace
