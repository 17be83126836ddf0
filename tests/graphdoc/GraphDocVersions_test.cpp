// Graph records of older versions, written here field by field from the
// record layout (not by the document's own writer), read back through each
// version gate; the version question; values the reader corrects.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "digital/DigitalRun.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// The tests compare the whole message, so any change to its wording or its double spaces has to be
// made here as well.
constexpr const char* kVersionsQuestion =
    "File version for R9 Ozavu 2 simulation results document seems incorrect.  Are you sure "
    "that this is the correct document type? (no will abort the open operation)";

// Sets just the height and the face name. The distinct names let a test see which stored font
// landed in which slot, and snprintf cuts a name that is too long and still ends it with a null.
LogFont Face(const char* name) {
    LogFont f;
    f.height = -12;
    std::snprintf(f.faceName, sizeof f.faceName, "%s", name);
    return f;
}

// A colour is stored as three 16-bit words in the order red, green, blue, not as one packed
// COLORREF.
void Color(Archive& ar, int r, int g, int b) {
    ar.WriteWord(static_cast<uint16_t>(r));
    ar.WriteWord(static_cast<uint16_t>(g));
    ar.WriteWord(static_cast<uint16_t>(b));
}

// What a test may vary in a record. The result is a plain pointer, so the caller must keep the
// object alive until the record is written.
struct Options {
    int32_t logY = 1;
    // Background and axis colours of the fields of version 109 on.
    COLORREF back = RGB(255, 255, 255);
    COLORREF axis = RGB(0, 0, 0);
    const CSimulationResult* result = nullptr;
};

// A record of version v as its layout lists it; every stored value is
// recognisable: shared scale 0, separate axes 1, overlap 0, deep signals 1,
// carried integer 1 = 41, y label "Y", histogram bins 7, legend format 1.
std::vector<uint8_t> Record(uint16_t v, const Options& o = {}) {
    // Writes the fields in file order with no names or lengths between them, so one field too many
    // or too few shifts everything behind it. A gate "v > n" means that the field first appears in
    // version n + 1: "v > 93" starts with version 94.
    Archive ar;
    const FileVersionScope scope(v, v);
    ar.WriteWord(v);
    // Up to version 93 the result comes directly after the version word. Unless a test supplies
    // one, a null object is written in its place.
    if (v < 94) ar.WriteObject(o.result);
    // This field exists just in versions 44 to 70, so it needs a gate at both ends.
    if (v > 43 && v < 71) ar.WriteShort(1);
    if (v > 48) ar.WriteShort(0);
    if (v > 60) {
        // Five text fonts come first and the table font last, each with a face name that gives its
        // place in the file.
        for (const char* f : {"F0", "F1", "F2", "F3", "F4", "Table"})
            CCktDoc::SaveFontToArchive(ar, Face(f));
    }
    if (v > 64) {
        // Each grey level equals its position, so the fourth colour reads as 3, 3, 3 and a swapped
        // order shows at once.
        for (int i = 0; i < 5; ++i) Color(ar, i, i, i);
    }
    if (v > 90) ar.WriteShort(1);
    if (v > 91) ar.WriteShort(0);
    if (v > 95) ar.WriteShort(1);
    ar.WriteDouble(1.5);
    ar.WriteDouble(2.5);
    ar.WriteLong(41);
    ar.WriteLong(42);
    ar.WriteLong(43);
    // The first block holds 0 to 7 and the second carries on with 8 to 15, so the 15 expected at
    // the end of the second shows that nothing slipped in between.
    for (int i = 0; i < 8; ++i) ar.WriteByte(static_cast<uint8_t>(i));
    ar.WriteDouble(3.5);
    ar.WriteLong(44);
    for (int i = 0; i < 8; ++i) ar.WriteByte(static_cast<uint8_t>(8 + i));
    ar.WriteShort(45);
    ar.WriteShort(46);
    if (v > 93) {
        ar.WriteShort(0);
        // An empty list: a count of 0 with no elements after it.
        ar.WriteCount(0);
    }
    if (v > 99) {
        ar.WriteWord(0);
        ar.WriteWord(0);
        ar.WriteCount(0);
    }
    if (v > 100) {
        ar.WriteShort(0);
        ar.WriteLong(0);
        ar.WriteLong(33);
    }
    if (v > 101) ar.WriteDouble(77.0);
    if (v > 107) Color(ar, 9, 8, 7);
    if (v > 108) {
        ar.WriteLong(1);
        // Comes from the options, so that a test can store values other than 0 and 1.
        ar.WriteLong(o.logY);
        ar.WriteString("X");
        ar.WriteString("Y");
        ar.WriteString("Title");
        Color(ar, GetRValue(o.back), GetGValue(o.back), GetBValue(o.back));
        ar.WriteLong(0);
        ar.WriteLong(1);
        ar.WriteLong(0);
        ar.WriteLong(47);
        ar.WriteLong(1);
        CCktDoc::SaveFontToArchive(ar, Face("Names"));
        CCktDoc::SaveFontToArchive(ar, Face("Values"));
        ar.WriteLong(1);
        ar.WriteLong(1);
    }
    if (v > 113) ar.WriteShort(1);
    if (v > 114) ar.WriteShort(7);
    if (v > 116) {
        for (int32_t flag : {0, 1, 0, 1}) ar.WriteLong(flag);
        // Four different texts, so that limits which change places are noticed: the last one,
        // "-5", has to come back as m_yMin.
        for (const char* text : {"10", "1", "5", "-5"}) {
            CValue value;
            value.ParseRealCString(text);
            ar << value;
        }
        for (int32_t flag : {0, 0, 1, 1}) ar.WriteLong(flag);
    }
    if (v > 117) {
        // The third flag is the one nonzero value that version 118 adds, and with it the graph
        // loads as a Smith chart; earlier records leave the kind Cartesian.
        for (int32_t flag : {0, 0, 1, 0}) ar.WriteLong(flag);
        for (int i = 0; i < 3; ++i) ar.WriteWord(0);
    }
    if (v > 120) ar.WriteShort(1);
    return ar.Bytes();
}

}  // namespace

TEST(GraphFileVersions, EachGateFrom94To120AndTheCurrentVersion) {
    std::vector<uint16_t> versions;
    // Runs one past the last gate, "v > 120", so that the gate is seen both closed at 120 and open
    // at 121. Version 156 then stands for the current format.
    for (uint16_t v = 94; v <= 121; ++v) versions.push_back(v);
    versions.push_back(156);
    for (uint16_t v : versions) {
        SCOPED_TRACE(v);
        ScriptedUi ui;
        CGraphDoc g;
        // Loading can invert an axis colour that is close to the background. Black on white is far
        // from that, and both are set here because records before version 109 hold no background
        // of their own.
        g.m_axisColor = RGB(0, 0, 0);
        g.m_backColor = RGB(255, 255, 255);
        ASSERT_TRUE(g.LoadFromBytes(Record(v)));
        // No version in this list may raise the version question.
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(g.m_sharedYScale, 0);
        EXPECT_STREQ(g.m_textFonts[kAxisTitleFont].faceName, "F4");
        EXPECT_STREQ(g.m_tableFont.faceName, "Table");
        // The file's fourth colour is the axis title's, its fifth the axis'.
        EXPECT_EQ(g.m_textColors[kAxisTitleFont], RGB(3, 3, 3));
        EXPECT_EQ(g.m_textColors[kAxisFont], RGB(4, 4, 4));
        EXPECT_EQ(g.m_carried.int1, 41);
        EXPECT_EQ(g.m_carried.short2, 46);
        EXPECT_EQ(g.m_carried.block2[7], 15);
        EXPECT_EQ(g.m_useDeepSignals, v > 95 ? 1 : 0);
        EXPECT_EQ(g.m_rescalePending, 0);
        EXPECT_EQ(g.m_pixelsPerInterval, v > 100 ? 33 : 0);
        // Without the stored field the value stays at -1.0, as in a graph that has none.
        EXPECT_EQ(g.m_traceDataEnd, v > 101 ? 77.0 : -1.0);
        EXPECT_EQ(g.m_textColors[5], v > 107 ? RGB(9, 8, 7) : g.m_textColors[5]);
        EXPECT_EQ(g.m_yAxisLabel, v > 108 ? "Y" : "");
        EXPECT_EQ(g.m_carried.int5, v > 108 ? 47 : 0);
        // Read early as a word, later at full width: the later one wins.
        EXPECT_EQ(g.m_separateYAxes, 1);
        EXPECT_EQ(g.m_overlapPlots, 0);
        EXPECT_EQ(g.m_histogram, v > 113 ? 1 : 0);
        EXPECT_EQ(g.m_histogramBins, v > 114 ? 7 : 0);
        EXPECT_EQ(g.m_autoYMax, 1);
        EXPECT_EQ(g.m_autoXMax, v > 116 ? 0 : 1);
        EXPECT_EQ(g.m_yMin.GetText(), v > 116 ? "-5" : "0");
        EXPECT_EQ(g.m_useTraceInterval, 1);
        EXPECT_EQ(g.m_autoTraceStart, v > 116 ? 0 : 1);
        EXPECT_EQ(g.m_graphKind, v > 117 ? kGraphSmith : kGraphCartesian);
        EXPECT_EQ(g.m_legendValueFormat, v > 120 ? 1 : 0);
        EXPECT_EQ(g.m_loadedFromFile, 1);
    }
}

TEST(GraphFileVersions, AYLogFlagOtherThanZeroOrOneLoadsLinear) {
    for (int32_t stored : {5, -1, 2}) {
        Options o;
        o.logY = stored;
        CGraphDoc g;
        ASSERT_TRUE(g.LoadFromBytes(Record(156, o)));
        EXPECT_EQ(g.m_logY, 0) << stored;
    }
    // A stored 1 has to survive, which shows that the zeros above come from the correction and not
    // from a field that is never read.
    CGraphDoc g;
    ASSERT_TRUE(g.LoadFromBytes(Record(156)));
    EXPECT_EQ(g.m_logY, 1);
}

TEST(GraphFileVersions, AnAxisColourCloseToTheBackgroundIsInverted) {
    struct Case {
        COLORREF back;
        COLORREF axisBefore;
        COLORREF axisAfter;
    };
    // Added up over the three channels, the distances from the background are 45, 75, 49 and 50.
    // The pairs at 45 and 49 are inverted, each channel becoming 255 minus itself (240 gives 15),
    // and those at 75 and 50 are kept, so the last two cases fix the limit.
    for (const Case& c : {Case{RGB(255, 255, 255), RGB(240, 240, 240), RGB(15, 15, 15)},
                          Case{RGB(255, 255, 255), RGB(230, 230, 230), RGB(230, 230, 230)},
                          Case{RGB(0, 0, 0), RGB(16, 16, 17), RGB(239, 239, 238)},
                          Case{RGB(0, 0, 0), RGB(16, 17, 17), RGB(16, 17, 17)}}) {
        Options o;
        o.back = c.back;
        CGraphDoc g;
        // The record carries just the background here. The axis colour is the graph's own from
        // before the load, so it has to be set first.
        g.m_axisColor = c.axisBefore;
        ASSERT_TRUE(g.LoadFromBytes(Record(156, o)));
        EXPECT_EQ(g.m_axisColor, c.axisAfter);
    }
}

TEST(GraphFileVersions, AnUnlikelyVersionAsks) {
    for (uint16_t v : {uint16_t{9}, uint16_t{501}}) {
        {
            SCOPED_TRACE(v);
            ScriptedUi ui;
            ui.Answer(MsgAnswer::No);
            // The flag is global: it is cleared first so that a true can only come from this load,
            // and cleared again afterwards so that later tests don't inherit it.
            ProgramErrorFlag = false;
            CGraphDoc g;
            // Shows that a refused load leaves the existing contents alone.
            g.m_graphTitle = "kept";
            EXPECT_FALSE(g.LoadFromBytes(Record(v)));
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{kVersionsQuestion});
            EXPECT_TRUE(ProgramErrorFlag);
            EXPECT_EQ(g.m_graphTitle, "kept");
            EXPECT_EQ(g.GetSignalCount(), 0);
            ProgramErrorFlag = false;
        }
        ScriptedUi ui;
        ui.Answer(MsgAnswer::Yes);
        CGraphDoc g;
        // Yes reads on with the fields as gated for that version.
        EXPECT_TRUE(g.LoadFromBytes(Record(v)));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{kVersionsQuestion});
        // The carried integer lies behind many gated fields, so a 41 shows that the reader kept in
        // step for a version as odd as 9 or 501.
        EXPECT_EQ(g.m_carried.int1, 41);
        EXPECT_EQ(g.m_legendValueFormat, v > 120 ? 1 : 0);
    }
}

TEST(GraphFileVersions, Version93BeginsWithTheResult) {
    // Analysis kind 2 and run 4 are set on the result alone; the graph is expected to take both
    // over from it after the load.
    Ref<CSimulationResult> r(new CSimulationResult(2, nullptr, 4, nullptr, nullptr));
    r->SetIndexSignalValue("frequency", 10.0, 0);
    r->SetSignalValue("v(out)", 1.0, 0, 0);
    // Version 89 also lacks the two words that come in with versions 91 and 92.
    for (uint16_t v : {uint16_t{93}, uint16_t{89}}) {
        SCOPED_TRACE(v);
        Options o;
        o.result = r.Get();
        CGraphDoc g;
        // Set to something other than Cartesian, so that a load which reset the kind would be
        // noticed.
        g.m_graphKind = kGraphPolar;
        ASSERT_TRUE(g.LoadFromBytes(Record(v, o)));
        CSimulationResult* read = g.GetSimulationResult();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetKind(), 2);
        EXPECT_EQ(g.m_analysisKind, 2);
        EXPECT_EQ(g.m_runNumber, 4);
        ASSERT_NE(read->FindSignal("v(out)"), nullptr);
        // No signal array and no view flags: the graph has no plots and
        // keeps the kind it was read into.
        EXPECT_EQ(g.GetSignalCount(), 0);
        EXPECT_EQ(g.m_graphKind, kGraphPolar);
        // Emptied after each pass, so that nothing pending from one version's load is carried into
        // the next.
        PendingResult = {};
    }
}

TEST(GraphFileVersions, OlderRecordsWithoutLaterFields) {
    // Version 10 lies below every gate but has the leading result; 49, 61 and 65 are the first
    // versions with the shared scale, the fonts and the text colours.
    for (uint16_t v : {uint16_t{10}, uint16_t{49}, uint16_t{61}, uint16_t{65}}) {
        SCOPED_TRACE(v);
        CGraphDoc g;
        ASSERT_TRUE(g.LoadFromBytes(Record(v)));
        // Stored behind the fonts and colours, so it comes out as 44 only if each of those gates
        // was judged rightly.
        EXPECT_EQ(g.m_carried.int4, 44);
        EXPECT_EQ(g.m_sharedYScale, v > 48 ? 0 : 1);
        EXPECT_EQ(g.GetSimulationResult(), nullptr);
    }
}
