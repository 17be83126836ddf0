#pragma once
// The symbol editor's view: paints the working symbol over a dot grid and
// turns mouse gestures into new graphics, selections, moves and handle
// drags on the editor's grids, with the editing commands of its menus.
// The window it lives in is reached through SymedViewWindow, so the whole
// view runs headless in tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/View.h"
#include "symbols/GraphicObject.h"
#include "symbols/SymbolEditView.h"

class CSymedDoc;
class DrawContext;

enum SymedTool : int32_t {
    kToolLine = 0,
    kToolRectangle = 1,
    kToolEllipse = 2,
    kToolSelect = 3,
    kToolPin = 4,
    kToolText = 5,
    kToolMagnify = 6,
    kToolPolygon = 8,
    kToolArc = 9,
};

// Mouse-key flags of the button and move messages.
enum SymedKeys : unsigned {
    kKeyShift = 0x04,
    kKeyControl = 0x08,
};

// Cursors the view asks for besides the graphics' own.
enum SymedCursor : int {
    kSymedCursorArrow = 0,
    kSymedCursorCross = 1,
    kSymedCursorHandle = 105,
    kSymedCursorZoomIn = 595,
    kSymedCursorZoomOut = 597,
};

class SymedViewWindow {
public:
    virtual ~SymedViewWindow() = default;
    virtual CSize GetClientSize() const = 0;
    // The picture changed: it is drawn again (and the feedback over it).
    virtual void InvalidatePicture() = 0;
    // Only the gesture's feedback changed: repaint from the picture.
    virtual void UpdateFeedback() = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void SetCursorShape(int cursor) = 0;
    // The mouse in client pixels, also outside the client area.
    virtual CPoint GetCursorPos() const = 0;
    // Total size, page and line steps in pixels; the position in pixels.
    virtual void SetScrollSizes(CSize total, CSize page, CSize line) = 0;
    virtual CPoint GetScrollPosition() const = 0;
    virtual void ScrollToPosition(CPoint position) = 0;
    // File Print and Print Preview: the window runs the job on its
    // printer, which calls `OnPrint` for the one page.
    virtual void RunPrintJob(bool preview) {}
    // The bars' repair: the program and then this window are deactivated
    // and activated again, each step posted, so the frame puts the
    // editor's menus and bars back.
    virtual void ReactivateFrame() {}
};

class CSymedView : public CView, public SymbolEditView {
public:
    CSymedView() { RegisterCommands(); }
    const char* ClassName() const override { return "CSymedView"; }
    CSymedDoc* GetDoc() const;
    void SetWindow(SymedViewWindow* window) { m_window = window; }

    // ---- SymbolEditView ----
    void InvalidateRect(const CRect& deviceRect, bool erase) override;
    SymbolEditDocument* GetSymbolDocument() const override;
    std::optional<std::string> AskPinName(const std::string& name) override;
    std::optional<std::string> AskFieldText(const std::string& text) override;

    // ---- framework ----
    void OnInitialUpdate() override;
    void OnSize(int cx, int cy);
    // Anisotropic mapping: one symbol unit is `zoom` pixels.
    void OnPrepareDC(DrawContext& dc) const;
    // The grid and the symbol; the gesture's feedback is drawn apart.
    void OnDraw(DrawContext& dc);
    void DrawFeedback(DrawContext& dc);
    // Printing: one page, the symbol scaled by the printer's resolution.
    void OnPrint(DrawContext& dc, CSize printerPerInch, CSize screenPerInch);

    // ---- mouse, in client pixels ----
    void OnLButtonDown(unsigned keys, CPoint point);
    void OnLButtonUp(unsigned keys, CPoint point);
    void OnLButtonDblClk(unsigned keys, CPoint point);
    void OnRButtonDown(unsigned keys, CPoint point);
    void OnRButtonDblClk(unsigned keys, CPoint point);
    void OnMouseMove(unsigned keys, CPoint point);
    // True while dragging outside the window keeps scrolling.
    bool UpdateCursorOnIdle();

    // ---- commands ----
    // Enables, checks and names the items of the editor's menus and bar.
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // The menu text of Undo and Redo with the top group's label.
    std::string CommandText(int id) const;
    // The table of the commands above; only the view's own ids, so any
    // other goes on to the document and the frames.
    void RegisterCommands();

    // ---- own operations ----
    void SetTool(int tool);
    int GetTool() const { return m_tool; }
    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom);
    bool GetArcDirection() const { return m_arcDirection; }
    void ClearSelection();
    CPoint SnapToGrid(int32_t x, int32_t y, bool unclamped) const;
    CPoint SnapToPinGrid(int32_t x, int32_t y) const;
    CPoint FloorToGrid(int32_t x, int32_t y) const;
    bool SelectionHasPin() const;
    void SnapSelectedPins();
    CRect GetSelectionBounds(bool selectionOnly) const;
    CPoint GetSelectionCentre() const;
    // `made` joins the name to the step that made the pin.
    void EditPinName(TGraphicObject& pin, bool made = false);
    // Client pixels to symbol units and back.
    CPoint ToSymbol(CPoint client) const;
    CPoint ToClient(CPoint symbol) const;

    // ---- editing commands ----
    void OnUndo();
    void OnRedo();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDelete();
    void OnSelectAll();
    void OnRotate();
    void OnFlip(bool horizontal);
    void OnBringToFront();
    void OnSendToBack();
    void OnSetColor();
    void OnSetFill();
    void OnSetThickness();
    void OnChooseFont();
    void OnUseCustomFont();
    void OnFixedOrientation();
    void OnGridOptions();
    void OnSetZoom();
    void OnViewPinList();

    // The SVG picture of the selection as Copy puts it on the clipboard,
    // and its size in hundredths of a millimetre.
    std::string SelectionPictureSvg(CSize& extent) const;

private:
    CSymedDoc& Doc() const;
    // The point snapped as the gesture in progress wants it.
    CPoint SnapForGesture(CPoint p, bool unclamped) const;
    void BeginDrag(TGraphicObject& graphic, unsigned keys, CPoint point);
    void BeginShape(CPoint point);
    void ShapeFeedback(CPoint point);
    void MoveFeedback(CPoint point);
    void RubberFeedback(CPoint point);
    // The feedback of the gesture under way at `point`; false when none is.
    bool GestureFeedback(CPoint point);
    bool AutoScroll(CPoint symbolPoint);
    void EndMove(CPoint point);
    void EndRubberBand(CPoint point);
    void AddVertex();
    void FinishShape();
    void FinishPolygon(CPoint point);
    void AddNewGraphic(std::unique_ptr<TGraphicObject> graphic);
    void EditTextOf(TGraphicObject& field, bool made = false);
    void DeleteSelection();
    // The pin snap after a turn, recorded with the turn.
    void SnapSelectedPinsRecorded();
    void CopySelectionToClipboard();
    void UpdateCursor(unsigned keys, CPoint symbolPoint);
    // The restricted-direction end of a line from the anchor.
    CPoint RestrictLine(CPoint p) const;
    void Redraw();
    void MarkChanged();
    // A symbol that would sit small in the window opens enlarged.
    void ZoomToSmallSymbol();

    SymedViewWindow* m_window = nullptr;
    bool m_arcDirection = false;
    int32_t m_tool = kToolSelect;
    int32_t m_previousTool = kToolSelect;
    double m_zoom = 1.0;
    // Where each selected graphic was when the move began, to be put back
    // before the move is recorded as one action per graphic.
    std::vector<std::pair<int, std::unique_ptr<TGraphicObject>>> m_dragStart;
    CPoint m_moveStart;
    // The clicked graphic is moved onto the grid as the drag begins.
    int m_snapId = -1;
    bool m_pasting = false;
    CPoint m_snapShift;
};
