#pragma once
// The caption of a window that shows one run: base, "-", the analysis
// kind's display name (empty for a window of no kind), "-", the run number.
#include <string>
#include <string_view>

std::string BuildViewTitle(std::string_view base, int runNumber, std::string_view analysisName);
