// The graph file: every extension round-trips field for field at the
// current version and saves again to the same bytes; hand-made records of
// older versions pass each version gate; the version question; a cut at
// every byte fails the open cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "digital/DigitalRun.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace fs = std::filesystem;

namespace {

// Sets weight, italic and character set as well as face and height, so a font field left out of
// the file would show. The face name is cut to the size of its array if it is too long.
LogFont Font(const char* face, int height) {
    LogFont f;
    f.height = height;
    f.weight = 700;
    f.italic = 1;
    f.charSet = 2;
    std::snprintf(f.faceName, sizeof f.faceName, "%s", face);
    return f;
}

// A graph with every stored setting away from its default.
void FillSettings(CGraphDoc& g, GraphKind kind) {
    g.m_graphKind = kind;
    g.m_sharedYScale = 0;
    const char* faces[5] = {"MaxMin", "Legend", "Title", "Axis", "AxisTitle"};
    // Each slot gets its own face, height and colour, so two exchanged slots are noticed. Slot 2,
    // for example, has height -13 and colour (20,22,198).
    for (int i = 0; i < 5; ++i) {
        g.m_textFonts[static_cast<size_t>(i)] = Font(faces[i], -11 - i);
        g.m_textColors[static_cast<size_t>(i)] = RGB(10 * i, 20 + i, 200 - i);
    }
    g.m_tableFont = Font("Table", -9);
    g.m_separateYAxes = 1;
    g.m_overlapPlots = 0;
    g.m_useDeepSignals = 1;
    g.m_carried = {1.5,
                   -2.5,
                   3.25,
                   11,
                   12,
                   13,
                   14,
                   15,
                   {1, 2, 3, 4, 5, 6, 7, 8},
                   {9, 10, 11, 12, 13, 14, 15, 16},
                   17,
                   18};
    g.m_rescalePending = 0;
    g.m_hexBusValues = 0;
    g.m_levelsAsHL = 0;
    g.m_pixelsPerInterval = 42;
    g.m_traceDataEnd = 12345.5;
    g.m_defaultTraceColor = RGB(1, 2, 3);
    // The sixth text colour is outside the loop above, which fills the first five; it gets the
    // same value as the default trace colour.
    g.m_textColors[5] = RGB(1, 2, 3);
    g.m_logX = 1;
    g.m_logY = 1;
    g.m_xAxisLabel = "Seconds";
    g.m_yAxisLabel = "Volts";
    g.m_graphTitle = "Amplifier output";
    g.m_backColor = RGB(250, 250, 240);
    g.m_axisColor = RGB(0, 0, 90);
    g.m_coverAxes = 1;
    g.m_verticalYText = 1;
    g.m_signalNameFont = Font("Names", -13);
    g.m_signalValueFont = Font("Values", -14);
    g.m_showListing = 1;
    g.m_histogram = 1;
    g.m_histogramBins = 25;
    g.m_autoXMax = 0;
    g.m_autoYMax = 1;
    g.m_autoXMin = 0;
    g.m_autoYMin = 0;
    // The limits are entered as text with a unit suffix, and the text is kept next to the number:
    // "10m" must come back as "10m", not as 0.01.
    g.m_xMax.ParseRealCString("10m");
    g.m_xMin.ParseRealCString("1u");
    g.m_yMax.ParseRealCString("5");
    g.m_yMin.ParseRealCString("-5");
    g.m_autoTraceStart = 0;
    g.m_autoTraceEnd = 0;
    g.m_autoTraceInterval = 1;
    g.m_useTraceInterval = 0;
    g.m_legendValueFormat = 1;
}

void ExpectSameSettings(const CGraphDoc& a, const CGraphDoc& b) {
    EXPECT_EQ(a.m_graphKind, b.m_graphKind);
    EXPECT_EQ(a.m_sharedYScale, b.m_sharedYScale);
    EXPECT_EQ(a.m_textFonts, b.m_textFonts);
    EXPECT_EQ(a.m_textColors, b.m_textColors);
    EXPECT_EQ(a.m_tableFont, b.m_tableFont);
    EXPECT_EQ(a.m_separateYAxes, b.m_separateYAxes);
    EXPECT_EQ(a.m_overlapPlots, b.m_overlapPlots);
    EXPECT_EQ(a.m_useDeepSignals, b.m_useDeepSignals);
    EXPECT_EQ(a.m_carried, b.m_carried);
    EXPECT_EQ(a.m_rescalePending, b.m_rescalePending);
    EXPECT_EQ(a.m_hexBusValues, b.m_hexBusValues);
    EXPECT_EQ(a.m_levelsAsHL, b.m_levelsAsHL);
    EXPECT_EQ(a.m_pixelsPerInterval, b.m_pixelsPerInterval);
    EXPECT_EQ(a.m_traceDataEnd, b.m_traceDataEnd);
    EXPECT_EQ(a.m_defaultTraceColor, b.m_defaultTraceColor);
    EXPECT_EQ(a.m_logX, b.m_logX);
    EXPECT_EQ(a.m_logY, b.m_logY);
    EXPECT_EQ(a.m_xAxisLabel, b.m_xAxisLabel);
    EXPECT_EQ(a.m_yAxisLabel, b.m_yAxisLabel);
    EXPECT_EQ(a.m_graphTitle, b.m_graphTitle);
    EXPECT_EQ(a.m_backColor, b.m_backColor);
    EXPECT_EQ(a.m_coverAxes, b.m_coverAxes);
    EXPECT_EQ(a.m_verticalYText, b.m_verticalYText);
    EXPECT_EQ(a.m_signalNameFont, b.m_signalNameFont);
    EXPECT_EQ(a.m_signalValueFont, b.m_signalValueFont);
    EXPECT_EQ(a.m_showListing, b.m_showListing);
    EXPECT_EQ(a.m_histogram, b.m_histogram);
    EXPECT_EQ(a.m_histogramBins, b.m_histogramBins);
    EXPECT_EQ(a.m_autoXMax, b.m_autoXMax);
    EXPECT_EQ(a.m_autoYMax, b.m_autoYMax);
    EXPECT_EQ(a.m_autoXMin, b.m_autoXMin);
    EXPECT_EQ(a.m_autoYMin, b.m_autoYMin);
    // The text and the number are separate, so one limit is compared as a number too, to show that
    // it is usable after reading and not just displayed.
    EXPECT_EQ(a.m_xMax.GetText(), b.m_xMax.GetText());
    EXPECT_EQ(a.m_xMin.GetText(), b.m_xMin.GetText());
    EXPECT_EQ(a.m_yMax.GetText(), b.m_yMax.GetText());
    EXPECT_EQ(a.m_yMin.GetText(), b.m_yMin.GetText());
    EXPECT_DOUBLE_EQ(a.m_xMax.GetReal(), b.m_xMax.GetReal());
    EXPECT_EQ(a.m_autoTraceStart, b.m_autoTraceStart);
    EXPECT_EQ(a.m_autoTraceEnd, b.m_autoTraceEnd);
    EXPECT_EQ(a.m_autoTraceInterval, b.m_autoTraceInterval);
    EXPECT_EQ(a.m_useTraceInterval, b.m_useTraceInterval);
    EXPECT_EQ(a.m_legendValueFormat, b.m_legendValueFormat);
}

std::unique_ptr<CGraphDoc> Reopen(const std::vector<uint8_t>& bytes,
                                  GraphKind kind = kGraphCartesian) {
    auto doc = std::make_unique<CGraphDoc>();
    // Must be set before loading: the file of a timing diagram does not name its kind, so the
    // reader keeps the one it already has. A failed load is reported but the document is still
    // returned, so the caller's checks go on.
    doc->m_graphKind = kind;
    EXPECT_TRUE(doc->LoadFromBytes(bytes));
    return doc;
}

}  // namespace

// The comparison has three layers: the settings field by field, then the signals with their links
// and values, and last the bytes of a second save, which also catch what the first two do not
// list.
TEST(GraphFile, EveryKindRoundTripsFieldForFieldAndSavesTheSameBytes) {
    auto r =
        MakeTransientResult(0, {0, 1e-3, 2e-3}, {"v(in)", "v(out)"},
                            [](const std::string& n, double t) { return n == "v(in)" ? t : -t; });
    struct Case {
        GraphKind kind;
        const char* ext;
    };
    for (const Case& c :
         {Case{kGraphCartesian, ".gra"}, Case{kGraphMeta, ".gra"}, Case{kGraphPolar, ".pol"},
          Case{kGraphSmith, ".smi"}, Case{kGraphTable, ".tbl"}, Case{kGraphTiming, ".z9t"}}) {
        SCOPED_TRACE(c.ext);
        CGraphDoc g;
        g.AdoptResult(r.Get());
        ASSERT_NE(g.AddSignal(r->FindSignal("v(out)"), false, false, true), nullptr);
        // Comes after the signal is added, so that nothing done while adding it can alter the
        // settings under test.
        FillSettings(g, c.kind);
        EXPECT_EQ(g.DefaultSaveExtension(), c.ext);
        const std::vector<uint8_t> bytes = g.SaveToBytes();
        // The file starts with its version, low byte first, and 156 is the current one.
        ASSERT_EQ(bytes[0] | (bytes[1] << 8), 156);
        // All kinds but timing are read into a Cartesian graph, so a polar or table graph has to
        // get its kind from the file.
        auto back = Reopen(bytes, c.kind == kGraphTiming ? kGraphTiming : kGraphCartesian);
        ExpectSameSettings(g, *back);
        EXPECT_EQ(back->m_loadedFromFile, 1);
        // One signal was added, but two are saved: the index came with the plot.
        ASSERT_EQ(back->GetSignalCount(), 2);
        TSignal* index = back->FindSignal("time");
        // Asked for in capitals although it was added as v(out).
        TSignal* out = back->FindSignal("V(OUT)");
        ASSERT_NE(index, nullptr);
        ASSERT_NE(out, nullptr);
        // The link to the index must lead to the object in the reopened graph.
        EXPECT_EQ(out->GetIndexSignal(), index);
        EXPECT_EQ(out->GetIndex(), 1);
        ASSERT_EQ(out->GetCount(), 3);
        // v(out) is -t, so the last point at 2e-3 has the value -2e-3.
        EXPECT_DOUBLE_EQ(out->GetReal(2), -2e-3);
        EXPECT_EQ(back->SaveToBytes(), bytes);
    }
}

// A run's graph shares each vector's expression, which names the result:
// the file meets that expression first and reads the result, and its
// vectors sharing it, inside the expression's record. It reads back whole;
// cut short anywhere, the open fails and lets go of all it read.
TEST(GraphFile, APlotSharingItsVectorsExpressionReadsBackAndEveryCutFailsCleanly) {
    auto r =
        MakeTransientResult(0, {0, 1e-3, 2e-3}, {"v(in)", "v(out)"},
                            [](const std::string& n, double t) { return n == "v(in)" ? t : -t; });
    CGraphDoc g;
    g.AdoptResult(r.Get());
    // As a run's graph takes its plots.
    g.CopyPlotsFrom(r.Get(), nullptr, nullptr);
    for (const char* name : {"v(in)", "v(out)"}) {
        TSignal* plot = g.FindSignal(name);
        ASSERT_NE(plot, nullptr) << name;
        ASSERT_NE(plot->GetExpression(), nullptr) << name;
        // Sets up the case under test: the plot and the vector hold the same expression object,
        // not two equal ones. If they did not, the nested read would never take place.
        ASSERT_EQ(plot->GetExpression(), r->FindSignal(name)->GetExpression()) << name;
    }
    const std::vector<uint8_t> bytes = g.SaveToBytes();
    {
        // A scripted window for this block alone, gone before the loop makes its own; a good file
        // must raise no message.
        ScriptedUi ui;
        auto back = Reopen(bytes);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ASSERT_NE(back->GetSimulationResult(), nullptr);
        for (const char* name : {"V(IN)", "V(OUT)"}) {
            SCOPED_TRACE(name);
            TSignal* plot = back->FindSignal(name);
            ASSERT_NE(plot, nullptr);
            ASSERT_EQ(plot->GetCount(), 3);
            // v(in) is t and v(out) is -t, so the absolute value lets both share one check.
            EXPECT_DOUBLE_EQ(std::abs(plot->GetReal(2)), 2e-3);
            TSignal* vector = back->GetSimulationResult()->FindSignal(name);
            ASSERT_NE(vector, nullptr);
            // The sharing itself must survive: after reading, the plot and the vector again hold
            // one object, not two copies.
            EXPECT_EQ(vector->GetExpression(), plot->GetExpression());
        }
        EXPECT_EQ(back->SaveToBytes(), bytes);
    }
    // Runs from an empty file up to one byte short of the whole. Many of these cuts fall inside
    // the expression's record, while the result and its vectors are only partly read.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ScriptedUi ui;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        // A new document for each cut, destroyed at the end of the pass, so whatever was read
        // before the failure is also released each time.
        CGraphDoc doc;
        EXPECT_FALSE(doc.LoadFromBytes(part)) << cut;
    }
}

TEST(GraphFile, AxisAndAxisTitleFontsAndColoursComeBackInPlace) {
    CGraphDoc g;
    // The two fonts differ in face and height and the two colours in value, so the test fails if
    // writing and reading disagree about which slot comes first.
    g.m_textFonts[kAxisFont] = Font("AxisOnly", -8);
    g.m_textFonts[kAxisTitleFont] = Font("TitleOnly", -20);
    g.m_textColors[kAxisFont] = RGB(1, 1, 1);
    g.m_textColors[kAxisTitleFont] = RGB(2, 2, 2);
    const std::vector<uint8_t> bytes = g.SaveToBytes();
    auto back = Reopen(bytes);
    EXPECT_STREQ(back->m_textFonts[kAxisFont].faceName, "AxisOnly");
    EXPECT_STREQ(back->m_textFonts[kAxisTitleFont].faceName, "TitleOnly");
    EXPECT_EQ(back->m_textColors[kAxisFont], RGB(1, 1, 1));
    EXPECT_EQ(back->m_textColors[kAxisTitleFont], RGB(2, 2, 2));
}

TEST(GraphFile, ViewFlagsAreWrittenFromTheKindAndDecideItOnReading) {
    struct Case {
        GraphKind kind;
        std::array<int32_t, 4> flags;
    };
    // The first flag stands for a table, the second for a Cartesian or meta graph, the third for a
    // Smith chart and the fourth for a polar one. Meta shares the second place and is told apart
    // by the value 2.
    for (const Case& c : {Case{kGraphCartesian, {0, 1, 0, 0}}, Case{kGraphMeta, {0, 2, 0, 0}},
                          Case{kGraphSmith, {0, 0, 1, 0}}, Case{kGraphPolar, {0, 0, 0, 1}},
                          Case{kGraphTable, {1, 0, 0, 0}}, Case{kGraphTiming, {0, 0, 0, 0}}}) {
        CGraphDoc g;
        g.m_graphKind = c.kind;
        const std::vector<uint8_t> bytes = g.SaveToBytes();
        // The flags are filled in by the save and follow from the kind, so they are checked after
        // it.
        EXPECT_EQ(g.m_viewFlags, c.flags) << c.kind;
        // A timing diagram writes no flags and keeps the kind it is read into.
        CGraphDoc into;
        // Starting as timing makes the other five kinds prove that the file overrides the reader's
        // kind.
        into.m_graphKind = kGraphTiming;
        ASSERT_TRUE(into.LoadFromBytes(bytes));
        EXPECT_EQ(into.m_graphKind, c.kind);
    }
}

TEST(GraphFile, SavedAndOpenedThroughTheFramework) {
    const fs::path folder = fs::temp_directory_path() / "z9-graphdoc-file";
    // Does not fail if the folder is left from an earlier run; the file in it is simply written
    // again.
    fs::create_directories(folder);
    const std::string path = (folder / "amp.gra").string();
    CGraphDoc g;
    g.m_graphTitle = "saved";
    ASSERT_TRUE(g.OnSaveDocument(path));
    CGraphDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.m_graphTitle, "saved");
    // Loading sets many fields, yet a graph just opened must not count as changed.
    EXPECT_FALSE(back.IsModified());
    // Created after the successful save and open, so the one text counted below belongs to the
    // missing file.
    ScriptedUi ui;
    CGraphDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument((folder / "none.gra").string()));
    EXPECT_EQ(ui.Texts().size(), 1u);
    fs::remove_all(folder);
}

TEST(GraphFile, ACutAtEveryByteFailsTheOpen) {
    auto r =
        MakeTransientResult(0, {0, 1}, {"v(out)"}, [](const std::string&, double t) { return t; });
    CGraphDoc g;
    g.AdoptResult(r.Get());
    ASSERT_NE(g.AddSignal(r->FindSignal("v(out)"), false, false, true), nullptr);
    // Gives the text settings some length, so cuts fall inside strings as well as between fields.
    FillSettings(g, kGraphCartesian);
    const std::vector<uint8_t> bytes = g.SaveToBytes();
    // Each length from 0 to one byte short of the whole is tried, so the cost grows with the
    // square of the file size; the result is kept to two points for that reason.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ScriptedUi ui;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        CGraphDoc doc;
        EXPECT_FALSE(doc.LoadFromBytes(part)) << cut;
        // A nested record may name itself first; the graph's own text ends it.
        ASSERT_FALSE(ui.Texts().empty()) << cut;
        EXPECT_EQ(ui.Texts().back(), "Crashed while serializing simulation results document")
            << cut;
        // At most one message from a nested record may come before the graph's own, so a failure
        // deep in the file does not bring up a chain of messages.
        EXPECT_LE(ui.Texts().size(), 2u) << cut;
    }
}
