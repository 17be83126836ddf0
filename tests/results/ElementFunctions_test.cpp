// The element-wise calculator functions, evaluated through expression nodes
// as a whole and point by point.
#include "results/ElementFunctions.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/ScriptedUi.h"
#include "results/ValueMaking.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The value expected where a result has no defined number. Real-valued functions expect it in the
// real part alone, as {U, 0}; functions with complex results expect it in both parts, as {U, U}.
constexpr double U = kUndefined;

// Checks functions of one argument over whole data. A real vector still gives a CComplexVector for
// sin and cos, and the real scalar 0 gives a CComplexScalar for exp.
TEST(ElementFunctions, OnePointFunctions) {
    // In double precision the cosine of pi/2 is a tiny residue rather than exactly 0, so the
    // expected value comes from the same library call.
    const double c90 = std::cos(kPi / 2);
    // The complex references come from the standard library, which makes these rows a comparison
    // with std::complex arithmetic instead of with typed-in decimals.
    const Complex tan11 = std::tan(Complex(1.0, 1.0));
    const Complex sin12 = std::sin(Complex(1.0, 2.0));
    // Each row gives a label, the function code, the arguments, the expected points and the
    // expected class name. Abs works on each part by itself: 3 - j4 becomes 3 + j4, not the
    // magnitude 5. An inverse of zero marks just its own point undefined, so {2, 0, j2} gives 0.5,
    // undefined and -j0.5.
    CheckWhole({
        {"sin of a real vector",
         Code::Sin,
         {RealVec({0, kPi / 2})},
         {{0, 0}, {1, 0}},
         "CComplexVector"},
        {"cos of a real vector",
         Code::Cosine,
         {RealVec({0, kPi / 2})},
         {{1, 0}, {c90, 0}},
         "CComplexVector"},
        {"sin of a complex point", Code::Sin, {ComplexVec({{1, 2}})}, {sin12}, "CComplexVector"},
        {"exp of the real scalar 0",
         Code::Exponential,
         {RealScalar(0)},
         {{1, 0}},
         "CComplexScalar"},
        {"exp of j pi",
         Code::Exponential,
         {ComplexScalar(0, kPi)},
         {{-1, std::sin(kPi)}},
         "CComplexScalar"},
        {"tan of 1 + j1", Code::Tangent, {ComplexScalar(1, 1)}, {tan11}, "CComplexScalar"},
        {"abs of 3 - j4", Code::AbsValue, {ComplexScalar(3, -4)}, {{3, 4}}, "CComplexScalar"},
        {"addinverse of 3 - j4",
         Code::AddInverse,
         {ComplexVec({{3, -4}})},
         {{-3, 4}},
         "CComplexVector"},
        {"inverse of 2", Code::MultInverse, {ComplexScalar(2, 0)}, {{0.5, 0}}, "CComplexScalar"},
        {"inverse of a vector with a zero",
         Code::MultInverse,
         {ComplexVec({{2, 0}, {0, 0}, {0, 2}})},
         {{0.5, 0}, {U, U}, {0, -0.5}},
         "CComplexVector"},
        {"inverse of the scalar 0", Code::MultInverse, {RealScalar(0)}, {{U, U}}, "CComplexScalar"},
    });
}

// Covers the functions that yield real classes. With two arguments, mag and db take them as the
// two parts of one complex number, so 3 and 4 give a magnitude of 5.
TEST(ElementFunctions, MagnitudeDecibelAndLogarithms) {
    // Chosen so that the natural logarithm of the test value comes out as 1.
    const double e = std::numbers::e;
    // Two vectors stop at the shorter one: {3, 6, 1} with {4, 8} gives 5 and 10, and the 1 is
    // dropped. A scalar pairs with each point of a vector. Db is 20 times log10 of the magnitude,
    // so 6 and 8 give 20, and magnitude 0 is undefined. The logarithms differ on negative input:
    // log10 of -1 or of -100 + j0 is undefined, while ln works on the magnitude, so -e gives 1 and
    // the scalar -1 gives 0.
    CheckWhole({
        {"mag of a real vector",
         Code::Magnitude,
         {RealVec({-2, 3})},
         {{2, 0}, {3, 0}},
         "CRealVector"},
        {"mag of a complex vector",
         Code::Magnitude,
         {ComplexVec({{3, 4}, {0, -2}})},
         {{5, 0}, {2, 0}},
         "CRealVector"},
        {"mag of the scalar -2", Code::Magnitude, {RealScalar(-2)}, {{2, 0}}, "CRealScalar"},
        {"mag of two scalars",
         Code::Magnitude,
         {RealScalar(3), RealScalar(4)},
         {{5, 0}},
         "CRealScalar"},
        {"mag of two vectors",
         Code::Magnitude,
         {RealVec({3, 6, 1}), RealVec({4, 8})},
         {{5, 0}, {10, 0}},
         "CRealVector"},
        {"mag of a scalar and a vector",
         Code::Magnitude,
         {RealScalar(3), RealVec({4, 0})},
         {{5, 0}, {3, 0}},
         "CRealVector"},
        {"db of a complex vector",
         Code::Decibel,
         {ComplexVec({{0, 0}, {10, 0}})},
         {{U, 0}, {20, 0}},
         "CRealVector"},
        {"db of two vectors",
         Code::Decibel,
         {RealVec({0, 6}), RealVec({0, 8})},
         {{U, 0}, {20, 0}},
         "CRealVector"},
        {"db of a vector and a scalar",
         Code::Decibel,
         {RealVec({0, 100}), RealScalar(0)},
         {{U, 0}, {40, 0}},
         "CRealVector"},
        {"db of the scalar 0", Code::Decibel, {RealScalar(0)}, {{U, 0}}, "CRealScalar"},
        {"log10 of a real vector",
         Code::Log10,
         {RealVec({100, -1, 0})},
         {{2, 0}, {U, 0}, {U, 0}},
         "CRealVector"},
        {"log10 of a complex vector",
         Code::Log10,
         {ComplexVec({{-100, 0}, {0, 10}, {0, 0}})},
         {{U, 0}, {1, 0}, {U, 0}},
         "CRealVector"},
        {"ln of [e]", Code::NaturalLog, {RealVec({e})}, {{1, 0}}, "CRealVector"},
        {"ln of magnitudes",
         Code::NaturalLog,
         {ComplexVec({{-e, 0}, {0, 0}})},
         {{1, 0}, {U, 0}},
         "CRealVector"},
        {"ln of the scalar -1", Code::NaturalLog, {RealScalar(-1)}, {{0, 0}}, "CRealScalar"},
    });
}

// Covers the functions that pick a part, the square root and the angles, then looks closer at the
// root of a negative real vector.
TEST(ElementFunctions, PartsSquareRootAndAngles) {
    // For two arguments, atan2 takes the horizontal part first and the vertical part second:
    // scalar 1 with 2 gives atan(2), about 1.107, while 2 with scalar 1 gives atan(0.5), about
    // 0.464. The origin has angle 0. When the second vector is shorter, the result keeps three
    // points and the unmatched one is 0, unlike mag, which stops at the shorter. The root of j2 is
    // 1 + j1, since (1 + j1) squared is j2.
    CheckWhole({
        {"re of a complex vector",
         Code::Real,
         {ComplexVec({{1, 2}, {3, 4}})},
         {{1, 0}, {3, 0}},
         "CRealVector"},
        {"im of a complex vector",
         Code::Imaginary,
         {ComplexVec({{1, 2}, {3, 4}})},
         {{2, 0}, {4, 0}},
         "CRealVector"},
        {"im of a real vector",
         Code::Imaginary,
         {RealVec({1, 2, 3})},
         {{0, 0}, {0, 0}, {0, 0}},
         "CRealVector"},
        {"im of a scalar", Code::Imaginary, {ComplexScalar(1, -2)}, {{-2, 0}}, "CRealScalar"},
        {"no operation on a vector",
         Code::NoOp,
         {ComplexVec({{1, 2}})},
         {{1, 2}},
         "CComplexVector"},
        {"sqrt of -4 + j0", Code::Sqrt, {ComplexScalar(-4, 0)}, {{0, 2}}, "CRealScalar"},
        {"sqrt of a complex vector",
         Code::Sqrt,
         {ComplexVec({{4, 0}, {0, 2}})},
         {{2, 0}, {1, 1}},
         "CComplexVector"},
        {"sqrt of the real vector [-4]", Code::Sqrt, {RealVec({-4})}, {{0, 0}}, "CComplexVector"},
        {"atan of 1 + j1", Code::ArcTan, {ComplexScalar(1, 1)}, {{kPi / 4, 0}}, "CRealScalar"},
        {"atan of real 1 and -1",
         Code::ArcTan,
         {RealVec({1, -1})},
         {{kPi / 4, 0}, {-kPi / 4, 0}},
         "CRealVector"},
        {"atan2 of one vector",
         Code::ArcTan2,
         {ComplexVec({{0, 1}, {-1, 0}, {0, 0}})},
         {{kPi / 2, 0}, {kPi, 0}, {0, 0}},
         "CRealVector"},
        {"atan2 of a point on the imaginary axis",
         Code::ArcTan2,
         {ComplexScalar(0, -1)},
         {{-kPi / 2, 0}},
         "CRealScalar"},
        {"atan2, scalar first",
         Code::ArcTan2,
         {RealScalar(1), RealVec({2, 0})},
         {{1.1071487177940904, 0}, {0, 0}},
         "CRealVector"},
        {"atan2, vector first",
         Code::ArcTan2,
         {RealVec({2, 0}), RealScalar(1)},
         {{0.4636476090008061, 0}, {kPi / 2, 0}},
         "CRealVector"},
        {"atan2 of two vectors",
         Code::ArcTan2,
         {RealVec({1, 0, 5}), RealVec({1, 2})},
         {{kPi / 4, 0}, {kPi / 2, 0}, {0, 0}},
         "CRealVector"},
        {"atan2 of two scalars",
         Code::ArcTan2,
         {RealScalar(0), RealScalar(3)},
         {{kPi / 2, 0}},
         "CRealScalar"},
    });

    // The real vector's root keeps its one part: the imaginary j2 has no
    // place to go.
    Ref<CFunctionalExpression> root = NodeOver(Code::Sqrt, {RealVec({-4})});
    // The cast gives null for a result of another class, and the assertion after it then ends the
    // test before the pointer is used.
    auto* v = dynamic_cast<CComplexVector*>(root->Evaluate());
    ASSERT_NE(v, nullptr);
    // A count of -1 shows that the result has no imaginary part at all, which a comparison of
    // points could not tell from an imaginary part of zeros.
    EXPECT_EQ(v->GetImagCount(), -1);
    EXPECT_NEAR(v->GetReal(0), 0.0, 1e-15);
}

// Fixes how the four operations treat arguments of unequal length, scalars mixed with vectors, and
// zero divisors. The length rule is not the same for every operation, so sharing one loop between
// them would change results.
TEST(ElementFunctions, ArithmeticLengths) {
    // Five points n + jn, built anew on each call so that no two rows work on the same argument
    // object.
    const auto five = [] { return ComplexVec({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}); };
    const auto three = [] { return ComplexVec({{1, 0}, {1, 0}, {1, 0}}); };
    // A sum is as long as the longer argument, but the points past the shorter one are 0 and not
    // the longer one's values: 4 + j4 and 5 + j5 are lost. Subtract and multiply stop at the
    // shorter. A zero divisor makes its point undefined, and the message appears once for the
    // whole vector, even with two zeros. Scalar 1 by scalar 0 is undefined too, but without a
    // message. The product of 1 + j2 and 3 + j4 is (3 - 8) + j(4 + 6), or -5 + j10.
    CheckWhole({
        {"sum of 5 and 3 points",
         Code::Add,
         {five(), three()},
         {{2, 1}, {3, 2}, {4, 3}, {0, 0}, {0, 0}},
         "CComplexVector"},
        {"subtract of 5 and 3 points",
         Code::Subtract,
         {five(), three()},
         {{0, 1}, {1, 2}, {2, 3}},
         "CComplexVector"},
        {"product of 3 and 5 points",
         Code::Multiply,
         {three(), five()},
         {{1, 1}, {2, 2}, {3, 3}},
         "CComplexVector"},
        {"product of a scalar and a vector",
         Code::Multiply,
         {ComplexScalar(0, 1), three()},
         {{0, 1}, {0, 1}, {0, 1}},
         "CComplexVector"},
        {"sum of a vector and a scalar",
         Code::Add,
         {three(), RealScalar(2)},
         {{3, 0}, {3, 0}, {3, 0}},
         "CComplexVector"},
        {"scalar minus vector",
         Code::Subtract,
         {RealScalar(2), three()},
         {{1, 0}, {1, 0}, {1, 0}},
         "CComplexVector"},
        {"product of two scalars",
         Code::Multiply,
         {ComplexScalar(1, 2), ComplexScalar(3, 4)},
         {{-5, 10}},
         "CComplexScalar"},
        {"divide with one zero divisor",
         Code::Divide,
         {RealVec({1, 1}), RealVec({2, 0})},
         {{0.5, 0}, {U, U}},
         "CComplexVector",
         {"Denominator is zero"}},
        {"divide with two zero divisors",
         Code::Divide,
         {RealVec({1, 1}), RealVec({0, 0})},
         {{U, U}, {U, U}},
         "CComplexVector",
         {"Denominator is zero"}},
        {"divide a scalar by a vector",
         Code::Divide,
         {RealScalar(1), ComplexVec({{0, 2}, {0, 0}})},
         {{0, -0.5}, {U, U}},
         "CComplexVector",
         {"Denominator is zero"}},
        {"divide a vector by the scalar 0",
         Code::Divide,
         {RealVec({1}), RealScalar(0)},
         {{U, U}},
         "CComplexVector",
         {"Denominator is zero"}},
        {"divide scalars 1 by 0",
         Code::Divide,
         {RealScalar(1), RealScalar(0)},
         {{U, U}},
         "CComplexScalar"},
        {"divide 1 + j1 by 1 - j1",
         Code::Divide,
         {ComplexScalar(1, 1), ComplexScalar(1, -1)},
         {{0, 1}},
         "CComplexScalar"},
    });
}

// Fixes how the exponent is reduced to one real number, how long the result is, and which messages
// appear in which order.
TEST(ElementFunctions, PowerRulesAndMessages) {
    // Holds a zero, a positive and a negative base, so one row shows the zero rule and the sign
    // rule together.
    const auto base = [] { return RealVec({0, 2, -2}); };
    // Ten points, so that a result cut to the length of a short exponent vector is plain to see.
    const auto ten = [] { return RealVec({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); };
    // Shown when an exponent vector has more than one point; a vector of exactly one point passes
    // without it.
    const std::string scalarPower = "Power function requires a scalar power";
    // With an exponent vector the result takes that vector's length, yet each base is raised to
    // its first value: [2, 3] gives 1 and 2 squared, 4, not 2 cubed. A complex exponent keeps its
    // real part and shows a message, whose wording differs between a vector base and a scalar
    // base. A zero base gives 0 even for exponent -1. A complex base goes by magnitude and angle:
    // j2 squared has magnitude 4 at angle pi, which leaves the small residue 4 sin(pi) in the
    // imaginary part.
    CheckWhole({
        {"square",
         Code::Power,
         {base(), RealScalar(2)},
         {{0, 0}, {4, 0}, {4, 0}},
         "CComplexVector"},
        {"inverse",
         Code::Power,
         {base(), RealScalar(-1)},
         {{0, 0}, {0.5, 0}, {-0.5, 0}},
         "CComplexVector"},
        {"one-point exponent vector",
         Code::Power,
         {ten(), RealVec({2})},
         {{1, 0}},
         "CComplexVector"},
        {"two-point exponent vector",
         Code::Power,
         {ten(), RealVec({2, 3})},
         {{1, 0}, {4, 0}},
         "CComplexVector",
         {scalarPower}},
        {"complex exponent",
         Code::Power,
         {base(), ComplexScalar(2, 1)},
         {{0, 0}, {4, 0}, {4, 0}},
         "CComplexVector",
         {"Power function only operates with real power"}},
        {"complex base",
         Code::Power,
         {ComplexVec({{0, 2}, {0, 0}}), RealScalar(2)},
         {{-4, std::sin(kPi) * 4}, {0, 0}},
         "CComplexVector"},
        {"zero complex base, negative exponent",
         Code::Power,
         {ComplexVec({{0, 0}, {0, 1}}), RealScalar(-1)},
         {{0, 0}, {std::cos(-kPi / 2), -1}},
         "CComplexVector"},
        {"scalar base, vector exponent",
         Code::Power,
         {RealScalar(3), ComplexVec({{2, 1}, {5, 0}})},
         {{9, 0}},
         "CComplexScalar",
         {"Power function requires a real power", scalarPower}},
        {"scalars",
         Code::Power,
         {ComplexScalar(0, 1), ComplexScalar(2, 0)},
         {{-1, std::sin(kPi)}},
         "CComplexScalar"},
        {"scalars, complex exponent",
         Code::Power,
         {RealScalar(2), ComplexScalar(3, 1)},
         {{8, 0}},
         "CComplexScalar",
         {"Power function requires a real power"}},
    });
}

// One evaluation at a single index; unlike the whole-data rows it holds no class name and no
// messages, because each row is expected to be silent.
struct PointCase {
    const char* what;
    FunctionCode code;
    std::vector<Ref<CVirtualData>> args;
    // Counts from zero: index 1 of {0, pi/2} is pi/2, whose sine is 1.
    int32_t index;
    Complex expected;
};

// Asks the node for single points without first evaluating the whole data. Two answers differ from
// the whole-data rows: the root of the real vector [-4] is j2 here and 0 there, and a zero divisor
// gives no message here.
TEST(ElementFunctions, PointsAgreeWithWholeData) {
    const double e = std::numbers::e;
    // The power row with a real base reads both vectors at the same index: -2 to the power -1 is
    // -0.5. The zero base still gives 0 for exponent -1, as with whole data.
    const PointCase cases[] = {
        {"sin of a real point", Code::Sin, {RealVec({0, kPi / 2})}, 1, {1, 0}},
        {"cos of a real point", Code::Cosine, {RealVec({0})}, 0, {1, 0}},
        {"exp of 0", Code::Exponential, {RealVec({0})}, 0, {1, 0}},
        {"db of a zero magnitude", Code::Decibel, {ComplexVec({{0, 0}, {10, 0}})}, 0, {U, 0}},
        {"db of two parts", Code::Decibel, {RealVec({0, 6}), RealVec({0, 8})}, 1, {20, 0}},
        {"db of two zero parts", Code::Decibel, {RealVec({0}), RealVec({0})}, 0, {U, 0}},
        {"ln of a negative real point", Code::NaturalLog, {RealVec({-e})}, 0, {1, 0}},
        {"log10 drops the imaginary part", Code::Log10, {ComplexVec({{0, 100}})}, 0, {2, 0}},
        {"mag of a negative real point", Code::Magnitude, {RealVec({-2})}, 0, {2, 0}},
        {"mag of two parts", Code::Magnitude, {RealVec({3}), RealVec({4})}, 0, {5, 0}},
        {"atan2 on the imaginary axis", Code::ArcTan2, {ComplexVec({{0, 1}})}, 0, {kPi / 2, 0}},
        {"atan2 of two parts", Code::ArcTan2, {RealVec({0}), RealVec({-1})}, 0, {-kPi / 2, 0}},
        {"inverse of 2", Code::MultInverse, {RealVec({2})}, 0, {0.5, 0}},
        {"inverse of 0", Code::MultInverse, {RealVec({0})}, 0, {U, U}},
        {"divide by 0", Code::Divide, {RealVec({1}), RealVec({0})}, 0, {U, U}},
        {"product", Code::Multiply, {ComplexVec({{1, 2}}), ComplexVec({{3, 4}})}, 0, {-5, 10}},
        {"sqrt", Code::Sqrt, {RealVec({-4})}, 0, {0, 2}},
        {"re", Code::Real, {ComplexVec({{1, 2}})}, 0, {1, 0}},
        {"im", Code::Imaginary, {ComplexVec({{1, 2}})}, 0, {2, 0}},
        {"no operation", Code::NoOp, {ComplexVec({{1, 2}})}, 0, {1, 2}},
        {"power, real base", Code::Power, {RealVec({0, -2}), RealVec({-1, -1})}, 1, {-0.5, 0}},
        {"power, zero base", Code::Power, {RealVec({0}), RealVec({-1})}, 0, {0, 0}},
    };
    for (const PointCase& c : cases) {
        // A new ScriptedUi for each row keeps one row's messages out of the next row's check.
        ScriptedUi ui;
        Ref<CFunctionalExpression> node = NodeOver(c.code, c.args);
        // Near compares lists of points, so the single value is wrapped in a list of one.
        EXPECT_TRUE(Near({node->GetAt(c.index)}, {c.expected})) << c.what;
        // Asks for exact equality, since both calls should reach the same number. This also relies
        // on kUndefined being equal to itself, which a NaN would not be.
        EXPECT_EQ(node->GetReal(c.index), node->GetAt(c.index).real()) << c.what;
        EXPECT_TRUE(ui.Texts().empty()) << c.what;
    }
}

// The silent rows leave out the one point evaluation that is expected to speak: a complex exponent
// is cut to its real part, and the user is told.
TEST(ElementFunctions, PointPowerOfAComplexExponentSaysSo) {
    ScriptedUi ui;
    // The exponent 3 + j1 counts as 3, so the answer is 2 cubed, 8.
    Ref<CFunctionalExpression> node = NodeOver(Code::Power, {RealVec({2}), ComplexVec({{3, 1}})});
    EXPECT_TRUE(Near({node->GetAt(0)}, {{8, 0}}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Power function requires a real power"});
}

// These functions hand on the argument's arrays without copying them, so a change made through the
// result would show in the argument as well.
TEST(ElementFunctions, ReImAndNoOpShareTheArgumentsArrays) {
    Ref<CVirtualData> arg = ComplexVec({{1, 2}, {3, 4}});
    // The unchecked cast relies on ComplexVec building a CComplexVector; it is needed to reach the
    // array pointers behind the general data reference.
    auto* v = static_cast<CComplexVector*>(arg.Get());
    struct Case {
        FunctionCode code;
        CDoubleArray* real;
        // Null where the result is real and so has no imaginary array.
        CDoubleArray* imag;
    };
    // For Imaginary, the argument's imaginary array turns up as the real array of the result. NoOp
    // keeps both arrays in their places.
    const Case cases[] = {{Code::Real, v->GetRealArray(), nullptr},
                          {Code::Imaginary, v->GetImagArray(), nullptr},
                          {Code::NoOp, v->GetRealArray(), v->GetImagArray()}};
    for (const Case& c : cases) {
        // All three nodes are given the same argument, so the pointers noted in the table stay the
        // right ones to compare with.
        Ref<CFunctionalExpression> node = NodeOver(c.code, {arg});
        auto* result = dynamic_cast<CComplexVector*>(node->Evaluate());
        ASSERT_NE(result, nullptr);
        // Compares addresses, not values: a copy with equal numbers would fail.
        EXPECT_EQ(result->GetRealArray(), c.real);
        EXPECT_EQ(result->GetImagArray(), c.imag);
    }
    // Empty parts give zeros of the argument's length instead.
    Ref<CFunctionalExpression> empty =
        NodeOver(Code::Real, {Ref<CVirtualData>(new CComplexVector(0, 3))});
    EXPECT_TRUE(Near(Points(*empty->Evaluate()), {{0, 0}, {0, 0}, {0, 0}}));
}

// Each function handles certain kinds and counts of arguments. Any combination here falls through
// to the common failure, which gives a null result and a question to the user.
TEST(ElementFunctions, UnimplementedKindsFailByDefault) {
    struct Case {
        FunctionCode code;
        std::vector<Ref<CVirtualData>> args;
        // The display name in the message, which need not match the code's name: Add reports
        // itself as "Sum".
        const char* name;
    };
    // The four ways to miss: a scalar where a vector works, one argument where two are needed, two
    // where one is needed, and none at all.
    const Case cases[] = {
        {Code::NoOp, {RealScalar(1)}, "No operation"},
        {Code::Add, {RealVec({1})}, "Sum"},
        {Code::Sin, {RealVec({1}), RealVec({1})}, "Sin"},
        {Code::Divide, {}, "Divide"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        // The failure text is a question, so its answer is queued before evaluating. Yes agrees to
        // further messages, which the later rows still expect.
        ui.Answer(MsgAnswer::Yes);
        Ref<CFunctionalExpression> node = NodeOver(c.code, c.args);
        EXPECT_EQ(node->Evaluate(), nullptr) << c.name;
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{std::string("Function evaluation failed for ") + c.name +
                                           ".  Continue showing this message?"});
    }
}

}  // namespace
