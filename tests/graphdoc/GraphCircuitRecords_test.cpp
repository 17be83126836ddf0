// Graph copies kept in the circuit file: their records, the three blocks of
// settings each copy keeps with the circuit, by file version, and a save of
// a reopened circuit that gives the same bytes.
#include <gtest/gtest.h>

#include "GraphDocTesting.h"
#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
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
    TSignal* a = graph.AddSignal(result.FindSignal("v(a)"), true, false, false);
    TSignal* b = graph.AddSignal(result.FindSignal("v(b)"), true, false, false);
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
    copy->m_backColor = RGB(255, 255, 255);
    copy->m_axisColor = RGB(20, 20, 20);
    copy->m_borderColor = RGB(0, 0, 200);
    return copy;
}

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
        const CGraphDoc fresh;
        EXPECT_EQ(copy->m_frameShowCmd, k.block1 ? 3 : fresh.m_frameShowCmd);
        EXPECT_EQ(copy->m_impedanceGrid, k.block1 ? 0 : fresh.m_impedanceGrid);
        EXPECT_EQ(copy->m_admittanceGrid, k.block1 ? 1 : fresh.m_admittanceGrid);
        EXPECT_EQ(copy->m_impedanceGridColor, k.block1 ? RGB(1, 2, 3) : fresh.m_impedanceGridColor);
        EXPECT_EQ(copy->m_overrideXLabel, k.block2 ? 0 : fresh.m_overrideXLabel);
        EXPECT_EQ(copy->m_overrideYLabel, k.block2 ? 0 : fresh.m_overrideYLabel);
        EXPECT_EQ(copy->m_autoAxisLimits, k.block3 ? 0 : fresh.m_autoAxisLimits);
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
