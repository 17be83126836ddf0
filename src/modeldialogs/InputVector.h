#pragma once
// The input vector of an engine digital source: a table of "time value"
// lines converted into one line per time with a digit per bit, least
// significant first; and the "Edit Input Vector" dialog (3141) that edits
// the table.
#include <cstdint>
#include <string>

class CBehavior;

struct ExpandedVector {
    std::string text;
    bool failed = false;
};

// Each line "time value" becomes "time b0 b1 ... " (bitCount digits, each
// followed by a blank) and CR LF; "*" lines are copied, lines starting with
// "'" or ";" dropped. A line without a value, with a third token, or with a
// value wider than 64 bits is reported ("Error in line: %s") and fails the
// conversion, though it is still written.
ExpandedVector ExpandInputVector(const std::string& text, bool hexadecimal, int bitCount);
// As ExpandInputVector; a value ending in S, X, R or Z (any case) also
// writes that strength letter after every digit.
ExpandedVector ExpandInputVectorStrength(const std::string& text, bool hexadecimal, int bitCount);

// The mode word an engine digital source hands the test-vector loader:
// the bit count in the low 16 bits, the hexadecimal flag in bit 16.
constexpr int32_t InputVectorMode(int bitCount, bool hexadecimal) {
    return (bitCount & 0xFFFF) | (hexadecimal ? 0x10000 : 0);
}

struct CInputVectorDlg {
    static constexpr int kMaxBits = 64;

    CBehavior* behavior = nullptr;
    std::string timeValueText;
    std::string partTitle;
    int32_t hexadecimal = 0;
    int32_t bitCount = 1;
    int32_t subcktPort = 0;
    bool sharedShown = false;
    // Filled by OnOk for the opener.
    std::string converted;

    // "Load From File": the chosen file's text replaces the table; a file
    // that cannot be read is named in a message and the table stays.
    void LoadFromFile();
    // True when the dialog may close: the bit count is 1 to 64 and every
    // line converts.
    bool OnOk();
};
