// What the Smith chart draws from the data: the traces and their marks,
// the legend with its readouts, and the tracking cursor that follows the
// active plot's nearest point.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphdoc/GraphDoc.h"
#include "graphview/SmithGraphView.h"
#include "graphview/SmithValues.h"
#include "platform/Ui.h"
#include "results/Signal.h"

namespace {

// Draws the data side of the chart and keeps the record that later calls build on. DrawOverlay
// paints the traces from their first point and, on the screen, notes in each plot's view state how
// far it got; DrawNewPoints carries on from there as a run delivers more. Both leave the drawing
// to DrawTrace. For the cursor, FindNearestPoint turns a pixel position into a point number and
// SetCursorValues stores that point's values in the view states, where the legend readouts find
// them. ShowNextExtreme starts its search from the index value stored there.
constexpr double kDegreesPerRadianSmithTraces = 57.29577951308232;

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// All four edges count as inside, unlike the usual Windows test, which leaves out the right and
// bottom ones.
bool InsideSmithTraces(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

// A plot with fewer imaginary than real values is treated as real from there on, so those points
// lie on the chart's horizontal axis.
double CSmithGraphView::ImagAt(TSignal& plot, int i) {
    return i < plot.GetImagCount() ? plot.GetImag(i) : 0.0;
}

// A plot in the background's own colour would be invisible, so it takes the contrast colour.
// Trace, legend name and readout all ask here and therefore match.
COLORREF CSmithGraphView::PlotColor(const TSignal& plot, COLORREF back, int mode) const {
    return plot.GetColor() == back ? ContrastColor(back, mode) : plot.GetColor();
}

// ---- traces ---------------------------------------------------------------------------

void CSmithGraphView::DrawOverlay(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_chartMode = mode;
    const bool printing = mode == kOutputPrinter;
    // The print rectangle is valid only once GetLegendRect has run in mode 1.
    CRect p = printing ? m_printPlotRect : GetPlotAreaRect(mode);
    int cx = 0, cy = 0, radius = 0;
    ComputeChartGeometry(mode, cx, cy, radius);
    int saved = 0;
    if (mode == kOutputScreen) {
        saved = dc.SaveDC();
        dc.IntersectClipRect(CRect(p.left - 2, p.top - 2, p.right + 4, p.bottom + 4));
    }
    const CRect clip = dc.GetClipBox();
    TSignal* index = GetIndexSignal();
    if (index != nullptr)
        m_pointsDrawn =
            std::max(PixelToIndex(clip.left, mode, index), PixelToIndex(clip.right, mode, index));
    const ChartPixelMap map = MakeChartMap(mode);
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* plot = doc->GetSignalAt(i);
        if (plot == nullptr || !plot->IsShown() || plot == index || plot->IsIndex()) continue;
        const bool thick = !printing && i == doc->m_activePlot;
        const int last = DrawTrace(dc, mode, i, *plot, 1, map, p, clip, PenStyle::Solid,
                                   thick ? doc->m_activePlotWidth : 0);
        // Assigned outright, not as a maximum: a full paint starts again at the first point, so
        // the record must also be able to fall when a plot has become shorter. Print output leaves
        // the screen's record alone.
        if (mode == kOutputScreen) PlotState(plot).lastDrawnIndex = last;
    }
    // Ends the clipping to the plot area before the text fields are drawn, since they may stand
    // outside it.
    if (mode == kOutputScreen) dc.RestoreDC(saved);
    DrawChartTextFields(dc, mode);
}

// Works through the plot segment by segment, each ending at point u and starting step points
// earlier. The return value is the last index of the usable data, not of the last visible segment:
// gaps and skipped segments do not lower it. An empty plot gives -1 and a single point 0, and both
// make the next call begin at point 1.
int CSmithGraphView::DrawTrace(DrawContext& dc, int mode, int i, TSignal& plotRef, int from,
                               const ChartPixelMap& map, const CRect& p, const CRect& clip,
                               PenStyle style, int width) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* plot = &plotRef;
    const COLORREF color = PlotColor(*plot, GetBackgroundColor(dc, mode), mode);
    const bool printing = mode == kOutputPrinter;
    const CRect client = printing ? m_printExtent : GetOutputClientRect(1.0, 0);
    const int spacing = std::max(1, client.Width() / 8);
    const int stagger = std::max(1, client.Width() / 40);
    TSignal* index = GetIndexSignal();
    int besidesIndex = 0;
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s != index) ++besidesIndex;
    // At least 1, or the segment loop would never advance. With a step of 3 the segments run 0 to
    // 1, 1 to 4 and 4 to 7.
    const int step = std::max(1, static_cast<int>(doc->m_xCompress));
    const bool marks = doc->m_showPlotMarks != 0;
    const bool lines = m_connectingLines != 0;
    const Pen oldPen = dc.SelectPen({style, width, color});
    int d = (i % 5) * stagger;
    while (p.left + d < clip.left) d += spacing;
    const int count = plot->GetCount();
    // A run may have delivered more values to one signal than to the other; only points that also
    // have an index value are drawn.
    const int limit = index != nullptr ? std::min(count, index->GetCount()) : count;
    // A point's pixel and its position before it was clamped.
    auto pixel = [&](int k, CPoint& out, double& fx, double& fy) {
        const double re = plot->GetReal(k), im = ImagAt(*plot, k);
        if (IsChartGap(re, im)) return false;
        out = {map.Column(re), map.Row(im)};
        fx = map.ColumnPosition(re);
        fy = map.RowPosition(im);
        return true;
    };
    // A mark again on the very pixels the last one took adds nothing to the
    // picture: the many points of a fine sweep share them.
    CPoint lastMark(INT32_MIN, INT32_MIN);
    auto mark = [&](CPoint at) {
        if (at == lastMark) return;
        DrawMark(dc, i, at.x, at.y, color, 1);
        lastMark = at;
    };
    CPoint single;
    double fx = 0, fy = 0;
    // One point makes no segment, so the loop below would leave the plot invisible. It gets a mark
    // even when plot marks are switched off.
    if (from <= 1 && count == 1 && pixel(0, single, fx, fy)) mark(single);
    CPoint lastDrawn(INT32_MIN, INT32_MIN);
    // Each point is the end of one segment and the start of the next:
    // it is mapped once.
    CPoint previous;
    double previousX = 0, previousY = 0;
    // No start index is ever -1, so the first pass maps both of its ends.
    int previousIndex = -1;
    bool previousValid = false;
    for (int u = std::max(1, from); u < limit; u += step) {
        const int w = std::max(0, u - step);
        CPoint p1, p2;
        pixelmap::Segment far;
        // After the first pass the start is the previous end, and its pixel, exact position and
        // validity are taken over. When DrawNewPoints resumes, the first start is a point drawn
        // earlier and has to be mapped again.
        const bool startValid = w == previousIndex ? previousValid : pixel(w, p1, far.x0, far.y0);
        if (w == previousIndex) {
            p1 = previous;
            far.x0 = previousX;
            far.y0 = previousY;
        }
        previousValid = pixel(u, p2, far.x1, far.y1);
        // Kept before SegmentToDraw is handed p2, so that the next segment starts from the point
        // as it was mapped.
        previous = p2;
        previousX = far.x1;
        previousY = far.y1;
        previousIndex = u;
        // One gap drops two segments, the one ending at it and the one starting from it, and the
        // trace shows a break instead of a line across.
        if (!startValid || !previousValid) continue;
        if (!SegmentToDraw(p1, p2, far, printing ? &p : nullptr)) continue;
        if (lines) {
            if (u == 1 && marks) mark(p1);
            // A run of points on one pixel adds nothing to the picture.
            if (!(p1 == p2 && p2 == lastDrawn)) {
                dc.MoveTo(p1);
                dc.LineTo(p2);
                lastDrawn = p2;
            }
        } else {
            // Without connecting lines the marks are the only trace of the data, so they are drawn
            // whatever the plot marks switch says. The start is marked only for the first segment;
            // later starts were marked as ends.
            if (u == 1) mark(p1);
            mark(p2);
        }
        if (marks && lines) {
            if (InsideSmithTraces(p, p2)) mark(p2);
        } else if (marks && p.left + d <= p2.x && p.left + d >= clip.left &&
                   InsideSmithTraces(p, p2)) {
            if (besidesIndex >= 2) mark(p2);
            d += spacing;
        }
    }
    dc.SelectPen(oldPen);
    return limit - 1;
}

// Adds to the picture already on the chart without erasing it. If the last call ended at index 99
// and 20 more points have come, DrawTrace gets 100, joins 99 to 100 with a step of 1, and answers
// 119.
void CSmithGraphView::DrawNewPoints(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_chartMode = mode;
    const bool printing = mode == kOutputPrinter;
    const CRect p = printing ? m_printPlotRect : GetPlotAreaRect(mode);
    const int saved = dc.SaveDC();
    if (mode == kOutputScreen)
        dc.IntersectClipRect(CRect(p.left - 2, p.top - 2, p.right + 4, p.bottom + 4));
    const CRect clip = dc.GetClipBox();
    // The chart window is fixed: the map of the last paint is this one.
    int cx = 0, cy = 0, radius = 0;
    ComputeChartGeometry(mode, cx, cy, radius);
    const ChartPixelMap map = MakeChartMap(mode);
    static constexpr PenStyle kStyles[5] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot,
                                            PenStyle::DashDot, PenStyle::DashDotDot};
    TSignal* index = GetIndexSignal();
    int drawn = 0;
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* plot = doc->GetSignalAt(i);
        if (plot == nullptr || !plot->IsShown() || plot == index || plot->IsIndex()) continue;
        const PenStyle style = printing ? kStyles[drawn % 5] : PenStyle::Solid;
        // Counts shown plots only, so hidden ones and the index do not use up a line style.
        ++drawn;
        PlotViewState& state = PlotState(plot);
        const int width = i == doc->m_activePlot ? doc->m_activePlotWidth : 0;
        const int last =
            DrawTrace(dc, mode, i, *plot, state.lastDrawnIndex + 1, map, p, clip, style, width);
        // Never moves backward here, so a segment already on the chart is not drawn a second time.
        state.lastDrawnIndex = std::max(state.lastDrawnIndex, last);
        m_pointsDrawn = std::max(m_pointsDrawn, last);
    }
    dc.RestoreDC(saved);
}

// ---- legend ---------------------------------------------------------------------------

std::vector<LegendCell> CSmithGraphView::LegendCells(int mode) {
    std::vector<LegendCell> cells;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return cells;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    int x = 0, y = m_legendRect.top + 5;
    auto advance = [&] {
        const int old = x;
        x += m_legendCellWidth;
        // Wraps when the cell after this one would pass the right edge. With cells 200 wide and an
        // edge at 650, cells start at 0, 200 and 400, and the fourth goes to the next row. A
        // window narrower than two cells gets a single column.
        if (client.right < old + 2 * m_legendCellWidth) {
            x = 0;
            y += m_legendRowHeight;
        }
    };
    TSignal* index = GetIndexSignal();
    if (index != nullptr) {
        cells.push_back({nullptr, doc->FindIndexSignalPos(), {x, y}});
        advance();
    }
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* s = doc->GetSignalAt(i);
        if (s == nullptr || !s->IsShown() || s == index || s->IsIndex()) continue;
        cells.push_back({s, i, {x, y}});
        advance();
    }
    return cells;
}

void CSmithGraphView::DrawLegend(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const COLORREF back = GetBackgroundColor(dc, mode);
    const COLORREF contrast = ContrastColor(back, mode);
    const bool screen = mode == kOutputScreen;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    const int saved = dc.SaveDC();
    if (screen) {
        dc.SetBkMode(BkMode::Transparent);
        dc.IntersectClipRect(client);
    }
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetTextColor(doc->m_textColors[kLegendFont]);

    auto writeClipped = [&](const std::string& text, const CRect& box) {
        if (!screen) {
            dc.TextOut(box.TopLeft(), text);
            return;
        }
        // On the screen a long name is cut at its box so that it cannot run into the readout
        // beside it; the inner save keeps that clip from affecting the next cell.
        const int inner = dc.SaveDC();
        dc.IntersectClipRect(box);
        dc.TextOut(box.TopLeft(), text);
        dc.RestoreDC(inner);
    };
    const bool impedanceNames = doc->m_legendValueFormat == 2 || doc->m_legendValueFormat == 3;
    for (const LegendCell& cell : LegendCells(mode)) {
        const int x = cell.origin.x, y = cell.origin.y;
        if (cell.plot == nullptr) {
            TSignal* index = GetIndexSignal();
            dc.SetTextColor(contrast);
            writeClipped(index->GetName(),
                         CRect(20, y, 20 + m_widestLegendLabel, y + m_legendRowHeight));
            continue;
        }
        TSignal& plot = *cell.plot;
        const COLORREF color = PlotColor(plot, back, mode);
        const bool active = cell.position == doc->m_activePlot;
        const CRect nameBox(x + 20, y, x + m_widestLegendLabel + 20, y + m_legendRowHeight - 3);
        // The frame is filled with the background colour, so it has to be drawn before the name.
        if (active && screen) {
            const Pen oldPen = dc.SelectPen({PenStyle::Solid, 2, contrast});
            const Brush oldBrush = dc.SelectBrush({BrushStyle::Solid, back});
            dc.Rectangle(
                CRect(nameBox.left - 1, nameBox.top - 1, nameBox.right + 4, nameBox.bottom + 1));
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
        }
        std::string name = plot.GetName();
        // In formats 2 and 3 the readout is no longer the plot's raw value, and the suffix says
        // so. Only the displayed text changes, not the signal's name.
        if (impedanceNames && !Contains(name, "smith")) name += "_smith";
        dc.SetTextColor(color);
        writeClipped(name, nameBox);
        if (doc->m_showPlotMarks != 0) {
            const int width = mode == kOutputPrinter ? 0 : active ? doc->m_activePlotWidth : 1;
            const Pen oldPen = dc.SelectPen({PenStyle::Solid, width, color});
            dc.MoveTo({x + 3, y + 7});
            dc.LineTo({x + 18, y + 7});
            dc.SelectPen(oldPen);
            // Uses the position in the document, as the trace does, so both show the same mark.
            DrawMark(dc, cell.position, x + 5, y + 7, color, 1);
        }
    }
    UpdateLegendValues(dc, mode);
    dc.RestoreDC(saved);
}

std::string CSmithGraphView::ReadoutText(double re, double im) const {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return {};
    const auto digits = static_cast<unsigned>(doc->m_digits);
    auto g = [&](double v) { return doc->FormatNumberG(v, digits, false); };
    // Tested before any arithmetic, which would turn the no-value marker into an ordinary looking
    // number. One missing part makes the whole point read as missing.
    if (re == kSignalNoValue || im == kSignalNoValue) return g(kSignalNoValue);
    switch (doc->m_legendValueFormat) {
        case 1:
            // Magnitude and angle in degrees: 0.3 and 0.4 give 0.5 and about 53.13.
            return "(" + g(std::sqrt(re * re + im * im)) + ", " +
                   g(std::atan2(im, re) * kDegreesPerRadianSmithTraces) + ")";
        case 2: {
            const auto z = SmithToImpedance(re, im);
            return "(" + g(z.real()) + ", " + g(z.imag()) + ")";
        }
        case 3: {
            const auto y = SmithToAdmittance(re, im);
            return "(" + g(y.real()) + ", " + g(y.imag()) + ")";
        }
        default:
            return g(re) + " " + g(im) + "j";
    }
}

void CSmithGraphView::DrawReadout(DrawContext& dc, int mode, const LegendCell& cell,
                                  COLORREF back) {
    CGraphDoc* doc = GetGraphDoc();
    const CRect box(cell.origin.x + m_legendCellWidth / 3 + 3, cell.origin.y,
                    cell.origin.x + m_legendCellWidth - 10, cell.origin.y + m_legendRowHeight - 3);
    // The old value is erased before the test for an active plot, so without one the readout goes
    // blank instead of showing a stale number.
    if (mode == kOutputScreen) dc.FillSolidRect(box, back);
    if (m_hasActivePlot == 0) return;
    std::string text;
    COLORREF color;
    if (cell.plot == nullptr) {
        TSignal* index = GetIndexSignal();
        text = doc->FormatNumberG(PlotState(index).readout, static_cast<unsigned>(doc->m_digits),
                                  false);
        color = ContrastColor(back, mode);
    } else {
        const PlotViewState& state = PlotState(cell.plot);
        text = ReadoutText(state.readout, state.readoutImag);
        color = PlotColor(*cell.plot, back, mode);
    }
    // A printed readout keeps the legend font's colour, which UpdateLegendValues has set.
    if (mode != kOutputPrinter) dc.SetTextColor(color);
    dc.TextOut(box.TopLeft(), text);
}

// Selects its own font, colours and clipping and restores them afterwards, so it does not depend
// on DrawLegend having prepared the context. Signals with "smith" in their names get no readout,
// and an index named so suppresses them all.
void CSmithGraphView::UpdateLegendValues(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_graphFilled == 0) return;
    TSignal* index = GetIndexSignal();
    if (index != nullptr && Contains(index->GetName(), "smith")) return;
    const COLORREF back = GetBackgroundColor(dc, mode);
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetTextColor(doc->m_textColors[kLegendFont]);
    if (mode == kOutputScreen) {
        dc.SetBkMode(BkMode::Transparent);
        dc.IntersectClipRect(GetOutputClientRect(1.0, 0));
    }
    for (const LegendCell& cell : LegendCells(mode)) {
        if (cell.plot != nullptr && Contains(cell.plot->GetName(), "smith")) continue;
        DrawReadout(dc, mode, cell, back);
    }
    dc.RestoreDC(saved);
}

// ---- tracking cursor ------------------------------------------------------------------

int CSmithGraphView::FindNearestPoint(TSignal* index, TSignal* plot, int x, int y) {
    if (index == nullptr || plot == nullptr) return -1;
    const int count = std::min(index->GetCount(), plot->GetCount());
    const int imagCount = plot->GetImagCount();
    const ChartPixelMap map = MakeChartMap(0);
    int best = -1;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < count; ++i) {
        const double re = plot->GetReal(i), im = i < imagCount ? plot->GetImag(i) : 0.0;
        if (IsChartGap(re, im)) continue;
        // 64 bits, because points far off the chart can lie more than 46340 pixels away, and the
        // square of that no longer fits an int.
        const int64_t dx = map.Column(re) - x, dy = map.Row(im) - y;
        const int64_t d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Stores the values without drawing anything. A plot too short to have this point keeps its
// earlier readout, and the active plot's point also becomes the cursor position.
void CSmithGraphView::SetCursorValues(int index) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || index < 0) return;
    TSignal* indexSignal = GetIndexSignal();
    if (indexSignal != nullptr && index < indexSignal->GetCount()) {
        m_cursorIndexValue = indexSignal->GetReal(index);
        PlotState(indexSignal).readout = m_cursorIndexValue;
    }
    for (int i = 0; i < doc->GetSignalCount(); ++i) {
        TSignal* s = doc->GetSignalAt(i);
        if (s == nullptr || !s->IsShown() || s == indexSignal || index >= s->GetCount()) continue;
        const double re = s->GetReal(index), im = ImagAt(*s, index);
        PlotViewState& state = PlotState(s);
        state.readout = re;
        state.readoutImag = im;
        if (i == doc->m_activePlot) {
            m_cursorX[0] = re;
            m_cursorY[0] = im;
        }
    }
}

void CSmithGraphView::DrawCursorMark(DrawContext& dc, double imag, double real, int mode,
                                     RasterOp op, TSignal* plot) {
    if (m_hasActivePlot == 0 || plot == nullptr || IsChartGap(real, imag)) return;
    // The row comes first and the column second, matching the imaginary-before-real order of this
    // method's own parameters.
    DrawPlotMark(dc, ImagToPixel(imag, mode), XToPixel(real, mode), mode, op, plot);
}

// Gives the impedance whatever the legend value format is, unlike ReadoutText.
std::string CSmithGraphView::ExtremeLabelText(double re, double im) const {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return {};
    const auto z = SmithToImpedance(re, im);
    const auto digits = static_cast<unsigned>(doc->m_digits);
    return doc->FormatNumberG(z.real(), digits, false) + " + " +
           doc->FormatNumberG(z.imag(), digits, false) + "j";
}

void CSmithGraphView::ShowNextExtreme(bool maximum) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // The search starts at the index value SetCursorValues stored last, so moving the cursor
    // changes which extreme comes next.
    const int k = maximum ? FindNextMaximumFromValue(m_cursorIndexValue, -1)
                          : FindNextMinimumFromValue(m_cursorIndexValue, -1);
    TSignal* plot = doc->GetActivePlot();
    if (k < 0 || plot == nullptr || k >= plot->GetCount()) {
        ShowMessage(maximum ? "Can't find maximum" : "Can't find minimum");
        return;
    }
    const double re = plot->GetReal(k), im = ImagAt(*plot, k);
    AddExtremeLabel(plot, re, im, ExtremeLabelText(re, im), {0, 0});
}

// Points at the document's own list, so the caller must not delete it or keep it beyond the
// document's life; null without a document.
std::vector<Persistent*>* CSmithGraphView::TextFieldList() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? &doc->m_smithTextFields : nullptr;
}
