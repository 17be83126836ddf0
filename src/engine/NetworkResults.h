#pragma once
// The parameters of a one- or two-port from the normalised admittances the
// network analysis measured.
#include <complex>
#include <vector>

struct NetworkParameters {
    using Vec = std::vector<std::complex<double>>;
    Vec y11, y12, y21, y22;
    Vec z11, z12, z21, z22;
    Vec h11, h12, h21, h22;
    Vec s11, s12, s21, s22;
    bool twoPort = false;
};

// `normalised` holds y_ij = Z0 x Y_ij (one element per frequency; y12, y21,
// y22 empty for a one-port). The answer holds Y (divided by Z0 again), Z,
// H and S; nothing is converted without y11.
NetworkParameters ComputeNetworkParameters(const NetworkParameters& normalised, double z0,
                                           int ports);
