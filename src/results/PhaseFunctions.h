#pragma once
// Calculator functions that need more than the argument point of the same
// index: the phase, unwrapped along the points, and the functions that run
// along an index vector (the second argument).
#include "results/ElementFunctions.h"

// The phase in radians or degrees, of one point or of two arguments taken
// as its real and imaginary parts. Whole-data results are unwrapped.
class CPhaseFunction : public CPairFunction {
public:
    bool UsesPhase() const override { return true; }
    CVirtualData* EvalVector(CVirtualData& a) override;
    CVirtualData* EvalScalarVector(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorScalar(CVirtualData& a, CVirtualData& b) override;
    CVirtualData* EvalVectorVector(CVirtualData& a, CVirtualData& b) override;

protected:
    CPhaseFunction(std::string name, double unitsPerRadian, double halfTurn);
    CPhaseFunction(const CPhaseFunction&) = default;
    double Pair(double re, double im) const override;
    // The raw phases of `count` points of (re(i), im(i)), unwrapped into a
    // new real vector.
    template <class Re, class Im>
    CVirtualData* Unwrapped(int32_t count, Re re, Im im);

private:
    double m_unitsPerRadian;
    double m_halfTurn;
};

class CPhase : public CPhaseFunction {
    Z9_CALCULATOR_FUNCTION(CPhase)
};

class CPhase_Deg : public CPhaseFunction {
    Z9_CALCULATOR_FUNCTION(CPhase_Deg)
};

// Unwraps raw phases in place: a jump of more than 5/8 of a turn between raw
// neighbours of opposite sign is a wrap, and the whole turns of the previous
// unwrapped value are carried on.
void UnwrapPhases(double* phases, int32_t count, double halfTurn);

// Functions of data y along an index vector x.
class CIndexFunction : public CFunction {
public:
    bool TakesIndexArgument() const override { return true; }

protected:
    CIndexFunction(std::string name, std::initializer_list<int> argumentCounts);
    CIndexFunction(const CIndexFunction&) = default;
};

class CDerivative : public CIndexFunction {
    Z9_CALCULATOR_FUNCTION(CDerivative)
    CVirtualData* EvalVectorVector(CVirtualData& y, CVirtualData& x) override;
    Complex PointWithPrevious(Complex y, Complex x, Complex yPrevious, Complex xPrevious) override;
};

class CGroupDelay : public CIndexFunction {
    Z9_CALCULATOR_FUNCTION(CGroupDelay)
    bool UsesPhase() const override { return true; }
    CVirtualData* EvalVectorVector(CVirtualData& h, CVirtualData& f) override;
    Complex PointWithPrevious(Complex h, Complex f, Complex hPrevious, Complex fPrevious) override;
};

class CIntegral : public CIndexFunction {
    Z9_DECLARE_SERIAL(CIntegral)

public:
    CIntegral();
    CFunction* Clone() const override { return new CIntegral(*this); }
    CVirtualData* EvalVectorVector(CVirtualData& y, CVirtualData& x) override;
    Complex PointWithPrevious(Complex y, Complex x, Complex yPrevious, Complex xPrevious) override;
    Complex GetSum() const { return {m_sumRe, m_sumIm}; }

private:
    // A copy starts its running integral afresh.
    CIntegral(const CIntegral& other) : CIndexFunction(other) {}

    double m_sumRe = 0.0;
    double m_sumIm = 0.0;
};

class CRMS : public CIndexFunction {
    Z9_CALCULATOR_FUNCTION(CRMS)
    CVirtualData* EvalVectorVector(CVirtualData& y, CVirtualData& x) override;
    Complex PointWithPrevious(Complex y, Complex x, Complex yPrevious, Complex xPrevious) override;
    double GetSpan() const { return m_span; }

private:
    double m_sumRe = 0.0;
    double m_sumIm = 0.0;
    // The x steps of the point evaluations only.
    double m_span = 0.0;
};

class CMean : public CIndexFunction {
    Z9_DECLARE_SERIAL(CMean)

public:
    CMean();
    CFunction* Clone() const override { return new CMean(*this); }
    CVirtualData* EvalVectorVector(CVirtualData& y, CVirtualData& x) override;

private:
    // A copy starts its running integral afresh.
    CMean(const CMean& other) : CIndexFunction(other) {}

    double m_sumRe = 0.0;
    double m_sumIm = 0.0;
};
