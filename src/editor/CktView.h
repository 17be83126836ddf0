#pragma once
// The schematic view: it shows one circuit document at any zoom, keeps the
// scroll position, draws the picture in a fixed order, ends every edit and
// drives the digital step and autosave timers. It talks to its window only
// through CktViewWindow, so it runs the same with a widget or in a test.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Timers.h"
#include "platform/View.h"
#include "symbols/Symbol.h"

class CBehavior;
class CCktDoc;
class CktViewWindow;
class CSegment;
class CLetter;
class CPart;
class CSymbol;
class CSimIF;
class CMyObArray;
class CVertex;
class WiringIndex;
class WiringNets;
struct OwnNet;
class TGraphicObject;
class TTextField;

// Program-wide editor state the schematic views keep current.
struct EditorGlobals {
    CCktDoc* currentCircuit = nullptr;
    int currentTool = 0;
    int16_t gridStep = 96;
    bool doubleClick = false;
    bool abortFlag = false;
    int screenLogPixelsX = 96;
    int screenLogPixelsY = 96;
};
EditorGlobals& Editor();

class CCktView : public CView, public SchematicViewLink, public TimerTarget {
public:
    // Coordinate model: logical units, 8 to a scroll unit, 10000 scroll
    // units across the drawing, 96 to a grid unit.
    static constexpr double kScrollFactor = 8.0;
    static constexpr int kPageScrollUnits = 10000;
    static constexpr int kPageExtent = 80000;
    static constexpr int kGridUnit = 96;
    static constexpr unsigned kStepTimer = 3;
    static constexpr unsigned kAutosaveTimer = 13;
    static constexpr unsigned kFirstAutosaveTimer = 14;
    static constexpr int kAutoScrollPaceMs = 100;

    CCktView();
    ~CCktView() override;
    CCktView(const CCktView&) = delete;
    CCktView& operator=(const CCktView&) = delete;

    const char* ClassName() const override { return "CCktView"; }
    CCktDoc* GetDocument() const;
    void SetWindow(CktViewWindow* window) { m_window = window; }
    CktViewWindow* GetWindow() const { return m_window; }

    // ---- life ----
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint) override;
    void OnActivateView(bool activate) override;
    void OnSize();
    void OnTimer(unsigned id) override;
    // The next engine run of a series, once the running session has ended.
    int OnRunNext();

    // ---- coordinates ----
    double GetScale() const;
    void SetScale(double scale);
    CPoint ClampToClient(const DrawContext& dc, int32_t x, int32_t y, bool snap) const;
    CPoint SnapToPage(int32_t x, int32_t y) const;
    CPoint SnapToGrid(int32_t x, int32_t y) const;
    void UpdateScrollSizes();
    CPoint GetScrollPosition() const { return m_scrollPos; }
    CSize GetTotalSize() const { return m_totalSize; }
    CSize GetPageSize() const { return m_pageSize; }
    CSize GetLineSize() const { return m_lineSize; }
    void ScrollToPosition(int32_t x, int32_t y);
    // Scroll-bar codes as the platform numbers them.
    enum ScrollCode {
        kLineUp = 0,
        kLineDown,
        kPageUp,
        kPageDown,
        kThumbPosition,
        kThumbTrack,
        kTop,
        kBottom
    };
    virtual void OnHScroll(int code, int thumb = 0);
    virtual void OnVScroll(int code, int thumb = 0);
    bool OnScrollBy(CSize delta);
    void OnKeyDown(int key);
    // Wheel delta in the platform's units (120 a notch). With Ctrl held the
    // wheel zooms as the magnifier does, at the mouse's device point.
    bool OnMouseWheel(int delta, unsigned flags = 0, CPoint device = CPoint(0, 0));
    // Scrolls a line toward a point beyond the visible rectangle; steps
    // are at least 100 ms apart.
    void AutoScrollNearEdge(int32_t x, int32_t y, int32_t visLeft, int32_t visTop, int32_t visRight,
                            int32_t visBottom);
    bool IdleAutoScroll();

    // ---- drawing ----
    // Maps the context as the screen picture is mapped.
    void OnPrepareDC(DrawContext& dc) const;
    void OnDraw(DrawContext& dc);
    void DrawCircuit(DrawContext& dc);
    // The fonts sized to the grid step, made together for one drawing and
    // let go together; the standard one is selected while they exist.
    struct GridFonts {
        LogFont standard, large, small, selection, medium, wide;
        LogFont fixed1, fixed2, fixed3, fixed4;
    };
    void CreateDrawFonts(DrawContext& dc);
    void ReleaseDrawFonts(DrawContext& dc);
    // The set while it exists (made from the grid step of its making).
    const GridFonts* DrawFonts() const { return m_fontsMade ? &m_fonts : nullptr; }
    void DrawGrid(DrawContext& dc, const CRect& rect, bool force);
    void ComputePageLayout(DrawContext& dc);
    void ComputePageLayout(DrawContext& dc, const CRect& extent);
    void DrawPageBoundaries(DrawContext& dc);
    // Whether a drawing since the last asking laid the page cells out
    // otherwise than the drawing before it: the page lines and title blocks
    // then stand elsewhere all over the sheet, and the whole view is drawn
    // again.
    bool TakePageLayoutMoved();
    void DrawTitleBlocks(DrawContext& dc);
    // The border band: mode 0 on the screen (`page` unused), 1 on a
    // printed page whose clip rectangle in device units is `page`.
    void DrawBorder(DrawContext& dc, const CRect& page, int mode);
    void DrawRubberWire(DrawContext& dc, int32_t x, int32_t y);
    void DrawDashedRect(DrawContext& dc, int32_t width, int32_t height);
    void DrawSelectionMarks(DrawContext& dc);
    // Only the segments touching `within` when one is given.
    void DrawWireSegments(DrawContext& dc, const CRect* within = nullptr);
    void InvalidateClientArea();
    void ShowStatusText(const std::string& text);
    void UpdateModeMenu(bool redraw);
    // The client rectangle in logical units of the context.
    CRect ClientLogicalRect(const DrawContext& dc) const;
    // The labels of the border's column `i`: " A" .. " Z", "AA" ..
    static std::string BorderColumnLabel(int i);
    // One labelled cell of the band: column `i`, row `j` (0-based).
    void DrawBorderColumn(DrawContext& dc, int i, const CRect& cell);
    void DrawBorderRow(DrawContext& dc, int j, const CRect& cell);
    void DrawScreenBorder(DrawContext& dc);
    void DrawPrintedBorder(DrawContext& dc, const CRect& pageClip);

    // ---- SchematicViewLink ----
    void InvalidateDeviceRect(const CRect& rect, bool erase) override;
    // Mapped as the view draws, without lending its drawing context.
    void InvalidateLogicalRect(const CRect& rect, bool erase) override;
    // The one measure of what an element drew: its bounds in pixels grown
    // by half the pen's device width and one pixel, never empty.
    void InvalidateDrawn(const CRect& bounds, int32_t penWidth, bool erase) override;
    CRect DrawnDeviceRect(const CRect& bounds, int32_t penWidth);
    void InvalidateAll() override;
    DrawContext* GetDrawContext() override;
    void DrawOperatingPointValues(DrawContext* dc, int kind, int option) override;
    void DrawCurrents(DrawContext* dc, int kind, int option) override;
    void DrawResultValues(DrawContext* dc, int kind, int option) override;
    void RunSimulation() override;

    // ---- selection, redraw and end of edit ----
    void CollectWireRuns(std::vector<CSegmentSnapshot>& runs) const;
    void CollectSelectedSegments(std::vector<CSegmentSnapshot>& runs) const;
    CRect SelectionBounds(const std::vector<CSegmentSnapshot>& runs) const;
    CRect SelectionBoundsWithoutText(const std::vector<CSegmentSnapshot>& runs) const;
    CRect SelectionExtent(bool wholeCircuit) const;
    // The whole circuit's extent as SelectionExtent(true) gives it, each
    // part's rectangle taken from `partRect`, which may do its own work on
    // the part (drawing does, so it walks the parts once).
    CRect CircuitExtent(const std::function<CRect(CPart&)>& partRect) const;
    // The pixels the selection's wiring drew, in one rectangle: each wire
    // with a selected end and each selected vertex.
    CRect SelectedWiringDrawn(const std::vector<CSegmentSnapshot>& runs);
    // The selection's wiring, parts and text, each where it drew.
    void InvalidateSelectionBounds(DrawContext& dc);
    void DrawSelection(DrawContext& dc);
    void DeselectWiring();
    void DeselectParts();
    void ClearSelection();
    bool EndEditUpdate(bool argument);
    bool UpdateWires(bool warn);
    // Reconnects the selection after it moved or was made: the moved wiring
    // is laid again wire by wire and loose pins join what they touch.
    virtual void ConnectSelection(DrawContext& dc, std::vector<CSegmentSnapshot>& runs, int kind);

    // ---- wire geometry (WireEdits.cpp) ----
    // Lays one wire through the working sets; TRUE when it joins nets whose
    // signals carry different names.
    bool AddWire(DrawContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draw);
    // The same for a wire laid for the user (one a drag stretched): it
    // joins only its own net, and what lies where the user dropped its
    // moving end.
    bool AddWire(DrawContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draw,
                 const OwnNet* own);
    void ConnectAtPoint(DrawContext& dc, int32_t x, int32_t y);
    // TRUE when the net through the vertex holds pins whose nodes are named
    // differently at one bit position.
    static bool NetNamesDiffer(CVertex* vertex);

    // ---- moving the selection (MoveSelection.cpp) ----
    void BeginMove(DrawContext& dc);
    void EndMouseDrag(DrawContext& dc);
    void DetachSelection();
    // With "Use Perp Lines", each wire the drag stretched that ended up
    // slanting is laid as two legs, horizontal and vertical (three where
    // the corner would meet a part or another net). A stretched wire that
    // stayed straight but would run along another net's wiring or through a
    // part is laid beside them, out and back in.
    void SquareStretchedWires();
    // Lays the stretch along the route from its moved end to `end` (or to a
    // new vertex that splits `inside` at the route's last point), and takes
    // away the wiring left hanging from its old fixed end.
    void LayStretchedRoute(CSegment* stretch, CVertex* fixed, const std::vector<CPoint>& route,
                           CVertex* end, CSegment* inside, int net, WiringNets& nets,
                           WiringIndex& near, bool record);
    void MoveSelectedVertices(int32_t dx, int32_t dy, bool record);
    void MoveSelectedParts(int32_t dx, int32_t dy, bool record);
    void MoveSelectedText(int32_t dx, int32_t dy, bool record);
    void MoveSelectionBy(int32_t dx, int32_t dy, bool record);
    void HighlightConnectionPoints(DrawContext& dc);
    void ClearHighlights(DrawContext& dc);
    void PrepareMoveOutline(DrawContext& dc);
    // The selection's box saved when the drag began, moved by `offset`; it
    // counts among what the drag swept over.
    void InvalidateMoveBox(DrawContext& dc, CPoint offset);
    // A logical area of the drag, with the few pixels its outlines reach out.
    void InvalidateDragArea(DrawContext& dc, const CRect& logical);
    // Where the stretched wires are drawn now, each with its pen.
    std::vector<std::pair<CRect, int32_t>> StretchAreas() const;
    // Those areas painted again; they count among what the drag swept over.
    void InvalidateStretchAreas(const std::vector<std::pair<CRect, int32_t>>& areas);

    // ---- deleting (DeleteSelection.cpp) ----
    // Cut passes the lists that take the removed parts and text.
    void DeleteSelection(CMyObArray* partTarget, CMyObArray* textTarget);
    void DeleteSelectedText(CMyObArray* target, bool record);
    void DetachPartPins(DrawContext& dc, CPart* part);

    // ---- wire tool (WireTool.cpp) ----
    void BeginWire(int32_t x, int32_t y);
    void EndWire(DrawContext& dc);
    void OnWireClick(DrawContext& dc, CPoint raw);
    void DrawTargetMarker(DrawContext& dc, int32_t x, int32_t y);
    // Erases the rubber line, the vertex markers and the target marker.
    void EraseRubberFigures(DrawContext& dc);
    // Lays one leg of the wire being drawn with working sets around it.
    void LayWireLeg(DrawContext& dc, CPoint from, CPoint to);
    // Mouse-key flags as the platform numbers them.
    static constexpr unsigned kKeyShift = 4;
    static constexpr unsigned kKeyControl = 8;
    void OnSelectTool();
    void OnTextTool();
    void OnWireTool();
    // How far, in client pixels, the pointer must go from where the button
    // went down before the selection under it is dragged: less is a click.
    // The window sets the platform's distance.
    void SetStartDragDistance(int pixels) { m_startDragDistance = pixels; }
    int GetStartDragDistance() const { return m_startDragDistance; }
    // Points in client pixels.
    void OnLButtonDown(unsigned flags, CPoint device);
    void OnLButtonUp(unsigned flags, CPoint device);
    // Whether the pointer at `device` has gone the drag distance from the
    // press.
    bool PointerLeftPress(CPoint device) const;
    void OnMouseMove(unsigned flags, CPoint device);
    void OnLButtonDblClk(unsigned flags, CPoint device);
    void OnChar(int ch);
    void OnToolClick(DrawContext& dc, CPoint raw, CPoint working, unsigned flags);
    // The wire tool's press: starts a wire or lays the next leg.
    void OnWireToolClick(DrawContext& dc, CPoint raw, CPoint working);
    // The selection arrow's click: a vertex, else a segment, else a part is
    // selected and starts to move.
    void OnSelectClick(DrawContext& dc, CPoint raw, unsigned flags);
    // List index of the topmost part at the point, or -1.
    int HitTestPart(CPoint p) const;
    void SelectPartPinVertices(CPart* part);
    // List index of the topmost free text item at the point, or -1.
    int HitTestLetter(CPoint p) const;
    // List index of the vertex within reach of the point, or -1.
    int HitTestVertex(CPoint p) const;
    // List index of the segment within reach of the point, or -1.
    int HitTestSegment(CPoint p) const;
    double GravityDistance() const;
    // The pick distance of the snap searches in logical units.
    double PickDistance() const;

    // ---- placing parts (PartPlacement.cpp, PlaceCommands.cpp) ----
    // Takes the part (it is released when refused), puts it into the
    // circuit at the clamped mouse point and lets it follow the mouse.
    void BeginPlacement(DrawContext& dc, CPart* part, bool record);
    // A part just made: measured, MOS bulk checked, then placed.
    void AttachMadePart(DrawContext& dc, CPart* part);
    // The selected section parts of a device enter the part list and move
    // with the mouse from the origin.
    void PlaceSelectedSections(DrawContext& dc);
    void DropPlacedParts(DrawContext& dc, bool record);
    // The parts trees hand a dragged device name over (drag state 9); the
    // first mouse move over the view places it.
    void BeginPartDragFromTrees(const std::string& deviceName);
    // A device dragged out of the trees moving over the view while the drag
    // runs. No window may open inside the drag: a device that places without
    // asking is placed on the first move and follows the drag; one that asks
    // (its device and section) waits for the drop.
    void DragPartOver(CPoint device);
    // The drag let go over the view. True when the placement waits for the
    // drag to end (PlaceDroppedPart); false when the part was dropped here.
    bool DropDraggedPart(CPoint device);
    // The placement a drop left waiting, once the drag is over: made at the
    // drop point (the device and section asked for) and dropped there;
    // nothing when the user cancels.
    void PlaceDroppedPart();
    // The drag left the view or was ended: what it brought here goes.
    void LeaveDraggedPart();
    // Whether placing the device may open a window (its device and section,
    // a message, a question): true too when it cannot be read.
    bool PlacingMayAsk(const std::string& name);
    // A device handed over from the trees that must wait for the drop
    // (PlacingMayAsk of m_placeName, asked once a hand-off).
    bool HandedOverPartWaitsForDrop();
    // Ends what the mouse carries or draws, as Esc does: a device handed
    // over from the trees, a part or a paste following it, a wire.
    void WithdrawMouseOperation();
    // The part of Esc that takes back what floats over the sheet and is
    // not yet dropped: a handed-over device, a part being placed, a paste.
    // True when something was withdrawn.
    bool WithdrawFloating();
    CPart* PlacePartByName(const std::string& name, int& loadedFromDatabase, bool showMessages);
    // The digital classes that a maker is registered for by class name.
    CPart* PlaceDigitalPartByName(const std::string& className, const std::string& name,
                                  int& loadedFromDatabase, bool showMessages);
    void SetAnchorPoint(int32_t x, int32_t y);
    // Every placement command goes through this one handler and the table.
    void OnPlaceCommand(int id);
    void RegisterPlacementCommands();
    void OnRepeatPlace();
    void OnUpdateRepeatPlace(CCmdUI& ui);
    void ChooseDigitalPartInCategory(const std::string& category);
    // The list size before the part being placed went in: later slots were
    // appended for it.
    int m_placedFrom = 0;

    // ---- turning parts and nets (RotateFlip.cpp, NetSelection.cpp) ----
    // The part when the selected-part list holds exactly one slot and it is
    // a part.
    CPart* SoleSelectedPart() const;
    // +1 clockwise, -1 counter-clockwise, 2 a half turn.
    void RotateSelectedPart(int turn);
    // 0 mirrors left to right, 2 upside down.
    void FlipSelectedPart(int axis);
    void MarkPartWiresForRedraw(CPart* part);
    void AddPinVertices(CPart* part);
    void SelectNetFromVertex(CVertex* vertex);
    void SelectWireOrNode(bool node);
    void RegisterTurnCommands();
    void RenameNet(CVertex* vertex, std::string name);
    void RenameNetFrom(std::set<std::pair<int32_t, int32_t>>& visited, CVertex* vertex,
                       const std::string& name);

    // ---- the clipboard (Clipboard.cpp) ----
    // The selection (or the whole circuit) as a picture for other programs.
    void CopyPicture(bool wholeCircuit);
    void CopyToClipboard();
    void CutToClipboard();
    void EraseSelection();
    void PasteFromClipboard();
    void PasteElements();
    void HealWireEnds(const std::vector<CSegmentSnapshot>& runs);
    void SelectAll();
    void RegisterClipboardCommands();
    // "Find Part in Circuit".
    void OnFindPart();
    // The last picture's header extents and its size in logical units.
    CSize m_pictureExtent{0, 0};
    CSize m_lastPictureSize{0, 0};

    // ---- undo and redo ----
    void UndoStep();
    void RedoStep();

    // ---- view commands (ViewCommands.cpp) ----
    void RegisterViewCommands();
    // The part in the first slot of the selected-part list that holds one.
    CPart* FirstSelectedPartObject() const;
    // 2270 up, 2273 down, 40490 left, 40506 right by one grid step.
    void OnMoveSelection(int id);
    void RenameSelectedNet(bool node);
    void OnRenameWire();
    void OnRenameNode();
    void OnZoom();
    void OnShowGrid();
    void OnSignalProbe();
    // The part's property dialog with its pins taken off the wiring; the
    // next end of edit connects them again. Null does nothing.
    void EditPartProperties(CPart* part);
    void OnEditDeviceProperties();
    void EditWithDetachedPins(CPart* part, const std::function<void(DrawContext*)>& edit,
                              DrawContext* dc);
    void OnEditSymbol();
    void OnEditDeviceDefects();
    void OnMatchModelPins();
    void OnChooseFont();
    void PreparePartsDisplay(DrawContext* dc);

    // ---- right button (ContextMenu.cpp) ----
    // Points in client pixels; the menu is asked for at `screen`.
    void OnRButtonUp(unsigned flags, CPoint device);
    void OnContextMenu(CPoint device, CPoint screen);
    // Whether a digital port part may be turned: its lock is set. Port
    // parts answer through this hook; without one none is locked.
    static std::function<bool(const CPart&)>& PortLockHook();

    // ---- part symbol and model commands (SymbolCommands.cpp) ----
    void RegisterSymbolCommands();
    // The part takes the symbol in an undo step of its own and is wired
    // again.
    void ReplacePartSymbol(CPart* part, std::unique_ptr<CSymbol> symbol);
    void OnToggleIeeeSymbol();
    void OnNextDeMorganSymbol();
    void OnSelectAlternateSymbol();
    void OnEditSimulationModel();
    void OnEditPartDisplay();
    void OnEditTitleBlockSymbol();
    void OnSetInstanceTitle();
    void OnSelectAlternateModel();
    // The part takes a chosen model, its names and package kept consistent.
    void TakeAlternateModel(CPart& part, CBehavior* model);
    // How the symbol commands load a symbol by name; tests put their own.
    static std::function<std::unique_ptr<CSymbol>(const std::string&)>& SymbolLoaderHook();
    // ---- simulation commands (RunCommands.cpp) ----
    void RegisterRunCommands();
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    Reach ReachOf(int id) const override;
    void OnRun();
    void OnGo();
    void OnResetEngine();
    void OnResetSimulation();
    void OnUpdateGo(CCmdUI& ui);
    // 40247 of the document, or (frameStop) 40220 of the main frame.
    void OnUpdateStop(CCmdUI& ui, bool frameStop);
    void OnSetUpSimulations();
    void OnSetMoreSimulationOptions();
    void ApplySimulationOptions(const struct CCustomSimOptionsDlg& data, CSimIF& simIF,
                                struct AppSettings& settings);
    void OnRunNetworkAnalysis();
    // The category, manufacturer and digital-library items; false for any
    // other id.
    bool OnDynamicPartMenu(int id);
    // The run was started by Run Network Analysis.
    uint8_t m_networkRun = 0;
    // ---- printing (PrintCommands.cpp) ----
    void RegisterPrintCommands();
    // The page count of a job on that printer.
    int BeginPrinting(const struct PrinterMeasures& printer, bool selectionOnly);
    // Maps the printer context for page `page` (from 1).
    struct PrintPageSetup PreparePrintDC(DrawContext& dc, int page,
                                         const struct PrinterMeasures& printer);
    void PrintPage(DrawContext& dc, int page, const struct PrinterMeasures& printer, bool preview);
    // One page's picture: the page set-up's mapping is kept, nothing of the
    // screen (grid, scroll, client clip) is drawn; with the job's selection
    // choice only what is selected.
    void DrawPrintedPage(DrawContext& dc);
    // Print to Fit: the circuit moved to the corner and the scale that
    // fits it on the page.
    double FitCircuitToPage(const struct PrintPageSetup& setup);
    // After a fitted job: the circuit goes back where it was.
    void FinishPrintToFit();
    void OnFilePrint(bool preview);
    void OnPrintToFit();
    void SelectEverything();
    struct PrintMargins ApplicationMargins() const;
    void StoreApplicationMargins(const struct PrintMargins& margins);
    CPoint m_fitOffset;
    bool m_bFitMoved = false;
    // The job prints only the selection.
    bool m_printSelection = false;
    // The last page set-up's page cell in logical units.
    int32_t m_printableWidth = 0, m_printableHeight = 0;

    // ---- the drag steps the idle tracking continues (mouse tools) ----
    virtual int WireStep(DrawContext& dc, CPoint p);
    virtual int MoveStep(DrawContext& dc, CPoint p, bool record);
    virtual int PartTextDragStep(DrawContext& dc, CPoint p, bool record);
    virtual int SelectRectStep(DrawContext& dc, CPoint p);
    virtual int TextBoxStep(DrawContext& dc, CPoint p);

    // ---- the other mouse tools and drags (MouseTools.cpp) ----
    void OnMagnifierTool();
    void OnZoomRectTool();
    // Cursor codes beyond the window's own: the tools' pictures.
    static constexpr int kCursorIBeam = 4;
    static constexpr int kCursorMagnifyIn = 595;
    static constexpr int kCursorMagnifyOut = 597;
    static constexpr int kCursorProbe = 2305;
    static constexpr int kCursorZoomRect = 2307;
    // The tool the mouse acts with now and its cursor: Shift with Ctrl
    // held makes every tool the arrow.
    void UpdateToolCursor(unsigned flags);
    int CursorForTool(int tool, unsigned flags) const;
    void BeginSelectRect(int32_t x, int32_t y);
    void EndSelectRect(DrawContext& dc);
    void ZoomToRect(const CRect& rect);
    void BeginTextBox(int32_t x, int32_t y);
    void EndTextBox(DrawContext& dc);
    void BeginPartTextDrag(DrawContext& dc);
    void EndPartTextDrag(DrawContext& dc);
    // The magnifier's click: in by 1.4, out by 0.7 with Ctrl, the point
    // brought to the middle.
    void MagnifyAt(CPoint raw, unsigned flags);
    // A text field of a part that may be dragged, topmost part first.
    struct PartField {
        CPart* part = nullptr;
        TTextField* field = nullptr;
    };
    PartField HitTestPartLabel(CPoint p) const;
    // A clickable symbol object with a control kind of a part not selected.
    struct PartControl {
        CPart* part = nullptr;
        TGraphicObject* object = nullptr;
    };
    PartControl HitTestControl(CPoint p) const;
    void OnVertexClick(DrawContext& dc, int index, CPoint at, unsigned flags);
    void OnSegmentClick(DrawContext& dc, CSegment* segment, CPoint at, unsigned flags);
    void OnPartClick(DrawContext& dc, int index, CPoint raw, unsigned flags);
    // A part just selected by a click, drawn at once in the selection font.
    void DrawNewlySelectedPart(DrawContext& dc, CPart& part);
    // A digital port drawn with its own picture (and not locked) takes a
    // press on its boxes first, the run held meanwhile: false when the
    // press ends there; `changed` when the port's value moved.
    bool OfferPortClick(DrawContext* dc, CPart* part, CPoint raw, bool& changed);
    // Records the port's new value and lets it spread through the circuit.
    void SpreadPortValue(CPart* part);
    void OnPartLabelClick(DrawContext& dc, const PartField& label, unsigned flags);
    void OnTextClick(DrawContext& dc, int index, CPoint at, unsigned flags);
    void OnControlClick(const PartControl& control);
    // What a control of that kind makes of the value v on n bits; a
    // reversed port counts the other way.
    static long long ControlValue(int kind, long long v, int n, bool reversed, long long own);
    void OnProbeClick(DrawContext& dc, CPoint raw);
    void DrawProbeLabel(DrawContext& dc, CPoint at, const std::string& text, int widthUnits);
    // The probe's text for a wire's bits, or empty when nothing is read.
    std::string ProbeText(CVertex* vertex, int& widthUnits) const;
    void EraseProbeLabel();

    // ---- members ----
    // Points of the drag in progress (logical units).
    CPoint m_pressPoint, m_currentPoint, m_lastPoint, m_endPoint;
    bool m_bTargetShown = false;
    CPoint m_targetPoint;
    // Vertices whose snap marker is shown.
    std::vector<CPoint> m_markedVertices;
    CPoint m_magnetOffset;
    CRect m_moveBox;
    // All the running drag's boxes covered, and the scroll it began at.
    CRect m_dragSwept;
    CPoint m_dragScroll;
    bool m_bMoveStarted = false;
    bool m_bMoveGroupBegun = false;
    CPoint m_dragOffset;
    // The segments the running drag stretches between the selection and
    // the rest of the circuit.
    std::vector<CSegment*> m_stretches;
    // Every segment the running drag stretches, straight or not.
    std::vector<CSegment*> m_stretched;
    CRect m_printClip;
    // The printer's dots per inch while a page prints.
    CSize m_printerPixPerInch{600, 600};
    bool m_bPreviewing = false;
    int m_curPage = -1;
    uint8_t m_bPasting = 0;
    uint8_t m_bRubberShown = 0;
    uint8_t m_bFitToPage = 0;
    std::string m_placeName;
    // Whether placing m_placeName may open a window: -1 not yet known.
    int m_placeMayAsk = -1;
    // A drop whose placement waits for the drag to end, and where it was.
    bool m_bDropPending = false;
    CPoint m_dropPoint;
    unsigned m_nStepTimer = 0;
    bool m_bDragMoved = false;
    bool m_bButtonDown = false;
    // Between a press and the pointer first leaving the drag distance of
    // where it went down (m_pressDevice): a move begun by the press waits.
    bool m_bHeldStill = false;
    CPoint m_pressDevice;
    int m_startDragDistance = 1;
    // The grid alignment of a selection that a press began to move, made
    // when the drag starts.
    CPoint m_pendingAlignment;
    int m_borderLabelStep = 10 * kGridUnit;
    int m_borderWidth = 144;
    void* m_pSelection = nullptr;
    int m_pagesAcross = 1, m_pagesDown = 1;
    int m_pageHeightHundredths = 0, m_pageWidthHundredths = 0;
    int m_tool = 0;
    CRect m_probeRect;
    // The text item last clicked and the corner handle that sizes it.
    int m_textItem = -1;
    CRect m_textHandle;
    CRect m_lastTextBox;
    CRect m_savedBox;
    uint8_t m_bOutlineShown = 0;
    bool m_bDragStarted = false;
    // The part text field being dragged, its outline and its stored
    // rectangle when the drag began.
    PartField m_dragField;
    CRect m_fieldOutline;
    CRect m_fieldStoredRect;
    int m_drawMode = 0;
    int16_t m_pictureScaleNum = 0, m_pictureScaleDen = 100;
    int m_logPixelsX = 96, m_logPixelsY = 96;
    int m_firstPageCol = 0, m_firstPageRow = 0, m_lastPageCol = 1, m_lastPageRow = 1;
    int m_pageExtentX = 0, m_pageExtentY = 0;
    // The page cells as the screen last drew them.
    struct PageCells {
        int firstCol = 0, firstRow = 0, lastCol = 0, lastRow = 0, extentX = 0, extentY = 0;
        bool drawn = false;
        friend bool operator==(const PageCells&, const PageCells&) = default;
    };
    std::optional<PageCells> m_shownPageCells;
    bool m_pageLayoutMoved = false;
    unsigned m_nAutosaveTimer = 0;
    uint8_t m_bAutoScrolled = 0;
    // A part being placed or pasted may start off the sheet (under a menu
    // or a dialog just closed): the sheet scrolls after it only once the
    // pointer has been over it.
    bool m_bPointerEntered = true;
    // The undo group a placement or paste began, which Esc takes back.
    uint64_t m_placingSerial = 0;
    int m_placingTraces = -1;
    void NotePlacingGroup();

private:
    // Selects every vertex, segment and part not yet selected, and each
    // text `takesText` accepts.
    void SelectElements(const std::function<bool(const CLetter&)>& takesText);
    void ReslotForTurn(CPart* part);
    bool RefuseProbedDelete();
    void TakeOutTraces();
    void JoinPastedPackage(CPart* part);
    void ReattachTurnedPins(CPart* part);
    void FinishTurn(CPart* part);
    CktViewWindow* m_window = nullptr;
    CPoint m_scrollPos{0, 0};
    // The mapping the last invalidation used, and what it was made from: a
    // running circuit asks for the areas of many wires a step.
    struct InvalidationKey {
        double scale = 0;
        CPoint scroll;
        int border = 0;
        friend bool operator==(const InvalidationKey&, const InvalidationKey&) = default;
    };
    InvalidationKey m_invalidationKey;
    std::unique_ptr<RecordingDrawContext> m_invalidationMapping;
    const DrawContext& InvalidationMapping();
    CSize m_totalSize{0, 0};
    CSize m_pageSize{0, 0};
    CSize m_lineSize{0, 0};
    long long m_lastAutoScrollMs = -1000000;
    bool m_fontsMade = false;
    GridFonts m_fonts;
    LogFont m_previousFont;
    std::unique_ptr<DrawContext> m_linkContext;
    DrawContext* m_linkSurface = nullptr;
    void ScrollBy(bool horizontal, int code, int thumb);
    void FinishDragForUndo();
    // Esc while a new or pasted part still follows the mouse: the part goes
    // and leaves neither an undo step nor a change behind.
    void CancelPlacement();
};
