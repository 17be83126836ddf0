#pragma once
// A text box placed on a graph: the labels at a next maximum, minimum or
// zero crossing. It is anchored to a data point, drawn at an offset in
// pixels from where that point lies, tied to the anchor by a leader line,
// and always kept inside the plot area.
#include <memory>
#include <string>

#include "symbols/Rectangle.h"
#include "symbols/TextField.h"

class CGraphDoc;
class TSignal;

class CTextField : public TRectangle {
    Z9_DECLARE_SERIAL(CTextField)
public:
    // Drawing modes.
    enum : int { kDrawNormal = 0, kDrawDragging = 2, kDrawOutput = 5 };

    CTextField();
    // The corner of `rect` nearest to `point`, taken in the order top-left,
    // top-right, bottom-left, bottom-right, the earlier on a tie.
    static CPoint NearestRectCorner(CPoint point, const CRect& rect);
    // The copy has no anchor signal.
    CTextField(const CTextField& other);
    ~CTextField() override;

    void Serialize(Archive& ar) override;
    const ChooseFontRecord* GetChooseFont() const override { return &m_fontRecord; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    int16_t GetShapeType() const override { return kShapeTextField; }
    bool IntersectsRect(const CRect& rect) const override;
    int HitHandle(int32_t, int32_t) const override { return 0; }
    // The corner cursors of a selected field, else the move cursor over it.
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;

    void SetAnchorSignal(TSignal* signal);
    TSignal* GetAnchorSignal() const { return m_anchorSignal; }
    CGraphDoc* GetDocument() const;
    void SetDocument(CGraphDoc* doc);

    // Sizes the box to the text in the document's annotation font.
    void Measure(DrawContext& dc);
    // Draws the field for the anchor pixel (ax, ay) inside the limits; the
    // colour is the leader's (and the text's when selected).
    void Draw(int mode, DrawContext& dc, int ax, int ay, int left, int top, int right, int bottom,
              COLORREF color);
    bool HitTest(CPoint point) const { return m_textRect.PtInRect(point); }
    // Moves the box and its offset; answers the new offset.
    CPoint MoveLabel(int dx, int dy);
    // The rectangles to repaint after a change: measured first.
    CRect InvalidRect(DrawContext& dc);
    // "Edit Text Field" on the text; true when the user changed it.
    bool EditText();

    void SetText(const std::string& text) {
        m_text = text;
        m_displayText = text;
    }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDisplayText() const { return m_displayText; }
    // Places the box's top-left corner at a pixel and sets both rectangles.
    void PlaceAt(int x, int y);

    int32_t m_flag = 1;
    std::string m_text;
    int32_t m_offsetX = 0, m_offsetY = 0;
    std::string m_displayText;
    CRect m_textRect;
    int32_t m_spare = 0;
    ChooseFontRecord m_fontRecord;
    int32_t m_reserved1 = 0, m_reserved2 = 0;
    double m_anchorY = 0, m_anchorX = 0;

private:
    // The box at the anchor plus offset, pushed inside the limits; with
    // `keep` the pushes are added to the offset.
    CRect Place(int ax, int ay, const CRect& limits, bool keep);
    void DrawMarker(DrawContext& dc, int ax, int ay, const CRect& box, COLORREF color);
    LogFont AnnotationFont() const;

    TSignal* m_anchorSignal = nullptr;
};
