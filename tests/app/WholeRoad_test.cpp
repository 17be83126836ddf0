// The whole road of an analog run: a circuit's analyses run through the
// engine program, and every vector of each result compared with ngspice's
// batch program on the same deck.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "EngineRunFixture.h"
#include "behaviors/Devices_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "NgspiceRaw_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/LogWindow.h"
#include "document/CircuitFile.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "graphdoc/ShowData.h"
#include "graphview/GraphViewTesting.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/Archive.h"
#include "platform/DocTemplate.h"
#include "platform/FileVersion.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

// RC, diode and BJT; numbered nodes, as the schematic names its nets.
constexpr const char* kCircuit =
    "Whole road\n"
    "V1 1 0 DC 1 AC 1 SIN(0 1 1k)\n"
    "R1 1 2 1k\n"
    "C1 2 0 100n\n"
    "D1 2 3 dx\n"
    "R2 3 0 2k\n"
    "Q1 4 3 0 qx\n"
    "R3 5 4 1k\n"
    "V2 5 0 5\n"
    ".model dx D(IS=1e-14)\n"
    ".model qx NPN(BF=100)\n";

// The name our result gives an ngspice vector.
std::string OurName(const std::string& peer) {
    return peer;  // "v(3)" and "i(v1)" read the same on both sides
}

class DecksByRun : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF& simIF, int16_t run) override {
        // A circuit of placed parts writes its own deck.
        if (fromCircuit) return EngineSessionHooks::BuildRunDeck(simIF, run);
        decks[run] = std::string(kCircuit) + extraLines + simIF.BuildAnalysisLines(run);
        return ">NETLIST\n" + decks[run] + ".end\n>ENDNET\n";
    }
    std::map<int, std::string> decks;
    bool fromCircuit = false;
    std::string extraLines;
};

// A graph view that counts what the session asks of it.
class CountingView : public CView, public GraphDocView {
public:
    const char* ClassName() const override { return "CGraphView"; }
    void RefreshAfterNewData() override { ++whileArriving; }
    void Redraw() override { ++atEnd; }
    int whileArriving = 0;
    int atEnd = 0;
};

// The window a new graph document gets: one counting view.
class CountingFrame : public CFrameWnd {
public:
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return const_cast<CountingView*>(&view); }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {
        if (view.GetDocument() != nullptr) view.GetDocument()->RemoveView(&view);
    }
    CountingView view;
};

// The project's simulation log window as a recording.
class RecordingLogView : public CView, public RunLogView {
public:
    const char* ClassName() const override { return "CLogView"; }
    void SetTextChars(const std::string& t) override { text = t; }
    void BringUpSmall() override { ++broughtUp; }
    std::string text;
    int broughtUp = 0;
};

class LogFrame : public CFrameWnd {
public:
    void ActivateFrame(int show) override { shows.push_back(show); }
    CView* GetActiveView() const override { return const_cast<RecordingLogView*>(&view); }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {
        if (view.GetDocument() != nullptr) view.GetDocument()->RemoveView(&view);
    }
    RecordingLogView view;
    std::vector<int> shows;
};

// The window a new chart document gets: the real Smith or polar view on a
// recording window.
class ChartFrame : public CFrameWnd {
public:
    ChartFrame(bool smith, CDocument& doc)
        : view(smith ? static_cast<CGraphView*>(new CSmithGraphView)
                     : static_cast<CGraphView*>(new CPolarGraphView)),
          window(*view, {0, 0, 600, 560}) {
        view->SetParentFrame(this);
        doc.AddView(view.get());
    }
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return view.get(); }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {
        if (view->GetDocument() != nullptr) view->GetDocument()->RemoveView(view.get());
    }
    std::unique_ptr<CGraphView> view;
    RecordingGraphWindow window;
};

// The ends of the segments drawn in a colour.
std::vector<CPoint> VerticesIn(const RecordingDrawContext& dc, COLORREF color) {
    std::vector<CPoint> out;
    for (const DrawRecord& r : dc.Records())
        if ((r.op == DrawOp::LineTo || r.op == DrawOp::Polyline) && r.state.pen.color == color)
            out.insert(out.end(), r.points.begin(), r.points.end());
    return out;
}

class WholeRoadTest : public EngineRunTest {
protected:
    void SetUp() override {
        EngineRunTest::SetUp();
        if (HasFatalFailure()) return;
        circuit = std::make_unique<CCktDoc>();
        simIF = circuit->GetSimIF();
        for (int graphTemplate : {686, 696})
            app->Template(graphTemplate)
                ->SetFrameMaker([this](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
                    frames.push_back(std::make_unique<CountingFrame>());
                    doc.AddView(&frames.back()->view);
                    return frames.back().get();
                });
    }
    void CloseWindows() override {
        for (auto& frame : frames) frame->DestroyFrame();
    }
    void RunSeries() { EngineRunTest::RunSeries(*simIF); }
    // Every peer vector of every plot against our result of the kind.
    void CompareWithPeer(int32_t kind, const std::string& deck) {
        SCOPED_TRACE(deck);
        const std::vector<PeerPlot> plots = RunPeer(folder, deck);
        ASSERT_EQ(plots.size(), 1u);
        const PeerPlot& plot = plots[0];
        CSimulationResult* result = simIF->GetRunList().back()->FindResult(kind);
        ASSERT_NE(result, nullptr);
        const int runs = std::max(1, result->m_runCount);
        const size_t peerPoints = plot.values[0].size();
        const bool hasScale = kind != kAnalysisDcOp;
        if (hasScale) {
            TSignal* index = result->GetIndexVector();
            ASSERT_NE(index, nullptr);
            ASSERT_EQ(static_cast<size_t>(index->GetCount() * runs), peerPoints);
            for (int32_t p = 0; p < index->GetCount(); ++p)
                EXPECT_NEAR(index->GetReal(p), plot.values[0][p].real(),
                            1e-12 * std::fabs(plot.values[0][p].real()) + 1e-30);
        }
        int compared = 0;
        for (size_t v = hasScale ? 1 : 0; v < plot.variables.size(); ++v) {
            const std::string name = OurName(plot.variables[v]);
            const size_t perRun = peerPoints / static_cast<size_t>(runs);
            for (int run = 0; run < runs; ++run) {
                const std::string runName =
                    run == 0 ? name : name + "[" + std::to_string(run) + "]";
                TSignal* ours = result->FindSignal(runName);
                ASSERT_NE(ours, nullptr) << runName;
                ASSERT_EQ(static_cast<size_t>(ours->GetCount()), perRun) << runName;
                for (size_t p = 0; p < perRun; ++p) {
                    const std::complex<double> peer = plot.values[v][run * perRun + p];
                    const double tolerance = 1.2e-7 * std::abs(peer) + 1e-36;
                    EXPECT_NEAR(ours->GetReal(static_cast<int32_t>(p)), peer.real(), tolerance)
                        << runName << " @" << p;
                    if (ours->IsComplex())
                        EXPECT_NEAR(ours->GetImag(static_cast<int32_t>(p)), peer.imag(), tolerance)
                            << runName << " @" << p;
                }
                ++compared;
            }
        }
        EXPECT_GE(compared, 7) << "every node and source current";
    }

    DecksByRun hooks;
    ScopedEngineSessionHooks hooksInstalled{hooks};
    CSimIF* simIF = nullptr;
    std::vector<std::unique_ptr<CountingFrame>> frames;
};

TEST_F(WholeRoadTest, OperatingPointSweepsAcAndTransientEqualTheBatchProgram) {
    simIF->SetOpSelected(true);
    CSimulation* dc = simIF->GetAnalysis(kAnalysisDcSweep);
    for (const auto& [name, text] :
         {std::pair{"name1", "V1"}, {"start1", "0"}, {"stop1", "2"}, {"step1", "0.1"}})
        ASSERT_TRUE(dc->SetParamByName(name, text)) << name;
    simIF->SetDcSweepSelected(true);
    simIF->SetAcSelected(true);
    CSimulation* tran = simIF->GetAnalysis(kAnalysisTran);
    ASSERT_TRUE(tran->SetParamByName("tstop", "2m"));
    ASSERT_TRUE(tran->SetParamByName("uic", "false"));
    simIF->SetTranSelected(true);
    ASSERT_EQ(simIF->CountRuns(), 4);
    // Graphs follow every text the engine sends.
    simIF->m_refreshMode = 1;
    RunSeries();

    const int32_t kinds[] = {kAnalysisDcOp, kAnalysisDcSweep, kAnalysisAc, kAnalysisTran};
    for (int run = 0; run < 4; ++run) CompareWithPeer(kinds[run], hooks.decks[run]);

    // Each result had its graph window, which followed the points and was
    // drawn at the end.
    for (int32_t kind : kinds) {
        CSimulationResult* result = simIF->GetRunList().back()->FindResult(kind);
        ASSERT_NE(result->GetDocument(), nullptr);
        ASSERT_FALSE(result->GetDocument()->GetGraphs().empty()) << kind;
        for (CGraphDoc* graph : result->GetDocument()->GetGraphs()) {
            auto* view = dynamic_cast<CountingView*>(graph->GetFirstView());
            ASSERT_NE(view, nullptr) << kind;
            EXPECT_GE(view->atEnd, 1) << kind;
        }
        EXPECT_EQ(result->m_hasData, 1) << kind;
    }
    CGraphDoc* tranGraph =
        simIF->GetRunList().back()->FindResult(kAnalysisTran)->GetDocument()->GetGraphs()[0];
    auto* tranView = dynamic_cast<CountingView*>(tranGraph->GetFirstView());
    ASSERT_NE(tranView, nullptr);
    EXPECT_GT(tranView->whileArriving, 0);

    // Saved with the circuit and read back, every result is as it was.
    {
        std::vector<uint8_t> bytes;
        {
            FileVersionScope versions(FileVersionWritten, FileVersionWritten);
            Archive ar;
            WriteCircuitFile(ar, *circuit);
            bytes = ar.Bytes();
        }
        CCktDoc reopened;
        FileVersionScope versions(FileVersionRead, FileVersionWritten);
        Archive ar(bytes);
        ASSERT_TRUE(reopened.SerializeCircuit(ar)) << ::testing::PrintToString(ui.Texts());
        for (int32_t kind : kinds) {
            CSimulationResult* saved = simIF->FindResult(kind);
            CSimulationResult* read = reopened.GetSimIF()->FindResult(kind);
            ASSERT_NE(saved, nullptr) << kind;
            ASSERT_NE(read, nullptr) << kind;
            ASSERT_EQ(read->GetSignalCount(), saved->GetSignalCount()) << kind;
            for (TSignal* s : saved->GetSignals()) {
                TSignal* r = read->FindSignal(s->GetName());
                ASSERT_NE(r, nullptr) << s->GetName();
                ASSERT_EQ(r->GetCount(), s->GetCount()) << s->GetName();
                for (int32_t p = 0; p < s->GetCount(); ++p) {
                    EXPECT_EQ(r->GetReal(p), s->GetReal(p)) << s->GetName();
                    if (s->IsComplex()) EXPECT_EQ(r->GetImag(p), s->GetImag(p)) << s->GetName();
                }
            }
        }
    }

    // The dual sweep: the second source steps the first one's curves.
    for (const auto& [name, text] :
         {std::pair{"name2", "V2"}, {"start2", "0"}, {"stop2", "5"}, {"step2", "2.5"}})
        ASSERT_TRUE(dc->SetParamByName(name, text)) << name;
    simIF->SetOpSelected(false);
    simIF->SetAcSelected(false);
    simIF->SetTranSelected(false);
    ASSERT_EQ(simIF->CountRuns(), 1);
    RunSeries();
    CompareWithPeer(kAnalysisDcSweepDual, hooks.decks[0]);
    EXPECT_EQ(simIF->GetRunList().back()->FindResult(kAnalysisDcSweepDual)->m_runCount, 3);

    // The resistors' parameters as a SHOW table.
    simIF->SetDcSweepSelected(false);
    simIF->SetShowSelected(true);
    ASSERT_TRUE(simIF->GetAnalysis(kAnalysisShow)->SetParamByName("list", "all"));
    RunSeries();
    CSimulationResult* show = simIF->GetRunList().back()->FindResult(kAnalysisShow);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->GetShowData(), nullptr);
    const CDeviceTypeData* resistors = nullptr;
    for (const CDeviceTypeData* block : show->GetShowData()->m_records.Items())
        if (block->m_name.find("esistor") != std::string::npos) resistors = block;
    ASSERT_NE(resistors, nullptr);
    std::map<std::string, double> resistance;
    for (const CDeviceData* device : resistors->m_devices.Items())
        for (const CShowProperty* p : device->m_properties.Items())
            if (p->m_name == "resistance") resistance[device->m_name] = p->m_value;
    EXPECT_EQ(resistance,
              (std::map<std::string, double>{{"r1", 1000}, {"r2", 2000}, {"r3", 1000}}));
}

// The first run of a project opens its log window, minimized, with the
// engine's log; later runs point the same window at their run, and an
// error line brings it up with the log that holds the error.
TEST_F(WholeRoadTest, TheLogWindowShowsEachRunsEngineLogAndAnErrorBringsItUp) {
    std::vector<std::unique_ptr<LogFrame>> logs;
    app->Template(590)->SetFrameMaker([&](CDocTemplate&, CDocument& doc) -> CFrameWnd* {
        logs.push_back(std::make_unique<LogFrame>());
        doc.AddView(&logs.back()->view);
        logs.back()->view.SetParentFrame(logs.back().get());
        return logs.back().get();
    });
    project = std::make_unique<CCircuitProject>();
    circuit->m_pProject = project.get();
    circuit->SetTitle("rc");
    simIF->SetOpSelected(true);
    RunSeries();
    ASSERT_EQ(logs.size(), 1u);
    LogFrame& log = *logs[0];
    EXPECT_EQ(project->GetLogView(), &log.view);
    EXPECT_EQ(project->m_pLog, log.view.GetDocument());
    EXPECT_EQ(log.view.GetDocument()->GetTitle(), "rc-Log");
    EXPECT_NE(std::ranges::find(log.shows, int(kShowMinimized)), log.shows.end());
    EXPECT_EQ(log.view.m_run, simIF->GetRunList().back());
    // The run's engine log as it stood at the session's end.
    const std::string runLog(simIF->GetRunList().back()->GetLog().View());
    EXPECT_FALSE(log.view.text.empty());
    EXPECT_EQ(runLog.rfind(log.view.text, 0), 0u) << log.view.text;
    EXPECT_EQ(log.view.broughtUp, 0);

    // A subcircuit nobody defined: the engine reports it.
    hooks.extraLines = "X9 1 0 nosuchthing\n";
    RunSeries();
    EXPECT_EQ(logs.size(), 1u) << "one log window a project";
    EXPECT_EQ(log.view.m_run, simIF->GetRunList().back());
    EXPECT_GE(log.view.broughtUp, 1);
    EXPECT_NE(log.view.text.find("nosuchthing"), std::string::npos) << log.view.text;

    // A closed log window leaves the project; the next run opens another.
    log.DestroyFrame();
    logs[0].reset();
    EXPECT_EQ(project->GetLogView(), nullptr);
    EXPECT_EQ(project->m_pLog, nullptr);
    hooks.extraLines.clear();
    RunSeries();
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_EQ(project->GetLogView(), &logs[1]->view);
    logs[1]->DestroyFrame();
    circuit->m_pProject = nullptr;
}

// A network analysis after the series: the analyzer's two ports around an
// L-pad (50 ohms in series, 100 to ground), one AC sweep per driven port on
// the engine program, and the two-port parameters of the result.
TEST_F(WholeRoadTest, ANetworkAnalysisRunsOneSweepPerPortAndMeasuresTheTwoPort) {
    hooks.fromCircuit = true;
    project = std::make_unique<CCircuitProject>();
    auto owned = std::make_unique<DeviceCircuit>();
    DeviceCircuit& net = *owned;
    net.doc.m_pProject = project.get();
    net.doc.SetTitle("l-pad");
    net.Place("GND", kClassGround, {"0"});
    for (const auto& [name, a, b, value] :
         {std::tuple{"R1", "in", "out", "50"}, {"R2", "out", "0", "100"}}) {
        CPart* r = net.Place<CResistorBehavior>(name, kClassResistor, {a, b});
        BehaviorOf<CResistorBehavior>(r).SetParamText(1, value);
    }
    PlaceNetworkAnalyzer(net, "NA1", {"in", "0", "out", "0"});
    ASSERT_TRUE(net.doc.UpdateWires(false, false, false));
    simIF = net.doc.GetSimIF();
    simIF->SetOpSelected(true);
    simIF->SetNetworkAnalysisSelected(true);
    for (const auto& [id, text] : {std::pair{4, "1k"}, {5, "100k"}, {6, "2"}})
        simIF->GetAnalysis(kAnalysisNetwork)->FindParam(id)->Parse(text);
    CSimulation* ac = simIF->GetAnalysis(kAnalysisAc);
    const std::string usersStop = ac->FindParam(5)->GetText();
    // The Run command marks the analysis pending when the circuit has an
    // analyzer; the end of the series prepares it.
    EngineRun.network.pending = 1;
    RunSeries();
    ASSERT_TRUE(PumpUntil([&] {
        return EngineRun.currentSession == nullptr && EngineRun.network.pending == 0 &&
               EngineRun.network.seriesActive == 0 && calls.Pending() == 0;
    }));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_EQ(EngineRun.network.portCount, 2);
    EXPECT_EQ(EngineRun.network.subRunIndex, -1);
    // What the series borrowed is back.
    EXPECT_FALSE(simIF->IsAcSelected());
    EXPECT_EQ(ac->FindParam(5)->GetText(), usersStop);

    CSimulationResult* result = nullptr;
    for (CDocument* doc : project->m_results.docs)
        if (auto* r = dynamic_cast<CSimResParent*>(doc);
            r != nullptr && r->GetTitle() == "Network-Analysis results")
            result = r->GetResult();
    ASSERT_NE(result, nullptr);
    const std::map<std::string, double> expected = {
        {"Z11", 150}, {"Z12", 100}, {"Z21", 100}, {"Z22", 100}};
    for (const auto& [name, ohms] : expected) {
        TSignal* z = result->FindSignal(name);
        ASSERT_NE(z, nullptr) << name;
        ASSERT_GE(z->GetCount(), 2) << name;
        for (int32_t p = 0; p < z->GetCount(); ++p) {
            EXPECT_NEAR(z->GetReal(p), ohms, 1e-3 * ohms) << name << " @" << p;
            EXPECT_NEAR(z->GetImag(p), 0.0, 1e-3 * ohms) << name << " @" << p;
        }
    }
    // The circuit takes its results documents with it, after the windows
    // on them are gone.
    simIF = circuit->GetSimIF();
    calls.RunPending();
    for (auto& frame : frames) frame->DestroyFrame();
    frames.clear();
    net.doc.m_pProject = nullptr;
    owned.reset();
    while (project->m_results.size() > 0) project->m_results.Erase(0);
}

// A network analysis shown on the charts: a capacitor between the
// analyzer's two ports, graph type 3 (a Smith chart of the S parameters with
// the Z parameters hidden) and then 4 (a polar chart). Every S11 point is
// drawn where the series element's reflection z / (z + 2) lies, with
// z = 1 / (j 2 pi f C Z0) computed here.
TEST_F(WholeRoadTest, ANetworkAnalysisOpensItsTwoPortParametersInTheCharts) {
    std::vector<std::unique_ptr<ChartFrame>> charts;
    for (int id : {704, 706})
        app->Template(id)->SetFrameMaker([&charts, id](CDocTemplate&, CDocument& doc) {
            charts.push_back(std::make_unique<ChartFrame>(id == 706, doc));
            return static_cast<CFrameWnd*>(charts.back().get());
        });
    hooks.fromCircuit = true;
    project = std::make_unique<CCircuitProject>();
    auto owned = std::make_unique<DeviceCircuit>();
    DeviceCircuit& net = *owned;
    net.doc.m_pProject = project.get();
    net.doc.SetTitle("series-c");
    net.Place("GND", kClassGround, {"0"});
    const double farads = 1e-9, z0 = 50;
    CPart* c1 = net.Place<CCapacitorBehavior>("C1", kClassCapacitor, {"in", "out"});
    BehaviorOf<CCapacitorBehavior>(c1).SetParamText(1, "1n");
    PlaceNetworkAnalyzer(net, "NA1", {"in", "0", "out", "0"});
    ASSERT_TRUE(net.doc.UpdateWires(false, false, false));
    simIF = net.doc.GetSimIF();
    simIF->SetOpSelected(true);
    simIF->SetNetworkAnalysisSelected(true);
    CSimulation* setup = simIF->GetAnalysis(kAnalysisNetwork);
    for (const auto& [id, text] : {std::pair{4, "100k"}, {5, "100meg"}, {6, "4"}})
        setup->FindParam(id)->Parse(text);
    setup->m_showGraph = 1;

    for (const int graphType : {3, 4}) {
        SCOPED_TRACE(graphType);
        setup->FindParam(13)->Parse(std::to_string(graphType).c_str());
        const size_t before = charts.size();
        EngineRun.network.pending = 1;
        RunSeries();
        ASSERT_TRUE(PumpUntil([&] {
            return EngineRun.currentSession == nullptr && EngineRun.network.pending == 0 &&
                   EngineRun.network.seriesActive == 0 && calls.Pending() == 0;
        }));
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        ASSERT_EQ(charts.size(), before + 1);
        ChartFrame& chart = *charts.back();
        CGraphDoc* graph = chart.view->GetGraphDoc();
        ASSERT_NE(graph, nullptr);
        const bool smith = graphType == 3;
        EXPECT_EQ(graph->m_graphKind, smith ? kGraphSmith : kGraphPolar);
        EXPECT_STREQ(chart.view->ClassName(), smith ? "CSmithGraphView" : "CPolarGraphView");
        for (const char* name : {"S11", "S12", "S21", "S22"}) {
            TSignal* s = graph->FindSignal(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_TRUE(s->IsShown()) << name;
        }
        for (const char* name : {"Z11", "Z12", "Z21", "Z22"}) {
            TSignal* z = graph->FindSignal(name);
            if (smith) {
                ASSERT_NE(z, nullptr) << name;
                EXPECT_FALSE(z->IsShown()) << name;
            } else {
                EXPECT_TRUE(z == nullptr || !z->IsShown()) << name;
            }
        }

        // Drawn: each S11 point at the pixel of its reflection.
        graph->SetActivePlot(graph->FindSignal("S12"));
        const RecordingDrawContext& dc = chart.window.Paint();
        TSignal* s11 = graph->FindSignal("S11");
        TSignal* freq = graph->FindSignal("freq");
        ASSERT_NE(freq, nullptr);
        ASSERT_GE(freq->GetCount(), 10);
        const std::vector<CPoint> drawn = VerticesIn(dc, s11->GetColor());
        ASSERT_FALSE(drawn.empty());
        auto& chartView = dynamic_cast<CChartGraphView&>(*chart.view);
        for (int32_t k = 0; k < freq->GetCount(); ++k) {
            const double f = freq->GetReal(k);
            const std::complex<double> z =
                1.0 / (std::complex<double>(0, 2 * std::numbers::pi * f * farads) * z0);
            const std::complex<double> s = z / (z + 2.0);
            EXPECT_NEAR(s11->GetReal(k), s.real(), 1e-3) << "@" << f;
            EXPECT_NEAR(s11->GetImag(k), s.imag(), 1e-3) << "@" << f;
            const CPoint want(chartView.XToPixel(s.real(), 0), chartView.ImagToPixel(s.imag(), 0));
            bool near = false;
            for (const CPoint& p : drawn)
                near |= std::abs(p.x - want.x) <= 1 && std::abs(p.y - want.y) <= 1;
            EXPECT_TRUE(near) << "@" << f << " (" << want.x << ", " << want.y << ")";
        }

        // The picture copied: an SVG of the chart with its legend.
        ui.Clear();
        EXPECT_TRUE(chart.view->OnCommand(ID_EDIT_COPY));
        const std::string& svg = Ui::LastClipboardPicture();
        EXPECT_EQ(svg.rfind("<?xml", 0) == 0 || svg.find("<svg") != std::string::npos, true);
        EXPECT_NE(svg.find("S11"), std::string::npos);
        EXPECT_TRUE(ui.Texts().empty());
    }

    simIF = circuit->GetSimIF();
    calls.RunPending();
    for (auto& frame : frames) frame->DestroyFrame();
    frames.clear();
    for (auto& chart : charts) chart->DestroyFrame();
    net.doc.m_pProject = nullptr;
    owned.reset();
    while (project->m_results.size() > 0) project->m_results.Erase(0);
    charts.clear();
}

// A netlist with ".plot" and ".print" lines and two meters, run through
// the engine program: its transient graph window plots what the lines and
// meters ask for, the voltmeter as its nodes' difference, and none of the
// other vectors the run delivered.
TEST_F(WholeRoadTest, ANetlistsGraphPlotsItsPresetSignals) {
    hooks.fromCircuit = true;
    CNetlistDoc netlist;
    netlist.m_text =
        "Preset plots\r\n"
        "V1 1 0 DC 0 SIN(0 1 1k)\r\n"
        "R1 1 2 1k\r\n"
        "Vam 2 3 0\r\n"
        "R2 3 0 2k\r\n"
        "Ivm 1 2 0\r\n"
        ".plot dc v(3)\r\n"
        ".print tran v(1)   i(v1)\r\n"
        ".tran 10u 2m\r\n"
        ".end\r\n";
    netlist.RunSimulations();
    ASSERT_TRUE(PumpUntil([&] {
        return EngineRun.currentSession == nullptr && EngineRun.runIndex >= EngineRun.runTotal &&
               calls.Pending() == 0;
    }));
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    CSimulationResult* result = netlist.GetRunList().back()->FindResult(kAnalysisTran);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->GetDocument(), nullptr);
    ASSERT_FALSE(result->GetDocument()->GetGraphs().empty());
    CGraphDoc* graph = result->GetDocument()->GetGraphs()[0];
    std::vector<std::string> plotted;
    for (TSignal* s : graph->GetSignals())
        if (s != nullptr && s->IsShown() && !s->IsIndex()) plotted.push_back(s->GetName());
    std::sort(plotted.begin(), plotted.end());
    EXPECT_EQ(plotted, (std::vector<std::string>{"i(v1)", "i(vam)", "v(1)", "v(ivm)"}));
    TSignal* meter = result->FindSignal("v(ivm)");
    TSignal* a = result->FindSignal("v(1)");
    TSignal* b = result->FindSignal("v(2)");
    ASSERT_TRUE(meter != nullptr && a != nullptr && b != nullptr);
    EXPECT_FALSE(b->IsShown());
    ASSERT_GT(a->GetCount(), 100);
    ASSERT_EQ(meter->GetCount(), a->GetCount());
    for (int32_t i = 0; i < a->GetCount(); i += 37)
        EXPECT_NEAR(meter->GetReal(i), a->GetReal(i) - b->GetReal(i), 1e-12) << i;
    // The DC sweep's list waits for a run that has one.
    ASSERT_NE(netlist.PresetPlots(kAnalysisDcSweep), nullptr);
    EXPECT_EQ(*netlist.PresetPlots(kAnalysisDcSweep), std::vector<std::string>{"v(3)"});
}

}  // namespace
