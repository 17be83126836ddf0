// The graph document's life and links: defaults, holders, the result and
// its results document, its own and its siblings' views, frame placement,
// closing, and the current graph.
#include "graphdoc/GraphDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphDocTesting.h"
#include "app/CircuitProject.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDocHooks.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"

namespace {

// Restores the application's graph defaults a test changes.
class DefaultsGuard {
public:
    // Copies the complete settings, so a test may change any of them without listing what to
    // restore.
    DefaultsGuard() : m_saved(GraphDefaultSettings()) {}
    // Runs when the test's scope ends, also after a failed assertion, so changed defaults don't
    // reach the next test.
    ~DefaultsGuard() { GraphDefaultSettings() = m_saved; }

private:
    AppSettings m_saved;
};

}  // namespace

TEST(CGraphDoc, StartsFromTheDefaults) {
    CGraphDoc g;
    // Expectations that use d hold for whatever defaults are set; the plain numbers are fixed
    // values of the graph itself.
    const AppSettings& d = GraphDefaultSettings();
    EXPECT_EQ(g.m_numberFormat, 1);
    EXPECT_EQ(g.m_legendDigits, 3);
    EXPECT_EQ(g.m_analysisKind, -1);
    EXPECT_EQ(g.m_runNumber, -1);
    EXPECT_EQ(g.m_activePlot, -1);
    EXPECT_EQ(g.m_xCompress, 1);
    EXPECT_EQ(g.m_useCount, 0);
    EXPECT_EQ(g.m_graphFilled, 1);
    EXPECT_EQ(g.m_activePlotWidth, d.GraphSelThickness);
    EXPECT_EQ(g.m_showPlotMarks, d.GraphShowMarks);
    EXPECT_EQ(g.m_backColor, d.GRAPH_BACK);
    EXPECT_EQ(g.m_xMax.GetText(), "0");
    EXPECT_EQ(g.m_traceInterval.GetText(), d.TraceInterval);
    // This one fixes the default too: the text of the trace interval has to read as 2e-8.
    EXPECT_DOUBLE_EQ(g.m_traceInterval.GetReal(), 2e-8);
    EXPECT_EQ(g.m_textFonts[kAxisTitleFont], d.fonts[kGraphAxisTitleFont].logFont);
    // Constructing a graph is enough to make it the current one.
    EXPECT_EQ(CurrentGraphDocument, &g);
}

TEST(CGraphDoc, ADefaultColourEqualToTheBackgroundStartsInverted) {
    DefaultsGuard guard;
    AppSettings& d = GraphDefaultSettings();
    // The legend and axis colours are set equal to this white background and have to come out
    // black, or they could not be seen. The title colour differs from it and stays untouched.
    d.GRAPH_BACK = RGB(255, 255, 255);
    d.fonts[kGraphLegendFont].color = RGB(255, 255, 255);
    d.GRAPH_AXIS = RGB(255, 255, 255);
    d.fonts[kGraphTitleFont].color = RGB(10, 20, 30);
    // Built after the changes, because the graph takes its colours from the defaults while it is
    // constructed.
    CGraphDoc g;
    EXPECT_EQ(g.m_textColors[kLegendFont], RGB(0, 0, 0));
    EXPECT_EQ(g.m_axisColor, RGB(0, 0, 0));
    EXPECT_EQ(g.m_textColors[kTitleFont], RGB(10, 20, 30));
}

TEST(CGraphDoc, ReleaseDeletesAtTheLastHolder) {
    // A graph that nobody holds is deleted by Release just like one with a single holder, so the
    // count may be 0 on entry.
    for (int holders : {0, 1}) {
        auto* g = new CGraphDoc;
        for (int i = 0; i < holders; ++i) g->AddRef();
        g->Release();  // deleted: the sanitizer reports a leak otherwise
    }
    // With two holders the first Release only lowers the count to 1 and the second deletes the
    // graph, so g must not be used after that.
    auto* g = new CGraphDoc;
    g->AddRef();
    g->AddRef();
    g->Release();
    EXPECT_EQ(g->m_useCount, 1);
    g->Release();
}

TEST(CGraphDoc, TheCurrentGraphIsClearedByItsDeath) {
    auto* first = new CGraphDoc;
    {
        CGraphDoc second;
        EXPECT_EQ(CurrentGraphDocument, &second);
    }
    // The older graph is still alive, but it does not become current again: the pointer goes to
    // null, and users of it have to expect that.
    EXPECT_EQ(CurrentGraphDocument, nullptr);
    delete first;
}

TEST(CGraphDoc, ResultsDocumentListsTheGraphOnce) {
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 2, nullptr, nullptr));
    CSimResParent results;
    results.SetResult(r.Get());
    r->SetResultsDocument(&results);
    {
        CGraphDoc g;
        g.AdoptResult(r.Get());
        // Setting the same result again must change nothing: no second entry in the list and no
        // second count.
        g.SetSimulationResult(r.Get());
        EXPECT_EQ(results.GetGraphs(), std::vector<CGraphDoc*>{&g});
        EXPECT_EQ(g.m_runNumber, 2);
        EXPECT_EQ(g.m_analysisKind, 3);
        // One count each for r, the results document and the graph. When the graph goes out of
        // scope, 2 remain.
        EXPECT_EQ(r->GetRefCount(), 3);
    }
    // The dying graph leaves the list and gives its count back.
    EXPECT_TRUE(results.GetGraphs().empty());
    EXPECT_EQ(r->GetRefCount(), 2);
    results.SetResult(nullptr);
}

TEST(CGraphDoc, SettingNoResultGivesTheGraphsCountBack) {
    // With and without a results document still listing the graph: a result
    // whose document went first kept the graph's count for ever.
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
        CSimResParent results;
        if (listed) {
            results.SetResult(r.Get());
            r->SetResultsDocument(&results);
        }
        CGraphDoc g;
        g.AdoptResult(r.Get());
        // Taken as a starting value, because the total depends on the case: the results document
        // holds a count of its own when it is in use.
        const int before = r->GetRefCount();
        g.SetSimulationResult(nullptr);
        EXPECT_EQ(g.GetSimulationResult(), nullptr);
        EXPECT_EQ(r->GetRefCount(), before - 1);
        // Giving up the result does not take the graph off the results document's list.
        EXPECT_EQ(results.HasGraph(&g), listed);
        if (listed) {
            // The graph has no result any more but is still listed, so the test takes it off the
            // list before both go out of scope.
            results.RemoveGraph(&g);
            results.SetResult(nullptr);
        }
    }
}

TEST(CGraphDoc, DigitalResultsListTheGraphOnce) {
    CDocument results;
    results.SetTitle("digital-1");
    CGraphDoc g;
    g.SetDigitalResults(&results, "digital-1");
    g.SetDigitalResults(&results, "digital-1");
    EXPECT_TRUE(GraphDocHooks::Get().HasGraph(results, g));
    EXPECT_EQ(g.m_digitalResultsName, "digital-1");
    EXPECT_EQ(g.GetDigitalResults(), &results);
    // A null document leaves the stored name as it was; the name passed along with it is not used.
    g.SetDigitalResults(nullptr, "ignored");
    EXPECT_EQ(g.m_digitalResultsName, "digital-1");
}

TEST(CGraphDoc, ViewLookupsWithinTheDocument) {
    CGraphDoc g;
    // The document tells its views apart by class name, so one recording class can stand for
    // several kinds of view.
    RecordingGraphView table("CTableView");
    RecordingGraphView other("CTextView");
    RecordingGraphView smith("CSmithGraphView");
    EXPECT_EQ(g.GetPlotView(), nullptr);
    EXPECT_EQ(g.GetFirstResultView(), nullptr);
    table.AttachDocument(&g);
    other.AttachDocument(&g);
    // Neither a table view nor a text view counts as a plot view, yet the table view does count as
    // a result view.
    EXPECT_EQ(g.GetPlotView(), nullptr);
    EXPECT_EQ(g.GetFirstResultView(), &table);
    smith.AttachDocument(&g);
    // The Smith view is found although it was attached last, because the views before it don't
    // qualify.
    EXPECT_EQ(g.GetPlotView(), &smith);
}

TEST(CGraphDoc, SiblingFindersWithAndWithoutAProject) {
    RecordingGraphView graphView, tableView("CTableView"), polarView("CPolarGraphView");
    CGraphDoc alone;
    // Without a project the search falls back on the document's own view pointers, so the table
    // view, which was not set, is not found.
    alone.m_graphView = &graphView;
    EXPECT_EQ(alone.FindCartesianView(), &graphView);
    EXPECT_EQ(alone.FindTableView(), nullptr);

    CCircuitProject project;
    CGraphDoc meta, cart, table, polar, otherRun;
    struct Member {
        CGraphDoc* doc;
        GraphKind kind;
        int16_t run;
        CView* view;
    };
    RecordingGraphView metaView, otherView;
    // The first four graphs share analysis kind 3 and run 1, which makes them siblings. The last
    // has the same kind but run 2.
    for (const Member& m :
         {Member{&meta, kGraphMeta, 1, &metaView}, Member{&cart, kGraphCartesian, 1, &graphView},
          Member{&table, kGraphTable, 1, &tableView}, Member{&polar, kGraphPolar, 1, &polarView},
          Member{&otherRun, kGraphCartesian, 2, &otherView}}) {
        m.doc->m_project = &project;
        m.doc->m_graphKind = m.kind;
        m.doc->m_analysisKind = 3;
        m.doc->m_runNumber = m.run;
        (m.kind == kGraphTable   ? m.doc->m_tableView
         : m.kind == kGraphPolar ? m.doc->m_polarView
                                 : m.doc->m_graphView) = m.view;
        project.m_graphs.Append(m.doc, "", "", 1);
    }
    // The first of the project's list wins: here the meta graph.
    EXPECT_EQ(cart.FindCartesianView(), &metaView);
    EXPECT_EQ(cart.FindTableView(), &tableView);
    EXPECT_EQ(table.FindPolarView(), &polarView);
    // No graph in the list is of the Smith or timing kind, so these searches give null.
    EXPECT_EQ(cart.FindSmithView(), nullptr);
    EXPECT_EQ(cart.FindTimingView(), nullptr);
    // Another run is not a sibling: this graph finds its own view and not the meta graph's, though
    // that one is listed earlier, and it finds no table.
    EXPECT_EQ(otherRun.FindCartesianView(), &otherView);
    EXPECT_EQ(otherRun.FindTableView(), nullptr);
    // A document with a project finds even its own view only through the list.
    project.m_graphs.Erase(3);
    // Entry 3 was the polar graph, counting from 0 in the order meta, cart, table, polar.
    EXPECT_EQ(polar.FindPolarView(), nullptr);
    // Graphs and project point at each other, so both directions are cut before either is
    // destroyed.
    for (CGraphDoc* d : {&meta, &cart, &table, &polar, &otherRun}) d->m_project = nullptr;
    project.m_graphs = {};
}

TEST(CGraphDoc, FramePositionNeedsAValidRectangle) {
    struct Case {
        CRect rect;
        bool valid;
    };
    // The numbers are left, top, right and bottom. A single pixel is enough, while a bottom equal
    // to the top or a right edge before the left is refused. The last case is 5 wide and 105 high
    // and still refused, so a positive size alone does not suffice.
    for (const Case& c : {Case{{10, 10, 200, 100}, true}, Case{{0, 0, 1, 1}, true},
                          Case{{0, 0, 0, 0}, false}, Case{{10, 10, 200, 10}, false},
                          Case{{10, 10, 5, 100}, false}, Case{{-5, -5, 0, 100}, false}}) {
        EXPECT_EQ(CGraphDoc::IsValidFrameRect(c.rect), c.valid)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    CGraphDoc g;
    g.m_graphRect = {10, 10, 200, 100};
    EXPECT_FALSE(g.RestoreFramePosition());  // no view
    RecordingGraphView view;
    view.AttachDocument(&g);
    EXPECT_TRUE(g.RestoreFramePosition());
    // The view is still attached, so this time it is the empty rectangle that makes the call fail.
    g.m_graphRect = {};
    EXPECT_FALSE(g.RestoreFramePosition());
}

TEST(CGraphDoc, ClosingTheFrame) {
    CGraphDoc g;
    // The graph counts as changed, so an ordinary close has a reason to ask.
    g.SetModifiedFlag(true);
    ScriptedUi ui;
    // A forced close skips the question in spite of the changes.
    g.m_forceClose = true;
    EXPECT_TRUE(g.CanCloseFrame(nullptr));
    EXPECT_TRUE(ui.Texts().empty());
    // A close already under way refuses a second one even though m_forceClose is still set, and
    // leaves the flag to the first.
    g.m_closing = true;
    EXPECT_FALSE(g.CanCloseFrame(nullptr));
    EXPECT_TRUE(g.m_closing);
    g.m_closing = false;
    g.m_forceClose = false;
    ui.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(g.CanCloseFrame(nullptr));
    // After Cancel the closing flag is down again; if it stayed up, each later attempt would be
    // refused as in the case above.
    EXPECT_FALSE(g.m_closing);
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST(CGraphDoc, SaveExtensionFollowsTheKind) {
    CGraphDoc g;
    struct Case {
        GraphKind kind;
        const char* ext;
    };
    for (const Case& c :
         {Case{kGraphCartesian, ".gra"}, Case{kGraphMeta, ".gra"}, Case{kGraphPolar, ".pol"},
          Case{kGraphSmith, ".smi"}, Case{kGraphTable, ".tbl"}, Case{kGraphTiming, ".z9t"}}) {
        g.m_graphKind = c.kind;
        EXPECT_EQ(g.DefaultSaveExtension(), c.ext);
    }
}
