// The phase-locked loop generated from figures: its text, the choice of
// loop filter, the amplitude it refuses, and the loop run by the engine,
// free and locked to an input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Behavior_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::HasSubstr;
using Settings = std::vector<std::pair<int, const char*>>;

// Settings are applied in order, so a later pair with the same number replaces an earlier one, and
// numbers not given keep the model's defaults.
std::string PllText(const Settings& settings, const std::string& name = "pll") {
    Held<CParamMacroBehavior> model(MakeBehavior<CParamMacroBehavior>(46));
    if (model.get() == nullptr) return {};
    model->m_modelName = name;
    for (const auto& [id, value] : settings) model->SetParamText(id, value);
    return model->GetSubcktText(0);
}

// The lines between the phase detector's buffer and the oscillator's drive.
std::string FilterLines(const std::string& text) {
    // Both marks are fixed lines of the generated text, so changing the E3 or BE4 line there
    // breaks this helper. The result is empty if either mark is missing.
    const std::string from = "E3 107 0 106 0 1\r\n";
    const size_t start = text.find(from);
    const size_t end = text.find("  \r\nBE4 ");
    if (start == std::string::npos || end == std::string::npos) return {};
    return text.substr(start + from.size(), end - start - from.size());
}

constexpr const char* kFilterMessage =
    "At least one, and only one filter type can be chosen.  Setting filter type to passive "
    "simple RC low-pass by default.";

TEST(PllText, DefaultsByteForByte) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    // The oscillator runs between the two SQUARE switches. While the square at 117 is positive the
    // triangle at 115 rises; above +0.5, the VH figure, SDN closes and BSQ turns negative, and the
    // triangle falls until SUP closes below -0.5. VKICK holds 1 V for the first microsecond, which
    // closes SUP and starts the cycle.
    const std::string expected =
        "* Analog Phase Locked Loop Macromodel *\r\n"
        "* 101 = Input node\r\n"
        "* 107 = Phase detector output\r\n"
        "* 108 = Loop filter output\r\n"
        "* 115 = Frequency output (Triangle Wave)\r\n"
        "* 117 = Frequency output (Sqaure wave)\r\n"
        "  \r\n"
        ".SUBCKT my_pll 101 107 108 115 117\r\n"
        "RIN 101 0 1.000000e+00\r\n"
        "BE1 102 0 V=0 + 10e6 * V(101) + -1e-11 * V(103)\r\n"
        "R1 102 103 1T\r\n"
        "C1 103 0 1F\r\n"
        "D1 103 104 SWITCH\r\n"
        "V1 104 0 DC=10\r\n"
        "D2 105 103 SWITCH\r\n"
        "V2 105 0 DC=-10\r\n"
        "BE2 106 0 V=0 + 1.570796e-01 * V(103) * V(117)\r\n"
        "R2 106 0 1\r\n"
        "  \r\n"
        "E3 107 0 106 0 1\r\n"
        "RFILTER 107 108 1.000000e+00\r\n"
        "CFILTER 108 0 1.000000e+00\r\n"
        "  \r\n"
        "BE4 109 0 V = 2.000000e+00 + 3.183099e-01 * V(108)\r\n"
        "R3 109 110 1\r\n"
        "D3 110 111 SWITCH\r\n"
        "V3 111 0 DC=1.000000e+00\r\n"
        "D4 112 110 SWITCH\r\n"
        "V4 112 0 DC=-1.000000e+00\r\n"
        "BE5 113 0 V = -1.000000e+00 * V(110) * V(117)\r\n"
        "RTIME 113 114 1.000000e+00\r\n"
        "CTIME 114 115 1.000000e+00\r\n"
        "R4 114 0 1MEG\r\n"
        "E6 115 0 114 0 100MEG\r\n"
        "VKICK 120 0 PWL(0 0 1n 1.000000e+00 1u 1.000000e+00 1.001u 0)\r\n"
        "BE7 121 0 V = V(120) - V(115)\r\n"
        "VON 122 0 DC=1\r\n"
        "SUP 122 123 121 0 SQUARE\r\n"
        "RUP 123 0 1\r\n"
        "SDN 122 124 115 0 SQUARE\r\n"
        "RDN 124 0 1\r\n"
        "BSQ 117 0 V = 1.000000e+00 * (V(123) - V(124))\r\n"
        ".MODEL SQUARE SW(VT=0 VH=5.000000e-01 RON=1e-6 ROFF=1e12)\r\n"
        ".MODEL SWITCH D(N=0.001)\r\n"
        ".ENDS my_pll\r\n";
    // The blank in the name must come out as an underscore in .SUBCKT and .ENDS alike, because
    // SPICE splits a line into words at blanks.
    EXPECT_EQ(PllText({}, "my pll"), expected);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(GlobalErrorFlag, 0);
}

// The message field tells whether the choice of filter must be reported to the user; lines holds
// the filter expected in the text in either case.
struct FilterCase {
    const char* label;
    Settings flags;
    bool message;
    const char* lines;
};
class PllFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PllFilter, OneKindIsWrittenBetweenTheBlankLines) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    const std::string text = PllText(GetParam().flags);
    EXPECT_EQ(FilterLines(text), GetParam().lines) << text;
    if (GetParam().message) {
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{kFilterMessage});
    } else {
        EXPECT_TRUE(ui.Texts().empty());
    }
    // The text is still written.
    EXPECT_EQ(GlobalErrorFlag, 0);
}

// Expected both for the default filter and as the fallback after a choice that was reported.
constexpr const char* kSimpleLines =
    "RFILTER 107 108 1.000000e+00\r\nCFILTER 108 0 1.000000e+00\r\n";

// Parameters 13 to 16 choose the simple, lag-lead, active and ideal filter, in that order. Four
// times FALSE falls back to the simple one without a message, while two or three at once fall back
// with one. The lag-lead row shows where the figures go: 2k, 3k and 1u from parameters 2, 3 and 4
// become RFILTER1, RFILTER2 and CFILTER.
INSTANTIATE_TEST_SUITE_P(
    Table, PllFilter,
    ::testing::Values(
        FilterCase{"defaults", {}, false, kSimpleLines},
        FilterCase{"all given false",
                   {{13, "FALSE"}, {14, "FALSE"}, {15, "FALSE"}, {16, "FALSE"}},
                   false,
                   kSimpleLines},
        FilterCase{"simple and ideal", {{13, "TRUE"}, {16, "TRUE"}}, true, kSimpleLines},
        FilterCase{"lag-lead alone",
                   {{13, "FALSE"}, {14, "TRUE"}, {2, "2k"}, {3, "3k"}, {4, "1u"}},
                   false,
                   "RFILTER1 107 108 2.000000e+03\r\nRFILTER2 108 999 3.000000e+03\r\n"
                   "CFILTER 999 0 1.000000e-06\r\n"},
        // The simple filter's default does not count once another is given.
        FilterCase{"active alone",
                   {{15, "TRUE"}},
                   false,
                   "RFITLER1 107 998 1.000000e+00\r\nRFILTER2 998 999 1.000000e+00\r\n"
                   "CFILTER 999 108 1.000000e+00\r\nROP 998 0 100MEG\r\n"
                   "EOP 108 0 998 0 -100MEG\r\n"},
        FilterCase{"ideal alone",
                   {{13, "FALSE"}, {16, "TRUE"}},
                   false,
                   "RFILTER 107 999 1.000000e+00\r\nCFILTER 999 108 1.000000e+00\r\n"
                   "ROP 999 0 100MEG\r\nEOP 108 0 999 0 -100MEG\r\n"},
        FilterCase{"three given", {{14, "TRUE"}, {15, "TRUE"}, {16, "TRUE"}}, true, kSimpleLines}));

TEST(PllText, ZeroSquareAmplitudeIsRefused) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    // A refusal gives no text and sets the global error flag, unlike a bad choice of filter, which
    // shows a message and still writes the model.
    EXPECT_EQ(PllText({{8, "0"}}), "");
    EXPECT_EQ(GlobalErrorFlag, 1);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Device pll: SWAmp, the amplitude of the square wave, must "
                                       "not be zero.  Aborting function"});
    // The flag is global, so it is cleared for whatever runs next.
    GlobalErrorFlag = 0;
}

// ---- the engine runs the loop ---------------------------------------------------------------

// A 1 kHz oscillator with a 2 V triangle and a 1 V square; the loop's
// capture range is Apd x Avco / 4, about 314 Hz around it.
const Settings kLoop{{2, "1k"}, {4, "1u"}, {5, "1"},   {6, "1256.637"}, {7, "2"},
                     {8, "1"},  {9, "1k"}, {10, "1k"}, {11, "100n"},    {12, "1"}};

// The input line comes without a line end, because one is added before X1, while control must end
// with one, because .endc follows directly. The nodes of X1 match the subcircuit's ports by order:
// input, detector, filter, triangle, square.
BatchRun RunLoop(const std::string& input, const std::string& control,
                 const Settings& filter = {}) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    Settings settings = kLoop;
    // Appended last, so a test's own filter figures win over those in kLoop.
    settings.insert(settings.end(), filter.begin(), filter.end());
    const std::string model = PllText(settings);
    EXPECT_EQ(GlobalErrorFlag, 0);
    return RunEngineBatch("* phase-locked loop\r\n" + model + input +
                              "\r\nX1 in pd lf tri sq pll\r\n.control\r\n" + control +
                              ".endc\r\n.end\r\n",
                          "pll");
}

TEST(PllEngine, RunsFreeAtItsFrequencyWithItsAmplitudes) {
    // Rises 5 and 15 are ten periods apart, and the extremes are taken from 5 ms on, so the start
    // of the oscillation does not count.
    const BatchRun run =
        RunLoop("VIN in 0 0",
                "tran 1u 20m 0 1u\r\n"
                "meas tran t1 when v(tri)=0 rise=5\r\nmeas tran t2 when v(tri)=0 rise=15\r\n"
                "let period = (t2 - t1) / 10\r\nprint period\r\n"
                "meas tran thi max v(tri) from=5m\r\nmeas tran tlo min v(tri) from=5m\r\n"
                "meas tran shi max v(sq) from=5m\r\nmeas tran slo min v(sq) from=5m\r\n");
    EXPECT_NEAR(MeasuredValue(run.output, "period"), 1e-3, 1e-5) << run.output;
    const double swing = MeasuredValue(run.output, "thi") - MeasuredValue(run.output, "tlo");
    // The triangle's 2 V is measured from peak to peak, whereas the square's 1 V is a peak: it
    // swings from -1 to 1.
    EXPECT_NEAR(swing, 2.0, 0.04) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "shi"), 1.0, 0.01) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "slo"), -1.0, 0.01) << run.output;
}

// The input is a frequency in hertz, and the filter settings are added to those of kLoop.
struct LockCase {
    const char* label;
    double input;
    Settings filter;
};
class PllLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(PllLock, FollowsAnInputInsideTheCaptureRange) {
    // At 1100 Hz the run lasts 44 / 1100 = 0.04 s, and the twenty periods measured take about 18.2
    // ms once the loop has locked.
    const double f = GetParam().input;
    const std::string input = "VIN in 0 SIN(0 1 " + std::to_string(f) + ")";
    // Forty-four periods of the input; rises 22 to 42 are the last twenty.
    const BatchRun run = RunLoop(input,
                                 "tran 1u " + std::to_string(44 / f) +
                                     " 0 1u\r\n"
                                     "meas tran t1 when v(tri)=0 rise=22\r\n"
                                     "meas tran t2 when v(tri)=0 rise=42\r\n"
                                     "let mean = 20 / (t2 - t1)\r\nprint mean\r\n",
                                 GetParam().filter);
    // Half a per cent of 1100 Hz is 5.5 Hz, far less than the 100 Hz by which a loop still running
    // free at 1 kHz would miss.
    EXPECT_NEAR(MeasuredValue(run.output, "mean"), f, 0.005 * f) << run.output;
}

// 1400 Hz is 400 Hz from the centre, beyond the capture range of 1256.637 / 4, about 314 Hz. The
// mean has to stay around the loop's own 1 kHz, so the limits of 700 and 1300 are wide but still
// exclude the input's frequency.
TEST(PllEngine, DoesNotFollowAnInputOutsideTheCaptureRange) {
    const BatchRun run = RunLoop("VIN in 0 SIN(0 1 1400)",
                                 "tran 1u 40m 0 1u\r\n"
                                 "meas tran t1 when v(tri)=0 rise=10\r\n"
                                 "meas tran t2 when v(tri)=0 rise=30\r\n"
                                 "let mean = 20 / (t2 - t1)\r\nprint mean\r\n");
    const double mean = MeasuredValue(run.output, "mean");
    EXPECT_LT(mean, 1300.0) << run.output;
    EXPECT_GT(mean, 700.0) << run.output;
}

// The inputs lie 100 or 200 Hz from the centre, inside the range of about 314 Hz. The lag-lead row
// keeps the 1k and 1u of kLoop and adds 300 as its second resistor.
INSTANTIATE_TEST_SUITE_P(
    Table, PllLock,
    ::testing::Values(LockCase{"above", 1100.0, {}}, LockCase{"below", 900.0, {}},
                      LockCase{"near the edge", 1200.0, {}},
                      LockCase{"lag-lead", 1100.0, {{13, "FALSE"}, {14, "TRUE"}, {3, "300"}}},
                      // The active filter inverts: the loop locks on the
                      // detector's other slope.
                      LockCase{"active", 900.0, {{13, "FALSE"}, {15, "TRUE"}, {3, "1k"}}}));

}  // namespace
