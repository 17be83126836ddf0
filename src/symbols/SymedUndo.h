#pragma once
// Undo actions of the symbol editor. Each finds its graphic again by the
// id it recorded, in the id table of the editing document's working
// symbol; a graphic that is no longer there makes the step do nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "editor/UndoAction.h"
#include "symbols/GraphicObject.h"

class CSymedDoc;

class CSymedUndoAction : public CUndoAction {
public:
    explicit CSymedUndoAction(CSymedDoc* doc) : CUndoAction(nullptr), m_symed(doc) {}
    CSymedDoc* GetSymedDoc() const { return m_symed; }

protected:
    // The graphic of that id in the working symbol, or none.
    TGraphicObject* Find(int id) const;

private:
    CSymedDoc* m_symed;
};

class CMoveGraphicAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int id = -1;
    int32_t dx = 0, dy = 0;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

class CMoveGraphicPointAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int id = -1;
    int handle = -1;
    int32_t dx = 0, dy = 0;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A step of the graphic `id` about the point (x, y).
class CGraphicAboutPointAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int id = -1;
    int32_t x = 0, y = 0;
};

// The quarter turn about (x, y); undone by three more.
class CRotateBackGraphicAction : public CGraphicAboutPointAction {
public:
    using CGraphicAboutPointAction::CGraphicAboutPointAction;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// The transposition about (x, y); three are the same as one.
class CRotateGraphicAction : public CGraphicAboutPointAction {
public:
    using CGraphicAboutPointAction::CGraphicAboutPointAction;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// Mirrors are their own inverse.
class CFlipGraphicHAction : public CGraphicAboutPointAction {
public:
    using CGraphicAboutPointAction::CGraphicAboutPointAction;

protected:
    void DoRedo() override;
    void DoUndo() override { DoRedo(); }
};

class CFlipGraphicVAction : public CGraphicAboutPointAction {
public:
    using CGraphicAboutPointAction::CGraphicAboutPointAction;

protected:
    void DoRedo() override;
    void DoUndo() override { DoRedo(); }
};

// A graphic added (forward) or removed: a copy of it, its id and its
// drawing slot, so it comes back whole, at its place in both lists.
class CAddGraphicAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    std::unique_ptr<TGraphicObject> copy;
    int id = -1;
    int32_t slot = -1;
    // The forward step appended the slot, so undoing it cuts the list back.
    bool appended = false;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A graphic moved in the stacking order from one id to another.
class CStackOrderAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int oldId = -1, newId = -1;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// Any change of a graphic's own properties (colour, thickness, fill, pin
// name, font, fixed orientation, condition, operation, text): the whole
// graphic before and after.
class CGraphicStateAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int id = -1;
    std::unique_ptr<TGraphicObject> before, after;

protected:
    void DoRedo() override;
    void DoUndo() override;
};

// A text field's text changed through its own dialog.
class CChangeGraphicTextAction : public CSymedUndoAction {
public:
    using CSymedUndoAction::CSymedUndoAction;
    int id = -1;
    std::string oldText, newText;

protected:
    void DoRedo() override;
    void DoUndo() override;
};
