#pragma once
// The drawing surface every element draws itself on, in the shape of the
// platform's device context: selected pen, brush and font, logical
// coordinates mapped to device units, and a raster mode for rubber bands.
// Back ends: SvgDrawContext and RecordingDrawContext (core),
// QtDrawContext over QPainter (platform/ui).
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
enum class BrushStyle { Solid, Null, Hatched };
// Copy draws as given; Not inverts what is under the line (drawing twice
// erases it); XorPen combines with the pen colour.
enum class RasterOp { CopyPen, Not, XorPen };
enum class BkMode { Transparent, Opaque };
// Text anchor, as the platform's text-align flags.
enum TextAlign : unsigned {
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
};
// Mapping modes used by the views: text (1 unit = 1 device pixel, y down)
// and isotropic / anisotropic with window and viewport extents.
enum class MapMode { Text, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;  // 0: one device pixel
    COLORREF color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    COLORREF color = 0xFFFFFF;
    int hatch = 0;
    friend bool operator==(const Brush&, const Brush&) = default;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // State. Each Select returns the previous value so callers can restore it.
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual LogFont SelectFont(const LogFont& font) = 0;
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF SetBkColor(COLORREF color) = 0;
    virtual BkMode SetBkMode(BkMode mode) = 0;
    virtual unsigned SetTextAlign(unsigned align) = 0;
    virtual RasterOp SetROP2(RasterOp op) = 0;

    // Mapping between logical and device units.
    virtual MapMode SetMapMode(MapMode mode) = 0;
    virtual CPoint SetWindowOrg(CPoint org) = 0;
    virtual CSize SetWindowExt(CSize ext) = 0;
    virtual CPoint SetViewportOrg(CPoint org) = 0;
    virtual CSize SetViewportExt(CSize ext) = 0;
    virtual CPoint LPtoDP(CPoint p) const = 0;
    virtual CPoint DPtoLP(CPoint p) const = 0;

    // Clipping (logical coordinates); an empty rectangle clears the clip.
    virtual void IntersectClipRect(const CRect& r) = 0;
    virtual void SelectClipRect(const CRect& r) = 0;
    virtual CRect GetClipBox() const = 0;

    // Drawing, logical coordinates.
    virtual void MoveTo(CPoint p) = 0;
    virtual void LineTo(CPoint p) = 0;
    virtual void Rectangle(const CRect& r) = 0;
    virtual void FillSolidRect(const CRect& r, COLORREF color) = 0;
    virtual void Ellipse(const CRect& r) = 0;
    // Counter-clockwise from the radial through `start` to the one through
    // `end`, on the ellipse bounded by r, as the platform draws arcs.
    virtual void Arc(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void Pie(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void Polyline(const std::vector<CPoint>& points) = 0;
    virtual void Polygon(const std::vector<CPoint>& points) = 0;
    virtual void SetPixel(CPoint p, COLORREF color) = 0;
    virtual void TextOut(CPoint p, std::string_view text) = 0;
    // Size of the text in logical units with the selected font.
    virtual CSize GetTextExtent(std::string_view text) const = 0;

    // True when drawing for a printer or an export rather than a screen.
    virtual bool IsPrinting() const { return false; }
};
