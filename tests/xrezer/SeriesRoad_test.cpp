// Whole roads through the engine program for the analyses ngspice does not
// run itself: stepped transient and AC sweeps, the parameter-based DC
// transfer curve, the linearized transient, Monte Carlo runs, and digital
// sources driven by a vector file. Where ngspice's batch program can make
// the same curves, they are compared point for point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "NgspiceRaw_support.h"
#include "Xrezer_support.h"
#include "analysis/AnalysisKind.h"

namespace series_road {
namespace {

// Decks with cards for whole series of runs go through the engine program, and the transcript that
// comes back is checked by analysis name, notes and points. Runs cuts a result into its curves,
// and ExpectSameAsPeer sets a curve against the plot RunPeer gets from ngspice's batch program for
// an equivalent single run; the tests that need this are skipped where no ngspice command answers.
// The Monte Carlo tests have no such peer, so they rely on the statistics from Collect, on
// expected circuit values and on fixed seeds giving the same draws again. Stopping and pausing are
// tested in interactive sessions, where the test waits for a certain note before it sends its
// command.
bool HaveNgspice() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

// The runs of a result of several runs: a new run starts where the index
// falls back.
std::vector<std::vector<StreamPoint>> Runs(const StreamAnalysis& a) {
    std::vector<std::vector<StreamPoint>> runs;
    for (const StreamPoint& p : a.points) {
        // Only a strict fall opens a new run, so a repeated index stays in the current one.
        // Indices 0, 10u, 1m, 0, 10u give runs of three and two points. A sweep that runs downward
        // would be split at each point, so this suits rising scales only.
        if (runs.empty() || (!runs.back().empty() && p.index < runs.back().back().index))
            runs.emplace_back();
        runs.back().push_back(p);
    }
    return runs;
}

// ngspice's plots write v(out) and i(v1) where the engine's records say out and v1. For "v(out)",
// six characters long, substr(2, 3) leaves "out"; names without such a wrapper, like a scale's,
// pass unchanged.
std::string RecordName(const std::string& peer) {
    if (peer.size() > 3 && (peer.rfind("v(", 0) == 0 || peer.rfind("i(", 0) == 0) &&
        peer.back() == ')')
        return peer.substr(2, peer.size() - 3);
    return peer;
}

// Every vector of ngspice's plot against one run, point for point, within
// the single precision of the value records.
void ExpectSameAsPeer(const std::vector<StreamPoint>& ours, const PeerPlot& peer) {
    // The ASSERT macros leave only this function, so a caller goes on with its next run after a
    // mismatch here.
    ASSERT_FALSE(peer.values.empty());
    const size_t points = peer.values[0].size();
    // Points are paired by position, with no interpolation, so both programs must have taken the
    // same steps.
    ASSERT_EQ(ours.size(), points);
    // Variable 0 is the plot's scale; it is compared with the point's index below and not looked
    // up by name.
    for (size_t v = 1; v < peer.variables.size(); ++v) {
        const std::string name = RecordName(peer.variables[v]);
        ASSERT_TRUE(ours.front().Has(name)) << name;
        for (size_t p = 0; p < points; ++p) {
            const std::complex<double> expected = peer.values[v][p];
            const std::complex<double> got = ours[p].Value(name);
            // 1.2e-7 is about 2^-23, the relative spacing of single precision values: 5 V may
            // differ by 0.6 uV. The added 1e-30 keeps the tolerance above zero where the expected
            // value is zero.
            const double tolerance = 1.2e-7 * std::abs(expected) + 1e-30;
            ASSERT_NEAR(got.real(), expected.real(), tolerance) << name << " @" << p;
            ASSERT_NEAR(got.imag(), expected.imag(), tolerance) << name << " @" << p;
            // The scale is held to 1e-12, much tighter than the values, so the index has to arrive
            // in more than single precision.
            ASSERT_NEAR(ours[p].index, peer.values[0][p].real(),
                        1e-12 * std::abs(peer.values[0][p]) + 1e-30)
                << "scale @" << p;
        }
    }
}

// The first line is the deck's title. There is no analysis card and no .end, because each test
// appends its own. R1 and C1 give a time constant of 100 us.
const char* kRc =
    "RC stepped\n"
    "V1 in 0 DC 0 AC 1 PULSE(0 1 0 1u 1u 0.4m 1m)\n"
    "R1 in out 1k\n"
    "C1 out 0 100n\n";

// The cards also vary in spelling: the parameter named or left out after R1, mixed case, repeated
// blanks, and the optional start time, largest step and uic.
TEST(SeriesRoad, SteppedTransientAndAcEqualSeparateBatchRuns) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    const struct {
        const char* card;
        const char* engineName;
        // The plain card that makes one run of the series in the batch program.
        const char* inner;
    } cases[] = {
        {".steptran R1.r 1k 3k 1k 10u 1m 0 1u uic", "PARAM_TRAN", ".tran 10u 1m 0 1u uic"},
        {".steptran R1 1k 3k 1k 10u 1m", "PARAM_TRAN", ".tran 10u 1m"},
        {".stepAC  R1.r 1k 3k 1k dec  10  100  100k", "PARAM_AC", ".ac dec 10 100 100k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        XrezerRun run;
        const EngineTranscript& t = run.RunDeck(FrameDeck(std::string(kRc) + c.card + "\n.end\n"));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
        // This has to be an ASSERT, because the result of Find is dereferenced below without a
        // check.
        ASSERT_EQ(t.Names(), std::vector<std::string>{c.engineName});
        EXPECT_EQ(AnalysisKindFromEngineName(c.engineName),
                  std::string(c.engineName) == "PARAM_AC" ? kAnalysisParamAc : kAnalysisParamTran);
        const StreamAnalysis& a = *t.Find(c.engineName);
        EXPECT_TRUE(a.ended);
        // One line per run says which run goes.
        EXPECT_EQ(t.CountPrefix(">NOTE Run "), 3u);
        EXPECT_EQ(t.CountPrefix(">NOTE Run 2 of 3: R1"), 1u);
        const std::vector<std::vector<StreamPoint>> runs = Runs(a);
        // Both ends of the range are run: 1k to 3k in steps of 1k makes three.
        ASSERT_EQ(runs.size(), 3u);
        const char* values[] = {"1k", "2k", "3k"};
        for (size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(values[r]);
            // This repeats kRc with the stepped value written in place of R1's 1k. A change to kRc
            // must be made here too, or the curves no longer describe the same circuit.
            const std::string deck =
                std::string("RC stepped\n") + "V1 in 0 DC 0 AC 1 PULSE(0 1 0 1u 1u 0.4m 1m)\n" +
                "R1 in out " + values[r] + "\nC1 out 0 100n\n" + c.inner + "\n.end\n";
            const std::vector<PeerPlot> peer = RunPeer(run.Folder() + "/", deck);
            ASSERT_EQ(peer.size(), 1u);
            ExpectSameAsPeer(runs[r], peer[0]);
        }
        // The curves differ: the time constant grows with R1.
        EXPECT_NE(runs[0][runs[0].size() / 2].Value("out"),
                  runs[2][runs[2].size() / 2].Value("out"));
    }
}

// One load serves every run of a series: each run's value must still reach
// the circuit the earlier runs ran, for a temperature and a model parameter
// as for an element's value.
TEST(SeriesRoad, SteppedTemperatureAndModelParameterEqualSeparateBatchRuns) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    // The model card of dmod is left out here, since the engine's deck and each of the peer's
    // decks add their own.
    const char* circuit = "diode stepped\nV1 in 0 DC 1 AC 1\nR1 in out 1k\nD1 out 0 dmod\n";
    const struct {
        const char* card;
        const char* values[3];
        // The peer's deck for one run, from the value's text.
        std::string (*peerLines)(const std::string& value);
    } cases[] = {
        {".stepAC temp 0 100 50 dec 10 100 100k",
         {"0", "50", "100"},
         [](const std::string& v) {
             // The model stays at n = 1.5, as in the engine's deck, so that the temperature is the
             // only thing that moves.
             return ".model dmod d is = 1e-14 n = 1.5\n.options temp = " + v + "\n";
         }},
        {".stepAC dmod.n 1 2 0.5 dec 10 100 100k",
         {"1", "1.5", "2"},
         [](const std::string& v) { return ".model dmod d is = 1e-14 n = " + v + "\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        XrezerRun run;
        // The deck's own n is 1.5. When dmod.n is stepped, only the middle run matches it; the
        // first and last show that the stepped value really replaced the loaded one.
        const EngineTranscript& t = run.RunDeck(FrameDeck(
            std::string(circuit) + ".model dmod d is = 1e-14 n = 1.5\n" + c.card + "\n.end\n"));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
        ASSERT_EQ(t.Names(), std::vector<std::string>{"PARAM_AC"});
        const std::vector<std::vector<StreamPoint>> runs = Runs(*t.Find("PARAM_AC"));
        ASSERT_EQ(runs.size(), 3u);
        for (size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(c.values[r]);
            const std::vector<PeerPlot> peer =
                RunPeer(run.Folder() + "/", std::string(circuit) + c.peerLines(c.values[r]) +
                                                ".ac dec 10 100 100k\n.end\n");
            ASSERT_EQ(peer.size(), 1u);
            ExpectSameAsPeer(runs[r], peer[0]);
        }
        // The runs differ: the diode's small-signal resistance moves.
        EXPECT_NE(runs[0].front().Value("out"), runs[2].front().Value("out"));
    }
}

TEST(SeriesRoad, ParameterBasedDcTransferCurveRunsAsItsDcSweep) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    const std::string circuit = "divider\nV1 in 0 DC 1\nR1 in out 1k\nR2 out 0 1k\n";
    // The name the engine reports depends on what is swept: a source, an element's value, the
    // temperature, or two things at once. Points count both ends: 0 to 5 in steps of 0.5 gives 11,
    // and the nested sweeps give 3 x 2 = 6.
    const struct {
        const char* card;
        const char* dc;
        const char* engineName;
        size_t points;
    } cases[] = {
        {"*QK*DC  V1  0  5  0.5", ".dc V1 0 5 0.5", "DCTRCURVE", 11},
        {"*QK*DC R2.r 1k 3k 500", ".dc R2 1k 3k 500", "PARAMSWEEP", 5},
        {"*QK*DC temp 0 100 50", ".dc temp 0 100 50", "TEMPSWEEP", 3},
        {"*QK*DC V1 0 1 0.5 R2 1k 2k 1k", ".dc V1 0 1 0.5 R2 1k 2k 1k", "DCTRCURVE_DUAL", 6},
        // The workbench's spelling, after a "." as its other cards.
        {".*QK*DC V1 0 1 0.5 R2.resistance 1k 2k 1k", ".dc V1 0 1 0.5 R2 1k 2k 1k",
         "DCTRCURVE_DUAL", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        XrezerRun run;
        const EngineTranscript& t = run.RunDeck(FrameDeck(circuit + c.card + "\n.end\n"));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
        ASSERT_EQ(t.Names(), std::vector<std::string>{c.engineName});
        const StreamAnalysis& a = *t.Find(c.engineName);
        ASSERT_EQ(a.points.size(), c.points);
        const std::vector<PeerPlot> peer = RunPeer(run.Folder() + "/", circuit + c.dc + "\n");
        ASSERT_EQ(peer.size(), 1u);
        // A nested sweep is not cut with Runs: its index starts over for each outer value, and the
        // peer's plot holds the same points in one sequence.
        ExpectSameAsPeer(a.points, peer[0]);
    }
    XrezerRun run;
    const EngineTranscript& t =
        run.RunDeck(FrameDeck(circuit + "*QK*DC R2.tc1 0 1 0.5\n.op\n.end\n"));
    // A refused card costs one error line that quotes it, and the session goes on: the .op after
    // it still runs and is the only analysis reported.
    ASSERT_EQ(t.CountPrefix(">ERR This engine cannot run this card: *QK*DC R2.tc1"), 1u);
    EXPECT_EQ(t.Names(), std::vector<std::string>{"DCOP"});
}

TEST(SeriesRoad, LinearizedTransientEqualsTheBatchProgramsInterpolation) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    // The largest step of 5 us is finer than the 20 us print step, so the transient has at least
    // 400 steps and its point count cannot equal that of the grid.
    const std::string deck = std::string(kRc) + ".TRAN 20u 2m 0 5u\n";
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck + ".LINEARIZE\n.end\n"));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
    // The transient is still sent in full, and the interpolated copy follows as an analysis of its
    // own.
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"TRAN", "LINTRAN"}));
    EXPECT_EQ(AnalysisKindFromEngineName("LINTRAN"), kAnalysisLinearize);
    const StreamAnalysis& lin = *t.Find("LINTRAN");
    EXPECT_TRUE(lin.ended);
    // 0 to 2 ms in steps of 20 us.
    ASSERT_EQ(lin.points.size(), 101u);
    for (size_t i = 0; i < lin.points.size(); ++i)
        ASSERT_NEAR(lin.points[i].index, 20e-6 * static_cast<double>(i), 1e-12) << i;
    // The transient itself is sent as ngspice steps it, not on the grid.
    EXPECT_NE(t.Find("TRAN")->points.size(), lin.points.size());
    // The peer runs the same .TRAN and then ngspice's own linearize command, whose plot is the one
    // compared.
    const std::vector<PeerPlot> peer = RunPeer(run.Folder() + "/", deck, "linearize");
    ASSERT_EQ(peer.size(), 1u);
    ExpectSameAsPeer(lin.points, peer[0]);

    // Only the listed vectors.
    XrezerRun listed;
    const EngineTranscript& l = listed.RunDeck(FrameDeck(deck + ".LINEARIZE v(out)\n.end\n"));
    const StreamAnalysis* only = l.Find("LINTRAN");
    ASSERT_NE(only, nullptr);
    // The fourth point stands for the rest. With at(), a result that is too short throws and is
    // not read past its end.
    EXPECT_TRUE(only->points.at(3).Has("out"));
    EXPECT_FALSE(only->points.at(3).Has("in"));
}

struct Statistics {
    double mean = 0, deviation = 0;
    std::vector<double> values;
};

// Computes the mean first and then the sample deviation, which divides by n - 1. The values 4, 5
// and 6 give a mean of 5 and a deviation of sqrt(2 / 2) = 1. It needs two points or more, since a
// single one leads to 0 / 0.
Statistics Collect(const StreamAnalysis& a, const std::string& name) {
    Statistics s;
    for (const StreamPoint& p : a.points) s.values.push_back(p.Real(name));
    for (double v : s.values) s.mean += v;
    s.mean /= static_cast<double>(s.values.size());
    for (double v : s.values) s.deviation += (v - s.mean) * (v - s.mean);
    s.deviation = std::sqrt(s.deviation / static_cast<double>(s.values.size() - 1));
    return s;
}

// Each resistor has a model of its own, so the two deviate independently around a nominal output
// of 5 V. Options and the .MC card are appended by the tests.
const char* kDivider =
    "divider with tolerances\n"
    "V1 in 0 DC 10\n"
    "R1 in out m_R1 1k\n"
    "R2 out 0 m_R2 1k\n"
    ".model m_R1 r res = 1 DEV 5% /GAUSSIAN\n"
    ".model m_R2 r res = 1 DEV 5% /GAUSSIAN\n";

TEST(SeriesRoad, MonteCarloOperatingPointDrawsEachDeviationFromItsDistribution) {
    auto runDivider = [](const std::string& options, EngineTranscript& out, std::string& err) {
        XrezerRun run;
        // The transcript and the error text are copied out, because the run that owns them ends
        // with the lambda.
        out = run.RunDeck(FrameDeck(std::string(kDivider) + options + ".MC 200 op\n.end\n"));
        err = run.Stderr();
    };
    EngineTranscript first, again, other;
    std::string err;
    runDivider(".OPTIONS seed = 42\n", first, err);
    EXPECT_FALSE(first.HasPrefix(">ERR")) << err;
    EXPECT_FALSE(first.HasPrefix(">WARNING")) << err;
    ASSERT_EQ(first.Names(), std::vector<std::string>{"MC_OP"});
    EXPECT_EQ(AnalysisKindFromEngineName("MC_OP"), kAnalysisMcOp);
    const StreamAnalysis& mc = *first.Find("MC_OP");
    ASSERT_EQ(mc.points.size(), 200u);
    // Each run is one row of the Monte Carlo table, numbered from 0.
    for (size_t i = 0; i < mc.points.size(); ++i) ASSERT_EQ(mc.points[i].index, double(i));
    EXPECT_EQ(std::count_if(mc.lines.begin(), mc.lines.end(),
                            [](const std::string& l) { return l.rfind(">DATA_MC ", 0) == 0; }),
              200);
    // The first run is the nominal circuit.
    EXPECT_NEAR(mc.points[0].Real("out"), 5.0, 1e-6);
    // out = 10 R2 / (R1 + R2) with each resistor's sigma 5 %: the output's
    // sigma is 5 V x 5 % / sqrt 2 = 0.177 V; 200 runs put the mean within
    // 0.05 V and the sample deviation within 20 % of that, almost surely.
    const Statistics s = Collect(mc, "out");
    EXPECT_NEAR(s.mean, 5.0, 0.05);
    EXPECT_NEAR(s.deviation, 0.1768, 0.035);
    // The supply current varies as well.
    EXPECT_GT(Collect(mc, "v1").deviation, 1e-5);

    runDivider(".OPTIONS seed = 42\n", again, err);
    const Statistics same = Collect(*again.Find("MC_OP"), "out");
    // Compared exactly and not within a tolerance: the same seed must give the same draws in the
    // same order.
    EXPECT_EQ(same.values, s.values);
    runDivider(".OPTIONS seed = 43\n", other, err);
    const Statistics differ = Collect(*other.Find("MC_OP"), "out");
    EXPECT_NE(differ.values, s.values);
    // Run 0 is the nominal circuit and uses no draw, so it is the one value a different seed
    // leaves alone.
    EXPECT_EQ(differ.values[0], s.values[0]);
}

// Two equal resistors give 10 R / 2R = 5 V whatever R is, so the output moves only if they deviate
// separately. The supply current, 10 / 2R, moves in either case.
TEST(SeriesRoad, LotToleranceMovesAllPartsOfAModelTogether) {
    const struct {
        const char* model;
        bool ratioFixed;  // both resistors always equal
    } cases[] = {
        {".model rs r res = 1 LOT 10%", true},
        {".model rs r res = 1 DEV 10%", false},
        {".model rs r res = 1 DEV/3 10% /UNIFORM", true},  // one group: one draw
        {".model rs r res = 1 DEV 5% /20 /GAUSSIAN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        XrezerRun run;
        // Both resistors name the one model rs; whether they share a draw is then decided by its
        // tolerance alone.
        const EngineTranscript& t = run.RunDeck(FrameDeck(
            std::string("shared model\nV1 in 0 DC 10\nR1 in out rs 1k\nR2 out 0 rs 1k\n") +
            c.model + "\n.options seed=7\n.MC 20 op\n.end\n"));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
        const StreamAnalysis* mc = t.Find("MC_OP");
        ASSERT_NE(mc, nullptr);
        ASSERT_EQ(mc->points.size(), 20u);
        const Statistics out = Collect(*mc, "out");
        const Statistics current = Collect(*mc, "v1");
        // Without this a fixed ratio would also pass if no tolerance had been applied at all.
        EXPECT_GT(current.deviation, 1e-6);
        if (c.ratioFixed) {
            // The limit is not zero because single precision values near 5 V are about 0.5 uV
            // apart.
            EXPECT_LT(out.deviation, 1e-6);
        } else {
            EXPECT_GT(out.deviation, 0.05);
        }
        // A uniform tolerance stays within its bounds: 10 V over 2k +- 10 %.
        if (std::string(c.model).find("GAUSSIAN") == std::string::npos) {
            // With both resistors at their lowest, 900 ohms each, the current is 10 / 1800 = 5.56
            // mA. Gaussian draws have no such bound and are left out.
            for (double i : current.values) EXPECT_LE(std::fabs(i), 10.0 / 1800.0 + 1e-9);
        }
    }
}

TEST(SeriesRoad, MonteCarloTransientSendsEveryRunAsACurve) {
    XrezerRun run;
    // The pulse is 1 s wide, so within the 0.5 ms of each run the input is a single step and the
    // output only charges.
    const EngineTranscript& t = run.RunDeck(
        FrameDeck("rc\nV1 in 0 DC 0 PULSE(0 1 0 1n 1n 1 2)\nR1 in out m_R1 1k\nC1 out 0 100n\n"
                  ".model m_R1 r res = 1 DEV 20%\n.options seed = 1\n.MC 4 tran 10u 0.5m\n.end\n"));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
    ASSERT_EQ(t.Names(), std::vector<std::string>{"MC_TRAN"});
    const std::vector<std::vector<StreamPoint>> runs = Runs(*t.Find("MC_TRAN"));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(t.CountPrefix(">NOTE Monte Carlo run "), 4u);
    // At 100 us the nominal RC (100 us) has charged to 1 - 1/e (within half
    // a 10 us step).
    auto at = [](const std::vector<StreamPoint>& r, double time) {
        // Takes the nearest point without interpolating; of two equally near, the earlier one
        // wins.
        const StreamPoint* best = &r.front();
        for (const StreamPoint& p : r)
            if (std::fabs(p.index - time) < std::fabs(best->index - time)) best = &p;
        return best->Real("out");
    };
    // The expected value is 0.632. At 100 us the curve rises by about 0.0037 per us, so being 5 us
    // off costs some 0.018, within the tolerance.
    EXPECT_NEAR(at(runs[0], 100e-6), 1 - std::exp(-1.0), 0.025);
    // Runs 1 and 2 are compared because run 0 is nominal; these two each have a drawn resistor.
    EXPECT_NE(at(runs[1], 100e-6), at(runs[2], 100e-6));
}

TEST(SeriesRoad, StoppedBetweenAndWithinRuns) {
    for (const bool within : {false, true}) {
        SCOPED_TRACE(within ? "within a run" : "between runs");
        XrezerRun run;
        ASSERT_TRUE(run.StartInteractive());
        // Each run is long enough to be caught in.
        run.Send(FrameDeck(std::string("long\nV1 in 0 DC 0 SIN(0 1 1k)\nR1 in out m_R1 1k\n"
                                       "C1 out 0 100n\n.model m_R1 r res = 1 DEV 5%\n") +
                           (within ? ".MC 30 tran 1u 200m\n" : ".MC 3000 op\n") + ".end\n"));
        // Waiting for points as well as the note makes sure that data is flowing when the stop is
        // sent. The " of" in the prefix keeps run 1 from matching run 10.
        ASSERT_TRUE(run.ReadUntil([within](const EngineTranscript& t) {
            return t.CountPrefix(within ? ">NOTE Monte Carlo run 1 of"
                                        : ">NOTE Monte Carlo run 3 of") == 1 &&
                   t.TotalPoints() > 10;
        }));
        run.Send("\n>STOP\n");
        const EngineTranscript& t = run.Finish();
        ASSERT_FALSE(t.lines.empty());
        // A stopped session ends with this line, where an undisturbed one ends with >ENDSESSION.
        EXPECT_EQ(t.lines.back(), ">ABORTED");
        const size_t runs = t.CountPrefix(">NOTE Monte Carlo run ");
        if (within) {
            // The first run, 200 ms long, ends where it was stopped.
            EXPECT_EQ(runs, 1u);
            const StreamAnalysis* mc = t.Find("MC_TRAN");
            ASSERT_NE(mc, nullptr);
            EXPECT_LT(mc->points.back().index, 0.19);
        } else {
            // How far the series gets before the stop takes hold depends on timing, so only bounds
            // are checked.
            EXPECT_LT(runs, 3000u);
            EXPECT_GE(runs, 3u);
        }
    }
}

TEST(SeriesRoad, PausedSeriesGoesOnWithTheSameDraws) {
    const std::string deck = std::string(kDivider) + ".options seed = 5\n.MC 300 op\n.end\n";
    XrezerRun whole;
    // The reference: the same deck and seed run through without a pause.
    const Statistics uninterrupted = Collect(*whole.RunDeck(FrameDeck(deck)).Find("MC_OP"), "out");

    XrezerRun run;
    ASSERT_TRUE(run.StartInteractive());
    run.Send(FrameDeck(deck));
    ASSERT_TRUE(run.ReadUntil([](const EngineTranscript& t) {
        return t.CountPrefix(">NOTE Monte Carlo run 3 of") == 1;
    }));
    ASSERT_TRUE(run.Pause());
    run.Send("\n>CONT\n");
    const EngineTranscript& t = run.Finish();
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    // The engine says where the pause held and where the series went on:
    // no run starts in between.
    const auto isRun = [](const std::string& line) {
        return line.rfind(">NOTE Monte Carlo run ", 0) == 0;
    };
    const auto paused = std::ranges::find(t.lines, ">NOTE Paused");
    // The search begins at the pause, so "Continued" must come after it. If "Paused" is missing,
    // the search starts at the end and finds nothing, so the one ASSERT below covers both lines.
    const auto goesOn = std::find(paused, t.lines.end(), ">NOTE Continued");
    ASSERT_NE(goesOn, t.lines.end());
    // Fewer than 300 runs before the pause proves that it fell inside the series and not after its
    // last run began.
    EXPECT_LT(std::count_if(t.lines.begin(), paused, isRun), 300);
    EXPECT_EQ(std::count_if(paused, goesOn, isRun), 0) << "no run starts while paused";
    // Exactly 300 over the whole session: no run is lost or repeated by the pause.
    EXPECT_EQ(t.CountPrefix(">NOTE Monte Carlo run "), 300u);
    // Exact equality shows that pausing neither uses up a draw nor starts the sequence again.
    EXPECT_EQ(Collect(*t.Find("MC_OP"), "out").values, uninterrupted.values);
}

// The two outputs of the table feed an AND gate, and the bridge turns its result into 0 or 5 V.
// Both bits are 1 only in the row at 30 ns, so the output may rise only then; swapped or misread
// columns elsewhere would leave it low.
TEST(SeriesRoad, MixedCircuitDrivenByTheWorkbenchsVectorFile) {
    XrezerRun run;
    // The table as the workbench writes it: a bit per output, lowest
    // first, with line ends of its own.
    std::ofstream(run.Folder() + "/SRC1.txt")
        << "* time value\r\n0 0 1 \r\n10n 1 0 \r\n20n 0S 0S \r\n30n 1 1 \r\n";
    const std::string deck =
        "vectors\n"
        "A1 [d0 d1] SRC1\n"
        ".model SRC1 d_source input_file = \"" +
        run.Folder() +
        "/SRC1.txt\" \n"
        "A2 [d0 d1] dout dand\n"
        ".model dand d_and\n"
        "A3 [dout] [out] dac\n"
        ".model dac dac_bridge(out_low = 0 out_high = 5)\n"
        "R1 out 0 1k\n"
        ".tran 1n 40n\n.end\n";
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr);
    double before = 0, after = 0;
    for (const StreamPoint& p : tran->points) {
        // The gap from 29 to 35 ns leaves room for the gate's and the bridge's delays after the
        // row at 30 ns. The highest value counts before it, the last value after it.
        if (p.index < 29e-9) before = std::max(before, p.Real("out"));
        if (p.index > 35e-9) after = p.Real("out");
    }
    EXPECT_LT(before, 0.1);
    EXPECT_NEAR(after, 5.0, 1e-3);
    // The table the engine made for ngspice is gone, the user's is as it was.
    std::ifstream kept(run.Folder() + "/SRC1.txt");
    std::string first;
    // getline removes only the line feed, so the carriage return is still there if the user's file
    // kept its line ends.
    std::getline(kept, first);
    EXPECT_EQ(first, "* time value\r");

    // In turn: no file at all, a value of 2 in a row, and a row with one value for two outputs.
    const struct {
        const char* table;  // nullptr: no file
        const char* error;
    } bad[] = {
        {nullptr, ">ERR The vector file "},
        {"0 0 1\n10n 2 0\n", ">ERR The vector file "},
        {"0 0 1\n10n 1\n", ">ERR The vector file "},
    };
    for (const auto& b : bad) {
        XrezerRun failing;
        // The unnamed stream closes at the end of this statement, so the table is complete on disk
        // before the engine reads it.
        if (b.table) std::ofstream(failing.Folder() + "/SRC1.txt") << b.table;
        const std::string d = "vectors\nA1 [d0 d1] SRC1\n.model SRC1 d_source input_file = \"" +
                              failing.Folder() + "/SRC1.txt\"\n.tran 1n 40n\n.end\n";
        const EngineTranscript& f = failing.RunDeck(FrameDeck(d));
        EXPECT_EQ(f.CountPrefix(b.error), 1u) << (b.table ? b.table : "no file");
        // A bad table stops the transient from starting, yet the session still ends in the regular
        // way.
        EXPECT_TRUE(f.Names().empty());
        EXPECT_EQ(f.lines.back(), ">ENDSESSION");
    }
}

}  // namespace
}  // namespace series_road
