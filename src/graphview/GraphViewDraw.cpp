// The drawing of a whole rectangular graph and of one plot, for the
// screen, the printer and the picture copy.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "graphview/PixelMap.h"
#include "graphview/SampleReader.h"
#include "model/GeometryRoutines.h"
#include "platform/DrawState.h"
#include "results/DoubleArray.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

// The run number after a name's first "[", or -1.
int RunInName(const std::string& name) {
    const size_t open = name.find('[');
    if (open == std::string::npos) return -1;
    return std::atoi(name.c_str() + open + 1);
}

// A meta graph whose plots wait for a finished run measures them again: its
// sources, when it has none, are copies of the result's vectors linked to
// the copy of the index; its own plots give the definitions.
void RebuildPendingMetaPlots(CGraphDoc& doc) {
    CSimulationResult* result = doc.GetSimulationResult();
    if (doc.m_metaSources.empty() && result != nullptr) {
        TSignal* index = nullptr;
        for (const TSignal* s : result->GetSignals()) {
            if (s == nullptr) continue;
            auto* copy = new TSignal(*s);
            copy->AddRef();
            doc.m_metaSources.push_back(copy);
            if (copy->IsIndex() && index == nullptr) index = copy;
            if (const int run = RunInName(copy->GetName()); run >= 0) copy->SetRunNumber(run);
        }
        for (TSignal* copy : doc.m_metaSources)
            if (index != nullptr && copy != index) copy->SetIndexSignal(index);
    }
    std::vector<std::string> vectors, functions, arguments;
    std::vector<int32_t> colors;
    std::vector<int16_t> shown;
    for (const TSignal* s : doc.GetSignals()) {
        if (s == nullptr || s->IsIndex() || s->IsHiddenIndex()) continue;
        vectors.push_back(s->GetMetaPlotVector());
        functions.push_back(s->GetMetaPlotMeasure());
        const bool level = functions.back() == "rise" || functions.back() == "fall";
        char text[64] = "";
        if (level) std::snprintf(text, sizeof text, "%f", s->GetMetaPlotValue());
        arguments.emplace_back(text);
        colors.push_back(static_cast<int32_t>(s->GetColor()));
        shown.push_back(s->IsShown() ? 1 : 0);
    }
    doc.BuildMetaPlots(vectors, functions, arguments, colors, shown);
    doc.m_histogramDirty = 1;
}

constexpr double kMissingValue = -99999.0;
constexpr double kGap = -999.0;
constexpr double kSuppressed = -1e8;

// A value that draws nothing: the two marks, and NaN, which no pixel can
// show.
bool IsMissing(double v) { return v == kGap || v == kMissingValue || std::isnan(v); }

// The document colours a printer drawing changes, put back on every way
// out of the drawing.
class SavedColors {
public:
    explicit SavedColors(CGraphDoc& doc)
        : m_doc(doc),
          m_back(doc.m_backColor),
          m_axis(doc.m_axisColor),
          m_text(doc.m_textColors),
          m_signalName(doc.m_signalNameColor),
          m_defaultTrace(doc.m_defaultTraceColor) {}
    ~SavedColors() {
        m_doc.m_backColor = m_back;
        m_doc.m_axisColor = m_axis;
        m_doc.m_textColors = m_text;
        m_doc.m_signalNameColor = m_signalName;
        m_doc.m_defaultTraceColor = m_defaultTrace;
    }
    SavedColors(const SavedColors&) = delete;
    SavedColors& operator=(const SavedColors&) = delete;

private:
    CGraphDoc& m_doc;
    COLORREF m_back, m_axis;
    std::array<COLORREF, 6> m_text;
    COLORREF m_signalName, m_defaultTrace;
};

// True when an end may lie where a far point was clamped: from one column
// or row short of the limit on, the line is worked out again from the
// points' positions.
bool AtPixelLimit(int xa, int ya, int xb, int yb) {
    constexpr int kNear = static_cast<int>(pixelmap::kPixelLimit) - 1;
    return std::abs(xa) >= kNear || std::abs(ya) >= kNear || std::abs(xb) >= kNear ||
           std::abs(yb) >= kNear;
}

// Where the segments of a plot go: clipped by hand off the screen, and
// with many points in one pixel column merged into the few that give the
// same pixels.
class SegmentWriter {
public:
    SegmentWriter(DrawContext& dc, bool clip, const CRect& rect, bool merge)
        : m_dc(dc),
          m_batch(dynamic_cast<DrawStateContext*>(&dc)),
          m_clip(clip),
          m_box(pixelmap::BoxOf(rect)),
          m_merge(merge) {}
    ~SegmentWriter() {
        Flush();
        Drain();
    }
    SegmentWriter(const SegmentWriter&) = delete;
    SegmentWriter& operator=(const SegmentWriter&) = delete;

    // A line the plot draws from (xa, ya) to (xb, yb) (never of zero
    // length).
    void Line(int xa, int ya, int xb, int yb) {
        if (!m_merge) {
            Emit(xa, ya, xb, yb);
            return;
        }
        if (m_active && xa == m_x && xb == m_x && ya == m_last) {
            Step(yb);
            return;
        }
        Flush();
        if (xa != xb) {
            Emit(xa, ya, xb, yb);
            Start(xb, yb);
        } else {
            Start(xa, ya);
            Step(yb);
        }
    }
    // The column walked now: bumped each time a column's walk starts.
    long Run() const { return m_run; }
    // True when the walk in column x has gone on from both its extremes: a
    // further row between them changes nothing but the row last reached.
    bool Settled(int x) const { return m_active && m_x == x && m_minLeft && m_maxLeft; }
    // The walk in the column goes on to row y, as a line to it would.
    void Continue(int y) {
        if (m_active) Step(y);
    }
    // True when the walk is in column x and row y lies within its span.
    bool Covers(int x, int y) const { return m_active && m_x == x && m_min <= y && y <= m_max; }
    // The walk just started in column x went on over rows top to bottom and
    // ended on row last, strictly between them: it left both extremes, as
    // the step by step walk over the same rows would have.
    bool Spans(int x, int top, int bottom, int last) {
        if (!m_active || m_x != x || !(top < last && last < bottom)) return false;
        m_min = top;
        m_max = bottom;
        m_last = last;
        m_minLeft = m_maxLeft = true;
        return true;
    }
    // A line that stands apart from any column's walk: one cut at the limit
    // of the pixels, whose cut end is no point of the plot.
    void Alone(int xa, int ya, int xb, int yb) {
        Break();
        Emit(xa, ya, xb, yb);
    }
    // The chain of lines is broken (a gap or a point drawn alone).
    void Break() {
        Flush();
        m_active = false;
    }
    // Draws the lines held back; before anything else is drawn or the pen
    // changes.
    void Drain() {
        if (m_pending.empty()) return;
        m_batch->DrawSegments(m_pending);
        m_pending.clear();
    }

private:
    // Lines go to the surface in batches where it takes them so: one call
    // for many instead of a MoveTo and a LineTo each.
    static constexpr size_t kBatch = 4096;

    void Emit(int xa, int ya, int xb, int yb) {
        if (m_clip) {
            pixelmap::PixelSegment cut;
            if (!pixelmap::CutToPixels({double(xa), double(ya), double(xb), double(yb)}, m_box,
                                       cut))
                return;
            xa = cut.x0;
            ya = cut.y0;
            xb = cut.x1;
            yb = cut.y1;
        }
        if (m_batch == nullptr) {
            m_dc.MoveTo({xa, ya});
            m_dc.LineTo({xb, yb});
            return;
        }
        m_pending.push_back({{xa, ya}, {xb, yb}});
        if (m_pending.size() >= kBatch) Drain();
    }
    void Start(int x, int y) {
        ++m_run;
        m_active = true;
        m_x = x;
        m_last = m_min = m_max = y;
        m_minLeft = m_maxLeft = false;
    }
    // One more point of the column. A line leaves out its last pixel, so an
    // extreme is drawn only when the walk goes on from it.
    void Step(int y) {
        if (y == m_last) return;
        if (m_last == m_min) m_minLeft = true;
        if (m_last == m_max) m_maxLeft = true;
        if (y < m_min) {
            m_min = y;
            m_minLeft = false;
        }
        if (y > m_max) {
            m_max = y;
            m_maxLeft = false;
        }
        m_last = y;
    }
    // The column's pixels again: a line leaves out one end pixel, the last
    // one or (on some back ends) the lower one, so each extreme that the
    // walk went on from is drawn as a line's start.
    void Flush() {
        if (!m_active || m_min == m_max) return;
        if (m_minLeft) Emit(m_x, m_min, m_x, m_max);
        if (m_maxLeft) Emit(m_x, m_max, m_x, m_min);
        m_min = m_max = m_last;
        m_minLeft = m_maxLeft = false;
    }

    DrawContext& m_dc;
    DrawStateContext* m_batch;
    std::vector<DrawStateContext::Segment> m_pending;
    bool m_clip;
    pixelmap::Box m_box;
    bool m_merge;
    bool m_active = false;
    int m_x = 0, m_last = 0, m_min = 0, m_max = 0;
    bool m_minLeft = false, m_maxLeft = false;
    long m_run = 0;
};

// The lowest and highest of every step-th value from `from` to `to`, unless
// one of them draws nothing, breaks the trace or is infinite (then false).
// Four lanes and no test per value: this runs over most points of a long
// trace.
bool ValueSpan(const double* values, int32_t from, int32_t to, int32_t step, double& low,
               double& high) {
    double lo[4] = {low, low, low, low}, hi[4] = {high, high, high, high};
    // v - v is zero unless v is NaN or infinite.
    double probe[4] = {0, 0, 0, 0};
    auto take = [&](int lane, double v) {
        lo[lane] = v < lo[lane] ? v : lo[lane];
        hi[lane] = v > hi[lane] ? v : hi[lane];
        probe[lane] += v - v;
    };
    int32_t k = from;
    if (step == 1)
        for (; k + 3 <= to; k += 4)
            for (int lane = 0; lane < 4; ++lane) take(lane, values[k + lane]);
    for (; k <= to; k += step) take(0, values[k]);
    if (!(probe[0] + probe[1] + probe[2] + probe[3] == 0)) return false;
    low = std::min({lo[0], lo[1], lo[2], lo[3]});
    high = std::max({hi[0], hi[1], hi[2], hi[3]});
    // The marks of a gap or a suppressed point all lie below kGap.
    if (low > kGap) return true;
    for (k = from; k <= to; k += step)
        if (IsMissing(values[k]) || values[k] == kSuppressed) return false;
    return true;
}

}  // namespace

// ---- marks ---------------------------------------------------------------------------

void CGraphView::DrawMark(DrawContext& dc, int code, int x, int y, COLORREF color, int penWidth) {
    if (code < 0) return;
    const int shape = code % 10;
    const Pen oldPen = dc.SelectPen({PenStyle::Solid, penWidth, color});
    const Brush oldBrush =
        dc.SelectBrush(shape >= 5 ? Brush{BrushStyle::Solid, color} : Brush{BrushStyle::Null});
    const CRect box(x - 3, y - 3, x + 3, y + 3);
    switch (shape % 5) {
        case 0:
            dc.Ellipse(box);
            break;
        case 1:
            dc.Polygon({{x - 3, y - 3}, {x + 3, y - 3}, {x, y + 3}});
            break;
        case 2:
            dc.Rectangle(box);
            break;
        case 3:
            dc.Polygon({{x, y - 3}, {x + 3, y}, {x, y + 3}, {x - 3, y}});
            break;
        default:
            dc.Polygon({{x, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}});
            break;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CGraphView::DrawPlotMark(DrawContext& dc, int y, int x, int mode, RasterOp op, TSignal* plot) {
    if (plot == nullptr) return;
    const int saved = dc.SaveDC();
    if (mode == kOutputScreen) {
        CRect clip = GetPlotAreaRect(mode);
        clip.InflateRect(5, 5);
        dc.IntersectClipRect(clip);
    }
    dc.SetROP2(op);
    const COLORREF back = GetBackgroundColor(dc, mode);
    const COLORREF color = plot->GetColor() == back ? ContrastColor(back, mode) : plot->GetColor();
    DrawMark(dc, plot->GetIndex(), x, y, color, 3);
    dc.SetROP2(RasterOp::CopyPen);
    dc.RestoreDC(saved);
}

// ---- the small pieces ----------------------------------------------------------------

void CGraphView::PrepareOutputColors(DrawContext&, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    if (mode == kOutputPrinter && doc->m_backColor == RGB(0, 0, 0)) {
        doc->m_backColor = RGB(255, 255, 255);
        doc->m_axisColor = 0;
        doc->m_textColors.fill(0);
        doc->m_signalNameColor = 0;
        doc->m_defaultTraceColor = 0;
    }
    m_axisColorInUse = doc->m_axisColor;
    if (m_resultsArriving == 0 && (m_extremesStale != 0 || doc->m_plotsChanged != 0)) {
        ComputeDataExtremes();
        m_extremesStale = 0;
    }
}

void CGraphView::FillBackground(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const COLORREF back = doc->m_backColor;
    if (mode == kOutputScreen || (mode == kOutputPicture && back != RGB(255, 255, 255))) {
        dc.SetBkColor(back);
        dc.FillSolidRect(GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0), back);
    }
}

void CGraphView::DrawTitle(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    COLORREF color = doc->m_textColors[kTitleFont];
    if (color == doc->m_backColor) color = m_axisColorInUse;
    const LogFont oldFont = dc.SelectFont(doc->m_textFonts[kTitleFont]);
    const COLORREF oldColor = dc.SetTextColor(color);
    const BkMode oldMode = dc.SetBkMode(BkMode::Transparent);
    const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut({(client.left + client.right) / 2, 5}, GetGraphTitle());
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectFont(oldFont);
}

void CGraphView::DrawBorder(DrawContext& dc, int left, int top, int right, int bottom, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const CRect r(left - 1, top - 1, right + 1, bottom + 1);
    const int saved = dc.SaveDC();
    if (mode == kOutputScreen) dc.IntersectClipRect(r);
    dc.SelectPen({PenStyle::Solid, 1, doc->m_borderColor});
    dc.SelectBrush({BrushStyle::Null});
    dc.Rectangle(r);
    dc.RestoreDC(saved);
}

void CGraphView::ApplyZoomScrollBars() {
    CGraphDoc* doc = GetGraphDoc();
    if (m_window == nullptr || doc == nullptr) return;
    if (CZoomState::IsZoomed(m_zoom.m_xZoom)) {
        m_window->SetScrollBar(true, -16000, 16000, m_zoom.m_xScrollPos, true);
    } else {
        CZoomState::Unzoom(m_zoom.m_xZoom, m_zoom.m_xScrollPos);
        m_window->SetScrollBar(true, 0, 0, 0, false);
    }
    if (doc->m_overlapPlots == 0) return;
    double zoom = m_zoom.m_yZoom;
    int position = m_zoom.m_yScrollPos;
    if (m_yTop < m_yFitTop || m_yBottom > m_yFitBottom) {
        GetVertScrollInfo(zoom, position, doc->m_activePlot);
        m_window->SetScrollBar(false, -16000, 16000, position, true);
    } else {
        m_window->SetScrollBar(false, 0, 0, 0, false);
    }
}

void CGraphView::SetYRangeFromPlotData(TSignal& plot) {
    const double max = plot.GetMax(), min = plot.GetMin();
    if (GetLogYFlag()) {
        const double q = max / min;
        const double f = q > 1.0 ? std::sqrt(std::sqrt(q)) : 10.0;
        m_yTop = f * max;
        m_yBottom = min / f;
    } else {
        double m = 0.1 * (max - min);
        if (max == min) m = 1;
        m_yTop = max + m;
        m_yBottom = min - m;
    }
    plot.SetAxisRange(m_yTop, m_yBottom);
}

// ---- one plot -------------------------------------------------------------------------

void CGraphView::DrawPlot(DrawContext& dc, int mode, TSignal* plot, int left, int top, int right,
                          int bottom) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || plot == nullptr) return;
    const CRect rect(left, top, right, bottom);
    const int code = plot->GetIndex();
    if (plot->GetAxisUpper() == kMissingValue || plot->GetAxisLower() == kMissingValue)
        plot->SetAxisRange(plot->GetMax(), plot->GetMin());
    const int saved = dc.SaveDC();
    CRect clip = rect;
    bool lines = true;
    try {
        CSimulationResult* result = doc->GetSimulationResult();
        lines = result == nullptr || result->GetKind() != 12;
        if (mode == kOutputScreen) {
            dc.IntersectClipRect(rect);
            clip.IntersectRect(dc.GetClipBox(), rect);
        }
    } catch (const std::exception&) {
        ReportDrawFailure(DrawFailure::PlotSetup);
        dc.RestoreDC(saved);
        return;
    }
    try {
        const int clientWidth = GetOutputClientRect(m_printScale, mode == 1 ? 1 : 0).Width();
        const int spacing = std::max(1, clientWidth / 8);
        const int offset = ((code % 5 + 5) % 5) * std::max(1, clientWidth / 40);
        int markPos = left + offset;
        while (markPos < clip.left) markPos += spacing;
        TSignal* index = doc->GetIndexSignal();
        if (index == nullptr || !plot->IsShown()) {
            dc.RestoreDC(saved);
            return;
        }
        const int32_t n = index->GetCount();
        int32_t first = 0, last = n - 1;
        if (index->IsMonotonic()) {
            const int32_t a = PixelToIndex(clip.left, mode, index);
            const int32_t b = PixelToIndex(clip.right, mode, index);
            first = std::max(0, std::min(a, b) - 1);
            last = std::max(a, b) + 1;
        }
        // Colour, pen and brush.
        const COLORREF back = doc->m_backColor;
        if (ColorDistance(plot->GetColor(), back) < 100) plot->SetColorIndex(back);
        const COLORREF color = plot->GetColor() == back ? m_axisColorInUse : plot->GetColor();
        const bool active = doc->IsActivePlot(plot);
        dc.SelectPen({PenStyle::Solid, active ? doc->m_activePlotWidth : 0, color});
        dc.SelectBrush({BrushStyle::Solid, color});
        m_pointsDrawn = last - 1;

        int shownCount = 0, position = 0;
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || !s->IsShown() || s->IsIndex()) continue;
            if (s == plot) position = shownCount;
            ++shownCount;
        }
        const bool histogram = doc->m_histogram != 0;
        const int style = histogram ? 2 : plot->GetPlotStyle();
        const bool scalar = plot->GetData() != nullptr && plot->GetData()->IsScalar();
        const double scalarValue = scalar ? plot->GetScalarReal() : 0;
        const int32_t plotCount = plot->GetCount();
        const SampleReader plotAt(*plot, false);
        auto valueAt = [&](int32_t k) {
            if (scalar) return scalarValue;
            if (k >= plotCount) return kMissingValue;
            return plotAt(k);
        };
        const int yIndex =
            doc->m_overlapPlots != 0 && doc->m_separateYAxes == 0 && doc->m_sharedYScale != 0
                ? -1
                : code;
        const XPixelMap xMap = MakeXMap(mode);
        const YPixelMap yMap = MakeYMap(yIndex, mode, true, &rect);
        const int zeroRow = yMap(0.0);
        const bool marks = doc->m_showPlotMarks != 0 && shownCount > 1;
        const int32_t step = std::max(1, doc->m_xCompress);
        const bool merge = m_decimate && lines && style == 0;
        SegmentWriter writer(dc, mode != kOutputScreen, rect, merge);
        const int32_t end = std::min(n - 1, last);
        const SampleReader indexAt(*index, true);
        // Each point is the end of one segment and the start of the next:
        // its column, value and row are taken once.
        int32_t previous = -1;
        int previousX = 0, previousY = 0;
        double previousValue = 0;
        bool previousYKnown = false;
        // Most points of a long trace fall in a column whose walk has
        // already gone beyond them both ways: a value between two values
        // already walked in the column lies on a row within its span, and
        // only the row of the last such point counts, worked out when the
        // walk goes on.
        const bool lazyRows = merge && !histogram && yMap.Descending();
        long run = -1;
        double runLow = 0, runHigh = 0;
        bool rowPending = false;
        double pendingValue = 0;
        auto resolvePending = [&] {
            if (!rowPending) return;
            writer.Continue(yMap(pendingValue));
            rowPending = false;
        };
        // On a monotonic index the points of one column are one stretch:
        // its last point is found by a few column lookups instead of one per
        // point, so the points passed over cost a value comparison each.
        const bool stretches = lazyRows && index->IsMonotonic();
        const double* direct = scalar ? nullptr : plotAt.Direct(std::min(plotCount, end + 1));
        // Fewer points than this in a column are walked one by one.
        constexpr int32_t kSpanFrom = 8;
        int columnOfEnd = 0;
        int32_t columnFrom = 0, columnEnd = -1;
        auto lastInColumn = [&](int32_t from, int column) {
            if (column == columnOfEnd && columnFrom <= from && from <= columnEnd) return columnEnd;
            auto inColumn = [&](int64_t k) {
                return k <= end && xMap(indexAt(static_cast<int32_t>(k))) == column;
            };
            int64_t good = from, jump = step;
            while (inColumn(good + jump)) {
                good += jump;
                jump *= 2;
            }
            for (jump /= 2; jump >= step; jump /= 2)
                if (inColumn(good + jump)) good += jump;
            columnOfEnd = column;
            columnFrom = from;
            columnEnd = static_cast<int32_t>(good);
            return columnEnd;
        };
        for (int32_t i = std::max(first + 1, 1); i <= end; i += step) {
            const int32_t j = std::max(0, i - step);
            const bool chained = j == previous;
            const int xa = chained ? previousX : xMap(indexAt(j));
            const double a = chained ? previousValue : valueAt(j);
            const int xb = i > columnFrom && i <= columnEnd ? columnOfEnd : xMap(indexAt(i));
            const double value = valueAt(i);
            const bool yaKnown = chained && previousYKnown;
            const int yaKnownValue = previousY;
            previous = i;
            previousX = xb;
            previousValue = value;
            previousYKnown = false;
            const double b = histogram ? valueAt(i - 1) : value;
            if (lazyRows && chained && xa == xb && run == writer.Run() && runLow <= b &&
                b <= runHigh && !(marks && markPos <= xb) && !IsMissing(a) && !IsMissing(b) &&
                b != kSuppressed && writer.Settled(xb)) {
                rowPending = true;
                pendingValue = b;
                if (stretches) {
                    const int32_t stop = lastInColumn(i, xb);
                    int32_t k = i;
                    while (k <= stop - step) {
                        const double v = valueAt(k + step);
                        if (!(runLow <= v && v <= runHigh) || IsMissing(v) || v == kSuppressed)
                            break;
                        k += step;
                    }
                    if (k != i) {
                        i = k;
                        previous = k;
                        previousValue = pendingValue = valueAt(k);
                    }
                }
                continue;
            }
            resolvePending();
            if (IsMissing(a) || b == kSuppressed) {
                writer.Break();
                writer.Drain();
                if (!IsMissing(b) && b != kSuppressed) DrawMark(dc, code, xb, yMap(b), color, 1);
                continue;
            }
            if (IsMissing(b)) {
                writer.Break();
                continue;
            }
            const int ya = yaKnown ? yaKnownValue : yMap(a);
            const int yb = yMap(b);
            if (!histogram) {
                previousY = yb;
                previousYKnown = true;
            }
            if (ya != yb || xa != xb || histogram) {
                if (lines && style == 0 && AtPixelLimit(xa, ya, xb, yb)) {
                    // A clamped end would turn the line: it is cut at the
                    // limit from the points' own positions instead.
                    pixelmap::PixelSegment cut;
                    if (pixelmap::CutToPixels({xMap.Position(indexAt(j)), yMap.Position(a),
                                               xMap.Position(indexAt(i)), yMap.Position(b)},
                                              pixelmap::kLimitBox, cut))
                        writer.Alone(cut.x0, cut.y0, cut.x1, cut.y1);
                    else
                        writer.Break();
                } else if (lines && style == 0) {
                    writer.Line(xa, ya, xb, yb);
                } else if (style == 1) {
                    writer.Break();
                    writer.Drain();
                    DrawMark(dc, code, xb, yb, color, 1);
                    if (i == 1) DrawMark(dc, code, xa, ya, color, 1);
                } else if (histogram || style == 2) {
                    writer.Break();
                    writer.Drain();
                    const int x0 = xa + (xb - xa) * position / std::max(1, shownCount);
                    const int x1 = xa + (xb - xa) * (position + 1) / std::max(1, shownCount) - 1;
                    CRect bar(x0, std::min(zeroRow, yb), x1, std::max(zeroRow, yb));
                    if (mode == kOutputScreen || bar.IntersectRect(bar, rect)) dc.Rectangle(bar);
                } else {
                    writer.Break();
                    writer.Drain();
                    dc.Rectangle(CRect(xb, std::min(zeroRow, yb), xb + 1, std::max(zeroRow, yb)));
                }
            }
            if (lazyRows && writer.Covers(xb, yb)) {
                if (run != writer.Run()) {
                    run = writer.Run();
                    runLow = runHigh = b;
                } else {
                    runLow = std::min(runLow, b);
                    runHigh = std::max(runHigh, b);
                }
            }
            if (marks && markPos <= xb && markPos >= clip.left) {
                if (rect.PtInRect({xb, yb})) {
                    writer.Drain();
                    DrawMark(dc, code, xb, yb, color, 1);
                }
                markPos += spacing;
            }
            // A line just entered a column with many points: what they draw
            // follows from their lowest, highest and last rows alone, unless
            // the walk ends on an extreme or something inside breaks it.
            if (stretches && direct != nullptr && xa != xb && !(marks && markPos <= xb)) {
                const int32_t stop = lastInColumn(i, xb);
                double low = b, high = b;
                if (stop - i >= kSpanFrom * step && stop < plotCount &&
                    ValueSpan(direct, i + step, stop, step, low, high)) {
                    const double lastValue = direct[stop];
                    const int lastRow = yMap(lastValue);
                    if (writer.Spans(xb, yMap(high), yMap(low), lastRow)) {
                        i = previous = stop;
                        previousValue = lastValue;
                        previousY = lastRow;
                        previousYKnown = true;
                    }
                }
            }
        }
        resolvePending();
        // Everything up to the last point is on the screen: new data are
        // drawn on from there.
        if (mode == kOutputScreen) PlotState(plot).lastDrawnIndex = std::min(n, plotCount) - 1;
    } catch (const std::exception&) {
        ReportDrawFailure(DrawFailure::PlotLoop);
    }
    dc.RestoreDC(saved);
}

// ---- the whole graph --------------------------------------------------------------------

bool CGraphView::DrawNoPlotsText(DrawContext& dc, int visible) {
    CGraphDoc* doc = GetGraphDoc();
    if (visible >= 2) return false;
    if (visible == 0 && CountDigitalRows() > 0) return false;
    if (visible == 1) {
        int position = -1;
        TSignal* only = FindShownPlot(0, position);
        if (only != nullptr && only != doc->GetIndexSignal() && !only->IsIndex()) return false;
    }
    const COLORREF old = dc.SetTextColor(m_axisColorInUse);
    dc.TextOut({10, 10}, "There are no active plots.");
    dc.TextOut({10, 50},
               "Choose Edit Plots from the Edit menu.  From there, you can select plots to view.");
    dc.SetTextColor(old);
    return true;
}

int CGraphView::CheckLogScales(DrawContext& dc) {
    CGraphDoc* doc = GetGraphDoc();
    const COLORREF old = dc.SetTextColor(m_axisColorInUse);
    int error = 0;
    if (doc->m_logX != 0 && doc->CanUseLogX() == 0) {
        dc.TextOut({10, 10}, "The x-axis is out of bounds for log scaling.");
        dc.TextOut({10, 50},
                   "Check the minimum and maximum settings by double-clicking on the graph.");
        error = 1;
    }
    if (doc->m_logY != 0 && doc->CanUseLogY() == 0) {
        dc.TextOut({10, 10}, "The y-axis is out of bounds for log scaling.");
        dc.TextOut({10, 50},
                   "Go back to linear scaling, then hide any plots that drop below zero, then "
                   "return to log-scale.");
        error = 1;
    }
    dc.SetTextColor(old);
    return error;
}

void CGraphView::AssignRescaleColors() {
    CGraphDoc* doc = GetGraphDoc();
    int k = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr) continue;
        if (!s->IsShown() || s->IsIndex()) continue;
        s->SetColor(GraphDefaultSettings().m_plotColors[static_cast<size_t>(k % 16)]);
        if (ColorDistance(s->GetColor(), doc->m_backColor) < 100)
            s->SetColorIndex(doc->m_backColor);
        ++k;
    }
}

void CGraphView::DrawSeparateAxesLayout(DrawContext& dc, int mode, const CRect& area,
                                        const CRect& client, bool logError) {
    CGraphDoc* doc = GetGraphDoc();
    const bool vertical = doc->m_verticalYText != 0;
    const int column = vertical ? 35 : 70;
    TSignal* index = doc->GetIndexSignal();
    TSignal* active = doc->GetActivePlot();
    int leftColumns = 0, rightColumns = 0;
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex() || s->IsAuxIndexCopy() ||
            s == active)
            continue;
        // The scale shows the range the curve is drawn against below.
        SetYRangeFromPlotData(*s);
        if (s->IsSinglePlot()) {
            DrawPlotScale(dc, mode, area.right, area.top, area.bottom, client.right, s, false, true,
                          area, vertical);
            ++rightColumns;
        } else {
            const int x = leftColumns++ * column;
            DrawPlotScale(dc, mode, x, area.top, area.bottom, x + column, s, false, false, area,
                          vertical);
        }
    }
    if (active != nullptr) {
        SetYRangeFromPlotData(*active);
        const bool right = active->IsSinglePlot();
        const int x = right ? area.right + column * rightColumns : area.left - column;
        DrawPlotScale(dc, mode, x, area.top, area.bottom, x + column, active, true, right, area,
                      vertical);
    }
    if (m_showBorder != 0) DrawBorder(dc, area.left, area.top, area.right, area.bottom, mode);
    DrawXGrid(dc, mode, area.top, area.left, area.right, true, area.bottom, true);
    if (!logError) {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(area);
        for (TSignal* s : doc->GetSignals()) {
            if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
            SetYRangeFromPlotData(*s);
            DrawPlot(dc, mode, s, area.left, area.top, area.right, area.bottom);
        }
        dc.RestoreDC(saved);
    }
    DrawTextFields(dc, mode, area.left, area.top, area.right, area.bottom, nullptr);
}

void CGraphView::DrawOverlapLayout(DrawContext& dc, int mode, const CRect& area, bool logError,
                                   bool digitalOnly) {
    CGraphDoc* doc = GetGraphDoc();
    if (m_showBorder != 0) DrawBorder(dc, area.left, area.top, area.right, area.bottom, mode);
    DrawXGrid(dc, mode, area.top, area.left, area.right, false, area.bottom, true);
    DrawXGrid(dc, mode, area.top, area.left, area.right, true, area.bottom, false);
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    if (!digitalOnly)
        DrawPlotScale(dc, mode, client.left, area.top, area.bottom, area.left, doc->GetActivePlot(),
                      true, false, area, doc->m_verticalYText != 0);
    TSignal* index = doc->GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex() || s->IsAuxIndexCopy())
            continue;
        if (s->GetIndexSignal() == nullptr || s->GetIndexSignal() == s || logError) continue;
        if (s->IsSuppressed()) {
            s->SetShown(0);
            continue;
        }
        DrawPlot(dc, mode, s, area.left, area.top, area.right, area.bottom);
    }
    DrawTextFields(dc, mode, area.left, area.top, area.right, area.bottom, nullptr);
}

void CGraphView::DrawBandLayout(DrawContext& dc, int mode, CRect area, bool logError) {
    CGraphDoc* doc = GetGraphDoc();
    DrawXGrid(dc, mode, area.top, area.left, area.right, false, area.bottom, true);
    TSignal* index = doc->GetIndexSignal();
    std::vector<TSignal*> banded;
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsShown() && s != index && !s->IsIndex() && !s->IsAuxIndexCopy())
            banded.push_back(s);
    if (banded.empty()) return;
    area.top -= 20;
    const int n = std::max(1, CountShownPlots());
    const CRect clipBox = dc.GetClipBox();
    const int height = area.bottom - area.top;
    for (size_t k = 0; k < banded.size(); ++k) {
        TSignal* s = banded[k];
        const int kk = static_cast<int>(k);
        CRect band(area.left, area.top + height * kk / n + 20, area.right,
                   area.top + height * (kk + 1) / n);
        DrawXGrid(dc, mode, band.top, band.left, band.right, true, band.bottom, false);
        const bool vertical = doc->m_verticalYText != 0;
        // The scale shows the range the curve is drawn against below.
        SetYRangeFromPlotData(*s);
        DrawPlotScale(dc, mode, area.left - (vertical ? 35 : 70), band.top, band.bottom, area.left,
                      s, true, false, band, vertical);
        PlotState(s).bandRect = band;
        if (m_showBorder != 0) DrawBorder(dc, band.left, band.top, band.right, band.bottom, mode);
        if (!logError) {
            CRect seen;
            const bool visible = mode != kOutputScreen || seen.IntersectRect(band, clipBox);
            if (visible) {
                const int saved = dc.SaveDC();
                dc.IntersectClipRect(area);
                SetYRangeFromPlotData(*s);
                DrawPlot(dc, mode, s, band.left, band.top, band.right, band.bottom);
                dc.RestoreDC(saved);
            }
            if (doc->IsActivePlot(s)) DrawTrackingCursors(dc, mode);
        }
        DrawTextFields(dc, mode, band.left, band.top, band.right, band.bottom, s);
    }
}

void CGraphView::DrawDigitalArea(DrawContext& dc, int mode, const CRect& area, const CRect& client,
                                 bool digitalOnly) {
    if (CountDigitalRows() == 0 || m_digitalAreaHeight <= 0) {
        m_digitalAreaHeight = 0;
        return;
    }
    DrawDigitalNames(dc, client.bottom - m_legendHeight - m_digitalAreaHeight);
    DrawXGrid(dc, mode, client.bottom - m_digitalAreaHeight + 10, area.left, area.right, true,
              client.bottom - 10, digitalOnly);
    DrawDigitalTraces(dc, mode);
}

void CGraphView::DrawPlots(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    CSimulationResult* result = doc->GetSimulationResult();
    const bool running = result != nullptr && result->IsReceiving();
    CRect area = GetPlotAreaRect(mode);
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    if (running && doc->m_histogram != 0) return;

    const LogFont oldFont = dc.SelectFont(doc->m_textFonts[kLegendFont]);
    const CSize zero = dc.GetTextExtent("0");
    dc.SelectFont(oldFont);
    m_charSize[0] = static_cast<int16_t>(zero.cx);
    m_charSize[1] = static_cast<int16_t>(zero.cy);
    GetLegendRect(&dc, mode);

    if (doc->m_graphKind == kGraphMeta && doc->m_metaRebuildPending != 0 && !running)
        RebuildPendingMetaPlots(*doc);
    if (doc->m_histogramDirty != 0 && !running) {
        doc->ApplyAxisLimits();
        ComputeDataExtremes();
        if (doc->m_rescalePending != 0 && doc->m_autoAxisLimits == 0) {
            m_xLeft = m_xDataMin;
            m_xRight = m_xDataMax;
        }
        ScaleAllToFit();
        doc->m_histogramDirty = 0;
    }
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr || s->IsIndex()) continue;
        const bool histogram = doc->m_histogram != 0;
        if (s->IsIndexValuesMode() != histogram) {
            s->SetIndexValuesMode(histogram);
            s->ResetRange();
            s->UpdateRange();
        }
    }
    if (doc->GetDisplayPointCount() < 2 && CountDigitalRows() == 0) return;
    if (m_resultsArriving == 0) ComputeDataExtremes();

    const int savedDC = dc.SaveDC();
    doc->EnsureActivePlot();
    m_resultsArriving = ResultsArriving() ? 1 : 0;
    if (m_window != nullptr && mode == kOutputScreen) m_window->SetCursor(GraphCursor::Wait);
    const int visible = doc->CountVisiblePlots();
    if (doc->m_activePlot < 0 && visible >= 2) {
        int position = -1;
        if (TSignal* s = FindShownPlot(0, position)) doc->SetActivePlot(s);
    }
    if (mode == kOutputScreen) dc.SetMapMode(MapMode::Text);
    if (mode == kOutputScreen) ApplyZoomScrollBars();
    if (doc->m_rescalePending != 0) doc->CheckColorContrast(false);
    {
        SavedColors saved(*doc);
        PrepareOutputColors(dc, mode);
        if (mode != kOutputPrinter) FillBackground(dc, mode);
        if (visible < 2) doc->m_overlapPlots = 1;
        if (!DrawNoPlotsText(dc, visible)) {
            const bool logError = CheckLogScales(dc) != 0;
            area = GetPlotAreaRect(mode);
            const bool titled = !GetXAxisLabel().empty() || !GetGraphTitle().empty();
            m_titleBand = titled ? 25 : 5;
            m_topMargin = titled ? 50 : 30;
            DrawTitle(dc, mode);
            const bool digitalOnly = visible == 0;
            DrawDigitalArea(dc, mode, area, client, digitalOnly);
            if (doc->m_rescalePending != 0) AssignRescaleColors();
            if (doc->m_separateYAxes != 0)
                DrawSeparateAxesLayout(dc, mode, area, client, logError);
            else if (doc->m_overlapPlots != 0)
                DrawOverlapLayout(dc, mode, area, logError, digitalOnly);
            else
                DrawBandLayout(dc, mode, area, logError);
            if (m_showLegend != 0) {
                if (mode == kOutputScreen) RefreshLegendReadouts();
                DrawIndexLegendEntry(dc, mode);
                DrawLegend(dc, mode);
            }
            if (doc->m_overlapPlots != 0) DrawTrackingCursors(dc, mode);
            doc->m_plotsChanged = 0;
            if (mode == kOutputScreen) doc->m_rescalePending = 0;
        }
    }
    dc.RestoreDC(savedDC);
    if (mode == kOutputScreen) NoteShownLayout();
    if (m_window != nullptr && mode == kOutputScreen) m_window->SetCursor(GraphCursor::Arrow);
}
