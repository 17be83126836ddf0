#pragma once
// The timing diagram: the digital traces of a graph document drawn one row
// per shown trace, a name column on the left, a time axis with hash marks
// at every trace interval, and a time cursor with its readout strip at the
// bottom. It scrolls its time axis and its rows, changes its horizontal
// scale, follows the mouse, and carries the digital run and stimulus-file
// commands of its circuit. The same drawing steps serve the screen, the
// printer and the picture copy; each takes the output mode.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphview/GraphView.h"

class CDigitalSimResDoc;
class CPortChange;
class CPortChangeList;
class TDigitalSignal;

// A printer page as the diagram's printing reads it.
struct TimingPrintPage {
    // Pixels per inch of the printer and of the screen.
    int printerDpiX = 600, printerDpiY = 600;
    int screenDpiX = 96, screenDpiY = 96;
    // The page's drawing rectangle has a width.
    bool hasWidth = true;
};

class CDigitalGraphView : public CGraphView {
public:
    CDigitalGraphView();
    // The circuit keeps the diagram's trace settings; the document forgets
    // this view; the fonts and colours become the next diagram's defaults.
    ~CDigitalGraphView() override;

    const char* ClassName() const override { return "CDigitalGraphView"; }

    // ---- framework operations ----
    void OnInitialUpdate() override;
    // The diagram repaints when its results invalidate it, not on updates.
    void OnUpdate(CView*, long) override {}
    void OnActivateView(bool activate) override;
    // The screen drawing.
    void OnDraw(DrawContext& dc);
    // The printer's mapping: about the screen's size on paper.
    void OnPrepareDC(DrawContext& dc, const TimingPrintPage& page);
    void OnPrint(DrawContext& dc, const TimingPrintPage& page);
    // Draws the picture copy into `dc` (sized as the client area); false
    // when there is nothing to draw on.
    void DrawPicture(DrawContext& dc);

    // ---- graph view slots ----
    std::string GetGraphTitle() const override;
    std::string GetActivePlotUnits() const override { return std::string(); }
    std::string GetIndexUnits() const override { return "ns"; }
    CDocument* GetNetlistDoc() const override;
    CCktDoc* GetCircuitDoc() const override;
    CRect GetPlotAreaRect(int forOutput) override;
    void FillBackground(DrawContext& dc, int mode) override;
    void DrawLegend(DrawContext& dc, int mode) override;
    void UpdateLegendValues(DrawContext& dc, int mode) override;
    int TraceAreaWidth() const override;

    // ---- mapping and layout ----
    // Pixels per tick of 0.1 ns; 1 when the document gives none.
    double PixelsPerTick() const;
    // The x of times at the diagram's present scale and start; a paint
    // works it out once and reads it for every change it draws.
    struct TimeColumns {
        double pixelsPerTick = 1;
        // Whole pixels of the start time.
        double startPixels = 0;
        int left = 0;
        int Of(double time) const;
        // The first whole tick drawn at or right of column `x`.
        int64_t FirstTickAt(int x) const;
    };
    TimeColumns Columns() const;
    int TimeToPixel(double time) const;
    // Pixels of `ticks` ticks at the diagram's scale; a count within
    // rounding of a whole pixel is that pixel. A scrolled start always
    // stands on a whole pixel, and every column must move with it by whole
    // pixels, as the window moves its picture.
    double PixelsOf(double ticks) const;
    double PixelToTime(int x) const;
    // Ticks shown across the trace area.
    double SpanTicks() const;
    CRect GetTraceAreaRect();
    // Also stores the readout strip's height as the legend height.
    int GetTraceAreaBottom();
    // The circuit's current time, or the latest change of the shown traces;
    // never before the end a diagram read from a file was saved with.
    double GetLastTime() const;
    // 1 high, -1 low, 0 unknown, for a value of the trace.
    int GetLevelDirection(const TDigitalSignal& trace, int64_t value) const;
    // The start, right edge, scroll bars and first row of a drawing;
    // `rowHeight` is the height the vertical range is tested with.
    void LayoutTimeWindow(int rowHeight);
    // The shown traces of the document in display order.
    std::vector<TDigitalSignal*> ShownTraces() const;
    int CountShownTraces() const;
    int VisibleRowCount();
    bool IsRowVisible(int row);
    int RowMiddle(int row) const;

    // ---- drawing steps ----
    void DrawTitle(DrawContext& dc, int mode);
    void DrawTimeAxis(DrawContext& dc, int mode);
    void DrawRowLines(DrawContext& dc, int mode);
    void DrawHashMarks(DrawContext& dc, int mode);
    void DrawTraceNames(DrawContext& dc, int mode);
    void DrawTraces(DrawContext& dc, int mode);
    void DrawLeftEdgeValue(DrawContext& dc, TDigitalSignal& trace, int mode);
    void DrawTraceTails(DrawContext& dc, int mode);
    void DrawCrosshair(DrawContext& dc);

    // ---- scrolling ----
    void ScrollTime(double step);
    void OnHScroll(int code, int thumb = 0);
    void ScrollRows(int rows);
    void OnVScroll(int code, int thumb = 0);
    // A run reached `time`, having been drawn to `lastDrawn`: noted only,
    // as a run reaches many times between two paints.
    void AdvanceTo(double time, double lastDrawn);
    // What the times noted since the last call ask for, done at once: the
    // diagram scrolls so the newest time stays at the right edge, and the
    // newly recorded strip is painted.
    void ShowAdvance();
    void OnBeforePaint() override { ShowAdvance(); }

    // ---- horizontal scale ----
    // How many trace intervals apart the time labels stand in a window
    // whose right edge is `right`: 1, 2 or 5 times a power of ten, so the
    // widest label never reaches the next.
    int64_t LabelEvery(double right) const;
    // The least interval of 1, 2 or 5 times a power of ten ns that is at
    // least `ticks` long, in ticks.
    static int64_t RoundNanoseconds(int64_t ticks);
    void OnStretchHorizontally();
    void OnSqueezeHorizontally();
    void OnSetTraceInterval();
    void OnScaleToFit();

    // ---- mouse ----
    void OnLButtonDown(CPoint point);
    void OnMouseMove(bool leftDown, CPoint point);
    void OnLButtonUp(CPoint point);
    void OnLButtonDblClk(CPoint point);
    // The right-button menu is the graph view's (OnContextMenu), its
    // choices routed from this view.

    // ---- picture and printing ----
    // Puts the diagram on the clipboard as a picture (SVG and PNG).
    void OnCopyPicture();
    void OnFilePrint(bool preview);
    // The picture's extents in 0.01 mm for a client size in pixels.
    CSize PictureExtents(CSize pixels) const;
    // The timing-diagram window's menu bar.
    static void RegisterMenus();
    // Runs the printing or the preview; installed by the windows.
    static void SetPrintRunner(void (*runner)(CDigitalGraphView& view, bool preview));

    // ---- members ----
    int m_nameColumnWidth = 100;
    int m_traceTop = 35;
    int m_axisLabelY = 0;
    int m_firstTraceRow = 1;
    int m_traceRowHeight = 20;
    // Scroll-bar positions as the view last set them.
    int m_hScrollPos = 0;
    int m_vScrollPos = 0;
    // The client area drawn on when no window is attached (printing a view
    // without a window, tests).
    CRect m_defaultClient{0, 0, 600, 400};
    // The extents of the last picture copied, in 0.01 mm.
    CSize m_lastPictureExtents{0, 0};
    // The end of the recorded data of a diagram read from a file; -1 for
    // one opened on a circuit's results. A circuit opened with it stands
    // at time 0, and its saved changes must still be drawn.
    double m_savedDataEnd = -1;

private:
    void AddTimingCommands();
    CRect ClientRect() const;
    CGraphDoc* Doc() const { return GetGraphDoc(); }
    CDigitalSimResDoc* ResultsDoc() const;
    int64_t IntervalTicks() const;
    void EnsureInterval();
    void SetIntervalTicks(int64_t ticks, bool scientific);
    // After an interval change the previous right edge stays on the right.
    void KeepRightEdge(int64_t previousEnd);
    // The cursor removed from or put back on the screen.
    void ShowCursor(bool show);
    void RedrawAll();
    // The run commands of the circuit and the stimulus-file commands of its
    // results.
    void GoDigital(int runMode);
    // The results document the stimulus-file commands go to: the circuit's
    // pure-digital one, else its mixed-mode one; none without a circuit.
    CDigitalSimResDoc* StimulusResults();
    bool IsPureDigitalCircuit() const;
    // The bus form of a trace: 0 single bit, 1 decimal, 2 hexadecimal.
    int BusForm(const TDigitalSignal& trace) const;
    COLORREF TraceColor(const TDigitalSignal& trace) const;
    void DrawDiagram(DrawContext& dc, int mode);
    // What drawing one trace's changes reads for each of them.
    struct TraceRow {
        const TDigitalSignal* trace;
        // The bus form (BusForm) and the row's middle.
        int form;
        int mid;
        TimeColumns columns;
        bool levelLetters;
        COLORREF back;
    };
    TraceRow RowOf(const TDigitalSignal& trace, const TimeColumns& columns) const;
    // One change of a trace's history drawn after the state `was`.
    void DrawChange(DrawContext& dc, const TraceRow& row, const CPortChange& was,
                    const CPortChange& change, int mode);
    // The value a bus trace writes beside a change.
    static std::string BusLabel(const TraceRow& row, const CPortChange& was,
                                const CPortChange& change);
    // The changes of [first, stop) a strip's paint draws, in order: a
    // single-bit trace's, and a bus trace's whose labels can reach `clip`
    // up to `reach` pixels right of their column.
    std::vector<size_t> BitChangesInStrip(const CPortChangeList& history, size_t first, size_t stop,
                                          const CRect& clip, int reach,
                                          const TimeColumns& columns) const;
    std::vector<size_t> BusChangesInStrip(DrawContext& dc, const TraceRow& row,
                                          const CPortChangeList& history, size_t first, size_t stop,
                                          const CRect& clip, int reach) const;
    void EditDigitalTraces();
    static int ClampTicks(double pixels);

    int m_valueFontHeight = 10;
    bool m_inMouse = false;
    // The run's times noted and not yet shown: the latest, and the time
    // the diagram had been drawn to before the first of them.
    bool m_advancePending = false;
    double m_advanceTime = 0;
    double m_advanceFrom = 0;
    // The widest digit of the axis font and the label spacing of the last
    // drawing; a scroll that would space the labels otherwise redraws all.
    int m_axisDigitWidth = 0;
    int64_t m_labelEvery = 0;
    // The widest of some glyphs in a font of the screen, measured once: a
    // strip's paint would otherwise spend more on measuring than drawing.
    struct GlyphWidth {
        LogFont font;
        std::string glyphs;
        int width;
    };
    std::vector<GlyphWidth> m_glyphWidths;
    // The widest of `glyphs` in the font selected into `dc`, which is
    // `font`.
    int WidestGlyph(DrawContext& dc, const LogFont& font, std::string_view glyphs, int mode);
    // Room left between two time labels.
    static constexpr int kLabelGap = 4;
    // Past this interval (about three years) spacing labels wider is moot.
    static constexpr int64_t kLongestInterval = int64_t{1} << 60;
    // The width of the label of `ns` nanoseconds, at most `digitWidth` a
    // digit.
    static int LabelTextWidth(double ns, int digitWidth);
    int64_t LabelEvery(double right, int digitWidth) const;
    // The right edge of the time labels of a window starting at `start`.
    double AxisRight(double start) const;
    // After the window moved: the label spacing its labels need.
    bool LabelSpacingChanged() const;
    // The legend colours the drawing changes, kept to be restored.
    struct KeptColors {
        COLORREF back, axis, signalName, defaultTrace;
        std::array<COLORREF, 6> text;
    };
    KeptColors KeepColors() const;
    void RestoreColors(const KeptColors& kept);
};

// The diagram of a view, or null for another view.
inline CDigitalGraphView* DigitalGraphViewOf(CView* view) {
    return dynamic_cast<CDigitalGraphView*>(view);
}
