// Pins of a placed part from its symbol, its model and its model-pin
// records: bindings, messages, the checks when a symbol or model changes,
// the repair of pins read from older files and the lookups between lists.
#include <gtest/gtest.h>

#include "editor/SchematicSettings.h"
#include "parts_support.h"
#include "platform/ScriptedUi.h"

namespace {

using Bindings = std::vector<std::pair<int, int>>;

// One row of the table: a symbol, a model, and the pins and messages they must lead to. An
// external pin index is the position of the pin in symbolPins.
struct PinCase {
    const char* label;
    std::vector<std::string> symbolPins;
    std::vector<ModelPinSpec> modelPins;
    bool resistor;
    Bindings bindings;  // (external pin index, bound flag) of each internal pin
    std::vector<std::string> messages;
};

// Internal pins follow the model order and hold symbol positions: with the symbol Y, A, B and the
// model A, B, Y the indexes are 1, 2, 0. An inactive model pin gets no internal pin, so three
// model pins give two bindings. An active one without a partner keeps its internal pin with index
// -1 and is reported. A spare symbol pin such as NC raises no message.
TEST(PartPins, BindingsAndMessagesOverSymbolAndModelTables) {
    const std::string twins = "Two pins with same name.  Re-edit this part in the parts editor.";
    const PinCase cases[] = {
        {"names match",
         {"A", "B", "Y"},
         {{"A", "A"}, {"B", "B"}, {"Y", "Y"}},
         false,
         Bindings{{0, 1}, {1, 1}, {2, 1}},
         {}},
        {"symbol order differs",
         {"Y", "A", "B"},
         {{"A", "A"}, {"B", "B"}, {"Y", "Y"}},
         false,
         Bindings{{1, 1}, {2, 1}, {0, 1}},
         {}},
        {"alias names the symbol pin", {"IN"}, {{"in1", "IN"}}, false, Bindings{{0, 1}}, {}},
        {"two-pin device falls back",
         {"A", "B"},
         {{"1", "1"}, {"2", "2"}},
         true,
         Bindings{{0, 1}, {1, 1}},
         {}},
        {"twins bind to the first", {"A", "A"}, {{"A", "A"}}, false, Bindings{{0, 1}}, {twins}},
        {"unused symbol pins",
         {"A", "B", "NC"},
         {{"A", "A"}, {"B", "B"}},
         false,
         Bindings{{0, 1}, {1, 1}},
         {}},
        {"inactive model pin",
         {"A", "B"},
         {{"A", "A"}, {"EN", "EN", 0}, {"B", "B"}},
         false,
         Bindings{{0, 1}, {1, 1}},
         {}},
        {"model pin without symbol pin",
         {"A"},
         {{"A", "A"}, {"Q", "Q"}},
         false,
         Bindings{{0, 1}, {-1, 1}},
         {"Active part pin U1:Q has no matching symbol Pin."}},
    };
    for (const PinCase& c : cases) {
        // A fresh one for each row, so that the messages of one case can't be counted in the next.
        ScriptedUi ui;
        TestModel* model = MakeModel(c.modelPins);
        model->resistor = c.resistor;
        // The part starts without a symbol so that its name is set before any pins are matched;
        // the message about an unmatched pin contains "U1".
        auto part = MakePart(nullptr, model);
        part->m_instanceName = "U1";
        part->SetSymbol(MakeSymbolNamed(c.symbolPins));
        part->CreatePins();
        EXPECT_EQ(IntPinBindings(*part), c.bindings) << c.label;
        EXPECT_EQ(ui.Texts(), c.messages) << c.label;
        // There is one external pin for each symbol pin, whether or not a model pin uses it.
        EXPECT_EQ(part->GetExtPins()->Group(0).GetSize(), static_cast<int>(c.symbolPins.size()))
            << c.label;
    }
}

TEST(PartPins, ExternalPinsCarryTheirInternalPinsAndStandAtTheScaledPoint) {
    ScriptedUi ui;
    auto part = MakePart(MakeSymbol({{"A", 0, 32}, {"B", 0, 64}, {"NC", 128, 48}}),
                         MakeModelNamed({"B", "A"}));
    // The model lists B before A, so external pin A carries internal pin 1 and B carries internal
    // pin 0. NC carries none, which shows as a count of 0 and an index of -1.
    EXPECT_EQ(ExtPinStates(*part),
              (std::vector<ExtPinState>{{"A", 1, 1}, {"B", 1, 0}, {"NC", 0, -1}}));
    // The expected points are worked out from the current scale and cut to whole numbers, so the
    // test doesn't depend on one scale setting.
    const double s = SchematicSettings::Get().SymbolScale();
    EXPECT_EQ(part->GetExtPin(1)->GetPosition(), (CPoint{0, static_cast<int32_t>(64 * s)}));
    EXPECT_EQ(part->GetExtPin(2)->GetPosition(),
              (CPoint{static_cast<int32_t>(128 * s), static_cast<int32_t>(48 * s)}));
    EXPECT_EQ(part->GetExtPin(0)->GetIndex(), 0);
    EXPECT_EQ(part->GetExtPin(2)->GetPart(), part.get());
}

// The counterpart to the table row where pin Q is reported: here too an active model pin ends up
// with index -1, but its record has a dotted name and no message may appear.
TEST(PartPins, ADottedModelPinNameWithoutSymbolPinIsQuiet) {
    ScriptedUi ui;
    TestModel* model = MakeModelNamed({"A", "B"});
    auto part = MakePart(nullptr, model);
    CMyObArray records;
    for (const auto& [modelPin, symbolPin] :
         std::vector<std::pair<std::string, std::string>>{{"A", "A"}, {"A.1", "GONE"}}) {
        auto* record = new CMiniPartPin;
        record->modelPinName = modelPin;
        record->symbolPinName = symbolPin;
        record->active = 1;
        // The size is read before the record is added, so the positions become 0 and 1.
        record->modelPinPosition = records.GetSize();
        records.Add(record);
    }
    part->SetMiniPartPins(records);
    records.ReleaseAll();
    // The second model pin's alias names the dotted record.
    model->GetPin(1)->m_alias = "A.1";
    part->SetSymbol(MakeSymbolNamed({"A"}));
    part->CreatePins();
    EXPECT_EQ(IntPinBindings(*part), (Bindings{{0, 1}, {-1, 1}}));
    EXPECT_TRUE(ui.Texts().empty());
}

// The records go in as C, A, B and must end up in model order, since records and model pins are
// matched up by position elsewhere.
TEST(PartPins, RecordsAreOrderedByTheirModelPins) {
    ScriptedUi ui;
    TestModel* model = MakeModelNamed({"A", "B", "C"});
    auto part = MakePart(nullptr, model);
    CMyObArray records;
    for (const char* name : {"C", "A", "B"}) {
        auto* record = new CMiniPartPin;
        record->modelPinName = record->symbolPinName = name;
        // Gives the position of the pin in the model: C is 2, A is 0 and B is 1.
        record->modelPinPosition = name[0] - 'A';
        record->active = 1;
        records.Add(record);
    }
    part->SetMiniPartPins(records);
    records.ReleaseAll();
    part->SetSymbol(MakeSymbolNamed({"A", "B", "C"}));
    part->CreatePins();
    std::string order;
    for (CElementInList* e : part->MiniPins()) {
        order += static_cast<const CMiniPartPin*>(e)->modelPinName;
    }
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(IntPinBindings(*part), (Bindings{{0, 1}, {1, 1}, {2, 1}}));
}

// MatchSymbolToModelPins gives two answers. The ok value tells whether the pins match, and the
// return value whether the caller may go on. Unasked, a mismatch is only reported and the result
// is true; asked, the user's answer decides the result, but ok stays 0 even after Yes.
TEST(PartPins, MoreSymbolPinsThanModelPinsAskedAndUnasked) {
    ScriptedUi ui;
    auto part = MakePart(MakeSymbolNamed({"A", "B", "C"}), MakeModelNamed({"A", "B", "C"}));
    auto wider = MakeSymbolNamed({"A", "B", "C", "D"});
    // Drops whatever building the part may have recorded, so only the texts of the check are
    // compared.
    ui.Clear();

    int ok = -1;
    EXPECT_TRUE(part->MatchSymbolToModelPins(part->GetBehavior(), wider.get(), ok, false));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"More symbol pins than model pins."}));

    ui.Clear();
    ui.Answer(MsgAnswer::No);
    EXPECT_FALSE(part->MatchSymbolToModelPins(part->GetBehavior(), wider.get(), ok, true));
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(ui.Records().size(), 1u);
    // A search limited to position 0 tests for a prefix; the rest of the question is left open
    // here.
    EXPECT_EQ(ui.Records()[0].text.rfind("More symbol pins than simulation model pins.", 0), 0u);

    ui.Clear();
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(part->MatchSymbolToModelPins(part->GetBehavior(), wider.get(), ok, true));
    EXPECT_EQ(ok, 0);

    ui.Clear();
    // The part's own symbol matches, so ok becomes 1 and no question is put, although asking is
    // allowed.
    EXPECT_TRUE(part->MatchSymbolToModelPins(part->GetBehavior(), part->GetSymbol(), ok, true));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(ui.Texts().empty());

    // Without a model there is nothing to compare: the result is false and ok is reset to 0, even
    // with asking turned off.
    EXPECT_FALSE(part->MatchSymbolToModelPins(nullptr, wider.get(), ok, false));
    EXPECT_EQ(ok, 0);
}

// Both symbols have two pins, so the message about too many symbol pins can't arise and only the
// missing name counts. The new pin X is not mentioned; the complaint is about B.
TEST(PartPins, AnActiveRecordWhoseSymbolPinIsGoneIsReported) {
    ScriptedUi ui;
    auto part = MakePart(MakeSymbolNamed({"A", "B"}), MakeModelNamed({"A", "B"}));
    // The records are made active explicitly, as the case under test is an active record that
    // loses its symbol pin.
    for (CElementInList* e : part->MiniPins()) static_cast<CMiniPartPin*>(e)->active = 1;
    auto other = MakeSymbolNamed({"A", "X"});
    ui.Clear();

    int ok = -1;
    EXPECT_TRUE(part->MatchSymbolToModelPins(part->GetBehavior(), other.get(), ok, false));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(
        ui.Texts(),
        (std::vector<std::string>{"Simulation Pin named 'B' does not match any symbol pin."}));

    ui.Clear();
    ui.Answer(MsgAnswer::No);
    EXPECT_FALSE(part->MatchSymbolToModelPins(part->GetBehavior(), other.get(), ok, true));
    ASSERT_EQ(ui.Records().size(), 1u);
    EXPECT_EQ(ui.Records()[0].text,
              "Simulation Pin named 'B' does not match any symbol pin.  Simulation model pin "
              "names must match symbol pin names for the part to be functional.  Are you sure "
              "that you want to replace the existing symbol for the part?");
}

TEST(PartPins, RepairLeavesPinsInPlaceQuietly) {
    ScriptedUi ui;
    CCktDoc doc;
    auto part = MakePart(MakeSymbolNamed({"A", "B"}), MakeModelNamed({"A", "B"}), &doc);
    // Cleared after the part is built, so that a set flag at the end could only come from
    // RepairPins.
    doc.wiringOutOfDate = false;
    part->RepairPins();
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_FALSE(doc.wiringOutOfDate);
    EXPECT_EQ(IntPinBindings(*part), (Bindings{{0, 1}, {1, 1}}));
}

// Crosses both links of two pins, external to symbol and internal to external, and expects
// RepairPins to restore them, report once and mark the wiring as out of date.
TEST(PartPins, RepairFindsTheSymbolPinsOfMovedPinsAndRebindsInternalPins) {
    ScriptedUi ui;
    CCktDoc doc;
    auto part =
        MakePart(MakeSymbol({{"A", 0, 32}, {"B", 0, 64}}), MakeModelNamed({"A", "B"}), &doc);
    part->m_instanceName = "U7";
    // As an older file may leave them: the pins' symbol pins crossed and the
    // internal pins pointing at the wrong external pins.
    CExtPin* first = part->GetExtPin(0);
    CExtPin* second = part->GetExtPin(1);
    first->SetSymbolPin(part->GetSymbol()->GetPin(1));
    second->SetSymbolPin(part->GetSymbol()->GetPin(0));
    // With the own names empty, the repair can't pair the pins by them. It has to fill the names
    // in again, as the check for "A" shows.
    first->ownName.clear();
    second->ownName.clear();
    part->GetIntPin(0)->extPinIndex = 1;
    part->GetIntPin(1)->extPinIndex = 0;
    doc.wiringOutOfDate = false;

    part->RepairPins();
    EXPECT_EQ(
        ui.Texts(),
        (std::vector<std::string>{
            "Device 'U7' had incorrect pins.\nThe program will attempt to fix the problem."}));
    // These pointers were taken before the repair, so RepairPins must mend the existing external
    // pins in place and not replace them.
    EXPECT_EQ(first->GetSymbolPin(), part->GetSymbol()->GetPin(0));
    EXPECT_EQ(second->GetSymbolPin(), part->GetSymbol()->GetPin(1));
    EXPECT_EQ(first->ownName, "A");
    EXPECT_EQ(IntPinBindings(*part), (Bindings{{0, 1}, {1, 1}}));
    EXPECT_TRUE(doc.wiringOutOfDate);
}

// The model is chosen so that the lookups could go wrong: "A" is the alias of pin 0 and the name
// of pin 1, pin 1 has an empty alias, and the inactive EN shifts the internal pins against the
// model pins.
TEST(PartPins, LookupsBetweenTheLists) {
    ScriptedUi ui;
    TestModel* model = MakeModel({{"in", "A"}, {"A", ""}, {"EN", "EN", 0}, {"out", "Y"}});
    auto part = MakePart(MakeSymbolNamed({"A", "Y"}), model);
    EXPECT_EQ(part->FindModelPin("A"), model->GetPin(0));
    EXPECT_EQ(part->FindModelPin("out"), model->GetPin(3));
    // Model pins are looked up with case respected, while the symbol and part pin lookups below
    // find Y by "y".
    EXPECT_EQ(part->FindModelPin("a"), nullptr);
    // An empty name finds nothing, even though the alias of model pin 1 is empty.
    EXPECT_EQ(part->FindModelPin(""), nullptr);
    EXPECT_EQ(part->FindModelPinByNames("nothing", "Y"), model->GetPin(3));
    EXPECT_EQ(part->FindModelPinByNames("nothing", ""), nullptr);
    EXPECT_EQ(part->FindSymbolPin("y"), part->GetSymbol()->GetPin(1));
    EXPECT_EQ(part->FindPartPin("y"), part->GetExtPin(1));
    EXPECT_EQ(part->GetPartPinBySymbolIndex(0), part->GetExtPin(0));
    EXPECT_EQ(part->GetPartPinBySymbolIndex(5), nullptr);
    // EN has no internal pin, so internal pins 0, 1 and 2 belong to model pins 0, 1 and 3.
    EXPECT_EQ(part->NumberModelPins(part->GetIntPin(2)), model->GetPin(3));
    EXPECT_EQ(part->GetIntPinForActiveModelPin(1), part->GetIntPin(1));
    // The index counts active model pins only. There are three of them, so 2 is the last valid
    // index and 3 gives null.
    EXPECT_EQ(part->GetIntPinForActiveModelPin(3), nullptr);
    // The symbol has just two pins, yet the result is 3: it agrees with the place of the pin's
    // record among the mini pins, which include the inactive EN.
    EXPECT_EQ(model->GetPin(3)->FindSymbolPinIndex(part.get()), 3);
    EXPECT_EQ(part->FindMiniPinForModelPin(model->GetPin(3)), part->MiniPins().GetElementAs(3));
    EXPECT_EQ(part->FindMiniPinForSymbolPin(part->GetSymbol()->GetPin(1), 0),
              part->MiniPins().GetElementAs(3));
    EXPECT_EQ(part->FindMiniPinForSymbolPin(part->GetSymbol()->GetPin(1), 1), nullptr);
    EXPECT_EQ(part->GetMiniPinForIntPin(part->GetIntPin(1)), part->MiniPins().GetElementAs(1));
}

TEST(PartPins, RebuildPinsStartsFromEmptyLists) {
    ScriptedUi ui;
    auto part = MakePart(MakeSymbolNamed({"A", "B"}), MakeModelNamed({"A", "B"}));
    // A stray pin in the second group must vanish in the rebuild. The bindings checked below would
    // also show leftovers in the first group, as extra entries.
    part->GetExtPins()->Group(1).Add(new CExtPin);
    part->RebuildPins();
    EXPECT_EQ(part->GetExtPins()->Group(1).GetSize(), 0);
    EXPECT_EQ(IntPinBindings(*part), (Bindings{{0, 1}, {1, 1}}));
}

// The call gets sizes for the pin groups and makes the entries itself, without a symbol or model.
// The first groups are filled with blank pins that refer to the same position in the other list,
// such as external pin 1 to internal pin 1. The second external group gets its size but holds a
// null slot, so its readers must expect null.
TEST(PartPins, PinListStateWithoutRebuildFillsBlankPins) {
    CPart part;
    part.SetPinListStateNoRebuild(3, 0, 2, 1);
    EXPECT_EQ(part.GetIntPins()->Group(0).GetSize(), 3);
    EXPECT_EQ(part.GetIntPins()->Group(0).GetSizeMark(), 3);
    EXPECT_EQ(part.GetExtPins()->Group(1).GetSize(), 1);
    EXPECT_EQ(part.GetExtPins()->Group(1).GetAt(0), nullptr);
    EXPECT_EQ(part.GetIntPin(2)->extPinIndex, 2);
    EXPECT_EQ(part.GetExtPin(1)->width, 1);
    EXPECT_EQ(part.GetExtPin(1)->firstIntPin, 1);
}

}  // namespace
