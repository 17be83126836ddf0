#pragma once
// The name of the index vector of an analysis kind.
#include <cstdint>
#include <string>

// "unused" for the kinds without an index vector.
std::string GetAnalysisAxisName(int32_t kind);
