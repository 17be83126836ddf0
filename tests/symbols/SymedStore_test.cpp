// A wired part's symbol edited in the symbol editor and stored back into the
// circuit: the whole road from the schematic's Edit Symbol to its Undo.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "app/CommandIds.h"
#include "behaviors/Engine_support.h"
#include "document/ChoosePart.h"
#include "document/CktDocHooks.h"
#include "document/TitleBlock.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/EditTextFieldDlg.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "engine/SimIF.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Vertex.h"
#include "parts/EditPartDlg.h"
#include "parts/Part.h"
#include "parts/TitleBox.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/SelectSymbolDlg.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/SymedDialogs.h"
#include "symbols/SymedDoc.h"
#include "symbols/SymedView.h"

namespace {

// The application's part: a new editor document on a copy of the symbol.
class EditorHooks : public CktDocHooks {
public:
    bool OpenSymbolEditor(CPart& part) override {
        doc = std::make_unique<CSymedDoc>();
        doc->BeginEditing(*part.GetSymbol(), &part);
        view = std::make_unique<CSymedView>();
        view->AttachDocument(doc.get());
        view->OnInitialUpdate();
        return true;
    }
    std::unique_ptr<CSymedDoc> doc;
    std::unique_ptr<CSymedView> view;
};

// A resistor R1 alone in a circuit, shown in a view, its symbol opened
// in the editor.
struct R1InTheEditor {
    R1InTheEditor() {
        circuit.SelectPart(r1);
        on.view.OnCommand(ID_EDIT_SYMBOL);
    }
    EditorHooks hooks;
    ScopedCktDocHooks installed{hooks};
    CCktDoc circuit;
    CPart* r1 = circuitfile::Builder(circuit).Place(circuitfile::FactoryModel(kClassResistor),
                                                    "R1", 960, 960);
    ViewOn on{circuit};
};

// The smallest x and y over the part's pins on the sheet, in circuit units.
CPoint PinCorner(const CPart& part) {
    const CExtPins* pins = part.GetExtPins();
    CPoint corner(INT32_MAX, INT32_MAX);
    for (int i = 0; pins != nullptr && i < pins->Group(0).GetSize(); ++i) {
        const auto* pin = static_cast<const CExtPin*>(pins->Group(0).GetAt(i));
        corner.x = std::min(corner.x, part.GetPosition().x + pin->x);
        corner.y = std::min(corner.y, part.GetPosition().y + pin->y);
    }
    return corner;
}

TEST(SymedStore, EditSymbolStoresOneCircuitStepThatUndoRestores) {
    ScriptedUi ui;
    ScopedManualTimers timers;
    EditorHooks hooks;
    ScopedCktDocHooks installed(hooks);
    CCktDoc circuit;
    circuitfile::Builder b(circuit);
    CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
    CPart* r2 = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 1920, 960);
    b.Join(r1, 1, r2, 0);
    circuit.UpdateWires(false, true, false);
    ViewOn on(circuit);
    circuit.SelectPart(r1);
    const int before = r1->GetSymbol()->GetGraphicCount();
    const CPoint corner = PinCorner(*r1);

    on.view.OnCommand(ID_EDIT_SYMBOL);
    ASSERT_TRUE(hooks.doc);
    CSymedDoc& sym = *hooks.doc;
    EXPECT_EQ(sym.GetEditedPart(), r1);
    EXPECT_EQ(sym.GetTitle(), "R1");
    // A box drawn in the top-left grid cell.
    hooks.view->OnCommand(ID_RECTANGLE);
    hooks.view->OnLButtonDown(0, {0, 0});
    hooks.view->OnMouseMove(0, {40, 40});
    hooks.view->OnLButtonUp(0, {40, 40});
    ASSERT_TRUE(sym.CanStoreToCircuit());
    hooks.view->OnCommand(40152);  // Ctrl+S
    EXPECT_FALSE(sym.IsModified());
    EXPECT_EQ(r1->GetSymbol()->GetGraphicCount(), before + 1);
    EXPECT_EQ(PinCorner(*r1), corner);
    EXPECT_TRUE(circuit.IsModified());
    ASSERT_FALSE(circuit.GetUndoList().empty());
    EXPECT_EQ(circuit.GetUndoList().back()->GetLabel(), "Change Symbol");
    EXPECT_GE(circuit.GetUndoList().back()->GetCount(), 1);

    // One circuit undo brings the old symbol back.
    const size_t undoSteps = circuit.GetUndoList().size();
    on.view.OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(circuit.GetUndoList().size(), undoSteps - 1);
    r1 = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetSymbol()->GetGraphicCount(), before);
    EXPECT_EQ(PinCorner(*r1), corner);

    // While the editor is open a second Edit Symbol on the part is refused.
    circuit.SelectPart(r1);
    const size_t stepsBeforeRefusal = circuit.GetUndoList().size();
    on.view.OnCommand(ID_EDIT_SYMBOL);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"The symbol is already open for editing"}));
    EXPECT_EQ(circuit.GetUndoList().size(), stepsBeforeRefusal) << "a refusal records no step";
    hooks.view->AttachDocument(nullptr);
    hooks.view.reset();
    hooks.doc.reset();
}

// Where the part's pins meet the wires, in circuit units.
std::vector<CPoint> SheetPins(const CPart& part) {
    std::vector<CPoint> at;
    const CExtPins* pins = part.GetExtPins();
    if (pins == nullptr) return at;
    for (int i = 0; i < pins->Group(0).GetSize(); ++i) {
        const auto* pin = static_cast<const CExtPin*>(pins->Group(0).GetAt(i));
        if (pin != nullptr)
            at.emplace_back(part.GetPosition().x + pin->x, part.GetPosition().y + pin->y);
    }
    return at;
}

// A symbol that grows to the left or upwards is stored without moving the
// part's pins on the sheet.
TEST(SymedStore, ASymbolGrownLeftOrUpKeepsThePinsOnTheSheet) {
    struct Case {
        const char* name;
        int32_t dx, dy;
    };
    for (const Case& c : {Case{"left by two grid steps", 64, 0}, Case{"up by one", 0, 32},
                          Case{"both, off the grid", 40, 72}, Case{"not at all", 0, 0}}) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ScopedManualTimers timers;
        EditorHooks hooks;
        ScopedCktDocHooks installed(hooks);
        CCktDoc circuit;
        circuitfile::Builder b(circuit);
        CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
        ViewOn on(circuit);
        circuit.SelectPart(r1);
        const std::vector<CPoint> before = SheetPins(*r1);
        ASSERT_EQ(before.size(), 2u);

        on.view.OnCommand(ID_EDIT_SYMBOL);
        ASSERT_TRUE(hooks.doc);
        CSymedDoc& sym = *hooks.doc;
        // The drawing moves right and down; a line fills the room it left.
        sym.GetSymbol().MoveBy(c.dx, c.dy);
        hooks.view->OnCommand(ID_LINE);
        hooks.view->OnLButtonDown(0, {0, 0});
        hooks.view->OnMouseMove(0, {0, 32});
        hooks.view->OnLButtonUp(0, {0, 32});
        hooks.view->OnCommand(40152);
        EXPECT_EQ(SheetPins(*r1), before);

        on.view.OnCommand(ID_EDIT_UNDO);
        r1 = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(SheetPins(*r1), before);
        hooks.view->AttachDocument(nullptr);
        hooks.view.reset();
        hooks.doc.reset();
    }
}

// R1's element line as the deck writer gives it, nets built afresh.
std::string ElementLine(CCktDoc& circuit, const char* name) {
    EXPECT_TRUE(circuit.UpdateWires(false, true, false));
    auto* part = dynamic_cast<CPart*>(circuit.FindPartByName(name));
    return part != nullptr ? part->WriteRezerLines(0, 0, 0) : std::string("no ") + name;
}

// The installed low-pass example's R1, its symbol changed in the editor and
// stored by each road a user takes: R1 stays on its wires (its element line
// names the same nodes), the junction with the marker's wire stays, the
// circuit saved and opened again says nothing of R1's pins, and one circuit
// Undo brings back the old symbol on the same wires.
TEST(SymedStore, AStoredSymbolKeepsThePartOnItsWires) {
    enum Store { kStoreCommand, kSaveKey, kSaveOnClose };
    struct Road {
        const char* name;
        Store store;
        bool pinAndText;
        CPoint pinAt;  // in the editor window's units
    };
    const Road roads[] = {
        {"a line, Store to Circuit", kStoreCommand, false, {}},
        {"a line, Ctrl+S", kSaveKey, false, {}},
        {"a line, saved when the editor closes", kSaveOnClose, false, {}},
        {"a line, a pin and a text, Store to Circuit", kStoreCommand, true, {160, 160}},
        {"a pin left of and above the others, Ctrl+S", kSaveKey, true, {0, 0}},
        {"a line, a pin and a text, saved when the editor closes", kSaveOnClose, true, {8, 96}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ScriptedUi ui;
        ScopedManualTimers timers;
        ScopedDialogHandler<CPinNameDlgData> pinName([](CPinNameDlgData& d) {
            d.name = "extra";
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CEditTextFieldDlg> text([](CEditTextFieldDlg& d) {
            d.text = "note";
            return DialogResult::Ok;
        });
        EditorHooks hooks;
        ScopedCktDocHooks installed(hooks);
        CCktDoc circuit;
        ASSERT_TRUE(circuit.OnOpenDocument(Z9_SOURCE_DIR "/data/examples/rc-lowpass.ckt"));
        ViewOn on(circuit);
        const std::string line = ElementLine(circuit, "R1");
        ASSERT_EQ(line, "R1 2  N1  1k ");
        CPart* r1 = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
        ASSERT_NE(r1, nullptr);
        const std::vector<CPoint> pins = SheetPins(*r1);
        const size_t steps = circuit.GetUndoList().size();

        circuit.SelectPart(r1);
        on.view.OnCommand(ID_EDIT_SYMBOL);
        ASSERT_TRUE(hooks.doc);
        CSymedView& editor = *hooks.view;
        const auto drag = [&](CPoint from, CPoint to) {
            editor.OnLButtonDown(0, from);
            editor.OnMouseMove(0, to);
            editor.OnLButtonUp(0, to);
        };
        editor.OnCommand(ID_LINE);
        drag({48, 48}, {48, 72});
        if (road.pinAndText) {
            editor.OnCommand(ID_PIN);
            drag(road.pinAt, road.pinAt);
            editor.OnCommand(ID_TEXT);
            drag({64, 8}, {120, 24});
            // The resistor's model has two pins: the user keeps the third.
            ui.Answer(MsgAnswer::Yes);
        }
        ASSERT_TRUE(hooks.doc->CanStoreToCircuit());
        if (road.store == kStoreCommand) editor.OnCommand(40152);
        if (road.store == kSaveKey) editor.OnCommand(ID_FILE_SAVE);
        if (road.store == kSaveOnClose) {
            ui.Answer(MsgAnswer::Yes);  // "Save changes to R1?"
            EXPECT_TRUE(hooks.doc->SaveModified());
        }
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());
        EXPECT_FALSE(hooks.doc->IsModified());
        hooks.view->AttachDocument(nullptr);
        hooks.view.reset();
        hooks.doc.reset();
        ASSERT_EQ(circuit.GetUndoList().size(), steps + 1);
        EXPECT_EQ(circuit.GetUndoList().back()->GetLabel(), "Change Symbol");

        r1 = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(r1->GetSymbol()->GetPinCount(), road.pinAndText ? 3 : 2);
        std::vector<CPoint> now = SheetPins(*r1);
        if (road.pinAndText) now.erase(now.begin() + 2);
        EXPECT_EQ(now, pins);
        EXPECT_EQ(ElementLine(circuit, "R1"), line);
        // The marker's wire meets R1's right lead: the junction is there.
        const auto* right = static_cast<const CExtPin*>(r1->GetExtPins()->Group(0).GetAt(1));
        ASSERT_NE(right->GetVertex(), nullptr);
        EXPECT_GE(right->GetVertex()->GetSegmentCount(), 1);

        // Saved and opened again, the circuit says nothing and R1 stands on
        // the same pins.
        {
            ui.Clear();
            const std::vector<uint8_t> saved = circuitfile::Save(circuit);
            ASSERT_FALSE(saved.empty());
            CCktDoc reopened;
            ASSERT_TRUE(circuitfile::Open(reopened, saved));
            reopened.UpdateWires(false, true, false);
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
            CPart* again = dynamic_cast<CPart*>(reopened.FindPartByName("R1"));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->GetSymbol()->GetPinCount(), road.pinAndText ? 3 : 2);
            EXPECT_EQ(SheetPins(*again), SheetPins(*r1));
            EXPECT_EQ(ElementLine(reopened, "R1"), line);
        }

        on.view.OnCommand(ID_EDIT_UNDO);
        r1 = dynamic_cast<CPart*>(circuit.FindPartByName("R1"));
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(r1->GetSymbol()->GetPinCount(), 2);
        EXPECT_EQ(SheetPins(*r1), pins);
        EXPECT_EQ(ElementLine(circuit, "R1"), line);
    }
}

// The editor's File > Close and the framework's Close are the document's:
// a modified symbol is offered for storing first, Cancel keeps the editor,
// and otherwise the document lets go of its window.
TEST(SymedStore, CloseOffersToStoreAndLetsTheWindowGo) {
    struct Case {
        const char* name;
        int command;
        bool modified;
        MsgAnswer answer;
        bool closes;
        size_t stored;  // circuit steps added
    };
    for (const Case& c :
         {Case{"Close, unchanged", CSymedDoc::kCloseId, false, MsgAnswer::Ok, true, 0},
          Case{"Close, changed, Yes", CSymedDoc::kCloseId, true, MsgAnswer::Yes, true, 1},
          Case{"framework Close, changed, No", ID_FILE_CLOSE, true, MsgAnswer::No, true, 0},
          Case{"Close, changed, Cancel", CSymedDoc::kCloseId, true, MsgAnswer::Cancel, false, 0}}) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ScopedManualTimers timers;
        R1InTheEditor editing;
        EditorHooks& hooks = editing.hooks;
        CCktDoc& circuit = editing.circuit;
        CPart* r1 = editing.r1;
        ASSERT_TRUE(hooks.doc);
        const size_t steps = circuit.GetUndoList().size();
        if (c.modified) {
            hooks.view->OnCommand(ID_LINE);
            hooks.view->OnLButtonDown(0, {40, 40});
            hooks.view->OnMouseMove(0, {40, 64});
            hooks.view->OnLButtonUp(0, {40, 64});
            ui.Answer(c.answer);
        }
        EXPECT_TRUE(hooks.doc->OnCommand(c.command));
        EXPECT_EQ(ui.Texts().size(), c.modified ? 1u : 0u);
        EXPECT_EQ(hooks.doc->GetViews().empty(), c.closes);
        EXPECT_EQ(circuit.GetUndoList().size(), steps + c.stored);
        hooks.view->AttachDocument(nullptr);
        hooks.view.reset();
        hooks.doc.reset();
        EXPECT_FALSE(r1->IsSymbolEdited());
    }
}

TEST(SymedStore, TheTitleBlocksSymbolStoresBackOntoTheBlockAndUndoFindsIt) {
    ScriptedUi ui;
    ScopedManualTimers timers;
    EditorHooks hooks;
    ScopedCktDocHooks installed(hooks);
    CCktDoc circuit;
    CTitleBox* block = GetTitleBox(circuit);
    ASSERT_NE(block, nullptr);
    block->SetParamText("title", "Divider");
    ViewOn on(circuit);
    const int before = block->GetSymbol()->GetGraphicCount();

    on.view.OnCommand(ID_EDIT_EDIT_TITLE_BLOCK_SYMBOL);
    ASSERT_TRUE(hooks.doc);
    EXPECT_EQ(hooks.doc->GetEditedPart(), block);
    hooks.view->OnCommand(ID_RECTANGLE);
    hooks.view->OnLButtonDown(0, {0, 0});
    hooks.view->OnMouseMove(0, {40, 40});
    hooks.view->OnLButtonUp(0, {40, 40});
    hooks.view->OnCommand(40152);  // Ctrl+S
    EXPECT_EQ(block->GetSymbol()->GetGraphicCount(), before + 1);
    // The placeholder kept its name, so its value stays.
    EXPECT_EQ(block->GetParamText("title"), "Divider");
    EXPECT_EQ(circuit.GetParts().GetSize(), 0);

    on.view.OnCommand(ID_EDIT_UNDO);
    ASSERT_EQ(GetTitleBox(circuit), block);
    EXPECT_EQ(block->GetSymbol()->GetGraphicCount(), before);
    EXPECT_EQ(block->GetParamText("title"), "Divider");
    EXPECT_EQ(circuit.GetParts().GetSize(), 0);
    EXPECT_EQ(circuit.GetSelectedParts().GetSize(), 0);
    hooks.view->AttachDocument(nullptr);
    hooks.view.reset();
    hooks.doc.reset();
}

// The test's database answers for the application.
class DatabaseHooks : public ChoosePartHooks {
public:
    explicit DatabaseHooks(PartsDatabase& parts) : m_parts(parts) {}
    PartsDatabase* GetParts() override { return &m_parts; }

private:
    PartsDatabase& m_parts;
};

class SymbolRoad : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        previous = ChoosePartHooks::Install(&hooks);
    }
    void TearDown() override {
        ChoosePartHooks::Install(previous);
        StoreRoadTest::TearDown();
    }
    DatabaseHooks hooks{parts};
    ChoosePartHooks* previous = nullptr;
};

// A symbol drawn from blank in the editor, titled and stored, is chosen for
// a placed resistor through Edit Part: the part draws it, keeps its wiring
// and its circuit's deck runs in the engine.
TEST_F(SymbolRoad, ASymbolDrawnFromBlankIsChosenInEditPartDrawsAndRuns) {
    CCktDoc circuit;
    circuitfile::Builder b(circuit);
    CPart* v1 = b.Place(circuitfile::FactoryModel(kClassVSource), "V1", 960, 960);
    CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 1920, 960);
    CPart* g = b.Place(circuitfile::FactoryModel(kClassGround), "GND", 1920, 1920);
    b.Join(v1, 1, r1, 0);
    b.Join(r1, 1, g, 0);
    b.Join(v1, 0, g, 0);
    const std::string first = r1->GetBehavior()->GetPinName(0);
    const std::string second = r1->GetBehavior()->GetPinName(1);

    // Drawn where the resistor's pins are, so the wires still meet them.
    CSymedDoc editor;
    editor.AddObject(std::make_unique<TEllipse>(8, 8, 56, 56), false);
    editor.AddObject(CPin::CPinAt(0, 32), false);
    editor.AddObject(CPin::CPinAt(64, 32), false);
    static_cast<CPin*>(editor.GetSymbol().GetDrawingEntry(1))->SetName(first);
    static_cast<CPin*>(editor.GetSymbol().GetDrawingEntry(2))->SetName(second);
    editor.SetSymbolTitle("ROUNDRES");
    ASSERT_TRUE(editor.StoreToDatabase(parts));

    ScopedDialogHandler<CSelectAltSymbolDlg> symbols([](CSelectAltSymbolDlg& d) {
        d.OnInitDialog();
        d.ShowAllSymbols();
        EXPECT_NE(std::find(d.m_lines.begin(), d.m_lines.end(), "ROUNDRES"), d.m_lines.end());
        d.m_selectedLine = "ROUNDRES";
        d.ShowSelectedSymbol();
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditPartDlg> edit([](CEditPartDlg& d) {
        d.OnInitDialog();
        d.OnSelectSymbol();
        EXPECT_EQ(d.symbolName, "ROUNDRES");
        return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
    });
    r1->EditProperties(nullptr, &circuit);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(r1->GetSymbol()->GetName(), "ROUNDRES");

    RecordingDrawContext dc;
    r1->DrawDefault(&dc, &circuit);
    const std::vector<DrawRecord> drawn = dc.Drawn();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const DrawRecord& r) {
        return r.op == DrawOp::Ellipse;
    })) << dc.Dump();
    // The old box is gone; only the pins' small marks are rectangles.
    EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), [](const DrawRecord& r) {
        return r.op == DrawOp::Rectangle && r.rect.Width() > 8;
    })) << dc.Dump();

    ASSERT_TRUE(circuit.UpdateWires(false, false, false));
    circuit.GetSimIF()->GetAnalysis(kAnalysisDcOp)->m_enabled = 1;
    const std::string framed = circuit.BuildEngineDeck(-1, 0);
    EXPECT_EQ(circuit.GetDeckProblem(), "");
    const std::string head = ">NETLIST\r\n", tail = ">ENDNET\r\n";
    ASSERT_EQ(framed.rfind(head, 0), 0u) << framed;
    const std::string deck = framed.substr(head.size(), framed.size() - head.size() - tail.size());
    SCOPED_TRACE(deck);
    EXPECT_NE(deck.find("R1 "), std::string::npos);
    const BatchRun run = RunEngineBatch(deck, "symbol-road");
    EXPECT_TRUE(run.exitedCleanly) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

// Graphics drawn in the editor are left selected there; once stored, into
// the circuit and into the database in either order, they carry none of
// it: the unselected part draws them as solid as its own graphics, and the
// database's copy holds them unselected.
TEST_F(SymbolRoad, StoredGraphicsCarryNoEditorSelection) {
    const auto dashDots = [](const RecordingDrawContext& dc) {
        const std::vector<DrawRecord> drawn = dc.Drawn();
        return std::count_if(drawn.begin(), drawn.end(), [](const DrawRecord& r) {
            return r.state.pen.style == PenStyle::DashDot;
        });
    };
    for (const bool databaseFirst : {true, false}) {
        SCOPED_TRACE(databaseFirst ? "database, then circuit" : "circuit, then database");
        R1InTheEditor r1InTheEditor;
        EditorHooks& editing = r1InTheEditor.hooks;
        CCktDoc& circuit = r1InTheEditor.circuit;
        CPart* r1 = r1InTheEditor.r1;
        ViewOn& on = r1InTheEditor.on;
        ASSERT_TRUE(editing.doc);
        CSymedView& editor = *editing.view;
        const int before = r1->GetSymbol()->GetGraphicCount();
        // A line and a box, each left selected as the editor leaves what
        // it has just drawn.
        editor.OnCommand(ID_LINE);
        editor.OnLButtonDown(0, {8, 8});
        editor.OnMouseMove(0, {8, 72});
        editor.OnLButtonUp(0, {8, 72});
        editor.OnCommand(ID_RECTANGLE);
        editor.OnLButtonDown(0, {16, 16});
        editor.OnMouseMove(0, {56, 56});
        editor.OnLButtonUp(0, {56, 56});
        editing.doc->SetSymbolTitle(databaseFirst ? "BOXRES1" : "BOXRES2");
        if (databaseFirst) editor.OnCommand(ID_STORE_TO_DATABASE);
        editor.OnCommand(40152);  // Store to Circuit
        if (!databaseFirst) editor.OnCommand(ID_STORE_TO_DATABASE);
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        editing.doc->OnCommand(CSymedDoc::kCloseId);
        editing.view->AttachDocument(nullptr);
        editing.view.reset();
        editing.doc.reset();

        ASSERT_EQ(r1->GetSymbol()->GetGraphicCount(), before + 2);
        // The part comes back selected and draws as a selected part does;
        // unselected, it has nothing to draw dash-dot: neither in the
        // window's paint nor alone.
        on.view.ClearSelection();
        RecordingDrawContext painted;
        on.view.OnDraw(painted);
        EXPECT_EQ(dashDots(painted), 0) << painted.Dump();
        RecordingDrawContext alone;
        r1->DrawDefault(&alone, &circuit);
        EXPECT_EQ(dashDots(alone), 0) << alone.Dump();

        const std::unique_ptr<CSymbolTemplate> stored =
            parts.RestoreSymbolByName(databaseFirst ? "BOXRES1" : "BOXRES2", true);
        ASSERT_TRUE(stored);
        ASSERT_GE(stored->GetGraphics().size(), 2u);
        for (size_t i = 0; i < stored->GetGraphics().size(); ++i)
            EXPECT_FALSE(stored->GetGraphics()[i]->IsSelected()) << i;
    }
}

}  // namespace
