#include "model/LogicRoutines.h"

int LogicNot(int level) {
    if (level == 0 || level == 1) return 1 - level;
    return level;
}

void SRNextState(int set, int reset, int present, int presentStrength, int& level, int& strength) {
    const bool presentUnknown = present < 0;
    if (set == 0 && reset == 0 && presentUnknown) {
        // A known level that is still on its way to the output (a delay
        // longer than the time since the edge that set it) is the state
        // being held, not the unknown the output shows until it arrives.
        if (level >= 0 && strength != kStrengthSetResetBoth) {
            strength = kStrengthDriven;
            return;
        }
        strength = presentStrength;
        level = -1;
        return;
    }
    strength = kStrengthDriven;
    if (set == 0) {
        if (reset == 0) {
            if (presentStrength == kStrengthSetResetBoth) level = -1;
        } else if (reset == 1) {
            level = 0;
        } else {
            level = present == 0 ? 0 : -1;
        }
    } else if (set == 1) {
        if (reset == 0) {
            level = 1;
        } else if (reset == 1) {
            level = 1;
            strength = kStrengthSetResetBoth;
        } else {
            level = -1;
        }
    } else {
        level = (reset == 0 && present == 1) ? 1 : -1;
    }
}

void JKNextState(int j, int k, int present, int presentStrength, int& level, int& strength) {
    SRNextState(j, k, present, presentStrength, level, strength);
    if (j == 1 && k == 1) {
        strength = kStrengthDriven;
        level = LogicNot(present);
    }
}
