// Whole roads from a design file to a circuit that simulates: parts found
// in a parts database made through the stores (through its Eagle map, or
// as the generic two-pin parts), wired by the design's nets; the deck runs
// in ngspice's batch program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NgspiceRaw_support.h"
#include "behaviors/Behavior.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/PrimitiveBehavior.h"
#include "design_support.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/editor_support.h"
#include "interchange/DesignImport.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPin.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/StoreModes.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/symbol_with_pins.h"

namespace design_road_test {

using namespace design;

// The starter database the build makes through the program's stores, with
// the Eagle map rows of the test added.
class DesignRoad : public PartsDbTest {
protected:
    // The base class runs first because the database is copied into its test folder. Working on a
    // copy keeps the rows that tests insert out of the built database. The built-in model types
    // are registered before the parts are opened.
    void SetUp() override {
        PartsDbTest::SetUp();
        CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables());
        const std::string path = (dir / "parts.db").string();
        std::filesystem::copy_file(std::string(Z9_BINARY_DIR) + "/bin/parts.db", path,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenParts(path);
    }
    // The registry is shared by the whole program, so its types are cleared here and the next test
    // registers them afresh.
    void TearDown() override {
        PartsDbTest::TearDown();
        CPrimitiveModelTypeRegistry::App().Clear();
    }
    // Two rows map part names and two map pins. A pin row names no Eagle part and belongs to the
    // part it leads to, here VDC. The minus pin is stored as a bare -, while the divider writes it
    // in apostrophes, so these must come off before the lookup.
    void StoreDividerParts() {
        Exec(
            "INSERT INTO [Eagle Pin Map] ([eagle part name], [eagle pin name], [qk part name], "
            "[qk pin name]) VALUES ('BATTERY', NULL, 'VDC', NULL), "
            "('GND', NULL, 'GROUND', NULL), (NULL, 'PLUS', 'VDC', 'V+'), "
            "(NULL, '-', 'VDC', 'V-')");
    }
    // Supply V1 of 5 V, R1 and R2 of 2k in series from its plus pin (mapped
    // through the Eagle pin map) to ground; the minus pin is written with
    // apostrophes.
    static std::string Divider() {
        // The nets are drawn from pin to pin: MID starts at R1's second pin (40, 60) and ends at
        // R2's first (50, 60). The two GND paths meet at (10, 30), the pin of the ground part,
        // which joins them into one wire.
        return Circuit(
            design::Part("V1", "BATTERY", "5V", {{"PLUS", "1", 10, 60}, {"'-'", "2", 10, 40}}) +
            design::Part("R1", "R-US_0207/10", "2k", {{"1", "1", 30, 60}, {"2", "2", 40, 60}}) +
            design::Part("R2", "R-US_0207/10", "2k", {{"1", "1", 50, 60}, {"2", "2", 60, 60}}) +
            design::Part("GND1", "GND", "GND", {{"GND", "1", 10, 30}}) +
            Net("VCC", {{"V1", "PLUS", "1"}, {"R1", "1", "1"}}, {{10, 60}, {30, 60}}) +
            Net("MID", {{"R1", "2", "2"}, {"R2", "1", "1"}}, {{40, 60}, {50, 60}}) +
            NetOfPaths("GND", {{"R2", "2", "2"}, {"V1", "'-'", "2"}, {"GND1", "GND", "1"}},
                       {{{60, 60}, {60, 30}, {10, 30}}, {{10, 40}, {10, 30}}}));
    }
    CCktDoc doc;
};

TEST_F(DesignRoad, ADividerDesignRunsInTheReferenceEngine) {
    StoreDividerParts();
    LoadFromDesignFile(doc, Divider(), &parts);
    // No answer was queued and no box may appear: V1 and GND1 are found through the map, the
    // resistors as generic parts.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    for (const char* name : {"V1", "R1", "R2", "GND1"}) {
        auto* part = dynamic_cast<CPart*>(doc.FindPartByName(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_NE(part->GetBehavior(), nullptr) << name;
    }
    auto* r1 = dynamic_cast<CPart*>(doc.FindPartByName("R1"));
    EXPECT_EQ(r1->m_origDeviceName, "resistor_generic");
    // Loading leaves the wiring out of date, so it is brought up to date before the deck is made
    // from it.
    ASSERT_TRUE(doc.UpdateWires(false, true, false));
    std::string deck = doc.GenerateDeck(false, -1, 0, false);
    SCOPED_TRACE(deck);
    // ngspice stops reading at .END, so the analysis has to be inserted in front of it. The search
    // runs from the back to find the last one.
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    deck.insert(end, ".op\n");
    const std::string folder = dir.string() + "/";
    const std::vector<PeerPlot> plots = RunPeer(folder, deck);
    ASSERT_EQ(plots.size(), 1u);
    const PeerPlot& plot = plots[0];
    // Without these flags the test would pass if both nodes were missing, since the loop would
    // then compare nothing.
    bool sawMid = false, sawTop = false;
    for (size_t v = 0; v < plot.variables.size(); ++v) {
        std::string name = plot.variables[v];
        // Node names are compared in lower case. The cast is needed because tolower is undefined
        // for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const double value = plot.values[v][0].real();
        if (name == "v(mid)" || name == "mid") {
            // Equal resistors halve the supply: 5 V * 2k / (2k + 2k) = 2.5 V.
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

TEST_F(DesignRoad, TwoPinPartsWithoutOwnPartTakeTheGenericOnes) {
    struct Case {
        const char* device;
        const char* value;
        const char* part;  // empty: the Eagle drawing without model
        // The number of boxes the load shows, each answered Yes. The last row expects two because
        // its pins 1 and 2 are not the mapped pins of VDC; the part still keeps its model.
        int asks;
    } cases[] = {
        {"R-US_0207/10", "4k7", "resistor_generic", 0},
        {"C-EU025", "10n", "capacitor", 0},
        {"L-US", "1u", "inductor", 0},
        {"LED5MM", "red", "", 1},
        // Ports are never looked up, even under a device name of the map.
        {"BATTERY", "input", "", 1},
        {"BATTERY", "OUTPUT", "", 1},
        // Found through the map, but its pins are not the Eagle part's.
        {"BATTERY", "5V", "VDC", 2},
    };
    StoreDividerParts();
    for (const Case& c : cases) {
        ScriptedUi local;
        for (int i = 0; i < c.asks; ++i) local.Answer(MsgAnswer::Yes);
        CCktDoc circuit;
        LoadFromDesignFile(circuit,
                           Circuit(design::Part("P1", c.device, c.value,
                                                {{"1", "1", 10, 50}, {"2", "2", 20, 50}})),
                           &parts);
        auto* part = dynamic_cast<CPart*>(circuit.FindPartByName("P1"));
        ASSERT_NE(part, nullptr) << c.device;
        EXPECT_EQ(part->m_origDeviceName, c.part) << c.device;
        EXPECT_EQ(part->GetBehavior() != nullptr, *c.part != 0) << c.device;
        EXPECT_EQ(local.Texts().size(), static_cast<size_t>(c.asks)) << c.device;
        // The generic parts take the design's value as parameter 1 and keep its spelling, such as
        // 4k7. VDC is not checked for its value here.
        if (*c.part != 0 && std::string(c.part) != "VDC") {
            CValue value;
            ASSERT_NE(dynamic_cast<CPrimitiveBehavior*>(part->GetBehavior()), nullptr);
            static_cast<CPrimitiveBehavior*>(part->GetBehavior())->GetParamValue(1, value);
            EXPECT_EQ(value.GetText(), c.value) << c.device;
        }
    }
}

TEST_F(DesignRoad, AngleAndMirrorGiveTheRotationCode) {
    struct Case {
        const char* angle;
        int mirror;
        int rotation;
    } cases[] = {{"0", 0, 0},  {"90", 0, 3},  {"180", 0, 2}, {"270", 0, 1},
                 {"90", 1, 1}, {"270", 1, 3}, {"180", 1, 2}, {"45", 0, 0}};
    // Unmirrored, the code counts quarter turns backwards as 4 - angle / 90, so 90 gives 3 and 270
    // gives 1. Mirroring swaps these two. 180 gives 2 either way, and 45, which is no quarter
    // turn, gives 0.
    for (const Case& c : cases) {
        CCktDoc circuit;
        const std::string extra = Prop("angle", c.angle) + Prop("mirror", std::to_string(c.mirror));
        LoadFromDesignFile(
            circuit,
            Circuit(design::Part("R1", "R-US_", "1k", {{"1", "1", 10, 50}, {"2", "2", 20, 50}}, 1,
                                 "G$1", extra)),
            &parts);
        auto* part = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->m_rotation, c.rotation) << c.angle << " " << c.mirror;
    }
}

TEST_F(DesignRoad, AnUpdateAsksTheValueQuestionAndKeepsNoOldWiring) {
    StoreDividerParts();
    LoadFromDesignFile(doc, Divider(), &parts);
    const int segmentsBefore = doc.GetSegments().GetSize();
    // The count must be above 0, or the comparison after the update could pass on an empty
    // drawing.
    ASSERT_GT(segmentsBefore, 0);
    // R2's value changes and the MID net is drawn differently.
    std::string changed = Divider();
    // R1 holds "2k" too, so the search starts at the first R2. The replacements are as long as the
    // old value, so the same position serves for the second change.
    const size_t at = changed.find("\"2k\"", changed.find("R2"));
    changed.replace(at, 4, "\"3k\"");
    ui.Answer(MsgAnswer::No);
    // One question is expected, because the other parts come in with unchanged values and are not
    // asked about.
    ASSERT_TRUE(UpdateFromDesignFile(doc, changed, &parts));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Part R2.  Current value 2k.  Incoming Value 3k.  Replace current "
                              "value with Incoming?"});
    auto* r2 = dynamic_cast<CPart*>(doc.FindPartByName("R2"));
    ASSERT_NE(r2, nullptr);
    CValue value;
    static_cast<CPrimitiveBehavior*>(r2->GetBehavior())->GetParamValue(1, value);
    EXPECT_EQ(value.GetText(), "2k");
    // A part added anew instead of being matched by its name would raise this count above 4.
    EXPECT_EQ(doc.CountParts(), 4);
    // The wiring is the design's alone.
    int wires = 0;
    // Null entries of the list are not counted. The three wires expected are VCC, MID and GND;
    // wires left over from the first load would add to them.
    for (CElementInList* e : doc.GetWires()) wires += e != nullptr;
    EXPECT_EQ(wires, 3);
    EXPECT_EQ(doc.GetSegments().GetSize(), segmentsBefore);
    // Answered Yes the incoming value is taken.
    ui.Answer(MsgAnswer::Yes);
    // R2 still holds 2k after the No, so an incoming 4k raises the question again.
    changed.replace(at, 4, "\"4k\"");
    ASSERT_TRUE(UpdateFromDesignFile(doc, changed, &parts));
    // The part is looked up again so that the check does not rest on the old object outliving the
    // update.
    r2 = dynamic_cast<CPart*>(doc.FindPartByName("R2"));
    static_cast<CPrimitiveBehavior*>(r2->GetBehavior())->GetParamValue(1, value);
    EXPECT_EQ(value.GetText(), "4k");
}

TEST_F(DesignRoad, TheImportedDesignDrawsOnTheSchematic) {
    StoreDividerParts();
    // The view is opened on the still empty document, so the parts have to reach a view that
    // already exists.
    ViewOn shown(doc);
    LoadFromDesignFile(doc, Divider(), &parts);
    ScriptedUi quiet;
    shown.view.CopyPicture(true);
    // CopyPicture puts the drawing on the clipboard, and it is read back from there as SVG text in
    // which the part names can be searched.
    const std::string svg = Ui::LastClipboardPicture();
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("R1"), std::string::npos);
    EXPECT_NE(svg.find("GND1"), std::string::npos);
    // Where a developer wants to look at it.
    if (const char* folder = std::getenv("Z9_PICTURE_DIR"))
        std::ofstream(std::string(folder) + "/imported-divider.svg") << svg;
}

}  // namespace design_road_test
