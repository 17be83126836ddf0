/*
 * Checks the registered table of digital device types and the lookups over it: from id to entry or
 * name, from name to id, and from either to a model family. The lookups depend on registration,
 * which the fixture runs before each test. Several names may share one id, so going from a name to
 * its id and back can end at a different name. The last test walks the table itself for duplicate
 * names and for the pin lists.
 */
#include "digital/DigitalTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class DigitalTypes : public ::testing::Test {
protected:
    void SetUp() override { RegisterDigitalTypes(); }
};

// BusIn and BusOut share id 1. Both names must keep finding the id, but the id answers with BusOut
// alone, as the later entry replaces the earlier one in the lookup by id.
TEST_F(DigitalTypes, SharedIdsAnswerWithTheEntryRegisteredLast) {
    ASSERT_NE(LookupDigitalType(1), nullptr);
    EXPECT_EQ(LookupDigitalType(1)->name, "BusOut");
    EXPECT_EQ(LookupDigitalType(134)->name, "Hex Flip Flop 74378");
    EXPECT_EQ(TypeIdOfName("BusIn"), 1);
    EXPECT_EQ(TypeIdOfName("Octal Flip Flop 74377"), 134);
}

TEST_F(DigitalTypes, NamesAreCaseSensitive) {
    EXPECT_EQ(TypeIdOfName("input"), -1);
    EXPECT_EQ(TypeIdOfName("Input"), 15);
    EXPECT_EQ(TypeNameOfId(58), "Nand 7400");
    // The two directions fail differently: an unknown name gives -1, an id without a name gives an
    // empty string.
    EXPECT_EQ(TypeNameOfId(14), "");
    EXPECT_EQ(TypeNameOfId(-1), "");
}

TEST_F(DigitalTypes, RegisteringAgainChangesNothing) {
    RegisterDigitalTypes();
    EXPECT_EQ(LookupDigitalType(1)->name, "BusOut");
    EXPECT_EQ(TypeIdOfName("Nand3"), 67);
}

TEST_F(DigitalTypes, ClassFamilies) {
    struct Case {
        int id;
        int family;
    };
    const Case cases[] = {{0, 5},   {500, 5}, {7, 4},   {8, 4},   {108, 4}, {125, 4}, {2, 6},
                          {4, 6},   {24, 6},  {91, 6},  {120, 6}, {134, 6}, {167, 6}, {58, 5},
                          {103, 5}, {132, 5}, {147, 5}, {1, 5},   {-1, 5}};
    // Family 5 is also the answer for ids outside the table, such as -1. Since an unknown name has
    // the id -1, it ends in family 5 as well.
    for (const Case& k : cases) EXPECT_EQ(ModelClassOfType(k.id), k.family) << k.id;
    EXPECT_EQ(ModelClassOfTypeName("No Such Type"), 5);
    EXPECT_EQ(ModelClassOfTypeName("DFF 7474"), 6);
    EXPECT_EQ(ModelClassOfTypeName("Pullup"), 4);
}

TEST_F(DigitalTypes, TheBuiltInTable) {
    const auto& table = BuiltInDigitalTypes();
    EXPECT_EQ(table.size(), 138u);
    std::set<std::string> names;
    for (const DigitalTypeEntry& entry : table) {
        // insert reports false in second when the name is already there. Ids may repeat in this
        // table, names may not, because a name has to lead to one id.
        EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
        std::set<std::string> pins(entry.pinNames.begin(), entry.pinNames.end());
        EXPECT_EQ(pins.size(), entry.pinNames.size()) << "a pin name twice in " << entry.name;
    }
    struct Case {
        int id;
        size_t pins;
        const char* first;
        const char* last;
    };
    // The runs written in shorthand, spelled out.
    const Case cases[] = {{3, 14, "G", "Y4"},       {9, 18, "S0", "F3"},   {29, 14, "A1", "C4"},
                          {33, 18, "G", "B8"},      {41, 22, "G", "B8"},   {51, 22, "S0", "F3"},
                          {92, 12, "A1", "Y2"},     {110, 8, "A1", "C1"},  {152, 7, "N2", "Y2"},
                          {154, 14, "WS", "QD"},    {161, 14, "A1", "Y4"}, {50, 41, "A0", "Out31"},
                          {10, 0, nullptr, nullptr}};
    for (const Case& k : cases) {
        const DigitalTypeEntry* entry = LookupDigitalType(k.id);
        ASSERT_NE(entry, nullptr) << k.id;
        ASSERT_EQ(entry->pinNames.size(), k.pins) << entry->name;
        // Id 10 is an entry with no pins at all; front and back must not be called on its empty
        // list.
        if (k.pins == 0) continue;
        EXPECT_EQ(entry->pinNames.front(), k.first) << entry->name;
        EXPECT_EQ(entry->pinNames.back(), k.last) << entry->name;
    }
    // Elements 2 to 5, as the end of the range is not included: the inputs run in pairs by
    // channel, not all A pins first.
    const auto& quadMux = LookupDigitalType(3)->pinNames;
    EXPECT_EQ((std::vector<std::string>(quadMux.begin() + 2, quadMux.begin() + 6)),
              (std::vector<std::string>{"A1", "B1", "A2", "B2"}));
    // The numbering in this entry is uneven, with no B1 after A1 and no B4 after A4, so its pins
    // are compared one by one.
    const auto& elements = LookupDigitalType(161)->pinNames;
    EXPECT_EQ((std::vector<std::string>(elements.begin(), elements.begin() + 8)),
              (std::vector<std::string>{"A1", "A2", "B2", "A3", "B3", "A4", "W1", "Y1"}));
}

}  // namespace
