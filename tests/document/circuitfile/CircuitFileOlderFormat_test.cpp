// Saving in the older formats: a pure digital circuit refused with nothing
// written, positions stored in grid cells whatever the circuit's grid, and
// the document just as it was after the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

using namespace circuitfile;

namespace {

TEST(CircuitFileOlderFormat, APureDigitalCircuitIsRefusedAndNothingIsWritten) {
    ScriptedUi ui;
    CCktDoc doc;
    BuildSample(doc);
    doc.RestoreCircuitMode(0);
    FileVersionScope versions(156, 80);
    Archive ar;
    EXPECT_FALSE(doc.SerializeCircuit(ar));
    EXPECT_TRUE(ar.Bytes().empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Digital circuits can't be stored in Fernhill format.  The way that "
                              "the input and output ports are handled has changed too much."});

    // The later older format takes it.
    FileVersionScope later(156, 128);
    Archive kept;
    EXPECT_TRUE(doc.SerializeCircuit(kept));
    EXPECT_FALSE(kept.Bytes().empty());
}

TEST(CircuitFileOlderFormat, ACircuitOnTheGridComesBackWhereItWas) {
    // The grid the circuit uses does not change the cells the file holds.
    for (int32_t grid : {96, 48}) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        ScriptedUi ui;
        CCktDoc doc;
        BuildSample(doc);
        doc.m_gridSpacing = grid;
        doc.overrideInitialConditions = 1;
        const std::vector<CPoint> before = Positions(doc);
        const double zoom = doc.m_zoomFactor;
        const std::vector<uint8_t> bytes = Save(doc, 80);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[4], 80);
        // The document after the save is the one before it.
        EXPECT_EQ(Positions(doc), before);
        EXPECT_EQ(doc.m_gridSpacing, grid);
        EXPECT_EQ(doc.m_zoomFactor, zoom);

        CCktDoc read;
        ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(ui.Texts());
        EXPECT_EQ(Positions(read), before);
        EXPECT_EQ(read.m_gridSpacing, 96);
        EXPECT_EQ(read.m_zoomFactor, zoom);
        // The file keeps the override flags the way older readers take them.
        EXPECT_EQ(read.overrideDelays, doc.overrideDelays);
        EXPECT_EQ(read.overrideInitialConditions, 1);
    }
}

TEST(CircuitFileOlderFormat, ACircuitOffTheGridLosesNothingInTheDocument) {
    ScriptedUi ui;
    CCktDoc doc;
    BuildSample(doc);
    auto* r1 = static_cast<CPart*>(doc.GetParts().GetAt(0));
    r1->SetPosition(1000, 1010);
    const std::vector<CPoint> before = Positions(doc);
    ASSERT_FALSE(Save(doc, 80).empty());
    EXPECT_EQ(Positions(doc), before);
}

}  // namespace
