// The Eagle schematic script: part commands with their rotations,
// libraries and values, nets along the drawn wires (a T junction starts a
// second net command, a long net is written whole), sheets per page.
#include "interchange/EagleSchematic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "interchange/PcbExport.h"
#include "model/ExtPin.h"
#include "model/Node.h"
#include "model/Vertex.h"
#include "model/segment_support.h"
#include "pcb_circuit_support.h"
#include "platform/ScriptedUi.h"

namespace eagle_schematic_test {

namespace fs = std::filesystem;

// Each test gets a fresh document with a scripted user interface standing in for message boxes.
// The helpers draw parts and wires into doc, and the Eagle writers' text is then compared with
// what Eagle should read. ui is declared before doc, so it is constructed first and outlives the
// document.
class EagleSchematic : public ::testing::Test {
protected:
    // Gives a part whose sole pin serves as a net's end. Its device name is set by hand, since it
    // becomes the part name in the add command; RotationsAndMirrors replaces it.
    CPart* OnePin(const std::string& name, int32_t x, int32_t y) {
        CPart* part = pcb::Place(doc, pcb::Subcircuit("P", {"1"}), name, x, y);
        part->m_deviceName = "PIN";
        return part;
    }
    CVertex* PinAt(CPart* part) { return part->GetExtPin(0)->GetVertex(); }
    CVertex* Vertex(int32_t x, int32_t y) {
        CVertex* v = nullptr;
        doc.AddVertexAt(x, y, v, false, -1);
        return v;
    }
    // Wires are brought up to date before the nodes are rebuilt, because the search relies on each
    // node's wires. If several nodes have wires the last one wins, so a caller must draw a single
    // net; with none the result is null.
    const CNode* OnlyNodeWithWires() {
        doc.UpdateWires(false, true, false);
        doc.RebuildNodes();
        const CNode* found = nullptr;
        for (CElementInList* e : doc.GetNodes()) {
            auto* node = dynamic_cast<CNode*>(e);
            if (node != nullptr && !node->wires.empty()) found = node;
        }
        return found;
    }
    ScriptedUi ui;
    CCktDoc doc;
    std::string errors;
};

TEST_F(EagleSchematic, ATJunctionStartsASecondNetCommandAtTheJunction) {
    CPart* a = OnePin("P1", 0, 0);
    CPart* b = OnePin("P2", 1920, 0);
    CPart* c = OnePin("P3", 960, 960);
    // Positions are read from the pins, not from the parts' coordinates, so the test does not
    // depend on where the symbol puts its pin.
    const CPoint pa = PinAt(a)->GetPosition(), pb = PinAt(b)->GetPosition();
    const CPoint pc = PinAt(c)->GetPosition();
    ASSERT_EQ(pa.y, pb.y);
    // The junction lies below or above P3's pin on the line from P1 to P2, which keeps P1 to P2
    // straight and makes the third branch meet it at a right angle.
    CVertex* junction = Vertex(pc.x, pa.y);
    AddSegmentBetween(doc, PinAt(a), junction);
    AddSegmentBetween(doc, junction, PinAt(b));
    AddSegmentBetween(doc, junction, PinAt(c));
    const CNode* node = OnlyNodeWithWires();
    ASSERT_NE(node, nullptr);
    const int h = 9600;
    // Builds a point as the script writes it: 960 units make one, and y is turned over because
    // Eagle's y grows upward. With h = 9600, the point (1920, 960) becomes " (2.00 9.00)".
    auto at = [&](const CPoint& p) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " (%.2f %.2f)", p.x / 960.0, (h - p.y) / 960.0);
        return std::string(buffer);
    };
    const std::string n = node->name;
    const std::string j = at(junction->GetPosition());
    // The leading blank of at() adds to the one after the name, so the first command has two
    // blanks before its first point and the second command has one.
    EXPECT_EQ(WriteEagleNet(doc, *node, h, false, CRect(), 0, 0),
              "net " + n + " " + at(pa) + j + at(pb) + ";\nnet " + n + j + at(pc) + ";\n");
}

TEST_F(EagleSchematic, StraightRunsOfBendsAreOnePointAndALongNetIsWrittenWhole) {
    CPart* a = OnePin("P1", 0, 0);
    // P2 starts on top of P1 and is moved once the staircase's end is known.
    CPart* b = OnePin("P2", 0, 0);
    const CPoint pa = PinAt(a)->GetPosition();
    // A staircase of 40000 steps: every bend turns, so each is a point of
    // its own; a straight piece with a bend in its middle is one segment.
    CVertex* last = PinAt(a);
    int32_t x = pa.x, y = pa.y;
    constexpr int kSteps = 20000;
    for (int i = 0; i < kSteps; ++i) {
        CVertex* across = Vertex(x + 96, y);
        AddSegmentBetween(doc, last, across);
        // Halfway down the vertical piece, so it lies in line with its neighbours and must not
        // appear as a point.
        CVertex* middle = Vertex(x + 96, y + 48);
        AddSegmentBetween(doc, across, middle);
        CVertex* down = Vertex(x + 96, y + 96);
        AddSegmentBetween(doc, middle, down);
        last = down;
        x += 96;
        y += 96;
    }
    // Shifts P2 by the distance its pin is off, which lands the pin exactly on the last bend. The
    // joining segment then has no length and adds no point to the count.
    b->Offset(x - PinAt(b)->x, y - PinAt(b)->y);
    AddSegmentBetween(doc, last, PinAt(b));
    doc.wiringOutOfDate = true;
    const CNode* node = OnlyNodeWithWires();
    ASSERT_NE(node, nullptr);
    const std::string net = WriteEagleNet(doc, *node, 0, false, CRect(), 0, 0);
    // The pin, then two points per step (the middle bend is passed over).
    size_t points = 0;
    // Every point opens one parenthesis, so counting them counts points: 1 + 2 * 20000 = 40001.
    for (size_t at = net.find('('); at != std::string::npos; at = net.find('(', at + 1)) ++points;
    EXPECT_EQ(points, 1 + 2 * static_cast<size_t>(kSteps)) << net.substr(0, 200);
    EXPECT_EQ(net.rfind("net ", 0), 0u);
    EXPECT_EQ(net.find(";\nnet"), std::string::npos);
}

// The program's quarter turns run against Eagle's angles, so one turn is R270 and three are R90. A
// vertical flip adds M; a horizontal one adds M and a half turn, so 270 + 180 gives MR90. Both
// flips cancel the mirror and leave the half turn, R90. The blanks around each text keep " R90 "
// from matching inside " MR90 ".
TEST_F(EagleSchematic, RotationsAndMirrorsTakeEaglesAngles) {
    struct {
        int rotation, flipH, flipV;
        const char* text;
    } cases[] = {
        {0, 0, 0, " R0 "},   {1, 0, 0, " R270 "},  {2, 0, 0, " R180 "}, {3, 0, 0, " R90 "},
        {1, 1, 0, " MR90 "}, {1, 0, 1, " MR270 "}, {1, 1, 1, " R90 "},
    };
    CPart* part = OnePin("Q1", 960, 960);
    part->m_deviceName = "DEV";
    for (const auto& c : cases) {
        part->m_rotation = static_cast<int16_t>(c.rotation);
        part->m_flipHorizontal = static_cast<int16_t>(c.flipH);
        part->m_flipVertical = static_cast<int16_t>(c.flipV);
        const std::string command = WriteEagleAddCommand(*part, 9600, 0, 0, 0, errors);
        EXPECT_NE(command.find(c.text), std::string::npos) << command;
    }
}

TEST_F(EagleSchematic, APartWithoutEagleDataGetsAGeneratedLibraryAndItsValue) {
    CPart* r1 = pcb::Place(doc, circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
    static_cast<CPrimitiveBehavior*>(r1->GetBehavior())->FindSettableParam(1)->Parse("1k");
    r1->m_familyName = "Resistors";
    pcb::Instance(doc, "R1", "RES", {r1}, "AXIAL400", 2, {},
                  {pcb::Entry("R+", "A", "1", "PAS"), pcb::Entry("R-", "A", "2", "PAS")}, "");
    // Unlike R1, the marker has no package instance, which leads to the Dummy_ prefix and the
    // nopkgs library.
    CPart* marker = pcb::Place(doc, circuitfile::FactoryModel(kClassGround), "GND1", 1920, 960);
    marker->m_deviceName = "GROUND";
    doc.wiringOutOfDate = true;
    const std::string script = WriteEagleSchematicScript(doc, EaglePageGrid{}, errors);
    // rfind from position 0 matches at the very start or not at all, so this fixes the script's
    // opening.
    EXPECT_EQ(script.rfind("set auto_end_net off;\nadd 'R1' RES@qk_parts_Resistors R0 (", 0), 0u)
        << script;
    EXPECT_NE(script.find(";\n\nValue R1 1k;\n"), std::string::npos) << script;
    EXPECT_NE(script.find("add 'Dummy_GND1' GROUND@qk_parts_nopkgs_ R0 ("), std::string::npos)
        << script;
    EXPECT_NE(script.find("\nset wire_bend 2;\n"), std::string::npos);
    EXPECT_EQ(script.substr(script.size() - 7), "\nuse *\n");
}

TEST_F(EagleSchematic, TwoPagesGiveTwoSheetsOnYesAndOneOnNo) {
    OnePin("P1", 960, 960);
    // A page 700 wide spans 8 * 700 = 5600 circuit units, so x = 6560 is 960 into the second page,
    // as P1 is into the first.
    OnePin("P2", 8 * 700 + 960, 960);
    const EaglePageGrid grid{700, 900, 0, 0, 2, 1};
    ui.Answer(MsgAnswer::Yes);
    const std::string two = WriteEagleSchematicScript(doc, grid, errors);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "circuit goes over one page.  Would you like to place the separate "
                              "v9 ivova pages onto separate eagle sheets.?"});
    // Must hold before going on: without the marker, the substr below would take the whole script
    // as the first sheet.
    ASSERT_NE(two.find("Edit .s2;\n"), std::string::npos) << two;
    const std::string first = two.substr(0, two.find("Edit .s2;\n"));
    EXPECT_NE(first.find("'Dummy_P1'"), std::string::npos) << two;
    EXPECT_EQ(first.find("'Dummy_P2'"), std::string::npos) << two;
    EXPECT_NE(two.find("'Dummy_P2'", two.find("Edit .s2;\n")), std::string::npos) << two;

    ui.Clear();
    ui.Answer(MsgAnswer::No);
    const std::string one = WriteEagleSchematicScript(doc, grid, errors);
    EXPECT_EQ(one.find("Edit .s"), std::string::npos);
    EXPECT_NE(one.find("'Dummy_P1'"), std::string::npos);
    EXPECT_NE(one.find("'Dummy_P2'"), std::string::npos);

    ui.Clear();
    // P2 still lies beyond the page, yet a grid of one page asks nothing, so no answer is queued.
    WriteEagleSchematicScript(doc, EaglePageGrid{700, 900, 0, 0, 1, 1}, errors);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(EagleSchematic, EagleReferencesGiveLibraryAndGate) {
    struct {
        const char* reference;
        const char* library;
        const char* gate;
    } cases[] = {
        {"U1:linear:A", "LINEAR.LBR", "A"},
        {"U1;ttl", "TTL.LBR", ""},
        {"U1", "", ""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a result left from the previous case cannot pass for an
        // empty one.
        std::string library, gate;
        SplitEagleDeviceName(c.reference, library, gate);
        EXPECT_EQ(library, c.library) << c.reference;
        EXPECT_EQ(gate, c.gate) << c.reference;
    }
}

TEST_F(EagleSchematic, TheExportWritesTheScriptAndShowsItsErrors) {
    const fs::path path = fs::temp_directory_path() / "z9_eagle_schematic.scr";
    // Removes what an earlier run left, so the bytes read below come from this export.
    fs::remove(path);
    pcb::BuildExportCircuit(doc);
    ExportEagleSchematic(doc, path.string());
    // Binary mode keeps the CR LF pairs as written, which the checks below depend on.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.rfind("set auto_end_net off;\r\nadd 'U1' 'A' 7400@", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("invoke 'U1' 'B' R0 ("), std::string::npos) << bytes;
    // A net's commands end with the line-end string: one CR LF each.
    EXPECT_NE(bytes.find(";\r\n\r\n"), std::string::npos) << bytes;
    // A doubled CR would mean a line end already written as CR LF was converted a second time.
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos) << bytes;
    fs::remove(path);
    ExportEagleSchematic(doc, (fs::temp_directory_path() / "no/such/x.scr").string());
    EXPECT_EQ(ui.Texts().back(),
              "File can't be opened for writing.  Check to see if it's open or read only");
}

}  // namespace eagle_schematic_test
