// How a placed part draws itself, fills its text fields, answers its
// rectangles and hits, and hands its symbol to the symbol editor.
#include <gtest/gtest.h>

#include <optional>

#include "document/CktDocHooks.h"
#include "editor/SchematicSettings.h"
#include "model/DrawRoutines.h"
#include "parts/DigitalValueReading.h"
#include "parts/parts_support.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "symbols/TextField.h"

namespace part_drawing_test {

// The first raster operation the part set, or none when it set none.
std::optional<RasterOp> FirstRop(const RecordingDrawContext& dc) {
    for (const DrawRecord& r : dc.Records())
        if (r.op == DrawOp::SetROP2) return static_cast<RasterOp>(r.value);
    // An empty result lets the tables state "nothing drawn" as an expected value of its own.
    return std::nullopt;
}

// The X marks: pairs of lines, as their first points.
std::vector<CPoint> MarkCentres(const RecordingDrawContext& dc) {
    // Relies on the two strokes of a mark being drawn one after the other. Either stroke runs
    // through the centre, so the midpoint of the first is enough.
    std::vector<CPoint> centres;
    const auto drawn = dc.Drawn();
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number when nothing
    // was drawn.
    for (size_t i = 0; i + 1 < drawn.size(); ++i) {
        const DrawRecord& r = drawn[i];
        // Other shapes and lines that are not pure red are passed over, so the rest of the drawing
        // does not count as marks.
        if (r.op != DrawOp::LineTo || r.state.pen.color != RGB(255, 0, 0)) continue;
        centres.push_back(
            CPoint((r.points[0].x + r.points[1].x) / 2, (r.points[0].y + r.points[1].y) / 2));
        ++i;  // the second stroke of the same X
    }
    return centres;
}

class PartDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The view state is shared by the whole program, so it is reset before and after each
        // test; a selection switch left by one test would change what the next one draws.
        SchematicView() = SchematicViewState{};
        // Fixes the scale for the tests that calculate with it: 96 / 32 makes one symbol unit 3
        // schematic units.
        SchematicSettings::Get().gridStep = 96;
    }
    void TearDown() override { SchematicView() = SchematicViewState{}; }

    // The model knows both pins of the symbol, so this part never gets X marks. The document takes
    // over the part, and the returned pointer is good as long as doc is.
    CPart* PlaceResistor() {
        auto part = MakePart(MakeSymbolNamed({"1", "2"}), MakeModelNamed({"1", "2"}), &doc);
        part->m_instanceName = "R1";
        part->SetPosition(960, 480);
        return Place(doc, std::move(part));
    }

    // Declared before doc and therefore destroyed after it, so it is there for the document's
    // whole life.
    ScriptedUi ui;
    CCktDoc doc;
};

TEST_F(PartDrawing, RasterOperationOfTheSymbol) {
    CPart* part = PlaceResistor();
    // Type 4 with kind 6 is the combination where the switch matters: a selected part is drawn
    // only while the marks are shown, an unselected one regardless. The rows with other kinds all
    // have the switch off and are drawn all the same.
    const struct {
        int type, kind;
        bool selected, marks;
        std::optional<RasterOp> rop;  // none: nothing drawn
    } cases[] = {
        {4, 6, true, true, RasterOp::CopyPen},     {4, 6, true, false, std::nullopt},
        {4, 6, false, false, RasterOp::CopyPen},   {3, 6, false, false, RasterOp::NotXorPen},
        {4, 3, false, false, RasterOp::NotXorPen}, {5, 0, false, false, RasterOp::NotXorPen},
        {4, 0, true, false, RasterOp::CopyPen},    {10, 1, true, false, RasterOp::CopyPen},
    };
    for (const auto& k : cases) {
        part->SetSelected(k.selected);
        SchematicView().selectionMarksShown = k.marks;
        // A new context for each case, since FirstRop would otherwise find the operation of an
        // earlier one.
        RecordingDrawContext dc;
        part->Draw(&dc, &doc, k.type, k.kind);
        EXPECT_EQ(FirstRop(dc), k.rop) << k.type << "/" << k.kind;
        // Nothing at all may be recorded, not even a change of drawing state.
        if (!k.rop) EXPECT_TRUE(dc.Records().empty());
    }
}

TEST_F(PartDrawing, XMarksOnlyOnUnmodelledPins) {
    // The model knows pin "1" only: pin "2" gets an X, pin "1" none.
    auto made = MakePart(MakeSymbolNamed({"1", "2"}), MakeModelNamed({"1"}), &doc);
    made->m_instanceName = "U1";
    made->SetPosition(100, 200);
    CPart* part = Place(doc, std::move(made));
    doc.m_use_x_for_noModelPins = 1;
    RecordingDrawContext dc;
    part->DrawPart(&dc, 4, 0);
    // Index 1 is pin "2". Its coordinates are relative to the part, so the position (100, 200) is
    // added to get the expected centre.
    const CExtPin* pin2 = part->GetExtPin(1);
    ASSERT_NE(pin2, nullptr);
    EXPECT_EQ(MarkCentres(dc), std::vector<CPoint>{CPoint(pin2->x + 100, pin2->y + 200)});
    const auto drawn = dc.Drawn();
    // Two strokes make exactly one X, which rules out a second mark on pin "1".
    ASSERT_EQ(drawn.size(), 2u);
    // The first stroke runs diagonally from 32 units above and left of the pin to 32 below and
    // right, which puts its midpoint on the pin.
    EXPECT_EQ(drawn[0].points[0], CPoint(pin2->x + 100 - 32, pin2->y + 200 - 32));
    EXPECT_EQ(drawn[0].points[1], CPoint(pin2->x + 100 + 32, pin2->y + 200 + 32));

    // A fully modelled part, and the switch off: no marks.
    CPart* resistor = PlaceResistor();
    // Without this the two strokes from above would still be in the record and the next check
    // would fail.
    dc.Clear();
    resistor->DrawPart(&dc, 4, 0);
    EXPECT_TRUE(dc.Drawn().empty());
    doc.m_use_x_for_noModelPins = 0;
    part->DrawPart(&dc, 4, 0);
    EXPECT_TRUE(dc.Drawn().empty());
}

TEST_F(PartDrawing, RasterOperationOfTheMarks) {
    auto made = MakePart(MakeSymbolNamed({"1", "2"}), MakeModelNamed({"1"}), &doc);
    CPart* part = Place(doc, std::move(made));
    doc.m_use_x_for_noModelPins = 1;
    // The marks follow rules of their own. For type 4, kind 6, selected with marks shown, the
    // symbol uses CopyPen but the X uses NotXorPen; type 4, kind 0 on an unselected part gives
    // CopyPen. Only the selected case with marks hidden draws nothing.
    const struct {
        int type, kind;
        bool selected, marks;
        std::optional<RasterOp> rop;
    } cases[] = {
        {4, 6, false, false, RasterOp::CopyPen},    {4, 6, true, true, RasterOp::NotXorPen},
        {4, 6, true, false, std::nullopt},          {3, 1, true, false, RasterOp::CopyPen},
        {4, 3, false, false, RasterOp::NotXorPen},  {3, 0, true, false, RasterOp::NotXorPen},
        {4, 5, false, false, RasterOp::NotCopyPen}, {4, 0, false, false, RasterOp::CopyPen},
    };
    for (const auto& k : cases) {
        part->SetSelected(k.selected);
        SchematicView().selectionMarksShown = k.marks;
        RecordingDrawContext dc;
        part->DrawPart(&dc, k.type, k.kind);
        if (!k.rop) {
            EXPECT_TRUE(dc.Drawn().empty()) << k.type << "/" << k.kind;
            // Moves on before the checks below, which read the first drawn record and need one to
            // exist.
            continue;
        }
        ASSERT_FALSE(dc.Drawn().empty()) << k.type << "/" << k.kind;
        // Looks at the operation in force when the stroke was drawn. The first one set, as
        // FirstRop reports it, could belong to something else.
        EXPECT_EQ(dc.Drawn()[0].state.rop, *k.rop) << k.type << "/" << k.kind;
    }
}

TEST_F(PartDrawing, HitsReachThreeSymbolUnitsOutside) {
    CPart* part = PlaceResistor();
    const CRect r = part->GetSymbolRect();
    // With the grid step of 96 this is 3, so the margin of three symbol units is 9 schematic
    // units.
    const int s = 96 / 32;  // one symbol unit in schematic units
    EXPECT_TRUE(part->HitTest(r.left - 2 * s, r.top));
    EXPECT_TRUE(part->HitTest(r.right + 2 * s, r.bottom));
    // The widened rectangle is half open: exactly three units out still hits on the left and top
    // edges, but no longer on the right and bottom ones. Two units out hits on either side.
    EXPECT_FALSE(part->HitTest(r.right + 3 * s, r.top));
    EXPECT_TRUE(part->HitTest(r.left - 3 * s, r.top - 3 * s));
    EXPECT_FALSE(part->HitTest(r.left, r.bottom + 3 * s));

    // Without a symbol: no rectangles and no hits.
    CPart bare;
    EXPECT_EQ(bare.GetSymbolRect(), CRect());
    EXPECT_EQ(bare.GetFullRect(), CRect());
    EXPECT_FALSE(bare.HitTest(0, 0));
}

TEST_F(PartDrawing, SelectionFrameHasFourCornerSquares) {
    CPart* part = PlaceResistor();
    RecordingDrawContext dc;
    part->DrawSelectionFrame(&dc);
    const auto drawn = dc.Drawn();
    // The body outline comes first, followed by the four squares.
    ASSERT_EQ(drawn.size(), 5u);
    const CRect body = part->GetBodyRect();
    EXPECT_EQ(drawn[0].rect, body);
    // Each square reaches 2 units to either side of its corner and is thus 4 units wide.
    EXPECT_EQ(drawn[1].rect, CRect(body.left - 2, body.top - 2, body.left + 2, body.top + 2));
    // The third square is the one diagonally opposite the first, so the order of drawing is part
    // of what is checked.
    EXPECT_EQ(drawn[3].rect,
              CRect(body.right - 2, body.bottom - 2, body.right + 2, body.bottom + 2));
}

// ---- text fields -------------------------------------------------------------------

struct FieldCase {
    const char* name;
    // The text as the designer wrote it, with placeholders in square brackets; shown is what has
    // to come out of it.
    const char* designed;
    bool refNames, deviceNames;
    const char* resistance;
    const char* shown;
    // Checked apart from the text, because a hidden field can still have its placeholder replaced,
    // as "[refname]" does.
    bool visible;
};

TEST_F(PartDrawing, TextFieldPlaceholders) {
    // With both switches on a title combines the names as "R1 (RES_1K)"; with one on it shows that
    // name, and with none it keeps the placeholder and is hidden. "[refname]=[resistance]" stays
    // visible with reference names off, because the values are shown.
    const FieldCase cases[] = {
        {"capital placeholder", "[Title]", true, true, "1k", "R1 (RES_1K)", true},
        {"title, device names only", "[title]", false, true, "1k", "RES_1K", true},
        {"title, reference names only", "[title]", true, false, "1k", "R1", true},
        {"title, neither", "[title]", false, false, "1k", "[title]", false},
        {"refname", "Part [refname]", true, false, "1k", "Part R1", true},
        {"refname hidden", "[refname]", false, false, "1k", "R1", false},
        {"devname", "[devname]", false, true, "1k", "RES_1K", true},
        {"parameter", "R=[resistance]", true, true, "2k", "R=2k", true},
        {"empty parameter", "R=[resistance]", true, true, "", "", true},
        {"no placeholder", "static", true, true, "1k", "static", true},
        // After a substitution the working copy keeps the designed case: a
        // second placeholder is found only when written in lower case.
        {"second placeholder in capitals", "[resistance] [Resistance]", true, true, "2k",
         "2k [Resistance]", true},
        {"name then value", "[refname]=[resistance]", false, false, "2k", "R1=2k", true},
        {"refname in capitals", "[RefName]", true, false, "1k", "R1", true},
    };
    for (const FieldCase& k : cases) {
        auto symbol = MakeSymbolNamed({"1", "2"});
        auto field = TTextField::TTextFieldWithText(k.designed);
        // Taken before the field is moved into the symbol. Each move passes on ownership without
        // relocating the field, so the pointer still reaches it once the part is in the document.
        TTextField* shown = field.get();
        symbol->AddObject(-1, std::move(field), false);
        CResistorBehavior* model = MakeResistor();
        auto made = MakePart(std::move(symbol), model, &doc);
        made->m_instanceName = "R1";
        made->m_deviceName = "RES_1K";
        CPart* part = Place(doc, std::move(made));
        part->SetParamValue("resistance", k.resistance);
        part->SetDisplaySwitch(CPart::kShowRefNames, k.refNames);
        part->SetDisplaySwitch(CPart::kShowDeviceNames, k.deviceNames);
        part->SetDisplaySwitch(CPart::kShowValues, true);
        // Comes after the value and the switches are set, since the text and the visibility are
        // worked out from them here.
        part->UpdateTextFields(true);
        EXPECT_EQ(shown->GetDisplayText(), k.shown) << k.name;
        EXPECT_EQ(shown->IsVisible(), k.visible) << k.name;
    }
}

TEST(DigitalValueText, PortsAndOtherParts) {
    // Inversion stays within the width: 3 in four bits is 0011, inverted 1100, shown as
    // hexadecimal C. The second field picks the letter: 2 gives R, 1 gives Z, 0 gives "?" and 3
    // none. At 64 bits an inverted 0 prints as -1, while 63 bits leave the top bit clear and give
    // 7FFFFFFFFFFFFFFF. In the last row only the low 32 bits of 0x100000007 remain, which is 7.
    const struct {
        DigitalValueReading reading;
        const char* text;
    } cases[] = {
        // An inverted 4-bit port shows 3 as C, then its strength.
        {{3, 2, 4, false, true, true, 0}, "C,R"},
        {{3, 1, 4, false, true, true, 0}, "C,Z"},
        {{3, 3, 4, false, true, true, 0}, "C"},
        {{3, 0, 4, false, true, true, 0}, "C,?"},
        {{3, 2, 4, true, true, true, 0}, "C"},  // a plain value takes no letter
        {{12, 4, 4, false, true, false, 1}, "12"},
        // Other parts: decimal, not inverted.
        {{255, 3, 8, false, true, false, 1}, "255"},
        {{-5, 3, 8, false, true, false, 0}, "-5"},
        // Inverting all 64 bits does not overflow.
        {{0, 3, 64, false, true, true, 0}, "-1"},
        {{1, 3, 64, false, true, true, 0}, "-2"},
        {{0, 3, 63, false, true, true, 0}, "7FFFFFFFFFFFFFFF"},
        {{0x100000007LL, 3, 64, false, false, false, 1}, "7"},
    };
    for (const auto& k : cases) EXPECT_EQ(FormatDigitalValueText(k.reading), k.text);
}

TEST_F(PartDrawing, AttachedTextCopies) {
    CPart* part = PlaceResistor();
    part->GetAttached().push_back(TTextField::TTextFieldWithText("[REFNAME] here"));
    part->GetAttached().push_back(TTextField::TTextFieldWithText("[devtitle]"));
    part->SetDisplaySwitch(CPart::kShowRefNames, true);
    part->SetDisplaySwitch(CPart::kShowDeviceNames, false);
    // The placeholders are filled in on copies, so the attached items can be filled again after a
    // name or a switch changes.
    const auto copies = part->BuildAttachedTextCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->GetDisplayText(), "R1 here");
    EXPECT_TRUE(copies[0]->IsVisible());
    // The title takes the reference name because device names are off, yet the copy is hidden, so
    // text and visibility are decided separately here too.
    EXPECT_EQ(copies[1]->GetText(), "R1");
    EXPECT_FALSE(copies[1]->IsVisible());
    // The items themselves keep their placeholders.
    EXPECT_EQ(static_cast<TTextField*>(part->GetAttached()[0].get())->GetText(), "[REFNAME] here");
}

// ---- the symbol editor -------------------------------------------------------------

class EditorHooks : public CktDocHooks {
public:
    // Returning true reports that an editor was opened; the count shows whether the part asked at
    // all.
    bool OpenSymbolEditor(CPart&) override {
        ++opened;
        return true;
    }
    int opened = 0;
};

TEST_F(PartDrawing, OpeningTheSymbolTwiceIsRefused) {
    EditorHooks hooks;
    // Declared after hooks, so it is destroyed first and the hooks are never installed beyond
    // their own lifetime.
    ScopedCktDocHooks scope(hooks);
    CPart* part = PlaceResistor();
    part->EditSymbol(&doc);
    EXPECT_EQ(hooks.opened, 1);
    EXPECT_TRUE(ui.Texts().empty());
    part->EditSymbol(&doc);
    // Still 1: the second request is turned down before it reaches the hooks, and the user gets
    // the message instead.
    EXPECT_EQ(hooks.opened, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The symbol is already open for editing"});
}

TEST_F(PartDrawing, AnEditorThatDoesNotOpenLeavesTheSymbolFree) {
    CPart* part = PlaceResistor();
    part->EditSymbol(&doc);  // the stand-in hooks open nothing
    // The mark may remain only when an editor really opened. Left set after a failure, it would
    // have every later attempt refused as already open.
    EXPECT_EQ(part->m_symbolOpenInEditor, 0);
}

}  // namespace part_drawing_test
