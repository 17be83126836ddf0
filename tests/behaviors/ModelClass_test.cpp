#include "behaviors/ModelClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "behaviors/ParmDefn.h"

TEST(ModelClassToGroup, EveryCode) {
    for (int code = -2; code <= 80; ++code) {
        SCOPED_TRACE(code);
        int expected = 0;
        if (code == 1) expected = 11;
        if (code == 28 || (code >= 44 && code <= 53)) expected = 3;
        if (code == 35) expected = 2;
        if (code == 36 || code == 55) expected = 7;
        if (code == 54) expected = 4;
        if (code == 57) expected = 10;
        if (code == 59) expected = 12;
        if (code >= 60 && code <= 62) expected = 13;
        EXPECT_EQ(ModelClassToGroup(static_cast<ModelClass>(code)), expected);
    }
    // The non-linear conductor is a primitive by its code.
    EXPECT_EQ(ModelClassToGroup(64), kGroupPrimitive);
}

TEST(FindSettableParamIndex, CountsSettableRowsThatAreNoAliases) {
    const ParamRow rows[] = {
        {"i", 6, kParamCanBeAsked | kParamReal, "ask only"},
        {"a", 1, kParamSettable | kParamReal, ""},
        {"alias", 1, kParamSettable | kParamRedundant | kParamReal, ""},
        {"b", 2, kParamSettable | kParamCanBeAsked | kParamFlag, ""},
        {"p", 7, kParamCanBeAsked | kParamReal, ""},
        {"c", 3, kParamSettable | kParamReal, ""},
    };
    struct Case {
        int n;
        int expected;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 3}, Case{2, 5}, Case{3, -1}, Case{99, -1}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(FindSettableParamIndex(c.n, rows, 6), c.expected);
    }
    EXPECT_EQ(FindSettableParamIndex(0, rows, 0), -1);
    EXPECT_EQ(FindSettableParamIndex(0, nullptr, 6), -1);
}

TEST(FindSettableParmDefnIndex, SameRuleOverDefinitions) {
    const uint32_t flags[] = {0x1004, 0x2004, 0x12004, 0x3001, 0x2004};
    std::vector<std::unique_ptr<CParmDefn>> owned;
    std::vector<const CParmDefn*> defns;
    for (uint32_t f : flags) {
        owned.push_back(std::make_unique<CParmDefn>());
        owned.back()->m_flags = f;
        defns.push_back(owned.back().get());
    }
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), 5), 1);
    EXPECT_EQ(FindSettableParmDefnIndex(1, defns.data(), 5), 3);
    EXPECT_EQ(FindSettableParmDefnIndex(2, defns.data(), 5), 4);
    EXPECT_EQ(FindSettableParmDefnIndex(3, defns.data(), 5), -1);
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), 0), -1);
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), -3), -1);
}

TEST(DevInfo, SettableRowsOfThePassivesAtTheirIndexes) {
    struct Row {
        int index;
        const char* keyword;
        int id;
        const char* unit;
        const char* defaultText;
    };
    struct Device {
        const char* name;
        const char* description;
        std::vector<const char*> terminals;
        int rowCount;
        std::vector<Row> settable;
    };
    const Device devices[] = {
        {"Resistor",
         "Simple linear resistor",
         {"R+", "R-"},
         12,
         {{0, "resistance", 1, "OHM", "1K"},
          {1, "temp", 8, "Deg C", "27"},
          {2, "l", 3, "M", ""},
          {3, "w", 2, "M", ""}}},
        {"Capacitor",
         "Fixed capacitor",
         {"C+", "C-"},
         12,
         {{0, "capacitance", 1, "Farad", "1m"},
          {1, "ic", 2, "V", ""},
          {2, "w", 3, "m", ""},
          {3, "l", 4, "m", ""}}},
        {"Inductor",
         "Inductors",
         {"L+", "L-"},
         14,
         {{0, "inductance", 1, "H", ""}, {1, "ic", 2, "A", ""}}},
        {"Mos",
         "MOSfet model",
         {"Drain", "Gate", "Source", "Bulk"},
         77,
         {{0, "l", 2, "m", ""},
          {1, "w", 1, "m", ""},
          {2, "ad", 4, "m^2", ""},
          {3, "as", 3, "m^2", ""},
          {4, "pd", 6, "m", "0"},
          {5, "ps", 5, "m", "0"},
          {17, "nrd", 8, "", "1"},
          {18, "nrs", 7, "", "1"},
          {19, "off", 9, "", ""},
          {20, "icvds", 12, "V", ""},
          {21, "icvgs", 13, "V", ""},
          {22, "icvbs", 11, "V", ""},
          {23, "temp", 77, "Deg C", ""},
          {24, "ic", 10, "", ""}}},
        {"PortN",
         "Fixed PortN",
         {"InPos", "InNeg", "OutPos", "OutNeg"},
         6,
         {{2, "resistance", 4, "OHM", "50"},
          {3, "freq_units", 5, "Hz", "Hz"},
          {4, "mag", 6, "", "T"},
          {5, "DB", 7, "", "f"}}},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        const DevInfo* info = FindDevInfoByName(d.name);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->description, d.description);
        ASSERT_EQ(info->terminalNames.size(), d.terminals.size());
        for (size_t i = 0; i < d.terminals.size(); ++i)
            EXPECT_STREQ(info->terminalNames[i], d.terminals[i]);
        EXPECT_EQ(info->InstanceRowCount(), d.rowCount);
        for (size_t n = 0; n < d.settable.size(); ++n) {
            const Row& r = d.settable[n];
            SCOPED_TRACE(r.keyword);
            EXPECT_EQ(info->SettableRowIndex(static_cast<int>(n)), r.index);
            const ParamRow& row = info->instanceRows[static_cast<size_t>(r.index)];
            EXPECT_STREQ(row.keyword, r.keyword);
            EXPECT_EQ(row.id, r.id);
            const UnitRow* units = info->UnitsOf(r.index);
            EXPECT_STREQ(units != nullptr ? units->unit : "", r.unit);
            EXPECT_STREQ(units != nullptr ? units->defaultText : "", r.defaultText);
        }
        EXPECT_EQ(info->SettableRowIndex(static_cast<int>(d.settable.size())), -1);
    }
    // Rows without a descriptor's keyword are ask-only, never settable.
    const DevInfo* nl = FindDevInfoByName("conductor (nl)");
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->InstanceRowCount(), 0);
    EXPECT_EQ(FindDevInfoByName("no such device"), nullptr);
}

TEST(DevInfo, DefaultDeviceFlagsAndModelRowCounts) {
    struct Case {
        const char* name;
        uint32_t flags;
        int modelRows;
    };
    const Case cases[] = {{"VCCS", 1, 0}, {"VCVS", 1, 0},  {"CCVS", 1, 0},    {"CCCS", 0, 0},
                          {"BJT", 1, 62}, {"JFET", 1, 20}, {"BSIM4", 1, 614}, {"B3SOI", 1, 518},
                          {"MES", 0, 22}, {"URC", 0, 6},   {"Switch", 0, 7},  {"Mos", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DevInfo* info = FindDevInfoByName(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->flags, c.flags);
        EXPECT_EQ(info->modelRowCount, c.modelRows);
    }
}
