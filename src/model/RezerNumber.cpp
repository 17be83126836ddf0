#include "model/RezerNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "model/TextUtil.h"
#include "platform/Archive.h"
#include "platform/Ui.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Exponents and decimal counts saturate here instead of overflowing: no
// number of this size means anything to a double.
constexpr int64_t kPowerLimit = 100000;

int64_t Saturate(int64_t v) {
    if (v > kPowerLimit) return kPowerLimit;
    if (v < -kPowerLimit) return -kPowerLimit;
    return v;
}

void AskAboutCapitalM() {
    if (MQuestionSuppressed) return;
    const MsgAnswer answer = ShowMessage(
        "'M' will be interpreted as 'meg' (1e6).  If you want 'milli', (1e-3), then use 'm'.\n"
        "Do you wish to ignore this message in the future?",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer == MsgAnswer::Yes) MQuestionSuppressed = true;
}

std::string Printf(const char* format, double value) {
    char small[64];
    const int n = std::snprintf(small, sizeof small, format, value);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value);
    out.resize(static_cast<size_t>(n));
    return out;
}

bool IsMissingMarker(double value) { return value == -999.0 || value == -99999.0; }

struct ScaleRow {
    double below;  // the row holds magnitudes below this
    double factor;
    const char* suffix;
};

}  // namespace

float ParseRezerNumber(std::string_view text, bool& error, float& mantissa, int32_t& power,
                       char* suffix) {
    mantissa = 0;
    power = 0;
    error = false;
    suffix[0] = '\0';
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && text[i] == '+') ++i;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= n || !(IsDigit(text[i]) || text[i] == '.')) {
        error = true;
        return 0;
    }
    float m = 0;
    while (i < n && IsDigit(text[i])) m = m * 10.0f + static_cast<float>(text[i++] - '0');
    if (i >= n || (text[i] == '.' && i + 1 >= n)) {
        mantissa = negative ? -m : m;
        return mantissa;
    }
    int64_t decimals = 0;
    if (text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            m = m * 10.0f + static_cast<float>(text[i++] - '0');
            decimals = Saturate(decimals - 1);
        }
    }
    if (negative) m = -m;
    mantissa = m;
    int64_t exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        bool negExp = false;
        if (i < n && text[i] == '+') ++i;
        if (i < n && text[i] == '-') {
            negExp = true;
            ++i;
        }
        while (i < n && IsDigit(text[i])) exponent = Saturate(exponent * 10 + (text[i++] - '0'));
        if (negExp) exponent = -exponent;
    }
    power = static_cast<int32_t>(Saturate(exponent + decimals));
    if (i >= n) return mantissa;

    const char c = text[i];
    if (c != 'M' && c != 'm') {
        // Every other suffix is its one letter, upper-cased.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != '\0' && std::strchr("FGKNPTU", upper) != nullptr) {
            suffix[0] = upper;
            suffix[1] = '\0';
        }
        return mantissa;
    }
    const bool twoMore = i + 2 < n;
    if (twoMore && Lower(text[i + 1]) == 'e' && Lower(text[i + 2]) == 'g') {
        std::strcpy(suffix, "MEG");
    } else if (twoMore && Lower(text[i + 1]) == 'i' && Lower(text[i + 2]) == 'l') {
        mantissa *= 25.4f;
    } else if (c == 'm') {
        std::strcpy(suffix, "m");
    } else {
        std::strcpy(suffix, "MEG");
        AskAboutCapitalM();
    }
    return mantissa;
}

double SuffixWordScale(const char* suffix) {
    if (suffix == nullptr || suffix[0] == '\0') return 1;
    const char second = Lower(suffix[1]);
    switch (Lower(suffix[0])) {
        case 'a':
            return 1e-18;
        case 'f':
            return 1e-15;
        case 'p':
            return second == 'e' ? 1e15 : 1e-12;
        case 'n':
            return 1e-9;
        case 'u':
            return 1e-6;
        case 'm':
            return second == 'e' ? 1e6 : 1e-3;
        case 'k':
            return 1e3;
        case 'g':
            return 1e9;
        case 't':
            return 1e12;
        case 'e':
            return 1e18;
        default:
            return 1;
    }
}

double RezerNumberValue(std::string_view text, bool* error) {
    bool bad = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[8];
    ParseRezerNumber(text, bad, mantissa, power, suffix);
    if (error != nullptr) *error = bad;
    if (bad) return 0;
    return NumberFromParts(mantissa, power, suffix);
}

double NumberFromParts(double mantissa, int power, const char* suffix) {
    // A zero stays zero whatever its exponent: 0e999 is no overflow.
    if (mantissa == 0) return 0;
    return std::pow(10.0, power) * mantissa * SuffixWordScale(suffix);
}

bool IsRezerNumber(std::string_view text) {
    const std::string t = Trim(text);
    const size_t n = t.size();
    if (n == 0) return false;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    if (i >= n || !(IsDigit(t[i]) || t[i] == '.')) return false;
    bool point = false;
    while (i < n && (IsDigit(t[i]) || t[i] == '.')) {
        if (t[i] == '.') {
            if (point) return false;
            point = true;
        }
        ++i;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        if (++i >= n) return false;
        if (t[i] == '+' || t[i] == '-') {
            if (++i >= n) return false;
        }
        while (i < n && IsDigit(t[i])) ++i;
    }
    for (; i < n; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(t[i]))) return false;
    }
    return true;
}

namespace {

// The printers without the missing-value test: a scaled mantissa is a
// number, whatever it happens to equal (-0.999 is "-999m", not "Invalid").
std::string PrintExponential(double value, int16_t digits, bool withSign) {
    if (digits < 0 || digits > 10) return {};
    char format[16];
    std::snprintf(format, sizeof format, withSign ? "%%+%d.%de" : "%%%d.%de", digits + 5, digits);
    return Printf(format, value);
}

// As printf's "%.*f" ("%+.*f" with the sign), which std::to_chars matches
// digit for digit at a fraction of its cost: tables print one per line.
std::string PrintFixed(double value, int16_t digits, bool withSign) {
    if (digits < 0 || digits > 10) return {};
    // A sign, 309 integer digits, the point and 10 decimals.
    char text[330];
    char* start = text + 1;
    const std::to_chars_result end =
        std::to_chars(start, std::end(text), value, std::chars_format::fixed, digits);
    if (withSign && !std::signbit(value)) *--start = '+';
    return std::string(start, end.ptr);
}

}  // namespace

std::string FormatExponential(double value, int16_t digits, bool withSign) {
    if (IsMissingMarker(value)) return "Invalid";
    return PrintExponential(value, digits, withSign);
}

std::string FormatFixed(double value, int16_t digits, bool withSign) {
    if (IsMissingMarker(value)) return "Invalid";
    return PrintFixed(value, digits, withSign);
}

namespace {

int16_t ClampDigits(int digits) {
    // Past 10 digits the fixed printer prints nothing; the extra precision
    // asked for small numbers is capped there instead.
    if (digits > 10 && digits <= 12) return 10;
    return static_cast<int16_t>(digits);
}

// True when a printed mantissa reads `top` or more once rounded: 999.9996
// with three decimals prints "1000.000".
bool RoundsUpTo(const std::string& printed, double top) {
    const char* first = printed.data();
    const char* last = first + printed.size();
    if (first != last && *first == '+') ++first;
    double shown = 0;
    std::from_chars(first, last, shown);
    return std::fabs(shown) >= top;
}

// The three scaled printers differ only in their rows, their range and how
// they print a number: zero, the missing marker and the row lookup are one.
// `print` gets the scaled number and the smallest magnitude of its row.
// A number whose mantissa rounds up to the next unit is written in that
// unit: 0.9999999 reads "1.000", not "1000.000m".
template <size_t N, class Outside, class Print>
void FormatScaled(std::string& buffer, double value, const ScaleRow (&rows)[N], double low,
                  double high, bool markers, Outside outside, Print print) {
    buffer.clear();
    if (value == 0) {
        buffer = "0.0";
        return;
    }
    if (markers && value == -99999.0) return;
    const double a = std::fabs(value);
    if (!(a >= low) || a >= high) {
        buffer = outside(value);
        return;
    }
    size_t i = 0;
    while (i < N && a >= rows[i].below) ++i;
    for (; i < N; ++i) {
        const ScaleRow& row = rows[i];
        const double least = i == 0 ? a : std::max(a, rows[i - 1].below);
        std::string mantissa = print(value * row.factor, least);
        // Every row's top is 1000 in its own unit; the product only carries
        // the rounding of the two factors.
        if (RoundsUpTo(mantissa, std::round(row.below * row.factor))) continue;
        buffer = mantissa + row.suffix;
        return;
    }
    buffer = outside(value);
}

// Table A. Past tera the number is scaled as for peta and marked with an
// exponent, which every reader of these numbers takes back.
const ScaleRow kFullRows[] = {
    {1e-15, 1e18, "a"}, {1e-12, 1e15, "f"}, {1e-9, 1e12, "p"},    {1e-6, 1e9, "n"},
    {1e-3, 1e6, "u"},   {1e3, 1, ""},       {1e6, 1e-3, "k"},     {1e9, 1e-6, "Meg"},
    {1e12, 1e-9, "g"},  {1e15, 1e-12, "t"}, {1e18, 1e-15, "e15"},
};

// Tables B and C.
const ScaleRow kShortRows[] = {
    {1e-12, 1e15, "f"}, {1e-9, 1e12, "p"},  {1e-6, 1e9, "n"}, {1e-3, 1e6, "u"},
    {1, 1e3, "m"},      {1e3, 1, ""},       {1e6, 1e-3, "k"}, {1e9, 1e-6, "Meg"},
    {1e12, 1e-9, "G"},  {1e15, 1e-12, "T"},
};

// Tables A and C keep the marker -999 as "Invalid"; it is the value itself
// that is tested, never its scaled mantissa.
bool IsShortMarker(double value, bool markers) { return markers && value == -999.0; }

}  // namespace

void FormatWithScaleSuffix(std::string& buffer, double value, int digits, bool withSign) {
    if (IsShortMarker(value, true)) {
        buffer = "Invalid";
        return;
    }
    const auto d = static_cast<int16_t>(digits);
    FormatScaled(
        buffer, value, kFullRows, 1e-18, 1e18, true,
        [&](double x) { return PrintExponential(x, d, withSign); },
        [&](double x, double a) {
            // Below 1 the number is not scaled but gets more decimals instead.
            const int extra = a >= 1e-3 && a < 1 ? (a < 0.01 ? 2 : (a < 0.1 ? 1 : 0)) : 0;
            return PrintFixed(x, ClampDigits(digits + extra), withSign);
        });
}

void FormatWithScaleSuffixShort(std::string& buffer, double value, bool withSign, int, int) {
    FormatScaled(
        buffer, value, kShortRows, 1e-15, 1e15, true,
        [&](double x) {
            std::string t;
            AppendPrintfNumber(t, x, true, 2, 5, withSign);
            return t;
        },
        [&](double x, double) {
            std::string t;
            AppendPrintfNumber(t, x, false, 2, 5, withSign);
            return t;
        });
}

void FormatWithScaleSuffixString(std::string& buffer, double value, int digits, bool withSign,
                                 bool markers) {
    if (IsShortMarker(value, markers)) {
        buffer = "Invalid";
        return;
    }
    const auto d = static_cast<int16_t>(digits);
    FormatScaled(
        buffer, value, kShortRows, 1e-15, 1e15, markers,
        [&](double x) { return PrintExponential(x, d, withSign); },
        [&](double x, double) { return PrintFixed(x, d, withSign); });
}

std::string FormatWithScaleSuffix(double value, int digits, bool withSign) {
    std::string s;
    FormatWithScaleSuffix(s, value, digits, withSign);
    return s;
}

std::string FormatWithScaleSuffixShort(double value, bool withSign) {
    std::string s;
    FormatWithScaleSuffixShort(s, value, withSign);
    return s;
}

std::string FormatWithScaleSuffixString(double value, int digits, bool withSign, bool markers) {
    std::string s;
    FormatWithScaleSuffixString(s, value, digits, withSign, markers);
    return s;
}

namespace {

std::string HexOf(uint64_t v) {
    char buf[40];
    if (v >= (uint64_t{1} << 32)) {
        std::snprintf(buf, sizeof buf, "%lX%.8lX", static_cast<unsigned long>(v >> 32),
                      static_cast<unsigned long>(v & 0xFFFFFFFFu));
    } else {
        std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(v));
    }
    return buf;
}

}  // namespace

std::string FormatBusValue(int64_t value, int width, bool highLow, bool complement,
                           std::string& target) {
    if (complement && !highLow) {
        // 2^width - 1 - value, in 64-bit arithmetic that cannot overflow.
        uint64_t allOnes = ~uint64_t{0};
        if (width <= 0) {
            allOnes = 0;
        } else if (width < 64) {
            allOnes = (uint64_t{1} << width) - 1;
        }
        value = static_cast<int64_t>(allOnes - static_cast<uint64_t>(value));
    }
    if (value < 0) {
        target = "?";
    } else if (value >= (int64_t{1} << 32)) {
        target = HexOf(static_cast<uint64_t>(value));
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(value));
        target = buf;
    }
    if (highLow && width == 1) {
        if (value == 0) target = "L";
        if (value == 1) target = "H";
    }
    return target;
}

std::string FormatHex64(int64_t value, std::string& target) {
    target = value < 0 ? "?" : HexOf(static_cast<uint64_t>(value));
    return target;
}

int64_t ParseHex64(std::string_view text) {
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return -1;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return static_cast<int64_t>(v);
}

int64_t ParseDecimal64(std::string_view text) {
    uint64_t v = 0;
    for (char c : text) {
        if (!IsDigit(c)) return -1;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return static_cast<int64_t>(v);
}

void ParseHexText(std::string& text, int& out) {
    UpperCaseInPlace(text);
    uint32_t v = 0;
    uint32_t digit = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        v = v * 16 + digit;
    }
    out = static_cast<int>(v);
}

void ScaledValue::Set(int32_t m, const char* s, int16_t p, int32_t e) {
    SetNoExtra(m, s, p);
    extra = e;
}

void ScaledValue::SetNoExtra(int32_t m, const char* s, int16_t p) {
    mantissa = static_cast<float>(m);
    std::memset(suffix, 0, sizeof suffix);
    if (s != nullptr) std::strncpy(suffix, s, sizeof suffix - 1);
    power = p;
    BuildText();
}

void ScaledValue::Clear() {
    mantissa = 0;
    std::memset(suffix, 0, sizeof suffix);
    power = 0;
    std::snprintf(text, sizeof text, "0");
}

std::string ScaledNumberText(double mantissa, int power, const char* suffix) {
    // Rounding a fraction away would show a number other than the value.
    const bool whole = !std::isfinite(mantissa) || mantissa == std::trunc(mantissa);
    std::string t = Printf(whole ? "%.0f" : "%.7g", mantissa);
    if (power != 0) t += "E" + std::to_string(power);
    if (suffix != nullptr) t.append(suffix, strnlen(suffix, 4));
    return t;
}

void ScaledValue::BuildText() {
    // A suffix read from a file may fill its field: it ends where the field does.
    suffix[sizeof suffix - 1] = '\0';
    const std::string t = ScaledNumberText(mantissa, power, suffix);
    // The record's text field is fixed; a longer text (a huge mantissa) is cut.
    std::snprintf(text, sizeof text, "%s", t.c_str());
}

void ReadScaledValue(Archive& ar, ScaledValue& record) {
    record.mantissa = ar.ReadFloat();
    ar.ReadRaw(record.suffix, sizeof record.suffix);
    record.power = ar.ReadShort();
    record.BuildText();
}

bool ReadScaledValueText(ScaledValue& record) {
    if (OldTextFile == nullptr) return false;
    float m = 0;
    int p = 0;
    if (std::fscanf(OldTextFile, "%f\t", &m) != 1) return false;
    if (std::fscanf(OldTextFile, "%d\t", &p) != 1) return false;
    record.mantissa = m;
    record.power = static_cast<int16_t>(p);
    if (!ReadCountedStringTextInto(OldTextFile, record.suffix, sizeof record.suffix)) return false;
    int e = 0;
    if (std::fscanf(OldTextFile, "\t%d\n", &e) != 1) return false;
    record.extra = e;
    return true;
}
