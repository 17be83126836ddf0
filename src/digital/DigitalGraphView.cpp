// The timing diagram's life, its mapping between time and pixels, its
// layout, and the three outputs that share its drawing steps: the screen,
// the printer and the picture copy.
#include "digital/DigitalGraphView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/FrontEndApp.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "platform/SvgDrawContext.h"
#include "platform/Ui.h"

namespace {

constexpr COLORREF kDarkGreen = RGB(0, 128, 0);

// Columns far outside the window stay far outside without leaving the
// range an integer holds.
constexpr int kFarColumn = 10'000'000;
// NaN is caught first because std::clamp would pass it through, and converting it to int is
// undefined. A column of 3e12 becomes 10,000,000, which still leaves room to add the left margin.
int ClampColumn(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, -double{kFarColumn}, double{kFarColumn}));
}

}  // namespace

// ---- life ----------------------------------------------------------------------------------

CDigitalGraphView::CDigitalGraphView() { AddTimingCommands(); }

// The circuit is reached through the document, so nothing here can run without one. The trace
// settings are saved first, while the document still points at this view.
CDigitalGraphView::~CDigitalGraphView() {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    if (CCktDoc* circuit = GetCircuitDoc()) circuit->SaveDigitalTraceSettings();
    // Compared with this first, so that closing one view doesn't clear the pointer to another that
    // has taken its place.
    if (doc->m_timingView == this) doc->m_timingView = nullptr;
    if (doc->m_tableView == this) doc->m_tableView = nullptr;
    DigitalTraceDefaults& defaults = DigitalTraceDefaults::Get();
    defaults.signalNameFont = doc->m_signalNameFont;
    defaults.signalValueFont = doc->m_signalValueFont;
    defaults.titleFont = doc->m_textFonts[kTitleFont];
    defaults.signalNameColor = doc->m_signalNameColor;
    defaults.signalValueColor = doc->m_signalValueColor;
    defaults.titleColor = doc->m_textColors[kTitleFont];
}

void CDigitalGraphView::OnInitialUpdate() {
    CGraphDoc* doc = Doc();
    m_pictureResolution = 100;
    if (m_window != nullptr) {
        m_window->SetScrollBar(true, 0, 0, 0, false);
        m_window->SetScrollBar(false, 0, 0, 0, false);
    }
    if (doc == nullptr) return;
    doc->m_timingView = this;
    // A path means the diagram came from a file, so its stored data end is kept as a floor for
    // GetLastTime. Without a path the member stays -1, which never beats the 0 that GetLastTime
    // starts from for traces.
    if (!doc->GetPathName().empty()) m_savedDataEnd = doc->m_traceDataEnd;
    std::string title = doc->GetTitle();
    if (title.empty()) {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        // An untitled diagram takes the application's pending title: "amp" gives "amp-timing
        // diagram". Without an application only the suffix remains.
        title = (app != nullptr ? app->m_strPendingTitle : std::string()) + "-timing diagram";
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(title);
    doc->SetTitle(title);
}

void CDigitalGraphView::OnActivateView(bool activate) { CGraphView::OnActivateView(activate); }

std::string CDigitalGraphView::GetGraphTitle() const {
    CGraphDoc* doc = Doc();
    return doc != nullptr ? doc->GetTitle() : std::string();
}

// Null also when the document's results are of another type, so callers must test the pointer even
// if a document exists.
CDigitalSimResDoc* CDigitalGraphView::ResultsDoc() const {
    CGraphDoc* doc = Doc();
    return doc != nullptr ? dynamic_cast<CDigitalSimResDoc*>(doc->GetDigitalResults()) : nullptr;
}

CDocument* CDigitalGraphView::GetNetlistDoc() const {
    CGraphDoc* doc = Doc();
    return doc != nullptr ? doc->GetNetlistDoc() : nullptr;
}

CCktDoc* CDigitalGraphView::GetCircuitDoc() const {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return nullptr;
    if (CCktDoc* circuit = doc->GetCircuitDoc()) return circuit;
    // A diagram outside a project reaches its circuit through its results.
    CDigitalSimResDoc* results = ResultsDoc();
    return results != nullptr ? results->GetCircuitDoc() : nullptr;
}

bool CDigitalGraphView::IsPureDigitalCircuit() const {
    CCktDoc* circuit = GetCircuitDoc();
    // With no circuit in reach the answer is false, the same as for a circuit in another mode.
    return circuit != nullptr && circuit->GetCircuitMode() == 0;
}

// ---- mapping -------------------------------------------------------------------------------

CRect CDigitalGraphView::ClientRect() const {
    return m_window != nullptr ? m_window->GetClientRect() : m_defaultClient;
}

namespace {

// The mapping's pieces take the document once: the timing view asks for a
// pixel at every change it draws.
int64_t IntervalTicksOf(const CGraphDoc* doc) {
    if (doc == nullptr) return 0;
    // Seconds become ticks of 0.1 ns: 1e-9 s gives 10. Rounding removes the error of the
    // multiplication, and the clamp keeps the value inside int64_t before the cast. A value that
    // isn't finite gives 0, which callers read as no interval.
    const double ticks = std::round(doc->m_traceInterval.GetReal() * 1e10);
    return std::isfinite(ticks) ? static_cast<int64_t>(std::clamp(ticks, -9e18, 9e18)) : 0;
}

// 50 pixels for an interval of 10 ticks make 5 pixels per tick. The result is always above zero,
// since SpanTicks, PixelToTime and FirstTickAt divide by it; 1 stands in when the document gives
// no usable scale.
double PixelsPerTickOf(const CGraphDoc* doc) {
    const int64_t interval = IntervalTicksOf(doc);
    if (doc == nullptr || interval <= 0) return 1.0;
    const double px = static_cast<double>(doc->m_pixelsPerInterval) / static_cast<double>(interval);
    return px > 0 ? px : 1.0;
}

// A pixel count within rounding of a whole number is that number.
double WholePixels(double pixels) {
    // Without this, a product such as 2.9999999999999996 would be floored to column 2 instead of
    // 3. The tolerance is 1e-9 pixel for small counts and grows in proportion for large ones.
    const double whole = std::round(pixels);
    return std::abs(pixels - whole) <= 1e-9 * std::max(1.0, std::abs(whole)) ? whole : pixels;
}

}  // namespace

int64_t CDigitalGraphView::IntervalTicks() const { return IntervalTicksOf(Doc()); }

// Each output calls this before its layout, so a missing or negative interval becomes 1 ns, or 10
// ticks, in the document itself.
void CDigitalGraphView::EnsureInterval() {
    CGraphDoc* doc = Doc();
    if (doc != nullptr && IntervalTicks() <= 0) doc->m_traceInterval.SetReal(1e-9);
}

double CDigitalGraphView::PixelsPerTick() const { return PixelsPerTickOf(Doc()); }

CDigitalGraphView::TimeColumns CDigitalGraphView::Columns() const {
    const CGraphDoc* doc = Doc();
    const double px = PixelsPerTickOf(doc);
    const double start = doc != nullptr ? doc->m_traceStartTime : 0.0;
    return {px, WholePixels(px * start), m_nameColumnWidth};
}

int CDigitalGraphView::TimeColumns::Of(double time) const {
    // The time's pixels are snapped before the start is subtracted, and the result is rounded
    // down, also left of the start. With 0.5 pixels per tick, a start of 10 pixels and left at
    // 100, time 31 gives 15.5 - 10 = 5.5, so column 105.
    return left + ClampColumn(std::floor(WholePixels(pixelsPerTick * time) - startPixels));
}

// The inverse of Of: the ticks drawn in column x run from FirstTickAt(x) up to, but not including,
// FirstTickAt(x + 1).
int64_t CDigitalGraphView::TimeColumns::FirstTickAt(int x) const {
    // Columns past the clamped range are never reached.
    if (x > left + kFarColumn) return std::numeric_limits<int64_t>::max();
    // Of never returns less than left - kFarColumn, so every tick qualifies here. Without this
    // exit the search below, which steps back while the column is still reached, would find no
    // boundary.
    if (x <= left - kFarColumn) return std::numeric_limits<int64_t>::min();
    // Within a tick or two of the boundary, then moved onto it.
    const double estimate = std::ceil((x - left + startPixels) / pixelsPerTick);
    // With the scale used in Of's example, x = 105 gives (5 + 10) / 0.5 = 30. Tick 29 falls in
    // column 104 and tick 30 in 105, so both loops leave 30 as it is. They use Of itself, so the
    // answer agrees with what is drawn.
    auto tick = static_cast<int64_t>(std::clamp(estimate, -9e18, 9e18));
    while (Of(static_cast<double>(tick - 1)) >= x) --tick;
    while (Of(static_cast<double>(tick)) < x) ++tick;
    return tick;
}

int CDigitalGraphView::TimeToPixel(double time) const { return Columns().Of(time); }

double CDigitalGraphView::PixelsOf(double ticks) const {
    return WholePixels(PixelsPerTick() * ticks);
}

double CDigitalGraphView::PixelToTime(int x) const {
    CGraphDoc* doc = Doc();
    const double start = doc != nullptr ? doc->m_traceStartTime : 0.0;
    // Neither snapped nor rounded, so the result may be a fraction of a tick, and an x inside the
    // name column gives a time before the start. Use FirstTickAt where the exact tick boundary of
    // a column matters.
    return start + (x - m_nameColumnWidth) / PixelsPerTick();
}

double CDigitalGraphView::SpanTicks() const {
    // Not limited to zero, unlike TraceAreaWidth: a client area narrower than the name column
    // gives a negative span.
    return (ClientRect().Width() - m_nameColumnWidth) / PixelsPerTick();
}

int CDigitalGraphView::TraceAreaWidth() const {
    return std::max(0, ClientRect().Width() - m_nameColumnWidth);
}

int CDigitalGraphView::GetTraceAreaBottom() {
    CGraphDoc* doc = Doc();
    const int legend =
        (doc != nullptr ? DigitalFontHeight(doc->m_textFonts[kLegendFont]) : 16) + 10;
    // The strip is the legend font's height plus 10, or 26 without a document. A 14-pixel font in
    // a client area 400 high gives a strip of 24 and a bottom at 376. Storing the height is why
    // this method, and those that call it, aren't const.
    m_legendHeight = static_cast<int16_t>(legend);
    return ClientRect().bottom - legend;
}

CRect CDigitalGraphView::GetTraceAreaRect() {
    const CRect client = ClientRect();
    return {m_nameColumnWidth, m_traceTop, client.right, GetTraceAreaBottom()};
}

// Reaches down to the client's bottom, readout strip included, where GetTraceAreaRect stops above
// it. The output argument makes no difference.
CRect CDigitalGraphView::GetPlotAreaRect(int) {
    const CRect client = ClientRect();
    return {m_nameColumnWidth, m_traceTop, client.right, client.bottom};
}

double CDigitalGraphView::GetLastTime() const {
    double last = 0;
    if (CCktDoc* circuit = GetCircuitDoc()) {
        // With a circuit its clock decides alone; the traces' last changes are searched only when
        // there is none.
        last = static_cast<double>(circuit->digitalTime);
    } else {
        for (TDigitalSignal* trace : ShownTraces())
            if (const CPortChange* tail = trace->History().GetTail())
                last = std::max(last, static_cast<double>(tail->time));
    }
    return std::max(last, m_savedDataEnd);
}

int CDigitalGraphView::GetLevelDirection(const TDigitalSignal& trace, int64_t value) const {
    // Tested before the inversion, so an unknown value stays unknown under negative logic.
    // Otherwise any nonzero value is high, and negative logic swaps the two: 0 then gives 1.
    if (value < 0) return 0;
    bool high = value != 0;
    if (trace.negativeLogic != 0) high = !high;
    return high ? 1 : -1;
}

// ---- rows ----------------------------------------------------------------------------------

std::vector<TDigitalSignal*> CDigitalGraphView::ShownTraces() const {
    std::vector<TDigitalSignal*> out;
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return out;
    for (int i = 0; i < doc->m_digitalTraces.GetSize(); ++i) {
        auto* trace = dynamic_cast<TDigitalSignal*>(doc->m_digitalTraces.GetElement(i));
        // Elements that aren't digital signals are passed over, as are hidden ones, so an index in
        // the result isn't an index in the document's list.
        if (trace != nullptr && trace->shown != 0) out.push_back(trace);
    }
    return out;
}

int CDigitalGraphView::CountShownTraces() const { return static_cast<int>(ShownTraces().size()); }

int CDigitalGraphView::VisibleRowCount() {
    const int h = std::max(1, m_traceRowHeight);
    // Counts whole rows only: a top of 35, a bottom of 376 and rows of 20 give 341 / 20 = 17.
    return std::max(0, (GetTraceAreaBottom() - m_traceTop) / h);
}

bool CDigitalGraphView::IsRowVisible(int row) {
    // Rows are numbered from 1, and the row's lower edge must fit too, so a row cut by the readout
    // strip counts as not visible. Whether a trace exists in that row isn't checked.
    return row >= m_firstTraceRow &&
           m_traceTop + (row - m_firstTraceRow + 1) * m_traceRowHeight <= GetTraceAreaBottom();
}

int CDigitalGraphView::RowMiddle(int row) const {
    // With the first row at 1, a top of 35 and a height of 20, row 3 has its middle at 35 + 40 +
    // 10 = 85. Rows scrolled off give a y above the top, so test IsRowVisible first.
    return m_traceTop + (row - m_firstTraceRow) * m_traceRowHeight + m_traceRowHeight / 2;
}

// ---- layout --------------------------------------------------------------------------------

void CDigitalGraphView::LayoutTimeWindow(int rowHeight) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    if (doc->m_traceStartTime < 0) doc->m_traceStartTime = 0;
    const double span = SpanTicks();
    doc->m_traceEndTime = static_cast<int64_t>(std::clamp(doc->m_traceStartTime + span, 0.0, 9e18));
    // The span is compared with the whole recording, counted from time 0, not with what is left
    // after the start. If it all fits, the right edge is the data's end and the horizontal bar is
    // emptied.
    const bool fits = span >= doc->m_traceDataEnd;
    if (fits) doc->m_traceEndTime = static_cast<int64_t>(std::max(0.0, doc->m_traceDataEnd));
    if (m_window != nullptr) {
        if (fits) {
            m_hScrollPos = 0;
            m_window->SetScrollBar(true, 0, 0, 0, false);
        } else {
            m_window->SetScrollBar(true, 0, 10000, m_hScrollPos, true);
        }
    }
    // A start at or past the data's end would leave nothing to show, so it goes back to 0.
    if (doc->m_traceStartTime >= doc->m_traceDataEnd) doc->m_traceStartTime = 0;

    const int traces = CountShownTraces();
    const bool tooMany = GetTraceAreaBottom() < m_traceTop + rowHeight * traces;
    if (m_window != nullptr) {
        if (tooMany)
            m_window->SetScrollBar(false, 0, 10000, m_vScrollPos, true);
        else
            m_window->SetScrollBar(false, 0, 0, 0, false);
    }
    // VisibleRowCount reads the member, so the height under test is swapped in for the next line
    // and the drawing's own height put back afterwards.
    const int saved = m_traceRowHeight;
    m_traceRowHeight = std::max(1, rowHeight);
    // Keeps the last page full: 20 traces with 17 visible allow a first row of at most 4, so 9
    // becomes 4. With fewer traces than rows the limit falls below 1 and the outer max holds it at
    // 1.
    m_firstTraceRow = std::max(1, std::min(m_firstTraceRow, traces - VisibleRowCount() + 1));
    m_traceRowHeight = saved;
}

// ---- colours -------------------------------------------------------------------------------

CDigitalGraphView::KeptColors CDigitalGraphView::KeepColors() const {
    // Needs a document; the three outputs return early without one before they call this or
    // RestoreColors.
    CGraphDoc* doc = Doc();
    return {doc->m_backColor, doc->m_axisColor, doc->m_signalNameColor, doc->m_defaultTraceColor,
            doc->m_textColors};
}

void CDigitalGraphView::RestoreColors(const KeptColors& kept) {
    CGraphDoc* doc = Doc();
    doc->m_backColor = kept.back;
    doc->m_axisColor = kept.axis;
    doc->m_signalNameColor = kept.signalName;
    doc->m_defaultTraceColor = kept.defaultTrace;
    doc->m_textColors = kept.text;
}

// ---- the three outputs ---------------------------------------------------------------------

void CDigitalGraphView::DrawDiagram(DrawContext& dc, int mode) {
    // Every part of the picture finds a trace's row by its number: a trace
    // hidden or shown since the last drawing moves the rows below it, so
    // they are numbered before anything is drawn.
    int row = 0;
    for (TDigitalSignal* trace : ShownTraces()) trace->displayPosition = ++row;
    DrawTitle(dc, mode);
    DrawTimeAxis(dc, mode);
    DrawRowLines(dc, mode);
    DrawHashMarks(dc, mode);
    DrawTraceNames(dc, mode);
    DrawTraces(dc, mode);
    DrawTraceTails(dc, mode);
}

void CDigitalGraphView::OnDraw(DrawContext& dc) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    m_valueFontHeight = DigitalFontHeight(doc->m_signalValueFont);
    // A row is twice the value font's height, so the font height must be read first. The minimum
    // of 1 keeps rows from collapsing.
    m_traceRowHeight = std::max(1, 2 * m_valueFontHeight);
    EnsureInterval();
    CCktDoc* circuit = GetCircuitDoc();
    // The circuit's next diagram opens as this one is drawn.
    if (circuit != nullptr) doc->CopyTemplateTo(circuit->GraphSettingsToFill());
    if (circuit != nullptr && circuit->GetCircuitMode() == 0) {
        circuit->MarkBusSignals();
        // The data end follows the run at each paint but never falls below the right edge: a last
        // time of 800 with an edge at 1000 gives 1000. This must come before LayoutTimeWindow,
        // which takes the scroll bar and the right edge from it.
        doc->m_traceDataEnd = std::max(GetLastTime(), static_cast<double>(doc->m_traceEndTime));
        doc->m_traceEndTime = static_cast<int64_t>(std::clamp(doc->m_traceDataEnd, 0.0, 9e18));
    }
    LayoutTimeWindow(m_traceRowHeight);
    // Taken before the output colours are prepared, so the dark green axis and other replacements
    // last only for this drawing and the document gets its own colours back.
    const KeptColors kept = KeepColors();
    PrepareOutputColors(dc, kOutputScreen);
    doc->m_axisColor = kDarkGreen;
    m_axisColorInUse = kDarkGreen;
    FillBackground(dc, kOutputScreen);
    DrawDiagram(dc, kOutputScreen);
    // Drawn after the diagram so that the cursor lies over the traces.
    if (m_feedbackShown != 0) DrawCrosshair(dc);
    DrawLegend(dc, kOutputScreen);
    RestoreColors(kept);
}

CSize CDigitalGraphView::PictureExtents(CSize pixels) const {
    const auto convert = [this](int v) {
        // With a resolution of 100 and 100 percent, 600 pixels give 6000, doubled to 12000, which
        // is 120 mm.
        const double units = static_cast<double>(v) * 1000.0 /
                             std::max<int>(1, m_pictureResolution) * m_picturePercent / 100.0;
        return static_cast<int>(units * 2.0);
    };
    return {convert(pixels.cx), convert(pixels.cy)};
}

void CDigitalGraphView::DrawPicture(DrawContext& dc) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    m_resultsArriving = 0;
    const KeptColors kept = KeepColors();
    // The white ground is set after the colours are kept and before the first inversion call. The
    // second call comes after they are restored, so it works against the document's own
    // background.
    doc->m_backColor = RGB(255, 255, 255);
    doc->InvertColorsMatchingBackground();
    m_valueFontHeight = DigitalFontHeight(doc->m_signalValueFont);
    m_traceRowHeight = std::max(1, 2 * m_valueFontHeight);
    EnsureInterval();
    if (CCktDoc* circuit = GetCircuitDoc()) circuit->MarkBusSignals();
    LayoutTimeWindow(20);
    doc->m_axisColor = kDarkGreen;
    m_axisColorInUse = kDarkGreen;
    DrawDiagram(dc, kOutputPicture);
    RestoreColors(kept);
    doc->InvertColorsMatchingBackground();
}

void CDigitalGraphView::OnCopyPicture() {
    const CRect client = ClientRect();
    // An empty client area still gives a picture of at least one pixel each way.
    const CSize pixels(std::max(1, client.Width()), std::max(1, client.Height()));
    SvgDrawContext dc(pixels);
    dc.SetWindowOrg(client.TopLeft());
    DrawPicture(dc);
    m_lastPictureExtents = PictureExtents(pixels);
    // The raster copy is drawn again in the screen's fonts, so its names
    // and values take the room the diagram measured for them.
    const auto paint = [this, origin = client.TopLeft()](DrawContext& raster) {
        // DrawPicture runs a second time here, on another context, so it must leave the document's
        // colours as it found them or the two copies would differ.
        raster.SetWindowOrg(origin);
        DrawPicture(raster);
    };
    if (!Ui::Get().SetClipboardPaintedPicture(dc.Document(), pixels, paint)) {
        Ui::Get().Beep();
        ShowMessage("ERROR: Cannot access the Clipboard!", MsgButtons::Ok, MsgIcon::Warning);
    }
}

void CDigitalGraphView::OnPrepareDC(DrawContext& dc, const TimingPrintPage& page) {
    dc.SetMapMode(MapMode::Anisotropic);
    // Without a width the mapping mode is set but the extents are left alone.
    if (!page.hasWidth) return;
    dc.SetWindowExt(CSize(1020, 1025));
    // Multiplying before dividing keeps the precision of whole numbers: 1000 * 600 / 96 is 6250,
    // where 600 / 96 taken first would give 6000. So 1020 units cover 6250 printer dots, close to
    // their size on a 96 dpi screen.
    dc.SetViewportExt(CSize(1000 * page.printerDpiX / std::max(1, page.screenDpiX),
                            1000 * page.printerDpiY / std::max(1, page.screenDpiY)));
}

void CDigitalGraphView::OnPrint(DrawContext& dc, const TimingPrintPage& page) {
    CGraphDoc* doc = Doc();
    if (doc == nullptr) return;
    m_resultsArriving = 0;
    // The mapping must be in place before the drawing steps, which work in the same pixel units as
    // on the screen.
    OnPrepareDC(dc, page);
    m_valueFontHeight = DigitalFontHeight(doc->m_signalValueFont);
    m_traceRowHeight = std::max(1, 2 * m_valueFontHeight);
    EnsureInterval();
    if (CCktDoc* circuit = GetCircuitDoc()) circuit->MarkBusSignals();
    LayoutTimeWindow(20);
    const KeptColors kept = KeepColors();
    PrepareOutputColors(dc, kOutputPrinter);
    doc->m_axisColor = kDarkGreen;
    m_axisColorInUse = kDarkGreen;
    DrawDiagram(dc, kOutputPrinter);
    RestoreColors(kept);
}
