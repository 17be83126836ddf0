/*
 * Converts between section numbers and letters, each function undoing the other for upper-case
 * names from "A" to "ZZ".
 */
#include "parts/PinGroups.h"

std::string PinGroupLetters(int group) {
    if (group < 0) return "COM";
    if (group < 26) return std::string(1, static_cast<char>('A' + group));
    // 28 gives 28 / 26 - 1 = 0 and 28 % 26 = 2, so "AC".
    return {static_cast<char>('A' + group / 26 - 1), static_cast<char>('A' + group % 26)};
}

int PinGroupIndex(std::string_view name) {
    if (name.size() == 1) return name[0] - 'A';
    if (name.size() == 2) return (name[0] - 'A' + 1) * 26 + (name[1] - 'A');
    return -1;
}
