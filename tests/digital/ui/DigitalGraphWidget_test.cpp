// The timing diagram's window offscreen: Show Trace on a new digital
// circuit opens it under the schematic, a second only raises it; double
// clicks left and right of the names open the two trace dialogs while a run
// keeps its mode; the context menu's choice reaches the view; the scroll
// bar moves the time axis.
#include <gtest/gtest.h>

#undef signals
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/Menus.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SimToolBar.h"
#include "app/ui/Workbench.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/ui/DigitalGraphWidget.h"
#include "document/CktDoc.h"
#include "graphdoc/DigitalTraceSettingsData.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// The members are built in the order declared and destroyed in reverse, so the QApplication stands
// before anything else here and outlives it. The workbench is a local of each test body, so it is
// gone before TearDown runs and before these members go.
class TimingWindowTest : public ::testing::Test {
protected:
    QApplication qapp{g_argc, g_argv};
    QTemporaryDir config;
    ScriptedUi ui;
    // SetUp runs before the test body, so the variable is in place before a workbench starts.
    // TearDown unsets it while the directory still exists, since that member is destroyed later.
    void SetUp() override { qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("Z9_CONFIG_DIR"); }
};

// Searches the frame's children at every depth and returns the first action whose data equals the
// id, or null. Data that holds no number reads as 0, and separators are passed over, so ids sought
// here should not be 0.
QAction* CommandAction(CMainFrame& frame, int id) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

// Picks the diagrams out by the type of the widget inside each MDI window, so schematics drop out.
// The pointers are borrowed: they hold only until the windows close.
std::vector<DigitalGraphWidget*> TimingWidgets(CMainFrame& frame) {
    std::vector<DigitalGraphWidget*> out;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<DigitalGraphWidget*>(window->widget()))
            out.push_back(widget);
    return out;
}

// A clock, a counter and a late-starting enable recorded over 400 ns.
void RecordTraces(CCktDoc& circuit) {
    // A results document already there is kept, and the traces are added to it; one is created
    // only when the circuit has none.
    CDigitalSimResDoc* results = circuit.GetDigitalResults();
    if (results == nullptr) {
        circuit.CreateDigitalResults();
        results = circuit.GetDigitalResults();
    }
    TDigitalSignal* clk = results->AddSignal("CLK", 1, -1, 1);
    TDigitalSignal* count = results->AddSignal("COUNT", 4, -1, 1);
    TDigitalSignal* enable = results->AddSignal("EN", 1, -1, 1);
    // Ten ticks make a nanosecond, so the changes come 10 ns apart, the last at 3900 ticks or 390
    // ns. The clock is 0 at even steps and 1 at odd ones.
    for (int i = 0; i < 40; ++i) {
        clk->AppendChange(i * 100, i % 2, 0, 3, 0);
        // Counts on the clock's rising steps only: i = 1 gives 0 and i = 3 gives 1. At i = 33 the
        // count of 16 wraps to 0, and the last one, i = 39, gives 19 % 16 = 3.
        if (i % 2 == 1) count->AppendChange(i * 100, (i / 2) % 16, 0, 3, 0);
    }
    // Nothing is recorded for this signal before 120 ns; it then holds a negative value, the
    // unknown state, until it goes to 1 at 200 ns.
    enable->AppendChange(1200, -1, 0, 1, 0);
    enable->AppendChange(2000, 1, 0, 3, 0);
    // As the run that recorded them leaves the circuit.
    circuit.digitalTime = 4000;
    circuit.digitalStarted = true;
}

void DoubleClick(QWidget* viewport, QPoint at) {
    // The position is in the viewport's own pixels. sendEvent handles the click before it returns,
    // so whatever dialog it opens has already been answered when the caller goes on.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &click);
}

}  // namespace

TEST_F(TimingWindowTest, ShowTraceOpensTheDiagramUnderTheSchematicAndAnswersTheMouse) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1000, 760);
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();
    CommandAction(frame, ID_NEW_DIGITAL_CIRCUIT)->trigger();
    QApplication::processEvents();
    CCircuitProject* project = app.m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    CCktDoc* circuit = project->m_pCircuit;
    ASSERT_NE(circuit, nullptr);
    // The title carries its extension on purpose: the diagram's caption is expected to drop it and
    // read adder-Trace.
    circuit->SetTitle("adder.ckt");
    RecordTraces(*circuit);

    circuit->OnCommand(ID_SHOW_TRACE);
    // Several passes, because handling one batch of events can post further ones; the geometry is
    // read only afterwards.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    std::vector<DigitalGraphWidget*> widgets = TimingWidgets(frame);
    ASSERT_EQ(widgets.size(), 1u);
    DigitalGraphWidget* widget = widgets[0];
    auto* sub = dynamic_cast<QMdiSubWindow*>(widget->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("adder-Trace"));
    // Under the schematic: a third of the height, from two thirds down.
    QMdiSubWindow* schematic = nullptr;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window != sub) schematic = window;
    ASSERT_NE(schematic, nullptr);
    // The schematic now has two thirds of the height, so 3/2 of it gives back the whole: 400 means
    // 600 in all and 200 for the diagram. Integer division loses a pixel here and there, hence the
    // tolerance of 2 below.
    const int h = schematic->height() * 3 / 2;
    // QRect's bottom() is the last row inside the rectangle, so the window beneath starts one
    // further down.
    EXPECT_EQ(sub->geometry().top(), schematic->geometry().bottom() + 1);
    EXPECT_NEAR(sub->height(), h / 3, 2);
    EXPECT_EQ(sub->width(), schematic->width());

    // Its menu bar carries the diagram's commands.
    const MenuResource* bar = Menus::Find(702);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(Menus::FindItem(*bar, ID_SET_TRACE_INTERVAL), nullptr);
    EXPECT_NE(Menus::FindItem(*bar, ID_GO_SLOWLY), nullptr);

    // A second Show Trace opens no other.
    circuit->OnCommand(ID_SHOW_TRACE);
    QApplication::processEvents();
    EXPECT_EQ(TimingWidgets(frame).size(), 1u);
    Screenshot(frame, "timing_diagram_layout");

    // Enlarged for the double clicks and the picture.
    sub->setGeometry(0, 0, 900, 420);
    QApplication::processEvents();
    // repaint() draws at once, where update() would only queue the drawing.
    widget->viewport()->repaint();
    Screenshot(frame, "timing_diagram");

    CDigitalGraphView& view = widget->View();
    std::vector<std::string> opened;
    // These handlers answer in place of the real forms and note the run mode at the moment each
    // dialog opens. They capture by reference, so the list must be declared before them and
    // outlive them. Cancel leaves the settings as they were.
    ScopedDialogHandler<CDigitalTraceSettingsDlgData> settings([&](CDigitalTraceSettingsDlgData&) {
        opened.push_back("settings " + std::to_string(circuit->digitalRunMode));
        return DialogResult::Cancel;
    });
    ScopedDialogHandler<EditDigitalTracesDlgData> traces([&](EditDigitalTracesDlgData&) {
        opened.push_back("traces " + std::to_string(circuit->digitalRunMode));
        return DialogResult::Cancel;
    });
    // A nonzero mode makes the pause visible: each handler must see 0 while its dialog is up, and
    // the mode must be back at 2 once both clicks are done.
    circuit->digitalRunMode = 2;
    // x = 40 falls among the names and x = 400 in the traces, which decides the dialog that opens.
    DoubleClick(widget->viewport(), QPoint(40, view.m_traceTop + 10));
    DoubleClick(widget->viewport(), QPoint(400, view.m_traceTop + 10));
    EXPECT_EQ(opened, (std::vector<std::string>{"traces 0", "settings 0"}));
    EXPECT_EQ(circuit->digitalRunMode, 2);
    circuit->digitalRunMode = 0;

    // The context menu's choice: squeezing doubles the interval.
    CGraphDoc* graph = view.GetGraphDoc();
    ASSERT_NE(graph, nullptr);
    const double before = graph->m_traceInterval.GetReal();
    // The answer has to be queued first, because the menu is opened and answered inside the
    // sendEvent below.
    ui.AnswerMenu(ID_SQUEEZE_HORIZONTALLY);
    const QPoint at(300, 100);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->viewport()->mapToGlobal(at));
    QApplication::sendEvent(widget->viewport(), &menu);
    EXPECT_NEAR(graph->m_traceInterval.GetReal(), 2 * before, 1e-15);

    // A click in the traces puts the cursor there.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(250, 100),
                      widget->viewport()->mapToGlobal(QPointF(250, 100)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    EXPECT_EQ(view.m_feedbackShown, 1);
    // The expected time comes from the view's own conversion, so the check holds whatever scale
    // the squeeze has left.
    EXPECT_NEAR(view.m_cursorX[0], view.PixelToTime(250), 1e-9);

    // Closed while the workbench still lives, so that events posted by the closing find the frame
    // in place.
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}

// Made active, the diagram owns the main window's bars as a result view;
// the simulation fields follow its circuit's run; a trace dragged from the
// workspace tree and let go over it joins it, shown.
TEST_F(TimingWindowTest, TheActiveDiagramOwnsTheBarsFollowsTheRunAndTakesADroppedTrace) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.resize(1000, 760);
    frame.show();
    QApplication::processEvents();
    Z9FrontEndApp& app = workbench.App();
    CommandAction(frame, ID_NEW_DIGITAL_CIRCUIT)->trigger();
    QApplication::processEvents();
    CCircuitProject* project = app.m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    CCktDoc* circuit = project->m_pCircuit;
    ASSERT_NE(circuit, nullptr);
    circuit->SetTitle("adder.ckt");
    RecordTraces(*circuit);
    // What the start said of the test machine's missing files.
    ui.Clear();
    circuit->OnCommand(ID_SHOW_TRACE);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(TimingWidgets(frame).size(), 1u);
    DigitalGraphWidget* widget = TimingWidgets(frame)[0];
    auto* diagram = dynamic_cast<QMdiSubWindow*>(widget->parentWidget());
    QMdiSubWindow* schematic = nullptr;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window != diagram) schematic = window;
    ASSERT_NE(schematic, nullptr);

    // The schematic goes first so that activating the diagram is a real change, and the bars are
    // seen to pass from one owner to the other.
    frame.MdiArea()->setActiveSubWindow(schematic);
    QApplication::processEvents();
    EXPECT_EQ(frame.Bars().m_pBarOwnerView, static_cast<const void*>(schematic->widget()));
    frame.MdiArea()->setActiveSubWindow(diagram);
    QApplication::processEvents();
    EXPECT_EQ(frame.Bars().m_pBarOwnerView, static_cast<const void*>(widget));
    for (FrameBar bar : {FrameBar::PlotControl, FrameBar::Main, FrameBar::Simulation})
        EXPECT_TRUE(frame.ToolBar(bar)->isVisible()) << int(bar);
    EXPECT_FALSE(frame.ToolBar(FrameBar::SymbolEditor)->isVisible());

    // A step of the diagram's circuit shows in the simulation fields.
    circuit->stepInterval.SetInteger(500);
    // A text the simulation would not write, so the field can match below only if the step itself
    // refreshed it.
    frame.SimToolBar()->m_timeField->setText(QStringLiteral("stale"));
    circuit->StepDigitalSim();
    EXPECT_GT(circuit->digitalTime, 0);
    // Ten ticks to the nanosecond: a time of 500 would read 50ns.
    EXPECT_EQ(frame.SimToolBar()->m_timeField->text().toStdString(),
              std::to_string(circuit->digitalTime / 10) + "ns");
    EXPECT_EQ(frame.SimToolBar()->m_stateField->text(), QStringLiteral("Idle"));

    // The drop.
    CDigitalSimResDoc* results = circuit->GetDigitalResults();
    // Added after the diagram opened, so the graph does not hold it yet; the null check below
    // makes sure the drop is what brings it in.
    TDigitalSignal* late = results->AddSignal("LATE", 1, -1, 1);
    late->AppendChange(0, 0, 0, 3, 0);
    late->AppendChange(2500, 1, 0, 3, 0);
    CGraphDoc* graph = widget->View().GetGraphDoc();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->FindDigitalSignal("LATE"), nullptr);
    // The state a drag from the tree leaves is set by hand; the release over the viewport is to
    // use it up and clear both fields.
    app.m_bTreeDragging = true;
    app.m_pDragTrace = static_cast<TSignal*>(late);
    const QPointF at(400, 60);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    // The button let go is named as the cause but no longer counts among those held, hence
    // NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &release);
    // The very signal of the results document, not a copy of it.
    EXPECT_EQ(graph->FindDigitalSignal("LATE"), late);
    EXPECT_EQ(late->shown, 1);
    EXPECT_FALSE(app.m_bTreeDragging);
    EXPECT_EQ(app.m_pDragTrace, nullptr);
    diagram->setGeometry(0, 0, 900, 420);
    QApplication::processEvents();
    Screenshot(frame, "timing_diagram_dropped_trace");
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());

    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
}
