#pragma once
// A graph document's plots on a polar chart: a circle (or, when no point
// lies below the real axis, an upper half circle) with rings at multiples
// of a power of ten and spokes every 30 degrees. A point is placed from its
// complex value, or, in the magnitude/phase data format, from its value as
// a magnitude at the index value as an angle in degrees.
#include <string>
#include <vector>

#include "graphview/ChartGraphView.h"

class CPolarGraphView : public CChartGraphView {
public:
    CPolarGraphView();
    ~CPolarGraphView() override;

    const char* ClassName() const override { return "CPolarGraphView"; }
    // Registers as the document's polar view.
    void OnInitialUpdate() override;

    // ---- geometry and mapping ----
    void ComputeDataExtremes() override;
    // The chart's extremes widened by the points not yet taken in (by all
    // of them, from nothing, with `restart`).
    void WidenChartExtremes(bool restart);
    // The range check, with room for twice the largest magnitude.
    void RecomputeRanges() override;
    bool ChartOutgrown() override;
    void PrepareOutputColors(DrawContext& dc, int mode) override;
    CRect GetPlotAreaRect(int mode) override;
    // Centre column, centre height above the chart square's bottom, radius.
    void GetPolarGeometry(int mode, double& cx, double& cHeight, double& radius);
    int XToPixel(double x, int mode) override;
    int ImagToPixel(double y, int mode) override;
    // The column and row as fractions, not clamped.
    double XPosition(double x, int mode);
    double ImagPosition(double y, int mode);
    // The same conversions worked out once for a drawing.
    ChartPixelMap MakeChartMap(int mode);
    int GetXMaxPixel(int mode) override { return XToPixel(m_largestMagnitude, mode); }
    int GetYMinPixel(int, int mode) override { return ImagToPixel(-m_largestMagnitude, mode); }
    double PixelToX(int, int) override { return 0; }
    // The chart does not zoom: both reset the magnification.
    void SetXRange(double, double) override;
    void SetYRange(double, double, double, double) override;
    bool GetVertScrollInfo(double& zoom, int& position, int plotIndex) override;
    // Cuts the segment to the circle; true when nothing of it lies inside.
    static bool ClipSegmentToCircle(int& x1, int& y1, int& x2, int& y2, int cx, int cy, int radius);
    // The chart position of point k of a plot; false for a gap or a point
    // the format cannot place.
    bool ChartPoint(TSignal& plot, int k, double& x, double& y);

    // ---- drawing ----
    void DrawPlots(DrawContext& dc, int mode) override;
    void DrawPolarGrid(DrawContext& dc, int mode);
    void DrawOverlay(DrawContext& dc, int mode) override;
    // One plot's segments and marks from point `from` on, in the pen given;
    // answers the plot's last point.
    int DrawTrace(DrawContext& dc, int mode, int i, TSignal& plot, int from,
                  const ChartPixelMap& map, const CRect& p, PenStyle style, int width);
    // While results arrive: the segments past the points already drawn.
    void DrawNewPoints(DrawContext& dc, int mode) override;
    CRect GetLegendRect(DrawContext* dc, int mode) override;
    void DrawLegend(DrawContext& dc, int mode) override;
    void UpdateLegendValues(DrawContext& dc, int mode) override;
    std::string ReadoutText(TSignal& plot, double first, double second) const;
    std::vector<LegendCell> LegendCells(int mode) override;

    // ---- tracking cursor ----
    int FindNearestPoint(TSignal* index, TSignal* plot, int x, int y) override;
    void SetCursorValues(int k) override;
    void DrawCursorMark(DrawContext& dc, double y, double x, int mode, RasterOp op,
                        TSignal* plot) override;
    void UpdateFrameTitle() override;
    // "Show next maximum" / "Show next minimum": a label at the active plot's
    // next extreme after the cursor's point, at its angle and magnitude.
    void ShowNextExtreme(bool maximum) override;
    // The polar labels of the document.
    std::vector<Persistent*>* TextFieldList() const override;
    // The chart's settings dialog; OK stores it and checks the colours.
    void EditSettings() override;

    // Settings the document has no field for yet: the view keeps them.
    // Data format 0 real/imaginary, 1 magnitude/phase (index in degrees).
    int m_polarDataFormat = 0;
    int m_connectingLines = 1;
    // No point noticeably below the real axis: the upper half circle.
    bool m_halfChart = false;
    // The data extents of the last range check.
    double m_dataXMax = 0, m_dataXMin = 0, m_dataYMax = 0, m_dataYMin = 0;
    // No point taken in since the extremes were last reset.
    bool m_chartExtremesEmpty = true;
    // The chart the last paint of the screen drew: its largest magnitude
    // and whether it was the half circle.
    double m_shownMagnitude = 0;
    bool m_shownHalfChart = false;

private:
    COLORREF PlotColor(const TSignal& plot, COLORREF back, int mode) const;
};
