// Plots files read into a graph, and the graph's plots written out as a
// text table in columns or in rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "digital/DigitalRun.h"
#include "digital/DigitalSimResDoc.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

namespace {

// Loads small text files into a graph and compares the signals they produce, then goes the other
// way and compares the tables a graph writes, character by character. Each test works in its own
// temporary folder with a fresh graph and a scripted ui. That ui supplies the file name a save
// command asks for, so the answer is set before the command, and it collects the messages. Digital
// traces come from a results document local to the test, and the graph is detached from it before
// the test ends.
constexpr const char* kDuplicate = "A signal with this name already exists in this graph.";
constexpr const char* kWriteFailed =
    "File can't be opened for writing.  Check to see if it's open or read only";

// The members are shared by the helpers and the test body. GoogleTest builds a new fixture object
// for every test, so no signal or message carries over.
class PlotsFileTest : public ::testing::Test {
protected:
    // The process number and the test's name go into the folder's name, which keeps tests running
    // at the same time in separate processes out of each other's files.
    PlotsFileTest()
        : dir(std::filesystem::temp_directory_path() /
              ("z9_plots_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(dir);
    }
    // The overload with an error code is used because an exception leaving a destructor would end
    // the whole test program. A folder that cannot be removed is simply left behind.
    ~PlotsFileTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Binary mode keeps the CR LF and LF line ends as the test wrote them. The stream is a
    // temporary, so the file is closed before the path is returned and can be loaded at once.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Reads the bytes unchanged, so line ends can be compared. A file that cannot be opened gives
    // an empty string and the comparison at the caller fails.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Gives an empty vector for a name the graph does not have, so a missing signal shows up as a
    // failed comparison and not as a crash.
    std::vector<double> Values(const std::string& name) {
        std::vector<double> out;
        TSignal* s = graph.FindSignal(name);
        if (s == nullptr) return out;
        for (int32_t i = 0; i < s->GetCount(); ++i) out.push_back(s->GetReal(i));
        return out;
    }

    std::filesystem::path dir;
    // Declared before the graph, so it is constructed first and destroyed last, and is there for
    // as long as the graph exists.
    ScriptedUi ui;
    CGraphDoc graph;
};

}  // namespace

// The first name in the header becomes the index and the second a plot over it. The suffix k
// multiplies by a thousand, so 1k is read as 1000.
TEST_F(PlotsFileTest, AHeaderAndRowsGiveAnIndexAndItsPlots) {
    graph.LoadPlotsFile(Write("p.txt", "freq vout\r\n1k 2.5\r\n2k 2.4\r\n"));
    TSignal* freq = graph.FindSignal("freq");
    TSignal* vout = graph.FindSignal("vout");
    ASSERT_NE(freq, nullptr);
    ASSERT_NE(vout, nullptr);
    EXPECT_TRUE(freq->IsIndex());
    EXPECT_EQ(Values("freq"), (std::vector<double>{1000, 2000}));
    EXPECT_EQ(Values("vout"), (std::vector<double>{2.5, 2.4}));
    EXPECT_EQ(vout->GetIndexSignal(), freq);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PlotsFileTest, RowsCommentsAndWords) {
    struct Case {
        const char* text;
        std::vector<double> x, y;
    };
    // In the first case 1 fills x, the next line's 2 fills y, its 3 is dropped, and 5 and 6 make
    // the second point. In the fourth, 2MEG is two million but 2m is two thousandths, so the
    // longer suffix must not be taken for the short one; nan, inf and 0x10 come out as 0.
    const Case cases[] = {
        // A short row goes on into the next line, whose rest is skipped.
        {"x y\n1\n2 3\n5 6\n", {1, 5}, {2, 6}},
        // Past the last vector the rest of the line is skipped.
        {"x y\n1 2 99 98\n3 4\n", {1, 3}, {2, 4}},
        // Comments, blank lines before the header, a ";" ending it.
        {"' made by hand\n\nx y ; names\n1 2 ' first\n; nothing\n3 4\n", {1, 3}, {2, 4}},
        // Scale suffixes; words that are no numbers read as 0, a word
        // starting with n whole.
        {"x y\n1u 2MEG\n2m nan\n+3k -1.5e-3\ninf 0x10\n",
         {1e-6, 2e-3, 3e3, 0},
         {2e6, 0, -1.5e-3, 0}},
        // LF and CR LF alike, tabs between words.
        {"x\ty\r\n1\t2\r\n", {1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case names its vectors x and y, so each needs a graph of its own. In a shared one
        // the second file would run into the signals of the first.
        CGraphDoc g;
        g.LoadPlotsFile(Write("rows.txt", c.text));
        std::vector<double> x, y;
        TSignal* sx = g.FindSignal("x");
        TSignal* sy = g.FindSignal("y");
        ASSERT_NE(sx, nullptr);
        ASSERT_NE(sy, nullptr);
        for (int32_t i = 0; i < sx->GetCount(); ++i) x.push_back(sx->GetReal(i));
        for (int32_t i = 0; i < sy->GetCount(); ++i) y.push_back(sy->GetReal(i));
        // The sizes are asserted first because the loop below indexes the expected values by the
        // count that was read.
        ASSERT_EQ(x.size(), c.x.size());
        for (size_t i = 0; i < x.size(); ++i) EXPECT_DOUBLE_EQ(x[i], c.x[i]);
        ASSERT_EQ(y.size(), c.y.size());
        for (size_t i = 0; i < y.size(); ++i) EXPECT_DOUBLE_EQ(y[i], c.y[i]);
    }
}

// The index has the same name and values as the one already there, so it is passed over without a
// word. The plot's name is taken, which gives exactly one message.
TEST_F(PlotsFileTest, TheSameFileTwiceSkipsTheIndexAndRefusesThePlot) {
    const std::string path = Write("p.txt", "freq vout\n1k 2.5\n2k 2.4\n");
    graph.LoadPlotsFile(path);
    const int count = graph.GetSignalCount();
    graph.LoadPlotsFile(path);
    EXPECT_EQ(graph.GetSignalCount(), count);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kDuplicate});
}

TEST_F(PlotsFileTest, AnIndexOfTheSameNameWithOtherValuesIsRenamed) {
    graph.LoadPlotsFile(Write("a.txt", "freq vout\n1k 2.5\n2k 2.4\n"));
    graph.LoadPlotsFile(Write("b.txt", "freq vin\n3k 1\n4k 2\n"));
    // The values 3000 and 4000 differ from the 1000 and 2000 already under freq, so the second
    // index cannot be shared and takes the suffix _0.
    TSignal* renamed = graph.FindSignal("freq_0");
    TSignal* vin = graph.FindSignal("vin");
    ASSERT_NE(renamed, nullptr);
    ASSERT_NE(vin, nullptr);
    EXPECT_EQ(Values("freq_0"), (std::vector<double>{3000, 4000}));
    // The plot has to follow the rename both by name and by pointer, or it would be drawn over the
    // first file's frequencies.
    EXPECT_EQ(vin->GetIndexName(), "freq_0");
    EXPECT_EQ(vin->GetIndexSignal(), renamed);
    EXPECT_EQ(Values("freq"), (std::vector<double>{1000, 2000}));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PlotsFileTest, AFileThatCannotBeOpenedAddsNothing) {
    // The flag is global. It is cleared first so that the check proves this load raised it, and
    // cleared again so that later tests do not see it.
    ProgramErrorFlag = false;
    graph.LoadPlotsFile((dir / "missing.txt").string());
    EXPECT_TRUE(ProgramErrorFlag);
    ProgramErrorFlag = false;
    EXPECT_EQ(graph.GetSignalCount(), 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "File couldn't be opened.  Perhaps it is opened somewhere else.  "
                              "If so, then close it and try again."});
}

// The table ngspice's wrdata writes with its vector names on.
TEST_F(PlotsFileTest, AWrdataTableLoadsWithItsValues) {
    graph.LoadPlotsFile(std::string(Z9_FIXTURES_DIR) + "/graphdoc/wrdata-rc.txt");
    // Vectors are compared for exact equality, so the reader must arrive at the same doubles as
    // the compiler does for these literals.
    EXPECT_EQ(Values("time"), (std::vector<double>{0, 5e-4, 1e-3, 1.5e-3, 2e-3}));
    EXPECT_EQ(Values("v(out)"), (std::vector<double>{0, 3.93089870e-01, 6.31976976e-01,
                                                     3.84276255e-01, 2.33014386e-01}));
    ASSERT_NE(graph.FindSignal("v(out)"), nullptr);
    EXPECT_EQ(graph.FindSignal("v(out)")->GetIndexSignal(), graph.FindSignal("time"));
}

// ---- text tables -------------------------------------------------------------------------

namespace {

// Ten points of x with y = 2x, two digits in scientific form.
void TenPoints(CGraphDoc& g, const std::string& path) {
    g.LoadPlotsFile(path);
    g.m_numberFormat = 0;
    g.m_legendDigits = 2;
    g.m_tableTitle = "Run 1";
    g.FindSignal("x")->SetUnits("s");
    g.FindSignal("y")->SetUnits("V");
}

// Writes the lines "0 0" to "9 18" below the header.
std::string TenPointsText() {
    std::string text = "x y\n";
    for (int i = 0; i < 10; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    return text;
}

}  // namespace

TEST_F(PlotsFileTest, ColumnsStepByTheCompressCount) {
    TenPoints(graph, Write("t.txt", TenPointsText()));
    // A step of 3 over ten points keeps numbers 0, 3, 6 and 9. Point 3 gives the line with 3 and
    // 6.
    graph.m_xCompress = 3;
    std::string text;
    graph.BuildTableText(text);
    // The title, the names and the units come before the values, and each cell ends in a tab, the
    // last one in a line included.
    EXPECT_EQ(text,
              "Run 1\r\n"
              "x\ty\t\r\n"
              "s\tV\t\r\n"
              "0.00e+00\t0.00e+00\t\r\n"
              "3.00e+00\t6.00e+00\t\r\n"
              "6.00e+00\t1.20e+01\t\r\n"
              "9.00e+00\t1.80e+01\t\r\n");
}

TEST_F(PlotsFileTest, AComplexPlotTakesTwoColumns) {
    graph.LoadPlotsFile(Write("c.txt", "f h\n1 2\n"));
    graph.m_numberFormat = 0;
    graph.m_legendDigits = 1;
    TSignal* h = graph.FindSignal("h");
    // Point 0 becomes 2 with an imaginary part of -0.5, which is written with a leading j in a
    // cell of its own. The header and units lines get an extra empty cell for it, so the columns
    // stay aligned.
    h->SetComplexAt(2, -0.5, 0);
    h->SetComplex(1);
    std::string text;
    graph.BuildTableText(text);
    EXPECT_EQ(text,
              "\r\n"
              "f\th\t\t\r\n"
              "\t\t\t\r\n"
              "1.0e+00\t2.0e+00\tj-5.0e-01\t\r\n");
    // The same string is passed again: its old content is replaced, not added to. The row layout
    // has no units.
    graph.BuildTransposedTableText(text);
    EXPECT_EQ(text,
              "\r\n"
              "f\t1.0e+00\t\r\n"
              "h\t2.0e+00\tj-5.0e-01\t\r\n");
}

TEST_F(PlotsFileTest, RowsLayoutAndLongNames) {
    graph.LoadPlotsFile(Write("t.txt", "x abcdefghijkl\n1 2\n3 4\n"));
    graph.m_numberFormat = 0;
    graph.m_legendDigits = 2;
    graph.m_tableTitle = "Run 1";
    // The width limits names in the column layout, where the twelve letters are cut to seven and
    // three dots. The row layout below writes the name in full.
    graph.m_tableColumnWidth = 50;
    std::string text;
    graph.BuildTableText(text);
    // "Run 1" and its line end take seven characters, so a search from there finds the end of the
    // second line. Adding 2 keeps that line end in the compared piece.
    EXPECT_EQ(text.substr(0, text.find("\r\n", 7) + 2), "Run 1\r\nx\tabcdefg...\t\r\n");
    graph.BuildTransposedTableText(text);
    EXPECT_EQ(text,
              "Run 1\r\n"
              "x\t1.00e+00\t3.00e+00\t\r\n"
              "abcdefghijkl\t2.00e+00\t4.00e+00\t\r\n");
    // The row layout is also kept as the graph's text.
    EXPECT_EQ(graph.m_engineLog.ToString(), text);
}

TEST_F(PlotsFileTest, AParameterListingWritesNothing) {
    TenPoints(graph, Write("t.txt", TenPointsText()));
    graph.m_showListing = 1;
    // Starting with some text shows that the builder clears the string instead of leaving it
    // untouched.
    std::string text = "old";
    graph.BuildTableText(text);
    EXPECT_EQ(text, "");
    graph.BuildTransposedTableText(text);
    EXPECT_EQ(text, "");
}

TEST_F(PlotsFileTest, SaveAsTextWritesTheTableOrReportsTheFile) {
    TenPoints(graph, Write("t.txt", TenPointsText()));
    const std::string out = (dir / "out.txt").string();
    // The answer is handed to the save command's file question, so it has to be in place before
    // the command runs.
    ui.AnswerFile(out);
    graph.OnSaveAsText();
    std::string expected;
    graph.BuildTableText(expected);
    EXPECT_EQ(Read(out), expected);
    EXPECT_TRUE(ui.Texts().empty());

    // A folder in the way of the file: reported, nothing written.
    const std::string blocked = (dir / "nofolder" / "out.txt").string();
    ui.AnswerFile(blocked);
    graph.OnSaveAsText();
    ui.AnswerFile((dir / "nofolder" / "trace").string());
    graph.OnStoreTraceText();
    // Both commands fail with the same message, once each, and neither creates the folder that is
    // not there.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kWriteFailed, kWriteFailed}));
    EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));
}

TEST_F(PlotsFileTest, StoreToTextFileAddsTheExtension) {
    graph.m_graphTitle = "Timing";
    ui.AnswerFile((dir / "trace").string());
    graph.OnStoreTraceText();
    // Without traces the table still has its heading and a line for time 0, and nothing follows
    // the last line, not even a line end.
    EXPECT_EQ(Read((dir / "trace.txt").string()), "Timing\r\nTime\r\n\r\n       0");
}

// The diagram's table has a line for every time at which one of its traces
// changes, a hidden one too, and the shown traces' values in its columns.
TEST_F(PlotsFileTest, StoreToTextFileWritesALineForEveryChangeOfAnyTrace) {
    CDigitalSimResDoc results;
    TDigitalSignal* a = results.AddSignal("A", 1, -1, 1);
    TDigitalSignal* h = results.AddSignal("H", 1, -1, 1);
    a->AppendChange(0, 0, 0, 3, 0);
    a->AppendChange(100, 1, 0, 3, 0);
    h->AppendChange(70, 1, 0, 3, 0);
    graph.AddDigitalSignal(a);
    graph.AddDigitalSignal(h);
    // The signal is hidden through the pointer the graph returns. The cast is needed to reach the
    // digital type's own fields.
    auto* hidden = dynamic_cast<TDigitalSignal*>(graph.FindDigitalSignal("H"));
    ASSERT_NE(hidden, nullptr);
    hidden->shown = 0;
    hidden->SetShown(0);
    graph.m_graphTitle = "Timing";
    graph.m_levelsAsHL = 0;
    ui.AnswerFile((dir / "trace").string());
    graph.OnStoreTraceText();
    EXPECT_EQ(Read((dir / "trace.txt").string()),
              "Timing\r\nTime       A\r\n\r\n"
              "       0     0,S\r\n"
              "       7     0,S\r\n"
              "      10     1,S");
    // The fixture's graph outlives the local results document, so it is detached while the
    // document still exists.
    graph.SetDigitalResults(nullptr, {});
}

// A timing table has no index: the times at which its shown traces change
// make its lines (or its columns in the row layout), each trace with its
// value as of that time, empty before its first change, inverted in
// parentheses. A hidden trace makes no line.
TEST_F(PlotsFileTest, ATableOfTracesWritesALinePerChangeInBothLayouts) {
    CDigitalSimResDoc results;
    TDigitalSignal* a = results.AddSignal("A", 1, -1, 1);
    TDigitalSignal* sum = results.AddSignal("SUM", 4, -1, 1);
    TDigitalSignal* n = results.AddSignal("N", 1, -1, 1);
    TDigitalSignal* h = results.AddSignal("H", 1, -1, 1);
    a->AppendChange(0, 0, 0, 3, 0);
    a->AppendChange(100, 1, 0, 3, 0);
    sum->AppendChange(50, 9, 0, 3, 0);
    n->AppendChange(0, 1, 0, 3, 0);
    h->AppendChange(70, 1, 0, 3, 0);
    for (TDigitalSignal* t : {a, sum, n, h}) graph.AddDigitalSignal(t);
    auto* inverted = dynamic_cast<TDigitalSignal*>(graph.FindDigitalSignal("N"));
    auto* hidden = dynamic_cast<TDigitalSignal*>(graph.FindDigitalSignal("H"));
    ASSERT_NE(inverted, nullptr);
    ASSERT_NE(hidden, nullptr);
    // N holds 1 from time 0. Inverted, it is written as L, and its name goes into parentheses.
    inverted->negativeLogic = 1;
    hidden->shown = 0;
    hidden->SetShown(0);
    graph.m_graphKind = kGraphTable;
    graph.m_numberFormat = 0;
    graph.m_levelsAsHL = 1;
    graph.m_tableTitle = "adder-Table";
    // A table writes the digits every new table takes.
    struct KeptDigits {
        // Takes the current setting when constructed and puts it back on destruction, so it is
        // restored even if the test stops early. It must be declared before the setting is
        // changed.
        int32_t digits = GraphDefaultSettings().TableNumDigits;
        ~KeptDigits() { GraphDefaultSettings().TableNumDigits = digits; }
    } kept;
    // Three digits print the stored time 50 as 5.000e-09 and 100 as 1.000e-08. SUM changes first
    // at 50, so its cell at time 0 is empty.
    GraphDefaultSettings().TableNumDigits = 3;

    std::string text;
    graph.BuildTableText(text);
    EXPECT_EQ(text,
              "adder-Table\r\n"
              "Time\tA\tSUM\t(N)\t\r\n"
              "(s)\t\t\t\t\r\n"
              "0.000e+00\tL,S\t\tL,S\t\r\n"
              "5.000e-09\tL,S\t9,S\tL,S\t\r\n"
              "1.000e-08\tH,S\t9,S\tL,S\t\r\n");
    graph.BuildTransposedTableText(text);
    EXPECT_EQ(text,
              "adder-Table\r\n"
              "Time\t0.000e+00\t5.000e-09\t1.000e-08\t\r\n"
              "A\tL,S\tL,S\tH,S\t\r\n"
              "SUM\t\t9,S\t9,S\t\r\n"
              "(N)\tL,S\tL,S\tL,S\t\r\n");
    graph.SetDigitalResults(nullptr, {});
}
