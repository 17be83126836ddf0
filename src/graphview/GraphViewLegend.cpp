// The legend under the plot area: one cell per shown plot with its line
// sample, its name and its readout, the index signal's cell first and the
// two difference entries last.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "platform/NameCompare.h"
#include "results/Signal.h"

namespace {

constexpr COLORREF kDifferenceColor = 255;

// Clamps before the cast, since a negative setting would become a huge unsigned digit count.
unsigned LegendDigits(const CGraphDoc& doc) {
    return static_cast<unsigned>(std::max<int16_t>(doc.m_legendDigits, 0));
}

// Whether a plot has a cell of its own.
bool HasLegendCell(const CGraphDoc& doc, const TSignal* s) {
    // The index is refused here because LegendSlots places it itself, in front of the others;
    // letting it through would show it twice.
    if (s == nullptr || !s->IsShown() || s->IsIndex()) return false;
    // With families grouped, only a signal without an index suffix gets a cell, so the other runs
    // take no room in the legend.
    return doc.m_groupFamilies == 0 || s->HasNoIndexSuffix();
}

}  // namespace

// A complex plot named V1 is shown as *REAL(V1)*; one named Freq, in either case, keeps its plain
// name.
std::string CGraphView::LegendLabel(const TSignal& plot) {
    const std::string& name = plot.GetName();
    if (plot.IsComplex() && !SameNameNoCase(name, "Freq")) return "*REAL(" + name + ")*";
    return name;
}

// The layout the drawing methods share: slot 0 is the index (its plot is null when there is none),
// then the plots with a cell, then two slots with a null plot for the differences. With a document
// there are at least three slots, which the callers of front() and size() - 2 rely on. Changing
// this order means changing those loops too.
std::vector<CGraphView::LegendSlot> CGraphView::LegendSlots(int mode) {
    std::vector<LegendSlot> slots;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return slots;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputScreen ? 0 : 1);
    // A width of zero would never advance x and would pile the cells on one spot.
    const int width = std::max(1, m_legendCellWidth);
    int x = 0;
    int y = client.bottom - m_legendHeight - m_digitalAreaHeight + 5;
    auto place = [&](TSignal* plot) {
        slots.push_back({plot, {x, y}});
        x += width;
        // The next cell would not fit: a new row.
        if (client.Width() < x + width) {
            // In a client 250 wide with cells of 100, x reaches 200 after the second cell and 250
            // < 300 starts a new row, so two cells fit per row. A client narrower than one cell
            // still gets one cell per row.
            x = 0;
            y += m_legendRowHeight;
        }
    };
    place(GetIndexSignal());
    for (TSignal* s : doc->GetSignals())
        if (HasLegendCell(*doc, s)) place(s);
    place(nullptr);
    place(nullptr);
    return slots;
}

CRect CGraphView::LegendNameBox(CPoint origin) const {
    // The first 20 units of the cell are kept free for the line sample and mark that DrawLegend
    // puts there.
    return {origin.x + 20, origin.y, origin.x + 20 + m_widestLegendLabel,
            origin.y + m_legendRowHeight - 3};
}

CRect CGraphView::LegendValueBox(CPoint origin) const {
    const CRect name = LegendNameBox(origin);
    // With labels 60 wide and cells 200 wide, an origin at 0 gives a name box of 20 to 80 and a
    // value box of 90 to 199.
    return {name.right + 10, origin.y, origin.x + m_legendCellWidth - 1,
            origin.y + m_legendRowHeight - 3};
}

// On screen, DT_NOPREFIX keeps an ampersand in a signal name from being taken as an underline
// mark, and DT_NOCLIP lets a long text run past its box. Other outputs use just the box's top left
// corner.
void CGraphView::LegendText(DrawContext& dc, int mode, const CRect& box, const std::string& text) {
    if (mode != kOutputScreen) {
        dc.TextOut(box.TopLeft(), text);
        return;
    }
    CRect r = box;
    dc.DrawText(text, r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// Narrows the clip region and does not undo it, so callers save the device context before and
// restore it after. Other outputs than the screen are left unclipped.
void CGraphView::ClipToLegend(DrawContext& dc, int mode) {
    if (mode != kOutputScreen) return;
    const CRect client = GetOutputClientRect(1.0, 0);
    dc.IntersectClipRect({client.left, client.bottom - m_legendHeight - m_digitalAreaHeight,
                          client.right, client.bottom});
}

void CGraphView::DrawIndexLegendEntry(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr || index == nullptr) return;
    // This is a reference into the document: when the legend colour equals the background, the
    // border colour is stored there and stays for later draws.
    COLORREF& legendColor = doc->m_textColors[kLegendFont];
    if (legendColor == doc->m_backColor) legendColor = doc->m_borderColor;
    const int saved = dc.SaveDC();
    ClipToLegend(dc, mode);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(legendColor);
    const CPoint origin = LegendSlots(mode).front().origin;
    LegendText(dc, mode, LegendNameBox(origin), LegendLabel(*index));
    const CRect value = LegendValueBox(origin);
    // On screen the old readout has to be painted out, because the text is drawn with a
    // transparent background and the digits would overlap.
    if (mode == kOutputScreen) dc.FillSolidRect(value, doc->m_backColor);
    LegendText(dc, mode, value,
               doc->FormatNumberE(PlotState(index).readout, LegendDigits(*doc), false));
    dc.RestoreDC(saved);
}

// Draws the plot cells and then the differences; the index cell is left to DrawIndexLegendEntry.
void CGraphView::DrawLegend(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // Orphaned signals are hidden before the slots are laid out and the visible plots counted, so
    // they take neither a cell nor a place in the count.
    for (TSignal* s : doc->GetSignals())
        if (s != nullptr && s->IsOrphaned()) s->SetShown(0);
    const std::vector<LegendSlot> slots = LegendSlots(mode);
    const int saved = dc.SaveDC();
    ClipToLegend(dc, mode);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    const COLORREF back = doc->m_backColor;
    const int shown = doc->CountVisiblePlots();
    size_t k = 1;
    // Skips the index slot and stops before the two difference slots: with 5 slots it handles 1
    // and 2 and leaves k at 3, which is passed on as the first difference slot. The plots in this
    // range are not null, since HasLegendCell refuses null.
    for (; k + 2 < slots.size(); ++k) {
        TSignal* s = slots[k].plot;
        const CPoint o = slots[k].origin;
        const COLORREF color = s->GetColor() == back ? doc->m_borderColor : s->GetColor();
        const CRect name = LegendNameBox(o);
        // The frame is filled with the background colour, so it has to be drawn before the name or
        // it would cover it.
        if (doc->IsActivePlot(s)) {
            const Pen oldPen = dc.SelectPen({PenStyle::Solid, 2, doc->m_borderColor});
            const Brush oldBrush = dc.SelectBrush({BrushStyle::Solid, back});
            CRect frame = name;
            frame.InflateRect(1, 1);
            dc.Rectangle(frame);
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        }
        dc.SetTextColor(color);
        LegendText(dc, mode, name, LegendLabel(*s));
        const CRect value = LegendValueBox(o);
        LegendText(dc, mode, value,
                   doc->FormatNumberE(PlotState(s).readout, LegendDigits(*doc), false));
        if (doc->m_showPlotMarks != 0) {
            // The active plot's thicker line is used on screen only, and only when more than two
            // plots are visible.
            const bool wide = mode == kOutputScreen && doc->IsActivePlot(s) && shown > 2;
            const Pen old =
                dc.SelectPen({PenStyle::Solid, wide ? doc->m_activePlotWidth : 0, color});
            dc.MoveTo({o.x + 3, o.y + 7});
            dc.LineTo({o.x + 18, o.y + 7});
            dc.SelectPen(old);
            DrawPlotMark(dc, o.y + 7, o.x + 5, mode, RasterOp::CopyPen, s);
        }
    }
    DrawDifferenceEntries(dc, mode, k);
    dc.RestoreDC(saved);
}

// Relies on the caller for font, clipping and background mode, and changes the text colour without
// putting it back, so it must run between the caller's SaveDC and RestoreDC.
void CGraphView::DrawDifferenceEntries(DrawContext& dc, int mode, size_t firstSlot) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr || index == nullptr) return;
    const std::vector<LegendSlot> slots = LegendSlots(mode);
    if (firstSlot + 1 >= slots.size()) return;
    // Falls back to the axis colour when the background is the same as the difference colour,
    // which would make the text invisible.
    const COLORREF color =
        doc->m_backColor == kDifferenceColor ? m_axisColorInUse : kDifferenceColor;
    dc.SetTextColor(color);
    const unsigned digits = LegendDigits(*doc);
    auto entry = [&](const LegendSlot& slot, const TSignal& s) {
        const PlotViewState& state = PlotState(&s);
        const CRect value = LegendValueBox(slot.origin);
        if (mode == kOutputScreen) dc.FillSolidRect(value, doc->m_backColor);
        dc.TextOut(LegendNameBox(slot.origin).TopLeft(), "D(" + s.GetName() + ")");
        // The difference is readout minus cursor value, for example 7 - 5 = 2. If either is
        // missing, the no-value marker itself is formatted, not a number computed from it.
        const bool known = state.readout != kSignalNoValue && state.cursorValue != kSignalNoValue;
        dc.TextOut(value.TopLeft(),
                   doc->FormatNumberE(known ? state.readout - state.cursorValue : kSignalNoValue,
                                      digits, false));
    };
    // The index difference takes the first slot and the active plot's the second; without an
    // active plot the second is not drawn.
    entry(slots[firstSlot], *index);
    if (TSignal* active = doc->GetActivePlot()) entry(slots[firstSlot + 1], *active);
}

// Repaints just the index value, leaving its name alone, so a moving readout does not need the
// whole legend redrawn.
void CGraphView::UpdateLegendValue(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc == nullptr || index == nullptr || m_showLegend == 0) return;
    const int saved = dc.SaveDC();
    ClipToLegend(dc, mode);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    const COLORREF back = doc->m_backColor, c = index->GetColor();
    // Sum of the three channel differences, from 0 to 765. Grey (200, 200, 200) on white gives 165
    // and is swapped for the axis colour; pure blue on white gives 510 and is kept.
    const int distance = std::abs(GetRValue(c) - GetRValue(back)) +
                         std::abs(GetGValue(c) - GetGValue(back)) +
                         std::abs(GetBValue(c) - GetBValue(back));
    dc.SetTextColor(distance > 254 ? c : m_axisColorInUse);
    const CRect value = LegendValueBox(LegendSlots(mode).front().origin);
    if (mode == kOutputScreen) dc.FillSolidRect(value, back);
    LegendText(dc, mode, value,
               doc->FormatNumberE(PlotState(index).readout, LegendDigits(*doc), false));
    dc.RestoreDC(saved);
}

void CGraphView::UpdateLegendValues(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_showLegend == 0) return;
    const std::vector<LegendSlot> slots = LegendSlots(mode);
    const int saved = dc.SaveDC();
    ClipToLegend(dc, mode);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    const COLORREF back = doc->m_backColor;
    // The same slot range as in DrawLegend: the index and the two difference entries are skipped.
    for (size_t k = 1; k + 2 < slots.size(); ++k) {
        TSignal* s = slots[k].plot;
        const CRect value = LegendValueBox(slots[k].origin);
        if (mode == kOutputScreen) dc.FillSolidRect(value, back);
        dc.SetTextColor(s->GetColor() == back ? m_axisColorInUse : s->GetColor());
        LegendText(dc, mode, value,
                   doc->FormatNumberE(PlotState(s).readout, LegendDigits(*doc), false));
    }
    dc.RestoreDC(saved);
}

// Refreshes the plot values and the differences; the index value has its own method,
// UpdateLegendValue.
void CGraphView::UpdateLegendReadouts(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || m_showLegend == 0) return;
    UpdateLegendValues(dc, mode);
    // UpdateLegendValues restored the context on its way out, so clipping, font and background
    // mode are set up again for the differences.
    const int saved = dc.SaveDC();
    ClipToLegend(dc, mode);
    dc.SelectFont(doc->m_textFonts[kLegendFont]);
    dc.SetBkMode(BkMode::Transparent);
    DrawDifferenceEntries(dc, mode, LegendSlots(mode).size() - 2);
    dc.RestoreDC(saved);
}

// Stores the column as a plot coordinate, not a pixel, so RefreshLegendReadouts can find the
// matching column after the scale has changed. If pixel 100 maps to 2.0 and 101 to 2.1, it keeps
// 2.05.
void CGraphView::NoteReadoutColumn(int pixel) {
    // The middle of the column maps back onto the column itself, in any
    // scale and rounding.
    m_readoutX = (PixelToX(pixel, kOutputScreen) + PixelToX(pixel + 1, kOutputScreen)) / 2;
}

void CGraphView::RefreshLegendReadouts() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    const std::vector<TSignal*>& signals = doc->GetSignals();
    // Drops the states of signals the document no longer holds. Only pointer values are compared,
    // because such a signal may already be destroyed.
    std::erase_if(m_plotStates, [&](const auto& entry) {
        return std::find(signals.begin(), signals.end(), entry.first) == signals.end();
    });
    // A plot made anew may stand where a dropped one stood, and a plot just
    // shown has read nothing yet: every readout is taken again.
    if (std::isnan(m_readoutX)) {
        // No readout column is known yet, so each signal shows its first sample, or no value when
        // it is empty.
        for (TSignal* s : signals)
            if (s != nullptr)
                PlotState(s).readout = s->GetCount() > 0 ? s->GetReal(0) : kSignalNoValue;
        return;
    }
    const int pixel = XToPixel(m_readoutX, kOutputScreen);
    for (TSignal* s : signals) {
        // Hidden plots keep their old readout; the index is read even when not shown, because its
        // cell is always laid out.
        if (s == nullptr || (!s->IsShown() && !s->IsIndex())) continue;
        double x = 0, y = 0;
        // The index reports the position itself and the plots their height there; a failed
        // interpolation gives the no-value marker, which the differences check for.
        PlotState(s).readout = !InterpolateAtPixelLive(s, pixel, x, y) ? kSignalNoValue
                               : s->IsIndex()                          ? x
                                                                       : y;
    }
    UpdateIndexReadout(pixel);
    // The differences set the readouts against the values at the tracking
    // cursor: those are read again too, so that values which arrived since
    // the press count on both sides.
    if (m_hasActivePlot != 0 && doc->m_showCrosshair != 0 && !std::isnan(m_cursorColumnX))
        ReadCursorValues(XToPixel(m_cursorColumnX, kOutputScreen), false);
}
