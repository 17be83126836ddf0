// The schematic view's command table beyond placement, turning and the
// clipboard: undo and redo, grid-step moves, renaming nets, zoom, the grid,
// the probe tool, the first selected part's dialogs and the text font; and
// the records of the view's keys and right-button menus.
#include "editor/ViewCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/CommandIds.h"
#include "app/Settings.h"
#include "app/SmallDialogs.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "editor/UndoGroup.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

// The tab divides the caption from the key shown beside it: a label of "Place" gives "Undo Place",
// a tab, then "Ctrl+Z".
std::string UndoMenuText(const std::string& label) { return "Undo " + label + "\tCtrl+Z"; }
std::string RedoMenuText(const std::string& label) { return "Redo " + label + "\tCtrl+Y"; }

namespace CktViewMenus {

namespace {

using I = PopupMenuItem;

// Builds the table that Find searches. The two circuit menus are put together from a shared head,
// their own list of parts and a shared tail, so a change to circuitHead or circuitTail reaches
// both; the part, text and wire menus are written out in full.
std::vector<ContextMenu> MakeMenus() {
    const std::vector<I> circuitHead = {{40104, "&Choose Part... \tCtrl+Shift+C"},
                                        {40120, "Repeat &Place Device\tSPACE"},
                                        {57603, "&Save\tAlt+S"},
                                        {57637, "&Paste\tCtrl+V"},
                                        {40047, "Select &All\tCtrl+A"}};
    const std::vector<I> circuitTail = {{40023, "&Zoom..."},
                                        {40102, "&Run Simulation..."},
                                        {40041, "Set Up Simulations..."},
                                        {40085, "Set Simulation Options..."},
                                        {40127, "Set More Simulation Options..."}};
    // Works on a copy, because the digital menu below starts from the same head.
    std::vector<I> analog = circuitHead;
    for (I item : std::vector<I>{{40055, "Ammeter (Horizontal) (&1)"},
                                 {40057, "Voltmeter (Horizontal) (&2)"},
                                 {40014, "Ground (&0)"},
                                 {40123, "Marker"},
                                 {40059, "Current Source (&I)"},
                                 {40058, "Voltage Source (&V)"},
                                 {40053, "Capacitor (&C)"},
                                 {40065, "Op Amp"},
                                 {40011, "Resistor (&R)"}})
        analog.push_back(item);
    analog.insert(analog.end(), circuitTail.begin(), circuitTail.end());
    std::vector<I> digital = circuitHead;
    for (I item : std::vector<I>{{40208, "Clock"},
                                 {40193, "Input Port"},
                                 {40195, "Output Port"},
                                 {40204, "Combiner (2->1)"},
                                 {40269, "Combiner (4->1)"},
                                 {40203, "Splitter (1->2)"},
                                 {40268, "Splitter (1->4)"},
                                 {40286, "Ground"},
                                 {40287, "Vcc (power source)"},
                                 {40285, "Pullup Resistor"},
                                 {40288, "Pulldown Resistor"},
                                 {40267, "And"},
                                 {40266, "Inverter"},
                                 {40264, "Nand"},
                                 {40265, "Nor"},
                                 {40277, "Or"},
                                 {40278, "XOR (Exclusive Or)"},
                                 {40270, "D flip flop"},
                                 {40271, "JK flip flop"}})
        digital.push_back(item);
    digital.insert(digital.end(), circuitTail.begin(), circuitTail.end());
    // The order of the menus here has no effect on the lookup, which goes by id; each id must be
    // distinct, since Find stops at the first match.
    return {
        {kPartMenu,
         "Part Operations",
         {{57635, "Cu&t\tCtrl+X"},
          {57634, "&Copy\tCtrl+C"},
          {40045, "&Delete\tDel"},
          {40509, "Edit Part Display...\tF6"},
          {40142, "Edit &Part Properties...\tF9"},
          {40487, "Edit &Device Properties...\tShift+F9"},
          {40489, "Choose section of package..."},
          {527, "Edit Simulation &Model...\tF7"},
          {40542, "Select Alternate Model..."},
          {40451, "Edit Process (shared) Model As Text..."},
          {40335, "Match Model Pins With Symbol Pins..."},
          {40486, "Match Part Pins With Package Pins..."},
          {40263, "Edit Device Defects..."},
          {40237, "Store Device To Database"},
          {40240, "Store Simulation Model To Database"},
          {40241, "Store Symbol To Database"},
          {40029, "&Rotate Clockwise\tCtrl+R"},
          {40051, "&Rotate CounterClockwise\tCtrl+Shift+R"},
          {40049, "Rotate &180"},
          {534, "Flip &Horizontal"},
          {536, "Flip &Vertical"},
          {40415, "Scale Symbol Size..."},
          {40141, "Edit &Symbol...\tF8"},
          {40414, "Select Alternate Symbol..."},
          {40422, "Toggle IEEE-Graphic Symbol"},
          {40423, "Next DeMorgan Symbol"},
          {40434, "Update Part from Database"}}},
        {kTextMenu,
         "Text Comment Operations",
         {{57635, "Cu&t\tCtrl+X"},
          {57634, "&Copy\tCtrl+C"},
          {40045, "&Delete\tDel"},
          {2414, "Set Comment Font..."}}},
        {kWireMenu,
         "Wire Operations",
         {{522, "Select &Wire"},
          {40494, "Select &Node"},
          {40495, "Rename Wire..."},
          {40512, "Rename Node..."}}},
        {kAnalogCircuitMenu, "Circuit Operations", analog},
        {kDigitalCircuitMenu, "Circuit Operations", digital},
    };
}

// Some commands have two keys, such as Ctrl+C and Ctrl+Insert for 57634. A key text must appear
// once only, as CommandForKey takes the first match.
std::vector<Accelerator> MakeKeys(int mode) {
    std::vector<Accelerator> keys = {
        {"Ctrl+C", 57634},
        {"Ctrl+Insert", 57634},
        {"Ctrl+X", 57635},
        {"Shift+Delete", 57635},
        {"Ctrl+V", 57637},
        {"Shift+Insert", 57637},
        {"Delete", 40045},
        {"Backspace", 40045},
        {"Ctrl+Z", 57643},
        {"Alt+Backspace", 57643},
        {"Ctrl+Y", 57644},
        {"Ctrl+R", 40029},
        {"Ctrl+Shift+R", 40051},
        {"Ctrl+F", 40396},
        {"F7", 527},
        {"Alt+M", 527},
        {"Alt+P", 40107},
        {"F6", 40509},
        {"F9", 40142},
        {"Shift+F9", 40487},
        {"F8", 40141},
        {"F5", 40102},
        {"Ctrl+A", 40047},
        {"Space", 40120},
        {"Ctrl+Shift+C", 40104},
    };
    // Only mode 1 gets the nudge keys, whose ids OnMoveSelection turns into directions. In modes 0
    // and 2 a lookup of "Alt+Up" finds nothing and gives 0.
    if (mode == 1) {
        keys.push_back({"Alt+Up", 2270});
        keys.push_back({"Alt+Down", 2273});
        keys.push_back({"Alt+Left", 40490});
        keys.push_back({"Alt+Right", 40506});
    }
    return keys;
}

}  // namespace

// The menus are built on the first call and kept until the program ends, so the returned reference
// stays valid. An unknown id yields a shared default-constructed menu instead of a failure.
const ContextMenu& Find(int id) {
    static const std::vector<ContextMenu> menus = MakeMenus();
    static const ContextMenu none;
    for (const ContextMenu& menu : menus)
        if (menu.id == id) return menu;
    return none;
}

// Builds the tables for all three modes on the first call. The clamp keeps the index inside the
// array: a mode of -1 uses table 0 and a mode of 5 uses table 2.
const std::vector<Accelerator>& Keys(int circuitMode) {
    static const std::vector<Accelerator> keys[3] = {MakeKeys(0), MakeKeys(1), MakeKeys(2)};
    return keys[std::clamp(circuitMode, 0, 2)];
}

// The key text must match exactly, modifier order included: "Ctrl+Shift+R" is found,
// "Shift+Ctrl+R" is not. A result of 0 means the key has no command in this mode; no entry uses 0
// as its id.
int CommandForKey(int circuitMode, const std::string& key) {
    for (const Accelerator& a : Keys(circuitMode))
        if (a.key == key) return a.id;
    return 0;
}

}  // namespace CktViewMenus

// ---- the table ---------------------------------------------------------------------

namespace {

// Looks for a real entry instead of trusting the size, since a list holding nothing but null slots
// counts as empty here.
bool AnyIn(CMyObArray& list) {
    for (CElementInList* e : list)
        if (e != nullptr) return true;
    return false;
}

}  // namespace

// The cast skips null entries and elements that are not a CPart, so the result can be null
// although the selection list has entries. Callers must test it.
CPart* CCktView::FirstSelectedPartObject() const {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* part = dynamic_cast<CPart*>(e)) return part;
    return nullptr;
}

// Ties command ids to handlers and, where a menu item's state varies, to an update callback. The
// callbacks keep the view's pointer but ask for the document each time they run, so they follow
// its current state and must cope with having none.
void CCktView::RegisterViewCommands() {
    // False without a document as well as for a subcircuit. It is a local, so the callbacks that
    // use it capture a copy; a reference would dangle once registration returns.
    auto notSubckt = [this] {
        const CCktDoc* doc = GetDocument();
        return doc != nullptr && !doc->IsSubcircuitDocument();
    };
    AddCommand(
        ID_EDIT_UNDO, [this](int) { UndoStep(); },
        [this, notSubckt](CCmdUI& ui) {
            CCktDoc* doc = GetDocument();
            // Guards the back() below, which needs a non-empty list. With nothing to undo the item
            // is disabled and its text is left as it stands.
            const bool any = doc != nullptr && !doc->GetUndoList().empty();
            ui.Enable(any && notSubckt());
            if (any) ui.SetText(UndoMenuText(doc->GetUndoList().back()->GetLabel()));
        });
    AddCommand(
        ID_EDIT_REDO, [this](int) { RedoStep(); },
        [this](CCmdUI& ui) {
            CCktDoc* doc = GetDocument();
            // The back of the redo list is the step undone last, which is the one RedoStep takes
            // next, so the menu names the right edit.
            const bool any = doc != nullptr && !doc->GetRedoList().empty();
            ui.Enable(any);
            if (any) ui.SetText(RedoMenuText(doc->GetRedoList().back()->GetLabel()));
        });
    // One handler serves all four directions and tells them apart by the id passed to it.
    for (int id : {2270, 2273, 40490, 40506})
        AddCommand(id, [this](int which) { OnMoveSelection(which); });
    AddCommand(ID_RENAME_WIRE, [this](int) { OnRenameWire(); });
    AddCommand(ID_RENAME_NODE, [this](int) { OnRenameNode(); });
    AddCommand(ID_ZOOM, [this](int) { OnZoom(); });
    AddCommand(
        ID_VIEW_SHOW_GRID, [this](int) { OnShowGrid(); },
        [this](CCmdUI& ui) {
            const CCktDoc* doc = GetDocument();
            ui.SetCheck(doc != nullptr && doc->m_showGrid != 0 ? 1 : 0);
        });
    // The mouse tools: the menu and the toolbar check the current one; the
    // zoom rectangle's update only checks.
    const struct {
        int id;
        void (CCktView::*choose)();
        int tool;
    } tools[] = {{ID_EDIT_SELECTION_ARROW, &CCktView::OnSelectTool, 0},
                 {ID_EDIT_WIRE_DRAWING_TOOL, &CCktView::OnWireTool, 1},
                 {ID_EDIT_TEXT_FIELD_TOOL, &CCktView::OnTextTool, 2},
                 {ID_EDIT_MAGNIFYING_GLASS, &CCktView::OnMagnifierTool, 3},
                 {ID_EDIT_ZOOM_TO_RECTANGLE_TOOL, &CCktView::OnZoomRectTool, 7}};
    // The table is local to this function, so each callback takes its own copy of the tool number
    // and the member pointer.
    for (const auto& t : tools) {
        const int tool = t.tool;
        AddCommand(
            t.id, [this, choose = t.choose](int) { (this->*choose)(); },
            [this, tool](CCmdUI& ui) {
                if (tool != 7) ui.Enable(true);
                ui.SetCheck(m_tool == tool ? 1 : 0);
            });
    }
    // Tool 6 is the value OnSignalProbe stores; the two must stay equal for the check mark to
    // follow the probe.
    AddCommand(
        ID_EDIT_SIGNAL_PROBE, [this](int) { OnSignalProbe(); },
        [this](CCmdUI& ui) { ui.SetCheck(m_tool == 6 ? 1 : 0); });

    // The first selected part's dialogs.
    auto partAndNotSubckt = [this, notSubckt](CCmdUI& ui) {
        // This asks the document for a selected part, while the handlers look for a CPart
        // themselves through FirstSelectedPartObject. An enabled item is therefore no promise of a
        // non-null part, and the handlers test again.
        const CCktDoc* doc = GetDocument();
        ui.Enable(doc != nullptr && doc->FirstSelectedPart() != nullptr && notSubckt());
    };
    auto partSelected = [this](CCmdUI& ui) {
        const CCktDoc* doc = GetDocument();
        ui.Enable(doc != nullptr && doc->FirstSelectedPart() != nullptr);
    };
    // The part may be null here; EditPartProperties returns at once in that case.
    AddCommand(
        ID_EDIT_PART_PROPERTIES, [this](int) { EditPartProperties(FirstSelectedPartObject()); },
        partAndNotSubckt);
    AddCommand(
        ID_EDIT_DEVICE_PROPERTIES, [this](int) { OnEditDeviceProperties(); }, partAndNotSubckt);
    AddCommand(
        ID_EDIT_SYMBOL, [this](int) { OnEditSymbol(); }, partAndNotSubckt);
    AddCommand(
        ID_EDIT_DEVICE_DEFECTS, [this](int) { OnEditDeviceDefects(); }, partAndNotSubckt);
    AddCommand(
        ID_MATCH_MODEL_PINS_WITH_SYMBOL_PINS, [this](int) { OnMatchModelPins(); }, partSelected);
    // This command and the next have no update callback, so the document is tested when they run.
    AddCommand(ID_CREATE_PART_FROM_CIRCUIT, [this](int) {
        if (CCktDoc* doc = GetDocument()) CktViewHost::Get().CreatePartFromCircuit(*doc);
    });
    AddCommand(ID_SAVE_SUBCKT_NETLIST, [this](int) {
        if (CCktDoc* doc = GetDocument()) CktViewHost::Get().SaveSubcktDeckFile(*doc, 0);
    });
    AddCommand(2414, [this](int) { OnChooseFont(); });
    RegisterSymbolCommands();
    RegisterRunCommands();
    RegisterPrintCommands();
}

// ---- grid-step moves ----------------------------------------------------------------

void CCktView::OnMoveSelection(int id) {
    CCktDoc* doc = GetDocument();
    // Nudges work in editor state 4 only. During a drag, such as state 3 that FinishDragForUndo
    // ends, the key does nothing and cannot disturb the move in progress.
    if (doc == nullptr || doc->editorState != 4) return;
    // A zero spacing would move nothing and a negative one would reverse the arrows, so both fall
    // back to kGridUnit. With a spacing of 10, id 2270 gives dx 0 and dy -10: up is towards
    // smaller y.
    const int32_t step = doc->m_gridSpacing > 0 ? doc->m_gridSpacing : kGridUnit;
    int32_t dx = 0, dy = 0;
    if (id == 2270) dy = -step;
    if (id == 2273) dy = step;
    if (id == 40490) dx = -step;
    if (id == 40506) dx = step;
    DrawContext* dc = GetDrawContext();
    // Marks the old place for redrawing before the parts leave it; the call at the end marks the
    // new place. Without this one the old image could remain on screen.
    if (dc != nullptr) InvalidateSelectionBounds(*dc);
    // A nudge is not a step of its own: the user takes it back with the
    // opposite key.
    MoveSelectionBy(dx, dy, false);
    // The file must still be saved, or the nudge is lost on closing.
    doc->SetModifiedFlag(true);
    // Only flags the change. RenameSelectedNet, for one, calls UpdateWires first when it finds
    // this flag set.
    doc->wiringChanged = true;
    // The context is fetched anew, so the pointer taken before the move is not relied on after it.
    if ((dc = GetDrawContext()) != nullptr) InvalidateSelectionBounds(*dc);
}

// ---- renaming nets --------------------------------------------------------------------

namespace {

// The name shown for editing: a digital net's "/...(D)" tail is left out.
std::string EditableWireName(const std::string& name) {
    // The search for "(D)" starts at the first slash, so both must be there in that order:
    // "CLK/U1(D)" gives "CLK", while "A/B" and "(D)/A" come back whole.
    const size_t slash = name.find('/');
    if (slash != std::string::npos && name.find("(D)", slash) != std::string::npos)
        return name.substr(0, slash);
    return name;
}

// The cast is unchecked, so the selected-vertex list must hold nothing but CVertex objects and
// nulls.
CVertex* FirstSelectedVertex(CCktDoc& doc) {
    for (CElementInList* e : doc.GetSelectedVertices())
        if (e != nullptr) return static_cast<CVertex*>(e);
    return nullptr;
}

constexpr const char* kNameTaken = "A wire by this name already exists.  Proceed with this name?";

}  // namespace

// Renames the net of the first selected vertex. The node flag picks the dialog and the way the
// name is stored; a name already in use needs the user's consent and is then given to both wires.
// Nothing is changed until the dialog, and that question if it comes up, have been answered.
void CCktView::RenameSelectedNet(bool node) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Pending wiring changes are worked in first, because the net lookup and the search for a
    // taken name below both read the wires.
    if (doc->wiringChanged) UpdateWires(false);
    CVertex* vertex = FirstSelectedVertex(*doc);
    CWire* wire = vertex != nullptr ? vertex->FindNetWire() : nullptr;
    if (wire == nullptr) return;
    std::string name;
    // Both dialogs open with the shortened name, and cancelling either one leaves the net
    // untouched.
    if (node) {
        CEditNodeNameDlg data{EditableWireName(wire->name)};
        if (RunDialog(data) != DialogResult::Ok) return;
        name = data.name;
    } else {
        CEditWireNameDlg data{EditableWireName(wire->name)};
        if (RunDialog(data) != DialogResult::Ok) return;
        name = data.name;
    }
    // Letter case is ignored, so typing "clk" for "CLK" counts as no change and the document is
    // not marked modified.
    if (EqualsNoCase(name, wire->name)) return;
    // Both rename paths end with this. A net without a label skips the text but still marks the
    // document modified and redraws. It captures by reference, which holds because it is called
    // only inside this function.
    auto showLabel = [&] {
        if (CLetter* label = vertex->FindNetLabel()) label->SetText(name);
        doc->SetModifiedFlag(true);
        InvalidateAll();
    };
    // Any answer but Yes leaves both wires as they were, since no name has been written yet. After
    // a Yes both wires carry the same name and flag 1, and wiringChanged leaves the rest to the
    // next wiring update.
    if (CWire* other = doc->FindWireByName(name)) {
        if (ShowMessage(kNameTaken, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return;
        if (node) wire->SetName(name, true);
        wire->SetNameAndFlag(name, 1);
        other->SetNameAndFlag(name, 1);
        doc->wiringChanged = true;
        showLabel();
        return;
    }
    if (node) {
        wire->SetName(name, true);
        // Passes the name read back from the wire, so the flag is set on whatever SetName stored.
        wire->SetNameAndFlag(wire->name, 1);
    } else {
        // A wire rename starts from the selected vertex, whereas a node rename acts on the wire
        // object.
        RenameNet(vertex, name);
    }
    doc->wiringChanged = true;
    showLabel();
}

void CCktView::OnRenameWire() { RenameSelectedNet(false); }
void CCktView::OnRenameNode() { RenameSelectedNet(true); }

// ---- zoom, grid and probe -----------------------------------------------------------

void CCktView::OnZoom() {
    // The dialog works with the scale times kScrollFactor; the typed number is divided by the same
    // factor before SetScale, so the two conversions must stay matched.
    CZoomFactorDlgData data(GetScale() * kScrollFactor);
    char text[64];
    // The small addition tips values just under a rounding limit upward: 1.234547 becomes 1.234552
    // and is shown as 1.2346 instead of 1.2345.
    std::snprintf(text, sizeof text, "%.4f", data.value + 0.000005);
    data.text = text;
    if (RunDialog(data) != DialogResult::Ok) return;
    // Without a window the size is zero, so the scroll position itself serves as the centre.
    const CSize client = m_window != nullptr ? m_window->GetClientSize() : CSize{0, 0};
    // Must be read before SetScale, because the centre is worked out from what the window shows at
    // the old scale.
    const double oldScale = GetScale();
    // The logical centre of the client area stays in the middle.
    const double centreX = m_scrollPos.x * kScrollFactor + client.cx / 2.0 / oldScale;
    const double centreY = m_scrollPos.y * kScrollFactor + client.cy / 2.0 / oldScale;
    SetScale(std::atof(data.text.c_str()) / kScrollFactor);
    // Read back from the view, so the stored setting and the scroll position use the scale
    // actually in force.
    const double scale = GetScale();
    if (AppSettings* settings = CktViewHost::Get().Settings()) settings->circuit.ZoomFactor = scale;
    // Half the window at the new scale, taken off the centre to find the new corner. In logical
    // units, an 800 pixel wide window at scale 2 with its left edge at 100 has its centre at 300;
    // at scale 4 half the width is 100, so the edge goes to 200.
    const double halfX = client.cx / 2.0 / scale / kScrollFactor;
    const double halfY = client.cy / 2.0 / scale / kScrollFactor;
    // Scroll positions count in steps of kScrollFactor logical units, hence the divisions; the
    // casts drop any fraction.
    ScrollToPosition(static_cast<int32_t>(centreX / kScrollFactor - halfX),
                     static_cast<int32_t>(centreY / kScrollFactor - halfY));
    InvalidateAll();
}

void CCktView::OnShowGrid() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Any nonzero value counts as on and becomes 0. The choice is also copied to the settings when
    // there are any, and the document is not marked modified.
    doc->m_showGrid = doc->m_showGrid == 0 ? 1 : 0;
    if (AppSettings* settings = CktViewHost::Get().Settings())
        settings->circuit.ShowGrid = doc->m_showGrid;
    InvalidateAll();
}

void CCktView::OnSignalProbe() {
    m_tool = 6;
    UpdateToolCursor(0);
}

// ---- the first selected part ------------------------------------------------------------

void CCktView::EditPartProperties(CPart* part) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || part == nullptr) return;
    DrawContext* dc = GetDrawContext();
    // The edit runs before EditWithDetachedPins returns, so capturing the local part and document
    // by reference is sound.
    EditWithDetachedPins(
        part, [&](DrawContext* context) { part->EditProperties(context, doc); }, dc);
}

// Takes the same route as EditPartProperties, with SetDeviceName as the edit.
void CCktView::OnEditDeviceProperties() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    DrawContext* dc = GetDrawContext();
    EditWithDetachedPins(
        part, [&](DrawContext* context) { part->SetDeviceName(context, doc); }, dc);
}

// Frames an edit that may change a part's pins: detach them, run the edit, make vertices for the
// pins as they are now, then flag the wiring. The document and the part are used unchecked, so
// callers must have tested both; dc may be null and reaches the edit as it is.
void CCktView::EditWithDetachedPins(CPart* part, const std::function<void(DrawContext*)>& edit,
                                    DrawContext* dc) {
    CCktDoc* doc = GetDocument();
    // The pins leave their vertices whatever "Keep Vertices WithPins" says:
    // the dialog may change them all.
    MarkPartWiresForRedraw(part);
    if (dc != nullptr) DetachPartPins(*dc, part);
    edit(dc);
    // Has to follow the edit, as vertices made earlier would belong to the old pins. It runs after
    // a cancelled dialog too, because the pins were detached before the dialog opened.
    part->CreatePinVertices(doc);
    doc->wiringChanged = true;
    doc->connectPending = true;
    part->SetSelected(true);
}

// A single point shared by the whole program and handed out by reference so that OnEditSymbol can
// set it. It keeps its value until the next symbol editor is opened, even for a different part.
CPoint& SymbolAnchor() {
    static CPoint anchor;
    return anchor;
}

namespace {

// The smallest x and the smallest y over the pins of the first group, each
// axis on its own; the origin when the group has no pin.
CPoint FirstPinGroupCorner(const CPart& part) {
    const CExtPins* pins = part.GetExtPins();
    if (pins == nullptr) return {0, 0};
    bool any = false;
    CPoint corner;
    // Each axis is minimised alone, so the corner need not be a pin: pins at (10,40) and (30,20)
    // give (10,20).
    for (int i = 0; i < pins->Group(0).GetSize(); ++i) {
        const auto* pin = static_cast<const CExtPin*>(pins->Group(0).GetAt(i));
        if (pin == nullptr) continue;
        // Pin coordinates are offsets from the part's position, so the sum is a place on the
        // sheet.
        const CPoint p(part.GetPosition().x + pin->x, part.GetPosition().y + pin->y);
        // The first pin replaces the corner outright. Taking the minimum with the initial point
        // would drag the result to the origin: pins at x 50 and 70 would give 0, not 50.
        corner = any ? CPoint(std::min(corner.x, p.x), std::min(corner.y, p.y)) : p;
        any = true;
    }
    return any ? corner : CPoint(0, 0);
}

}  // namespace

void CCktView::OnEditSymbol() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    if (part->IsSymbolEdited()) {
        // The part refuses a second editor with its message; the open
        // editor keeps its anchor and no empty step is recorded.
        part->EditSymbol(doc);
        return;
    }
    // The editor's store records its own "Change Symbol" step: opening and
    // closing the editor without a store leaves the undo list as it was.
    SymbolAnchor() = FirstPinGroupCorner(*part);
    // Opened only after the anchor is set, so the anchor already matches this part's present
    // position and pins.
    part->EditSymbol(doc);
}

// Goes straight to the part's behavior without EditWithDetachedPins, so the pins keep their
// vertices and no wiring update is asked for. A part with no behavior gets a message instead.
void CCktView::OnEditDeviceDefects() {
    CPart* part = FirstSelectedPartObject();
    if (part == nullptr) return;
    if (CBehavior* behavior = part->GetBehavior())
        behavior->EditDefects();
    else
        ShowMessage("No simulation model for this part.");
}

// Only forwards to the part; the draw context and the document are left unnamed because they are
// not used.
bool CktViewHost::MatchModelPins(CPart& part, DrawContext*, CCktDoc&) {
    return part.MatchModelPins();
}

void CCktView::OnMatchModelPins() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    // Buses and ports are turned away before any pin is detached, so the refusal leaves their
    // wiring alone.
    if (part->IsBus() || part->IsPort() != 0) {
        ShowMessage("No simulation model for this part.");
        return;
    }
    DrawContext* dc = GetDrawContext();
    EditWithDetachedPins(
        part,
        [&](DrawContext* context) {
            if (CktViewHost::Get().MatchModelPins(*part, context, *doc)) part->SetSelected(true);
        },
        dc);
}

// ---- the text font ----------------------------------------------------------------------

void CCktView::OnChooseFont() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    DrawContext* dc = GetDrawContext();
    CFreeTextFontDlg data;
    data.doc = doc;
    CMyObArray& texts = doc->GetSelectedTexts();
    data.textSelected = AnyIn(texts);
    data.partSelected = AnyIn(doc->GetSelectedParts());
    // The first selected text supplies the dialog's starting font, colour and flag. If that entry
    // is not a CLetter only the document's font is filled in, and with no text selected the dialog
    // keeps its own initial values.
    if (texts.GetSize() > 0) {
        if (auto* first = dynamic_cast<CLetter*>(texts.GetAt(0))) {
            data.useDefault[CFreeTextFontDlg::kFreeText] = first->docFontFlag;
            data.fonts[CFreeTextFontDlg::kFreeText] = first->font;
            data.colors[CFreeTextFontDlg::kFreeText] = first->textColor;
        } else {
            data.fonts[CFreeTextFontDlg::kFreeText] = doc->textFont;
        }
    }
    if (RunDialog(data) == DialogResult::Ok) {
        const int16_t useDefault = data.useDefault[CFreeTextFontDlg::kFreeText];
        // The choice goes to every selected text, not just the one that filled the dialog.
        for (CElementInList* e : texts) {
            auto* letter = dynamic_cast<CLetter*>(e);
            if (letter == nullptr) continue;
            letter->docFontFlag = useDefault;
            // With the flag set, a text's own font and colour stay stored untouched, and the
            // dialog shows them again the next time it opens on that text.
            if (useDefault == 0) {
                letter->font = data.fonts[CFreeTextFontDlg::kFreeText];
                letter->textColor = data.colors[CFreeTextFontDlg::kFreeText];
            }
            if (dc != nullptr) InvalidateDeviceRect(dc->LPtoDP(letter->rect), true);
        }
        // Set for any accepted dialog, whether or not a text was selected.
        doc->SetModifiedFlag(true);
    }
    // Runs after a cancelled dialog as well.
    PreparePartsDisplay(dc);
}

// Covers all the document's parts, selected or not, and passes dc on even when it is null.
void CCktView::PreparePartsDisplay(DrawContext* dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    for (CElementInList* e : doc->GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) part->PrepareDisplay(dc, true);
}
