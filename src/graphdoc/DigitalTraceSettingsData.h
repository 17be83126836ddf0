#pragma once
// The "Digital Trace Settings" dialog's data: a timing diagram's title, its
// time window in whole nanoseconds with the automatic switches, the value
// display, fonts and colours, and copies of its traces. RunDialog shows it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CElementInList;

struct CDigitalTraceSettingsDlgData {
    std::string m_title;
    int64_t m_startNs = 0;
    int64_t m_lastNs = 0;
    int64_t m_intervalNs = 0;
    int32_t m_autoStart = 1;
    int32_t m_autoLast = 1;
    int32_t m_autoInterval = 1;
    // 1 "Use Trace Interval", 0 "Use Last Time".
    int32_t m_useTraceInterval = 1;
    // 1 (H,L) for single-bit levels, 0 (1,0).
    int32_t m_levelsAsHL = 1;
    // 1 hexadecimal bus values, 0 decimal.
    int32_t m_hexBusValues = 1;
    COLORREF m_backColor = 0;
    COLORREF m_defaultTraceColor = 0;

    // Title, legend, x-axis, signal-name and signal-value fonts, in that
    // order, each with its colour.
    enum Font { kTitle, kLegend, kXAxis, kSignalName, kSignalValue, kFontCount };
    std::array<LogFont, kFontCount> m_fonts{};
    std::array<COLORREF, kFontCount> m_fontColors{};
    // Each font's size in tenths of a point as the font chooser reports it;
    // -1 for a font the user did not choose.
    std::array<int32_t, kFontCount> m_pointSizes{-1, -1, -1, -1, -1};

    // Copies of the graph's traces in their order; the dialog's list editor
    // reorders and edits them. The graph owns and releases them.
    std::vector<CElementInList*> m_traces;
};
