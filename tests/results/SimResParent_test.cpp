// The results document and its file: a result filled as an engine run fills
// it, saved, opened and saved again to the same bytes; hand-made files of
// older versions; the version question; the save name and dialog; the
// legacy blocks of older circuit files.
#include "results/SimResParent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/TransientAnalyses.h"
#include "app/CircuitProject.h"
#include "app/WorkspaceTreeSink.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "grid/TableView.h"
#include "model/GeometryRoutines.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "platform/View.h"
#include "results/RecordBytes.h"
#include "results/ResultWindows.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named from the random seed and the running test. It must be
// created inside a test, because outside one there is no current test info to take the name from.
// The destructor also runs when an ASSERT leaves the test early.
class TempFolder {
public:
    TempFolder() {
        m_path = fs::temp_directory_path() /
                 ("z9-zsr-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same name can come up again in a later run, so leftovers of a run that was broken
        // off are cleared before the folder is made.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

std::vector<uint8_t> ReadBytes(const std::string& path) { return Archive::ReadFile(path); }

// Empty when equal, else where the bytes part and what stands there.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    // Both ends must be reached for the contents to be equal. If one file is just the beginning of
    // the other, the difference is reported at the shorter one's length.
    if (at == a.size() && at == b.size()) return {};
    std::string text = "offset " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" +
                       std::to_string(b.size()) + ":";
    // Shows up to 24 bytes before the difference and 24 from it on. The test on the start keeps
    // the unsigned subtraction from wrapping: at offset 10 the window begins at 0, at offset 30 it
    // begins at 6. Past the end of a file the byte is shown as 00.
    for (size_t k = at >= 24 ? at - 24 : 0; k < at + 24; ++k) {
        char byte[16];
        std::snprintf(byte, sizeof byte, " %02x/%02x", k < a.size() ? a[k] : 0,
                      k < b.size() ? b[k] : 0);
        text += byte;
    }
    return text;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    Archive out;
    out.WriteRaw(bytes.data(), bytes.size());
    out.WriteFile(path);
}

// A transient result filled point by point as the session fills it: the
// time index, two runs of v(out) and one of v(in), then the derived and
// typed signals, re-evaluated and completed.
Ref<CSimulationResult> FilledResult() {
    auto* tran = new CTranSweep;
    tran->CreateDefaultValues();
    tran->m_enabled = 1;
    // The result takes the analysis as a raw pointer, which isn't deleted here. Kind 3 and run 0
    // are what the tests expect back from the file.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, tran, nullptr));
    for (int32_t i = 0; i < 8; ++i) {
        const double t = i * 1e-3;
        r->SetIndexSignalValue("time", t, i);
        // The sine argument comes to i, and the offset of 1.5 keeps v(in) at 0.5 or more, so the
        // quotient v(out)/v(in) made below does not divide by zero. The last argument is the run,
        // which gives v(out) two signals.
        r->SetSignalValue("v(in)", std::sin(t * 1000.0) + 1.5, i, 0);
        r->SetSignalValue("v(out)", 2.0 * std::sin(t * 1000.0) + 0.5, i, 0);
        r->SetSignalValue("v(out)", 3.0 * std::sin(t * 1000.0), i, 1);
    }
    TSignal* out = r->FindSignal("v(out)");
    EXPECT_NE(out, nullptr);
    TSignal* magnitude = nullptr;
    TSignal* phase = nullptr;
    r->CreateDerivedSignal(nullptr, "v(out)", "v(out)", false, true, true, true, true, true,
                           &magnitude, &phase, out->GetExpression());
    EXPECT_NE(magnitude, nullptr);
    std::string text = "v(out)/v(in)";
    CVirtualExpression* gain = r->CompileExpression(text, true);
    EXPECT_NE(gain, nullptr);
    r->CreateSignal(nullptr, "gain", text, 1, 0, 0, gain);
    // Completed as the session completes a result.
    r->ReevaluateSignals();
    // This comes after the last signal is created, so that the derived ones and gain are there to
    // be linked too; the first test expects every signal but the index vector itself to have it as
    // index.
    r->AttachIndexVector();
    // The five lists run in parallel, one entry per measurement in each, so they must be kept at
    // the same length.
    r->m_metaMeasures = {"rise", "max"};
    r->m_metaVectors = {"v(out)", "v(in)"};
    r->m_metaParameters = {"10", "0"};
    // 70000 doesn't fit in 16 bits, so it comes back unchanged only if the current version stores
    // tags as 32-bit numbers.
    r->m_metaTags = {7, 70000};
    r->m_metaShown = {1, 0};
    r->m_activePlot = 2;
    r->m_session2 = 5;
    r->m_hasData = 1;
    r->m_graphValue1 = 11;
    r->m_aliasShownLink = 1;
    return r;
}

// One signal's name with its real values. The comparison is exact, with no tolerance, and a NaN
// would make even a result compared with itself come out different.
struct Point {
    std::string name;
    std::vector<double> values;
    bool operator==(const Point&) const = default;
};

// Keeps the order of the result's own list, so a signal that changes its place counts as a
// difference. Imaginary parts aren't compared.
std::vector<Point> Contents(CSimulationResult& r) {
    std::vector<Point> out;
    for (TSignal* s : r.GetSignals()) {
        Point p{s->GetName(), {}};
        for (int32_t i = 0; i < s->GetCount(); ++i) p.values.push_back(s->GetReal(i));
        out.push_back(p);
    }
    return out;
}

// What the hand-made files of older versions hold.
struct OldFile {
    uint16_t version;
    bool withMetaPlots = false;
};

// Five 32-bit numbers and eight single bytes make a fixed part of 28 bytes, and the face name
// follows with its one-byte length.
RecordBytes& Font(RecordBytes& b, const std::string& face) {
    b.Long(-13).Long(0).Long(0).Long(0).Long(400);
    b.Append(std::vector<uint8_t>(8, 0));
    return b.Text(face);
}

// A results file of the version, field by field: an empty result of the
// transient kind, run 2, with its legacy blocks, then the document's own
// fields. Font faces are "Arial" as written today, so files of versions
// the writer writes come out equal.
std::vector<uint8_t> HandMadeFile(uint16_t version) {
    // The version comes first because it decides which of the fields below are present. The fields
    // carry no names or sizes of their own, so one with a wrong width or place shifts everything
    // read after it.
    RecordBytes b;
    b.Word(version);
    b.NewClass("CSimulationResult", 0x11);
    b.Word(0);  // no signals
    Font(b, "Arial");
    Font(b, "Arial");
    b.Word(0);                               // no analysis
    b.Long(1).Long(1).Word(2).Text("more");  // graph, table, run, further text
    b.Word(3).Long(1);                       // kind, second table flag
    if (version < 91) {
        b.Long(1).Long(1).Long(1);
        // The first word ends up in the lowest byte: 0x10, 0x20 and 0x30 are expected back as the
        // colour 0x302010.
        b.Word(0x10).Word(0x20).Word(0x30);     // background colour
        b.Text("").Text("").Text("").Text("");  // title and three texts
        b.Long(1);
    }
    b.Long(-1);  // active plot
    if (version < 91) b.Word(0).Long(0).Word(0);
    // The second of the two, 4, is the one expected in m_session2.
    b.Long(0).Long(4);  // session values
    if (version < 91) b.Text("");
    b.Long(1).Long(0);  // data flag, further value
    if (version < 91) b.Long(1).Long(1).Long(0);
    // The first of this pair, 21, is expected in m_graphValue1. Version 36 is the lowest that has
    // the pair.
    if (version > 35) b.Long(21).Long(22);
    if (version > 69 && version < 91)
        for (int32_t v : {0, 1, 2, 3, 3, 2, 1, 0}) b.Long(v);
    if (version > 71) b.Word(1);  // alias shown link
    if (version > 114) {
        // One entry: its count, the measure, the vector and the parameter. The parameter is stored
        // as a number here but held as text in the result, so 10.0 is expected back as "10".
        b.Long(1).Text("rise").Text("v(out)").Double(10.0);
        if (version > 116) {
            b.Word(1);
            // The tag takes 16 bits in versions 117 and 118 and 32 bits from 119 on. Reading it
            // with the other width would put the whole tail two bytes out of step.
            if (version == 117 || version == 118) {
                b.Word(9);
            } else {
                b.Long(9);
            }
        }
    }
    // Versions 44 to 70 carry the alias link here, among the document's fields. From 72 on it
    // stands in the result's part above, and 71 has it in neither place.
    if (version > 43 && version < 71) b.Word(1);
    if (version > 48 && version < 100) b.Word(0);
    // Fonts come in from version 61 and the fifteen words below from 65, and both end before 91.
    // So the file of version 61 has the fonts without the words, and that of 90 has both.
    if (version > 60 && version < 91)
        for (int i = 0; i < 6; ++i) Font(b, "Courier New");
    if (version > 64 && version < 91)
        for (int i = 0; i < 15; ++i) b.Word(0xFF);
    // This tail of 66 bytes is the same in every version and holds the document's saved settings.
    // The two ones after the doubles are expected in b1 and b2.
    b.Double(1.5).Double(2.5).Long(1).Long(1).Long(3);
    b.Append(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    // 0xFFF9 is read as a signed 16-bit number: 65529 - 65536 = -7, the value expected in g.
    b.Double(4.5).Long(6).Word(0xFFF9).Long(8);
    b.Append(std::vector<uint8_t>{9, 10, 11, 12, 13, 14, 15, 16});
    b.Word(17).Word(100);
    return b.Bytes();
}

}  // namespace

TEST(ResultsFile, WholeRoadSavedOpenedAndSavedAgainToTheSameBytes) {
    ScriptedUi ui;
    TempFolder folder;
    Ref<CSimulationResult> r = FilledResult();
    const std::vector<Point> filled = Contents(*r);
    // Stops here if the result came out nearly empty, since comparing empty lists later on would
    // prove nothing.
    ASSERT_GE(filled.size(), 6u);

    // The result is handed over through PendingResult, so it must be set before the document is
    // created. The constructor takes it, clears the link, ties the result to the document and
    // makes itself the current results document.
    PendingResult = LiveLink<CSimulationResult>(r.Get());
    CSimResParent doc;
    EXPECT_EQ(doc.GetResult(), r.Get());
    EXPECT_EQ(r->GetDocument(), &doc);
    EXPECT_EQ(PendingResult.Get(), nullptr);
    EXPECT_EQ(CurrentResultsDocument, &doc);
    doc.SetTitle("Transient 1");

    const std::string first = folder.File("first.zsr");
    // The answer is queued before DoSave, which asks for the file name through the scripted
    // dialog.
    ui.AnswerFile(first);
    ASSERT_TRUE(doc.DoSave("", true));
    // The name proposed comes from the title up to its first space, so "Transient 1" gives
    // Transient.zsr. The path the document then takes is the one chosen in the dialog.
    EXPECT_EQ(ui.Records().back().file.fileName, "Transient.zsr");
    EXPECT_EQ(doc.GetPathName(), first);

    CSimResParent back;
    // The first document used up the pending result, so this one starts without any and gets its
    // result from the file.
    EXPECT_EQ(back.GetResult(), nullptr);
    ASSERT_TRUE(back.OnOpenDocument(first));
    EXPECT_EQ(back.GetPathName(), first);
    EXPECT_FALSE(back.IsModified());
    CSimulationResult* read = back.GetResult();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDocument(), &back);
    EXPECT_EQ(Contents(*read), filled);
    EXPECT_EQ(read->GetKind(), 3);
    EXPECT_EQ(read->GetRunNumber(), 0);
    EXPECT_EQ(read->m_activePlot, 2);
    EXPECT_EQ(read->m_session2, 5);
    EXPECT_EQ(read->m_hasData, 1);
    EXPECT_EQ(read->m_graphValue1, 11);
    EXPECT_EQ(read->m_aliasShownLink, 1);
    // Above version 100 the graph flag does not survive the file.
    EXPECT_EQ(read->m_graph, 0);
    EXPECT_EQ(read->m_metaParameters, (std::vector<std::string>{"10", "0"}));
    EXPECT_EQ(read->m_metaTags, (std::vector<int32_t>{7, 70000}));
    EXPECT_EQ(read->m_metaShown, (std::vector<int16_t>{1, 0}));
    ASSERT_NE(read->GetAnalysis(), nullptr);
    // The analysis comes back as an object of its own class, which the record names, and not as a
    // general one.
    EXPECT_STREQ(read->GetAnalysis()->GetClassRecord()->name, "CTranSweep");
    EXPECT_EQ(read->GetAnalysis()->m_enabled, 1);
    TSignal* index = read->GetIndexVector();
    ASSERT_NE(index, nullptr);
    // The index vector is no index of its own: it never had one to replace.
    for (TSignal* s : read->GetSignals())
        EXPECT_EQ(s->GetIndexSignal(), s == index ? nullptr : index) << s->GetName();
    TSignal* gain = read->FindSignal("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_DOUBLE_EQ(gain->GetReal(3), r->FindSignal("gain")->GetReal(3));
    EXPECT_NE(read->FindSignal("DB(v(out))"), nullptr);

    // The result read evaluates again like the one filled.
    read->ReevaluateSignals();
    EXPECT_EQ(Contents(*read), filled);

    // Reading a file of a version above 100 clears the graph flag and the
    // second saved settings, and a real vector read reports itself complex
    // until asked: from the first file read on, every save gives the bytes
    // of the file read.
    const std::string second = folder.File("second.zsr");
    ASSERT_TRUE(back.OnSaveDocument(second));
    CSimResParent third;
    ASSERT_TRUE(third.OnOpenDocument(second));
    ASSERT_NE(third.GetResult(), nullptr);
    third.GetResult()->ReevaluateSignals();
    EXPECT_EQ(Contents(*third.GetResult()), filled);
    const std::string again = folder.File("again.zsr");
    ASSERT_TRUE(third.OnSaveDocument(again));
    // The helper's text is compared instead of the byte lists, so a failure shows the offset and
    // the bytes around it.
    EXPECT_EQ(FirstDifference(ReadBytes(again), ReadBytes(second)), "");
    EXPECT_TRUE(ui.Texts().empty());
}

// An older circuit opened earlier leaves the read version low; a results
// file saved after it is still written whole at the version it names.
TEST(ResultsFile, ASaveAfterAnOlderFileWasReadReadsBack) {
    ScriptedUi ui;
    TempFolder folder;
    Ref<CSimulationResult> r = FilledResult();
    const std::vector<Point> filled = Contents(*r);
    PendingResult = LiveLink<CSimulationResult>(r.Get());
    CSimResParent doc;
    const std::string path = folder.File("after-older.zsr");
    {
        // The scope covers the save alone and ends before the file is opened, so the reading below
        // starts from the usual versions.
        const FileVersionScope olderCircuitRead(kFileVersionOlderFormat, kFileVersionCurrent);
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CSimResParent back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    ASSERT_NE(back.GetResult(), nullptr);
    back.GetResult()->ReevaluateSignals();
    EXPECT_EQ(Contents(*back.GetResult()), filled);
    // The text after the arrows is evaluated only when the expectation fails, and then the list
    // has a first entry; on success front() isn't called on an empty list.
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
}

TEST(ResultsFile, HandMadeFilesOfOlderVersions) {
    ScriptedUi ui;
    TempFolder folder;
    // The versions sit around changes of the layout: 36 is the first with the pair of graph
    // values, 61 the first with fonts, 90 the last with the old blocks, 100 the last to keep the
    // graph flag. 117 has a 16-bit tag and 156 a 32-bit one.
    for (uint16_t version :
         {uint16_t{36}, uint16_t{61}, uint16_t{90}, uint16_t{100}, uint16_t{117}, uint16_t{156}}) {
        const std::string path = folder.File("v" + std::to_string(version) + ".zsr");
        WriteBytes(path, HandMadeFile(version));
        CSimResParent doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << version;
        CSimulationResult* r = doc.GetResult();
        ASSERT_NE(r, nullptr) << version;
        EXPECT_EQ(r->GetKind(), 3) << version;
        EXPECT_EQ(r->GetRunNumber(), 2) << version;
        EXPECT_EQ(r->m_session2, 4) << version;
        EXPECT_EQ(r->m_graphValue1, version > 35 ? 21 : 0) << version;
        // From version 91 on the file holds no colour, and the result is left with white.
        EXPECT_EQ(r->m_background, version < 91 ? 0x302010u : 0xFFFFFFu) << version;
        // Version 61 sets the alias link from the document's word; from 72 the
        // result's own word does.
        EXPECT_EQ(r->m_aliasShownLink, version > 43 ? 1 : 0) << version;
        // The file holds ones in all three places checked below, so a zero after reading a version
        // above 100 means that the reader cleared them.
        const bool cleared = version > 100;
        EXPECT_EQ(r->m_graph, cleared ? 0 : 1) << version;
        EXPECT_EQ(doc.m_settings.b1, cleared ? 0 : 1) << version;
        EXPECT_EQ(doc.m_settings.b2, cleared ? 0 : 1) << version;
        EXPECT_EQ(doc.m_settings.a2, 2.5) << version;
        EXPECT_EQ(doc.m_settings.g, -7) << version;
        EXPECT_EQ(doc.m_settings.j1, 17) << version;
        EXPECT_EQ(doc.m_settings.i[7], 16) << version;
        if (version > 114) {
            EXPECT_EQ(r->m_metaParameters, std::vector<std::string>{"10"}) << version;
            EXPECT_EQ(r->m_metaTags, std::vector<int32_t>{9}) << version;
        }
        EXPECT_TRUE(ui.Texts().empty()) << version;
        // The writer lays out the versions it writes exactly as by hand.
        if (version == 100 || version == 117) {
            // At 117 the reader has cleared these flags, while the hand-made file holds ones, so
            // they are set again before the bytes are compared. At 100 they are still set and this
            // changes nothing.
            doc.m_settings.b1 = doc.m_settings.b2 = 1;
            r->m_graph = 1;
            // The writer picks its layout by the version in force, so the scope must be open
            // before Serialize runs.
            FileVersionScope scope(version, version);
            Archive out;
            doc.Serialize(out);
            EXPECT_EQ(out.Bytes(), HandMadeFile(version)) << version;
        }
    }
}

TEST(ResultsFile, UnlikelyVersionsAskBeforeReading) {
    ScriptedUi ui;
    TempFolder folder;
    struct Case {
        uint16_t version;
        MsgAnswer answer;
        bool opens;
    };
    // The body is laid out for version 156, which is also the layout HandMadeFile gives for 501
    // and 600, so a yes can lead to a good read. For 9 the body would not fit, and only the
    // refusal is tried.
    const Case cases[] = {
        {600, MsgAnswer::Yes, true},
        {600, MsgAnswer::No, false},
        {9, MsgAnswer::No, false},
        {501, MsgAnswer::Yes, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = HandMadeFile(156);
        // The version is the first word of the file, low byte first: 600 is 0x0258, so the bytes
        // are 0x58 and 0x02.
        bytes[0] = static_cast<uint8_t>(c.version & 0xFF);
        bytes[1] = static_cast<uint8_t>(c.version >> 8);
        const std::string path = folder.File("odd.zsr");
        WriteBytes(path, bytes);
        ui.Clear();
        ui.Answer(c.answer);
        // The flag is global and stays set after a refused open, so it is cleared before each
        // case. It is cleared once more at the end so that later tests don't find it set.
        SchematicAbortFlag = false;
        CSimResParent doc;
        EXPECT_EQ(doc.OnOpenDocument(path), c.opens) << c.version;
        ASSERT_EQ(ui.Texts().size(), 1u) << c.version;
        EXPECT_EQ(ui.Texts()[0],
                  "File version for R9 Ozavu 2 simulation results document seems incorrect.  Are "
                  "you sure that this is the correct document type? (no will abort the open "
                  "operation)");
        EXPECT_EQ(doc.GetResult() != nullptr, c.opens) << c.version;
        EXPECT_EQ(SchematicAbortFlag, !c.opens) << c.version;
        EXPECT_EQ(doc.GetPathName().empty(), !c.opens) << c.version;
        // After a successful open the pending link points at the result just read, and after a
        // refused one both sides are null.
        EXPECT_EQ(PendingResult.Get(), doc.GetResult()) << c.version;
    }
    SchematicAbortFlag = false;
}

TEST(ResultsFile, FilesThatCannotBeReadOrWritten) {
    ScriptedUi ui;
    TempFolder folder;
    const std::vector<uint8_t> whole = HandMadeFile(156);
    // The cuts leave nothing, half of the version word, part of the first class tag, half the
    // file, and all but the last byte. The last shows that even the end of the settings must be
    // there for the file to open.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{5}, whole.size() / 2, whole.size() - 1}) {
        const std::string path = folder.File("cut.zsr");
        WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        ui.Clear();
        CSimResParent doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << cut;
        EXPECT_EQ(doc.GetResult(), nullptr) << cut;
        EXPECT_TRUE(doc.GetPathName().empty()) << cut;
        // Asserted before the next line, since back() on an empty list is undefined.
        ASSERT_FALSE(ui.Texts().empty()) << cut;
        EXPECT_EQ(ui.Texts().back(), "Unexpected file format.") << cut;
    }
    ui.Clear();
    CSimResParent missing;
    EXPECT_FALSE(missing.OnOpenDocument(folder.File("none.zsr")));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{folder.File("none.zsr") + " was not found."});

    ui.Clear();
    CSimResParent doc;
    // The file name is valid but its folder doesn't exist, so the failure comes from opening the
    // file for writing. The document must not take over a path that was not written.
    ui.AnswerFile(folder.File("no-such-folder/out.zsr"));
    EXPECT_FALSE(doc.DoSave("", true));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Failed to save document.\n" +
                                                   folder.File("no-such-folder/out.zsr") +
                                                   ": No such file or directory"});
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST(ResultsFile, SaveNameAndDialog) {
    ScriptedUi ui;
    TempFolder folder;
    struct Case {
        const char* title;
        const char* path;   // the document's own
        const char* given;  // DoSave's
        bool replace;
        const char* proposed;
        const char* caption;
    };
    const Case cases[] = {
        {"OP 1", "", "", true, "OP.zsr", "Save As"},
        {"AC#2", "", "", true, "AC.zsr", "Save As"},
        {"a;b", "", "", true, "a.zsr", "Save As"},
        {"x/y", "", "", true, "x.zsr", "Save As"},
        {"x\\y", "", "", true, "x.zsr", "Save As"},
        {"50%", "", "", true, "50.zsr", "Save As"},
        {"Plain", "", "", true, "Plain.zsr", "Save As"},
        {"OP 1", "", "", false, "", "Save a Copy As"},
        {"OP 1", "/r/own.zsr", "", true, "/r/own.zsr", "Save As"},
        {"OP 1", "/r/own.zsr", "/r/given.zsr", false, "/r/given.zsr", "Save a Copy As"},
    };
    for (const Case& c : cases) {
        ui.Clear();
        CSimResParent doc;
        if (*c.path != '\0') doc.SetPathName(c.path);
        doc.SetTitle(c.title);
        // The dialog is cancelled in every case, so nothing is written: DoSave answers false, the
        // request can be looked at, and the document's path must stay as it was.
        ui.CancelFile();
        EXPECT_FALSE(doc.DoSave(c.given, c.replace)) << c.title;
        ASSERT_EQ(ui.Records().size(), 1u) << c.title;
        const FileChooserRequest& request = ui.Records()[0].file;
        EXPECT_EQ(request.fileName, c.proposed) << c.title;
        EXPECT_EQ(request.title, c.caption) << c.title;
        EXPECT_EQ(request.defaultExt, "zsr");
        EXPECT_EQ(request.flags, kOfnOverwritePrompt | kOfnHideReadOnly | kOfnPathMustExist);
        EXPECT_EQ(ParseFileFilters(request.filter),
                  (std::vector<FileFilter>{{".zsr", {"*.zsr"}}, {"All Files (*.*)", {"*.*"}}}));
        EXPECT_EQ(doc.GetPathName(), c.path) << c.title;
    }
    // Saving a copy keeps the document's own path; saving as takes the new one.
    ui.Clear();
    CSimResParent doc;
    doc.SetPathName(folder.File("own.zsr"));
    ui.AnswerFile(folder.File("copy.zsr"));
    EXPECT_TRUE(doc.DoSave("", false));
    EXPECT_EQ(doc.GetPathName(), folder.File("own.zsr"));
    EXPECT_TRUE(fs::exists(folder.File("copy.zsr")));
    ui.AnswerFile(folder.File("new.zsr"));
    EXPECT_TRUE(doc.DoSave(folder.File("own.zsr"), true));
    EXPECT_EQ(doc.GetPathName(), folder.File("new.zsr"));
    // The document doesn't take on the modified state even when told to, so closing its frame is
    // allowed.
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
}

TEST(ResultsFile, GraphList) {
    CSimResParent doc;
    // These addresses belong to no object. That works as long as the list, and the document's end
    // with b still in it, just store and compare the pointers and don't follow them.
    auto* a = reinterpret_cast<CGraphDoc*>(0x10);
    auto* b = reinterpret_cast<CGraphDoc*>(0x20);
    doc.AddGraph(a);
    doc.AddGraph(b);
    // Adding a graph a second time changes nothing, so the single removal below is enough to take
    // it off the list.
    doc.AddGraph(a);
    EXPECT_EQ(doc.GetGraphs(), (std::vector<CGraphDoc*>{a, b}));
    EXPECT_TRUE(doc.HasGraph(b));
    doc.RemoveGraph(a);
    EXPECT_FALSE(doc.HasGraph(a));
    EXPECT_EQ(doc.GetGraphs(), std::vector<CGraphDoc*>{b});
}

TEST(ResultsFile, LegacyBlocksOfOlderCircuitFiles) {
    // Written at version 80: 29 pairs of 100 and 0, later 29 zeros.
    std::vector<uint8_t> bytes;
    {
        FileVersionScope scope(80, 80);
        Archive out;
        // Each call writes a 16-bit 100 and a 32-bit 0, six bytes in all, and 29 times 6 is 174.
        // The single values below take four bytes each, 29 times 4 being 116.
        for (int kind = 0; kind < 29; ++kind) CSimulationResult::WriteOldCircuitFields(out);
        ASSERT_EQ(out.Bytes().size(), 174u);
        for (int kind = 0; kind < 29; ++kind) CSimulationResult::WriteOldCircuitValue(out);
        bytes = out.Bytes();
    }
    ASSERT_EQ(bytes.size(), 174u + 116u);
    for (size_t i = 0; i < 174; i += 6) {
        EXPECT_EQ(bytes[i], 100);
        EXPECT_EQ(bytes[i + 1], 0);
        for (size_t k = 2; k < 6; ++k) EXPECT_EQ(bytes[i + k], 0);
    }
    for (size_t i = 174; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0);
    // Any values read are passed over.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    {
        FileVersionScope scope(80, 80);
        Archive in(bytes);
        // All the pairs are read before any of the single values, in the order in which they were
        // written. The position is checked in between, so that an error in one block can't be made
        // up for by the other.
        for (int kind = 0; kind < 29; ++kind) CSimulationResult::ReadOldCircuitFields(in);
        EXPECT_EQ(in.Position(), 174u);
        for (int kind = 0; kind < 29; ++kind) CSimulationResult::ReadOldCircuitValue(in);
        EXPECT_TRUE(in.AtEnd());
    }
    // From version 91 on neither block is written or read.
    FileVersionScope scope(91, 91);
    Archive out;
    CSimulationResult::WriteOldCircuitFields(out);
    CSimulationResult::WriteOldCircuitValue(out);
    EXPECT_TRUE(out.Bytes().empty());
    // The input is full of bytes, so a position of 0 shows that the readers left it alone, not
    // that there was nothing to read.
    Archive in(bytes);
    CSimulationResult::ReadOldCircuitFields(in);
    CSimulationResult::ReadOldCircuitValue(in);
    EXPECT_EQ(in.Position(), 0u);
}

namespace {

// The workspace tree as the results document tells it about signals.
class SignalItems : public WorkspaceTreeSink {
public:
    // Installing returns the sink that was there before, and the destructor puts it back. Objects
    // of this class must therefore end in the reverse order of their creation.
    SignalItems() { m_previous = Install(this); }
    ~SignalItems() override { Install(m_previous); }
    void AddResultSignalItem(CCircuitProject& project, const std::string& results,
                             const std::string& signal) override {
        items.push_back(project.GetTitle() + "/" + results + "/" + signal);
    }
    std::vector<std::string> items;

private:
    WorkspaceTreeSink* m_previous = nullptr;
};

TSignal* AddTo(CSimulationResult& result, const char* name) {
    auto* signal = new TSignal(name, name);
    // The count taken here isn't given back in this function; it goes with the signal into the
    // result.
    signal->AddRef();
    result.AddSignal(signal);
    return signal;
}

}  // namespace

// A signal that joins a result while the run goes on shows under the
// result's item in the workspace tree at once; a document its project does
// not list shows nothing.
TEST(ResultsDocument, ASignalAddedToTheResultAppearsUnderItsItem) {
    // Declared first, so the sink is in place before any signal is added and is removed only after
    // everything else here has gone.
    SignalItems tree;
    CCircuitProject project;
    project.SetTitle("Amp");
    auto* simIF = new CSimIF();
    simIF->AddRef();
    simIF->m_pOwnerProject = &project;
    // The documents are held by pointer because the project and the results keep their addresses,
    // which must not change when the vector grows.
    std::vector<std::unique_ptr<CSimResParent>> documents;
    for (const char* title : {"amp-Transient", "amp-AC"}) {
        auto& document = documents.emplace_back(std::make_unique<CSimResParent>());
        document->SetTitle(title);
        // This and the two calls below complete the way from a signal to its project: the result
        // knows its document, the document its m_simIF, and that its owner project.
        document->m_simIF = simIF;
        auto* result = new CSimulationResult(3, nullptr, 0, nullptr, simIF);
        document->SetResult(result);
        result->SetResultsDocument(document.get());
    }
    // Only the first document is listed in the project, so the frequency signal added to the
    // second must leave no item.
    project.AddSimulationResults(documents[0].get());

    AddTo(*documents[0]->GetResult(), "time");
    AddTo(*documents[0]->GetResult(), "v(out)");
    AddTo(*documents[1]->GetResult(), "frequency");
    EXPECT_EQ(tree.items,
              (std::vector<std::string>{"Amp/amp-Transient/time", "Amp/amp-Transient/v(out)"}));

    // The order matters: the project must let go of the document before it is deleted, and the
    // documents must go before the last count on simIF, which they still point to, is released.
    project.RemoveSimulationResults(documents[0].get());
    simIF->m_pOwnerProject = nullptr;
    documents.clear();
    simIF->Release();
}

namespace {

// A frame that records how it was asked to show.
struct ShownFrame : CFrameWnd {
    // Collects the show value of each activation. The other members are overridden with empty or
    // fixed answers, so that the frame can be used without a real window.
    std::vector<int> shows;
    void ActivateFrame(int show) override { shows.push_back(show); }
    CView* GetActiveView() const override { return nullptr; }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {}
};

}  // namespace

// A graph item, or a results item, of the workspace tree brings its window
// forward, restored when it was minimized.
TEST(ResultsDocument, ATreeItemBringsItsResultWindowForward) {
    CCircuitProject project;
    project.SetTitle("Amp");
    CGraphDoc graph;
    graph.SetTitle("amp-Operating Point-1-Table");
    CTableView view;
    ShownFrame frame;
    // The view joins the graph to its frame. A results item goes one step further, from the
    // results document through its list of graphs to the same view.
    view.SetParentFrame(&frame);
    view.SetGraphDoc(&graph);
    CSimResParent results;
    results.SetTitle("amp-Operating Point");
    results.AddGraph(&graph);
    CSimResParent empty;
    empty.SetTitle("amp-AC");
    project.AddGraph(&graph);
    project.AddSimulationResults(&results);
    project.AddSimulationResults(&empty);

    // The flag tells the two kinds of item apart: false looks the title up among the results, true
    // among the graphs. Both lead to the one frame, which is therefore shown twice.
    EXPECT_TRUE(BringResultWindowForward(project, false, "amp-Operating Point"));
    EXPECT_TRUE(BringResultWindowForward(project, true, "amp-Operating Point-1-Table"));
    EXPECT_EQ(frame.shows, (std::vector<int>{kShowRestore, kShowRestore}));
    // A results document without graphs has no window to bring forward, and an unknown title has
    // no document. Both answer false and leave the frame alone.
    EXPECT_FALSE(BringResultWindowForward(project, false, "amp-AC"));
    EXPECT_FALSE(BringResultWindowForward(project, true, "gone"));
    EXPECT_EQ(frame.shows.size(), 2u);

    // The project was declared first and so is destroyed last. The documents are taken off its
    // lists here, so that it doesn't end with pointers to objects already gone.
    project.RemoveSimulationResults(&empty);
    project.RemoveSimulationResults(&results);
    project.RemoveGraph(&graph);
    view.SetGraphDoc(nullptr);
    // The frame is declared after the view and is destroyed before it, so the view must drop its
    // pointer first.
    view.SetParentFrame(nullptr);
}
