// The symbol editor driven as a user drives it: tools, mouse gestures,
// undo and redo compared by the symbol file's bytes, the commands of its
// menus and the document's lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandIds.h"
#include "editor/EditTextFieldDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/SymedClipboard.h"
#include "symbols/SymedDialogs.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedView.h"
#include "symbols/TextField.h"

namespace {

// Stands in for the real window so the view can run without a screen. It counts repaint and
// feedback requests, and gives back whatever cursor position and scroll position were last stored
// in it, without clamping them.
class FakeWindow : public SymedViewWindow {
public:
    CSize GetClientSize() const override { return {800, 600}; }
    void InvalidatePicture() override { ++pictures; }
    void UpdateFeedback() override { ++feedbacks; }
    void SetCapture(bool c) override { captured = c; }
    void SetCursorShape(int c) override { cursor = c; }
    CPoint GetCursorPos() const override { return cursorPos; }
    // The parameter hides the member of the same name, so the member has to be reached through
    // this.
    void SetScrollSizes(CSize total, CSize, CSize) override { this->total = total; }
    CPoint GetScrollPosition() const override { return scroll; }
    void ScrollToPosition(CPoint p) override { scroll = p; }
    int pictures = 0, feedbacks = 0, cursor = 0;
    bool captured = false;
    CPoint cursorPos, scroll;
    CSize total;
};

// A document with its view in a window, the dialogs answered from fields.
struct Editor {
    // The document and the window are both attached before OnInitialUpdate, so the view has its
    // two partners by the time it sets itself up.
    Editor() {
        view.AttachDocument(&doc);
        view.SetWindow(&window);
        view.OnInitialUpdate();
    }
    // The window is declared last and is therefore destroyed first. Detaching it here keeps the
    // view from holding a pointer to a dead window while the view itself is torn down.
    ~Editor() { view.SetWindow(nullptr); }
    void Tool(int id) { view.OnCommand(id); }
    // One complete click: the pointer arrives, the button goes down and comes up at the same
    // point, so the gesture has no extent.
    void Click(int x, int y, unsigned keys = 0) {
        view.OnMouseMove(keys, {x, y});
        view.OnLButtonDown(keys, {x, y});
        view.OnLButtonUp(keys, {x, y});
    }
    // A press at a, a move halfway, a move to b and a release there. The halfway stop makes the
    // view handle a drag in progress: from (40, 40) to (120, 100) it passes through (80, 70).
    void Drag(CPoint a, CPoint b, unsigned keys = 0) {
        view.OnMouseMove(keys, a);
        view.OnLButtonDown(keys, a);
        view.OnMouseMove(keys, {(a.x + b.x) / 2, (a.y + b.y) / 2});
        view.OnMouseMove(keys, b);
        view.OnLButtonUp(keys, b);
    }
    // The symbol's file bytes as they would be with nothing selected: the
    // selection marks are archived, but undo and redo leave nothing selected.
    std::vector<uint8_t> Bytes() const {
        const CSymbol& s = doc.GetSymbol();
        std::vector<TGraphicObject*> marked;
        for (size_t i = 0; i < s.GetDrawingListSize(); ++i) {
            TGraphicObject* g = s.GetDrawingEntry(i);
            // A deleted graphic leaves a null entry in the drawing list, so each entry is tested
            // before use.
            if (g && g->IsSelected()) {
                marked.push_back(g);
                g->SetSelected(false);
            }
        }
        std::vector<uint8_t> bytes = doc.SymbolFileBytes();
        // The marks are put back, so taking the bytes between two gestures does not change what
        // the next gesture or command acts on.
        for (TGraphicObject* g : marked) g->SetSelected(true);
        return bytes;
    }
    int Count() const { return doc.GetSymbol().GetGraphicCount(); }

    // Members are destroyed in reverse order, so the order here matters: the ui and the dialog
    // handlers outlive the document and the view, and the two strings outlive the handlers that
    // read them through this.
    ScriptedUi ui;
    std::string pinName = "IN";
    std::string fieldText = "R?";
    // The name is read when the dialog runs, not when the handler is made, so a test can change
    // pinName before each click.
    ScopedDialogHandler<CPinNameDlgData> pinDialog{[this](CPinNameDlgData& d) {
        d.name = pinName;
        return DialogResult::Ok;
    }};
    ScopedDialogHandler<CEditTextFieldDlg> textDialog{[this](CEditTextFieldDlg& d) {
        d.text = fieldText;
        return DialogResult::Ok;
    }};
    CSymedDoc doc;
    CSymedView view;
    FakeWindow window;
};

// Where two archives first differ, for the failure messages.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return i;
    }
    return n;
}

// Sets both grids and both snap switches together, so tests that depend on snapping do not rely on
// the document's defaults.
void SetGrid(CSymedDoc& doc, int resolution, bool snap) {
    doc.m_gridResolution = resolution;
    doc.m_pinGridResolution = 1;
    doc.m_snapAll = snap;
    doc.m_snapPins = snap;
}

TEST(SymedView, SnapsToGridAndPinGrid) {
    Editor e;
    SetGrid(e.doc, 4, true);
    struct Case {
        CPoint in;
        bool unclamped;
        CPoint out;
    };
    // Resolution 4 gives steps of 8 here. 13 goes up to 16 and 11 down to 8, but -13 gives -8 and
    // not -16, which fits adding half a step and then dividing towards zero: (-13 + 4) / 8 is -1.
    // Clamped results stay between 0 and 16000.
    const Case cases[] = {
        {{13, 13}, false, {16, 16}}, {{11, 11}, false, {8, 8}},        {{-13, -13}, true, {-8, -8}},
        {{-13, -13}, false, {0, 0}}, {{100000, 5}, false, {16000, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.view.SnapToGrid(c.in.x, c.in.y, c.unclamped), c.out) << c.in.x;
    }
    // The pin grid has steps of 32 and rounds to the nearest one on both sides of zero: -17 goes
    // to -32 and 47 to 32.
    EXPECT_EQ(e.view.SnapToPinGrid(-17, 47), CPoint(-32, 32));
    // Flooring drops the remainder towards zero, so -13 becomes -8 rather than -16, and 15 becomes
    // 8.
    EXPECT_EQ(e.view.FloorToGrid(-13, 15), CPoint(-8, 8));
    // With snapping off the point comes back unchanged.
    e.doc.m_snapAll = false;
    EXPECT_EQ(e.view.SnapToGrid(13, 13, false), CPoint(13, 13));
}

TEST(SymedView, RestrictedLinesEndOnTheEightDirections) {
    struct Case {
        CPoint to, end;
    };
    // Offsets from the start of the line. A mostly horizontal drag loses its y part and a mostly
    // vertical one its x part. A nearly diagonal drag ends on the diagonal, each part keeping its
    // sign: (50, -60) becomes (50, -50).
    const Case cases[] = {
        {{100, 30}, {100, 0}}, {{30, 100}, {0, 100}}, {{50, 60}, {50, 50}}, {{50, -60}, {50, -50}}};
    for (const Case& c : cases) {
        // A new editor for each case, so the line just drawn has id 0.
        Editor e;
        e.Tool(ID_LINE);
        // Away from the border, so the clamped grid does not interfere.
        const CPoint origin(200, 200);
        e.Drag(origin, CPoint(origin.x + c.to.x, origin.y + c.to.y));
        ASSERT_EQ(e.Count(), 1);
        const TGraphicObject* line = e.doc.GetSymbol().GetObjectById(0);
        EXPECT_EQ(line->GetPoint2(), CPoint(origin.x + c.end.x, origin.y + c.end.y)) << c.to.x;
    }
}

TEST(SymedView, StillClickAddsNothingAndMarksNothing) {
    // For each of these tools a press and release at one point has no extent. It must leave no
    // graphic, no undo step and no modified mark.
    for (int tool : {ID_LINE, ID_RECTANGLE, ID_ELLIPSE}) {
        Editor e;
        e.Tool(tool);
        e.Click(50, 50);
        EXPECT_EQ(e.Count(), 0);
        EXPECT_FALSE(e.doc.IsModified());
        EXPECT_FALSE(e.doc.CanUndo());
    }
}

TEST(SymedView, EveryUndoGivesTheBytesOfTheStepBefore) {
    Editor e;
    SetGrid(e.doc, 4, true);
    // steps[0] is the empty symbol and every step() adds the bytes after one recorded action, so
    // steps[i] is the state after i actions.
    std::vector<std::vector<uint8_t>> steps{e.Bytes()};
    auto step = [&] { steps.push_back(e.Bytes()); };

    e.Tool(ID_RECTANGLE);
    e.Drag({40, 40}, {120, 100});
    step();
    e.Tool(ID_ELLIPSE);
    e.Drag({200, 40}, {260, 90});
    step();
    e.Tool(ID_POLYGON);
    e.Click(40, 200);
    e.Click(100, 200);
    e.view.OnMouseMove(0, {100, 260});
    e.view.OnLButtonDown(0, {100, 260});
    e.view.OnLButtonUp(0, {100, 260});
    // A double click arrives as press, release, double click, release. The third corner is
    // therefore placed by the ordinary press, and the double click that follows at the same point
    // ends the polygon.
    e.view.OnLButtonDblClk(0, {100, 260});
    e.view.OnLButtonUp(0, {100, 260});
    step();
    e.Tool(ID_ARC);
    // An arc takes four clicks. Fewer leave it unfinished, as the test of the messages below
    // shows.
    e.Click(300, 200);
    e.Click(364, 264);
    e.Click(364, 232);
    e.Click(300, 232);
    step();
    e.Tool(ID_PIN);
    e.pinName = "A";
    e.Click(8, 64);
    step();
    e.Tool(ID_TEXT);
    e.fieldText = "U?";
    e.Drag({40, 120}, {100, 136});
    step();
    ASSERT_EQ(e.Count(), 6) << "all drawn";
    // After this command a drag acts on graphics already drawn instead of drawing a new one.
    e.Tool(500);
    e.Drag({80, 40}, {112, 72});  // the rectangle's top edge, moved
    step();
    e.view.OnSelectAll();
    e.view.OnCommand(ID_ROTATE_90);
    step();
    e.view.OnCommand(ID_EDIT_SELECT_ALL);
    e.view.OnCommand(ID_SEND_TO_BACK);
    step();

    ASSERT_EQ(e.Count(), 6);
    // Ten states were kept, so this makes nine undos, the first of which must give steps[8]. An
    // action that recorded two undo steps, or none, would put every later comparison out of line.
    for (size_t i = steps.size() - 1; i > 0; --i) {
        e.view.OnCommand(ID_EDIT_UNDO);
        EXPECT_TRUE(e.Bytes() == steps[i - 1]) << "undo to step " << i - 1 << " differs at "
                                               << FirstDifference(e.Bytes(), steps[i - 1]);
    }
    // Nothing may be left once the empty symbol is back, which shows that the actions recorded
    // nine steps and no more.
    EXPECT_FALSE(e.doc.CanUndo());
    for (size_t i = 1; i < steps.size(); ++i) {
        e.view.OnCommand(ID_EDIT_REDO);
        EXPECT_TRUE(e.Bytes() == steps[i])
            << "redo to step " << i << " differs at " << FirstDifference(e.Bytes(), steps[i]);
    }
    EXPECT_TRUE(e.ui.Problems().empty());
}

TEST(SymedView, PinsAndArcsTellWhatIsWrong) {
    Editor e;
    SetGrid(e.doc, 4, true);
    e.Tool(ID_PIN);
    e.Click(64, 64);
    // Pressed beside the pin and released on it.
    e.Drag({40, 40}, {64, 64});
    // The second pin would land on the first and is refused at the release, so the count stays at
    // one.
    EXPECT_EQ(e.Count(), 1);
    e.Tool(ID_ARC);
    e.Click(100, 100);
    e.Click(164, 164);
    // Only two of the four clicks were made, so the double click drops the arc with a message and
    // adds no graphic.
    e.view.OnLButtonDblClk(0, {164, 164});
    EXPECT_EQ(e.Count(), 1);
    EXPECT_EQ(e.ui.Texts(), (std::vector<std::string>{"Already a pin there.", "arc not complete"}));
}

TEST(SymedView, HandleDragUndoesToTheFormerShape) {
    Editor e;
    e.Tool(ID_RECTANGLE);
    e.Drag({10, 10}, {50, 40});
    const auto before = e.Bytes();
    e.Tool(500);
    // The bottom-right handle of the selected rectangle.
    e.Drag({50, 40}, {90, 70});
    auto* rect = dynamic_cast<TRectangle*>(e.doc.GetSymbol().GetObjectById(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetRect(), CRect(10, 10, 90, 70));
    e.view.OnCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(e.Bytes() == before) << FirstDifference(e.Bytes(), before);
}

TEST(SymedView, RubberBandSelectsWhatItCaptures) {
    Editor e;
    e.Tool(ID_RECTANGLE);
    e.Drag({10, 10}, {30, 30});
    e.Drag({100, 100}, {130, 130});
    e.Tool(500);
    e.view.ClearSelection();
    // The band starts on empty ground and encloses the first rectangle, which spans 10 to 30, but
    // stays well short of the second, which begins at 100.
    e.Drag({5, 5}, {40, 40});
    ASSERT_EQ(e.doc.Selection().size(), 1u);
    EXPECT_EQ(e.doc.Selection()[0]->GetTopLeft(), CPoint(10, 10));
}

TEST(SymedDoc, RebuildNumbersTheGraphicsWithoutGaps) {
    CSymedDoc doc;
    std::vector<TGraphicObject*> made;
    for (int i = 0; i < 4; ++i) {
        auto line = TLine::TLineAt(i, 0, i, 10);
        // The document takes ownership on the next line but one. The plain pointers stay usable
        // because the document keeps the graphics alive.
        made.push_back(line.get());
        doc.AddObject(std::move(line), false);
    }
    // The ids are now 0, 7, -1 and 7: a gap, a missing id and a duplicate. Of the two sevens the
    // earlier graphic keeps its claim, and the later one is treated as having no id.
    made[1]->SetId(7, false);
    made[2]->SetId(-1, false);
    made[3]->SetId(7, false);
    doc.RebuildIdTable(false);
    const CSymbol& s = doc.GetSymbol();
    ASSERT_EQ(s.GetIdTableSize(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetObjectById(i)->GetId(), i);
    // Id-less ones first, in reverse drawing order, then the former order.
    EXPECT_EQ(s.GetObjectById(0), made[3]);
    EXPECT_EQ(s.GetObjectById(1), made[2]);
    EXPECT_EQ(s.GetObjectById(2), made[0]);
    EXPECT_EQ(s.GetObjectById(3), made[1]);
}

TEST(SymedDoc, AnAddFillsTheSlotADeleteFreed) {
    Editor e;
    e.Tool(ID_LINE);
    e.doc.m_linesAnyDirection = true;
    // Three horizontal lines at y 10, 30 and 50, which take drawing entries 0, 1 and 2.
    for (int i = 0; i < 3; ++i) e.Drag({10, 10 + 20 * i}, {60, 10 + 20 * i});
    TGraphicObject* middle = e.doc.GetSymbol().GetDrawingEntry(1);
    e.Tool(500);
    e.doc.ClearSelection();
    e.doc.Select(*middle);
    e.view.OnCommand(ID_EDIT_CLEAR);
    // The delete leaves a hole instead of closing up the list, so the other entries keep their
    // positions. The next graphic added goes into this hole, not to the end.
    EXPECT_EQ(e.doc.GetSymbol().GetDrawingEntry(1), nullptr);
    e.Tool(ID_RECTANGLE);
    e.Drag({100, 100}, {140, 140});
    ASSERT_NE(e.doc.GetSymbol().GetDrawingEntry(1), nullptr);
    EXPECT_TRUE(e.doc.GetSymbol().GetDrawingEntry(1)->IsRectKind());
    EXPECT_EQ(e.doc.UndoLabel(), "Rectangle");
}

TEST(SymedView, SendToBackLiftsTheOnesBelow) {
    Editor e;
    e.doc.m_linesAnyDirection = true;
    e.Tool(ID_LINE);
    for (int i = 0; i < 3; ++i) e.Drag({10, 10 + 20 * i}, {60, 10 + 20 * i});
    const CSymbol& s = e.doc.GetSymbol();
    TGraphicObject* a = s.GetObjectById(0);
    TGraphicObject* b = s.GetObjectById(1);
    TGraphicObject* c = s.GetObjectById(2);
    e.doc.ClearSelection();
    e.doc.Select(*c);
    e.view.OnCommand(ID_SEND_TO_BACK);
    // The line c moves from id 2 to id 1 and b takes its place at 2, while a stays at 0. One
    // command thus moves c a single place here, not to the very bottom.
    EXPECT_EQ(s.GetObjectById(0), a);
    EXPECT_EQ(s.GetObjectById(1), c);
    EXPECT_EQ(s.GetObjectById(2), b);
    EXPECT_EQ(e.doc.UndoLabel(), "SendToBack");
}

TEST(SymedDoc, EditingMovesTheFirstPinOntoTheGrid) {
    CSymbol source;
    auto pin = CPin::CPinAt(35, 70);
    source.AddObject(-1, std::move(pin), false);
    // The line starts at the pin and ends 64 to its right, so it shows whether the rest of the
    // drawing moves along with the pin.
    source.AddObject(-1, TLine::TLineAt(35, 70, 99, 70), false);
    CSymedDoc doc;
    doc.BeginEditing(source, nullptr);
    const CSymbol& s = doc.GetSymbol();
    const CPoint p = static_cast<CPin*>(s.GetDrawingEntry(0))->GetConnectionPoint();
    // (-3, -6) onto the pin grid, then the top-left corner to the first cell.
    EXPECT_EQ(p.x % 32, 0);
    EXPECT_EQ(p.y % 32, 0);
    // 99 - 35 is 64 in the source, and the distance must survive because every graphic is shifted
    // by the same amount. Snapping the pin alone would change it.
    EXPECT_EQ(s.GetDrawingEntry(1)->GetPoint2().x - p.x, 64);
}

TEST(SymedDoc, ModifiedFollowsTheUndoPositionOfTheLastStore) {
    Editor e;
    e.Tool(ID_RECTANGLE);
    e.Drag({10, 10}, {40, 40});
    EXPECT_TRUE(e.doc.IsModified());
    e.doc.SetModifiedFlag(false);  // as a store does
    EXPECT_FALSE(e.doc.IsModified());
    // The store happened after one action. Undoing leaves that position, so the document counts as
    // modified again, and the redo returns to it and clears the mark.
    e.view.OnCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(e.doc.IsModified());
    e.view.OnCommand(ID_EDIT_REDO);
    EXPECT_FALSE(e.doc.IsModified());
    // A cancelled dialog changes nothing.
    ScopedDialogHandler<CThicknessDlgData> cancel(
        [](CThicknessDlgData&) { return DialogResult::Cancel; });
    // Something must be selected, so that it is the cancelled dialog that leaves the symbol
    // unchanged and not an empty selection.
    e.view.OnSelectAll();
    e.view.OnCommand(ID_SET_THICKNESS);
    EXPECT_FALSE(e.doc.IsModified());
}

TEST(SymedView, PropertyDialogsAreRecorded) {
    Editor e;
    e.Tool(ID_RECTANGLE);
    e.Drag({10, 10}, {40, 40});
    const auto start = e.Bytes();
    ScopedDialogHandler<CThicknessDlgData> thick([](CThicknessDlgData& d) {
        d.thickness = 3;
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CFillDlgData> fill([](CFillDlgData& d) {
        d.fill = true;
        d.color = RGB(255, 0, 0);
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CConditionDlgData> cond([](CConditionDlgData& d) {
        d.conditionText = "is high";
        d.pinName = "EN";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<COperationDlgData> op([](COperationDlgData& d) {
        d.operationText = "toggle";
        d.pinName = "EN";
        return DialogResult::Ok;
    });
    e.view.OnSelectAll();
    for (int id : {ID_SET_THICKNESS, ID_SET_FILL_COLOR, ID_SET_CONDITIONAL_PROPERTIES,
                   ID_SET_OPERATION, ID_FIXED_ORIENTATION}) {
        // The commands work on the selection, so it is made anew before each one and does not
        // depend on what the command before left selected.
        e.view.OnSelectAll();
        e.view.OnCommand(id);
    }
    const TGraphicObject* g = e.doc.GetSymbol().GetObjectById(0);
    EXPECT_EQ(g->GetThickness(), 3);
    EXPECT_TRUE(g->IsFilled());
    EXPECT_EQ(g->GetFillColor(), RGB(255, 0, 0));
    EXPECT_EQ(g->GetCondition(), kConditionHigh);
    EXPECT_EQ(g->GetOperation(), kOperationToggle);
    EXPECT_FALSE(g->RotatesWithSymbol());
    // Five commands were given, so five undos must lead back to the starting bytes, whether or not
    // the command opened a dialog.
    for (int i = 0; i < 5; ++i) e.view.OnCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(e.Bytes() == start) << FirstDifference(e.Bytes(), start);
}

TEST(SymedDialogs, NamesParseInAnyCase) {
    // Parse gives the position of the name in its list, ignoring case, and no value for an unknown
    // name.
    EXPECT_EQ(COperationDlgData::Parse("toggle"), 1);
    EXPECT_EQ(COperationDlgData::Parse("DECREMENT"), 3);
    EXPECT_EQ(COperationDlgData::Parse("Jump"), std::nullopt);
    EXPECT_EQ(CConditionDlgData::Parse("is low"), 5);
    EXPECT_EQ(CConditionDlgData::Parse("Is Maybe"), std::nullopt);
    CSymedGridDlgData grid;
    grid.gridResolution = "3";
    // Check gives a value when it rejects the input and none when it accepts it, so true here
    // means refused.
    EXPECT_TRUE(grid.Check().has_value());
    grid.gridResolution = "4";
    EXPECT_FALSE(grid.Check().has_value());
    // The highest thickness accepted is 100.
    EXPECT_TRUE(CThicknessDlgData::Check("101").has_value());
    EXPECT_FALSE(CThicknessDlgData::Check("100").has_value());
}

TEST(SymedView, CutPasteAndUndoKeepIds) {
    Editor e;
    e.doc.m_linesAnyDirection = true;
    e.Tool(ID_LINE);
    e.Drag({10, 10}, {60, 10});
    e.Drag({10, 30}, {60, 30});
    const auto before = e.Bytes();
    e.doc.ClearSelection();
    e.doc.Select(*e.doc.GetSymbol().GetObjectById(0));
    e.view.OnCommand(ID_EDIT_CUT);
    EXPECT_EQ(e.Count(), 1);
    e.view.OnCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(e.Bytes() == before) << FirstDifference(e.Bytes(), before);
    e.view.OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(e.Count(), 1);
    // The cut was done, undone and redone, yet the clipboard holds one line: repeating the cut
    // does not pile up copies.
    ASSERT_EQ(SymedClipboard::Get().size(), 1u);
    e.view.OnCommand(ID_EDIT_PASTE);
    // The pasted line follows the mouse until the next click.
    e.view.OnMouseMove(0, {100, 100});
    e.view.OnLButtonDown(0, {100, 100});
    e.view.OnLButtonUp(0, {100, 100});
    EXPECT_EQ(e.Count(), 2);
    // The line that was never cut begins at (10, 30), so a top-left corner of (100, 100) at id 1
    // identifies the pasted one, placed where the click was.
    EXPECT_EQ(e.doc.GetSymbol().GetObjectById(1)->GetTopLeft(), CPoint(100, 100));
    EXPECT_EQ(e.doc.UndoLabel(), "Paste");
    // The clipboard is shared by the whole process, so it is emptied to keep this line out of
    // later tests.
    SymedClipboard::Get().clear();
}

class RefusingClipboard : public ScriptedUi {
public:
    // Answers as a system clipboard that cannot be used, to drive the copy command down its
    // failure path.
    bool SetClipboardPicture(const std::string&, CSize) override { return false; }
};

TEST(SymedView, ARefusingClipboardIsReported) {
    // It is not handed to the document or the view. Its construction is enough for it to receive
    // their messages, so it comes before them.
    RefusingClipboard ui;
    CSymedDoc doc;
    CSymedView view;
    view.AttachDocument(&doc);
    doc.AddObject(TLine::TLineAt(0, 0, 10, 10), false);
    view.OnSelectAll();
    view.OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"ERROR: Cannot access the Clipboard!"}));
    SymedClipboard::Get().clear();
}

TEST(SymedDoc, SaveAsThenOpenKeepsTheBytes) {
    const std::string fixture = std::string(Z9_FIXTURES_DIR) + "/symbols/nand2.sym";
    const std::vector<uint8_t> original = Archive::ReadFile(fixture);
    CSymedDoc doc;
    ASSERT_TRUE(doc.ReadSymbolFileBytes(original));
    EXPECT_EQ(doc.SymbolFileBytes(), original);
    // Guards against a reader and writer that agree only because the symbol came out almost empty.
    EXPECT_GT(doc.GetSymbol().GetGraphicCount(), 3);
    // A failed read must leave the symbol already loaded untouched, which the next comparison
    // checks byte for byte.
    EXPECT_FALSE(doc.ReadSymbolFileBytes({1, 2, 3}));
    EXPECT_EQ(doc.SymbolFileBytes(), original);
}

TEST(SymedView, PaintsGridAndSymbol) {
    Editor e;
    e.doc.m_showGrid = true;
    e.doc.m_gridResolution = 1;
    e.Tool(ID_RECTANGLE);
    e.Drag({10, 10}, {40, 40});
    RecordingDrawContext dc;
    // The drawing context is prepared before the draw, in the order a real paint uses.
    e.view.OnPrepareDC(dc);
    e.view.OnDraw(dc);
    const std::string log = dc.Dump();
    // The log must show both parts of the picture: the rectangle from the symbol and single pixels
    // from the grid.
    EXPECT_NE(log.find("Rectangle"), std::string::npos);
    EXPECT_NE(log.find("SetPixel"), std::string::npos);
}

}  // namespace

namespace {

TEST(SymedDoc, SaveAsWritesTheSymbolFileAndOpenReadsItBack) {
    ScriptedUi ui;
    const auto dir = std::filesystem::temp_directory_path() / "z9_symed_save";
    std::filesystem::create_directories(dir);
    const std::string fixture = std::string(Z9_FIXTURES_DIR) + "/symbols/nand2.sym";
    CSymedDoc first;
    ASSERT_TRUE(first.ReadSymbolFileBytes(Archive::ReadFile(fixture)));
    const std::string path = (dir / "copy.sym").string();
    ASSERT_TRUE(first.OnSaveDocument(path));
    EXPECT_EQ(Archive::ReadFile(path), Archive::ReadFile(fixture));

    CSymedDoc second;
    ASSERT_TRUE(second.OnOpenDocument(path));
    EXPECT_EQ(second.SymbolFileBytes(), Archive::ReadFile(fixture));
    EXPECT_FALSE(second.IsModified());

    const std::string bad = (dir / "bad.sym").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the file is opened below.
    std::ofstream(bad) << "not a symbol";
    EXPECT_FALSE(second.OnOpenDocument(bad));
    EXPECT_EQ(second.SymbolFileBytes(), Archive::ReadFile(fixture));
    // The save and the good open stay silent. Only the failed open gives a message, and it gives
    // just one.
    EXPECT_EQ(ui.Texts().size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
