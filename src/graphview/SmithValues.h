#pragma once
// A reflection coefficient s read as the normalised impedance (1+s)/(1-s)
// or admittance (1-s)/(1+s), worked out by the calculator's own arithmetic
// so a zero divisor gives the calculator's no-value mark.
#include <complex>

std::complex<double> SmithToImpedance(double re, double im);
std::complex<double> SmithToAdmittance(double re, double im);
