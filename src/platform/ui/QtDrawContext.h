#pragma once
// The drawing surface over a QPainter: the shared state and mapping of
// DrawStateContext, figures drawn without antialiasing so the raster
// operations combine pixel by pixel as the platform's do, and text measured
// with the real fonts (QFontMetricsF).
#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/DrawState.h"

class QtDrawContext : public DrawStateContext {
public:
    // Draws on the painter's device in its pixels; the painter's own
    // transform and clip are left as they are found when the context ends.
    explicit QtDrawContext(QPainter& painter);
    ~QtDrawContext() override;
    QtDrawContext(const QtDrawContext&) = delete;
    QtDrawContext& operator=(const QtDrawContext&) = delete;

    // The device's own size in millimetres; the rest as the base answers.
    int GetDeviceCaps(DeviceCap cap) const override;

    // Nothing this context draws falls outside the rectangle (device
    // units), whatever clip its callers select or remove, so a part of a
    // picture can be painted again without touching the rest of it. The
    // clip starts as the rectangle.
    void LimitTo(const CRect& device);

    void LineTo(CPoint p) override;
    // The painter's state set once for all of them; each line drawn as
    // LineTo draws it.
    void DrawSegments(const std::vector<Segment>& segments) override;
    void Rectangle(const CRect& r) override;
    void FillSolidRect(const CRect& r, COLORREF color) override;
    void Ellipse(const CRect& r) override;
    void Arc(const CRect& r, CPoint start, CPoint end) override;
    void Pie(const CRect& r, CPoint start, CPoint end) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void Polygon(const std::vector<CPoint>& points) override;
    void SetPixel(CPoint p, COLORREF color) override;

protected:
    DeviceFontMetrics FontMetrics() const override;
    double TextWidth(std::string_view text) const override;
    void DrawTextRun(const TextRun& run) override;

private:
    // The selected font as a QFont at its device pixel size, with the
    // horizontal stretch its width asks for.
    struct ResolvedFont {
        QFont font;
        double stretch = 1;
    };
    ResolvedFont Resolve() const;
    // Sets pen, brush, composition and clip for a figure; false when the
    // raster operation leaves the surface unchanged.
    bool PrepareFigure(bool filled);
    void PrepareClip(const std::optional<CRect>& extra = std::nullopt);
    void PreparePlain();
    // Fills the runs straight into the image the painter draws on, where
    // that is a 32-bit image no one else holds, under no more than a whole
    // pixel shift and the clip this context set. The painter fills a
    // column run as one span a row, at many times the cost. False when it
    // cannot.
    bool FillRunsInPlace(const std::vector<QRect>& runs, const QColor& colour);
    // The painter's shift onto its device when that is all its transform
    // does, in whole pixels; else nothing.
    std::optional<QPoint> WholePixelShift() const;
    // The pixel runs of a batch of segments, kept between batches.
    std::vector<QRect> m_runs;

    QPainter& m_painter;
    // What the painter was last given for figures, by the state asking
    // for it, and the pen and brush made from that.
    struct PenKey {
        bool drawn = false;
        COLORREF color = 0;
        double width = 0;
        PenStyle style = PenStyle::Null;
        friend bool operator==(const PenKey&, const PenKey&) = default;
    };
    struct BrushKey {
        BrushStyle style = BrushStyle::Null;
        COLORREF color = 0;
        int hatch = 0;
        friend bool operator==(const BrushKey&, const BrushKey&) = default;
    };
    PenKey m_penKey;
    BrushKey m_brushKey;
    QPen m_pen{Qt::NoPen};
    QBrush m_brush{Qt::NoBrush};
    // The clip last given to the painter (nullopt inside: clipping off);
    // text runs save and restore around their own, which restores this one.
    std::optional<std::optional<CRect>> m_appliedClip;
    std::optional<CRect> m_limit;
    mutable std::optional<std::pair<std::tuple<LogFont, double, bool, double>, ResolvedFont>>
        m_font;
};
