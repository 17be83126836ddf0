// The circuit's parts database commands against a database of the
// program's layout: storing the selected part's symbol, model or whole
// device (and reading the device back), nothing stored without a
// selection, a part from a circuit file that does not open, and browsing
// refused in a subcircuit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/PartCommands.h"
#include "document/circuitfile/circuit_file_support.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/Symbol.h"

namespace parts_database_commands_test {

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
        previous = ChoosePartHooks::Install(&hooks);
        CBehavior* model = circuitfile::FactoryModel(kClassResistor);
        model->SetModelName("MYRES");
        circuitfile::Builder b(doc);
        r1 = b.Place(model, "R1", 320, 320);
        r1->GetSymbol()->SetName("MYRESSYM");
        r1->m_deviceName = r1->m_origDeviceName = "MyRes";
        r1->m_namePrefix = "R";
        r1->m_category = "Resistors";
        r1->m_manufacturer = "Any";
    }
    void TearDown() override {
        ChoosePartHooks::Install(previous);
        StoreRoadTest::TearDown();
    }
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
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, SymbolAndModelAreStoredUnderTheirNames) {
    doc.SelectPart(r1);
    OnStoreSymbol(doc);
    OnStoreModel(doc);
    EXPECT_EQ(Texts("SELECT count(*) FROM Symbols WHERE [symbol name] = 'MYRESSYM'")[0], "1");
    EXPECT_EQ(Texts("SELECT count(*) FROM SimModels WHERE Name = 'MYRES'")[0], "1");
    EXPECT_GE(r1->GetBehavior()->m_dbId, 0) << "the model knows its row";
    EXPECT_EQ(Texts("SELECT count(*) FROM Parts")[0], "0");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, AStoredDeviceComesBackTheSame) {
    doc.SelectPart(r1);
    OnStoreDevice(doc);
    ASSERT_EQ(Texts("SELECT count(*) FROM Parts WHERE [Device Name] = 'MyRes'")[0], "1");
    const int32_t modelId = std::stoi(Texts("SELECT modelID FROM Parts")[0]);
    const int32_t symbolId = std::stoi(Texts("SELECT SymbolID FROM Parts")[0]);
    CBehavior* model = parts.RestoreBehaviorDB(modelId, true);
    ASSERT_NE(model, nullptr);
    std::unique_ptr<CSymbolTemplate> stored = parts.RestoreSymbolDB(symbolId, true);
    ASSERT_NE(stored, nullptr);
    auto back =
        std::make_unique<CPart>(CSymbol::CSymbolFromTemplate(stored->View()), model, nullptr);
    back->AssignInstanceName("R1", false);
    EXPECT_EQ(back->GetSymbol()->GetName(), "MYRESSYM");
    EXPECT_EQ(back->GetSymbol()->GetPinCount(), r1->GetSymbol()->GetPinCount());
    std::string lineBefore, lineAfter;
    r1->GetBehavior()->WriteElementText(lineBefore, nullptr, false, false);
    back->GetBehavior()->WriteElementText(lineAfter, nullptr, false, false);
    EXPECT_EQ(lineAfter, lineBefore);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DatabaseCommands, APartFromAFileThatDoesNotOpenLeavesThePlacementPart) {
    ui.AnswerFile((dir / "missing.ckt").string());
    OnCreatePartFromFile(doc);
    EXPECT_EQ(doc.GetPlacementPart(), nullptr);
    EXPECT_EQ(Texts("SELECT count(*) FROM Parts")[0], "0");
    ui.CancelFile();
    OnCreatePartFromFile(doc);
    EXPECT_EQ(doc.GetPlacementPart(), nullptr);
}

// A circuit that is a subcircuit's own.
class SubcircuitDoc : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

TEST_F(DatabaseCommands, BrowsingIsRefusedInASubcircuit) {
    SubcircuitDoc sub;
    ui.Answer(MsgAnswer::Ok);
    OnBrowseForPart(sub);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"can't perform operation for subcircuit"}));
    EXPECT_EQ(sub.m_browseForPart, 0);
}

}  // namespace parts_database_commands_test
