// Circuits built from design files without a parts database: parts keep
// the Eagle drawing and pins, nets join their pins, segments are laid
// through the editor's wiring, sheets lie side by side.
#include "interchange/DesignImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design_support.h"
#include "document/CktDoc.h"
#include "interchange/DesignFileReader.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace design_import_test {

using namespace design;

constexpr const char* kNoModel =
    "V9 Ivova can't find an equivalent part for (%s, group %s), so this part will have no "
    "model.  Continue showing this message?";

// The first replacement removes the first "%s", so the second search finds the one meant for the
// group. The device name must not hold "%s" itself, or the group would land inside that name.
std::string NoModel(const std::string& device, const std::string& group) {
    std::string s = kNoModel;
    s.replace(s.find("%s"), 2, device);
    s.replace(s.find("%s"), 2, group);
    return s;
}

// Each test gets its own ui and document. Answers are queued on ui before the load, since the
// import asks its questions while it runs. Where a test makes another ScriptedUi, the messages of
// its loads are recorded there instead. The member Part hides design::Part in these tests, which
// is why the design texts use the qualified name.
class DesignImportTest : public ::testing::Test {
protected:
    // Null when no part has this name or the element found is not a CPart.
    CPart* Part(const std::string& name) { return dynamic_cast<CPart*>(doc.FindPartByName(name)); }
    std::vector<std::string> PartNames() {
        std::vector<std::string> names;
        for (CElementInList* e : doc.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e)) names.push_back(p->m_instanceName);
        return names;
    }
    // The place is taken from the pin's vertex, so it is a schematic position and not one inside
    // the symbol. The part must exist and its pin i must have a vertex.
    CPoint PinPoint(CPart* part, int i) {
        CExtPin* pin = part->GetExtPins()->Group(0).GetElementAs(i);
        return pin->GetVertex()->GetPosition();
    }
    // Sorted as text, so the order in which the segments were laid does not matter. Their
    // direction still does, because end 0 is written before end 1.
    std::vector<std::string> Segments() {
        std::vector<std::string> out;
        for (CElementInList* e : doc.GetSegments()) {
            auto* s = dynamic_cast<CSegment*>(e);
            if (s == nullptr) continue;
            const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
            out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                          std::to_string(b.x) + "," + std::to_string(b.y));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    ScriptedUi ui;
    CCktDoc doc;
};

// Name, pad, x and y of two pins, the coordinates in tenths of an inch. One tenth becomes 96
// schematic units, so x = 10 lands at 960 on a sheet that starts at 0.
const std::vector<Pin> kTwoPins{{"1", "1", 10, 50}, {"2", "2", 20, 50}};

TEST_F(DesignImportTest, PartsWithoutDatabaseKeepTheEagleDrawingAndPins) {
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::No);
    LoadFromDesignFile(
        doc,
        Circuit(design::Part("R1", "R-US_0207/10", "1k", kTwoPins) +
                design::Part("R2", "R-US_0207/10", "2k", {{"1", "1", 30, 50}, {"2", "2", 40, 50}}) +
                design::Part("R3", "R-US_0207/10", "3k", {{"1", "1", 30, 30}, {"2", "2", 40, 30}}) +
                Net("N1", {{"R1", "2", "2"}, {"R2", "1", "1"}}, {{20, 50}, {30, 50}})));
    // The second no-model box is answered No: the third part asks nothing.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{NoModel("R-US_0207/10", "A"),
                                                    NoModel("R-US_0207/10", "A")}));
    EXPECT_EQ(PartNames(), (std::vector<std::string>{"R1", "R2", "R3"}));
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetBehavior(), nullptr);
    ASSERT_NE(r1->GetSymbol(), nullptr);
    EXPECT_EQ(r1->GetSymbol()->GetPinCount(), 2);
    EXPECT_EQ(PinPoint(r1, 0), CPoint(X(10), Y(50)));
    EXPECT_EQ(PinPoint(r1, 1), CPoint(X(20), Y(50)));
    // R1's second pin at 20 tenths and R2's first at 30 give 20 * 96 = 1920 and 30 * 96 = 2880. R3
    // is in no net and adds no segment.
    EXPECT_EQ(Segments(), (std::vector<std::string>{"1920,4800-2880,4800"}));
    // The net's pins joined its one wire, named after the net.
    CWire* wire = doc.FindWireByName("N1");
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetPinCount(), 2);
    EXPECT_EQ(doc.m_printoutResolution, 80);
    // The import leaves the wiring marked for an update, so UpdateWires has to run before a deck
    // is made, as the divider test in DesignRoad does.
    EXPECT_TRUE(doc.wiringOutOfDate);
}

TEST(DesignImportNames, TwoPinFamilies) {
    struct Case {
        const char* device;
        bool resistor, capacitor, inductor;
    } cases[] = {
        {"R-US_0207/10", true, false, false}, {"R-EU_0204", true, false, false},
        {"RESEU", true, false, false},        {"RESUS", true, false, false},
        {"R-", true, false, false},           {"C-EU025", false, true, false},
        {"CPOL-US", false, true, false},      {"EL-2", false, true, false},
        {"CXXC", false, true, false},         {"CYYC", false, true, false},
        {"CAPUS", false, true, false},        {"L-EU", false, false, true},
        {"L-US1", false, false, true},        {"r-us", false, false, false},
        {"RES", false, false, false},         {"LED", false, false, false},
    };
    // Case matters, and a first letter is not enough: r-us is no resistor, RES alone is none
    // either while RESEU and RESUS are, and LED is no inductor. No row expects more than one of
    // the three to be true.
    for (const Case& c : cases) {
        EXPECT_EQ(IsResistorName(c.device), c.resistor) << c.device;
        EXPECT_EQ(IsCapacitorName(c.device), c.capacitor) << c.device;
        EXPECT_EQ(IsInductorName(c.device), c.inductor) << c.device;
    }
}

TEST_F(DesignImportTest, SheetOffsetsTileTenToARow) {
    // Nothing is loaded through this import, so the extents can be set by hand and the offsets
    // checked against known sizes.
    DesignImport import(doc, false, nullptr);
    // A design smaller than the page: sheets advance by the usable page,
    // 8.5 - 1 by 11 - 1 inches with the default half-inch margins.
    import.minX = 0;
    import.maxX = 254000 * 5;
    import.minY = 0;
    import.maxY = 254000 * 5;
    const int32_t w = static_cast<int32_t>(7.5 * 254000 * kDesignImportScale);
    const int32_t h = static_cast<int32_t>(10.0 * 254000 * kDesignImportScale);
    struct Case {
        int sheet;
        CPoint offset;
    } cases[] = {{0, {0, 0}},  {1, {0, 0}},  {2, {w, 0}},     {10, {9 * w, 0}},
                 {11, {0, h}}, {12, {w, h}}, {21, {0, 2 * h}}};
    // Sheets count from 1, and 0 is treated as the first. Sheet 12 has eleven sheets before it: 11
    // % 10 = 1 column across and 11 / 10 = 1 row down, hence (w, h).
    for (const Case& c : cases) {
        const CPoint o = import.SheetOffset(c.sheet);
        EXPECT_EQ(o, c.offset) << c.sheet;
    }
    // A design wider than the page advances by its own width.
    import.maxX = 254000 * 20;
    EXPECT_EQ(import.SheetOffset(2).x, static_cast<int32_t>(20.0 * 254000 * kDesignImportScale));
}

TEST_F(DesignImportTest, PartsOfLaterSheetsMoveByTheirSheetOffset) {
    // One answer is enough for two parts: the No to R1's box keeps R2 from asking.
    ui.Answer(MsgAnswer::No);
    LoadFromDesignFile(doc, Circuit(design::Part("R1", "X", "1", kTwoPins, 1) +
                                    design::Part("R2", "X", "1", kTwoPins, 2)));
    // This second import loads nothing and just computes the offset. Its extents have to lead to
    // the same sheet width as the load did, or dx would not be the distance R2 was moved by.
    DesignImport import(doc, false, nullptr);
    import.minX = import.minY = 0;
    import.maxX = import.maxY = kTop;
    const int32_t dx = import.SheetOffset(2).x;
    EXPECT_EQ(PinPoint(Part("R2"), 0), CPoint(X(10) + dx, Y(50)));
    EXPECT_EQ(PinPoint(Part("R1"), 0), CPoint(X(10), Y(50)));
}

TEST_F(DesignImportTest, GateNamesBecomeSectionLetters) {
    struct Case {
        const char* gate;
        const char* group;
    } cases[] = {{"G$1", "A"}, {"G$2", "B"}, {"g$3", "C"}, {"B", "B"},
                 {"x", "X"},   {"G$A", "A"}, {"$", "$"},   {"PWR$1", "A"}};
    // Without a database the no-model box names the group, so the letter can be read from its
    // text. A number after the $ counts from A (1 gives A, 3 gives C), a letter is used in upper
    // case, and the prefix before the $ makes no difference. A lone $ stays as it is.
    for (const Case& c : cases) {
        ScriptedUi local;
        local.Answer(MsgAnswer::Yes);
        CCktDoc circuit;
        LoadFromDesignFile(circuit, Circuit(design::Part("U1", "DEV", "v", kTwoPins, 1, c.gate)));
        EXPECT_EQ(local.Texts(), std::vector<std::string>{NoModel("DEV", c.group)}) << c.gate;
    }
}

TEST_F(DesignImportTest, MessagesOfTheBuild) {
    struct Case {
        const char* name;
        std::string design;
        std::vector<std::string> texts;
    } cases[] = {
        {"a pin reference before its part",
         Net("N1", {{"R9", "1", "1"}}, {}) + design::Part("R9", "X", "v", kTwoPins),
         {"wire N1.  Can't assign pin for part R9", NoModel("X", "A")}},
        {"a pin the part does not have",
         design::Part("R1", "X", "v", kTwoPins) + Net("N1", {{"R1", "7", "9"}}, {}),
         {NoModel("X", "A"), "wire N1.  Can't assign pin for part R1, pin 7, pad 9"}},
        {"buses",
         "(bus (prop name B))",
         {"Warning:  Eagle buses are not directly supported in v9 ivova.\n"
          "The logical wiring will be OK because virtual wire connections are implemented by "
          "connecting nodes with the same names.  Use Wire Combiners and Splitters if you want "
          "to form multiple-bit wires (buses) in V9 Ivova."}},
        {"a part without pins builds nothing and asks nothing",
         design::Part("P", "X", "v", {}),
         {}},
    };
    // Nets look for their parts among those already built, in the order of the file. R9, named
    // before its part, therefore gives the wire message first and the no-model box after it. R1 is
    // built first and found, so its message goes on to name the pin and the pad.
    for (const Case& c : cases) {
        ScriptedUi local;
        // Each box is answered Yes, because a No would silence the no-model boxes that follow it.
        for (size_t i = 0; i < c.texts.size(); ++i) local.Answer(MsgAnswer::Yes);
        CCktDoc circuit;
        LoadFromDesignFile(circuit, Circuit(c.design));
        EXPECT_EQ(local.Texts(), c.texts) << c.name;
    }
}

TEST_F(DesignImportTest, UnreadableFilesAreRefused) {
    // There are two ways to be refused here: no element at all, and 300 levels of nesting, which
    // is past the reader's limit. Both end in the same message and leave the document without
    // parts.
    for (const std::string& text :
         {std::string("no element"), std::string(300, '(') + std::string(300, ')')}) {
        ScriptedUi local;
        CCktDoc circuit;
        LoadFromDesignFile(circuit, text);
        EXPECT_EQ(local.Texts(), std::vector<std::string>{kNotADesignFile});
        EXPECT_EQ(circuit.CountParts(), 0);
    }
}

TEST_F(DesignImportTest, SkippedElementsAreNamedOnce) {
    // The answers are used in order: Ok for the list of skipped items, which is shown before the
    // parts are built, then No for R1's no-model box.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::No);
    LoadFromDesignFile(
        doc, Circuit("(frame (x)) (frame) stray " + design::Part("R1", "X", "v", kTwoPins)));
    ASSERT_EQ(ui.Texts().size(), 2u);
    // The frame element stands twice but is named once. The x inside it is not named, because a
    // skipped element is passed over whole.
    EXPECT_EQ(ui.Texts()[0],
              "The design file holds items this program does not read; they were passed over: "
              "(frame), stray");
    EXPECT_EQ(doc.CountParts(), 1);
}

TEST_F(DesignImportTest, TextsNameTheirPartsFields) {
    ui.Answer(MsgAnswer::No);
    // The value R1 equals the reference name and becomes [refname]. The first DEV becomes
    // [devname] and the second [title]; the third finds no field left and does not appear in the
    // symbol. A text that matches neither name keeps its own words.
    const std::string texts =
        "(text (prop value R1) (prop topleft (point 254000 254000)))"
        "(text (prop value DEV) (prop topleft (point 254000 508000)))"
        "(text (prop value DEV) (prop topleft (point 254000 762000)))"
        "(text (prop value DEV) (prop topleft (point 254000 1016000)))"
        "(text (prop value plain) (prop layer 110) (prop topleft (point 0 0)))";
    LoadFromDesignFile(doc, Circuit(design::Part("R1", "DEV", "v", kTwoPins, 1, "G$1", texts)));
    CPart* part = Part("R1");
    ASSERT_NE(part, nullptr);
    std::vector<std::string> fields;
    bool temporary = false;
    CSymbol* symbol = part->GetSymbol();
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        auto* field = dynamic_cast<TTextField*>(symbol->GetDrawingEntry(i));
        // The drawing list also holds shapes that are no text fields; for these the cast gives
        // null.
        if (field == nullptr) continue;
        fields.push_back(field->GetText());
        // Of the part's texts this is the one that gives a layer, 110, and it comes out temporary.
        if (field->GetText() == "plain") temporary = field->IsTemporary();
    }
    // The design helper's own name text comes after the part's texts.
    EXPECT_EQ(fields, (std::vector<std::string>{"[refname]", "[devname]", "[title]", "plain",
                                                "[refname]"}));
    EXPECT_TRUE(temporary);
}

TEST_F(DesignImportTest, CoincidentPinsMoveApart) {
    ui.Answer(MsgAnswer::No);
    LoadFromDesignFile(
        doc, Circuit(design::Part("U1", "X", "v", {{"A", "1", 10, 50}, {"B", "2", 10, 50}})));
    CPart* part = Part("U1");
    ASSERT_NE(part, nullptr);
    const CPoint a = part->GetSymbol()->GetPin(0)->GetConnectionPoint();
    const CPoint b = part->GetSymbol()->GetPin(1)->GetConnectionPoint();
    // The second pin moves by 32 symbol units, which are 96 schematic units or one tenth of an
    // inch. Left where they were, both connection points would share one spot, and a wire drawn to
    // one would touch the other.
    EXPECT_EQ(b, CPoint(a.x, a.y + 32));
    EXPECT_EQ(PinPoint(part, 1), CPoint(PinPoint(part, 0).x, PinPoint(part, 0).y + 96));
}

// A pin's place on its part is kept in 16 bits: a part drawn so wide that
// a pin lies beyond that range is left out by name, never placed with its
// pin wrapped round to another spot.
TEST_F(DesignImportTest, APartWiderThanThePinRangeIsLeftOutByName) {
    ui.Answer(MsgAnswer::No);
    // W1's pins lie 1005 tenths apart, which is 1005 * 96 = 96480 schematic units and more than 16
    // bits can hold. R1 stands in the same design to show that leaving out one part does not stop
    // the others.
    LoadFromDesignFile(
        doc, Circuit(design::Part("R1", "X", "v", kTwoPins) +
                     design::Part("W1", "X", "v", {{"1", "1", 10, 30}, {"2", "2", 1015, 30}})));
    EXPECT_EQ(PartNames(), std::vector<std::string>{"R1"});
    ASSERT_EQ(ui.Texts().size(), 2u);
    // The No given to the first box silences later no-model boxes but not this message.
    EXPECT_EQ(ui.Texts()[1],
              "Part W1 was not imported: its pin 2 lies outside the range of schematic "
              "coordinates.");
    EXPECT_EQ(PinPoint(Part("R1"), 1), CPoint(X(20), Y(50)));
}

TEST_F(DesignImportTest, AFrameSetsTheExtentsAndCentresThePage) {
    // A frame of 7 by 8 inches whose lines start at (1, 1) inch.
    const int32_t in = 254000;
    auto line = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return "(line " + Corners(x1, y1, x2, y2) + ")";
    };
    // The device name marks this part as the frame. Neither case nor the ending matters: it is
    // DinA4_L here and dina4 in the test of the large frame.
    const std::string frame = "(part " + Prop("refName", "FRAME1") + Prop("devicename", "DinA4_L") +
                              line(in, in, 7 * in, in) +
                              line(8 * in + 100, 9 * in + 100, in, 9 * in) + ")";
    ui.Answer(MsgAnswer::No);
    // Design y grows upwards and schematic y downwards, so y is counted from the frame's top. The
    // pin at (20, 20) tenths, with the frame's left at 10 and its top at 90, lands at ((20 - 10) *
    // 96, (90 - 20) * 96) = (960, 6720).
    LoadFromDesignFile(
        doc, "(circuit " + frame +
                 design::Part("R1", "X", "v", {{"1", "1", 20, 20}, {"2", "2", 30, 20}}) + ")");
    // The frame is 7 inches wide on a page of 8.5, which leaves (8.5 - 7) / 2 = 0.75 inch on
    // either side, kept as 75 hundredths.
    EXPECT_EQ(doc.m_printLeftMargin, 75);
    EXPECT_EQ(doc.m_printRightMargin, 75);
    EXPECT_EQ(doc.m_printTopMargin, 100);
    // The frame's top left corner is the schematic's origin.
    EXPECT_EQ(PinPoint(Part("R1"), 0),
              CPoint((20 * kTenth - in) * 96 / kTenth, (9 * in - 20 * kTenth) * 96 / kTenth));
}

TEST_F(DesignImportTest, ALargeFrameIsReported) {
    const std::string frame = "(part " + Prop("devicename", "dina4") + "(line " +
                              Corners(0, 0, 254000 * 20, 254000 * 20) + ")" + "(line " +
                              Corners(254000 * 20, 254000 * 20, 0, 0) + "))";
    // The frame is written as a part but asks no model question, so the message about the page
    // size is the one box shown.
    LoadFromDesignFile(doc, "(circuit " + frame + ")");
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "The schematic on the Eagle sheet is large than the current v9 ivova page size.  "
                  "Use Print Setup to choose an alternate page size after this circuit is "
                  "created."});
    // A frame of 20 inches leaves no room to centre it on the page, so these margins are 0.
    EXPECT_EQ(doc.m_printLeftMargin, 0);
    EXPECT_EQ(doc.m_printTopMargin, 0);
}

TEST_F(DesignImportTest, WithoutFrameOrSheetTheExtentsComeFromThePoints) {
    ui.Answer(MsgAnswer::No);
    // The false leaves the sheet out of the design text, so the extents start at x = 10 and reach
    // up to y = 52. Pin 1 at (10, 50) then lands at (0, (52 - 50) * 96) = (0, 192).
    LoadFromDesignFile(
        doc,
        Circuit(design::Part("R1", "X", "v", {{"1", "1", 10, 50}, {"2", "2", 20, 50}}), false));
    // The drawing's rectangle and name text reach from (10, 49) to (20, 52).
    EXPECT_EQ(PinPoint(Part("R1"), 0), CPoint(0, 2 * 96));
    EXPECT_EQ(PinPoint(Part("R1"), 1), CPoint(10 * 96, 2 * 96));
}

}  // namespace design_import_test
