/*
 * Exercises the circuit view without a real window: ViewOn joins a view to a document and a
 * recording window, and manual timers move time forward on request. The tests set document or
 * window state, call the view, then read back the scroll position, zoom, timers, menu or recorded
 * drawing operations. Drawing tests mostly go through Drawn, which paints a sample circuit once
 * and keeps the record. The installed host, SymbolStyle and the wire colour are global, so tests
 * that change them put them back. The timers are declared before the document and view and so
 * outlive both.
 */
#include "editor/CktView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "document/TitleBlock.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktViewHost.h"
#include "editor/editor_support.h"
#include "model/DrawRoutines.h"
#include "parts/TitleBox.h"
#include "partsdb/PartTemplate.h"
#include "platform/SvgDrawContext.h"
#include "platform/Timers.h"
#include "symbols/TextField.h"

namespace cktview_test {

int CountOps(const RecordingDrawContext& dc, DrawOp op) {
    const auto drawn = dc.Drawn();
    return static_cast<int>(std::count_if(drawn.begin(), drawn.end(),
                                          [op](const DrawRecord& r) { return r.op == op; }));
}

// Gathers the strings of both text operations in drawing order, so a test need not know which of
// the two calls the view used.
std::vector<std::string> Texts(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::DrawText || r.op == DrawOp::TextOut) out.push_back(r.text);
    return out;
}

TEST(CktView, ScaleClampsAndSizesFollowTheClient) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    on.view.SetScale(0.125);
    // The client is 800 by 600 pixels: a page step is nine tenths of it and a line step one tenth.
    // The total of 10000 is the 80000 unit page at a scale of 0.125.
    EXPECT_EQ(on.view.GetPageSize(), CSize(720, 540));
    EXPECT_EQ(on.view.GetLineSize(), CSize(80, 60));
    EXPECT_EQ(on.view.GetTotalSize(), CSize(10000, 10000));
    EXPECT_EQ(on.window.lastThumb, CSize(800, 600));
    on.view.SetScale(2);
    // The zoom is kept in the document. A scale of 2 is held at 1, and 0.001 is raised to 1/128,
    // which is 0.0078125.
    EXPECT_DOUBLE_EQ(doc.m_zoomFactor, 1.0);
    on.view.SetScale(0.001);
    EXPECT_DOUBLE_EQ(doc.m_zoomFactor, 0.0078125);
}

TEST(CktView, SnappingRoundsToTheGridStep) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    struct Case {
        int in, page, grid;
    } cases[] = {{145, 192, 192}, {143, 96, 96}, {-50, 0, -96}, {0, 0, 0}, {90000, 79968, 90048}};
    for (const Case& c : cases) {
        EXPECT_EQ(on.view.SnapToPage(c.in, c.in).x, c.page) << c.in;
        EXPECT_EQ(on.view.SnapToGrid(c.in, c.in).y, c.grid) << c.in;
    }
}

TEST(CktView, ClampedPointsStayInsideTheClientAndThePage) {
    ScopedManualTimers timers;
    CCktDoc doc;
    // With the border off, the expected numbers follow from the client size and the scale alone.
    doc.m_showBorder = 0;
    ViewOn on(doc);
    on.window.client = CSize(790, 595);
    on.view.SetScale(0.125);
    DrawContext* dc = on.view.GetDrawContext();
    ASSERT_NE(dc, nullptr);
    // 790 x 595 pixels are 6320 x 4760 logical units at this scale.
    EXPECT_EQ(on.view.ClampToClient(*dc, 7000, 100, false), CPoint(6320, 100));
    // 6300 snaps to 6336 and 4760 to 4800, past the edges: one step back.
    EXPECT_EQ(on.view.ClampToClient(*dc, 6300, 4790, true), CPoint(6240, 4704));
    // Negative points come back to the page's origin, which is itself a grid point, so no step
    // back is needed.
    EXPECT_EQ(on.view.ClampToClient(*dc, -5, -5, true), CPoint(0, 0));
    on.view.ScrollToPosition(9999, 9999);
    // The context is fetched again because scrolling has moved the visible part. At the far end it
    // is the page limit of 80000, not the window edge, that holds the point.
    dc = on.view.GetDrawContext();
    EXPECT_EQ(on.view.ClampToClient(*dc, 90000, 90000, false), CPoint(80000, 80000));
}

TEST(CktView, ArrowsScrollOnlyWhileIdleAndTheWheelScrolls) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    on.view.SetScale(0.125);
    // This key scrolls down by one line step, 60 pixels here; 0x27 scrolls right by 80. In editor
    // state 2 the arrow is ignored and the position stays, while state 4 lets it through again.
    on.view.OnKeyDown(0x28);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(0, 60));
    doc.editorState = 2;
    on.view.OnKeyDown(0x27);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(0, 60));
    doc.editorState = 4;
    on.view.OnKeyDown(0x27);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(80, 60));
    // One wheel notch towards the user moves three line steps: 60 + 3 * 60 = 240.
    EXPECT_TRUE(on.view.OnMouseWheel(-120));
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(80, 240));
    // The border band stays put while the picture scrolls.
    EXPECT_EQ(on.window.lastFixed, CRect(0, 0, 800, 19));
}

TEST(CktView, EdgeAutoScrollStepsAreAHundredMillisecondsApart) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    on.view.SetScale(0.125);
    on.view.ScrollToPosition(500, 500);
    // The visible part runs from 4000 to 10400 across and 4000 to 8800 down, as the scroll
    // position 500 times 8 gives. The point at x = 100 lies left of it, so the view moves one line
    // step of 80 left at once, from 500 to 420.
    on.view.AutoScrollNearEdge(100, 5000, 4000, 4000, 10400, 8800);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(420, 500));
    EXPECT_EQ(on.view.m_bAutoScrolled, 1);
    // After 50 ms the call does nothing; after exactly 100 ms the next step is due, giving 340.
    // The clock is the window's own, so the test sets the pace.
    on.window.now += 50;
    on.view.AutoScrollNearEdge(100, 5000, 4000, 4000, 10400, 8800);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(420, 500));
    on.window.now += 50;
    on.view.AutoScrollNearEdge(100, 5000, 4000, 4000, 10400, 8800);
    EXPECT_EQ(on.view.GetScrollPosition(), CPoint(340, 500));
}

TEST(CktView, TimersCheckAutosaveAndPaceTheDigitalSteps) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    EXPECT_FALSE(doc.m_autosaveDue);
    // The first check comes from a timer that stops itself after firing, hence the quiet 400 ms
    // that follow. The later check, within the ten minutes after that, comes from a different
    // timer.
    timers.Advance(200);
    EXPECT_TRUE(doc.m_autosaveDue);
    EXPECT_FALSE(timers.IsRunning(on.view, CCktView::kFirstAutosaveTimer));
    doc.m_autosaveDue = false;
    timers.Advance(400);
    EXPECT_FALSE(doc.m_autosaveDue);
    timers.Advance(600000);
    EXPECT_TRUE(doc.m_autosaveDue);

    // Go steps every millisecond; Go Slowly after 1000 then every 750.
    doc.digitalRunMode = 1;
    doc.RestartStepTimer(1);
    EXPECT_EQ(timers.Period(on.view, CCktView::kStepTimer), 1u);
    timers.Advance(1);
    EXPECT_EQ(timers.Period(on.view, CCktView::kStepTimer), 1u);
    doc.digitalRunMode = 2;
    doc.RestartStepTimer(1000);
    timers.Advance(1000);
    EXPECT_EQ(timers.Period(on.view, CCktView::kStepTimer), 750u);
    // Assigning the mode runs no code. The timer stops itself when its next tick, 750 ms on, finds
    // mode 0.
    doc.digitalRunMode = 0;
    timers.Advance(750);
    EXPECT_FALSE(timers.IsRunning(on.view, CCktView::kStepTimer));
}

TEST(CktView, IdleTrackingKeepsTheCursorAndTheClampedPoint) {
    ScopedManualTimers timers;
    CCktDoc doc;
    doc.m_showBorder = 0;
    ViewOn on(doc);
    on.view.SetScale(0.125);
    // Pixels are divided by the scale: 100 / 0.125 = 800 and 50 / 0.125 = 400. With the pointer at
    // 900 the cursor point becomes 7200, while the anchor point is held at 800 / 0.125 = 6400.
    on.window.cursor = CPoint(100, 50);
    EXPECT_FALSE(on.view.IdleAutoScroll());
    EXPECT_EQ(doc.GetCursorPoint(), CPoint(800, 400));
    EXPECT_EQ(doc.GetAnchorPoint(), CPoint(800, 400));
    // Outside the window the clamped point stays at its edge.
    on.window.cursor = CPoint(900, 50);
    on.view.IdleAutoScroll();
    EXPECT_EQ(doc.GetCursorPoint(), CPoint(7200, 400));
    EXPECT_EQ(doc.GetAnchorPoint(), CPoint(6400, 400));
}

TEST(CktView, NextRunWaitsForTheSessionToEnd) {
    // Stands in for the application: it reports an active session, stores the callback instead of
    // calling it, and counts how often the next run is asked for. The counter is mutable because
    // the asking method is const.
    struct Host : CktViewHost {
        bool IsSessionCircuit(const CCktDoc&) const override { return true; }
        bool IsSessionActive() const override { return active; }
        void WhenSessionEnds(std::function<void()> call) override { pending = std::move(call); }
        int NextRunOfSeries(const CCktDoc&) const override {
            ++asked;
            return -1;
        }
        bool active = true;
        mutable int asked = 0;
        std::function<void()> pending;
    } host;
    // Install hands back the host it replaces. The inner block destroys the view and document
    // first, so they never outlive the host they were built with.
    CktViewHost* previous = CktViewHost::Install(&host);
    {
        ScopedManualTimers timers;
        CCktDoc doc;
        ViewOn on(doc);
        EXPECT_EQ(on.view.OnRunNext(), 0);
        EXPECT_EQ(host.asked, 0);
        host.active = false;
        ASSERT_TRUE(host.pending);
        // The test plays the session's end itself, while the view still exists. The stored call
        // then asks for the next run exactly once.
        host.pending();
        EXPECT_EQ(host.asked, 1);
    }
    CktViewHost::Install(previous);
}

TEST(CktView, ModeMenuFollowsTheCircuitMode) {
    CktViewHost host;
    CktViewHost* previous = CktViewHost::Install(&host);
    {
        ScopedManualTimers timers;
        CCktDoc doc;
        ViewOn on(doc);
        on.view.UpdateModeMenu(false);
        // The expected menu is worked out from the document as it comes. The simulator interface
        // is tested first, so without one the menu is 716 whatever the mode is.
        const int expected = doc.GetSimIF() == nullptr || doc.GetCircuitMode() == 2 ? 716
                             : doc.GetCircuitMode() == 1                            ? 708
                                                                                    : 707;
        EXPECT_EQ(host.CurrentCircuitMenu(), expected);
        EXPECT_EQ(host.ActiveSchematicView(), &on.view);
        // The window must have been given the same menu that the host reports as current.
        EXPECT_NE(std::find(on.window.calls.begin(), on.window.calls.end(),
                            "menu " + std::to_string(expected)),
                  on.window.calls.end());
    }
    CktViewHost::Install(previous);
}

// Activating a circuit's window makes its symbol class the style that new
// parts take their symbols in, and the default of new circuits.
TEST(CktView, TheSymbolStyleFollowsTheActivatedCircuit) {
    CktViewHost host;
    CktViewHost* previous = CktViewHost::Install(&host);
    {
        ScopedManualTimers timers;
        CCktDoc ansi, din;
        din.m_symbolClass = 1;
        ViewOn onAnsi(ansi), onDin(din);
        // Going to one circuit, to the other and back shows that the style follows each activation
        // and does not just stay at the first or last value set.
        for (auto [view, style] :
             {std::pair{&onDin.view, 1}, std::pair{&onAnsi.view, 0}, std::pair{&onDin.view, 1}}) {
            view->OnActivateView(true);
            EXPECT_EQ(SymbolStyle, style);
        }
        onDin.view.OnActivateView(false);
    }
    // The style is a global that the activations above have changed, so it is reset for the tests
    // that follow.
    SymbolStyle = 0;
    CktViewHost::Install(previous);
}

// ---- the picture --------------------------------------------------------------------

struct Drawn {
    // The setup runs after the sample is built and before the view exists, so the view starts from
    // the final document. Fetching the draw context readies the window's surface, and clearing it
    // leaves nothing but OnDraw's operations on record.
    explicit Drawn(double scale, void (*setup)(CCktDoc&) = nullptr) {
        circuitfile::BuildSample(doc);
        doc.m_showGrid = 1;
        if (setup != nullptr) setup(doc);
        on = std::make_unique<ViewOn>(doc);
        on->view.SetScale(scale);
        DrawContext* prepared = on->view.GetDrawContext();
        (void)prepared;
        dc = on->window.surface.get();
        dc->Clear();
        on->view.OnDraw(*dc);
    }
    // The order matters: members are destroyed from the last to the first, so the view goes before
    // its document and the timers go last. The plain dc pointer refers to the surface owned by the
    // window in on.
    ScopedManualTimers timers;
    CCktDoc doc;
    std::unique_ptr<ViewOn> on;
    RecordingDrawContext* dc = nullptr;
};

TEST(CktViewDrawing, GridDotsOnlyFromScaleFiveHundredths) {
    // At 0.04 not a single dot may appear, while 0.125 must give more than a hundred.
    Drawn coarse(0.04);
    EXPECT_EQ(CountOps(*coarse.dc, DrawOp::SetPixel), 0);
    Drawn fine(0.125);
    EXPECT_GT(CountOps(*fine.dc, DrawOp::SetPixel), 100);
}

TEST(CktViewDrawing, PageCellsReachTheCircuitsFarCorner) {
    Drawn one(0.125);
    EXPECT_EQ(one.on->view.m_lastPageCol, 1);
    EXPECT_EQ(one.on->view.m_lastPageRow, 1);
    const int cellWidth = one.on->view.m_pageExtentX * 8;
    Drawn two(0.125, nullptr);
    CVertex* far = nullptr;
    // One unit past the first cell's right edge is enough for a second column; y = 100 stays
    // within the first row. The layout is computed again because the vertex was added after the
    // picture was drawn.
    two.doc.AddVertexAt(cellWidth + 1, 100, far, false, -1);
    two.on->view.ComputePageLayout(*two.dc);
    EXPECT_EQ(two.on->view.m_lastPageCol, 2);
    EXPECT_EQ(two.on->view.m_lastPageRow, 1);
}

// A title block that notes where it is drawn.
class TitlePart : public CTitleBox {
public:
    // Notes the position at each call instead of painting, as the view moves the same block from
    // cell to cell.
    void Draw(DrawContext*, CCktDoc*, int, int) override { drawnAt.push_back(GetPosition()); }
    std::vector<CPoint> drawnAt;
};

TEST(CktViewDrawing, TitleBlockPositionTwoDrawsOnlyTheLastCell) {
    ScopedManualTimers timers;
    CCktDoc doc;
    auto owned = std::make_unique<TitlePart>();
    owned->SetSymbol(circuitfile::TwoPinSymbol("TITLE", nullptr));
    // The document takes ownership in the next step, so a plain pointer is kept for reading the
    // notes.
    TitlePart* title = owned.get();
    SetTitleBox(doc, std::move(owned));
    ViewOn on(doc);
    RecordingDrawContext dc;
    on.view.OnPrepareDC(dc);
    // The page extents are read next to place the far vertex, so the layout is computed once
    // before that and again afterwards.
    on.view.ComputePageLayout(dc);
    // Reach into a 2 by 3 block of page cells.
    const int cx = on.view.m_pageExtentX * 8, cy = on.view.m_pageExtentY * 8;
    CVertex* far = nullptr;
    doc.AddVertexAt(cx + 10, 2 * cy + 10, far, false, -1);
    on.view.ComputePageLayout(dc);
    ASSERT_EQ(on.view.m_lastPageCol, 2);
    ASSERT_EQ(on.view.m_lastPageRow, 3);
    // Position 2 must draw once, beyond the first column and the first two rows, which is the last
    // cell of the block. Position 0 must draw in all 2 * 3 = 6 cells.
    for (const int position : {2, 0}) {
        doc.m_titleBoxPosition = position;
        title->drawnAt.clear();
        on.view.DrawTitleBlocks(dc);
        if (position == 2) {
            ASSERT_EQ(title->drawnAt.size(), 1u);
            EXPECT_GT(title->drawnAt[0].x, cx);
            EXPECT_GT(title->drawnAt[0].y, 2 * cy);
        } else {
            EXPECT_EQ(title->drawnAt.size(), 6u);
        }
    }
}

// A block of two value fields in a frame, shown on the first page only.
void DividerTitleBlock(CCktDoc& doc) {
    CTitleBox* box = GetTitleBox(doc);
    auto symbol = std::make_unique<CSymbol>();
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 640, 128), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(16, 16, 624, 56), "[title]"), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(16, 72, 624, 112), "by [designer]"),
                      false);
    box->SetSymbol(std::move(symbol));
    // The parameters are rebuilt from the new symbol before their values are set by name. The
    // value then replaces the bracketed part of a field, so "by [designer]" shows as "by Ann".
    box->RebuildParameters();
    box->SetParamText("title", "Divider");
    box->SetParamText("designer", "Ann");
    doc.m_showTitleBox = 1;
    doc.m_titleBoxPosition = 1;
}

TEST(CktViewDrawing, TheTitleBlockShowsItsValuesInTheFirstPagesCorner) {
    Drawn d(0.125, &DividerTitleBlock);
    const auto texts = Texts(*d.dc);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Divider"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "by Ann"), texts.end());
    // Its bottom-right corner at the first page's, less half a grid step.
    const CTitleBox* box = GetTitleBox(d.doc);
    const CRect full = box->GetFullRect();
    // Dividing by 8 turns logical units into pixels at this scale: a width of 640 is 80. The
    // expected position rounds in pixels, goes back to logical units and then takes off half the
    // grid step, 48 for a step of 96.
    const int w = full.Width() / 8, h = full.Height() / 8;
    const int g = d.doc.m_gridSpacing;
    EXPECT_EQ(box->GetPosition(),
              CPoint(static_cast<int>(d.on->view.m_pageExtentX - w + 0.5) * 8 - g / 2,
                     static_cast<int>(d.on->view.m_pageExtentY - h + 0.5) * 8 - g / 2));

    if (const char* dir = std::getenv("Z9_KEEP_PICTURES")) {
        SvgDrawContext svg({900, 1200});
        d.on->view.SetScale(0.07);
        // The SVG context is separate from the window's surface, so it has to be prepared for the
        // new scale before drawing.
        d.on->view.OnPrepareDC(svg);
        d.on->view.OnDraw(svg);
        std::ofstream(std::string(dir) + "/title_block.svg") << svg.Document();
    }

    d.doc.m_showTitleBox = 0;
    // The earlier picture's texts are still on record, and "Divider" would be found among them
    // without this.
    d.dc->Clear();
    d.on->view.OnDraw(*d.dc);
    const auto hidden = Texts(*d.dc);
    EXPECT_EQ(std::find(hidden.begin(), hidden.end(), "Divider"), hidden.end());
}

TEST(CktViewDrawing, BorderLabelsColumnsAndRows) {
    // Labels are two characters wide, with a blank in front of a single letter. From 26 on the
    // first letter counts whole alphabets: 52 / 26 = 2 gives B and the remainder 0 gives A.
    EXPECT_EQ(CCktView::BorderColumnLabel(0), " A");
    EXPECT_EQ(CCktView::BorderColumnLabel(25), " Z");
    EXPECT_EQ(CCktView::BorderColumnLabel(26), "AA");
    EXPECT_EQ(CCktView::BorderColumnLabel(52), "BA");
    Drawn d(0.125);
    const auto texts = Texts(*d.dc);
    EXPECT_NE(std::find(texts.begin(), texts.end(), " A"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1"), texts.end());
}

// Only what can reach the screen is drawn, yet the page layout still spans
// the whole circuit.
TEST(CktViewDrawing, WiringOffTheScreenIsSkippedButCountsForThePages) {
    ScopedManualTimers timers;
    CCktDoc doc;
    circuitfile::Builder b(doc);
    CPart* near = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
    CPart* across = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 200000, 960);
    b.Join(near, 1, across, 0);  // one segment from the screen far to the right
    // At this scale the window shows about 6400 by 4800 logical units, so this pair and the wire
    // between them lie far outside it both ways.
    CPart* far1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R3", 200000, 100000);
    CPart* far2 = b.Place(circuitfile::FactoryModel(kClassResistor), "R4", 200384, 100000);
    b.Join(far1, 1, far2, 0);
    ViewOn on(doc);
    on.view.SetScale(0.125);
    on.view.GetDrawContext();
    RecordingDrawContext& dc = *on.window.surface;
    dc.Clear();
    on.view.OnDraw(dc);

    // Looks for a single line operation with exactly these two points, in this order.
    const auto drawnLine = [&](CPoint a, CPoint z) {
        for (const DrawRecord& r : dc.Drawn())
            if (r.op == DrawOp::LineTo && r.points == std::vector<CPoint>{a, z}) return true;
        return false;
    };
    EXPECT_TRUE(drawnLine(b.At(near, 1)->GetPosition(), b.At(across, 0)->GetPosition()))
        << "a segment crossing the screen with both ends outside";
    EXPECT_FALSE(drawnLine(b.At(far1, 1)->GetPosition(), b.At(far2, 0)->GetPosition()));
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::Ellipse) EXPECT_LT(r.rect.left, 150000) << "a far junction dot";

    // The far parts must already count in the layout made while drawing. Computing it again must
    // change nothing, which shows that skipping them in the picture does not shrink the pages.
    const int cols = on.view.m_lastPageCol, rows = on.view.m_lastPageRow;
    EXPECT_GT(cols, 1);
    EXPECT_GT(rows, 1);
    on.view.ComputePageLayout(dc);
    EXPECT_EQ(on.view.m_lastPageCol, cols);
    EXPECT_EQ(on.view.m_lastPageRow, rows);
}

TEST(CktViewDrawing, RubberWireOfAPaleWireColourIsRed) {
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on(doc);
    const COLORREF saved = GetSchematicGlobals().wireColor;
    // A colour this close to white would hardly show on a white page, so the view is expected to
    // switch to red.
    GetSchematicGlobals().wireColor = RGB(250, 250, 250);
    RecordingDrawContext dc;
    doc.SetSecondPoint(0, 0);
    on.view.DrawRubberWire(dc, 96, 96);
    // Restored before the checks, because a failing ASSERT leaves the test at once and would let
    // the pale colour reach later tests.
    GetSchematicGlobals().wireColor = saved;
    const auto drawn = dc.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].state.pen.color, RGB(255, 0, 0));
    // With this raster operation, drawing the same line a second time brings back the pixels below
    // it, so the wire can follow the pointer without a repaint.
    EXPECT_EQ(drawn[0].state.rop, RasterOp::NotXorPen);
}

TEST(CktViewDrawing, SelectionMarksDrawnTwiceCancel) {
    Drawn d(0.125);
    CVertex* v = static_cast<CVertex*>(d.doc.GetVertices().GetElement(0));
    d.doc.SelectVertex(v);
    RecordingDrawContext dc;
    // The marks are drawn once and the raster operation of each line is checked; two identical
    // passes in this mode cancel by its definition.
    d.on->view.DrawSelectionMarks(dc);
    const auto drawn = dc.Drawn();
    ASSERT_FALSE(drawn.empty());
    for (const DrawRecord& r : drawn)
        if (r.op == DrawOp::LineTo) EXPECT_EQ(r.state.rop, RasterOp::NotXorPen);
    d.on->view.ClearSelection();
}

}  // namespace cktview_test
