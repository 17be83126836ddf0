// Models generated from figures for a piecewise-linear curve, a peak
// detector, a sample-and-hold, a Schmitt trigger and noise sources: their
// registration, their texts, the inputs they refuse, and the texts run by
// the engine, alone and in a circuit's deck.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Behavior_support.h"
#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "analysis/CircuitDeck.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CktDoc.h"
#include "partsdb/BehaviorTemplate.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::HasSubstr;
using SignalSettings = std::vector<std::pair<int, const char*>>;

// The model's text for the settings, as a deck build asks for it.
std::string TextOf(ModelClass code, const std::string& name, const SignalSettings& settings) {
    Held<CParamMacroBehavior> model(MakeBehavior<CParamMacroBehavior>(code));
    if (model.get() == nullptr) return {};
    model->m_modelName = name;
    for (const auto& [id, value] : settings) model->SetParamText(id, value);
    return model->GetSubcktText(0);
}

// ---- registration --------------------------------------------------------------------------

struct SignalClassCase {
    ModelClass code;
    const char* className;
    const char* devName;
    std::vector<std::string> pins;
};
class Registered : public ::testing::TestWithParam<SignalClassCase> {};

TEST_P(Registered, TheFactoryMakesTheClassWithItsDescriptorAndItRoundTrips) {
    const SignalClassCase& c = GetParam();
    Held<CParamMacroBehavior> model(MakeBehavior<CParamMacroBehavior>(c.code));
    ASSERT_NE(model.get(), nullptr);
    EXPECT_EQ(std::string(model->GetClassRecord()->name), c.className);
    EXPECT_TRUE(model->IsParamMacroModel());
    EXPECT_EQ(model->GetModelGroup(), 3);
    ASSERT_NE(model->GetDevInfo(), nullptr);
    EXPECT_EQ(std::string(model->GetDevInfo()->name), c.devName);
    std::vector<std::string> pins;
    for (int i = 0; i < model->GetPinCount(); ++i) pins.push_back(model->GetPin(i)->m_name);
    EXPECT_EQ(pins, c.pins);

    // The parts database's templates make the same class.
    const BehaviorConstructor make = FindBehaviorClass(c.code);
    ASSERT_NE(make, nullptr);
    const CPrimitiveBehaviorTemplate source;
    Held<CParamMacroBehavior> fromTemplate(dynamic_cast<CParamMacroBehavior*>(make(source)));
    ASSERT_NE(fromTemplate.get(), nullptr);
    EXPECT_EQ(std::string(fromTemplate->GetClassRecord()->name), c.className);
    EXPECT_EQ(fromTemplate->m_textSourceKind, 3);

    model->m_modelName = "m1";
    model->m_subcktName = "m1";
    model->SetParamText(1, "3");
    const std::vector<uint8_t> bytes = StoreObject(*model, 156);
    auto* loaded = LoadObject<CParamMacroBehavior>(bytes, 156);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->GetClassRecord()->name), c.className);
    loaded->UpdateDevInfo();
    EXPECT_EQ(loaded->GetParamText(1), "3");
    EXPECT_EQ(loaded->DiffersFrom(*model), 0);
    // The copy writes the same text as the model it came from.
    EXPECT_EQ(loaded->GetSubcktText(0), model->GetSubcktText(0));
    loaded->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Registered,
    ::testing::Values(SignalClassCase{52, "CPWLMBehavior", "PWLM", {"IN", "OUT", "Gnd"}},
                      SignalClassCase{
                          46, "CAPPLBehavior", "APPL", {"IN", "PDOUT", "LFOUT", "TFOUT", "SFOUT"}},
                      SignalClassCase{45, "CPEAKBehavior", "PEAK", {"IN", "OUT"}},
                      SignalClassCase{48, "CSAMPLEBehavior", "SAMPLE", {"IN", "OUT"}},
                      SignalClassCase{49, "CSCHMITTBehavior", "SCHMITT", {"IN", "OUT"}},
                      SignalClassCase{50, "CVNOISEBehavior", "VNOISE", {"+", "-"}},
                      SignalClassCase{51, "CANOISEBehavior", "ANOISE", {"+", "-"}}));

// ---- default texts -------------------------------------------------------------------------

struct DefaultCase {
    ModelClass code;
    const char* name;
    const char* text;
};
class DefaultText : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultText, ByteForByte) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    EXPECT_EQ(TextOf(GetParam().code, GetParam().name, {}), GetParam().text);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(GlobalErrorFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultText,
    ::testing::Values(
        // Slopes 5, -5, -1, 0.5: the first breakpoint falls, the others
        // rise.
        DefaultCase{52, "my pw",
                    "**-- PIECEWISE LINEAR MODEL -- **\r\n"
                    ".SUBCKT my_pw 100 101 500\r\n"
                    "* Node 100=Input, Node 101=Output, Node 500=Gnd\r\n"
                    ".MODEL DIODE D(N=1e-6)\r\n"
                    "RIN 100 500 1.000000e+03\r\n"
                    "ROUT 103 101 1.000000e+03\r\n"
                    "RDUM 101 0 1T\r\n"
                    "BE1 102 0 V=0 + 1 * V(100,500)\r\n"
                    "VTEST 102 105 DC=0 AC=0\r\n"
                    "BH1 103 0 V=0 + 1 * I(VTEST)\r\n"
                    "RC 105 106 -2.000000e-01\r\n"
                    "VC 106 0 2.000000e-01\r\n"
                    "R1 105 301 1.000000e-01\r\n"
                    "D1 401 301 DIODE\r\n"
                    "V1 401 0 1.000000e-01\r\n"
                    "R2 105 2 2.500000e-01\r\n"
                    "D2 2 202 DIODE\r\n"
                    "V2 202 0 2.000000e-01\r\n"
                    "R3 105 3 6.666667e-01\r\n"
                    "D3 3 203 DIODE\r\n"
                    "V3 203 0 3.000000e-01\r\n"
                    ".ENDS my_pw\r\n"},
        DefaultCase{45, "pk",
                    "* Peak Dectector Model *\r\n"
                    "  \r\n"
                    ".SUBCKT pk 100 200\r\n"
                    "* 100= Input node, 200= Output node\r\n"
                    "RIN 100 0 1.000000e+00\r\n"
                    "E1 3 0 100 0 1\r\n"
                    "D1 3 4 DIODE\r\n"
                    "R1 4 0 1.000000e+08\r\n"
                    "C1 4 0 1.000000e-06\r\n"
                    ".MODEL DIODE D (N=0.001)\r\n"
                    "EOUT 5 0 4 0 1\r\n"
                    "R2 200 0 1G\r\n"
                    "ROUT 5 200 1.000000e+00\r\n"
                    ".ENDS pk\r\n"},
        DefaultCase{48, "sh",
                    "* Sample-and-Hold Circuit Model *\r\n"
                    ".SUBCKT sh 100 200\r\n"
                    "* 100= Input node for input signal\r\n"
                    "* 200= Output node for sampled signal\r\n"
                    "RIN 100 0 1.000000e+00\r\n"
                    "RS 3 0 1\r\n"
                    "E1 5 0 100 0 1\r\n"
                    "BG1 5 6 I=0 + 1 * V(5,6) * V(3,0)\r\n"
                    "R1 6 0 2.000000e+08\r\n"
                    "C1 6 0 1.000000e-06\r\n"
                    "VS 3 0 PULSE(0 1E3 0 0 0 1.000000e-02 1.000000e+00)\r\n"
                    "EOUT 7 0 6 0 1\r\n"
                    "R2 200 0 1e9\r\n"
                    "ROUT 7 200 1.000000e+00\r\n"
                    ".ENDS sh\r\n"},
        DefaultCase{49, "st",
                    "* Schmitt Trigger Model *\r\n"
                    ".SUBCKT st 100 200\r\n"
                    "* 100= Input node,  200= Output node\r\n"
                    "RIN 100 0 1.000000e+00\r\n"
                    "V1 5 0 DC=1\r\n"
                    "S1 5 3 100 0 SWITCH\r\n"
                    "R1 3 0 1\r\n"
                    "BE1 4 0 V=5.000000e-01 * (1 - 2 * V(3))\r\n"
                    ".MODEL SWITCH SW (VT=1.500000e+00 VH=5.000000e-01 RON=1e-6 ROFF=1e12)\r\n"
                    "BEOUT 7 0 V=1.500000e+00 + -1.000000e+00 * V(4)\r\n"
                    "R2 200 0 1G\r\n"
                    "ROUT 7 200 1.000000e+00\r\n"
                    ".ENDS st\r\n"},
        DefaultCase{50, "vn",
                    ".SUBCKT vn 100 200\r\n"
                    "*               +   -\r\n"
                    "IDC 0 1 3.125000e-06\r\n"
                    "CNE 1 2 1GF\r\n"
                    "VTEST 2 0 DC=0 AC=0\r\n"
                    "DIODE 1 0 DIODE\r\n"
                    ".MODEL DIODE D (AF=1 KF=6.400000e-19)\r\n"
                    "HOUT 100 200 VTEST 5.000000e+12\r\n"
                    ".ENDS vn\r\n"},
        DefaultCase{51, "an",
                    ".SUBCKT an 300 400\r\n"
                    "*               +   -\r\n"
                    "IDC 0 1 7.812500e-07\r\n"
                    "CNE 1 2 1GF\r\n"
                    "VTEST 2 0 DC=0 AC=0\r\n"
                    "DIODE 1 0 DIODE\r\n"
                    ".MODEL DIODE D (AF=1 KF=6.400000e-19)\r\n"
                    "FOUT 300 400 VTEST 1.000000e+13\r\n"
                    ".ENDS an\r\n"}));

// ---- the piecewise-linear curve's branches --------------------------------------------------

struct PwlmCase {
    const char* label;
    SignalSettings settings;
    std::vector<std::string> lines;   // present
    std::vector<std::string> absent;  // line starts not present
};
class PwlmBranches : public ::testing::TestWithParam<PwlmCase> {};

TEST_P(PwlmBranches, WriteTheLinearBranchAndOneBranchPerBend) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    const std::string text = TextOf(52, "pw", GetParam().settings);
    for (const std::string& line : GetParam().lines) EXPECT_TRUE(HasLine(text, line)) << line;
    for (const std::string& start : GetParam().absent) {
        for (const std::string& line : LinesOf(text)) EXPECT_NE(line.rfind(start, 0), 0u) << line;
    }
    EXPECT_THAT(text, ::testing::Not(HasSubstr("inf")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("nan")));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(GlobalErrorFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PwlmBranches,
    ::testing::Values(
        PwlmCase{"no breakpoint: the line alone",
                 {{3, "0"}, {4, ""}, {5, ""}, {7, "1"}},
                 {"RC 105 106 5.000000e-01", "VC 106 0 0.000000e+00"},
                 {"R1 ", "D1 ", "V1 "}},
        // Equal start and final Y: the branch of no slope has the largest
        // resistance written, and its source keeps the level.
        PwlmCase{"flat at zero",
                 {{3, "0"}, {4, ""}, {5, ""}},
                 {"RC 105 106 1.000000e+20", "VC 106 0 5.000000e-01"},
                 {"R1 "}},
        PwlmCase{"flat at one",
                 {{2, "1"}, {3, "0"}, {4, ""}, {5, ""}, {7, "1"}},
                 {"RC 105 106 1.000000e+20", "VC 106 0 -1.000000e+20"},
                 {"R1 "}},
        // All slopes equal: no breakpoint bends, so none has a branch.
        PwlmCase{"straight line",
                 {{4, "0.1 0.2 0.3"}, {5, "0.1 0.2 0.3"}, {7, "0.5"}},
                 {"RC 105 106 1.000000e+00", "VC 106 0 0.000000e+00"},
                 {"R1 ", "R2 ", "R3 ", "D1 "}},
        // A straight stretch inside a curve: only its breakpoint goes.
        PwlmCase{"one bend of two",
                 {{3, "2"}, {4, "0.1 0.2"}, {5, "0.1 0.2"}, {7, "0"}},
                 {"R2 105 302 6.000000e-01", "D2 402 302 DIODE", "V2 402 0 2.000000e-01"},
                 {"R1 ", "D1 ", "V1 "}},
        // Slopes 1, 2, 7/3: every breakpoint rises.
        PwlmCase{"all rising",
                 {{3, "2"}, {4, "0.1 0.2"}, {5, "0.1 0.3"}, {7, "1"}},
                 {"RC 105 106 1.000000e+00", "VC 106 0 0.000000e+00", "R1 105 1 1.000000e+00",
                  "D1 1 201 DIODE", "V1 201 0 1.000000e-01", "R2 105 2 3.000000e+00"},
                 {}},
        // Slopes 5, 1, -1: every breakpoint falls.
        PwlmCase{"all falling",
                 {{3, "2"}, {4, "0.1 0.2"}, {5, "0.5 0.6"}, {7, "0.3"}},
                 {"RC 105 106 -1.000000e+00", "VC 106 0 8.000000e-01", "R1 105 301 2.500000e-01",
                  "D1 401 301 DIODE", "V1 401 0 1.000000e-01", "R2 105 302 5.000000e-01"},
                 {}}));

TEST(PwlmText, NinetySevenBreakpointsAreTheMost) {
    std::string xs, ys;
    for (int k = 1; k <= 97; ++k) {
        xs += std::to_string(k) + " ";
        ys += (k % 2 != 0 ? "1 " : "0 ");
    }
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    const SignalSettings settings{{3, "97"}, {4, xs.c_str()}, {5, ys.c_str()}, {6, "98"}, {7, "0"}};
    const std::string text = TextOf(52, "pw", settings);
    // Breakpoint 97 follows a fall and a rise: it falls.
    EXPECT_TRUE(HasLine(text, "R97 105 397 5.000000e-01")) << text;
    EXPECT_TRUE(HasLine(text, "D97 497 397 DIODE"));
    EXPECT_TRUE(HasLine(text, "V96 296 0 9.600000e+01"));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(GlobalErrorFlag, 0);
}

TEST(PwlmText, ABadNumberIsToldAndUsedAsConverted) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    const std::string text = TextOf(52, "pw", {{4, "0.1 0.2 0.3#"}, {5, "0.5 0.0 -0.1"}});
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "Device pw: Illegal value for parameter X.  Not a valid number sequence");
    EXPECT_TRUE(HasLine(text, "V3 203 0 3.000000e-01")) << text;
    EXPECT_EQ(GlobalErrorFlag, 0);
}

// ---- inputs refused ---------------------------------------------------------------------------

struct RefusalCase {
    const char* label;
    ModelClass code;
    SignalSettings settings;
    std::vector<std::string> messages;
};
class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, WithAMessageAnEmptyTextAndTheErrorFlag) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    EXPECT_EQ(TextOf(GetParam().code, "m1", GetParam().settings), "");
    EXPECT_EQ(GlobalErrorFlag, 1);
    EXPECT_EQ(ui.Texts(), GetParam().messages);
    GlobalErrorFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        RefusalCase{
            "98 breakpoints", 52, {{3, "98"}}, {"Maximum of 98 breakpoints.  Aborting function"}},
        RefusalCase{"negative count",
                    52,
                    {{3, "-1"}},
                    {"Device m1: The number of breakpoints must not be negative.  Aborting "
                     "function"}},
        RefusalCase{"fewer X numbers",
                    52,
                    {{4, "0.1 0.2"}},
                    {"Device m1: BreakpointX holds 2 numbers but Breakpoints is 3.  Aborting "
                     "function"}},
        RefusalCase{"more Y numbers",
                    52,
                    {{5, "1 2 3 4"}},
                    {"Device m1: BreakpointY holds 4 numbers but Breakpoints is 3.  Aborting "
                     "function"}},
        RefusalCase{"equal X values",
                    52,
                    {{4, "0.1 0.2 0.2"}},
                    {"Device m1: Two points have the same X value.  Aborting function"}},
        RefusalCase{"start equal to final",
                    52,
                    {{3, "0"}, {4, ""}, {5, ""}, {6, "0"}},
                    {"Device m1: Two points have the same X value.  Aborting function"}},
        RefusalCase{"X falling",
                    52,
                    {{4, "0.1 0.3 0.2"}},
                    {"Device m1: The points are not in increasing X.  Aborting function"}},
        RefusalCase{"a bad number out of order",
                    52,
                    {{4, "0.1 x 0.3"}},
                    {"Device m1: Illegal value for parameter X.  Not a valid number sequence",
                     "Device m1: The points are not in increasing X.  Aborting function"}},
        RefusalCase{"an infinite Y",
                    52,
                    {{5, "0.5 1e999 -0.1"}},
                    {"Device m1: The parameters give a value that is not a finite number.  "
                     "Aborting function"}},
        RefusalCase{"equal output levels",
                    49,
                    {{3, "2"}},
                    {"Device m1: The output levels VO1 and VO2 must differ.  Aborting "
                     "function"}},
        RefusalCase{"an infinite period",
                    45,
                    {{1, "1e999"}},
                    {"Device m1: The parameters give a value that is not a finite number.  "
                     "Aborting function"}},
        RefusalCase{"an infinite noise figure",
                    50,
                    {{1, "1e300"}},
                    {"Device m1: The parameters give a value that is not a finite number.  "
                     "Aborting function"}}));

// ---- Schmitt trigger and noise source lines ---------------------------------------------------

struct SchmittCase {
    const char* label;
    SignalSettings settings;
    std::vector<std::string> lines;
};
class SchmittLines : public ::testing::TestWithParam<SchmittCase> {};

TEST_P(SchmittLines, WindowsAreSizesAndCentresAreSignedSums) {
    const std::string text = TextOf(49, "st", GetParam().settings);
    for (const std::string& line : GetParam().lines) EXPECT_TRUE(HasLine(text, line)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SchmittLines,
    ::testing::Values(
        SchmittCase{"swapped inputs",
                    {{1, "2"}, {2, "1"}},
                    {".MODEL SWITCH SW (VT=1.500000e+00 VH=5.000000e-01 RON=1e-6 ROFF=1e12)",
                     "BE1 4 0 V=5.000000e-01 * (1 - 2 * V(3))"}},
        SchmittCase{"swapped outputs, inverting",
                    {{3, "5"}, {4, "0"}, {7, "TRUE"}},
                    {"BE1 4 0 V=2.500000e+00 * (1 - 2 * V(3))",
                     "BEOUT 7 0 V=2.500000e+00 + 1.000000e+00 * V(4)"}},
        SchmittCase{"no window",
                    {{2, "1"}},
                    {".MODEL SWITCH SW (VT=1.000000e+00 VH=0.000000e+00 RON=1e-6 ROFF=1e12)"}}));

TEST(NoiseText, AZeroCornerLeavesWhiteNoiseOnly) {
    for (ModelClass code : {50, 51}) {
        const std::string text = TextOf(code, "n", {{2, "0"}});
        EXPECT_TRUE(HasLine(text, ".MODEL DIODE D (AF=1 KF=0.000000e+00)")) << text;
    }
}

// ---- the engine runs the texts ------------------------------------------------------------------

// The model's text, the circuit and its control lines, run by the engine.
BatchRun RunModel(ModelClass code, const SignalSettings& settings, const std::string& circuit,
                  const std::string& control) {
    ScriptedUi ui;
    GlobalErrorFlag = 0;
    const std::string model = TextOf(code, "dut", settings);
    EXPECT_EQ(GlobalErrorFlag, 0);
    EXPECT_TRUE(ui.Texts().empty());
    return RunEngineBatch(
        "* model under test\r\n" + model + circuit + ".control\r\n" + control + ".endc\r\n.end\r\n",
        "macro");
}

TEST(PwlmEngine, TheSweepAndATransientPassThePoints) {
    const BatchRun run = RunModel(
        52, {},
        "VIN in 0 DC 0\r\nX1 in out 0 dut\r\nVT tin 0 PWL(0 0 1m 0.5)\r\nX2 tin tout 0 dut\r\n",
        "dc vin 0 0.5 0.005\r\n"
        "meas dc p1 find v(out) at=0.1\r\nmeas dc p2 find v(out) at=0.2\r\n"
        "meas dc p3 find v(out) at=0.3\r\nmeas dc p4 find v(out) at=0.5\r\n"
        "meas dc h1 find v(out) at=0.15\r\n"
        // The transient samples the curve between its corners, where a
        // time step cannot cut a corner off.
        "tran 2u 1m 0 2u\r\n"
        "meas tran q1 find v(tout) at=0.1m\r\nmeas tran q2 find v(tout) at=0.3m\r\n"
        "meas tran q3 find v(tout) at=0.5m\r\nmeas tran q4 find v(tout) at=0.8m\r\n"
        "meas tran q5 find v(tout) at=1m\r\n");
    const std::vector<std::pair<const char*, double>> expected{
        {"p1", 0.5},  {"p2", 0.0},  {"p3", -0.1},  {"p4", 0.0},   {"h1", 0.25},
        {"q1", 0.25}, {"q2", 0.25}, {"q3", -0.05}, {"q4", -0.05}, {"q5", 0.0}};
    for (const auto& [name, value] : expected)
        EXPECT_NEAR(MeasuredValue(run.output, name), value, 1e-3) << name << run.output;
}

TEST(PeakEngine, HoldsTheInputsPeak) {
    const BatchRun run =
        RunModel(45, {{1, "1m"}}, "VIN in 0 SIN(0 2 1k)\r\nX1 in out dut\r\nRL out 0 10k\r\n",
                 "tran 2u 5m\r\nmeas tran lo min v(out) from=1m to=5m\r\n"
                 "meas tran hi max v(out) from=1m to=5m\r\n");
    EXPECT_GE(MeasuredValue(run.output, "lo"), 1.97) << run.output;
    EXPECT_LE(MeasuredValue(run.output, "hi"), 2.01) << run.output;
}

TEST(SampleEngine, HoldsTheSampleOfARamp) {
    const BatchRun run = RunModel(48, {{3, "1m"}, {4, "100m"}},
                                  "VIN in 0 PWL(0 0 5m 5)\r\nX1 in out dut\r\nRL out 0 10k\r\n",
                                  "tran 1u 4m\r\nmeas tran s1 find v(out) at=2.5m\r\n"
                                  "meas tran s2 find v(out) at=2.9m\r\n"
                                  "meas tran s3 find v(out) at=3.5m\r\n");
    // The switch closes for the first hundredth of each period and holds
    // what the ramp reached when it opened.
    EXPECT_NEAR(MeasuredValue(run.output, "s1"), 2.01, 0.002) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "s2"), 2.01, 0.002) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "s3"), 3.01, 0.002) << run.output;
}

struct TriggerRun {
    const char* label;
    SignalSettings settings;
    bool inverting;
    const char* step;
    double tolerance;  // the input's travel in a step, at least 5 mV
};
class SchmittEngine : public ::testing::TestWithParam<TriggerRun> {};

TEST_P(SchmittEngine, SwitchesAtTheWindowsEdgesBetweenTheLevels) {
    // The input climbs to 3 V and falls back to 0 V, at 1 V/ms.
    const BatchRun run = RunModel(
        49, GetParam().settings, "VIN in 0 PWL(0 0 3m 3 6m 0)\r\nX1 in out dut\r\nRL out 0 10k\r\n",
        std::string("tran ") + GetParam().step +
            " 6m\r\nmeas tran start find v(out) at=0\r\n"
            "meas tran high max v(out)\r\nmeas tran low min v(out)\r\n"
            "meas tran mid find v(out) at=3m\r\n"
            // The first crossing is on the way up, the last on the way down.
            "meas tran vup find v(in) when v(out)=2.5 cross=1\r\n"
            "meas tran vdown find v(in) when v(out)=2.5 cross=last\r\n");
    const double tolerance = GetParam().tolerance;
    EXPECT_NEAR(MeasuredValue(run.output, "vup"), 2.0, tolerance) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "vdown"), 1.0, tolerance) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "high"), 5.0, 5e-3) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "low"), 0.0, 5e-3) << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "start"), GetParam().inverting ? 5.0 : 0.0, 5e-3)
        << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "mid"), GetParam().inverting ? 0.0 : 5.0, 5e-3)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SchmittEngine,
    ::testing::Values(
        TriggerRun{"rising", {{3, "0"}, {4, "5"}}, false, "1u", 5e-3},
        TriggerRun{"inverting", {{3, "0"}, {4, "5"}, {7, "TRUE"}}, true, "1u", 5e-3},
        TriggerRun{"pairs swapped", {{1, "2"}, {2, "1"}, {3, "5"}, {4, "0"}}, false, "1u", 5e-3},
        TriggerRun{"inverting swapped",
                   {{1, "2"}, {2, "1"}, {3, "5"}, {4, "0"}, {7, "TRUE"}},
                   true,
                   "1u",
                   5e-3},
        TriggerRun{"rising, 10 us steps", {{3, "0"}, {4, "5"}}, false, "10u", 5e-3},
        TriggerRun{"inverting, 10 us steps", {{3, "0"}, {4, "5"}, {7, "TRUE"}}, true, "10u", 5e-3},
        // Long steps cost precision, never the switching itself.
        TriggerRun{"rising, 60 us steps", {{3, "0"}, {4, "5"}}, false, "60u", 60e-3},
        TriggerRun{
            "inverting, 60 us steps", {{3, "0"}, {4, "5"}, {7, "TRUE"}}, true, "60u", 60e-3}));

struct NoiseRun {
    ModelClass code;
    const char* circuit;
    double scale;  // output volts per unit of the figure
};
class NoiseEngine : public ::testing::TestWithParam<NoiseRun> {};

TEST_P(NoiseEngine, DensityIsTheFigureRisingBelowTheCorner) {
    const double figure = 1e-6, corner = 100.0;
    std::string control = "noise v(out) vin dec 1 1 100k\r\nsetplot noise1\r\n";
    for (int i = 0; i <= 5; ++i)
        control += "let d" + std::to_string(i) + " = onoise_spectrum[" + std::to_string(i) +
                   "]\r\nprint d" + std::to_string(i) + "\r\n";
    const BatchRun run = RunModel(
        GetParam().code, {{1, "1u"}, {2, "100"}},
        std::string("VIN in 0 DC 0 AC 1\r\nRIN in 0 1k\r\n") + GetParam().circuit, control);
    for (int i = 0; i <= 5; ++i) {
        const double f = std::pow(10.0, i);
        const double expected = GetParam().scale * figure * std::sqrt(1 + corner / f);
        EXPECT_NEAR(MeasuredValue(run.output, "d" + std::to_string(i)), expected, 1e-3 * expected)
            << "at " << f << " Hz" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NoiseEngine,
                         ::testing::Values(NoiseRun{50, "X1 out 0 dut\r\nRL out 0 1k\r\n", 1.0},
                                           // The current flows through one ohm.
                                           NoiseRun{51, "X1 out 0 dut\r\nRL out 0 1\r\n", 1.0}));

}  // namespace

// ---- the circuit deck writer places the generated texts ---------------------------------------

namespace {

class SignalMacroDeck : public ::testing::Test {
protected:
    template <class T>
    CPart* PlaceModel(const std::string& part, ModelClass code, const std::string& model,
                      const std::vector<std::string>& nodes) {
        CPart* placed = m_circuit.Place<T>(part, code, nodes);
        CBehavior* behavior = placed->GetBehavior();
        behavior->m_modelName = model;
        behavior->m_subcktName = model;
        m_circuit.doc.AddPartModels(placed);
        return placed;
    }
    DeviceCircuit m_circuit;
};

TEST_F(SignalMacroDeck, TheCurveAndTheTriggerRunInTheCircuitsDeck) {
    ScriptedUi ui;
    PlaceModel<CPWLMBehavior>("U1", 52, "curve", {"in", "out", "0"});
    PlaceModel<CSCHMITTBehavior>("U2", 49, "trigger", {"in", "sout"});
    auto* vin = m_circuit.Place<CVSourceBehavior>("VIN", 2, {"in", "0"});
    BehaviorOf<CVSourceBehavior>(vin).m_dc.Parse("0.1");
    std::string deck = m_circuit.doc.GenerateDeck(true, -1, 0, false);
    ASSERT_TRUE(m_circuit.doc.GetDeckProblem().empty()) << m_circuit.doc.GetDeckProblem();
    EXPECT_THAT(deck, HasSubstr(".SUBCKT curve 100 101 500\r\n"));
    EXPECT_THAT(deck, HasSubstr(".SUBCKT trigger 100 200\r\n"));
    const size_t end = deck.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    deck = deck.substr(0, end) + ".control\r\nop\r\nprint v(out) v(sout)\r\n.endc\r\n.end\r\n";
    const BatchRun run = RunEngineBatch(deck, "signaldeck");
    // The curve's first point; the trigger's input below its window.
    EXPECT_NEAR(MeasuredValue(run.output, "v(out)"), 0.5, 1e-3) << deck << run.output;
    EXPECT_NEAR(MeasuredValue(run.output, "v(sout)"), 1.0, 1e-3) << deck << run.output;
}

TEST_F(SignalMacroDeck, ARefusedModelStopsTheDeck) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    CPart* u1 = PlaceModel<CPWLMBehavior>("U1", 52, "curve", {"in", "out", "0"});
    BehaviorOf<CPWLMBehavior>(u1).SetParamText(3, "98");
    auto* vin = m_circuit.Place<CVSourceBehavior>("VIN", 2, {"in", "0"});
    BehaviorOf<CVSourceBehavior>(vin).m_dc.Parse("0.1");
    EXPECT_EQ(m_circuit.doc.BuildEngineDeck(0, 0), "");
    ASSERT_GE(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "Maximum of 98 breakpoints.  Aborting function");
    EXPECT_EQ(ui.Texts().back(), "Cannot generate deck.  A macro-model could not be generated.");
}

}  // namespace
