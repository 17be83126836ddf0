/*
 * Writes numbers as the text a grid shows and reads such text back, both ways through plain digits
 * with a full stop that the standard conversion functions understand. Formatting takes the sign
 * and the point out of those digits, groups the whole part and puts the sign on last, so that it
 * encloses or follows the finished number. Parsing rebuilds the plain form from the format's
 * separators. The environment in force is one object shared by the process and created on first
 * use.
 */
#include "grid/GridEnvironment.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

GridEnvironment& GridEnvironment::Current() {
    static GridEnvironment env;
    return env;
}

namespace {

// Fixed-point digits with a "." and a leading "-" when negative, as the C
// library writes them in its own locale.
std::string PlainDigits(double value, int decimals) {
    // The largest double has 309 digits before the point, so with its sign and point it leaves
    // room for 89 decimals. A result that does not fit gives "0".
    char buffer[400];
    std::to_chars_result r;
    if (decimals < 0) {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                          decimals);
    }
    if (r.ec != std::errc()) return "0";
    return std::string(buffer, r.ptr);
}

std::string Grouped(std::string_view digits, const GridNumberFormat& format) {
    if (format.grouping <= 0 || format.thousandSeparator.empty()) return std::string(digits);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // With groups of 3, "1234567" has 6 digits left after the 1 and 3 after the 4, giving
        // "1,234,567"; nothing follows the last digit.
        const size_t left = n - i - 1;
        if (left > 0 && left % static_cast<size_t>(format.grouping) == 0) {
            out += format.thousandSeparator;
        }
    }
    return out;
}

std::string Signed(std::string body, const GridNumberFormat& format) {
    switch (format.negativeOrder) {
        case 0:
            return "(" + body + ")";
        case 2:
            return "- " + body;
        case 3:
            return body + "-";
        case 4:
            return body + " -";
        default:
            return "-" + body;
    }
}

// An empty separator must not match: the parser would step on by its length, 0, and stay where it
// is.
bool StartsWith(std::string_view text, std::string_view head) {
    return !head.empty() && text.substr(0, head.size()) == head;
}

}  // namespace

// With 2 decimals and sign order 0, -1234.5 becomes "-1234.50", is split into 1234 and 50, and
// comes out as "(1,234.50)" in the default separators.
std::string FormatGridNumber(double value, int decimals, const GridNumberFormat& format) {
    if (!std::isfinite(value)) return PlainDigits(value, -1);
    std::string plain = PlainDigits(value, decimals);
    const bool negative = !plain.empty() && plain[0] == '-';
    if (negative) plain.erase(0, 1);
    const size_t point = plain.find('.');
    std::string whole = plain.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
    std::string body;
    if (whole == "0" && !fraction.empty() && !format.leadingZero) {
        body.clear();
    } else {
        body = Grouped(whole, format);
    }
    if (!fraction.empty()) body += format.decimalSeparator + fraction;
    // A value that rounds to zero shows no sign.
    const bool allZero = plain.find_first_not_of("0.") == std::string::npos;
    return negative && !allZero ? Signed(std::move(body), format) : body;
}

double ParseGridNumber(std::string_view text, const GridNumberFormat& format) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '(')) {
        negative = true;
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
    } else if (i < text.size() && text[i] == '+') {
        ++i;
    }
    // Rebuilt in the C library's own form so from_chars can read it.
    std::string plain;
    bool digits = false;
    // After the first digit and before the decimal separator, group separators are skipped
    // wherever they stand: "1,2,3" reads as 123.
    bool inFraction = false;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest[0] >= '0' && rest[0] <= '9') {
            plain += rest[0];
            digits = true;
            ++i;
        } else if (!inFraction && StartsWith(rest, format.decimalSeparator)) {
            plain += '.';
            inFraction = true;
            i += format.decimalSeparator.size();
        } else if (!inFraction && digits && StartsWith(rest, format.thousandSeparator)) {
            i += format.thousandSeparator.size();
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent is taken only when a digit follows the e and its optional sign, so "2e" reads as
    // 2.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (text[j] == '-' || text[j] == '+') exponent += text[j++];
        size_t k = j;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') exponent += text[k++];
        if (k > j) {
            plain += exponent;
            i = k;
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') negative = true;
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}
