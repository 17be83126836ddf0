#pragma once
// The in-place editor of cells with an edit mask: only characters that fit
// the mask position at the caret are taken, the mask's fixed characters
// are typed by the control itself, and text set in it is reformatted to
// the mask.
#include <string>
#include <string_view>

#include "grid/GridEdit.h"

class CGridMaskedEdit : public CGridFocusEdit {
public:
    using CGridFocusEdit::CGridFocusEdit;
    static constexpr int kWindowId = 124;
    // A template position that holds no character of its kind.
    static constexpr char kPlaceholder = 8;
    static constexpr std::string_view kAlphabet = "09#L?Aa&C";

    // An empty mask turns masking off.
    void SetMask(std::string_view mask);
    bool HasMask() const { return m_hasMask; }
    const std::string& KindTemplate() const { return m_kinds; }
    const std::string& LiteralTemplate() const { return m_literals; }

    // Whether a mask character takes a typed character.
    static bool Accepts(char kind, unsigned ch);
    // The text fitted to the mask as set text is.
    std::string Reformat(std::string_view text) const;

    void SetEditText(std::string_view text) override;
    bool OnChar(unsigned& ch) override;
    void OnSetFocus() override;
    void OnKillFocus(GridFocusTarget target) override;

private:
    bool MaskCheck(unsigned ch);
    void TypeInternally(std::string_view text);

    std::string m_mask;
    std::string m_kinds, m_literals;
    bool m_hasMask = false;
    bool m_internal = false;
};
