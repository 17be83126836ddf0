// A graph that shows a run as the engine session fills it: the result counts
// as arriving from its analysis's start until its analysis or its session
// ends, whichever way that ends, and only then is the graph fitted and drawn
// whole (a histogram drawn at all). Engine transcripts are fed through the
// session's dispatcher of a circuit; the graph's view paints into
// recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "GraphViewTesting.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/IPCSrvDoc.h"
#include "engine/IPCSrvView.h"
#include "engine/SimIF.h"
#include "engine/ValueRecord.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/Archive.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/SimResParent.h"

namespace runstate_test {
namespace {

double g_clock = 100.0;
double Clock() { return g_clock; }

struct Series {
    const char* engineName;
    int32_t kind;
    bool stepped;  // several runs, one after the other, in one analysis
    bool complex;
    const char* record;
};

const Series kSeries[] = {
    {"TRAN", kAnalysisTran, false, false, "2"},
    {"PARAM_TRAN", kAnalysisParamTran, true, false, "2"},
    {"MC_TRAN", kAnalysisMcTran, true, false, "2"},
    {"AC", kAnalysisAc, false, true, "2"},
    {"PARAM_AC", kAnalysisParamAc, true, true, "2"},
    {"MC_AC", kAnalysisMcAc, true, true, "2"},
    {"DCTRCURVE", kAnalysisDcSweep, false, false, "2"},
    {"PARAMSWEEP", kAnalysisDcSweep, true, false, "2"},
    {"MC_DC", kAnalysisMcDc, true, false, "2"},
    {"NOISEAN", kAnalysisNoise, false, false, "onoise_spectrum"},
};

constexpr int kPoints = 40;

// The index of point k: times, frequencies by decades, or sweep values.
double IndexAt(int32_t kind, int k) {
    switch (kind) {
        case kAnalysisAc:
        case kAnalysisParamAc:
        case kAnalysisMcAc:
        case kAnalysisNoise:
            return 10.0 * std::pow(10.0, k / 8.0);
        case kAnalysisDcSweep:
        case kAnalysisMcDc:
            return k * 0.1;
        default:
            return k * 1e-3;
    }
}

double ValueAt(int k, int run) { return 1.0 + std::sin(k / 5.0) + 0.1 * run; }

// A line segment whatever way it was drawn.
using Segment = std::array<int, 4>;
Segment Undirected(const Segment& s) {
    if (std::tie(s[0], s[1]) <= std::tie(s[2], s[3])) return s;
    return {s[2], s[3], s[0], s[1]};
}

// The segments of a length drawn wholly inside the rectangle (its edges
// counted in): what the plots draw there, and the axes and grid a layout
// puts there.
std::set<Segment> SegmentsInside(const std::vector<Segment>& drawn, const CRect& area) {
    std::set<Segment> inside;
    const auto in = [&](int x, int y) {
        return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
    };
    for (const Segment& s : drawn)
        if ((s[0] != s[2] || s[1] != s[3]) && in(s[0], s[1]) && in(s[2], s[3]))
            inside.insert(Undirected(s));
    return inside;
}

// Reading a value fails once armed, as a broken record would.
class FailingHooks : public EngineSessionHooks {
public:
    void StoreValue(CIPCSrvDoc& doc, const ValueRecord& value) override {
        if (fail) throw std::runtime_error("a broken record");
        EngineSessionHooks::StoreValue(doc, value);
    }
    bool fail = false;
};

class GraphRunState : public ::testing::Test {
protected:
    void SetUp() override {
        EngineRun = EngineRunState{};
        EngineRun.liveClock = &Clock;
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
    }
    void TearDown() override {
        Unshow();
        session.reset();
        calls.RunPending();
        EngineRun = EngineRunState{};
    }

    void Start(const Series& s) {
        series = s;
        CSimulation* analysis = simIF->GetAnalysis(static_cast<int16_t>(s.kind));
        ASSERT_NE(analysis, nullptr) << s.engineName;
        analysis->m_stepped = s.stepped ? 1 : 0;
        if (s.kind == kAnalysisDcSweep || s.kind == kAnalysisMcDc) {
            analysis->SetParamByName("name1", "V1");
            analysis->SetParamByName("start1", "0");
            analysis->SetParamByName("stop1", "3.9");
            analysis->SetParamByName("step1", "0.1");
        }
        EngineRun.pendingCircuit = circuit.get();
        EngineRun.deckInCircuit = true;
        EngineRun.pendingDeck = ">NETLIST\n>ENDNET\n";
        session = std::make_unique<CIPCSrvDoc>();
    }
    void Feed(const std::string& text) {
        session->IPCSendLine(text);
        while (calls.RunPending() != 0) {
        }
    }
    std::string Points(int run, int from, int to) const {
        std::string text;
        for (int k = from; k < to; ++k) {
            char index[48];
            std::snprintf(index, sizeof index, " %.9g", IndexAt(series.kind, k));
            text += ">DATAB" + std::string(index) + "\n";
            if (series.complex)
                AppendValueRecord(text, series.record, scale * ValueAt(k, run),
                                  0.5 * scale * ValueAt(k, run));
            else
                AppendValueRecord(text, series.record, ValueAt(k, run));
            text += ">ENDDATA\n";
        }
        return text;
    }
    // The analysis begins and the first half of its first run arrives.
    void BeginHalfway() {
        Feed(">BEGINANAL_" + std::string(series.engineName) + "\n" + Points(0, 0, kPoints / 2));
    }
    // The rest of its runs.
    void DeliverTheRest() {
        std::string text = Points(0, kPoints / 2, kPoints);
        if (series.stepped)
            for (int run = 1; run < 3; ++run) text += Points(run, 0, kPoints);
        Feed(text);
    }
    CSimulationResult* Result() const {
        return session != nullptr && session->m_run != nullptr
                   ? session->m_run->FindResult(series.kind)
                   : nullptr;
    }

    // A graph of the result's first vector, among the result's windows, as
    // a histogram of five intervals or not.
    void Show(CSimulationResult& result, bool histogram) {
        TSignal* shown = nullptr;
        for (TSignal* s : result.GetSignals())
            if (s != nullptr && !s->IsIndex() && s->GetCount() > 0 && shown == nullptr) shown = s;
        ASSERT_NE(shown, nullptr);
        plotName = shown->GetName();
        // Shown, as the marker's vector of a circuit is.
        shown->SetShown(1);
        std::vector<std::string> names;
        if (TSignal* index = result.GetIndexVector()) names.push_back(index->GetName());
        names.push_back(plotName);
        graph = std::make_unique<GraphFixture>(&result, names);
        graph->doc.m_histogram = histogram ? 1 : 0;
        graph->doc.m_histogramBins = 5;
        graph->doc.m_histogramDirty = histogram ? 1 : 0;
        results = result.GetDocument();
        ASSERT_NE(results, nullptr);
        results->AddGraph(&graph->doc);
        graph->view.PrepareForRun();
    }
    void Unshow() {
        if (graph && results != nullptr) results->RemoveGraph(&graph->doc);
        graph.reset();
    }
    TSignal* Plot() const { return graph->doc.FindSignal(plotName); }

    // What a paint draws of the plot: bars for a histogram, else segments.
    size_t DrawnOfThePlot(bool histogram) {
        rightmost = -1;
        const RecordingDrawContext& dc = graph->window.Paint();
        const COLORREF color = Plot()->GetColor();
        // Inside the plot area: the legend's sample stays out.
        const CRect area = graph->view.GetPlotAreaRect(0);
        size_t drawn = 0;
        for (const DrawRecord& r : dc.Drawn()) {
            if (r.state.pen.color != color || r.state.pen.style == PenStyle::Dot) continue;
            if (!r.state.clip || r.state.clip->bottom > area.bottom + 1) continue;
            if (histogram && r.op == DrawOp::Rectangle) ++drawn;
            if (histogram || (r.op != DrawOp::LineTo && r.op != DrawOp::Polyline)) continue;
            if (!r.points.empty()) drawn += r.op == DrawOp::LineTo ? 1 : r.points.size() - 1;
            for (const CPoint& p : r.points) rightmost = std::max(rightmost, p.x);
        }
        return drawn;
    }
    bool PaintsNothing() {
        const RecordingDrawContext& dc = graph->window.Paint();
        return dc.Drawn().empty();
    }

    // Drawn whole and fitted to what it holds: the histogram's intervals,
    // else the whole X extent of the run.
    void ExpectDrawnWholeAndFitted(bool histogram) {
        SCOPED_TRACE(series.engineName + std::string(histogram ? " histogram" : " line"));
        CSimulationResult* result = graph->doc.GetSimulationResult();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->IsReceiving());
        ASSERT_NE(Plot(), nullptr) << "the graph lost its plot";
        const size_t drawn = DrawnOfThePlot(histogram);
        TSignal* index = graph->doc.GetIndexSignal();
        ASSERT_NE(index, nullptr);
        CGraphView& view = graph->view;
        if (histogram) {
            EXPECT_EQ(drawn, 5u) << "one bar per interval";
            ASSERT_EQ(index->GetIndexCount(), 6);
            EXPECT_NEAR(view.m_xLeft, index->GetIndexReal(0), 1e-9);
            EXPECT_NEAR(view.m_xRight, index->GetIndexReal(5), 1e-9);
        } else {
            const double first = IndexAt(series.kind, 0), last = IndexAt(series.kind, kPoints - 1);
            // Segments of a pixel or less may join: the curve reaches its
            // last point.
            EXPECT_GE(drawn, static_cast<size_t>(kPoints / 2));
            EXPECT_NEAR(rightmost, view.XToPixel(last, 0), 1);
            EXPECT_NEAR(view.m_xLeft, first, 1e-6 * std::fabs(last));
            EXPECT_NEAR(view.m_xRight, last, 1e-6 * std::fabs(last));
            EXPECT_LE(view.m_yBottom, Plot()->GetMin());
            EXPECT_GE(view.m_yTop, Plot()->GetMax());
        }
    }

    // The series begins: its analysis and the whole of its first run.
    void BeginWithFirstRun() {
        Feed(">BEGINANAL_" + std::string(series.engineName) + "\n" + Points(0, 0, kPoints));
    }
    // A view of kind View on a graph of the result's first vector, among
    // the result's windows.
    template <class View>
    std::unique_ptr<ViewFixture<View>> ShowIn(CSimulationResult& result) {
        TSignal* shown = nullptr;
        for (TSignal* s : result.GetSignals())
            if (s != nullptr && !s->IsIndex() && s->GetCount() > 0 && shown == nullptr) shown = s;
        if (shown == nullptr) return nullptr;
        plotName = shown->GetName();
        shown->SetShown(1);
        std::vector<std::string> names;
        if (TSignal* index = result.GetIndexVector()) names.push_back(index->GetName());
        names.push_back(plotName);
        auto fixture = std::make_unique<ViewFixture<View>>(&result, names);
        results = result.GetDocument();
        if (results == nullptr) return nullptr;
        results->AddGraph(&fixture->doc);
        fixture->view.PrepareForRun();
        return fixture;
    }
    // The runs' members of the shown vector join the graph as their runs
    // begin, as the circuit's project has them join its graphs.
    static int JoinRunMembers(CGraphDoc& doc) {
        int joined = 0;
        CSimulationResult* result = doc.GetSimulationResult();
        for (TSignal* s : std::vector<TSignal*>(result->GetSignals()))
            if (s != nullptr && s->GetRunNumber() > 0 && s->IsShown() && !s->IsIndex() &&
                doc.FindSignal(s->GetName()) == nullptr &&
                doc.AddSignal(s, true, false, false) != nullptr)
                ++joined;
        return joined;
    }

    // What a window of a running series holds: the segments of its last
    // paint and of every drawing of new points since, as a paint of the
    // same data would draw them, in the plot area the window shows.
    struct Picture {
        int paints = 0, drawn = 0;
        std::set<Segment> segments;
    };
    static void Follow(RecordingGraphWindow& window, const CRect& shown, Picture& picture) {
        if (window.paints != picture.paints) {
            picture.paints = window.paints;
            picture.segments = SegmentsInside(Segments(*window.painted), shown);
        }
        if (window.drawNowCount != picture.drawn) {
            picture.drawn = window.drawNowCount;
            // New points join the picture inside its plot area (a chart's
            // lines a few pixels past its square, as a paint draws them).
            CRect within = shown;
            within.InflateRect(4, 4);
            for (const DrawRecord& r : window.now->Drawn()) {
                if (r.op != DrawOp::LineTo && r.op != DrawOp::Polyline) continue;
                ASSERT_TRUE(r.state.clip.has_value()) << "new points drawn unclipped";
                CRect both;
                both.IntersectRect(*r.state.clip, within);
                EXPECT_EQ(both, *r.state.clip) << "new points drawn outside the plot area shown";
            }
            const std::set<Segment> added = SegmentsInside(Segments(*window.now), shown);
            picture.segments.insert(added.begin(), added.end());
        }
    }
    // The window's picture against a paint of the same data now: the same
    // plot area and the same segments in it.
    static void ExpectAsAPaintDrawsIt(CGraphView& view, RecordingGraphWindow& window,
                                      const Picture& picture) {
        const CRect shown = view.m_shownArea;
        RecordingDrawContext paint(CSize(window.client.Width(), window.client.Height()));
        view.OnDraw(paint);
        ASSERT_EQ(view.m_shownArea, shown) << "the window shows another layout";
        const std::set<Segment> painted = SegmentsInside(Segments(paint), shown);
        std::vector<Segment> missing, stray;
        std::ranges::set_difference(painted, picture.segments, std::back_inserter(missing));
        std::ranges::set_difference(picture.segments, painted, std::back_inserter(stray));
        EXPECT_TRUE(missing.empty() && stray.empty())
            << missing.size() << " segments of a paint missing, " << stray.size()
            << " drawn that a paint does not draw";
    }

    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    ScriptedUi ui;
    FailingHooks hooks;
    ScopedEngineSessionHooks hooksInstalled{hooks};
    std::unique_ptr<CCktDoc> circuit;
    CSimIF* simIF = nullptr;
    std::unique_ptr<CIPCSrvDoc> session;
    Series series{};
    // Complex values are delivered times this.
    double scale = 1.0;
    std::unique_ptr<GraphFixture> graph;
    CSimResParent* results = nullptr;
    std::string plotName;
    // The right end of what the last paint drew of the plot.
    int rightmost = -1;
};

// Every analysis that makes a graph, alone and as a stepped or Monte Carlo
// series, histogram on and off: arriving while its runs come (a histogram
// draws nothing then), drawn whole and fitted when its analysis ends, and
// still so when the session has ended.
TEST_F(GraphRunState, EveryAnalysisIsDrawnAndFittedWhenItsRunEnds) {
    for (const Series& s : kSeries) {
        for (const bool histogram : {false, true}) {
            SCOPED_TRACE(s.engineName + std::string(histogram ? " histogram" : " line"));
            SetUp();
            Start(s);
            BeginHalfway();
            CSimulationResult* result = Result();
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(result->IsReceiving());
            Show(*result, histogram);
            if (histogram) EXPECT_TRUE(PaintsNothing());
            DeliverTheRest();
            EXPECT_TRUE(result->IsReceiving());
            Feed(">ENDANAL\n");
            Feed(">ENDSESSION\n");
            ExpectDrawnWholeAndFitted(histogram);
            session.reset();
            calls.RunPending();
            ExpectDrawnWholeAndFitted(histogram);
            TearDown();
        }
    }
}

// A run ended before its analysis did, each way a run ends so: the result
// stops counting as arriving, and its graph is fitted and drawn whole, as a
// histogram too.
TEST_F(GraphRunState, ARunEndedMidwayIsDrawnAndFitted) {
    struct Ending {
        const char* name;
        std::function<void()> end;
        bool fitted;  // the session was there to fit the graph
    };
    const Ending endings[] = {
        {"Stop",
         [this] {
             session->GetView()->Stop();
             Feed(">ABORTED 0.0000\n");
         },
         true},
        // The engine gone: its pipes say the session was aborted.
        {"engine killed", [this] { Feed(">ABORTED 0.0000\n"); }, true},
        {"reception error",
         [this] {
             hooks.fail = true;
             Feed(Points(0, kPoints - 1, kPoints));
             hooks.fail = false;
         },
         true},
        {"another run", [this] { session->EndForNewRun(); }, true},
        {"session closed", [this] { session->OnCloseDocument(); }, true},
        {"session gone", [this] { session.reset(); }, false},
    };
    const Series& ac = kSeries[5];  // the Monte Carlo AC sweep
    for (const Ending& e : endings) {
        for (const bool histogram : {false, true}) {
            SCOPED_TRACE(e.name + std::string(histogram ? " histogram" : " line"));
            SetUp();
            Start(ac);
            BeginHalfway();
            Ref<CSimulationResult> result(Result());
            ASSERT_TRUE(result);
            Show(*result, histogram);
            Feed(Points(0, kPoints / 2, kPoints));
            ASSERT_TRUE(result->IsReceiving());
            e.end();
            calls.RunPending();
            EXPECT_FALSE(result->IsReceiving());
            if (e.fitted) {
                ExpectDrawnWholeAndFitted(histogram);
            } else {
                EXPECT_GT(DrawnOfThePlot(histogram), 0u);
            }
            TearDown();
        }
    }
}

// A result written to a file and read back (with its circuit or in a
// results file of its own) holds the analysis's result hint, 1 for an AC
// sweep, as its session value: it is complete and its histogram is drawn.
TEST_F(GraphRunState, AResultReadBackIsCompleteWhateverItsStoredSessionValue) {
    Start(kSeries[3]);
    BeginHalfway();
    DeliverTheRest();
    Feed(">ENDANAL\n>ENDSESSION\n");
    CSimulationResult* ran = Result();
    ASSERT_NE(ran, nullptr);
    ASSERT_EQ(ran->m_session1, 1) << "the AC sweep's result hint";
    ASSERT_NE(ran->GetDocument(), nullptr);
    Archive out;
    ran->GetDocument()->Serialize(out);
    Archive in(out.Bytes());
    CSimResParent file;
    file.Serialize(in);
    Ref<CSimulationResult> back(file.GetResult());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_session1, 1);
    EXPECT_FALSE(back->IsReceiving());
    back->AttachIndexVector();
    for (TSignal* s : back->GetSignals())
        if (s != nullptr) s->SetResult(back.Get()), s->SetShown(1);
    // A copy of a result being received is complete too.
    ran->SetReceiving(true);
    Ref<CSimulationResult> copy(new CSimulationResult(*ran));
    EXPECT_FALSE(copy->IsReceiving());
    ran->SetReceiving(false);

    TSignal* plot = nullptr;
    for (TSignal* s : back->GetSignals())
        if (s != nullptr && !s->IsIndex() && plot == nullptr) plot = s;
    ASSERT_NE(plot, nullptr);
    GraphFixture g(back.Get(), {plot->GetName()});
    g.doc.m_histogram = 1;
    g.doc.m_histogramBins = 5;
    g.doc.m_histogramDirty = 1;
    g.view.OnInitialUpdate();
    const RecordingDrawContext& dc = g.window.Paint();
    const CRect area = g.view.GetPlotAreaRect(0);
    int bars = 0;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::Rectangle && r.state.pen.color == g.Plot(plot->GetName())->GetColor() &&
            r.state.clip && r.state.clip->bottom <= area.bottom + 1)
            ++bars;
    EXPECT_EQ(bars, 5) << dc.Dump();
}

// A long transient refreshed as its points come, as the session window's
// timer refreshes it: the first refresh fits, later ones draw only the new
// segments while the points stay inside the ranges, and a run that passes
// the right edge doubles the X range, so the whole graph is repainted a few
// times only, however many refreshes there are.
TEST_F(GraphRunState, ARunningTransientDrawsItsNewPointsAndRepaintsRarely) {
    Start(kSeries[0]);
    BeginHalfway();
    CSimulationResult* result = Result();
    ASSERT_NE(result, nullptr);
    Show(*result, false);
    graph->window.Paint();
    int next = kPoints / 2;
    const auto refresh = [&] {
        session->RefreshGraphs(session->m_run, result, false);
        graph->window.UpdateWindow();
    };
    refresh();
    EXPECT_EQ(graph->view.m_scaledForRun, 1);
    const int paintsAtStart = graph->window.paints;
    const int drawnAtStart = graph->window.drawNowCount;
    constexpr int kRefreshes = 64;
    constexpr int kBlock = 25;
    int onlyNew = 0;
    for (int k = 0; k < kRefreshes; ++k, next += kBlock) {
        const int paints = graph->window.paints;
        const int drawn = graph->window.drawNowCount;
        Feed(Points(0, next, next + kBlock));
        refresh();
        if (graph->window.paints == paints && graph->window.drawNowCount == drawn + 1) {
            ++onlyNew;
            // The new segments alone, each joining a point to the one before.
            // (the newest point may wait for the next refresh).
            EXPECT_NEAR(static_cast<double>(Segments(*graph->window.now).size()), kBlock, 1);
        }
    }
    const int repaints = graph->window.paints - paintsAtStart;
    // 25 points grow to 1,620: the X range doubles about six times.
    EXPECT_LE(repaints, 10) << "repainted whole at most refreshes";
    EXPECT_GE(onlyNew, kRefreshes - 10);
    EXPECT_GE(graph->window.drawNowCount - drawnAtStart, kRefreshes - 10);
    EXPECT_GE(graph->view.m_xRight, IndexAt(kAnalysisTran, next - 1));

    Feed(">ENDANAL\n>ENDSESSION\n");
    EXPECT_FALSE(result->IsReceiving());
    graph->window.Paint();
    EXPECT_DOUBLE_EQ(graph->view.m_xLeft, 0.0);
    EXPECT_NEAR(graph->view.m_xRight, IndexAt(kAnalysisTran, next - 1), 1e-9);
}

// Zoom to rectangle while the points come: later refreshes keep the zoom
// (drawing what arrives inside it), however far the run goes past it; the
// run's end fits the graph to the whole run, and Scale to Fit after a zoom
// shows the whole run again.
TEST_F(GraphRunState, AZoomDuringARunHoldsThroughLaterRefreshes) {
    Start(kSeries[0]);
    BeginHalfway();
    CSimulationResult* result = Result();
    ASSERT_NE(result, nullptr);
    Show(*result, false);
    int next = kPoints / 2;
    const auto refresh = [&] {
        session->RefreshGraphs(session->m_run, result, false);
        graph->window.UpdateWindow();
    };
    refresh();
    Feed(Points(0, next, next + 40));
    next += 40;
    refresh();

    CGraphView& view = graph->view;
    const CRect area = view.GetPlotAreaRect(0);
    view.ZoomToRectangle(CRect(area.left + area.Width() / 8, area.top + area.Height() / 4,
                               area.left + area.Width() * 3 / 8, area.top + area.Height() * 3 / 4));
    graph->window.UpdateWindow();
    const double left = view.m_xLeft, right = view.m_xRight;
    const double top = view.m_yTop, bottom = view.m_yBottom;
    ASSERT_GT(left, 0.0);
    ASSERT_LT(right, IndexAt(kAnalysisTran, next - 1));
    for (int k = 0; k < 12; ++k, next += 60) {
        const int drawn = graph->window.drawNowCount;
        Feed(Points(0, next, next + 60));
        refresh();
        EXPECT_EQ(graph->window.drawNowCount, drawn + 1) << k;
        EXPECT_DOUBLE_EQ(view.m_xLeft, left) << k;
        EXPECT_DOUBLE_EQ(view.m_xRight, right) << k;
        EXPECT_DOUBLE_EQ(view.m_yTop, top) << k;
        EXPECT_DOUBLE_EQ(view.m_yBottom, bottom) << k;
    }

    Feed(">ENDANAL\n>ENDSESSION\n");
    graph->window.UpdateWindow();
    const double last = IndexAt(kAnalysisTran, next - 1);
    EXPECT_DOUBLE_EQ(view.m_xLeft, 0.0);
    EXPECT_NEAR(view.m_xRight, last, 1e-9);
    view.ZoomToRectangle(CRect(area.left + area.Width() / 4, area.top + area.Height() / 4,
                               area.left + area.Width() / 2, area.top + area.Height() * 3 / 4));
    ASSERT_LT(view.m_xRight, last);
    view.ScaleAllToFit();
    EXPECT_DOUBLE_EQ(view.m_xLeft, 0.0);
    EXPECT_NEAR(view.m_xRight, last, 1e-9);
    EXPECT_LE(view.m_yBottom, Plot()->GetMin());
    EXPECT_GE(view.m_yTop, Plot()->GetMax());
}

// Every stepped and Monte Carlo series (transient, AC, DC), its plots each
// in the legend or grouped into one family entry: while the later runs
// arrive in blocks, each refresh leaves the window holding what a paint of
// the same data draws, in the plot area the window shows, although each
// new run's plot grows the legend; the whole graph is painted once per
// plot added at most.
TEST_F(GraphRunState, ARunningSeriesIsDrawnInTheLayoutTheWindowShows) {
    constexpr int kBlock = 10;
    for (const Series& s : kSeries) {
        if (!s.stepped) continue;
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(s.engineName + std::string(grouped ? " grouped" : " each in the legend"));
            SetUp();
            Start(s);
            BeginWithFirstRun();
            CSimulationResult* result = Result();
            ASSERT_NE(result, nullptr);
            Show(*result, false);
            CGraphView& view = graph->view;
            // Every segment drawn, as the new points draw them.
            view.SetDecimation(false);
            graph->doc.m_groupFamilies = grouped ? 1 : 0;
            ASSERT_EQ(view.m_showLegend, 1);
            // Narrow enough that each plot added takes a row of its own in
            // the legend.
            graph->window.client = CRect(0, 0, 240, 400);
            view.OnSize(240, 400);
            graph->window.Paint();
            session->RefreshGraphs(session->m_run, result, false);
            graph->window.UpdateWindow();
            ASSERT_EQ(view.m_scaledForRun, 1);
            const int paintsAtStart = graph->window.paints;
            const CRect firstArea = view.m_shownArea;
            Picture picture;
            int added = 0;
            for (int run = 1; run < 3; ++run) {
                for (int from = 0; from < kPoints; from += kBlock) {
                    SCOPED_TRACE("run " + std::to_string(run) + " from " + std::to_string(from));
                    Feed(Points(run, from, from + kBlock));
                    added += JoinRunMembers(graph->doc);
                    session->RefreshGraphs(session->m_run, result, false);
                    graph->window.UpdateWindow();
                    ASSERT_TRUE(result->IsReceiving());
                    Follow(graph->window, view.m_shownArea, picture);
                    ExpectAsAPaintDrawsIt(view, graph->window, picture);
                }
            }
            EXPECT_EQ(added, 2);
            EXPECT_LE(graph->window.paints - paintsAtStart, added);
            EXPECT_GE(graph->window.drawNowCount, 2 * (kPoints / kBlock) - added);
            if (!grouped) EXPECT_NE(view.m_shownArea, firstArea) << "the legend grew";
            TearDown();
        }
    }
}

// The polar and the Smith chart of a running Monte Carlo AC sweep: each
// refresh draws the new points on the chart, in the chart's own
// coordinates, as a paint of the same data draws them; the chart is
// painted anew once per plot added at most.
TEST_F(GraphRunState, ARunningSweepOnAChartIsDrawnInTheChartsOwnCoordinates) {
    constexpr int kBlock = 10;
    const auto run = [&](auto& chart) {
        CSimulationResult* result = Result();
        chart->view.OnInitialUpdate();
        chart->window.Paint();
        session->RefreshGraphs(session->m_run, result, false);
        chart->window.UpdateWindow();
        ASSERT_EQ(chart->view.m_scaledForRun, 1);
        const int paintsAtStart = chart->window.paints;
        const int drawnAtStart = chart->window.drawNowCount;
        Picture picture;
        int added = 0;
        for (int r = 1; r < 3; ++r) {
            for (int from = 0; from < kPoints; from += kBlock) {
                SCOPED_TRACE("run " + std::to_string(r) + " from " + std::to_string(from));
                Feed(Points(r, from, from + kBlock));
                added += JoinRunMembers(chart->doc);
                session->RefreshGraphs(session->m_run, result, false);
                chart->window.UpdateWindow();
                Follow(chart->window, chart->view.m_shownArea, picture);
                ExpectAsAPaintDrawsIt(chart->view, chart->window, picture);
            }
        }
        EXPECT_EQ(added, 2);
        EXPECT_LE(chart->window.paints - paintsAtStart, added);
        EXPECT_GE(chart->window.drawNowCount - drawnAtStart, 2 * (kPoints / kBlock) - added);
        // Drawn at all: each run's curve reached the chart.
        EXPECT_GT(picture.segments.size(), static_cast<size_t>(kPoints));
    };
    const Series& ac = kSeries[5];  // the Monte Carlo AC sweep
    // Inside the Smith chart's unit circle, as reflection coefficients are.
    scale = 0.3;
    {
        SCOPED_TRACE("polar");
        Start(ac);
        BeginWithFirstRun();
        ASSERT_NE(Result(), nullptr);
        auto polar = ShowIn<CPolarGraphView>(*Result());
        ASSERT_NE(polar, nullptr);
        run(polar);
        results->RemoveGraph(&polar->doc);
        TearDown();
    }
    {
        SCOPED_TRACE("Smith");
        SetUp();
        scale = 0.3;
        Start(ac);
        BeginWithFirstRun();
        ASSERT_NE(Result(), nullptr);
        auto smith = ShowIn<CSmithGraphView>(*Result());
        ASSERT_NE(smith, nullptr);
        run(smith);
        results->RemoveGraph(&smith->doc);
    }
}

// A polar chart whose arriving points reach past its rim: the chart is
// repainted once, with room for twice the reach of its points so far, and
// the points after that are drawn on it as a paint of the same data draws
// them.
TEST_F(GraphRunState, APolarChartOutgrownWhileItsRunArrivesIsRepaintedOnce) {
    constexpr int kBlock = 10;
    const auto reach = [](double factor, int runs) {
        double most = 0;
        for (int r = 0; r < runs; ++r)
            for (int k = 0; k < kPoints; ++k)
                most = std::max(most, factor * ValueAt(k, r) * std::sqrt(1.25));
        return most;
    };
    Start(kSeries[5]);  // the Monte Carlo AC sweep
    scale = 0.3;
    BeginWithFirstRun();
    ASSERT_NE(Result(), nullptr);
    CSimulationResult* result = Result();
    auto polar = ShowIn<CPolarGraphView>(*result);
    ASSERT_NE(polar, nullptr);
    CPolarGraphView& view = polar->view;
    view.OnInitialUpdate();
    polar->window.Paint();
    session->RefreshGraphs(session->m_run, result, false);
    polar->window.UpdateWindow();
    // The first points fit the chart.
    EXPECT_NEAR(view.m_shownMagnitude, reach(0.3, 1), 1e-6);
    const int paintsAtStart = polar->window.paints;
    Picture picture;
    // The next run reaches three times as far: past the chart's rim.
    scale = 0.9;
    for (int from = 0; from < kPoints; from += kBlock) {
        SCOPED_TRACE("from " + std::to_string(from));
        Feed(Points(1, from, from + kBlock));
        JoinRunMembers(polar->doc);
        session->RefreshGraphs(session->m_run, result, false);
        polar->window.UpdateWindow();
        Follow(polar->window, view.m_shownArea, picture);
        ExpectAsAPaintDrawsIt(view, polar->window, picture);
    }
    // The run's farthest point came in its first block.
    EXPECT_NEAR(view.m_shownMagnitude, 2 * reach(0.9, 2), 1e-6);
    // One paint for the plot added, one for the rim passed.
    EXPECT_LE(polar->window.paints - paintsAtStart, 2);
    results->RemoveGraph(&polar->doc);
}

}  // namespace
}  // namespace runstate_test
