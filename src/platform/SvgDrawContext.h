#pragma once
// Draws into an SVG document in device units (one SVG user unit per device
// pixel, after the context's mapping). Text is measured with
// SansFontMetrics and each line is stretched to its measured width, so the
// picture agrees with the extents the drawing code was given. The raster
// operations that combine with what is underneath (Not, XorPen, NotXorPen)
// are drawn with the "difference" blend, which is exact for inverting
// (Not, or NotXorPen with a black pen) and close for the others.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/DrawState.h"

class SvgDrawContext : public DrawStateContext {
public:
    explicit SvgDrawContext(CSize size, CSize logPixels = {96, 96});

    // The whole document as drawn so far, well-formed XML in UTF-8.
    std::string Document() const;

    void LineTo(CPoint p) override;
    void Rectangle(const CRect& r) override;
    void FillSolidRect(const CRect& r, COLORREF color) override;
    void Ellipse(const CRect& r) override;
    void Arc(const CRect& r, CPoint start, CPoint end) override;
    void Pie(const CRect& r, CPoint start, CPoint end) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void Polygon(const std::vector<CPoint>& points) override;
    void SetPixel(CPoint p, COLORREF color) override;

protected:
    void DrawTextRun(const TextRun& run) override;

private:
    // Writes `shape` (an element without its closing "/>") with the pen
    // and, when `filled`, the brush in force; honours the raster operation.
    void Figure(const std::string& shape, bool filled, bool stroked = true);
    // Appends a finished element inside the clip in force (narrowed by
    // `extraClip`); nothing when the clip is empty.
    void Emit(const std::string& element, const std::optional<CRect>& extraClip = std::nullopt);
    std::string StrokeAttributes(COLORREF color, bool dashed) const;
    std::string FillAttribute();
    std::string ClipId(const CRect& r);
    std::string HatchId(int hatch, COLORREF color, std::optional<COLORREF> background);
    COLORREF RopColor(COLORREF c) const;
    bool RopBlends() const;

    std::string m_defs, m_body;
    std::optional<CRect> m_openClip;  // the clip of the group left open in m_body
    std::map<std::tuple<int, int, int, int>, std::string> m_clipIds;
    std::map<std::tuple<int, COLORREF, int64_t>, std::string> m_hatchIds;
};

// Text as it is shown (ShownText.h) as escaped UTF-8 character data;
// characters XML cannot hold are left out.
std::string XmlText(std::string_view s);
