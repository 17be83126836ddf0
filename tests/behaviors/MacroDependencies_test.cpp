// A subcircuit part whose text calls other subcircuits and process models:
// the circuit deck brings what the circuit lacks from the parts database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Devices_support.h"
#include "analysis/CircuitDeck.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "partsdb/PartsDb_support.h"
#include "partsdb/StoreModes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Gives the deck writer a way to reach the test's parts database. The pointer is borrowed, so the
// database has to outlive the installed hooks.
class DatabaseHooks : public DeckHooks {
public:
    explicit DatabaseHooks(PartsDatabase* parts) : m_parts(parts) {}
    PartsDatabase* Database() const override { return m_parts; }

private:
    PartsDatabase* m_parts;
};

// Runs the deck writer against a real test database. The hooks and the message switch are shared
// by the whole process, so set-up and tear-down both put them into a known state.
class MacroDeckDependencies : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        // Install hands back the hooks that were active, which TearDown puts back.
        m_previous = DeckHooks::Install(&m_hooks);
        ShowDependencyMessages = true;
    }
    void TearDown() override {
        // The hooks come off before the base class tears down, so nothing can reach the database
        // through them while it is being closed.
        DeckHooks::Install(m_previous);
        ShowDependencyMessages = true;
        StoreRoadTest::TearDown();
    }

    // A subcircuit behavior of that text, its pins from the ".subckt" line.
    static CMacroBehavior* Subcircuit(const std::string& name, const std::string& text) {
        // Text comes before the two derived steps, since pins and dependencies are both read from
        // it. No reference is taken here: that is left to the caller.
        auto* macro = new CMacroBehavior;
        macro->SetModelName(name);
        macro->m_subcktName = name;
        macro->SetSubcktText(text);
        macro->RebuildPins();
        macro->UpdateDependencies();
        return macro;
    }
    void Store(const std::string& name, const std::string& text) {
        CMacroBehavior* macro = Subcircuit(name, text);
        // A reference is held across the store and given back afterwards, as this behavior belongs
        // to no part or list.
        macro->AddRef();
        EXPECT_TRUE(macro->StoreDB(parts, kStoreModeNew));
        macro->Release();
    }
    void StoreDiodeModel(const std::string& name) {
        CPrimitiveModel* model = NewBuiltInModel("D", name, kClassDiode);
        EXPECT_TRUE(model->StoreDB(parts, kStoreModeNew));
        model->Release();
    }
    // A part of the subcircuit "top" between nodes in and 0, sharing its
    // behavior through the circuit's list.
    CPart* PlaceTop(const std::string& text) {
        CPart* part = m_circuit.Place("X1", Subcircuit("top", text), {"in", "0"}, {"a", "b"});
        m_circuit.doc.AddPartModels(part);
        return part;
    }
    std::string Deck() {
        std::string deck = m_circuit.doc.GenerateDeck(false, -1, 0, false);
        // Checked for each deck, including those with unresolved calls: a missing dependency leads
        // to a question and not to a deck problem.
        EXPECT_THAT(m_circuit.doc.GetDeckProblem(), IsEmpty());
        return deck;
    }

    DatabaseHooks m_hooks{&parts};
    DeckHooks* m_previous = nullptr;
    DeviceCircuit m_circuit;
};

// A chain three calls deep: top calls buf, buf calls leaf, and leaf uses the diode model dmod. No
// text names more than the next link, so finding dmod requires resolving the dependencies of what
// was just fetched.
constexpr const char* kTop = ".subckt top a b\nx1 a b buf\n.ends\n";
constexpr const char* kBuf = ".subckt buf p q\nr1 p q 1k\nx2 p q leaf\n.ends\n";
constexpr const char* kLeaf = ".subckt leaf p q\nd2 p q dmod\n.ends\n";

TEST_F(MacroDeckDependencies, TheWholeTreeOfCallsComesFromTheDatabase) {
    Store("buf", kBuf);
    Store("leaf", kLeaf);
    StoreDiodeModel("dmod");
    PlaceTop(kTop);
    const std::string deck = Deck();
    EXPECT_THAT(deck, HasSubstr(".subckt top a b"));
    EXPECT_THAT(deck, HasSubstr(".subckt buf p q"));
    EXPECT_THAT(deck, HasSubstr(".subckt leaf p q"));
    EXPECT_THAT(deck, HasSubstr(".model dmod D"));
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(MacroDeckDependencies, AStaleSubcircuitNotInUseTakesTheStoredText) {
    // The resistor value marks the source of the text: 2k is the database copy and 99k the
    // circuit's older one.
    Store("buf", ".subckt buf p q\nr1 p q 2k\n.ends\n");
    // The circuit still holds an older "buf" that no part uses.
    CMacroBehavior* old = Subcircuit("buf", ".subckt buf p q\nr1 p q 99k\n.ends\n");
    // Puts the old copy into the circuit's list by hand, with a reference but without a part that
    // uses it.
    old->SetDocument(&m_circuit.doc);
    old->AddToList(m_circuit.doc.GetBehaviors());
    old->AddRef();
    PlaceTop(kTop);
    const std::string deck = Deck();
    EXPECT_THAT(deck, HasSubstr("r1 p q 2k"));
    EXPECT_THAT(deck, Not(HasSubstr("99k")));
}

TEST_F(MacroDeckDependencies, AMissingCallIsAskedAboutUntilTheUserSaysNo) {
    PlaceTop(".subckt top a b\nx1 a b gone1\nx2 a b gone2\n.ends\n");
    ui.Answer(MsgAnswer::No);
    Deck();
    // "gone2" is asked about first because dependencies are listed last found first. The No ends
    // the questions, so "gone1" is not mentioned.
    EXPECT_THAT(ui.Texts(),
                ElementsAre(HasSubstr("Dependency gone2 not in database.  It may be in an "
                                      "external library.")));
    EXPECT_FALSE(ShowDependencyMessages);
    // The switch stays off between decks, so a second one adds no message and the count remains 1.
    Deck();
    EXPECT_EQ(ui.Texts().size(), 1u);
}

}  // namespace
