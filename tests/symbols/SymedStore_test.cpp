// A wired part's symbol edited in the symbol editor and stored back into the
// circuit: the whole road from the schematic's Edit Symbol to its Undo.
#include <gtest/gtest.h>

#include "app/CommandIds.h"
#include "document/CktDocHooks.h"
#include "document/TitleBlock.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "parts/Part.h"
#include "parts/TitleBox.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Pin.h"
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

CPoint PinCorner(const CPart& part) {
    std::vector<CPin*> pins;
    part.GetSymbol()->CollectPins(pins);
    CPoint corner(INT32_MAX, INT32_MAX);
    for (const CPin* pin : pins) {
        corner.x = std::min(corner.x, part.GetPosition().x + pin->GetConnectionPoint().x);
        corner.y = std::min(corner.y, part.GetPosition().y + pin->GetConnectionPoint().y);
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
    on.view.OnCommand(ID_EDIT_SYMBOL);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"The symbol is already open for editing"}));
    hooks.view->AttachDocument(nullptr);
    hooks.view.reset();
    hooks.doc.reset();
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

}  // namespace
