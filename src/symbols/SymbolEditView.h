#pragma once
// The symbol editor's view as the graphics see it: the window they repaint
// after a change, the dialogs that edit a pin name or a text, and the
// document being edited.
#include <optional>
#include <string>

#include "platform/Geometry.h"

class SymbolEditDocument;

class SymbolEditView {
public:
    virtual ~SymbolEditView() = default;
    // Marks an area, in device units, for repainting.
    virtual void InvalidateRect(const CRect& deviceRect, bool erase) = 0;
    virtual SymbolEditDocument* GetSymbolDocument() const = 0;
    // The "Pin Name" dialog opened with the name; the new name on OK.
    virtual std::optional<std::string> AskPinName(const std::string& name) = 0;
    // The "Edit Text Field" dialog opened with the text; the new text on OK.
    virtual std::optional<std::string> AskFieldText(const std::string& text) = 0;
};
