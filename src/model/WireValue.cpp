/*
 * Converts a wire value between its three stored fields and its short text form, and archives
 * those fields. SetText has SplitWireValueText pick out two characters, then applies the level and
 * after it the strength, so a typed strength overrides the one the level implied. GetText goes the
 * other way through two lookup helpers, and gives an empty string while the value is not valid.
 */
#include "model/WireValue.h"

#include <cctype>

#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CWireValue, Persistent, 0x80000003u)

namespace {

char LowerWireValue(char c) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool IsBlankWireValue(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char LevelChar(uint8_t level) {
    switch (level) {
        case 0:
            return '0';
        case 1:
            return '1';
        case CWireValue::kUndrivenByte:
            return '?';
        case CWireValue::kUnknownByte:
            return 'x';
        default:
            return '?';  // only archived data can hold another code
    }
}

char StrengthChar(uint8_t strength) {
    switch (strength) {
        case 1:
            return 'z';
        case 2:
            return 'r';
        case 3:
            return 's';
        default:
            return '?';
    }
}

}  // namespace

void SplitWireValueText(std::string_view text, char& levelChar, char& strengthChar) {
    levelChar = '\0';
    strengthChar = '\0';
    size_t i = 0;
    while (i < text.size() && IsBlankWireValue(text[i])) ++i;
    if (i >= text.size()) return;
    levelChar = LowerWireValue(text[i]);
    // The search starts after the level character, so text that begins with a comma yields the
    // comma itself as level. Characters between the level and the comma are skipped: "1abc, R"
    // gives '1' and 'r'.
    size_t comma = text.find(',', i + 1);
    if (comma == std::string_view::npos) return;
    for (size_t j = comma + 1; j < text.size(); ++j) {
        if (!IsBlankWireValue(text[j])) {
            strengthChar = LowerWireValue(text[j]);
            return;
        }
    }
}

void CWireValue::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // The read branch must take the fields in this same order, or stored values land in the
        // wrong members.
        ar << level << strength << valid;
    } else {
        ar >> level >> strength >> valid;
    }
}

std::string CWireValue::GetText() const {
    if (!valid) return {};
    return std::string{LevelChar(level), ',', StrengthChar(strength)};
}

void CWireValue::SetText(std::string_view text) {
    // Empty text only clears the flag; level and strength keep their old values. Text of blanks
    // alone does not stop here and becomes a valid undriven value with strength none.
    if (text.empty()) {
        valid = 0;
        return;
    }
    valid = 1;
    // Strong is the default for a level typed alone: "1" gives level 1, strength 3, and GetText
    // returns "1,s".
    strength = kStrengthStrong;
    char levelChar = 0, strengthChar = 0;
    SplitWireValueText(text, levelChar, strengthChar);
    switch (levelChar) {
        case '\0':
        case '?':
            level = kUndrivenByte;
            strength = kStrengthNone;
            break;
        case '0':
            level = 0;
            break;
        case '1':
            level = 1;
            break;
        case 'x':
            level = kUnknownByte;
            strength = kStrengthStrong;
            break;
        case 'z':
            level = kUndrivenByte;
            strength = kStrengthHighZ;
            break;
        default:
            level = kUndrivenByte;
            ShowMessage("illegal wire value");
            break;
    }
    // Runs second so that an explicit strength wins: "x,r" first gets strength 3 from the level,
    // then 2 from here. A missing strength leaves the level's choice alone.
    switch (strengthChar) {
        case '\0':
            break;
        case '?':
            strength = kStrengthNone;
            break;
        case 'z':
            strength = kStrengthHighZ;
            break;
        case 'r':
            strength = kStrengthResistive;
            break;
        case 's':
            strength = kStrengthStrong;
            break;
        default:
            strength = kStrengthResistive;
            ShowMessage("illegal wire strength");
            break;
    }
}
