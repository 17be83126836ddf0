#pragma once
// Three-valued logic of the digital models: levels 0 and 1, negative for
// unknown (-1) and undriven (-2). Strength 3 is a driven output; strength 4
// marks set and reset both high, which the next step turns into unknown.

inline constexpr int kStrengthDriven = 3;
inline constexpr int kStrengthSetResetBoth = 4;

int LogicNot(int level);

// `level` and `strength` come in as the caller's starting pair (for a
// flip-flop's output, what it last scheduled) and `level` is overwritten
// only where a new level follows from the inputs; `strength` always
// receives the new strength. With both controls inactive a known starting
// level is kept even while the present output is still unknown.
void SRNextState(int set, int reset, int present, int presentStrength, int& level, int& strength);
void JKNextState(int j, int k, int present, int presentStrength, int& level, int& strength);
