#pragma once
// What the grid takes from the desktop it runs on: the user's number
// format, the system colours it draws with and the scroll-bar metrics. The
// UI fills these from the system at start-up and on a settings change; tests
// set them. Nothing here reads the C library's locale, so the process's own
// locale never changes what a cell shows.
#include <string>
#include <string_view>

#include "platform/Geometry.h"

struct GridNumberFormat {
    bool leadingZero = true;  // "0.5" rather than ".5"
    // Where the sign of a negative number goes: 0 "(1.1)", 1 "-1.1",
    // 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
    int negativeOrder = 1;
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
    int grouping = 3;  // digits per group; 0 writes no separators
};

struct GridSystemColors {
    COLORREF window = RGB(255, 255, 255);
    COLORREF windowText = RGB(0, 0, 0);
    COLORREF highlight = RGB(0, 120, 215);
    COLORREF highlightText = RGB(255, 255, 255);
    COLORREF buttonFace = RGB(240, 240, 240);
    COLORREF buttonShadow = RGB(160, 160, 160);
    COLORREF buttonHighlight = RGB(255, 255, 255);
    COLORREF appWorkspace = RGB(171, 171, 171);  // behind a window's documents
};

struct GridEnvironment {
    GridNumberFormat numberFormat;
    GridSystemColors colors;
    int verticalScrollBarWidth = 17;
    int horizontalScrollBarHeight = 17;

    // The one in force; a default (full stop, comma groups) until set.
    static GridEnvironment& Current();
};

// Sets the environment for the lifetime of the object and puts the previous
// one back afterwards.
class ScopedGridEnvironment {
public:
    explicit ScopedGridEnvironment(const GridEnvironment& env)
        : m_previous(GridEnvironment::Current()) {
        GridEnvironment::Current() = env;
    }
    ~ScopedGridEnvironment() { GridEnvironment::Current() = m_previous; }
    ScopedGridEnvironment(const ScopedGridEnvironment&) = delete;
    ScopedGridEnvironment& operator=(const ScopedGridEnvironment&) = delete;

private:
    GridEnvironment m_previous;
};

// The value written with `decimals` digits after the separator, or with the
// fewest digits that read back to the same value when `decimals` is
// negative, grouped and signed as `format` says.
std::string FormatGridNumber(double value, int decimals, const GridNumberFormat& format);
// The leading number of `text` as FormatGridNumber writes it under `format`
// (group separators skipped, either sign form, an exponent allowed); 0 when
// the text starts with no number.
double ParseGridNumber(std::string_view text, const GridNumberFormat& format);
