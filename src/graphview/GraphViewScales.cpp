// The value scales beside the plot area and the X grid with its labels:
// where ticks fall, what their labels say and where those are written.
// Pixel rows and columns come from the view's own conversions, so a scale
// always agrees with the curves drawn against the same range.
#include <algorithm>
#include <cmath>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "results/Signal.h"

namespace {

constexpr double kUnsetRange = -99999.0;

// 1, 2 or 5 times a power of ten near the raw step; 0 for a raw step that
// is not a positive finite number, so no loop runs on it.
double NiceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 0;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    const double factor = m < 1.5 ? 1 : m < 3 ? 2 : m < 7.5 ? 5 : 10;
    return factor * p;
}

// A label keeps at most 3 digits, 4 once the value lies more than 1000
// steps from zero, so neighbouring labels still differ.
unsigned ScaleDigits(int documentDigits, double v, double step) {
    if (documentDigits <= 3) return static_cast<unsigned>(std::max(0, documentDigits));
    return step != 0 && std::fabs(v / step) > 1000 ? 4u : 3u;
}

// A tick that should be 0 but carries the rounding of the steps added
// before it: tiny against its neighbour, it is shown as 0.
double ShownValue(double v, double previousShown, bool havePrevious) {
    if (havePrevious && previousShown != 0 && std::fabs(v / previousShown) < 1e-10) return 0;
    return v;
}

// Ticks are reached by adding the step again and again, which drifts by a
// few units in the last place: 0.1 added ten times labels "1000.000m". The
// label takes the whole number of steps from the first tick it stands for.
double OnStep(double v, double first, double step) {
    if (!(step > 0)) return v;
    const double snapped = first + std::round((v - first) / step) * step;
    return std::isfinite(snapped) ? snapped : v;
}

// A tick within this fraction of a step of an end of the range is at that
// end: the ends carry the rounding of the zoom and fit arithmetic (a range
// to 100 MHz can end at 99999999.999999), and the paper, which stops at the
// ends, would lose the tick there.
constexpr double kAtEnd = 1e-6;

// The first tick at or past the start, as the paper takes it.
double FirstTickFrom(double start, double step) { return std::ceil(start / step - kAtEnd) * step; }

LogFont TurnedGraphViewScales(LogFont font) {
    font.escapement = 900;
    font.orientation = 900;
    return font;
}

// The drawing objects of one scale or grid call, put back when it ends.
class SavedObjects {
public:
    explicit SavedObjects(DrawContext& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    ~SavedObjects() {
        m_dc.SetROP2(RasterOp::CopyPen);
        m_dc.RestoreDC(m_saved);
    }
    SavedObjects(const SavedObjects&) = delete;
    SavedObjects& operator=(const SavedObjects&) = delete;

private:
    DrawContext& m_dc;
    int m_saved;
};

// Where one tick of a scale lands and what it says.
struct ScaleTick {
    int y = 0;
    bool mark = false;   // tick mark or grid line
    bool label = false;  // a label is written
    double value = 0;
    unsigned digits = 0;
    std::string text;
};

// Writes the labels of a linear scale. Where two neighbouring labels would
// read alike, every label gets one more digit (up to the printer's ten), so
// a narrow range far from zero still reads as a scale.
template <class Tick>
void WriteLabels(const CGraphDoc& doc, std::vector<Tick>& ticks) {
    for (unsigned extra = 0;; ++extra) {
        bool alike = false;
        const std::string* previous = nullptr;
        for (Tick& t : ticks) {
            if (!t.label) continue;
            const unsigned digits = t.digits + extra <= 10 ? t.digits + extra : t.digits;
            t.text = doc.FormatAxisNumber(t.value, digits);
            alike = alike || (previous != nullptr && *previous == t.text);
            previous = &t.text;
        }
        if (!alike || extra >= 10) return;
    }
}

// What a scale writes besides its ticks, and where.
struct ScaleLook {
    int left = 0, top = 0, bottom = 0, right = 0;
    CRect plotArea;
    bool grid = false, vertical = false, screen = true;
    // Labels at the column's left (separate axes) or at the client's left,
    // centred on their row.
    bool atColumn = false;
    int clientLeft = 0;
    COLORREF lineColor = 0, titleColor = 0, labelColor = 0;
    LogFont titleFont, labelFont;
    std::string title, units;
};

void PaintScale(DrawContext& dc, const ScaleLook& look, const std::vector<ScaleTick>& ticks) {
    SavedObjects objects(dc);
    dc.SelectBrush({BrushStyle::Null});
    const CRect column(look.left, 0, look.right, look.bottom);
    {
        const int saved = dc.SaveDC();
        if (look.screen) dc.IntersectClipRect(look.grid ? look.plotArea : column);
        dc.SelectPen(look.grid ? Pen{PenStyle::Dot, 1, look.lineColor}
                               : Pen{PenStyle::Solid, 1, look.lineColor});
        for (const ScaleTick& t : ticks) {
            if (!t.mark) continue;
            if (look.grid) {
                dc.MoveTo({look.plotArea.left, t.y});
                dc.LineTo({look.plotArea.right, t.y});
            } else {
                dc.MoveTo({look.left + 15, t.y});
                dc.LineTo({look.left + 20, t.y});
            }
        }
        dc.RestoreDC(saved);
    }
    if (look.screen) dc.IntersectClipRect(column);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectFont(look.vertical ? TurnedGraphViewScales(look.titleFont) : look.titleFont);
    dc.SetTextColor(look.titleColor);
    if (look.vertical) {
        dc.TextOut({look.left + 5, look.top + 25}, look.title);
        dc.TextOut({look.left + 20, look.top + 25}, look.units);
    } else {
        dc.TextOut({look.left + 5, look.top}, look.title);
        dc.TextOut({look.left + 5, look.top + 20}, look.units);
    }
    dc.SetTextColor(look.labelColor);
    for (const ScaleTick& t : ticks) {
        if (!t.label) continue;
        dc.SelectFont(look.labelFont);
        const CSize size = dc.GetTextExtent(t.text);
        if (look.vertical) dc.SelectFont(TurnedGraphViewScales(look.labelFont));
        int x = look.atColumn ? look.left + 5 : look.clientLeft + 10;
        // A label wider than the room left of the plot area moves left
        // rather than lose its last characters at the plot area's edge.
        if (!look.vertical && x + size.cx > look.right - 1)
            x = std::max(look.atColumn ? look.left : look.clientLeft, look.right - 1 - size.cx);
        int y = look.atColumn ? t.y : t.y - size.cy / 2;
        if (look.vertical) y = t.y + size.cx;
        dc.TextOut({x, y}, t.text);
    }
}

struct GridTick {
    int x = 0;
    bool line = false;
    bool label = false;
    double value = 0;
    unsigned digits = 0;
    std::string text;
};

// The X-axis title, the grid lines and the tick labels.
struct GridLook {
    int top = 0, left = 0, right = 0, bottom = 0;
    bool labels = false, screen = true;
    CRect clip;
    COLORREF lineColor = 0, titleColor = 0, labelColor = 0;
    LogFont titleFont, labelFont;
    std::string title, units;
};

void PaintGrid(DrawContext& dc, const GridLook& look, const std::vector<GridTick>& ticks) {
    SavedObjects objects(dc);
    dc.SelectBrush({BrushStyle::Null});
    if (look.screen) dc.IntersectClipRect(look.clip);
    dc.SetBkMode(BkMode::Transparent);
    if (look.labels) {
        dc.SelectFont(look.titleFont);
        dc.SetTextColor(look.titleColor);
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut({look.right - 10, look.top - 45}, look.units);
        const int unitsWidth = dc.GetTextExtent(look.units).cx;
        dc.TextOut({look.right - 10 - unitsWidth - 20, look.top - 45}, look.title);
    }
    dc.SelectPen({PenStyle::Dot, 1, look.lineColor});
    for (const GridTick& t : ticks) {
        if (!t.line) continue;
        dc.MoveTo({t.x, look.top});
        dc.LineTo({t.x, look.bottom});
    }
    if (!look.labels) return;
    dc.SelectFont(look.labelFont);
    dc.SetTextColor(look.labelColor);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (const GridTick& t : ticks) {
        if (!t.label) continue;
        // A label at the client area's edge moves inward rather than lose
        // its first or last characters there.
        const int width = dc.GetTextExtent(t.text).cx;
        const int half = width / 2;
        int x = t.x;
        if (x - half + width > look.clip.right) x = look.clip.right - width + half;
        if (x - half < look.clip.left) x = look.clip.left + half;
        dc.TextOut({x, look.top - 18}, t.text);
    }
}

}  // namespace

// ---- Y scales ------------------------------------------------------------------------------

namespace {

// The title and label look shared by the linear and the log scale.
ScaleLook MakeScaleLook(CGraphView& view, CGraphDoc& doc, int mode, int left, int top, int bottom,
                        int right, TSignal* plot, bool overlap, bool grid, const CRect& plotArea,
                        bool vertical) {
    ScaleLook look;
    look.left = left;
    look.top = top;
    look.bottom = bottom;
    look.right = right;
    look.plotArea = plotArea;
    look.grid = grid;
    look.vertical = vertical;
    look.screen = mode == kOutputScreen;
    look.atColumn = doc.m_separateYAxes != 0;
    look.clientLeft =
        view.GetOutputClientRect(view.m_printScale, mode == kOutputPrinter ? 1 : 0).left;
    look.lineColor = view.m_axisColorInUse;
    COLORREF axisColor = doc.m_textColors[kAxisFont];
    if (axisColor == doc.m_backColor) axisColor = view.m_axisColorInUse;
    look.titleFont = doc.m_textFonts[kAxisTitleFont];
    look.labelFont = doc.m_textFonts[kAxisFont];
    if (overlap) {
        look.titleColor = doc.m_textColors[kAxisTitleFont];
        look.labelColor = axisColor;
        look.title = view.GetYAxisLabel();
        look.units = view.GetActivePlotUnits();
    } else {
        look.titleColor = look.labelColor = plot->GetColor();
        look.title = plot->GetName();
        look.units = plot->GetUnits();
    }
    return look;
}

}  // namespace

void CGraphView::DrawPlotScale(DrawContext& dc, int mode, int left, int top, int bottom, int right,
                               TSignal* plot, bool grid, bool rightSide, const CRect& plotArea,
                               bool vertical) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (doc->m_logY != 0) {
        DrawLogPlotScale(dc, mode, left, top, bottom, right, plot, grid, rightSide, plotArea,
                         vertical);
        return;
    }
    const bool overlap = doc->m_separateYAxes == 0 && doc->m_overlapPlots != 0;
    const bool ownRange = !overlap;
    if (GetDisplayPointCount() < 2 || GetPlotCount() < 1) return;
    if (plot == nullptr && overlap) plot = doc->GetActivePlot();
    if (plot != nullptr && plot->IsIndex()) return;
    if (ownRange && plot == nullptr) return;

    if (m_yTop == 0 && m_yBottom == 0) {
        m_yTop = m_yDataMax;
        m_yBottom = m_yDataMin;
    }
    double topValue, bottomValue;
    bool flat = false;
    if (overlap) {
        topValue = m_yTop;
        bottomValue = m_yBottom;
    } else {
        double t = plot->GetAxisUpper(), b = plot->GetAxisLower();
        // A plot never drawn yet has no range of its own: its data stand in,
        // as when it is drawn.
        if (t == kUnsetRange || b == kUnsetRange) {
            t = plot->GetMax();
            b = plot->GetMin();
        }
        flat = t == b;
        const double h = t - b;
        topValue = t + 0.1 * h;
        bottomValue = b - 0.1 * h;
    }
    double span = topValue - bottomValue;
    if (span == 0) span = 0.1 * topValue;
    if (span == 0) span = 1;
    const int rows = std::max(1, (bottom - top) / (vertical ? 100 : 60));
    const double step = NiceStep(span / rows);
    double start = bottomValue;
    if (flat) start -= span / 2;

    std::vector<ScaleTick> ticks;
    const int labelGap = vertical ? 70 : 35;
    const CRect columnArea(plotArea.left, top, plotArea.right, bottom);
    if (std::isfinite(start) && std::isfinite(span) && std::isfinite(step)) {
        const YPixelMap rowOf =
            ownRange ? MakeYMap(plot->GetIndex(), mode, true, &columnArea) : MakeYMap(-1, mode);
        double v = step != 0 ? std::ceil(start / step) * step : start;
        const double firstTick = v;
        double previousShown = 0;
        bool havePrevious = false;
        while (v <= start + span) {
            ScaleTick tick;
            // A flat plot's value sits in the middle of the column.
            tick.y =
                flat ? static_cast<int>(bottom - (v - start) / span * (bottom - top)) : rowOf(v);
            const double shown =
                ShownValue(OnStep(v, firstTick, step), previousShown, havePrevious);
            previousShown = shown;
            havePrevious = true;
            if (top <= tick.y && tick.y < bottom) {
                tick.mark = true;
                tick.label = tick.y > top + labelGap;
                tick.value = shown;
                tick.digits = ScaleDigits(doc->m_digits, v, step);
                ticks.push_back(tick);
            }
            const double next = v + step;
            if (next == v) break;
            v = next;
        }
        WriteLabels(*doc, ticks);
    }
    PaintScale(dc,
               MakeScaleLook(*this, *doc, mode, left, top, bottom, right, plot, overlap, grid,
                             plotArea, vertical),
               ticks);
}

void CGraphView::DrawLogPlotScale(DrawContext& dc, int mode, int left, int top, int bottom,
                                  int right, TSignal* plot, bool grid, bool, const CRect& plotArea,
                                  bool vertical) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool overlap = doc->m_separateYAxes == 0 && doc->m_overlapPlots != 0;
    const bool ownRange = !overlap;
    if (GetDisplayPointCount() < 2 || GetPlotCount() < 1) return;
    if (plot == nullptr && overlap) plot = doc->GetActivePlot();
    if (plot != nullptr && plot->IsIndex()) return;
    if (ownRange && plot == nullptr) return;

    if (m_yTop == 0 && m_yBottom == 0) {
        m_yTop = m_yDataMax;
        m_yBottom = m_yDataMin;
    }
    // Decades run over the range itself: a linear margin below the bottom
    // could reach zero or below, where no decade lies.
    double topValue, bottomValue;
    if (ownRange) {
        topValue = plot->GetAxisUpper();
        bottomValue = plot->GetAxisLower();
        if (!(topValue > 0)) topValue = plot->GetMax();
        if (!(bottomValue > 0)) bottomValue = plot->GetMin();
        if (!(topValue > 0)) return;
        if (!(bottomValue > 0)) bottomValue = 1e-20;
        plot->SetAxisRange(topValue, bottomValue);
    } else {
        if (!(m_yTop > 0)) m_yTop = m_yDataMax;
        if (!(m_yBottom > 0)) m_yBottom = m_yDataMin;
        topValue = m_yTop;
        bottomValue = m_yBottom;
        if (!(topValue > 0) || !(bottomValue > 0)) return;
    }
    const double logBottom = std::log10(bottomValue);
    double span = std::log10(topValue) - logBottom;
    if (span == 0 || !std::isfinite(span)) span = 1;
    const double decades = std::ceil(span);
    const int rows = std::max(1, (bottom - top) / (vertical ? 100 : 60));
    const double step = NiceStep(span / rows);
    const int code = plot != nullptr ? plot->GetIndex() : -1;
    const CRect columnArea(plotArea.left, top, plotArea.right, bottom);
    auto rowOf = [&](double v) {
        return ownRange ? YToPixelWithFallback(code, v, mode, true, &columnArea)
                        : YToPixel(-1, v, mode);
    };

    std::vector<ScaleTick> ticks;
    const double firstDecade =
        mode == kOutputScreen ? std::floor(logBottom) : FirstTickFrom(logBottom, 1);
    const double lastDecade = logBottom + decades;
    if (std::isfinite(firstDecade) && std::isfinite(lastDecade)) {
        const bool intermediates = rows > decades;
        const bool labelAll = rows > 3 * decades;
        const unsigned fullDigits = static_cast<unsigned>(std::max<int>(0, doc->m_digits));
        for (double d = firstDecade;; d += 1) {
            const double v = std::pow(10.0, d);
            ScaleTick tick;
            tick.y = rowOf(v);
            if (top <= tick.y && tick.y <= bottom) {
                tick.mark = true;
                tick.label = tick.y > top;
                tick.text = doc->FormatAxisNumber(v, ScaleDigits(doc->m_digits, v, step));
                ticks.push_back(tick);
            }
            for (int k = 2; intermediates && k <= 9; ++k) {
                ScaleTick between;
                between.y = rowOf(k * v);
                if (!(top + 1 <= between.y && between.y <= bottom - 1)) continue;
                between.mark = grid;
                between.label = !vertical && (labelAll || k <= 5) && between.y > top + 5;
                if (between.label) between.text = doc->FormatAxisNumber(k * v, fullDigits);
                if (between.mark || between.label) ticks.push_back(between);
            }
            if (d > lastDecade) break;
        }
    }
    PaintScale(dc,
               MakeScaleLook(*this, *doc, mode, left, top, bottom, right, plot, overlap, grid,
                             plotArea, vertical),
               ticks);
}

// ---- X grid ------------------------------------------------------------------------------

namespace {

// The column of a tick: a tick at an end of the range (within the fraction
// above, `at` and the ends in the axis's own units) stands on the end's
// column, where a hair outside would truncate to the column beside it.
int AtEndColumn(double at, double start, double end, double step, int left, int right, int column) {
    if (std::fabs(at - start) <= kAtEnd * step) return left;
    if (std::fabs(at - end) <= kAtEnd * step) return right;
    return column;
}

GridLook MakeGridLook(CGraphView& view, CGraphDoc& doc, int mode, int top, int left, int right,
                      int bottom, bool labels) {
    GridLook look;
    look.top = top;
    look.left = left;
    look.right = right;
    look.bottom = bottom;
    look.labels = labels;
    look.screen = mode == kOutputScreen;
    const CRect client = view.GetOutputClientRect(view.m_printScale, 0);
    look.clip = CRect(client.left, top - 50, client.right, bottom);
    look.lineColor = view.m_axisColorInUse;
    look.titleColor = doc.m_textColors[kAxisTitleFont];
    if (look.titleColor == doc.m_backColor) look.titleColor = view.m_axisColorInUse;
    look.labelColor = doc.m_textColors[kAxisFont];
    look.titleFont = doc.m_textFonts[kAxisTitleFont];
    look.labelFont = doc.m_textFonts[kAxisFont];
    look.title = view.GetXAxisLabel();
    look.units = view.GetIndexUnits();
    return look;
}

}  // namespace

void CGraphView::DrawXGrid(DrawContext& dc, int mode, int top, int left, int right, bool lines,
                           int bottom, bool labels) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool histogram = doc->m_histogram != 0;
    if (doc->m_logX != 0 && !histogram) {
        DrawLogXGrid(dc, mode, top, left, right, lines, bottom, labels);
        return;
    }
    const bool screen = mode == kOutputScreen;
    const CRect area = GetPlotAreaRect(mode == kOutputPrinter ? 1 : 0);
    const double leftValue = PixelToX(left, mode);
    const double rightValue = PixelToX(right, mode);
    double span = rightValue - leftValue;
    const int n = std::max(1, area.Width() / 100);
    double first = 0, step = 0;
    TSignal* index = histogram ? doc->GetIndexSignal() : nullptr;
    if (index != nullptr && index->GetCount() >= 2) {
        // A histogram ticks at the edges of its intervals.
        first = index->GetValue(0);
        step = index->GetValue(1) - index->GetValue(0);
    } else {
        if (histogram && doc->m_logX != 0 && leftValue > 0 && rightValue > 0)
            span = std::log10(rightValue) - std::log10(leftValue);
        step = NiceStep(span / n);
        if (step != 0)
            first = screen ? std::floor(leftValue / step) * step : FirstTickFrom(leftValue, step);
    }
    const double end = leftValue + span;
    const double pastEnd = end + kAtEnd * step;

    std::vector<GridTick> ticks;
    // A zero-width area or a zero span draws no ticks, and a step too small
    // to advance the value ends the walk.
    if (step > 0 && std::isfinite(first) && std::isfinite(end) && std::isfinite(step) &&
        area.Width() > 0) {
        const XPixelMap xMap = MakeXMap(mode);
        double previousShown = 0;
        bool havePrevious = false;
        for (double v = first;;) {
            if (!screen && v > pastEnd) break;
            GridTick tick;
            tick.x = AtEndColumn(v, leftValue, rightValue, step, left, right, xMap(v));
            tick.line = lines && tick.x >= left - 1 && tick.x <= right + 1;
            const double shown = ShownValue(OnStep(v, first, step), previousShown, havePrevious);
            previousShown = shown;
            havePrevious = true;
            tick.label = labels && tick.x >= area.left && tick.x <= area.right;
            tick.value = shown;
            tick.digits = static_cast<unsigned>(doc->m_digits);
            if (tick.line || tick.label) ticks.push_back(tick);
            // The screen draws on to the first tick past the end.
            if (v > pastEnd) break;
            const double next = v + step;
            if (next == v) break;
            v = next;
        }
        WriteLabels(*doc, ticks);
    }
    PaintGrid(dc, MakeGridLook(*this, *doc, mode, top, left, right, bottom, labels), ticks);
}

void CGraphView::DrawLogXGrid(DrawContext& dc, int mode, int top, int left, int right, bool lines,
                              int bottom, bool labels) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool screen = mode == kOutputScreen;
    const CRect area = GetPlotAreaRect(mode == kOutputPrinter ? 1 : 0);
    const double leftValue = PixelToX(left, mode);
    const double rightValue = PixelToX(right, mode);
    const bool usable = leftValue > 0 && rightValue > 0;
    const double logLeft = usable ? std::log10(leftValue) : 0;
    const double span = usable ? std::log10(rightValue) - logLeft : 0;
    const double decades = std::max(1.0, std::ceil(span));
    const int n = std::max(1, area.Width() / 100);
    const double end = logLeft + span;

    std::vector<GridTick> ticks;
    if (usable && std::isfinite(logLeft) && std::isfinite(end) && area.Width() > 0) {
        const XPixelMap xMap = MakeXMap(mode);
        const bool intermediates = n > decades;
        const bool labelAll = n > 7 * decades;
        const bool labelLow = n > 3 * decades;
        const unsigned digits = static_cast<unsigned>(std::max<int>(0, doc->m_digits));
        auto add = [&](double v, bool labelIt, int x) {
            GridTick tick;
            tick.x = x;
            tick.line = lines && tick.x >= left - 1 && tick.x <= right + 1;
            tick.label = labels && labelIt && tick.x >= area.left && tick.x <= area.right;
            if (tick.label) tick.text = doc->FormatAxisNumber(v, digits);
            if (tick.line || tick.label) ticks.push_back(tick);
        };
        for (double d = screen ? std::floor(logLeft) : FirstTickFrom(logLeft, 1);; d += 1) {
            if (!screen && d > end + kAtEnd) break;
            const double v = std::pow(10.0, d);
            add(v, true, AtEndColumn(d, logLeft, end, 1, left, right, xMap(v)));
            for (int k = 2; intermediates && k <= 9; ++k)
                add(k * v, labelAll || (labelLow && k <= 5), xMap(k * v));
            if (d > end + kAtEnd) break;
        }
    }
    PaintGrid(dc, MakeGridLook(*this, *doc, mode, top, left, right, bottom, labels), ticks);
}
