#pragma once
// What every drawing back end shares: the state of a device context
// (selected objects, colours, modes, mapping, clip, current position), the
// conversion between logical and device units, the geometry of arcs and the
// placement of text. A back end derives from DrawStateContext and draws the
// figures it is handed in device units.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DrawContext.h"

// Logical-to-device mapping. Conversions round to the nearest device or
// logical unit (halves upward) in exact integer arithmetic.
struct DrawMapping {
    MapMode mode = MapMode::Text;
    CPoint windowOrg, viewportOrg;
    CSize windowExt{1, 1}, viewportExt{1, 1};
    CSize logPixels{96, 96};  // the device's pixels per inch

    CPoint LPtoDP(CPoint p) const;
    CPoint DPtoLP(CPoint p) const;
    // Device units per logical unit; negative when the axes run opposite.
    double ScaleX() const { return double(viewportExt.cx) / windowExt.cx; }
    double ScaleY() const { return double(viewportExt.cy) / windowExt.cy; }

    // The setters answer the previous value.
    MapMode SetMapMode(MapMode m);
    CSize SetWindowExt(CSize ext);
    CSize SetViewportExt(CSize ext);

    friend bool operator==(const DrawMapping&, const DrawMapping&) = default;

private:
    bool ExtentsSettable() const {
        return mode == MapMode::Isotropic || mode == MapMode::Anisotropic;
    }
    // Sets the window or the viewport extent, where the mode lets it.
    CSize SetExtent(CSize& extent, CSize ext);
    void FixIsotropic();
};

// Everything a device context keeps between calls, as a fresh one starts:
// black one-pixel pen, white brush, opaque white background, black text,
// the copy raster operation and the text mapping. The fresh font (height 0,
// no face) is the back end's sans face at a cell height of 16 device units.
struct DrawState {
    Pen pen;
    Brush brush;
    LogFont font;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    BkMode bkMode = BkMode::Opaque;
    unsigned textAlign = TA_LEFT | TA_TOP;
    RasterOp rop = RasterOp::CopyPen;
    PolyFillMode polyFillMode = PolyFillMode::Alternate;
    DrawMapping mapping;
    std::optional<CRect> clip;  // device units
    CPoint position;            // current position, logical

    friend bool operator==(const DrawState&, const DrawState&) = default;
};

// An arc (or pie, or whole ellipse) worked out in device units. The outline
// runs through the centres of the pixels on the figure's edge; angles are
// the ellipse's parameter (x = cx + rx cos t, y = cy - ry sin t) in degrees,
// counter-clockwise as seen on the device.
struct ArcGeometry {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    double startAngle = 0, sweep = 360;  // sweep in (0, 360]
    bool full = true;
};

// What the text code asks a back end's fonts, in device units.
struct DeviceFontMetrics {
    double em = 16;      // the face's em square
    double stretch = 1;  // horizontal widening asked by the font's width
    double ascent = 0, descent = 0, externalLeading = 0;
    double aveCharWidth = 0, maxCharWidth = 0;  // stretched
};

// One line of text ready to draw: the start of its baseline in device
// units, its direction and measured width, and the clip a DrawText
// rectangle adds.
struct TextRun {
    std::string text;
    double x = 0, y = 0;  // baseline origin
    double angle = 0;     // degrees, counter-clockwise on the device
    double width = 0;
    double ascent = 0, descent = 0;
    std::optional<CRect> clip;  // device units, besides the context's clip
};

// A colour as "#rrggbb", as the SVG document and the drawing dumps write it.
std::string ColorHex(COLORREF c);

class DrawStateContext : public DrawContext {
public:
    DrawStateContext(CSize deviceSize, CSize logPixels = {96, 96});

    using DrawContext::DPtoLP;
    using DrawContext::LPtoDP;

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
    MapMode GetMapMode() const override { return m_state.mapping.mode; }
    CPoint GetWindowOrg() const override { return m_state.mapping.windowOrg; }
    CSize GetWindowExt() const override { return m_state.mapping.windowExt; }
    CPoint GetViewportOrg() const override { return m_state.mapping.viewportOrg; }
    CSize GetViewportExt() const override { return m_state.mapping.viewportExt; }
    CPoint LPtoDP(CPoint p) const override { return m_state.mapping.LPtoDP(p); }
    CPoint DPtoLP(CPoint p) const override { return m_state.mapping.DPtoLP(p); }
    int GetDeviceCaps(DeviceCap cap) const override;

    void IntersectClipRect(const CRect& r) override;
    void SelectClipRect(const CRect& r) override;
    CRect GetClipBox() const override;

    void MoveTo(CPoint p) override;
    void TextOut(CPoint p, std::string_view text) override;
    int DrawText(std::string_view text, CRect& r, unsigned format) override;
    CSize GetTextExtent(std::string_view text) const override;
    TextMetric GetTextMetrics() const override;

    // Separate lines, each as MoveTo(first) then LineTo(second) would draw
    // it, in one call: a back end that can hand them on together does.
    // The current position ends at the last line's end.
    using Segment = std::pair<CPoint, CPoint>;
    virtual void DrawSegments(const std::vector<Segment>& segments);

    bool IsPrinting() const override { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

    const DrawState& State() const { return m_state; }
    CSize DeviceSize() const { return m_deviceSize; }

    // The arc of the ellipse bounded by r (device units, in order) from the
    // radial through `start` counter-clockwise to the one through `end`.
    static ArcGeometry ComputeArc(const CRect& r, CPoint start, CPoint end);

protected:
    // Pen width in device units (at least 1); 0 for the null pen.
    double DevicePenWidth() const;
    bool HasPen() const { return m_state.pen.style != PenStyle::Null; }
    bool HasBrush() const { return m_state.brush.style != BrushStyle::Null; }
    // Device rectangle of a logical figure, in order.
    CRect DeviceRect(const CRect& r) const { return LPtoDP(r); }
    std::vector<CPoint> DevicePoints(const std::vector<CPoint>& points) const;
    // The context's clip narrowed by `extra` (device units); none when
    // neither clips.
    std::optional<CRect> ClipWith(const std::optional<CRect>& extra) const;

    // Font facts in device units for the selected font. The default answers
    // from SansFontMetrics; a back end with real fonts answers its own.
    virtual DeviceFontMetrics FontMetrics() const;
    // Width of one line in device units, stretch included.
    virtual double TextWidth(std::string_view text) const;
    // Draws one line of text; the context's clip, colours and background
    // mode apply.
    virtual void DrawTextRun(const TextRun& run) = 0;

    // What the selected font asks for, in device units: the em size, or
    // the cell height (em plus internal leading) when cellHeight is set;
    // an average character width (0: the face's own); the escapement.
    struct FontRequest {
        double size = 16;
        bool cellHeight = true;
        double width = 0;
        double angle = 0;
    };
    FontRequest RequestedFont() const;

    CPoint& Position() { return m_state.position; }

private:
    struct Line {
        std::string text;
        double width = 0;
    };
    std::vector<Line> LayoutLines(std::string_view text, unsigned format, double width) const;
    double LogicalLengthX(double device) const;
    double LogicalLengthY(double device) const;
    CRect DeviceBounds() const { return {0, 0, m_deviceSize.cx, m_deviceSize.cy}; }
    // The clip in force, or the whole device when nothing clips.
    CRect DeviceClip() const { return m_state.clip.value_or(DeviceBounds()); }

    DrawState m_state;
    std::vector<DrawState> m_saved;
    CSize m_deviceSize;
    bool m_printing = false;
};
