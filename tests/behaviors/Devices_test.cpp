// Switches, lines, the transformer and the coupling element, the
// semiconductors, and the records of every device class the factory makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BuiltInTypes_support.h"
#include "Devices_support.h"
#include "behaviors/ControlledSources.h"
#include "behaviors/LineBehaviors.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "behaviors/SwitchBehaviors.h"
#include "behaviors/TransformerBehaviors.h"
#include "platform/ScriptedUi.h"

namespace {

// Sets a parameter by its id from text. An id the behavior does not have is passed over silently,
// and the cases below use an empty text for a flag that was not given.
void SetFlag(CPrimitiveBehavior& b, int32_t id, const char* text) {
    if (CValue* v = b.FindSettableParam(id)) v->Parse(text);
}

}  // namespace

class SwitchTexts : public BuiltInTypesTest {};

// Checks where the controlling nodes come from, how the on and off flags are written and what is
// reported on failure.
TEST_F(SwitchTexts, VoltageSwitch) {
    struct Case {
        const char* what;
        const char* controlPart;
        const char* on;
        const char* off;
        bool model;
        bool ok;
        const char* text;
        std::vector<std::string> messages;
    };
    // A named part wins over the node parameters: Vc gives its two nodes "a b", and the one-pin M1
    // gives "m 0", with 0 filling in for the second node. A missing process model still yields
    // text, with a gap where the name would be, but a missing part yields none.
    const Case cases[] = {
        {"across a two-pin part, on", "Vc", "True", "", true, true, " a b model_switch on ", {}},
        {"across a one-pin part", "M1", "", "True", true, true, " m 0 model_switch off ", {}},
        {"across nodes", "", "", "", true, true, " c1 c2 model_switch", {}},
        {"on wins over off", "", "True", "True", true, true, " c1 c2 model_switch on ", {}},
        {"off given false", "", "", "False", true, true, " c1 c2 model_switch", {}},
        {"without a process model",
         "",
         "True",
         "",
         false,
         false,
         " c1 c2  on ",
         {"Switch has no process model."}},
        {"its part gone",
         "Vgone",
         "",
         "",
         true,
         false,
         "",
         {"Controlling part Vgone for switch SMODEL doesn't exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "b"});
        circuit.Place<CMarkerBehavior>("M1", kClassMarker, {"m"});
        CPart* s = circuit.Place<CSwitchBehavior>("S1", kClassSwitch, {"o", "0"});
        auto& b = BehaviorOf<CSwitchBehavior>(s);
        // This name appears in the message about a missing part, whereas the element text carries
        // the process model's own name, model_switch.
        b.SetModelName("SMODEL");
        b.m_controllingPart = c.controlPart;
        // Ids 5 and 6 are the controlling nodes. They are set in each case, so the cases with a
        // part also show that the part takes precedence.
        b.SetParamText(5, "c1");
        b.SetParamText(6, "c2");
        SetFlag(b, 1, c.on);
        SetFlag(b, 2, c.off);
        CPrimitiveModel* model = c.model ? CreateDefaultProcessModel(kClassSwitch) : nullptr;
        b.SetProcessModel(model);
        const Written w = Write(b);
        EXPECT_EQ(w.ok, c.ok);
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(ui.Texts(), c.messages);
        b.SetProcessModel(nullptr);
    }
}

// The counterpart for a switch controlled by the current through a source, which is looked up by
// name.
TEST_F(SwitchTexts, CurrentSwitch) {
    struct Case {
        const char* what;
        const char* control;
        bool model;
        bool ok;
        const char* text;
        std::vector<std::string> messages;
    };
    // The lookup ignores letter case and writes the part's real name, so "vc" comes out as Vc. An
    // unknown name is written as typed, with a message and a failed result. A missing process
    // model also fails, but without the message the voltage switch gives.
    const Case cases[] = {
        {"its source found", "vc", true, true, " Vc model_cswitch off ", {}},
        {"its source missing: the name as typed",
         "Vgone",
         true,
         false,
         " Vgone model_cswitch off ",
         {"Controlling source Vgone not found"}},
        {"without a process model", "Vc", false, false, " Vc  off ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        circuit.Place<CVSourceBehavior>("Vc", kClassVSource, {"a", "b"});
        CPart* w = circuit.Place<CCSwitchBehavior>("W1", kClassCSwitch, {"o", "0"});
        auto& b = BehaviorOf<CCSwitchBehavior>(w);
        b.SetParamText(1, c.control);
        // For this switch id 3 is the off flag, while the voltage switch uses id 2 for it.
        SetFlag(b, 3, "True");
        CPrimitiveModel* model = c.model ? CreateDefaultProcessModel(kClassCSwitch) : nullptr;
        b.SetProcessModel(model);
        const Written written = Write(b);
        EXPECT_EQ(written.ok, c.ok);
        EXPECT_EQ(written.text, c.text);
        EXPECT_EQ(ui.Texts(), c.messages);
        b.SetProcessModel(nullptr);
    }
}

TEST(CSwitchBehavior, RecordsKeepTheControllingPart) {
    Held<CSwitchBehavior> s(MakeBehavior<CSwitchBehavior>(kClassSwitch));
    s->m_controllingPart = "Vc";
    Held<CSwitchBehavior> back(LoadObject<CSwitchBehavior>(StoreObject(*s, 156), 156));
    EXPECT_EQ(back->m_controllingPart, "Vc");
    EXPECT_TRUE(back->IsVoltageSwitch());
    Held<CSwitchBehavior> copy(static_cast<CSwitchBehavior*>(s->Clone()));
    EXPECT_EQ(copy->m_controllingPart, "Vc");

    // Version 10 carries a word after the name that is read and dropped.
    for (uint16_t version : {10, 11}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes;
        {
            FileVersionScope scope(version, version);
            Archive ar;
            // The qualified call writes the base class's part of the record alone, so that the
            // controlling name and the extra word can be added by hand in the layout of each
            // version.
            s->CPrimitiveBehavior::Serialize(ar);
            ar.WriteString("Vk");
            // The value is arbitrary; what matters is that the reader consumes it in version 10
            // and does not look for it in version 11.
            if (version == 10) ar.WriteLong(12345);
            bytes = ar.Bytes();
        }
        Held<CSwitchBehavior> read(MakeBehavior<CSwitchBehavior>(kClassSwitch));
        FileVersionScope scope(version, version);
        Archive ar(bytes);
        read->Serialize(ar);
        ar.FinishLoad();
        // Being at the end proves that the reader took exactly what was written: a word left
        // unread in version 10 would remain here.
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(read->m_controllingPart, "Vk");
    }
}

// The transformer writes three lines of its own: two inductors named from the part with the
// prefixes L0 and L1, and the coupling under the part's name.
TEST(CTransformerBehavior, ThreeLines) {
    struct Case {
        const char* what;
        std::vector<const char*> values;  // inductance1, inductance2, ic1, ic2, k
        std::vector<std::string> nodes;
        std::vector<std::string> pins;
        const char* text;
    };
    // Inductances and the coupling fall back to 1 when unspecified, but an initial condition is
    // left out altogether. With two pins the second inductor is still written, just without nodes,
    // as "L1T1 1".
    const Case cases[] = {
        {"unspecified values take 1",
         {"", "", "", "", ""},
         {"a", "b", "c", "d"},
         {},
         "L0T1 a b 1\r\nL1T1 c d 1\r\nT1 L0T1  L1T1  1"},
        {"every value",
         {"10m", "20m", "1m", "2m", "0.9"},
         {"a", "b", "c", "d"},
         {},
         "L0T1 a b 10m ic=1m\r\nL1T1 c d 20m ic=2m\r\nT1 L0T1  L1T1  0.9"},
        {"a part of two pins",
         {"5m", "", "", "", ""},
         {"a", "b"},
         {"L1+", "L1-"},
         "L0T1 a b 5m\r\nL1T1 1\r\nT1 L0T1  L1T1  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        CPart* t = circuit.Place<CTransformerBehavior>("T1", kClassTransformer, c.nodes, c.pins);
        auto& b = BehaviorOf<CTransformerBehavior>(t);
        // An assertion rather than an expectation, because the loop below indexes five parameters.
        ASSERT_EQ(b.GetParamCount(), 5);
        for (size_t i = 0; i < c.values.size(); ++i)
            b.GetParam(static_cast<int>(i))->Parse(c.values[i]);
        // Because the behavior writes its own names and nodes, its element text is already the
        // part's complete output, which is why the part's lines are compared with the same string.
        EXPECT_FALSE(b.WritesNameAndNodes());
        const Written w = Write(b);
        EXPECT_TRUE(w.ok);
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(t->WriteRezerLines(0, 0, 1), c.text);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    }
}

TEST(CIndCoupBehavior, CouplesTwoInductors) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* k = circuit.Place<CIndCoupBehavior>("K1", kClassIndCoupling);
    auto& b = BehaviorOf<CIndCoupBehavior>(k);
    EXPECT_FALSE(b.WritesNameAndNodes());
    // The two empty names still leave their separating spaces, and the default coupling brings a
    // leading space of its own: four spaces between K1 and 1.
    EXPECT_EQ(Write(b).text, "K1    1") << "no values at all";
    // The coupling and the two inductors' names, as its dialog or a
    // parts-database template sets them.
    ASSERT_EQ(b.m_params.size(), 3u);
    b.SetParamByName("inductor1", "L1");
    b.SetParamByName("inductor2", "L2");
    EXPECT_EQ(Write(b).text, "K1 L1 L2  1");
    // A given coupling is written without that extra space, so the double space before the default
    // 1 becomes a single one before 0.99.
    b.SetParamByName("k", "0.99");
    EXPECT_EQ(Write(b).text, "K1 L1 L2 0.99");

    // These two texts are kept in the stored record but are not carried over by Clone, whose copy
    // starts with both empty.
    b.m_firstText = "x";
    b.m_secondText = "y";
    Held<CIndCoupBehavior> back(LoadObject<CIndCoupBehavior>(StoreObject(b, 156), 156));
    EXPECT_EQ(back->m_firstText, "x");
    EXPECT_EQ(back->m_secondText, "y");
    Held<CIndCoupBehavior> copy(static_cast<CIndCoupBehavior*>(b.Clone()));
    EXPECT_EQ(copy->m_firstText, "");
    EXPECT_EQ(copy->m_secondText, "");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(DeviceBehaviors, KindsOfTheSemiconductors) {
    struct Case {
        ModelClass code;
        const char* descriptor;
        bool diode, bjt;
    };
    // Several class codes lead to the same descriptor: 66 and 71 are both "Mos", like kClassMOS.
    // The diode and BJT predicates are each true for one row and false for the others, while a
    // process model is required throughout.
    const Case cases[] = {
        {kClassDiode, "Diode", true, false},
        {kClassBJT, "BJT", false, true},
        {kClassJFET, "JFET", false, false},
        {kClassMESFET, "MES", false, false},
        {kClassMOS, "Mos", false, false},
        {66, "Mos", false, false},
        {71, "Mos", false, false},
        {kClassBSIM4, "BSIM4", false, false},
        {kClassB3SOI, "B3SOI", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Held<CPrimitiveBehavior> b(MakeBehavior<CPrimitiveBehavior>(c.code));
        EXPECT_EQ(std::string(b->GetDevInfo()->name), c.descriptor);
        EXPECT_EQ(b->IsDiode(), c.diode);
        EXPECT_EQ(b->IsBJT(), c.bjt);
        EXPECT_TRUE(b->IsModelRequired());
    }
    // Code 72 is checked for the concrete class the factory creates instead of the descriptor's
    // name.
    Held<CPrimitiveBehavior> mos(MakeBehavior<CPrimitiveBehavior>(72));
    EXPECT_NE(dynamic_cast<CMOSBehavior*>(mos.get()), nullptr);
}

// Every device class of this family the factory makes: its record, read
// back, is stored again byte for byte; its copy writes the same element
// text.
TEST(DeviceBehaviors, EveryClassRoundTrips) {
    // The expected classes are listed by name and compared with those actually met in the
    // factory's table, so a class that drops out of the table fails the test instead of going
    // untested.
    const std::set<std::string> family = {
        "CVSourceBehavior",  "CCSourceBehavior",     "CGroundBehavior",  "CMarkerBehavior",
        "CDigProbeBehavior", "CVoltmeterBehavior",   "CAmmeterBehavior", "CDiodeBehavior",
        "CBJTBehavior",      "CJFETBehavior",        "CMESFETBehavior",  "CMOSBehavior",
        "CVCVSBehavior",     "CCCCSBehavior",        "CVCCSBehavior",    "CCCVSBehavior",
        "CASRCBehavior",     "CSwitchBehavior",      "CCSwitchBehavior", "CLossyTlineBehavior",
        "CURCBehavior",      "CTransformerBehavior", "CIndCoupBehavior"};
    std::set<std::string> seen;
    for (const ModelClassEntry& entry : ModelClassTable()) {
        // Table entries without a class name are skipped, as are classes outside this family.
        if (entry.className == nullptr || family.count(entry.className) == 0) continue;
        SCOPED_TRACE(entry.code);
        ScriptedUi ui;
        Held<CBehavior> made(MakeBehavior<CBehavior>(entry.code));
        ASSERT_NE(made.get(), nullptr);
        EXPECT_EQ(std::string(made->GetClassRecord()->name), entry.className);
        made->SetModelClass(entry.code);
        // A set, because more than one code can map to the same class; each such code is still
        // tested separately.
        seen.insert(entry.className);
        // A new pin's id is -1 until a file gives it its index, so the
        // bytes are compared from the first record read on; its parent id
        // reads back as written.
        Held<CBehavior> first(LoadObject<CBehavior>(StoreObject(*made, 156), 156));
        ASSERT_NE(first.get(), nullptr);
        // The loaded object is tied to its device descriptor by the class code before its pins are
        // compared.
        first->InitDevInfo(entry.code);
        ASSERT_EQ(first->GetPinCount(), made->GetPinCount());
        for (int i = 0; i < made->GetPinCount(); ++i) {
            EXPECT_EQ(first->GetPin(i)->m_parentId, made->GetPin(i)->m_parentId) << "pin " << i;
            EXPECT_EQ(first->GetPin(i)->m_id, i) << "pin " << i;
        }
        // Loading has settled the pin ids by now, so from here on storing and loading must
        // reproduce the same bytes.
        const std::vector<uint8_t> bytes = StoreObject(*first, 156);
        Held<CBehavior> back(LoadObject<CBehavior>(bytes, 156));
        ASSERT_NE(back.get(), nullptr);
        back->InitDevInfo(entry.code);
        const std::vector<uint8_t> again = StoreObject(*back, 156);
        // This form of mismatch stops at the shorter sequence, so both iterators must have reached
        // their ends; otherwise a record that is merely cut short would pass as equal.
        const auto diff = std::mismatch(again.begin(), again.end(), bytes.begin(), bytes.end());
        EXPECT_TRUE(diff.first == again.end() && diff.second == bytes.end())
            << "first difference at byte " << (diff.first - again.begin()) << " of " << again.size()
            << " and " << bytes.size();
        EXPECT_EQ(std::string(back->GetClassRecord()->name), entry.className);
        Held<CBehavior> copy(static_cast<CBehavior*>(made->Clone()));
        std::string a, b;
        // The results are compared with each other and not with true, since a behavior without a
        // process model may refuse to write; the copy must then refuse in the same way and leave
        // the same text.
        const bool okA = made->WriteElementText(a, nullptr, false, false);
        const bool okB = copy->WriteElementText(b, nullptr, false, false);
        EXPECT_EQ(okA, okB);
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(seen, family);
}
