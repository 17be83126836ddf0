/*
 * Drives the Qt schematic widget with Qt events and checks what reaches the view, the document and
 * the pixels. The base fixture shows the sample sheet in a widget; the mouse fixture sets scale 1
 * and turns points of the sheet into viewport positions, so tests name places on the drawing. An
 * event filter on the viewport gathers painted regions where a test must know what was painted.
 * The last suite steps a simulation and compares the window after each step with a whole repaint.
 */
#include "editor/ui/CktViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cstdlib>
#include <fstream>

#include "QtTestArgs.h"
#include "ScreenPixels.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// The viewport's paint events, gathered.
class PaintSpy : public QObject {
public:
    // Returning false lets the event go on to the viewport, so it paints as it would unwatched.
    // The region grows until a test clears it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

class CktViewWidgetTest : public ::testing::Test {
protected:
    CktViewWidgetTest() : qapp(g_argc, g_argv) {
        circuitfile::BuildSample(doc);
        doc.m_showGrid = 1;
        doc.m_zoomFactor = 0.125;
        widget.resize(800, 600);
        widget.View().AttachDocument(&doc);
        widget.show();
        widget.View().OnInitialUpdate();
        // Delivers the queued show, resize and paint events, so that a test starts from a settled
        // widget.
        QApplication::processEvents();
    }
    // Members are destroyed in reverse order, the widget before the document; the view lets go of
    // the document before either goes.
    ~CktViewWidgetTest() override { widget.View().AttachDocument(nullptr); }

    void Key(int key) {
        // sendEvent returns after the key has been handled, so a test can check the result on the
        // next line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    // Has to stay the first member: a QWidget cannot be built without a QApplication, and the
    // application must still exist when the widget is destroyed.
    QApplication qapp;
    ScopedManualTimers timers;
    CCktDoc doc;
    CktViewWidget widget;
};

TEST_F(CktViewWidgetTest, ArrowsScrollOnlyWhileNoMouseOperationRuns) {
    const CPoint start = widget.View().GetScrollPosition();
    // The state is set by hand here. The wire test below meets the same values: 2 while a wire is
    // being drawn, 4 once it has ended.
    doc.editorState = 2;
    Key(Qt::Key_Down);
    EXPECT_EQ(widget.View().GetScrollPosition(), start);
    doc.editorState = 4;
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    const CSize line = widget.View().GetLineSize();
    // One line down and one to the right. A press in state 2 that was kept and carried out later
    // would show as a second line down.
    EXPECT_EQ(widget.View().GetScrollPosition(), CPoint(start.x + line.cx, start.y + line.cy));
}

TEST_F(CktViewWidgetTest, WheelScrollsAndResizeSetsThePageSize) {
    const CPoint start = widget.View().GetScrollPosition();
    // Qt counts 120 for one wheel notch, negative when turned towards the user, which scrolls
    // down; so y must grow.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &wheel);
    EXPECT_GT(widget.View().GetScrollPosition().y, start.y);

    const CSize client = widget.GetClientSize();
    widget.resize(500, 400);
    QApplication::processEvents();
    const CSize smaller = widget.GetClientSize();
    EXPECT_LT(smaller.cx, client.cx);
    // Nine tenths of the client width in whole numbers: 480 gives 432. The lower bound of 1
    // matters for a width of 1, where 9 / 10 would give 0.
    EXPECT_EQ(widget.View().GetPageSize().cx, std::max(1, smaller.cx * 9 / 10));
}

TEST_F(CktViewWidgetTest, PictureHasGridDotsWhereTheRecordingHasThem) {
    // The recording has the widget's client size and is prepared by the same view, so its points,
    // once mapped to device pixels, can be looked up in the picture.
    RecordingDrawContext recording(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
    widget.View().OnPrepareDC(recording);
    widget.View().OnDraw(recording);
    const QImage& picture = widget.Picture();
    int dots = 0, checked = 0;
    for (const DrawRecord& r : recording.Drawn()) {
        if (r.op != DrawOp::SetPixel || r.color != RGB(128, 128, 128)) continue;
        const CPoint p = r.state.mapping.LPtoDP(r.points[0]);
        // Leaves out a strip of 30 pixels at the top and left, and points beyond the picture,
        // where there is no pixel to read.
        if (p.x < 30 || p.y < 30 || p.x >= picture.width() || p.y >= picture.height()) continue;
        ++checked;
        if (picture.pixelColor(p.x, p.y) == QColor(128, 128, 128)) ++dots;
    }
    // Keeps the nine-tenths share below from being judged on a handful of dots. With 1000 checked,
    // at least 901 must be there.
    ASSERT_GT(checked, 100);
    // Parts and wires cover a few dots; the grid shows everywhere else.
    EXPECT_GT(dots, checked * 9 / 10);
}

// The window is asked to update every area the view asks for that the
// areas already handed to it do not wholly hold: one that only overlaps
// them, and one that lies inside the bounds the queued areas were merged
// into past their few.
TEST_F(CktViewWidgetTest, EveryAreaNotWhollyQueuedIsHandedToTheWindow) {
    std::vector<QRect> many;
    // The product is taken before the remainder: i = 0 to 19 gives x = 10 to 580 at y = 10, and i
    // = 20 to 23 starts again at x = 10 with y = 50.
    for (int i = 0; i < 24; ++i) many.emplace_back(10 + 30 * i % 600, 10 + 40 * (i / 20), 10, 10);
    std::vector<QRect> manyThenBetween = many;
    // Lies in the gap between the first two squares, which cover x = 10 to 19 and 40 to 49, yet
    // inside the bounds of them all.
    manyThenBetween.emplace_back(25, 12, 4, 4);
    const struct {
        const char* name;
        std::vector<QRect> asked;
    } cases[] = {
        {"an area overlapping the one before", {QRect(100, 100, 50, 50), QRect(120, 130, 50, 50)}},
        {"an area overlapping two before",
         {QRect(100, 100, 50, 50), QRect(200, 100, 50, 50), QRect(140, 90, 70, 20)}},
        {"an area between many before", manyThenBetween},
    };
    PaintSpy spy;
    widget.viewport()->installEventFilter(&spy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Paints left over from the case before must arrive before the region is cleared, or they
        // would count for this case.
        QApplication::processEvents();
        spy.painted = QRegion();
        for (const QRect& r : c.asked)
            widget.InvalidateDeviceRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                        true);
        QApplication::processEvents();
        for (const QRect& r : c.asked)
            EXPECT_TRUE(QRegion(r).subtracted(spy.painted).isEmpty())
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                << " was not painted";
    }
    widget.viewport()->removeEventFilter(&spy);
}

}  // namespace

namespace {

class CktViewMouseTest : public CktViewWidgetTest {
protected:
    CktViewMouseTest() {
        widget.View().SetScale(1.0);
        QApplication::processEvents();
    }
    // Asks the view for its mapping at each call, so a test may zoom or scroll between events and
    // go on naming logical points.
    QPoint Dev(CPoint logical) {
        const CPoint p = widget.View().GetDrawContext()->LPtoDP(logical);
        return {p.x, p.y};
    }
    void Send(QEvent::Type type, CPoint logical, Qt::MouseButton button,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF at(Dev(logical));
        QMouseEvent event(
            type, at, widget.viewport()->mapToGlobal(at), button,
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
            mods);
        QApplication::sendEvent(widget.viewport(), &event);
    }
    void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        // The stop halfway makes the drag arrive as two moves, so the view has to follow it and
        // not just see its end.
        Send(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::NoButton, mods);
        Send(QEvent::MouseMove, to, Qt::NoButton, mods);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
    }
    CPart* Part(const std::string& name) {
        for (CElementInList* e : doc.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == name)
                return p;
        // The tests use the result unchecked, so R1 and R2 must stay in the sample sheet.
        return nullptr;
    }
    // For a person to look at: with Z9_SCREENSHOT_DIR set (under xvfb-run)
    // the screen as it stands.
    void SaveShot(const std::string& name) {
        // Without the variable nothing is started, so an ordinary run does not need the import
        // program.
        const char* folder = std::getenv("Z9_SCREENSHOT_DIR");
        if (folder == nullptr) return;
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        const QString file = QString::fromStdString(std::string(folder) + "/" + name + ".png");
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), file});
    }
    // The sample's first parts in the window.
    void ShowParts() {
        widget.View().ScrollToPosition(100, 100);
        // Paints at once instead of queueing. The label test relies on this, as its field gets its
        // display rectangle when painted.
        widget.viewport()->repaint();
        QApplication::processEvents();
    }
    void Click(CPoint p) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    void Move(CPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton); }
    int SegmentCount() {
        int n = 0;
        for (CElementInList* e : doc.GetSegments()) n += e != nullptr ? 1 : 0;
        return n;
    }
};

TEST_F(CktViewMouseTest, TheWireToolDrawsContinuesOnAClickAndEndsOnADoubleClick) {
    const int before = SegmentCount();
    const size_t groups = doc.GetUndoList().size();
    widget.View().OnWireTool();
    Click({96, 480});
    EXPECT_EQ(doc.editorState, 2);
    Move({470, 490});
    Click({480, 480});
    Move({480, 672});
    Click({480, 672});
    // Qt reports a double click as press, release, double click, release; the Click just before
    // supplies the first pair.
    Send(QEvent::MouseButtonDblClick, {480, 672}, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {480, 672}, Qt::LeftButton);
    EXPECT_EQ(doc.editorState, 4);
    // One segment from (96,480) to (480,480) and one on to (480,672). Both belong to a single undo
    // group, so one undo step must remove them together.
    EXPECT_EQ(SegmentCount(), before + 2);
    EXPECT_EQ(doc.GetUndoList().size(), groups + 1);
    SaveShot("wire-drawn");
    widget.View().UndoStep();
    EXPECT_EQ(SegmentCount(), before);
    widget.View().OnSelectTool();
}

TEST_F(CktViewMouseTest, EscEndsTheWireBeingDrawn) {
    widget.View().OnWireTool();
    Click({96, 480});
    Move({480, 480});
    Click({480, 480});
    // Keys go to the widget itself, mouse events to its viewport. Here Esc has to end the wire in
    // place of the double click.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &esc);
    EXPECT_EQ(doc.editorState, 4);
    widget.View().OnSelectTool();
}

TEST_F(CktViewMouseTest, ARubberBandDrawnWithTheMouseSelectsThePartsWhollyInside) {
    ShowParts();
    CPart* r1 = Part("R1");
    CPart* r2 = Part("R2");
    const CRect body = r1->GetSymbolRect();
    // The band reaches 40 units past the symbol on each side, so R1 lies wholly inside it.
    Drag({body.left - 40, body.top - 40}, {body.right + 40, body.bottom + 40});
    EXPECT_EQ(doc.editorState, 4);
    EXPECT_TRUE(r1->IsSelected());
    EXPECT_FALSE(r2->IsSelected());
    SaveShot("rubber-band-selection");
    // Shift and Ctrl make the wire tool the arrow: a band again, no wire.
    widget.View().OnWireTool();
    const int segments = SegmentCount();
    Drag({body.left - 40, body.top - 40}, {body.right + 40, body.bottom + 40},
         Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(SegmentCount(), segments);
    EXPECT_TRUE(r1->IsSelected());
    widget.View().OnSelectTool();
}

TEST_F(CktViewMouseTest, TheZoomAndMagnifierToolsZoomWhereTheMouseSays) {
    ShowParts();
    widget.View().OnCommand(40027);
    EXPECT_EQ(widget.CursorShape(), CCktView::kCursorZoomRect);
    EXPECT_EQ(widget.viewport()->cursor().shape(), Qt::BitmapCursor);
    Drag({900, 900}, {1100, 1050});
    EXPECT_EQ(doc.editorState, 4);
    const double zoomed = widget.View().GetScale();
    // The allowance lets a scale of exactly 1 pass despite rounding; a band that zoomed out would
    // fail.
    EXPECT_GT(zoomed, 1.0 - 1e-9) << "a small band zooms in as far as the range allows";
    EXPECT_FALSE(doc.HasSelection());

    widget.View().SetScale(0.25);
    widget.View().OnCommand(40025);
    EXPECT_EQ(widget.CursorShape(), CCktView::kCursorMagnifyIn);
    Click({1000, 1000});
    // A click multiplies the scale by 1.4, 0.25 to 0.35, and one with Ctrl by 0.7, 0.35 to 0.245.
    // The two do not cancel out.
    EXPECT_NEAR(widget.View().GetScale(), 0.35, 1e-9);
    Send(QEvent::MouseButtonPress, {1000, 1000}, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseButtonRelease, {1000, 1000}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_NEAR(widget.View().GetScale(), 0.245, 1e-9);
    widget.View().OnSelectTool();
    EXPECT_EQ(widget.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CktViewMouseTest, APartsLabelIsDraggedWithTheMouseAndUndone) {
    CPart* r1 = Part("R1");
    // Has to come before ShowParts, whose repaint measures the text; until then the field has no
    // display rectangle to aim at.
    r1->GetSymbol()->AddObject(-1, TTextField::TTextFieldAt(CRect(8, 70, 56, 90), "[name]"), false);
    ShowParts();
    TTextField* field = nullptr;
    for (size_t i = 0; i < r1->GetSymbol()->GetDrawingListSize(); ++i)
        if (auto* f = dynamic_cast<TTextField*>(r1->GetSymbol()->GetDrawingEntry(i))) field = f;
    ASSERT_NE(field, nullptr);
    const CRect d = field->GetDisplayRect();
    ASSERT_FALSE(d.IsRectEmpty()) << "the paint measured the field";
    // One symbol unit is three units on the sheet: a middle of 32 lies 96 from the part's
    // position. For the same reason the drag by (60,30) below moves the field by (20,10).
    const CPoint centre(r1->GetPosition().x + (d.left + d.right) / 2 * 3,
                        r1->GetPosition().y + (d.top + d.bottom) / 2 * 3);
    CRect start;
    field->GetBoundingRect(start);
    Drag(centre, {centre.x + 60, centre.y + 30});
    CRect moved;
    field->GetBoundingRect(moved);
    EXPECT_EQ(moved.left - start.left, 20);
    EXPECT_EQ(moved.top - start.top, 10);
    EXPECT_EQ(doc.GetUndoList().back()->GetLabel(), "Move");
    SaveShot("label-dragged");
    widget.View().UndoStep();
    field->GetBoundingRect(moved);
    EXPECT_EQ(moved, start);
}

TEST_F(CktViewMouseTest, TheProbeShowsAWiresValueWhileTheButtonIsDown) {
    ShowParts();
    CPart* r1 = Part("R1");
    CVertex* v = r1->GetExtPin(1)->GetVertex();
    // Each wire gets the value, so it does not matter which of them the probe finds at the pin's
    // vertex.
    for (CElementInList* e : doc.GetWires())
        if (e != nullptr) static_cast<CWire*>(e)->analogValue = 1.25;
    widget.View().OnSignalProbe();
    EXPECT_EQ(widget.CursorShape(), CCktView::kCursorProbe);
    Send(QEvent::MouseButtonPress, v->GetPosition(), Qt::LeftButton);
    EXPECT_EQ(doc.editorState, 8);
    SaveShot("probe");
    Send(QEvent::MouseButtonRelease, v->GetPosition(), Qt::LeftButton);
    EXPECT_EQ(doc.editorState, 4);
    widget.View().OnSelectTool();
}

}  // namespace

namespace {

// Steps of the counter example with its wires coloured by level, at a
// table of zooms: a step paints again the wires whose level moved and the
// output ports that took a value, not the whole sheet, and the window then
// shows what a whole repaint shows, pixel for pixel.
class StepRepaintTest : public ::testing::TestWithParam<double> {
protected:
    // The document and widget are locals of the test body, so they are built after the application
    // and gone before it.
    StepRepaintTest() : qapp(g_argc, g_argv) {}

    QApplication qapp;
    ScriptedUi ui;
    ScopedManualTimers timers;
    QTemporaryDir folder;
};

TEST_P(StepRepaintTest, AStepPaintsItsWiresAgainAsAWholeRepaintWould) {
    CCktDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Z9_SOURCE_DIR "/data/examples/counter.ckt"));
    doc.colorWiresByValue = true;
    const std::string commands = folder.filePath(QStringLiteral("clear.txt")).toStdString();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the command reads it. The answer naming the file is set up before the command runs.
    std::ofstream(commands, std::ios::binary) << "Reset\nSet IN1 0\nSet IN1 1 120\n";
    ui.AnswerFile(commands);
    ASSERT_TRUE(doc.OnCommand(40212));  // Do Command File

    CktViewWidget widget;
    widget.resize(900, 700);
    widget.View().AttachDocument(&doc);
    widget.show();
    widget.View().OnInitialUpdate();
    // The middle of the wiring in the middle of the window.
    const double scale = GetParam();
    widget.View().SetScale(scale);
    // Sums over both ends of each segment; divided by the number of ends they give the middle of
    // the wiring.
    int64_t x = 0, y = 0, ends = 0;
    for (CElementInList* e : doc.GetSegments())
        if (auto* segment = static_cast<CSegment*>(e))
            for (int end = 0; end < 2; ++end, ++ends) {
                x += segment->GetEndPosition(end).x;
                y += segment->GetEndPosition(end).y;
            }
    ASSERT_GT(ends, 0);
    const CSize client = widget.GetClientSize();
    // Turns that middle into a scroll position that centres it. At scale 0.5 a client 800 wide
    // shows 1600 units, so a middle at 2000 needs the left edge at 1200, which is then divided by
    // the scroll factor. Wiring nearer the origin than half a window stops at 0.
    const auto scrollTo = [&](int64_t sum, int size) {
        return std::max(0, static_cast<int>((static_cast<double>(sum) / static_cast<double>(ends) -
                                             size / (2 * scale)) /
                                            CCktView::kScrollFactor));
    };
    widget.View().ScrollToPosition(scrollTo(x, client.cx), scrollTo(y, client.cy));
    QApplication::processEvents();
    PaintSpy spy;
    widget.viewport()->installEventFilter(&spy);
    const QRegion whole(widget.viewport()->rect());

    int changed = 0, partly = 0;
    QImage before = screen::Shown(widget);
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        spy.painted = QRegion();
        doc.StepDigitalSim();
        const QImage shown = screen::Shown(widget);
        // Copied before Repainted is called, so that nothing painted by that call counts as
        // painted by the step.
        const QRegion painted = spy.painted;
        const QImage repainted = screen::Repainted(widget);
        const screen::Difference d = screen::Compare(shown, repainted);
        if (d.pixels != 0) screen::SaveDifference("step", shown, repainted);
        ASSERT_EQ(d.pixels, 0) << d << " unlike a whole repaint";
        const bool same = repainted == before;
        before = repainted;
        // A step that leaves the picture as it was says nothing about how much is painted, so it
        // is not counted.
        if (same) continue;
        ++changed;
        // Counts a step that painted something and left at least part of the viewport alone.
        if (!painted.isEmpty() && painted != whole && (whole - painted) != QRegion()) ++partly;
    }
    widget.View().AttachDocument(nullptr);
    // Guards against a simulation that stands still, where the pixel comparison would hold without
    // testing anything.
    EXPECT_GT(changed, 5) << "the steps changed nothing on the sheet";
    EXPECT_EQ(partly, changed) << "a step painted the whole sheet again";
}

INSTANTIATE_TEST_SUITE_P(Zooms, StepRepaintTest, ::testing::Values(0.125, 0.25, 0.5, 1.0, 2.0));

}  // namespace
