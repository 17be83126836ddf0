// What the graphics do for the symbol editor's view: the areas they repaint
// after a change and the dialogs that edit a pin name or a text.
#include <gtest/gtest.h>

#include <functional>

#include "platform/RecordingDrawContext.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"
#include "symbols_support.h"

namespace {

// Every graphic must ask for exactly one area, which covers its figure plus a margin. The margin
// differs by kind: the pin reaches 4 around its point, the text field 3 around its box, the
// rectangle and ellipse 11. The line runs from (10, 20) back to (0, 0) and the crossed rectangle
// has its corners swapped, so the bounds must be put in order before the margin is added.
TEST(EditorView, RepaintAreaOfEveryGraphic) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TGraphicObject>()> make;
        CRect logical;  // before the viewport offset of (100, 50)
    };
    const Case cases[] = {
        // Thickness 1 is 8 units wide on the schematic.
        {"line", [] { return TLine::TLineAt(10, 20, 0, 0); }, CRect(-10, -10, 19, 29)},
        {"rectangle", [] { return std::make_unique<TRectangle>(0, 0, 10, 20); },
         CRect(-11, -11, 21, 31)},
        {"crossed rectangle", [] { return std::make_unique<TRectangle>(10, 20, 0, 0); },
         CRect(-11, -11, 21, 31)},
        {"ellipse", [] { return std::make_unique<TEllipse>(0, 0, 10, 20); },
         CRect(-11, -11, 21, 31)},
        {"thick arc",
         [] {
             // The arc's box is 64 by 32 and grows by 5 on each side: 0 - 5 = -5, 64 + 5 = 69 and
             // 32 + 5 = 37.
             auto arc = std::make_unique<TArc>(0, 0, 64, 32, 64, 16, 0, 16);
             arc->SetThickness(2);
             return arc;
         },
         CRect(-5, -5, 69, 37)},
        {"polygon",
         [] {
             // The points span (0, 0) to (10, 10), and 10 more on each side gives (-10, -10, 20,
             // 20).
             auto polygon = std::make_unique<TPolygon>();
             polygon->AddPoint(0, 0);
             polygon->AddPoint(10, 0);
             polygon->AddPoint(0, 10);
             return polygon;
         },
         CRect(-10, -10, 20, 20)},
        {"group",
         [] {
             // The area comes from the member: a flat line from 0 to 32, widened by 10 on each
             // side, gives a height of 20.
             auto group = std::make_unique<TGroupObject>();
             group->AddMember(TLine::TLineAt(0, 0, 32, 0));
             return group;
         },
         CRect(-10, -10, 42, 10)},
        {"pin", [] { return CPin::CPinAt(5, 5); }, CRect(1, 1, 9, 9)},
        {"text field", [] { return TTextField::TTextFieldAt(CRect(0, 0, 40, 10), "A"); },
         CRect(-3, -3, 43, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDrawContext dc;
        // The offset shows that the area is given in device coordinates: the pin's (1, 1, 9, 9)
        // must arrive as (101, 51, 109, 59).
        dc.SetViewportOrg({100, 50});
        RecordingEditView view;
        c.make()->Invalidate(view, dc, true);
        ASSERT_EQ(view.invalidated.size(), 1u);
        CRect expected = c.logical;
        expected.OffsetRect(100, 50);
        EXPECT_EQ(view.invalidated[0], expected);
    }
}

// Without points there are no bounds to widen, so no area may be reported, not even an empty one.
TEST(EditorView, EmptyPolygonRepaintsNothing) {
    RecordingDrawContext dc;
    RecordingEditView view;
    TPolygon polygon;
    polygon.Invalidate(view, dc, true);
    EXPECT_TRUE(view.invalidated.empty());
}

// A view of a document whose dialog answers `answer`, or is cancelled.
struct DialogRun {
    RecordingDrawContext dc;
    RecordingEditDocument doc;
    RecordingEditView view;
    explicit DialogRun(std::optional<std::string> answer) {
        // The view points to the document beside it in the same object, so a copied run would
        // still report to the first one's document.
        view.document = &doc;
        view.answer = std::move(answer);
    }
};

// The dialog opens with the current name. OK renames the pin and marks the document modified but
// records no undo action, and cancel changes neither.
TEST(EditorView, PinNameDialog) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        DialogRun run(ok ? std::optional<std::string>("CLK") : std::nullopt);
        // The names bind in the order of the members, and by reference, so the checks below see
        // what the dialog did to the run itself.
        auto& [dc, doc, view] = run;
        auto pin = CPin::CPinAt(0, 0);
        pin->SetName("A");
        pin->EditProperties(view, dc);
        EXPECT_EQ(view.asked, std::vector<std::string>{"A"});
        EXPECT_EQ(pin->GetName(), ok ? "CLK" : "A");
        EXPECT_EQ(doc.modified, ok);
        EXPECT_TRUE(doc.actions.empty());
        EXPECT_EQ(view.invalidated.size(), 1u);  // repainted either way
    }
}

// Unlike the pin's name, a changed text is recorded as an undo action with the old and the new
// text. Cancel records nothing and leaves the document unmodified.
TEST(EditorView, TextFieldDialogRecordsTheChange) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        DialogRun run(ok ? std::optional<std::string>("[value]") : std::nullopt);
        auto& [dc, doc, view] = run;
        CSymbol symbol;
        auto owned = TTextField::TTextFieldAt(CRect(0, 0, 40, 10), "R1");
        TTextField* field = owned.get();
        // The action names the field by its id, which the symbol gives out. As its first object
        // the field gets 0, the id checked below.
        symbol.AddObject(-1, std::move(owned), false);
        field->EditProperties(view, dc);
        EXPECT_EQ(view.asked, std::vector<std::string>{"R1"});
        EXPECT_EQ(field->GetText(), ok ? "[value]" : "R1");
        EXPECT_EQ(doc.modified, ok);
        if (ok) {
            ASSERT_EQ(doc.actions.size(), 1u);
            EXPECT_EQ(doc.actions[0].kind, GraphicUndoAction::Kind::ChangeText);
            EXPECT_EQ(doc.actions[0].id, 0);
            EXPECT_EQ(doc.actions[0].oldText, "R1");
            EXPECT_EQ(doc.actions[0].newText, "[value]");
        } else {
            EXPECT_TRUE(doc.actions.empty());
        }
        // One repaint covers the edit, and it is requested after a cancel as well.
        EXPECT_EQ(view.invalidated.size(), 1u);
    }
}

}  // namespace
