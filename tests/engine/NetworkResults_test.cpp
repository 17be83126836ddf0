// The end of a network analysis: an L-pad's sub-run currents become its Y,
// Z, H and S parameters, checked against the matrices worked out here
// independently; one port; which parameters each results mode shows; and
// what the series borrowed given back on every road.
#include "engine/NetworkResults.h"

#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "model/TextUtil.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

namespace {

using C = std::complex<double>;
// The pad's values. kZ0 has to agree with the "75" that Finish gives the analysis, or the S
// parameters will not match.
constexpr double kRs = 50.0, kRp = 100.0, kC = 1e-9, kZ0 = 75.0;
// The capacitor's admittance is about 6.3e-6 S at 1 kHz, 6.3e-3 S at 1 MHz and 0.63 S at 100 MHz,
// against 0.01 S for Rp, so the points lie well below, near and well above the corner. The loops
// below count on three entries.
const double kFreqs[] = {1e3, 1e6, 1e8};

// The L-pad's admittance matrix: series Rs, then Rp parallel C to ground.
struct Matrix {
    // Row by row: a is element 11, b is 12, c is 21 and d is 22.
    C a, b, c, d;
};
// The shunt branch sits at port 2, so it appears in d alone. At 1 kHz the matrix is about 0.02,
// -0.02, -0.02, 0.03 S.
Matrix PadY(double f) {
    const C yp = 1.0 / kRp + C(0, 2 * M_PI * f * kC);
    return {1.0 / kRs, -1.0 / kRs, -1.0 / kRs, 1.0 / kRs + yp};
}
// There is no check for a zero determinant. The pad's own is yp / kRs, which cannot be zero
// because yp has the real part 1 / kRp.
Matrix Inverse(const Matrix& m) {
    const C det = m.a * m.d - m.b * m.c;
    return {m.d / det, -m.b / det, -m.c / det, m.a / det};
}
// The product with x on the left, rows of x by columns of y.
Matrix Times(const Matrix& x, const Matrix& y) {
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

// Puts a circuit at the point where a network series has done its sub-runs. A test sets the port
// count, calls SubRun for each port and then Finish, which has the session work out the
// parameters. EngineRun is global, so it is reset both before and after a test.
class NetworkResultsTest : public ::testing::Test {
protected:
    // The series is marked as running, and the saved replace setting, 0, differs from the current
    // one, 1, so that a test can see it being given back.
    void SetUp() override {
        EngineRun = EngineRunState{};
        circuit = std::make_unique<CCktDoc>();
        circuit->m_pProject = &project;
        simIF = circuit->GetSimIF();
        simIF->GetRunList().push_back(new SimRun(0, simIF, 0));
        EngineRun.network.analyzerName = "NA1";
        EngineRun.network.seriesActive = 1;
        EngineRun.network.savedReplaceResults = 0;
        simIF->m_replaceResults = 1;
    }
    // The order matters: the circuit is detached from the project, the session goes while the
    // circuit still exists, and the results documents are erased after the circuit. EngineRun
    // comes last, so the next test does not start with a pointer to the circuit destroyed here.
    void TearDown() override {
        circuit->m_pProject = nullptr;
        session.reset();
        circuit.reset();
        // The interface took its results documents with it.
        while (project.m_results.size() > 0) project.m_results.Erase(0);
        // Calls still posted by the test or by the destruction above are run before the run state
        // is replaced.
        calls.RunPending();
        EngineRun = EngineRunState{};
    }
    // A sub-run's AC result: the test sources' currents at each frequency.
    void SubRun(int drivenPort) {
        CSimulationResult* r = simIF->BeginResult(kAnalysisAc, 0, true);
        for (int i = 0; i < 3; ++i) {
            // With one volt at the driven port and none at the other, the port currents are one
            // column of Y: a and c for port 1, b and d for any other argument. Driving port 1 at 1
            // kHz gives source currents of -0.02 A and +0.02 A.
            const Matrix y = PadY(kFreqs[i]);
            r->SetIndexSignalValue("freq", kFreqs[i], i);
            // The current into the circuit at port k is Y(k, driven); the
            // source's own current runs the other way.
            const C i1 = drivenPort == 1 ? -y.a : -y.b;
            const C i2 = drivenPort == 1 ? -y.c : -y.d;
            // The signal names carry the analyzer's name from SetUp, "NA1", in lower case; with
            // another name there they would have to change as well.
            r->SetComplexSignalValue("i(v1na1)", i1.real(), i1.imag(), i, 0);
            r->SetComplexSignalValue("i(v2na1)", i2.real(), i2.imag(), i, 0);
        }
    }
    // Sets the analysis up, ends the series through a new session and returns the result of the
    // project's last document, or null when there is no document or it is not a results document.
    // The checks are EXPECTs because a fatal ASSERT can only be used in a function returning void.
    CSimulationResult* Finish(int mode, int graphType) {
        CSimulation* na = simIF->GetAnalysis(kAnalysisNetwork);
        EXPECT_TRUE(na->SetParamByName("results_mode", std::to_string(mode)));
        EXPECT_TRUE(na->SetParamByName("graph_type", std::to_string(graphType)));
        EXPECT_TRUE(na->SetParamByName("Z0", "75"));
        // The session finds the circuit through the global run state, so this must be set before
        // FinishNetworkAnalysis.
        EngineRun.pendingCircuit = circuit.get();
        EngineRun.deckInCircuit = true;
        session = std::make_unique<CIPCSrvDoc>();
        session->FinishNetworkAnalysis();
        if (project.m_results.docs.empty()) return nullptr;
        CSimResParent* document = dynamic_cast<CSimResParent*>(project.m_results.docs.back());
        return document != nullptr ? document->GetResult() : nullptr;
    }
    // Takes a plain function pointer, so a lambda passed here cannot capture anything. A failed
    // ASSERT leaves only this helper, and the test goes on.
    static void ExpectValues(CSimulationResult* r, const char* name, C (*want)(double f)) {
        TSignal* s = r->FindSignal(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_EQ(s->GetCount(), 3) << name;
        for (int i = 0; i < 3; ++i) {
            const C expected = want(kFreqs[i]);
            const C got(s->GetReal(i), s->GetImag(i));
            // The tolerance is relative above a magnitude of 1 and absolute below it: Z11 of about
            // 150 ohms may be off by 1.5e-7, Y11 of 0.02 S by 1e-9.
            EXPECT_LT(std::abs(got - expected), 1e-9 * std::max(1.0, std::abs(expected)))
                << name << " at " << kFreqs[i] << ": " << got << " vs " << expected;
        }
    }
    // Names of the visible signals in the result's own order, without the frequency index, whose
    // name is matched in any case.
    std::vector<std::string> Shown(CSimulationResult* r) const {
        std::vector<std::string> names;
        for (TSignal* s : r->GetSignals())
            if (s != nullptr && s->IsShown() && ToLower(s->GetName()) != "freq")
                names.push_back(s->GetName());
        return names;
    }

    // Members are destroyed in reverse order, so the posted calls and the scripted UI outlive the
    // project, the circuit and the session.
    ScopedManualPostedCalls calls;
    ScriptedUi ui;
    CCircuitProject project;
    std::unique_ptr<CCktDoc> circuit;
    // Obtained from the circuit and not owned here; SetUp fetches it anew for each circuit.
    CSimIF* simIF = nullptr;
    std::unique_ptr<CIPCSrvDoc> session;
};

TEST_F(NetworkResultsTest, TwoPortParametersOfAnLPad) {
    EngineRun.network.portCount = 2;
    SubRun(1);
    SubRun(2);
    CSimulationResult* r = Finish(3, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetKind(), kAnalysisNetwork);
    std::vector<std::string> names;
    for (TSignal* s : r->GetSignals()) names.push_back(s->GetName());
    // The letter case of the index signal's name is left open; the other names must match exactly.
    names[0] = ToLower(names[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"freq", "Y11", "Z11", "H11", "S11", "Y12", "Y21",
                                               "Y22", "Z12", "Z21", "Z22", "H12", "H21", "H22",
                                               "S12", "S21", "S22"}));
    ExpectValues(r, "Y11", [](double f) { return PadY(f).a; });
    ExpectValues(r, "Y12", [](double f) { return PadY(f).b; });
    ExpectValues(r, "Y21", [](double f) { return PadY(f).c; });
    ExpectValues(r, "Y22", [](double f) { return PadY(f).d; });
    ExpectValues(r, "Z11", [](double f) { return Inverse(PadY(f)).a; });
    ExpectValues(r, "Z12", [](double f) { return Inverse(PadY(f)).b; });
    ExpectValues(r, "Z21", [](double f) { return Inverse(PadY(f)).c; });
    ExpectValues(r, "Z22", [](double f) { return Inverse(PadY(f)).d; });
    // S = (1 - y)(1 + y)^-1 with y = Z0 Y.
    const auto s = [](double f) {
        const Matrix y = PadY(f);
        const Matrix n = {kZ0 * y.a, kZ0 * y.b, kZ0 * y.c, kZ0 * y.d};
        // At port 1 the normalised admittance is 75 * 0.02 = 1.5, so the first factor has -0.5 in
        // its corner and the second, before inversion, 2.5.
        return Times({1.0 - n.a, -n.b, -n.c, 1.0 - n.d}, Inverse({1.0 + n.a, n.b, n.c, 1.0 + n.d}));
    };
    // The lambdas below must not capture, so they reach s through a static pointer. It points to a
    // local and is valid only while this test body runs.
    static decltype(s)* sp = nullptr;
    sp = &s;
    ExpectValues(r, "S11", [](double f) { return (*sp)(f).a; });
    ExpectValues(r, "S12", [](double f) { return (*sp)(f).b; });
    ExpectValues(r, "S21", [](double f) { return (*sp)(f).c; });
    ExpectValues(r, "S22", [](double f) { return (*sp)(f).d; });
    // H from Y: h11 = 1/y11, h12 = -y12/y11, h21 = y21/y11, h22 = det/y11.
    ExpectValues(r, "H11", [](double f) { return 1.0 / PadY(f).a; });
    ExpectValues(r, "H12", [](double f) { return -PadY(f).b / PadY(f).a; });
    ExpectValues(r, "H21", [](double f) { return PadY(f).c / PadY(f).a; });
    ExpectValues(r, "H22", [](double f) {
        const Matrix y = PadY(f);
        return (y.a * y.d - y.b * y.c) / y.a;
    });
    // Mode 3 shows the Y parameters alone, although all sixteen are in the result.
    EXPECT_EQ(Shown(r), (std::vector<std::string>{"Y11", "Y12", "Y21", "Y22"}));
    EXPECT_EQ(EngineRun.network.seriesActive, 0);
    EXPECT_EQ(EngineRun.network.subRunIndex, -1);
    EXPECT_EQ(simIF->m_replaceResults, 0) << "the replace setting is given back";
}

// Modes 0 to 3 show S, H, Z and Y in turn, Y being checked in the test above. With graph type 3,
// mode 0 shows Z beside S, and a mode outside the range, such as 7, shows nothing while the result
// is still built.
TEST_F(NetworkResultsTest, OnePortAndWhatEachModeShows) {
    struct Case {
        int ports;
        int mode;
        int graphType;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {1, 0, 0, {"S11"}},
        {1, 1, 0, {"H11"}},
        {2, 0, 3, {"Z11", "S11", "Z12", "Z21", "Z22", "S12", "S21", "S22"}},
        {2, 2, 0, {"Z11", "Z12", "Z21", "Z22"}},
        {2, 7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The framework sets the fixture up once per test, so each case renews it by hand. Both
        // methods must therefore bear being called repeatedly.
        TearDown();
        SetUp();
        EngineRun.network.portCount = static_cast<int16_t>(c.ports);
        SubRun(1);
        if (c.ports == 2) SubRun(2);
        CSimulationResult* r = Finish(c.mode, c.graphType);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Shown(r), c.shown);
        if (c.ports == 1) {
            // The frequency and one each of Y11, Z11, H11 and S11.
            EXPECT_EQ(r->GetSignalCount(), 5);
            // S11 = (1 - y)/(1 + y) of the normalised input admittance.
            ExpectValues(r, "S11", [](double f) {
                // Y11 is 0.02 S at all three frequencies, so y is 1.5 and S11 is -0.5 / 2.5 =
                // -0.2.
                const C y = kZ0 * PadY(f).a;
                return (1.0 - y) / (1.0 + y);
            });
            TSignal* z = r->FindSignal("Z11");
            TSignal* h = r->FindSignal("H11");
            // With one port both are 1 / Y11, so they must agree to the last bit and no tolerance
            // is used.
            EXPECT_EQ(z->GetReal(2), h->GetReal(2));
            EXPECT_EQ(z->GetImag(2), h->GetImag(2));
        }
    }
}

TEST_F(NetworkResultsTest, WithoutACircuitOrProjectTheSetupsStillComeBack) {
    EngineRun.network.portCount = 1;
    // No project: nothing is built, the replace setting still comes back.
    circuit->m_pProject = nullptr;
    // Finish returns null because the project has received no document.
    EXPECT_EQ(Finish(0, 0), nullptr);
    EXPECT_EQ(simIF->m_replaceResults, 0);
    // No circuit at all: the session's interface gets it back.
    simIF->m_replaceResults = 1;
    // Without a circuit the session has only pendingSimIF through which to reach the replace
    // setting.
    EngineRun.pendingCircuit = nullptr;
    EngineRun.pendingSimIF = simIF;
    // The answer is queued first, because the message comes up inside FinishNetworkAnalysis.
    ui.Answer(MsgAnswer::Ok);
    session = std::make_unique<CIPCSrvDoc>();
    session->FinishNetworkAnalysis();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "This is strange!  Network analysis with no circuit document."});
    EXPECT_EQ(simIF->m_replaceResults, 0);
}

// The graph the user kept of the last network analysis gives the next
// one's window the looks of its plots and the plots the user added there.
TEST_F(NetworkResultsTest, TheStoredGraphGivesItsLooksAndItsPlots) {
    EngineRun.network.portCount = 2;
    SubRun(1);
    SubRun(2);
    CSimulationResult* first = Finish(0, 0);
    ASSERT_NE(first, nullptr);
    CSimulation& setup = *simIF->GetAnalysis(kAnalysisNetwork);
    std::string magnitude;
    {
        // The graph lives in its own scope, so only the stored copy can carry its looks to the
        // second window.
        CGraphDoc kept;
        FillNetworkGraph(kept, kGraphCartesian, *first, setup, 0, 0, simIF);
        // Takes the first visible plot that is not the index, whatever name the fill gave it, so
        // the test does not depend on that name.
        for (TSignal* s : kept.GetSignals())
            if (s != nullptr && s->IsShown() && !s->IsIndex() && magnitude.empty())
                magnitude = s->GetName();
        ASSERT_FALSE(magnitude.empty());
        kept.FindSignal(magnitude)->SetColor(RGB(1, 2, 3));
        // Mode 0 shows only S parameters, so Y21 can be in the next window only because it was
        // added here.
        TSignal* added = kept.AddSignal(first->FindSignal("Y21"), false, false, false);
        ASSERT_NE(added, nullptr);
        added->SetShown(1);
        added->SetColor(RGB(4, 5, 6));
        simIF->StoreGraphCopy(&kept);
        // The graph is a local, so it is taken out of the project before its scope ends.
        project.RemoveGraph(&kept);
    }

    // Finishing the first series cleared this flag, so the second has to set it again.
    EngineRun.network.seriesActive = 1;
    SubRun(1);
    SubRun(2);
    CSimulationResult* second = Finish(0, 0);
    ASSERT_NE(second, nullptr);
    // The second series must make a result of its own rather than refill the first.
    ASSERT_NE(second, first);
    CGraphDoc window;
    FillNetworkGraph(window, kGraphCartesian, *second, setup, 0, 0, simIF);
    TSignal* plot = window.FindSignal(magnitude);
    ASSERT_NE(plot, nullptr) << magnitude;
    EXPECT_EQ(plot->GetColor(), RGB(1, 2, 3)) << "the stored plot's colour";
    TSignal* y21 = window.FindSignal("Y21");
    ASSERT_NE(y21, nullptr) << "the plot the user added";
    EXPECT_TRUE(y21->IsShown());
    EXPECT_EQ(y21->GetColor(), RGB(4, 5, 6));
    ASSERT_EQ(y21->GetCount(), 3) << "with the new result's values";
    // Index 1 is 1 MHz, where Y21 is -1 / kRs = -0.02 S.
    EXPECT_LT(std::abs(C(y21->GetReal(1), y21->GetImag(1)) - PadY(kFreqs[1]).c), 1e-12);
    project.RemoveGraph(&window);
}

}  // namespace
