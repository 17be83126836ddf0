/*
 * Checks a device's parameters, pins and process model through the texts and reference counts they
 * produce. A parameter is reached by its list position, its row in the device table or its id, and
 * the element and description texts are built from the stored values. A process model is shared:
 * the circuit's list and the behaviors using it hold one reference apiece, so the later tests
 * follow the counts as models are copied, chosen and replaced. ScriptedUi collects the messages,
 * so it is created before the calls that may show one.
 */
#include "behaviors/PrimitiveBehavior.h"

#include <gtest/gtest.h>

#include "Behavior_support.h"
#include "BuiltInTypes_support.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/MyObArray.h"
#include "model/PartBase.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

// List positions number the settable parameters alone, while rows number the whole device table,
// so the two drift apart. Positions 0 and 4 equal their rows, but position 6 is row 17 and
// position 13 is row 24, both 11 further on.
TEST(CPrimitiveBehavior, ValuesFollowTheSettableRows) {
    Held<CPrimitiveBehavior> mos(MakePrimitive(kClassMOS));
    ASSERT_EQ(mos->GetParamCount(), 14);
    struct Case {
        int listIndex;
        int row;
        int32_t id;
        uint16_t type;
        const char* text;
    };
    const Case cases[] = {{0, 0, 2, kValueReal, ""},
                          {4, 4, 6, kValueReal, "0"},
                          {6, 17, 8, kValueReal, "1"},
                          {8, 19, 9, kValueBool, ""},
                          {13, 24, 10, kValueReal, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listIndex);
        EXPECT_EQ(mos->ParamListIndexToDevInfoIndex(c.listIndex), c.row);
        const CValue* value = mos->GetParam(c.listIndex);
        EXPECT_EQ(value->GetParamNumber(), c.row);
        EXPECT_EQ(value->GetKind(), c.type);
        EXPECT_FALSE(value->IsSpecified());
        EXPECT_EQ(value->GetRawText(), c.text);
        // This compares pointers: the lookup by id must return the very object that the list
        // holds, so a change made through one is seen through the other.
        EXPECT_EQ(mos->FindSettableParam(c.id), value);
    }
    // Position 14 is one past the last of the 14 values, so it has no row. The row lookup answers
    // -1 for this, the id lookup null.
    EXPECT_EQ(mos->ParamListIndexToDevInfoIndex(14), -1);
    EXPECT_EQ(mos->FindSettableParam(999), nullptr);
    // A value outside the behavior can be tied to a row by its id: 77 gives it row 23, the row
    // just before that of the last list position.
    CValue bound;
    mos->BindParamToDevInfo(bound, 77);
    EXPECT_EQ(bound.GetParamNumber(), 23);
}

// Parameters are set and read here by id, not by list position. Id 3 is a flag, whose text is its
// keyword "off" when true and empty when false, so the typed word is not what comes back. For the
// number, trailing blanks are dropped.
TEST(CPrimitiveBehavior, ParamTexts) {
    Held<CPrimitiveBehavior> diode(MakePrimitive(kClassDiode));
    diode->SetParamText(3, "true");
    EXPECT_EQ(diode->GetParamText(3), "off");
    diode->SetParamText(3, "false");
    EXPECT_EQ(diode->GetParamText(3), "");
    diode->SetParamText(1, "2u  ");
    EXPECT_EQ(diode->GetParamText(1), "2u");
    EXPECT_EQ(diode->GetParamText(11), "");  // unspecified
    EXPECT_EQ(diode->GetParamText(99), "");  // no such id
    // An id that the device table knows but that has no value gives a different answer from an
    // unknown id such as 99, which gives an empty text.
    diode->m_params.pop_back();              // the area's value is missing
    EXPECT_EQ(diode->GetParamText(1), "invalid parameter");

    // An unknown id leaves the caller's value as it was, so the 7 survives. A known id overwrites
    // it even when the parameter is unspecified, and out then no longer counts as specified.
    CValue out("7", kValueReal, -1);
    diode->GetParamValue(99, out);
    EXPECT_EQ(out.GetText(), "7");
    diode->GetParamValue(2, out);
    EXPECT_FALSE(out.IsSpecified());
}

// The parameters are set in the order area, off, ic but written in the order off, ic, area, so the
// calls do not decide the order. A piece brings a blank on both sides, hence the two blanks
// between neighbours and the leading one when no model name precedes them.
TEST(CPrimitiveBehavior, ElementTextOfAGenericDevice) {
    ScriptedUi ui;
    Held<CPrimitiveBehavior> diode(MakePrimitive(kClassDiode));
    diode->SetParamText(1, "2");
    diode->SetParamText(3, "True");
    diode->SetParamText(2, "0.7");
    std::string text;
    EXPECT_TRUE(diode->WriteElementText(text, nullptr, false, false));
    EXPECT_EQ(text, " off  ic = 0.7  area = 2 ");
    EXPECT_TRUE(ui.Texts().empty());
    // A missing model is told but does not stop the line.
    EXPECT_TRUE(diode->WriteElementText(text, nullptr, false, true));
    // The text is the same after a second call into the same string, so WriteElementText replaces
    // what was there and does not append.
    EXPECT_EQ(text, " off  ic = 0.7  area = 2 ");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Model required for device of type Diode"});

    // With an external model the subcircuit name takes the place of the model name at the head of
    // the line.
    diode->m_externalModel = 1;
    diode->m_subcktName = "DLIB";
    diode->WriteElementText(text, nullptr, false, false);
    EXPECT_EQ(text, "DLIB  off  ic = 0.7  area = 2 ");
}

TEST(CPrimitiveBehavior, OrderPinsByTerminals) {
    Held<CPrimitiveBehavior> mos(MakePrimitive(kClassMOS));
    // Pins that the behavior may already have are dropped first, so that indexes 0 to 3 are the
    // four adopted below, which are out of terminal order on purpose.
    mos->ReleasePins();
    for (const char* name : {"Source", "gate", "Drain", "Bulk"})
        mos->AdoptPin(new CBehPin(name, 0, 0, 0));
    mos->OrderPinsByTerminals();
    const char* expected[] = {"Drain", "gate", "Source", "Bulk"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mos->GetPin(i)->m_name, expected[i]);
}

TEST(CPrimitiveBehavior, DescriptionAndShownValueTexts) {
    ScriptedUi ui;
    Held<CPrimitiveBehavior> cap(MakePrimitive(kClassCapacitor));
    cap->m_modelName = "C";
    cap->SetParamText(1, "1u");
    cap->SetParamText(2, "3");
    cap->SetParamText(3, "1m");
    // Without a process model the instance text gives the bare capacitance, without its name, and
    // leaves out w with a message. The description text below names the capacitance and includes w
    // regardless.
    EXPECT_EQ(cap->GetInstanceParamText(nullptr), " 1u  ic = 3 ");
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Parameter w ignored because no model specified"});
    EXPECT_EQ(cap->GetDescriptionText(nullptr), "C C+  C-  capacitance = 1u  ic = 3  w = 1m ");

    // The older buffer form: the node numbers of the part's pins of both
    // groups between two copies of the model name.
    std::string buffer = "X ";
    // This form appends, so the "X " stays in front. With no owner part there are no node numbers,
    // and the two copies of the model name stand side by side.
    cap->WriteElementTextToBuffer(buffer, nullptr);
    EXPECT_EQ(buffer, "X C C  capacitance = 1u  ic = 3  w = 1m ");
    CPartBase part;
    part.CreatePinHolders();
    const std::pair<int, int16_t> pins[] = {{0, 1}, {0, 2}, {1, 5}};  // group, node
    for (const auto& [group, node] : pins) {
        auto* pin = new CIntPin;
        pin->nodeNumber = node;
        part.GetIntPins()->Group(group).Add(pin);
    }
    cap->SetOwnerPart(&part);
    buffer.clear();
    cap->WriteElementTextToBuffer(buffer, nullptr);
    // The part is declared after cap and therefore destroyed before it, so cap must let go of the
    // pointer while the part still exists.
    cap->SetOwnerPart(nullptr);
    EXPECT_EQ(buffer, "C 1 2 5 C  capacitance = 1u  ic = 3  w = 1m ");

    // Earlier calls have left messages behind, and the comparison below is with the whole list of
    // texts.
    ui.Clear();
    CPrimitiveBehavior bare;
    EXPECT_EQ(bare.GetDescriptionText(nullptr), "");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"DEVINFO WAS EMPTY"});
}

// Fixture for models shared between a circuit and its devices. TearDown gives back the list's
// references before the base fixture cleans up, because a parsed model in turn holds a reference
// on its model type.
class ProcessModelSharing : public BuiltInTypesTest {
protected:
    // The circuit's list holds `model` with one reference, as a document
    // does, and `users` behaviors hold one each.
    CPrimitiveModel* AddModel(const std::string& card) {
        auto* model = new CPrimitiveModel;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed parse is
        // reported here and the test goes on.
        EXPECT_EQ(model->ParseModelText(card), 1);
        model->AddToList(models);
        model->AddRef();
        return model;
    }
    void TearDown() override {
        models.ReleaseAll();
        BuiltInTypesTest::TearDown();
    }
    CMyObArray models;
};

// MakeModelUnique gives a device its own copy of a model that others use too. It returns null and
// changes nothing when the model has no other user, the prompt is cancelled or the name is
// refused. On success the copy is in the list, but the device still uses the old model until the
// caller sets the new one.
TEST_F(ProcessModelSharing, MakeModelUnique) {
    ScriptedUi ui;
    CPrimitiveModel* shared = AddModel(".model shared D is = 1e-14");
    AddModel(".model taken D");
    Held<CPrimitiveBehavior> d1(MakePrimitive(kClassDiode));
    Held<CPrimitiveBehavior> d2(MakePrimitive(kClassDiode));
    d1->SetProcessModel(shared);
    CCktDoc doc;
    d1->SetDocument(&doc);

    // Only this part uses it.
    EXPECT_EQ(d1->MakeModelUnique(models), nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This model is already unique."});

    d2->SetProcessModel(shared);
    struct Case {
        const char* typed;  // null: the prompt is cancelled
        const char* message;
    };
    // Names are compared without regard to case: "SHARED" is the model's own name and "Taken" is
    // that of the other model in the list. Cancelling is the one refusal without a message.
    const Case refused[] = {{nullptr, nullptr},
                            {"SHARED", "Model is still the same."},
                            {"Taken", "Model name already in use."},
                            {"", "Invalid Model Name"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "cancel");
        ui.Clear();
        ScopedDialogHandler<CChangeModelNameData> prompt([&](CChangeModelNameData& data) {
            EXPECT_EQ(data.oldName, "shared");
            EXPECT_EQ(data.name, "");
            if (c.typed == nullptr) return DialogResult::Cancel;
            data.name = c.typed;
            return DialogResult::Ok;
        });
        EXPECT_EQ(d1->MakeModelUnique(models), nullptr);
        EXPECT_EQ(shared->GetName(), "shared");
        EXPECT_EQ(models.GetSize(), 2);
        EXPECT_FALSE(doc.IsModified());
        if (c.message == nullptr) {
            EXPECT_TRUE(ui.Texts().empty());
        } else {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        }
    }

    ui.Clear();
    ScopedDialogHandler<CChangeModelNameData> prompt([](CChangeModelNameData& data) {
        data.name = "mine";
        return DialogResult::Ok;
    });
    // The copy arrives with the list's reference already counted, so its count is 1 and becomes 2
    // once d1 uses it. The shared model drops from 3 to 2 at the same moment.
    CPrimitiveModel* copy = d1->MakeModelUnique(models);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(models.GetSize(), 3);
    EXPECT_TRUE(doc.IsModified());  // the circuit saves one more model
    EXPECT_EQ(models.GetElement(copy->GetIndex()), copy);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetName(), "mine");
    EXPECT_EQ(copy->GetValue(0)->GetText(), shared->GetValue(0)->GetText());
    EXPECT_EQ(shared->GetName(), "shared");
    d1->SetProcessModel(copy);
    EXPECT_EQ(copy->GetRefCount(), 2);
    EXPECT_EQ(shared->GetRefCount(), 2);  // the list and d2
    EXPECT_EQ(d2->GetProcessModel(), shared);
}

// A voltage source takes no process model, so it gets a message and its document stays unmodified.
// For the diode, the model picked in the dialog is entered in the document's list and set on the
// device, which makes its count 2.
TEST_F(ProcessModelSharing, SelectProcessModel) {
    ScriptedUi ui;
    Held<CPrimitiveBehavior> d1(MakePrimitive(kClassDiode));
    Held<CPrimitiveBehavior> v1(MakePrimitive(kClassVSource));
    CCktDoc doc;
    d1->SetDocument(&doc);
    v1->SetDocument(&doc);
    v1->SelectProcessModel();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Models not allowed for this type of device"});

    auto* fromDatabase = new CPrimitiveModel;
    ASSERT_EQ(fromDatabase->ParseModelText(".model D1N4148 D is = 2.5n"), 1);
    ScopedDialogHandler<CSelectProcessModelData> dialog([&](CSelectProcessModelData& data) {
        EXPECT_EQ(data.modelClass, kClassDiode);
        EXPECT_EQ(data.currentName, "");
        data.chosen = fromDatabase;
        return DialogResult::Ok;
    });
    d1->SelectProcessModel();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(d1->GetProcessModel(), fromDatabase);
    CMyObArray& circuitModels = doc.GetProcessModels();
    EXPECT_EQ(circuitModels.GetElement(fromDatabase->GetIndex()), fromDatabase);
    EXPECT_EQ(fromDatabase->GetRefCount(), 2);
    std::string text;
    d1->WriteElementText(text, nullptr, false, true);
    // Parsing has put the name in lower case, so the element line shows "d1n4148" for a card that
    // says D1N4148.
    EXPECT_EQ(text, "d1n4148 ");
}

// The database's copy of the model the diode already holds: the circuit's
// model stays the diode's, shared, and no second model of the name appears
// beside the circuit's list.
TEST_F(ProcessModelSharing, SelectingTheHeldNameAgainSharesTheCircuitsModel) {
    ScriptedUi ui;
    Held<CPrimitiveBehavior> d1(MakePrimitive(kClassDiode));
    CCktDoc doc;
    d1->SetDocument(&doc);
    auto* held = new CPrimitiveModel;
    ASSERT_EQ(held->ParseModelText(".model D1N4148 D is = 2.5n"), 1);
    held->AddToList(doc.GetProcessModels());
    held->AddRef();
    d1->SetProcessModel(held);
    ScopedDialogHandler<CSelectProcessModelData> dialog([&](CSelectProcessModelData& data) {
        EXPECT_EQ(data.currentName, "d1n4148");
        data.chosen = new CPrimitiveModel(*held);
        // The copy is handed over with no holder, like a newly created model. SelectProcessModel
        // takes charge of it, so the test does not touch it again.
        data.chosen->SetRefCount(0);
        return DialogResult::Ok;
    });
    d1->SelectProcessModel();
    EXPECT_EQ(d1->GetProcessModel(), held);
    EXPECT_EQ(held->GetRefCount(), 2);
    int listed = 0;
    // A slot of the list may be null, so the occupied ones are counted instead of taking the
    // list's size.
    for (CElementInList* e : doc.GetProcessModels()) listed += e != nullptr ? 1 : 0;
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(ui.Texts().empty());
}

// The archive carries the model's index in the circuit's list and not the model. After loading,
// the reference is 6 but the pointer is null, and it has to be resolved against a list before the
// model can be used.
TEST(CPrimitiveBehavior, SerializeKeepsTheProcessModelIndex) {
    Held<CPrimitiveBehavior> diode(MakePrimitive(kClassDiode));
    auto* model = new CPrimitiveModel;
    model->SetIndex(6);
    diode->SetProcessModel(model);
    Held<CPrimitiveBehavior> back(LoadObject<CPrimitiveBehavior>(StoreObject(*diode, 156), 156));
    EXPECT_EQ(back->GetProcessModelRef(), 6);
    EXPECT_EQ(back->GetProcessModel(), nullptr);
    EXPECT_EQ(back->GetModelGroup(), kGroupPrimitive);
}
