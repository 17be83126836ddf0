/*
 * Checks the element text that current-controlled, voltage-controlled and equation sources write,
 * and the records they store. The text tests place parts in a DeviceCircuit, fill in parameters or
 * members, and compare the result of Write with the messages a ScriptedUi collected. The record
 * tests build the expected bytes field by field under a FileVersionScope, or store an object and
 * load it back. The scripted UI is made before the circuit, and a version scope has to be open
 * while an archive is written or read by hand.
 */
#include "behaviors/ControlledSources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/SourceBehaviors.h"
#include "platform/ScriptedUi.h"

namespace {

// A source the controlled sources can name: instance "Vin", nodes a and b.
CPart* ControllingSource(DeviceCircuit& c, const char* name = "Vin") {
    // The node order matters: a voltage-controlled source that names this part writes "a b", its
    // nets in pin order.
    return c.Place<CVSourceBehavior>(name, kClassVSource, {"a", "b"});
}

}  // namespace

// Parameter 0 is the gain and parameter 1 the controlling source. The text takes the source's name
// from the circuit and not from what was typed, so "vIN" with gain 2.5 gives "Vin 2.5".
TEST(CCurrentControlledSource, ElementTexts) {
    struct Case {
        const char* what;
        ModelClass code;
        const char* control;
        const char* gain;
        bool ok;
        const char* text;
        std::vector<std::string> messages;
    };
    // When the source is not found, writing fails with empty text and one message. An empty name
    // takes the same road, which leaves two blanks in its message.
    const Case cases[] = {
        {"F finds its source ignoring case", kClassCCCS, "vIN", "2.5", true, "Vin 2.5", {}},
        {"H finds its source", kClassCCVS, "Vin", "1k", true, "Vin 1k", {}},
        {"F without its source",
         kClassCCCS,
         "Vgone",
         "2",
         false,
         "",
         {"Controlling source Vgone for cccs FMODEL not found."}},
        {"H without its source",
         kClassCCVS,
         "Vgone",
         "2",
         false,
         "",
         {"Controlling source Vgone for ccvs FMODEL not found."}},
        {"an empty name names nothing",
         kClassCCVS,
         "",
         "2",
         false,
         "",
         {"Controlling source  for ccvs FMODEL not found."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        ControllingSource(circuit);
        // The same class is placed for F and H. The class code alone decides whether the message
        // says cccs or ccvs.
        CPart* f = circuit.Place<CCurrentControlledSource>("F1", c.code, {"o", "0"});
        auto& b = BehaviorOf<CCurrentControlledSource>(f);
        b.SetModelName("FMODEL");
        // Only the parameters are filled here. Writing carries them over into m_gain and
        // m_controllingName, which the checks below read.
        b.GetParam(0)->Parse(c.gain);
        b.GetParam(1)->Parse(c.control);
        const Written w = Write(b);
        EXPECT_EQ(w.ok, c.ok);
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(ui.Texts(), c.messages);
        // The member keeps the spelling as typed, and it is filled in even when the source is not
        // found.
        EXPECT_EQ(b.m_controllingName, c.control);
        // The gain is compared only after a successful write; nothing is claimed about it when the
        // source is missing.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(b.m_gain.GetReal(), b.GetParam(0)->GetReal());
        }
    }
}

TEST(CCurrentControlledSource, DeviceNamesAsTheSourceSpellsThem) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    // A source part whose name lacks its prefix: its device name has it.
    CPart* source = ControllingSource(circuit, "src");
    CPart* h = circuit.Place<CCCVSBehavior>("H1", kClassCCVS, {"o", "0"});
    auto& b = BehaviorOf<CCCVSBehavior>(h);
    b.GetParam(0)->Parse("3");
    // Typed in another case than "src", so the lookup has to find the part by its name and then
    // write its device name.
    b.GetParam(1)->Parse("SRC");
    EXPECT_EQ(Write(b).text, source->GetDeviceName() + " 3");
    // Guards the check above: if the device name were simply "src", the test could not tell it
    // from the part name.
    EXPECT_NE(source->GetDeviceName(), "src");
}

// The text is two controlling nodes and then the gain. A two-pin part gives both its nets, a
// one-pin part gives its net and ground, as in "m 0 10", and without a part the two named nodes
// are used. An empty reference node still takes its place, hence the two blanks in "x  10".
TEST(CVoltageControlledSource, ElementTexts) {
    struct Case {
        const char* what;
        ModelClass code;
        const char* controlPart;
        const char* positive;
        const char* reference;
        bool ok;
        const char* text;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"E across a two-pin part", kClassVCVS, "vin", "", "", true, "a b 10", {}},
        {"G across a one-pin part", kClassVCCS, "M1", "", "", true, "m 0 10", {}},
        {"E across named nodes", kClassVCVS, "", "x", "y", true, "x y 10", {}},
        {"G across a node and nothing", kClassVCCS, "", "x", "", true, "x  10", {}},
        {"E with its part gone",
         kClassVCVS,
         "Vgone",
         "x",
         "y",
         false,
         "",
         {"Controlling part Vgone for voltage controlled voltage source EMODEL doesn't exist"}},
        {"G with its part gone",
         kClassVCCS,
         "Vgone",
         "",
         "",
         false,
         "",
         {"Controlling part Vgone for voltage controlled current source EMODEL doesn't exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        DeviceCircuit circuit;
        ControllingSource(circuit);
        circuit.Place<CMarkerBehavior>("M1", kClassMarker, {"m"});
        // The source's own controlling pins are on p and q, yet neither net shows up in an
        // expected text: the nodes come from the named part or the two node members.
        CPart* e = circuit.Place<CVoltageControlledSource>("E1", c.code, {"o", "0", "p", "q"});
        auto& b = BehaviorOf<CVoltageControlledSource>(e);
        b.SetModelName("EMODEL");
        b.GetParam(0)->Parse("10");
        b.GetParam(1)->SetText(c.controlPart);
        // An empty part name must count as not given, otherwise it would be looked up. Once a name
        // is given it decides alone: with "Vgone" the write fails although x and y are filled in.
        b.GetParam(1)->SetSpecified(*c.controlPart != '\0');
        b.m_positiveNode = c.positive;
        b.m_referenceNode = c.reference;
        const Written w = Write(b);
        EXPECT_EQ(w.ok, c.ok);
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(ui.Texts(), c.messages);
    }
}

// A clone keeps the parameters and the two nodes, but not the controlling part and gain members.
TEST(CVoltageControlledSource, CopiesKeepTheControllingNodes) {
    Held<CVCVSBehavior> e(MakeBehavior<CVCVSBehavior>(kClassVCVS));
    e->GetParam(0)->Parse("4");
    e->m_positiveNode = "x";
    e->m_referenceNode = "y";
    e->m_controllingPart = "old";
    Held<CVCVSBehavior> copy(static_cast<CVCVSBehavior*>(e->Clone()));
    EXPECT_EQ(copy->m_controllingPart, "");
    EXPECT_FALSE(copy->m_gain.IsSpecified());
    // The copy's gain member was unspecified a moment ago, so the 4 comes from the copied
    // parameter when the text is written.
    EXPECT_EQ(Write(*copy).text, "x y 4");
    // The original holds "old" as its controlling part member, but its parameter was never given,
    // so the named nodes are written and no part is looked up.
    EXPECT_EQ(Write(*e).text, "x y 4");

    Held<CCCCSBehavior> f(MakeBehavior<CCCCSBehavior>(kClassCCCS));
    f->m_controllingName = "V1";
    f->m_gain.Parse("2");
    Held<CCCCSBehavior> other(MakeBehavior<CCCCSBehavior>(kClassCCCS));
    // Takes the name and the gain straight from the other source's members; no parameter is set on
    // either side here.
    other->CopyControlFrom(*f);
    EXPECT_EQ(other->m_controllingName, "V1");
    EXPECT_EQ(other->m_gain.GetText(), "2");
}

// The voltage-controlled sources store the gain with its Serialize, the current-controlled F with
// the stream operator. The two give different bytes, so exchanging them would make existing
// records unreadable.
TEST(ControlledSourceRecords, TheTwoGainLayoutsAndTheVersion54Nodes) {
    Held<CVCVSBehavior> e(MakeBehavior<CVCVSBehavior>(kClassVCVS));
    e->m_gain.Parse("10");
    e->m_controllingPart = "Vin";
    e->m_positiveNode = "x";
    e->m_referenceNode = "y";
    Held<CCCCSBehavior> f(MakeBehavior<CCCCSBehavior>(kClassCCCS));
    f->m_gain.Parse("3");
    f->m_controllingName = "Vc";

    // E at 156: the gain's own record, the part name, the two nodes.
    {
        FileVersionScope scope(156, 156);
        Archive expected;
        // The qualified call writes only the base class part. The fields after it must follow in
        // exactly this order for the bytes to match.
        e->CPrimitiveBehavior::Serialize(expected);
        e->m_gain.Serialize(expected);
        expected.WriteString("Vin");
        expected.WriteString("x");
        expected.WriteString("y");
        Archive written;
        e->Serialize(written);
        EXPECT_EQ(written.Bytes(), expected.Bytes());
    }
    // F at 156: the gain's stream form, then the name.
    {
        FileVersionScope scope(156, 156);
        Archive expected;
        f->CPrimitiveBehavior::Serialize(expected);
        expected << f->m_gain;
        expected.WriteString("Vc");
        Archive written;
        f->Serialize(written);
        EXPECT_EQ(written.Bytes(), expected.Bytes());
        // The same F record with the gain in the other form. It has to differ, or the comparison
        // above would pass for either layout.
        Archive objectForm;
        f->CPrimitiveBehavior::Serialize(objectForm);
        f->m_gain.Serialize(objectForm);
        objectForm.WriteString("Vc");
        EXPECT_NE(written.Bytes(), objectForm.Bytes()) << "the two layouts differ";
    }
    // Each reads back what it wrote.
    Held<CVCVSBehavior> e2(LoadObject<CVCVSBehavior>(StoreObject(*e, 156), 156));
    EXPECT_EQ(e2->m_gain.GetText(), "10");
    EXPECT_EQ(e2->m_controllingPart, "Vin");
    EXPECT_EQ(e2->m_positiveNode, "x");
    EXPECT_EQ(e2->m_referenceNode, "y");
    Held<CCCCSBehavior> f2(LoadObject<CCCCSBehavior>(StoreObject(*f, 156), 156));
    EXPECT_EQ(f2->m_gain.GetText(), "3");
    EXPECT_EQ(f2->m_controllingName, "Vc");
    // H is only taken through a round trip; its bytes are not compared with a layout.
    Held<CCCVSBehavior> h(MakeBehavior<CCCVSBehavior>(kClassCCVS));
    h->m_gain.Parse("5");
    h->m_controllingName = "Vh";
    Held<CCCVSBehavior> h2(LoadObject<CCCVSBehavior>(StoreObject(*h, 156), 156));
    EXPECT_EQ(h2->m_gain.GetText(), "5");
    EXPECT_EQ(h2->m_controllingName, "Vh");

    // E and G records of version 53 carry no nodes.
    for (ModelClass code : {kClassVCVS, kClassVCCS}) {
        SCOPED_TRACE(code);
        Held<CVoltageControlledSource> made(MakeBehavior<CVoltageControlledSource>(code));
        made->m_gain.Parse("7");
        made->m_controllingPart = "Vin";
        std::vector<uint8_t> bytes;
        {
            // The scope closes with this block, so the bytes are copied out first. The reading
            // below opens a version 53 scope of its own.
            FileVersionScope scope(53, 53);
            Archive ar;
            made->CPrimitiveBehavior::Serialize(ar);
            made->m_gain.Serialize(ar);
            ar.WriteString("Vin");
            bytes = ar.Bytes();
        }
        Held<CVoltageControlledSource> read(MakeBehavior<CVoltageControlledSource>(code));
        // A mark that a read must leave alone. If the nodes were read at version 53, it would be
        // overwritten or the archive would run out of bytes.
        read->m_positiveNode = "stale";
        FileVersionScope scope(53, 53);
        Archive ar(bytes);
        read->Serialize(ar);
        ar.FinishLoad();
        // The reader has to use up the record exactly, neither stopping before the part name nor
        // looking for nodes after it.
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(read->m_controllingPart, "Vin");
        EXPECT_EQ(read->m_gain.GetText(), "7");
        EXPECT_EQ(read->m_positiveNode, "stale") << "nothing read over it";
    }
}

// Rewriting starts at the first current reference. In "I=V(src)+I(src)" the voltage comes before
// it and stays, while in "I=I(R1)+V(src)" the voltage comes after it and gets the device name,
// even though R1 itself is left as typed. Names of no part, empty brackets and an unclosed bracket
// pass through unchanged.
TEST(CASRCBehavior, ReferencesBecomeDeviceNamesInTheirOrder) {
    struct Case {
        const char* what;
        const char* equation;
        const char* expected;  // "$" stands for the device name of "src"
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"a source named like its device", "I=I(Vin)*2", "I=I(Vin)*2"},
        {"a source whose device name differs", "V=I(src)*2", "V=I($)*2"},
        {"a resistor stays as typed", "V=I(R1)+1", "V=I(R1)+1"},
        {"a name of no part stays", "V=I(nothing)", "V=I(nothing)"},
        {"a voltage before the first current is left", "I=V(src)+I(src)", "I=V(src)+I($)"},
        {"a voltage after the last current is rewritten", "I=I(R1)+V(src)", "I=I(R1)+V($)"},
        {"lower case after the start", "v=i(src)", "v=i($)"},
        {"lower case at the very start counts as absent", "i(src)", "i(src)"},
        {"every current", "I=I(src)*I(Vin)+I(src)", "I=I($)*I(Vin)+I($)"},
        {"an empty reference", "V=I()+I(src)", "V=I()+I($)"},
        {"an open reference", "V=I(src", "V=I(src"},
    };
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* src = circuit.Place<CVSourceBehavior>("src", kClassVSource, {"a", "0"});
    circuit.Place<CVSourceBehavior>("Vin", kClassVSource, {"b", "0"});
    circuit.Place<CPrimitiveBehavior>("R1", kClassResistor, {"a", "b"});
    CPart* b1 = circuit.Place<CASRCBehavior>("B1", kClassASRC, {"o", "0"});
    auto& b = BehaviorOf<CASRCBehavior>(b1);
    const std::string device = src->GetDeviceName();
    // Without this difference the cases could not show whether a name was rewritten.
    ASSERT_NE(device, "src");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One part serves all the cases, so each equation replaces the one before it.
        b.m_equation = c.equation;
        std::string expected = c.expected;
        // Replaces one mark per turn until none is left. This ends only because the device name
        // holds no "$" itself.
        for (size_t at; (at = expected.find('$')) != std::string::npos;)
            expected.replace(at, 1, device);
        EXPECT_EQ(Write(b).text, expected);
    }
    EXPECT_EQ(b.GetSourceForm(), 4);
    // Names that match no part are kept silently; unlike the controlled sources, this one reports
    // nothing.
    EXPECT_TRUE(ui.Texts().empty());
}

// A source from the parts database has no equation typed yet: it starts
// with its stored voltage, else its stored current; a typed equation wins.
TEST(CASRCBehavior, WithoutAnEquationItsStoredValueIsWritten) {
    struct Case {
        const char* what;
        const char* v;
        const char* i;
        const char* equation;
        const char* expected;
    };
    // The form follows the parameter used: v gives "V=" and i gives "I=" before the stored text.
    // That text may be an expression, and its references are rewritten like typed ones, so
    // "I(src)*2" becomes "I=I($)*2".
    const Case cases[] = {
        {"nothing at all", nullptr, nullptr, "", ""},
        {"a voltage", "1", nullptr, "", "V=1"},
        {"a current", nullptr, "1m", "", "I=1m"},
        {"the voltage before the current", "2*v(a)", "1m", "", "V=2*v(a)"},
        {"a current read from a source", nullptr, "I(src)*2", "", "I=I($)*2"},
        {"a typed equation", "1", "1m", "V=3", "V=3"},
    };
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* src = circuit.Place<CVSourceBehavior>("src", kClassVSource, {"a", "0"});
    const std::string device = src->GetDeviceName();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new part for each case, named B1, B2 and so on, so that a v or i set for one case
        // cannot reach the next.
        CPart* part =
            circuit.Place<CASRCBehavior>("B" + std::to_string(++n), kClassASRC, {"o", "0"});
        auto& b = BehaviorOf<CASRCBehavior>(part);
        // Null means the parameter is never set, which is not the same as setting it to an empty
        // text.
        if (c.v != nullptr) b.SetParamByName("v", c.v);
        if (c.i != nullptr) b.SetParamByName("i", c.i);
        b.m_equation = c.equation;
        std::string expected = c.expected;
        for (size_t at; (at = expected.find('$')) != std::string::npos;)
            expected.replace(at, 1, device);
        EXPECT_EQ(Write(b).text, expected);
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CASRCBehavior, WarnsOnceOfMeterVoltages) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    circuit.Place<CVoltmeterBehavior>("VM1", kClassVoltmeter, {"a", "0"});
    circuit.Place<CAmmeterBehavior>("AM1", kClassAmmeter, {"a", "b"});
    circuit.Place<CVSourceBehavior>("V1", kClassVSource, {"a", "0"});
    CPart* b1 = circuit.Place<CASRCBehavior>("B1", kClassASRC, {"o", "0"});
    const CBehavior& b = *b1->GetBehavior();
    // V(a) names a net and V(V1) a source that is no meter, so neither counts.
    EXPECT_FALSE(WarnOfMeterVoltages("V=V(a)*V(V1)", b));
    EXPECT_TRUE(ui.Texts().empty());
    // Both meters are named, one of them in lower case, and still a single message comes up for
    // the equation.
    EXPECT_TRUE(WarnOfMeterVoltages("V=V(vm1)+V(AM1)", b));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "WARNING: Arbitrary Source (B) - The use of v(meter name) in the source \n"
              "equation instead of v(node numbers) can cause simulation problems.\n"
              "Try using the associated node numbers instead.");
    // The result is true again on a later call, so it tells whether this equation names a meter
    // and not whether it is the first to do so.
    EXPECT_TRUE(WarnOfMeterVoltages("V=2*v(AM1)", b));
    // An empty reference and one without its closing bracket are passed over, even though VM1 is a
    // meter.
    EXPECT_FALSE(WarnOfMeterVoltages("V=V()+V(VM1", b));
}

// At version 53 the record leaves the equation out, so it comes back empty. A clone carries it
// along.
TEST(CASRCBehavior, TheEquationIsKeptAbove53) {
    Held<CASRCBehavior> b(MakeBehavior<CASRCBehavior>(kClassASRC));
    b->m_equation = "V=V(a)*2";
    Held<CASRCBehavior> back(LoadObject<CASRCBehavior>(StoreObject(*b, 156), 156));
    EXPECT_EQ(back->m_equation, "V=V(a)*2");
    Held<CASRCBehavior> old(LoadObject<CASRCBehavior>(StoreObject(*b, 53), 53));
    EXPECT_EQ(old->m_equation, "");
    Held<CASRCBehavior> copy(static_cast<CASRCBehavior*>(b->Clone()));
    EXPECT_EQ(copy->m_equation, "V=V(a)*2");
}
