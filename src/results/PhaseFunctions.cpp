/*
 * Turns complex results into phase curves and works out derivatives, group delay, running
 * integrals, RMS and means along an index vector. The vector operations walk whole vectors and
 * leave a new cached result, while the point operations get the present and previous point from
 * the caller. The integral and RMS classes keep their running sums in members used by both forms:
 * a vector evaluation zeroes the sums, a point call adds to them, so points must arrive once each
 * and in order. Phase and group delay share one unwrapping step, and derivative and group delay
 * share one difference scheme.
 */
#include "results/PhaseFunctions.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CPhase, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CPhase_Deg, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CDerivative, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CGroupDelay, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CIntegral, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CRMS, CFunction, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMean, CFunction, 0x80000003u)

namespace {
constexpr double kPi = 3.141592653589793;
// Group delay is minus the phase slope over 2 pi, so this factor takes radians per hertz to
// seconds.
constexpr double kOneOverTwoPi = 0.15915494309189535;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The answer of RMS and mean where the index span is zero, in place of a division by zero.
constexpr Complex kUndefinedPointPhaseFunctions{kUndefined, kUndefined};
}  // namespace

// ---- phase -----------------------------------------------------------------------

void UnwrapPhases(double* phases, int32_t count, double halfTurn) {
    // Works in place in any angle unit, provided halfTurn is 180 degrees in that unit.
    const double turn = 2.0 * halfTurn;
    // Only a raw step above 225 degrees that also changes sign counts as a wrap; smaller steps
    // stay as they are.
    const double jump = 1.25 * halfTurn;
    // The raw value is remembered apart because phases[i - 1] already holds its unwrapped value
    // when point i is reached. The count test keeps an empty array from being read.
    double previousRaw = count > 0 ? phases[0] : 0.0;
    for (int32_t i = 1; i < count; ++i) {
        const double raw = phases[i];
        double v = raw;
        if (std::fabs(previousRaw - raw) > jump) {
            if (previousRaw < 0.0 && raw > 0.0) v = raw - turn;
            if (previousRaw > 0.0 && raw < 0.0) v = raw + turn;
        }
        // Carries over the whole turns gathered so far. In degrees, raw 170, -170, -160: the
        // second becomes 190 with 0 turns carried; the third shows no jump, but floor((190 + 180)
        // / 360) = 1 turn lifts it to 200.
        const double turns = std::floor((phases[i - 1] + halfTurn) / turn);
        phases[i] = v + turn * turns;
        previousRaw = raw;
    }
}

// The two numbers must describe the same unit: halfTurn is pi times unitsPerRadian.
CPhaseFunction::CPhaseFunction(std::string name, double unitsPerRadian, double halfTurn)
    : CPairFunction(std::move(name), {1, 2}),
      m_unitsPerRadian(unitsPerRadian),
      m_halfTurn(halfTurn) {}

// A point on the imaginary axis has the phase of its angle, not 0.
double CPhaseFunction::Pair(double re, double im) const {
    return std::atan2(im, re) * m_unitsPerRadian;
}

template <class Re, class Im>
CVirtualData* CPhaseFunction::Unwrapped(int32_t count, Re re, Im im) {
    // A negative count is taken as 0, since the cast to size_t would make it huge.
    std::vector<double> phases(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) phases[static_cast<size_t>(i)] = Pair(re(i), im(i));
    UnwrapPhases(phases.data(), count, m_halfTurn);
    return KeepReal(count, [&](int32_t i) { return phases[static_cast<size_t>(i)]; });
}

CVirtualData* CPhaseFunction::EvalVector(CVirtualData& a) {
    return Unwrapped(
        a.GetCount(), [&](int32_t i) { return a.GetReal(i); },
        [&](int32_t i) { return a.GetImag(i); });
}

// The real values of a serve as real parts and those of b as imaginary parts; imaginary parts of
// either argument are ignored. Values 1 and 1 give 45 degrees in the degree class.
CVirtualData* CPhaseFunction::EvalVectorVector(CVirtualData& a, CVirtualData& b) {
    return Unwrapped(
        CommonCount(a, b), [&](int32_t i) { return a.GetReal(i); },
        [&](int32_t i) { return b.GetReal(i); });
}

CVirtualData* CPhaseFunction::EvalVectorScalar(CVirtualData& a, CVirtualData& b) {
    const double s = b.GetReal(0);
    return Unwrapped(
        a.GetCount(), [&](int32_t i) { return a.GetReal(i); }, [&](int32_t) { return s; });
}

CVirtualData* CPhaseFunction::EvalScalarVector(CVirtualData& a, CVirtualData& b) {
    const double s = a.GetReal(0);
    return Unwrapped(
        b.GetCount(), [&](int32_t) { return s; }, [&](int32_t i) { return b.GetReal(i); });
}

CPhase::CPhase() : CPhaseFunction("Ph", 1.0, kPi) {}

CPhase_Deg::CPhase_Deg() : CPhaseFunction("Ph_deg", kDegreesPerRadian, 180.0) {}

// ---- along an index vector -------------------------------------------------------

CIndexFunction::CIndexFunction(std::string name, std::initializer_list<int> argumentCounts)
    : CFunction(std::move(name), argumentCounts) {
    // Makes PointUsesPrevious answer true, since these functions need a step along the index and
    // so work through PointWithPrevious.
    m_pointUsesPrevious = 1;
}

namespace {
constexpr const char* kInfiniteAtPoint =
    "Derivative is infinite at a point.  Setting derivative to 0";

// The three-point derivative of y against x into `out`: forward at point
// 0, central over two steps inside, backward at the last point. A zero x
// step gives 0 there; the first one met in the evaluation is told.
template <class Y, class X>
void ThreePoint(int32_t n, Y y, X x, double scale, CComplexVector& out) {
    bool told = false;
    for (int32_t i = 0; i < n; ++i) {
        // For x = 0, 1, 3 and y = 0, 1, 9 the slopes are 1/1 = 1, 9/3 = 3 and 8/2 = 4. With n = 1
        // the first branch leaves hi at 1, so both readers must accept an index one past the end.
        int32_t lo = i - 1, hi = i + 1;
        const char* where = "interior";
        if (i == 0) {
            lo = 0;
            where = "0";
        } else if (i == n - 1) {
            hi = i;
            where = "last";
        }
        const double dx = x(hi) - x(lo);
        if (dx == 0.0) {
            if (!told) {
                ShowMessage(std::string("Derivative is infinite at ") + where +
                            " point.  Setting derivative to 0, but it's really undefined.");
                told = true;
            }
            // Nothing is written here, so the 0 relies on out arriving with zeroed points.
            continue;
        }
        const Complex dy = y(hi) - y(lo);
        out.SetAt(i, scale * dy.real() / dx, scale * dy.imag() / dx);
    }
}
}  // namespace

CDerivative::CDerivative() : CIndexFunction("dx/dy", {2}) {}

CVirtualData* CDerivative::EvalVectorVector(CVirtualData& y, CVirtualData& x) {
    const int32_t n = CommonCount(y, x);
    auto* result = KeepNew<CComplexVector>(n);
    ThreePoint(
        n, [&](int32_t i) { return PointOf(y, i); }, [&](int32_t i) { return x.GetReal(i); }, 1.0,
        *result);
    return result;
}

namespace {
// A zero step at a point gives 0 there and says so, at every such point.
bool ZeroStepAtPoint(double step) {
    if (step != 0.0) return false;
    ShowMessage(kInfiniteAtPoint);
    return true;
}
}  // namespace

// A backward difference, as the next point is not known yet; inside a curve it can differ from the
// central slope of the vector form.
Complex CDerivative::PointWithPrevious(Complex y, Complex x, Complex yPrevious, Complex xPrevious) {
    const double dx = x.real() - xPrevious.real();
    if (ZeroStepAtPoint(dx)) return {0.0, 0.0};
    const Complex dy = y - yPrevious;
    return {dy.real() / dx, dy.imag() / dx};
}

CGroupDelay::CGroupDelay() : CIndexFunction("Group delay", {1}) {}

CVirtualData* CGroupDelay::EvalVectorVector(CVirtualData& h, CVirtualData& f) {
    const int32_t n = CommonCount(h, f);
    std::vector<double> values(static_cast<size_t>(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = std::atan2(h.GetImag(i), h.GetReal(i));
    // Unwrapping comes before differencing, or each wrap would show up as a false spike of delay.
    // A phase falling by 0.2 pi over 100 Hz gives 0.001 s.
    UnwrapPhases(values.data(), n, kPi);
    // Read through a vector so an index past the end reads the last phase,
    // as the index vector's own reads do.
    CRealVector phase(n);
    for (int32_t i = 0; i < n; ++i) phase.SetRealAt(i, values[static_cast<size_t>(i)]);
    auto* result = KeepNew<CComplexVector>(n);
    ThreePoint(
        n, [&](int32_t i) { return Complex(phase.GetReal(i), 0.0); },
        [&](int32_t i) { return f.GetReal(i); }, -kOneOverTwoPi, *result);
    return result;
}

Complex CGroupDelay::PointWithPrevious(Complex h, Complex f, Complex hPrevious, Complex fPrevious) {
    const double df = f.real() - fPrevious.real();
    if (ZeroStepAtPoint(df)) return {0.0, 0.0};
    // Both phases are in turns, so their difference over df needs no further factor.
    const double phase = std::atan2(h.imag(), h.real()) * kOneOverTwoPi;
    const double previous = std::atan2(hPrevious.imag(), hPrevious.real()) * kOneOverTwoPi;
    return {-(phase - previous) / df, 0.0};
}

namespace {
// The trapezoid between points i-1 and i, each part on its own.
Complex Trapezoid(const CVirtualData& y, const CVirtualData& x, int32_t i) {
    // Reads point i - 1, so i must be at least 1.
    const double dx = x.GetReal(i) - x.GetReal(i - 1);
    return {0.5 * (y.GetReal(i) + y.GetReal(i - 1)) * dx,
            0.5 * (y.GetImag(i) + y.GetImag(i - 1)) * dx};
}
}  // namespace

CIntegral::CIntegral() : CIndexFunction("Integral", {2}) {}

CVirtualData* CIntegral::EvalVectorVector(CVirtualData& y, CVirtualData& x) {
    m_sumRe = 0.0;
    m_sumIm = 0.0;
    const int32_t n = CommonCount(y, x);
    // The sums grow inside the reader, which relies on KeepComplex asking for the points once each
    // in rising order. For y = 2, 4 at x = 0, 1 the result is 0, 3.
    return KeepComplex(n, n, [&](int32_t i) {
        if (i > 0) {
            const Complex area = Trapezoid(y, x, i);
            m_sumRe += area.real();
            m_sumIm += area.imag();
        }
        return Complex(m_sumRe, m_sumIm);
    });
}

Complex CIntegral::PointWithPrevious(Complex y, Complex x, Complex, Complex xPrevious) {
    const double dx = x.real() - xPrevious.real();
    // Adds a rectangle as high as the present y; the previous y is not used.
    m_sumRe += y.real() * dx;
    m_sumIm += y.imag() * dx;
    return {m_sumRe, m_sumIm};
}

namespace {
// The point as a complex number, squared.
Complex Square(Complex y) {
    // This is not the squared magnitude: 3+4j gives -7+24j, so RMS of complex data stays complex.
    return {y.real() * y.real() - y.imag() * y.imag(), 2.0 * y.real() * y.imag()};
}
}  // namespace

CRMS::CRMS() : CIndexFunction("RMS", {2}) {}

CVirtualData* CRMS::EvalVectorVector(CVirtualData& y, CVirtualData& x) {
    m_sumRe = 0.0;
    m_sumIm = 0.0;
    const int32_t n = CommonCount(y, x);
    const double x0 = x.GetReal(0);
    return KeepComplex(n, n, [&](int32_t i) {
        if (i == 0) return Complex(0.0, 0.0);
        const double xi = x.GetReal(i);
        const double dx = xi - x.GetReal(i - 1);
        // Each step is weighted by the square at its right end, so the y of point 0 enters no sum.
        // For y = 5, 3 at x = 0, 2 the sum is 18, the span 2 and the result 3.
        const Complex square = Square(PointOf(y, i));
        m_sumRe += square.real() * dx;
        m_sumIm += square.imag() * dx;
        const double span = xi - x0;
        if (span == 0.0) return kUndefinedPointPhaseFunctions;
        return PrincipalRoot({m_sumRe / span, m_sumIm / span});
    });
}

Complex CRMS::PointWithPrevious(Complex y, Complex x, Complex, Complex xPrevious) {
    const double dx = x.real() - xPrevious.real();
    // The first x is not passed in, so the span is built up from the steps.
    m_span += dx;
    // A real point's square has no imaginary part to add, and a plain square root is enough.
    if (y.imag() == 0.0) {
        m_sumRe += y.real() * y.real() * dx;
        if (m_span == 0.0) return kUndefinedPointPhaseFunctions;
        return {std::sqrt(m_sumRe / m_span), 0.0};
    }
    const Complex square = Square(y);
    m_sumRe += square.real() * dx;
    m_sumIm += square.imag() * dx;
    if (m_span == 0.0) return kUndefinedPointPhaseFunctions;
    return PrincipalRoot({m_sumRe / m_span, m_sumIm / m_span});
}

CMean::CMean() : CIndexFunction("Integral", {2}) {}

CVirtualData* CMean::EvalVectorVector(CVirtualData& y, CVirtualData& x) {
    m_sumRe = 0.0;
    m_sumIm = 0.0;
    const int32_t n = CommonCount(y, x);
    // The span covers the whole range and is fixed before the loop, so only the last point is the
    // mean of the full curve. A constant 2 at x = 0, 1, 2 gives 0, 1, 2.
    const double span = n > 1 ? x.GetReal(n - 1) - x.GetReal(0) : 0.0;
    return KeepComplex(n, n, [&](int32_t i) {
        // A single point has no area and is returned as its own mean.
        if (i == 0) return n == 1 ? PointOf(y, 0) : Complex(0.0, 0.0);
        const Complex area = Trapezoid(y, x, i);
        m_sumRe += area.real();
        m_sumIm += area.imag();
        if (span == 0.0) return kUndefinedPointPhaseFunctions;
        return Complex(m_sumRe / span, m_sumIm / span);
    });
}
