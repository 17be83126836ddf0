/*
 * Keeps a schematic view in step with its document, its window and the program around it:
 * activation, timers, zoom and scrolling, idle work, the frame menu and repaint requests. The zoom
 * is stored in the document and the scroll position in the view; scrolling and invalidation are
 * both worked out from the two. Scroll commands end in OnScrollBy, which limits the position and
 * moves the window's contents. Timer ticks only mark an autosave as due, and the idle pass starts
 * it once no edit is in progress. The window or the document may be absent, so methods test for
 * them before use.
 */
#include "editor/CktView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Settings.h"
#include "document/CktDoc.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "editor/SchematicSettings.h"
#include "engine/SimIF.h"
#include "model/DrawRoutines.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "platform/RecordingDrawContext.h"

// One instance shared by all views, created on the first call.
EditorGlobals& Editor() {
    static EditorGlobals globals;
    return globals;
}

namespace {

// Answers while no host is installed, so CktViewHost::Get has an object to return at any time.
CktViewHost g_standInHost;
CktViewHost* g_host = nullptr;

// Cuts toward zero, so -0.5 becomes 0. Code that wants the nearest whole number adds or subtracts
// 0.5 first.
int Trunc(double v) { return static_cast<int>(v); }

// True for an empty circuit as well; elements that are not parts are passed over.
bool HasNoSimulatedPart(CCktDoc& doc) {
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part != nullptr && part->GetBehavior() != nullptr) return false;
    }
    return true;
}

}  // namespace

CktViewHost& CktViewHost::Get() { return g_host != nullptr ? *g_host : g_standInHost; }

CktViewHost* CktViewHost::Install(CktViewHost* host) {
    CktViewHost* previous = g_host;
    g_host = host;
    return previous;
}

CCktView::CCktView() {
    m_borderLabelStep = 10 * kGridUnit;
    // 1.5 grid units of 96 make a border width of 144.
    m_borderWidth = static_cast<int>(std::lround(1.5 * kGridUnit));
    RegisterPlacementCommands();
    RegisterTurnCommands();
    RegisterClipboardCommands();
    RegisterViewCommands();
}

// The host and the editor globals hold plain pointers to this view and its document. They are
// cleared only where they still point here, so another view that has since become active keeps its
// place.
CCktView::~CCktView() {
    CktViewHost& host = CktViewHost::Get();
    if (host.ActiveSchematicView() == this) host.SetActiveSchematicView(nullptr);
    if (GetDocument() != nullptr && Editor().currentCircuit == GetDocument())
        Editor().currentCircuit = nullptr;
}

// Narrows the base class's document to the circuit type; null when there is no document or it is
// of another kind.
CCktDoc* CCktView::GetDocument() const { return dynamic_cast<CCktDoc*>(CView::GetDocument()); }

// ---- life -------------------------------------------------------------------------

void CCktView::OnInitialUpdate() {
    m_pictureScaleNum = 100;
    UpdateScrollSizes();
    CView::OnInitialUpdate();
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    m_drawMode = 0;
    SchematicView().dragInProgress = false;
    // State 4 is the resting state: arrow keys scroll and a due autosave may start only in it.
    doc->editorState = 4;
    if (doc->wiringOutOfDate) UpdateWires(true);
    Timers& timers = Timers::Get();
    timers.SetTimer(*this, kAutosaveTimer, CktViewHost::Get().AutosavePeriodMs());
    // The id remembered is that of the 200 ms timer, so OnTimer marks the first autosave as due
    // shortly after opening. That tick then starts the regular timer anew and remembers it
    // instead.
    m_nAutosaveTimer = timers.SetTimer(*this, kFirstAutosaveTimer, 200);
    m_pSelection = nullptr;
}

void CCktView::OnUpdate(CView*, long hint) {
    if (hint == 0) InvalidateAll();
}

void CCktView::OnActivateView(bool activate) {
    CCktDoc* doc = GetDocument();
    CktViewHost& host = CktViewHost::Get();
    if (activate) {
        if (doc != nullptr) {
            // New parts take their symbols in the style the circuit worked
            // in was set to, and new circuits start from it.
            SymbolStyle = doc->m_symbolClass;
            if (AppSettings* settings = host.Settings())
                settings->circuit.SYMBOL_CLASS = doc->m_symbolClass;
        }
        // Activating the view that is already active leaves the current circuit and the grid step
        // alone, though the host is still notified below.
        if (host.ActiveSchematicView() != this && doc != nullptr) {
            Editor().currentCircuit = doc;
            Editor().gridStep = static_cast<int16_t>(doc->m_gridSpacing);
            host.SetActiveSchematicView(this);
        }
        host.OnSchematicActivated(*this, true);
        UpdateModeMenu(false);
        return;
    }
    host.OnSchematicActivated(*this, false);
    // Another view may have registered itself before this one is told it lost activation; its
    // entry must stay.
    if (host.ActiveSchematicView() == this) host.SetActiveSchematicView(nullptr);
}

void CCktView::OnSize() { UpdateScrollSizes(); }

void CCktView::OnTimer(unsigned id) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    Timers& timers = Timers::Get();
    if (id == kStepTimer) {
        // The step timer works as a one-shot: it is stopped first and set again only after the
        // step is done, so slow steps cannot pile up ticks.
        timers.KillTimer(*this, kStepTimer);
        m_nStepTimer = 0;
        // Only a circuit the workbench simulates itself steps here.
        if (doc->IsPureDigital() || HasNoSimulatedPart(*doc)) {
            if (doc->digitalRunMode == 0) return;
            doc->StepDigitalSim();
            // The run mode is read again here, so a change made during the step counts. Mode 1
            // runs on after 1 ms, mode 2 after 750 ms, and another nonzero mode makes this one
            // step and stops.
            if (doc->digitalRunMode == 1) m_nStepTimer = timers.SetTimer(*this, kStepTimer, 1);
            if (doc->digitalRunMode == 2) m_nStepTimer = timers.SetTimer(*this, kStepTimer, 750);
        }
        return;
    }
    // The remembered id is 0 until a timer is set, and 0 must not match.
    if (id == m_nAutosaveTimer && id != 0) {
        // The first check's timer has done its work; left running it would
        // only wake the program five times a second for nothing.
        if (id == kFirstAutosaveTimer) timers.KillTimer(*this, kFirstAutosaveTimer);
        // Only a mark: IdleAutoScroll does the saving later, so a tick in the middle of a drag
        // does not save a half-finished edit.
        doc->m_autosaveDue = true;
        m_nAutosaveTimer =
            timers.SetTimer(*this, kAutosaveTimer, CktViewHost::Get().AutosavePeriodMs());
    }
}

// Returns 0 when there is no document, the session belongs to another circuit or the session is
// still running. Otherwise it returns 1, even when the series had no run left.
int CCktView::OnRunNext() {
    CCktDoc* doc = GetDocument();
    CktViewHost& host = CktViewHost::Get();
    if (doc == nullptr || !host.IsSessionCircuit(*doc)) return 0;
    if (host.IsSessionActive()) {
        // Called once when the session ends, instead of posting again and
        // again while it runs.
        host.WhenSessionEnds([this] { OnRunNext(); });
        return 0;
    }
    const int next = host.NextRunOfSeries(*doc);
    // A negative number means the series has no further run.
    if (next >= 0 && doc->GetSimIF() != nullptr)
        doc->GetSimIF()->RunInteractive(static_cast<int16_t>(next));
    return 1;
}

// ---- coordinates --------------------------------------------------------------------

double CCktView::GetScale() const {
    // The scale is in pixels per logical unit. The fallback of 0.125 times the scroll factor of 8
    // gives one pixel per scroll unit.
    const CCktDoc* doc = GetDocument();
    return doc != nullptr ? doc->m_zoomFactor : 0.125;
}

void CCktView::SetScale(double scale) {
    // The limits come to 0.0078125 and 1 pixel per logical unit, or 1/16 to 8 pixels per scroll
    // unit. The page and line sizes depend on the scale, so they are computed again below.
    scale = std::clamp(scale, 0.0625 / kScrollFactor, 8 / kScrollFactor);
    if (CCktDoc* doc = GetDocument()) doc->m_zoomFactor = scale;
    SchematicView().zoom = scale;
    UpdateScrollSizes();
}

CRect CCktView::ClientLogicalRect(const DrawContext& dc) const {
    const CSize client = m_window != nullptr ? m_window->GetClientSize() : CSize{0, 0};
    CRect r = dc.DPtoLP(CRect(0, 0, client.cx, client.cy));
    // A mapping may turn an axis round; the callers compare against left, right, top and bottom
    // and need them in order.
    r.NormalizeRect();
    return r;
}

CPoint CCktView::ClampToClient(const DrawContext& dc, int32_t x, int32_t y, bool snap) const {
    const CRect r = ClientLogicalRect(dc);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    x = std::clamp(x, r.left, std::max(r.left, r.right));
    y = std::clamp(y, r.top, std::max(r.top, r.bottom));
    if (snap) {
        const CCktDoc* doc = GetDocument();
        const int step = doc != nullptr && doc->m_gridSpacing > 0 ? doc->m_gridSpacing : 96;
        x = step * Trunc(static_cast<double>(x) / step + 0.5);
        y = step * Trunc(static_cast<double>(y) / step + 0.5);
        // Rounding can carry the point just out of view, so it goes back one step. With a step of
        // 96 and a right edge of 1020, x = 1020 rounds to 1056 and returns to 960.
        if (y > r.bottom) y -= step;
        if (y < r.top) y += step;
        if (x > r.right) x -= step;
        if (x < r.left) x += step;
    }
    return {std::clamp(x, 0, kPageExtent), std::clamp(y, 0, kPageExtent)};
}

// Clamps to the sheet before rounding, so the value is not negative and adding 0.5 gives the
// nearest grid line. At a step of 96 the far edge, 80000, becomes 79968.
CPoint CCktView::SnapToPage(int32_t x, int32_t y) const {
    const CCktDoc* doc = GetDocument();
    const int step = doc != nullptr && doc->m_gridSpacing > 0 ? doc->m_gridSpacing : 96;
    auto snap = [step](int32_t v) {
        v = std::clamp(v, 0, kPageExtent);
        return step * Trunc(static_cast<double>(v) / step + 0.5);
    };
    return {snap(x), snap(y)};
}

CPoint CCktView::SnapToGrid(int32_t x, int32_t y) const {
    const CCktDoc* doc = GetDocument();
    const int step = doc != nullptr && doc->m_gridSpacing > 0 ? doc->m_gridSpacing : 96;
    auto snap = [step](int32_t v) {
        const double q = static_cast<double>(v) / step;
        return step * Trunc(v >= 1 ? q + 0.5 : q - 0.5);
    };
    return {snap(x), snap(y)};
}

void CCktView::UpdateScrollSizes() {
    const double scale = GetScale();
    const CSize client = m_window != nullptr ? m_window->GetClientSize() : CSize{0, 0};
    m_totalSize = {kPageScrollUnits, kPageScrollUnits};
    // The part of the sheet the window shows, in scroll units: 800 pixels at scale 0.125 show 800
    // units.
    const int cx = Trunc(client.cx / (scale * kScrollFactor));
    const int cy = Trunc(client.cy / (scale * kScrollFactor));
    // A page is nine tenths of the visible part, so some of the old view remains after paging, and
    // a line is one tenth: 720 and 80 for 800 units. The minimum of 1 keeps scrolling possible in
    // a tiny window.
    m_pageSize = {std::max(1, cx * 9 / 10), std::max(1, cy * 9 / 10)};
    m_lineSize = {cx / 10 > 1 ? cx / 10 : 1, cy / 10 > 1 ? cy / 10 : 1};
    m_scrollPos.x = std::clamp(m_scrollPos.x, 0, std::max(0, m_totalSize.cx - 1));
    m_scrollPos.y = std::clamp(m_scrollPos.y, 0, std::max(0, m_totalSize.cy - 1));
    if (m_window != nullptr) {
        // Times 10/9 turns the page size back into the visible size, 720 into 800, which the
        // scroll bars are given.
        m_window->SetScrollBars(m_totalSize, {m_pageSize.cx * 10 / 9, m_pageSize.cy * 10 / 9},
                                m_scrollPos);
    }
}

void CCktView::ScrollToPosition(int32_t x, int32_t y) {
    x = std::clamp(x, 0, std::max(0, m_totalSize.cx - 1));
    y = std::clamp(y, 0, std::max(0, m_totalSize.cy - 1));
    // Goes through OnScrollBy, whose limit is tighter: with 800 units visible, a request for 9999
    // stops at 9200.
    OnScrollBy(CSize(x - m_scrollPos.x, y - m_scrollPos.y));
}

bool CCktView::OnScrollBy(CSize delta) {
    // The furthest position still fills the window with the sheet: 10000 less 800 visible units is
    // 9200. When more than the whole sheet is visible the limit is 0.
    const int maxX = std::max(0, m_totalSize.cx - m_pageSize.cx * 10 / 9);
    const int maxY = std::max(0, m_totalSize.cy - m_pageSize.cy * 10 / 9);
    const CPoint old = m_scrollPos;
    const CPoint now(std::clamp(old.x + delta.cx, 0, std::max(0, maxX)),
                     std::clamp(old.y + delta.cy, 0, std::max(0, maxY)));
    // False tells the caller that the view was already at the limit and nothing moved.
    if (now == old) return false;
    m_scrollPos = now;
    const double f = kScrollFactor * GetScale();
    // Both positions are cut to pixels before subtracting, so rounding does not add up over many
    // small scrolls. At half a pixel per unit, going from 0 to 1 to 2 moves 0 and then -1 pixels;
    // cutting the differences instead would move nothing.
    const int dx = Trunc(old.x * f) - Trunc(now.x * f);
    const int dy = Trunc(old.y * f) - Trunc(now.y * f);
    if (m_window != nullptr) {
        CRect fixed;
        const CCktDoc* doc = GetDocument();
        if (doc != nullptr && doc->m_showBorder != 0) {
            // The border band stays where it is while the drawing moves.
            const CSize client = m_window->GetClientSize();
            const int band = kGridUnit / 5;
            if (dy != 0) fixed = CRect(0, 0, client.cx, band);
            if (dx != 0) fixed = CRect(0, 0, band, client.cy);
        }
        m_window->ScrollContents(dx, dy, fixed);
        m_window->SetScrollBars(m_totalSize, {m_pageSize.cx * 10 / 9, m_pageSize.cy * 10 / 9},
                                m_scrollPos);
    }
    return true;
}

// Turns a scroll-bar code into a distance in scroll units along one axis. OnScrollBy applies the
// limits, so kBottom may ask for more than is left. An unknown code does nothing.
void CCktView::ScrollBy(bool horizontal, int code, int thumb) {
    const int line = horizontal ? m_lineSize.cx : m_lineSize.cy;
    const int page = horizontal ? m_pageSize.cx : m_pageSize.cy;
    const int pos = horizontal ? m_scrollPos.x : m_scrollPos.y;
    const int total = horizontal ? m_totalSize.cx : m_totalSize.cy;
    int d = 0;
    switch (code) {
        case kLineUp:
            d = -line;
            break;
        case kLineDown:
            d = line;
            break;
        case kPageUp:
            d = -page;
            break;
        case kPageDown:
            d = page;
            break;
        case kThumbPosition:
        case kThumbTrack:
            d = thumb - pos;
            break;
        case kTop:
            d = -pos;
            break;
        case kBottom:
            d = total - pos;
            break;
        default:
            return;
    }
    OnScrollBy(horizontal ? CSize(d, 0) : CSize(0, d));
}

void CCktView::OnHScroll(int code, int thumb) { ScrollBy(true, code, thumb); }
void CCktView::OnVScroll(int code, int thumb) { ScrollBy(false, code, thumb); }

void CCktView::OnKeyDown(int key) {
    const CCktDoc* doc = GetDocument();
    // During an edit the arrow keys do not scroll.
    if (doc == nullptr || doc->editorState != 4) return;
    // Virtual-key codes of the arrows.
    switch (key) {
        case 0x25:
            OnHScroll(kLineUp);
            break;
        case 0x27:
            OnHScroll(kLineDown);
            break;
        case 0x26:
            OnVScroll(kLineUp);
            break;
        case 0x28:
            OnVScroll(kLineDown);
            break;
        default:
            break;
    }
}

bool CCktView::OnMouseWheel(int delta, unsigned flags, CPoint device) {
    if (m_window != nullptr) {
        const CSize client = m_window->GetClientSize();
        const int band = Trunc(m_borderWidth / GetScale());
        m_window->InvalidateDeviceRect(CRect(0, 0, client.cx, band), true);
    }
    // Whole notches only: a delta smaller than 120 gives 0 and neither scrolls nor zooms.
    const int lines = delta / 120;
    if (lines == 0) return false;
    if ((flags & kKeyControl) != 0) {
        // A held Ctrl never scrolls: each notch is one magnifier step, in
        // when the wheel turns away from the user, out towards.
        DrawContext* dc = GetDrawContext();
        if (dc == nullptr) return false;
        // Mapped once, before the loop, because a magnifier step changes the mapping; the logical
        // point remains the one under the mouse at the start. A delta of -240 makes two steps out
        // around it.
        const CPoint at = dc->DPtoLP(device);
        for (int k = 0; k < std::abs(lines); ++k) MagnifyAt(at, lines > 0 ? 0 : kKeyControl);
        return true;
    }
    // A positive delta scrolls toward the top, three lines a notch.
    return OnScrollBy(CSize(0, -lines * 3 * m_lineSize.cy));
}

void CCktView::AutoScrollNearEdge(int32_t x, int32_t y, int32_t visLeft, int32_t visTop,
                                  int32_t visRight, int32_t visBottom) {
    m_bAutoScrolled = 0;
    // Steps are paced by the clock instead of a sleep: the caller comes
    // back on every idle pass and mouse move, and one step per 100 ms runs.
    const long long now = m_window != nullptr ? m_window->NowMs() : 0;
    // The time is noted only when a step was made, and its start value lies far in the past, so
    // the first step is not held back. Without a window there is no clock and no pacing.
    if (m_window != nullptr && now - m_lastAutoScrollMs < kAutoScrollPaceMs) return;
    const double far = kPageExtent - 2.0 * kGridUnit * GetScale();
    // At most one step along each axis in a call; a point beyond a corner scrolls both. The tests
    // on the visible edges stop the scrolling at the ends of the sheet.
    if (x < visLeft && visLeft > 0) {
        OnHScroll(kLineUp);
        m_bAutoScrolled = 1;
    } else if (x > visRight && visRight < far) {
        OnHScroll(kLineDown);
        m_bAutoScrolled = 1;
    }
    if (y < visTop && visTop > 0) {
        OnVScroll(kLineUp);
        m_bAutoScrolled = 1;
    } else if (y > visBottom && visBottom < far) {
        OnVScroll(kLineDown);
        m_bAutoScrolled = 1;
    }
    if (m_bAutoScrolled != 0) m_lastAutoScrollMs = now;
}

// Carries on a drag whose pointer rests outside the window, where no mouse moves need arrive.
// Returns true only when the drag step reports a nonzero result; starting an autosave still
// returns false.
bool CCktView::IdleAutoScroll() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || m_window == nullptr) return false;
    // At rest only the mapping is needed: no surface is opened, so an idle
    // view draws nothing and wakes nothing.
    std::unique_ptr<RecordingDrawContext> mapping;
    DrawContext* dc = nullptr;
    if (doc->editorState == 4) {
        const CSize client = m_window->GetClientSize();
        mapping = std::make_unique<RecordingDrawContext>(CSize(client.cx, client.cy));
        OnPrepareDC(*mapping);
        dc = mapping.get();
    } else {
        dc = GetDrawContext();
    }
    if (dc == nullptr) return false;
    Editor().abortFlag = false;
    const CRect client = ClientLogicalRect(*dc);
    const CPoint raw = dc->DPtoLP(m_window->GetCursorPos());
    // The cursor point keeps the true position, while the anchor and the drag steps use the one
    // held inside the visible area.
    doc->SetCursorPoint(raw.x, raw.y);
    const CPoint clamped = ClampToClient(*dc, raw.x, raw.y, false);
    doc->SetAnchorPoint(clamped.x, clamped.y);
    CktViewHost::Get().ClearKeepVerticesWithPins();
    const bool outside =
        raw.x < client.left || raw.x > client.right || raw.y < client.top || raw.y > client.bottom;
    switch (doc->editorState) {
        case 2:
            return outside && WireStep(*dc, clamped) != 0;
        case 3:
        case 5:
            // States 3 and 5 share the move step; state 5 passes false for its record argument.
            return outside && MoveStep(*dc, clamped, doc->editorState != 5) != 0;
        case 10:
            return outside && PartTextDragStep(*dc, clamped, true) != 0;
        case 6:
            return outside && SelectRectStep(*dc, clamped) != 0;
        case 7:
            return outside && TextBoxStep(*dc, clamped) != 0;
        default:
            break;
    }
    // The mark is cleared before the save starts, so one tick makes one save. While autosave is
    // switched off the mark stays, and the save follows once it is switched on.
    if (doc->editorState == 4 && doc->m_autosaveDue && CktViewHost::Get().UseAutosave()) {
        doc->m_autosaveDue = false;
        doc->StartAutosave();
    }
    return false;
}

// ---- menus and status ---------------------------------------------------------------

void CCktView::ShowStatusText(const std::string& text) {
    if (m_window != nullptr) m_window->ShowStatusText(text);
}

void CCktView::UpdateModeMenu(bool redraw) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    Editor().currentCircuit = doc;
    int menu = 0;
    // A circuit without a simulation interface gets the menu of mode 2.
    const int mode = doc->GetSimIF() != nullptr ? doc->GetCircuitMode() : 2;
    if (mode == 2) menu = 716;
    if (mode == 1) menu = 708;
    if (mode == 0) menu = 707;
    CktViewHost& host = CktViewHost::Get();
    // The parts trees are rebuilt only when the menu really changes. With the same menu, the frame
    // is touched only if a redraw was asked for.
    if (menu != host.CurrentCircuitMenu()) {
        host.SetCurrentCircuitMenu(menu);
        host.SetActiveSchematicView(this);
        if (m_window != nullptr) m_window->SetFrameMenu(menu, redraw);
        host.RebuildPartsTrees();
    } else if (redraw && m_window != nullptr) {
        m_window->SetFrameMenu(menu, true);
    }
}

// ---- the view link ------------------------------------------------------------------

void CCktView::InvalidateDeviceRect(const CRect& rect, bool erase) {
    if (m_window != nullptr) m_window->InvalidateDeviceRect(rect, erase);
}

const DrawContext& CCktView::InvalidationMapping() {
    // The drawing context would make the window expect drawing anywhere on
    // it; the mapping alone needs none. It is made again only when the zoom,
    // the scroll or the border moved it.
    const CCktDoc* doc = GetDocument();
    // A hidden border counts as -1, so showing or hiding it changes the key and the mapping is
    // made anew. The returned reference holds only until a later call replaces the mapping.
    const InvalidationKey key{GetScale(), m_scrollPos,
                              doc != nullptr && doc->m_showBorder != 0 ? m_borderWidth : -1};
    if (m_invalidationMapping == nullptr || !(key == m_invalidationKey)) {
        m_invalidationMapping = std::make_unique<RecordingDrawContext>();
        OnPrepareDC(*m_invalidationMapping);
        m_invalidationKey = key;
    }
    return *m_invalidationMapping;
}

void CCktView::InvalidateLogicalRect(const CRect& rect, bool erase) {
    if (m_window == nullptr) return;
    m_window->InvalidateDeviceRect(InvalidationMapping().LPtoDP(rect), erase);
}

CRect CCktView::DrawnDeviceRect(const CRect& bounds, int32_t penWidth) {
    CRect device = InvalidationMapping().LPtoDP(bounds);
    // Put in order first: growing a reversed rectangle would shrink it.
    device.NormalizeRect();
    // The pen's width in pixels as the drawing rounds it; a thin pen is one
    // pixel at any zoom.
    const int pen =
        penWidth <= 0 ? 1 : std::max(1, static_cast<int>(std::floor(penWidth * GetScale() + 0.5)));
    // Half the pen on either side of the line, its far end's own pixel and
    // one pixel for the rounding of the mapping.
    const int reach = (pen + 1) / 2 + 1;
    device.InflateRect(reach, reach);
    device.right += 1;
    device.bottom += 1;
    return device;
}

void CCktView::InvalidateDrawn(const CRect& bounds, int32_t penWidth, bool erase) {
    if (m_window == nullptr) return;
    m_window->InvalidateDeviceRect(DrawnDeviceRect(bounds, penWidth), erase);
}

void CCktView::InvalidateAll() {
    if (m_window != nullptr) m_window->InvalidateAll(true);
}

// Maps the context on each call, so it follows the current zoom and scroll. Null without a window
// or a client context; callers must test for it.
DrawContext* CCktView::GetDrawContext() {
    if (m_window == nullptr) return nullptr;
    DrawContext* dc = m_window->GetClientContext();
    if (dc == nullptr) return nullptr;
    OnPrepareDC(*dc);
    return dc;
}

void CCktView::InvalidateClientArea() {
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) return;
    // The client area is taken to logical units and back through the same context, so the two
    // mappings agree.
    InvalidateDeviceRect(dc->LPtoDP(ClientLogicalRect(*dc)), true);
}
