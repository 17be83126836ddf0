/*
 * Maps the number of an analysis kind to the name of its index vector through a single switch.
 */
#include "engine/AnalysisAxisName.h"

std::string GetAnalysisAxisName(int32_t kind) {
    switch (kind) {
        case 0:
        case 13:
        case 14:
        case 17:
        case 18:
            return "unused";
        case 1:
        case 21:
        case 24:
            return "Volt/Curr";
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 22:
        case 25:
        case 27:
            return "FREQ";
        case 3:
        case 19:
        case 20:
        case 26:
            return "TIME";
        // Kind 23 gives lower-case "index", while unlisted numbers, negative ones included, give
        // "Index"; a case-sensitive comparison tells them apart.
        case 23:
            return "index";
        default:
            return "Index";
    }
}
