#pragma once
// A drawing surface that draws nothing and keeps every call that changes
// state or draws, with its arguments and the whole state in force after the
// call, so tests can ask what an element drew and how. Queries (extents,
// metrics, conversions) answer as the SVG back end would and are not kept.
// Dump() gives a compact text of the drawing for golden tests.
#include <string>
#include <vector>

#include "platform/DrawState.h"

enum class DrawOp {
    SelectPen,
    SelectBrush,
    SelectFont,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    SetTextAlign,
    SetROP2,
    SetPolyFillMode,
    SaveDC,
    RestoreDC,
    SetMapMode,
    SetWindowOrg,
    SetWindowExt,
    SetViewportOrg,
    SetViewportExt,
    IntersectClipRect,
    SelectClipRect,
    MoveTo,
    LineTo,
    Rectangle,
    FillSolidRect,
    Ellipse,
    Arc,
    Pie,
    Polyline,
    Polygon,
    SetPixel,
    TextOut,
    DrawText,
};

// One call. Which fields carry arguments depends on the call:
//   points  MoveTo, LineTo (from, to), SetPixel, TextOut, the origins,
//           Arc and Pie (start, end), Polyline, Polygon
//   rect    the figures, FillSolidRect, DrawText (as passed), the clips
//   size    the extents
//   color   FillSolidRect, SetPixel, SetTextColor, SetBkColor
//   value   SetTextAlign (flags), DrawText (format), SetBkMode, SetROP2,
//           SetPolyFillMode and SetMapMode (the enum's value), RestoreDC
//           (its argument), SaveDC (the level answered)
//   result  DrawText: the rectangle after the call (fitted with DT_CALCRECT)
//   sweep   Arc and Pie: degrees covered counter-clockwise on the device
struct DrawRecord {
    DrawOp op = DrawOp::MoveTo;
    std::vector<CPoint> points;
    CRect rect;
    CSize size;
    COLORREF color = 0;
    unsigned value = 0;
    std::string text;
    CRect result;
    double sweep = 0;
    DrawState state;

    bool IsDrawing() const { return op >= DrawOp::LineTo; }
};

class RecordingDrawContext : public DrawStateContext {
public:
    explicit RecordingDrawContext(CSize deviceSize = {1000, 1000}, CSize logPixels = {96, 96});

    const std::vector<DrawRecord>& Records() const { return m_records; }
    // The drawing calls only, in order.
    std::vector<DrawRecord> Drawn() const;
    void Clear() { m_records.clear(); }

    // One line per drawing call, each preceded by the parts of the state
    // it uses that changed since they were last written (pen, brush, raster
    // operation, fill mode, font, text colours and alignment, mapping,
    // clip). Colours as #rrggbb; clips in device units.
    std::string Dump() const;

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    BkMode SetBkMode(BkMode mode) override;
    unsigned SetTextAlign(unsigned align) override;
    RasterOp SetROP2(RasterOp op) override;
    PolyFillMode SetPolyFillMode(PolyFillMode mode) override;
    int SaveDC() override;
    bool RestoreDC(int saved) override;

    MapMode SetMapMode(MapMode mode) override;
    CPoint SetWindowOrg(CPoint org) override;
    CSize SetWindowExt(CSize ext) override;
    CPoint SetViewportOrg(CPoint org) override;
    CSize SetViewportExt(CSize ext) override;

    void IntersectClipRect(const CRect& r) override;
    void SelectClipRect(const CRect& r) override;

    void MoveTo(CPoint p) override;
    void LineTo(CPoint p) override;
    void Rectangle(const CRect& r) override;
    void FillSolidRect(const CRect& r, COLORREF color) override;
    void Ellipse(const CRect& r) override;
    void Arc(const CRect& r, CPoint start, CPoint end) override;
    void Pie(const CRect& r, CPoint start, CPoint end) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void Polygon(const std::vector<CPoint>& points) override;
    void SetPixel(CPoint p, COLORREF color) override;
    void TextOut(CPoint p, std::string_view text) override;
    int DrawText(std::string_view text, CRect& r, unsigned format) override;

protected:
    void DrawTextRun(const TextRun&) override {}

private:
    DrawRecord& Add(DrawOp op);
    // Arc and Pie; Polyline and Polygon: the same record but for the call.
    void AddArc(DrawOp op, const CRect& r, CPoint start, CPoint end);
    void AddPoints(DrawOp op, const std::vector<CPoint>& points);

    std::vector<DrawRecord> m_records;
};
