#include "graphview/SmithValues.h"

#include "results/ElementFunctions.h"
#include "results/VirtualData.h"

namespace {

// (1 + s) / (1 - s), or its inverse. The scalar division tells nobody of a
// zero divisor: the readouts repaint with every mouse move.
std::complex<double> Convert(double re, double im, bool admittance) {
    CComplexScalar one(1.0, 0.0), s(re, im);
    CAdd add;
    CSubtract subtract;
    CDivide divide;
    CVirtualData* sum = add.EvalScalarScalar(one, s);
    CVirtualData* difference = subtract.EvalScalarScalar(one, s);
    CVirtualData* quotient = admittance ? divide.EvalScalarScalar(*difference, *sum)
                                        : divide.EvalScalarScalar(*sum, *difference);
    return {quotient->GetScalarReal(), quotient->GetScalarImag()};
}

}  // namespace

std::complex<double> SmithToImpedance(double re, double im) { return Convert(re, im, false); }
std::complex<double> SmithToAdmittance(double re, double im) { return Convert(re, im, true); }
