/*
 * Checks the model types, the registry that holds them and the parameter tables they are built
 * from. Tab-separated text is parsed into tables, a type takes its definitions from one table, and
 * the registry finds types by name, by class code, or by identifier and level. Types that arrive
 * from an archive pass through Reconcile, which swaps an equal one for the registered type and
 * renames a different one, so callers must go on with the pointer it returns. The archive tests
 * fix the byte layout and the file version from which the level is stored.
 */
#include "behaviors/PrimitiveModelType.h"

#include <gtest/gtest.h>

#include <memory>

#include "Behavior_support.h"
#include "BuiltInTypes_support.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "model/Value.h"
#include "platform/FileVersion.h"

namespace {

// A type loaded from an archive with nobody holding it yet.
struct Owned {
    explicit Owned(CPrimitiveModelType* t) : type(t) { type->AddRef(); }
    ~Owned() { type->Release(); }
    CPrimitiveModelType* type;
};

}  // namespace

class PrimitiveModelTypes : public BuiltInTypesTest {};

TEST_F(PrimitiveModelTypes, BuiltInTypesInStartUpOrder) {
    // The position in the registry is not the class code: L is third but has code 19. Two entries
    // have no name, identifiers or definitions, yet they keep their places and can be found by
    // code 15 and 17. A level of -1 means that the type has none; the M types have levels 1 to 6.
    struct Expected {
        const char* name;
        const char* letter;
        std::vector<std::string> identifiers;
        int level;
        int code;
    } expected[] = {
        {"R", "R", {"r"}, -1, 0},
        {"C", "C", {"C"}, -1, 1},
        {"L", "L", {"l"}, -1, 19},
        {"D", "D", {"D"}, -1, 2},
        {"BJT", "Q", {"npn", "pnp"}, -1, 3},
        {"JFET", "J", {"njf", "pjf"}, -1, 4},
        {"Mos1", "M", {"nmos", "pmos"}, 1, 5},
        {"Mos2", "M", {"nmos", "pmos"}, 2, 6},
        {"MOS3", "M", {"nmos", "pmos"}, 3, 7},
        {"BSIM1", "M", {"nmos", "pmos"}, 4, 8},
        {"BSIM2", "M", {"nmos", "pmos"}, 5, 9},
        {"Mos6", "M", {"nmos", "pmos"}, 6, 10},
        {"MES", "Z", {"nmf", "pmf"}, -1, 11},
        {"CSwitch", "W", {"CSW"}, -1, 12},
        {"S", "S", {"SW"}, -1, 13},
        {"LTRA", "O", {"LTRA"}, -1, 14},
        {"", "", {}, -1, 15},
        {"URC", "U", {"URC"}, -1, 16},
        {"", "", {}, -1, 17},
    };
    const auto& types = Registry().Types();
    ASSERT_EQ(types.size(), std::size(expected));
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(i);
        const CPrimitiveModelType* type = types[i];
        EXPECT_EQ(type->m_name, expected[i].name);
        EXPECT_EQ(type->m_parentModelName, expected[i].letter);
        EXPECT_EQ(type->m_identifiers, expected[i].identifiers);
        EXPECT_EQ(type->m_level, expected[i].level);
        EXPECT_EQ(type->m_modelClassCode, expected[i].code);
        // The one reference is the registry's own, as no model uses the type yet.
        EXPECT_EQ(type->GetRefCount(), 1);
        EXPECT_EQ(Registry().FindByCode(expected[i].code), type);
        // Both sides are true or both are false: a type lacks definitions exactly when it lacks a
        // name.
        EXPECT_EQ(type->GetDefnCount() == 0, std::string(expected[i].name).empty());
        // Two types share the empty name, so a lookup by it could not tell them apart and is left
        // out.
        if (*expected[i].name) {
            EXPECT_EQ(Registry().FindByName(expected[i].name), type);
        }
    }
    EXPECT_EQ(Registry().FindByName("mos1"), types[6]);
}

// Definitions are looked up without regard to case, so "BF" finds "bf". A definition also knows
// its own position in the type through m_arrayIndex, which must agree with the index that the
// lookup returns.
TEST_F(PrimitiveModelTypes, DefinitionsFollowTheEngineTables) {
    const CPrimitiveModelType* bjt = Registry().FindByName("BJT");
    ASSERT_NE(bjt, nullptr);
    const CParmDefn* bf = bjt->GetDefn(bjt->FindDefnIndex("BF"));
    ASSERT_NE(bf, nullptr);
    EXPECT_EQ(bf->m_name, "bf");
    EXPECT_EQ(bf->GetValueType(), kValueReal);
    EXPECT_TRUE(bf->IsSettable());
    EXPECT_EQ(bf->m_modelType, "Process");
    EXPECT_EQ(bf->m_isInput, 0x2000);
    EXPECT_EQ(bf->m_arrayIndex, bjt->FindDefnIndex("bf"));

    // Settable and alias are separate properties. The aliases here, such as "va", are not
    // settable, but neither are "type" and "gon", which are no aliases, so one property cannot be
    // derived from the other.
    struct Row {
        const char* type;
        const char* name;
        uint16_t valueType;
        bool settable;
        bool alias;
    } rows[] = {
        {"BJT", "npn", kValueBool, true, false},     {"BJT", "pnp", kValueBool, true, false},
        {"BJT", "va", kValueReal, false, true},      {"BJT", "type", kValueReal, false, false},
        {"Mos1", "nmos", kValueBool, true, false},   {"Mos1", "vt0", kValueReal, false, true},
        {"Mos1", "tpg", kValueInteger, true, false}, {"D", "cj0", kValueReal, false, true},
        {"R", "res", kValueReal, true, false},       {"R", "r", kValueReal, false, true},
        {"C", "cap", kValueReal, true, false},       {"L", "ind", kValueReal, true, false},
        {"S", "sw", kValueBool, true, false},        {"CSwitch", "gon", kValueReal, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.name);
        const CPrimitiveModelType* type = Registry().FindByName(row.type);
        ASSERT_NE(type, nullptr);
        const CParmDefn* defn = type->GetDefn(type->FindDefnIndex(row.name));
        ASSERT_NE(defn, nullptr);
        EXPECT_EQ(defn->GetValueType(), row.valueType);
        EXPECT_EQ(defn->IsSettable(), row.settable);
        EXPECT_EQ(defn->IsRedundant(), row.alias);
    }
    // Every alias follows a definition with its id.
    for (const CPrimitiveModelType* type : Registry().Types()) {
        for (int i = 0; i < type->GetDefnCount(); ++i) {
            const CParmDefn* defn = type->GetDefn(i);
            if (!defn->IsRedundant()) continue;
            // An alias at position 0 would have no row before it, and the next check would then
            // read position -1. Where several aliases follow one another, comparing neighbours
            // still ties them all to the definition at the head of the run.
            ASSERT_GT(i, 0) << type->m_name;
            EXPECT_EQ(type->GetDefn(i - 1)->m_paramId, defn->m_paramId)
                << type->m_name << " " << defn->m_name;
        }
    }
    const CPrimitiveModelType* r = Registry().FindByName("R");
    const CParmDefn* tnom = r->GetDefn(r->FindDefnIndex("tnom"));
    // Units and defaults are kept as text, so a default may be "--" and need not be a number.
    EXPECT_EQ(tnom->m_defaultValue, "27");
    const CParmDefn* res = r->GetDefn(r->FindDefnIndex("res"));
    EXPECT_EQ(res->m_units, "1");
    EXPECT_EQ(res->m_defaultValue, "--");
}

// The two lookups must be inverses: the nth settable definition sits at index i, and index i
// answers with n. Definitions that are not settable answer -1 and do not advance the count, so n
// ends as the number of settable ones.
TEST_F(PrimitiveModelTypes, SettableDefinitionsAreCountedInOrder) {
    const CPrimitiveModelType* d = Registry().FindByName("D");
    int n = 0;
    for (int i = 0; i < d->GetDefnCount(); ++i) {
        if (!d->GetDefn(i)->IsSettable()) {
            EXPECT_EQ(d->SettablePositionOf(i), -1);
            continue;
        }
        EXPECT_EQ(d->GetSettableDefnIndex(n), i);
        EXPECT_EQ(d->SettablePositionOf(i), n);
        ++n;
    }
    EXPECT_EQ(d->GetSettableCount(), n);
    // Valid positions run from 0 to n - 1, so n itself is already outside. The index lookup
    // answers -1 and the definition lookup null.
    EXPECT_EQ(d->GetSettableDefnIndex(n), -1);
    EXPECT_EQ(d->GetSettableDefn(-1), nullptr);
}

TEST(PrimitiveModelTypeInit, UnknownTableNameLeavesTheTypeEmpty) {
    CPrimitiveModelType type;
    // The level is set beforehand to show that the failed lookup resets it to -1 and does not
    // merely leave the type alone.
    type.m_level = 3;
    type.InitBuiltIn(BuiltInTables(), "TRA");
    EXPECT_EQ(type.m_level, -1);
    EXPECT_TRUE(type.m_name.empty());
    EXPECT_EQ(type.GetDefnCount(), 0);
    EXPECT_TRUE(type.m_identifiers.empty());
}

// The type is named after the table's second text, "Xtype", and not after its key "X". The parent
// letter comes from the caller.
TEST(PrimitiveModelTypeInit, InitFromTableCopiesEveryRow) {
    ModelParamTable table{"X", "Xtype", "Dev", "A device", {}};
    table.rows.push_back({"a", 101, 0x3004, "first", "V", "1"});
    table.rows.push_back({"b", 101, 0x13004, "alias", "", ""});
    table.rows.push_back({"c", 300, 0x1004, "asked", "", ""});
    CPrimitiveModelType type;
    type.InitFromTable(table, "Q");
    EXPECT_EQ(type.m_name, "Xtype");
    EXPECT_EQ(type.m_description, "A device");
    EXPECT_EQ(type.m_parentModelName, "Q");
    ASSERT_EQ(type.GetDefnCount(), 3);
    EXPECT_EQ(type.GetDefn(0)->m_units, "V");
    EXPECT_EQ(type.GetDefn(0)->m_defaultValue, "1");
    // The flags are taken apart by bit: 0x3004 contains 0x2000 for input and 0x1000 for output,
    // while 0x1004 contains output alone.
    EXPECT_EQ(type.GetDefn(0)->m_isInput, 0x2000);
    EXPECT_EQ(type.GetDefn(0)->m_isOutput, 0x1000);
    EXPECT_EQ(type.GetDefn(0)->m_modelId, -1);
    EXPECT_EQ(type.GetDefn(2)->m_isInput, 0);
    EXPECT_EQ(type.GetDefn(2)->m_arrayIndex, 2);
    // Only "a" counts. Row "b" has the same low bits but also 0x10000, which marks an alias, and
    // row "c" lacks the input bit.
    EXPECT_EQ(type.GetSettableCount(), 1);
}

// The level is stored from file version 57 on, so a type read from version 56 comes back with -1
// instead of 2. DiffersFrom still calls it equal because it ignores the level; otherwise old files
// would bring in a second type of the same name.
TEST_F(PrimitiveModelTypes, ArchiveRoundTripAtTheLevelGate) {
    const CPrimitiveModelType* mos2 = Registry().FindByName("MOS2");
    for (uint16_t version : {56, 57, 156}) {
        SCOPED_TRACE(version);
        Owned back(LoadObject<CPrimitiveModelType>(StoreObject(*mos2, version), version));
        EXPECT_FALSE(back.type->DiffersFrom(*mos2));
        EXPECT_EQ(back.type->m_level, version >= 57 ? 2 : -1);
        EXPECT_EQ(back.type->m_modelClassCode, 6);
        EXPECT_EQ(back.type->m_description, mos2->m_description);
        EXPECT_EQ(back.type->m_dbId, -1);
        EXPECT_EQ(back.type->GetDefnCount(), mos2->GetDefnCount());
    }
}

TEST(PrimitiveModelTypeArchive, RecordBytes) {
    CPrimitiveModelType type;
    type.m_name = "SW";
    type.m_parentModelName = "S";
    type.m_modelClassCode = 13;
    type.m_identifiers = {"SW"};
    // Numbers are little-endian and a text is preceded by one length byte. The class record gives
    // the name's length as 0x13, which is 19, and 0x0D 0x00 is class code 13. The two counts take
    // four bytes each, and the level comes last, as 0xFFFF for -1.
    const std::vector<uint8_t> expected = {
        0xFF, 0xFF, 0x00, 0x00, 0x13, 0x00, 'C', 'P', 'r', 'i', 'm', 'i', 't',
        'i',  'v',  'e',  'M',  'o',  'd',  'e', 'l', 'T', 'y', 'p', 'e',  // class record
        0x0D, 0x00,                                                        // class code
        0x00,                                                              // description
        0xFF, 0xFF, 0xFF, 0xFF,                                            // database id
        0x02, 'S',  'W',  0x01, 'S',                                       // name, letter
        0x00, 0x00, 0x00, 0x00,                                            // no definitions
        0x01, 0x00, 0x00, 0x00, 0x02, 'S',  'W',                           // identifiers
        0xFF, 0xFF,                                                        // level
    };
    EXPECT_EQ(StoreObject(type, 156), expected);
}

TEST_F(PrimitiveModelTypes, DiffersFromIgnoresLevelDescriptionAndCode) {
    const CPrimitiveModelType* bjt = Registry().FindByName("BJT");
    // The type's name is compared without regard to case but its identifiers with it, so "bjt" is
    // equal while "NPN" is not. Within a definition a changed flag counts and changed units do
    // not.
    struct Case {
        const char* what;
        void (*change)(CPrimitiveModelType&);
        bool differs;
    } cases[] = {
        {"nothing", [](CPrimitiveModelType&) {}, false},
        {"level, description, code",
         [](CPrimitiveModelType& t) {
             t.m_level = 3, t.m_description = "x", t.m_modelClassCode = 9;
         },
         false},
        {"name case", [](CPrimitiveModelType& t) { t.m_name = "bjt"; }, false},
        {"name", [](CPrimitiveModelType& t) { t.m_name = "BJT2"; }, true},
        {"letter", [](CPrimitiveModelType& t) { t.m_parentModelName = "M"; }, true},
        {"identifier case", [](CPrimitiveModelType& t) { t.m_identifiers[0] = "NPN"; }, true},
        {"identifier count", [](CPrimitiveModelType& t) { t.m_identifiers.pop_back(); }, true},
        {"a definition", [](CPrimitiveModelType& t) { t.GetDefn(3)->m_flags ^= 0x2000; }, true},
        {"a definition's units", [](CPrimitiveModelType& t) { t.GetDefn(3)->m_units = "A"; },
         false},
        {"one more definition",
         [](CPrimitiveModelType& t) { t.AddDefn(std::make_unique<CParmDefn>()); }, true},
    };
    for (const Case& c : cases) {
        // A new copy is made for each case, so that one change does not leak into the next. The
        // copy has its own definitions: editing one must leave the registered type alone, or the
        // two could not differ afterwards.
        CPrimitiveModelType copy(*bjt);
        EXPECT_EQ(copy.GetRefCount(), 0);
        c.change(copy);
        EXPECT_EQ(copy.DiffersFrom(*bjt), c.differs) << c.what;
    }
}

// Reconcile decides which object stands for an arriving type. The caller has to use the returned
// pointer, because it need not be the one passed in.
TEST_F(PrimitiveModelTypes, RegistryReconcilesArrivingTypesByName) {
    CPrimitiveModelType* bjt = Registry().FindByName("BJT");
    const size_t before = Registry().Types().size();

    // The very object: nothing is added.
    EXPECT_EQ(Registry().Reconcile(bjt), bjt);

    // An equal copy: the registered type is used.
    auto* equal = new CPrimitiveModelType(*bjt);
    EXPECT_EQ(Registry().Reconcile(equal), bjt);
    // A later back-reference to the replaced object resolves the same way.
    EXPECT_EQ(Registry().Reconcile(equal), bjt);

    // A different type of that name is registered as "BJT_".
    auto* other = new CPrimitiveModelType(*bjt);
    // A definition's description takes part in the comparison, although the description of the
    // type itself does not.
    other->GetDefn(5)->m_description = "changed";
    EXPECT_EQ(Registry().Reconcile(other), other);
    EXPECT_EQ(other->m_name, "BJT_");
    EXPECT_EQ(Registry().FindByName("BJT_"), other);
    EXPECT_EQ(Registry().FindByName("BJT"), bjt);
    // The registry has taken its reference, and nobody else holds the type.
    EXPECT_EQ(other->GetRefCount(), 1);

    // A third, different again, never overwrites either.
    auto* third = new CPrimitiveModelType(*bjt);
    // This type differs from both "BJT" and "BJT_", so the underscore is added twice before a free
    // name is found.
    third->GetDefn(5)->m_description = "changed twice";
    EXPECT_EQ(Registry().Reconcile(third), third);
    EXPECT_EQ(third->m_name, "BJT__");

    // A new name is simply registered.
    auto* fresh = new CPrimitiveModelType;
    fresh->m_name = "Custom";
    EXPECT_EQ(Registry().Reconcile(fresh), fresh);
    EXPECT_EQ(Registry().FindByName("CUSTOM"), fresh);
    // The three additions are "BJT_", "BJT__" and "Custom"; the equal copy added nothing.
    EXPECT_EQ(Registry().Types().size(), before + 3);
    EXPECT_EQ(Registry().Reconcile(nullptr), nullptr);
}

// A type without a level is found for level -1 or 0 but not for 2. The MOS types share their
// identifiers, so they need the exact level, and "nmos" with -1 or 0 finds none. Identifiers are
// compared without regard to case here.
TEST_F(PrimitiveModelTypes, FindByIdentifierAndLevel) {
    struct Case {
        const char* identifier;
        int level;
        const char* type;  // null: none
    } cases[] = {
        {"npn", -1, "BJT"},  {"PNP", 0, "BJT"},   {"npn", 2, nullptr},   {"nmos", 1, "Mos1"},
        {"pmos", 3, "MOS3"}, {"nmos", 6, "Mos6"}, {"nmos", -1, nullptr}, {"nmos", 0, nullptr},
        {"r", -1, "R"},      {"c", -1, "C"},      {"sw", -1, "S"},       {"bogus", -1, nullptr},
    };
    for (const Case& c : cases) {
        const CPrimitiveModelType* found = Registry().Find(c.identifier, c.level);
        if (c.type == nullptr) {
            EXPECT_EQ(found, nullptr) << c.identifier << " " << c.level;
        } else {
            ASSERT_NE(found, nullptr) << c.identifier << " " << c.level;
            EXPECT_EQ(found->m_name, c.type);
        }
    }
}

TEST(ModelParamTables, BadFilesAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"param\ta\t1\t0x3004\t\t\tx\n", "line 1: a parameter before any type"},
        {"# c\ntype\tR\tR\tResistor\n", "line 2: a type line needs 5 fields"},
        {"type\tR\tR\tRes\td\nparam\ta\tone\t0x3004\t\t\tx\n",
         "line 2: a parameter line needs a name, an id, hex flags and 3 texts"},
        {"type\tR\tR\tRes\td\nbogus\n", "line 2: unknown line kind 'bogus'"},
    };
    for (const Case& c : cases) {
        ModelParamTables tables;
        std::string error;
        EXPECT_FALSE(tables.Parse(c.text, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(tables.Tables().empty());
    }
    ModelParamTables tables;
    std::string error;
    EXPECT_FALSE(tables.LoadFile("/nonexistent/builtin-types.tsv", error));
    EXPECT_EQ(error, "Cannot read the parameter tables /nonexistent/builtin-types.tsv");
    // Lines may end in a carriage return and a line feed. In the text a parameter's units and
    // default come before its description, whereas the row structure has the description first, so
    // "def" must land in defaultValue.
    ASSERT_TRUE(tables.Parse("type\tR\tR\tRes\td\r\nparam\ta\t7\t0x2001\tu\tdef\tdesc\r\n", error));
    ASSERT_NE(tables.Find("r"), nullptr);
    EXPECT_EQ(tables.Find("r")->rows.at(0).flags, 0x2001u);
    EXPECT_EQ(tables.Find("r")->rows.at(0).defaultValue, "def");
}

TEST(ModelParamTables, DefaultPathFollowsTheDataDirectory) {
    // The directory ends in a slash here, and the path must not get a second one.
    setenv("Z9_DATA_DIR", "/opt/z9/data/", 1);
    EXPECT_EQ(ModelParamTables::DefaultPath(), "/opt/z9/data/paramdefs/builtin-types.tsv");
    unsetenv("Z9_DATA_DIR");
    const std::string path = ModelParamTables::DefaultPath();
    // The part in front depends on the machine, so only the ending is compared; that ending is 33
    // characters long.
    EXPECT_EQ(path.substr(path.size() - 33), "/data/paramdefs/builtin-types.tsv");
}

// Each type owns its definitions, so one object read into two types would be deleted twice. The
// second type must get a copy instead.
TEST(PrimitiveModelTypeArchive, DamagedFileSharingADefinitionGivesEachTypeItsOwn) {
    CPrimitiveModelType a, b;
    a.m_name = "A";
    b.m_name = "B";
    auto defn = std::make_unique<CParmDefn>();
    defn->m_name = "is";
    a.AddDefn(std::move(defn));
    b.AddDefn(std::make_unique<CParmDefn>());
    size_t bStart = 0;
    std::vector<uint8_t> bytes = StoredPair(a, b, bStart);
    // Where b's definition stands (after its class tag, class code,
    // description, database id, name, letter and count), a back-reference
    // to a's definition, object 4; after it no identifiers and the level.
    ReplaceByBackReference(bytes, bStart + 2 + 2 + 1 + 4 + 2 + 1 + 4, 6, 4);
    FileVersionScope scope(156, 156);
    Archive in(bytes);
    Owned first(in.ReadObjectAs<CPrimitiveModelType>());
    Owned second(in.ReadObjectAs<CPrimitiveModelType>());
    // Reaching the end exactly shows that the bytes after the inserted reference were still read
    // in step.
    EXPECT_TRUE(in.AtEnd());
    ASSERT_NE(second.type->GetDefn(0), nullptr);
    EXPECT_NE(first.type->GetDefn(0), second.type->GetDefn(0));
    // The definition that b was stored with has no name, so "is" proves that the content came
    // through the back-reference.
    EXPECT_EQ(second.type->GetDefn(0)->m_name, "is");
}
