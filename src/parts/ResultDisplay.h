#pragma once
// What the parts' result display shares: the flow convention of current
// arrows and the mapping of a value into a range onto display levels.
#include <string>

// The process-wide current flow convention; "Electron" (any case) shows
// electron flow.
inline std::string CurrentFlowConvention = "Conventional";

struct DisplayLevels {
    // w: the value's place in the range, clamped to [0, 1]; linear: -1 to
    // 1; logarithmic: 0 to 1, signed like the linear level.
    double w = 0, linear = 0, logarithmic = 0;
};

// The levels of v in the range from lower to upper (upper != lower).
DisplayLevels LevelsInRange(double v, double upper, double lower);
