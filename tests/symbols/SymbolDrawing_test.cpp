// Drawing symbols on the schematic, in previews and as an SVG picture: the
// colour rules, the raster operations, the scaling about the part position
// and the labels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/FileVersion.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SvgDrawContext.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"
#include "symbols_support.h"

namespace {

// The calls of one kind that put something on the surface (text
// measurements left out).
std::vector<DrawRecord> Figures(const RecordingDrawContext& dc, DrawOp op) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : dc.Drawn()) {
        // For a text call the recorded value holds the format flags, and a call that measures puts
        // nothing on the surface. Counting it would make one drawn text look like two.
        if (r.op == DrawOp::DrawText && (r.value & DT_CALCRECT)) continue;
        if (r.op == op) out.push_back(r);
    }
    return out;
}

// The symbol owns the rectangle, and rect merely points into it. The part is declared before the
// symbol, so it is destroyed after it and the symbol's pointer to it stays good until the end.
struct OneShape {
    FakePart part;
    CSymbol symbol;
    TRectangle* rect = nullptr;

    OneShape() {
        auto owned = std::make_unique<TRectangle>(0, 0, 32, 32);
        rect = owned.get();
        rect->SetColor(RGB(0, 0, 128));
        symbol.AddObject(-1, std::move(owned), false);
        symbol.SetPart(&part);
    }
};

TEST(SymbolDrawing, ColourRules) {
    struct Case {
        const char* what;
        std::function<void(OneShape&)> setup;
        int kind;
        bool drawn;
        COLORREF pen;
        BrushStyle brushStyle;
        COLORREF brush;
    };
    // Kind 0 takes the graphic's own colours and kind 7 puts the part's colour in place of both
    // pen and fill. A missing part or model turns the pen red. With pin Q at 1 the condition high
    // is true, and the first and third condition colours are used, the first as fill even though
    // the rectangle is hollow. With Q at 0 the graphic is hidden.
    const COLORREF navy = RGB(0, 0, 128), fill = RGB(200, 200, 0), red = RGB(255, 0, 0);
    const Case cases[] = {
        {"hollow", [](OneShape&) {}, 0, true, navy, BrushStyle::Null, 0},
        {"filled", [&](OneShape& s) { s.rect->SetFill(fill, true); }, 0, true, navy,
         BrushStyle::Solid, fill},
        {"part colour", [&](OneShape& s) { s.rect->SetFill(fill, true); }, 7, true, 0x00ABCDEF,
         BrushStyle::Solid, 0x00ABCDEF},
        {"part without a suitable model", [](OneShape& s) { s.part.needsOtherModel = true; }, 0,
         true, red, BrushStyle::Null, 0},
        {"symbol without part", [](OneShape& s) { s.symbol.DetachPart(); }, 0, true, red,
         BrushStyle::Null, 0},
        {"condition true",
         [](OneShape& s) {
             s.part.modelPins["Q"] = 1;
             s.rect->SetPinName("Q");
             s.rect->SetCondition(kConditionHigh);
             s.rect->SetConditionColors(RGB(0, 255, 0), RGB(1, 1, 1), RGB(0, 0, 255), RGB(2, 2, 2));
         },
         0, true, RGB(0, 0, 255), BrushStyle::Solid, RGB(0, 255, 0)},
        {"condition false and hidden",
         [](OneShape& s) {
             s.part.modelPins["Q"] = 0;
             s.rect->SetPinName("Q");
             s.rect->SetCondition(kConditionHigh);
             s.rect->SetVisibility(true, false);
         },
         0, false, 0, BrushStyle::Null, 0},
        {"condition without pin name",
         [](OneShape& s) {
             s.rect->SetCondition(kConditionHigh);
             s.rect->SetVisibility(false, false);
         },
         0, true, navy, BrushStyle::Null, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneShape s;
        c.setup(s);
        RecordingDrawContext dc;
        s.symbol.Draw(dc, 0, 0, 0, false, false, 32, c.kind, 0);
        const auto rects = Figures(dc, DrawOp::Rectangle);
        ASSERT_EQ(rects.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(rects[0].state.pen.color, c.pen);
        EXPECT_EQ(rects[0].state.pen.width, 8);
        EXPECT_EQ(rects[0].state.brush.style, c.brushStyle);
        if (c.brushStyle == BrushStyle::Solid) {
            EXPECT_EQ(rects[0].state.brush.color, c.brush);
        }
    }
    // Drawing changes the graphic here: a condition without a pin name cannot be evaluated, so it
    // is cleared to none. That is also why the last case above is drawn although both of its
    // visibilities are off.
    OneShape reset;
    reset.rect->SetCondition(kConditionLow);
    RecordingDrawContext dc;
    reset.symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
    EXPECT_EQ(reset.rect->GetCondition(), kConditionNone);
}

TEST(SymbolDrawing, SelectedGraphicsDrawTheirOutlineInMode4) {
    OneShape s;
    s.symbol.SetSelected(true);
    RecordingDrawContext dc;
    s.symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 4);
    const auto rects = Figures(dc, DrawOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    // The dash-dot pen, black and one unit wide, replaces the navy pen that the rectangle would
    // otherwise be drawn with.
    EXPECT_EQ(rects[0].state.pen, (Pen{PenStyle::DashDot, 1, 0}));
}

TEST(SymbolDrawing, FilledPolygonOutlinesInItsFillColour) {
    FakePart part;
    CSymbol symbol;
    symbol.SetPart(&part);
    auto polygon = std::make_unique<TPolygon>();
    polygon->AddPoint(0, 0);
    polygon->AddPoint(32, 0);
    polygon->AddPoint(0, 32);
    polygon->SetColor(RGB(9, 9, 9));
    polygon->SetFill(RGB(0, 128, 0), true);
    symbol.AddObject(-1, std::move(polygon), false);
    symbol.AddObject(-1, std::make_unique<TPolygon>(), false);  // never drawn
    RecordingDrawContext dc;
    symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
    const auto drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // A filled polygon takes two calls. The outline comes first as a polyline that repeats the
    // first point, in the fill colour and not in the polygon's own RGB(9, 9, 9). The area follows
    // without a pen, so the outline is not drawn a second time.
    EXPECT_EQ(drawn[0].op, DrawOp::Polyline);
    EXPECT_EQ(drawn[0].points.size(), 4u);  // closed
    EXPECT_EQ(drawn[0].state.pen, (Pen{PenStyle::Solid, 0, RGB(0, 128, 0)}));
    EXPECT_EQ(drawn[1].op, DrawOp::Polygon);
    EXPECT_EQ(drawn[1].state.pen.style, PenStyle::Null);
    EXPECT_EQ(drawn[1].state.brush.color, RGB(0, 128, 0));
    EXPECT_EQ(drawn[1].state.polyFillMode, PolyFillMode::Winding);
}

TEST(SymbolDrawing, RasterOperationsByKindAndMode) {
    struct Case {
        int kind, mode;
        bool selected, outline;
        RasterOp op;
    };
    // NotXorPen undoes itself when the same figure is drawn twice, which suits moving outlines.
    // For kind 6 it depends on the part and the selection: a selected symbol is drawn that way if
    // outlines are dragged and leaves no mark with Nop if they are not, while one that is not
    // selected is copied. Mode 3 with a selection gives NotXorPen for kind 0 but not for kind 1.
    const Case cases[] = {
        {6, 0, true, true, RasterOp::NotXorPen},    {6, 0, false, true, RasterOp::CopyPen},
        {6, 0, true, false, RasterOp::Nop},         {6, 0, false, false, RasterOp::CopyPen},
        {1, 3, true, false, RasterOp::CopyPen},     {3, 0, false, false, RasterOp::NotXorPen},
        {0, 3, true, false, RasterOp::NotXorPen},   {0, 5, false, false, RasterOp::CopyPen},
        {5, 0, false, false, RasterOp::NotCopyPen}, {2, 0, false, false, RasterOp::CopyPen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.mode);
        OneShape s;
        s.part.dragOutline = c.outline;
        s.symbol.SetSelected(c.selected);
        // The value text alone is drawn under the same rule, and does not
        // count as drawing the symbol.
        RecordingDrawContext valueDc;
        // This has to come before Draw, which marks the symbol as drawn and would hide a wrong
        // mark set here.
        s.symbol.DrawValueText(valueDc, 0, 0, 0, false, false, 32, c.kind, c.mode);
        EXPECT_EQ(valueDc.State().rop, c.op);
        EXPECT_FALSE(s.symbol.IsDrawn());
        RecordingDrawContext dc;
        s.symbol.Draw(dc, 0, 0, 0, false, false, 32, c.kind, c.mode);
        EXPECT_EQ(dc.State().rop, c.op);
    }
}

TEST(SymbolDrawing, GraphicsAreScaledAboutThePartPositionAndMovedBack) {
    FakePart part;
    CSymbol symbol;
    symbol.SetPart(&part);
    symbol.AddObject(-1, TLine::TLineAt(0, 32, 32, 32), false);
    symbol.AddObject(-1, CPin::CPinAt(32, 0), false);
    EXPECT_FALSE(symbol.IsDrawn());
    RecordingDrawContext dc;
    symbol.Draw(dc, 300, 200, 0, false, false, 96, 0, 0);
    EXPECT_TRUE(symbol.IsDrawn());
    const auto drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // A zoom of 32 is life size, so 96 triples the distances from the part position: (0, 32)
    // becomes (300, 200 + 96) and (32, 32) becomes (300 + 96, 296). The pin at (32, 0) lands on
    // (396, 200) and is a box of three units around it.
    EXPECT_EQ(drawn[0].points, (std::vector<CPoint>{{300, 296}, {396, 296}}));
    EXPECT_EQ(drawn[1].op, DrawOp::Rectangle);
    EXPECT_EQ(drawn[1].rect, CRect(395, 199, 398, 202));
    // The graphics are moved for drawing, so they must be back at their own coordinates
    // afterwards, or the next drawing would start from the wrong place.
    EXPECT_EQ(symbol.GetDrawingEntry(0)->GetPoint1(), CPoint(0, 32));
    EXPECT_EQ(dc.State().mapping.mode, MapMode::Anisotropic);
}

TEST(SymbolDrawing, PinLabelsFollowThePinsPlace) {
    FakePart part;
    CSymbol symbol;
    symbol.SetPart(&part);
    auto named = [](int32_t x, int32_t y, const char* name) {
        auto pin = CPin::CPinAt(x, y);
        pin->SetName(name);
        return pin;
    };
    symbol.AddObject(-1, named(0, 32, "A"), false);   // left edge
    symbol.AddObject(-1, named(32, 0, "B"), false);   // top edge
    symbol.AddObject(-1, named(64, 32, "C"), false);  // elsewhere
    RecordingDrawContext dc;
    symbol.DrawWithPinStates(dc, 100, 100, 0, false, false, 32, 0, 0, true, false);
    const auto texts = Figures(dc, DrawOp::TextOut);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "A");
    // The label hangs on the pin's drawn place with an offset that depends on its edge. Pin A is
    // drawn at (100, 132) and its label goes 96 left and 96 up; B at (132, 100) has 48 left and 72
    // up; C at (164, 132) has 12 right and 96 up.
    EXPECT_EQ(texts[0].points[0], CPoint(100 - 96, 132 - 96));
    EXPECT_EQ(texts[1].points[0], CPoint(132 - 48, 100 - 72));
    EXPECT_EQ(texts[2].points[0], CPoint(164 + 12, 132 - 96));
    EXPECT_EQ(texts[0].state.bkMode, BkMode::Opaque);
}

TEST(SymbolDrawing, PinNamesWithoutPartGoIntoTheBoxBesideThePin) {
    CSymbol symbol;
    auto pin = CPin::CPinAt(32, 0);
    pin->SetName("CLK");
    symbol.AddObject(-1, std::move(pin), false);
    RecordingDrawContext dc;
    symbol.DrawWithPinStates(dc, 100, 200, 0, false, false, 32, 0, 0, true, false);
    const auto texts = Figures(dc, DrawOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "CLK");
    // The pin is drawn at (100 + 32, 200), and the box reaches 8 left and up, 40 right and 15 down
    // from there. Without a part the name is a DrawText into this box and not a TextOut at a
    // point.
    EXPECT_EQ(texts[0].rect, CRect(132 - 8, 200 - 8, 132 + 40, 200 + 15));
    EXPECT_EQ(texts[0].state.bkMode, BkMode::Transparent);
    EXPECT_EQ(symbol.GetPin(0)->GetConnectionPoint(), CPoint(32, 0));  // moved back
}

TEST(SymbolDrawing, FieldTextsAreFoundOnlyAfterDrawing) {
    struct Case {
        const char* text;
        bool found;
    };
    // A field needs an opening bracket, a closing one after it and a name between them. Text
    // around the brackets is allowed, but digits alone, an empty pair or brackets in the wrong
    // order do not make a field.
    const Case cases[] = {
        {"[refname]", true}, {"R=[value] ohm", true}, {"[12]", false},
        {"[]", false},       {"plain", false},        {"]x[", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakePart part;
        CSymbol symbol;
        symbol.SetPart(&part);
        auto owned = TTextField::TTextFieldAt(CRect(0, 0, 64, 16), c.text);
        TTextField* field = owned.get();
        symbol.AddObject(-1, std::move(owned), false);
        field->SetDisplayRect(CRect(0, 0, 64, 16));
        EXPECT_EQ(symbol.FindFieldTextAt({10, 10}), nullptr);  // not drawn yet
        RecordingDrawContext dc;
        symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
        // The rectangle is set once more after drawing, so that the search does not depend on how
        // large the drawing context measured the text.
        field->SetDisplayRect(CRect(0, 0, 64, 16));
        EXPECT_EQ(symbol.FindFieldTextAt({10, 10}), c.found ? field : nullptr);
        EXPECT_EQ(symbol.FindFieldTextAt({100, 10}), nullptr);
    }
}

TEST(SymbolDrawing, FormattingMeasuresTextsOnlyForAPart) {
    CSymbol symbol;
    auto owned = TTextField::TTextFieldAt(CRect(10, 20, 11, 21), "[refname]");
    TTextField* field = owned.get();
    symbol.AddObject(-1, std::move(owned), false);
    field->SetDisplayText("U1");
    RecordingDrawContext dc;
    symbol.FormatTextFields(dc);
    // Without a part the call leaves the display rectangle alone. With one, the text is measured
    // and the rectangle grows from the same top left corner.
    EXPECT_EQ(field->GetDisplayRect(), CRect(10, 20, 11, 21));
    FakePart part;
    symbol.SetPart(&part);
    symbol.FormatTextFields(dc);
    const CRect measured = field->GetDisplayRect();
    EXPECT_EQ(measured.TopLeft(), CPoint(10, 20));
    EXPECT_GT(measured.Width(), 1);
    EXPECT_GT(measured.Height(), 1);
}

TEST(SymbolDrawing, TextColourFollowsTheFontChoice) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        FakePart part;
        CSymbol symbol;
        symbol.SetPart(&part);
        auto field = TTextField::TTextFieldAt(CRect(0, 0, 64, 16), "[refname]");
        LogFont font;
        font.height = -2;
        field->SetFont(font, RGB(1, 2, 3));
        // The font and its colour are stored in both runs, so the flag alone decides whether they
        // are used.
        field->SetCustomFont(own);
        symbol.AddObject(-1, std::move(field), false);
        RecordingDrawContext dc;
        symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
        const auto texts = Figures(dc, DrawOp::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        // Without its own font the field takes the document's colour of its kind.
        EXPECT_EQ(texts[0].state.textColor, own ? RGB(1, 2, 3) : part.GetTextColor({}));
    }
}

TEST(SymbolDrawing, HiddenTextFieldsReportNoDisplayRectangle) {
    FakePart part;
    CSymbol symbol;
    symbol.SetPart(&part);
    auto field = TTextField::TTextFieldAt(CRect(0, 0, 64, 16), "[value]");
    TTextField* f = field.get();
    f->SetVisible(false);
    symbol.AddObject(-1, std::move(field), false);
    symbol.AddObject(-1, TTextField::TTextFieldAt(CRect(0, 20, 64, 36), "[refname]"), false);
    RecordingDrawContext dc;
    symbol.Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
    // A hidden field is given this marker in place of a rectangle, so a place from an earlier
    // drawing cannot be taken for a visible text.
    EXPECT_EQ(f->GetDisplayRect(), CRect(-1, -1, -1, -1));
    const auto texts = Figures(dc, DrawOp::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "[refname]");

    RecordingDrawContext valueOnly;
    f->SetVisible(true);
    // The value field is visible again here, so both texts could be drawn; the single record shows
    // that the kind of the text makes the choice.
    symbol.DrawValueText(valueOnly, 0, 0, 0, false, false, 32, 0, 0);
    const auto values = Figures(valueOnly, DrawOp::DrawText);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].text, "[value]");
}

TEST(SymbolDrawing, PreviewFitsTheSymbolIntoTheTarget) {
    CSymbol flat;
    flat.AddObject(-1, TLine::TLineAt(0, 0, 64, 0), false);
    RecordingDrawContext dc;
    flat.DrawPreview(dc, CRect(0, 0, 100, 100), nullptr, 0, LogFont{}, false);
    // The symbol has a width of 64 but no height, so no scale can be worked out from its bounds.
    // Nothing is drawn, and the line must not be left moved.
    EXPECT_TRUE(dc.Drawn().empty());
    EXPECT_EQ(flat.GetDrawingEntry(0)->GetPoint1(), CPoint(0, 0));

    CSymbol box;
    box.AddObject(-1, std::make_unique<TRectangle>(32, 32, 96, 64), false);
    RecordingDrawContext preview;
    box.DrawPreview(preview, CRect(10, 20, 110, 70), nullptr, 0, LogFont{}, false);
    const auto drawn = preview.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // The bounds of 64 by 32 get a margin of 8 on each side, which makes the window 80 by 48, and
    // the rectangle is moved so that its corner lies at (8, 8). The viewport is the target itself:
    // 100 by 50 at (10, 20).
    EXPECT_EQ(drawn[0].rect, CRect(8, 8, 72, 40));
    EXPECT_EQ(drawn[0].state.mapping.windowExt, CSize(80, 48));
    EXPECT_EQ(drawn[0].state.mapping.viewportExt, CSize(100, 50));
    EXPECT_EQ(drawn[0].state.mapping.viewportOrg, CPoint(10, 20));
    EXPECT_EQ(drawn[0].state.mapping.windowOrg, CPoint(0, 0));
    EXPECT_EQ(box.GetDrawingEntry(0)->GetTopLeft(), CPoint(32, 32));

    // The window origin is the application's.
    SymbolDisplaySettings& settings = SymbolDisplaySettings::Get();
    settings.windowOrigin = {4, 6};
    RecordingDrawContext shifted;
    box.DrawPreview(shifted, CRect(10, 20, 110, 70), nullptr, 0, LogFont{}, false);
    // The settings are one object for the whole program. They are put back before the next
    // assertion, because a failing ASSERT leaves the test at once and later tests would see the
    // shifted origin.
    settings.windowOrigin = {0, 0};
    ASSERT_EQ(shifted.Drawn().size(), 1u);
    EXPECT_EQ(shifted.Drawn()[0].state.mapping.windowOrg, CPoint(4, 6));
}

// Where a recorded text lands on the device, worked out from the drawing
// state it was recorded with. Only the alignments and turns the editor
// drawing uses are known here.
CRect DeviceTextBox(const DrawRecord& r) {
    // The size of a text depends on the font and the mapping in force when it was recorded, so
    // both are set up again before measuring. The extent is in logical units and is scaled to the
    // device, as is the anchor point.
    RecordingDrawContext measure;
    measure.SetMapMode(r.state.mapping.mode);
    measure.SetWindowOrg(r.state.mapping.windowOrg);
    measure.SetWindowExt(r.state.mapping.windowExt);
    measure.SetViewportOrg(r.state.mapping.viewportOrg);
    measure.SetViewportExt(r.state.mapping.viewportExt);
    measure.SelectFont(r.state.font);
    const CSize extent = measure.GetTextExtent(r.text);
    const int w = static_cast<int>(std::lround(extent.cx * r.state.mapping.ScaleX()));
    const int h = static_cast<int>(std::lround(extent.cy * r.state.mapping.ScaleY()));
    const CPoint at = measure.LPtoDP(r.points.at(0));
    if (r.state.font.escapement == 0 && r.state.textAlign == (TA_LEFT | TA_TOP))
        return {at.x, at.y, at.x + w, at.y + h};
    // Turned a quarter clockwise and set right: it runs down to the point,
    // its top towards the left.
    if (r.state.font.escapement == -900 && r.state.textAlign == (TA_RIGHT | TA_TOP))
        return {at.x - h, at.y - w, at.x, at.y};
    // Turned a quarter counter-clockwise and set right: up to the point.
    if (r.state.font.escapement == -2700 && r.state.textAlign == (TA_RIGHT | TA_TOP))
        return {at.x, at.y, at.x + h, at.y + w};
    // A setting that is not covered above fails the test here and does not pass with a guessed
    // box.
    ADD_FAILURE() << "text " << r.text << " set as not expected";
    return {};
}

TEST(SymbolDrawing, PreviewShowsEveryTextWhateverTheTargetsShape) {
    struct Case {
        const char* name;
        int32_t angle;
        CRect target;
    };
    const Case cases[] = {
        {"level text, square frame", 0, CRect(10, 10, 170, 170)},
        {"level text, tall frame", 0, CRect(5, 5, 85, 305)},
        {"level text, wide frame", 0, CRect(5, 5, 405, 65)},
        {"text turned down, tall frame", 900, CRect(5, 5, 85, 305)},
        {"text turned down, wide frame", 900, CRect(5, 5, 405, 65)},
        {"text turned up, square frame", 2700, CRect(10, 10, 170, 170)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text field starts at x = 80 inside lines that reach from 0 to 128, so a long or
        // turned text can stick out beyond the graphics. The preview has to leave room for it in a
        // narrow frame too.
        CSymbol cap;
        cap.AddObject(-1, TLine::TLineAt(0, 32, 56, 32), false);
        cap.AddObject(-1, TLine::TLineAt(56, 8, 56, 56), false);
        cap.AddObject(-1, TLine::TLineAt(72, 8, 72, 56), false);
        cap.AddObject(-1, TLine::TLineAt(72, 32, 128, 32), false);
        auto value = TTextField::TTextFieldAt(CRect(80, 48, 128, 64), "[capacitance]");
        value->SetRotation(c.angle);
        cap.AddObject(-1, std::move(value), false);
        RecordingDrawContext dc({500, 500});
        cap.DrawPreview(dc, c.target, nullptr, 1, LogFont{}, false);
        CRect inner = c.target;
        int texts = 0;
        for (const DrawRecord& r : dc.Drawn()) {
            CRect box;
            if (r.op == DrawOp::TextOut) {
                ++texts;
                box = DeviceTextBox(r);
            } else {
                // Recorded points are logical, while the target is in device units, so both ends
                // go through the mapping first. They may lie in either order, hence the minimum
                // and maximum.
                DrawMapping m = r.state.mapping;
                const CPoint a = m.LPtoDP(r.points.at(0)), b = m.LPtoDP(r.points.at(1));
                box = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                            std::max(a.y, b.y));
            }
            EXPECT_GE(box.left, inner.left) << r.text;
            EXPECT_GE(box.top, inner.top) << r.text;
            EXPECT_LE(box.right, inner.right) << r.text;
            EXPECT_LE(box.bottom, inner.bottom) << r.text;
        }
        // The checks in the loop would all pass if the text had been left out, so the count makes
        // sure that it was drawn once.
        EXPECT_EQ(texts, 1);
        // The graphics are back where they were.
        EXPECT_EQ(cap.GetDrawingEntry(0)->GetPoint1(), CPoint(0, 32));
    }
}

// ---- the SVG picture -------------------------------------------------------------

std::unique_ptr<CSymbol> PictureSymbol() {
    // The order of the AddObject calls is the order in the file and in the picture, so a changed
    // shape, colour or order means new fixtures. It also sets the pin numbers: Y is added third,
    // which makes it pin 2.
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("NAND2");
    // The arc runs from (64, 96) to (64, 0) in a box centred on (64, 48), which gives the right
    // half. Its ends meet the level lines that stop at x = 64 and close the body of the gate.
    auto body = std::make_unique<TArc>(16, 0, 112, 96, 64, 96, 64, 0);
    body->SetThickness(1);
    symbol->AddObject(-1, TLine::TLineAt(32, 0, 64, 0), false);
    symbol->AddObject(-1, TLine::TLineAt(32, 96, 64, 96), false);
    symbol->AddObject(-1, TLine::TLineAt(32, 0, 32, 96), false);
    symbol->AddObject(-1, std::move(body), false);
    symbol->AddObject(-1, TLine::TLineAt(0, 32, 32, 32), false);
    symbol->AddObject(-1, TLine::TLineAt(0, 64, 32, 64), false);
    auto bubble = std::make_unique<TEllipse>(112, 40, 128, 56);
    bubble->SetFill(RGB(255, 255, 255), true);
    symbol->AddObject(-1, std::move(bubble), false);
    symbol->AddObject(-1, TLine::TLineAt(128, 48, 160, 48), false);
    // A state lamp: green while the output is high.
    auto lamp = std::make_unique<TPolygon>();
    for (CPoint p : {CPoint(136, 16), CPoint(152, 16), CPoint(144, 30)}) lamp->AddPoint(p.x, p.y);
    lamp->SetPinName("Y");
    lamp->SetCondition(kConditionHigh);
    lamp->SetConditionColors(RGB(0, 192, 0), RGB(192, 192, 192), RGB(0, 96, 0), RGB(96, 96, 96));
    symbol->AddObject(-1, std::move(lamp), false);
    for (auto [x, y, name] : {std::tuple{0, 32, "A"}, {0, 64, "B"}, {160, 48, "Y"}}) {
        auto pin = CPin::CPinAt(x, y);
        pin->SetName(name);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(40, -28, 96, -8), "[refname]"), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(40, 104, 120, 124), "[devname]"), false);
    return symbol;
}

std::vector<uint8_t> SymbolFileBytes(CSymbol& symbol, int version) {
    // The version number comes first so that a reader knows which fields to expect, then the
    // symbol, and the extras of its graphics last. The scope makes the graphics write themselves
    // in that version.
    FileVersionScope scope(version, version);
    Archive ar;
    ar.WriteShort(static_cast<int16_t>(version));
    ar.WriteObject(&symbol);
    symbol.StoreObjectExtras(ar);
    return ar.Bytes();
}

// The elements of an SVG document with their attributes, in order; text
// between tags is kept trimmed, formatting between elements is not.
std::vector<std::map<std::string, std::string>> Structure(const std::string& svg) {
    std::vector<std::map<std::string, std::string>> elements;
    size_t pos = 0;
    while ((pos = svg.find('<', pos)) != std::string::npos) {
        const size_t end = svg.find('>', pos);
        if (end == std::string::npos) break;
        std::string tag = svg.substr(pos + 1, end - pos - 1);
        std::map<std::string, std::string> element;
        size_t i = 0;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // The angle brackets in this key and in the one for text keep them apart from attributes,
        // whose names cannot contain them. Closing tags are kept as elements of their own, so the
        // nesting is compared as well.
        element["<name>"] = tag.substr(0, i);
        while (i < tag.size()) {
            // Without a further equals sign the rest of the tag holds no attribute, as with the
            // slash of an element that closes itself, and the loop ends.
            const size_t eq = tag.find('=', i);
            if (eq == std::string::npos) break;
            std::string key = tag.substr(i, eq - i);
            key.erase(0, key.find_first_not_of(" \t\r\n"));
            const char quote = tag[eq + 1];
            const size_t close = tag.find(quote, eq + 2);
            element[key] = tag.substr(eq + 2, close - eq - 2);
            i = close + 1;
        }
        const size_t next = svg.find('<', end);
        std::string text = svg.substr(end + 1, next - end - 1);
        // For text of white space alone the search finds nothing and the whole string is erased.
        // The next line then erases from position 0 of an empty string, which does no harm.
        text.erase(0, text.find_first_not_of(" \t\r\n"));
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        if (!text.empty()) element["<text>"] = text;
        elements.push_back(element);
        pos = end + 1;
    }
    return elements;
}

// The whole road: a symbol file is read, drawn on the schematic as an SVG
// picture, and both the file and the picture match what was checked by eye.
TEST(SymbolDrawing, SymbolFileDrawsTheFixturePicture) {
    const std::string dir = std::string(Z9_FIXTURES_DIR) + "/symbols/";
    auto built = PictureSymbol();
    const std::vector<uint8_t> bytes = SymbolFileBytes(*built, 156);
    // With the variable set, both fixtures are written anew from the present output and the rest
    // of the test compares against them, so such a run proves little and the picture has to be
    // looked at. The streams are temporaries and close at the end of their statements, before the
    // files are read below.
    if (std::getenv("Z9_UPDATE_FIXTURES") != nullptr) {
        std::ofstream(dir + "nand2.sym", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir + "nand2.svg", std::ios::binary) << DrawPicture(*built);
    }
    const std::string file = ReadText(dir + "nand2.sym");
    ASSERT_FALSE(file.empty()) << "missing fixture nand2.sym";
    const std::vector<uint8_t> fileBytes(file.begin(), file.end());
    EXPECT_EQ(fileBytes, bytes);  // the format stays put

    // From here on the symbol read from the file is used and not the built one, so a field lost in
    // loading shows up in the bytes or in the picture.
    auto symbol = ReadSymbolFile(fileBytes);
    EXPECT_EQ(SymbolFileBytes(*symbol, 156), fileBytes);
    const std::string svg = DrawPicture(*symbol);
    const std::string fixture = ReadText(dir + "nand2.svg");
    ASSERT_FALSE(fixture.empty()) << "missing fixture nand2.svg";
    // Comparing elements and not raw text lets line breaks and the order of attributes differ. The
    // equal count is asserted first, since the loop indexes both lists.
    const auto expected = Structure(fixture);
    const auto actual = Structure(svg);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "element " << i;
    // The gate's own marks: its texts, its pin names and the lit lamp.
    EXPECT_NE(svg.find(">74HC00<"), std::string::npos);
    EXPECT_NE(svg.find(">U1<"), std::string::npos);
    EXPECT_NE(svg.find(">Y<"), std::string::npos);
    // The lamp has no fill of its own. This colour is RGB(0, 192, 0), with 192 = 0xc0, the first
    // of its condition colours, so finding it means that the high state of pin Y reached the
    // drawing.
    EXPECT_NE(svg.find("fill=\"#00c000\""), std::string::npos);
}

// An older file keeps every figure but knows nothing of conditions and
// fixed orientations: the lamp is drawn in its own colour.
TEST(SymbolDrawing, OlderFormatFileKeepsTheFiguresOnly) {
    auto built = PictureSymbol();
    auto older = ReadSymbolFile(SymbolFileBytes(*built, kFileVersionOlderFormat));
    auto current = ReadSymbolFile(SymbolFileBytes(*built, 156));
    // Both lists are walked with one index, so a different length has to stop the test here.
    ASSERT_EQ(older->GetDrawingListSize(), current->GetDrawingListSize());
    for (size_t i = 0; i < older->GetDrawingListSize(); ++i) {
        CRect a, b;
        older->GetDrawingEntry(i)->GetBoundingRect(a);
        current->GetDrawingEntry(i)->GetBoundingRect(b);
        EXPECT_EQ(a, b) << i;
        EXPECT_EQ(older->GetDrawingEntry(i)->GetCondition(), kConditionNone);
        EXPECT_TRUE(older->GetDrawingEntry(i)->GetPinName().empty());
    }
    EXPECT_EQ(older->GetName(), "NAND2");
    EXPECT_EQ(older->GetPin(2)->GetName(), "Y");
    const std::string svg = DrawPicture(*older);
    // The pins and their names are in the older file, but the lamp has lost its link to Y and with
    // it the green, although the built symbol had both.
    EXPECT_EQ(svg.find("#00c000"), std::string::npos);
}

}  // namespace
