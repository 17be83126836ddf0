// A netlist's deck takes the subcircuits and process models it uses but does
// not define from the parts database, and writes them as its model
// sections.
#include <gtest/gtest.h>

#include <string>

#include "PartsDb_support.h"
#include "analysis/CircuitDeck.h"
#include "analysis/NetlistDoc.h"
#include "behaviors/BehPin.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveModel.h"
#include "partsdb/StoreModes.h"

namespace {

// The deck build asks this hook for its database. Only a reference is held, so the fixture's
// database has to outlive the hook object.
class PartsOf : public DeckHooks {
public:
    explicit PartsOf(PartsDatabase& parts) : m_parts(parts) {}
    PartsDatabase* Database() const override { return &m_parts; }

private:
    PartsDatabase& m_parts;
};

// SetUp stores the subcircuit amp, whose text uses the diode model dstore, and the process models
// dstore and qstore. The test's netlist names amp and QSTORE but not dstore, so dstore can reach
// the deck only by way of amp's text.
class NetlistModelsTest : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        // Install hands back the hooks that were in place. TearDown puts them back, so that later
        // tests are not left with a pointer into this fixture.
        previous = DeckHooks::Install(&hooks);
        auto* amp = new CMacroBehavior;
        amp->SetModelName("AMP");
        amp->m_subcktName = "amp";
        amp->SetSubcktText(".SUBCKT amp 1 2\nD1 1 2 dstore\n.ends\n");
        for (const char* pin : {"1", "2"}) {
            auto* p = new CBehPin;
            p->m_name = p->m_alias = pin;
            // The position is the pin count read before the pin is adopted, so pins are numbered
            // in the order of the list.
            p->m_position = amp->GetPinCount();
            amp->AdoptPin(p);
        }
        amp->AddRef();
        ASSERT_TRUE(amp->StoreDB(parts, kStoreModeNew));
        amp->Release();
        for (const char* name : {"dstore", "qstore"}) {
            // The first letter picks the class: dstore becomes a diode model, qstore a BJT model.
            CPrimitiveModel* model =
                CreateDefaultProcessModel(name[0] == 'd' ? kClassDiode : kClassBJT);
            ASSERT_NE(model, nullptr);
            model->AddRef();
            model->SetName(name);
            ASSERT_TRUE(model->StoreDB(parts, kStoreModeNew)) << name;
            model->Release();
        }
    }
    void TearDown() override {
        DeckHooks::Install(previous);
        StoreRoadTest::TearDown();
    }
    PartsOf hooks{parts};
    DeckHooks* previous = nullptr;
};

TEST_F(NetlistModelsTest, MissingModelsComeFromTheDatabaseAsModelSections) {
    CNetlistDoc doc;
    // A SPICE deck starts with a title line, here the lone t, so X1 is the first element.
    doc.m_text = "t\r\nX1 1 2 amp\r\nQ1 1 2 0 QSTORE\r\nR1 1 0 1k\r\n.end\r\n";
    const std::string deck = doc.BuildDeck();
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_EQ(doc.m_subcircuits.size(), 1u);
    EXPECT_TRUE(doc.m_subcircuits[0]->IsMarkedInUse());
    // The subcircuit's own diode model, then the transistor's, whose name
    // the database matches without regard to case: the later one is first.
    ASSERT_EQ(doc.m_processModels.size(), 2u);
    EXPECT_EQ(doc.m_processModels[0]->GetName(), "qstore");
    EXPECT_EQ(doc.m_processModels[1]->GetName(), "dstore");
    const size_t subckts = deck.find("***** main subcircuit definitions\r\n");
    const size_t models = deck.find("\r\n***** process models\r\n");
    ASSERT_NE(subckts, std::string::npos) << deck;
    ASSERT_NE(models, std::string::npos) << deck;
    EXPECT_LT(subckts, models);
    EXPECT_NE(deck.find(".SUBCKT amp 1 2", subckts), std::string::npos) << deck;
    EXPECT_NE(deck.find("dstore", models), std::string::npos) << deck;
    // ".end" with its CR LF is six characters. The check shows that the added sections went in
    // before the end card.
    EXPECT_EQ(deck.substr(deck.size() - 6), ".end\r\n");

    // A second build finds the same models again, not twice.
    doc.BuildDeck();
    EXPECT_EQ(doc.m_subcircuits.size(), 1u);
    EXPECT_EQ(doc.m_processModels.size(), 2u);
}

}  // namespace
