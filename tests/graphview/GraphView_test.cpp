// The view itself: start values, accessors, initial update, titles, the
// small commands, and the refresh while a run streams results in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GraphViewTesting.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphSettingsData.h"
#include "graphview/ViewTitle.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"

namespace {

// Times start at 0, so ViewTimes(5) ends at 4. That is the right edge the tests expect after a
// fit.
std::vector<double> ViewTimes(int n, double dt = 1.0) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(i * dt);
    return times;
}

// v(a) rises while every other name falls, so plots of one result differ in sign after the first
// row.
double Ramp(const std::string& name, double t) { return name == "v(a)" ? t : -t; }

// A frame without a real window that keeps the last title it was given, so title updates can be
// read back.
class TitleFrame : public CFrameWnd {
public:
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return nullptr; }
    void PostClose() override { ++closes; }
    bool SendClose() override { return true; }
    void DestroyFrame() override {}
    void SetWindowTitle(const std::string& t) override { title = t; }
    std::string title;
    int closes = 0;
};

}  // namespace

// A title is the base name without its .ckt extension, the analysis kind and the run, joined by
// dashes. A kind without a name leaves its place empty, hence amp--2. In the operating point case
// the second of the two dashes is the sign of run -3.
TEST(ViewTitle, KindsAndRuns) {
    struct Case {
        const char* base;
        int run, kind;
        const char* title;
    };
    const Case cases[] = {
        {"amp.ckt", 1, 3, "amp.ckt-Transient-1"},
        {"amp", 2, 16, "amp--2"},
        {"amp", 2, 28, "amp--2"},
        {"amp", 2, 30, "amp--2"},
        {"amp", 2, -1, "amp--2"},
        {"amp", -3, 0, "amp-Operating Point--3"},
        {"amp", 1, 20, "amp-Stepped Transient-1"},
        {"amp", 1, 21, "amp-DC Dual Transfer-1"},
        {"amp", 1, 22, "amp-Stepped AC sweep-1"},
        {"amp", 1, 25, "amp-Monte Carlo AC-1"},
        {"amp", 1, 29, "amp-General-1"},
        {"amp", 1, 9, "amp-Distortion (2F1) - F2-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildViewTitle(c.base, c.run, c.kind), c.title);
    GraphFixture g(nullptr, {});
    SetViewTableTitle(&g.view, "amp-Transient-1");
    EXPECT_EQ(g.doc.m_tableTitle, "amp-Transient-1");
    // A view without a document and a null view must both be accepted; getting past these calls is
    // the whole check.
    CGraphView lone;
    SetViewTableTitle(&lone, "x");
    SetViewTableTitle(nullptr, "x");
}

TEST(GraphView, StartValuesAndAccessorsWithoutADocument) {
    CGraphView view;
    EXPECT_EQ(view.m_tool, 5);
    EXPECT_EQ(view.m_legendHeight, 15);
    EXPECT_EQ(view.m_legendCellWidth, 7);
    EXPECT_EQ(view.m_legendRowHeight, 10);
    EXPECT_EQ(view.m_extremesStale, 1);
    EXPECT_EQ(view.m_showLegend, 1);
    EXPECT_EQ(view.m_printScale, 1.0);
    EXPECT_EQ(view.m_zoom.m_xZoom, 0.999);
    EXPECT_EQ(view.m_zoom.m_yZoom, 0.999);
    EXPECT_EQ(view.m_pictureResolution, 100);
    // Without a document the plot count and the active index are -1, not 0, so callers must not
    // use them as a size or an index unchecked.
    EXPECT_EQ(view.GetPlotCount(), -1);
    EXPECT_EQ(view.GetPlot(0), nullptr);
    EXPECT_EQ(view.GetIndexSignal(), nullptr);
    EXPECT_EQ(view.GetActivePlotIndex(), -1);
    EXPECT_EQ(view.GetDisplayPointCount(), 0);
    EXPECT_EQ(view.GetGraphTitle(), "");
    EXPECT_EQ(view.GetIndexUnits(), "");
    EXPECT_EQ(view.GetActivePlotUnits(), "");
    // Starts at 5 so that the -1 afterwards proves that the call wrote it.
    int position = 5;
    EXPECT_EQ(view.FindShownPlot(0, position), nullptr);
    EXPECT_EQ(position, -1);
}

// With 0 as second argument the contrast colour is the complement, 255 minus each part: (100, 100,
// 151) gives (155, 155, 104). Near mid grey the complement (135, 125, 115) would hardly differ
// from (120, 130, 140), so black is used. With 1 both colours tried give black.
TEST(GraphView, ContrastColorAndTheControlBar) {
    EXPECT_EQ(CGraphView::ContrastColor(RGB(120, 130, 140), 0), RGB(0, 0, 0));
    EXPECT_EQ(CGraphView::ContrastColor(RGB(0, 0, 0), 0), RGB(255, 255, 255));
    EXPECT_EQ(CGraphView::ContrastColor(RGB(100, 100, 151), 0), RGB(155, 155, 104));
    EXPECT_EQ(CGraphView::ContrastColor(RGB(0, 0, 0), 1), RGB(0, 0, 0));
    EXPECT_EQ(CGraphView::ContrastColor(RGB(10, 200, 30), 1), RGB(0, 0, 0));

    CPlotControlBar bar;
    bar.m_dockedSize = {200, 40};
    bar.m_floatingSize = {150, 90};
    using B = CPlotControlBar;
    // Stretching replaces one side with 32767 and keeps the docked size on the other: the width
    // for a horizontal dock, the height for a vertical one.
    EXPECT_EQ(bar.CalcDynamicLayout(0, B::LM_HORZDOCK | B::LM_STRETCH | B::LM_HORZ),
              CSize(32767, 40));
    EXPECT_EQ(bar.CalcDynamicLayout(0, B::LM_VERTDOCK | B::LM_STRETCH), CSize(200, 32767));
    EXPECT_EQ(bar.CalcDynamicLayout(0, B::LM_HORZDOCK), CSize(200, 40));
    EXPECT_EQ(bar.CalcDynamicLayout(0, B::LM_MRUWIDTH), CSize(150, 90));
    // LM_LENGTHY makes the length the height. The 70 is remembered in the floating size and shows
    // up again in the call with length 120 below, while the docked size stays untouched.
    EXPECT_EQ(bar.CalcDynamicLayout(70, B::LM_LENGTHY), CSize(150, 70));
    EXPECT_EQ(bar.m_dockedSize, CSize(200, 40));
    // With this flag set, the new width goes into the docked size as well, which keeps its own
    // height of 40.
    bar.m_changeDockedSize = true;
    EXPECT_EQ(bar.CalcDynamicLayout(120, 0), CSize(120, 70));
    EXPECT_EQ(bar.m_dockedSize, CSize(120, 40));
}

// Hidden plots are passed over from the end of the list: with v(c) hidden the choice falls on
// v(b). If every plot is hidden, none is active.
TEST(GraphView, InitialUpdateMakesTheLastShownPlotActive) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)", "v(b)", "v(c)"}, Ramp);
    {
        // The block ends this fixture before the second one adopts the same result.
        GraphFixture g(r.Get(), {"v(a)", "v(b)", "v(c)"});
        g.Plot("v(c)")->SetShown(0);
        g.view.OnInitialUpdate();
        EXPECT_EQ(g.doc.m_graphView, &g.view);
        EXPECT_EQ(g.view.m_hasActivePlot, 1);
        EXPECT_EQ(g.doc.GetSignalAt(g.doc.m_activePlot), g.Plot("v(b)"));
        EXPECT_EQ(g.view.m_cursorY[1], g.Plot("v(c)")->GetReal(0));
        // Scaled to fit: the X range is the data's.
        EXPECT_EQ(g.view.m_xLeft, 0);
        EXPECT_EQ(g.view.m_xRight, 4);
    }
    GraphFixture hidden(r.Get(), {"v(a)", "v(b)"});
    // The index is left as it is, so that only the plots are hidden.
    for (TSignal* s : hidden.doc.GetSignals())
        if (s != nullptr && !s->IsIndex()) s->SetShown(0);
    hidden.view.OnInitialUpdate();
    EXPECT_EQ(hidden.view.m_hasActivePlot, 0);
}

TEST(GraphView, BothSettingsCommandsOpenTheGraphSettingsSheet) {
    ScriptedUi ui;
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    int opened = 0;
    // Stands in for the sheet and answers Cancel, so the first opening changes nothing that the
    // second would see.
    ScopedDialogHandler<CGraphSettingsSheetData> sheet([&](CGraphSettingsSheetData&) {
        ++opened;
        return DialogResult::Cancel;
    });
    ASSERT_TRUE(g.view.OnCommand(ID_EDIT_GRAPH_SETTINGS));
    ASSERT_TRUE(g.view.OnCommand(40459));  // no menu entry
    EXPECT_EQ(opened, 2);
}

// The sheet's limits start at the range the graph stands at while the
// document's own limits are unset; limits the user set are kept.
TEST(GraphView, TheSettingsSheetShowsTheCurrentLimits) {
    ScriptedUi ui;
    auto r = MakeResult(1, ViewTimes(11, 0.5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    g.window.Paint();
    // An empty Y range would let the comparisons below pass with equal limits, so it is ruled out
    // first.
    ASSERT_NE(g.view.m_yTop, g.view.m_yBottom);
    CGraphSettingsSheetData shown;
    ScopedDialogHandler<CGraphSettingsSheetData> sheet([&](CGraphSettingsSheetData& d) {
        // Copied out so that the fields can be checked after the sheet has closed.
        shown = d;
        return DialogResult::Cancel;
    });
    ASSERT_TRUE(g.view.OnCommand(ID_EDIT_GRAPH_SETTINGS));
    // The sheet holds its limits as text with six decimals, so the expected values are put through
    // the same format instead of being compared as doubles.
    const auto fixed = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", v);
        return std::string(text);
    };
    EXPECT_EQ(shown.m_xMax, fixed(g.view.m_xRight));
    EXPECT_EQ(shown.m_xMin, fixed(g.view.m_xLeft));
    EXPECT_EQ(shown.m_yMax, fixed(g.view.m_yTop));
    EXPECT_EQ(shown.m_yMin, fixed(g.view.m_yBottom));
    EXPECT_NE(shown.m_yMax, shown.m_yMin);

    // Only the Y limits are set. They must come back in the document's own text, while X, still
    // unset, goes on following the view.
    g.doc.m_yMax.ParseRealCString("2");
    g.doc.m_yMin.ParseRealCString("-1");
    ASSERT_TRUE(g.view.OnCommand(ID_EDIT_GRAPH_SETTINGS));
    EXPECT_EQ(shown.m_yMax, g.doc.m_yMax.GetText());
    EXPECT_EQ(shown.m_yMin, g.doc.m_yMin.GetText());
    EXPECT_EQ(shown.m_xMax, fixed(g.view.m_xRight));
}

TEST(GraphView, ADyingViewLeavesNoPointerAndKeepsItsFonts) {
    CGraphDoc doc;
    // The title font of a closing view goes into the program-wide defaults, which outlive this
    // test, so it is saved here and put back at the end.
    const LogFont saved = GraphDefaultSettings().fonts[kGraphTitleFont].logFont;
    {
        // Destroyed at the end of the block while still attached, so the destructor itself has to
        // clear the document's pointers and save the fonts.
        auto view = std::make_unique<CGraphView>();
        view->AttachDocument(&doc);
        // A polar view registers as the cartesian one.
        doc.m_graphView = view.get();
        doc.m_polarView = view.get();
        doc.m_textFonts[kTitleFont].height = -31;
        doc.m_textColors[kTitleFont] = RGB(1, 2, 3);
    }
    EXPECT_EQ(doc.m_graphView, nullptr);
    EXPECT_EQ(doc.m_polarView, nullptr);
    // A new document takes its fonts and colours from the defaults, which shows that the values
    // reached them and did not stay in the old document.
    CGraphDoc next;
    EXPECT_EQ(next.m_textFonts[kTitleFont].height, -31);
    EXPECT_EQ(next.m_textColors[kTitleFont], RGB(1, 2, 3));
    // A window that closes takes its view out of the document first.
    {
        CGraphView view;
        view.AttachDocument(&doc);
        view.OnInitialUpdate();
        EXPECT_EQ(doc.m_graphView, &view);
        doc.m_textFonts[kTitleFont].height = -27;
        // Detaching must clear the pointer while the view is still alive. The new height of -27
        // tells this save from the earlier one.
        view.AttachDocument(nullptr);
        EXPECT_EQ(doc.m_graphView, nullptr);
    }
    EXPECT_EQ(CGraphDoc().m_textFonts[kTitleFont].height, -27);
    GraphDefaultSettings().fonts[kGraphTitleFont].logFont = saved;
}

TEST(GraphView, AZoomOfOneIsNotZoomed) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnInitialUpdate();
    // Painting turns exactly 1.0 into the unzoomed 0.999, drops the leftover scroll position and
    // disables the bar. At 2.0 the position of 300 survives.
    g.view.m_zoom.m_xZoom = 1.0;
    g.view.m_zoom.m_xScrollPos = 300;
    g.window.Paint();
    EXPECT_EQ(g.view.m_zoom.m_xZoom, 0.999);
    EXPECT_EQ(g.view.m_zoom.m_xScrollPos, 0);
    EXPECT_EQ(g.window.hBar[3], 0);
    g.view.m_zoom.m_xZoom = 2.0;
    g.view.m_zoom.m_xScrollPos = 300;
    g.window.Paint();
    // The record holds the bar's minimum, maximum, position and enabled flag, in that order.
    EXPECT_EQ(g.window.hBar, (std::array<int, 4>{-16000, 16000, 300, 1}));
}

TEST(GraphView, SmallCommands) {
    ScriptedUi ui;
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    g.view.OnToggleVerticalFont();
    EXPECT_TRUE(g.view.OnUpdateToggleVerticalFont());
    // Both flags start at 0 so that the first toggle switches scaling on. That also turns the
    // shared scale on, and switching off again leaves the shared scale at 1.
    g.doc.m_scaleAgainstYAxis = 0;
    g.doc.m_sharedYScale = 0;
    g.view.OnToggleScaleAgainstYAxis();
    EXPECT_EQ(g.doc.m_sharedYScale, 1);
    EXPECT_TRUE(g.view.OnUpdateScaleAgainstYAxis());
    g.view.OnToggleScaleAgainstYAxis();
    EXPECT_EQ(g.doc.m_sharedYScale, 1);
    EXPECT_FALSE(g.view.OnUpdateScaleAgainstYAxis());
    EXPECT_TRUE(g.view.OnUpdateNewPlot());
    // A meta graph refuses new plots but still allows scaling the active plot; that is lost only
    // when the axis limits are no longer automatic.
    g.doc.m_graphKind = kGraphMeta;
    EXPECT_FALSE(g.view.OnUpdateNewPlot());
    EXPECT_TRUE(g.view.OnUpdateScaleActivePlot());
    g.doc.m_autoAxisLimits = 0;
    EXPECT_FALSE(g.view.OnUpdateScaleActivePlot());
    const int before = g.window.invalidations;
    // A new selection in the plot list hides the feedback and asks for exactly one repaint.
    g.view.m_feedbackShown = 1;
    g.view.OnPlotListSelChange();
    EXPECT_EQ(g.view.m_feedbackShown, 0);
    EXPECT_EQ(g.window.invalidations, before + 1);
    // With printer detection off, the command shows its message and leaves the print-to-fit flag
    // at 0. The setting is shared by the whole program, so it is set to 1 again right after.
    GraphDefaultSettings().m_bPrinterDetection = 0;
    g.view.OnPrintToFit();
    GraphDefaultSettings().m_bPrinterDetection = 1;
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "The program's printer detection is inactive.  See Edit menu, "
                              "Options dialog, Print page to change this setting."}));
    EXPECT_EQ(g.view.m_printToFit, 0);
}

TEST(GraphView, CommandsReachTheView) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    EXPECT_TRUE(g.view.OnCommand(ID_USE_VERTICAL_FONT));
    EXPECT_EQ(g.doc.m_verticalYText, 1);
    CCmdUI vertical(ID_USE_VERTICAL_FONT);
    EXPECT_TRUE(g.view.OnUpdateCommand(vertical));
    EXPECT_EQ(vertical.GetCheck(), 1);
    // Nothing in this test switches this option, so the check mark shows the state a new document
    // starts in.
    CCmdUI against(ID_SCALE_AGAINST_Y_AXIS);
    g.view.OnUpdateCommand(against);
    EXPECT_EQ(against.GetCheck(), 1);
    // New Plot... opens the plot editor on the graph; a meta graph's
    // measures have a list of their own and no editor opens.
    int editors = 0;
    ScopedDialogHandler<CEditSignalDlgData> editor([&](CEditSignalDlgData& data) {
        // The editor must be handed the graph of the view that got the command.
        EXPECT_EQ(data.graph, &g.doc);
        ++editors;
        return DialogResult::Cancel;
    });
    EXPECT_TRUE(g.view.OnCommand(ID_NEW_PLOT));
    EXPECT_EQ(editors, 1);
    g.doc.m_graphKind = kGraphMeta;
    CCmdUI newPlot(ID_NEW_PLOT);
    EXPECT_TRUE(g.view.OnUpdateCommand(newPlot));
    EXPECT_FALSE(newPlot.IsEnabled());
    // Sent directly, past the disabled menu item, the command must still open nothing on a meta
    // graph.
    g.view.OnCommand(ID_NEW_PLOT);
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(g.view.OnCommand(ID_SCALE_ALL_TO_FIT_SIZE));
    EXPECT_EQ(g.view.m_xRight, 4);
}

// The result has run 2. Of the three calls only the one ending in 2 repaints; those ending in -1
// and 3 leave the window alone. The general update that follows fits X to the data, up to 4.
TEST(GraphView, UpdateHintsByResult) {
    auto r = MakeResult(2, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)"});
    const int before = g.window.invalidations;
    g.view.OnUpdateFor(0, 1, -1);
    g.view.OnUpdateFor(0, -1, 3);
    EXPECT_EQ(g.window.invalidations, before);
    g.view.OnUpdateFor(0, 3, 2);
    EXPECT_EQ(g.window.invalidations, before + 1);
    g.view.OnUpdate(nullptr, 1);
    EXPECT_EQ(g.view.m_xRight, 4);
}

TEST(GraphView, WindowTitlesOfAResult) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    CCktDoc circuit;
    CCircuitProject project;
    circuit.SetTitle("amp.ckt");
    // The circuit and the project are declared outside the block, so they outlive the document
    // that points to them.
    project.m_pCircuit = &circuit;
    TitleFrame frame;
    {
        GraphFixture g(r.Get(), {"v(a)"});
        g.doc.m_project = &project;
        g.view.SetParentFrame(&frame);
        g.view.UpdateFrameTitle();
        EXPECT_EQ(frame.title, "amp-Transient-1-Graph");
        EXPECT_EQ(g.doc.GetTitle(), "amp-Transient-1-Graph");
        EXPECT_EQ(g.doc.m_graphTitle, "amp-Transient-1-Graph");
        // For a meta graph the frame and the document get different titles: only the frame's ends
        // in -Graph.
        g.doc.m_graphKind = kGraphMeta;
        g.view.UpdateTitle();
        EXPECT_EQ(frame.title, "amp-Transient-1 Meta-Graph");
        EXPECT_EQ(g.doc.GetTitle(), "amp-Transient-1 Meta");
        // The links to the project and the frame are undone before the fixture goes away.
        g.doc.m_project = nullptr;
        g.view.SetParentFrame(nullptr);
    }
    GraphFixture lone(nullptr, {});
    lone.view.SetParentFrame(&frame);
    // Without a result the frame shows the saved graph title. When that is empty it falls back on
    // the document's title, which the fixture set to amp-Transient-1.
    lone.doc.m_graphTitle = "Saved graph";
    lone.view.UpdateFrameTitle();
    EXPECT_EQ(frame.title, "Saved graph");
    lone.doc.m_graphTitle.clear();
    lone.view.UpdateFrameTitle();
    EXPECT_EQ(frame.title, "amp-Transient-1");
    lone.view.SetParentFrame(nullptr);
}

// The first legend row holds the index in cell 0 and then the plots in the order they were added.
// A click therefore maps to a signal by its x divided by the cell width.
TEST(GraphView, ALegendDoubleClickEditsThatSignal) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)", "v(b)"}, Ramp);
    GraphFixture g(r.Get(), {"v(a)", "v(b)"});
    g.view.OnInitialUpdate();
    g.window.Paint();
    std::vector<std::string> edited;
    ScopedDialogHandler<CEditSignalDlgData> handler([&](CEditSignalDlgData& data) {
        edited.push_back(data.name);
        return DialogResult::Cancel;
    });
    const CRect legend = g.view.LegendBlock();
    const int cell = g.view.m_legendCellWidth;
    // Each click lands 2 pixels inside its cell and 7 below the legend's top, away from the
    // borders between cells.
    g.view.OnDoubleClick({2, legend.top + 7});             // the index cell
    g.view.OnDoubleClick({cell + 2, legend.top + 7});      // the first plot
    g.view.OnDoubleClick({2 * cell + 2, legend.top + 7});  // the second plot
    EXPECT_EQ(edited, (std::vector<std::string>{"time", "v(a)", "v(b)"}));
}

// ---- the refresh while results arrive ----------------------------------------------------

namespace {

// A run that delivers rows block by block, as the engine session does.
struct StreamedRun {
    // The result is marked as receiving from the start, so a view attached to it meets a run in
    // progress.
    StreamedRun() : result(new CSimulationResult(3, nullptr, 1, nullptr, nullptr)) {
        result->SetReceiving(true);
    }
    // The value function gets the absolute row number, because next carries on across calls: a
    // second block of 100 starts at row 100, time 10.0.
    void Feed(int rows, const std::function<double(int)>& value) {
        for (int k = 0; k < rows; ++k, ++next) {
            result->SetIndexSignalValue("time", next * 0.1, next);
            result->SetSignalValue("v(a)", value(next), next, 0);
        }
        // Done once, after the first rows have created the signals. Later blocks only add rows to
        // them.
        if (!attached) {
            result->AttachIndexVector();
            for (TSignal* s : result->GetSignals())
                if (s != nullptr) s->SetResult(result.Get()), s->SetShown(1);
            attached = true;
        }
        // Raised last, when the rows it counts are all stored.
        result->m_pointCount = next;
    }
    Ref<CSimulationResult> result;
    int next = 0;
    bool attached = false;
};

// A wave that repeats every 20 rows exactly.
double RowWave(int row) {
    // The peaks of 1 and -1 are at rows 5 and 15, and a block of 100 rows holds five whole
    // periods. Further blocks therefore never widen the Y range unless they are scaled. The row
    // must not be negative, as the remainder indexes the table.
    static const double table[20] = {0, 0.31,  0.59,  0.81,  0.95,  1,  0.95,  0.81,  0.59,  0.31,
                                     0, -0.31, -0.59, -0.81, -0.95, -1, -0.95, -0.81, -0.59, -0.31};
    return table[row % 20];
}

}  // namespace

TEST(GraphViewLive, OnlyNewSegmentsWhileInsideTheRanges) {
    StreamedRun run;
    run.Feed(100, RowWave);
    GraphFixture g(run.result.Get(), {"v(a)"});
    g.view.PrepareForRun();
    // Takes the steps of one refresh in order: mark the plots, let the view decide, then carry out
    // any pending paint, so that the paint counter shows whether a full repaint was chosen.
    auto refresh = [&] {
        g.view.MarkPlotsChanged();
        g.view.RefreshAfterNewData();
        g.window.UpdateWindow();
    };
    g.window.Paint();
    EXPECT_EQ(g.view.m_resultsArriving, 1);
    refresh();  // the first data of the run fit the scales
    EXPECT_EQ(g.view.m_scaledForRun, 1);
    int paints = g.window.paints;
    run.Feed(100, RowWave);  // past the right edge: the X range doubles
    refresh();
    EXPECT_EQ(g.window.paints, paints + 1);
    // The last row is 199, at time 19.9, and the range gets the same length again: 39.8. That
    // leaves room for the next block, which ends at 29.9.
    EXPECT_NEAR(g.view.m_xRight, 19.9 + 19.9, 1e-9);
    paints = g.window.paints;
    const int drawn = g.window.drawNowCount;
    run.Feed(100, RowWave);  // inside both ranges: the new segments only
    refresh();
    EXPECT_EQ(g.window.paints, paints);
    EXPECT_EQ(g.window.drawNowCount, drawn + 1);
    const auto segments = Segments(*g.window.now);
    // 100 new points give 100 segments, not 99, because the first one joins the last point already
    // drawn, row 199, to row 200. Without it the curve would have a gap between blocks.
    ASSERT_EQ(segments.size(), 100u);
    TSignal* index = g.doc.GetIndexSignal();
    TSignal* plot = g.Plot("v(a)");
    EXPECT_EQ(segments.front(), (std::array<int, 4>{g.view.XToPixel(index->GetValue(199), 0),
                                                    g.view.YToPixel(-1, plot->GetReal(199), 0),
                                                    g.view.XToPixel(index->GetValue(200), 0),
                                                    g.view.YToPixel(-1, plot->GetReal(200), 0)}));
    EXPECT_EQ(g.view.PlotState(plot).lastDrawnIndex, 299);
    // A Y overflow repaints everything.
    run.Feed(50, [](int row) { return 3.0 * RowWave(row); });
    refresh();
    EXPECT_EQ(g.window.paints, paints + 1);
    EXPECT_GE(g.view.m_yTop, 3.0);
}

// From the second block on the wave reaches 10, far outside the limits of 2 and -2, yet only X may
// follow the data.
TEST(GraphViewLive, CustomLimitsKeepY) {
    StreamedRun run;
    run.Feed(100, RowWave);
    GraphFixture g(run.result.Get(), {"v(a)"});
    g.doc.m_autoAxisLimits = 0;
    g.doc.m_yMax.SetReal(2);
    g.doc.m_yMin.SetReal(-2);
    g.view.PrepareForRun();
    g.window.Paint();
    for (int block = 0; block < 4; ++block) {
        g.view.MarkPlotsChanged();
        g.view.RefreshAfterNewData();
        g.window.UpdateWindow();
        EXPECT_EQ(g.view.m_yTop, 2);
        EXPECT_EQ(g.view.m_yBottom, -2);
        // Fed after the checks, so the fourth and last refresh sees 400 rows, and row 399 lies at
        // 39.9. The block added after it is not refreshed.
        run.Feed(100, [](int row) { return 10.0 * RowWave(row); });
    }
    EXPECT_GE(g.view.m_xRight, 39.9);
}

// "Show Embedded Legend" of the Graph Settings sheet is the view's legend
// switch: it starts from the view and a cleared box takes the legend away.
TEST(CGraphView, TheSettingsSheetSwitchesTheEmbeddedLegend) {
    auto r = MakeResult(1, ViewTimes(5), {"v(a)"}, Ramp);
    GraphFixture f{r.Get(), {"v(a)"}};
    f.view.OnInitialUpdate();
    ScriptedUi ui;
    // Kept to show that the legend takes its room from the plot area and that switching it back on
    // restores exactly the same rectangle.
    const CRect withLegend = f.view.GetPlotAreaRect(0);
    int seen = -1;
    {
        ScopedDialogHandler<CGraphSettingsSheetData> sheet([&](CGraphSettingsSheetData& d) {
            seen = d.m_showLegend;
            // Ok applies the changed box. The sheet is opened through the document here, so the
            // setting has to find its way to the view.
            d.m_showLegend = 0;
            return DialogResult::Ok;
        });
        f.doc.EditSettingsSheet();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(f.view.IsLegendShown());
    // The plot area takes the legend's room.
    EXPECT_GT(f.view.GetPlotAreaRect(0).Height(), withLegend.Height());
    ScopedDialogHandler<CGraphSettingsSheetData> again([&](CGraphSettingsSheetData& d) {
        seen = d.m_showLegend;
        d.m_showLegend = 1;
        return DialogResult::Ok;
    });
    f.doc.EditSettingsSheet();
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(f.view.IsLegendShown());
    EXPECT_EQ(f.view.GetPlotAreaRect(0), withLegend);
}

// A meta graph whose plots wait for a finished run measures them when it is
// drawn: its sources come from the result, its definitions from its plots.
TEST(CGraphView, AMetaGraphPendingARebuildMeasuresItsPlotsWhenDrawn) {
    // Adds the number in brackets to the time, so the three curves end at 4, 5 and 6 and their
    // maxima tell the runs apart. A name without brackets adds 0.
    const auto stepped = [](const std::string& name, double t) {
        const size_t open = name.find('[');
        return t + (open == std::string::npos ? 0 : std::atoi(name.c_str() + open + 1));
    };
    auto r = MakeResult(1, ViewTimes(5), {"v(out)", "v(out)[1]", "v(out)[2]"}, stepped);
    for (TSignal* s : r->GetSignals())
        if (s != nullptr && !s->IsIndex()) s->SetRunNumber(0);
    // No names are given, so the document has the result but no plots until the index and the
    // measure are added by hand.
    GraphFixture f{r.Get(), {}};
    ScriptedUi ui;
    f.doc.m_graphKind = kGraphMeta;
    auto* index = new TSignal("meta_index", "meta_index");
    index->SetIndexFlag(1);
    // One index value for each of the three curves.
    for (int run = 0; run < 3; ++run) index->AppendValue(run);
    ASSERT_NE(f.doc.AddSignal(index, true, true, false), nullptr);
    auto* maximum = new TSignal("max(v(out))", "max(v(out))");
    // Names the measure and its source signal. The plot has no points yet; they are to come from
    // the rebuild.
    maximum->SetMetaPlot("max", "v(out)", 0);
    maximum->SetShown(1);
    maximum->SetIndexName("meta_index");
    ASSERT_NE(f.doc.AddSignal(maximum, true, true, false), nullptr);
    f.doc.m_metaRebuildPending = 1;
    f.view.OnInitialUpdate();
    f.window.Paint();
    EXPECT_EQ(f.doc.m_metaRebuildPending, 0);
    // The sources are all the signals of the result, not just those the measure names.
    EXPECT_EQ(f.doc.m_metaSources.size(), r->GetSignals().size());
    // Looked up again by name, so that the checks hold whether the rebuild kept the plot object or
    // replaced it.
    TSignal* measured = f.doc.FindSignal("max(v(out))");
    ASSERT_NE(measured, nullptr);
    ASSERT_EQ(measured->GetCount(), 3);
    for (int run = 0; run < 3; ++run) EXPECT_DOUBLE_EQ(measured->GetReal(run), 4 + run) << run;
    EXPECT_TRUE(measured->IsShown());
}
