/*
 * Computes the calculator's element-by-element functions: elementary and complex functions,
 * logarithms, roots, arithmetic and powers. An evaluation arrives through the Eval method for its
 * argument shapes, scalar or vector; shared base classes walk the points and call a small virtual
 * rule (Rule, Value or Pair) that a concrete function supplies. The PointOne and PointTwo forms
 * mostly reach the same rule, so a change to a rule affects single points and whole vectors alike.
 * Points without a defined value get kUndefined instead of stopping the evaluation. CNoOp, CReal
 * and CImaginary can hand on the argument's own arrays, so their results may share storage with
 * it.
 */
#include "results/ElementFunctions.h"

#include <cmath>

#include "platform/Ui.h"

// CFunction is named as the base for each class, including those that derive from it through
// CPointwiseFunction, CRealValuedFunction, CPairFunction or CArithmetic; these abstract classes
// have no record of their own.
Z9_IMPLEMENT_SERIAL(CSin, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCosine, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTangent, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CExponential, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CAbsValue, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CAddInverse, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMultInverse, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CNoOp, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CReal, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CImaginary, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CNaturalLog, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CLog10, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CArcTan, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CSqrt, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMagnitude, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDecibel, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CArcTan2, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CAdd, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CSubtract, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMultiply, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDivide, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPower, CFunction, 0x80000003u)

namespace {
double Magnitude(double re, double im) { return std::sqrt(re * re + im * im); }
double Magnitude(Complex z) { return Magnitude(z.real(), z.imag()); }

// Every undefined point of one evaluation is marked the same way.
constexpr Complex kUndefinedPoint{kUndefined, kUndefined};

// Null when the data is not a complex vector; callers then treat its part arrays as missing.
const CComplexVector* AsVector(const CVirtualData& v) {
    return dynamic_cast<const CComplexVector*>(&v);
}
}  // namespace

// ---- one point in, one point out ------------------------------------------------

CVirtualData* CPointwiseFunction::EvalVector(CVirtualData& a) {
    // Size and filled count are the same here, so the rule supplies each point of the result.
    const int32_t n = a.GetCount();
    return KeepComplex(n, n, [&](int32_t i) { return Rule(PointOf(a, i)); });
}

// The result is a complex scalar even when the imaginary part comes out as 0.
CVirtualData* CPointwiseFunction::EvalScalar(CVirtualData& a) {
    const Complex z = Rule(PointOf(a, 0));
    return Keep(new CComplexScalar(z.real(), z.imag()));
}

// The complex functions of the point: a real point gives the real function
// with imaginary part 0.
CSin::CSin() : CPointwiseFunction("Sin", {1}) {}
Complex CSin::Rule(Complex z) const { return std::sin(z); }

CCosine::CCosine() : CPointwiseFunction("Cosine", {1}) {}
Complex CCosine::Rule(Complex z) const { return std::cos(z); }

CTangent::CTangent() : CPointwiseFunction("Tangent", {1}) {}
Complex CTangent::Rule(Complex z) const { return std::tan(z); }

CExponential::CExponential() : CPointwiseFunction("Exp", {1}) {}
Complex CExponential::Rule(Complex z) const { return std::exp(z); }

CAbsValue::CAbsValue() : CPointwiseFunction("Absolute Value", {1}) {}
// Each part loses its sign separately: -3-4i gives 3+4i, not the magnitude 5, which is
// CMagnitude's result.
Complex CAbsValue::Rule(Complex z) const { return {std::fabs(z.real()), std::fabs(z.imag())}; }

CAddInverse::CAddInverse() : CPointwiseFunction("addinverse", {1}) {}
Complex CAddInverse::Rule(Complex z) const { return {-z.real(), -z.imag()}; }

CMultInverse::CMultInverse() : CPointwiseFunction("Multiplicative Inverse", {1}) {}
Complex CMultInverse::Rule(Complex z) const {
    // The inverse is the conjugate over the squared magnitude: for 3+4i, d is 25 and the result
    // 0.12-0.16i.
    const double d = z.real() * z.real() + z.imag() * z.imag();
    if (d == 0.0) return kUndefinedPoint;
    return {z.real() / d, -z.imag() / d};
}

// ---- parts shared with the argument ----------------------------------------------

CNoOp::CNoOp() : CFunction("No operation", {1}) {}

// No values are copied: the result refers to the argument's arrays, so a later write through
// either one shows in both. An argument that is not a complex vector leaves the result as
// constructed.
CVirtualData* CNoOp::EvalVector(CVirtualData& a) {
    auto* result = new CComplexVector;
    Keep(result);
    if (const CComplexVector* v = AsVector(a))
        result->ShareArrays(v->GetRealArray(), v->GetImagArray());
    return result;
}

namespace {
// A real vector over the shared array, or of zeros when it is missing or
// empty.
CVirtualData* RealVectorOver(CDoubleArray* array, int32_t count) {
    // The count matters only for the vector of zeros; a shared array brings its own length.
    if (array == nullptr || array->GetSize() == 0) return new CRealVector(count);
    auto* result = new CRealVector;
    result->ShareArrays(array, nullptr);
    return result;
}
}  // namespace

CReal::CReal() : CFunction("Re", {1}) {}

CVirtualData* CReal::EvalVector(CVirtualData& a) {
    const CComplexVector* v = AsVector(a);
    // The real array itself becomes the result's real part, without a loop over the points.
    return Keep(RealVectorOver(v ? v->GetRealArray() : nullptr, a.GetCount()));
}

CVirtualData* CReal::EvalScalar(CVirtualData& a) { return Keep(new CRealScalar(a.GetReal(0))); }

CImaginary::CImaginary() : CFunction("Im", {1}) {}

CVirtualData* CImaginary::EvalVector(CVirtualData& a) {
    // The argument's imaginary array serves as the real part of the result. An argument without
    // one gives zeros, as many as it has points.
    const CComplexVector* v = AsVector(a);
    return Keep(RealVectorOver(v ? v->GetImagArray() : nullptr, a.GetCount()));
}

CVirtualData* CImaginary::EvalScalar(CVirtualData& a) {
    return Keep(new CRealScalar(a.GetImag(0)));
}

// ---- real results ----------------------------------------------------------------

CVirtualData* CRealValuedFunction::EvalVector(CVirtualData& a) {
    // The derived class's Value sees the whole complex point but returns one number, so the result
    // has no imaginary part.
    return KeepReal(a.GetCount(), [&](int32_t i) { return Value(PointOf(a, i)); });
}

CVirtualData* CRealValuedFunction::EvalScalar(CVirtualData& a) {
    return Keep(new CRealScalar(Value(PointOf(a, 0))));
}

CNaturalLog::CNaturalLog() : CRealValuedFunction("log", {1}) {}

// Takes the logarithm of the magnitude and drops the phase, so -1 gives 0 rather than an undefined
// point. Only a zero magnitude is undefined.
double CNaturalLog::Value(Complex z) const {
    const double m = Magnitude(z);
    return m > 0.0 ? std::log(m) : kUndefined;
}

CLog10::CLog10() : CRealValuedFunction("log10", {1}) {}

// Undefined when neither part is positive: -10 gives kUndefined, while -6+8i has magnitude 10 and
// gives 1. This differs from CNaturalLog, which accepts negative real points.
double CLog10::Value(Complex z) const {
    return z.real() > 0.0 || z.imag() > 0.0 ? std::log10(Magnitude(z)) : kUndefined;
}

// For data without imaginary parts the condition in Value comes down to a positive real part,
// whose magnitude is itself, so the logarithm is taken directly. A change to Value has to be
// repeated here.
CVirtualData* CLog10::EvalVector(CVirtualData& a) {
    if (a.HasImaginary()) return CRealValuedFunction::EvalVector(a);
    return KeepReal(a.GetCount(), [&](int32_t i) {
        const double re = a.GetReal(i);
        return re > 0.0 ? std::log10(re) : kUndefined;
    });
}

CArcTan::CArcTan() : CRealValuedFunction("atan", {1}) {}

// A real point gives the arctangent of its value, a point with an imaginary part its phase, both
// in radians: -1 gives -pi/4, but -1+1i gives 3*pi/4.
double CArcTan::Value(Complex z) const {
    return z.imag() != 0.0 ? std::atan2(z.imag(), z.real()) : std::atan(z.real());
}

// ---- square root -----------------------------------------------------------------

CSqrt::CSqrt() : CFunction("Sqrt", {1}) {}

// Halves the angle and takes the root of the magnitude: 3+4i gives 2+1i. The halved angle stays
// within -pi/2 to pi/2, which selects the root whose real part is not negative. A negative real
// such as -4 gives 2i up to rounding.
Complex PrincipalRoot(Complex z) {
    const double half = std::atan2(z.imag(), z.real()) * 0.5;
    const double root = std::sqrt(Magnitude(z));
    return {root * std::cos(half), root * std::sin(half)};
}

Complex CSqrt::PointOne(Complex z) { return PrincipalRoot(z); }

CVirtualData* CSqrt::EvalVector(CVirtualData& a) {
    // The result has exactly the parts the argument has.
    const CComplexVector* v = AsVector(a);
    auto* result = KeepNew<CComplexVector>(v ? v->GetRealCount() : -1, v ? v->GetImagCount() : -1);
    const int32_t n = a.GetCount();
    for (int32_t i = 0; i < n; ++i) {
        // Goes through PointOne, so a vector element and a single point get the same root.
        const Complex root = PointOne(PointOf(a, i));
        result->StoreAt(i, root.real(), root.imag());
    }
    return result;
}

CVirtualData* CSqrt::EvalScalar(CVirtualData& a) {
    const Complex root = PointOne(PointOf(a, 0));
    auto* result = new CRealScalar;
    result->SetValue(root.real(), root.imag());
    return Keep(result);
}

// ---- one point, or real and imaginary parts as two arguments -----------------------

CVirtualData* CPairFunction::EvalScalarScalar(CVirtualData& a, CVirtualData& b) {
    // Only the real parts of the two arguments are used; the second stands for the imaginary part
    // of the point, so imaginary values in either are ignored.
    return Keep(new CRealScalar(Pair(a.GetReal(0), b.GetReal(0))));
}

CVirtualData* CPairFunction::EvalScalarVector(CVirtualData& a, CVirtualData& b) {
    // The scalar is read once before the loop and paired with each element. It stays the first
    // argument of Pair, which matters for a rule that is not symmetric, such as CArcTan2's.
    const double s = a.GetReal(0);
    return KeepReal(b.GetCount(), [&](int32_t i) { return Pair(s, b.GetReal(i)); });
}

CVirtualData* CPairFunction::EvalVectorScalar(CVirtualData& a, CVirtualData& b) {
    const double s = b.GetReal(0);
    return KeepReal(a.GetCount(), [&](int32_t i) { return Pair(a.GetReal(i), s); });
}

CVirtualData* CPairFunction::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    // The result ends with the points both vectors have; CArcTan2 overrides this to keep the first
    // vector's length.
    return KeepReal(CommonCount(a, b), [&](int32_t i) { return Pair(a.GetReal(i), b.GetReal(i)); });
}

CMagnitude::CMagnitude() : CPairFunction("Mag", {1, 2}) {}

double CMagnitude::Pair(double re, double im) const { return Magnitude(re, im); }

// Written apart from the base class because the real and imaginary arrays may differ in length.
// Without a real array the result is returned as created, with no point computed.
CVirtualData* CMagnitude::EvalVector(CVirtualData& a) {
    const int32_t n = a.GetCount();
    auto* result = KeepNew<CRealVector>(n);
    const CComplexVector* v = AsVector(a);
    if (v == nullptr || v->GetRealArray() == nullptr) return result;
    const int32_t realCount = v->GetRealCount();
    const int32_t imagCount = v->GetImagCount();
    for (int32_t i = 0; i < n; ++i) {
        // A point with one part only is that part's absolute value.
        const double re = i < realCount ? a.GetReal(i) : 0.0;
        const double im = i < imagCount ? a.GetImag(i) : 0.0;
        // A point beyond both arrays is not written. With 3 real and 2 imaginary values, point 2
        // is computed from its real part alone, so -5 gives 5.
        if (i < realCount || i < imagCount) result->SetRealAt(i, Magnitude(re, im));
    }
    return result;
}

CDecibel::CDecibel() : CPairFunction("DB", {1, 2}) {}

// Twenty times the base-10 logarithm of the magnitude: 10 gives 20, 0.1 gives -20. A zero
// magnitude has no logarithm and is marked undefined.
double CDecibel::Pair(double re, double im) const {
    const double m = Magnitude(re, im);
    return m > 0.0 ? 20.0 * std::log10(m) : kUndefined;
}

CArcTan2::CArcTan2() : CPairFunction("atan2", {1, 2}) {}

// The first calculator argument is the real part, the reverse of std::atan2's order: the pair (0,
// 1) gives pi/2 and (1, 0) gives 0.
double CArcTan2::Pair(double re, double im) const { return std::atan2(im, re); }

CVirtualData* CArcTan2::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    // Limits the reads to indexes that both vectors have, although the result is as long as the
    // first.
    const int32_t n = CommonCount(a, b);
    return KeepReal(a.GetCount(),
                    [&](int32_t i) { return i < n ? Pair(a.GetReal(i), b.GetReal(i)) : 0.0; });
}

// ---- arithmetic ------------------------------------------------------------------

CVirtualData* CArithmetic::Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count) {
    // The general form, with a virtual Rule call per point. The four operations in the header
    // override it with FillWith, so a change here does not reach them.
    return KeepComplex(size, count, [&](int32_t i) { return Rule(PointOf(a, i), PointOf(b, i)); });
}

CVirtualData* CArithmetic::EvalScalarScalar(CVirtualData& a, CVirtualData& b) {
    // Two scalars bypass Fill and call the rule directly, which for CDivide means that a zero
    // divisor is noted but not reported by Reporting.
    const Complex z = Rule(PointOf(a, 0), PointOf(b, 0));
    return Keep(new CComplexScalar(z.real(), z.imag()));
}

CVirtualData* CArithmetic::EvalScalarVector(CVirtualData& a, CVirtualData& b) {
    // The vector gives the length, and the scalar has to supply its one value at each index.
    return Fill(a, b, b.GetCount(), b.GetCount());
}

CVirtualData* CArithmetic::EvalVectorScalar(CVirtualData& a, CVirtualData& b) {
    return Fill(a, b, a.GetCount(), a.GetCount());
}

CVirtualData* CArithmetic::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    // With 5 and 3 points the result has 5, and the rule runs for points 0 to 2 only.
    return Fill(a, b, a.GetCount(), CommonCount(a, b));
}

CAdd::CAdd() : CArithmetic("Sum", {2}) {}

CSubtract::CSubtract() : CArithmetic("Subtract", {2}) {}

CVirtualData* CSubtract::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    const int32_t n = CommonCount(a, b);
    // Size and count are both the common length, so unlike the other operations no points are left
    // over at the end.
    return Fill(a, b, n, n);
}

CMultiply::CMultiply() : CArithmetic("Product", {2}) {}

CDivide::CDivide() : CArithmetic("Divide", {2}) {}

Complex CDivide::Rule(Complex a, Complex b) {
    // Multiplies by the divisor's conjugate and divides by its squared magnitude: (1+2i)/(3+4i)
    // has d = 25 and gives 0.44+0.08i.
    const double d = b.real() * b.real() + b.imag() * b.imag();
    if (d == 0.0) {
        // The rule only notes the zero, so a vector with many zero divisors does not bring up a
        // message for each point.
        m_metZero = true;
        return kUndefinedPoint;
    }
    return {(a.real() * b.real() + a.imag() * b.imag()) / d,
            (a.imag() * b.real() - a.real() * b.imag()) / d};
}

// Its argument is evaluated before the call, so the flag already covers the whole vector here. It
// is cleared again for the next evaluation.
CVirtualData* CDivide::Reporting(CVirtualData* result) {
    if (m_metZero) ShowMessage("Denominator is zero");
    m_metZero = false;
    return result;
}

CVirtualData* CDivide::EvalScalarVector(CVirtualData& a, CVirtualData& b) {
    // PointTwo and the scalar-by-scalar form use the same rule and can leave the flag set; without
    // this reset a later vector division could report a zero it never met.
    m_metZero = false;
    return Reporting(CArithmetic::EvalScalarVector(a, b));
}

CVirtualData* CDivide::EvalVectorScalar(CVirtualData& a, CVirtualData& b) {
    m_metZero = false;
    return Reporting(CArithmetic::EvalVectorScalar(a, b));
}

CVirtualData* CDivide::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    m_metZero = false;
    return Reporting(CArithmetic::EvalVectorVector(a, b));
}

// ---- power -----------------------------------------------------------------------

namespace {
// These messages do not stop an evaluation: CPower shows them and goes on with the real part of
// the exponent.
constexpr const char* kOnlyRealPower = "Power function only operates with real power";
constexpr const char* kRealPower = "Power function requires a real power";
constexpr const char* kScalarPower = "Power function requires a scalar power";

// A zero base gives 0 whatever the exponent, in both rules.
Complex RealBasePower(Complex z, double p) {
    // Only the real part of the base is used. The sign is kept by std::pow, so -2 to the power 3
    // gives -8, while a negative base with a fractional exponent gives NaN.
    return {z.real() == 0.0 ? 0.0 : std::pow(z.real(), p), 0.0};
}

Complex ComplexBasePower(Complex z, double p) {
    const double r = Magnitude(z);
    // Returns early so that a negative exponent does not turn a zero magnitude into infinity.
    if (r == 0.0) return {0.0, 0.0};
    const double theta = std::atan2(z.imag(), z.real());
    const double m = std::pow(r, p);
    // The magnitude is raised to the power and the angle multiplied by it: 1+1i squared has m = 2
    // and angle pi/2, which gives 2i up to rounding.
    return {m * std::cos(p * theta), m * std::sin(p * theta)};
}

Complex Power(Complex z, double p, bool complexBase) {
    return complexBase ? ComplexBasePower(z, p) : RealBasePower(z, p);
}
}  // namespace

CPower::CPower() : CFunction("Power", {2}) {}

CVirtualData* CPower::Powers(CVirtualData& base, CVirtualData& exponent, int32_t count) {
    // The exponent is read once, from its first point; further values of a vector exponent have no
    // effect.
    const double p = exponent.GetReal(0);
    // Decided once for the whole vector: if the base has imaginary data, its purely real points go
    // through the polar rule too.
    const bool complexBase = base.HasImaginary();
    return KeepComplex(count, count,
                       [&](int32_t i) { return Power(PointOf(base, i), p, complexBase); });
}

CVirtualData* CPower::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    if (b.HasImaginary()) ShowMessage(kOnlyRealPower);
    if (b.GetCount() > 1) ShowMessage(kScalarPower);
    return Powers(a, b, CommonCount(a, b));
}

CVirtualData* CPower::EvalVectorScalar(CVirtualData& a, CVirtualData& b) {
    if (b.HasImaginary()) ShowMessage(kOnlyRealPower);
    return Powers(a, b, a.GetCount());
}

// A vector exponent still gives a scalar result, computed from the exponent's first value.
CVirtualData* CPower::EvalScalarVector(CVirtualData& a, CVirtualData& b) {
    if (b.HasImaginary()) ShowMessage(kRealPower);
    if (b.GetCount() > 1) ShowMessage(kScalarPower);
    const Complex z = Power(PointOf(a, 0), b.GetReal(0), a.GetImag(0) != 0.0);
    return Keep(new CComplexScalar(z.real(), z.imag()));
}

// The base's own imaginary part selects the rule here, whereas the vector forms ask
// HasImaginary().
CVirtualData* CPower::EvalScalarScalar(CVirtualData& a, CVirtualData& b) {
    if (b.GetImag(0) != 0.0) ShowMessage(kRealPower);
    const Complex z = Power(PointOf(a, 0), b.GetReal(0), a.GetImag(0) != 0.0);
    return Keep(new CComplexScalar(z.real(), z.imag()));
}

// The exponent is checked on each call, so evaluating point by point with a complex exponent shows
// the message for each point.
Complex CPower::PointTwo(Complex a, Complex b) {
    if (b.imag() != 0.0) ShowMessage(kRealPower);
    return Power(a, b.real(), a.imag() != 0.0);
}
