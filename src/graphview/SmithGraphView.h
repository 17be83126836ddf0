#pragma once
// A graph document's plots as reflection coefficients on a Smith chart:
// the grid of constant-resistance circles and constant-reactance arcs
// (impedance, mirrored admittance, or both), the traces, a legend with
// readouts in four forms, and a tracking cursor that jumps to the nearest
// point of the active plot. The chart window is always -1 .. 1 on both
// axes; a larger chart shows a denser grid.
#include <algorithm>
#include <string>
#include <vector>

#include "graphview/ChartGraphView.h"

// One accepted value of the Smith grid, with its pixel radii.
struct SmithGridValue {
    double value = 0;
    std::string label;
    double resistanceRadius = 0;  // RR = R / (1 + v)
    double reactanceRadius = 0;   // RX = R / v
    double limitR = 0.001, limitX = 0.001;
};

class CSmithGraphView : public CChartGraphView {
public:
    CSmithGraphView();
    ~CSmithGraphView() override;

    const char* ClassName() const override { return "CSmithGraphView"; }
    // Registers as the document's Smith view.
    void OnInitialUpdate() override;

    // ---- geometry and mapping ----
    // Centre column, centre height above the plot area's bottom and radius.
    void ComputeChartGeometry(int mode, int& cx, int& cy, int& radius);
    CRect GetPlotAreaRect(int mode) override;
    CRect GetLegendRect(DrawContext* dc, int mode) override;
    ChartPixelMap MakeChartMap(int mode);
    int XToPixel(double x, int mode) override;
    int ImagToPixel(double value, int mode) override;
    int GetXMaxPixel(int mode) override { return XToPixel(1.0, mode); }
    int GetYMinPixel(int, int mode) override { return ImagToPixel(-1.0, mode); }
    // Reports only while "Scale all plots against the y-axis" is on.
    bool GetVertScrollInfo(double& zoom, int& position, int plotIndex) override;
    void PrepareOutputColors(DrawContext& dc, int mode) override;

    // ---- drawing ----
    void DrawPlots(DrawContext& dc, int mode) override;
    void DrawSmithGrid(DrawContext& dc, int mode);
    // The values the grid shows for a chart of this radius, with their
    // limits, in the font selected in dc.
    std::vector<SmithGridValue> SelectGridValues(DrawContext& dc, int radius);
    void DrawFirstArcSet(DrawContext& dc, const SmithGridValue& v, double limR, double limX, int cx,
                         int cy, int radius, int mode);
    void DrawArcSet(DrawContext& dc, const SmithGridValue& v, double limR, double limX, int cx,
                    int cy, int radius, int mode);
    void DrawOverlay(DrawContext& dc, int mode) override;
    // One plot's segments and marks from point `from` on, in the pen given;
    // answers the plot's last point.
    int DrawTrace(DrawContext& dc, int mode, int i, TSignal& plot, int from,
                  const ChartPixelMap& map, const CRect& p, const CRect& clip, PenStyle style,
                  int width);
    // While a run's points arrive: the segments past those already drawn,
    // on the chart.
    void DrawNewPoints(DrawContext& dc, int mode) override;
    void DrawLegend(DrawContext& dc, int mode) override;
    void UpdateLegendValues(DrawContext& dc, int mode) override;
    void UpdateLegendValue(DrawContext&, int) override {}
    // The readout of a plot's cursor values in the legend value format.
    std::string ReadoutText(double re, double im) const;
    // The cells as the legend lays them out, index entry first.
    std::vector<LegendCell> LegendCells(int mode) override;

    // ---- tracking cursor ----
    int FindNearestPoint(TSignal* index, TSignal* plot, int x, int y) override;
    void SetCursorValues(int index) override;
    void DrawCursorMark(DrawContext& dc, double imag, double real, int mode, RasterOp op,
                        TSignal* plot) override;

    // ---- commands ----
    // The label text of the next maximum (or minimum) at a point: the
    // normalised impedance there.
    std::string ExtremeLabelText(double re, double im) const;
    // "Show next maximum" / "Show next minimum": a label at the active plot's
    // next extreme after the cursor's point, showing the impedance there.
    void ShowNextExtreme(bool maximum) override;
    // The Smith labels of the document.
    std::vector<Persistent*>* TextFieldList() const override;
    void UpdateFrameTitle() override;
    // The chart's settings dialog; OK stores it and checks the colours.
    void EditSettings() override;

    // The document has no connecting-lines switch of its own yet: the view
    // keeps it.
    int m_connectingLines = 1;
    // The rectangles of the print layout, set by GetLegendRect in mode 1.
    CRect m_printPlotRect, m_printLegendRect, m_printExtent;

protected:
    // A cursor far off the chart is erased where it can be drawn.
    double ErasedCursorY(double y) const override { return std::clamp(y, -100000.0, 100000.0); }

private:
    static double ImagAt(TSignal& plot, int i);
    COLORREF PlotColor(const TSignal& plot, COLORREF back, int mode) const;
    void DrawReadout(DrawContext& dc, int mode, const LegendCell& cell, COLORREF back);

    int m_chartMode = 0;
    bool m_gridTooComplexReported = false;
};

// A point the engine did not deliver, a calculator's undefined point or a
// value that is not a number: nothing is drawn to or from it.
bool IsChartGap(double re, double im);
