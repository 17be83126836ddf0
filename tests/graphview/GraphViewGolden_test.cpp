// The whole road: graph files opened into a view and drawn as SVG pictures
// (measured with the SVG back end's own font metrics, so the pictures are
// the same on every machine), compared with pictures checked by eye; again
// after Stretch and Fit, and after a run streamed into an open graph has
// doubled its X range.
//
// Z9_UPDATE_GOLDENS=1 writes the graph files and the pictures anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GraphViewTesting.h"
#include "app/CommandIds.h"
#include "digital/PortChange.h"
#include "graphview/GraphDigitalTrace.h"
#include "model/ElementInList.h"
#include "platform/SvgDrawContext.h"
#include "results/Signal.h"

namespace fs = std::filesystem;

namespace {

// Draws graphs as SVG text and compares it, character for character, with stored pictures. For the
// parameterised test, a GraphCase builds a document, which is saved as a .gra file when updating;
// OpenedGraph loads that file into a view, and CheckGolden compares the drawing or, when updating,
// writes it. Two further tests reuse the rc-transient file, one adding digital rows and one
// stretching and fitting, while the streamed test fills a result block by block without a file.
// Signal values come from formulas, so the input is the same at each run.
const fs::path kFolder = fs::path(Z9_FIXTURES_DIR) / "graphview";
constexpr CRect kClient{0, 0, 640, 420};

// Being set is what counts, not the value: Z9_UPDATE_GOLDENS=0 also updates.
bool Updating() { return std::getenv("Z9_UPDATE_GOLDENS") != nullptr; }

std::string ReadText(const fs::path& path) {
    // Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    // Replaces an existing file. The folder must already exist, since a stream creates files but
    // not folders.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A result of `kind` indexed by `index` with one vector per name.
Ref<CSimulationResult> MakeIndexedResult(
    int kind, const std::string& index, const std::vector<double>& points,
    const std::vector<std::string>& names,
    const std::function<double(const std::string&, double)>& f) {
    Ref<CSimulationResult> r(new CSimulationResult(kind, nullptr, 1, nullptr, nullptr));
    for (size_t i = 0; i < points.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        r->SetIndexSignalValue(index, points[i], row);
        for (const std::string& name : names) r->SetSignalValue(name, f(name, points[i]), row, 0);
    }
    // The index is attached after all rows are in, and the signals are then tied to the result and
    // marked as shown.
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals())
        if (s != nullptr) s->SetResult(r.Get()), s->SetShown(1);
    return r;
}

double Rc(const std::string& name, double t) {
    if (name == "v(in)") return t >= 0.5e-3 ? 1.0 : 0.0;
    // A step at 0.5 ms charges the output with a time constant of 1 ms: at t = 1.5 ms the value is
    // 1 - exp(-1), about 0.632.
    return t >= 0.5e-3 ? 1.0 - std::exp(-(t - 0.5e-3) / 1e-3) : 0.0;
}

std::vector<double> GoldenTimes() {
    std::vector<double> t;
    // The bound is inclusive: 201 points, 25 us apart, from 0 to 5 ms.
    for (int i = 0; i <= 200; ++i) t.push_back(i * 25e-6);
    return t;
}

// The graph files: how each is made when the fixtures are written.
struct GraphCase {
    // Names the .gra file, the .svg picture and, with dashes replaced, the test.
    const char* name;
    // The result is handed back through the reference so that the caller keeps it alive until the
    // document has been saved.
    std::function<void(CGraphDoc&, Ref<CSimulationResult>&)> make;
    // What the user sets after opening that the file does not keep.
    std::function<void(CGraphDoc&)> afterOpen = [](CGraphDoc&) {};
};

void AddPlots(CGraphDoc& doc, CSimulationResult& r, const std::vector<std::string>& names) {
    // The result is adopted before its signals are added. Colours are assigned as plots are added,
    // so the order of the names affects the picture.
    doc.AdoptResult(&r);
    for (const std::string& name : names) {
        TSignal* plot = doc.AddSignal(r.FindSignal(name), true, false, false);
        doc.AssignPlotColor(*plot);
    }
}

const GraphCase kCases[] = {
    {"rc-transient",
     [](CGraphDoc& doc, Ref<CSimulationResult>& r) {
         r = MakeIndexedResult(3, "time", GoldenTimes(), {"v(in)", "v(out)"}, Rc);
         AddPlots(doc, *r, {"v(in)", "v(out)"});
         doc.m_graphTitle = "RC step response";
         doc.m_xAxisLabel = "Time";
     }},
    {"ac-sweep",
     [](CGraphDoc& doc, Ref<CSimulationResult>& r) {
         std::vector<double> f;
         // Twenty points per decade over five decades: from 10 at i = 0 to 10 * 10^5 = 1e6 at i =
         // 100.
         for (int i = 0; i <= 100; ++i) f.push_back(10 * std::pow(10.0, i * 0.05));
         r = MakeIndexedResult(2, "frequency", f, {"db(v(out))"}, [](const std::string&, double x) {
             // A first-order roll-off with its corner at 1e3, where the value is -10 * log10(2),
             // about -3.01.
             return -10 * std::log10(1 + (x / 1e3) * (x / 1e3));
         });
         AddPlots(doc, *r, {"db(v(out))"});
         doc.m_logX = 1;
         doc.m_xAxisLabel = "Frequency";
     }},
    {"bands",
     [](CGraphDoc& doc, Ref<CSimulationResult>& r) {
         // The three signals differ widely in range: -1 to 1, 3 to 7, and 0 to 1e-3 at the end of
         // the run.
         r = MakeIndexedResult(3, "time", GoldenTimes(), {"v(a)", "v(b)", "i(r1)"},
                               [](const std::string& n, double t) {
                                   if (n == "v(a)") return std::sin(t * 4e3);
                                   if (n == "v(b)") return 5 + 2 * std::cos(t * 2e3);
                                   return 1e-3 * t / 5e-3;
                               });
         AddPlots(doc, *r, {"v(a)", "v(b)", "i(r1)"});
         doc.m_overlapPlots = 0;
     }},
    {"separate-axes",
     [](CGraphDoc& doc, Ref<CSimulationResult>& r) {
         r = MakeIndexedResult(3, "time", GoldenTimes(), {"v(a)", "v(b)", "i(r1)"},
                               [](const std::string& n, double t) {
                                   if (n == "v(a)") return std::sin(t * 4e3);
                                   if (n == "v(b)") return 50 + 20 * std::cos(t * 2e3);
                                   return 1e-3 * t / 5e-3;
                               });
         AddPlots(doc, *r, {"v(a)", "v(b)", "i(r1)"});
         doc.m_separateYAxes = 1;
     },
     // The current's axis on the right.
     [](CGraphDoc& doc) { doc.SetSingleMark(doc.FindSignal("i(r1)")); }},
};

// A graph file opened into a view on a window of the picture's size.
struct OpenedGraph {
    explicit OpenedGraph(const std::string& name,
                         const std::function<void(CGraphDoc&)>& afterOpen = {}) {
        // The outcome is kept in ok because gtest's fatal assertions cannot be used in a
        // constructor; tests check it before they use the picture.
        ok = doc.OnOpenDocument((kFolder / (name + ".gra")).string());
        // Runs before the view is attached, so the first layout already includes what it sets.
        if (afterOpen) afterOpen(doc);
        view.AttachDocument(&doc);
        view.OnInitialUpdate();
    }
    // Detaches while document and view both still exist, before the members are destroyed.
    ~OpenedGraph() { view.AttachDocument(nullptr); }
    std::string Svg() {
        // A new context for each call, so two pictures of the same view can be compared as whole
        // texts.
        SvgDrawContext dc(CSize(kClient.Width(), kClient.Height()));
        view.OnDraw(dc);
        return dc.Document();
    }
    bool ok = false;
    CGraphDoc doc;
    CGraphView view;
    // Refers to view, so it must be declared after it.
    RecordingGraphWindow window{view, kClient};
};

void CheckGolden(const std::string& name, const std::string& svg) {
    const fs::path path = kFolder / "golden" / (name + ".svg");
    // When updating, nothing is compared: the picture is written and the check passes, so new
    // pictures have to be looked at by eye.
    if (Updating()) {
        fs::create_directories(path.parent_path());
        WriteText(path, svg);
        return;
    }
    // Reports a missing picture as such rather than as a difference from an empty text. The
    // assertion leaves this function but not the calling test.
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(svg, ReadText(path)) << name << " differs from " << path;
}

class GraphGolden : public ::testing::TestWithParam<GraphCase> {};

}  // namespace

TEST_P(GraphGolden, AGraphFileDrawsAsItsPicture) {
    const GraphCase& c = GetParam();
    if (Updating()) {
        // This document and its result are gone before the graph is opened below, so even when
        // updating the picture comes from what the file holds.
        CGraphDoc doc;
        Ref<CSimulationResult> r;
        c.make(doc, r);
        ASSERT_TRUE(doc.OnSaveDocument((kFolder / (std::string(c.name) + ".gra")).string()));
    }
    OpenedGraph g(c.name, c.afterOpen);
    ASSERT_TRUE(g.ok);
    CheckGolden(c.name, g.Svg());
}

INSTANTIATE_TEST_SUITE_P(Files, GraphGolden, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // gtest does not accept dashes in parameter names, so rc-transient becomes rc_transient.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

namespace {

// A digital trace of the run, as the digital results hand it to the graph.
class RunTrace : public CElementInList, public GraphDigitalTrace {
public:
    RunTrace(std::string name, int bits, COLORREF color) : m_name(std::move(name)), m_bits(bits) {
        m_color = color;
    }
    std::string GetTraceName() const override { return m_name; }
    bool IsTraceShown() const override { return true; }
    COLORREF GetTraceColor() const override { return m_color; }
    void SetTraceColor(COLORREF color) override { m_color = color; }
    // A trace of several bits reports kind 1, a single bit kind 0.
    int GetDisplayKind() const override { return m_bits > 1 ? 1 : 0; }
    int GetBitCount() const override { return m_bits; }
    bool IsInverted() const override { return false; }
    const CPortChangeList* GetHistory() const override { return &m_history; }
    RunTrace& At(double seconds, int64_t value, int strength) {
        auto* change = new CPortChange;
        // Times are counted in units of 1e-10 s, and adding 0.5 rounds to the nearest for times
        // that are not negative: 1.2e-3 s becomes 12000000.
        change->time = static_cast<int64_t>(seconds * 1e10 + 0.5);
        change->value = value;
        change->strength = strength;
        // Changes are appended as given, without sorting, so calls must come in order of time.
        // Returning the trace lets them be chained.
        m_history.AddTail(change);
        return *this;
    }

private:
    std::string m_name;
    int m_bits;
    COLORREF m_color;
    CPortChangeList m_history;
};

}  // namespace

TEST(GraphGoldenRoad, AMixedGraphShowsItsDigitalRows) {
    // The RC graph file with the comparator's output and a counter of the
    // same run under it.
    OpenedGraph g("rc-transient", [](CGraphDoc& doc) {
        doc.m_levelsAsHL = 0;
        doc.m_signalValueFont.height = 12;
        doc.m_signalNameFont.height = 12;
        auto* out = new RunTrace("cmp", 1, RGB(0, 255, 0));
        out->At(0, 0, 3).At(1.2e-3, 1, 3).At(3.5e-3, -1, 1).At(4.0e-3, 1, 2);
        auto* count = new RunTrace("count", 4, RGB(0, 255, 255));
        count->At(0, 0, 3);
        // Counts to 9 at 4.5 ms, which fits the trace's 4 bits and ends within the 5 ms of the RC
        // run.
        for (int k = 1; k <= 9; ++k) count->At(k * 0.5e-3, k, 3);
        int slot = 0;
        doc.m_digitalTraces.AddElement(out, slot);
        doc.m_digitalTraces.AddElement(count, slot);
    });
    ASSERT_TRUE(g.ok);
    CheckGolden("rc-transient-mixed", g.Svg());
}

TEST(GraphGoldenRoad, StretchThenFitComesBackToThePicture) {
    OpenedGraph g("rc-transient");
    ASSERT_TRUE(g.ok);
    // Kept in memory rather than read from a file, so the last comparison still tests something
    // when pictures are being updated.
    const std::string fitted = g.Svg();
    ASSERT_TRUE(g.view.OnCommand(ID_STRETCH_HORIZONTALLY));
    ASSERT_TRUE(g.view.OnCommand(ID_STRETCH_VERTICALLY));
    CheckGolden("rc-transient-stretched", g.Svg());
    ASSERT_TRUE(g.view.OnCommand(ID_SCALE_ALL_TO_FIT_SIZE));
    EXPECT_EQ(g.Svg(), fitted);
}

TEST(GraphGoldenRoad, AStreamedRunDoublesTheXRange) {
    // The session's blocks: rows of the RC response arrive 50 at a time.
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 1, nullptr, nullptr));
    r->SetReceiving(true);
    const std::vector<double> times = GoldenTimes();
    int next = 0;
    // The row counter next lives outside the lambda, so each block continues where the last one
    // ended and stops at the end of the times.
    auto feed = [&](int rows) {
        for (int k = 0; k < rows && next < static_cast<int>(times.size()); ++k, ++next) {
            r->SetIndexSignalValue("time", times[next], next);
            for (const char* name : {"v(in)", "v(out)"})
                r->SetSignalValue(name, Rc(name, times[next]), next, 0);
        }
        // The point count is raised once the rows of the block have been written, so it never
        // covers a row without values.
        r->m_pointCount = next;
    };
    // The first block must arrive before the plots are added, because AddPlots looks the signals
    // up by name in the result.
    feed(50);
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals())
        if (s != nullptr) s->SetResult(r.Get()), s->SetShown(1);
    CGraphDoc doc;
    doc.SetTitle("rc-Transient-1");
    AddPlots(doc, *r, {"v(in)", "v(out)"});
    CGraphView view;
    RecordingGraphWindow window(view, kClient);
    view.AttachDocument(&doc);
    view.PrepareForRun();
    window.Paint();
    // The plots are marked as changed before the view refreshes, and the window is updated last so
    // that it paints the new state.
    auto refresh = [&] {
        view.MarkPlotsChanged();
        view.RefreshAfterNewData();
        window.UpdateWindow();
    };
    refresh();
    const double right = view.m_xRight;
    feed(50);  // past the right edge
    refresh();
    // The last sample is at 99 * 25 us = 2.475 ms and the first at 0, so the right edge moves to
    // 4.95 ms, twice the range received so far.
    EXPECT_NEAR(view.m_xRight, times[99] + (times[99] - times[0]), 1e-12);
    EXPECT_GT(view.m_xRight, right);
    SvgDrawContext dc(CSize(kClient.Width(), kClient.Height()));
    view.OnDraw(dc);
    CheckGolden("rc-transient-streamed", dc.Document());
    // Still reached when the picture check fails, because its fatal assertion returns only from
    // CheckGolden.
    view.AttachDocument(nullptr);
}
