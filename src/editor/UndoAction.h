#pragma once
// Undo actions: what one editing primitive did, recorded while the
// document has a current undo group. An action finds its elements again by
// the list index it recorded, else by a key (name, position, text), so an
// action whose element was renumbered or renamed since still finds it.
// An action recorded with `inverse` set stands for the opposite of its
// class's forward operation.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"

class CCktDoc;
class CPart;
class CPartPackage;
class CLetter;
class CSymbol;

class CUndoAction {
public:
    explicit CUndoAction(CCktDoc* doc) : m_doc(doc) {}
    virtual ~CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;

    // With the inverse flag (and no force) each performs the other's
    // operation.
    void Undo(bool force = false) {
        if (inverse != 0 && !force) return Redo(true);
        DoUndo();
    }
    void Redo(bool force = false) {
        if (inverse != 0 && !force) return Undo(true);
        DoRedo();
    }

    CCktDoc* GetDocument() const { return m_doc; }
    uint8_t inverse = 0;

protected:
    virtual void DoUndo() {}
    virtual void DoRedo() {}

private:
    CCktDoc* m_doc;
};

// A position of -1, -1 stands for a missing segment end; unset numbers are -1.
inline constexpr CPoint kNoPoint{-1, -1};

// A segment entered in (forward) or taken out of a vertex's segment list.
class CVertexSegmentAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int segmentIndex = -1;
    int vertexIndex = -1;
    int x = -1, y = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
    // Where the entry stood in the vertex's list when it was taken out.
    int listPosition = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// One end of a segment attached to a vertex (forward) or detached.
class CSegmentEndAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;  // the affected vertex
    int vertexIndex = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
    int segmentIndex = -1;
    int endIndex = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A pin reference added to a vertex (forward) or removed.
class CVertexPinRefAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;
    int vertexIndex = -1;
    int partIndex = -1;
    std::string partName;
    int pinIndex = -1;
    // Where the reference stood when it was removed.
    int listPosition = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// An external pin attached to a vertex (forward) or detached.
class CPinVertexAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;
    int vertexIndex = -1;
    int pinIndex = -1;
    int partIndex = -1;
    std::string partName;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A vertex made (forward) or taken out of the document.
class CAddVertexAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;
    int vertexIndex = -1;

    // The forward operation appended the element to its list, so undoing
    // it cuts the list back.
    bool appended = true;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A segment made (forward) or taken out of the document; its ends and
// vertex entries come back through the actions recorded with it.
class CAddSegmentAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int segmentIndex = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
    int end0Index = -1, end1Index = -1;

    // The forward operation appended the element to its list, so undoing
    // it cuts the list back.
    bool appended = true;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A part placed or pasted (forward) or deleted; the copy brings it back.
class CAddPartAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    ~CAddPartAction() override;
    CPart* copy = nullptr;  // owned
    std::string name;
    int partIndex = -1;

    // The forward operation appended the element to its list, so undoing
    // it cuts the list back.
    bool appended = true;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A device instance made (forward) or taken out of the document.
class CPartPackageAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    ~CPartPackageAction() override;
    CPartPackage* copy = nullptr;  // one reference held
    std::string packageName;
    int packageIndex = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A part assigned to a device instance's section (forward) or taken out;
// each is found by its list index, else by its name.
class CAssignPackageAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string packageName;
    std::string partName;
    int slot = -1;
    int packageIndex = -1;
    int partIndex = -1;

protected:
    void DoRedo() override { Apply(false); }
    void DoUndo() override { Apply(true); }

private:
    // Takes the part out of the instance, or puts it back in its slot.
    void Apply(bool remove);
};

// A part moved from one slot of the part list to another.
class CPartSlotAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string name;
    int oldSlot = -1, newSlot = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A vertex moved by an offset; the position follows the vertex.
class CMoveVertexAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;
    int dx = 0, dy = 0;
    int vertexIndex = -1;

protected:
    void DoRedo() override { MoveBy(dx, dy); }
    void DoUndo() override { MoveBy(-dx, -dy); }

private:
    void MoveBy(int ox, int oy);
};

class CMovePartAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string name;
    int dx = 0, dy = 0;
    int partIndex = -1;

protected:
    void DoRedo() override { MoveBy(dx, dy); }
    void DoUndo() override { MoveBy(-dx, -dy); }

private:
    void MoveBy(int ox, int oy);
};

// A part renamed: found by its list index, else by the name it had.
class CRenamePartAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string oldName;
    std::string newName;
    int partIndex = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

class CRotatePartAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string name;
    int partIndex = -1;
    bool halfTurn = false;

protected:
    void DoRedo() override { Turn(halfTurn ? 2 : 1); }
    void DoUndo() override { Turn(halfTurn ? 2 : 3); }

private:
    void Turn(int quarters);
};

// Mirrors are their own inverse.
class CFlipPartHAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string name;
    int partIndex = -1;

protected:
    void DoRedo() override { Flip(1); }
    void DoUndo() override { Flip(1); }
    void Flip(int kind);
};

class CFlipPartVAction : public CFlipPartHAction {
public:
    using CFlipPartHAction::CFlipPartHAction;

protected:
    void DoRedo() override { Flip(2); }
    void DoUndo() override { Flip(2); }
};

class CChangeSymbolAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    ~CChangeSymbolAction() override;
    CSymbol* oldSymbol = nullptr;  // owned copies
    CSymbol* newSymbol = nullptr;
    int partIndex = -1;
    std::string name;

protected:
    void DoRedo() override { Apply(newSymbol); }
    void DoUndo() override { Apply(oldSymbol); }

private:
    void Apply(const CSymbol* symbol);
};

class CScaleSymbolAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    double factor = 1.0;
    std::string name;
    int partIndex = -1;

protected:
    void DoRedo() override { Apply(factor); }
    void DoUndo() override { Apply(factor != 0 ? 1 / factor : 1); }

private:
    void Apply(double f);
};

class CMoveTextAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string text;
    int textIndex = -1;
    int left = -1, top = -1;
    int dx = 0, dy = 0;

protected:
    void DoRedo() override { MoveBy(dx, dy); }
    void DoUndo() override { MoveBy(-dx, -dy); }

private:
    void MoveBy(int ox, int oy);
};

class CAddTextAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    ~CAddTextAction() override;
    CLetter* copy = nullptr;  // owned
    int textIndex = -1;

    // The forward operation appended the element to its list, so undoing
    // it cuts the list back.
    bool appended = true;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A text item's box sized with the mouse.
class CSizeTextAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string text;
    int textIndex = -1;
    CRect before, after;

protected:
    void DoRedo() override { Apply(before, after); }
    void DoUndo() override { Apply(after, before); }

private:
    void Apply(const CRect& from, const CRect& to);
};

class CMovePartTextAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    std::string text;
    std::string partName;
    CRect rect;
    int partIndex = -1;
    int dx = 0, dy = 0;

protected:
    void DoRedo() override { MoveBy(dx, dy); }
    void DoUndo() override { MoveBy(-dx, -dy); }

private:
    void MoveBy(int ox, int oy);
};
