#pragma once
// Names of the sections of a device and of its shared pins: -1 is "COM",
// 0 to 25 are "A" to "Z", 26 to 701 are "AA" to "ZZ".
#include <string>
#include <string_view>

// As many sections as those names can tell apart.
inline constexpr int kMaxPinGroups = 26 + 26 * 26;

std::string PinGroupLetters(int group);
// The number of a section name; -1 for the empty name and for every name of
// three or more characters (so "COM").
int PinGroupIndex(std::string_view name);
