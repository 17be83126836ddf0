// The editing commands of the symbol editor's Edit and View menus.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/CommandIds.h"
#include "app/Menus.h"
#include "app/SmallDialogs.h"
#include "document/ChoosePart.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/SvgDrawContext.h"
#include "platform/Ui.h"
#include "symbols/SymedClipboard.h"
#include "symbols/SymedDialogs.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedMenus.h"
#include "symbols/SymedView.h"
#include "symbols/TextField.h"

namespace {

// A second id for the selection tool: it is registered, and shown as checked, together with 500.
constexpr int kSelectionToolId = 40013;
constexpr int kStoreToCircuitId = 40152;
// "When the application's front window is no longer active, or the
// toolbars are no longer visible, this will 'fix' the problem."
constexpr int kRepairBarsId = 40184;

// Grid resolutions the dialog offers; the step is 32 divided by it.
int ResolutionOf(const std::string& text, int fallback) {
    if (text == "1") return 1;
    if (text == "2") return 2;
    if (text == "4") return 4;
    // Text outside the three choices changes nothing, since OnGridOptions passes the resolution in
    // force as the fallback. "4" gives 4, while "3" keeps the old value.
    return fallback;
}

}  // namespace

// ---- command routing -----------------------------------------------------------------

void CSymedView::RegisterCommands() {
    // The inner lambda holds the tool by value, because the parameters of the outer one are gone
    // by the time the command runs.
    const auto tool = [this](int id, int tool) {
        AddCommand(id, [this, tool](int) { SetTool(tool); });
    };
    tool(500, kToolSelect);
    tool(kSelectionToolId, kToolSelect);
    tool(ID_MAGNIFYING_GLASS_40030, kToolMagnify);
    tool(ID_LINE, kToolLine);
    tool(ID_RECTANGLE, kToolRectangle);
    tool(ID_ELLIPSE, kToolEllipse);
    tool(ID_TEXT, kToolText);
    tool(ID_PIN, kToolPin);
    tool(ID_POLYGON, kToolPolygon);
    tool(ID_ARC, kToolArc);
    // The commands on the selection do nothing while nothing is selected.
    const auto onSelection = [this](int id, void (CSymedView::*run)()) {
        // The selection is looked up when the command runs, not at registration, so the handlers
        // behind it can count on a first selected graphic.
        AddCommand(id, [this, run](int) {
            if (Doc().FirstSelected()) (this->*run)();
        });
    };
    onSelection(ID_EDIT_CUT, &CSymedView::OnCut);
    onSelection(ID_EDIT_COPY, &CSymedView::OnCopy);
    onSelection(ID_EDIT_CLEAR, &CSymedView::OnDelete);
    onSelection(ID_ROTATE_90, &CSymedView::OnRotate);
    onSelection(ID_BRING_TO_FRONT_40046, &CSymedView::OnBringToFront);
    onSelection(ID_SEND_TO_BACK, &CSymedView::OnSendToBack);
    onSelection(ID_SET_COLOR, &CSymedView::OnSetColor);
    AddCommand(ID_FLIP_HORIZONTAL, [this](int) {
        if (Doc().FirstSelected()) OnFlip(true);
    });
    AddCommand(ID_FLIP_VERTICAL, [this](int) {
        if (Doc().FirstSelected()) OnFlip(false);
    });
    // One handler serves both ids; the comparison passes true for the preview and false for the
    // real print.
    const auto print = [this](int id) {
        if (m_window != nullptr) m_window->RunPrintJob(id == ID_FILE_PRINT_PREVIEW);
    };
    AddCommand(ID_FILE_PRINT, print);
    AddCommand(ID_FILE_PRINT_PREVIEW, print);
    AddCommand(ID_EDIT_UNDO, [this](int) {
        if (Doc().CanUndo()) OnUndo();
    });
    AddCommand(ID_EDIT_REDO, [this](int) { OnRedo(); });
    AddCommand(ID_EDIT_PASTE, [this](int) {
        if (!SymedClipboard::Get().empty()) OnPaste();
    });
    AddCommand(ID_EDIT_SELECT_ALL, [this](int) { OnSelectAll(); });
    AddCommand(ID_FIXED_ORIENTATION, [this](int) { OnFixedOrientation(); });
    // The handler asks the same question as the menu, so OnSetFill runs only when some selected
    // graphic can be filled.
    AddCommand(ID_SET_FILL_COLOR, [this](int id) {
        if (IsCommandEnabled(id)) OnSetFill();
    });
    AddCommand(ID_SET_THICKNESS, [this](int) { OnSetThickness(); });
    AddCommand(ID_CHOOSE_FONT_40042, [this](int id) {
        if (IsCommandEnabled(id)) OnChooseFont();
    });
    AddCommand(ID_USE_CUSTOM_FONT, [this](int) { OnUseCustomFont(); });
    AddCommand(ID_GRID_OPTIONS, [this](int) { OnGridOptions(); });
    // This and the next command are the two settings of a single flag, which is why
    // IsCommandChecked ticks exactly one of them.
    AddCommand(ID_RESTRICT_LINE_DIRECTION, [this](int) { Doc().m_linesAnyDirection = false; });
    AddCommand(ID_LINES_IN_ANY_DIRECTION, [this](int) { Doc().m_linesAnyDirection = true; });
    AddCommand(ID_ZOOM, [this](int) { OnSetZoom(); });
    AddCommand(ID_VIEW_PIN_LIST, [this](int) { OnViewPinList(); });
    AddCommand(ID_SET_CONDITIONAL_PROPERTIES, [this](int) {
        if (Doc().FirstSelected()) Doc().OnSetCondition();
        Redraw();
    });
    AddCommand(ID_SET_OPERATION, [this](int) {
        if (Doc().FirstSelected()) Doc().OnSetOperation();
    });
    AddCommand(ID_SET_SYMBOL_TITLE, [this](int) {
        CSymbolTitleDlgData data{Doc().GetSymbol().GetName()};
        if (RunDialog(data) == DialogResult::Ok) Doc().SetSymbolTitle(data.title);
    });
    AddCommand(ID_STORE_TO_DATABASE, [this](int) {
        if (PartsDatabase* parts = ChoosePartHooks::Get().GetParts()) Doc().StoreToDatabase(*parts);
    });
    // Saving in this editor means storing to the circuit, so both ids share the handler and its
    // precondition.
    const auto storeToCircuit = [this](int) {
        if (Doc().CanStoreToCircuit()) Doc().StoreToCircuit();
    };
    AddCommand(kStoreToCircuitId, storeToCircuit);
    AddCommand(ID_FILE_SAVE, storeToCircuit);
    AddCommand(kRepairBarsId, [this](int) {
        if (m_window != nullptr) m_window->ReactivateFrame();
    });
}

// Sets the state of a menu or toolbar entry. It answers for ids found in the symbol editor's menu,
// and for 500 and the repair command whether or not the menu lists them. For other ids it returns
// false and leaves the entry untouched.
bool CSymedView::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.GetID();
    const MenuResource* menu = Menus::Find(kSymbolEditorMenu);
    bool known = id == 500 || id == kRepairBarsId;
    if (menu != nullptr) {
        for (const MenuItem& popup : menu->popups) {
            for (const MenuItem& item : popup.items) known = known || item.id == id;
        }
    }
    if (!known || id == ID_VIEW_TOOLBAR) return false;
    ui.Enable(IsCommandEnabled(id));
    ui.SetCheck(IsCommandChecked(id) ? 1 : 0);
    // An empty text means the entry keeps its own wording; only undo and redo supply one.
    if (std::string text = CommandText(id); !text.empty()) ui.SetText(text);
    return true;
}

// Decides from the present state of the document, clipboard and parts database. The fill and font
// handlers ask it too, so a change here alters what those commands do as well as how they look.
bool CSymedView::IsCommandEnabled(int id) const {
    const CSymedDoc& doc = Doc();
    const bool selected = doc.FirstSelected() != nullptr;
    switch (id) {
        case ID_EDIT_UNDO:
            return doc.CanUndo();
        case ID_EDIT_REDO:
            return doc.CanRedo();
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
        case ID_EDIT_CLEAR:
        case ID_ROTATE_90:
        case ID_FLIP_HORIZONTAL:
        case ID_FLIP_VERTICAL:
        case ID_BRING_TO_FRONT_40046:
        case ID_SEND_TO_BACK:
        case ID_SET_COLOR:
        case ID_SET_CONDITIONAL_PROPERTIES:
        case ID_SET_OPERATION:
            return selected;
        case ID_EDIT_PASTE:
            return !SymedClipboard::Get().empty();
        case ID_SET_FILL_COLOR:
            // One fillable graphic in a mixed selection is enough, because OnSetFill passes over
            // the others.
            return std::any_of(doc.Selection().begin(), doc.Selection().end(),
                               [](const TGraphicObject* g) { return g && g->CanFill(); });
        case ID_CHOOSE_FONT_40042:
            return std::any_of(doc.Selection().begin(), doc.Selection().end(),
                               [](const TGraphicObject* g) { return g && g->IsText(); });
        case ID_STORE_TO_DATABASE:
            return ChoosePartHooks::Get().GetParts() != nullptr;
        case kStoreToCircuitId:
        case ID_FILE_SAVE:
            return doc.CanStoreToCircuit();
        case ID_FILE_SAVE_AS:
            return doc.IsModified();
        // An id without a case counts as enabled, so a new command with a precondition needs a
        // case of its own.
        default:
            return true;
    }
}

// The ticks are worked out from the current tool, document flags and selection on each call, so
// changing a tool or option needs no separate step to clear the old tick.
bool CSymedView::IsCommandChecked(int id) const {
    const CSymedDoc& doc = Doc();
    switch (id) {
        case 500:
        case kSelectionToolId:
            return m_tool == kToolSelect;
        case ID_MAGNIFYING_GLASS_40030:
            return m_tool == kToolMagnify;
        case ID_LINE:
            return m_tool == kToolLine;
        case ID_RECTANGLE:
            return m_tool == kToolRectangle;
        case ID_ELLIPSE:
            return m_tool == kToolEllipse;
        case ID_TEXT:
            return m_tool == kToolText;
        case ID_PIN:
            return m_tool == kToolPin;
        case ID_POLYGON:
            return m_tool == kToolPolygon;
        case ID_ARC:
            return m_tool == kToolArc;
        case ID_RESTRICT_LINE_DIRECTION:
            return !doc.m_linesAnyDirection;
        case ID_LINES_IN_ANY_DIRECTION:
            return doc.m_linesAnyDirection;
        case ID_FIXED_ORIENTATION: {
            // The first selected graphic speaks for the whole selection. A tick means that it does
            // not turn with the symbol.
            const TGraphicObject* g = doc.FirstSelected();
            return g && !g->RotatesWithSymbol();
        }
        case ID_USE_CUSTOM_FONT: {
            // The first text field decides, and it is also the one OnUseCustomFont switches, so
            // the tick and the command agree.
            for (const TGraphicObject* g : doc.Selection()) {
                if (auto* f = dynamic_cast<const TTextField*>(g)) return f->HasCustomFont();
            }
            return false;
        }
        default:
            return false;
    }
}

// Gives undo and redo a text naming the step: the label Paste yields "Undo Paste", then a tab and
// the shortcut. With nothing to undo or redo the plain wording with its mnemonic comes back,
// replacing an earlier label.
std::string CSymedView::CommandText(int id) const {
    const CSymedDoc& doc = Doc();
    if (id == ID_EDIT_UNDO) {
        return doc.CanUndo() ? "Undo " + doc.UndoLabel() + "\tCtrl+Z" : "&Undo\tCtrl+Z";
    }
    if (id == ID_EDIT_REDO) {
        return doc.CanRedo() ? "Redo " + doc.RedoLabel() + "\tCtrl+Y" : "&Redo\tCtrl+Y";
    }
    return {};
}

// ---- undo and redo -------------------------------------------------------------------

void CSymedView::OnUndo() {
    Doc().Undo();
    Redraw();
}

void CSymedView::OnRedo() {
    Doc().Redo();
    Redraw();
}

// ---- clipboard -----------------------------------------------------------------------

std::string CSymedView::SelectionPictureSvg(CSize& extent) const {
    CRect r = GetSelectionBounds(true);
    // A box without width or height counts as one unit, so the picture keeps an area.
    const int32_t w = std::max(1, r.Width()), h = std::max(1, r.Height());
    // Twenty hundredths of a millimetre per symbol unit.
    extent = CSize(static_cast<int32_t>((w * 1000 / 100) * 2.0),
                   static_cast<int32_t>((h * 1000 / 100) * 2.0));
    SvgDrawContext dc(CSize(w, h));
    // Moves the origin to the selection's top left corner, so graphics drawn at their symbol
    // coordinates start at the picture's edge.
    dc.SetWindowOrg(CPoint(r.left, r.top));
    for (TGraphicObject* g : Doc().Selection()) {
        if (g) g->DrawInEditor(5, dc);
    }
    return dc.Document();
}

// Fills two clipboards: the system one with a picture for other programs, and the editor's own
// with clones that OnPaste can add as graphics.
void CSymedView::CopySelectionToClipboard() {
    // Measured in hundredths of a millimetre. A selection 50 units wide gives 50 * 1000 / 100 * 2
    // = 1000, or 10 mm, and from that 1000 * 96 / 2540 = 37 pixels.
    CSize extent;
    const std::string svg = SelectionPictureSvg(extent);
    // 0.2 mm per unit: the picture's pixels at 96 per inch.
    const CSize pixels(std::max(1, extent.cx * 96 / 2540), std::max(1, extent.cy * 96 / 2540));
    // A refused picture is reported but does not end the copy: the editor's own clipboard is
    // filled below all the same, so pasting between editor windows still works.
    if (!Ui::Get().SetClipboardPicture(svg, pixels)) {
        Ui::Get().Beep();
        ShowMessage("ERROR: Cannot access the Clipboard!", MsgButtons::Ok, MsgIcon::Warning);
    }
    auto& clip = SymedClipboard::Get();
    clip.clear();
    int order = 0;
    for (TGraphicObject* g : Doc().Selection()) {
        if (!g) continue;
        // A clone keeps the clipboard independent of later edits to the original, and of its
        // removal when this is a cut.
        auto copy = g->Clone();
        // Numbers the copies from 0 in selection order; null entries use up no number.
        copy->SetDrawOrder(order++);
        copy->SetSelected(false);
        // The clipboard is shared between windows and can outlast this symbol, so the copy must
        // not point back to it. OnPaste sets the new owner.
        copy->SetOwner(nullptr);
        clip.push_back(std::move(copy));
    }
}

void CSymedView::OnCopy() { CopySelectionToClipboard(); }

void CSymedView::OnCut() {
    // The copy must come first, since DeleteSelection takes away the graphics it clones.
    CopySelectionToClipboard();
    Doc().BeginGroup("Cut");
    DeleteSelection();
    Redraw();
}

void CSymedView::OnDelete() {
    Doc().BeginGroup("Delete");
    DeleteSelection();
    Redraw();
}

// Removes the selected graphics as recorded changes. The caller begins the undo group first, which
// is how Cut and Delete get their own names.
void CSymedView::DeleteSelection() {
    CSymedDoc& doc = Doc();
    // The loop walks a copy of the list, so it does not depend on what RemoveObject does to the
    // document's selection.
    const std::vector<TGraphicObject*> selected = doc.Selection();
    for (TGraphicObject* g : selected) {
        if (g) doc.RemoveObject(*g, true);
    }
    // The selection holds bare pointers, and those to removed graphics must not stay in it.
    doc.Selection().clear();
    doc.RebuildIdTable(false);
}

// Works in two stages. The clones are added, selected and brought to the origin, and then the view
// is put into a move gesture as if the user had just taken hold of them, so they can be dragged
// into place.
void CSymedView::OnPaste() {
    CSymedDoc& doc = Doc();
    doc.m_draggedHandle = 0;
    doc.ClearSelection();
    doc.BeginGroup("Paste");
    for (const auto& g : SymedClipboard::Get()) {
        // Cloned again rather than moved out, so the same clipboard content can be pasted
        // repeatedly.
        auto copy = g->Clone();
        // The owning pointer is given up to AddObject, so the bare pointer that Select needs is
        // taken beforehand.
        TGraphicObject* raw = copy.get();
        copy->SetOwner(&doc.GetSymbol());
        doc.AddObject(std::move(copy), true);
        doc.Select(*raw);
    }
    // Finds the top left corner of the pasted group as a whole. Corners at (40, 100) and (60, 80)
    // give left 40 and top 80; after the move they lie at (0, 20) and (20, 0), so their
    // arrangement is kept.
    int32_t left = 30000, top = 30000;
    for (TGraphicObject* g : doc.Selection()) {
        const CPoint tl = g->GetTopLeft();
        left = std::min(left, tl.x);
        top = std::min(top, tl.y);
    }
    // The paste is recorded where it lands: the adds above hold the copies
    // as they came, the moves here and at the end of the drag follow them.
    for (TGraphicObject* g : doc.Selection()) g->MoveBy(-left, -top, true);
    if (SelectionHasPin() && doc.m_snapPins) {
        // The snap is measured on the first selected graphic, and that one shift is then taken
        // back and recorded for each of them.
        const CPoint before = doc.FirstSelected() ? doc.FirstSelected()->GetTopLeft() : CPoint();
        SnapSelectedPins();
        if (TGraphicObject* first = doc.FirstSelected()) {
            const CPoint after = first->GetTopLeft();
            // Recorded as a move so undo and redo keep the same place.
            if (after != before) {
                // The first move undoes the snap without a record and the second repeats it with
                // one. A snap from x 3 to x 0 becomes +3 unrecorded and -3 recorded, ending at 0
                // again.
                for (TGraphicObject* g : doc.Selection()) {
                    g->MoveBy(before.x - after.x, before.y - after.y, false);
                    g->MoveBy(after.x - before.x, after.y - before.y, true);
                }
            }
        }
    }
    // With the mouse captured, the drag goes on when the pointer leaves the window.
    if (m_window) m_window->SetCapture(true);
    m_dragStart.clear();
    // The starting states are taken after the snap, so the drag begins from the positions the
    // recorded moves led to.
    for (TGraphicObject* g : doc.Selection()) m_dragStart.emplace_back(g->GetId(), g->Clone());
    m_snapId = -1;
    m_pasting = true;
    m_snapShift = CPoint(0, 0);
    // The gesture's points start at (0, 0) because the group's corner was brought there, apart
    // from any snap.
    m_moveStart = CPoint(0, 0);
    doc.m_gestureState = kGestureMove;
    doc.m_anchor = doc.m_current = CPoint(0, 0);
    doc.m_feedbackShown = true;
    Redraw();
}

void CSymedView::OnSelectAll() {
    CSymedDoc& doc = Doc();
    // Starting from an empty selection keeps graphics that were already selected from being added
    // twice.
    doc.ClearSelection();
    const CSymbol& s = doc.GetSymbol();
    for (size_t i = 0; i < s.GetDrawingListSize(); ++i) {
        if (TGraphicObject* g = s.GetDrawingEntry(i)) doc.Select(*g);
    }
    Redraw();
}

// ---- turning and mirroring -----------------------------------------------------------

void CSymedView::OnRotate() {
    CSymedDoc& doc = Doc();
    // The centre is taken once, before anything turns, so the graphics turn about one point and
    // keep their arrangement.
    const CPoint c = GetSelectionCentre();
    doc.BeginGroup("Rotate 90");
    for (TGraphicObject* g : doc.Selection()) {
        // A graphic of fixed orientation would not follow a turn, yet here the user asks for it
        // directly. The flag is therefore raised for the call and then put back.
        const bool rotates = g->RotatesWithSymbol();
        g->SetRotatesWithSymbol(true);
        g->Rotate90(c.x, c.y, true);
        g->SetRotatesWithSymbol(rotates);
    }
    // Turning about the centre can leave pins off their grid, so the snap comes after the last
    // graphic has turned, within the same undo group.
    if (SelectionHasPin() && doc.m_snapPins) SnapSelectedPinsRecorded();
    Redraw();
}

void CSymedView::OnFlip(bool horizontal) {
    CSymedDoc& doc = Doc();
    const CPoint c = GetSelectionCentre();
    doc.BeginGroup(horizontal ? "Flip Horizontal" : "Flip Vertical");
    for (TGraphicObject* g : doc.Selection()) {
        // The orientation flag is lifted for the mirroring just as it is in OnRotate, and restored
        // whichever way the graphic is flipped.
        const bool rotates = g->RotatesWithSymbol();
        g->SetRotatesWithSymbol(true);
        if (horizontal) {
            g->FlipHorizontal(c.x, c.y, true);
        } else {
            g->FlipVertical(c.x, c.y, true);
        }
        g->SetRotatesWithSymbol(rotates);
    }
    if (SelectionHasPin() && doc.m_snapPins) SnapSelectedPinsRecorded();
    Redraw();
}

void CSymedView::SnapSelectedPinsRecorded() {
    // Undo must come back to the bytes before the step, so the snap that
    // follows a turn is recorded with it.
    CSymedDoc& doc = Doc();
    // Holds one position per selected graphic, matched by order alone, so the selection must keep
    // its order and length until the second loop is done.
    std::vector<CPoint> before;
    for (TGraphicObject* g : doc.Selection()) before.push_back(g->GetTopLeft());
    SnapSelectedPins();
    size_t i = 0;
    for (TGraphicObject* g : doc.Selection()) {
        const CPoint after = g->GetTopLeft();
        const CPoint was = before[i++];
        // A graphic the snap left alone gets no record.
        if (after == was) continue;
        // Each graphic has its own shift here. One snapped from x 10 to x 16 is moved by -6
        // unrecorded and +6 recorded, so it stays at 16 and undo knows about the 6.
        g->MoveBy(was.x - after.x, was.y - after.y, false);
        g->MoveBy(after.x - was.x, after.y - was.y, true);
    }
}

// ---- stacking order ------------------------------------------------------------------

void CSymedView::OnBringToFront() {
    CSymedDoc& doc = Doc();
    doc.BeginGroup("Bring To Front");
    // Ids follow the stacking order. They are rebuilt before the change, to start from the present
    // order, and again afterwards, because the order is then different.
    doc.RebuildIdTable(false);
    // The graphics are raised one after another, so the last one selected ends up on top.
    for (TGraphicObject* g : doc.Selection()) doc.BringToFront(*g, true);
    doc.RebuildIdTable(false);
    Redraw();
}

void CSymedView::OnSendToBack() {
    CSymedDoc& doc = Doc();
    doc.BeginGroup("SendToBack");
    doc.RebuildIdTable(false);
    const CSymbol& s = doc.GetSymbol();
    for (TGraphicObject* g : doc.Selection()) {
        // Lifting the graphics below it, nearest first, leaves it directly
        // above the bottom one with the lifted ones above it in reverse order.
        for (int i = g->GetId() - 1; i >= 1; --i) {
            // With A, B, C and D holding ids 0 to 3 and D selected, i runs 2, 1: C and then B are
            // lifted, giving A, D, C, B. Id 0 is outside the loop, and an id without a graphic is
            // skipped.
            if (TGraphicObject* lift = s.GetObjectById(i)) doc.BringToFront(*lift, true);
        }
    }
    doc.RebuildIdTable(false);
    Redraw();
}

// ---- colours, fill, thickness, fonts -------------------------------------------------

void CSymedView::OnSetColor() {
    CSymedDoc& doc = Doc();
    const auto color = Ui::Get().ChooseColor(0);
    // Leaving before BeginGroup means a cancelled dialog starts no undo step.
    if (!color) return;
    doc.BeginGroup("Set Color");
    for (TGraphicObject* g : doc.Selection()) {
        if (g->GetColor() == *color) continue;
        // RecordState is given the states before and after, so the clone has to be taken before
        // the setter runs. The other property commands follow the same order.
        auto before = g->Clone();
        g->SetColor(*color);
        doc.RecordState(*before, *g);
    }
    Redraw();
}

void CSymedView::OnSetFill() {
    CSymedDoc& doc = Doc();
    CFillDlgData data;
    COLORREF current = 0;
    // The dialog starts as filled if any selected graphic is; with several filled ones, the last
    // supplies the colour.
    for (TGraphicObject* g : doc.Selection()) {
        if (g->IsFilled()) {
            data.fill = true;
            current = g->GetFillColor();
        }
    }
    if (RunDialog(data) != DialogResult::Ok) return;
    doc.BeginGroup("Set Fill Color");
    for (TGraphicObject* g : doc.Selection()) {
        if (!g->CanFill()) continue;
        auto before = g->Clone();
        // Without a colour chosen the graphic keeps its own fill colour.
        const COLORREF fill =
            data.color.value_or(data.fill && current ? current : g->GetFillColor());
        // With fill on and no colour picked, the colour found in the first loop goes to the whole
        // selection, unless it is 0, in which case each graphic keeps its own. With fill off only
        // the flag changes, so the stored colour is still there when fill is turned on again.
        g->SetFill(data.fill ? fill : g->GetFillColor(), data.fill);
        if (g->IsFilled() != before->IsFilled() || g->GetFillColor() != before->GetFillColor())
            doc.RecordState(*before, *g);
    }
    Redraw();
}

void CSymedView::OnSetThickness() {
    CSymedDoc& doc = Doc();
    CThicknessDlgData data;
    // The last selected graphic supplies the starting value. The empty test is needed because
    // back() on an empty list is undefined.
    data.thickness = doc.Selection().empty() ? 1 : doc.Selection().back()->GetThickness();
    if (RunDialog(data) != DialogResult::Ok) return;
    // Holding the value to 0 through 100 also guarantees that the cast to 16 bits below loses
    // nothing.
    data.thickness = std::clamp(data.thickness, 0, 100);
    doc.BeginGroup("Set Thickness");
    for (TGraphicObject* g : doc.Selection()) {
        if (g->GetThickness() == data.thickness) continue;
        auto before = g->Clone();
        g->SetThickness(static_cast<int16_t>(data.thickness));
        doc.RecordState(*before, *g);
    }
    Redraw();
}

void CSymedView::OnChooseFont() {
    CSymedDoc& doc = Doc();
    FontChoice start;
    for (TGraphicObject* g : doc.Selection()) {
        // The dialog opens with the font of the first selected text that has one stored; without
        // such a text it opens with the defaults.
        const ChooseFontRecord* r = g->IsText() ? g->GetChooseFont() : nullptr;
        if (r && r->logFont) {
            start.font = *r->logFont;
            start.color = r->color;
            break;
        }
    }
    const auto chosen = Ui::Get().ChooseFont(start);
    if (!chosen) return;
    doc.BeginGroup("Choose Font");
    for (TGraphicObject* g : doc.Selection()) {
        auto* field = dynamic_cast<TTextField*>(g);
        if (!field) continue;
        auto before = field->Clone();
        ChooseFontRecord record;
        // The record owns its font, so a new one is made for each field instead of sharing the
        // dialog's.
        record.logFont = std::make_unique<LogFont>(chosen->font);
        record.color = chosen->color;
        // The height may have either sign; the size is ten times its magnitude, so -12 and 12 both
        // give 120.
        record.pointSize =
            chosen->font.height < 0 ? -chosen->font.height * 10 : chosen->font.height * 10;
        const int32_t angle = field->GetRotation();
        // Both angles come out as -900: 900 % 1800 is 900, and so is 2700 % 1800. At other angles
        // the escapement from the dialog stays.
        if (angle == 900 || angle == 2700) record.logFont->escapement = -(angle % 1800);
        field->SetChooseFont(record);
        // Choosing a font also switches the field to it, so no separate Use Custom Font command is
        // needed.
        field->SetCustomFont(true);
        field->SetColor(chosen->color);
        doc.RecordState(*before, *field);
    }
    Redraw();
}

void CSymedView::OnUseCustomFont() {
    CSymedDoc& doc = Doc();
    TTextField* field = nullptr;
    for (TGraphicObject* g : doc.Selection()) {
        // A failed cast sets field back to null, so after the loop it is non-null only if the loop
        // stopped at a text field.
        if ((field = dynamic_cast<TTextField*>(g))) break;
    }
    if (!field) return;
    doc.BeginGroup("Use Custom Font");
    auto before = field->Clone();
    field->SetCustomFont(!field->HasCustomFont());
    doc.RecordState(*before, *field);
    // Turning the flag on without a stored font is allowed; the user is only reminded that one has
    // yet to be chosen.
    if (field->HasCustomFont() && field->GetChooseFont() == nullptr) {
        ShowMessage("Be sure to choose a custom font for this text field.");
    }
    Redraw();
}

void CSymedView::OnFixedOrientation() {
    CSymedDoc& doc = Doc();
    doc.BeginGroup("Fixed Orientation");
    for (TGraphicObject* g : doc.Selection()) {
        auto before = g->Clone();
        // Each graphic is switched from its own state, so a mixed selection stays mixed with the
        // roles exchanged.
        g->SetRotatesWithSymbol(!g->RotatesWithSymbol());
        doc.RecordState(*before, *g);
    }
    Redraw();
}

// ---- grid, zoom, pins ----------------------------------------------------------------

void CSymedView::OnGridOptions() {
    CSymedDoc& doc = Doc();
    CSymedGridDlgData data;
    data.showGrid = doc.m_showGrid;
    data.snapAll = doc.m_snapAll;
    data.snapPins = doc.m_snapPins;
    data.gridResolution = std::to_string(doc.m_gridResolution);
    data.pinGridResolution = std::to_string(doc.m_pinGridResolution);
    if (RunDialog(data) != DialogResult::Ok) return;
    // These are settings of the document's grid, not changes to the symbol, so no undo group is
    // begun for them.
    doc.m_showGrid = data.showGrid;
    doc.m_snapAll = data.snapAll;
    doc.m_snapPins = data.snapPins;
    doc.m_gridResolution = ResolutionOf(data.gridResolution, doc.m_gridResolution);
    doc.m_pinGridResolution = ResolutionOf(data.pinGridResolution, doc.m_pinGridResolution);
    Redraw();
}

void CSymedView::OnSetZoom() {
    CZoomFactorDlgData data(m_zoom);
    char text[64];
    // The small addend tips a value lying halfway between two texts upward: 0.03125 becomes
    // 0.031255 and is shown as 0.0313.
    std::snprintf(text, sizeof text, "%.4f", data.value + 0.000005);
    data.text = text;
    if (RunDialog(data) != DialogResult::Ok) return;
    // atof returns 0 for text that does not begin with a number, so such input leaves the zoom
    // alone too.
    const double zoom = std::atof(data.text.c_str());
    // A zero or negative factor would leave nothing to see.
    if (zoom > 0) SetZoom(zoom);
}

void CSymedView::OnViewPinList() {
    ShowMessage(Doc().GetSymbol().GetPinListText(), MsgButtons::Ok, MsgIcon::Information);
}
