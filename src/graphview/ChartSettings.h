#pragma once
// The "Polar Graph Settings" and "Smith Graph Settings" dialogs as data: the
// chart view fills a copy from its document, the dialog edits the copy, and
// the view stores it back after OK.
#include <array>
#include <string>
#include <vector>

#include "platform/Geometry.h"

// The four fonts of the chart dialogs, in the order of their buttons.
enum ChartFontRole { kChartMaxMinFont, kChartTitleFont, kChartLegendFont, kChartAxisFont };

struct CPolarSettingsDlg {
    std::string m_title;
    int m_thickness = 0;
    int m_showLegend = 0;
    int m_digits = 0;
    // 0 scientific, 1 engineering; -1 when none is chosen.
    int m_notation = -1;
    // 0 real/imaginary, 1 magnitude/phase (Smith: 2 impedance, 3 admittance).
    int m_valueFormat = 0;
    std::string m_selectedSignal;
    int m_showPlotMarks = 0;
    int m_connectingLines = 1;
    COLORREF m_backColor = 0;
    std::array<LogFont, 4> m_fonts{};
    std::array<COLORREF, 4> m_fontColors{};
    // The point size chosen in each font dialog, -1 when it was not opened.
    std::array<int, 4> m_pointSizes{-1, -1, -1, -1};
    // The names "Selected Signal" offers: shown plots and index signals.
    std::vector<std::string> m_signalNames;

    // The digits box takes 0 to 10.
    bool DigitsValid() const { return m_digits >= 0 && m_digits <= 10; }
};

struct CSmithSettingsDlg : CPolarSettingsDlg {
    int m_impedanceGrid = 0;
    int m_admittanceGrid = 0;
    COLORREF m_impedanceGridColor = 0;
    COLORREF m_admittanceGridColor = 0;
};

class CGraphDoc;
// Fills the shared part of either dialog from the document.
void FillChartSettings(CPolarSettingsDlg& dlg, CGraphDoc& doc, int showLegend);
// Stores the shared part back: settings, fonts and colours; the plot named
// in "Selected Signal" becomes the active plot (none named: unchanged).
void StoreChartSettings(const CPolarSettingsDlg& dlg, CGraphDoc& doc);
