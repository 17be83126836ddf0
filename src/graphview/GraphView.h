#pragma once
// The rectangular view of a graph document, and the base of the polar and
// Smith chart views: the plot area's layout, the mapping between data
// values and pixels, the drawing of the plots for the screen, the printer
// and the picture copy, and the upkeep while a run streams results in.
// The view draws through a DrawContext and reaches its window through a
// GraphWindow, so all of it runs headless.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphdoc/GraphDocView.h"
#include "graphview/GraphWindow.h"
#include "graphview/PixelMap.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/Ui.h"
#include "platform/View.h"

class CCktDoc;
class CDocument;
class CPortChange;
class GraphDigitalTrace;
class CGraphDoc;
class CTextField;
class Persistent;
class TSignal;

// The mapping of a printed page: window and viewport extents, and the
// factor a fitted print enlarges the window by (1 otherwise).
struct GraphPrintScaling {
    CSize windowExt{1, 1};
    CSize viewportExt{1, 1};
    double scale = 1.0;
};

// Output of the drawing operations.
enum OutputMode : int { kOutputScreen = 0, kOutputPrinter = 1, kOutputPicture = 2 };

// Magnifications and scroll positions of a graph. A magnification of 1.0 or
// below means not zoomed.
class CZoomState {
public:
    CZoomState() = default;
    // Not zoomed: factor 0.999, position 0.
    static void Unzoom(double& zoom, int& position) {
        zoom = 0.999;
        position = 0;
    }
    static bool IsZoomed(double zoom) { return zoom > 1.0; }

    double m_yZoom = 0.999;
    double m_xZoom = 0.999;
    int m_yScrollPos = 0;
    int m_xScrollPos = 0;
};

// The resizable plot control bar's size arithmetic (the bar's window is the
// main frame's).
class CPlotControlBar {
public:
    // Layout-mode bits, with the platform's values.
    enum : unsigned {
        LM_STRETCH = 0x01,
        LM_HORZ = 0x02,
        LM_MRUWIDTH = 0x04,
        LM_HORZDOCK = 0x08,
        LM_VERTDOCK = 0x10,
        LM_LENGTHY = 0x20,
        LM_COMMIT = 0x40,
    };
    CSize CalcDynamicLayout(int length, unsigned mode);

    CSize m_dockedSize{0, 0};
    CSize m_floatingSize{0, 0};
    // A new floating size changes the docked size too.
    bool m_changeDockedSize = false;
};

// The per-plot view state the graph views keep beside a plot's own display
// range (which the plot holds).
struct PlotViewState {
    double fitTop = -99999.0, fitBottom = -99999.0;
    int16_t band = -1;
    CRect bandRect;
    int32_t lastDrawnIndex = -1;
    // No value until one is read (the no-value mark).
    double readout = -99999.0, readoutImag = 0;
    // The value at the tracking cursor (an X value for an index signal).
    double cursorValue = 0;
    double indexFitLeft = 0, indexFitRight = 0;
    // The points a polar chart's range check has taken in.
    int32_t chartScanned = 0;
};

// The three drawing failures, each logged once per view.
enum class DrawFailure { PlotSetup, PlotLoop, TextFields };

class CGraphView : public CView, public GraphDocView {
public:
    CGraphView();
    // Leaves no document pointer naming this view and keeps the document's
    // fonts and colours as the defaults of the next graph.
    ~CGraphView() override;
    CGraphView(const CGraphView&) = delete;
    CGraphView& operator=(const CGraphView&) = delete;

    const char* ClassName() const override { return "CGraphView"; }
    void SetWindow(GraphWindow* window) { m_window = window; }
    GraphWindow* Window() const { return m_window; }

    // ---- framework operations ----
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint) override;
    // A hint naming a result: ignored when it names another kind or run.
    void OnUpdateFor(long hint, int analysisKind, int runNumber);
    void OnActivateView(bool activate) override;
    void OnDraw(DrawContext& dc);
    void OnSize(int width, int height);
    bool OnPreparePrinting();
    void OnEndPrinting();

    // ---- document interface ----
    void CheckRange() override;
    bool GetCurrentYRange(double& top, double& bottom) const override;
    bool GetCurrentXRange(double& left, double& right) const override;
    void ComputeYAxisRange() override;
    void RenewZoomRanges() override {}
    void ResetXRangeToData() override;
    void PrepareForRun() override;
    void UpdateDataRange() override;
    void Relayout() override;
    bool IsLegendShown() const override { return m_showLegend != 0; }
    void ShowLegend(bool shown) override { m_showLegend = shown ? 1 : 0; }
    void Redraw() override;
    void RefreshAfterNewData() override;
    void UpdateTitle() override;
    void LeavingDocument(CGraphDoc& doc) override;

    // ---- own virtual operations, in slot order ----
    virtual void DrawPlots(DrawContext& dc, int mode);
    virtual void DrawPlotMark(DrawContext& dc, int y, int x, int mode, RasterOp op, TSignal* plot);
    // The sample index of the next minimum or maximum of a plot (its
    // position in the plot list; -1: the active plot) after X value x,
    // wrapping to the first sample; -1 when there is none.
    virtual int FindNextMinimum(double x, int plotIndex);
    virtual int FindNextMaximum(double x, int plotIndex);
    // The first text field under the point opens its editor.
    virtual bool ClickTextFields(CPoint point);
    // A press in the legend: the plot of the cell under the point becomes
    // the active plot (with Ctrl, fitted to the view).
    virtual void SelectPlotAt(unsigned flags, CPoint point, const CRect& legend,
                              const CRect& client);
    // Unselects (and repaints) every selected field the point misses.
    virtual void UnselectTextFields(CPoint point);
    // Moves the dragged fields' outlines; true when the point left the
    // window.
    virtual bool TrackToolMouse(CPoint point);
    virtual void BeginDrag(CPoint point, CTextField* field);
    virtual void RedrawTextFields();
    // Moves the rubber band; true when the drag had left the window.
    virtual bool DragTo(CPoint point);
    virtual void BeginRectDrag(CPoint point);
    virtual void EndDrag(CPoint point);
    virtual CRect GetLegendRect(DrawContext* dc, int mode);
    virtual int GetYMinPixel(int plotIndex, int mode);
    virtual int GetXMaxPixel(int mode);
    virtual int GetYMaxPixel(int plotIndex, int mode);
    virtual int GetXMinPixel(int mode);
    virtual void RecomputeRanges();
    virtual bool InterpolateAtPixel(TSignal* plot, int pixel, double& x, double& y);
    virtual bool InterpolateAtPixelLive(TSignal* plot, int pixel, double& x, double& y);
    virtual void PrepareOutputColors(DrawContext& dc, int mode);
    virtual void ComputeDataExtremes();
    // A left-button press, as the active tool takes it; `flags` are the
    // kMouse bits.
    virtual void ToolClick(unsigned flags, CPoint point);
    // The mouse moved; the readouts and the second cursor follow it while
    // the left button is held.
    virtual void OnMouseMove(unsigned flags, CPoint point);
    // The vertical zoom state from the ranges, while "Scale all plots
    // against the y-axis" is on; false (nothing reported) otherwise.
    virtual bool GetVertScrollInfo(double& zoom, int& position, int plotIndex);
    virtual std::string GetGraphTitle() const;
    virtual std::string GetYAxisLabel() const;
    virtual std::string GetXAxisLabel() const;
    virtual std::string GetActivePlotUnits() const;
    virtual std::string GetIndexUnits() const;
    virtual void UpdateFrameTitle();
    virtual void SetYAxisLabel(const std::string& text);
    virtual void SetXAxisLabel(const std::string& text);
    virtual CDocument* GetNetlistDoc() const;
    virtual CCktDoc* GetCircuitDoc() const;
    virtual CGraphDoc* GetGraphDoc() const;
    // The tracking cursor at the data point (x, y) of the active plot, in
    // `rect` when `useRect` is set, else in the plot area.
    virtual void DrawCursorArrow(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                 bool useRect, const CRect& rect);
    virtual void DrawCursorCrosshair(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                     bool useRect, const CRect& rect);
    virtual void SetYRange(double top, double bottom, double limitTop, double limitBottom);
    virtual void SetXRange(double left, double right);
    virtual CRect GetPlotAreaRect(int forOutput);
    virtual void FillBackground(DrawContext& dc, int mode);
    virtual void DrawOverlay(DrawContext&, int) {}
    // What a view put off until its window is next painted; the window
    // calls it before it paints.
    virtual void OnBeforePaint() {}
    virtual void DrawNewPoints(DrawContext& dc, int mode);
    // The index signal's readout in the first legend cell.
    virtual void UpdateLegendValue(DrawContext& dc, int mode);
    // Every cell but the index entry, and the two difference entries.
    virtual void DrawLegend(DrawContext& dc, int mode);
    // The readouts of the shown plots.
    virtual void UpdateLegendValues(DrawContext& dc, int mode);
    virtual int XToPixel(double x, int mode);
    virtual int YToPixel(int plotIndex, double y, int mode, bool useRect = false,
                         const CRect* rect = nullptr);
    virtual double PixelToX(int pixel, int mode);
    virtual int PixelToIndex(int pixel, int mode, TSignal* signal);
    virtual double PixelToY(int plotIndex, int pixel, int mode);
    virtual double PixelToCommonY(int plotIndex, int pixel, int mode);
    virtual void EditSettings();

    // ---- accessors ----
    int GetPlotCount() const;
    TSignal* GetPlot(int index) const;
    TSignal* GetIndexSignal() const;
    int GetActivePlotIndex() const;
    TSignal* FindShownPlot(int n, int& position) const;
    int32_t GetDisplayPointCount() const;
    void SetGraphTitle(const std::string& text);
    COLORREF GetBackgroundColor(const DrawContext& dc, int mode) const;
    static COLORREF ContrastColor(COLORREF color, int mode);

    // ---- mapping (scales and axes) ----
    // The conversions XToPixel and YToPixel apply, set up once.
    XPixelMap MakeXMap(int mode, const CRect* rect = nullptr);
    YPixelMap MakeYMap(int plotIndex, int mode, bool useRect = false, const CRect* rect = nullptr);
    int YToPixelWithFallback(int plotIndex, double y, int mode, bool useRect = false,
                             const CRect* rect = nullptr);
    void ExpandYRange();
    void ComputeYFitRange() override;
    bool GetLogYFlag() const;
    int NumberPlotBands();
    int CountShownPlots();

    // ---- layout and visible ranges ----
    CRect GetOutputClientRect(double scale, int forOutput);
    CSize MeasureText(const std::string& text, DrawContext* dc, int mode);
    void GetVisibleYRange(double& top, double& bottom);
    void GetVisibleXRange(double& left, double& right);
    void FitYRangeToPlot(TSignal* plot);
    void FitXRangeToIndex(TSignal* plot);

    // ---- data extremes and range upkeep ----
    void RecomputeXRanges();
    void RecomputeYRanges();
    void FitXScale();
    void FitYScale(int plotPosition);
    void MarkPlotsChanged() override;
    // "Scale all to Fit Size" and "Scale all to Fit Vertically".
    void ScaleAllToFit();
    void ScaleAllToFitVertically();
    void TakeAxisLimits(bool wereCustom) override;
    // The display range of each axis whose custom limits are in force and
    // usable becomes those limits; false when no axis has any.
    bool ApplyCustomLimits();
    void ApplyCommonYRange();

    // ---- scales and grid ----
    // One vertical value scale in the column from `left` to `right` and
    // `top` to `bottom`: title, tick marks (or grid lines across
    // `plotArea` with `grid`) and labels.
    void DrawPlotScale(DrawContext& dc, int mode, int left, int top, int bottom, int right,
                       TSignal* plot, bool grid, bool rightSide, const CRect& plotArea,
                       bool vertical);
    void DrawLogPlotScale(DrawContext& dc, int mode, int left, int top, int bottom, int right,
                          TSignal* plot, bool grid, bool rightSide, const CRect& plotArea,
                          bool vertical);
    // The X grid lines over the rectangle and, with `labels`, the tick
    // labels and the X-axis title above it.
    void DrawXGrid(DrawContext& dc, int mode, int top, int left, int right, bool lines, int bottom,
                   bool labels);
    void DrawLogXGrid(DrawContext& dc, int mode, int top, int left, int right, bool lines,
                      int bottom, bool labels);

    // ---- digital rows ----
    // The digital traces of the document that offer what the rows read.
    std::vector<GraphDigitalTrace*> DigitalTraces() const;
    // The shown traces that have events.
    int CountDigitalRows() const;
    // Names and level marks; the rows are numbered here.
    void DrawDigitalNames(DrawContext& dc, int limit);
    void DrawDigitalTraces(DrawContext& dc, int mode);
    void DrawDigitalInitialValue(DrawContext& dc, int margin, int areaTop, double scale,
                                 GraphDigitalTrace& trace, int mode);
    void DrawDigitalTails(DrawContext& dc, int margin, int areaTop, double start, double end,
                          double scale, int mode);
    // 1 high, -1 low, 0 unknown.
    int DigitalLevelOffset(int64_t value, int strength, bool inverted, int radix) const;

    // ---- drawing ----
    void DrawPlot(DrawContext& dc, int mode, TSignal* plot, int left, int top, int right,
                  int bottom);
    static void DrawMark(DrawContext& dc, int code, int x, int y, COLORREF color, int penWidth);
    void DrawTitle(DrawContext& dc, int mode);
    void DrawBorder(DrawContext& dc, int left, int top, int right, int bottom, int mode);
    void DrawTextFields(DrawContext& dc, int mode, int left, int top, int right, int bottom,
                        TSignal* plot);
    // Many points of a trace per pixel column: drawn as the column's first,
    // extreme and last points (the same pixels). Tests and benchmarks turn
    // it off to compare.
    void SetDecimation(bool on) { m_decimate = on; }

    int DigitalAreaHeight() const { return m_digitalAreaHeight; }

    // ---- chart arcs and rim labels (polar and Smith grids) ----
    // x values are device columns, y values heights above the plot area's
    // bottom; angles in radians, counter-clockwise, 0 pointing right.
    // Draws the pieces of the arc (centre (ax, ay), radius c, from s to e)
    // inside the chart circle (fx, fy, rc) in the grid pens the document
    // switches on; answers an end angle of the last piece (q selects
    // which), or -1 when nothing lies inside.
    double ClipArc(DrawContext& dc, double ax, double ay, double c, double s, double e, int fx,
                   int fy, int rc, int q, int mode);
    void DrawGridArc(DrawContext& dc, int x, int y, int r, double alpha, double beta, int mode,
                     int axis, bool mirrored);
    // An arc as one-degree lines from the end point back to the start point
    // (device rows), for circles too large for the platform's arc call.
    void DrawPolylineArc(DrawContext& dc, int r, int x, int row, int xs, int rows, int xe,
                         int rowe);
    static bool IsBeyondGdiRange(int v) { return v < -5000 || v > 5000; }
    void DrawArcLabel(DrawContext& dc, const std::string& text, int x, int y, int cx, int cy,
                      int mode, bool mirrored);
    // The Smith grid's colour (impedance or its mirrored admittance grid) as
    // drawn: inverted when it is too close to the background in use, so the
    // black default shows on a black screen.
    COLORREF GridColorInUse(DrawContext& dc, int mode, bool admittance);
    void DrawAngleLabel(DrawContext& dc, int degrees, int x, int y, int rx, int ry, int cx, int cy,
                        int mode);
    void DrawNumberLabel(DrawContext& dc, int value, int x, int y, int mode);

    // ---- zoom, fit and scrolling ----
    // Scroll-bar request codes, with the platform's values.
    enum ScrollCode : int { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 4 };
    void OnStretchX();
    void OnSqueezeX();
    void OnStretchY();
    void OnSqueezeY();
    bool OnUpdateStretchX() const;
    bool OnUpdateSqueezeX() const;
    // Stretch and squeeze vertically and the fit commands.
    bool OnUpdateFitCommands() const;
    void OnFitHorizontally();
    void OnTogglePlotControlBar();
    void OnToggleSimulationBar();
    void OnHScroll(int code, int thumb = 0);
    void OnVScroll(int code, int thumb = 0);
    void ScrollXBy(int amount, bool relative);
    void ScrollYBy(int plotIndex, int amount, bool relative);
    void SetVertScrollInfo(double zoom, int position, int plotIndex);

    // ---- commands ----
    void OnDoubleClick(CPoint point);
    void OnToggleVerticalFont();
    bool OnUpdateToggleVerticalFont() const;
    void OnPrintToFit();
    bool OnUpdateNewPlot() const;
    bool OnUpdateScaleActivePlot() const;
    void OnEditPlots();
    void OnToggleScaleAgainstYAxis();
    bool OnUpdateScaleAgainstYAxis() const;
    void OnCloseCircuitWindows();
    bool OnUpdateCloseCircuitWindows() const;
    void OnPlotListSelChange();

    PlotViewState& PlotState(const TSignal* plot);

    // ---- legend and tracking ----
    // One legend cell: where it starts and what it shows (null: the index
    // entry's cell, or a difference entry's).
    struct LegendSlot {
        TSignal* plot = nullptr;
        CPoint origin;
    };
    // The cells of the legend in drawing order: the index entry's cell,
    // then the shown plots (family heads only while grouping), then the two
    // difference entries.
    std::vector<LegendSlot> LegendSlots(int mode);
    // The label a plot carries in the legend.
    static std::string LegendLabel(const TSignal& plot);
    CRect LegendNameBox(CPoint origin) const;
    CRect LegendValueBox(CPoint origin) const;
    // The readouts of the shown plots and the two difference entries.
    void UpdateLegendReadouts(DrawContext& dc, int mode);
    // The index signals' readouts for a pixel column.
    void UpdateIndexReadout(int pixel);
    // Every legend readout read again where the readouts were last taken
    // (the first values before any), so plots added, shown or made anew
    // read their own values; states of plots the graph let go are dropped.
    void RefreshLegendReadouts();
    // The readouts are taken at this column from now on.
    void NoteReadoutColumn(int pixel);
    // The readout (value under the mouse) and the cursor value of a plot.
    double GetReadout(const TSignal* plot) { return PlotState(plot).readout; }
    double GetCursorValue(const TSignal* plot) { return PlotState(plot).cursorValue; }
    // Where a tracking cursor is drawn: the plot area while plots overlap,
    // else the active plot's band; false when there is none.
    bool TrackingCursorRect(int mode, CRect& rect);

    // ---- mouse tools ----
    // Tool numbers.
    enum Tool : int { kToolPointer = 0, kToolMagnify = 3, kToolCrosshair = 5, kToolZoomRect = 7 };
    void SetToolCursor(unsigned flags, CPoint point);
    // Ends a drag; a result signal or trace dragged in from the workspace
    // tree (the application's drag state) joins the graph.
    void OnLButtonUp(unsigned flags, CPoint point);
    // The graph view (rectangular, polar or Smith) the user last pressed or
    // released a button in; null when none or when it has gone.
    static CGraphView* LastClicked();
    void NoteClicked();
    // The right-button menu at a screen point; the choice goes the way of
    // a menu bar's.
    void OnContextMenu(CPoint screenPoint);
    void DrawZoomRectangle(DrawContext& dc, int width, int height);
    void ZoomToRectangle(CRect rect);
    // The magnifying glass at a point: in by 2/3, or out by 1.5 with Ctrl.
    void MagnifyAt(unsigned flags, CPoint point);
    // The readouts at a pixel column and the tracking cursor placed there.
    void PlaceTrackingCursor(CPoint point);
    // The plots' values at the tracking cursor's column: each shown plot's
    // Y there (the no-value mark where it has none), each index signal's X
    // (0 off the index's extent). `moveCursor` puts the cursor on the
    // active plot's point there.
    void ReadCursorValues(int pixel, bool moveCursor);
    // Whether the pixel column lies within the signal's X extent.
    bool ColumnInsideExtent(TSignal* signal, int pixel);
    // Where a press or a held move reads the plots: a point of the plot
    // area; on or past its right edge, within its rows, the edge column,
    // on which the axis's right end (often the last point) lies. Nothing
    // elsewhere.
    std::optional<CPoint> ReadingPoint(CPoint point);
    void OnToolCrosshair();
    void OnToolMagnify();
    void OnToolZoomRect();
    bool OnUpdateToolMagnify() const;
    // A question that begins "The scaling is fixed."; Yes turns the custom
    // axis limits off, No answers false.
    bool ReleaseFixedScaling(const char* question);

    // ---- next maximum, minimum and zero crossing ----
    int FindNextMaximumFromValue(double x, int plotIndex);
    int FindNextMinimumFromValue(double x, int plotIndex);
    // The sample at which the active plot next changes sign after x, and
    // the X of the crossing; -1 when it never does.
    int FindZeroCrossing(double x, double& crossing);
    // The samples either side of a pixel column; false without any.
    bool BracketSample(TSignal* plot, int pixel, int& lower, int& upper);
    // The first sample whose index value equals `value`, or -1.
    static int FindSampleAtValue(TSignal* signal, double value);
    void OnShowNextMaximum();
    void OnShowNextMinimum();
    void OnShowZeroCrossing();
    // A label at a data point of a plot, measured and appended to this
    // view's list of labels; the whole view is repainted.
    CTextField* AddExtremeLabel(TSignal* plot, double x, double y, const std::string& text,
                                CPoint offset);

    // ---- text fields ----
    // The document's list of this view's kind of labels (rectangular, Smith
    // or polar); none without a document.
    virtual std::vector<Persistent*>* TextFieldList() const;
    // The labels of that list.
    std::vector<CTextField*> TextFields() const;
    // Where a label's anchor lies, in the layout of the last drawing.
    virtual CPoint TextFieldAnchor(CTextField& field, int mode);
    // The rectangle labels are kept inside, and the one their drag outlines
    // are drawn inside on the screen.
    virtual CRect TextFieldBounds(int mode);
    virtual CRect TextFieldDragBounds();
    // The outlines of the selected fields where they stand, inverted.
    void DrawDragOutlines(DrawContext& dc);
    // Sizes a label in the screen's fonts.
    void MeasureForView(CTextField& field);
    // A press picks up every label under it: each is selected, drawn at
    // once within `bounds` and starts a drag.
    void PickUpTextFieldsAt(CPoint point, const CRect& bounds);
    // Where a new label anchored at (x, y) stands on the screen.
    virtual CPoint NewLabelPlace(double x, double y);
    // "Delete": the selected labels go.
    void OnDeleteTextFields();

    // ---- printing and the picture ----
    // Screen pixels to picture units (hundredths of a millimetre), in place.
    void ToMetafileUnits(CSize& size) const;
    // The extents that put the screen layout on a page of `page` device
    // pixels at the printer's resolution.
    GraphPrintScaling PreparePrintScaling(const CRect& page, CSize printerDpi, CSize screenDpi,
                                          CSize client);
    // Draws the graph for the printer on a context whose device is the page.
    void OnPrint(DrawContext& dc, const CRect& page, CSize printerDpi, CSize screenDpi);
    // The graph drawn as a picture on a surface of the client area's pixels.
    void DrawPicture(DrawContext& dc);
    // The graph drawn as a picture, and its extent in picture units.
    std::string PictureSvg(CSize& extent);
    void OnCopyPicture();
    void OnFilePrint();
    void OnFilePrintPreview();
    bool PrinterDetectionOn();
    void RunPrint(bool preview);
    void AddPrintCommands();

    // ---- the view's commands ----
    // The right-button menu's entries, in order.
    static const std::vector<PopupMenuItem>& ContextMenuItems();
    void OnToggleSharedYScale();
    void OnToggleCrosshair();
    void OnToggleLogX();
    void OnToggleLogY();
    // Normalises the stored setting to 0 or 1 first.
    bool OnUpdateToggleLogY();
    // Also the border of graph views opened later.
    void OnToggleBorder();
    void OnTogglePlotMarks();
    void OnFullCrosshair();
    void OnGroupFamilies();
    void OnSeparateYAxes();
    void OnOverlapPlots();
    // The extremum commands: only in the rectangular view.
    bool OnUpdateCartesianOnly() const;
    void RedrawAll();
    static void SetDefaultBorder(int on);
    // "Scale Active Plot to Fit View".
    void OnScaleActivePlotToFit();
    // The legend block as the last drawing laid it out.
    CRect LegendBlock();

    // ---- members, in the order the view keeps them ----
    CPoint m_dragCurrent, m_dragPrevious, m_dragStart, m_lastDrawnPoint;
    int m_feedbackShown = 0;
    // The outlines of dragged text fields are on the screen, and the
    // offset from the anchor at which they were last drawn.
    int m_outlineShown = 0;
    CPoint m_lastDragOffset;
    CRect m_fixedRect;
    int m_digitalRowHeight = 0;
    // The band of digital rows under the legend as the last layout left it
    // (height 0: none).
    int m_digitalAreaHeight = 0;
    CRect m_digitalBand;
    int m_firstDigitalRow = 1;
    int m_arrowCursor = 0;
    int m_printToFit = 0;
    double m_printScale = 1.0;
    int16_t m_topMargin = 30;
    int16_t m_titleBand = 5;
    int16_t m_legendHeight = 15;
    int m_legendCellWidth = 7;
    int m_legendRowHeight = 10;
    int m_widestLegendLabel = 0;
    int16_t m_charSize[2] = {0, 0};
    int m_dragState = 0;
    int m_showBorder = 0;
    int m_pointsDrawn = 0;
    int m_resultsArriving = 0;
    int m_tool = 5;
    COLORREF m_axisColorInUse = 0;
    int m_extremesStale = 1;
    double m_imagMax = 0, m_imagMin = 0;
    double m_yDataMax = 0, m_yDataMin = 0;
    double m_yTop = 0, m_yBottom = 0;
    double m_yFitTop = 0, m_yFitBottom = 0;
    double m_xLeft = 0, m_xRight = 0;
    double m_xFitLeft = 0, m_xFitRight = 0;
    double m_xDataMax = 0, m_xDataMin = 0;
    int m_cursor2Shown = 0;
    double m_cursorY[2] = {0, 0};
    double m_cursorX[2] = {0, 0};
    int m_hasActivePlot = 0;
    int m_showLegend = 1;
    double m_cursorIndexValue = 0;
    double m_chartXMin = 0, m_chartXMax = 0, m_chartYMin = 0, m_chartYMax = 0;
    double m_ringCount = 0, m_ringOrigin = 0, m_decadeExponent = 0, m_largestMagnitude = 0;
    CZoomState m_zoom;
    int16_t m_pictureResolution = 100;
    int16_t m_picturePercent = 100;
    CPlotControlBar m_plotControlBar;
    int m_scaledForRun = 0;
    // The user changed the displayed ranges (zoom, magnifier, stretch,
    // squeeze, scrolling) since the plots were last fitted: a run's refresh
    // keeps them.
    bool m_userZoomed = false;
    // The largest absolute data value the extremes scan saw.
    double m_largestAbsValue = 0;
    // Inside the view's own mouse-move handling.
    bool m_inMouseMove = false;
    // The plot area of the last paint of the screen and the plots it laid
    // out (-1: not painted yet): new points are drawn into that layout.
    CRect m_shownArea;
    int m_shownPlotCount = -1;

protected:
    // Logs a drawing failure the first time it happens in this view:
    // painting repeats, the report must not.
    void ReportDrawFailure(DrawFailure failure);
    bool HasReported(DrawFailure failure) const;
    // The parts of DrawPlots.
    bool DrawNoPlotsText(DrawContext& dc, int visible);
    int CheckLogScales(DrawContext& dc);
    void AssignRescaleColors();
    void DrawSeparateAxesLayout(DrawContext& dc, int mode, const CRect& area, const CRect& client,
                                bool logError);
    void DrawOverlapLayout(DrawContext& dc, int mode, const CRect& area, bool logError,
                           bool digitalOnly);
    void DrawBandLayout(DrawContext& dc, int mode, CRect area, bool logError);
    void SetYRangeFromPlotData(TSignal& plot);
    void DrawTrackingCursors(DrawContext& dc, int mode);
    // The names, time grid and rows of the digital traces under the legend.
    void DrawDigitalArea(DrawContext& dc, int mode, const CRect& area, const CRect& client,
                         bool digitalOnly);
    virtual void DrawIndexLegendEntry(DrawContext& dc, int mode);
    // A legend text in its box: drawn in the box on the screen, written at
    // its corner for the printer and the picture.
    void LegendText(DrawContext& dc, int mode, const CRect& box, const std::string& text);
    // The two difference entries from the given cell on.
    void DrawDifferenceEntries(DrawContext& dc, int mode, size_t firstSlot);
    // The legend's clip on the screen: from the top of the legend block down.
    void ClipToLegend(DrawContext& dc, int mode);
    // Erases (or draws) the second cursor where the mouse left it.
    void InvertSecondCursor(DrawContext& dc);
    void InvertFirstCursor(DrawContext& dc);
    void ApplyZoomScrollBars();
    // The X and Y extremes widened by every shown plot.
    void WidenByPlots();
    int DigitalRowHeight(DrawContext& dc) const;
    // Whether the trace's row is shown and fits above the client's bottom;
    // its top when it does.
    bool DigitalRowFits(const GraphDigitalTrace& trace, int areaTop, int clientBottom,
                        int& rowTop) const;
    void DrawBitStep(DrawContext& dc, GraphDigitalTrace& trace, const CPortChange& change, int x0,
                     int x1, int centre, int h);
    void DrawBusStep(DrawContext& dc, GraphDigitalTrace& trace, const CPortChange& change, int x0,
                     int x1, int centre, int h, COLORREF back, bool letters, bool picture);
    // The steps of a scroll request for a magnification: a page and a line.
    static int ScrollStep(int code, int thumb, double zoom, bool& absolute);
    // After a vertical stretch or squeeze: the bar shows while zoomed.
    void ShowVerticalBarForZoom();
    // The view's command table.
    void AddCommands();
    // The chart views' own commands: settings, new plots, the tracking
    // cursor and plot-mark switches, and (Smith) Print To Fit.
    void AddChartCommands(bool smith);
    void AddZoomCommands();
    void AddToolCommands();
    void AddDisplayCommands();
    void RefreshOverlap(bool xOverflow, double oldTop, double oldBottom, double oldLeft,
                        double oldRight, double oldAbs);
    void RefreshSeparateAxes(bool xOverflow);
    void RefreshBands(bool xOverflow, double oldLeft, double oldRight);
    // New points drawn at once where the last paint laid the view out; when
    // the layout has changed since (a plot was added), painted anew instead.
    void DrawNewPointsNow();
    void RepaintNow();
    // The plot area and the number of plots the last paint of the screen
    // laid out are noted; a plot added (a new run of a series, a new curve)
    // grows the legend and moves the plot area.
    void NoteShownLayout();
    bool LayoutChangedSincePaint();
    int CountPlotsToLayOut() const;
    // The document's analog result is being received, its rows not read in
    // one block from the engine's result table.
    bool ResultsArriving() const;
    void ReadoutFirstValues(bool secondCursor, bool imaginary);
    // The circuit's (else the netlist's) title cut before its first '.'.
    std::string ResultTitleBase() const;
    // A graph of a circuit's or netlist's result is titled by the result,
    // run and kind with the suffix, document and frame alike; false when
    // it has no such result.
    bool TitleFrameByResult(const std::string& suffix);

    void ActivateShownPlots();
    TSignal* SignalOf(int plotIndex) const;

    GraphWindow* m_window = nullptr;
    std::unordered_map<const TSignal*, PlotViewState> m_plotStates;
    // The X value (the middle of a pixel column) where the legend readouts
    // were last taken; not a number while they show the first values.
    double m_readoutX = std::numeric_limits<double>::quiet_NaN();
    // Likewise the column of the tracking cursor's values; not a number
    // until the cursor is placed.
    double m_cursorColumnX = std::numeric_limits<double>::quiet_NaN();
    unsigned m_reported = 0;
    bool m_decimate = true;
    // The one plot whose new points are drawn, or all.
    TSignal* m_onlyPlot = nullptr;
};

// A font's height in pixels: its own, or the cell height a font that names
// none is drawn with.
inline int DigitalFontHeight(const LogFont& font) {
    return font.height != 0 ? (font.height < 0 ? -font.height : font.height) : 16;
}

// The graph views' answer to what a graph document's view is: null for a
// view of another kind.
inline CGraphView* GraphViewOf(CView* view) { return dynamic_cast<CGraphView*>(view); }

// "Please notify " and the address the three failure messages end with.
extern const char* const kGraphSupportAddress;
