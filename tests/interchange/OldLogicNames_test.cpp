// The names a record of the older logic simulator is tried as, in order.
#include "interchange/OldLogicNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/OldLogicRecords.h"

namespace old_logic_names_test {

// Turns one record into the list of part names to try for it and compares that list with what each
// test expects. Names builds fresh maps, fills a record and flattens the tries from OldRecordNames
// into strings, adding " !" where a try carries the messages flag, so that name, order and flag
// are checked in one comparison. The converter test calls ConverterNames directly and needs no
// maps.
std::vector<std::string> Names(uint8_t type, uint8_t family, const std::string& label = "",
                               int extA = 2, int extB = 1, int orientation = 0) {
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    OldDeviceRecord r;
    r.type = type;
    r.family = family;
    r.secondLabel = label;
    r.extPinsA = static_cast<int16_t>(extA);
    r.extPinsB = static_cast<int16_t>(extB);
    r.orientation = static_cast<int16_t>(orientation);
    std::vector<std::string> out;
    for (const OldNameTry& t : OldRecordNames(r, maps))
        out.push_back(t.name + (t.messages ? " !" : ""));
    return out;
}

using Names_ = std::vector<std::string>;

// Seventeen tries: nine under the LS key, four under the standard key, then the first four LS
// names again. The repeats are expected, so a lookup that dropped duplicates would fail here.
TEST(OldLogicNames, AnLsGateTriesItsFamilyThenTheStandardOneThenLsAgain) {
    EXPECT_EQ(Names(58, 1),
              (Names_{"74LS00", "74LS00_D", "74LS00N_D", "74LS00D_D", "74LS00FK_D", "74LS00J_D",
                      "74LS00W_D", "74LS00DW_D", "74LS00P_D", "7400", "7400_D", "7400N_D",
                      "7400D_D", "74LS00", "74LS00_D", "74LS00N_D", "74LS00D_D"}));
}

TEST(OldLogicNames, FamiliesWithoutEntriesStartAtTheStandardFamily) {
    const Names_ hct = Names(58, 4);
    const Names_ f = Names(58, 6);
    ASSERT_FALSE(hct.empty());
    EXPECT_EQ(hct.front(), "7400");
    EXPECT_EQ(f, hct);
    // A standard record goes through the standard key twice.
    const Names_ standard = Names(58, 0);
    EXPECT_EQ(standard.front(), "7400");
    EXPECT_EQ(std::count(standard.begin(), standard.end(), "7400"), 2);
    // The other family's key comes last.
    EXPECT_EQ(Names(61, 7).back(), "7404_D");
}

TEST(OldLogicNames, FixedNamesComeFirst) {
    struct Case {
        uint8_t type;
        std::string label;
        Names_ first;
    } cases[] = {
        {8, "Gnd", {"Ground Digital !"}},
        {8, "Vcc", {"Vcc !"}},
        {126, "", {"Keypad With Hold", "Keypad !"}},
        {7, "", {"Clock !"}},
        {16, "", {"Output_Port !"}},
        {108, "", {"marker !"}},
        {15, "", {"Input !"}},
        {122, "", {"ROM4K !"}},
    };
    for (const Case& c : cases) {
        const Names_ names = Names(c.type, 7, c.label);
        // A list shorter than the expected prefix would put the end iterator below past the end of
        // the vector, so the size is asserted first.
        ASSERT_GE(names.size(), c.first.size()) << int(c.type);
        EXPECT_EQ(Names_(names.begin(), names.begin() + static_cast<long>(c.first.size())), c.first)
            << int(c.type);
    }
    EXPECT_TRUE(Names(14, 7).empty());
    EXPECT_TRUE(Names(97, 7).empty());
}

TEST(OldLogicNames, AnEmptyRowEndsInAReportedUnderscoreD) {
    const Names_ names = Names(18, 7);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "");
    // The suffix is appended even to the empty base name, which leaves just _D. Its place in the
    // list is left open.
    EXPECT_NE(std::find(names.begin(), names.end(), "_D !"), names.end());
}

// Orientation decides which side is which: 1 and 2 pins at orientation 0 give Splitter 1-to-2, but
// at 2 the sides swap and give Combiner 2-to-1. Orientation 4 keeps the sides as 0 does, and 6
// swaps them. Two and two at orientation 1 become 3-to-1, while three and three at 0 yield no
// name.
TEST(OldLogicNames, ConvertersAreCombinersOrSplittersByTheirPins) {
    struct Case {
        int a, b, orientation;
        Names_ names;
    } cases[] = {
        {2, 1, 0, {"Combiner 2-to-1", "Bus_In_2"}},  {1, 2, 0, {"Splitter 1-to-2", "Bus_Out_2"}},
        {1, 2, 2, {"Combiner 2-to-1", "Bus_In_2"}},  {2, 1, 6, {"Splitter 1-to-2", "Bus_Out_2"}},
        {4, 1, 4, {"Combiner 4-to-1", "Bus_In_4"}},  {8, 1, 0, {"Combiner 8-to-1", "Bus_In_8"}},
        {1, 3, 0, {"Splitter 1-to-3", "Bus_Out_3"}}, {3, 3, 0, {}},
        {2, 2, 1, {"Combiner 3-to-1", "Bus_In_3"}},
    };
    for (const Case& c : cases) {
        OldDeviceRecord r;
        r.type = 96;
        r.extPinsA = static_cast<int16_t>(c.a);
        r.extPinsB = static_cast<int16_t>(c.b);
        r.orientation = static_cast<int16_t>(c.orientation);
        Names_ names;
        for (const OldNameTry& t : ConverterNames(r)) names.push_back(t.name);
        EXPECT_EQ(names, c.names) << c.a << " " << c.b << " " << c.orientation;
    }
    EXPECT_TRUE(RotatesConverterPins("Combiner 2-to-1"));
    EXPECT_TRUE(RotatesConverterPins("Bus_In_2"));
    EXPECT_FALSE(RotatesConverterPins("Splitter 1-to-2"));
}

}  // namespace old_logic_names_test
