#pragma once
// A text letter: free text on a schematic, or the label of a net at a pin,
// a second pin label, a node label or a part label, drawn in the fonts and
// colours of its kind.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/Geometry.h"

class CExtPin;
class CPartBase;

class CLetter : public CElementInList {
    Z9_DECLARE_SERIAL(CLetter)
public:
    CLetter() = default;
    // Takes the document's text font.
    explicit CLetter(CCktDoc* doc);
    // A plain text item with this letter's text, rectangle and font: no
    // links, no label flags, no second text.
    CLetter(const CLetter& other);
    // Unlinks from the pins, nets and part it labels.
    ~CLetter() override;

    CElementInList* Clone() const override { return new CLetter(*this); }
    // A letter goes with its first release, whatever its count.
    int Release() override {
        Delete();
        return 0;
    }

    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;
    // The label links, written by the document after the letters.
    void StoreLinks(Archive& ar);
    void LoadLinks(Archive& ar);

    void LinkToPinName(int32_t flag, const std::string& text, CExtPin* pin);
    void LinkToPinLabel(int32_t flag, const std::string& text, const std::string& secondText,
                        CExtPin* pin);
    void LinkToPinAsNode(int32_t flag, CExtPin* pin);
    void LinkToPart(int32_t flag, const std::string& text, CPartBase* part);

    // The text edited in the text-field dialog ("Edit Text"); Cancel
    // changes nothing. The point is not used. False when nothing changed.
    bool EditTextAt(CCktView* view, DrawContext* dc, int32_t x, int32_t y);
    // As EditTextAt at the view's scroll offset.
    bool EditText(CCktView* view, DrawContext* dc);

    // Inside the rectangle, right and bottom edges included.
    bool HitTest(int32_t x, int32_t y) const;
    void OffsetRect(int32_t dx, int32_t dy) { rect.OffsetRect(dx, dy); }

    void Draw(DrawContext* dc, CCktDoc* doc, int mode, int kind) override;
    // The rectangle with its frame handles is painted again in the view.
    void Invalidate(CCktView* view, DrawContext* dc, int erase, int unused) override;

    CExtPin* GetPin() const { return m_pin.Get(); }
    CExtPin* GetNodePin() const { return m_nodePin.Get(); }
    CPartBase* GetPart() const { return m_part.Get(); }
    const std::string& GetText() const { return text; }
    void SetText(const std::string& t) { text = t; }
    const std::string& GetSecondText() const { return secondText; }
    bool IsPinNameLabel() const { return pinNameFlag != 0; }
    bool IsSecondLabel() const { return secondLabelFlag != 0; }
    bool IsNodeLabel() const { return nodeLabelFlag != 0; }
    bool IsPartLabel() const { return partLabelFlag != 0; }

    const LifeToken& GetLifeToken() const { return m_life; }

    int32_t pinNameFlag = 0;
    int32_t secondLabelFlag = 0;
    int32_t nodeLabelFlag = 0;
    int32_t partLabelFlag = 0;
    std::string secondText;
    uint32_t spareWord = 0;
    std::string text;
    // The font as the item is drawn on the sheet (the chosen one in the
    // sheet's logical units) and its colour.
    LogFont SheetFont(const CCktDoc* doc, COLORREF* color = nullptr) const;
    // The rectangle fitted to the text as the sheet draws it in `dc`.
    void MeasureOnSheet(DrawContext& dc, const CCktDoc* doc);

    CRect rect;
    int16_t docFontFlag = 1;
    LogFont font;
    COLORREF textColor = 0;

private:
    // The font and colour this letter draws with, before scaling.
    void ChooseFont(const CCktDoc* doc, LogFont& chosen, COLORREF& color) const;
    void MeasureRect(DrawContext& dc);
    void DrawLeaderLine(DrawContext& dc, COLORREF color) const;
    void DrawFrame(DrawContext& dc, const CRect& r, int handle) const;

    LiveLink<CExtPin> m_nodePin;
    LiveLink<CExtPin> m_pin;
    LiveLink<CPartBase> m_part;
    LifeToken m_life;
};
