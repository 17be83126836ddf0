#include "editor/ui/CktViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "QtTestArgs.h"
#include "document/circuitfile/circuit_file_support.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Timers.h"

namespace {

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
        QApplication::processEvents();
    }
    ~CktViewWidgetTest() override { widget.View().AttachDocument(nullptr); }

    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    QApplication qapp;
    ScopedManualTimers timers;
    CCktDoc doc;
    CktViewWidget widget;
};

TEST_F(CktViewWidgetTest, ArrowsScrollOnlyWhileNoMouseOperationRuns) {
    const CPoint start = widget.View().GetScrollPosition();
    doc.editorState = 2;
    Key(Qt::Key_Down);
    EXPECT_EQ(widget.View().GetScrollPosition(), start);
    doc.editorState = 4;
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    const CSize line = widget.View().GetLineSize();
    EXPECT_EQ(widget.View().GetScrollPosition(), CPoint(start.x + line.cx, start.y + line.cy));
}

TEST_F(CktViewWidgetTest, WheelScrollsAndResizeSetsThePageSize) {
    const CPoint start = widget.View().GetScrollPosition();
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.viewport(), &wheel);
    EXPECT_GT(widget.View().GetScrollPosition().y, start.y);

    const CSize client = widget.GetClientSize();
    widget.resize(500, 400);
    QApplication::processEvents();
    const CSize smaller = widget.GetClientSize();
    EXPECT_LT(smaller.cx, client.cx);
    EXPECT_EQ(widget.View().GetPageSize().cx, std::max(1, smaller.cx * 9 / 10));
}

TEST_F(CktViewWidgetTest, PictureHasGridDotsWhereTheRecordingHasThem) {
    RecordingDrawContext recording(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
    widget.View().OnPrepareDC(recording);
    widget.View().OnDraw(recording);
    const QImage& picture = widget.Picture();
    int dots = 0, checked = 0;
    for (const DrawRecord& r : recording.Drawn()) {
        if (r.op != DrawOp::SetPixel || r.color != RGB(128, 128, 128)) continue;
        const CPoint p = r.state.mapping.LPtoDP(r.points[0]);
        if (p.x < 30 || p.y < 30 || p.x >= picture.width() || p.y >= picture.height()) continue;
        ++checked;
        if (picture.pixelColor(p.x, p.y) == QColor(128, 128, 128)) ++dots;
    }
    ASSERT_GT(checked, 100);
    // Parts and wires cover a few dots; the grid shows everywhere else.
    EXPECT_GT(dots, checked * 9 / 10);
}

}  // namespace

namespace {

class CktViewMouseTest : public CktViewWidgetTest {
protected:
    CktViewMouseTest() {
        widget.View().SetScale(1.0);
        QApplication::processEvents();
    }
    QPoint Dev(CPoint logical) {
        const CPoint p = widget.View().GetDrawContext()->LPtoDP(logical);
        return {p.x, p.y};
    }
    void Send(QEvent::Type type, CPoint logical, Qt::MouseButton button) {
        const QPointF at(Dev(logical));
        QMouseEvent event(type, at, widget.viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(widget.viewport(), &event);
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
    Send(QEvent::MouseButtonDblClick, {480, 672}, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {480, 672}, Qt::LeftButton);
    EXPECT_EQ(doc.editorState, 4);
    EXPECT_EQ(SegmentCount(), before + 2);
    EXPECT_EQ(doc.GetUndoList().size(), groups + 1);
    widget.View().UndoStep();
    EXPECT_EQ(SegmentCount(), before);
    widget.View().OnSelectTool();
}

TEST_F(CktViewMouseTest, EscEndsTheWireBeingDrawn) {
    widget.View().OnWireTool();
    Click({96, 480});
    Move({480, 480});
    Click({480, 480});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &esc);
    EXPECT_EQ(doc.editorState, 4);
    widget.View().OnSelectTool();
}

}  // namespace
