#pragma once
// Names written into the deck must not hold characters the engine reads as
// operators or separators.
#include <string>

// Replaces, in place, blank by "_", "+" by "p", "-" by "m", "/" by "s",
// apostrophe by "a", backslash by "b", "(" by "o", ")" by "c" and double
// quote by "q"; answers the text.
std::string& MakeRezerSafeName(std::string& name);
// Replaces, in place, every blank by "_"; answers the text.
std::string& ReplaceSpacesWithUnderscores(std::string& name);
