// The timing diagram's drawing steps: title, time labels, row lines, hash
// marks, names, the recorded values of each trace with their tails, the
// time cursor and its readout.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "digital/DigitalGraphView.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/DigitalValueText.h"
#include "graphdoc/GraphDoc.h"
#include "model/PartBase.h"
#include "model/RezerNumber.h"

namespace {

constexpr int kMaxHashMarks = 3000;
constexpr int kFewHashMarks = 11;

// The state a trace is drawn from before its next change.
struct Running {
    int64_t value = -1;
    int strength = 3;
    int64_t time = 0;
};

// The place of the first change of the history at or after `time` (after
// it when `after` is set); the history is ordered by time.
size_t FirstChangeFrom(const CPortChangeList& history, double time, bool after) {
    size_t low = 0, high = history.Size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const auto at = static_cast<double>(history.TimeAt(mid));
        if (at < time || (after && at == time))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

Running StateOf(const CPortChangeList& history, size_t index) {
    const CPortChange change = history.At(index);
    return {change.value, change.strength, change.time};
}

// The longest label a trace writes beside a change: a strength letter, or
// a bus value of up to 16 hexadecimal digits with its strength suffix.
constexpr int kLongestBusLabel = 18;
// Room for a glyph drawn a little past the width its text measures.
constexpr int kInkSlack = 4;
// The glyphs a trace's name is measured by at most (a name of other
// letters is still bounded: the reach counts twice the widest of these).
constexpr std::string_view kNameGlyphs = "MWmw@%#_()0123456789";

void Line(DrawContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo({x0, y0});
    dc.LineTo({x1, y1});
}

LogFont Scaled(LogFont font, double factor) {
    font.height = static_cast<int32_t>(font.height * factor);
    font.width = static_cast<int32_t>(font.width * factor);
    return font;
}

}  // namespace

COLORREF CDigitalGraphView::TraceColor(const TDigitalSignal& trace) const {
    return trace.useDefaultColor != 0 ? Doc()->m_defaultTraceColor : trace.GetColor();
}

int CDigitalGraphView::BusForm(const TDigitalSignal& trace) const {
    if (trace.busMode == kTraceSingleBit || trace.bitCount == 1) return 0;
    const bool hex =
        trace.useDefaultBus != 0 ? Doc()->m_hexBusValues != 0 : trace.busMode == kTraceHex;
    return hex ? 2 : 1;
}

void CDigitalGraphView::FillBackground(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr || mode != kOutputScreen) return;
    dc.SetBkColor(doc->m_backColor);
    dc.FillSolidRect(ClientRect(), doc->m_backColor);
}

void CDigitalGraphView::DrawTitle(DrawContext& dc, int) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_textFonts[kTitleFont]);
    if (doc->m_textColors[kTitleFont] == doc->m_backColor)
        doc->m_textColors[kTitleFont] = doc->m_axisColor;
    dc.SetTextColor(doc->m_textColors[kTitleFont]);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    const std::string& title = doc->m_graphTitle;
    const CSize size = dc.GetTextExtent(title.empty() ? std::string_view(" ") : title);
    const CRect client = ClientRect();
    dc.TextOut({(client.left + client.right) / 2, 5}, title);
    m_traceTop = size.cy + 10;
    dc.RestoreDC(saved);
}

int CDigitalGraphView::WidestGlyph(DrawContext& dc, const LogFont& font, std::string_view glyphs,
                                   int mode) {
    const bool screen = mode == kOutputScreen;
    if (screen)
        for (const GlyphWidth& kept : m_glyphWidths)
            if (kept.font == font && kept.glyphs == glyphs) return kept.width;
    int widest = 1;
    for (size_t i = 0; i < glyphs.size(); ++i)
        widest = std::max(widest, dc.GetTextExtent(glyphs.substr(i, 1)).cx);
    if (screen) {
        // Fonts chosen one after another are not all kept.
        if (m_glyphWidths.size() >= 8) m_glyphWidths.clear();
        m_glyphWidths.push_back({font, std::string(glyphs), widest});
    }
    return widest;
}

int CDigitalGraphView::LabelTextWidth(double ns, int digitWidth) {
    char text[40];
    const int digits = std::snprintf(text, sizeof text, "%.0f", std::max(0.0, ns));
    return std::max(1, digits) * std::max(1, digitWidth);
}

int64_t CDigitalGraphView::RoundNanoseconds(int64_t ticks) {
    for (int64_t decade = 10; decade <= kLongestInterval; decade *= 10)
        for (const int64_t mantissa : {1, 2, 5})
            if (mantissa * decade >= ticks) return mantissa * decade;
    return kLongestInterval;
}

int64_t CDigitalGraphView::LabelEvery(double right) const {
    return LabelEvery(right, m_axisDigitWidth);
}

int64_t CDigitalGraphView::LabelEvery(double right, int digitWidth) const {
    const int64_t interval = std::max<int64_t>(1, IntervalTicks());
    const auto intervalTicks = static_cast<double>(interval);
    // The latest mark a window of this right edge labels.
    const double last = (std::floor(std::max(0.0, right) / intervalTicks) + 1) * intervalTicks;
    const double needed = LabelTextWidth(last / 10.0, digitWidth) + kLabelGap;
    const double pitch = PixelsPerTick() * intervalTicks;
    int64_t every = 1;
    for (int64_t decade = 1; decade < kLongestInterval; decade *= 10) {
        for (const int64_t mantissa : {1, 2, 5}) {
            every = mantissa * decade;
            if (pitch * static_cast<double>(every) >= needed) return every;
        }
    }
    return every;
}

void CDigitalGraphView::DrawTimeAxis(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    const double start = doc->m_traceStartTime;
    const double right = AxisRight(start);
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_textFonts[kAxisFont]);
    if (doc->m_textColors[kAxisFont] == doc->m_backColor)
        doc->m_textColors[kAxisFont] = doc->m_axisColor;
    dc.SetTextColor(doc->m_textColors[kAxisFont]);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const CRect client = ClientRect();
    const bool screen = mode == kOutputScreen;
    const int digitWidth = WidestGlyph(dc, doc->m_textFonts[kAxisFont], "0123456789", mode);
    // Only every so many marks is labelled, so that no label reaches the
    // next; the labelled marks are multiples of that count, and stay where
    // they are when the diagram scrolls.
    const int64_t every = LabelEvery(right, digitWidth);
    if (screen) {
        const CRect clip = dc.GetClipBox();
        const bool partial = clip.left > client.left || clip.right < client.right;
        // A strip cannot be drawn with other labels than the picture beside
        // it has: the whole diagram is drawn again.
        if (partial && m_labelEvery != 0 && every != m_labelEvery && m_window != nullptr)
            RedrawAll();
        m_axisDigitWidth = digitWidth;
        m_labelEvery = every;
        dc.IntersectClipRect(CRect(m_nameColumnWidth, client.top, client.right, client.bottom));
    }
    const CRect labelsClip = screen ? dc.GetClipBox() : CRect();
    const int64_t interval = std::max<int64_t>(1, IntervalTicks());
    const int64_t first = static_cast<int64_t>(start) / interval;
    const int64_t last = static_cast<int64_t>(std::max(0.0, right)) / interval;
    // On the screen the labelled mark before the start is drawn too: the
    // end of its label can reach into the trace area.
    const double before = static_cast<double>(every * interval);
    for (int64_t n = first / every * every; n <= last && (n - first) / every <= 100000;
         n += every) {
        const double t = static_cast<double>(n * interval);
        const bool labelled =
            screen ? (t >= start - before && t < right + interval) : (t >= start && t <= right);
        if (!labelled) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, n * interval / 10);
        const int x = TimeToPixel(t) + 2;
        if (screen &&
            (x >= labelsClip.right ||
             x + LabelTextWidth(static_cast<double>(n * interval / 10), digitWidth) + kInkSlack <
                 labelsClip.left))
            continue;
        dc.TextOut({x, m_traceTop}, text);
    }
    const int height = dc.GetTextExtent("X").cy;
    dc.RestoreDC(saved);
    m_axisLabelY = m_traceTop;
    m_traceTop += height + 5;
}

void CDigitalGraphView::DrawRowLines(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    dc.SelectPen({PenStyle::Dot, 1, doc->m_axisColor});
    const CRect client = ClientRect();
    // On the screen the dots keep their places in time: the lines start a
    // little left of the trace area, by the start's pixel within a span
    // every dot pattern's period divides, so the dots of a scrolled picture
    // stand where a new drawing puts them.
    int left = m_nameColumnWidth;
    int right = client.right;
    if (mode == kOutputScreen) {
        constexpr int64_t kDotPeriods = 12;
        const auto startPixel = static_cast<int64_t>(std::floor(PixelsOf(doc->m_traceStartTime)));
        left -= static_cast<int>(startPixel % kDotPeriods);
        dc.IntersectClipRect(CRect(m_nameColumnWidth, client.top, client.right, client.bottom));
        // A strip's dots are drawn from a whole number of periods before it,
        // where the pattern stands as it does across the whole width.
        const CRect clip = dc.GetClipBox();
        if (clip.left - left >= kDotPeriods)
            left += static_cast<int>((clip.left - left) / kDotPeriods * kDotPeriods);
        right = std::clamp(clip.right + 1, left, client.right);
    }
    for (TDigitalSignal* trace : ShownTraces()) {
        if (!IsRowVisible(trace->displayPosition)) continue;
        const int y = RowMiddle(trace->displayPosition);
        Line(dc, left, y, right, y);
    }
    dc.RestoreDC(saved);
}

void CDigitalGraphView::DrawHashMarks(DrawContext& dc, int) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    dc.SelectPen({PenStyle::Dot, 1, doc->m_axisColor});
    const int bottom =
        std::min(GetTraceAreaBottom(), m_traceTop + m_traceRowHeight * CountShownTraces() + 10);
    const int64_t interval = std::max<int64_t>(1, IntervalTicks());
    const double start = doc->m_traceStartTime;
    const auto right = static_cast<double>(doc->m_traceEndTime);
    const int64_t first = static_cast<int64_t>(start) / interval;
    int64_t last = static_cast<int64_t>(right + static_cast<double>(interval)) / interval;
    if (last - first > kMaxHashMarks) last = first + kFewHashMarks - 1;
    for (int64_t n = first; n <= last; ++n) {
        const auto t = static_cast<double>(n * interval);
        if (t < start || t > right) continue;
        const int x = TimeToPixel(t);
        Line(dc, x, m_traceTop, x, bottom);
    }
    dc.RestoreDC(saved);
}

void CDigitalGraphView::DrawTraceNames(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    const LogFont nameFont = doc->m_signalNameFont;
    const LogFont smallFont = Scaled(nameFont, 0.6);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int h = m_traceRowHeight;
    const std::vector<TDigitalSignal*> traces = ShownTraces();
    // A strip right of every name's reach, or above or below a row, draws
    // none of its texts; the rows are numbered all the same.
    bool namesReach = true;
    CRect clip;
    int nameHeight = 0;
    if (mode == kOutputScreen) {
        size_t longest = 1;
        for (const TDigitalSignal* trace : traces)
            longest = std::max(longest, trace->GetName().size() + 2);
        dc.SelectFont(nameFont);
        const int widest = WidestGlyph(dc, nameFont, kNameGlyphs, mode);
        const int reach =
            std::max(75 + widest, 10 + static_cast<int>(longest) * 2 * widest) + kInkSlack;
        clip = dc.GetClipBox();
        namesReach = clip.left < reach;
        if (namesReach) nameHeight = dc.GetTextExtent("X").cy + kInkSlack;
    }
    int row = 0;
    for (TDigitalSignal* trace : traces) {
        trace->displayPosition = ++row;
        if (!IsRowVisible(row) || !namesReach) continue;
        const int mid = RowMiddle(row);
        if (mode == kOutputScreen &&
            (clip.bottom <= mid - h / 2 || clip.top >= mid + 5 + nameHeight))
            continue;
        dc.SetTextColor(trace->useDefaultColor != 0 ? doc->m_signalNameColor : trace->GetColor());
        dc.SelectFont(nameFont);
        const std::string name =
            trace->negativeLogic != 0 ? "(" + trace->GetName() + ")" : trace->GetName();
        dc.TextOut({10, mid - h / 2 + 5}, name);
        dc.SelectFont(smallFont);
        const bool letters =
            doc->m_levelsAsHL != 0 || (trace->useDefaultSingleBit == 0 && trace->levelLetters != 0);
        dc.TextOut({75, mid + 2}, letters ? "L" : "0");
        dc.TextOut({75, mid - h / 2 + 2}, letters ? "H" : "1");
    }
    dc.RestoreDC(saved);
}

void CDigitalGraphView::DrawLeftEdgeValue(DrawContext& dc, TDigitalSignal& trace, int) {
    CGraphDoc* doc = Doc();
    const int w = m_valueFontHeight;
    const int mid = RowMiddle(trace.displayPosition);
    const int64_t value = trace.m_lastValue;
    const int strength = trace.m_lastStrength;
    std::string text;
    const int form = BusForm(trace);
    if (form == 0) {
        if (value >= 0 && strength == 3) return;
        if (value < 0)
            text = strength != 0 ? "X" : "?";
        else
            text = StrengthLetter(strength);
    } else {
        CPartBase* part = trace.FindSourcePart();
        bool hex = trace.busMode == kTraceHex;
        int bits = -1;
        bool inverted = false;
        if (part != nullptr && part->IsPortPart()) {
            hex = form == 2;
            bits = part->GetIntPins() != nullptr ? part->GetIntPins()->Group(0).GetSize() : -1;
            const auto* linked = dynamic_cast<const TraceLinkedPart*>(part);
            inverted = linked != nullptr && linked->GetInvertedSetting() != 0;
        }
        text =
            hex ? FormatDigitalValue(value, strength)
                : FormatDigitalValueRadix(value, strength, bits, inverted, doc->m_levelsAsHL != 0);
    }
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_signalValueFont);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(trace.useDefaultColor != 0 ? doc->m_signalNameColor : trace.GetColor());
    dc.TextOut({m_nameColumnWidth + 2, mid - (w + 2) / 2}, text);
    dc.RestoreDC(saved);
}

void CDigitalGraphView::DrawTraces(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_signalValueFont);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const double start = doc->m_traceStartTime;
    const auto end = static_cast<double>(doc->m_traceEndTime);
    // On the screen only the changes that can reach the strip being painted
    // are drawn: from the first whose label can reach its left edge to the
    // first past its right edge. Elsewhere the whole window is drawn.
    const bool strip = mode == kOutputScreen;
    const CRect clip = strip ? dc.GetClipBox() : CRect();
    const LogFont& font = doc->m_signalValueFont;
    const int letterReach = strip ? 2 + WidestGlyph(dc, font, "X?ZRS", mode) + kInkSlack : 0;
    const int busReach =
        strip ? 2 + kLongestBusLabel * WidestGlyph(dc, font, "0123456789ABCDEF?XLHZRS,", mode) +
                    kInkSlack
              : 0;
    for (TDigitalSignal* trace : ShownTraces()) {
        const auto keep = [trace](const Running& run) {
            trace->m_lastValue = run.value;
            trace->m_lastStrength = run.strength;
            trace->m_lastTime = run.time;
        };
        keep(Running{});
        if (!IsRowVisible(trace->displayPosition)) continue;
        const CPortChangeList& history = trace->History();
        // The changes in the window: from the first at or after the start
        // (from the first of all when the start is 0) to the last not
        // after the end.
        const size_t first = start > 0 ? FirstChangeFrom(history, start, false) : 0;
        const size_t stop = std::max(first, FirstChangeFrom(history, end, true));
        const Running before = first > 0 ? StateOf(history, first - 1) : Running{};
        const COLORREF color = TraceColor(*trace);
        if (start > 0) {
            keep(before);
            DrawLeftEdgeValue(dc, *trace, mode);
        }
        dc.SelectPen({PenStyle::Solid, 1, color});
        dc.SetTextColor(color);
        size_t from = first;
        if (strip) {
            const int reach = BusForm(*trace) == 0 ? letterReach : busReach;
            const double leftmost = PixelToTime(clip.left - reach - 1);
            from = std::clamp(FirstChangeFrom(history, leftmost, false), first, stop);
        }
        Running run = from > first ? StateOf(history, from - 1) : before;
        const bool bitTrace = BusForm(*trace) == 0;
        const auto strong = [](const Running& r) { return r.value >= 0 && r.strength == 3; };
        // Over a long history many changes share a pixel column. A plain
        // edge (between two strong levels) draws no text: it changes no
        // pixel when it lies left of the strip, nor when an edge between the
        // same levels was drawn in its column since the last text there.
        // Such edges are passed over reading only their times and levels.
        const auto passPlainEdges = [&](size_t i, double before) {
            size_t j = i;
            while (j < stop && static_cast<double>(history.TimeAt(j)) < before &&
                   history.IsStrongLevelAt(j))
                ++j;
            if (j > i) run = StateOf(history, j - 1);
            return j;
        };
        if (strip && bitTrace && strong(run))
            from = passPlainEdges(from, PixelToTime(clip.left - 2));
        constexpr unsigned kUp = 1u << 2, kDown = 1u << 6;
        int column = std::numeric_limits<int>::min();
        unsigned edgesInColumn = 0;
        for (size_t i = from; i < stop; ++i) {
            const CPortChange change = history.At(i);
            if (strip && bitTrace && change.value >= 0 && change.strength == 3 && strong(run)) {
                const int x1 = TimeToPixel(static_cast<double>(change.time));
                const unsigned edge = 1u << ((GetLevelDirection(*trace, run.value) + 1) * 3 +
                                             GetLevelDirection(*trace, change.value) + 1);
                const bool drawn = x1 < clip.left || (x1 == column && (edgesInColumn & edge) != 0);
                if (x1 != column) edgesInColumn = 0;
                column = x1;
                edgesInColumn |= edge;
                if (!drawn) {
                    CPortChange was;
                    was.Set(run.time, trace, run.value, 0, run.strength);
                    DrawChange(dc, *trace, was, change, mode);
                }
                run = {change.value, change.strength, change.time};
                // What follows starts right of the strip.
                if (x1 - 3 >= clip.right) break;
                // Both edges drawn here: the column's other plain edges
                // draw over them.
                if ((edgesInColumn & (kUp | kDown)) == (kUp | kDown))
                    i = passPlainEdges(i + 1, PixelToTime(x1 + 1) - 0.5 / PixelsPerTick()) - 1;
                continue;
            }
            column = std::numeric_limits<int>::min();
            CPortChange was;
            was.Set(run.time, trace, run.value, 0, run.strength);
            const int x1 = DrawChange(dc, *trace, was, change, mode);
            run = {change.value, change.strength, change.time};
            if (strip && x1 - 3 >= clip.right) break;
        }
        keep(stop > first ? StateOf(history, stop - 1) : before);
    }
    dc.RestoreDC(saved);
}

int CDigitalGraphView::DrawChange(DrawContext& dc, const TDigitalSignal& trace,
                                  const CPortChange& run, const CPortChange& change, int mode) {
    CGraphDoc* doc = Doc();
    const int w = m_valueFontHeight;
    const int step = w / 2 + 2;
    const int mid = RowMiddle(trace.displayPosition);
    const int high = mid - step, low = mid + step;
    const int x0 = std::max(m_nameColumnWidth, TimeToPixel(static_cast<double>(run.time)));
    const int x1 = TimeToPixel(static_cast<double>(change.time));
    const int form = BusForm(trace);
    if (form == 0) {
        const int was = GetLevelDirection(trace, run.value);
        const int now = GetLevelDirection(trace, change.value);
        if (was == 0) {
            Line(dc, x0, high, x1, high);
            Line(dc, x0, low, x1, low);
        } else {
            Line(dc, x0, mid - step * was, x1, mid - step * was);
        }
        Line(dc, x1, was == 0 ? high : mid - step * was, x1, now == 0 ? high : mid - step * now);
        if (!(change.value >= 0 && change.strength == 3 && run.strength == 3)) {
            if (change.strength != run.strength) {
                const std::string text = change.value < 0 && change.strength != 0
                                             ? std::string("X")
                                             : StrengthLetter(change.strength);
                dc.TextOut({x1 + 2, mid - w / 2}, text);
            }
            Line(dc, x1, low, x1, high);
        }
        return x1;
    }
    const bool letters = doc->m_levelsAsHL != 0;
    Line(dc, x0 + 2, high, x1 - 3, high);
    Line(dc, x0 + 2, low, x1 - 3, low);
    std::string text;
    if (change.strength == run.strength) {
        if (form == 2)
            FormatHex64(change.value, text);
        else
            FormatBusValue(change.value, trace.bitCount, letters, trace.negativeLogic != 0, text);
    } else {
        text = form == 2 ? FormatDigitalValue(change.value, change.strength)
                         : FormatDigitalValueRadix(change.value, change.strength, trace.bitCount,
                                                   trace.negativeLogic != 0, letters);
    }
    const CPoint at(x1 + 2, mid - w / 2 - 1);
    if (mode != kOutputPicture) {
        const CSize size = dc.GetTextExtent(text);
        dc.FillSolidRect(CRect(at.x, at.y, at.x + size.cx, at.y + size.cy), doc->m_backColor);
    }
    dc.TextOut(at, text);
    Line(dc, x1 - 3, low, x1 + 2, high);
    Line(dc, x1 - 3, high, x1 + 2, low);
    return x1;
}

void CDigitalGraphView::DrawTraceTails(DrawContext& dc, int) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    const int step = m_valueFontHeight / 2 + 2;
    const int xEnd = TimeToPixel(static_cast<double>(doc->m_traceEndTime));
    for (TDigitalSignal* trace : ShownTraces()) {
        if (!IsRowVisible(trace->displayPosition)) continue;
        const int mid = RowMiddle(trace->displayPosition);
        const int x0 =
            std::max(m_nameColumnWidth, TimeToPixel(static_cast<double>(trace->m_lastTime)));
        dc.SelectPen({PenStyle::Solid, 1, TraceColor(*trace)});
        if (BusForm(*trace) != 0) {
            Line(dc, x0 + 2, mid - step, xEnd, mid - step);
            Line(dc, x0 + 2, mid + step, xEnd, mid + step);
            continue;
        }
        const int level = GetLevelDirection(*trace, trace->m_lastValue);
        if (level == 0) {
            Line(dc, x0, mid - step, xEnd, mid - step);
            Line(dc, x0, mid + step, xEnd, mid + step);
        } else {
            Line(dc, x0, mid - step * level, xEnd, mid - step * level);
        }
    }
    dc.RestoreDC(saved);
}

void CDigitalGraphView::DrawCrosshair(DrawContext& dc) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(GetPlotAreaRect(0));
    dc.SetROP2(RasterOp::Not);
    dc.SelectPen({PenStyle::Solid, 1, RGB(0, 0, 0)});
    const double px = PixelsPerTick();
    const int x = m_nameColumnWidth + ClampTicks(std::floor(px * m_cursorX[0])) -
                  ClampTicks(std::floor(px * doc->m_traceStartTime));
    Line(dc, x, m_traceTop, x, GetTraceAreaBottom() - 1);
    dc.RestoreDC(saved);
}

int CDigitalGraphView::ClampTicks(double pixels) {
    if (std::isnan(pixels)) return 0;
    return static_cast<int>(std::clamp(pixels, -1e9, 1e9));
}

void CDigitalGraphView::DrawLegend(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const CRect client = ClientRect();
    const int top = GetTraceAreaBottom();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(CRect(client.left, top, client.right, client.bottom));
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetTextColor(doc->m_textColors[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    CRect box(20, top + 5, 85, top + 20);
    dc.DrawText("time", box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    dc.RestoreDC(saved);
    UpdateLegendValues(dc, mode);
}

void CDigitalGraphView::UpdateLegendValues(DrawContext& dc, int) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    const CRect client = ClientRect();
    const int top = GetTraceAreaBottom();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(CRect(client.left, top, client.right, client.bottom));
    dc.FillSolidRect(CRect(95, top + 1, 165, client.bottom), doc->m_backColor);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetTextColor(doc->m_textColors[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut({95, top + 5}, FormatFixed(m_cursorX[0] / 10.0, 1, false));
    dc.RestoreDC(saved);
}
