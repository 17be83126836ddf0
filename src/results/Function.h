#pragma once
// Calculator functions. An expression node hands its evaluated arguments to
// the one operation that matches their number and kind; the function builds
// a new value, keeps it as its cached result and returns it. The Point
// operations do the same for one complex point, for callers that need a
// single point of an expression. Every operation a class does not implement
// is the default failure.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Archive.h"
#include "results/RefCounted.h"
#include "results/VirtualData.h"

// The program-wide switch for the "Function evaluation failed" boxes; on at
// start. A No in the box turns it off; starting a simulation run from a
// schematic or a netlist turns it on again.
class EvalFailureSwitch {
public:
    operator bool() const;
    EvalFailureSwitch& operator=(bool on);
    // The kind of repeating box it governs.
    static constexpr std::string_view kKind = "calculator evaluation failure";
};
inline EvalFailureSwitch g_showEvalFailures;

// Selects a function class for CFunctionalExpression::CreateFunctionByCode.
using FunctionCode = int16_t;

class CFunction : public Persistent, public CRefCounted16 {
    Z9_DECLARE_SERIAL(CFunction)

public:
    CFunction() = default;
    ~CFunction() override = default;
    CFunction& operator=(const CFunction&) = delete;

    virtual bool UsesPhase() const { return false; }
    // A new function of the same class with count 0 (see the copy
    // constructor for what it carries over).
    virtual CFunction* Clone() const { return new CFunction(*this); }
    // Such a function may be written without its last argument, which the
    // tree builder then fills with the result's index vector.
    virtual bool TakesIndexArgument() const { return false; }

    virtual CVirtualData* EvalScalarScalar(CVirtualData& a, CVirtualData& b);
    virtual CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b);
    virtual CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b);
    virtual CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b);
    virtual CVirtualData* EvalScalar(CVirtualData& a);
    virtual CVirtualData* EvalVector(CVirtualData& a);
    virtual CVirtualData* EvalNoArgument();
    virtual Complex PointWithPrevious(Complex y, Complex x, Complex yPrevious, Complex xPrevious);
    virtual Complex PointThree(Complex a, Complex b, Complex c);
    virtual Complex PointTwo(Complex a, Complex b);
    virtual Complex PointOne(Complex a);
    virtual Complex PointNone();

    void Serialize(Archive& ar) override;

    void ReleaseResult() { m_result.Reset(); }
    CVirtualData* GetResult() const { return m_result.Get(); }
    bool AcceptsArgumentCount(int n) const { return n >= 0 && n < 5 && m_acceptsArgs[n] != 0; }
    std::string GetName() const { return m_name; }
    bool PointUsesPrevious() const { return m_pointUsesPrevious != 0; }
    bool IsPrefixForm() const { return m_prefixForm != 0; }
    void SetPrefixForm(bool on) { m_prefixForm = on ? 1 : 0; }

protected:
    // Name, accepted argument counts, the previous-point flag, the prefix
    // flag and the cached result (one more holder); count 0.
    CFunction(const CFunction& other) = default;
    // Display name and the argument counts the function may be written with.
    CFunction(std::string name, std::initializer_list<int> argumentCounts);

    // Makes `fresh` the cached result and returns it.
    CVirtualData* Keep(CVirtualData* fresh);
    // A new vector of the given size made the cached result.
    template <class Vector, class... Sizes>
    Vector* KeepNew(Sizes... sizes) {
        auto* fresh = new Vector(sizes...);
        Keep(fresh);
        return fresh;
    }
    // A new real vector of n points, point i = value(i), made the cached
    // result.
    template <class Value>
    CRealVector* KeepReal(int32_t n, Value value) {
        auto* result = KeepNew<CRealVector>(n);
        for (int32_t i = 0; i < n; ++i) result->SetRealAt(i, value(i));
        return result;
    }
    // A new complex vector of `size` points, points 0 to count-1 = point(i),
    // made the cached result.
    template <class Point>
    CComplexVector* KeepComplex(int32_t size, int32_t count, Point point) {
        auto* result = KeepNew<CComplexVector>(size);
        for (int32_t i = 0; i < count; ++i) {
            const Complex z = point(i);
            result->SetAt(i, z.real(), z.imag());
        }
        return result;
    }
    // The default failure: the box (while the switch is on) and no value.
    CVirtualData* Failed();
    Complex FailedPoint();

    int16_t m_pointUsesPrevious = 0;

private:
    void ReportFailure();

    std::string m_name;
    Ref<CVirtualData> m_result;
    std::array<int16_t, 5> m_acceptsArgs{};
    uint8_t m_prefixForm = 0;
};

// The parts of a value at an index: its indexed getters for a vector, its
// parts whatever the index for a scalar.
inline Complex PointOf(const CVirtualData& v, int32_t i) { return {v.GetReal(i), v.GetImag(i)}; }

// The points of a value read straight from its arrays: a vector's real and
// imaginary elements, or a scalar's two parts at every index. Valid for the
// indexes below the value's count, where they equal PointOf.
struct DirectPoints {
    const double* re = nullptr;
    const double* im = nullptr;
    int32_t imCount = 0;
    Complex scalar;
    bool isScalar = false;

    // False for a value that keeps its points some other way.
    bool Take(const CVirtualData& v);
    Complex At(int32_t i) const {
        if (isScalar) return scalar;
        return {re[i], i < imCount ? im[i] : 0.0};
    }
    // Calls `body` with a reader of the points 0 to count-1 whose shape
    // the compiler sees, so a loop over it has no test per point.
    template <class Body>
    void WithReader(int32_t count, Body&& body) const {
        if (isScalar) {
            body([z = scalar](int32_t) { return z; });
        } else if (im != nullptr && imCount >= count) {
            body([r = re, m = im](int32_t i) { return Complex(r[i], m[i]); });
        } else {
            body([this](int32_t i) { return At(i); });
        }
    }
};
