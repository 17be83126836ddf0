#pragma once
// Calculator functions whose every result point depends only on the
// argument points of the same index.
#include "results/Function.h"

// Declares a function class's record, default constructor and clone.
#define Z9_CALCULATOR_FUNCTION(T)                              \
    Z9_DECLARE_SERIAL(T)                                       \
                                                               \
public:                                                        \
    T();                                                       \
    CFunction* Clone() const override { return new T(*this); } \
                                                               \
private:                                                       \
    T(const T& other) = default;                               \
                                                               \
public:

// The principal square root by the polar form.
Complex PrincipalRoot(Complex z);

// One-argument functions whose whole-data results are built point by point
// from the same point rule.
class CPointwiseFunction : public CFunction {
public:
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalar(CVirtualData& a) override;
    Complex PointOne(Complex z) override { return Rule(z); }

protected:
    using CFunction::CFunction;
    CPointwiseFunction(const CPointwiseFunction&) = default;
    virtual Complex Rule(Complex z) const = 0;
};

// A one-point function class: its record, constructor, clone and rule.
#define Z9_POINTWISE_FUNCTION(T)                \
    class T : public CPointwiseFunction {       \
        Z9_CALCULATOR_FUNCTION(T)               \
    protected:                                  \
        Complex Rule(Complex z) const override; \
    };

// The complex sine, cosine, tangent and exponential of the point.
Z9_POINTWISE_FUNCTION(CSin)
Z9_POINTWISE_FUNCTION(CCosine)
Z9_POINTWISE_FUNCTION(CTangent)
Z9_POINTWISE_FUNCTION(CExponential)
// Part by part.
Z9_POINTWISE_FUNCTION(CAbsValue)
Z9_POINTWISE_FUNCTION(CAddInverse)
// 1/z; a zero point is undefined.
Z9_POINTWISE_FUNCTION(CMultInverse)

class CNoOp : public CFunction {
    Z9_CALCULATOR_FUNCTION(CNoOp)
    CVirtualData* EvalVector(CVirtualData& a) override;
    Complex PointOne(Complex z) override { return z; }
};

class CReal : public CFunction {
    Z9_CALCULATOR_FUNCTION(CReal)
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalar(CVirtualData& a) override;
    Complex PointOne(Complex z) override { return {z.real(), 0.0}; }
};

class CImaginary : public CFunction {
    Z9_CALCULATOR_FUNCTION(CImaginary)
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalar(CVirtualData& a) override;
    Complex PointOne(Complex z) override { return {z.imag(), 0.0}; }
};

// One-argument functions with a real result: a real vector or scalar built
// from one real value per point.
class CRealValuedFunction : public CFunction {
public:
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalar(CVirtualData& a) override;
    Complex PointOne(Complex z) override { return {Value(z), 0.0}; }

protected:
    using CFunction::CFunction;
    CRealValuedFunction(const CRealValuedFunction&) = default;
    virtual double Value(Complex z) const = 0;
};

class CNaturalLog : public CRealValuedFunction {
    Z9_CALCULATOR_FUNCTION(CNaturalLog)
protected:
    double Value(Complex z) const override;
};

class CLog10 : public CRealValuedFunction {
    Z9_CALCULATOR_FUNCTION(CLog10)
    CVirtualData* EvalVector(CVirtualData& a) override;

protected:
    double Value(Complex z) const override;
};

class CArcTan : public CRealValuedFunction {
    Z9_CALCULATOR_FUNCTION(CArcTan)
protected:
    double Value(Complex z) const override;
};

class CSqrt : public CFunction {
    Z9_CALCULATOR_FUNCTION(CSqrt)
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalar(CVirtualData& a) override;
    Complex PointOne(Complex z) override;
};

// Functions of one point, or of two arguments taken as the real and the
// imaginary part of one point (each by its real part). Every two-argument
// form builds a real vector or scalar from Pair(a.re, b.re).
class CPairFunction : public CRealValuedFunction {
public:
    CVirtualData* EvalScalarScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;
    Complex PointTwo(Complex a, Complex b) override { return {Pair(a.real(), b.real()), 0.0}; }

protected:
    using CRealValuedFunction::CRealValuedFunction;
    CPairFunction(const CPairFunction&) = default;
    double Value(Complex z) const override { return Pair(z.real(), z.imag()); }
    virtual double Pair(double re, double im) const = 0;
};

class CMagnitude : public CPairFunction {
    Z9_CALCULATOR_FUNCTION(CMagnitude)
    CVirtualData* EvalVector(CVirtualData& a) override;

protected:
    double Pair(double re, double im) const override;
};

class CDecibel : public CPairFunction {
    Z9_CALCULATOR_FUNCTION(CDecibel)
protected:
    double Pair(double re, double im) const override;
};

class CArcTan2 : public CPairFunction {
    Z9_CALCULATOR_FUNCTION(CArcTan2)
    // As long as the first vector; points past the shorter one stay 0.
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;

protected:
    double Pair(double re, double im) const override;
};

// The four arithmetic operations and the power: whole-data points are the
// point rule applied to the two arguments' points at the same index.
class CArithmetic : public CFunction {
public:
    CVirtualData* EvalScalarScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b) override;
    // As long as the first vector; points past the shorter one stay 0.
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;
    Complex PointTwo(Complex a, Complex b) override { return Rule(a, b); }

protected:
    using CFunction::CFunction;
    CArithmetic(const CArithmetic&) = default;
    virtual Complex Rule(Complex a, Complex b) = 0;
    // A complex vector of `size` points; the rule fills points 0 to count-1.
    virtual CVirtualData* Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count);
    // Fill with the rule inlined: whole vectors are walked over their arrays
    // instead of a few calls per point, which is what a calculation over a
    // long result spends its time on.
    template <class PointRule>
    CVirtualData* FillWith(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count,
                           PointRule rule) {
        DirectPoints pa, pb;
        if (!pa.Take(a) || !pb.Take(b))
            return KeepComplex(size, count,
                               [&](int32_t i) { return rule(PointOf(a, i), PointOf(b, i)); });
        auto* result = KeepNew<CComplexVector>(size);
        double* re = result->GetRealArray()->Data();
        double* im = result->GetImagArray()->Data();
        pa.WithReader(count, [&](auto pointA) {
            pb.WithReader(count, [&](auto pointB) {
                for (int32_t i = 0; i < count; ++i) {
                    const Complex z = rule(pointA(i), pointB(i));
                    re[i] = z.real();
                    im[i] = z.imag();
                }
            });
        });
        return result;
    }
};

class CAdd : public CArithmetic {
    Z9_CALCULATOR_FUNCTION(CAdd)
protected:
    Complex Rule(Complex a, Complex b) override { return a + b; }
    CVirtualData* Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count) override {
        return FillWith(a, b, size, count,
                        [this](Complex x, Complex y) { return CAdd::Rule(x, y); });
    }
};

class CSubtract : public CArithmetic {
    Z9_CALCULATOR_FUNCTION(CSubtract)
    // Only as long as the shorter vector.
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;

protected:
    Complex Rule(Complex a, Complex b) override { return a - b; }
    CVirtualData* Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count) override {
        return FillWith(a, b, size, count,
                        [this](Complex x, Complex y) { return CSubtract::Rule(x, y); });
    }
};

class CMultiply : public CArithmetic {
    Z9_CALCULATOR_FUNCTION(CMultiply)
protected:
    Complex Rule(Complex a, Complex b) override {
        return {a.real() * b.real() - a.imag() * b.imag(),
                a.real() * b.imag() + a.imag() * b.real()};
    }
    CVirtualData* Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count) override {
        return FillWith(a, b, size, count,
                        [this](Complex x, Complex y) { return CMultiply::Rule(x, y); });
    }
};

class CDivide : public CArithmetic {
    Z9_CALCULATOR_FUNCTION(CDivide)
    CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;

protected:
    Complex Rule(Complex a, Complex b) override;
    CVirtualData* Fill(CVirtualData& a, CVirtualData& b, int32_t size, int32_t count) override {
        return FillWith(a, b, size, count,
                        [this](Complex x, Complex y) { return CDivide::Rule(x, y); });
    }

private:
    // Whole-data evaluations tell of the first zero divisor once.
    CVirtualData* Reporting(CVirtualData* result);
    bool m_metZero = false;
};

class CPower : public CFunction {
    Z9_CALCULATOR_FUNCTION(CPower)
    CVirtualData* EvalScalarScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;
    Complex PointTwo(Complex a, Complex b) override;

private:
    CVirtualData* Powers(CVirtualData& base, CVirtualData& exponent, int32_t count);
};
