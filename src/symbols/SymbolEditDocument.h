#pragma once
// The symbol editor document as the graphics see it: the place where their
// editing operations leave undo actions.
#include <cstdint>
#include <string>

struct GraphicUndoAction {
    enum class Kind {
        SetId,
        MoveBy,
        MoveHandle,
        Transpose,
        FlipVertical,
        FlipHorizontal,
        Rotate90,
        ChangeText
    };
    Kind kind = Kind::MoveBy;
    int16_t id = -1;
    // SetId: (old id, new id); MoveBy: (dx, dy); MoveHandle: (handle, dx, dy);
    // transforms: (x, y).
    int32_t a = 0, b = 0, c = 0;
    std::string oldText, newText;
};

class SymbolEditDocument {
public:
    virtual ~SymbolEditDocument() = default;
    // Appends to the current undo group.
    virtual void AddGraphicUndoAction(const GraphicUndoAction& action) = 0;
    // Marks the edited symbol changed, so that closing asks to keep it.
    virtual void SetModifiedFlag() = 0;
};
