#pragma once
// The undo actions that wiring edits append to the document's current undo
// group. Each records, at the moment of the edit, the positions and list
// indexes it needs to find its elements again; replaying them is the
// action's own business (the editor implements Undo and Redo).
#include <string>

#include "platform/Geometry.h"

class CCktDoc;

class CUndoAction {
public:
    explicit CUndoAction(CCktDoc* doc) : m_doc(doc) {}
    virtual ~CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;

    virtual void Undo() {}
    virtual void Redo() {}

    CCktDoc* GetDocument() const { return m_doc; }

private:
    CCktDoc* m_doc;
};

// A position of -1, -1 stands for a missing segment end; unset numbers are -1.
inline constexpr CPoint kNoPoint{-1, -1};

class CAddVertexAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int kind = 0;
    int x = -1, y = -1;
    int vertexIndex = -1;
};

// Kind 0 attaches an external pin at a vertex, kind 1 detaches it.
class CPinAttachAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int kind = 0;
    int x = -1, y = -1;
    int vertexIndex = -1;
    int pinIndex = -1;
    int partIndex = -1;
    std::string partName;
};

// Kind 0 adds a pin reference at a vertex, kind 1 removes it.
class CVertexPinRefAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int kind = 0;
    int x = -1, y = -1;
    int vertexIndex = -1;
    int partIndex = -1;
    std::string partName;
    int pinIndex = -1;
};

// Kind 0 attaches one end of a segment to a vertex, kind 1 detaches it.
class CSegmentEndAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int kind = 0;
    int x = -1, y = -1;  // the affected vertex
    int vertexIndex = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
    int segmentIndex = -1;
    int endIndex = -1;
};

// Kind 0 adds a segment to a vertex's list, kind 1 removes it.
class CVertexSegmentAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int kind = 0;
    int segmentIndex = -1;
    int vertexIndex = -1;
    int x = -1, y = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
};

// A segment taken out of the document, with both end vertices as they stood.
class CRemoveSegmentAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int segmentIndex = -1;
    CPoint end0 = kNoPoint, end1 = kNoPoint;
    int end0Index = -1, end1Index = -1;
};

// A vertex taken out of the document.
class CRemoveVertexAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    int x = -1, y = -1;
    int vertexIndex = -1;
};

// A part renamed: found by its list index, else by the name it had.
class CRenamePartAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    void Undo() override;
    void Redo() override;

    std::string oldName;
    std::string newName;
    int partIndex = -1;
};

// A part assigned to (kind 0) or removed from (kind 1) a device instance;
// each is found by its list index, else by its name.
class CAssignPackageAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;
    void Undo() override;
    void Redo() override;

    int kind = 0;
    std::string packageName;
    std::string partName;
    int slot = -1;
    int packageIndex = -1;
    int partIndex = -1;

private:
    // Takes the part out of the instance, or puts it back in its slot.
    void Apply(bool remove);
};

// A device instance made or deleted.
class CPartPackageAction : public CUndoAction {
public:
    using CUndoAction::CUndoAction;

    std::string packageName;
    int packageIndex = -1;
};
