#pragma once
// The symbol editor's document: a working copy of one part's symbol (or a
// blank one), the editor's grid settings, its undo and redo stacks, the
// selection and the state of the mouse gesture in progress.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/UndoGroup.h"
#include "platform/Document.h"
#include "platform/Geometry.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolEditDocument.h"

class CPart;
class CSymedView;
class PartsDatabase;

// The gesture the view is in the middle of.
enum SymedGestureState : int32_t {
    kGestureIdle = 0,
    kGestureShape = 1,
    kGestureMove = 2,
    kGestureRubberBand = 3,
    kGesturePending = 4,
    kGestureVertices = 6,
};

class CSymedDoc : public CDocument, public SymbolEditDocument {
    Z9_DECLARE_SERIAL(CSymedDoc)

public:
    // Symbol units between the window's top-left corner and an opened
    // symbol's top-left grid cell.
    static constexpr int32_t kEditMargin = 32;
    // The "&Close" of the editor's File menu.
    static constexpr int kCloseId = 40151;

    CSymedDoc();
    ~CSymedDoc() override;
    CSymedDoc(const CSymedDoc&) = delete;
    CSymedDoc& operator=(const CSymedDoc&) = delete;

    // ---- life ----
    // Takes the pending symbol of the application when one waits there (and
    // empties the slot), else starts a blank symbol.
    bool OnNewDocument() override;
    // Starts editing a copy of `symbol`, which belongs to `part` (may be
    // none): moved onto the grid, deselected, titled by the part.
    void BeginEditing(const CSymbol& symbol, CPart* part);
    void DeleteContents() override;
    // A ".sym" file: the version word, the symbol, its graphics' extras.
    void Serialize(Archive& ar) override;
    bool OnOpenDocument(const std::string& path) override;
    // Saving is storing into the circuit; Save As writes the file.
    bool DoFileSave() override;
    bool SaveModified() override;
    // The file's bytes, as Save As writes them.
    std::vector<uint8_t> SymbolFileBytes() const;
    // Reads those bytes into the working symbol; false (nothing changed)
    // when they are not a symbol file.
    bool ReadSymbolFileBytes(const std::vector<uint8_t>& bytes);

    // ---- the working symbol ----
    CSymbol& GetSymbol() { return *m_symbol; }
    const CSymbol& GetSymbol() const { return *m_symbol; }
    CPart* GetEditedPart() const { return m_part; }
    // The part's circuit is going: the editor lets go of the part and keeps
    // the working symbol, which can still be saved to a file or the
    // database (Store to Circuit is then disabled).
    void DetachPart() { ReleasePart(false); }
    int AddObject(std::unique_ptr<TGraphicObject> graphic, bool recordUndo);
    // Takes the graphic out of both lists; the caller gets it.
    std::unique_ptr<TGraphicObject> RemoveObject(TGraphicObject& graphic, bool recordUndo);
    void RebuildIdTable(bool recordUndo);
    // The graphic at id `from` goes to id `to`; the others between close up.
    void MoveStackOrder(int from, int to);
    // Puts a copy of `state` where the graphic of that id is; the selection
    // follows unless the caller puts it right itself.
    void ReplaceGraphic(int id, const TGraphicObject& state, bool fixSelection = true);
    // Puts a graphic back at its id and slot; the counterpart of removal.
    void InsertGraphicAt(std::unique_ptr<TGraphicObject> graphic, int id, int32_t slot);
    // Takes the graphic of that id out; `trim` cuts trailing free slots.
    void TakeGraphicAt(int id, bool trim);
    void BringToFront(TGraphicObject& graphic, bool recordUndo);

    // ---- undo ----
    void AddGraphicUndoAction(const GraphicUndoAction& action) override;
    // Graphics call this after a change they have recorded: the undo
    // position already tells that the symbol differs.
    void SetModifiedFlag() override {}
    void SetModifiedFlag(bool modified) override;
    bool IsModified() const override;
    void MarkChanged() { m_changedOutsideUndo = true; }
    // Opens a labelled group: the redo stack is cleared when the group gets
    // its first action, so a gesture that changes nothing leaves both
    // stacks as they were.
    void BeginGroup(const std::string& label);
    // The current group, opened now if a label waits; none otherwise.
    CUndoGroup* CurrentGroup();
    void Append(std::unique_ptr<CUndoAction> action);
    void ClearRedo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::string UndoLabel() const { return m_undo.empty() ? "" : m_undo.back()->GetLabel(); }
    std::string RedoLabel() const { return m_redo.empty() ? "" : m_redo.back()->GetLabel(); }
    void Undo();
    void Redo();
    // A graphic's properties before and after a dialog, as one action.
    void RecordState(const TGraphicObject& before, const TGraphicObject& after);

    // ---- storing ----
    bool StoreToCircuit();
    bool CanStoreToCircuit() const { return m_part != nullptr && IsModified(); }
    // Store To Database; false when refused or failed.
    bool StoreToDatabase(PartsDatabase& parts);
    // The "Symbol Title" dialog's text, at most 25 characters.
    void SetSymbolTitle(const std::string& title);
    // The Condition and Operation dialogs on the first selected graphic.
    void OnSetCondition();
    void OnSetOperation();

    // ---- selection ----
    std::vector<TGraphicObject*>& Selection() { return m_selection; }
    const std::vector<TGraphicObject*>& Selection() const { return m_selection; }
    TGraphicObject* FirstSelected() const;
    void ClearSelection();
    void Select(TGraphicObject& graphic);

    // ---- settings ----
    bool m_showGrid = false;
    int32_t m_gridResolution = 1;
    int32_t m_pinGridResolution = 1;
    bool m_snapAll = false;
    bool m_snapPins = false;
    bool m_linesAnyDirection = false;

    // ---- the gesture ----
    CPoint m_current;
    CPoint m_anchor;
    std::vector<CPoint> m_points;
    int32_t m_gestureState = kGestureIdle;
    bool m_feedbackShown = false;
    int32_t m_draggedHandle = 0;

    CSymedView* GetSymedView() const;

private:
    std::unique_ptr<CSymbol> m_symbol;
    CPart* m_part = nullptr;
    std::vector<std::unique_ptr<CUndoGroup>> m_undo;
    std::vector<std::unique_ptr<CUndoGroup>> m_redo;
    CUndoGroup* m_currentGroup = nullptr;
    std::string m_pendingLabel;
    bool m_groupPending = false;
    std::vector<TGraphicObject*> m_selection;
    // The top undo group when last stored (0: the empty stack).
    uint64_t m_storedSerial = 0;
    bool m_changedOutsideUndo = false;
    // How far opening moved the part's symbol; storing moves it back.
    CPoint m_openShift{0, 0};

    uint64_t TopSerial() const { return m_undo.empty() ? 0 : m_undo.back()->GetSerial(); }
    // `select`: the part comes back selected in its circuit, as the user
    // left it to edit it.
    void ReleasePart(bool select);
};
