#pragma once
// REZER numbers: the reader with scale suffixes, the printers of numbers in
// fixed, exponential and scaled forms, 64-bit bus values, and the scaled
// value record of older circuit files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Archive;

// Set once the user asked not to be asked again about a capital M; lasts
// until the program ends.
inline bool MQuestionSuppressed = false;

// Reads a REZER number: the value is mantissa x 10^power, scaled by the
// suffix word ("F" "G" "K" "MEG" "m" "N" "P" "T" "U" or empty). The suffix
// buffer must hold at least 4 characters. A non-number sets the error flag
// and answers 0. Answers the mantissa.
float ParseRezerNumber(std::string_view text, bool& error, float& mantissa, int32_t& power,
                       char* suffix);
// The scale of a suffix word by its first letter (any case): a f p n u m k
// g t e; "pe" is 1e15 and "me" 1e6; anything else 1.
double SuffixWordScale(const char* suffix);
// mantissa x 10^power, then scaled by the suffix word.
double NumberFromParts(double mantissa, int power, const char* suffix);
// The numeric value of a REZER number with its suffix scale applied (0 and
// the error flag for a non-number).
double RezerNumberValue(std::string_view text, bool* error = nullptr);
// TRUE when the text, trimmed, is an optional sign, digits and at most one
// decimal point (a lone point counts), an exponent letter only with what
// follows it (digits, or a sign and digits), then letters only.
bool IsRezerNumber(std::string_view text);

// "Invalid" for the missing-value markers -999 and -99999; empty for digits
// outside 0..10.
std::string FormatExponential(double value, int16_t digits, bool withSign);
std::string FormatFixed(double value, int16_t digits, bool withSign);
// Scaled forms with a suffix; "0.0" for zero, empty for -99999, "Invalid"
// for -999 (not in the short form). A mantissa that rounds up to 1000 is
// written in the next unit. `markers` off prints the two marker values as
// the numbers they are (an axis tick is never a missing value).
void FormatWithScaleSuffix(std::string& buffer, double value, int digits, bool withSign);
void FormatWithScaleSuffixShort(std::string& buffer, double value, bool withSign, int unused1 = 0,
                                int unused2 = 0);
void FormatWithScaleSuffixString(std::string& buffer, double value, int digits, bool withSign,
                                 bool markers = true);
std::string FormatWithScaleSuffix(double value, int digits, bool withSign);
std::string FormatWithScaleSuffixShort(double value, bool withSign);
std::string FormatWithScaleSuffixString(double value, int digits, bool withSign,
                                        bool markers = true);

// A bus value as text: "?" when unknown, hex above 32 bits, else decimal;
// "L"/"H" for one bit in high-low form.
std::string FormatBusValue(int64_t value, int width, bool highLow, bool complement,
                           std::string& target);
std::string FormatHex64(int64_t value, std::string& target);
// -1 for any character that is not a digit of the base.
int64_t ParseHex64(std::string_view text);
int64_t ParseDecimal64(std::string_view text);
// Upper-cases the text in place and reads it as hexadecimal; a character
// that is not a hex digit counts as the previous digit.
void ParseHexText(std::string& text, int& out);

// A number written from its parts: the mantissa with no decimals, "E" and
// the power when it is not 0, then the suffix word (at most 4 characters).
// A mantissa with a fraction (mils scaled to 25.4 per unit) keeps it.
std::string ScaledNumberText(double mantissa, int power, const char* suffix);

// The value record of older circuit files.
struct ScaledValue {
    float mantissa = 0;
    char suffix[4] = {};
    int16_t power = 0;
    char text[22] = {};
    int32_t extra = 0;

    void Set(int32_t mantissa, const char* suffix, int16_t power, int32_t extra);
    void SetNoExtra(int32_t mantissa, const char* suffix, int16_t power);
    void Init(int32_t mantissa, const char* suffix, int16_t power) {
        SetNoExtra(mantissa, suffix, power);
    }
    // Mantissa, suffix and power zero; text "0".
    void Clear();
    // Mantissa "%.0f", "E%d" of a non-zero power, then the suffix.
    void BuildText();
};

// 4 bytes float mantissa, 4 bytes suffix, 16-bit power; builds the text.
void ReadScaledValue(Archive& ar, ScaledValue& record);
// From OldTextFile: mantissa "%f\t", power "%d\t", counted suffix, extra
// "\t%d\n". Answers false when the file ends or holds no such record.
bool ReadScaledValueText(ScaledValue& record);
