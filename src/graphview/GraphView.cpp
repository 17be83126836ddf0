/*
 * Holds the parts of a graph view that do not depend on how plots are drawn: command binding,
 * access to the document and its plots, start-up, and the document's requests for a new layout or
 * repaint. The plots belong to the document; the view keeps its own state for each in a map keyed
 * by the plot's address. Opening a graph and starting a run follow similar paths: activate the
 * shown plots, set the first readouts, set the window title, then scale. Most accessors accept a
 * view without a document and answer with a neutral value.
 */
#include "graphview/GraphView.h"

#include <cstring>

#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "document/CktDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphViewHooks.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

const char* const kGraphSupportAddress = "support@z9irure4.example";

namespace {

// The graph settings command that has no menu entry.
constexpr int kEditSettingsNoMenu = 40459;

// The application-wide last value of "Show/Hide Border", which new views
// start from.
int& LastBorderSetting() {
    // A static inside the function is set up on first use, so views may read it at any time.
    static int border = 0;
    return border;
}

}  // namespace

// ---- plot control bar ---------------------------------------------------------------

CSize CPlotControlBar::CalcDynamicLayout(int length, unsigned mode) {
    // A docked bar has a fixed size, except that a stretched one gets 32767 along the dock
    // direction to fill the row. When floating, length is the new height with LM_LENGTHY and the
    // new width without it. A 200 by 40 bar given length 60 becomes 200 by 60 in the first case
    // and 60 by 40 in the second.
    if ((mode & (LM_HORZDOCK | LM_VERTDOCK)) != 0) {
        if ((mode & LM_STRETCH) != 0)
            return (mode & LM_HORZ) != 0 ? CSize(32767, m_dockedSize.cy)
                                         : CSize(m_dockedSize.cx, 32767);
        return m_dockedSize;
    }
    if ((mode & LM_MRUWIDTH) != 0) return m_floatingSize;
    if ((mode & LM_LENGTHY) != 0) {
        m_floatingSize.cy = length;
        // Carries the floating size over to the docked one when the bar is set to do so.
        if (m_changeDockedSize) m_dockedSize.cy = length;
        return {m_floatingSize.cx, length};
    }
    m_floatingSize.cx = length;
    if (m_changeDockedSize) m_dockedSize.cx = length;
    return {length, m_floatingSize.cy};
}

// ---- life ---------------------------------------------------------------------------

void CGraphView::SetDefaultBorder(int on) { LastBorderSetting() = on; }

CGraphView::CGraphView() {
    // Copied once, so a later change of the default leaves open views as they are.
    m_showBorder = LastBorderSetting();
    AddCommands();
}

void CGraphView::AddCommands() {
    // Turns a state into an updater that sets the check mark. The callers below make and run one
    // at each update, so the state is read afresh and not frozen at binding.
    auto check = [](bool on) { return [on](CCmdUI& ui) { ui.SetCheck(on ? 1 : 0); }; };
    AddCommand(
        ID_USE_VERTICAL_FONT, [this](int) { OnToggleVerticalFont(); },
        [this, check](CCmdUI& ui) { check(OnUpdateToggleVerticalFont())(ui); });
    AddCommand(ID_PRINT_TO_FIT_40378, [this](int) { OnPrintToFit(); });
    AddCommand(
        ID_NEW_PLOT,
        [this](int) {
            // A meta graph's plots are measures, made in their own list.
            if (CGraphDoc* doc = GetGraphDoc(); doc != nullptr && OnUpdateNewPlot()) doc->NewPlot();
        },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateNewPlot()); });
    AddCommand(ID_EDIT_PLOTS, [this](int) { OnEditPlots(); });
    // The menu's settings command and the one without a menu entry both
    // reach the view's own settings, which a chart view replaces.
    AddCommand(ID_EDIT_GRAPH_SETTINGS, [this](int) { EditSettings(); });
    AddCommand(kEditSettingsNoMenu, [this](int) { EditSettings(); });
    AddCommand(
        ID_SCALE_AGAINST_Y_AXIS, [this](int) { OnToggleScaleAgainstYAxis(); },
        [this, check](CCmdUI& ui) { check(OnUpdateScaleAgainstYAxis())(ui); });
    AddCommand(
        ID_CLOSE_CIRCUIT_WINDOWS, [this](int) { OnCloseCircuitWindows(); },
        [this](CCmdUI& ui) { ui.Enable(OnUpdateCloseCircuitWindows()); });
    AddZoomCommands();
    AddToolCommands();
    AddDisplayCommands();
    AddPrintCommands();
}

namespace {
CGraphView* LastClickedView = nullptr;
}  // namespace

CGraphView* CGraphView::LastClicked() { return LastClickedView; }

void CGraphView::NoteClicked() { LastClickedView = this; }

CGraphView::~CGraphView() {
    // The pointer does not own the view, so it must be cleared here or LastClicked would return a
    // destroyed object.
    if (LastClickedView == this) LastClickedView = nullptr;
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // Every pointer naming this view goes, whatever kind registered it: a
    // polar view registers itself as the cartesian one.
    for (CView** slot : {&doc->m_graphView, &doc->m_polarView, &doc->m_smithView, &doc->m_tableView,
                         &doc->m_timingView})
        if (*slot == this) *slot = nullptr;
    // During destruction the derived part is already gone, so this runs CGraphView's own version
    // even if a derived view has another. The document's text fonts become the defaults here.
    LeavingDocument(*doc);
}

void CGraphView::LeavingDocument(CGraphDoc& doc) { doc.KeepTextFontsAsDefaults(); }

void CGraphView::OnSize(int width, int height) { m_fixedRect = CRect(0, 0, width, height); }

// ---- accessors ----------------------------------------------------------------------

CGraphDoc* CGraphView::GetGraphDoc() const { return dynamic_cast<CGraphDoc*>(GetDocument()); }

int CGraphView::GetPlotCount() const {
    // -1 means no document, while 0 is a document without plots. Loops over the count have to
    // allow for the negative value.
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->GetSignalCount() : -1;
}

TSignal* CGraphView::GetPlot(int index) const {
    CGraphDoc* doc = GetGraphDoc();
    // Out-of-range positions give null, so a caller may pass on a failed search result such as -1
    // without testing it.
    if (doc == nullptr || index < 0 || index >= doc->GetSignalCount()) return nullptr;
    return doc->GetSignalAt(index);
}

TSignal* CGraphView::GetIndexSignal() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? GetPlot(doc->FindIndexSignalPos()) : nullptr;
}

int CGraphView::GetActivePlotIndex() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->m_activePlot : -1;
}

TSignal* CGraphView::FindShownPlot(int n, int& position) const {
    // Starts at -1 because n counts shown plots from 0, whereas position refers to the full list.
    // If the first and third of three plots are shown, n = 1 gives position 2. A negative n, or
    // one past the last shown plot, gives null and position -1.
    int count = -1;
    for (int i = 0; i < std::max(0, GetPlotCount()); ++i) {
        TSignal* s = GetPlot(i);
        if (s == nullptr || !s->IsShown()) continue;
        if (++count == n) {
            position = i;
            return s;
        }
    }
    position = -1;
    return nullptr;
}

int32_t CGraphView::GetDisplayPointCount() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->GetDisplayPointCount() : 0;
}

std::string CGraphView::GetGraphTitle() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->m_graphTitle : std::string();
}
std::string CGraphView::GetXAxisLabel() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->m_xAxisLabel : std::string();
}
std::string CGraphView::GetYAxisLabel() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->m_yAxisLabel : std::string();
}
void CGraphView::SetGraphTitle(const std::string& text) {
    if (CGraphDoc* doc = GetGraphDoc()) doc->m_graphTitle = text;
}
void CGraphView::SetXAxisLabel(const std::string& text) {
    if (CGraphDoc* doc = GetGraphDoc()) doc->m_xAxisLabel = text;
}
void CGraphView::SetYAxisLabel(const std::string& text) {
    if (CGraphDoc* doc = GetGraphDoc()) doc->m_yAxisLabel = text;
}

std::string CGraphView::GetIndexUnits() const {
    TSignal* index = GetIndexSignal();
    return index != nullptr ? index->GetUnits() : std::string();
}

std::string CGraphView::GetActivePlotUnits() const {
    CGraphDoc* doc = GetGraphDoc();
    TSignal* active = doc != nullptr ? doc->GetActivePlot() : nullptr;
    return active != nullptr ? active->GetUnits() : std::string();
}

int CGraphView::GetYMinPixel(int plotIndex, int mode) {
    // These four use the extremes of the data, not the axis limits, so the pixel may lie away from
    // the axis end after zooming.
    return YToPixel(plotIndex, m_yDataMin, mode);
}
int CGraphView::GetYMaxPixel(int plotIndex, int mode) {
    return YToPixel(plotIndex, m_yDataMax, mode);
}
int CGraphView::GetXMinPixel(int mode) { return XToPixel(m_xDataMin, mode); }
int CGraphView::GetXMaxPixel(int mode) { return XToPixel(m_xDataMax, mode); }

void CGraphView::EditSettings() {
    if (CGraphDoc* doc = GetGraphDoc()) doc->EditSettingsSheet();
}

COLORREF CGraphView::GetBackgroundColor(const DrawContext& dc, int) const {
    // Paper is white whatever colour the document has for the screen.
    if (dc.IsPrinting()) return RGB(255, 255, 255);
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr ? doc->m_backColor : 0;
}

COLORREF CGraphView::ContrastColor(COLORREF color, int mode) {
    if (mode == kOutputPrinter) return 0;
    auto mid = [](uint8_t c) { return c >= 100 && c <= 150; };
    // The inverse of a middle grey is nearly the same grey: 128 gives 127 and would not show. When
    // all three parts lie from 100 to 150, black is returned instead. One part outside is enough
    // for the plain inverse, so (200, 120, 120) gives (55, 135, 135).
    if (mid(GetRValue(color)) && mid(GetGValue(color)) && mid(GetBValue(color))) return 0;
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

// The first request for a plot creates its entry with default values. Do not keep the reference
// across Relayout, which copies the entries into a new map and drops the old one.
PlotViewState& CGraphView::PlotState(const TSignal* plot) { return m_plotStates[plot]; }

TSignal* CGraphView::SignalOf(int plotIndex) const { return GetPlot(plotIndex); }

CCktDoc* CGraphView::GetCircuitDoc() const {
    CGraphDoc* doc = GetGraphDoc();
    CSimulationResult* result = doc != nullptr ? doc->GetSimulationResult() : nullptr;
    if (result == nullptr) return nullptr;
    // The circuit named by the result is preferred over the document's own. Without a result the
    // answer is null, even if the document has a circuit.
    if (CCktDoc* circuit = result->GetCircuitDoc()) return circuit;
    return doc->GetCircuitDoc();
}

CDocument* CGraphView::GetNetlistDoc() const {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr || doc->GetSimulationResult() == nullptr) return nullptr;
    return doc->GetNetlistDoc();
}

// ---- initial update and the start of a run --------------------------------------------

void CGraphView::ActivateShownPlots() {
    // Callers must have checked that there is a document, since it is used here without a test.
    CGraphDoc* doc = GetGraphDoc();
    doc->m_graphView = this;
    TSignal* index = GetIndexSignal();
    for (TSignal* s : doc->GetSignals()) {
        // Each plot that passes is made active in turn, so the last one in the list stays active.
        // The index signal is left out because the others are drawn against it. With grouped
        // families, plots that have an index suffix are skipped as well.
        if (s == nullptr || !s->IsShown() || s == index) continue;
        if (doc->m_groupFamilies != 0 && !s->HasNoIndexSuffix()) continue;
        doc->SetActivePlot(s);
        m_hasActivePlot = 1;
    }
}

void CGraphView::ReadoutFirstValues(bool secondCursor, bool imaginary) {
    CGraphDoc* doc = GetGraphDoc();
    // NaN stands for no position, as any ordinary number, 0 included, could be a real X value.
    m_readoutX = std::numeric_limits<double>::quiet_NaN();
    for (TSignal* s : doc->GetSignals()) {
        if (s == nullptr) continue;
        PlotViewState& state = PlotState(s);
        if (s->GetCount() < 1) {
            // No point yet: no value, not the one the plot had before.
            state.readout = kSignalNoValue;
            continue;
        }
        state.readout = s->GetReal(0);
        // There is one second-cursor value for all plots, so the last plot with points sets it.
        if (secondCursor) m_cursorY[1] = state.readout;
        // Plots without imaginary data keep their earlier imaginary readout.
        if (imaginary && s->GetImagCount() > 0) state.readoutImag = s->GetImag(0);
    }
}

void CGraphView::OnInitialUpdate() {
    GetNetlistDoc();
    GetCircuitDoc();
    m_pictureResolution = 100;
    CGraphDoc* doc = GetGraphDoc();
    if (doc != nullptr) {
        ActivateShownPlots();
        ReadoutFirstValues(true, false);
    }
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    // While the application holds a pending title, the window title is set empty instead of to the
    // document's title.
    const bool pendingTitle = app != nullptr && !app->m_strPendingTitle.empty();
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowTitle(!pendingTitle && doc != nullptr ? doc->GetTitle() : std::string());
    // The extremes are brought up to date before scaling, which is skipped for a document without
    // signals.
    ComputeDataExtremes();
    if (doc != nullptr && doc->GetSignalCount() > 0) ScaleAllToFit();
}

// Much like the initial update, but the second cursor stays where it was, imaginary readouts are
// filled too, and scaling is done whether or not there are signals yet.
void CGraphView::PrepareForRun() {
    m_pictureResolution = 100;
    if (GetGraphDoc() != nullptr) {
        ActivateShownPlots();
        ReadoutFirstValues(false, true);
    }
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    const bool pendingTitle = app != nullptr && !app->m_strPendingTitle.empty();
    if (CFrameWnd* frame = GetParentFrame()) {
        CGraphDoc* doc = GetGraphDoc();
        frame->SetWindowTitle(!pendingTitle && doc != nullptr ? doc->GetTitle() : std::string());
    }
    // Cleared before the scaling call, so whatever that call does to the flag remains.
    m_scaledForRun = 0;
    ScaleAllToFit();
}

void CGraphView::UpdateDataRange() { ComputeDataExtremes(); }

void CGraphView::OnDraw(DrawContext& dc) {
    // Asked twice for what the layout leaves in the view (legend height,
    // digital band), as every painting does.
    GetPlotAreaRect(0);
    GetPlotAreaRect(0);
    DrawPlots(dc, kOutputScreen);
}

// ---- printing -----------------------------------------------------------------------

bool CGraphView::OnPreparePrinting() {
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (app != nullptr) app->GetPrinterInfo(false);
    // Printing goes ahead even when there is no application object to ask for printer data.
    return true;
}

void CGraphView::OnEndPrinting() {}

// ---- small commands -----------------------------------------------------------------

void CGraphView::OnToggleVerticalFont() {
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    doc->m_verticalYText = doc->m_verticalYText != 0 ? 0 : 1;
    if (m_window != nullptr) m_window->Invalidate(true);
}

bool CGraphView::OnUpdateToggleVerticalFont() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_verticalYText != 0;
}

bool CGraphView::OnUpdateNewPlot() const {
    CGraphDoc* doc = GetGraphDoc();
    // True without a document as well, so the entry stays enabled then; the command itself tests
    // for the document again.
    return doc == nullptr || doc->m_graphKind != kGraphMeta;
}

bool CGraphView::OnUpdateScaleActivePlot() const {
    CGraphDoc* doc = GetGraphDoc();
    return doc != nullptr && doc->m_autoAxisLimits != 0;
}

// ---- drawing failures ---------------------------------------------------------------

bool CGraphView::HasReported(DrawFailure failure) const {
    // One bit for each kind of failure, at the position of its enum value: value 1 is tested with
    // mask 2.
    return (m_reported & (1u << static_cast<unsigned>(failure))) != 0;
}

void CGraphView::ReportDrawFailure(DrawFailure failure) {
    if (HasReported(failure)) return;
    // Painting repeats, and so would a failure in it, so each kind is logged once per view. The
    // bit is set before logging so that a repaint caused by the logging cannot report it again.
    m_reported |= 1u << static_cast<unsigned>(failure);
    const char* text = failure == DrawFailure::PlotSetup
                           ? "Problem at beginning of Draw Plots.  Please notify "
                       : failure == DrawFailure::PlotLoop
                           ? "Problem in main loop of Draw Plots.  Please notify "
                           : "Problem in main loop of CGraphView::DrawTextFields.  Please notify ";
    GraphViewHooks::Get().LogDrawFailure(std::string(text) + kGraphSupportAddress);
}

// ---- the document's requests ----------------------------------------------------------

void CGraphView::CheckRange() {
    ComputeDataExtremes();
    ExpandYRange();
}

bool CGraphView::GetCurrentYRange(double& top, double& bottom) const {
    // Both limits at 0 mean that no range has been set; the arguments are then left untouched. A
    // range such as 0 to 5 is valid, since one zero alone is not rejected.
    if (m_yTop == 0 && m_yBottom == 0) return false;
    top = m_yTop;
    bottom = m_yBottom;
    return true;
}

bool CGraphView::GetCurrentXRange(double& left, double& right) const {
    if (m_xLeft == 0 && m_xRight == 0) return false;
    left = m_xLeft;
    right = m_xRight;
    return true;
}

void CGraphView::Relayout() {
    // Plots that left the list take their view state with them.
    CGraphDoc* doc = GetGraphDoc();
    if (doc == nullptr) return;
    // Old keys are looked up but not dereferenced, so entries of deleted plots do no harm here.
    // They must go, though: a new plot may be created at the same address and would otherwise
    // inherit the old one's state.
    std::unordered_map<const TSignal*, PlotViewState> kept;
    for (TSignal* s : doc->GetSignals())
        if (auto it = m_plotStates.find(s); s != nullptr && it != m_plotStates.end())
            kept.emplace(s, it->second);
    m_plotStates.swap(kept);
    // The set of plots may have changed, so the extremes are marked as out of date before the
    // repaint is requested.
    m_extremesStale = 1;
    if (m_window != nullptr) m_window->Invalidate(true);
}

void CGraphView::Redraw() {
    // Repaints with the present layout; unlike Relayout it keeps the plot states and does not mark
    // the extremes.
    if (m_window != nullptr) m_window->Invalidate(true);
}
