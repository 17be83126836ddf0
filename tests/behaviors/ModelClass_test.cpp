/*
 * Checks the lookups that lead from a numeric model class code to its group, its device descriptor
 * and the parameter rows in it. FindModelClassEntry gives the entry of a code, and
 * FindDevInfoByName has to reach the same descriptor by name. A descriptor holds terminal names,
 * instance rows and a units table that runs beside the rows. Settable parameters are numbered by a
 * running count that skips other rows, and the tests turn that count into a row index before they
 * read a row. The expected tables are written out here, so a change to a descriptor needs the same
 * change in them.
 */
#include "behaviors/ModelClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParmDefn.h"

// Walks the codes from -2 to 80, past both ends of the named ones, so unknown codes are covered
// along with the gaps. The conditions do not overlap, so their order does not matter: 61 gives 13
// and 56 stays at 0.
TEST(ModelClassToGroup, EveryCode) {
    for (int code = -2; code <= 80; ++code) {
        SCOPED_TRACE(code);
        // 0 is the group of a code that no line below names. Code 64 is among these, and together
        // with the check after the loop this means that kGroupPrimitive has to be 0.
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

// The function finds the n-th row, counted from 0, that can be set and is not a second name for
// another row, and returns its place in the whole table.
TEST(FindSettableParamIndex, CountsSettableRowsThatAreNoAliases) {
    // Row 0 and row 4 can only be asked for, and row 2 is marked redundant, so the counted rows
    // are 1, 3 and 5. Being askable as well does not exclude row 3.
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
    // Counts 0, 1 and 2 reach a, b and c. Count 3 is the first past the end, and it gives -1 just
    // as the far larger 99 does.
    for (const Case& c : {Case{0, 1}, Case{1, 3}, Case{2, 5}, Case{3, -1}, Case{99, -1}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(FindSettableParamIndex(c.n, rows, 6), c.expected);
    }
    // A row count of 0 and a null table both give -1; the null table must not be read even though
    // the count says 6.
    EXPECT_EQ(FindSettableParamIndex(0, rows, 0), -1);
    EXPECT_EQ(FindSettableParamIndex(0, nullptr, 6), -1);
}

// The same counting over an array of pointers to definitions instead of table rows. An index from
// one function is meaningful in the other only if both skip the same kinds of entry.
TEST(FindSettableParmDefnIndex, SameRuleOverDefinitions) {
    // The 0x2000 bit makes an entry settable and 0x10000 marks it as an alias. Entry 0 lacks the
    // first and entry 2 has both, so counts 0, 1 and 2 land on entries 1, 3 and 4.
    const uint32_t flags[] = {0x1004, 0x2004, 0x12004, 0x3001, 0x2004};
    // owned keeps the definitions alive, while defns holds the plain pointers that the function
    // takes.
    std::vector<std::unique_ptr<CParmDefn>> owned;
    std::vector<const CParmDefn*> defns;
    for (uint32_t f : flags) {
        owned.push_back(std::make_unique<CParmDefn>());
        owned.back()->m_flags = f;
        // The pointer stays valid while owned grows, because the vector moves the unique_ptr and
        // not the definition it points to.
        defns.push_back(owned.back().get());
    }
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), 5), 1);
    EXPECT_EQ(FindSettableParmDefnIndex(1, defns.data(), 5), 3);
    EXPECT_EQ(FindSettableParmDefnIndex(2, defns.data(), 5), 4);
    EXPECT_EQ(FindSettableParmDefnIndex(3, defns.data(), 5), -1);
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), 0), -1);
    // A negative count is treated like an empty array.
    EXPECT_EQ(FindSettableParmDefnIndex(0, defns.data(), -3), -1);
}

// Samples the default flags and the number of model rows by descriptor name. Model rows are
// counted apart from instance rows: BJT has 62 of them here, while the table in the next test
// gives it 47 instance rows.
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
        // The lookup returns null for an unknown name, so the test stops here before it reads
        // through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->flags, c.flags);
        EXPECT_EQ(info->modelRowCount, c.modelRows);
    }
}

// Every descriptor as the device table gives it: name and description,
// terminals, the instance and model row counts, and each settable instance
// row at its binding index with keyword, id, unit and default.
TEST(DevInfo, EveryDescriptorAsTheDeviceTableGivesIt) {
    // One settable instance parameter as expected. Its position in the settable list is the
    // running count, while index is its place among all instance rows.
    struct Row {
        int index;
        const char* keyword;
        // Ids are not unique: "sine" and "sin" of the voltage source are separate settable rows
        // that share id 6.
        int id;
        const char* unit;
        const char* defaultText;
    };
    struct Device {
        ModelClass code;
        const char* name;
        const char* description;
        std::vector<const char*> terminals;
        // Counts all instance rows, including those that cannot be set, so it can exceed the
        // number of settable entries listed.
        int rowCount;
        int modelRowCount;
        std::vector<Row> settable;
    };
    // Shared by the four MOS codes 27, 31, 66 and 71. The index jumps from 5 to 17 because the
    // rows between are not counted as settable, so count 6 has to give index 17.
    const std::vector<Row> mosRows = {
        {0, "l", 2, "m", ""},          {1, "w", 1, "m", ""},       {2, "ad", 4, "m^2", ""},
        {3, "as", 3, "m^2", ""},       {4, "pd", 6, "m", "0"},     {5, "ps", 5, "m", "0"},
        {17, "nrd", 8, "", "1"},       {18, "nrs", 7, "", "1"},    {19, "off", 9, "", ""},
        {20, "icvds", 12, "V", ""},    {21, "icvgs", 13, "V", ""}, {22, "icvbs", 11, "V", ""},
        {23, "temp", 77, "Deg C", ""}, {24, "ic", 10, "", ""}};
    const std::vector<const char*> mosPins = {"Drain", "Gate", "Source", "Bulk"};
    // An empty settable list is a real expectation and not an omission, since the loop below also
    // checks that nothing follows the last listed row. The coupling, code 41, has no terminals at
    // all.
    const std::vector<Device> devices = {
        {2,
         "Vsource",
         "Independent magnitude source",
         {"V+", "V-"},
         21,
         0,
         {{0, "dc", 1, "", ""},
          {1, "acmag", 3, "", ""},
          {2, "ACPhase", 4, "", ""},
          {3, "pulse", 5, "", ""},
          {4, "sine", 6, "", ""},
          {5, "sin", 6, "", ""},
          {6, "exp", 7, "", ""},
          {7, "pwl", 8, "", ""},
          {8, "sffm", 9, "", ""},
          {16, "ac", 2, "", ""},
          {19, "distof1", 20, "", ""},
          {20, "distof2", 21, "", ""}}},
        {3, "GROUND", "Ground", {"Gnd"}, 0, 0, {}},
        {4,
         "Resistor",
         "Simple linear resistor",
         {"R+", "R-"},
         12,
         0,
         {{0, "resistance", 1, "OHM", "1K"},
          {1, "temp", 8, "Deg C", "27"},
          {2, "l", 3, "M", ""},
          {3, "w", 2, "M", ""}}},
        {5,
         "Capacitor",
         "Fixed capacitor",
         {"C+", "C-"},
         12,
         0,
         {{0, "capacitance", 1, "Farad", "1m"},
          {1, "ic", 2, "V", ""},
          {2, "w", 3, "m", ""},
          {3, "l", 4, "m", ""}}},
        {6,
         "Diode",
         "Junction Diode model",
         {"D+", "D-"},
         18,
         0,
         {{0, "off", 3, "", ""},
          {1, "temp", 11, "Deg C", "27"},
          {2, "ic", 2, "V", ""},
          {3, "area", 1, "m^2", ""}}},
        {7, "VOLTMETER", "VOLTMETER", {"M+", "M-"}, 1, 0, {{0, "value", 1, "", ""}}},
        {8, "AMMETER", "AMMETER", {"M+", "M-"}, 1, 0, {{0, "value", 1, "", ""}}},
        {9,
         "Isource",
         "Independent current source",
         {"I+", "I-"},
         22,
         0,
         {{0, "dc", 1, "", ""},
          {1, "acmag", 2, "", ""},
          {2, "acphase", 3, "", ""},
          {3, "pulse", 5, "", ""},
          {4, "sine", 6, "", ""},
          {5, "sin", 6, "", ""},
          {6, "exp", 7, "", ""},
          {7, "pwl", 8, "", ""},
          {8, "sffm", 9, "", ""},
          {18, "ac", 4, "", ""},
          {19, "c", 1, "", ""},
          {20, "distof1", 18, "", ""},
          {21, "distof2", 19, "", ""}}},
        {10,
         "Inductor",
         "Inductors",
         {"L+", "L-"},
         14,
         0,
         {{0, "inductance", 1, "H", ""}, {1, "ic", 2, "A", ""}}},
        {16,
         "MUTPAIR",
         "Mutual Inductor pair model",
         {"L1+", "L1-", "L2+", "L2-"},
         5,
         0,
         {{0, "inductance1", 11, "H", "1"},
          {1, "inductance2", 13, "H", "1"},
          {2, "ic1", 12, "A", "0"},
          {3, "ic2", 14, "A", "0"},
          {4, "k", 401, "", "1"}}},
        {17,
         "VCCS",
         "Voltage controlled current source",
         {"V+", "V-", "VC+", "VC-"},
         15,
         0,
         {{0, "gain", 1, "", ""}, {5, "ic", 2, "", ""}}},
        {18,
         "VCVS",
         "Voltage controlled voltage source",
         {"V+", "V-", "VC+", "VC-"},
         15,
         0,
         {{0, "gain", 1, "", ""}, {5, "ic", 7, "", ""}}},
        {19,
         "CCCS",
         "Current controlled current source",
         {"F+", "F-"},
         13,
         0,
         {{0, "gain", 1, "", ""}, {1, "control", 2, "", ""}}},
        {20,
         "CCVS",
         "Linear current controlled voltage source",
         {"H+", "H-"},
         13,
         0,
         {{0, "gain", 1, "", ""}, {1, "control", 2, "", ""}}},
        {26,
         "BJT",
         "Bipolar Junction Transistor",
         {"collector", "base", "emitter", "substrate"},
         47,
         62,
         {{0, "off", 2, "", ""},
          {1, "icvbe", 3, "", ""},
          {2, "icvce", 4, "", ""},
          {3, "area", 1, "", ""},
          {4, "ic", 5, "", ""},
          {46, "temp", 7, "Deg C", ""}}},
        {27, "Mos", "MOSfet model", mosPins, 77, 0, mosRows},
        {31, "Mos", "MOSfet model", mosPins, 77, 0, mosRows},
        {66, "Mos", "MOSfet model", mosPins, 77, 0, mosRows},
        {71, "Mos", "MOSfet model", mosPins, 77, 0, mosRows},
        {30,
         "JFET",
         "Junction Field effect transistor",
         {"Drain", "Gate", "Source"},
         26,
         20,
         {{0, "off", 5, "", ""},
          {1, "ic", 4, "", ""},
          {2, "area", 1, "", ""},
          {3, "ic-vds", 2, "V", ""},
          {4, "ic-vgs", 3, "V", ""},
          {5, "temp", 6, "deg C", "27"}}},
        {32,
         "MES",
         "GaAs MESFET model",
         {"Drain", "Gate", "Source"},
         24,
         22,
         {{1, "area", 1, "", ""}, {2, "icvds", 2, "V", ""}, {3, "icvgs", 3, "V", ""}}},
        {33,
         "Switch",
         "Ideal voltage controlled switch",
         {"S+", "S-"},
         9,
         7,
         {{0, "on", 1, "", ""},
          {1, "off", 2, "", ""},
          {4, "cont_p_node", 5, "", ""},
          {5, "cont_n_node", 6, "", ""},
          {8, "controller", 9, "", ""}}},
        {34,
         "CSwitch",
         "Current controlled ideal switch",
         {"W+", "W-"},
         7,
         0,
         {{0, "control", 1, "", ""}, {1, "on", 2, "", ""}, {2, "off", 3, "", ""}}},
        {37,
         "LTRA",
         "Lossy transmission line",
         {"P1+", "P1-", "P2+", "P2-"},
         5,
         0,
         {{0, "ic", 10, "", ""}}},
        {38,
         "Tranline",
         "Lossless transmission line",
         {"P1+", "P1-", "P2+", "P2-"},
         13,
         0,
         {{0, "z0", 1, "", ""},
          {2, "f", 4, "Hz", ""},
          {3, "td", 2, "sec", ""},
          {4, "nl", 3, "", ""},
          {5, "ic", 9, "", ""}}},
        {39,
         "ASRC",
         "Arbitrary Source ",
         {"src+", "src-"},
         6,
         0,
         {{0, "i", 2, "A", ""}, {1, "v", 1, "V", ""}}},
        {40,
         "URC",
         "Uniform R.C. line",
         {"P1", "P2", "Ref"},
         5,
         6,
         {{0, "l", 1, "m", ""}, {1, "n", 2, "", ""}}},
        // The coupling's values name the inductors it joins.
        {41,
         "mutual",
         "Mutual inductors",
         {},
         3,
         0,
         {{0, "k", 401, "", "1"}, {1, "inductor1", 402, "", ""}, {2, "inductor2", 403, "", ""}}},
        {43, "MARKER", "MARKER", {"M"}, 1, 0, {{0, "value", 1, "", ""}}},
        {58, "DIG_X_PROBE", "DIG_X_PROBE", {"In"}, 0, 0, {}},
        {59,
         "PortN",
         "Fixed PortN",
         {"InPos", "InNeg", "OutPos", "OutNeg"},
         6,
         0,
         {{2, "resistance", 4, "OHM", "50"},
          {3, "freq_units", 5, "Hz", "Hz"},
          {4, "mag", 6, "", "T"},
          {5, "DB", 7, "", "f"}}},
        {60, "Resistor (NL)", "Non-linear linear resistor", {"R+", "R-"}, 0, 0, {}},
        {61, "Capacitor (non-linear)", "Capacitors (non-linear)", {"C+", "C-"}, 0, 0, {}},
        {62, "Inductor (non-linear)", "Inductors (non-linear)", {"L+", "L-"}, 0, 0, {}},
        {64, "Conductor (NL)", "Non-linear linear conductor", {"R+", "R-"}, 0, 0, {}},
        {65, "Network Analyzer", "Network Analyzer", {"N1+", "N1-", "N2+", "N2-"}, 0, 0, {}},
        {72,
         "BSIM4",
         "Berkeley Short Channel IGFET Model-4",
         {"Drain", "Gate", "Source", "Bulk", "Charge"},
         65,
         614,
         {{0, "l", 2, "", ""},          {1, "w", 1, "", ""},          {2, "nf", 19, "", ""},
          {3, "min", 20, "", ""},       {4, "ad", 4, "", ""},         {5, "as", 3, "", ""},
          {6, "pd", 6, "", ""},         {7, "ps", 5, "", ""},         {8, "nrd", 8, "", ""},
          {9, "nrs", 7, "", ""},        {10, "off", 9, "", ""},       {11, "rbdb", 23, "", ""},
          {12, "rbsb", 24, "", ""},     {13, "rbpb", 25, "", ""},     {14, "rbps", 26, "", ""},
          {15, "rbpd", 27, "", ""},     {16, "trnqsmod", 14, "", ""}, {17, "acnqsmod", 22, "", ""},
          {18, "rbodymod", 15, "", ""}, {19, "rgatemod", 16, "", ""}, {20, "geomod", 17, "", ""},
          {21, "rgeomod", 18, "", ""},  {22, "ic", 10, "", ""}}},
        {73,
         "B3SOI",
         "Berkeley SOI MOSFET model version 2.0",
         {"Drain", "Gate", "Source", "Backgate", "Body", "Temp", "Charge"},
         35,
         518,
         {{0, "l", 2, "", ""},        {1, "w", 1, "", ""},        {2, "ad", 4, "", ""},
          {3, "as", 3, "", ""},       {4, "pd", 6, "", ""},       {5, "ps", 5, "", ""},
          {6, "nrd", 8, "", ""},      {7, "nrs", 7, "", ""},      {8, "off", 9, "", ""},
          {9, "ic", 19, "", ""},      {21, "bjtoff", 15, "", ""}, {22, "debug", 21, "", ""},
          {23, "rth0", 16, "", ""},   {24, "cth0", 17, "", ""},   {25, "nrb", 18, "", ""},
          {26, "frbody", 30, "", ""}, {27, "nbc", 22, "", ""},    {28, "nseg", 23, "", ""},
          {29, "pdbcp", 24, "", ""},  {30, "psbcp", 25, "", ""},  {31, "agbcp", 26, "", ""},
          {32, "aebcp", 27, "", ""},  {33, "vbsusr", 28, "", ""}, {34, "tnodeout", 29, "", ""}}},
    };
    for (const Device& d : devices) {
        // The code is part of the trace because four devices have the name "Mos".
        SCOPED_TRACE(std::to_string(d.code) + " " + d.name);
        const ModelClassEntry* entry = FindModelClassEntry(d.code);
        // A code without an entry gives null, which would otherwise be read through on the next
        // line.
        ASSERT_NE(entry, nullptr);
        const DevInfo* info = entry->devInfo;
        ASSERT_NE(info, nullptr);
        // The lookup by name returns one descriptor, so this also requires the four MOS codes to
        // share a single object and not hold equal copies.
        EXPECT_EQ(FindDevInfoByName(d.name), info);
        EXPECT_STREQ(info->name, d.name);
        EXPECT_STREQ(info->description, d.description);
        // The sizes must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(info->terminalNames.size(), d.terminals.size());
        for (size_t i = 0; i < d.terminals.size(); ++i)
            EXPECT_STREQ(info->terminalNames[i], d.terminals[i]);
        EXPECT_EQ(info->InstanceRowCount(), d.rowCount);
        EXPECT_EQ(info->modelRowCount, d.modelRowCount);
        // The units table covers only the leading rows; never more rows
        // than the instance table has.
        EXPECT_LE(info->instanceUnits.size(), info->instanceRows.size());
        for (size_t n = 0; n < d.settable.size(); ++n) {
            const Row& r = d.settable[n];
            SCOPED_TRACE(r.keyword);
            // Stops on a mismatch, since the checks below would otherwise describe a different row
            // from the one the count leads to. For the BJT, count 5 has to give index 46.
            ASSERT_EQ(info->SettableRowIndex(static_cast<int>(n)), r.index);
            const ParamRow& row = info->instanceRows[static_cast<size_t>(r.index)];
            EXPECT_STREQ(row.keyword, r.keyword);
            EXPECT_EQ(row.id, r.id);
            // A settable row needs a value type, or there would be no telling how to read its
            // text.
            EXPECT_NE(row.ValueType(), 0);
            // Null for a row beyond the end of the units table. The two checks below treat that
            // like an empty unit and an empty default, so the expected rows use "" for both
            // situations.
            const UnitRow* units = info->UnitsOf(r.index);
            EXPECT_STREQ(units != nullptr ? units->unit : "", r.unit);
            EXPECT_STREQ(units != nullptr ? units->defaultText : "", r.defaultText);
        }
        // One count past the listed rows has to give -1, which catches a settable row missing from
        // the expected list. For a device with an empty list this asks for count 0.
        EXPECT_EQ(info->SettableRowIndex(static_cast<int>(d.settable.size())), -1);
    }
    // Names are found regardless of case: the descriptor itself says "Conductor (NL)".
    EXPECT_EQ(FindDevInfoByName("conductor (nl)"), FindModelClassEntry(64)->devInfo);
    EXPECT_EQ(FindDevInfoByName("no such device"), nullptr);
}

// The macro models' descriptors are the program's own: every row settable,
// ids counting from 1, a unit and default row beside each.
TEST(DevInfo, MacroModelRows) {
    // Spells out the first and last row of a table. The row count and the ids checked in the loop
    // hold the rows between them in place.
    struct Case {
        ModelClass code;
        int rowCount;
        const char* firstKeyword;
        const char* lastKeyword;
        // Compared with ValueType, which gives the kind of value without the other flag bits of
        // the row.
        uint16_t lastType;
        const char* lastUnit;
        const char* lastDefault;
    };
    const Case cases[] = {
        {28, 19, "dm_res_in", "input_type", kParamString, "", "n"},
        {53, 20, "dm_res_in", "vcc", kParamReal, "V", "15.0"},
        {44, 4, "ZDEG", "freq", kParamReal, "Hz", "1K"},
        {45, 3, "PERIOD", "ROUT", kParamReal, "Ohm", "1"},
        {46, 16, "RIN", "IDEAL", kParamFlag, "", "FALSE"},
        {47, 5, "HDeg", "ROUT", kParamReal, "OHM", "1"},
        {48, 4, "RIN", "INPUT_PERIOD", kParamReal, "sec", "2"},
        {49, 7, "VI1", "INVERTING", kParamFlag, "", "FALSE"},
        {50, 2, "En", "Freq", kParamReal, "Hz", "2"},
        {51, 2, "In", "Freq", kParamReal, "Hz", "2"},
        {52, 9, "StartX", "ROUT", kParamReal, "", "1K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const DevInfo* info = FindModelClassEntry(c.code)->devInfo;
        ASSERT_NE(info, nullptr);
        // Stopping on a wrong count keeps the loop below inside the table and makes front and back
        // usable, since the smallest expected count is 2.
        ASSERT_EQ(info->InstanceRowCount(), c.rowCount);
        // Here the units table is as long as the row table, so unit i belongs to row i without a
        // gap. For the devices above it may be shorter.
        ASSERT_EQ(info->instanceUnits.size(), info->instanceRows.size());
        EXPECT_EQ(info->modelRowCount, 0);
        // With all rows settable and none an alias, the running count and the row index are the
        // same number, so count i has to give i. Ids run one ahead: row 0 has id 1.
        for (int i = 0; i < c.rowCount; ++i) {
            const ParamRow& row = info->instanceRows[static_cast<size_t>(i)];
            EXPECT_TRUE(row.IsCounted()) << row.keyword;
            EXPECT_EQ(row.id, i + 1) << row.keyword;
            EXPECT_EQ(info->SettableRowIndex(i), i);
        }
        EXPECT_STREQ(info->instanceRows.front().keyword, c.firstKeyword);
        // The last row is the likeliest to show a table that has shifted or been cut short, so its
        // type, unit and default are checked as well as its keyword.
        const ParamRow& last = info->instanceRows.back();
        EXPECT_STREQ(last.keyword, c.lastKeyword);
        EXPECT_EQ(last.ValueType(), c.lastType);
        EXPECT_STREQ(info->instanceUnits.back().unit, c.lastUnit);
        EXPECT_STREQ(info->instanceUnits.back().defaultText, c.lastDefault);
    }
    // The two op-amps differ in some defaults only.
    const DevInfo* five = FindDevInfoByName("OPAMP");
    // Equal positions mean equal parameters in both op-amps, so one index can compare their
    // defaults: at row 12, f_pole2, the first has 2e6 and this one 2.55e6.
    const DevInfo* three = FindDevInfoByName("OPAMP3");
    EXPECT_STREQ(five->instanceRows[12].keyword, "f_pole2");
    EXPECT_STREQ(five->instanceUnits[12].defaultText, "2e6");
    EXPECT_STREQ(three->instanceUnits[12].defaultText, "2.55e6");
    EXPECT_STREQ(three->instanceUnits[14].defaultText, "-30e6");
    // The blank at the end belongs to the stored description and has to match too.
    EXPECT_STREQ(five->instanceRows[0].description, "Differential mode input resistance ");
}
