#pragma once
// What the polar and Smith charts share: a tracking cursor that jumps to the
// plot's point nearest the mouse and is drawn as the plot's mark, and a
// legend whose cells pick the active plot.
#include <string>
#include <vector>

#include "graphview/GraphView.h"

// A pixel position far off the chart stays within what the drawing calls
// take; a value that is not a number lands off the chart too.
inline int ClampChartPixel(double p) {
    if (!(p == p) || p < -10000) return -9999;
    if (p > 10000) return 9999;
    return static_cast<int>(p);
}

// The chart's value-to-pixel mapping worked out once for a drawing or a
// search: the same arithmetic as XToPixel and ImagToPixel.
struct ChartPixelMap {
    double xMin = 0, xRange = 1;
    int xWidth = 0, xBase = 0;
    double yMin = 0, yRange = 1;
    int yHeight = 0, yBase = 0, yTop = 0;
    int Column(double x) const { return ClampChartPixel(ColumnPosition(x)); }
    int Row(double y) const { return yTop + ClampChartPixel(RowPosition(y) - yTop); }
    // The column and row as fractions, not clamped.
    double ColumnPosition(double x) const { return (x - xMin) / xRange * xWidth + xBase; }
    double RowPosition(double y) const { return yBase - (y - yMin) / yRange * yHeight; }
};

// One legend cell: the index entry (plot null) or a shown plot.
struct LegendCell {
    TSignal* plot = nullptr;
    int position = -1;
    CPoint origin;
};

class CChartGraphView : public CGraphView {
public:
    // The cells as the legend lays them out, index entry first.
    virtual std::vector<LegendCell> LegendCells(int mode) = 0;
    // The point of `plot` nearest the pixel (x, y), or -1.
    virtual int FindNearestPoint(TSignal* index, TSignal* plot, int x, int y) = 0;
    // Every shown plot's readouts (and the index signal's) at point k, and
    // the cursor on the active plot's point there.
    virtual void SetCursorValues(int k) = 0;
    // The plot's mark at the cursor's chart position.
    virtual void DrawCursorMark(DrawContext& dc, double y, double x, int mode, RasterOp op,
                                TSignal* plot) = 0;

    // Both cursor shapes are the active plot's mark on a chart.
    void DrawCursorArrow(DrawContext& dc, double y, double x, int mode, RasterOp op, bool,
                         const CRect&) override;
    void DrawCursorCrosshair(DrawContext& dc, double y, double x, int mode, RasterOp op, bool,
                             const CRect&) override;
    // With the button held the cursor follows the mouse from point to point.
    void OnMouseMove(unsigned flags, CPoint point) override;
    void SelectPlotAt(unsigned flags, CPoint point, const CRect& legend,
                      const CRect& client) override;
    // A press: a legend cell selects its plot, a point in the chart
    // places the tracking cursor.
    void ToolClick(unsigned flags, CPoint point) override;

    // While a run's points arrive the chart keeps its own scale: new points
    // are drawn on the picture unless they reach past the chart or a plot
    // was added.
    void RefreshAfterNewData() override;
    // Whether the points that arrived since the last paint lie outside what
    // the chart shows.
    virtual bool ChartOutgrown() { return false; }

    // The chart row of an imaginary (or vertical) value.
    virtual int ImagToPixel(double y, int mode) = 0;
    // The segment between the lone points p1 and p2, whose positions before
    // they were clamped are `far`, as it is drawn: cut at the pixel limit
    // where an end was clamped, and to `clip` (printer and picture) when
    // given. False when nothing of it is left.
    static bool SegmentToDraw(CPoint& p1, CPoint& p2, const pixelmap::Segment& far,
                              const CRect* clip);

    // ---- labels ----
    // The anchor of a label is a chart position.
    CPoint TextFieldAnchor(CTextField& field, int mode) override;
    // Labels stay within the chart's columns and the plot area's rows.
    CRect TextFieldBounds(int mode) override;
    CRect TextFieldDragBounds() override { return TextFieldBounds(0); }
    // A new label stands at its chart position.
    CPoint NewLabelPlace(double x, double y) override;
    // The view's labels drawn over the traces.
    void DrawChartTextFields(DrawContext& dc, int mode);
    // The commands that load a plots file.
    void AddPlotsFileCommands();
    // "Show next maximum" and "Show next minimum" of the chart.
    virtual void ShowNextExtreme(bool maximum) = 0;
    // Those two (with the Smith chart's own number for the first) and the
    // plots-file commands.
    void AddExtremeCommands(bool smith);

    // The legend rectangle the last metrics gave.
    CRect m_legendRect;

protected:
    // The cursor follows the mouse to the nearest point of the active plot.
    void TrackCursorTo(CPoint point);
    // The cursor's old position as it is erased; a chart may hold it in.
    virtual double ErasedCursorY(double y) const { return y; }
};
