// The schematic view's command table: enabling rules, menu texts, keys,
// the right-button menus and the commands on the first selected part.
#include "editor/ViewCommands.h"

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "app/SmallDialogs.h"
#include "document/CktDocHooks.h"
#include "document/TitleBlock.h"
#include "editor/CktViewHost.h"
#include "editor/placement_support.h"
#include "engine/SimIF.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Wire.h"
#include "modeldialogs/PassiveDlgs.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/TitleBox.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/TextField.h"

namespace {

// Gives null when the name is unknown or the object found is not a CPart.
CPart* ViewPartNamed(CCktDoc& doc, const std::string& name) {
    return dynamic_cast<CPart*>(doc.FindPartByName(name));
}

// Takes the place of the application around the view: it lends settings of its own and records the
// commands passed up to the main frame.
struct SettingsHost : CktViewHost {
    AppSettings* Settings() override { return &settings; }
    void SendToMainFrame(int id) override { toFrame.push_back(id); }
    AppSettings settings;
    std::vector<int> toFrame;
};

// A sample circuit in a view of the given mode, wiring up to date.
struct ViewCircuit {
    // The mode is set in the defaults before the sample is built and again in the simulator
    // interface afterwards. The host goes in last, and the one it replaces is kept for the
    // destructor.
    explicit ViewCircuit(int mode = 1) : on(doc) {
        CircuitDefaults defaults;
        defaults.SimulationMode = mode;
        doc.InitDefaults(defaults);
        circuitfile::BuildSample(doc);
        doc.GetSimIF()->m_circuitMode = mode;
        doc.UpdateWires(false, true, false);
        previous = CktViewHost::Install(&host);
    }
    // The installed host is shared by the whole program, so it is put back here. This body runs
    // before the members are destroyed, so the pointer never refers to a dead host.
    ~ViewCircuit() { CktViewHost::Install(previous); }
    // Asks the view's update handler about one command and returns the answer, with its enabled
    // state, check mark and menu text.
    CCmdUI Update(int id) {
        CCmdUI ui(id);
        on.view.OnUpdateCommand(ui);
        return ui;
    }
    void SelectOnly(CPart* part) {
        // Ending the edit drops the current selection, so afterwards at most the given part is
        // selected; null leaves nothing selected.
        on.view.EndEditUpdate(false);
        if (part != nullptr) doc.SelectPart(part);
    }
    // The client pixel where a logical point is shown.
    CPoint Device(CPoint logical) {
        // The view sets up this context with its own mapping, so the conversion uses the same
        // scale and origin as the mouse handlers called with the result.
        RecordingDrawContext dc(CSize(800, 600));
        on.view.OnPrepareDC(dc);
        return dc.LPtoDP(logical);
    }
    // The order counts: the view is built from the document and must be destroyed before it.
    ScopedManualTimers timers;
    SettingsHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
    ViewOn on;
};

TEST(ViewCommands, UndoAndRedoNameTheirStepAndANewEditClearsRedo) {
    ViewCircuit c;
    // Building the sample recorded no undo step, so both lists are empty at first.
    EXPECT_FALSE(c.Update(57643).IsEnabled());
    EXPECT_FALSE(c.Update(57644).IsEnabled());
    c.SelectOnly(ViewPartNamed(c.doc, "R1"));
    c.on.view.OnCommand(40029);
    CCmdUI undo = c.Update(57643);
    EXPECT_TRUE(undo.IsEnabled());
    ASSERT_NE(undo.GetText(), nullptr);
    // The menu text is the verb, the group's label, a tab and the shortcut.
    EXPECT_EQ(*undo.GetText(), "Undo Rotate CW\tCtrl+Z");
    c.on.view.OnCommand(57643);
    CCmdUI redo = c.Update(57644);
    EXPECT_TRUE(redo.IsEnabled());
    EXPECT_EQ(*redo.GetText(), "Redo Rotate CW\tCtrl+Y");
    c.SelectOnly(ViewPartNamed(c.doc, "R2"));
    // A new edit after an undo throws the undone rotation away, which disables Redo and gives Undo
    // the new label.
    c.on.view.OnCommand(536);
    EXPECT_FALSE(c.Update(57644).IsEnabled());
    EXPECT_EQ(*c.Update(57643).GetText(), "Undo Flip Vertical\tCtrl+Z");
}

// A digital port part; its lock comes from the hook.
class PortPart : public CPart {
public:
    int IsPort() const override { return 1; }
    bool locked = false;
};

TEST(ViewCommands, RotatingAPortNeedsItsLock) {
    ViewCircuit c(0);
    auto* port = new PortPart;
    // A part made with new is joined to the document by hand: its document pointer, a place in the
    // parts list and a reference.
    port->SetDocument(&c.doc);
    port->AddToList(c.doc.GetParts());
    port->AddRef();
    // The cast is valid only while each part asked about is a PortPart.
    CCktView::PortLockHook() = [](const CPart& p) {
        return static_cast<const PortPart&>(p).locked;
    };
    c.SelectOnly(port);
    for (int id : {40029, 40051, 40049, 534, 536}) {
        // Part, selection and command stay the same between the two checks, so the lock alone
        // decides.
        port->locked = false;
        EXPECT_FALSE(c.Update(id).IsEnabled()) << id;
        port->locked = true;
        EXPECT_TRUE(c.Update(id).IsEnabled()) << id;
    }
    // Removed before R1 is examined, because R1 is no PortPart and the hook's cast would not fit
    // it. R1 can be rotated with no hook at all.
    CCktView::PortLockHook() = nullptr;
    c.SelectOnly(ViewPartNamed(c.doc, "R1"));
    EXPECT_TRUE(c.Update(40029).IsEnabled());
}

// A subcircuit opened for viewing refuses edits.
class ViewSubcircuitDoc : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

TEST(ViewCommands, ASubcircuitWindowRefusesEditsButNotRedoOrViewing) {
    ScopedManualTimers timers;
    ViewSubcircuitDoc doc;
    circuitfile::BuildSample(doc);
    ViewOn on(doc);
    // With a part selected and a step in the undo list, the edit commands have something to act
    // on, so a refusal comes from the kind of document.
    doc.SelectPart(ViewPartNamed(doc, "R1"));
    doc.BeginUndoGroup("Move");
    auto update = [&](int id) {
        CCmdUI ui(id);
        on.view.OnUpdateCommand(ui);
        return ui.IsEnabled();
    };
    for (int id : {57634, 57635, 57637, 40045, 57643, 40029, 527, 40142, 40141, 40414})
        EXPECT_FALSE(update(id)) << id;
    // The zoom dialog (40023), Find Part (40396) and the grid switch (40139) are among the
    // commands that stay available.
    for (int id : {40509, 40023, 40396, 40139}) EXPECT_TRUE(update(id)) << id;
}

TEST(ViewCommands, KeysOfEachCircuitMode) {
    using CktViewMenus::CommandForKey;
    struct Case {
        int mode;
        const char* key;
        int id;
    };
    // An id of 0 means the key does nothing in that mode: Alt with an arrow works in mode 1, while
    // Alt+Up in mode 0 and Alt+Left in mode 2 find no command. Several keys may lead to one
    // command, as F7 and Alt+M do with 527.
    const Case cases[] = {
        {1, "Ctrl+Z", 57643},       {0, "Alt+Backspace", 57643},
        {2, "Ctrl+Y", 57644},       {1, "Delete", 40045},
        {1, "Backspace", 40045},    {1, "Ctrl+R", 40029},
        {1, "Ctrl+Shift+R", 40051}, {1, "Alt+Up", 2270},
        {1, "Alt+Down", 2273},      {1, "Alt+Left", 40490},
        {1, "Alt+Right", 40506},    {0, "Alt+Up", 0},
        {2, "Alt+Left", 0},         {1, "F9", 40142},
        {1, "Shift+F9", 40487},     {1, "F7", 527},
        {1, "Alt+M", 527},          {1, "F6", 40509},
        {1, "F8", 40141},           {1, "Alt+P", 40107},
        {1, "Ctrl+F", 40396},       {1, "Shift+Insert", 57637},
        {1, "Ctrl+Insert", 57634},  {1, "Shift+Delete", 57635},
    };
    for (const Case& k : cases) EXPECT_EQ(CommandForKey(k.mode, k.key), k.id) << k.key;
}

TEST(ViewCommands, AltArrowsMoveTheSelectionAGridStepWithoutAnUndoStep) {
    ViewCircuit c;
    CPart* r1 = ViewPartNamed(c.doc, "R1");
    c.SelectOnly(r1);
    const CPoint start = r1->GetPosition();
    // Compared again after the moves, which must not add a step.
    const size_t steps = c.doc.GetUndoList().size();
    const int step = c.doc.m_gridSpacing;
    c.on.view.OnCommand(40506);
    c.on.view.OnCommand(2273);
    c.on.view.OnCommand(2273);
    // One command moved the part right and two moved it down, giving one step in x and two in y.
    EXPECT_EQ(r1->GetPosition(), CPoint(start.x + step, start.y + 2 * step));
    EXPECT_EQ(c.doc.GetUndoList().size(), steps);
    // In this editor state the arrow commands are ignored, so the position stays where it was.
    c.doc.editorState = 3;
    c.on.view.OnCommand(40490);
    EXPECT_EQ(r1->GetPosition(), CPoint(start.x + step, start.y + 2 * step));
}

TEST(ViewCommands, ShowGridTwiceRestoresSwitchAndSetting) {
    ViewCircuit c;
    // Document switch and stored setting start out equal, so the test can see that the command
    // changes both together.
    c.doc.m_showGrid = 0;
    c.host.settings.circuit.ShowGrid = 0;
    c.on.view.OnCommand(40139);
    EXPECT_EQ(c.doc.m_showGrid, 1);
    EXPECT_EQ(c.host.settings.circuit.ShowGrid, 1);
    EXPECT_EQ(c.Update(40139).GetCheck(), 1);
    c.on.view.OnCommand(40139);
    EXPECT_EQ(c.doc.m_showGrid, 0);
    EXPECT_EQ(c.host.settings.circuit.ShowGrid, 0);
    EXPECT_EQ(c.Update(40139).GetCheck(), 0);
}

TEST(ViewCommands, ToolCommandsChooseTheToolAndCheckIt) {
    ViewCircuit c;
    const int tools[] = {40000, 40003, 40108};
    for (int chosen : tools) {
        c.on.view.OnCommand(chosen);
        // Checks the chosen tool against all three, so that exactly one carries the mark and none
        // is disabled.
        for (int id : tools) {
            EXPECT_EQ(c.Update(id).GetCheck(), id == chosen ? 1 : 0) << chosen << " " << id;
            EXPECT_TRUE(c.Update(id).IsEnabled()) << id;
        }
    }
    // The wire tool's press starts a wire.
    c.on.view.OnCommand(40003);
    c.on.view.OnLButtonDown(0, c.Device({1000, 1000}));
    // State 2 means a wire is being drawn.
    EXPECT_EQ(c.doc.editorState, 2);
    c.on.view.OnLButtonDblClk(0, c.Device({1000, 1200}));
    // Returns to the selection arrow, so the wire tool is not still chosen when the circuit is
    // destroyed.
    c.on.view.OnCommand(40000);
}

TEST(ViewCommands, ZoomDialogTextSetsTheScaleAndTheSetting) {
    struct Case {
        const char* typed;
        double scale;
    };
    // The typed factor is eight times the scale: 3 gives 3 / 8 = 0.375. 20 would give 2.5 and is
    // held to 1.0. By the same rule the 2.0000 shown at first stands for a scale of 0.25.
    for (const Case& k : {Case{"3", 0.375}, Case{"20", 1.0}}) {
        // A fresh circuit for each case, so the dialog starts from the same factor both times.
        ViewCircuit c;
        std::string shown;
        ScopedDialogHandler<CZoomFactorDlgData> answer([&](CZoomFactorDlgData& d) {
            shown = d.text;
            d.text = k.typed;
            return DialogResult::Ok;
        });
        c.on.view.OnCommand(40023);
        EXPECT_EQ(shown, "2.0000");
        EXPECT_DOUBLE_EQ(c.on.view.GetScale(), k.scale);
        EXPECT_DOUBLE_EQ(c.host.settings.circuit.ZoomFactor, k.scale);
    }
}

TEST(ViewCommands, RenameWireNeedsASelectedVertexAndAsksBeforeSharingAName) {
    ViewCircuit c;
    int asked = 0;
    std::string typed = "OUT";
    ScopedDialogHandler<CEditWireNameDlg> answer([&](CEditWireNameDlg& d) {
        ++asked;
        d.name = typed;
        return DialogResult::Ok;
    });
    // With no vertex selected the command returns without opening the dialog.
    c.on.view.OnCommand(40495);
    EXPECT_EQ(asked, 0);

    CPart* r2 = ViewPartNamed(c.doc, "R2");
    c.SelectOnly(r2);
    // Renaming works on a selected vertex, so selecting the part alone is not enough; this adds
    // the vertices at its pins.
    c.on.view.SelectPartPinVertices(r2);
    c.on.view.OnCommand(40495);
    EXPECT_EQ(asked, 1);
    CVertex* v = nullptr;
    // Takes the first filled slot of the list, passing over empty ones.
    for (CElementInList* e : c.doc.GetSelectedVertices())
        if (e != nullptr && v == nullptr) v = static_cast<CVertex*>(e);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(c.doc.wiringChanged);
    // The rename marks the wiring as changed, and this update carries the new name to the net. The
    // wire is looked up afterwards.
    c.on.view.UpdateWires(false);
    ASSERT_NE(v->FindNetWire(), nullptr);
    EXPECT_EQ(v->FindNetWire()->name, "OUT");

    // Another wire's name: the user is asked, and No changes nothing.
    std::string other;
    // Picks an existing name other than OUT; if several qualify, the last one stays.
    for (CElementInList* e : c.doc.GetWires())
        if (auto* w = static_cast<CWire*>(e); w != nullptr && w->name != "OUT") other = w->name;
    ASSERT_FALSE(other.empty());
    typed = other;
    ScriptedUi ui;
    // Queued for the question that a name already in use brings up.
    ui.Answer(MsgAnswer::No);
    c.on.view.OnCommand(40495);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "A wire by this name already exists.  Proceed with this name?"});
    EXPECT_EQ(v->FindNetWire()->name, "OUT");
}

// A part whose property dialog records that it ran.
class EditedPart : public CPart {
public:
    void EditProperties(DrawContext*, CCktDoc*) override { ++edits; }
    int edits = 0;
};

TEST(ViewCommands, F9EditsTheFirstSelectedPartAndGivesItsPinsNewVertices) {
    ViewCircuit c;
    auto* a = new EditedPart;
    auto* b = new EditedPart;
    for (EditedPart* p : {a, b}) {
        p->SetDocument(&c.doc);
        p->AddToList(c.doc.GetParts());
        p->AddRef();
    }
    c.SelectOnly(nullptr);
    // With nothing selected no part is edited and no reconnection is requested.
    c.on.view.OnCommand(40142);
    EXPECT_EQ(a->edits + b->edits, 0);
    EXPECT_FALSE(c.doc.connectPending);

    c.doc.SelectPart(ViewPartNamed(c.doc, "R1"));
    c.doc.SelectPart(b);
    c.doc.SelectPart(a);
    // The selection was R1, b, a. With R1's slot emptied, the first selected part is the first
    // non-null entry, which is b, even though a was added to the circuit earlier.
    c.doc.GetSelectedParts().SetAt(0, nullptr);  // the first slot emptied
    c.on.view.OnCommand(40142);
    EXPECT_EQ(b->edits, 1);
    EXPECT_EQ(a->edits, 0);
    // The edited part needs connecting again, so both flags are set, and the part stays selected
    // through it.
    EXPECT_TRUE(c.doc.connectPending);
    EXPECT_TRUE(c.doc.wiringChanged);
    EXPECT_TRUE(b->IsSelected());
}

TEST(ViewCommands, DefectsAndPinMatchingWithoutAModelSayNoModel) {
    ViewCircuit c;
    // A bare part with no simulation model, so both commands must report that and stop.
    auto* port = new PortPart;
    port->SetDocument(&c.doc);
    port->AddToList(c.doc.GetParts());
    port->AddRef();
    c.SelectOnly(port);
    ScriptedUi ui;
    c.on.view.OnCommand(40263);
    c.on.view.OnCommand(40335);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"No simulation model for this part.",
                                                    "No simulation model for this part."}));
}

TEST(ViewCommands, MatchModelPinsRunsThePinDialogAndRewiresThePart) {
    ViewCircuit c;
    auto* part = ViewPartNamed(c.doc, "R1");
    ASSERT_NE(part, nullptr);
    c.on.view.EndEditUpdate(false);
    c.SelectOnly(part);
    // Selecting and ending the edit come first, so the flag starts clear for the loop.
    c.doc.SetModifiedFlag(false);
    // Cancel has to come first: OK leaves the document modified, and a Cancel after it could no
    // longer be shown to change nothing.
    for (DialogResult result : {DialogResult::Cancel, DialogResult::Ok}) {
        int shown = 0;
        ScopedDialogHandler<CMatchModelPinsDlg> answer([&](CMatchModelPinsDlg&) {
            ++shown;
            return result;
        });
        // Reset in each round, since the wiring is marked as changed after Cancel as well as after
        // OK.
        c.doc.wiringChanged = false;
        c.on.view.OnCommand(40335);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(c.doc.IsModified(), result == DialogResult::Ok);
        EXPECT_TRUE(c.doc.wiringChanged);
        EXPECT_TRUE(part->IsSelected());
    }
}

// Records which part the symbol editor was asked to open and reports success, so no editor window
// is needed.
struct EditorHooks : CktDocHooks {
    bool OpenSymbolEditor(CPart& part) override {
        opened.push_back(&part);
        return true;
    }
    std::vector<CPart*> opened;
};

TEST(ViewCommands, EditTitleBlockSymbolKeepsTheBlocksSymbolAndOpensIt) {
    ViewCircuit c;
    CTitleBox* block = GetTitleBox(c.doc);
    ASSERT_NE(block, nullptr);
    // The bracketed text in the field names a parameter. RebuildParameters derives title from it,
    // so it has to run before SetParamText can fill that parameter.
    block->SetSymbol(PlacedSymbol("TITLE BOX", {}));
    block->GetSymbol()->AddObject(-1, TTextField::TTextFieldAt(CRect(0, 0, 200, 20), "[title]"),
                                  false);
    block->RebuildParameters();
    block->SetParamText("title", "Divider");
    // Used at the end to show that the undo did not add the title block to the parts list.
    const int parts = c.doc.GetParts().GetSize();
    EditorHooks hooks;
    // Declared after the hooks it installs, so it is destroyed first and the hooks are never in
    // use after their end.
    ScopedCktDocHooks installed(hooks);
    c.on.view.OnCommand(40511);
    ASSERT_FALSE(c.doc.GetUndoList().empty());
    EXPECT_EQ(c.doc.GetUndoList().back()->GetLabel(), "Modify Title Box Symbol");
    EXPECT_EQ(hooks.opened, std::vector<CPart*>{block});

    // The editor gives the block a symbol whose placeholder is renamed; the
    // undo puts the kept symbol back on the block, not on a part of the list.
    auto edited = std::make_unique<CSymbol>();
    edited->AddObject(-1, TTextField::TTextFieldAt(CRect(0, 0, 200, 20), "[name]"), false);
    block->SetSymbol(std::move(edited));
    block->RebuildParameters();
    // The new symbol offers name instead of title, so a title found after the undo must come from
    // the kept symbol.
    ASSERT_FALSE(block->HasParam("title"));
    c.on.view.OnCommand(57643);
    // The undo changes the symbol of the same block object; it does not replace the block.
    ASSERT_EQ(GetTitleBox(c.doc), block);
    ASSERT_NE(block->GetSymbol(), nullptr);
    EXPECT_EQ(block->GetSymbol()->GetName(), "TITLE BOX");
    EXPECT_TRUE(block->HasParam("title"));
    EXPECT_FALSE(block->HasParam("name"));
    EXPECT_EQ(c.doc.GetParts().GetSize(), parts);
    // The block must not end up selected either: the list is empty or the search gives a negative
    // index.
    EXPECT_TRUE(c.doc.GetSelectedParts().GetSize() == 0 ||
                c.doc.GetSelectedParts().FindElement(block) < 0);
}

TEST(ViewCommands, EditSymbolRecordsNoStepAndAnchorsAtTheFirstPins) {
    ViewCircuit c;
    CPart* r1 = ViewPartNamed(c.doc, "R1");
    c.SelectOnly(r1);
    const size_t steps = c.doc.GetUndoList().size();
    c.on.view.OnCommand(40141);
    EXPECT_EQ(c.doc.GetUndoList().size(), steps) << "opening the editor changes nothing";
    const CPoint anchor = SymbolAnchor();
    // The anchor is tied to the part's pins, so it has to lie within 200 units of the part in x.
    EXPECT_LE(anchor.x, r1->GetPosition().x + 200);
    EXPECT_GE(anchor.x, r1->GetPosition().x - 200);

    auto* bare = new PortPart;
    bare->SetDocument(&c.doc);
    bare->AddToList(c.doc.GetParts());
    bare->AddRef();
    c.SelectOnly(bare);
    c.on.view.OnCommand(40141);
    // A part without pins resets the anchor to the origin, so the one left by R1 is not carried
    // over.
    EXPECT_EQ(SymbolAnchor(), CPoint(0, 0));
    EXPECT_EQ(c.doc.GetUndoList().size(), steps);
}

TEST(ViewCommands, ChooseFontFromADefaultFontItemCopiesOnlyTheFlag) {
    ViewCircuit c;
    auto* first = c.doc.GetLetters().GetSize() > 0
                      ? dynamic_cast<CLetter*>(c.doc.GetLetters().GetAt(0))
                      : nullptr;
    ASSERT_NE(first, nullptr);
    CLetter* second = circuitfile::Builder(c.doc).Text("note", CRect(96, 960, 480, 1056));
    // The first text follows the document's font while the second has a height and colour of its
    // own, so anything copied too far would show in the second.
    first->docFontFlag = 1;
    second->docFontFlag = 0;
    second->font.height = -30;
    second->textColor = RGB(1, 2, 3);
    c.on.view.EndEditUpdate(false);
    // Selected first, so the dialog takes its values from this text.
    c.doc.SelectText(first);
    c.doc.SelectText(second);
    bool sawText = false;
    ScopedDialogHandler<CFreeTextFontDlg> answer([&](CFreeTextFontDlg& d) {
        sawText = d.textSelected;
        EXPECT_EQ(d.useDefault[CFreeTextFontDlg::kFreeText], 1);
        // The height is changed in the dialog, yet the default-font box stays ticked. So just that
        // flag is passed on, and the second text keeps -30 and its colour.
        d.fonts[CFreeTextFontDlg::kFreeText].height = -99;
        return DialogResult::Ok;
    });
    c.on.view.OnCommand(2414);
    EXPECT_TRUE(sawText);
    EXPECT_EQ(second->docFontFlag, 1);
    EXPECT_EQ(second->font.height, -30);
    EXPECT_EQ(second->textColor, RGB(1, 2, 3));
}

// ---- right-button menus ----------------------------------------------------------------

std::vector<int> Ids(const std::vector<PopupMenuItem>& items) {
    // Keeps the order of the items, so comparing two menus checks their sequence too.
    std::vector<int> ids;
    for (const PopupMenuItem& i : items) ids.push_back(i.id);
    return ids;
}

TEST(ContextMenus, WhatIsUnderTheMouseChoosesTheMenuAndTheSelection) {
    for (int mode : {0, 1}) {
        ViewCircuit c(mode);
        ScriptedUi ui;
        CPart* r2 = ViewPartNamed(c.doc, "R2");
        // A part: its menu, only it selected, the package entries grayed.
        c.doc.SelectPart(ViewPartNamed(c.doc, "C1"));
        const CRect body = r2->GetBodyRect();
        const CPoint inPart =
            c.Device({(body.left + body.right) / 2, (body.top + body.bottom) / 2});
        c.on.view.OnRButtonUp(0, inPart);
        ASSERT_EQ(ui.Records().size(), 1u);
        const auto& partMenu = ui.Records()[0].menu;
        EXPECT_EQ(Ids(partMenu), Ids(CktViewMenus::Find(568).items));
        // The two package commands must be gray and all other items must not.
        for (const PopupMenuItem& item : partMenu)
            EXPECT_EQ(item.grayed, item.id == 40489 || item.id == 40486) << item.id;
        EXPECT_EQ(c.doc.FirstSelectedPart(), r2);
        EXPECT_TRUE(r2->IsSelected());
        EXPECT_FALSE(ViewPartNamed(c.doc, "C1")->IsSelected());

        // The text item.
        auto* text = dynamic_cast<CLetter*>(c.doc.GetLetters().GetAt(0));
        ASSERT_NE(text, nullptr);
        // Ten units inside the corner of the text, so the click hits the text itself.
        c.on.view.OnRButtonUp(0, c.Device({text->rect.left + 10, text->rect.top + 10}));
        ASSERT_EQ(ui.Records().size(), 2u);
        EXPECT_EQ(Ids(ui.Records()[1].menu), Ids(CktViewMenus::Find(720).items));
        EXPECT_TRUE(text->IsSelected());

        // A vertex: the wire menu.
        CVertex* vertex = nullptr;
        c.doc.AddVertexAt(2880, 480, vertex, false, -1);
        ASSERT_NE(vertex, nullptr);
        c.on.view.OnRButtonUp(0, c.Device({vertex->x, vertex->y}));
        ASSERT_EQ(ui.Records().size(), 3u);
        EXPECT_EQ(Ids(ui.Records()[2].menu), Ids(CktViewMenus::Find(722).items));
        EXPECT_TRUE(vertex->IsSelected());

        // Empty space: the circuit menu of the mode, the selection kept, and
        // the choice goes to the frame.
        ui.AnswerMenu(40102);
        const size_t selected = c.doc.GetSelectedVertices().GetSize();
        c.on.view.OnRButtonUp(0, c.Device({40000, 40000}));
        ASSERT_EQ(ui.Records().size(), 4u);
        // This is the one menu that depends on the circuit mode: 718 in mode 0 and 632 in mode 1.
        EXPECT_EQ(Ids(ui.Records()[3].menu), Ids(CktViewMenus::Find(mode == 0 ? 718 : 632).items));
        EXPECT_EQ(c.doc.GetSelectedVertices().GetSize(), selected);
        // A single entry, so the three earlier menus passed nothing to the frame.
        EXPECT_EQ(c.host.toFrame, std::vector<int>{40102});
    }
}

TEST(ContextMenus, ASegmentSelectsItsFirstVertexAndTheSegment) {
    ViewCircuit c;
    ScriptedUi ui;
    CSegment* segment = nullptr;
    for (CElementInList* e : c.doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr || segment != nullptr) continue;
        const CPoint a = s->GetEnd(0)->GetPosition(), b = s->GetEnd(1)->GetPosition();
        // Takes the first segment at least 384 units long, measured as horizontal plus vertical
        // distance. Its middle is then well away from both ends, where a click would hit a vertex
        // instead.
        if (std::abs(a.x - b.x) + std::abs(a.y - b.y) >= 4 * 96) segment = s;
    }
    ASSERT_NE(segment, nullptr);
    const CPoint a = segment->GetEnd(0)->GetPosition(), b = segment->GetEnd(1)->GetPosition();
    c.on.view.OnRButtonUp(0, c.Device({(a.x + b.x) / 2, (a.y + b.y) / 2}));
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(Ids(ui.Records()[0].menu), Ids(CktViewMenus::Find(722).items));
    // The first end is selected with the segment, so commands that need a selected vertex, such as
    // the wire rename, have one.
    EXPECT_TRUE(segment->GetEnd(0)->IsSelected());
    EXPECT_TRUE(segment->IsSelected());
}

TEST(ContextMenus, ARightClickWhileAWireIsDrawnEndsItWithoutAMenu) {
    ViewCircuit c;
    ScriptedUi ui;
    Editor().currentTool = 1;
    c.on.view.OnWireTool();
    const CPoint start = c.Device({4800, 4800});
    // Press and release in one place begin the wire, and the move then stretches it. The right
    // click below comes while it is still unfinished.
    c.on.view.OnLButtonDown(0, start);
    c.on.view.OnLButtonUp(0, start);
    c.on.view.OnMouseMove(0, c.Device({5760, 4800}));
    ASSERT_EQ(c.doc.editorState, 2);
    c.on.view.OnRButtonUp(0, c.Device({5760, 4800}));
    // The click is used up by ending the wire, so no menu opens.
    EXPECT_NE(c.doc.editorState, 2);
    EXPECT_TRUE(ui.Records().empty());
}

TEST(ContextMenus, APartInASubcircuitWindowShowsNoMenu) {
    ScopedManualTimers timers;
    ViewSubcircuitDoc doc;
    circuitfile::BuildSample(doc);
    ViewOn on(doc);
    ScriptedUi ui;
    CPart* r1 = ViewPartNamed(doc, "R1");
    RecordingDrawContext dc(CSize(800, 600));
    // Does by hand what ViewCircuit::Device does, as this document is a subclass that ViewCircuit
    // cannot hold.
    on.view.OnPrepareDC(dc);
    const CRect body = r1->GetBodyRect();
    on.view.OnRButtonUp(0, dc.LPtoDP({(body.left + body.right) / 2, (body.top + body.bottom) / 2}));
    EXPECT_TRUE(ui.Records().empty());
}

}  // namespace

TEST(DoubleClicks, APartOpensItsModelsDialogAndTheEditStays) {
    ViewCircuit c;
    ScriptedUi ui;
    CPart* r2 = ViewPartNamed(c.doc, "R2");
    ASSERT_NE(r2, nullptr);
    std::string shownTitle;
    // Answers the dialog of the resistor's model, keeping the title for comparison and typing a
    // new value.
    ScopedDialogHandler<CPassiveDlg> answer([&](CPassiveDlg& d) {
        shownTitle = d.partTitle;
        d.valueText = "2.2k";
        return DialogResult::Ok;
    });
    // The selection arrow; the program-wide view scale (which hit tests read)
    // is this circuit's own again, whatever an earlier view left.
    c.on.view.OnCommand(40000);
    c.on.view.SetScale(c.doc.m_zoomFactor);
    const CRect body = r2->GetBodyRect();
    const CPoint inPart = c.Device({(body.left + body.right) / 2, (body.top + body.bottom) / 2});
    // A double-click comes after the first press and release.
    c.on.view.OnLButtonDown(0, inPart);
    c.on.view.OnLButtonUp(0, inPart);
    c.on.view.OnLButtonDblClk(0, inPart);
    c.on.view.OnLButtonUp(0, inPart);
    EXPECT_EQ(shownTitle, "R2");
    auto* behavior = dynamic_cast<CPrimitiveBehavior*>(r2->GetBehavior());
    ASSERT_NE(behavior, nullptr);
    // The typed value is stored as parameter 1 of the part's behavior.
    EXPECT_EQ(behavior->GetParamText(1), "2.2k");
    EXPECT_TRUE(c.doc.IsModified());
    // Once the dialog closes the edit is finished: nothing is selected and the editor is back in
    // state 4.
    EXPECT_EQ(c.doc.FirstSelectedPart(), nullptr);
    EXPECT_EQ(c.doc.editorState, 4);
}

TEST(DoubleClicks, AVertexOrASegmentSelectsItsWholeWire) {
    for (bool onSegment : {false, true}) {
        ViewCircuit c;
        ScriptedUi ui;
        CSegment* segment = nullptr;
        for (CElementInList* e : c.doc.GetSegments()) {
            auto* s = static_cast<CSegment*>(e);
            if (s == nullptr || segment != nullptr) continue;
            const CPoint a = s->GetEnd(0)->GetPosition(), b = s->GetEnd(1)->GetPosition();
            // The same length rule as in the right-click test, so the middle of the segment is not
            // taken for one of its vertices.
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) >= 4 * 96) segment = s;
        }
        ASSERT_NE(segment, nullptr);
        const CPoint a = segment->GetEnd(0)->GetPosition(), b = segment->GetEnd(1)->GetPosition();
        c.on.view.OnCommand(40000);
        c.on.view.SetScale(c.doc.m_zoomFactor);
        // The first round clicks the segment's first vertex, the second its middle; both must
        // select the same wire.
        const CPoint at = c.Device(onSegment ? CPoint{(a.x + b.x) / 2, (a.y + b.y) / 2} : a);
        c.on.view.OnLButtonDown(0, at);
        c.on.view.OnLButtonUp(0, at);
        c.on.view.OnLButtonDblClk(0, at);
        c.on.view.OnLButtonUp(0, at);
        // Both ends are checked along with the segment, since a plain click on one of them would
        // leave the rest unselected.
        EXPECT_TRUE(segment->IsSelected()) << onSegment;
        EXPECT_TRUE(segment->GetEnd(0)->IsSelected()) << onSegment;
        EXPECT_TRUE(segment->GetEnd(1)->IsSelected()) << onSegment;
        EXPECT_EQ(c.doc.FirstSelectedPart(), nullptr) << onSegment;
        EXPECT_TRUE(ui.Records().empty()) << onSegment;
    }
}
