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
// Hatch patterns of a Hatched brush, numbered as the platform numbers them.
enum HatchStyle : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};
// How pen and brush combine with what is already drawn. Copy draws as
// given; Not inverts what is under the line (drawing twice erases it);
// XorPen and NotXorPen combine with the pen colour (NotXorPen with a black
// pen inverts, so rubber bands drawn twice vanish); NotCopyPen draws in the
// inverse of the pen colour; Nop leaves the surface unchanged. Text,
// FillSolidRect and SetPixel are not affected, as on the platform.
// The enums are numbered as the platform numbers them.
enum class RasterOp { NotCopyPen = 4, Not = 6, XorPen = 7, NotXorPen = 10, Nop = 11, CopyPen = 13 };
enum class BkMode { Transparent = 1, Opaque = 2 };
// Which inside a self-crossing polygon is filled.
enum class PolyFillMode { Alternate = 1, Winding = 2 };
// Text anchor, as the platform's text-align flags.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
// Format flags of DrawText, with the platform's values.
enum DrawTextFormat : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,  // with DT_SINGLELINE only
    DT_BOTTOM = 0x8,   // with DT_SINGLELINE only
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};
// Mapping modes: text (1 unit = 1 device pixel, y down); the metric and
// English modes and twips (fixed unit sizes, y up); isotropic and
// anisotropic with window and viewport extents. Numbered as the platform
// numbers them (1 to 8), which pictures and files keep.
enum class MapMode {
    Text = 1,
    LoMetric,
    HiMetric,
    LoEnglish,
    HiEnglish,
    Twips,
    Isotropic,
    Anisotropic,
};
// Device facts a drawing may ask for; HorzSize and VertSize are the
// drawable area in millimetres.
enum class DeviceCap { LogPixelsX, LogPixelsY, HorzRes, VertRes, HorzSize, VertSize };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;  // 0: one device pixel
    COLORREF color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    COLORREF color = 0xFFFFFF;
    int hatch = 0;  // a HatchStyle when style is Hatched
    friend bool operator==(const Brush&, const Brush&) = default;
};
// Measures of the selected font in logical units, as the platform's text
// metrics: height = ascent + descent; the internal leading is the part of
// the height above the characters' em square.
struct TextMetric {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    friend bool operator==(const TextMetric&, const TextMetric&) = default;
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
    virtual PolyFillMode SetPolyFillMode(PolyFillMode mode) = 0;
    // Saves the whole state (objects, colours, modes, mapping, clip, current
    // position) and returns its level, counting from 1. RestoreDC(n) goes
    // back to level n (n > 0) or n levels up (n < 0) and drops the levels
    // above; false when there is no such level.
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int saved) = 0;

    // Mapping between logical and device units. A device unit is the
    // device's pixel; device = (logical - window org) * viewport ext /
    // window ext + viewport org, rounded to the nearest unit. Extents can
    // only be set in the isotropic and anisotropic modes; a zero extent is
    // refused (the previous value stays). In the isotropic mode the
    // viewport extent is shrunk on one axis so units are equally long.
    virtual MapMode SetMapMode(MapMode mode) = 0;
    virtual CPoint SetWindowOrg(CPoint org) = 0;
    virtual CSize SetWindowExt(CSize ext) = 0;
    virtual CPoint SetViewportOrg(CPoint org) = 0;
    virtual CSize SetViewportExt(CSize ext) = 0;
    virtual MapMode GetMapMode() const = 0;
    virtual CPoint GetWindowOrg() const = 0;
    virtual CSize GetWindowExt() const = 0;
    virtual CPoint GetViewportOrg() const = 0;
    virtual CSize GetViewportExt() const = 0;
    virtual CPoint LPtoDP(CPoint p) const = 0;
    virtual CPoint DPtoLP(CPoint p) const = 0;
    // Rectangles convert corner by corner. A device rectangle is put in
    // order (left <= right, top <= bottom) since devices count y downward;
    // a logical one keeps its corners, so in the modes with y up its top
    // lies above, that is at a greater y than, its bottom.
    CRect LPtoDP(const CRect& r) const {
        CRect d{LPtoDP(r.TopLeft()), LPtoDP(r.BottomRight())};
        d.NormalizeRect();
        return d;
    }
    CRect DPtoLP(const CRect& r) const { return {DPtoLP(r.TopLeft()), DPtoLP(r.BottomRight())}; }
    virtual int GetDeviceCaps(DeviceCap cap) const = 0;

    // Clipping, in logical coordinates converted to device units when set.
    // IntersectClipRect narrows the clip (an empty rectangle leaves nothing
    // to draw on); SelectClipRect replaces it, and an empty rectangle
    // removes the clip. GetClipBox is the clip converted to logical
    // units like DPtoLP(CRect), or the whole device surface when there is
    // none.
    virtual void IntersectClipRect(const CRect& r) = 0;
    virtual void SelectClipRect(const CRect& r) = 0;
    virtual CRect GetClipBox() const = 0;

    // Drawing, logical coordinates. Figures cover their rectangle's left and
    // top edges but not its right and bottom ones; a line leaves out its last
    // point.
    virtual void MoveTo(CPoint p) = 0;
    virtual void LineTo(CPoint p) = 0;
    virtual void Rectangle(const CRect& r) = 0;
    virtual void FillSolidRect(const CRect& r, COLORREF color) = 0;
    virtual void Ellipse(const CRect& r) = 0;
    // Counter-clockwise, as seen on the device, from where the radial
    // through `start` meets the ellipse bounded by r to where the radial
    // through `end` meets it, as the platform draws arcs; when both radials
    // point the same way the whole ellipse.
    virtual void Arc(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void Pie(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void Polyline(const std::vector<CPoint>& points) = 0;
    virtual void Polygon(const std::vector<CPoint>& points) = 0;
    virtual void SetPixel(CPoint p, COLORREF color) = 0;
    // One line of text at p, placed by the text-align flags, turned by the
    // font's escapement (tenths of a degree, counter-clockwise on the
    // device), drawn over a box in the background colour when the
    // background mode is opaque. Characters below 32 take no room.
    virtual void TextOut(CPoint p, std::string_view text) = 0;
    // Text laid out in r by the DT_ flags (lines break at CR LF, CR or LF
    // unless DT_SINGLELINE; "&" marks a mnemonic and "&&" stands for "&"
    // unless DT_NOPREFIX). Answers the height of the text in logical units.
    // With DT_CALCRECT nothing is drawn: r's right and bottom are set to fit
    // the text. The font's escapement does not turn DrawText.
    virtual int DrawText(std::string_view text, CRect& r, unsigned format) = 0;
    // Size of one line of text in logical units with the selected font.
    virtual CSize GetTextExtent(std::string_view text) const = 0;
    virtual TextMetric GetTextMetrics() const = 0;

    // True when drawing for a printer or an export rather than a screen.
    virtual bool IsPrinting() const { return false; }
};
