// A circuit closing while a part's symbol is open in the symbol editor: the
// editor lets go of the part and keeps its symbol, and nothing reaches the
// closed circuit afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "parts/Part.h"
#include "platform/DocTemplate.h"
#include "platform/ScriptedUi.h"
#include "symbols/SymedDoc.h"

namespace {

class SymbolEditorClose : public ::testing::Test {
protected:
    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
};

TEST_F(SymbolEditorClose, TheEditorLetsGoOfThePartOfAClosingCircuit) {
    auto app = std::make_unique<Z9FrontEndApp>();
    ui.CancelFile();
    ASSERT_TRUE(app->InitInstance({}));
    app->circuit.SimulationMode = 1;
    app->OnFileNew();
    CCircuitProject* project = app->m_pWorkspace->GetActiveProject();
    ASSERT_NE(project, nullptr);
    CCktDoc* circuit = project->m_pCircuit;
    ASSERT_NE(circuit, nullptr);
    circuitfile::Builder b(*circuit);
    CPart* r1 = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
    r1->EditSymbol(circuit);
    ASSERT_TRUE(r1->IsSymbolEdited());
    CDocTemplate* symbols = app->Template(688);
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->GetDocuments().size(), 1u);
    auto* editor = dynamic_cast<CSymedDoc*>(symbols->GetDocuments().front());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetEditedPart(), r1);
    const int graphics = editor->GetSymbol().GetGraphicCount();

    // The project closes every circuit window without asking the circuit.
    ui.Clear();
    project->CloseAllDocuments();
    EXPECT_EQ(editor->GetEditedPart(), nullptr);
    EXPECT_FALSE(editor->CanStoreToCircuit());
    EXPECT_EQ(editor->GetSymbol().GetGraphicCount(), graphics) << "the working symbol stays";

    // Closing the editor now reaches nothing of the closed circuit.
    editor->OnCloseDocument();
    EXPECT_TRUE(symbols->GetDocuments().empty());
    app->ExitInstance();
}

}  // namespace
