#pragma once
// The parameters of a one- or two-port from the normalised admittances the
// network analysis measured.
#include <complex>
#include <cstdint>
#include <vector>

#include "graphdoc/GraphDoc.h"

class CSimIF;
class CSimulation;
class CSimulationResult;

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

// The network analysis's window document of the kind: the graph of that
// kind stored by the circuit's engine interface gives its settings and the
// looks of its plots, the result's shown parameters become its plots by
// the graph type, and the stored graph's own plots join them; it joins the
// interface's project.
void FillNetworkGraph(CGraphDoc& graph, GraphKind kind, CSimulationResult& result,
                      CSimulation& setup, int16_t graphType, int16_t mode, CSimIF* simIF);
// Plots without values (those copied from the stored graph) get them
// again: an expression plot its expression, a primitive one the result's
// values of its name.
void RelinkNetworkPlots(CGraphDoc& graph, CSimulationResult& result);
