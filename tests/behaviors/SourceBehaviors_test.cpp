/*
 * Checks the independent voltage and current sources from four sides: the value text they write
 * into a netlist, the choice among six waveforms, deep cloning, and the binary record at different
 * file versions. A SourceSetup row describes a source, Apply copies it into the behavior's fields,
 * and SourceText reads the resulting text back. For the record, HandMadeRecord builds the expected
 * bytes field by field, so the layout is pinned independently of the class's own Serialize. The
 * same bytes, cut to an old version or altered in one place, then serve as input for the load
 * tests.
 */
#include "behaviors/SourceBehaviors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Behavior_support.h"
#include "platform/ScriptedUi.h"

namespace {

// The tests fill this by position, so the order of the fields is part of every case: DC, kind, the
// AC triple, then the two distortion triples. Fields left off the end keep their defaults, which
// describe a source with DC 0, the constant waveform and everything else off.
struct SourceSetup {
    const char* dc = "0";  // "x": unspecified
    int kind = kTranConst;
    int acOn = 0;
    const char* acMag = "";
    const char* acPhase = "";
    int d1On = 0;
    const char* d1Mag = "";
    const char* d1Phase = "";
    int d2On = 0;
    const char* d2Mag = "";
    const char* d2Phase = "";
};

// Writes every field, so nothing from an earlier setup survives. It does not call
// MirrorInstanceValues; a test that reads the instance values has to mirror or load first.
void Apply(CSourceBehavior& s, const SourceSetup& c) {
    s.m_dc.Parse(c.dc);
    s.SelectTransientKind(static_cast<int16_t>(c.kind));
    s.m_acOn = c.acOn;
    s.m_acMag.Parse(c.acMag);
    s.m_acPhase.Parse(c.acPhase);
    s.m_distof1On = c.d1On;
    s.m_distof1Mag.Parse(c.d1Mag);
    s.m_distof1Phase.Parse(c.d1Phase);
    s.m_distof2On = c.d2On;
    s.m_distof2Mag.Parse(c.d2Mag);
    s.m_distof2Phase.Parse(c.d2Phase);
}

// A failed write is reported without stopping the test, and whatever text was produced is still
// compared by the caller.
std::string SourceText(CSourceBehavior& s) {
    std::string text;
    EXPECT_TRUE(s.WriteElementText(text, nullptr, false, true));
    return text;
}

// The record a source writes after its primitive part, written field by
// field at a version: six waveforms, DC and AC values, the distortion
// values and the flags from version 3, the kind.
void WriteSourceTail(Archive& ar, const CSourceBehavior& s, uint16_t version) {
    // Each waveform goes out as its array of values followed by its kind number, whether or not it
    // is the selected one.
    for (int kind : {kTranConst, kTranPulse, kTranSin, kTranSFFM, kTranExp, kTranPWL}) {
        const CTransient* w = s.GetTransient(kind);
        std::vector<Persistent*> values;
        for (int i = 0; i < w->GetValueCount(); ++i) values.push_back(w->GetValue(i));
        ar.WriteObjArray(values);
        ar.WriteLong(kind);
    }
    for (const CValue* v : {&s.m_dc, &s.m_acMag, &s.m_acPhase})
        const_cast<CValue*>(v)->Serialize(ar);
    if (version >= 3) {
        // Both magnitudes come before both phases here, unlike the text, where each DISTOF term
        // has its own magnitude and phase together.
        for (const CValue* v :
             {&s.m_distof1Mag, &s.m_distof2Mag, &s.m_distof1Phase, &s.m_distof2Phase})
            const_cast<CValue*>(v)->Serialize(ar);
    }
    // The selected kind takes 16 bits while each flag after it takes 32, which fixes its distance
    // from the end of the record.
    ar.WriteShort(s.GetTransientKind());
    if (version >= 3) {
        ar.WriteLong(s.m_acOn);
        ar.WriteLong(s.m_distof1On);
        ar.WriteLong(s.m_distof2On);
    }
}

std::vector<uint8_t> HandMadeRecord(CSourceBehavior& s, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive ar;
    // The qualified call bypasses the virtual override and writes the base part alone; an
    // unqualified one would write the source fields too, and the tail would then appear twice.
    s.CPrimitiveBehavior::Serialize(ar);
    WriteSourceTail(ar, s, version);
    return ar.Bytes();
}

}  // namespace

TEST(CSourceBehavior, ValueTexts) {
    struct Case {
        const char* what;
        SourceSetup setup;
        const char* expected;
    };
    // The spaces belong to the terms: DC ends with one, while AC and DISTOF begin with one and put
    // another after the keyword. Two distortion inputs without values therefore give " DISTOF1 "
    // plus " DISTOF2 ", with two spaces in the middle.
    const Case cases[] = {
        {"new source", {}, "DC 0 "},
        {"the example", {"5", kTranPulse, 1, "1", "0"}, "DC 5 PULSE( 0 1 0 1u 1u 1 2) AC 1 0"},
        {"constant writes no term", {"5", kTranConst}, "DC 5 "},
        {"no DC: the waveform first", {"x", kTranSin}, "SIN( 0 1 1meg 0 0)"},
        {"no DC, constant: AC first", {"x", kTranConst, 1, "1"}, " AC 1"},
        {"AC without magnitude", {"x", kTranConst, 1}, " AC "},
        {"phase without magnitude is not written", {"x", kTranConst, 1, "", "90"}, " AC "},
        {"AC off writes nothing", {"1", kTranConst, 0, "1", "0"}, "DC 1 "},
        {"PWL", {"x", kTranPWL}, "PWL ( 0 0)"},
        {"distortion inputs",
         {"x", kTranConst, 0, "", "", 1, "0.1", "90", 1, "0.2"},
         " DISTOF1 0.1 90 DISTOF2 0.2"},
        {"distortion on without values",
         {"x", kTranConst, 0, "", "", 1, "", "", 1},
         " DISTOF1  DISTOF2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        Held<CVSourceBehavior> v(MakeBehavior<CVSourceBehavior>(kClassVSource));
        Apply(*v, c.setup);
        EXPECT_EQ(SourceText(*v), c.expected);
        Held<CCSourceBehavior> i(MakeBehavior<CCSourceBehavior>(kClassCSource));
        Apply(*i, c.setup);
        EXPECT_EQ(SourceText(*i), c.expected);
        EXPECT_TRUE(ui.Texts().empty());
    }
}

// An AC source needs both the flag and a specified magnitude; the steps below take away one at a
// time.
TEST(CSourceBehavior, AcSourceAndKinds) {
    Held<CVSourceBehavior> v(MakeBehavior<CVSourceBehavior>(kClassVSource));
    EXPECT_TRUE(v->IsVoltageSource());
    EXPECT_FALSE(v->IsCurrentSource());
    EXPECT_FALSE(v->HasAcSource());
    v->m_acOn = 1;
    EXPECT_FALSE(v->HasAcSource());
    v->m_acMag.Parse("1");
    EXPECT_TRUE(v->HasAcSource());
    v->m_acOn = 0;
    EXPECT_FALSE(v->HasAcSource());

    Held<CCSourceBehavior> i(MakeBehavior<CCSourceBehavior>(kClassCSource));
    EXPECT_TRUE(i->IsCurrentSource());
    EXPECT_FALSE(i->IsVoltageSource());

    EXPECT_EQ(v->GetTransientKind(), kTranConst);
    EXPECT_EQ(v->GetCurrentTransient(), v->GetTransient(kTranConst));
    for (int16_t kind = 0; kind <= 5; ++kind) {
        v->SelectTransientKind(kind);
        EXPECT_EQ(v->GetTransientKind(), kind);
        EXPECT_EQ(v->GetCurrentTransient()->GetKind(), kind);
        EXPECT_EQ(v->GetTransientInfo(), v->GetCurrentTransient()->GetInfo());
    }
    // The loop above ends on kind 5. Numbers outside 0 to 5 must not be stored: the kind and the
    // current waveform both have to stay on PWL.
    for (int16_t kind : {int16_t(-1), int16_t(6), int16_t(99)}) {
        v->SelectTransientKind(kind);
        EXPECT_EQ(v->GetTransientKind(), kTranPWL);
        EXPECT_EQ(v->GetCurrentTransient()->GetKind(), kTranPWL);
    }
}

TEST(CSourceBehavior, DcAndAcAreMirroredIntoTheInstanceValues) {
    struct Case {
        ModelClass code;
        int32_t dcId, magId, phaseId;
    };
    // The current source numbers its AC rows 2 and 3.
    for (const Case& c : {Case{kClassVSource, 1, 3, 4}, Case{kClassCSource, 1, 2, 3}}) {
        SCOPED_TRACE(c.code);
        Held<CSourceBehavior> s(MakeBehavior<CSourceBehavior>(c.code));
        s->m_dc.Parse("2.5");
        s->m_acMag.Parse("1m");
        s->m_acPhase.Parse("45");
        // The fields were set directly, so the instance values match them only after this call.
        s->MirrorInstanceValues();
        EXPECT_EQ(s->FindSettableParam(c.dcId)->GetText(), "2.5");
        EXPECT_EQ(s->FindSettableParam(c.magId)->GetText(), "1m");
        EXPECT_EQ(s->FindSettableParam(c.phaseId)->GetText(), "45");
        // The ids differ between the two classes, but the parameter numbers are 0, 1 and 2 for DC,
        // magnitude and phase in both.
        EXPECT_EQ(s->FindSettableParam(c.dcId)->GetParamNumber(), 0);
        EXPECT_EQ(s->FindSettableParam(c.magId)->GetParamNumber(), 1);
        EXPECT_EQ(s->FindSettableParam(c.phaseId)->GetParamNumber(), 2);
    }
}

TEST(CSourceBehavior, ClonesAreDeep) {
    Held<CVSourceBehavior> v(MakeBehavior<CVSourceBehavior>(kClassVSource));
    Apply(*v, {"5", kTranPWL, 1, "1", "0", 1, "0.1", "9"});
    static_cast<CTranPWL*>(v->GetTransient(kTranPWL))->SetText("0 0 1m 3");
    // PULSE is not the selected waveform, so this change is invisible in the source text and shows
    // whether the clone also copies the unselected ones.
    v->GetTransient(kTranPulse)->GetValue(1)->Parse("7");
    Held<CVSourceBehavior> copy(static_cast<CVSourceBehavior*>(v->Clone()));
    EXPECT_EQ(SourceText(*copy), "DC 5 PWL ( 0 0 1m 3) AC 1 0 DISTOF1 0.1 9");
    EXPECT_EQ(copy->GetTransientKind(), kTranPWL);
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_NE(copy->GetTransient(kind), v->GetTransient(kind));
    EXPECT_EQ(copy->GetTransient(kTranPulse)->GetRezerText(), "PULSE( 0 7 0 1u 1u 1 2)");
    // Changing the copy must leave the original's text as it was, which shared waveform data would
    // break.
    static_cast<CTranPWL*>(copy->GetTransient(kTranPWL))->SetText("1 1");
    EXPECT_EQ(SourceText(*v), "DC 5 PWL ( 0 0 1m 3) AC 1 0 DISTOF1 0.1 9");
}

TEST(CSourceBehavior, RecordAt156IsThePrimitivePartThenTheSourceFields) {
    Held<CVSourceBehavior> v(MakeBehavior<CVSourceBehavior>(kClassVSource));
    // The second distortion input is off but has the phase 3. The text leaves it out, so the phase
    // is compared through its field after loading.
    Apply(*v, {"5", kTranPulse, 1, "1", "0", 1, "0.1", "", 0, "", "3"});
    v->SetPartName("V1");
    std::vector<uint8_t> written;
    {
        FileVersionScope scope(156, 156);
        Archive ar;
        v->Serialize(ar);
        written = ar.Bytes();
    }
    EXPECT_EQ(written, HandMadeRecord(*v, 156));

    Held<CVSourceBehavior> loaded(LoadObject<CVSourceBehavior>(StoreObject(*v, 156), 156));
    loaded->InitDevInfo(kClassVSource);
    EXPECT_EQ(SourceText(*loaded), SourceText(*v));
    EXPECT_EQ(loaded->GetTransientKind(), kTranPulse);
    EXPECT_EQ(loaded->m_distof2Phase.GetText(), "3");
    // Id 3 is the AC magnitude of a voltage source, so the loaded value has reached the instance
    // values as well.
    EXPECT_EQ(loaded->FindSettableParam(3)->GetText(), "1");
}

TEST(CSourceBehavior, AVersion2RecordLeavesAcAndDistortionOff) {
    Held<CCSourceBehavior> original(MakeBehavior<CCSourceBehavior>(kClassCSource));
    // AC and the first distortion input are on here, so a loader that took them from anywhere
    // would show it.
    Apply(*original, {"3", kTranSin, 1, "1", "0", 1, "2"});
    const std::vector<uint8_t> bytes = HandMadeRecord(*original, 2);

    Held<CCSourceBehavior> loaded(MakeBehavior<CCSourceBehavior>(kClassCSource));
    {
        FileVersionScope scope(2, 2);
        Archive ar(bytes);
        loaded->Serialize(ar);
        ar.FinishLoad();
        // Reading must stop exactly where the version 2 record stops; looking for the later
        // distortion values or flags would run past it.
        EXPECT_TRUE(ar.AtEnd());
    }
    EXPECT_EQ(loaded->m_acOn, 0);
    EXPECT_EQ(loaded->m_distof1On, 0);
    EXPECT_FALSE(loaded->m_distof1Mag.IsSpecified());
    EXPECT_EQ(loaded->GetTransientKind(), kTranSin);
    // The AC magnitude is in the record, but without its flag no AC term is written.
    EXPECT_EQ(SourceText(*loaded), "DC 3 SIN( 0 1 1meg 0 0)");
    EXPECT_EQ(loaded->FindSettableParam(1)->GetText(), "3");
}

TEST(CSourceBehavior, ARecordWithAnUnknownKindKeepsTheConstantWaveform) {
    Held<CVSourceBehavior> original(MakeBehavior<CVSourceBehavior>(kClassVSource));
    // Counted from the end, three flags of 4 bytes and the kind's 2 bytes make 14, so the kind
    // starts at size - 14. Setting that byte to 9 gives a number outside the six kinds.
    std::vector<uint8_t> bytes = HandMadeRecord(*original, 156);
    // The kind is the 16-bit word before the three flags.
    bytes[bytes.size() - 14] = 9;
    Held<CVSourceBehavior> loaded(MakeBehavior<CVSourceBehavior>(kClassVSource));
    FileVersionScope scope(156, 156);
    Archive ar(bytes);
    loaded->Serialize(ar);
    ar.FinishLoad();
    EXPECT_EQ(loaded->GetTransientKind(), kTranConst);
    EXPECT_EQ(loaded->GetCurrentTransient()->GetKind(), kTranConst);
}
