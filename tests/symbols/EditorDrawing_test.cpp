// Drawing graphics in the symbol editor: plain, dotted while selected, and
// with their handles.
#include <gtest/gtest.h>

#include "platform/RecordingDrawContext.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"

namespace {

// Each drawing call as "op:pen-style:pen-width" with the figure's rectangle
// for squares, so a table can say what was drawn.
std::vector<std::string> Calls(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const DrawRecord& r : dc.Drawn()) {
        // With DT_CALCRECT the call measures the text and paints nothing, so it doesn't count as
        // drawing.
        if (r.op == DrawOp::DrawText && (r.value & DT_CALCRECT)) continue;
        std::string s;
        switch (r.op) {
            case DrawOp::LineTo:
                s = "line";
                break;
            case DrawOp::Rectangle:
                s = "rect";
                break;
            case DrawOp::Ellipse:
                s = "ellipse";
                break;
            case DrawOp::Arc:
                s = "arc";
                break;
            case DrawOp::Polyline:
                s = "polyline";
                break;
            case DrawOp::Polygon:
                s = "polygon";
                break;
            case DrawOp::TextOut:
                s = "text";
                break;
            // Any other call still leaves an entry, so an unexpected one makes the comparison fail
            // instead of passing unseen.
            default:
                s = "other";
                break;
        }
        // The pen style's number is the index, so the names must stay in the order of the enum,
        // and a style has to lie between 0 and 5.
        const char* styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};
        s += std::string(":") + styles[static_cast<int>(r.state.pen.style)] + ":" +
             std::to_string(r.state.pen.width);
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> Repeat(const std::string& call, int n) {
    return std::vector<std::string>(n, call);
}

// The first list is taken by value, so appending to it leaves the caller's list as it was.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Flag 0 on a selected graphic asks for handles, while 1 and 2 in these rows give a dotted figure
// without them. With handles, the line, rectangle and ellipse stay solid, but the polygon and the
// arc turn dotted, and the arc gets no handles. A group draws its four handles before its members,
// whereas the other figures come before theirs. The order of calls matters, since the lists are
// compared entry by entry.
TEST(EditorDrawing, PlainSelectedAndHandleForms) {
    struct Case {
        const char* what;
        // Each row builds its own graphic, because selecting one changes it.
        std::function<std::unique_ptr<TGraphicObject>()> make;
        bool selected;
        int flag;
        std::vector<std::string> calls;
    };
    // Thickness 3 makes the pen change visible: the dotted form drops to width 1, while the form
    // with handles keeps 3.
    auto thickLine = [] {
        auto l = TLine::TLineAt(0, 0, 32, 0);
        l->SetThickness(3);
        return std::unique_ptr<TGraphicObject>(std::move(l));
    };
    auto rect = [] { return std::unique_ptr<TGraphicObject>(new TRectangle(0, 0, 32, 16)); };
    auto ellipse = [] { return std::unique_ptr<TGraphicObject>(new TEllipse(0, 0, 32, 16)); };
    // Three points, yet the selected form has four handles, so the handles do not stand one on
    // each point.
    auto polygon = [] {
        auto p = std::make_unique<TPolygon>();
        p->AddPoint(0, 0);
        p->AddPoint(10, 0);
        p->AddPoint(0, 10);
        return std::unique_ptr<TGraphicObject>(std::move(p));
    };
    auto arc = [] {
        return std::unique_ptr<TGraphicObject>(new TArc(0, 0, 32, 32, 32, 16, 0, 16));
    };
    // The group adds no outline of its own: unselected, its one member line is all that gets
    // drawn.
    auto group = [] {
        auto g = std::make_unique<TGroupObject>();
        g->AddMember(TLine::TLineAt(0, 0, 10, 0));
        return std::unique_ptr<TGraphicObject>(std::move(g));
    };
    const Case cases[] = {
        {"line", thickLine, false, 0, {"line:solid:3"}},
        {"selected line, flag 1", thickLine, true, 1, {"line:dot:1"}},
        {"selected line, handles", thickLine, true, 0,
         Join({"line:solid:3"}, Repeat("rect:solid:0", 2))},
        {"rectangle", rect, false, 0, {"rect:solid:1"}},
        {"selected rectangle, handles", rect, true, 0,
         Join({"rect:solid:1"}, Repeat("rect:solid:0", 8))},
        {"selected ellipse, handles", ellipse, true, 0,
         Join({"ellipse:solid:1"}, Repeat("rect:solid:0", 4))},
        {"selected ellipse, flag 2", ellipse, true, 2, {"ellipse:dot:1"}},
        {"polygon", polygon, false, 0, {"polyline:solid:1"}},
        {"selected polygon, handles", polygon, true, 0,
         Join({"polyline:dot:1"}, Repeat("rect:solid:0", 4))},
        {"arc", arc, false, 0, {"arc:solid:1"}},
        {"selected arc", arc, true, 0, {"arc:dot:1"}},
        {"group", group, false, 0, {"line:solid:1"}},
        {"selected group, handles", group, true, 0,
         Join(Repeat("rect:solid:0", 4), {"line:solid:1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = c.make();
        g->SetSelected(c.selected);
        RecordingDrawContext dc;
        g->DrawInEditor(c.flag, dc);
        EXPECT_EQ(Calls(dc), c.calls);
    }
}

TEST(EditorDrawing, PinSquareAndLabel) {
    auto pin = CPin::CPinAt(10, 20);
    pin->SetName("CLK");
    RecordingDrawContext dc;
    pin->DrawInEditor(0, dc);
    ASSERT_EQ(dc.Drawn().size(), 1u);
    // The square is 5 units wide and reaches 3 left of and above the pin's point, but 2 right of
    // and below it: 10 - 3 = 7 and 10 + 2 = 12.
    EXPECT_EQ(dc.Drawn()[0].rect, CRect(7, 17, 12, 22));
    EXPECT_EQ(dc.Drawn()[0].state.pen.color, RGB(1, 0, 0));

    // Without symbol the label keeps its starting rectangle.
    LogFont font;
    font.height = 12;
    EXPECT_EQ(pin->CalcLabelRect(dc, font), CRect(2, 12, 50, 35));
    CSymbol symbol;
    // The pin moves into the symbol on the next line, so this pointer is what the rest of the test
    // uses.
    CPin* owned = pin.get();
    symbol.AddObject(-1, std::move(pin), false);
    // Inside a symbol the label is measured from its text. The corner stays 8 units left of and
    // above the pin, at (2, 12), while the size now follows the font.
    const CRect measured = owned->CalcLabelRect(dc, font);
    EXPECT_EQ(measured.TopLeft(), CPoint(2, 12));
    EXPECT_GT(measured.Width(), 0);
    // A second recorder keeps the square and the measuring calls made on the first one out of the
    // count.
    RecordingDrawContext label;
    owned->DrawLabel(0, label, font);
    ASSERT_EQ(label.Drawn().size(), 1u);
    EXPECT_EQ(label.Drawn()[0].text, "CLK");
    // The label's font is narrowed to 0.8 of its height: 0.8 * 12 is 9.6, which the cast cuts to
    // 9.
    EXPECT_EQ(label.Drawn()[0].state.font.width, static_cast<int32_t>(0.8 * 12));
}

TEST(EditorDrawing, EllipsesMayBeLeftOutWhileDragging) {
    CSymbol symbol;
    symbol.AddObject(-1, std::make_unique<TEllipse>(0, 0, 32, 32), false);
    symbol.AddObject(-1, std::make_unique<TRectangle>(0, 0, 32, 32), false);
    // The settings are one shared object, so the flag has to be set back before the test ends, or
    // later drawings would lose their ellipses too.
    auto& settings = SymbolDisplaySettings::Get();
    settings.drawEllipsesWhileMoving = false;
    RecordingDrawContext drag;
    // The two calls differ in the next to last argument alone, 3 here and 0 below. The ellipse is
    // skipped for 3 and still drawn for 0, although the setting is off both times.
    symbol.Draw(drag, 0, 0, 0, false, false, 32, 3, 0);
    RecordingDrawContext still;
    symbol.Draw(still, 0, 0, 0, false, false, 32, 0, 0);
    settings.drawEllipsesWhileMoving = true;
    EXPECT_EQ(Calls(drag), (std::vector<std::string>{"rect:solid:8"}));
    // The graphics come out in the order they were added, and with a pen of width 8, where the
    // editor's own drawing above uses 1.
    EXPECT_EQ(Calls(still), (std::vector<std::string>{"ellipse:solid:8", "rect:solid:8"}));
}

}  // namespace
