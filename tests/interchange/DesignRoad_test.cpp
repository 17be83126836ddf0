// Whole roads from a design file to a circuit that simulates: parts found
// in a parts database made through the stores (through its Eagle map, or
// as the generic two-pin parts), wired by the design's nets; the deck runs
// in ngspice's batch program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "NgspiceRaw_support.h"
#include "behaviors/Behavior.h"
#include "behaviors/BuiltInTypes_support.h"
#include "design_support.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "interchange/DesignImport.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/PartTemplate.h"
#include "parts/PartPin.h"
#include "partsdb/StoreModes.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"

namespace design_road_test {

using namespace design;

// The starter database the build makes through the program's stores, with
// the Eagle map rows of the test added.
class DesignRoad : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables());
        const std::string path = (dir / "parts.db").string();
        std::filesystem::copy_file(std::string(Z9_BINARY_DIR) + "/bin/parts.db", path,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenParts(path);
    }
    void TearDown() override {
        PartsDbTest::TearDown();
        CPrimitiveModelTypeRegistry::App().Clear();
    }
    void StoreDividerParts() {
        Exec("INSERT INTO [Eagle Pin Map] ([eagle part name], [eagle pin name], [qk part name], "
             "[qk pin name]) VALUES ('BATTERY', NULL, 'VDC', NULL), "
             "('GND', NULL, 'GROUND', NULL), (NULL, 'PLUS', 'VDC', 'V+'), "
             "(NULL, '-', 'VDC', 'V-')");
    }
    // Supply V1 of 5 V, R1 and R2 of 2k in series from its plus pin (mapped
    // through the Eagle pin map) to ground; the minus pin is written with
    // apostrophes.
    static std::string Divider() {
        return Circuit(
            design::Part("V1", "BATTERY", "5V", {{"PLUS", "1", 10, 60}, {"'-'", "2", 10, 40}}) +
            design::Part("R1", "R-US_0207/10", "2k", {{"1", "1", 30, 60}, {"2", "2", 40, 60}}) +
            design::Part("R2", "R-US_0207/10", "2k", {{"1", "1", 50, 60}, {"2", "2", 60, 60}}) +
            design::Part("GND1", "GND", "GND", {{"GND", "1", 10, 30}}) +
            Net("VCC", {{"V1", "PLUS", "1"}, {"R1", "1", "1"}}, {{10, 60}, {30, 60}}) +
            Net("MID", {{"R1", "2", "2"}, {"R2", "1", "1"}}, {{40, 60}, {50, 60}}) +
            NetOfPaths("GND",
                       {{"R2", "2", "2"}, {"V1", "'-'", "2"}, {"GND1", "GND", "1"}},
                       {{{60, 60}, {60, 30}, {10, 30}}, {{10, 40}, {10, 30}}}));
    }
    CCktDoc doc;
};

TEST_F(DesignRoad, ADividerDesignRunsInTheReferenceEngine) {
    StoreDividerParts();
    LoadFromDesignFile(doc, Divider(), &parts);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    for (const char* name : {"V1", "R1", "R2", "GND1"}) {
        auto* part = dynamic_cast<CPart*>(doc.FindPartByName(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_NE(part->GetBehavior(), nullptr) << name;
    }
    auto* r1 = dynamic_cast<CPart*>(doc.FindPartByName("R1"));
    EXPECT_EQ(r1->m_origDeviceName, "resistor_generic");
    ASSERT_TRUE(doc.UpdateWires(false, true, false));
    std::string deck = doc.GenerateDeck(false, -1, 0, false);
    SCOPED_TRACE(deck);
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    deck.insert(end, ".op\n");
    const std::string folder = dir.string() + "/";
    const std::vector<PeerPlot> plots = RunPeer(folder, deck);
    ASSERT_EQ(plots.size(), 1u);
    const PeerPlot& plot = plots[0];
    bool sawMid = false, sawTop = false;
    for (size_t v = 0; v < plot.variables.size(); ++v) {
        std::string name = plot.variables[v];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const double value = plot.values[v][0].real();
        if (name == "v(mid)" || name == "mid") {
            EXPECT_NEAR(value, 2.5, 1e-4);
            sawMid = true;
        }
        if (name == "v(vcc)" || name == "vcc") {
            EXPECT_NEAR(value, 5.0, 1e-4);
            sawTop = true;
        }
    }
    EXPECT_TRUE(sawMid);
    EXPECT_TRUE(sawTop);
}

}  // namespace design_road_test
