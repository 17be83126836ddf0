#pragma once
// The "Graph Settings" sheet's data: its "Data" page (axis signals, labels,
// scales and limits) and its "Appearance" page (title, colours, fonts,
// switches and number formats), with the working copies of the graph's
// signals both pages share. RunDialog shows it; the graph writes it back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CSimulationResult;
class TSignal;

// Why a pair of custom axis limits cannot be drawn, and the edit that
// holds the limit to correct; an empty text when both pairs serve.
struct AxisLimitsRefusal {
    std::string text;
    int control = 0;
};
// The X pair is judged first: a minimum above its maximum, or, on a log
// axis, a limit not above zero. A pair of equal limits says nothing (as
// two unset limits do): its axis is left to the data.
AxisLimitsRefusal RefuseAxisLimits(double xMax, double xMin, double yMax, double yMin, bool logX,
                                   bool logY);
// Whether a pair of limits gives an axis its range: the minimum below the
// maximum, both above zero on a log axis.
bool LimitPairServes(double max, double min, bool log);

struct CGraphSettingsSheetData {
    // ---- Data page ----
    int32_t m_overrideXLabel = 1;
    int32_t m_overrideYLabel = 1;
    int32_t m_autoXMax = 1, m_autoXMin = 1, m_autoYMax = 1, m_autoYMin = 1;
    // "Use Custom Axis Min and Max Settings": the four limit edits follow it.
    int32_t m_customLimits = 0;
    int32_t m_verticalYText = 0;
    int32_t m_xCompress = 1;
    std::string m_xMax, m_xMin, m_yMax, m_yMin;
    std::string m_xLabel, m_yLabel;
    int32_t m_logX = 0, m_logY = 0;
    std::vector<std::string> m_xChoices, m_yChoices;
    std::string m_xSignal, m_ySignal;

    // ---- Appearance page ----
    int32_t m_groupFamilies = 0;
    int32_t m_histogramBins = 0;
    int32_t m_digits = 3;
    int32_t m_numberFormat = 1;
    int32_t m_activePlotWidth = 3;
    int32_t m_showPlotMarks = 1;
    // "Show Embedded Legend": the plot view's legend switch.
    int32_t m_showLegend = 1;
    std::string m_title;
    int32_t m_histogram = 0;
    int32_t m_coverAxes = 0;
    int32_t m_legendDigits = 3;
    COLORREF m_backColor = 0, m_axisColor = 0, m_borderColor = 0;
    // Title, legend, axis, axis title and max/min fonts, as the buttons
    // list them.
    std::array<LogFont, 5> m_fonts{};
    std::array<COLORREF, 5> m_fontColors{};
    bool m_familiesPresent = false;
    bool m_deepSignalsPresent = false;
    bool m_complexPresent = false;
    int32_t m_useDeepSignals = 0;
    bool m_metaGraph = false;

    // Copies of the graph's signals, one count each; the graph releases them.
    std::vector<TSignal*> m_working;
    // The graph's result, which the plot list offers vectors of.
    CSimulationResult* m_result = nullptr;

    bool LimitEditsEnabled() const { return m_customLimits != 0; }
    // The Appearance page's "Edit Signal List": the plot list dialog on a
    // copy of the working list; OK takes its list, title, colour and
    // switches. A meta graph is told where its plots are edited instead.
    void EditSignalList();
    // The class library's range message for the first edit out of range
    // (digits 0 to 50, x compress 1 to 100000); empty when all are in range.
    std::string CheckRanges() const;
    // With custom limits ticked, the refusal of the limit texts as the
    // graph will parse them; nothing refused otherwise.
    AxisLimitsRefusal CheckLimits() const;
};
