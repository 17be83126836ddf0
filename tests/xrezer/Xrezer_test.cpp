// Whole runs of the engine program: a deck in, the protocol stream decoded
// with the workbench's framer.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "Patience.h"
#include "Xrezer_support.h"

namespace {

// Takes an amplitude ratio, hence the factor 20: 0.7071 gives -3.01 dB, 1 gives 0 dB, and 0 gives
// minus infinity.
double Db(std::complex<double> v) { return 20.0 * std::log10(std::abs(v)); }

// Returns the first point within the tolerance, which absorbs the rounding of swept values. The
// pointer leads into a.points and is null when no point is near enough.
const StreamPoint* PointAt(const StreamAnalysis& a, double index, double tolerance) {
    for (const StreamPoint& p : a.points)
        if (std::abs(p.index - index) <= tolerance) return &p;
    return nullptr;
}

// The lowest and the highest reading of one signal over a run.
std::pair<double, double> Extremes(const StreamAnalysis& a, const std::string& signal) {
    // Starting from plus and minus infinity lets the first point set both ends. A run without
    // points returns those infinities, so a check for a small low or a large high then fails.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const StreamPoint& p : a.points) {
        low = std::min(low, p.Real(signal));
        high = std::max(high, p.Real(signal));
    }
    return {low, high};
}

// An interactive engine started on a deck and past its first ten points.
::testing::AssertionResult RunningPastTenPoints(XrezerRun& run, const std::string& deck) {
    if (!run.StartInteractive()) return ::testing::AssertionFailure() << "the engine did not start";
    run.Send(deck);
    // Ten is a lower bound: one read may bring many more points, and the points of all analyses
    // count together. Callers use this to be sure that the engine is in the middle of its work
    // before they pause, stop or signal it.
    if (!run.ReadUntil([](const EngineTranscript& t) { return t.TotalPoints() >= 10; }))
        return ::testing::AssertionFailure() << "the engine sent no ten points";
    return ::testing::AssertionSuccess();
}

// Strictly rising: two equal indexes fail as well. The ASSERT leaves only this helper, so the
// calling test goes on after a failure here.
void ExpectRising(const StreamAnalysis& a) {
    for (size_t i = 1; i < a.points.size(); ++i)
        ASSERT_GT(a.points[i].index, a.points[i - 1].index) << a.name << " point " << i;
}

TEST(Xrezer, RcLowPassTransientAndAc) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("rc_lowpass.cir")));
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"AC", "TRAN"}));
    EXPECT_EQ(t.badRecords, 0u);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();

    const StreamAnalysis* ac = t.Find("AC");
    ASSERT_NE(ac, nullptr);
    EXPECT_TRUE(ac->ended);
    EXPECT_EQ(ac->points.size(), 21u);
    ExpectRising(*ac);
    const StreamPoint* corner = PointAt(*ac, 1000.0, 1e-6);
    ASSERT_NE(corner, nullptr);
    // At its corner frequency a first-order low pass has a gain of 1/sqrt(2), which is -3.01 dB,
    // and lags by 45 degrees.
    EXPECT_NEAR(Db(corner->Value("out")), -3.01, 0.05);
    EXPECT_NEAR(std::arg(corner->Value("out")) * 180 / M_PI, -45.0, 0.5);
    EXPECT_NEAR(Db(ac->points.front().Value("out")), 0.0, 0.05);
    EXPECT_NEAR(Db(corner->Value("in")), 0.0, 1e-6);
    EXPECT_TRUE(corner->Has("v1"));

    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr);
    EXPECT_TRUE(tran->ended);
    ASSERT_GT(tran->points.size(), 100u);
    ExpectRising(*tran);
    EXPECT_EQ(tran->points.front().index, 0.0);
    EXPECT_NEAR(tran->points.back().index, 5e-3, 1e-9);
    // Charged for 2 ms (12.6 time constants), discharged for 2 ms, then
    // charged again for 1 ms.
    double peak = 0;
    const StreamPoint* beforeSecondPulse = nullptr;
    for (const StreamPoint& p : tran->points) {
        peak = std::max(peak, p.Real("out"));
        // The points rise in time, so the last one to pass this test is the latest point not
        // beyond 4 ms, just before the second charge.
        if (p.index <= 4e-3) beforeSecondPulse = &p;
    }
    EXPECT_NEAR(peak, 1.0, 1e-3);
    ASSERT_NE(beforeSecondPulse, nullptr);
    EXPECT_NEAR(beforeSecondPulse->Real("out"), 0.0, 1e-3);
    // With a corner at 1 kHz the time constant is 1/(2 pi 1000) s, about 0.159 ms. The last 1 ms
    // is thus 2 pi time constants, and the output should reach 1 - exp(-6.283), about 0.998.
    EXPECT_NEAR(tran->points.back().Real("out"), 1.0 - std::exp(-2 * M_PI), 2e-3);
}

TEST(Xrezer, DiodeClipperAllFourAnalysesInDeckOrder) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("diode_clipper.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "DCTRCURVE", "AC", "TRAN"}));
    for (const StreamAnalysis& a : t.analyses) EXPECT_TRUE(a.ended) << a.name;

    // The ASSERT on the names has shown that all four analyses exist, so the results of Find can
    // be dereferenced from here on.
    const StreamAnalysis& op = *t.Find("DCOP");
    ASSERT_EQ(op.points.size(), 1u);
    EXPECT_NEAR(op.points[0].Real("out"), 0.0, 1e-6);

    const StreamAnalysis& dc = *t.Find("DCTRCURVE");
    ASSERT_EQ(dc.points.size(), 21u);
    EXPECT_DOUBLE_EQ(dc.points.front().index, -5.0);
    // 21 points from -5 to 5 make steps of 0.5. The end of the sweep gets a tolerance because
    // adding up steps may round, and the lookup of the point at 0.5 has one for the same reason.
    EXPECT_NEAR(dc.points.back().index, 5.0, 1e-9);
    // Clipped at a diode drop either way, linear near zero.
    EXPECT_GT(dc.points.back().Real("out"), 0.55);
    EXPECT_LT(dc.points.back().Real("out"), 0.85);
    EXPECT_LT(dc.points.front().Real("out"), -0.55);
    const StreamPoint* half = PointAt(dc, 0.5, 1e-9);
    ASSERT_NE(half, nullptr);
    EXPECT_GT(half->Real("out"), 0.3);

    const StreamAnalysis& ac = *t.Find("AC");
    EXPECT_EQ(ac.points.size(), 21u);
    // 100/101 is about 0.990, the gain of a 1 to 100 divider: in the small-signal run the diodes
    // hardly load the output.
    EXPECT_NEAR(std::abs(ac.points[0].Value("out")), 100.0 / 101.0, 1e-3);

    const StreamAnalysis& tran = *t.Find("TRAN");
    ExpectRising(tran);
    const double inMax = Extremes(tran, "in").second;
    const double outMax = Extremes(tran, "out").second;
    // The input has to reach its full 5 V, or a low output peak would not prove that anything was
    // clipped.
    EXPECT_NEAR(inMax, 5.0, 0.05);
    EXPECT_LT(outMax, 0.9);
    EXPECT_GT(outMax, 0.5);
}

TEST(Xrezer, MixedCircuitSendsEventDictionaryAndEvents) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("mixed_gates.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "TRAN"}));
    for (const StreamAnalysis& a : t.analyses) {
        SCOPED_TRACE(a.name);
        // The dictionary follows each analysis start, before any point.
        auto dict = std::find(a.lines.begin(), a.lines.end(), ">EVTDICT");
        auto end = std::find(a.lines.begin(), a.lines.end(), ">ENDDICT");
        // Both marks have to be found before the loop below, which starts one past the first and
        // runs up to the second.
        ASSERT_NE(dict, a.lines.end());
        ASSERT_NE(end, a.lines.end());
        std::vector<std::string> names;
        for (auto it = dict + 1; it != end; ++it) {
            std::istringstream row(*it);
            std::string index, name, type;
            row >> index >> name >> type;
            EXPECT_EQ(type, "d") << *it;
            names.push_back(name);
        }
        // Sorting leaves the order of the dictionary open; only the set of names is fixed.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"d", "den", "dn", "y"}));
        // Event rows: index, time, state of level and strength.
        size_t rows = 0;
        // ">ENDDATA" closes data points as well as event blocks, so the flag is needed to tell
        // which kind of block the line ends. Rows outside an event block are passed over.
        bool inEvents = false;
        for (const std::string& line : a.lines) {
            if (line == ">EVTDATA")
                inEvents = true;
            else if (line == ">ENDDATA" && inEvents)
                inEvents = false;
            else if (inEvents) {
                std::istringstream row(line);
                std::string index, time, state;
                row >> index >> time >> state;
                // A state is exactly two characters, a level out of 0, 1 and U followed by a
                // strength out of s, r, z and u, such as "1s". The size is tested first so that
                // both characters exist.
                EXPECT_TRUE(state.size() == 2 &&
                            std::string("01U").find(state[0]) != std::string::npos &&
                            std::string("srzu").find(state[1]) != std::string::npos)
                    << line;
                ++rows;
            }
        }
        EXPECT_GE(rows, 4u);
        // Every node's starting state comes first, at time 0, whichever
        // analysis of the run this is.
        auto first = std::find(a.lines.begin(), a.lines.end(), ">EVTDATA");
        ASSERT_NE(first, a.lines.end());
        std::vector<std::string> startIndexes;
        // Only the first event block is read, up to its own ">ENDDATA". Later blocks carry changes
        // and may have any time.
        for (auto it = first + 1; it != a.lines.end() && *it != ">ENDDATA"; ++it) {
            std::istringstream row(*it);
            std::string index, time;
            row >> index >> time;
            EXPECT_EQ(std::strtod(time.c_str(), nullptr), 0.0) << *it;
            startIndexes.push_back(index);
        }
        std::sort(startIndexes.begin(), startIndexes.end());
        // Four names in the dictionary, so the four indexes 0 to 3 must each appear exactly once;
        // a repeated or missing node changes the list.
        EXPECT_EQ(startIndexes, (std::vector<std::string>{"0", "1", "2", "3"}));
    }
    // The gates work: in=0 at the operating point, so y = !0 & 1 = 1 and the
    // bridge drives 5 V; in the transient the output follows the inverted pulse.
    EXPECT_NEAR(t.Find("DCOP")->points.at(0).Real("out"), 5.0, 0.05);
    const StreamAnalysis& tran = *t.Find("TRAN");
    ExpectRising(tran);
    // One swing from below 0.1 V to above 4.9 V shows that both output levels were reached during
    // the transient.
    const auto [low, high] = Extremes(tran, "out");
    EXPECT_LT(low, 0.1);
    EXPECT_GT(high, 4.9);
}

TEST(Xrezer, ShowListingsGiveDeviceAndModelBlocks) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("show_listing.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "SHOW", "SHOWMOD"}));
    const StreamAnalysis& show = *t.Find("SHOW");
    EXPECT_TRUE(show.ended);
    EXPECT_TRUE(show.points.empty());
    const std::vector<std::string>& l = show.lines;
    auto resistor = std::find(l.begin(), l.end(), ">DEVICETYPE Resistor");
    ASSERT_NE(resistor, l.end());
    // The block is checked by position after its type line: the opening mark at +1, the two
    // devices at +2 and +3, the closing mark at +4. The two names are sorted because either may
    // come first.
    ASSERT_EQ(*(resistor + 1), ">DEVICES");
    std::vector<std::string> devices = {*(resistor + 2), *(resistor + 3)};
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(devices, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(*(resistor + 4), ">ENDDEVICES");
    EXPECT_NE(std::find(l.begin(), l.end(), ">DEVICETYPE Diode"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), ">DEVICETYPE Vsource"), l.end());
    // ">ENDPROP" closes numeric and string property lists alike, so the string lists are
    // subtracted before comparing. For example, 5 ">PROP" and 2 ">STRINGPROP" need 7 ">ENDPROP".
    EXPECT_EQ(
        std::count(l.begin(), l.end(), ">PROP"),
        std::count(l.begin(), l.end(), ">ENDPROP") - std::count(l.begin(), l.end(), ">STRINGPROP"));
    // Model names of the devices as a model property list.
    EXPECT_NE(std::find(l.begin(), l.end(), ">MODELPROP"), l.end());

    const StreamAnalysis& models = *t.Find("SHOWMOD");
    auto diode = std::find(models.lines.begin(), models.lines.end(), ">MODELTYPE Diode");
    ASSERT_NE(diode, models.lines.end());
    EXPECT_EQ(*(diode + 1), ">MODELS");
    EXPECT_EQ(*(diode + 2), "dmod");
    EXPECT_EQ(*(diode + 3), ">ENDMODELS");
}

TEST(Xrezer, ShowPropertyRecordsCarryTheValues) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("show_listing.cir")));
    EXPECT_EQ(t.badRecords, 0u);
    // One record per device of the block, in the order of its device list;
    // the listing runs after the operating point, so it holds its values.
    std::map<std::string, std::vector<double>> byName;
    // Records of the same property are collected under one name, so a property that two devices
    // share gives a vector of two values. The tag check shows that each record came directly after
    // a ">PROP" line.
    for (const auto& [tag, record] : t.Find("SHOW")->listingRecords) {
        EXPECT_EQ(tag, ">PROP");
        byName[record.name].push_back(record.re);
    }
    std::vector<double> resistance = byName["resistance"];
    std::sort(resistance.begin(), resistance.end());
    EXPECT_EQ(resistance, (std::vector<double>{1000.0, 3000.0}));
    // Looking up a name that was never sent creates an empty vector, so this size check fails in
    // that case and stops the test before element 0 is read.
    ASSERT_EQ(byName["id"].size(), 1u);
    EXPECT_GT(byName["id"][0], 1e-6);  // the diode conducts at 2 V through 1k
    ASSERT_EQ(byName["vd"].size(), 1u);
    EXPECT_GT(byName["vd"][0], 0.3);
    // Model parameters in the model listing.
    std::map<std::string, double> model;
    for (const auto& [tag, record] : t.Find("SHOWMOD")->listingRecords)
        model[record.name] = record.re;
    // Compared in single precision, so rounding of the parameter beyond a float's digits does not
    // matter. A parameter missing from the listing would read as 0 and fail.
    EXPECT_FLOAT_EQ(model["is"], 2e-14f);
    EXPECT_FLOAT_EQ(model["rs"], 5.0f);
}

TEST(Xrezer, PauseThenContinueLosesNoPoint) {
    const std::string deck = FrameDeck(ReadFixtureDeck("long_tran.cir"));
    // An undisturbed run of the same deck supplies the expected points. The reference object has
    // to outlive the loop, because expected points into its transcript.
    XrezerRun reference;
    const EngineTranscript& whole = reference.RunDeck(deck);
    const StreamAnalysis* expected = whole.Find("TRAN");
    ASSERT_NE(expected, nullptr);

    // With a reader that stalls, the engine waits for the reader when the
    // pause comes, so ngspice's halt takes effect only once the reader
    // catches up; the run must still resume and lose nothing.
    for (bool readerStalls : {false, true}) {
        SCOPED_TRACE(readerStalls ? "reader stalls" : "reader keeps reading");
        XrezerRun run;
        ASSERT_TRUE(RunningPastTenPoints(run, deck));
        // Nothing is read during this call, so the engine is stuck in its write when the pause is
        // sent.
        if (readerStalls) EXPECT_TRUE(run.WaitUntilOutputWaits()) << "the kernel does not say";
        ASSERT_TRUE(run.Pause());
        run.Send("\n>CONT\n");
        ASSERT_TRUE(run.ReadUntil(SessionEnded));
        run.CloseInput();
        const EngineTranscript& t = run.Finish();
        EXPECT_EQ(t.lines.back(), ">ENDSESSION");
        EXPECT_FALSE(t.HasPrefix(">ERR"));
        ASSERT_EQ(t.Names(), (std::vector<std::string>{"TRAN"}));
        const StreamAnalysis& got = *t.Find("TRAN");
        EXPECT_TRUE(got.ended);
        // The count comes first, since the loop below indexes both lists. The indexes are then
        // compared without a tolerance: a pause must not change a single time step, and a lost,
        // doubled or shifted point shows up here.
        ASSERT_EQ(got.points.size(), expected->points.size());
        for (size_t i = 0; i < got.points.size(); ++i)
            ASSERT_EQ(got.points[i].index, expected->points[i].index) << i;
    }
}

TEST(Xrezer, StopEndsWithAborted) {
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(ReadFixtureDeck("long_tran.cir"))));
    run.Send("\n>STOP\n");
    // The input stays open here, so the abort can only come from the stop command and not from the
    // end of input, which ends a session in the same way.
    const EngineTranscript& t = run.Finish();
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.back().rfind(">ABORTED", 0), 0u);
    EXPECT_FALSE(t.HasPrefix(">ENDSESSION"));
    EXPECT_TRUE(run.ExitStatus().exited);
    // A stop that was asked for is not a failure, so the exit code is 0.
    EXPECT_EQ(run.ExitStatus().code, 0);
}

TEST(Xrezer, EndOfInputStopsTheEngine) {
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(ReadFixtureDeck("long_tran.cir"))));
    run.CloseInput();  // the workbench went away
    // No command is sent in this test: closing the input alone has to end the run, or Finish would
    // run out of patience.
    const EngineTranscript& t = run.Finish();
    EXPECT_EQ(t.lines.back().rfind(">ABORTED", 0), 0u);
    EXPECT_TRUE(run.ExitStatus().exited);
}

TEST(Xrezer, ParseErrorGivesErrorAndACleanEnd) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("parse_error.cir")));
    EXPECT_TRUE(t.HasPrefix(">ERR")) << run.Stderr();
    // It is not enough that some error appears: at least one error line has to name the unknown
    // model, so that the user can find the card.
    bool named = false;
    for (const std::string& line : t.lines)
        if (line.rfind(">ERR", 0) == 0 && line.find("nosuchmodel") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    EXPECT_TRUE(t.analyses.empty());
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    EXPECT_TRUE(run.ExitStatus().exited);
    // An error in the deck is reported in the stream; the engine itself still ends normally with
    // code 0.
    EXPECT_EQ(run.ExitStatus().code, 0);
}

TEST(Xrezer, SingularMatrixIsReportedAsTheWorkbenchExpects) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("singular.cir")));
    size_t singular = 0;
    for (const std::string& line : t.lines)
        if (line.rfind(">ERR", 0) == 0 && line.find("MATRIX IS SINGULAR") != std::string::npos)
            ++singular;
    // Exactly one, so that a failure met again in a later attempt at a solution is not reported
    // twice.
    EXPECT_EQ(singular, 1u);
    // Recovered-from warnings stay warnings.
    EXPECT_TRUE(t.HasPrefix(">WARNING"));
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, TwoSensitivityCardsBothRun) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("two_sens.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"SENSAN", "SENSAC"}));
    const StreamAnalysis& dc = *t.Find("SENSAN");
    ASSERT_EQ(dc.points.size(), 1u);
    // d v(out) / d r1 = -v1 r2 / (r1 + r2)^2
    EXPECT_NEAR(dc.points[0].Real("r1"), -2000.0 / 9e6, 1e-9);
    const StreamAnalysis& ac = *t.Find("SENSAC");
    EXPECT_EQ(ac.points.size(), 5u);
    EXPECT_TRUE(ac.ended);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    EXPECT_FALSE(t.HasPrefix(">ERR"));
}

TEST(Xrezer, OtherAnalysesStreamUnderTheirEngineNames) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("other_analyses.cir")));
    // The names are compared in order, so this also fixes that each extra result follows its
    // analysis: the integrated noise after the noise spectrum, the third harmonic after the
    // second, the Fourier result after the transient.
    EXPECT_EQ(t.Names(),
              (std::vector<std::string>{"TFAN", "NOISEAN", "INTNOISEAN", "PZAN", "DISTOAN_2H",
                                        "DISTOAN_3H", "DCTRCURVE_DUAL", "TRAN", "FOURIER"}));
    for (const StreamAnalysis& a : t.analyses) {
        EXPECT_TRUE(a.ended) << a.name;
        EXPECT_FALSE(a.points.empty()) << a.name;
    }
    EXPECT_TRUE(t.Find("TFAN")->points[0].Has("Transfer_function"));
    // Noise densities go out squared (the workbench takes their root).
    const StreamAnalysis& noise = *t.Find("NOISEAN");
    EXPECT_EQ(noise.points.size(), 5u);
    EXPECT_TRUE(noise.points[0].Has("onoise_spectrum"));
    // The bound tells squared from plain densities. The thermal noise of 1 k, for instance, is
    // about 4e-9 V per root hertz and would exceed 1e-15, while its square, about 1.6e-17, stays
    // below.
    EXPECT_LT(noise.points[0].Real("onoise_spectrum"), 1e-15);
    EXPECT_TRUE(t.Find("INTNOISEAN")->points[0].Has("onoise_total"));
    // Dual sweep: the inner sweep restarts for each outer value.
    const StreamAnalysis& dual = *t.Find("DCTRCURVE_DUAL");
    ASSERT_EQ(dual.points.size(), 9u);
    // Nine points are three inner sweeps of three, so points 0 to 2 belong to the first outer
    // value and point 3 starts the inner sweep over at 0. The indexes therefore do not rise over
    // the whole analysis.
    EXPECT_EQ(dual.points[3].index, 0.0);
    // Fourier of the transient: harmonics of 1 kHz, the fundamental strongest.
    const StreamAnalysis& four = *t.Find("FOURIER");
    ASSERT_GE(four.points.size(), 3u);
    EXPECT_DOUBLE_EQ(four.points[1].index, 1000.0);
    EXPECT_GT(four.points[1].Real("v(out)"), four.points[2].Real("v(out)"));
    EXPECT_TRUE(four.points[1].Has("v(out)_phase"));
}

TEST(Xrezer, CardsThisEngineCannotRunAreNamedNotSkipped) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("refused_cards.cir")));
    std::vector<std::string> errors;
    for (const std::string& line : t.lines)
        if (line.rfind(">ERR", 0) == 0) errors.push_back(line);
    // Asserted before the elements are read. The exact count also shows that the Fourier card
    // without a transient is not reported as an error; it gets the warning checked below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("*QK*DC"), std::string::npos);
    EXPECT_NE(errors[1].find(".steptran"), std::string::npos);
    EXPECT_EQ(
        t.CountPrefix(">WARNING A Fourier analysis needs a transient analysis in the deck: .four"),
        1u);
    // The rest of the deck still runs.
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP"}));
    EXPECT_NEAR(t.Find("DCOP")->points.at(0).Real("out"), 0.5, 1e-9);
}

TEST(Xrezer, BatchModeWritesOutputThenStatusDone) {
    XrezerRun run;
    namespace fs = std::filesystem;
    const fs::path folder = run.Folder();
    {
        // The stream is a temporary, closed at the end of the statement, so the deck is completely
        // on disk before the engine starts.
        std::ofstream(folder / "ipcin.txt", std::ios::binary)
            << FrameDeck(ReadFixtureDeck("diode_clipper.cir"));
        // Starting from another word shows that the "done" read later was written by the engine.
        std::ofstream(folder / "status.txt", std::ios::binary) << "PreRun";
    }
    ASSERT_TRUE(run.Start({"-ipc", "BATCH", "0"}));
    // In batch mode the deck comes from a file, so the end of input must not cut the run short as
    // it does in an interactive session.
    run.CloseInput();
    run.Finish();
    EXPECT_TRUE(run.ExitStatus().exited);
    EXPECT_EQ(run.ExitStatus().code, 0) << run.Stderr();

    std::ifstream status(folder / "status.txt");
    std::string word;
    std::getline(status, word);
    EXPECT_EQ(word, "done");
    // No temporary status file may be left in the folder once the run is over.
    EXPECT_FALSE(fs::exists(folder / "status.txt.tmp"));

    std::ifstream out(folder / "ipcout.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ">ENDSESSION");
    std::vector<std::string> starts;
    size_t complexLines = 0, realLines = 0;
    for (const std::string& line : lines) {
        if (line.rfind(">BEGINANAL_", 0) == 0) starts.push_back(line.substr(11));
        if (line.rfind("out\t", 0) == 0) {
            // A value line is the name, a tab and the real part; a complex value adds a second tab
            // and the imaginary part. One tab thus counts as real and two as complex.
            size_t tabs = std::count(line.begin(), line.end(), '\t');
            (tabs == 2 ? complexLines : realLines)++;
            // The number begins after the four characters of "out" and its tab. strtod must stop
            // at the end of the line or at the next tab; stopping anywhere else means that the
            // text is not a plain number.
            char* end = nullptr;
            std::strtod(line.c_str() + 4, &end);
            EXPECT_TRUE(*end == '\0' || *end == '\t') << line;
        }
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"DCOP", "DCTRCURVE", "AC", "TRAN"}));
    EXPECT_EQ(complexLines, 21u);  // the AC points
    // The operating point gives 1 real line and the DC sweep 21, together 22. More than that shows
    // that the transient was written too.
    EXPECT_GT(realLines, 22u);
}

TEST(Xrezer, BatchModeWithoutADeckSaysSo) {
    XrezerRun run;
    // The folder is fresh and holds neither a deck nor a status file, so the engine has to create
    // both the output and the status itself.
    ASSERT_TRUE(run.Start({"-ipc", "BATCH", "0"}));
    run.CloseInput();
    run.Finish();
    std::ifstream out(std::filesystem::path(run.Folder()) / "ipcout.txt");
    std::string first;
    std::getline(out, first);
    EXPECT_EQ(first.rfind(">ERR", 0), 0u);
    EXPECT_NE(first.find("ipcin.txt"), std::string::npos);
    std::ifstream status(std::filesystem::path(run.Folder()) / "status.txt");
    std::string word;
    std::getline(status, word);
    // "done" means that the run is over, not that it worked; the error is in the output file.
    EXPECT_EQ(word, "done");
}

TEST(Xrezer, WrongCommandLineIsRefused) {
    // The cases are no arguments at all, an option without its mode, an unknown mode and an
    // unknown option. Each has to end with code 2 and a usage text on stderr.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-ipc"}, {"-ipc", "SOMETIMES", "0"}, {"-x", "BATCH", "0"}}) {
        XrezerRun run;
        ASSERT_TRUE(run.Start(args));
        run.CloseInput();
        run.Finish();
        EXPECT_EQ(run.ExitStatus().code, 2);
        EXPECT_NE(run.Stderr().find("usage"), std::string::npos);
    }
}

}  // namespace

namespace {

TEST(Xrezer, WideAndDeepChooseTheExtraSignals) {
    // currents and inner say which extra signals each set of words should bring. WIDE adds the
    // device currents, DEEP adds the node inside the subcircuit, and the two do not influence each
    // other.
    const struct {
        std::vector<std::string> args;
        bool currents;
        bool inner;
    } cases[] = {
        {{}, false, false},
        {{"WIDE"}, true, false},
        {{"DEEP"}, false, true},
        {{"WIDE", "DEEP"}, true, true},
    };
    for (const auto& c : cases) {
        // The first word is read only when there is one, so the trace says "plain" for the empty
        // list and "WIDE+DEEP" for both words.
        SCOPED_TRACE(c.args.size() ? c.args[0] + (c.args.size() > 1 ? "+" + c.args[1] : "")
                                   : "plain");
        XrezerRun run;
        const EngineTranscript& t =
            run.RunDeck(FrameDeck(ReadFixtureDeck("subcircuit_sweeps.cir")), c.args);
        ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "TEMPSWEEP", "PARAMSWEEP"}));
        const StreamPoint& op = t.Find("DCOP")->points.at(0);
        EXPECT_NEAR(op.Real("in"), 2.0, 1e-9);
        EXPECT_TRUE(op.Has("v1"));
        // Comparing with the flag tests both directions: the signal must be there when asked for
        // and must be absent otherwise.
        EXPECT_EQ(op.Has("d1.id"), c.currents);
        EXPECT_EQ(op.Has("r3.i"), c.currents);
        EXPECT_EQ(op.Has("x1.m"), c.inner);
        if (c.inner) {
            EXPECT_NEAR(op.Real("x1.m"), 1.0, 1e-6);
        }
        EXPECT_EQ(t.Find("TEMPSWEEP")->points.size(), 3u);
        const StreamAnalysis& sweep = *t.Find("PARAMSWEEP");
        ASSERT_EQ(sweep.points.size(), 2u);
        EXPECT_DOUBLE_EQ(sweep.points[1].index, 2000.0);
    }
}

TEST(Xrezer, AVectorNameTooLongForARecordIsLeftOutWithAWarning) {
    const std::string node(190, 'n');
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(
        FrameDeck("long name\nV1 in 0 DC 1\nR1 in " + node + " 1k\nR2 " + node + " 0 1k\n.op\n"));
    // The long node appears in two cards but is one vector, so one warning is expected.
    EXPECT_EQ(t.CountPrefix(">WARNING Vector name too long"), 1u);
    const StreamPoint& op = t.Find("DCOP")->points.at(0);
    EXPECT_EQ(op.values.size(), 2u);  // v(in) and i(v1)
    EXPECT_NEAR(op.Real("in"), 1.0, 1e-9);
    // The name is left out as a whole, so the records that are sent still decode and the session
    // ends as usual.
    EXPECT_EQ(t.badRecords, 0u);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, StopWhilePausedEndsWithAborted) {
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(ReadFixtureDeck("long_tran.cir"))));
    ASSERT_TRUE(run.Pause());
    // The paused engine has to keep reading its input; if it did not, the stop would go unseen and
    // Finish would run out of patience.
    run.Send("\n>STOP\n");
    const EngineTranscript& t = run.Finish();
    EXPECT_EQ(t.lines.back().rfind(">ABORTED", 0), 0u);
    EXPECT_TRUE(run.ExitStatus().exited);
}

TEST(Xrezer, APauseLongerThanTheIdleLimitStillResumes) {
    // The engine gives up on an analysis once ngspice has run nothing for
    // five seconds; a pause is no such silence, however long the user takes.
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(
        run, FrameDeck("Shorter transient\nV1 in 0 PULSE(0 1 0 1u 1u 0.5m 1m)\nR1 in out 1k\n"
                       "C1 out 0 100n\n.tran 20n 1m 0 20n\n")));
    ASSERT_TRUE(run.Pause());
    // The subject is the length: longer than the engine's five seconds.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    run.Send("\n>CONT\n");
    ASSERT_TRUE(run.ReadUntil(SessionEnded));
    run.CloseInput();
    const EngineTranscript& t = run.Finish();
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"TRAN"}));
    const StreamAnalysis& tran = *t.Find("TRAN");
    EXPECT_TRUE(tran.ended);
    ExpectRising(tran);
    // 1 ms in steps of at most 20 ns takes at least 50000 steps. The bound lies a little lower,
    // yet an analysis given up during the pause, after its first stretch of points, falls far
    // short of it.
    EXPECT_GT(tran.points.size(), 49000u);
    EXPECT_NEAR(tran.points.back().index, 1e-3, 1e-12);
}

TEST(Xrezer, AReaderThatFallsBehindLosesNothing) {
    // The engine fills the pipe and its own bounded buffer, then waits for
    // the reader instead of dropping output or growing without end.
    XrezerRun run;
    // Started without RunningPastTenPoints, because that helper reads, and here the reader has to
    // be behind from the very beginning.
    ASSERT_TRUE(run.StartInteractive());
    run.Send(FrameDeck(ReadFixtureDeck("long_tran.cir")));
    // Read nothing until the engine waits for the reader.
    EXPECT_TRUE(run.WaitUntilOutputWaits()) << "the kernel does not say";
    ASSERT_TRUE(run.ReadUntil(SessionEnded));
    run.CloseInput();
    const EngineTranscript& t = run.Finish();
    const StreamAnalysis& tran = *t.Find("TRAN");
    EXPECT_TRUE(tran.ended);
    // 4 ms over 199000 points is about 20 ns for each point, so output dropped in larger pieces
    // would show in the count even though the last point still arrived.
    EXPECT_GT(tran.points.size(), 199000u);
    EXPECT_NEAR(tran.points.back().index, 4e-3, 1e-12);
    EXPECT_EQ(t.badRecords, 0u);
}

}  // namespace

namespace {

// The rows of every list that opens with open and closes with close.
std::vector<std::string> ListRows(const StreamAnalysis& a, const std::string& open,
                                  const std::string& close) {
    std::vector<std::string> rows;
    bool inList = false;
    for (const std::string& line : a.lines) {
        // The marks switch the flag and are never rows themselves. Rows of several lists are
        // joined in order, and a list that is never closed runs on to the end of the analysis.
        if (line == open || line == close)
            inList = line == open;
        else if (inList)
            rows.push_back(line);
    }
    return rows;
}

// Event rows may never stand inside a data block: there the workbench would
// read them as value records.
void ExpectNoEventsInsidePoints(const StreamAnalysis& a) {
    bool inPoint = false;
    for (const std::string& line : a.lines) {
        // ">DATAB" carries the index on the same line, so only its beginning is compared. An
        // ">ENDDATA" that closes an event block finds the flag already down and changes nothing.
        if (line.rfind(">DATAB", 0) == 0) inPoint = true;
        if (line == ">ENDDATA") inPoint = false;
        EXPECT_FALSE(inPoint && (line == ">EVTDATA" || line == ">EVTDICT")) << a.name;
    }
}

TEST(Xrezer, EventsOfASweptPointFollowThatPoint) {
    // The workbench stores an event of a DC sweep at the point index of the
    // point last opened, so the events of each point must come after its
    // ">ENDDATA" and before the next ">DATAB".
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("mixed_gates_dc.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCTRCURVE"}));
    const StreamAnalysis& dc = *t.Find("DCTRCURVE");
    ExpectNoEventsInsidePoints(dc);
    ASSERT_EQ(dc.points.size(), 3u);
    EXPECT_EQ(dc.points[1].index, 2.5);
    // y is 1 at in = 0 and falls to 0 once in = 2.5 is read as high: the
    // event row carrying that fall follows point 2.5.
    std::map<std::string, std::string> indexOfName;
    // Event rows name a node by its index only, so the dictionary is turned round here to find the
    // index that belongs to y.
    for (const std::string& row : ListRows(dc, ">EVTDICT", ">ENDDICT")) {
        std::istringstream fields(row);
        std::string index, name;
        fields >> index >> name;
        indexOfName[name] = index;
    }
    ASSERT_EQ(indexOfName.count("y"), 1u);
    std::map<double, std::string> yAfterPoint;  // y's state given after each point
    // -1 lies below every swept value, so a row that came before the first point would be stored
    // under -1 and could not pass for an event of point 0.
    double lastPoint = -1;
    bool inEvents = false;
    for (const std::string& line : dc.lines) {
        if (line.rfind(">DATAB", 0) == 0) {
            lastPoint = std::strtod(line.c_str() + 6, nullptr);
        } else if (line == ">EVTDATA" || line == ">ENDDATA") {
            // The end of a data block lowers the flag as well, which it already is there, so one
            // branch serves both kinds of block.
            inEvents = line == ">EVTDATA";
        } else if (inEvents) {
            std::istringstream fields(line);
            std::string index, time, state;
            fields >> index >> time >> state;
            // A later row for the same point overwrites an earlier one, so the map keeps the state
            // in which y settled.
            if (index == indexOfName["y"]) yAfterPoint[lastPoint] = state;
        }
    }
    // A point without a row would give an empty string here and fail. The check for point 5 uses
    // count instead, because there the absence is what is wanted.
    EXPECT_EQ(yAfterPoint[0.0], "1s");
    EXPECT_EQ(yAfterPoint[2.5], "0s");
    EXPECT_EQ(yAfterPoint.count(5.0), 0u);  // no change at 5
    EXPECT_NEAR(dc.points[0].Real("out"), 5.0, 0.05);
    EXPECT_NEAR(dc.points[1].Real("out"), 0.0, 0.05);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, EventsNeverStandInsideAPoint) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("mixed_gates.cir")));
    // Without this the loop below would have nothing to check, and a run that produced no analysis
    // would pass.
    ASSERT_FALSE(t.analyses.empty());
    for (const StreamAnalysis& a : t.analyses) ExpectNoEventsInsidePoints(a);
    EXPECT_EQ(t.badRecords, 0u);
}

TEST(Xrezer, BatchOutputThatCannotBeWrittenStillEndsWithDone) {
    // A full disk must not leave the workbench polling "running" for ever.
    namespace fs = std::filesystem;
    // Every write to /dev/full fails as on a disk without room. Where the device does not exist,
    // the test has nothing to work with and is skipped.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    XrezerRun run;
    const fs::path folder = run.Folder();
    std::ofstream(folder / "ipcin.txt", std::ios::binary)
        << FrameDeck(ReadFixtureDeck("long_tran.cir"));
    std::ofstream(folder / "status.txt", std::ios::binary) << "PreRun";
    // The output name is made a link before the start, so the engine opens the full device under
    // its usual file name, while the status file beside it can still be written.
    fs::create_symlink("/dev/full", folder / "ipcout.txt");
    ASSERT_TRUE(run.Start({"-ipc", "BATCH", "0"}));
    run.CloseInput();
    run.Finish();
    EXPECT_TRUE(run.ExitStatus().exited);
    // The failure shows in the exit code only: the status still says "done", since that word ends
    // the polling.
    EXPECT_NE(run.ExitStatus().code, 0);
    std::ifstream status(folder / "status.txt");
    std::string word;
    std::getline(status, word);
    EXPECT_EQ(word, "done");
}

}  // namespace

namespace {

// Searching backwards from position 0 can match only at the start of the line, so a prefix found
// further inside does not count. The lines keep their order, which callers use to compare whole
// lists.
std::vector<std::string> LinesWithPrefix(const EngineTranscript& t, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : t.lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The map is sorted by name, so the list does not depend on the order in which the records
// arrived, and two points can be compared directly.
std::vector<std::string> NamesAt(const StreamPoint& p) {
    std::vector<std::string> names;
    for (const auto& [name, value] : p.values) names.push_back(name);
    return names;
}

TEST(Xrezer, RecordsCarryTheDecksOwnNames) {
    // Numbered and named nodes by their deck names, a source's current by
    // the source's name: the workbench makes the signal names from them.
    XrezerRun run;
    const EngineTranscript& t =
        run.RunDeck(FrameDeck("divider\nV1 1 0 1\nR1 1 n2 1k\nR2 n2 0 1k\nL1 n2 3 1u\nR3 3 0 1e9\n"
                              ".op\n.ac lin 2 1 2\n.tran 1u 2u\n"));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "AC", "TRAN"}));
    EXPECT_EQ(t.badRecords, 0u);
    // The names have to be the same at each point of all three analyses, although the AC values
    // are complex and the others real. Digits sort before letters, hence "1" and "3" first.
    for (const StreamAnalysis& a : t.analyses) {
        SCOPED_TRACE(a.name);
        ASSERT_FALSE(a.points.empty());
        for (const StreamPoint& p : a.points)
            ASSERT_EQ(NamesAt(p), (std::vector<std::string>{"1", "3", "l1", "n2", "v1"}));
    }
    const StreamPoint& op = t.Find("DCOP")->points.at(0);
    EXPECT_NEAR(op.Real("1"), 1.0, 1e-9);
    EXPECT_NEAR(op.Real("n2"), 0.5, 1e-6);
    // 1 V over 2 k drives 0.5 mA. A source's current counts as positive when it flows into its
    // plus terminal, so a source that delivers shows a negative value. The branch through R3 takes
    // only about 0.5 nA, well within the tolerance.
    EXPECT_NEAR(op.Real("v1"), -0.5e-3, 1e-8);
}

TEST(Xrezer, AModelWarningStaysAWarning) {
    // The workbench raises its log window on every error line; the lines
    // that go with a warning must not do that.
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("model_warning.cir")));
    EXPECT_TRUE(LinesWithPrefix(t, ">ERR").empty());
    const std::vector<std::string> warnings = LinesWithPrefix(t, ">WARNING");
    // Said once although each analysis loads the circuit anew.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            ">WARNING Warning: Model issue on line 5 :",
                            ">WARNING .model dm d is=1e-14 foo=3 bar=2 ...",
                            ">WARNING unrecognized parameter (foo) - ignored",
                            ">WARNING unrecognized parameter (bar) - ignored",
                        }));
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"DCOP", "DCTRCURVE"}));
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, AFailedTransientNamesItsCause) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("no_convergence.cir")));
    bool named = false;
    // Both texts have to stand in one line, so that the cause and the node it concerns are
    // reported together.
    for (const std::string& line : LinesWithPrefix(t, ">ERR"))
        if (line.find("Timestep too small") != std::string::npos &&
            line.find("trouble with node \"b\"") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    // Lines in which the library names its own inner routine are of no use to the user and must
    // not get into the stream.
    for (const std::string& line : t.lines)
        EXPECT_EQ(line.find("* doAnalyses"), std::string::npos) << line;
    // The points up to the failure were delivered.
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"TRAN"}));
    EXPECT_GT(t.Find("TRAN")->points.size(), 10u);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, AVeryLongDeckLineIsEchoedOnceAndCut) {
    // Two million characters on one card, while no line of the answer may reach 1000, so the
    // quotation has to be cut.
    const std::string garbage(2'000'000, 'x');
    XrezerRun run;
    const EngineTranscript& t =
        run.RunDeck(FrameDeck("long line\nV1 1 0 1\nR1 1 0 1k " + garbage + "\n.op\n"));
    size_t quoted = 0;
    for (const std::string& line : t.lines) {
        EXPECT_LT(line.size(), 1000u);
        // The deck writes R1, but the quotation comes back in lower case, so the search text is in
        // lower case too.
        if (line.find("r1 1 0 1k xxxx") != std::string::npos) {
            ++quoted;
            // A cut line has to say that it was cut. The line holds the search text, so it is long
            // enough for its last four characters to be taken.
            EXPECT_EQ(line.substr(line.size() - 4), " ...");
        }
    }
    EXPECT_EQ(quoted, 1u);
    EXPECT_TRUE(t.HasPrefix(">ERR"));
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

}  // namespace

namespace {

// Whether any process on the machine carries text in its command line.
bool AProcessRuns(const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The forms with an error code are used because entries may vanish during the walk; an error
    // ends the loop instead of throwing, and the result is then false.
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // A process may end while it is read: then it runs nothing.
        std::string cmdline;
        const int fd = open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        // Entries that are not processes have no cmdline file and are passed over, just like
        // processes that have ended.
        if (fd < 0) continue;
        char chunk[4096];
        ssize_t n;
        // Files under /proc do not tell their length beforehand, so this reads on until nothing
        // more comes.
        while ((n = read(fd, chunk, sizeof chunk)) > 0)
            cmdline.append(chunk, static_cast<size_t>(n));
        close(fd);
        // The kernel separates arguments with zero bytes. Turning them into blanks lets "sleep
        // 7.25" match a program started with those as two arguments.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(text) != std::string::npos) return true;
    }
    return false;
}

// The search goes on one character after each place it has replaced, so the text put in must not
// itself hold what.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        text.replace(at, what.size(), with);
    return text;
}

TEST(Xrezer, ADeckRunsNoCommands) {
    // FOLDER stands for the run's own folder; "sleep 7.25" is the marker of
    // a program that would outlive the engine.
    const struct {
        const char* name;
        const char* commands;  // in the deck, or in the included file
        const char* quoted;    // how the error names the card
    } forms[] = {
        {"block",
         ".control\nshell touch FOLDER/made\nshell sleep 7.25 &\nwrite FOLDER/made\n.endc\n",
         ".control ... .endc"},
        {"command comment", "*# shell touch FOLDER/made\n", "*# shell touch FOLDER/made"},
        {"background command comment", "*# shell sleep 7.25 &\n", "*# shell sleep 7.25 &"},
        {"block that runs before the circuit", ".control\npre_shell touch FOLDER/made\n.endc\n",
         ".control ... .endc"},
    };
    for (const auto& form : forms) {
        // Where the commands stand: in the deck, in an included file, in a
        // library section.
        for (const char* file : {"", "cmds.inc", "cmds.lib"}) {
            // An empty name stands for the deck itself. It also leaves out the "(in ...)" part of
            // the trace and of the expected message.
            const std::string where = file;
            SCOPED_TRACE(std::string(form.name) + (where.empty() ? "" : ", in " + where));
            XrezerRun run;
            const std::string folder = run.Folder();
            // The commands get the full path of the folder, so the file would appear where the
            // test looks for it, whichever directory a command ran in.
            const std::string commands = Replaced(form.commands, "FOLDER", folder);
            std::string deck = "commands\nV1 1 0 1\nR1 1 0 1k\n.op\n";
            if (where == "cmds.inc") {
                // The file is closed at the end of the statement, before the run starts. The deck
                // names it without a path, and the engine finds it because it works in this
                // folder.
                std::ofstream(std::filesystem::path(folder) / where) << commands;
                deck += ".include cmds.inc\n";
            } else if (where == "cmds.lib") {
                // The commands stand inside the section that the deck asks for, so they are in the
                // part of the library that really gets read.
                std::ofstream(std::filesystem::path(folder) / where) << ".lib parts\n"
                                                                     << commands << ".endl\n";
                deck += ".lib cmds.lib parts\n";
            } else {
                deck += commands;
            }
            const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
            const std::vector<std::string> errors = LinesWithPrefix(t, ">ERR");
            // One error for each form, although a block has several lines: a block is reported as
            // a whole, and a command comment by its own text.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], ">ERR A deck may not run commands; left out: " +
                                     Replaced(form.quoted, "FOLDER", folder) +
                                     (where.empty() ? "" : " (in " + where + ")"));
            // Two traces are looked for: the file that touch or write would make, and the
            // background program, which would still be running now because it sleeps for more than
            // seven seconds.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "made"));
            EXPECT_FALSE(AProcessRuns("sleep 7.25"));
            // The circuit itself still runs.
            ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP"}));
            EXPECT_NEAR(t.Find("DCOP")->points.at(0).Real("1"), 1.0, 1e-9);
            EXPECT_EQ(t.lines.back(), ">ENDSESSION");
        }
    }
}

TEST(Xrezer, AnIncludedFileThatCannotBeReadIsNamed) {
    XrezerRun run;
    const EngineTranscript& t =
        run.RunDeck(FrameDeck("missing include\nV1 1 0 1\n.include nowhere.inc\n.op\n"));
    // The message has to hold the file name as written in the deck and the system's reason for the
    // failure.
    EXPECT_EQ(LinesWithPrefix(t, ">ERR"),
              (std::vector<std::string>{
                  ">ERR Cannot read the included file nowhere.inc: No such file or directory"}));
    // A circuit with a part missing must not be simulated at all, even though the .op card itself
    // could be read.
    EXPECT_TRUE(t.analyses.empty());
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, ModelsFromAnIncludedLibrarySection) {
    XrezerRun run;
    // Both sections define R2, with different values, so the voltage shows which one was taken.
    std::ofstream(std::filesystem::path(run.Folder()) / "parts.lib")
        << ".lib low\nR2 1 0 1k\n.endl\n.lib high\nR2 1 0 3k\n.endl\n";
    const EngineTranscript& t =
        run.RunDeck(FrameDeck("library\nI1 0 1 1m\n.lib parts.lib high\n.op\n"));
    EXPECT_TRUE(LinesWithPrefix(t, ">ERR").empty());
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"DCOP"}));
    // 1 mA through 3 k gives 3 V. The section low would give 1 V, and both sections together 0.75
    // V.
    EXPECT_NEAR(t.Find("DCOP")->points.at(0).Real("1"), 3.0, 1e-9);
}

}  // namespace

namespace {

// Every point opened was closed and carries the same names as the first.
void ExpectWholePoints(const EngineTranscript& t) {
    EXPECT_EQ(t.badRecords, 0u);
    for (const StreamAnalysis& a : t.analyses) {
        SCOPED_TRACE(a.name);
        size_t opened = 0, closed = 0;
        bool inPoint = false;
        for (const std::string& line : a.lines) {
            if (line.rfind(">DATAB", 0) == 0) {
                ++opened;
                inPoint = true;
            } else if (line == ">ENDDATA" && inPoint) {
                ++closed;
                inPoint = false;
            }
        }
        // A point cut off at the end leaves opened one ahead, and so does a second ">DATAB" that
        // comes before the first point was closed.
        EXPECT_EQ(opened, closed);
        // front() is reached only inside the loop, so an analysis without points is accepted.
        for (const StreamPoint& p : a.points)
            ASSERT_EQ(NamesAt(p), NamesAt(a.points.front())) << p.index;
    }
}

// The deck without the line that holds text.
std::string WithoutLine(std::string deck, const std::string& text) {
    // The cut runs from the text found up to and including the newline, so text has to be the
    // beginning of its line; otherwise the part before it would stay and join the next line. A
    // deck without the text comes back unchanged.
    const size_t at = deck.find(text);
    if (at == std::string::npos) return deck;
    return deck.erase(at, deck.find('\n', at) + 1 - at);
}

// The analyses of got other than the one lost are those of expected, whole
// and value for value.
void ExpectSameAnalyses(const EngineTranscript& got, const EngineTranscript& expected,
                        const std::string& lost) {
    // Only names other than the lost one are collected, so the helper accepts that analysis
    // whether it was begun or not.
    std::vector<std::string> names;
    for (const std::string& name : got.Names())
        if (name != lost) names.push_back(name);
    // This ASSERT makes sure that the Find below succeeds. Find returns the first analysis of a
    // name, so the decks compared here should use each name once.
    ASSERT_EQ(names, expected.Names());
    for (const StreamAnalysis& want : expected.analyses) {
        SCOPED_TRACE(want.name);
        const StreamAnalysis& a = *got.Find(want.name);
        EXPECT_TRUE(a.ended);
        ASSERT_EQ(a.points.size(), want.points.size());
        for (size_t i = 0; i < a.points.size(); ++i) {
            // Compared without a tolerance: a fresh worker calculates from the same deck and has
            // to reach the same numbers.
            EXPECT_EQ(a.points[i].index, want.points[i].index) << i;
            EXPECT_EQ(a.points[i].values, want.points[i].values) << i;
        }
    }
}

// The library dies in an AC sensitivity between other analyses: only that
// analysis is lost. The others run on in a fresh worker and give what they
// give without it, and the log names the analysis that was lost, once.
TEST(Xrezer, ACrashInTheLibraryLosesOnlyThatAnalysis) {
    const std::string deck = ReadFixtureDeck("bjt_sens_midway.cir");
    const std::string card = ".sens v(2) ac dec 1 1k 1k";
    XrezerRun plain;
    const EngineTranscript& expected = plain.RunDeck(FrameDeck(WithoutLine(deck, card)));
    // This also guards the setup: if the card did not match the text of the fixture, nothing would
    // be cut out, and the reference run would not give this clean list.
    ASSERT_EQ(expected.Names(), (std::vector<std::string>{"DCOP", "DCTRCURVE", "AC"}));
    ASSERT_FALSE(expected.HasPrefix(">ERR"));

    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    ExpectSameAnalyses(t, expected, "SENSAC");
    // A result the library began before it died is completed empty.
    if (const StreamAnalysis* lost = t.Find("SENSAC")) {
        EXPECT_TRUE(lost->ended);
        EXPECT_TRUE(lost->points.empty());
    }
    ExpectWholePoints(t);
    const std::vector<std::string> errors = LinesWithPrefix(t, ">ERR");
    // One error only, so neither the crash nor its effect on the following analyses is reported a
    // second time.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // Only the beginning is fixed, because the reason in the brackets depends on how the library
    // failed. The card and the consequence are checked separately.
    EXPECT_EQ(errors[0].rfind(">ERR The ngspice library failed (", 0), 0u) << errors[0];
    EXPECT_NE(
        errors[0].find("in the analysis " + card + "; this analysis is lost, the others go on."),
        std::string::npos)
        << errors[0];
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    EXPECT_FALSE(t.HasPrefix(">ABORTED"));
    EXPECT_TRUE(run.ExitStatus().exited);
    EXPECT_EQ(run.ExitStatus().code, 0);
}

// The library dies in the deck's last analysis: what came before arrived
// whole, and the session ends as a session does.
TEST(Xrezer, ACrashInTheLastAnalysisStillEndsTheSession) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("bjt_dc_sens.cir")));
    // At least two rather than exactly two: the analysis that dies may have been begun already,
    // and then stands in the list as a third, completed one.
    ASSERT_GE(t.analyses.size(), 2u);
    EXPECT_EQ(t.analyses[0].name, "DCOP");
    EXPECT_EQ(t.analyses[1].name, "DCTRCURVE");
    for (const StreamAnalysis& a : t.analyses) EXPECT_TRUE(a.ended) << a.name;
    EXPECT_EQ(t.analyses[1].points.size(), 3u);
    ExpectWholePoints(t);
    ASSERT_GE(t.lines.size(), 2u);
    // The error has to be the line directly before the end of the session, so nothing is sent
    // between the crash and the normal ending.
    const std::string& error = t.lines[t.lines.size() - 2];
    EXPECT_EQ(error.rfind(">ERR The ngspice library failed (", 0), 0u) << error;
    // The sentence stops after "lost.", without the part about the others going on, because no
    // analysis follows this one.
    EXPECT_NE(error.find("in the analysis .sens v(2); this analysis is lost."), std::string::npos)
        << error;
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
    EXPECT_FALSE(t.HasPrefix(">ABORTED"));
}

// After the library died, the workbench's controls reach the worker that
// goes on: a stop ends its transient.
TEST(Xrezer, TheWorkerThatGoesOnAfterACrashTakesTheControls) {
    // The failing card stands before the transient. 40 ms in steps of at most 20 ns is at least
    // two million steps, so the transient is certain to be still at work when the controls arrive.
    const std::string deck =
        "crash, then a long transient\n"
        "v1 1 0 pulse(0 1 0 1u 1u 0.5m 1m) ac 1\n"
        "r1 1 2 1k\n"
        "q1 2 2 0 qn\n"
        "c1 2 0 100n\n"
        ".model qn npn bf=80\n"
        ".sens v(2) ac dec 1 1k 1k\n"
        ".tran 20n 40m 0 20n\n";
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(deck)));
    // Shows that the crash has already happened, so the pause and the stop below are answered by
    // the worker that took over.
    ASSERT_TRUE(run.Transcript().HasPrefix(">ERR The ngspice library failed ("));
    ASSERT_TRUE(run.Pause());
    run.Send("\n>STOP\n");
    const EngineTranscript& t = run.Finish();
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.back(), ">ABORTED");
    const StreamAnalysis* tran = t.Find("TRAN");
    ASSERT_NE(tran, nullptr);
    // A last point before 40 ms proves that the stop cut the transient short.
    EXPECT_LT(tran->points.back().index, 40e-3);
    ExpectWholePoints(t);
}

// An analysis that fails in the middle of the deck loses only itself: its
// result is completed with the points it got, the log names it, and the
// next analysis runs.
TEST(Xrezer, AFailedAnalysisInTheMiddleOfTheDeckLosesOnlyItself) {
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(ReadFixtureDeck("failure_midway.cir")));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"TRAN", "TRAN"}));
    // Both analyses are called TRAN, so they are told apart by their position: 0 is the failed
    // one, 1 the one after it.
    const StreamAnalysis& failed = *t.Find("TRAN", 0);
    const StreamAnalysis& next = *t.Find("TRAN", 1);
    EXPECT_TRUE(failed.ended);
    EXPECT_GT(failed.points.size(), 10u);
    // The card asks for 10 us, so a last point before that shows that the analysis broke off. It
    // must still have been closed, with more than ten points kept.
    EXPECT_LT(failed.points.back().index, 10e-6);
    EXPECT_TRUE(next.ended);
    ExpectRising(next);
    EXPECT_NEAR(next.points.back().index, 0.3e-6, 1e-12);
    ExpectWholePoints(t);
    const std::vector<std::string> errors = LinesWithPrefix(t, ">ERR");
    // Searched among all the errors instead of compared with the whole list, since the cause of
    // the failure may be reported in a line of its own.
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        ">ERR The analysis .tran 1n 10u uic failed; the others go on."),
              errors.end())
        << ::testing::PrintToString(errors);
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");
}

TEST(Xrezer, ATerminatedEngineEndsOnAUnitBoundary) {
    // Both signals that ask a program to end get the same treatment as a stop: the points begun
    // are finished, ">ABORTED" is the last line, and no error is reported.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        XrezerRun run;
        ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(ReadFixtureDeck("long_tran.cir"))));
        run.Signal(signal);
        const EngineTranscript& t = run.Finish();
        ASSERT_FALSE(t.lines.empty());
        EXPECT_EQ(t.lines.back(), ">ABORTED");
        EXPECT_FALSE(t.HasPrefix(">ERR"));
        // A record or a point cut in half by the signal would show up here as a bad record, as an
        // unclosed point or as a point with fewer names than the first.
        ExpectWholePoints(t);
        EXPECT_GE(t.TotalPoints(), 10u);
        EXPECT_TRUE(run.ExitStatus().exited);
    }
}

// Processes working in folder (the engine and its worker run there).
size_t ProcessesIn(const std::string& folder) {
    namespace fs = std::filesystem;
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        // The cwd entry is a link to the directory a process works in. Where it cannot be read the
        // result is an empty path, which matches no folder, so processes of other users are simply
        // not counted.
        if (fs::read_symlink(entry.path() / "cwd", ignored) == fs::path(folder)) ++n;
    }
    return n;
}

TEST(Xrezer, NoWorkerOutlivesAKilledEngine) {
    // Even a SIGKILL, which the engine cannot answer, takes its worker along.
    XrezerRun run;
    ASSERT_TRUE(RunningPastTenPoints(run, FrameDeck(ReadFixtureDeck("long_tran.cir"))));
    // Two are the engine and its worker. The test itself works elsewhere and is not counted.
    // Without this check the later count of 0 could also be true because there never was a worker.
    EXPECT_EQ(ProcessesIn(run.Folder()), 2u);
    run.Signal(SIGKILL);
    run.Finish();
    // The kernel ends the worker as its parent dies.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesIn(run.Folder()) == 0; },
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }))
        << ProcessesIn(run.Folder()) << " left";
}

}  // namespace

namespace {

TEST(Xrezer, ACrashInBatchModeLosesOnlyThatAnalysisAndSaysDone) {
    namespace fs = std::filesystem;
    XrezerRun run;
    const fs::path folder = run.Folder();
    // The deck of the interactive crash test is used again, so both modes are held to the same
    // result.
    std::ofstream(folder / "ipcin.txt", std::ios::binary)
        << FrameDeck(ReadFixtureDeck("bjt_sens_midway.cir"));
    std::ofstream(folder / "status.txt", std::ios::binary) << "PreRun";
    ASSERT_TRUE(run.Start({"-ipc", "BATCH", "0"}));
    run.CloseInput();
    run.Finish();
    std::ifstream out(folder / "ipcout.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    std::vector<std::string> begun, errors;
    for (const std::string& line : lines) {
        // The analysis that dies is left out because it may or may not have been begun when the
        // library failed; the other three have to be there in order.
        if (line.rfind(">BEGINANAL_", 0) == 0 && line != ">BEGINANAL_SENSAC") begun.push_back(line);
        if (line.rfind(">ERR", 0) == 0) errors.push_back(line);
    }
    EXPECT_EQ(begun, (std::vector<std::string>{">BEGINANAL_DCOP", ">BEGINANAL_DCTRCURVE",
                                               ">BEGINANAL_AC"}));
    // Here all starts count, the failed analysis included: if it was begun, it has to be closed as
    // well, so the numbers of starts and ends agree either way.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ">ENDANAL"),
              std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                  return line.rfind(">BEGINANAL_", 0) == 0;
              }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(">ERR The ngspice library failed (", 0), 0u) << errors[0];
    EXPECT_EQ(lines.back(), ">ENDSESSION");
    std::ifstream status(folder / "status.txt");
    std::string word;
    std::getline(status, word);
    // The crash must not keep the status from being written, or whoever polls the file would wait
    // without end.
    EXPECT_EQ(word, "done");
}

}  // namespace
