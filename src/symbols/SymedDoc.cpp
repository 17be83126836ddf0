/*
 * Keeps the working copy of a symbol while it is edited, and the undo history and selection that
 * refer to it. The symbol arrives through BeginEditing or from file bytes. The drawing list owns
 * its graphics by slot and may have free slots, while the id table points at the same graphics in
 * stacking order, a graphic's id being its index there. The add, remove, insert and reorder
 * methods keep the two in step. Undo actions name graphics by id because undoing can replace the
 * objects, so raw pointers such as the selection are dropped around it.
 */
#include "symbols/SymedDoc.h"

#include <algorithm>

#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/SymedUndo.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(CSymedDoc, CDocument, 0x80000001u)

CSymedDoc::CSymedDoc() : m_symbol(std::make_unique<CSymbol>()) {
    // The symbol must be given its editing document again wherever m_symbol is replaced; the
    // methods below repeat this call for that reason.
    m_symbol->SetEditingDocument(this);
    // The menu's "&Close" and the framework's Close: asked about storing
    // when modified, the document goes with its window.
    for (int id : {kCloseId, static_cast<int>(ID_FILE_CLOSE)}) {
        AddCommand(id, [this](int) {
            // OnCloseDocument comes last, as nothing here may touch the document once it is
            // closed.
            if (SaveModified()) OnCloseDocument();
        });
    }
}

CSymedDoc::~CSymedDoc() {
    ReleasePart(true);
    // The groups hold copies only; they go before the symbol.
    m_undo.clear();
    m_redo.clear();
}

// Lets go of the edited part, at most once: m_part is cleared before anything else, so a
// destructor running after DetachPart returns at the first line. With `select` false the part only
// gets its selected flag and is not looked up in the circuit's list.
void CSymedDoc::ReleasePart(bool select) {
    if (m_part == nullptr) return;
    CPart* part = m_part;
    m_part = nullptr;
    part->m_symbolOpenInEditor = 0;
    // This is the symbol the part itself owns, not the working copy in m_symbol.
    if (CSymbol* own = part->GetSymbol()) own->SetEditingDocument(nullptr);
    if (CCktDoc* circuit = part->GetDocument()) {
        circuit->wiringChanged = true;
        circuit->redrawNeeded = true;
        // Selected in the circuit's list too, so that the part's commands
        // find it: a flag alone would show it selected to no avail. The
        // title block is in no list.
        if (select && circuit->GetParts().FindElement(part) >= 0)
            part->SelectInDocument();
        else
            part->SetSelected(true);
    }
    // Balances the AddRef in BeginEditing. It stays last because the part may not outlive it.
    part->Release();
}

// ---- life ---------------------------------------------------------------------------

bool CSymedDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    // Leaves a valid blank symbol, which is what the user gets when no pending symbol waits.
    DeleteContents();
    Z9FrontEndApp* app = Z9FrontEndApp::Get();
    if (app != nullptr && app->m_pPendingSymbol) {
        // The slot is emptied: a second document must not edit it again.
        std::unique_ptr<CSymbol> pending = std::move(app->m_pPendingSymbol);
        CPart* part = app->m_pPendingSymbolPart;
        app->m_pPendingSymbolPart = nullptr;
        // BeginEditing copies the symbol and takes its own reference to the part, so `pending` may
        // die at the end of this block.
        BeginEditing(*pending, part);
    }
    return true;
}

// Copies the source, takes out its pin grid offset, then moves it by whole 32-unit cells so that
// its top-left cell lands at the margin. With a pin offset of (5, 3) and a top-left cell g of (2,
// 1), onGrid is (-64 + 32, -32 + 32) = (-32, 0) and m_openShift becomes (-37, -3).
void CSymedDoc::BeginEditing(const CSymbol& source, CPart* part) {
    m_selection.clear();
    m_symbol = CSymbol::CSymbolCopy(source);
    m_symbol->SetEditingDocument(this);
    // A symbol without pins (a title block's) has no pin grid to keep; its
    // offset is the empty mark, which would throw the drawing off the sheet.
    const CPoint pinOffset =
        m_symbol->GetPin(0) != nullptr ? m_symbol->GetPinGridOffset() : CPoint(0, 0);
    m_symbol->MoveBy(-pinOffset.x, -pinOffset.y);
    const CPoint tl = m_symbol->GetTopLeft();
    const CPoint g = CSymbol::ToGridFloor(tl.x, tl.y);
    // One grid step clear of the window's edges: the scroll area starts at
    // 0, and a graphic on that edge would be cut off. Storing moves the
    // symbol back by all of this.
    const CPoint onGrid(-32 * g.x + kEditMargin, -32 * g.y + kEditMargin);
    m_symbol->MoveBy(onGrid.x, onGrid.y);
    // The sum of both moves above. Any further move made while opening must be added here, or the
    // symbol would be stored in a shifted place.
    m_openShift = CPoint(onGrid.x - pinOffset.x, onGrid.y - pinOffset.y);
    m_symbol->SetEditorMark(1);
    m_symbol->SetSelected(false);
    m_part = part;
    if (part != nullptr) {
        // The reference keeps the part alive while the editor holds the pointer; ReleasePart gives
        // it back.
        part->AddRef();
        SetTitle(part->GetInstanceName());
        // These settings apply only when a part is edited; without one the document keeps the
        // settings it has.
        m_showGrid = true;
        m_gridResolution = 4;
        m_pinGridResolution = 1;
        m_snapAll = true;
        m_snapPins = true;
        m_linesAnyDirection = false;
    }
}

void CSymedDoc::DeleteContents() {
    // The selection points into the old symbol's graphics, so it is emptied before the symbol is
    // destroyed.
    m_selection.clear();
    m_openShift = CPoint(0, 0);
    m_symbol = std::make_unique<CSymbol>();
    m_symbol->SetEditingDocument(this);
}

// Both directions use the same order: version word, symbol object, then the extras. The version
// scope has to be open while the symbol and its extras pass through.
void CSymedDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        FileVersionScope scope(kFileVersionCurrent, kFileVersionCurrent);
        ar.WriteShort(static_cast<int16_t>(kFileVersionCurrent));
        ar.WriteObject(m_symbol.get());
        m_symbol->StoreObjectExtras(ar);
        return;
    }
    const int version = ar.ReadShort();
    // Accepts versions 1 up to the current one; zero, negative and newer values are refused before
    // any object is read.
    if (version <= 0 || version > kFileVersionCurrent) ar.Fail("not a symbol file");
    FileVersionScope scope(static_cast<uint16_t>(version), static_cast<uint16_t>(version));
    std::unique_ptr<CSymbol> symbol(ar.ReadObjectAs<CSymbol>());
    // Relies on Fail not returning, since the next line uses the symbol.
    if (!symbol) ar.Fail("not a symbol file");
    symbol->LoadObjectExtras(ar);
    // The members change only here, after everything has been read, so a failure above leaves the
    // old symbol in place.
    m_selection.clear();
    m_symbol = std::move(symbol);
    m_symbol->SetEditingDocument(this);
    m_symbol->SetSelected(false);
}

std::vector<uint8_t> CSymedDoc::SymbolFileBytes() const {
    Archive ar;
    // The cast is sound because a storing archive takes the branch of Serialize that changes no
    // member.
    const_cast<CSymedDoc*>(this)->Serialize(ar);
    return ar.Bytes();
}

bool CSymedDoc::ReadSymbolFileBytes(const std::vector<uint8_t>& bytes) {
    try {
        Archive ar(bytes);
        // Read into a scratch document first, so a bad file changes nothing.
        CSymedDoc scratch;
        scratch.Serialize(ar);
        // Bytes left over after the extras also mean that this is not a symbol file.
        if (!ar.AtEnd()) return false;
        m_selection.clear();
        m_symbol = std::move(scratch.m_symbol);
        // Gives scratch a symbol again, as the methods dereference m_symbol without a null test.
        scratch.m_symbol = std::make_unique<CSymbol>();
        // Until now the symbol named scratch as its editing document, which is destroyed on
        // return.
        m_symbol->SetEditingDocument(this);
        // Ids read from a file may have gaps or duplicates; this makes them equal to table
        // positions again.
        RebuildIdTable(false);
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

bool CSymedDoc::OnOpenDocument(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = Archive::ReadFile(path);
    } catch (const ArchiveError&) {
        ShowMessage("Cannot open the file " + path + ".");
        return false;
    }
    if (!ReadSymbolFileBytes(bytes)) {
        ShowMessage("The file " + path + " is not a symbol file.");
        return false;
    }
    // The recorded steps name ids and slots of the replaced symbol, so they go. m_currentGroup
    // points into m_undo and must be reset with it.
    m_undo.clear();
    m_redo.clear();
    m_currentGroup = nullptr;
    m_groupPending = false;
    // Matches the serial of an empty undo stack, so the freshly opened file counts as unmodified.
    m_storedSerial = 0;
    m_changedOutsideUndo = false;
    SetPathName(path, true);
    return true;
}

bool CSymedDoc::DoFileSave() { return StoreToCircuit(); }

// True means the caller may go on, with the changes kept or given up; false stops it.
bool CSymedDoc::SaveModified() {
    if (!IsModified()) return true;
    // Without a part to store into, the file is the only place to keep it.
    if (m_part == nullptr) {
        const MsgAnswer answer = ShowMessage("Save changes to " + GetTitle() + "?",
                                             MsgButtons::YesNoCancel, MsgIcon::Question);
        if (answer == MsgAnswer::Cancel) return false;
        if (answer == MsgAnswer::No) return true;
        return DoSave("");
    }
    return CDocument::SaveModified();
}

// ---- the working symbol ----------------------------------------------------------------

int CSymedDoc::AddObject(std::unique_ptr<TGraphicObject> graphic, bool recordUndo) {
    // The new graphic gets the highest id, which puts it on top of the stack, but its slot may be
    // any free one.
    CSymbol& s = *m_symbol;
    TGraphicObject* g = graphic.get();
    g->SetOwner(&s);
    s.m_idTable.push_back(g);
    g->SetId(static_cast<int16_t>(s.m_idTable.size() - 1), false);
    int32_t slot = -1;
    // Looks for a free slot from the end down to 1; slot 0 is not reused. For a list of three it
    // tests 2, then 1. An empty list skips the loop and the graphic is appended.
    for (size_t pos = s.m_drawingList.size(); pos-- > 1;) {
        if (s.m_drawingList[pos] == nullptr) {
            slot = static_cast<int32_t>(pos);
            break;
        }
    }
    const bool appended = slot < 0;
    if (appended) {
        s.m_drawingList.push_back(std::move(graphic));
        slot = static_cast<int32_t>(s.m_drawingList.size() - 1);
    } else {
        s.m_drawingList[slot] = std::move(graphic);
    }
    ++s.m_graphicCount;
    g->SetDrawOrder(slot);
    if (recordUndo) {
        auto action = std::make_unique<CAddGraphicAction>(this);
        // The action keeps a clone because the graphic itself belongs to the drawing list and can
        // be destroyed or changed later.
        action->copy = g->Clone();
        action->id = g->GetId();
        action->slot = slot;
        action->appended = appended;
        Append(std::move(action));
    }
    return slot;
}

// Slots and ids are treated differently: the slot is left empty so that the other graphics' slots
// stay valid, while the ids close up. Returns null if the graphic was not found in its slot.
std::unique_ptr<TGraphicObject> CSymedDoc::RemoveObject(TGraphicObject& graphic, bool recordUndo) {
    CSymbol& s = *m_symbol;
    const int id = graphic.GetId();
    const int32_t slot = graphic.GetDrawOrder();
    if (recordUndo) {
        // The removal is the add undone: recorded reversed, it puts the copy back.
        auto action = std::make_unique<CAddGraphicAction>(this);
        action->copy = graphic.Clone();
        action->id = id;
        action->slot = slot;
        action->appended = false;
        action->inverse = 1;
        Append(std::move(action));
    }
    std::unique_ptr<TGraphicObject> taken;
    // The slot is checked against the address, so an outdated draw order cannot take out another
    // graphic.
    if (slot >= 0 && static_cast<size_t>(slot) < s.m_drawingList.size() &&
        s.m_drawingList[slot].get() == &graphic) {
        taken = std::move(s.m_drawingList[slot]);
        --s.m_graphicCount;
    }
    if (id >= 0 && static_cast<size_t>(id) < s.m_idTable.size() && s.m_idTable[id] == &graphic) {
        // Removing id 1 from four graphics turns ids 2 and 3 into 1 and 2.
        s.m_idTable.erase(s.m_idTable.begin() + id);
        for (size_t i = id; i < s.m_idTable.size(); ++i) {
            if (s.m_idTable[i]) s.m_idTable[i]->SetId(static_cast<int16_t>(i), false);
        }
    }
    graphic.SetDrawOrder(-1);
    // The caller may destroy the graphic at once, so no pointer to it may stay selected.
    std::erase(m_selection, &graphic);
    return taken;
}

void CSymedDoc::InsertGraphicAt(std::unique_ptr<TGraphicObject> graphic, int id, int32_t slot) {
    CSymbol& s = *m_symbol;
    TGraphicObject* g = graphic.get();
    g->SetOwner(&s);
    g->SetSelected(false);
    // A negative slot means the end of the list. A slot past the end makes the list grow: slot 5
    // in a list of three gives six entries, with 3 and 4 left free.
    if (slot < 0) slot = static_cast<int32_t>(s.m_drawingList.size());
    if (static_cast<size_t>(slot) >= s.m_drawingList.size()) s.m_drawingList.resize(slot + 1);
    if (s.m_drawingList[slot] != nullptr) {
        // The slot was taken since: the graphic goes to the end instead.
        slot = static_cast<int32_t>(s.m_drawingList.size());
        s.m_drawingList.emplace_back();
    }
    s.m_drawingList[slot] = std::move(graphic);
    ++s.m_graphicCount;
    g->SetDrawOrder(slot);
    // A negative or too large id is brought to the table's end, the top of the stack. Graphics at
    // or above the position move up by one.
    const size_t at = std::min<size_t>(id < 0 ? s.m_idTable.size() : id, s.m_idTable.size());
    s.m_idTable.insert(s.m_idTable.begin() + at, g);
    for (size_t i = at; i < s.m_idTable.size(); ++i) {
        if (s.m_idTable[i]) s.m_idTable[i]->SetId(static_cast<int16_t>(i), false);
    }
}

void CSymedDoc::TakeGraphicAt(int id, bool trim) {
    TGraphicObject* g = m_symbol->GetObjectById(id);
    if (g == nullptr) return;
    // The returned pointer is discarded, which destroys the graphic; g must not be used after
    // this.
    RemoveObject(*g, false);
    if (trim) {
        auto& list = m_symbol->m_drawingList;
        while (!list.empty() && list.back() == nullptr) list.pop_back();
    }
}

// Rebuilds the table from the ids the graphics carry, keeping their order but closing gaps. If A,
// B, C and D carry 0, 2, 2 and 5, C loses its id as a duplicate and goes to the front, so C, A, B,
// D get 0 to 3.
void CSymedDoc::RebuildIdTable(bool recordUndo) {
    CSymbol& s = *m_symbol;
    std::vector<TGraphicObject*> table;
    for (const auto& g : s.m_drawingList) {
        if (!g || g->GetId() < 0) continue;
        const size_t id = static_cast<size_t>(g->GetId());
        if (id >= table.size()) table.resize(id + 1, nullptr);
        if (table[id] == nullptr) {
            table[id] = g.get();
        } else {
            g->SetId(-1, false);
        }
    }
    for (const auto& g : s.m_drawingList) {
        // Each graphic without an id goes in at the bottom, so a later one ends up below an
        // earlier one.
        if (g && g->GetId() < 0) table.insert(table.begin(), g.get());
    }
    std::erase(table, nullptr);
    s.m_idTable = std::move(table);
    for (size_t i = 0; i < s.m_idTable.size(); ++i) {
        s.m_idTable[i]->SetId(static_cast<int16_t>(i), recordUndo);
    }
}

// `to` is the final position, counted after the removal. Moving 1 to 3 in A, B, C, D gives A, C,
// D, B, and only ids 1 to 3 need setting again.
void CSymedDoc::MoveStackOrder(int from, int to) {
    auto& table = m_symbol->m_idTable;
    const int n = static_cast<int>(table.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    TGraphicObject* g = table[from];
    table.erase(table.begin() + from);
    table.insert(table.begin() + to, g);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (table[i]) table[i]->SetId(static_cast<int16_t>(i), false);
    }
}

void CSymedDoc::BringToFront(TGraphicObject& graphic, bool recordUndo) {
    const int from = graphic.GetId();
    const int to = static_cast<int>(m_symbol->m_idTable.size()) - 1;
    if (from < 0 || from == to) return;
    if (recordUndo) {
        auto action = std::make_unique<CStackOrderAction>(this);
        action->oldId = from;
        action->newId = to;
        Append(std::move(action));
    }
    MoveStackOrder(from, to);
}

// The copy takes over the old graphic's id, slot and selected flag; everything else comes from
// `state`.
void CSymedDoc::ReplaceGraphic(int id, const TGraphicObject& state, bool fixSelection) {
    CSymbol& s = *m_symbol;
    TGraphicObject* old = s.GetObjectById(id);
    if (old == nullptr) return;
    const int32_t slot = old->GetDrawOrder();
    if (slot < 0 || static_cast<size_t>(slot) >= s.m_drawingList.size()) return;
    std::unique_ptr<TGraphicObject> copy = state.Clone();
    copy->SetOwner(&s);
    copy->SetId(static_cast<int16_t>(id), false);
    copy->SetDrawOrder(slot);
    copy->SetSelected(old->IsSelected());
    // Must run before the slot is overwritten below, which destroys `old`. A caller passing false
    // has to repair the selection list itself.
    if (fixSelection) std::replace(m_selection.begin(), m_selection.end(), old, copy.get());
    s.m_idTable[id] = copy.get();
    s.m_drawingList[slot] = std::move(copy);
}

// ---- undo ---------------------------------------------------------------------------

void CSymedDoc::BeginGroup(const std::string& label) {
    m_pendingLabel = label;
    m_groupPending = true;
}

// The group is created on first use, and m_currentGroup is a plain pointer into m_undo, which owns
// it.
CUndoGroup* CSymedDoc::CurrentGroup() {
    if (m_groupPending) {
        m_groupPending = false;
        ClearRedo();
        m_undo.push_back(std::make_unique<CUndoGroup>(m_pendingLabel));
        m_currentGroup = m_undo.back().get();
    }
    return m_currentGroup;
}

void CSymedDoc::Append(std::unique_ptr<CUndoAction> action) {
    // With no group open and no label waiting, the action is dropped unrecorded.
    if (CUndoGroup* group = CurrentGroup()) group->Append(std::move(action));
}

void CSymedDoc::ClearRedo() { m_redo.clear(); }

namespace {

// The step `a` records about a point: its graphic's id, then x and y.
template <class Action>
std::unique_ptr<CUndoAction> AboutPoint(CSymedDoc* doc, const GraphicUndoAction& a) {
    auto action = std::make_unique<Action>(doc);
    action->id = a.id;
    action->x = a.a;
    action->y = a.b;
    return action;
}

}  // namespace

void CSymedDoc::AddGraphicUndoAction(const GraphicUndoAction& a) {
    using Kind = GraphicUndoAction::Kind;
    // The meaning of a, b and c depends on the kind: a move has its distance in a and b, while a
    // handle move has the handle in a and the distance in b and c.
    switch (a.kind) {
        case Kind::SetId:
            // Ids are kept equal to table positions by the document itself.
            return;
        case Kind::MoveBy: {
            auto action = std::make_unique<CMoveGraphicAction>(this);
            action->id = a.id;
            action->dx = a.a;
            action->dy = a.b;
            return Append(std::move(action));
        }
        case Kind::MoveHandle: {
            auto action = std::make_unique<CMoveGraphicPointAction>(this);
            action->id = a.id;
            action->handle = a.a;
            action->dx = a.b;
            action->dy = a.c;
            return Append(std::move(action));
        }
        case Kind::Rotate90:
            return Append(AboutPoint<CRotateBackGraphicAction>(this, a));
        case Kind::Transpose:
            return Append(AboutPoint<CRotateGraphicAction>(this, a));
        case Kind::FlipHorizontal:
            return Append(AboutPoint<CFlipGraphicHAction>(this, a));
        case Kind::FlipVertical:
            return Append(AboutPoint<CFlipGraphicVAction>(this, a));
        case Kind::ChangeText: {
            // A text edited through its own dialog is a step of its own.
            if (!m_groupPending && m_currentGroup == nullptr) BeginGroup("Change Text");
            auto action = std::make_unique<CChangeGraphicTextAction>(this);
            action->id = a.id;
            action->oldText = a.oldText;
            action->newText = a.newText;
            return Append(std::move(action));
        }
    }
}

void CSymedDoc::RecordState(const TGraphicObject& before, const TGraphicObject& after) {
    auto action = std::make_unique<CGraphicStateAction>(this);
    action->id = after.GetId();
    action->before = before.Clone();
    action->after = after.Clone();
    Append(std::move(action));
}

// Selection is cleared first, since undoing may destroy selected graphics, and again afterwards
// for flags on graphics put back. A label still waiting is forgotten.
void CSymedDoc::Undo() {
    m_groupPending = false;
    ClearSelection();
    m_currentGroup = nullptr;
    if (!m_undo.empty()) {
        std::unique_ptr<CUndoGroup> group = std::move(m_undo.back());
        m_undo.pop_back();
        group->Undo();
        m_redo.push_back(std::move(group));
        // The group now on top becomes current, so an action appended without a new BeginGroup
        // joins it.
        m_currentGroup = m_undo.empty() ? nullptr : m_undo.back().get();
    }
    RebuildIdTable(false);
    ClearSelection();
}

void CSymedDoc::Redo() {
    m_groupPending = false;
    // With nothing to redo, the current group stays as it was; Undo resets it in every case.
    if (!m_redo.empty()) {
        ClearSelection();
        std::unique_ptr<CUndoGroup> group = std::move(m_redo.back());
        m_redo.pop_back();
        group->Redo();
        m_undo.push_back(std::move(group));
        m_currentGroup = m_undo.back().get();
    }
    RebuildIdTable(false);
    ClearSelection();
}

void CSymedDoc::SetModifiedFlag(bool modified) {
    if (modified) {
        // This mark is not tied to the undo stack, so undoing does not remove it; only a call with
        // false does.
        m_changedOutsideUndo = true;
    } else {
        m_storedSerial = TopSerial();
        m_changedOutsideUndo = false;
    }
    CDocument::SetModifiedFlag(modified);
}

// Undoing back to the stored state counts as unmodified. If the top group had serial 8 when
// stored, undoing to 7 reports a change and redoing to 8 reports none.
bool CSymedDoc::IsModified() const { return m_changedOutsideUndo || TopSerial() != m_storedSerial; }

// ---- selection ----------------------------------------------------------------------

TGraphicObject* CSymedDoc::FirstSelected() const {
    for (TGraphicObject* g : m_selection) {
        if (g) return g;
    }
    return nullptr;
}

void CSymedDoc::ClearSelection() {
    // Goes through all graphics, not just m_selection, as a flag can be set on one that is not in
    // the list.
    for (const auto& g : m_symbol->m_drawingList) {
        if (g) g->SetSelected(false);
    }
    m_selection.clear();
    if (m_gestureState == kGesturePending) m_gestureState = kGestureIdle;
}

void CSymedDoc::Select(TGraphicObject& graphic) {
    // An unmarked graphic is not in the list: selecting everything stays linear.
    if (!graphic.IsSelected() ||
        std::find(m_selection.begin(), m_selection.end(), &graphic) == m_selection.end()) {
        // A graphic that is flagged but missing from the list is still added, and one already in
        // it is not added twice.
        m_selection.push_back(&graphic);
    }
    graphic.SetSelected(true);
}

void CSymedDoc::SetSymbolTitle(const std::string& title) {
    // Cut before comparing, so a longer title whose first 25 characters equal the present name
    // changes nothing.
    const std::string name = title.substr(0, 25);
    if (name == m_symbol->GetName()) return;
    m_symbol->SetName(name);
    // The title has no undo action, so the change must be marked by hand.
    MarkChanged();
}

CSymedView* CSymedDoc::GetSymedView() const {
    return reinterpret_cast<CSymedView*>(FindView("CSymedView"));
}
