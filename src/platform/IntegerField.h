#pragma once
// The check a dialog's integer field gets when OK is pressed: the text must
// read as a whole number within the field's range, else the user is told
// and the form stays open.
#include <cstdint>
#include <optional>
#include <string>

inline constexpr char kEnterAnIntegerMessage[] = "Please enter an integer.";

// "Please enter an integer between <low> and <high>."
std::string IntegerRangeMessage(int64_t low, int64_t high);

// The number of a field's text (blanks around it allowed); none when the
// text is not a whole number that fits 64 bits.
std::optional<int64_t> ReadIntegerField(const std::string& text);

// Reads the text into `value` when it is a whole number from `low` to
// `high`; otherwise shows the matching message and leaves `value` alone.
bool TakeIntegerField(const std::string& text, int64_t low, int64_t high, int32_t& value);
bool TakeIntegerField(const std::string& text, int64_t low, int64_t high, int64_t& value);
