// The Smith chart view: its square plot area and fixed chart window, the
// mapping of reflection coefficients to pixels, the frame title and the
// whole drawing.
#include "graphview/SmithGraphView.h"

#include <algorithm>
#include <cmath>

#include "document/CktDoc.h"
#include "engine/IPCSrvDoc.h"
#include "graphdoc/GraphColors.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/ChartMenus.h"
#include "graphview/ChartSettings.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualData.h"

namespace {

// Geometry here is kept in 16 bits: a value outside -32768 to 32767 loses its high bits, so
// callers pass only pixel sizes that fit.
int16_t ShortSmithGraphView(int v) { return static_cast<int16_t>(v); }

}  // namespace

// One bad part makes the whole point a gap. The finite test has to be there besides the two
// sentinel comparisons, because NaN compares unequal to everything and would slip past them.
bool IsChartGap(double re, double im) {
    auto gap = [](double v) { return !std::isfinite(v) || v == kNoValue || v == kUndefined; };
    return gap(re) || gap(im);
}

CSmithGraphView::CSmithGraphView() {
    m_tool = 5;
    m_showLegend = 1;
    AddChartCommands(true);
    AddExtremeCommands(true);
}

// The pointer is cleared only while it still names this view, so closing one view leaves a
// different registered view in place.
CSmithGraphView::~CSmithGraphView() {
    if (CGraphDoc* doc = GetGraphDoc())
        if (doc->m_smithView == this) doc->m_smithView = nullptr;
}

// The base class runs first; after it, the document must hold this view as m_smithView and no
// longer as m_graphView, so a match there is cleared.
void CSmithGraphView::OnInitialUpdate() {
    CGraphView::OnInitialUpdate();
    if (CGraphDoc* doc = GetGraphDoc()) {
        if (doc->m_graphView == this) doc->m_graphView = nullptr;
        doc->m_smithView = this;
    }
}

// ---- geometry -------------------------------------------------------------------------

void CSmithGraphView::ComputeChartGeometry(int mode, int& cx, int& cy, int& radius) {
    // GetPlotAreaRect falls back on this stored mode when it is later called with mode 3.
    m_chartMode = mode;
    const CRect p = GetPlotAreaRect(mode);
    ComputeDataExtremes();
    int16_t w = ShortSmithGraphView(p.right - p.left), h = ShortSmithGraphView(p.bottom - p.top);
    w = h = std::min(w, h);
    // An even side makes half of it exact, so the circle touches both edges: 301 becomes 302 with
    // a radius of 151.
    if (w % 2 != 0) w = h = ShortSmithGraphView(w + 1);
    const int half = w / 2;
    cx = p.left + half;
    // cx includes the left edge of the square, but cy is only half the side. A caller must combine
    // it with an edge of the square to get a row.
    cy = h / 2;
    radius = half;
    // The window is set after the extremes are computed and does not depend on them: it spans -1
    // to 1 both ways, so a coefficient of magnitude above 1 lies outside the circle.
    m_chartXMin = -1.0;
    m_chartXMax = 1.0;
    m_chartYMin = -1.0;
    m_chartYMax = 1.0;
}

// Besides returning the square, this stores m_topMargin and m_legendHeight. It reads m_charSize
// and the legend's cell width and row height, so those must be measured first; DrawPlots does this
// through GetLegendRect.
CRect CSmithGraphView::GetPlotAreaRect(int mode) {
    if (mode == 3) mode = m_chartMode;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    CRect area = client;
    const int w0 = m_charSize[0], h0 = m_charSize[1];
    area.left += 5 * w0;
    area.right -= 5 * w0;
    // A title needs a second text line: with characters 16 high the margin is 26 without a title
    // and 47 with one.
    m_topMargin = ShortSmithGraphView(GetGraphTitle().empty() ? h0 + 10 : 2 * h0 + 15);
    area.top += m_topMargin;
    CGraphDoc* doc = GetGraphDoc();
    const int n = doc != nullptr ? doc->CountVisiblePlots() : 0;
    if (m_showLegend != 0) {
        // Both lower bounds of 1 matter: the inner one avoids dividing by a cell width not yet
        // measured, the outer one keeps a column when the window is narrower than a cell.
        const int perRow = std::max(1, client.Width() / std::max(1, m_legendCellWidth));
        // Five plots at three per row take 5 / 3 + 1 = 2 rows; with rows of 24 and characters 16
        // high the legend gets 48 + 24 + 10 = 82 pixels.
        m_legendHeight = n > 0 ? ShortSmithGraphView(static_cast<int>(
                                     (n / perRow + 1) * m_legendRowHeight + 1.5 * h0 + 10))
                               : ShortSmithGraphView(0);
        area.bottom -= m_legendHeight;
    } else {
        m_legendHeight = 0;
    }
    // The smaller dimension sets the side, and an odd one grows by a pixel so that it halves
    // exactly. The square stays at the top left, leaving spare room to the right or below.
    int16_t side = std::min(ShortSmithGraphView(area.bottom - area.top),
                            ShortSmithGraphView(area.right - area.left));
    if (side % 2 != 0) ++side;
    area.right = area.left + side;
    area.bottom = area.top + side;
    return area;
}

CRect CSmithGraphView::GetLegendRect(DrawContext* dc, int mode) {
    if (mode == kOutputScreen) m_widestLegendLabel = 0;
    // Measuring a digit first gives the row height a value even when no signal name is measured
    // below.
    CSize last = MeasureText("0", dc, mode);
    CGraphDoc* doc = GetGraphDoc();
    TSignal* index = GetIndexSignal();
    if (doc != nullptr)
        for (TSignal* s : doc->GetSignals()) {
            // The index signal counts towards the widest label even when it is not shown as a
            // plot.
            if (s == nullptr || (!s->IsShown() && s != index)) continue;
            last = MeasureText(s->GetName(), dc, mode);
            m_widestLegendLabel = std::max(m_widestLegendLabel, static_cast<int>(last.cx));
        }
    m_legendRowHeight = static_cast<int>(1.5 * last.cy);
    // A negative number with an exponent serves as the width sample, so cells keep one width while
    // the values in them change.
    const std::string number =
        doc != nullptr ? doc->FormatNumberE(-1000000.0, static_cast<unsigned>(doc->m_digits), true)
                       : std::string("-1.000e+06");
    const CSize numberSize = MeasureText(number, dc, mode);
    const CSize jSize = MeasureText(" + j", dc, mode);
    // A cell holds the label, a real and an imaginary number and the joining text: widths 40, 70
    // and 20 give 40 + 140 + 20 + 38 = 238.
    m_legendCellWidth = m_widestLegendLabel + 2 * numberSize.cx + jSize.cx + 38;
    const CRect client = GetOutputClientRect(m_printScale, mode == kOutputPrinter ? 1 : 0);
    if (mode == kOutputPrinter) {
        // The printed page: the chart over its legend, both as wide as the
        // chart square the rectangular layout leaves.
        const CRect p = CGraphView::GetPlotAreaRect(1);
        int16_t side = std::min(ShortSmithGraphView(client.bottom - p.top),
                                ShortSmithGraphView(p.right - p.left));
        if (side % 2 != 0) ++side;
        const int perRow = std::max(1, (side + 40) / std::max(1, m_legendCellWidth));
        const int n = doc != nullptr ? doc->CountVisiblePlots() : 0;
        // The division rounds up: at three per row, six plots take 2 rows and seven take 3. The
        // test for n > 0 gives an empty legend no height.
        m_legendHeight = m_showLegend != 0 && n > 0
                             ? ShortSmithGraphView(((n - 1) / perRow + 1) * m_legendRowHeight + 5)
                             : ShortSmithGraphView(0);
        m_printPlotRect = CRect(p.left, p.top, p.left + side, client.bottom - m_legendHeight);
        m_printLegendRect =
            CRect(p.left, client.bottom - m_legendHeight, p.left + side, client.bottom);
        m_printExtent = CRect(0, 0, p.left + side, m_printPlotRect.bottom + m_legendHeight);
        m_legendRect = m_printLegendRect;
        return m_legendRect;
    }
    // The plot area leaves room for the legend by the metrics just taken.
    const CRect area = GetPlotAreaRect(mode);
    m_legendRect = CRect(client.left, area.bottom + last.cy + 10, client.right, client.bottom);
    return m_legendRect;
}

ChartPixelMap CSmithGraphView::MakeChartMap(int mode) {
    ChartPixelMap map;
    const CRect p = GetPlotAreaRect(mode);
    map.xMin = m_chartXMin;
    map.xRange = m_chartXMax - m_chartXMin;
    // A window without width would leave nothing to scale by, so a tiny positive range replaces
    // it.
    if (map.xRange < 1e-29) map.xRange = m_chartXMin >= 1e-29 ? m_chartXMin * 1e-20 : 1e-20;
    const int w = p.right - p.left;
    map.xBase = p.left;
    map.xWidth = w;
    if (m_zoom.m_xZoom >= 1.0) {
        map.xWidth = static_cast<int>(m_zoom.m_xZoom * w);
        // At scroll position -16000 the left edge stays in place. With a width of 400 and zoom 2
        // the extra width is 400, and position -11000 gives 5000 * 0.0001 = 0.5, moving the base
        // 200 pixels left.
        map.xBase = p.left - static_cast<int>((m_zoom.m_xScrollPos + 16000) * 0.0001 *
                                              (p.left - p.right + map.xWidth));
    }
    // Unzoomed unless the query reports otherwise.
    double v = 1.0;
    int s = 0;
    GetVertScrollInfo(v, s, GetActivePlotIndex());
    map.yMin = m_chartYMin;
    map.yRange = m_chartYMax - m_chartYMin;
    if (map.yRange == 0) map.yRange = m_chartYMin < 1e-29 ? 1e-20 : m_chartYMin * 0.1;
    const int h = p.bottom - p.top;
    map.yHeight = static_cast<int>(h * v);
    // If the query left v at 1, the extra height is zero and the base stays at the bottom edge,
    // whatever m_yZoom holds. Below zoom 1 the shrunken chart is centred instead: height 400 at
    // 0.5 leaves 100 pixels beneath it.
    if (m_zoom.m_yZoom >= 1.0)
        map.yBase =
            p.bottom + static_cast<int>((16000 - s) * 0.0001 * (p.top - p.bottom + map.yHeight));
    else
        map.yBase = p.bottom - (h - map.yHeight) / 2;
    map.yTop = p.top;
    return map;
}

// Each call builds the whole map again, so a loop over many points should call MakeChartMap once
// and reuse it.
int CSmithGraphView::XToPixel(double x, int mode) { return MakeChartMap(mode).Column(x); }

int CSmithGraphView::ImagToPixel(double value, int mode) { return MakeChartMap(mode).Row(value); }

// On false both arguments are left untouched, so callers must preset them to the unzoomed values.
// The plot index is ignored because all plots share one zoom.
bool CSmithGraphView::GetVertScrollInfo(double& zoom, int& position, int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->m_scaleAgainstYAxis == 0) return false;
    zoom = m_zoom.m_yZoom;
    position = m_zoom.m_yScrollPos;
    return true;
}

void CSmithGraphView::PrepareOutputColors(DrawContext&, int) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // Text in exactly the background colour would vanish, so it takes the axis colour in use,
    // which DrawPlots must have set beforehand.
    for (int role : {kTitleFont, kAxisFont, kAxisTitleFont})
        if (doc->m_textColors[static_cast<size_t>(role)] == doc->m_backColor)
            doc->m_textColors[static_cast<size_t>(role)] = m_axisColorInUse;
}

// ---- the drawing ----------------------------------------------------------------------

void CSmithGraphView::DrawPlots(DrawContext& dc, int mode) {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    m_chartMode = mode;
    doc->m_graphKind = kGraphSmith;
    if (mode == kOutputScreen) m_resultsArriving = ResultsArriving() ? 1 : 0;
    CSimulationResult* result = doc->GetSimulationResult();
    // A result without its first frequency point ends the paint before anything is drawn, the
    // background included.
    if (result != nullptr && result->m_lastFreqIndex < 0) return;

    const COLORREF back = GetBackgroundColor(dc, mode);
    m_axisColorInUse = ContrastColor(back, mode);
    const CSize zero = MeasureText("0", &dc, mode);
    // The character size must be stored before GetLegendRect, whose screen path calls
    // GetPlotAreaRect and reads it.
    m_charSize[0] = ShortSmithGraphView(zero.cx);
    m_charSize[1] = ShortSmithGraphView(zero.cy);
    GetLegendRect(&dc, mode);
    CRect clip = dc.GetClipBox();
    // The printer's clip box is scaled to the coordinates of m_printPlotRect, with which it is
    // intersected below.
    if (mode == kOutputPrinter)
        clip = CRect(static_cast<int>(clip.left * m_printScale),
                     static_cast<int>(clip.top * m_printScale),
                     static_cast<int>(clip.right * m_printScale),
                     static_cast<int>(clip.bottom * m_printScale));

    doc->EnsureActivePlot();
    if (doc->m_rescalePending != 0) {
        doc->CheckColorContrast(false);
        SetCursorValues(0);
    }
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Wait);
    if (doc->m_activePlot < 0 && doc->CountVisiblePlots() > 1) {
        int position = -1;
        FindShownPlot(0, position);
        doc->m_activePlot = position;
    }
    if (mode != kOutputPrinter) dc.SetMapMode(MapMode::Text);

    if (m_window != nullptr) {
        if (m_zoom.m_xZoom >= 1.0) {
            m_window->SetScrollBar(true, -16000, 16000, m_zoom.m_xScrollPos, true);
        } else {
            CZoomState::Unzoom(m_zoom.m_xZoom, m_zoom.m_xScrollPos);
            m_window->SetScrollBar(true, -16000, 16000, 0, false);
        }
        double v = 1.0;
        int s = 0;
        GetVertScrollInfo(v, s, GetActivePlotIndex());
        if (v >= 1.0) {
            m_window->SetScrollBar(false, -16000, 16000, s, true);
        } else {
            // Any zoom below 1.0 counts as unzoomed in these tests, so 0.999 resets the state and
            // the scroll bar is disabled.
            SetVertScrollInfo(0.999, 0, GetActivePlotIndex());
            m_window->SetScrollBar(false, -16000, 16000, 0, false);
        }
    }

    // The background colour is put back on the last line, undoing any change made while painting.
    // A return added in between would skip that.
    const COLORREF savedBack = doc->m_backColor;
    PrepareOutputColors(dc, mode);
    FillBackground(dc, mode);

    const int visible = doc->CountVisiblePlots();
    TSignal* index = GetIndexSignal();
    // The index plotted against itself shows nothing useful, so it counts as no plot when it is
    // the only one visible.
    bool onlyIndex = visible == 0;
    if (visible == 1)
        for (TSignal* s : doc->GetSignals())
            if (s != nullptr && s->IsShown()) onlyIndex = s == index;
    if (onlyIndex) {
        const COLORREF oldColor = dc.SetTextColor(m_axisColorInUse);
        dc.TextOut({10, 10}, "There are no active plots.");
        dc.TextOut({10, 50},
                   "Choose Edit Plots from the Edit menu.  From there, you can select plots to "
                   "view.");
        dc.SetTextColor(oldColor);
    } else {
        DrawSmithGrid(dc, mode);
        CRect area = mode == kOutputPrinter ? m_printPlotRect : GetPlotAreaRect(mode);
        CRect overlap;
        if (overlap.IntersectRect(area, clip)) DrawOverlay(dc, mode);
        if (m_showLegend != 0) DrawLegend(dc, mode);
        // The background fill has wiped the cursor mark, so it is drawn again. Inverting the
        // pixels lets a second identical drawing remove it.
        if (m_feedbackShown != 0)
            DrawCursorMark(dc, m_cursorY[0], m_cursorX[0], mode, RasterOp::Not,
                           doc->GetSignalAt(doc->m_activePlot));
        // While a result has no signals yet the flag stays set, so the next paint repeats the
        // contrast check and the cursor reset.
        if (result == nullptr || !result->GetSignals().empty()) doc->m_rescalePending = 0;
        doc->m_plotsChanged = 0;
    }
    if (mode == kOutputScreen) NoteShownLayout();
    if (m_window != nullptr) m_window->SetCursor(GraphCursor::Arrow);
    doc->m_backColor = savedBack;
}

// ---- title ----------------------------------------------------------------------------

void CSmithGraphView::UpdateFrameTitle() {
    CGraphDoc* doc = GetGraphDoc();
    // The result gets the first say in the title; only when it declines is the graph title used,
    // or the path name if that is empty.
    if (doc == nullptr || TitleFrameByResult("-Smith Graph")) return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowTitle(!doc->m_graphTitle.empty() ? doc->m_graphTitle : doc->GetPathName());
}

// ---- settings -------------------------------------------------------------------------

void CSmithGraphView::EditSettings() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    CSmithSettingsDlg dlg;
    FillChartSettings(dlg, *doc, m_showLegend);
    dlg.m_connectingLines = m_connectingLines;
    dlg.m_impedanceGrid = doc->m_impedanceGrid;
    dlg.m_admittanceGrid = doc->m_admittanceGrid;
    dlg.m_impedanceGridColor = doc->m_impedanceGridColor;
    dlg.m_admittanceGridColor = doc->m_admittanceGridColor;
    // The dialog edits copies, so leaving it without OK changes neither the view nor the document.
    if (RunDialog(dlg) != DialogResult::Ok) return;

    ComputeDataExtremes();
    m_connectingLines = dlg.m_connectingLines;
    m_showLegend = dlg.m_showLegend;
    doc->m_impedanceGrid = dlg.m_impedanceGrid;
    doc->m_admittanceGrid = dlg.m_admittanceGrid;
    doc->m_impedanceGridColor = dlg.m_impedanceGridColor;
    doc->m_admittanceGridColor = dlg.m_admittanceGridColor;
    StoreChartSettings(dlg, *doc);
    m_extremesStale = 1;

    // The grid colours stand in for the border colour, which the chart
    // does not draw. Each colour is turned once: a second pass would turn
    // one inverted near a mid-grey background back again.
    std::vector<COLORREF*> colors{&doc->m_axisColor};
    for (COLORREF& c : doc->m_textColors) colors.push_back(&c);
    colors.push_back(&doc->m_signalNameColor);
    colors.push_back(&doc->m_defaultTraceColor);
    colors.push_back(&doc->m_impedanceGridColor);
    colors.push_back(&doc->m_admittanceGridColor);
    bool distinct = true;
    // All colours are tested before the question, so it is asked at most once however many are too
    // close to the background.
    for (COLORREF* c : colors) distinct = distinct && ColorsAreDistinct(*c, doc->m_backColor);
    if (!distinct &&
        ShowMessage("One or more graph colors are very similar to the background color.  Would "
                    "you like the program to automatically invert these colors?",
                    MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
        for (COLORREF* c : colors) EnsureColorContrast(doc->m_backColor, *c);

    if (m_window != nullptr) m_window->Invalidate(true);
    doc->SetModifiedFlag(true);
    doc->m_plotsChanged = 1;
    // After the question the silent pass would turn back what Yes turned
    // (near a mid-grey background) or turn what No kept.
    if (distinct) doc->CheckColorContrast(false);
}
