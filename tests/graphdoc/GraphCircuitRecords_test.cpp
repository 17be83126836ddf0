// Graph copies kept in the circuit file: their records, the three blocks of
// settings each copy keeps with the circuit, by file version, and a save of
// a reopened circuit that gives the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "GraphDocTesting.h"
#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "platform/Archive.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"

using namespace circuitfile;

namespace {

double RecordsRamp(const std::string& name, double t) { return name == "v(a)" ? t : 2 * t; }

// The circuit's engine interface keeps a copy of a transient graph with a
// shown and a hidden plot and settings that differ from the defaults.
CGraphDoc* StoreCopy(CCktDoc& doc, CGraphDoc& graph, CSimulationResult& result) {
    graph.AdoptResult(&result);
    graph.m_analysisKind = 3;
    // The plots are added silently and without a warning, so a refusal here would show no message.
    TSignal* a = graph.AddSignal(result.FindSignal("v(a)"), true, false, false);
    TSignal* b = graph.AddSignal(result.FindSignal("v(b)"), true, false, false);
    // The colour and the hidden flag are set before the copy is made, so they have to pass through
    // StoreGraphCopy as well as the file. The settings further down are set on the copy itself and
    // have only the file to pass through.
    a->SetColor(RGB(200, 10, 10));
    b->SetShown(0);
    CGraphDoc* copy = doc.GetSimIF()->StoreGraphCopy(&graph);
    copy->m_frameShowCmd = 3;
    copy->m_impedanceGrid = 0;
    copy->m_admittanceGrid = 1;
    copy->m_impedanceGridColor = RGB(1, 2, 3);
    copy->m_admittanceGridColor = RGB(4, 5, 6);
    copy->m_overrideXLabel = 0;
    copy->m_overrideYLabel = 0;
    copy->m_autoAxisLimits = 0;
    // The border differs clearly from both the background and the axis colour. A test can then
    // tell a border that was read from one taken over from the axis, and it is not changed for
    // being too close to the background.
    copy->m_backColor = RGB(255, 255, 255);
    copy->m_axisColor = RGB(20, 20, 20);
    copy->m_borderColor = RGB(0, 0, 200);
    return copy;
}

// The messages come first so that they exist before the document is built and outlive it. The
// graph is declared after the result and is destroyed before it. The copy is a borrowed pointer,
// usable only while the document keeps it.
struct Circuit {
    Circuit() {
        BuildSample(doc);
        result = MakeTransientResult(0, {0, 1, 2}, {"v(a)", "v(b)"}, RecordsRamp);
        copy = StoreCopy(doc, graph, *result);
    }
    ScriptedUi ui;
    CCktDoc doc;
    Ref<CSimulationResult> result;
    CGraphDoc graph;
    CGraphDoc* copy = nullptr;
};

// Null means either no copy or more than one, so a caller's null check also proves that there is
// exactly one.
CGraphDoc* OnlyCopy(CCktDoc& doc) {
    const std::vector<CGraphDoc*>& copies = doc.GetSimIF()->GetGraphCopies();
    return copies.size() == 1 ? copies.front() : nullptr;
}

}  // namespace

TEST(GraphCircuitRecords, ACopyComesBackWithItsPlotsAndSettings) {
    Circuit c;
    const std::vector<uint8_t> bytes = Save(c.doc);
    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(c.ui.Texts());
    CGraphDoc* copy = OnlyCopy(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_analysisKind, 3);
    EXPECT_EQ(copy->m_graphKind, kGraphCartesian);
    TSignal* a = copy->FindSignal("v(a)");
    TSignal* b = copy->FindSignal("v(b)");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetColor(), RGB(200, 10, 10));
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(copy->m_frameShowCmd, 3);
    EXPECT_EQ(copy->m_impedanceGrid, 0);
    EXPECT_EQ(copy->m_admittanceGrid, 1);
    EXPECT_EQ(copy->m_impedanceGridColor, RGB(1, 2, 3));
    EXPECT_EQ(copy->m_admittanceGridColor, RGB(4, 5, 6));
    EXPECT_EQ(copy->m_overrideXLabel, 0);
    EXPECT_EQ(copy->m_overrideYLabel, 0);
    EXPECT_EQ(copy->m_autoAxisLimits, 0);
    EXPECT_EQ(copy->m_borderColor, RGB(0, 0, 200));
    EXPECT_TRUE(c.ui.Texts().empty());
}

// Since the copy's settings differ from the defaults, one that was lost on reading would be
// written back as its default and change the bytes. The second round checks that a file saved from
// a reopened circuit is stable too.
TEST(GraphCircuitRecords, AReopenedCircuitSavesToTheSameBytes) {
    Circuit c;
    const std::vector<uint8_t> first = Save(c.doc);
    CCktDoc read;
    ASSERT_TRUE(Open(read, first));
    const std::vector<uint8_t> second = Save(read);
    EXPECT_EQ(first, second);
    CCktDoc again;
    ASSERT_TRUE(Open(again, second));
    EXPECT_EQ(Save(again), second);
}

// Which blocks a circuit of each version restores; what it leaves keeps the
// defaults of a new copy.
TEST(GraphCircuitRecords, TheBlocksFollowTheFileVersion) {
    struct Case {
        uint16_t version;
        bool block1, block2, block3, border;
    };
    // The versions lie on both sides of each change: block 1 is missing at 127 and there at 128,
    // block 2 arrives between 139 and 140, block 3 between 150 and 152, and the border colour
    // between 152 and 153.
    const Case cases[] = {
        {127, false, false, false, false}, {128, true, false, false, false},
        {139, true, false, false, false},  {140, true, true, false, false},
        {150, true, true, false, false},   {152, true, true, true, false},
        {153, true, true, true, true},     {156, true, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        Circuit c;
        const std::vector<uint8_t> bytes = WriteVersion(c.doc, k.version);
        CCktDoc read;
        ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(c.ui.Texts());
        CGraphDoc* copy = OnlyCopy(read);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->FindSignal("v(a)"), nullptr);
        // The defaults are taken from a new graph instead of being written out, so changing a
        // default does not break this test.
        const CGraphDoc fresh;
        EXPECT_EQ(copy->m_frameShowCmd, k.block1 ? 3 : fresh.m_frameShowCmd);
        EXPECT_EQ(copy->m_impedanceGrid, k.block1 ? 0 : fresh.m_impedanceGrid);
        EXPECT_EQ(copy->m_admittanceGrid, k.block1 ? 1 : fresh.m_admittanceGrid);
        EXPECT_EQ(copy->m_impedanceGridColor, k.block1 ? RGB(1, 2, 3) : fresh.m_impedanceGridColor);
        EXPECT_EQ(copy->m_overrideXLabel, k.block2 ? 0 : fresh.m_overrideXLabel);
        EXPECT_EQ(copy->m_overrideYLabel, k.block2 ? 0 : fresh.m_overrideYLabel);
        EXPECT_EQ(copy->m_autoAxisLimits, k.block3 ? 0 : fresh.m_autoAxisLimits);
        // The border has three outcomes. Version 153 restores (0, 0, 200); version 152 has block 3
        // but no border of its own, so the border takes the axis colour; version 150 has neither
        // and keeps the default.
        if (k.border)
            EXPECT_EQ(copy->m_borderColor, RGB(0, 0, 200));
        else if (k.block3)
            EXPECT_EQ(copy->m_borderColor, copy->m_axisColor);
        else
            EXPECT_EQ(copy->m_borderColor, fresh.m_borderColor);
    }
}

TEST(GraphCircuitRecords, ABorderLostInTheBackgroundIsInverted) {
    Circuit c;
    // The background is white, so this border is only 5 away from it in each channel. Inverting
    // gives 255 - 250 = 5, the dark colour expected after the reopen.
    c.copy->m_borderColor = RGB(250, 250, 250);
    CCktDoc read;
    ASSERT_TRUE(Open(read, Save(c.doc)));
    ASSERT_NE(OnlyCopy(read), nullptr);
    EXPECT_EQ(OnlyCopy(read)->m_borderColor, RGB(5, 5, 5));
}

TEST(GraphCircuitRecords, ACircuitWithoutCopiesKeepsNone) {
    ScriptedUi ui;
    CCktDoc doc;
    BuildSample(doc);
    const std::vector<uint8_t> bytes = Save(doc);
    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_TRUE(read.GetSimIF()->GetGraphCopies().empty());
    EXPECT_EQ(Save(read), bytes);
}

// ---- digital traces in the copies ----------------------------------------------------------

namespace {

// The search relies on the class name standing as plain text in the file once a recorded change is
// stored. The old fixture further down proves that it finds one.
bool HoldsChanges(const std::vector<uint8_t>& bytes) {
    const std::string name = "CPortChange";
    return std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) != bytes.end();
}

// Null covers both a name the graph does not have and a signal that is not a TDigitalSignal.
TDigitalSignal* TraceOf(const CGraphDoc& graph, const std::string& name) {
    return dynamic_cast<TDigitalSignal*>(graph.FindDigitalSignal(name));
}

// A timing table of a run `clocks` clock periods long, closed: the copy
// the circuit keeps of it.
struct ClosedTable {
    explicit ClosedTable(int clocks) {
        TDigitalSignal* clk = results.AddSignal("CLK", 1, -1, 1);
        TDigitalSignal* q = results.AddSignal("Q0", 1, -1, 1);
        // The clock changes every 500, from 0 to 1 and back, and Q0 changes 20 after every second
        // rising edge. With 10 clocks that makes 20 changes of CLK, and 5 of Q0 at 520, 2520,
        // 4520, 6520 and 8520 with the values 0, 1, 0, 1, 0.
        for (int i = 0; i < 2 * clocks; ++i) {
            clk->AppendChange(i * 500, i % 2, 0, 3, 0);
            if (i % 4 == 1) q->AppendChange(i * 500 + 20, (i / 4) % 2, 0, 3, 0);
        }
        table.m_graphKind = kGraphTable;
        table.AddDigitalSignal(clk);
        table.AddDigitalSignal(q);
        // The settings go on the trace found in the table, since the table is what gets copied,
        // and they must be in place before StoreGraphCopy is called.
        TDigitalSignal* shownClk = TraceOf(table, "CLK");
        shownClk->SetColor(RGB(200, 0, 0));
        shownClk->busMode = kTraceHex;
        // Hidden in the table: its plot flag stays, as Hide All leaves it.
        TraceOf(table, "Q0")->shown = 0;
        copy = doc.GetSimIF()->StoreGraphCopy(&table);
    }
    // This body runs before any member is destroyed, so the table is detached from its digital
    // results while both still exist.
    ~ClosedTable() { table.SetDigitalResults(nullptr, {}); }
    ScriptedUi ui;
    CCktDoc doc;
    // The table outlives the results, which let go of their graphs' traces.
    CGraphDoc table;
    CDigitalSimResDoc results;
    CGraphDoc* copy = nullptr;
};

}  // namespace

// The copy of a closed table keeps how each trace is shown, never what it
// recorded: the circuit file is as long after a long run as after a short
// one, and the table's own traces keep their history.
TEST(GraphCircuitRecords, ACopyOfTracesKeepsTheirSettingsOnly) {
    ClosedTable shortRun(10);
    ClosedTable longRun(5000);
    for (ClosedTable* run : {&shortRun, &longRun}) {
        ASSERT_NE(run->copy, nullptr);
        TDigitalSignal* clk = TraceOf(*run->copy, "CLK");
        TDigitalSignal* q = TraceOf(*run->copy, "Q0");
        ASSERT_TRUE(clk != nullptr && q != nullptr);
        EXPECT_EQ(clk->History().Size(), 0u);
        EXPECT_EQ(q->History().Size(), 0u);
        // The copy has a history object of its own, so its being empty takes nothing from the
        // table's trace.
        EXPECT_NE(&clk->History(), &TraceOf(run->table, "CLK")->History());
        EXPECT_GT(TraceOf(run->table, "CLK")->History().Size(), 0u);
        EXPECT_EQ(clk->GetColor(), RGB(200, 0, 0));
        EXPECT_EQ(clk->busMode, kTraceHex);
        EXPECT_TRUE(clk->IsShown());
        EXPECT_EQ(q->shown, 0);
        EXPECT_FALSE(q->IsShown()) << "the copy's plot flag follows the trace's shown flag";
    }
    const std::vector<uint8_t> shortBytes = Save(shortRun.doc);
    const std::vector<uint8_t> longBytes = Save(longRun.doc);
    // The long run records 500 times as many changes as the short one, so a history kept in the
    // copy would show in the length.
    EXPECT_EQ(longBytes.size(), shortBytes.size());
    EXPECT_FALSE(HoldsChanges(longBytes));

    CCktDoc read;
    ASSERT_TRUE(Open(read, longBytes));
    CGraphDoc* copy = OnlyCopy(read);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(TraceOf(*copy, "CLK"), nullptr);
    EXPECT_EQ(TraceOf(*copy, "CLK")->GetColor(), RGB(200, 0, 0));
    EXPECT_EQ(Save(read), longBytes);
}

// A circuit written while copies kept their traces' histories still opens
// with its copies' settings, and saved again it no longer holds the
// histories.
TEST(GraphCircuitRecords, ACircuitWithHistoriesInItsCopiesOpensAndSavesWithout) {
    const std::string fixture =
        std::string(Z9_FIXTURES_DIR) + "/graphdoc/trace-history-in-copy.ckt";
    const std::vector<uint8_t> written = Archive::ReadFile(fixture);
    // Without this check, a fixture that held no histories would let the later checks for their
    // absence pass without proving anything.
    ASSERT_TRUE(HoldsChanges(written));
    ScriptedUi ui;
    CCktDoc read;
    ASSERT_TRUE(read.OnOpenDocument(fixture)) << ::testing::PrintToString(ui.Texts());
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    CGraphDoc* copy = OnlyCopy(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_graphKind, kGraphTable);
    TDigitalSignal* clk = TraceOf(*copy, "CLK");
    ASSERT_NE(clk, nullptr);
    ASSERT_NE(TraceOf(*copy, "Q0"), nullptr);
    EXPECT_EQ(clk->GetColor(), RGB(200, 0, 0));
    EXPECT_EQ(clk->History().Size(), 0u);

    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    const std::string saved = (std::filesystem::temp_directory_path() /
                               ("z9_history_copy_" + std::to_string(::getpid()) + ".ckt"))
                                  .string();
    ASSERT_TRUE(read.OnSaveDocument(saved));
    const std::vector<uint8_t> again = Archive::ReadFile(saved);
    std::filesystem::remove(saved);
    EXPECT_FALSE(HoldsChanges(again));
    EXPECT_LT(again.size(), written.size());
    // Opening the smaller file once more shows that dropping the histories left a readable circuit
    // whose copy still has its traces.
    CCktDoc reread;
    ASSERT_TRUE(Open(reread, again));
    ASSERT_NE(OnlyCopy(reread), nullptr);
    EXPECT_NE(TraceOf(*OnlyCopy(reread), "CLK"), nullptr);
}
