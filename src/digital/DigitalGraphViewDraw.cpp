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

// The first change of [low, high) at or after `tick`, `high` when there is
// none; the history is ordered by time.
size_t Bisect(const CPortChangeList& history, int64_t tick, size_t low, size_t high) {
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (history.TimeAt(mid) < tick)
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
    for (TDigitalSignal* trace : traces) {
        const int row = trace->displayPosition;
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

namespace {

// The first change of [from, to) drawn at or right of column `x`, sought in
// steps that double from `from` on: the change is mostly a column's worth
// away, and the records near are at hand where a bisection of millions
// would wait for memory at every step.
size_t FirstAtColumn(const CPortChangeList& history, const CDigitalGraphView::TimeColumns& columns,
                     int x, size_t from, size_t to) {
    const int64_t tick = columns.FirstTickAt(x);
    for (size_t step = 1; from < to; step *= 2) {
        const size_t probe = from + std::min(step, to - from) - 1;
        if (history.TimeAt(probe) >= tick) return Bisect(history, tick, from, probe);
        from = probe + 1;
    }
    return to;
}

// The same sought back from `to`.
size_t FirstAtColumnBack(const CPortChangeList& history,
                         const CDigitalGraphView::TimeColumns& columns, int x, size_t from,
                         size_t to) {
    const int64_t tick = columns.FirstTickAt(x);
    for (size_t step = 1; to > from; step *= 2) {
        const size_t probe = to - std::min(step, to - from);
        if (history.TimeAt(probe) < tick) return Bisect(history, tick, probe + 1, to);
        to = probe;
    }
    return from;
}

// The state a change is drawn after: the change before it, or the state
// a trace starts from.
CPortChange ChangeBefore(const CPortChangeList& history, size_t index) {
    if (index > 0) return history.At(index - 1);
    CPortChange start;
    const Running running;
    start.Set(running.time, nullptr, running.value, 0, running.strength);
    return start;
}

}  // namespace

CDigitalGraphView::TraceRow CDigitalGraphView::RowOf(const TDigitalSignal& trace,
                                                     const TimeColumns& columns) const {
    const CGraphDoc* doc = Doc();
    return {&trace,  BusForm(trace),         RowMiddle(trace.displayPosition),
            columns, doc->m_levelsAsHL != 0, doc->m_backColor};
}

void CDigitalGraphView::DrawTraces(DrawContext& dc, int mode) {
    CGraphDoc* doc = Doc();
    const int saved = dc.SaveDC();
    dc.SelectFont(doc->m_signalValueFont);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const double start = doc->m_traceStartTime;
    const TimeColumns columns = Columns();
    // On the screen only the changes that can show in the strip being
    // painted are drawn. Elsewhere the whole window is drawn.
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
        const size_t first =
            start > 0 ? Bisect(history, static_cast<int64_t>(std::ceil(start)), 0, history.Size())
                      : 0;
        const size_t stop = Bisect(history, doc->m_traceEndTime + 1, first, history.Size());
        const Running before = first > 0 ? StateOf(history, first - 1) : Running{};
        const COLORREF color = TraceColor(*trace);
        if (start > 0) {
            keep(before);
            DrawLeftEdgeValue(dc, *trace, mode);
        }
        dc.SelectPen({PenStyle::Solid, 1, color});
        dc.SetTextColor(color);
        const TraceRow row = RowOf(*trace, columns);
        const auto draw = [&](size_t i) {
            DrawChange(dc, row, ChangeBefore(history, i), history.At(i), mode);
        };
        if (!strip) {
            for (size_t i = first; i < stop; ++i) draw(i);
        } else {
            const std::vector<size_t> shown =
                row.form == 0 ? BitChangesInStrip(history, first, stop, clip, letterReach, columns)
                              : BusChangesInStrip(dc, row, history, first, stop, clip, busReach);
            for (const size_t i : shown) draw(i);
        }
        keep(stop > first ? StateOf(history, stop - 1) : before);
    }
    dc.RestoreDC(saved);
}

std::vector<size_t> CDigitalGraphView::BitChangesInStrip(const CPortChangeList& history,
                                                         size_t first, size_t stop,
                                                         const CRect& clip, int reach,
                                                         const TimeColumns& columns) const {
    std::vector<size_t> shown;
    // Left of the strip only a change's letter can reach into it, and an
    // edge writes none.
    const size_t from = Bisect(history, columns.FirstTickAt(clip.left - reach - 1), first, stop);
    size_t i = FirstAtColumn(history, columns, clip.left, from, stop);
    for (size_t j = history.NextNonEdge(from, i); j < i; j = history.NextNonEdge(j + 1, i))
        shown.push_back(j);
    while (i < stop) {
        const int column = columns.Of(static_cast<double>(history.TimeAt(i)));
        // The first change of a column draws the level from the change
        // before it.
        shown.push_back(i);
        // What follows starts right of the strip.
        if (column - 3 >= clip.right) break;
        const size_t next = FirstAtColumn(history, columns, column + 1, i + 1, stop);
        // In the column the edges of a run alternate between the same two
        // transitions: its first two draw every pixel the others would.
        for (size_t j = i + 1; j < next;) {
            const size_t other = history.NextNonEdge(j, next);
            if (other > j) shown.push_back(j);
            if (other > j + 1) shown.push_back(j + 1);
            if (other < next) shown.push_back(other);
            j = other + 1;
        }
        i = next;
    }
    return shown;
}

std::vector<size_t> CDigitalGraphView::BusChangesInStrip(DrawContext& dc, const TraceRow& row,
                                                         const CPortChangeList& history,
                                                         size_t first, size_t stop,
                                                         const CRect& clip, int reach) const {
    // A label's box is filled with the background before the label is
    // written, so a change whose box and label lie in boxes drawn after it
    // leaves no pixel when its lines leave none either: its lines lie left
    // of the strip, or they are those of the last change of its column, as
    // for every change of a column but the first. Going from the last
    // change back, the label row is known covered from `coveredFrom` to
    // `coveredTo` (right of the strip counts as covered).
    int coveredFrom = clip.right, coveredTo = std::numeric_limits<int>::max();
    const auto covered = [&](int from, int to) {
        from = std::max(from, clip.left);
        to = std::min(to, clip.right);
        return from >= to || (from >= coveredFrom && to <= coveredTo);
    };
    const auto cover = [&](int from, int to) {
        if (from >= coveredFrom) {
            if (from <= coveredTo) coveredTo = std::max(coveredTo, to);
        } else {
            coveredTo = to >= coveredFrom ? std::max(coveredTo, to) : to;
            coveredFrom = from;
        }
    };
    std::vector<size_t> shown;
    // Draws the change at `i` in column `x` - 2 unless `mayLeave` and its
    // label lies in boxes drawn after it.
    const auto consider = [&](size_t i, int x, bool mayLeave) {
        const int width =
            dc.GetTextExtent(BusLabel(row, ChangeBefore(history, i), history.At(i))).cx;
        if (mayLeave && covered(x, x + width + kInkSlack)) return;
        shown.push_back(i);
        cover(x, x + width);
    };
    const size_t from =
        Bisect(history, row.columns.FirstTickAt(clip.left - reach - 1), first, stop);
    // The first change right of the strip is the last drawn: its band
    // crosses the strip.
    size_t next = Bisect(history, row.columns.FirstTickAt(clip.right + 3), from, stop);
    if (next < stop) shown.push_back(next);
    while (next > from) {
        const int column = row.columns.Of(static_cast<double>(history.TimeAt(next - 1)));
        const int x = column + 2;
        // Left of the strip only labels can show, and all that can reach
        // it lie in boxes drawn after them.
        const bool linesShow = x >= clip.left;
        if (!linesShow && covered(x, x + reach - 2)) break;
        const size_t begin = FirstAtColumnBack(history, row.columns, column, from, next);
        size_t i = next - 1;
        consider(i, x, !linesShow);
        while (i > begin + 1) {
            // Every label of the rest of the column lies in the boxes drawn
            // after it.
            if (covered(x, x + reach - 2)) break;
            consider(--i, x, true);
        }
        if (begin < next - 1) consider(begin, x, !linesShow);
        next = begin;
    }
    std::reverse(shown.begin(), shown.end());
    return shown;
}

void CDigitalGraphView::DrawChange(DrawContext& dc, const TraceRow& row, const CPortChange& run,
                                   const CPortChange& change, int mode) {
    const int w = m_valueFontHeight;
    const int step = w / 2 + 2;
    const int mid = row.mid;
    const int high = mid - step, low = mid + step;
    const int x0 = std::max(m_nameColumnWidth, row.columns.Of(static_cast<double>(run.time)));
    const int x1 = row.columns.Of(static_cast<double>(change.time));
    if (row.form == 0) {
        const int was = GetLevelDirection(*row.trace, run.value);
        const int now = GetLevelDirection(*row.trace, change.value);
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
        return;
    }
    Line(dc, x0 + 2, high, x1 - 3, high);
    Line(dc, x0 + 2, low, x1 - 3, low);
    const std::string text = BusLabel(row, run, change);
    const CPoint at(x1 + 2, mid - w / 2 - 1);
    if (mode != kOutputPicture) {
        const CSize size = dc.GetTextExtent(text);
        dc.FillSolidRect(CRect(at.x, at.y, at.x + size.cx, at.y + size.cy), row.back);
    }
    dc.TextOut(at, text);
    Line(dc, x1 - 3, low, x1 + 2, high);
    Line(dc, x1 - 3, high, x1 + 2, low);
}

std::string CDigitalGraphView::BusLabel(const TraceRow& row, const CPortChange& was,
                                        const CPortChange& change) {
    const TDigitalSignal& trace = *row.trace;
    const bool inverted = trace.negativeLogic != 0;
    if (change.strength != was.strength)
        return row.form == 2 ? FormatDigitalValue(change.value, change.strength)
                             : FormatDigitalValueRadix(change.value, change.strength,
                                                       trace.bitCount, inverted, row.levelLetters);
    std::string text;
    if (row.form == 2)
        FormatHex64(change.value, text);
    else
        FormatBusValue(change.value, trace.bitCount, row.levelLetters, inverted, text);
    return text;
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
