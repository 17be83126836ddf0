// The circuit's parts database commands against a database of the
// program's layout: storing the selected part's symbol, model or whole
// device (and reading the device back), nothing stored without a
// selection, a part from a circuit file (one that opens, one that does
// not), and browsing refused in a subcircuit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/CircuitAsPart.h"
#include "behaviors/Behavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ModelClass.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/PartCommands.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/editor_support.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/Symbol.h"

namespace parts_database_commands_test {

// Hands the commands the test's database through the hooks. It keeps a reference and does not own
// the database, which must therefore outlive it.
class OpenDatabase : public ChoosePartHooks {
public:
    explicit OpenDatabase(PartsDatabase& parts) : m_parts(parts) {}
    PartsDatabase* GetParts() override { return &m_parts; }

private:
    PartsDatabase& m_parts;
};

// A resistor device of its own names placed in a circuit.
class DatabaseCommands : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        // Install returns the hooks that were in place; they are kept so that TearDown can put
        // them back.
        previous = ChoosePartHooks::Install(&hooks);
        CBehavior* model = circuitfile::FactoryModel(kClassResistor);
        model->SetModelName("MYRES");
        circuitfile::Builder b(doc);
        r1 = b.Place(model, "R1", 320, 320);
        // The symbol, model and device get names of their own, by which the queries below find the
        // rows stored from this part.
        r1->GetSymbol()->SetName("MYRESSYM");
        r1->m_deviceName = r1->m_origDeviceName = "MyRes";
        r1->m_namePrefix = "R";
        r1->m_category = "Resistors";
        r1->m_manufacturer = "Any";
    }
    void TearDown() override {
        // The hooks are put back before the base class tears down, in the reverse order of SetUp,
        // so they are out of use by the time the base cleans up.
        ChoosePartHooks::Install(previous);
        StoreRoadTest::TearDown();
    }
    // The row counts of Parts, SimModels and Symbols, in this order and as text. Two calls
    // compared show whether a command stored anything in any of the three tables.
    std::vector<std::string> Rows() {
        return {Texts("SELECT count(*) FROM Parts")[0], Texts("SELECT count(*) FROM SimModels")[0],
                Texts("SELECT count(*) FROM Symbols")[0]};
    }

    OpenDatabase hooks{parts};
    ChoosePartHooks* previous = nullptr;
    CCktDoc doc;
    CPart* r1 = nullptr;
};

TEST_F(DatabaseCommands, WithNoPartSelectedTheStoresStoreNothing) {
    const std::vector<std::string> before = Rows();
    OnStoreSymbol(doc);
    OnStoreModel(doc);
    OnStoreDevice(doc);
    EXPECT_EQ(Rows(), before);
    // The stores end silently here, with neither a message nor a row.
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, SymbolAndModelAreStoredUnderTheirNames) {
    doc.SelectPart(r1);
    OnStoreSymbol(doc);
    OnStoreModel(doc);
    EXPECT_EQ(Texts("SELECT count(*) FROM Symbols WHERE [symbol name] = 'MYRESSYM'")[0], "1");
    EXPECT_EQ(Texts("SELECT count(*) FROM SimModels WHERE Name = 'MYRES'")[0], "1");
    EXPECT_GE(r1->GetBehavior()->m_dbId, 0) << "the model knows its row";
    // Storing the symbol and the model one by one fills their own tables but makes no device, so
    // Parts stays empty.
    EXPECT_EQ(Texts("SELECT count(*) FROM Parts")[0], "0");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, AStoredDeviceComesBackTheSame) {
    doc.SelectPart(r1);
    OnStoreDevice(doc);
    ASSERT_EQ(Texts("SELECT count(*) FROM Parts WHERE [Device Name] = 'MyRes'")[0], "1");
    // The one row in Parts carries the ids of its model and its symbol. Both are read back through
    // these ids and not by name, so the links are tested as well.
    const int32_t modelId = std::stoi(Texts("SELECT modelID FROM Parts")[0]);
    const int32_t symbolId = std::stoi(Texts("SELECT SymbolID FROM Parts")[0]);
    CBehavior* model = parts.RestoreBehaviorDB(modelId, true);
    ASSERT_NE(model, nullptr);
    std::unique_ptr<CSymbolTemplate> stored = parts.RestoreSymbolDB(symbolId, true);
    ASSERT_NE(stored, nullptr);
    // The symbol is built from a view of the template, so stored has to stay alive during this
    // call.
    auto back =
        std::make_unique<CPart>(CSymbol::CSymbolFromTemplate(stored->View()), model, nullptr);
    // The rebuilt part gets the same instance name as R1, so a different name cannot make the two
    // element lines differ.
    back->AssignInstanceName("R1", false);
    EXPECT_EQ(back->GetSymbol()->GetName(), "MYRESSYM");
    EXPECT_EQ(back->GetSymbol()->GetPinCount(), r1->GetSymbol()->GetPinCount());
    std::string lineBefore, lineAfter;
    r1->GetBehavior()->WriteElementText(lineBefore, nullptr, false, false);
    back->GetBehavior()->WriteElementText(lineAfter, nullptr, false, false);
    // Equal element lines show that the model came back with what it writes out, beyond its name.
    EXPECT_EQ(lineAfter, lineBefore);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, APartFromAFileThatDoesNotOpenLeavesThePlacementPart) {
    // No file of this name was written to the folder, so the chooser returns a path that cannot be
    // opened. The second run cancels the chooser, and neither run may leave a placement part.
    ui.AnswerFile((dir / "missing.ckt").string());
    OnCreatePartFromFile(doc);
    EXPECT_EQ(doc.GetPlacementPart(), nullptr);
    EXPECT_EQ(Texts("SELECT count(*) FROM Parts")[0], "0");
    ui.CancelFile();
    OnCreatePartFromFile(doc);
    EXPECT_EQ(doc.GetPlacementPart(), nullptr);
}

// The circuit-as-part builder's side: the test's database.
class PartBuilderHooks : public CircuitPartHooks {
public:
    // The object installs itself when built and puts the earlier hooks back when destroyed, so it
    // works for just the scope it lives in. m_db is declared first and is thus set before Install
    // makes the object reachable.
    explicit PartBuilderHooks(PartsDatabase* db) : m_db(db), m_previous(Install(this)) {}
    ~PartBuilderHooks() override { Install(m_previous); }
    PartsDatabase* Database() override { return m_db; }

private:
    PartsDatabase* m_db;
    CircuitPartHooks* m_previous;
};

// A divider saved to a file becomes a part named as typed, handed to the
// schematic's placement and kept as the circuit's placement part; the
// database is not written.
TEST_F(DatabaseCommands, APartFromAFileIsPlacedAndBecomesThePlacementPart) {
    const std::string path = (dir / "divider.ckt").string();
    {
        // The source circuit lives in its own block and is gone before the command runs, so the
        // part can come only from the saved file.
        CCktDoc source;
        source.SetCircuitMode(1);
        circuitfile::Builder b(source);
        CPart* top = b.Place(circuitfile::FactoryModel(kClassResistor), "R1", 960, 960);
        CPart* bottom = b.Place(circuitfile::FactoryModel(kClassResistor), "R2", 960, 1920);
        CPart* in = b.Place(circuitfile::FactoryModel(kClassMarker), "IN", 1920, 960);
        static_cast<CMarkerBehavior*>(in->GetBehavior())->m_subcktPort = 1;
        b.Join(top, 1, bottom, 0);
        b.Join(top, 0, in, 0);
        // The joins are turned into nets before the save, so that the file holds the finished
        // wiring.
        source.UpdateWires(false, true, false);
        ASSERT_TRUE(source.OnSaveDocument(path));
    }
    // The same database is offered on two sides: the fixture's hooks serve the commands, and these
    // serve the builder that turns a circuit into a part.
    PartBuilderHooks builder(&parts);
    ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
        d.name = "my divider";
        return DialogResult::Ok;
    });
    ViewOn on(doc);
    const std::vector<std::string> rows = Rows();
    // The flag is cleared just before the command, so finding it set afterwards shows that the
    // command itself asked for new wiring.
    doc.wiringOutOfDate = false;
    ui.AnswerFile(path);
    OnCreatePartFromFile(doc);

    CPart* placing = doc.GetPlacementPart();
    ASSERT_NE(placing, nullptr) << ::testing::PrintToString(ui.Texts());
    ASSERT_NE(placing->GetBehavior(), nullptr);
    // The typed name contains a space, which becomes an underscore in the model name: "my divider"
    // gives "my_divider".
    EXPECT_EQ(placing->GetBehavior()->m_modelName, "my_divider");
    EXPECT_EQ(placing->m_namePrefix, "U");
    EXPECT_EQ(placing->GetDocument(), &doc);
    EXPECT_EQ(doc.editorState, 5) << "the new part hangs on the cursor";
    EXPECT_TRUE(doc.wiringOutOfDate);
    EXPECT_EQ(Rows(), rows) << "a part from a file is not stored";
    // The file chooser is the first thing the command shows, so its record is at the front.
    const ScriptedUi::Record& chooser = ui.Records().front();
    EXPECT_EQ(chooser.kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(chooser.file.filter, "Z9 Circuits (*.ckt)|*.ckt|All Files (*.*)|*.*||");
}

// A circuit that is a subcircuit's own.
class SubcircuitDoc : public CCktDoc {
public:
    // Makes a plain document report itself as a subcircuit, without a parent circuit having to be
    // built.
    bool IsSubcircuitDocument() const override { return true; }
};

TEST_F(DatabaseCommands, BrowsingIsRefusedInASubcircuit) {
    SubcircuitDoc sub;
    ui.Answer(MsgAnswer::Ok);
    OnBrowseForPart(sub);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"can't perform operation for subcircuit"}));
    // The value is still 0, so the command refused before it noted any wish to browse.
    EXPECT_EQ(sub.m_browseForPart, 0);
}

}  // namespace parts_database_commands_test
