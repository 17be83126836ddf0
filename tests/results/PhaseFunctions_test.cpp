// Phase with unwrapping, and the functions that run along an index vector.
#include "results/PhaseFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ScriptedUi.h"
#include "results/ValueMaking.h"

namespace {

// Checks phase, group delay, derivative, integral, RMS and mean against values worked out by hand.
// Whole vectors go through CheckWhole or Evaluate, single points through GetAt or
// PointWithPrevious, and the two ways don't always use the same formula. Integral and RMS keep
// running sums inside the function object, so earlier calls matter to a later point. Zero steps in
// the index vector are followed through to the message shown or the undefined value returned.
constexpr double kPhasePi = std::numbers::pi;
constexpr double kU = kUndefined;
const std::string kZeroStepAt0 =
    "Derivative is infinite at 0 point.  Setting derivative to 0, but it's really undefined.";
const std::string kZeroStepInside =
    "Derivative is infinite at interior point.  Setting derivative to 0, but it's really "
    "undefined.";
const std::string kZeroStepAtEnd =
    "Derivative is infinite at last point.  Setting derivative to 0, but it's really undefined.";
// Single points have their own shorter text, without a closing period; the three above belong to
// whole vectors.
const std::string kZeroStepAtPoint = "Derivative is infinite at a point.  Setting derivative to 0";

TEST(PhaseFunctions, PhaseAndUnwrapping) {
    // A raw phase rising through +pi turns after turn, and one falling
    // through -pi.
    std::vector<Complex> rising, falling;
    std::vector<Complex> risingPhases, fallingPhases;
    // The angle reaches 19.5 radians, a little over three turns, in steps of 0.5, well under the
    // half turn at which a step would count as a wrap.
    for (int i = 0; i < 40; ++i) {
        const double angle = 0.5 * i;
        rising.push_back(std::polar(1.0, angle));
        falling.push_back(std::polar(1.0, -angle));
        risingPhases.push_back({angle, 0});
        fallingPhases.push_back({-angle, 0});
    }
    auto vec = [](const std::vector<Complex>& points) {
        auto* v = new CComplexVector(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            v->SetAt(static_cast<int32_t>(i), points[i].real(), points[i].imag());
        return Ref<CVirtualData>(v);
    };
    // In the first row the last raw phase is -pi + 0.0001; the jump down from pi - 0.0001 adds a
    // turn and gives pi + 0.0001. On the imaginary axis the jump from pi/2 to -pi/2 is exactly
    // half a turn and is left alone, and the point 0 has phase 0. With two arguments the first is
    // the real part and the second the imaginary: vectors of 3 and 2 points give 2 results, and a
    // scalar is used again at each point.
    CheckWhole({
        {"a wrap gains a turn",
         Code::Phase,
         {ComplexVec({{1, 0}, {-1, 0.0001}, {-1, -0.0001}})},
         {{0, 0}, {kPhasePi - 0.0001, 0}, {kPhasePi + 0.0001, 0}},
         nullptr,
         {},
         1e-8},
        {"the imaginary axis",
         Code::Phase,
         {ComplexVec({{0, 1}, {0, -1}, {0, 0}})},
         {{kPhasePi / 2, 0}, {-kPhasePi / 2, 0}, {0, 0}}},
        {"rising turn after turn", Code::Phase, {vec(rising)}, risingPhases, nullptr, {}, 1e-9},
        {"falling turn after turn", Code::Phase, {vec(falling)}, fallingPhases, nullptr, {}, 1e-9},
        {"degrees of the scalar -1", Code::PhaseDeg, {RealScalar(-1)}, {{180, 0}}},
        {"degrees of j", Code::PhaseDeg, {ComplexScalar(0, 1)}, {{90, 0}}},
        {"two vectors as parts",
         Code::Phase,
         {RealVec({1, 0, -1}), RealVec({1, 1})},
         {{kPhasePi / 4, 0}, {kPhasePi / 2, 0}}},
        {"vector and scalar as parts",
         Code::PhaseDeg,
         {RealVec({1, 0}), RealScalar(-1)},
         {{-45, 0}, {-90, 0}}},
        {"scalar and vector as parts",
         Code::PhaseDeg,
         {RealScalar(0), RealVec({1, -1})},
         {{90, 0}, {-90, 0}}},
        {"two scalars as parts", Code::Phase, {RealScalar(0), RealScalar(0)}, {{0, 0}}},
    });

    ScriptedUi ui;
    struct PointCase {
        FunctionCode code;
        Ref<CVirtualData> arg;
        Complex expected;
    };
    const PointCase points[] = {{Code::Phase, ComplexVec({{0, 1}}), {kPhasePi / 2, 0}},
                                {Code::PhaseDeg, ComplexVec({{0, -1}}), {-90, 0}},
                                {Code::PhaseDeg, RealVec({-1}), {180, 0}}};
    for (const PointCase& p : points)
        EXPECT_TRUE(Near({NodeOver(p.code, {p.arg})->GetAt(0)}, {p.expected}));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(PhaseFunctions, UnwrapOfRawNeighboursOnly) {
    // The jump test compares raw values; the turn count comes from the
    // previous unwrapped value.
    std::vector<double> phases = {3.0, -3.0, 3.1, -3.1};
    // The last argument is half a turn. From 3 to -3 the raw drop of 6 exceeds pi, so a turn is
    // added; from -3 to 3.1 the rise of 6.1 takes it off again; the last drop adds it once more.
    UnwrapPhases(phases.data(), 4, kPhasePi);
    const std::vector<double> expected = {3.0, -3.0 + 2 * kPhasePi, 3.1, -3.1 + 2 * kPhasePi};
    for (size_t i = 0; i < phases.size(); ++i) EXPECT_NEAR(phases[i], expected[i], 1e-12);
    std::vector<double> degrees = {170, -170, -100};
    // -170 becomes 190 after a drop of 340. The raw step from -170 to -100 is only 70, so the turn
    // already gained is kept and -100 becomes 260.
    UnwrapPhases(degrees.data(), 3, 180.0);
    EXPECT_NEAR(degrees[1], 190, 1e-12);
    EXPECT_NEAR(degrees[2], 260, 1e-12);
}

TEST(PhaseFunctions, AlongTheIndexVector) {
    // Derivatives are one-sided at the ends and span both neighbours inside: for 0, 1, 4, 9 the
    // second point is (4 - 0) / 2 = 2. With x of 0, 1, 1, 1 both the third point and the last
    // divide by zero, yet one message is expected. The integral averages neighbouring y values: 2j
    // and 2 over a step of 1 give 1 + 1j. RMS weights each step with the square of its later
    // point, so 0, 4 gives 4, and it squares without taking the magnitude, so j2 stays j2. A zero
    // span gives undefined.
    CheckWhole({
        {"derivative",
         Code::Derivative,
         {RealVec({0, 1, 4, 9}), RealVec({0, 1, 2, 3})},
         {{1, 0}, {2, 0}, {4, 0}, {5, 0}}},
        {"derivative of a complex y",
         Code::Derivative,
         {ComplexVec({{0, 0}, {1, 2}}), RealVec({0, 2})},
         {{0.5, 1}, {0.5, 1}}},
        {"derivative, zero first step",
         Code::Derivative,
         {RealVec({0, 1, 2}), RealVec({0, 0, 1})},
         {{0, 0}, {2, 0}, {1, 0}},
         nullptr,
         {kZeroStepAt0}},
        {"derivative, zero inner steps",
         Code::Derivative,
         {RealVec({0, 1, 2, 3}), RealVec({0, 1, 1, 1})},
         {{1, 0}, {2, 0}, {0, 0}, {0, 0}},
         nullptr,
         {kZeroStepInside}},
        {"derivative, zero last step",
         Code::Derivative,
         {RealVec({0, 1, 2}), RealVec({0, 1, 1})},
         {{1, 0}, {2, 0}, {0, 0}},
         nullptr,
         {kZeroStepAtEnd}},
        {"derivative of one point",
         Code::Derivative,
         {RealVec({4}), RealVec({1})},
         {{0, 0}},
         nullptr,
         {kZeroStepAt0}},
        {"integral",
         Code::Integral,
         {RealVec({1, 1, 1}), RealVec({0, 1, 3})},
         {{0, 0}, {1, 0}, {3, 0}}},
        {"integral of a complex y",
         Code::Integral,
         {ComplexVec({{0, 2}, {2, 0}}), RealVec({0, 1})},
         {{0, 0}, {1, 1}}},
        {"rms", Code::RMS, {RealVec({3, 3, 3}), RealVec({0, 1, 2})}, {{0, 0}, {3, 0}, {3, 0}}},
        {"rms of [0, 4]", Code::RMS, {RealVec({0, 4}), RealVec({0, 1})}, {{0, 0}, {4, 0}}},
        {"rms of j2", Code::RMS, {ComplexVec({{0, 2}, {0, 2}}), RealVec({0, 1})}, {{0, 0}, {0, 2}}},
        {"rms over a zero span",
         Code::RMS,
         {RealVec({3, 3, 3}), RealVec({5, 5, 6})},
         {{0, 0}, {kU, kU}, {3, 0}}},
    });
}

TEST(PhaseFunctions, MeanHasNoCodeAndOnlyWholeData) {
    struct Case {
        Ref<CVirtualData> y, x;
        std::vector<Complex> expected;
    };
    // The running integral is divided by the whole span, not by the span so far: a constant 2 over
    // 0, 1, 2 gives 2 / 2 = 1 and then 4 / 2 = 2. One point gives its own value, and a zero span
    // is undefined after the first point.
    const Case cases[] = {
        {RealVec({2, 2, 2}), RealVec({0, 1, 2}), {{0, 0}, {1, 0}, {2, 0}}},
        {RealVec({5}), RealVec({0}), {{5, 0}}},
        {ComplexVec({{0, 4}, {2, 0}}), RealVec({1, 3}), {{0, 0}, {1, 2}}},
        {RealVec({2, 2}), RealVec({1, 1}), {{0, 0}, {kU, kU}}},
    };
    for (const Case& c : cases) {
        Ref<CFunction> mean(new CMean);
        CVirtualData* result = mean->EvalVectorVector(*c.y, *c.x);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(Near(Points(*result), c.expected));
    }
    CMean mean;
    EXPECT_EQ(mean.GetName(), "Integral");
    EXPECT_TRUE(mean.TakesIndexArgument());
    ScriptedUi ui;
    // There is no single-point form, so this fails with 0, and the message carries the name that
    // GetName returns.
    EXPECT_EQ(mean.PointWithPrevious({1, 0}, {1, 0}, {0, 0}, {0, 0}), Complex(0, 0));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Function evaluation failed for Integral.  Continue showing this "
                              "message?"});
}

TEST(PhaseFunctions, GroupDelayAcrossPhaseWraps) {
    const double tau = 1e-3;
    auto* h = new CComplexVector(101);
    auto* f = new CRealVector(101);
    for (int i = 0; i <= 100; ++i) {
        const double freq = 10.0 * i;
        // The phase is -2 pi f tau, so the delay, its negative slope divided by 2 pi, is tau
        // throughout. Up to 1000 Hz it falls by one full turn, so the raw phase wraps on the way.
        const Complex value = std::exp(Complex(0, -2 * kPhasePi * freq * tau));
        h->SetAt(i, value.real(), value.imag());
        f->SetRealAt(i, freq);
    }
    Ref<CVirtualData> hv(h), fv(f);
    ScriptedUi ui;
    Ref<CFunctionalExpression> node = NodeOver(Code::GroupDelay, {hv, fv});
    EXPECT_TRUE(node->UsesPhase());
    std::vector<Complex> expected(101, Complex(tau, 0));
    EXPECT_TRUE(Near(Points(*node->Evaluate()), expected, 1e-12));
    // Point by point the raw phases are not unwrapped, but one step of 10 Hz
    // stays within half a turn.
    EXPECT_TRUE(Near({node->GetAt(30)}, {{tau, 0}}, 1e-12));
    EXPECT_TRUE(ui.Texts().empty());

    // The phases are 0, pi/2 and pi. The first step is zero and gives 0 with the derivative's
    // message; then -(pi / 1) / (2 pi) = -0.5 and -(pi/2 / 1) / (2 pi) = -0.25.
    Ref<CFunctionalExpression> flat =
        NodeOver(Code::GroupDelay, {ComplexVec({{1, 0}, {0, 1}, {-1, 0}}), RealVec({1, 1, 2})});
    EXPECT_TRUE(Near(Points(*flat->Evaluate()), {{0, 0}, {-0.5, 0}, {-0.25, 0}}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kZeroStepAt0});
}

TEST(PhaseFunctions, PointEvaluationWithThePreviousPoint) {
    ScriptedUi ui;
    // The running integral goes on from what the whole-data evaluation left.
    Ref<CVirtualData> y = RealVec({1, 1, 1, 2});
    Ref<CVirtualData> x = RealVec({0, 1, 3, 4});
    Ref<CFunctionalExpression> integral = NodeOver(Code::Integral, {y, x});
    auto* three = new CRealVector(3);
    for (int i = 0; i < 3; ++i) three->SetRealAt(i, y->GetReal(i));
    Ref<CFunctionalExpression> firstThree = NodeOver(Code::Integral, {Ref<CVirtualData>(three), x});
    // Must run before GetAt(3), as it leaves the running sum at 3. The fourth point adds its own y
    // times the step, 2 * (4 - 3), giving 5; averaging as whole vectors do would give 4.5.
    firstThree->Evaluate();
    EXPECT_EQ(firstThree->GetCount(), 3);
    // Continue with the fourth point through the same function.
    firstThree->GetArgument(0)->SetData(y.Get());
    EXPECT_TRUE(Near({firstThree->GetAt(3)}, {{5, 0}}));

    struct Case {
        const char* what;
        FunctionCode code;
        Ref<CVirtualData> y, x;
        int32_t index;
        Complex expected;
        std::vector<std::string> messages;
    };
    // A point looks only backwards: the derivative at index 2 is (4 - 1) / (2 - 1) = 3, and index
    // 0 gives 0 without a message. RMS over a zero step is undefined and silent, unlike the
    // derivative.
    const Case cases[] = {
        {"derivative at 0", Code::Derivative, RealVec({0, 1}), RealVec({0, 1}), 0, {0, 0}, {}},
        {"derivative", Code::Derivative, RealVec({0, 1, 4}), RealVec({0, 1, 2}), 2, {3, 0}, {}},
        {"derivative, zero step",
         Code::Derivative,
         RealVec({0, 1}),
         RealVec({1, 1}),
         1,
         {0, 0},
         {kZeroStepAtPoint}},
        {"group delay, zero step",
         Code::GroupDelay,
         ComplexVec({{1, 0}, {0, 1}}),
         RealVec({1, 1}),
         1,
         {0, 0},
         {kZeroStepAtPoint}},
        {"rms from a fresh function", Code::RMS, RealVec({0, 4}), RealVec({0, 1}), 1, {4, 0}, {}},
        {"rms of a zero step", Code::RMS, RealVec({0, 4}), RealVec({1, 1}), 1, {kU, kU}, {}},
        {"rms of a complex point",
         Code::RMS,
         ComplexVec({{0, 0}, {0, 2}}),
         RealVec({0, 1}),
         1,
         {0, 2},
         {}},
    };
    for (const Case& c : cases) {
        ui.Clear();
        // A new node for each case keeps the sums of one from running into the next.
        Ref<CFunctionalExpression> node = NodeOver(c.code, {c.y, c.x});
        EXPECT_TRUE(Near({node->GetAt(c.index)}, {c.expected})) << c.what;
        EXPECT_EQ(ui.Texts(), c.messages) << c.what;
    }
}

TEST(PhaseFunctions, RmsCopiesCarryTheirSums) {
    CRMS rms;
    // The arguments are y, x, previous y and previous x. This leaves a sum of squares of 4 over a
    // span of 1; the copy's next step makes it 8 over 2, whose root is 2.
    rms.PointWithPrevious({2, 0}, {1, 0}, {0, 0}, {0, 0});
    Ref<CFunction> copy(rms.Clone());
    EXPECT_EQ(static_cast<CRMS*>(copy.Get())->GetSpan(), 1.0);
    EXPECT_EQ(copy->PointWithPrevious({2, 0}, {2, 0}, {0, 0}, {1, 0}), Complex(2, 0));

    CIntegral integral;
    integral.PointWithPrevious({2, 0}, {1, 0}, {0, 0}, {0, 0});
    // Unlike RMS, a cloned integral starts again from 0, while the original keeps its 2.
    Ref<CFunction> fresh(integral.Clone());
    EXPECT_EQ(static_cast<CIntegral*>(fresh.Get())->GetSum(), Complex(0, 0));
    EXPECT_EQ(integral.GetSum(), Complex(2, 0));
}

}  // namespace
