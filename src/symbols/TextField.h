#pragma once
// The text graphic of a symbol: a rectangle holding a text whose bracketed
// names the placed part fills in, drawn in the font and colour of its kind.
#include <memory>
#include <string>

#include "symbols/Rectangle.h"
#include "symbols/SymbolPart.h"

// A text's own font choice: the font dialog's record with a private font.
struct ChooseFontRecord {
    uint32_t structSize = 60;
    int32_t pointSize = 0;
    uint32_t flags = 0;
    COLORREF color = 0;
    int32_t fontType = 0;
    int32_t sizeMin = 0;
    int32_t sizeMax = 0;
    std::unique_ptr<LogFont> logFont;
};
// A deep copy with a private copy of the font.
void CopyChooseFont(ChooseFontRecord& destination, const ChooseFontRecord& source);

class TTextField : public TRectangle {
    Z9_DECLARE_SERIAL(TTextField)
public:
    TTextField();
    TTextField(const TTextField& other);
    static std::unique_ptr<TTextField> TTextFieldAt(const CRect& rect, const std::string& text);
    static std::unique_ptr<TTextField> TTextFieldWithText(const std::string& text);

    void Serialize(Archive& ar) override;
    void LoadExtra(Archive& ar) override;
    void StoreExtra(Archive& ar) override;
    Recordset& GetRecordset(PartsDatabase& parts) const override;
    bool Store(PartsDatabase& parts, const std::string& symbolName, bool update) override;
    bool FitsRowColumns() const override;
    bool IsTemporary() const override { return m_temporary; }
    bool IsText() const override { return true; }
    int16_t GetShapeType() const override { return kShapeTextField; }
    void SetChooseFont(const ChooseFontRecord& record) override;
    const ChooseFontRecord* GetChooseFont() const override { return &m_font; }
    std::unique_ptr<TGraphicObject> Clone() const override;
    void Scale(double factor) override;
    void GetBoundingRect(CRect& rect) const override;
    void ImportTransform(int32_t dx, int32_t dy) override;
    bool IntersectsRect(const CRect& rect) const override;
    bool HitTest(int32_t x, int32_t y, int32_t tolerance) override;
    int HitHandle(int32_t x, int32_t y) const override;
    void MoveHandle(int32_t dx, int32_t dy, int handle, bool undo) override;
    void Transpose(int32_t x, int32_t y, bool undo) override;
    void Rotate90(int32_t x, int32_t y, bool undo) override;
    bool UpdateCursor(int32_t x, int32_t y, int& cursor) const override;
    void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawInEditor(int flag, DrawContext& dc) override;
    void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) override;
    void DrawHandles(DrawContext& dc) override;
    void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) override;
    // The "Edit Text Field" dialog; a changed text is recorded for undo.
    void EditProperties(SymbolEditView& view, DrawContext& dc) override;

    // Measures the display rectangle for a view with the given text factor.
    void CalcTextRect(DrawContext& dc, double factor);
    // What the editor drawing's text covers, measured with the context's
    // fonts under its present mapping.
    CRect EditorTextRect(DrawContext& dc) const;
    bool IsParameterField() const;
    void SetFont(const LogFont& font, COLORREF color);
    // The kind that picks the text's font and colour on the schematic.
    TextFieldKind GetKind() const;

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetDisplayText() const { return m_displayText; }
    void SetDisplayText(std::string text) { m_displayText = std::move(text); }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetTemporary(bool temporary) { m_temporary = temporary; }
    const CRect& GetDisplayRect() const { return m_displayRect; }
    void SetDisplayRect(const CRect& r) { m_displayRect = r; }
    const CRect& GetUprightRect() const { return m_uprightRect; }
    void SetUprightRect(const CRect& r) { m_uprightRect = r; }
    bool HasCustomFont() const { return m_customFont; }
    void SetCustomFont(bool custom) { m_customFont = custom; }

private:
    // How the editor drawing sets its text: font, alignment, reference point
    // and the text itself.
    struct EditorText {
        LogFont font;
        unsigned align = 0;
        CPoint at;
        const std::string* text = nullptr;
    };
    EditorText EditorTextLayout() const;
    // The rectangle hit tests and handles use: the field's own while its
    // symbol is being edited, else the one shown on the schematic.
    CRect AnsweringRect() const;
    bool UsesOwnRect() const;
    int32_t NormalisedAngle() const;
    // The font of a kind, turned and scaled.
    LogFont KindFont(TextFieldKind kind, bool screenSize) const;
    // The custom font scaled by the text scale and turned by the angle.
    LogFont CustomFont() const;
    LogFont DrawingFont() const;
    // Marked for its own font and holding one.
    bool HasOwnFont() const;
    COLORREF KindColor(TextFieldKind kind) const;
    // Fills the display text of a bus label from the part's pins.
    void UpdateBusLabel();
    void OutputText(DrawContext& dc, const CRect& r, const std::string& text, int32_t angle,
                    int32_t lineHeight) const;

    bool m_visible = true;
    bool m_temporary = false;
    std::string m_text;
    std::string m_displayText;
    CRect m_displayRect;
    CRect m_uprightRect;
    int32_t m_reserved = 0;
    ChooseFontRecord m_font;
    bool m_customFont = false;
    int32_t m_lineHeight = 0;
};
