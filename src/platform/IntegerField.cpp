/*
 * Turns a dialog field's text into an integer and shows a message when it does not parse or lies
 * out of range. Both TakeIntegerField overloads write the value on success alone, the 32-bit one
 * by way of the 64-bit one.
 */
#include "platform/IntegerField.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Ui.h"

std::string IntegerRangeMessage(int64_t low, int64_t high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

std::optional<int64_t> ReadIntegerField(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const std::string trimmed = text.substr(first, last - first + 1);
    // strtoll reports overflow through errno and does not clear it on success.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(trimmed.c_str(), &end, 10);
    // The end check turns down trailing text, such as the "a" in "12a".
    if (errno != 0 || end == trimmed.c_str() || *end != '\0') return std::nullopt;
    return static_cast<int64_t>(number);
}

bool TakeIntegerField(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    const std::optional<int64_t> number = ReadIntegerField(text);
    if (!number) {
        ShowMessage(kEnterAnIntegerMessage);
        return false;
    }
    if (*number < low || *number > high) {
        ShowMessage(IntegerRangeMessage(low, high));
        return false;
    }
    value = *number;
    return true;
}

bool TakeIntegerField(const std::string& text, int64_t low, int64_t high, int32_t& value) {
    int64_t wide = value;
    if (!TakeIntegerField(text, low, high, wide)) return false;
    // The cast keeps the number only if low and high fit 32 bits.
    value = static_cast<int32_t>(wide);
    return true;
}
