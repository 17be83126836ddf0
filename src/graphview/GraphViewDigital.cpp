// The digital trace rows under the plots of a mixed-mode graph: names,
// level lines, bus boxes and crossings, value and strength texts, on the
// time axis of the plots.
#include <algorithm>
#include <cmath>

#include "digital/DigitalValueText.h"
#include "digital/PortChange.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphDigitalTrace.h"
#include "graphview/GraphView.h"
#include "model/ElementInList.h"
#include "model/GeometryRoutines.h"
#include "model/RezerNumber.h"

namespace {

// Draws the digital traces as rows below the plots, working in ticks of which 1e10 make a second.
// DrawDigitalNames numbers the rows in m_row, and DrawDigitalTraces relies on those numbers, so
// the names have to come first. For each trace it replays the recorded changes, keeping the state
// before the current change in the trace's m_last fields, and draws one step per visible change
// from the previous change up to this one. What follows the last change is left to
// DrawDigitalTails, which reads the same fields after the replay.
constexpr double kTicksPerSecond = 1e10;

// Shared by the row count and the row numbering, so both skip the same traces: those with no
// history or an empty one.
bool HasEvents(const GraphDigitalTrace& trace) {
    const CPortChangeList* history = trace.GetHistory();
    return history != nullptr && !history->IsEmpty();
}

// Font angles are in tenths of a degree, so 900 is a quarter turn. The font is a copy, and the
// caller's stays as it was.
LogFont Turned(LogFont font) {
    font.escapement = 900;
    font.orientation = 900;
    return font;
}

// An event's column: far-off times stay far off without leaving the range
// an integer holds.
int EventColumn(double ticks, double start, double scale, int margin) {
    // With start 0, a scale of 0.05 pixels a tick and margin 70, an event at tick 2000 falls on
    // column 170.
    const double x = (ticks - start) * scale + margin;
    // Clamping does not catch a value that is not a number, and converting one to an integer is
    // undefined, so it goes to the margin.
    if (std::isnan(x)) return margin;
    return static_cast<int>(std::clamp(x, -1e6, 1e6));
}

}  // namespace

// ---- the traces and their rows ------------------------------------------------------------

std::vector<GraphDigitalTrace*> CGraphView::DigitalTraces() const {
    std::vector<GraphDigitalTrace*> out;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return out;
    // Elements of another type are skipped. The pointers in the result are borrowed from the
    // document's list.
    for (int i = 0; i < doc->m_digitalTraces.GetSize(); ++i)
        if (auto* trace = dynamic_cast<GraphDigitalTrace*>(doc->m_digitalTraces.GetElement(i)))
            out.push_back(trace);
    return out;
}

int CGraphView::CountDigitalRows() const {
    int n = 0;
    for (GraphDigitalTrace* trace : DigitalTraces())
        if (trace->IsTraceShown() && HasEvents(*trace)) ++n;
    return n;
}

// A row is two value-font heights, or three when the text is vertical: a height of 16 gives 32 or
// 48. The document must exist, which the drawing methods check before they call this.
int CGraphView::DigitalRowHeight(DrawContext& dc) const {
    CGraphDoc* doc = GetGraphDoc();
    const int h = DigitalFontHeight(doc->m_signalValueFont);
    return (doc->m_verticalYText != 0 ? 3 : 2) * h;
}

// Tells whether a row is scrolled into view and fits whole above the client bottom. With first row
// 2, row 3, height 32 and area top 400, rowTop is 432 and the client must reach at least 464. Rows
// count from 1, so the -1 of an unnumbered trace is refused. rowTop is meaningful when the answer
// is true.
bool CGraphView::DigitalRowFits(const GraphDigitalTrace& trace, int areaTop, int clientBottom,
                                int& rowTop) const {
    const int k = trace.m_row - m_firstDigitalRow;
    if (trace.m_row < 1 || k < 0 || m_digitalRowHeight <= 0) return false;
    rowTop = areaTop + k * m_digitalRowHeight;
    return rowTop + m_digitalRowHeight <= clientBottom;
}

// Turns a value into a direction from the row's centre: 1 for high, -1 for low, 0 for anything
// else, such as the -1 of an unknown value. An inverted trace swaps 0 and 1, but not when levels
// are shown as letters: an inverted 0 gives 1 with digits and -1 with letters.
int CGraphView::DigitalLevelOffset(int64_t value, int, bool inverted, int) const {
    CGraphDoc* doc = GetGraphDoc();
    const bool letters = doc != nullptr && doc->m_levelsAsHL != 0;
    if (inverted && !letters && (value == 0 || value == 1)) value = 1 - value;
    if (value == 1) return 1;
    if (value == 0) return -1;
    return 0;
}

// ---- names ---------------------------------------------------------------------------------

void CGraphView::DrawDigitalNames(DrawContext& dc, int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const bool vertical = doc->m_verticalYText != 0;
    const int saved = dc.SaveDC();
    // Has to be stored before DigitalRowFits is asked below, since that refuses every row while
    // the height is zero.
    m_digitalRowHeight = DigitalRowHeight(dc);
    const LogFont nameFont = doc->m_signalNameFont;
    LogFont markFont = nameFont;
    // The level marks are three quarters of the name size, so a height of -16 becomes -12.
    markFont.height = static_cast<int32_t>(nameFont.height * 0.75);
    markFont.width = static_cast<int32_t>(nameFont.width * 0.75);
    COLORREF textColor = doc->m_textColors[kAxisFont];
    if (textColor == doc->m_backColor) textColor = m_axisColorInUse;
    dc.SetTextColor(textColor);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);

    const CRect client = GetOutputClientRect(m_printScale, 0);
    // With the client bottom at 600 and an area height of 150 the rows start at 460.
    // DrawDigitalTraces does the same sum, and the two must agree for names and lines to meet.
    const int areaTop = std::max(0, client.bottom - m_digitalAreaHeight + 10);
    const bool letters = doc->m_levelsAsHL != 0;
    int row = 0, position = 0;
    for (GraphDigitalTrace* trace : DigitalTraces()) {
        // Counts hidden and empty traces too, so the contrast color picked below does not shift
        // when another trace is hidden.
        ++position;
        // Cleared first, so a trace that was hidden or lost its events does not keep a row from an
        // earlier drawing.
        trace->m_row = -1;
        if (!trace->IsTraceShown() || !HasEvents(*trace)) continue;
        // Numbered before the fit test: rows scrolled away or below the client still count, which
        // keeps the numbers independent of scrolling.
        trace->m_row = ++row;
        // A trace in the background color would be invisible. The replacement is stored in the
        // trace, so the lines drawn later use it too.
        if (trace->GetTraceColor() == doc->m_backColor)
            trace->SetTraceColor(PickContrastingColor(doc->m_backColor, position));
        int top = 0;
        if (!DigitalRowFits(*trace, areaTop, client.bottom, top)) continue;
        dc.SetTextColor(trace->GetTraceColor());
        dc.SelectFont(vertical ? Turned(nameFont) : nameFont);
        dc.TextOut({10, top + 5 + (vertical ? 20 : 0)}, trace->GetTraceName());
        dc.SelectFont(markFont);
        const int x = vertical ? 27 : 60;
        // The low mark stands in the lower half of the row and the high mark at its top, matching
        // the levels of the lines.
        dc.TextOut({x, top + m_digitalRowHeight / 2}, letters ? "L" : "0");
        dc.TextOut({x, top}, letters ? "H" : "1");
    }
    dc.RestoreDC(saved);
}

// ---- rows ----------------------------------------------------------------------------------

namespace {

// One drawing's view of the digital area.
struct DigitalFrame {
    int margin = 70;
    int areaTop = 0;
    // Start and end of the visible time in ticks, and pixels per tick.
    double start = 0, end = 0, scale = 1;
    int h = 0;  // half the value font's height
    COLORREF back = 0;
    bool letters = false;
    bool picture = false;
};

}  // namespace

// Writes at the left margin the state a trace is in when the display begins. It reads the trace's
// m_last fields, so it must be called before the first visible change overwrites them.
void CGraphView::DrawDigitalInitialValue(DrawContext& dc, int margin, int areaTop, double,
                                         GraphDigitalTrace& trace, int) {
    const CRect client = GetOutputClientRect(m_printScale, 0);
    int top = 0;
    if (!DigitalRowFits(trace, areaTop, client.bottom, top)) return;
    CGraphDoc* doc = GetGraphDoc();
    const int centre = top + m_digitalRowHeight / 2;
    const int h = DigitalFontHeight(doc->m_signalValueFont) / 2;
    const int64_t value = trace.m_lastValue;
    const int strength = trace.m_lastStrength;
    std::string text;
    if (trace.IsBus()) {
        // A bus gets its value written out, since its two lines look the same for any value.
        text = FormatDigitalValueRadix(value, strength, trace.GetBitCount(), false,
                                       doc->m_levelsAsHL != 0);
    } else if (value >= 0 && strength == 3) {
        // A known bit of strength 3 needs no text, as the height of its line already tells the
        // value.
        return;
    } else if (value < 0) {
        // An unknown value reads X, or a question mark when its strength is 0.
        text = strength != 0 ? "X" : "?";
    } else {
        text = StrengthLetter(strength);
    }
    dc.SetTextColor(trace.GetTraceColor());
    dc.TextOut({margin + 2, centre - h}, text);
}

// Sets up the time window and scale, replays each trace's history, and finishes with the tails.
void CGraphView::DrawDigitalTraces(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const int saved = dc.SaveDC();
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    const CRect area = GetPlotAreaRect(mode == kOutputPrinter ? 1 : 0);
    dc.SelectBrush({BrushStyle::Solid, doc->m_backColor});
    DigitalFrame f;
    f.margin = doc->m_verticalYText != 0 ? 40 : 70;
    f.areaTop = std::max(0, client.bottom - m_digitalAreaHeight + 10);
    // The window is read back from the plots' X axis, so the rows line up with the curves above. A
    // left edge at 1e-6 seconds becomes tick 10000.
    f.start = PixelToX(f.margin, mode) * kTicksPerSecond;
    f.end = PixelToX(area.right, mode) * kTicksPerSecond;
    doc->SetTraceStartTime(f.start);
    // Limited to just inside the 64-bit range, because converting a larger double to an integer is
    // undefined.
    doc->m_traceEndTime = static_cast<int64_t>(std::clamp(f.end, -9.2e18, 9.2e18));
    // A span of no ticks draws one pixel a tick: no division by zero.
    f.scale = f.end - f.start != 0 ? area.Width() / (f.end - f.start) : 1.0;
    f.back = doc->m_backColor;
    f.letters = doc->m_levelsAsHL != 0;
    f.picture = mode == kOutputPicture;
    dc.SelectFont(doc->m_signalValueFont);
    m_digitalRowHeight = DigitalRowHeight(dc);
    f.h = DigitalFontHeight(doc->m_signalValueFont) / 2;
    // An interval shorter than one tick, 1e-10 seconds, is replaced in the document by 1e-9.
    if (doc->m_traceInterval.GetReal() < 1.0 / kTicksPerSecond) doc->m_traceInterval.SetReal(1e-9);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);

    bool anyInitial = false;
    for (GraphDigitalTrace* trace : DigitalTraces()) {
        // Reset for every trace, even those skipped just below, because the initial values and the
        // tails read these fields too. A value of -1 stands for unknown.
        trace->m_lastValue = -1;
        trace->m_lastStrength = -1;
        trace->m_lastKind = 3;
        trace->m_lastTime = 0;
        if (trace->m_row < m_firstDigitalRow || !trace->IsTraceShown()) continue;
        const CPortChangeList* history = trace->GetHistory();
        if (history == nullptr) continue;
        int top = 0;
        const bool fits = DigitalRowFits(*trace, f.areaTop, client.bottom, top);
        const int centre = top + m_digitalRowHeight / 2;
        bool initialDrawn = false;
        dc.SelectPen({PenStyle::Solid, 1, trace->GetTraceColor()});
        dc.SetTextColor(trace->GetTraceColor());
        for (const auto& entry : history->GetEntries()) {
            const CPortChange& change = *entry;
            // Stops at the first change past the window, which relies on the history being in time
            // order.
            if (static_cast<double>(change.time) > f.end) break;
            const bool visible = static_cast<double>(change.time) >= f.start;
            // Done at the first visible change, while the m_last fields still hold the state
            // before it. When the window starts at or before zero there is no earlier state to
            // write.
            if (visible && !initialDrawn && f.start > 0) {
                DrawDigitalInitialValue(dc, f.margin, f.areaTop, f.scale, *trace, mode);
                initialDrawn = anyInitial = true;
            }
            // What happened before the display start only sets the state
            // the row starts from.
            if (fits && visible) {
                // The previous change may lie left of the window, so its column is held at the
                // margin.
                const int x0 =
                    std::max(f.margin, EventColumn(static_cast<double>(trace->m_lastTime), f.start,
                                                   f.scale, f.margin));
                const int x1 =
                    EventColumn(static_cast<double>(change.time), f.start, f.scale, f.margin);
                if (trace->IsBus())
                    DrawBusStep(dc, *trace, change, x0, x1, centre, f.h, f.back, f.letters,
                                f.picture);
                else
                    DrawBitStep(dc, *trace, change, x0, x1, centre, f.h);
            }
            // Updated for invisible changes as well; the next step and the tail start from this
            // state.
            trace->m_lastValue = change.value;
            trace->m_lastStrength = change.strength;
            trace->m_lastKind = 0;
            trace->m_lastTime = change.time;
        }
    }
    if (!anyInitial && f.start > 0)
        for (GraphDigitalTrace* trace : DigitalTraces())
            if (trace->IsTraceShown() && trace->m_row >= m_firstDigitalRow)
                DrawDigitalInitialValue(dc, f.margin, f.areaTop, f.scale, *trace, mode);
    // Must follow the loops, since it starts from each trace's last replayed change.
    DrawDigitalTails(dc, f.margin, f.areaTop, f.start, f.end, f.scale, mode);
    dc.RestoreDC(saved);
}

// Draws the old level from x0 to x1, then the edge to the new level at x1. With centre 100 and h 8
// the step is 10, so high lies at row 90 and low at 110, rows growing downward.
void CGraphView::DrawBitStep(DrawContext& dc, GraphDigitalTrace& trace, const CPortChange& change,
                             int x0, int x1, int centre, int h) {
    const int step = h + 2;
    const int last =
        DigitalLevelOffset(trace.m_lastValue, trace.m_lastStrength, trace.IsInverted(), 0);
    const int next = DigitalLevelOffset(change.value, change.strength, trace.IsInverted(), 0);
    const int y = centre - step * last;
    // An unknown level is drawn as two lines, at the high and low heights; the edge out of it
    // starts from the centre.
    if (last == 0) {
        dc.MoveTo({x0, centre - step});
        dc.LineTo({x1, centre - step});
        dc.MoveTo({x0, centre + step});
        dc.LineTo({x1, centre + step});
    } else {
        dc.MoveTo({x0, y});
        dc.LineTo({x1, y});
    }
    dc.MoveTo({x1, y});
    dc.LineTo({x1, centre - step * next});
    // Anything but a known value driven strongly on both sides marks the
    // whole row at the change.
    if (!(change.value >= 0 && change.strength == 3 && trace.m_lastStrength == 3)) {
        dc.MoveTo({x1, centre + step});
        dc.LineTo({x1, centre - step});
    }
    // The strength is written where it changes, not at each step; an unknown value of nonzero
    // strength reads X instead.
    if (change.strength != trace.m_lastStrength) {
        const std::string text = change.value < 0 && change.strength != 0
                                     ? std::string("X")
                                     : StrengthLetter(change.strength);
        dc.TextOut({x1 + 2, centre - h}, text);
    }
}

// Draws the box of the old value up to the change, the crossing, and the new value's text after
// it. With x1 at 200 the lines stop at 197, the crossing runs to 202, and the next box starts
// there because it begins two pixels after its own x0.
void CGraphView::DrawBusStep(DrawContext& dc, GraphDigitalTrace& trace, const CPortChange& change,
                             int x0, int x1, int centre, int h, COLORREF back, bool letters,
                             bool picture) {
    const int top = centre - h - 2, bottom = centre + h + 2;
    dc.MoveTo({x0 + 2, top});
    dc.LineTo({x1 - 3, top});
    dc.MoveTo({x0 + 2, bottom});
    dc.LineTo({x1 - 3, bottom});
    dc.MoveTo({x1 - 3, bottom});
    dc.LineTo({x1 + 2, top});
    dc.MoveTo({x1 - 3, top});
    dc.LineTo({x1 + 2, bottom});
    const int width = trace.GetBitCount();
    std::string text;
    // With the strength unchanged the value alone is written; a change of strength brings it into
    // the text. An inverted bus is complemented in the first case, provided the value is known and
    // digits are in use.
    if (change.strength == trace.m_lastStrength) {
        const bool complement = trace.IsInverted() && !letters && change.value >= 0;
        FormatBusValue(change.value, width, letters, complement, text);
    } else {
        text = FormatDigitalValueRadix(change.value, change.strength, width, false, letters);
    }
    const CPoint at(x1 + 2, centre - h - 1);
    // The background is cleared behind the text so that lines already drawn do not run through it;
    // in pictures the text goes down without that.
    if (!picture) {
        const CSize size = dc.GetTextExtent(text);
        const Pen oldPen = dc.SelectPen({PenStyle::Null, 0, back});
        dc.FillSolidRect(CRect(at.x, at.y, at.x + size.cx, at.y + size.cy), back);
        dc.SelectPen(oldPen);
    }
    dc.TextOut(at, text);
}

// Extends each row from its last change to the right end of the window in the state the replay
// left. A trace that had no change up to the window's end still holds the reset value -1 and gets
// the unknown pattern.
void CGraphView::DrawDigitalTails(DrawContext& dc, int margin, int areaTop, double start,
                                  double end, double scale, int) {
    const CRect client = GetOutputClientRect(m_printScale, 0);
    CGraphDoc* doc = GetGraphDoc();
    const int h = DigitalFontHeight(doc->m_signalValueFont) / 2;
    const int step = h + 2;
    // The window's end falls one area width right of the margin: with margin 70 and width 500 it
    // is column 570.
    const int xEnd = EventColumn(end, start, scale, margin);
    for (GraphDigitalTrace* trace : DigitalTraces()) {
        if (!trace->IsTraceShown()) continue;
        int top = 0;
        if (!DigitalRowFits(*trace, areaTop, client.bottom, top)) continue;
        const int centre = top + m_digitalRowHeight / 2;
        const int x0 = std::max(
            margin, EventColumn(static_cast<double>(trace->m_lastTime), start, scale, margin));
        dc.SelectPen({PenStyle::Solid, 1, trace->GetTraceColor()});
        if (trace->IsBus()) {
            // The same two rows as in DrawBusStep, starting where the last crossing ends, so the
            // box continues without a gap.
            for (int y : {centre - h - 2, centre + h + 2}) {
                dc.MoveTo({x0 + 2, y});
                dc.LineTo({xEnd, y});
            }
            continue;
        }
        // Uses the same level rule and step as DrawBitStep, so the tail joins the last edge.
        const int level =
            DigitalLevelOffset(trace->m_lastValue, trace->m_lastStrength, trace->IsInverted(), 0);
        if (level == 0) {
            for (int y : {centre - step, centre + step}) {
                dc.MoveTo({x0, y});
                dc.LineTo({xEnd, y});
            }
        } else {
            dc.MoveTo({x0, centre - step * level});
            dc.LineTo({xEnd, centre - step * level});
        }
    }
}
