/*
 * Checks the ground, marker, digital probe and meter behaviors: name checks, element text, pin
 * drive, displayed values, cloning and stored records. Behaviors are built with MakeBehavior and
 * tested directly. Tests that need simulation results fill g_runs, which FakeLookup reads once
 * WithFakeRuns has installed it as the RunLookup factory, so a WithFakeRuns must exist before runs
 * are filled in. In these tests a displayed value of -99999.0 stands for nothing to show. Record
 * tests build the expected bytes by hand under a FileVersionScope and compare them with what
 * Serialize writes, or feed them to it for loading.
 */
#include "behaviors/MarkerBehaviors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Behavior_support.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"
#include "results/RunLookup.h"
#include "results/Signal.h"

namespace {

// Runs of a pretend circuit: per run the last result's kind and vectors.
struct FakeRun {
    // The same -1 that LastResultKind gives for a run not in the table, so a run with no kind set
    // looks like an absent one.
    int32_t kind = -1;
    std::map<std::string, RunVectorPoints> vectors;  // lower-case names
};
// Global because the factory builds a new FakeLookup on request and that object holds no state;
// the tests and the lookups meet here.
std::map<int, FakeRun> g_runs;

class FakeLookup : public RunLookup {
public:
    int32_t LastResultKind(int run) const override {
        auto it = g_runs.find(run);
        return it == g_runs.end() ? -1 : it->second.kind;
    }
    // Returns false for an unknown run or an unknown vector and leaves out untouched, so a caller
    // may read out only after true.
    bool FindVector(int run, const std::string& name, RunVectorPoints& out) const override {
        auto it = g_runs.find(run);
        if (it == g_runs.end()) return false;
        // The query is lowered but the stored key is not, so tests must insert lower-case keys or
        // the vector is never found.
        auto v = it->second.vectors.find(ToLower(name));
        if (v == it->second.vectors.end()) return false;
        out = v->second;
        return true;
    }
};

// Swaps the fake lookup in for one scope. The factory that InstallFactory returns is kept and put
// back on destruction, so a test cannot leave its runs or its lookup behind for the next one.
class WithFakeRuns {
public:
    WithFakeRuns()
        : m_old(RunLookup::InstallFactory([](const CCktDoc*) -> std::unique_ptr<RunLookup> {
              return std::make_unique<FakeLookup>();
          })) {
        // Starts from an empty table, so anything put into g_runs before this object is built is
        // lost.
        g_runs.clear();
    }
    ~WithFakeRuns() {
        RunLookup::InstallFactory(m_old);
        g_runs.clear();
    }

private:
    RunLookup::Factory m_old;
};

// Takes the first value, the last real value and the last magnitude separately, so a test can give
// them different numbers and tell which one a behavior picked.
RunVectorPoints Points(int count, double first, double lastReal, double lastMagnitude) {
    RunVectorPoints p;
    p.count = count;
    p.first = first;
    p.lastReal = lastReal;
    p.lastMagnitude = lastMagnitude;
    return p;
}

std::string Text(CBehavior& b) {
    // A starting text that no test expects: an empty result then proves that WriteElementText
    // cleared the string and did not merely leave it alone.
    std::string text = "unwritten";
    EXPECT_TRUE(b.WriteElementText(text, nullptr, false, true));
    return text;
}

}  // namespace

TEST(CMarkerBehavior, NameCheckMessagesInOrder) {
    struct Case {
        const char* name;
        const char* message;
    };
    // The first failing check decides the message, in the order spaces, semicolons, colons,
    // parentheses, brackets, other illegal characters. So "a;b:(" reports the semicolon and "ab}-"
    // the bracket, not the minus. An empty message means the name is accepted: "00" passes because
    // only the exact text "0" is reserved for ground.
    const Case cases[] = {
        {"a b", "Name cannot contain spaces. Try another name."},
        {"a b;:()", "Name cannot contain spaces. Try another name."},
        {"a;b", "Name cannot contain semicolons. Try another name."},
        {"a;b:(", "Name cannot contain semicolons. Try another name."},
        {"a:b", "Name cannot contain colons. Try another name."},
        {"a:(b)", "Name cannot contain colons. Try another name."},
        {"a(b", "Name cannot contain parentheses. Try another name."},
        {"ab)", "Name cannot contain parentheses. Try another name."},
        {"(a}", "Name cannot contain parentheses. Try another name."},
        {"a{b", "Name cannot contain brackets. Try another name."},
        {"ab}-", "Name cannot contain brackets. Try another name."},
        {"a+b", "Illegal character in marker name. Try another name."},
        {"out-1", "Illegal character in marker name. Try another name."},
        {"a*b", "Illegal character in marker name. Try another name."},
        {"a/b", "Illegal character in marker name. Try another name."},
        {"0", "0 is reserved for ground.  Try another name."},
        {"", "Marker name can't be empty.  Try another name."},
        {"Out12", ""},
        {"00", ""},
        {"n_1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckMarkerNameText(c.name), c.message);
    }
}

TEST(CMarkerBehavior, TextsKindsAndDefaults) {
    ScriptedUi ui;
    Held<CGroundBehavior> ground(MakeBehavior<CGroundBehavior>(kClassGround));
    Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    Held<CVoltmeterBehavior> vm(MakeBehavior<CVoltmeterBehavior>(kClassVoltmeter));
    Held<CAmmeterBehavior> am(MakeBehavior<CAmmeterBehavior>(kClassAmmeter));

    // Ground, marker and probe write an empty text and no name or nodes, while the two meters
    // write "0" along with their name and nodes.
    EXPECT_EQ(Text(*ground), "");
    EXPECT_EQ(Text(*marker), "");
    EXPECT_EQ(Text(*probe), "");
    EXPECT_EQ(Text(*vm), "0");
    EXPECT_EQ(Text(*am), "0");
    EXPECT_FALSE(ground->WritesNameAndNodes());
    EXPECT_FALSE(marker->WritesNameAndNodes());
    EXPECT_FALSE(probe->WritesNameAndNodes());
    EXPECT_TRUE(vm->WritesNameAndNodes());
    EXPECT_TRUE(am->WritesNameAndNodes());

    EXPECT_TRUE(ground->IsGround());
    EXPECT_TRUE(marker->IsMarker());
    EXPECT_FALSE(marker->IsAnalogModel());
    EXPECT_TRUE(probe->IsDigitalProbe());
    EXPECT_TRUE(vm->IsMeter() && vm->IsVoltmeter() && !vm->IsAmmeter());
    EXPECT_TRUE(am->IsMeter() && am->IsAmmeter() && !am->IsVoltmeter());

    // The defaults differ: a new marker is not a subcircuit port, a new probe is one.
    EXPECT_FALSE(marker->IsSubcktPort());
    EXPECT_TRUE(probe->IsSubcktPort());
    for (CBehavior* b :
         {static_cast<CBehavior*>(marker.get()), static_cast<CBehavior*>(probe.get()),
          static_cast<CBehavior*>(vm.get()), static_cast<CBehavior*>(am.get())})
        EXPECT_EQ(b->GetDisplayedValue(), -99999.0);
    EXPECT_EQ(vm->GetModelClass(), kClassVoltmeter);
    EXPECT_EQ(am->GetModelClass(), kClassAmmeter);
    EXPECT_EQ(ground->GetModelClass(), kClassGround);
    // Nothing so far may have raised a message, so the single text checked below must come from
    // EditProperties.
    EXPECT_TRUE(ui.Texts().empty());

    ground->EditProperties(nullptr, nullptr, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No model properties for ground"});
}

TEST(CMarkerBehavior, PinDomainsAndDrive) {
    Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    // Set to analog first, so that the reset to kDomainNotSet can be seen; the probe's pin goes to
    // digital instead.
    marker->GetPin(0)->m_domain = kDomainAnalog;
    marker->SetDefaultPinDomains();
    probe->SetDefaultPinDomains();
    EXPECT_EQ(marker->GetPin(0)->m_domain, kDomainNotSet);
    EXPECT_EQ(probe->GetPin(0)->m_domain, kDomainDigital);

    // Neither number is an expected result, so the check shows that GetPinDrive really wrote -2
    // and 0.
    int level = 1, strength = 3;
    marker->GetPinDrive(marker->GetPin(0), level, strength);
    EXPECT_EQ(level, -2);
    EXPECT_EQ(strength, 0);
    level = 1;
    strength = 3;
    // With a null pin both outputs must keep what the caller put in.
    marker->GetPinDrive(nullptr, level, strength);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(strength, 3);
    EXPECT_EQ(marker->GetDigitalDrive(), marker.get());
}

TEST(CMarkerBehavior, DigitalValuesOfTheWiresTouched) {
    struct Case {
        const char* what;
        std::vector<int> levels;  // 9: no wire
        std::vector<int> strengths;
        int64_t value;
        int16_t strength;
    };
    // Levels 0 and 1 come through as they are, while -1 and -2 both read as -1; the strength of
    // the wire is passed on in either case. A pin without a wire gives -1 with strength 0.
    const Case cases[] = {
        {"low", {0}, {3}, 0, 3},
        {"high", {1}, {2}, 1, 2},
        {"undetermined", {-1}, {3}, -1, 3},
        {"undriven", {-2}, {0}, -1, 0},
        {"no wire", {9}, {0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
        Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
        CWire wire;
        wire.level = static_cast<LogicLevel>(c.levels[0]);
        wire.strength = static_cast<DriveStrength>(c.strengths[0]);
        // The 9 is only a flag of this table: it skips the connection, and the wire's level is
        // then never read.
        if (c.levels[0] != 9) {
            probe->GetPin(0)->ConnectWire(&wire);
            marker->GetPin(0)->ConnectWire(&wire);
        }
        // 77 is not a possible expectation here, so a value left unwritten would fail.
        int64_t value = 77;
        int16_t strength = 77;
        probe->GetDigitalValue(value, strength);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(strength, c.strength);
        marker->GetDigitalValue(value, strength);
        EXPECT_EQ(value, c.value);
    }
    // Several pins: pin 0 is the lowest bit.
    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    probe->AdoptPin(new CBehPin("In2", 1, 0, 1));
    probe->AdoptPin(new CBehPin("In3", 2, 0, 2));
    CWire w0, w1, w2;
    // Levels 1, 0, 1 on pins 0, 1, 2 give 1 + 0 + 4 = 5. The strengths 1, 3, 2 give 3, the highest
    // of them, which sits on the middle pin so that taking the first or last pin's strength would
    // fail.
    w0.level = 1, w1.level = 0, w2.level = 1;
    w0.strength = 1, w1.strength = 3, w2.strength = 2;
    probe->GetPin(0)->ConnectWire(&w0);
    probe->GetPin(1)->ConnectWire(&w1);
    probe->GetPin(2)->ConnectWire(&w2);
    int64_t value = 0;
    int16_t strength = 0;
    probe->GetDigitalValue(value, strength);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(strength, 3);
    // Without pins there is no level to combine and the value is -1, as for an unconnected pin.
    probe->ReleasePins();
    probe->GetDigitalValue(value, strength);
    EXPECT_EQ(value, -1);
}

TEST(CMeterBehavior, ShowsTheLastPointOfItsVector) {
    struct Case {
        const char* what;
        ModelClass code;
        int run;
        int32_t kind;
        const char* vector;
        RunVectorPoints points;
        double shown;
    };
    // A voltmeter reads v(name) and an ammeter i(name), with the part name inside. Kind 2 shows
    // the last magnitude, the other kinds the last real value: the same kind of vector gives 2.5
    // for kind 4 and 7.0 for kind 2, where the last real value is -2. A count of 0 shows nothing.
    const Case cases[] = {
        {"voltmeter after a transient", kClassVoltmeter, 0, 4, "v(VM1)", Points(3, 1, 2.5, 9), 2.5},
        {"voltmeter after AC: magnitude", kClassVoltmeter, 0, 2, "v(VM1)", Points(3, 1, -2, 7),
         7.0},
        {"ammeter reads i()", kClassAmmeter, 1, 1, "i(VM1)", Points(1, 4, 4, 4), 4.0},
        {"ammeter does not read v()", kClassAmmeter, 0, 1, "v(VM1)", Points(1, 4, 4, 4), -99999.0},
        {"vector without data", kClassVoltmeter, 0, 1, "v(VM1)", Points(0, 0, 0, 0), -99999.0},
        {"a run index naming no run", kClassVoltmeter, 0x8000, 1, "v(VM1)", Points(1, 3, 3, 3),
         -99999.0},
        {"another run", kClassVoltmeter, 5, 1, "v(VM1)", Points(1, 3, 3, 3), -99999.0},
        {"name ignores case", kClassVoltmeter, 0, 1, "V(vm1)", Points(2, 3, 8, 8), 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithFakeRuns runs;
        // Run 5 is filed under run 0, so asking for run 5 finds no entry. Run 0x8000 is filed
        // under its own number, so there the fake does hold a vector and the meter must still show
        // nothing.
        g_runs[c.run == 5 ? 0 : c.run].kind = c.kind;
        g_runs[c.run == 5 ? 0 : c.run].vectors[ToLower(c.vector)] = c.points;
        Held<CMeterBehavior> meter(MakeBehavior<CMeterBehavior>(c.code));
        meter->SetPartName("VM1");
        meter->UpdateDisplayedValue(c.run);
        EXPECT_EQ(meter->GetDisplayedValue(), c.shown);
        // A value that is shown is also readable as settable parameter 1.
        if (c.shown != -99999.0) {
            EXPECT_DOUBLE_EQ(meter->FindSettableParam(1)->GetReal(), c.shown);
        }
    }
    // Without any lookup installed nothing is shown either.
    Held<CMeterBehavior> meter(MakeBehavior<CMeterBehavior>(kClassVoltmeter));
    // The WithFakeRuns of the loop is gone by now, so the earlier factory is back in place.
    meter->UpdateDisplayedValue(0);
    EXPECT_EQ(meter->GetDisplayedValue(), -99999.0);
}

TEST(CDigProbeBehavior, ShowsTheFirstValueOfTheVectorNamedLikeItsPart) {
    WithFakeRuns runs;
    g_runs[0].kind = 4;
    // The key is the bare part name in lower case, without the v() or i() that meters use. First
    // is 1 and both last values are 0, so showing 1.0 proves that the first point is taken.
    g_runs[0].vectors["out1"] = Points(4, 1, 0, 0);
    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    probe->SetPartName("OUT1");
    // A negative run index shows nothing, although run 0 holds a matching vector.
    probe->UpdateDisplayedValue(-1);
    EXPECT_EQ(probe->GetDisplayedValue(), -99999.0);
    probe->UpdateDisplayedValue(0);
    EXPECT_EQ(probe->GetDisplayedValue(), 1.0);
    // Clears the 1.0 from the step before; otherwise it could not be told whether the failed
    // lookup for OUT2 left the display alone or set it.
    probe->SetDisplayedValue(-99999.0);
    probe->SetPartName("OUT2");
    probe->UpdateDisplayedValue(0);
    EXPECT_EQ(probe->GetDisplayedValue(), -99999.0);
}

TEST(CMarkerBehavior, ShowsTheFirstValueOfItsResultVector) {
    Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
    // No result vector is set yet, so even a valid run index has nothing to show.
    marker->UpdateDisplayedValue(0);
    EXPECT_EQ(marker->GetDisplayedValue(), -99999.0);
    auto* vector = new TSignal("v(n1)", "v(n1)");
    vector->AppendValue(2.5);
    vector->AppendValue(4.0);
    marker->SetResultVector(vector);
    // Setting a result vector also switches the displayed signal to 1, and setting that signal to
    // 0 further down drops the vector again.
    EXPECT_EQ(marker->GetDisplayedSignal(), 1);
    // The marker takes its value from its own vector and not from RunLookup, but a negative run
    // index still blocks the update.
    marker->UpdateDisplayedValue(-3);
    EXPECT_EQ(marker->GetDisplayedValue(), -99999.0);
    marker->UpdateDisplayedValue(0);
    EXPECT_EQ(marker->GetDisplayedValue(), 2.5);
    EXPECT_DOUBLE_EQ(marker->FindSettableParam(1)->GetReal(), 2.5);
    {
        Held<CMarkerBehavior> copy(static_cast<CMarkerBehavior*>(marker->Clone()));
        // The clone holds the same TSignal pointer, not a copy of the data. The inner scope ends
        // the clone before the marker is used again.
        EXPECT_EQ(copy->GetResultVector(), vector);
    }
    marker->SetDisplayedSignal(0);
    EXPECT_EQ(marker->GetResultVector(), nullptr);
}

TEST(CMarkerBehavior, CopiesKeepAllButTheName) {
    Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
    // The fields get values other than those expected of a fresh marker, so that the copy can be
    // seen to have taken them over.
    marker->m_reserved = "r";
    marker->m_probeOn = 1;
    marker->m_icText = "1.5";
    marker->m_nodesetText = "2";
    marker->m_nodesetOn = 1;
    marker->m_icOn = 1;
    marker->m_markerName = "OUT";
    marker->m_subcktPort = 1;
    marker->m_reserved2 = "0";
    marker->SetDisplayedValue(3.0);
    Held<CMarkerBehavior> copy(static_cast<CMarkerBehavior*>(marker->Clone()));
    EXPECT_EQ(copy->m_reserved, "r");
    EXPECT_EQ(copy->m_probeOn, 1);
    EXPECT_EQ(copy->m_icText, "1.5");
    EXPECT_EQ(copy->m_nodesetText, "2");
    EXPECT_EQ(copy->m_nodesetOn, 1);
    EXPECT_EQ(copy->m_icOn, 1);
    EXPECT_EQ(copy->m_subcktPort, 1);
    // The marker name and m_reserved2 are the two fields checked here that a clone leaves empty;
    // the flags, the other texts and the displayed value carry over.
    EXPECT_EQ(copy->m_markerName, "");
    EXPECT_EQ(copy->m_reserved2, "");
    EXPECT_EQ(copy->GetDisplayedValue(), 3.0);

    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    // A new probe is a port by default, so 0 shows that the flag is copied and not just set up
    // again.
    probe->m_subcktPort = 0;
    probe->m_reservedB = "b";
    probe->SetDisplayedSignal(7);
    probe->SetDisplayedValue(1.0);
    Held<CDigProbeBehavior> probeCopy(static_cast<CDigProbeBehavior*>(probe->Clone()));
    EXPECT_EQ(probeCopy->m_subcktPort, 0);
    EXPECT_EQ(probeCopy->m_reservedB, "b");
    EXPECT_EQ(probeCopy->GetDisplayedSignal(), 7);
    EXPECT_EQ(probeCopy->GetDisplayedValue(), 1.0);

    Held<CVoltmeterBehavior> vm(MakeBehavior<CVoltmeterBehavior>(kClassVoltmeter));
    vm->SetDisplayedSignal(4);
    vm->SetDisplayedValue(2.0);
    Held<CVoltmeterBehavior> vmCopy(static_cast<CVoltmeterBehavior*>(vm->Clone()));
    // Unlike marker and probe, a cloned voltmeter starts afresh: signal 4 becomes 0 and value 2.0
    // becomes -99999.0.
    EXPECT_EQ(vmCopy->GetDisplayedSignal(), 0);
    EXPECT_EQ(vmCopy->GetDisplayedValue(), -99999.0);
    EXPECT_TRUE(vmCopy->IsVoltmeter());
}

TEST(CMarkerBehavior, Records) {
    Held<CMarkerBehavior> marker(MakeBehavior<CMarkerBehavior>(kClassMarker));
    marker->m_icOn = 1;
    // The only flag set to 0. It matches the second of the four expected longs, which fixes the
    // place of m_nodesetOn in the record.
    marker->m_nodesetOn = 0;
    marker->m_subcktPort = 1;
    marker->m_probeOn = 1;
    marker->m_markerName = "OUT";
    marker->m_icText = "1.5";
    marker->m_nodesetText = "2";
    marker->m_reserved = "r";
    // The record at 156: the primitive part, four flags, four texts.
    std::vector<uint8_t> expected;
    {
        // Serialize depends on the version in force, so the scope must be alive while both
        // archives are written.
        FileVersionScope scope(156, 156);
        Archive ar;
        // The qualified call writes just the base part, giving the leading bytes to which the
        // marker's own fields are added by hand.
        marker->CPrimitiveBehavior::Serialize(ar);
        for (int32_t flag : {1, 0, 1, 1}) ar.WriteLong(flag);
        for (const char* text : {"OUT", "1.5", "2", "r"}) ar.WriteString(text);
        expected = ar.Bytes();
        Archive written;
        marker->Serialize(written);
        EXPECT_EQ(written.Bytes(), expected);
    }
    Held<CMarkerBehavior> loaded(LoadObject<CMarkerBehavior>(StoreObject(*marker, 156), 156));
    EXPECT_EQ(loaded->m_markerName, "OUT");
    EXPECT_EQ(loaded->m_icText, "1.5");
    EXPECT_EQ(loaded->m_nodesetText, "2");
    EXPECT_EQ(loaded->m_reserved, "r");
    EXPECT_EQ(loaded->m_icOn, 1);
    EXPECT_EQ(loaded->m_subcktPort, 1);
    EXPECT_EQ(loaded->m_probeOn, 1);

    struct Old {
        uint16_t version;
        bool fields;
        bool nodeIndex;
        const char* name;
    };
    // Versions on both sides of the format changes. At 14 there are no marker fields, so the
    // defaults stay. From 15 the flags and texts follow. At 30 and 68 two more longs come after
    // them, and at 69 they are gone again.
    for (const Old& old :
         {Old{14, false, false, ""}, Old{15, true, false, "OUT"}, Old{30, true, true, "12"},
          Old{68, true, true, "12"}, Old{69, true, false, "OUT"}}) {
        SCOPED_TRACE(old.version);
        std::vector<uint8_t> bytes;
        {
            FileVersionScope scope(old.version, old.version);
            Archive ar;
            marker->CPrimitiveBehavior::Serialize(ar);
            if (old.fields) {
                for (int32_t flag : {1, 1, 0, 1}) ar.WriteLong(flag);
                for (const char* text : {"OUT", "0.5", "1", ""}) ar.WriteString(text);
            }
            if (old.nodeIndex) {
                // The second long is a node index that replaces the stored name: the record holds
                // "OUT" but the marker reads back as "12".
                ar.WriteLong(3);
                ar.WriteLong(12);
            }
            bytes = ar.Bytes();
        }
        Held<CMarkerBehavior> read(MakeBehavior<CMarkerBehavior>(kClassMarker));
        // The reader must run under the same version as the bytes were made with, or it would
        // expect other fields.
        FileVersionScope scope(old.version, old.version);
        Archive ar(bytes);
        read->Serialize(ar);
        ar.FinishLoad();
        // Proves that loading consumed exactly the fields of that version; a field too few would
        // leave bytes over.
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(read->m_markerName, old.name);
        EXPECT_EQ(read->m_nodesetOn, old.fields ? 1 : 0);
    }
}

TEST(CDigProbeBehavior, Record) {
    Held<CDigProbeBehavior> probe(MakeBehavior<CDigProbeBehavior>(kClassDigProbe));
    probe->m_subcktPort = 0;
    probe->m_reservedWord = 5;
    probe->m_reservedB = "b";
    probe->m_reservedC = "c";
    probe->m_reservedWord2 = 6;
    probe->m_reservedWord3 = 7;
    {
        FileVersionScope scope(156, 156);
        Archive expected;
        const DevInfo* info = probe->GetDevInfo();
        // The expected base part is written with no DevInfo attached, because the probe's record
        // must look as if it had none. It is attached again before the probe serializes itself.
        probe->AttachDevInfo(nullptr, 0, 0);
        probe->CPrimitiveBehavior::Serialize(expected);
        probe->AttachDevInfo(info, 0, 0);
        // The port flag is a short here, while the marker stores its flags as longs; the remaining
        // fields follow in this fixed order.
        expected.WriteShort(0);
        expected.WriteLong(5);
        expected.WriteString("b");
        expected.WriteString("c");
        expected.WriteLong(6);
        expected.WriteLong(7);
        Archive written;
        probe->Serialize(written);
        EXPECT_EQ(written.Bytes(), expected.Bytes());
        // Serialize must leave the probe's DevInfo attached, even though the record is written
        // without it.
        EXPECT_EQ(probe->GetDevInfo(), info);
    }
    Held<CDigProbeBehavior> loaded(LoadObject<CDigProbeBehavior>(StoreObject(*probe, 156), 156));
    EXPECT_EQ(loaded->m_subcktPort, 0);
    EXPECT_EQ(loaded->m_reservedWord, 5);
    EXPECT_EQ(loaded->m_reservedC, "c");
    EXPECT_EQ(loaded->m_reservedWord3, 7);
}
