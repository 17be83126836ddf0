/*
 * Turns one stored variant value into whichever type a caller asks for, never throwing on a
 * mismatched kind. Each conversion switches on GetKind(), which is the variant's index, so the
 * std::get in a case must name the alternative at that position. Text reaches a number through
 * ParseNumber, and kinds with no sensible reading fall to the default of zero or empty. AsBlob
 * leans on AsText, so a number's bytes are the characters of its printed form.
 */
#include "platform/FieldValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The whole text as a number, allowing surrounding blanks.
bool ParseNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod skips leading blanks itself and writes out even when the result is then rejected:
    // "12abc" leaves 12 there, so callers must use out only on true.
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace

int64_t FieldValue::AsInt64() const {
    switch (GetKind()) {
        case Kind::Integer:
            return std::get<int64_t>(m_value);
        case Kind::Real: {
            const double d = std::get<double>(m_value);
            if (std::isnan(d)) return 0;
            // Casting a double beyond the int64_t range is undefined, so large magnitudes saturate
            // before the cast; NaN is caught first because it fails both comparisons.
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(d);
        }
        case Kind::Text: {
            const std::string& text = std::get<std::string>(m_value);
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (end != text.c_str() && (*end == '\0' || *end == ' ')) return v;
            double d = 0;
            // Text such as "1e3" stops strtoll at the "e", so it is parsed again as a double and
            // gives 1000; the detour through FieldValue reuses the range checks above.
            return ParseNumber(text, d) ? FieldValue(d).AsInt64() : 0;
        }
        default:
            return 0;
    }
}

double FieldValue::AsDouble() const {
    switch (GetKind()) {
        case Kind::Integer:
            return static_cast<double>(std::get<int64_t>(m_value));
        case Kind::Real:
            return std::get<double>(m_value);
        case Kind::Text: {
            double d = 0;
            return ParseNumber(std::get<std::string>(m_value), d) ? d : 0.0;
        }
        default:
            return 0.0;
    }
}

std::string FieldValue::AsText() const {
    switch (GetKind()) {
        case Kind::Integer:
            return std::to_string(std::get<int64_t>(m_value));
        case Kind::Real: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(m_value));
            // The shortest form that reads back the same double.
            for (int precision = 1; precision < 17; ++precision) {
                char shorter[32];
                std::snprintf(shorter, sizeof shorter, "%.*g", precision,
                              std::get<double>(m_value));
                // 0.1 returns here at precision 1, where 17 digits would print
                // 0.10000000000000001. NaN never equals itself, so it runs through the loop and
                // returns buf.
                if (std::strtod(shorter, nullptr) == std::get<double>(m_value)) return shorter;
            }
            return buf;
        }
        case Kind::Text:
            return std::get<std::string>(m_value);
        case Kind::Blob: {
            const Blob& b = std::get<Blob>(m_value);
            return std::string(b.begin(), b.end());
        }
        default:
            return {};
    }
}

FieldValue::Blob FieldValue::AsBlob() const {
    switch (GetKind()) {
        case Kind::Blob:
            return std::get<Blob>(m_value);
        case Kind::Null:
            return {};
        default: {
            const std::string text = AsText();
            return Blob(text.begin(), text.end());
        }
    }
}
