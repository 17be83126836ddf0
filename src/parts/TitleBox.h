#pragma once
// The title block of a circuit: a part of its own, outside the circuit's
// part list, whose symbol's text fields show the title parameters. Each
// bracketed name in a text field is also a parameter of the block's
// parameterized-subcircuit behaviour, whose value text the field shows.
#include <string>

#include "model/DrawRoutines.h"
#include "parts/Part.h"

class Archive;
class CParamSubBehavior;

class CTitleBox : public CPart {
    Z9_DECLARE_SERIAL(CTitleBox)

public:
    CTitleBox() = default;
    CTitleBox(const CTitleBox& other);
    CTitleBox& operator=(const CTitleBox&) = delete;

    CElementInList* Clone() const override { return new CTitleBox(*this); }
    bool IsTitleBox() const override { return true; }

    // Every text field follows the circuit's "Show Title Box" switch and
    // shows its bracketed names replaced by the parameters' value texts.
    void UpdateTextFields(bool updateVisibility) override;

    // One parameter per text field holding a bracketed name (the first
    // pair only), in drawing order; a name kept from before keeps its value,
    // a new one starts as an empty text.
    void RebuildParameters();

    // The parameter behaviour; null when the model is of another kind.
    CParamSubBehavior* GetParams() const;
    // The value text of the parameter of that name (any case); empty when
    // there is none.
    std::string GetParamText(const std::string& name) const;
    bool HasParam(const std::string& name) const;
    // False when there is no parameter of that name.
    bool SetParamText(const std::string& name, const std::string& text);
    // How many of the symbol's graphics are text fields.
    int CountTextFields() const;

    // The block's text is drawn in the circuit's title box font.
    LogFont GetTextFont(TextFieldKind kind) const override;
    COLORREF GetTextColor(TextFieldKind kind) const override;

    LogFont m_font = DefaultTextFont();
    COLORREF m_color = RGB(0, 0, 0);
};

// An object reference that must name a title block; null for a null one.
CTitleBox* ReadCTitleBoxPointer(Archive& ar);
