/*
 * Checks the behavior factory, and the code table behind it, against one list of expected results
 * per model class code. The list is used twice: through CreateBehavior, where a class that is not
 * registered must give null, and through FindModelClassEntry, where the entry must exist whether
 * the class is registered or not. The other tests cover what is added after creation, namely
 * descriptor, model flags, default pins and default process models. Order matters there:
 * CreateDefaultPins works from the attached descriptor, so InitDevInfo has to run first.
 */
#include "behaviors/BehaviorFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Behavior_support.h"
#include "BuiltInTypes_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"

namespace {

// One expected row. A code without a row is an expectation too: the tests read a missing row as
// "makes nothing", so removing a row reverses its check instead of skipping it.
struct FactoryCase {
    ModelClass code;
    const char* className;  // null: the factory makes nothing
    // Compared by the descriptor's name, so several codes may share one, as 27 and 66 to 71 do
    // with "Mos".
    const char* devInfo;    // null: none
    // The flags as creation leaves them, not as a later InitDevInfo sets them: code 10 has 0 here
    // and 1 once InitDevInfo has run.
    int allowed;
    int required;
};

// Every code from 0 to 80: what the factory makes for it.
const FactoryCase kCases[] = {
    {2, "CVSourceBehavior", "Vsource", 0, 0},
    {3, "CGroundBehavior", "GROUND", 0, 0},
    {4, "CResistorBehavior", "Resistor", 1, 0},
    {5, "CCapacitorBehavior", "Capacitor", 1, 0},
    {6, "CDiodeBehavior", "Diode", 1, 1},
    {7, "CVoltmeterBehavior", "VOLTMETER", 0, 0},
    {8, "CAmmeterBehavior", "AMMETER", 0, 0},
    {9, "CCSourceBehavior", "Isource", 0, 0},
    {10, "CInductorBehavior", "Inductor", 0, 0},
    {16, "CTransformerBehavior", "MUTPAIR", 0, 0},
    {17, "CVCCSBehavior", "VCCS", 0, 0},
    {18, "CVCVSBehavior", "VCVS", 0, 0},
    {19, "CCCCSBehavior", "CCCS", 0, 0},
    {20, "CCCVSBehavior", "CCVS", 0, 0},
    {26, "CBJTBehavior", "BJT", 1, 1},
    {27, "CMOSBehavior", "Mos", 1, 1},
    {28, "COpampBehavior", "OPAMP", 0, 0},
    {30, "CJFETBehavior", "JFET", 1, 1},
    {32, "CMESFETBehavior", "MES", 1, 1},
    {33, "CSwitchBehavior", "Switch", 1, 1},
    {34, "CCSwitchBehavior", "CSwitch", 1, 1},
    {37, "CLossyTlineBehavior", "LTRA", 1, 1},
    {38, "CPrimitiveBehavior", "Tranline", 0, 0},
    {39, "CASRCBehavior", "ASRC", 0, 0},
    {40, "CURCBehavior", "URC", 1, 1},
    {41, "CIndCoupBehavior", "mutual", 0, 0},
    {43, "CMarkerBehavior", "MARKER", 0, 0},
    {44, "CZFFMBehavior", "ZFFM", 0, 0},
    {45, "CPEAKBehavior", "PEAK", 0, 0},
    {46, "CAPPLBehavior", "APPL", 0, 0},
    {47, "CCFFMBehavior", "CFFM", 0, 0},
    {48, "CSAMPLEBehavior", "SAMPLE", 0, 0},
    {49, "CSCHMITTBehavior", "SCHMITT", 0, 0},
    {50, "CVNOISEBehavior", "VNOISE", 0, 0},
    {51, "CANOISEBehavior", "ANOISE", 0, 0},
    {52, "CPWLMBehavior", "PWLM", 0, 0},
    {53, "COpamp3Behavior", "OPAMP3", 0, 0},
    {56, "CXRezerBehavior", nullptr, 1, 1},
    {58, "CDigProbeBehavior", "DIG_X_PROBE", 0, 0},
    {60, "CPrimitiveBehaviorNL", "Resistor (NL)", 0, 0},
    {61, "CPrimitiveBehaviorNL", "Capacitor (non-linear)", 0, 0},
    {62, "CPrimitiveBehaviorNL", "Inductor (non-linear)", 0, 0},
    {64, "CPrimitiveBehaviorNL", "Conductor (NL)", 0, 0},
    {65, "CNetworkAnalyzerBeh", "Network Analyzer", 0, 0},
    {66, "CMOSBehavior", "Mos", 1, 1},
    {67, "CMOSBehavior", "Mos", 1, 1},
    {68, "CMOSBehavior", "Mos", 1, 1},
    {69, "CMOSBehavior", "Mos", 1, 1},
    {70, "CMOSBehavior", "Mos", 1, 1},
    {71, "CMOSBehavior", "Mos", 1, 1},
    {72, "CMOSBehavior", "BSIM4", 1, 1},
    {73, "CMOSBehavior", "B3SOI", 1, 1},
};

// Returns a pointer into kCases, which lives for the whole run, or null when the code has no row.
// The loop variable must stay a reference: the address of a copy would dangle after the return.
const FactoryCase* CaseFor(int code) {
    for (const FactoryCase& c : kCases) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

// The classes of this library; the others join as their families are
// built, and until then the factory makes nothing for their codes.
bool IsBuiltHere(const char* className) {
    // strcmp reads className, so it must not be null; each row of kCases has a name.
    for (const char* name :
         {"CResistorBehavior", "CCapacitorBehavior", "CInductorBehavior", "CPrimitiveBehavior"}) {
        if (std::strcmp(name, className) == 0) return true;
    }
    return false;
}

}  // namespace

// Each code ends in one of three ways: no row, a row whose class is not registered, or a row whose
// class can be made. Only the last reaches the comparisons at the bottom of the loop.
TEST(CreateBehavior, EveryCodeFromZeroTo80) {
    for (int code = -1; code <= 80; ++code) {
        SCOPED_TRACE(code);
        // A new behavior has a reference count of 0, as checked below, so it has no other holder
        // and the unique_ptr may delete it directly.
        std::unique_ptr<CBehavior> made(CreateBehavior(static_cast<ModelClass>(code), "x"));
        const FactoryCase* expected = CaseFor(code);
        if (expected == nullptr) {
            // Codes outside the table, subcircuits (35), parameterized
            // subcircuits (57), code 31 and two-ports (59) make nothing.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        // Asked at run time, so a class that becomes registered later gets the full check without
        // a change to this test.
        const bool registered = ClassRecord::Find(expected->className) != nullptr;
        if (IsBuiltHere(expected->className)) {
            // For the classes built here a missing registration is a failure. Without this check
            // the branch below would accept null for them too.
            EXPECT_TRUE(registered);
        }
        if (!registered) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        // ASSERT leaves the test at once, which is needed because the lines below dereference the
        // pointer.
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassRecord()->name, expected->className);
        EXPECT_EQ(made->GetModelClass(), code);
        EXPECT_EQ(made->GetRefCount(), 0);
        if (expected->devInfo == nullptr) {
            EXPECT_EQ(made->GetDevInfo(), nullptr);
        } else {
            ASSERT_NE(made->GetDevInfo(), nullptr);
            EXPECT_STREQ(made->GetDevInfo()->name, expected->devInfo);
        }
        EXPECT_EQ(made->m_modelAllowed, expected->allowed);
        EXPECT_EQ(made->m_modelRequired, expected->required);
    }
}

// The code table itself is complete, also for the classes the program does
// not hold yet: the factory then makes nothing, but the class it would
// make, the descriptor and the model flags are all there.
TEST(ModelClassTable, EveryCodeAsData) {
    for (int code = -1; code <= 80; ++code) {
        SCOPED_TRACE(code);
        const ModelClassEntry* entry = FindModelClassEntry(static_cast<ModelClass>(code));
        const FactoryCase* expected = CaseFor(code);
        if (expected != nullptr) {
            ASSERT_NE(entry, nullptr);
            ASSERT_NE(entry->className, nullptr);
            EXPECT_STREQ(entry->className, expected->className);
            if (expected->devInfo == nullptr) {
                EXPECT_EQ(entry->devInfo, nullptr);
            } else {
                ASSERT_NE(entry->devInfo, nullptr);
                EXPECT_STREQ(entry->devInfo->name, expected->devInfo);
            }
            EXPECT_EQ(entry->modelAllowed, expected->allowed);
            EXPECT_EQ(entry->modelRequired, expected->required);
            continue;
        }
        // Codes the factory never makes anything for: the MOS code 31 and
        // the two-port keep a descriptor for the primitive behavior's own
        // attachment; subcircuits are made by their own constructors.
        if (code == 31 || code == 35 || code == 57 || code == 59) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->className, nullptr);
            continue;
        }
        EXPECT_EQ(entry, nullptr);
    }
}

// The flag is set when a keyword stands in the text after its first character, whatever its case.
// "RES_SEMI" has "semi" at index 4 and gives 1, "semi" has it at index 0 and gives 0; likewise
// "xTEMPERATURE" gives 1 and "temperature" 0.
TEST(CreateBehavior, DetailedModelFlagFromTheModelText) {
    struct Case {
        ModelClass code;
        const char* text;
        int16_t flag;
    };
    const Case cases[] = {
        {4, "semi", 0},
        {4, "Semiconductor resistor", 0},
        {4, "RES_SEMI", 1},
        {4, "r_temperature", 1},
        {4, "model", 0},
        {4, "", 0},
        {5, "cap semi", 1},
        {5, "xTEMPERATURE", 1},
        {5, "temperature", 0},
        {10, "ind model", 1},
        {10, "ind_semi", 1},
        {10, "model", 0},
        {10, "temperature ind", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " code " + std::to_string(c.code));
        std::unique_ptr<CBehavior> made(CreateBehavior(c.code, c.text));
        ASSERT_NE(made, nullptr);
        // Neither outcome is -1, so an object that is none of the three classes fails the
        // comparison instead of passing as 0.
        int16_t flag = -1;
        if (auto* r = dynamic_cast<CResistorBehavior*>(made.get())) flag = r->m_detailedModel;
        if (auto* k = dynamic_cast<CCapacitorBehavior*>(made.get())) flag = k->m_detailedModel;
        if (auto* l = dynamic_cast<CInductorBehavior*>(made.get())) flag = l->m_detailedModel;
        EXPECT_EQ(flag, c.flag);
    }
}

// Asking for the model permission too early gives the wrong picture: the flag goes from 0 to 1 in
// InitDevInfo, while the required flag stays 0.
TEST(CreateBehavior, InductorMayHaveAModelOnlyOnceItsDescriptorIsAttached) {
    std::unique_ptr<CBehavior> made(CreateBehavior(kClassInductor, "L"));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsModelAllowed());
    made->InitDevInfo(kClassInductor);
    EXPECT_TRUE(made->IsModelAllowed());
    EXPECT_FALSE(made->IsModelRequired());
}

TEST(InitDevInfo, AttachesDescriptorsTheFactoryDoesNot) {
    struct Case {
        ModelClass code;
        const char* devInfo;  // null: left unchanged (56: none)
        int allowed;
        int required;
    };
    const Case cases[] = {
        {31, "Mos", 1, 1},   {59, "PortN", 0, 0}, {10, "Inductor", 1, 0}, {72, "BSIM4", 1, 1},
        {73, "B3SOI", 1, 1}, {66, "Mos", 1, 1},   {4, "Resistor", 1, 0},  {56, nullptr, 1, 1},
        {35, nullptr, 0, 0}, {99, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CPrimitiveBehavior behavior;
        // A known descriptor is attached first so that "unchanged" can be told from "cleared":
        // after code 99 the old pointer must still be there, after code 56 it must be null.
        behavior.InitDevInfo(kClassTranline);
        const DevInfo* before = behavior.GetDevInfo();
        behavior.InitDevInfo(c.code);
        if (c.code == 56) {
            // The code-model device has no descriptor and needs a model.
            EXPECT_EQ(behavior.GetDevInfo(), nullptr);
        } else if (c.devInfo == nullptr) {
            EXPECT_EQ(behavior.GetDevInfo(), before);
        } else {
            ASSERT_NE(behavior.GetDevInfo(), nullptr);
            EXPECT_STREQ(behavior.GetDevInfo()->name, c.devInfo);
        }
        // The flags are checked also where the descriptor is kept: codes 35 and 99 must end with 0
        // and 0.
        EXPECT_EQ(behavior.m_modelAllowed, c.allowed);
        EXPECT_EQ(behavior.m_modelRequired, c.required);
    }
    // The base clears descriptor and flags.
    CBehavior base;
    // Both flags start at 1, since clearing could not be seen on values that are already 0.
    base.AttachDevInfo(FindDevInfoByName("Resistor"), 1, 1);
    base.UpdateDevInfo();
    EXPECT_EQ(base.GetDevInfo(), nullptr);
    EXPECT_EQ(base.m_modelAllowed, 0);
    EXPECT_EQ(base.m_modelRequired, 0);
}

TEST(CreateDefaultPins, OnePinPerTerminalOwnedByTheBehavior) {
    CPrimitiveBehavior mos;
    mos.InitDevInfo(kClassMOS);
    // Has to be set before the pins are made, as each pin takes it as its parent id.
    mos.m_dbId = 42;
    auto pins = CreateDefaultPins(mos);
    ASSERT_NE(pins, nullptr);
    ASSERT_EQ(pins->size(), 4u);
    const char* names[] = {"Drain", "Gate", "Source", "Bulk"};
    // Pin i takes name, alias, number and position from terminal i: for i = 2 that is "Source",
    // "Source", 2 and 2.
    for (int i = 0; i < 4; ++i) {
        const CBehPin* pin = (*pins)[static_cast<size_t>(i)];
        EXPECT_EQ(pin->m_name, names[i]);
        EXPECT_EQ(pin->m_alias, names[i]);
        EXPECT_EQ(pin->m_number, i);
        EXPECT_EQ(pin->m_position, i);
        EXPECT_EQ(pin->m_parentId, 42);
        EXPECT_EQ(pin->m_owner, &mos);
        EXPECT_EQ(pin->GetRefCount(), 0);
    }
    // The list holds plain pointers and mos has not adopted the pins, so they are let go one by
    // one here.
    for (CBehPin* pin : *pins) pin->Release();

    CBehavior none;
    // Without a descriptor there are no terminals, and the result is null, not an empty list.
    // Callers have to test it before they use it.
    EXPECT_EQ(CreateDefaultPins(none), nullptr);
}

class DefaultProcessModels : public BuiltInTypesTest {};

// Having a behavior does not imply having a default model: 66 makes the same class as 27, yet 27
// gives "model_mos" and 66 gives null.
TEST_F(DefaultProcessModels, NamedAndTypedByDeviceKind) {
    struct Case {
        ModelClass code;
        const char* name;  // null: no model
        // The model type's code, a numbering apart from ModelClass (27 goes with 6). Negative: the
        // model is made but has no model type.
        int typeCode;
    };
    const Case cases[] = {
        {4, "model_res", 0},       {5, "model_cap", 1},     {6, "model_diode", 2},
        {10, "model_ind", 19},     {26, "model_bjt", 3},    {27, "model_mos", 6},
        {30, "model_jfet", 4},     {32, "model_mes", 11},   {33, "model_switch", 13},
        {34, "model_cswitch", 12}, {37, "model_ltra", 14},  {38, "model_tra", 15},
        {40, "model_urc", 16},     {72, "model_bsim4", -1}, {73, "model_bsim3soi", -1},
        {2, nullptr, 0},           {28, nullptr, 0},        {66, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CPrimitiveModel* model = CreateDefaultProcessModel(c.code);
        if (c.name == nullptr) {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        ASSERT_NE(model, nullptr);
        // Holds the model during the checks; the Release at the end of the round gives it back.
        model->AddRef();
        EXPECT_EQ(model->GetName(), c.name);
        EXPECT_EQ(model->m_deviceClass, c.code);
        EXPECT_EQ(model->m_modelClassCode, c.typeCode);
        if (c.typeCode >= 0) {
            ASSERT_NE(model->GetModelType(), nullptr);
            EXPECT_EQ(model->GetModelType()->m_modelClassCode, c.typeCode);
            // A default model has one value for each settable parameter of its type.
            EXPECT_EQ(model->GetValueCount(), model->GetModelType()->GetSettableCount());
        } else {
            EXPECT_EQ(model->GetModelType(), nullptr);
        }
        model->Release();
    }
}
