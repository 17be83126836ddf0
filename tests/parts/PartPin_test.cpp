// The pin records of a placed part: the two record kinds, section names,
// building one record list from the other and the electrical pin types.
#include "parts/PartPin.h"

#include <gtest/gtest.h>

#include "parts/PinGroups.h"
#include "parts_support.h"
#include "platform/ScriptedUi.h"

namespace {

// The table is checked in both directions, so each listed number and name must map onto each
// other. Counting goes on past one letter: 0 to 25 are A to Z, and two letters start at 26 with
// AA. The 26 single letters and 676 pairs make 702 names, so 701 is ZZ. The common group stands
// outside the count as -1.
TEST(PinGroups, LettersAndIndexesRoundTrip) {
    const std::pair<int, const char*> cases[] = {
        {-1, "COM"}, {0, "A"},   {25, "Z"},  {26, "AA"},
        {27, "AB"},  {51, "AZ"}, {52, "BA"}, {701, "ZZ"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_EQ(PinGroupLetters(number), name) << number;
        EXPECT_EQ(PinGroupIndex(name), number) << name;
    }
    // Stands apart from the table because it holds one way only: an empty name gives -1, but -1
    // turns back into "COM".
    EXPECT_EQ(PinGroupIndex(""), -1);
}

// "IN" and "Input" share code 3, and "OUT" and "output" share code 4. An empty text and the
// unknown "SUPPLY" both give 2, the code of "PAS", so a caller can't tell an unknown type from a
// passive pin by its code.
TEST(PartPinRecord, TypeCodesFollowTheTypeTextIgnoringCase) {
    const std::pair<const char*, int> cases[] = {
        {"PWR+", 0},   {"pwr-", 1}, {"PAS", 2},  {"IN", 3}, {"Input", 3},  {"OUT", 4},
        {"output", 4}, {"IO", 5},   {"TRI", 6},  {"OC", 7}, {"HIZ", 8},    {"RES", 9},
        {"VCC", 10},   {"Vdd", 11}, {"GND", 12}, {"", 2},   {"SUPPLY", 2},
    };
    for (const auto& [text, code] : cases) {
        CMiniPartPin record;
        record.electricalType = text;
        EXPECT_EQ(record.GetPinTypeCode(), code) << text;
    }
}

// Takes one pin from the part pin kind to the mini kind and back, to show what survives. The group
// text shrinks to the common flag on the way, so the exact spelling of the group can't come back.
TEST(PartPinRecord, KindsCarryTheSharedFieldsAndTheCommonGroup) {
    CPartPin partPin;
    partPin.pinName = "VCC";
    partPin.modelPinName = "vdd";
    partPin.symbolPinName = "VCC";
    partPin.modelPinPosition = 3;
    partPin.modelPinId = 11;
    partPin.symbolPinId = 12;
    partPin.electricalType = "PWR+";
    partPin.bitNumber = 2;
    partPin.active = 1;
    partPin.packagePins = "14";
    partPin.group = "common";

    const CMiniPartPin record(partPin);
    EXPECT_EQ(record.pinName, "VCC");
    EXPECT_EQ(record.modelPinName, "vdd");
    EXPECT_EQ(record.modelPinPosition, 3);
    EXPECT_EQ(record.modelPinId, 11);
    EXPECT_EQ(record.symbolPinId, 12);
    EXPECT_EQ(record.bitNumber, 2);
    EXPECT_EQ(record.common, 1);

    // The way back builds the group from the flag: "common" became 1 and now reads "COM". The
    // package pins "14" are lost, as the mini record doesn't bring them back, while the electrical
    // type passes through both conversions.
    const CPartPin back(record);
    EXPECT_EQ(back.group, "COM");
    EXPECT_EQ(back.packagePins, "");
    EXPECT_EQ(back.electricalType, "PWR+");

    // CopyFields takes over less than the converting constructor does. The pin name arrives, but
    // the model and symbol pin names stay empty although the source has both, and the target keeps
    // its own spare text.
    CMiniPartPin fresh;
    fresh.spareText = "kept";
    fresh.CopyFields(record);
    EXPECT_EQ(fresh.pinName, "VCC");
    EXPECT_EQ(fresh.modelPinName, "");
    EXPECT_EQ(fresh.symbolPinName, "");
    EXPECT_EQ(fresh.spareText, "kept");
}

// A template's part pins: two sections and the common pins under "COMMON".
void AddTemplatePin(CMyObArray& list, const std::string& group, const std::string& name,
                    const std::string& modelPin) {
    // The list holds the new pin by pointer; the test lets go of it later through ReleaseAll on
    // the list.
    auto* pin = new CPartPin;
    pin->group = group;
    pin->pinName = pin->symbolPinName = name;
    pin->modelPinName = modelPin;
    list.Add(pin);
}

// Of six template pins four remain, in their old order. " A " counts as section A despite its
// spaces, "COMMON" sets the common flag, and pin 7 with an empty group is kept as an ordinary pin.
// Pin 3 goes because it belongs to section B, and the NC pin, which has no model pin name, is left
// out too.
TEST(PartPinRecords, TemplateFilterKeepsTheFirstSectionAndTheCommonPins) {
    CMyObArray templatePins;
    AddTemplatePin(templatePins, "A", "1", "in1");
    AddTemplatePin(templatePins, " A ", "2", "out1");
    AddTemplatePin(templatePins, "B", "3", "in1");
    AddTemplatePin(templatePins, "COMMON", "14", "vcc");
    AddTemplatePin(templatePins, "", "7", "gnd");
    AddTemplatePin(templatePins, "A", "NC", "");

    CPart part;
    part.BuildMiniPinsFromTemplate(templatePins);
    std::vector<std::pair<std::string, int>> got;
    for (CElementInList* e : part.MiniPins()) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        got.emplace_back(record->pinName, record->common);
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<std::string, int>>{{"1", 0}, {"2", 0}, {"14", 1}, {"7", 0}}));
    templatePins.ReleaseAll();
}

// Three usable records times three sections give nine part pins. The common pin comes after the
// ordinary pins of each section and keeps the group "COM" each time, and the record without a
// symbol pin name yields no part pin.
TEST(PartPinRecords, ThreeSectionsRepeatTheCommonPinInEach) {
    CPart part;
    part.m_partsPerPackage = 3;
    CMyObArray records;
    for (const auto& [name, common] :
         std::vector<std::pair<std::string, int>>{{"IN", 0}, {"OUT", 0}, {"VCC", 1}, {"", 0}}) {
        auto* record = new CMiniPartPin;
        record->symbolPinName = name;
        record->common = static_cast<uint8_t>(common);
        records.Add(record);
    }
    part.SetMiniPartPins(records);
    records.ReleaseAll();

    part.BuildPartPins();
    std::vector<std::string> groups;
    for (CElementInList* e : part.PartPins()) {
        groups.push_back(static_cast<const CPartPin*>(e)->group + ":" +
                         static_cast<const CPartPin*>(e)->symbolPinName);
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"A:IN", "A:OUT", "COM:VCC", "B:IN", "B:OUT",
                                                "COM:VCC", "C:IN", "C:OUT", "COM:VCC"}));

    // Part pins read back as the first section's pins and the common ones.
    for (CElementInList* e : part.PartPins()) static_cast<CPartPin*>(e)->modelPinName = "m";
    part.BuildMiniPinsFromPartPins();
    // Only a lower bound is checked, because VCC occurs three times among the part pins. The two
    // pins of section A must come first; after them one or more common records may follow, as long
    // as each is VCC.
    ASSERT_GE(part.MiniPins().GetSize(), 3);
    EXPECT_EQ(part.MiniPins().GetElementAs(0)->symbolPinName, "IN");
    EXPECT_EQ(part.MiniPins().GetElementAs(1)->symbolPinName, "OUT");
    for (int k = 2; k < part.MiniPins().GetSize(); ++k) {
        EXPECT_EQ(part.MiniPins().GetElementAs(k)->common, 1);
        EXPECT_EQ(part.MiniPins().GetElementAs(k)->symbolPinName, "VCC");
    }
    // A record made by the read-back points to the part that holds it.
    EXPECT_EQ(part.MiniPins().GetElementAs(0)->owner, &part);
}

// The section count is left as the constructor set it. BuildPartPins must settle it at 1, so the
// single record gives one part pin in group A.
TEST(PartPinRecords, NoSectionsCountsAsOne) {
    CPart part;
    CMyObArray records;
    auto* record = new CMiniPartPin;
    record->symbolPinName = "1";
    records.Add(record);
    part.SetMiniPartPins(records);
    records.ReleaseAll();
    part.BuildPartPins();
    EXPECT_EQ(part.m_partsPerPackage, 1);
    ASSERT_EQ(part.PartPins().GetSize(), 1);
    EXPECT_EQ(part.PartPins().GetElementAs(0)->group, "A");
}

// A null slot is copied as null and not skipped, so the index of a record in the part equals its
// index in the given list: "C" stays at 2.
TEST(PartPinRecords, SetMiniPartPinsCopiesAndKeepsNullSlots) {
    CMyObArray given;
    auto* first = new CMiniPartPin;
    first->pinName = "A";
    given.Add(first);
    given.Add(nullptr);
    auto* third = new CMiniPartPin;
    third->pinName = "C";
    given.Add(third);

    CPart part;
    part.SetMiniPartPins(given);
    ASSERT_EQ(part.MiniPins().GetSize(), 3);
    // A different pointer with a reference count of 1 shows that the part holds its own copy,
    // which is why the given list can be released afterwards.
    EXPECT_NE(part.MiniPins().GetElementAs(0), first);
    EXPECT_EQ(part.MiniPins().GetElementAs(0)->pinName, "A");
    EXPECT_EQ(part.MiniPins().GetElementAs(0)->GetRefCount(), 1);
    EXPECT_EQ(part.MiniPins().GetElementAs(1), nullptr);
    EXPECT_EQ(part.MiniPins().GetElementAs(2)->pinName, "C");
    given.ReleaseAll();
}

// One row for AssignPinTypes: the three flags go to the model, the direction to its single pin,
// and the preset is the type the record has before the call.
struct PinTypeCase {
    const char* label;
    bool digital;
    bool reversed;
    bool kind2;
    std::string pinName;
    int32_t direction;
    std::string preset;
    std::string expected;
};

// An analog model goes by the pin name, ignoring case, and gives "PAS" to other names. A digital
// model goes by direction, but a supply name wins: "vcc" as an input becomes "VCC". Reversing
// swaps IN and OUT. The kind2 flag gives the digital results without the digital flag. A type
// already set is kept, so "+V" with the preset "IN" doesn't become "PWR+".
TEST(PartPinRecords, AssignPinTypesByDomainDirectionAndName) {
    const PinTypeCase cases[] = {
        {"analog +V", false, false, false, "+V", kDirectionNone, "", "PWR+"},
        {"analog VS-", false, false, false, "vs-", kDirectionNone, "", "PWR-"},
        {"analog GND", false, false, false, "gnd", kDirectionNone, "", "GND"},
        {"analog other", false, false, false, "OUT1", kDirectionOutput, "", "PAS"},
        {"kept type", false, false, false, "+V", kDirectionNone, "IN", "IN"},
        {"digital input", true, false, false, "A", kDirectionInput, "", "IN"},
        {"digital output", true, false, false, "Y", kDirectionOutput, "", "OUT"},
        {"digital both", true, false, false, "D", kDirectionBidirectional, "", "IO"},
        {"digital supply", true, false, false, "vcc", kDirectionInput, "", "VCC"},
        {"digital none", true, false, false, "X", kDirectionNone, "", ""},
        {"reversed input", true, true, false, "A", kDirectionInput, "", "OUT"},
        {"reversed output", true, true, false, "Y", kDirectionOutput, "", "IN"},
        {"code model input", false, false, true, "A", kDirectionInput, "", "IN"},
        {"code model output", false, false, true, "Y", kDirectionOutput, "", "OUT"},
        {"code model supply", false, false, true, "GND", kDirectionOutput, "", "GND"},
        {"code model none", false, false, true, "Z", kDirectionNone, "", ""},
    };
    for (const PinTypeCase& c : cases) {
        TestModel* model = MakeModel({{"m", "m", 1, c.direction}});
        model->digital = c.digital;
        model->reversed = c.reversed;
        model->xrezerKind2 = c.kind2;
        auto part = MakePart(nullptr, model);
        CMyObArray records;
        auto* record = new CMiniPartPin;
        record->pinName = c.pinName;
        // Equals the name of the model pin built above, which ties the record to the pin that has
        // the direction.
        record->modelPinName = "m";
        record->electricalType = c.preset;
        records.Add(record);
        part->SetMiniPartPins(records);
        records.ReleaseAll();
        part->AssignPinTypes();
        EXPECT_EQ(part->MiniPins().GetElementAs(0)->electricalType, c.expected) << c.label;
    }
}

// A name of a single space counts as empty and is replaced by "S", while "own" stays although its
// record has a symbol pin name as well.
TEST(PartPinRecords, EmptyPinNamesTakeTheSymbolPinName) {
    CPart part;
    CMyObArray records;
    for (const char* name : {" ", "own"}) {
        auto* record = new CMiniPartPin;
        record->pinName = name;
        record->symbolPinName = "S";
        records.Add(record);
    }
    part.SetMiniPartPins(records);
    records.ReleaseAll();
    part.FillEmptyPinNames();
    EXPECT_EQ(part.MiniPins().GetElementAs(0)->pinName, "S");
    EXPECT_EQ(part.MiniPins().GetElementAs(1)->pinName, "own");
}

TEST(PartPinRecords, RebuildAfterTheModelLostAPin) {
    ScriptedUi ui;
    TestModel* model = MakeModelNamed({"A", "B", "C"});
    auto part = MakePart(MakeSymbolNamed({"A", "B", "C"}), model);
    ASSERT_EQ(part->MiniPins().GetSize(), 3);
    // Set by hand, so that its presence after the rebuild proves that old records are carried over
    // and not simply made anew.
    part->MiniPins().GetElementAs(1)->pinName = "kept name";

    // The model loses its last pin; the records follow the model.
    std::vector<CBehPin*> keep{model->GetPin(0)->Clone(), model->GetPin(1)->Clone()};
    // The two pins to keep were cloned beforehand because this call drops the model's own pins.
    model->ReleasePins();
    model->AdoptPins(keep);
    part->RebuildMiniPartPins();

    std::vector<std::string> names;
    for (CElementInList* e : part->MiniPins()) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        names.push_back(record->modelPinName + "/" + record->symbolPinName + "/" + record->pinName);
    }
    // The symbol still has its pin C, but without a model pin it gets no record. The name set by
    // hand on B survives.
    EXPECT_EQ(names, (std::vector<std::string>{"A/A/", "B/B/kept name"}));
    EXPECT_TRUE(ui.Texts().empty());
}

// The third value of the EN pin, 0, makes it inactive. Its record must outlast the rebuild with an
// empty symbol pin name, even though the symbol has only A.
TEST(PartPinRecords, RebuildKeepsAnInactivePinWithoutASymbolPin) {
    ScriptedUi ui;
    TestModel* model = MakeModel({{"A", "A"}, {"EN", "EN", 0}});
    auto part = MakePart(MakeSymbolNamed({"A"}), model);
    part->RebuildMiniPartPins();
    ASSERT_EQ(part->MiniPins().GetSize(), 2);
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->modelPinName, "EN");
    EXPECT_EQ(part->MiniPins().GetElementAs(1)->symbolPinName, "");
}

}  // namespace
