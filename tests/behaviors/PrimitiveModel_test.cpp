/*
 * Checks process models: their values, reference counts, copies, names, dialog texts and archive
 * form. A model shares its type with other models through a reference but owns its values, one for
 * each settable definition of that type. NewBuiltInModel supplies a model with one reference,
 * which the tests give back with Release unless a list takes it. On loading, the type is looked up
 * by class code for an old file or reconciled with the registry when the file brings it, so models
 * end up on registered types.
 */
#include "behaviors/PrimitiveModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "Behavior_support.h"
#include "BuiltInTypes_support.h"
#include "behaviors/PrimitiveModelType.h"
#include "model/MyObArray.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// The models are read from one archive object because a later one may refer back to something
// stored with an earlier one. The file version must be in force while reading. A reference is
// taken on each model, so the caller has to release every one of them.
std::vector<CPrimitiveModel*> LoadedAll(const std::vector<uint8_t>& bytes, uint16_t version,
                                        int count) {
    FileVersionScope scope(version, version);
    Archive ar(bytes);
    std::vector<CPrimitiveModel*> models;
    for (int i = 0; i < count; ++i) models.push_back(ar.ReadObjectAs<CPrimitiveModel>());
    EXPECT_TRUE(ar.AtEnd());
    for (CPrimitiveModel* model : models) model->AddRef();
    return models;
}

}  // namespace

class PrimitiveModels : public BuiltInTypesTest {};

TEST_F(PrimitiveModels, NewModelIsEmpty) {
    CPrimitiveModel model;
    EXPECT_EQ(model.GetRefCount(), 0);
    EXPECT_EQ(model.GetModelType(), nullptr);
    EXPECT_EQ(model.m_modelClassCode, 0);
    // This agrees with the class code 0 above, which maps to device class 4.
    EXPECT_EQ(model.m_deviceClass, 4);
    EXPECT_EQ(model.m_dbId, -1);
    EXPECT_FALSE(model.IsInUse());
    EXPECT_EQ(model.GetTypeKeyword(), "");
}

// Codes 5 to 10 are the six MOS types and share device class 27. Codes without a device class give
// -1, among them 15 and 17, whose types are nameless. Codes outside the table, -1 and 20, do so
// too.
TEST_F(PrimitiveModels, DeviceClassFromModelClassCode) {
    const int expected[] = {4,  5,  6,  26, 30, 27, 27, 27, 27, 27, 27,
                            32, 34, 33, 37, -1, 40, -1, -1, 10, -1};
    for (int code = 0; code < 21; ++code)
        EXPECT_EQ(CPrimitiveModel::DeviceClassForCode(code), expected[code]) << code;
    EXPECT_EQ(CPrimitiveModel::DeviceClassForCode(-1), -1);
}

// The nth value belongs to the nth settable definition and stores that definition's index in the
// whole type, so the position in the model and the parameter number may differ.
TEST_F(PrimitiveModels, ValuesFollowTheSettableDefinitions) {
    CPrimitiveModel* model = NewBuiltInModel("D", "d1", 2);
    const CPrimitiveModelType* d = model->GetModelType();
    ASSERT_EQ(model->GetValueCount(), d->GetSettableCount());
    for (int n = 0; n < model->GetValueCount(); ++n) {
        const CValue* value = model->GetValue(n);
        EXPECT_EQ(value->GetParamNumber(), d->GetSettableDefnIndex(n));
        EXPECT_FALSE(value->IsSpecified());
        EXPECT_EQ(value->GetType(), d->GetSettableDefn(n)->GetValueType());
    }
    // Value access by the engine's parameter id; an alias has no value.
    const CParmDefn* is = d->GetDefn(d->FindDefnIndex("is"));
    CValue* byId = model->FindValueById(is->m_paramId);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->GetParamNumber(), d->FindDefnIndex("is"));
    CValue given(kValueReal, -1);
    given.Parse("1e-14");
    EXPECT_TRUE(model->SetValueById(is->m_paramId, given));
    EXPECT_EQ(model->GetValueCopyById(is->m_paramId)->GetText(), "1e-14");
    // An unknown id gives null, so callers must check before using the value.
    EXPECT_EQ(model->FindValueById(99999), nullptr);
    // A value that is in no model can also be tied to a definition by id; it then carries the same
    // parameter number as the model's own value.
    CValue loose(kValueReal, -1);
    model->BindValueToId(loose, is->m_paramId);
    EXPECT_EQ(loose.GetParamNumber(), d->FindDefnIndex("is"));
    model->Release();
}

TEST_F(PrimitiveModels, ReleaseDeletesAtOneOrZeroAndCopiesShareTheType) {
    CPrimitiveModelType* bjt = Registry().FindByName("BJT");
    CPrimitiveModel* model = NewBuiltInModel("BJT", "q1", 3);
    // One reference is the registry's and one the model's. Cloning adds a third, and deleting the
    // clone takes it away again.
    EXPECT_EQ(bjt->GetRefCount(), 2);
    SetParam(*model, "bf", "50");
    model->m_categoryName = "Transistors";

    std::unique_ptr<CElementInList> clone(model->Clone());
    auto* copy = static_cast<CPrimitiveModel*>(clone.get());
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_EQ(copy->GetModelType(), bjt);
    EXPECT_EQ(bjt->GetRefCount(), 3);
    EXPECT_FALSE(copy->DiffersFrom(*model));
    EXPECT_EQ(copy->m_categoryName, "Transistors");
    // The values are copied and not shared, so editing the clone leaves the original as it was.
    EXPECT_NE(copy->GetValue(0), model->GetValue(0));
    // The clone was never counted, so it is deleted directly through its base class and not with
    // Release.
    clone.reset();
    EXPECT_EQ(bjt->GetRefCount(), 2);

    // The count goes from 1 to 2 and back to 1. Release returns 0 while the model still exists, so
    // its result is not the remaining count.
    model->AddRef();
    EXPECT_EQ(model->Release(), 0);
    EXPECT_EQ(model->GetRefCount(), 1);
    model->Release();  // deleted here; the sanitizer would report a leak or a double free
    EXPECT_EQ(bjt->GetRefCount(), 1);
    (new CPrimitiveModel)->Release();
}

// AssignFrom takes over name, type, values, description and origin but leaves the category,
// manufacturer and initial name of the target. CopyFrom below takes those as well, even an empty
// initial name.
TEST_F(PrimitiveModels, AssignFromKeepsCategoryManufacturerAndInitialName) {
    CPrimitiveModel* target = NewBuiltInModel("D", "d1", 2);
    target->m_categoryName = "Diodes";
    target->m_manufacturerName = "Acme";
    target->m_initialName = "D1N4148";
    CPrimitiveModel* source = NewBuiltInModel("BJT", "q9", 3);
    source->m_description = "edited";
    source->m_categoryName = "Other";
    source->m_origin = 3;
    target->AssignFrom(*source);
    EXPECT_EQ(target->GetName(), "q9");
    EXPECT_EQ(target->GetModelType(), source->GetModelType());
    EXPECT_EQ(target->m_modelClassCode, 3);
    EXPECT_EQ(target->m_description, "edited");
    EXPECT_EQ(target->m_origin, 3);
    EXPECT_EQ(target->m_categoryName, "Diodes");
    EXPECT_EQ(target->m_manufacturerName, "Acme");
    EXPECT_EQ(target->m_initialName, "D1N4148");
    EXPECT_EQ(target->GetValueCount(), source->GetValueCount());
    target->CopyFrom(*source);
    EXPECT_EQ(target->m_categoryName, "Other");
    EXPECT_EQ(target->m_initialName, "");
    target->Release();
    source->Release();
}

// A taken name is first tried with the prefix, as U1_name, and then with a numbered suffix, as
// name_U1_0, name_U1_1 and so on. The list holds the first three forms of Q2N2222, so the answer
// is Q2N2222_U1_1.
TEST_F(PrimitiveModels, UniqueNamesInAModelList) {
    CMyObArray models;
    int slot = 0;
    for (const char* name : {"Q2N2222", "U1_Q2N2222", "Q2N2222_U1_0", "other"}) {
        CPrimitiveModel* m = NewBuiltInModel("BJT", name, 3);
        // AddElement reports the slot it used through its second argument, and the model has to be
        // told that index afterwards.
        models.AddElement(m, slot);
        m->SetIndex(slot);
    }
    // "OTHER" collides with "other", so case does not count. In the last case the new name is
    // built from the initial name, which keeps a renamed model from growing a second prefix such
    // as U1_U1_Q2N2222.
    struct Case {
        const char* name;
        const char* initial;
        const char* expected;
    } cases[] = {
        {"Q2N2222", "", "Q2N2222_U1_1"},
        {"free", "", "free"},
        {"OTHER", "", "U1_OTHER"},
        {"U1_Q2N2222", "Q2N2222", "Q2N2222_U1_1"},
    };
    for (const Case& c : cases) {
        CPrimitiveModel* model = NewBuiltInModel("BJT", c.name, 3);
        model->m_initialName = c.initial;
        model->MakeNameUnique("U1", models);
        EXPECT_EQ(model->GetName(), c.expected) << c.name;
        // Without an initial name, the name before the change is kept as the base name, even if it
        // was free and did not change.
        if (!*c.initial) {
            EXPECT_EQ(model->m_baseName, c.name);
        }
        model->Release();
    }
    // Only the first taken name: suffix first.
    CMyObArray one;
    CPrimitiveModel* taken = NewBuiltInModel("BJT", "Q2N2222", 3);
    one.AddElement(taken, slot);
    CPrimitiveModel* model = NewBuiltInModel("BJT", "Q2N2222", 3);
    EXPECT_FALSE(model->NameIsFree(one));
    model->MakeNameUnique("U1", one);
    EXPECT_EQ(model->GetName(), "U1_Q2N2222");
    EXPECT_TRUE(model->NameIsFree(one));
    EXPECT_TRUE(taken->NameIsFree(one));  // a model does not collide with itself
    model->Release();
}

// A model is compared with those of lower index only, so of two equal models the later one points
// to the earlier and never the reverse. For c the answer is "mqb", the found name with an "m" in
// front.
TEST_F(PrimitiveModels, FindIdenticalNameLooksOnlyBeforeItself) {
    CMyObArray models;
    int slot = 0;
    CPrimitiveModel* a = NewBuiltInModel("BJT", "qa", 3);
    CPrimitiveModel* b = NewBuiltInModel("BJT", "qb", 3);
    CPrimitiveModel* c = NewBuiltInModel("BJT", "qc", 3);
    SetParam(*a, "bf", "50");
    SetParam(*b, "bf", "80");
    SetParam(*c, "bf", "80");
    for (CPrimitiveModel* m : {a, b, c}) {
        models.AddElement(m, slot);
        m->SetIndex(slot);
    }
    std::string found = "stale";
    c->FindIdenticalName(models, found);
    EXPECT_EQ(found, "mqb");
    // Model b equals c, but c comes later, so nothing is found. The result is emptied and does not
    // keep the name from the previous call.
    b->FindIdenticalName(models, found);
    EXPECT_EQ(found, "");
    // Values are compared by their text: "80.0" and "80" are the same number but not equal here.
    SetParam(*c, "bf", "80.0");
    c->FindIdenticalName(models, found);
    EXPECT_EQ(found, "");
    EXPECT_FALSE(c->ValuesEqual(*b));
}

// The names differ from the start and are not part of the comparison.
TEST_F(PrimitiveModels, DiffersFromUsesTheValuesAndTheClassCode) {
    CPrimitiveModel* a = NewBuiltInModel("BJT", "qa", 3);
    CPrimitiveModel* b = NewBuiltInModel("BJT", "qb", 3);
    EXPECT_FALSE(a->DiffersFrom(*b));
    SetParam(*a, "BF", "50");
    EXPECT_TRUE(a->DiffersFrom(*b));
    SetParam(*b, "bf", "50");
    EXPECT_FALSE(a->DiffersFrom(*b));
    b->m_modelClassCode = 4;
    EXPECT_TRUE(a->DiffersFrom(*b));
    // The diode is given class code 3 like model a, so the code cannot be what tells them apart.
    CPrimitiveModel* d = NewBuiltInModel("D", "d", 3);
    EXPECT_TRUE(a->DiffersFrom(*d));  // value counts differ
    for (CPrimitiveModel* m : {a, b, d}) m->Release();
}

// A dialog line holds name, description and value, separated by tabs, with "x" for an unspecified
// value. A description of 30 characters is kept whole, while one of 31 is cut to 25 and gets three
// dots.
TEST_F(PrimitiveModels, ParamListLinesForTheDialogs) {
    ModelParamTable table{"X", "Xtype", "Dev", "", {}};
    table.rows.push_back({"p30", 1, 0x3004, std::string(30, 'a'), "", ""});
    table.rows.push_back({"p31", 2, 0x3004, std::string(31, 'b'), "", ""});
    table.rows.push_back({"alias", 2, 0x13004, "x", "", ""});
    table.rows.push_back({"flag", 3, 0x3001, "a flag", "", ""});
    table.rows.push_back({"text", 4, 0x3020, "a text", "", ""});
    table.rows.push_back({"count", 5, 0x3002, "a count", "", ""});
    auto* type = new CPrimitiveModelType;
    type->InitFromTable(table, "X");
    CPrimitiveModel model;
    model.SetModelType(type);
    model.InitValuesFromType();
    model.GetValue(0)->Parse("2.5k");

    EXPECT_EQ(
        model.GetParamListLines(),
        (std::vector<std::string>{"p30\t" + std::string(30, 'a') + "\t2.5k",
                                  "p31\t" + std::string(25, 'b') + "...\tx", "flag\ta flag\tx",
                                  "text\ta text\tx", "count\ta count\tx"}));
    EXPECT_EQ(model.GetParamListLine(7), "");

    // A number follows what was typed: "10k" is shown as "10K", and "x" stands for a number not
    // given, even though 2.5k is stored. The flag and the text show "x" as long as the stored
    // value is unspecified, whatever was typed or chosen. Position 9 does not exist and gives an
    // empty text.
    struct Case {
        int n;
        const char* typed;
        bool given;
        const char* choice;
        const char* expected;
    } cases[] = {
        {0, "10k", true, "", "10K"},  {0, "2.5k", false, "", "x"},
        {2, "", true, "  True", "x"},  // the flag is not specified
        {3, "abc", true, "", "x"},    {4, "7", true, "", "7"},
        {9, "1", true, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.GetParamValueText(c.n, c.typed, c.given, c.choice), c.expected) << c.n;
    // With both values now specified, the flag follows the choice, ignoring leading blanks and
    // case, and anything other than true or false gives "x". The text parameter shows what was
    // typed even when it is marked as not given.
    model.GetValue(2)->SetBool(1);
    model.GetValue(3)->AssignString("abc");
    struct Choice {
        const char* choice;
        const char* expected;
    } choices[] = {{"  True", "True"}, {"false", "False"}, {"Yes", "x"}, {"", "x"}};
    for (const Choice& c : choices)
        EXPECT_EQ(model.GetParamValueText(2, "", true, c.choice), c.expected) << c.choice;
    EXPECT_EQ(model.GetParamValueText(3, "def", false, ""), "def");
}

// With two identifiers, the keyword is the one whose flag is true, so a model with neither flag
// set has none. A type with a single identifier, like R, needs no flag.
TEST_F(PrimitiveModels, TypeKeywordOfPolarityPairs) {
    CPrimitiveModel* m = NewBuiltInModel("MOS1", "m1", 5);
    EXPECT_EQ(m->GetTypeKeyword(), "");
    SetParam(*m, "pmos", "true");
    EXPECT_EQ(m->GetTypeKeyword(), "pmos");
    SetParam(*m, "nmos", "true");
    EXPECT_EQ(m->GetTypeKeyword(), "nmos");  // the first true one in value order
    CPrimitiveModel* r = NewBuiltInModel("R", "r1", 0);
    EXPECT_EQ(r->GetTypeKeyword(), "r");
    m->Release();
    r->Release();
}

TEST_F(PrimitiveModels, ArchiveRoundTripAtEveryGate) {
    CPrimitiveModel* model = NewBuiltInModel("BJT", "Q2N2222", 3);
    SetParam(*model, "bf", "200");
    SetParam(*model, "npn", "true");
    model->m_description = "small signal";
    model->m_categoryName = "Transistors";
    model->m_manufacturerName = "Acme";
    model->SetInUse(true);
    // The description is stored from version 14 on. Version 13 lacks it, and category and
    // manufacturer are absent at 14 but present at 48. An absent field comes back empty, while
    // name, values and the in-use mark survive at each of these versions.
    struct Case {
        uint16_t version;
        bool description, category;
    } cases[] = {{13, false, false},
                 {14, true, false},
                 {48, true, true},
                 {51, true, true},
                 {156, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<CPrimitiveModel*> back =
            LoadedAll(StoreObject(*model, c.version), c.version, 1);
        CPrimitiveModel* m = back[0];
        EXPECT_EQ(m->GetName(), "Q2N2222");
        EXPECT_EQ(m->GetRefCount(), 1);
        EXPECT_EQ(m->GetModelType(), Registry().FindByName("BJT"));
        EXPECT_FALSE(m->DiffersFrom(*model));
        EXPECT_TRUE(m->IsInUse());
        EXPECT_EQ(m->m_description, c.description ? "small signal" : "");
        EXPECT_EQ(m->m_categoryName, c.category ? "Transistors" : "");
        EXPECT_EQ(m->m_manufacturerName, c.category ? "Acme" : "");
        EXPECT_EQ(m->GetTypeKeyword(), "npn");
        m->Release();
    }
    // Five loads have added no type: each model was attached to the registered BJT, so the
    // registry still has its 19 built-in types.
    EXPECT_EQ(Registry().Types().size(), 19u);
    model->Release();
}

TEST_F(PrimitiveModels, ExactBytesOfAModelRecord) {
    CPrimitiveModel model;
    model.SetName("X");
    model.m_modelClassCode = 13;
    model.m_deviceClass = 33;
    // A null value is allowed and is stored as an empty object reference.
    model.AddValue(nullptr);
    // The class name is 15 characters long, hence 0x0F, and 0x21 is device class 33. The value
    // count takes two bytes and the null value the next two. A missing type at the end is likewise
    // two zero bytes.
    const std::vector<uint8_t> expected = {
        0xFF, 0xFF, 0x03, 0x00, 0x0F, 0x00, 'C', 'P', 'r', 'i', 'm',
        'i',  't',  'i',  'v',  'e',  'M',  'o', 'd', 'e', 'l',  // class record
        0x01, 'X',                                               // name
        0x0D, 0x00, 0x21, 0x00,                                  // class code, device class
        0x01, 0x00, 0x00, 0x00,                                  // one value, null
        0x00, 0x00,                                              // origin
        0x00, 0x00, 0x00, 0x00,                                  // in use
        0x00,                                                    // description
        0x00, 0x00,                                              // category, manufacturer
        0x00, 0x00,                                              // no type
    };
    EXPECT_EQ(StoreObject(model, 156), expected);
}

TEST_F(PrimitiveModels, OldFilesFindTheTypeByCode) {
    CPrimitiveModel* model = NewBuiltInModel("D", "d1", 2);
    SetParam(*model, "is", "1e-14");
    // At version 50 the type is found through the class code alone.
    std::vector<CPrimitiveModel*> back = LoadedAll(StoreObject(*model, 50), 50, 1);
    EXPECT_EQ(back[0]->GetModelType(), Registry().FindByName("D"));
    back[0]->Release();

    // No built-in type has code 18. The user is told and the model still loads, but without a
    // type, so users of a loaded model must expect null here.
    model->m_modelClassCode = 18;
    ScriptedUi ui;
    back = LoadedAll(StoreObject(*model, 50), 50, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Model Type with classID of 18 was not found."});
    EXPECT_EQ(back[0]->GetModelType(), nullptr);
    // The code is now a valid one and the model is marked as in use, yet no deck text is written,
    // because the model still has no type.
    back[0]->m_modelClassCode = 2;
    back[0]->SetInUse(true);
    EXPECT_EQ(back[0]->WriteDeckModelText(false, 0), "");
    back[0]->Release();
    model->Release();
}

TEST_F(PrimitiveModels, FileTypesAreReconciledWithTheRegistry) {
    // Two models share an equal copy of "BJT" and a third brings a "BJT"
    // whose definitions differ.
    auto* equalType = new CPrimitiveModelType(*Registry().FindByName("BJT"));
    auto* otherType = new CPrimitiveModelType(*Registry().FindByName("BJT"));
    otherType->GetDefn(4)->m_description = "changed";
    CPrimitiveModel a, b, c;
    a.SetName("qa");
    b.SetName("qb");
    c.SetName("qc");
    a.SetModelType(equalType);
    // Both models point to one type object, so the archive stores it once and then refers back to
    // it. The reference must also end at the registered type, although the object read from the
    // file has been replaced by then.
    b.SetModelType(equalType);
    c.SetModelType(otherType);
    Archive out;
    {
        // One scope covers all three writes into the same archive, and it ends before LoadedAll
        // sets the version for reading.
        FileVersionScope scope(156, 156);
        out.WriteObject(&a);
        out.WriteObject(&b);
        out.WriteObject(&c);
    }
    std::vector<CPrimitiveModel*> back = LoadedAll(out.Bytes(), 156, 3);
    CPrimitiveModelType* registered = Registry().FindByName("BJT");
    EXPECT_EQ(back[0]->GetModelType(), registered);
    EXPECT_EQ(back[1]->GetModelType(), registered);
    ASSERT_NE(back[2]->GetModelType(), nullptr);
    EXPECT_EQ(back[2]->GetModelType()->m_name, "BJT_");
    EXPECT_EQ(Registry().FindByName("BJT_"), back[2]->GetModelType());
    EXPECT_EQ(back[2]->GetModelType()->GetRefCount(), 2);  // registry and model
    for (CPrimitiveModel* m : back) m->Release();
}

// A model owns its values, so a value object that the file shares between two models has to be
// copied for the second one, or it would be deleted twice.
TEST_F(PrimitiveModels, DamagedFileSharingAValueGivesEachModelItsOwn) {
    CPrimitiveModel a, b;
    a.SetName("a");
    b.SetName("b");
    a.AddValue(std::make_unique<CValue>("1k", kValueReal, 0));
    b.AddValue(std::make_unique<CValue>("2k", kValueReal, 0));
    size_t bStart = 0;
    std::vector<uint8_t> bytes = StoredPair(a, b, bStart);
    // Where b's value record stands (after its class tag, name, class code,
    // device class and count), a back-reference to a's value, object 4;
    // after it origin, in use, three texts and no type.
    ReplaceByBackReference(bytes, bStart + 2 + 2 + 2 + 2 + 2, 11, 4);
    std::vector<CPrimitiveModel*> back = LoadedAll(bytes, 156, 2);
    ASSERT_NE(back[1]->GetValue(0), nullptr);
    EXPECT_NE(back[0]->GetValue(0), back[1]->GetValue(0));
    // Model b was stored with "2k", so "1k" shows that the content was taken from a's value.
    EXPECT_EQ(back[1]->GetValue(0)->GetText(), "1k");
    for (CPrimitiveModel* m : back) m->Release();
}
