/*
 * Checks what a behavior keeps through storing, loading, copying and editing, and how its pins and
 * model name are looked up. Most tests start from the resistor of MakeR1, with Held keeping the
 * counted reference. Storing and loading depend on the file version, which comes from a
 * FileVersionScope and not from the bytes, so both sides must run under the same one. After a load
 * InitDevInfo attaches the descriptor again, as the record holds only the class code. The editing
 * test ties a behavior to a circuit document and watches its modified flag.
 */
#include "behaviors/Behavior.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ArchiveBytes.h"
#include "Behavior_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/CktDoc.h"
#include "platform/ScriptedUi.h"

namespace {

// Gives the fields of the value without the class tag that WriteObject puts ahead of an object;
// R1Record adds the tags itself. The layout inside a value is therefore taken from the code under
// test, and it is the stored file that pins it down.
std::vector<uint8_t> ValueBody(CValue& value) {
    FileVersionScope scope(156, 156);
    Archive ar;
    value.Serialize(ar);
    return ar.Bytes();
}

// Name and number are each written twice, because in these pins two fields hold the same value. A
// pin with a different alias or position cannot be described with this.
Bytes PinBody(const std::string& name, uint32_t number, uint32_t id = 0xFFFFFFFF) {
    Bytes p;
    p.u16(1).u32(id).str(name).u32(number).u32(number).u32(0xFFFFFFFF).str(name);
    p.u32(0xFFFFFFFF).u16(0).u16(0).u16(3);       // map index, group, domain, direction
    p.u16(0).u16(0).u16(0).u16(0).u32(0).u32(0);  // defects, fixed voltage
    p.u16(0).u16(0).u16(0xFFFF);                  // pairs, bus index
    return p;
}

// The resistor R1 of 1k with a five per cent deviation, as a circuit holds it.
CResistorBehavior* MakeR1() {
    auto* r = MakeBehavior<CResistorBehavior>(kClassResistor, "R");
    r->SetIndex(3);
    r->SetPartName("R1");
    r->SetParamText(1, "1k");
    // The 1 is a parameter id, as in SetParamText, not a position as in GetParam.
    r->FindSettableParam(1)->SetDevValue("5%");
    return r;
}

// The record of R1 written out by hand; the pins' ids are -1 until a file
// gives them their index.
Bytes R1Record(CResistorBehavior& r, uint32_t firstPinId) {
    // Classes and objects share one running number. The first object of a class carries the class
    // name, later ones carry 0x8000 plus the class number: CValue is class 3, so the next values
    // start with 0x8003. Four values take 4 to 7, which makes CBehPin class 8 and its pins 9 and
    // 10. Another object further up would shift all numbers after it.
    Bytes e;
    e.className(3, "CResistorBehavior");  // class 1, object 2
    e.u32(3);                             // list index
    e.u16(4);                             // values: class 3, objects 4 to 7
    for (int i = 0; i < 4; ++i) {
        if (i == 0) {
            e.className(3, "CValue");
        } else {
            e.u16(0x8003);
        }
        e.raw(ValueBody(*r.GetParam(i)));
    }
    e.u16(0);  // port names
    e.u16(2);  // first pin array: class 8, objects 9 and 10
    // The value for -1 is kept for both pins, since adding 1 to it would wrap to 0. Any other
    // first id counts on: 0 gives 0 and 1.
    const uint32_t secondPinId = firstPinId == 0xFFFFFFFF ? firstPinId : firstPinId + 1;
    e.className(0, "CBehPin").raw(PinBody("R+", 0, firstPinId).b);
    e.u16(0x8008).raw(PinBody("R-", 1, secondPinId).b);
    e.str("").str("");                          // model and subcircuit names
    e.u16(0).u16(4).u16(0);                     // group, class, aux code
    e.u32(0).u32(1).u16(1);                     // required, allowed, origin
    // The second array stores only the object numbers, so a reader gets the same two pins again
    // and no copies.
    e.u32(2).u16(9).u16(10);                    // pins again, as back-references
    e.str("").u32(0).str("").u32(0).str("R1");  // category, manufacturer, part
    e.str("R1").str("");                        // part name copy, text
    e.u16(0).u16(0).u16(0);                     // defects, second flag, pin texts
    e.u32(1);                                   // version flag
    e.u32(0xFFFFFFFF);                          // no process model
    e.u16(0);                                   // detailed-model flag
    return e;
}

}  // namespace

TEST(CBehaviorArchive, ResistorRecordByteForByte) {
    Held<CResistorBehavior> r(MakeR1());
    const std::vector<uint8_t> stored = StoreObject(*r, 156);
    const Bytes e = R1Record(*r, 0xFFFFFFFF);
    EXPECT_EQ(stored, e.b);

    // The same record as a file, read back.
    const std::string path = std::string(Z9_FIXTURES_DIR) + "/behaviors/resistor-r1-v156.bin";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The empty braces are the end-of-stream iterator, so the whole file is read.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // Checked before the load, so a wrong file is not taken for a fault of the reader.
    EXPECT_EQ(file, e.b);
    Held<CResistorBehavior> back(LoadObject<CResistorBehavior>(file, 156));
    ASSERT_NE(back.get(), nullptr);
    back->InitDevInfo(kClassResistor);
    EXPECT_EQ(back->GetIndex(), 3);
    EXPECT_EQ(back->m_partName, "R1");
    EXPECT_EQ(back->GetValueText(), "1k");
    EXPECT_EQ(back->FindSettableParam(1)->GetDevValue(), "5%");
    EXPECT_EQ(back->GetPinCount(), 2);
    EXPECT_EQ(back->GetPin(0)->m_name, "R+");
    EXPECT_EQ(back->GetPin(0)->m_id, 0);
    EXPECT_EQ(back->GetPin(1)->m_id, 1);
    // The pin stands in two arrays of the record, but only one reference is counted after loading.
    EXPECT_EQ(back->GetPin(1)->GetRefCount(), 1);
    EXPECT_EQ(back->GetPin(1)->m_owner, back.get());
    EXPECT_EQ(back->GetProcessModelRef(), -1);
    // Pins read from a file carry their index as id.
    EXPECT_EQ(StoreObject(*back, 156), R1Record(*back, 0).b);
}

TEST(CBehaviorArchive, RoundTripsAtEveryGate) {
    // Versions come in pairs on both sides of a layout change, such as 40 and 41 for the category
    // or 111 and 112 for the version flag. A field that arrives with a new version needs its own
    // pair here.
    const uint16_t versions[] = {14, 16, 17, 20, 23, 24, 34, 35, 40,  41,  45, 46,
                                 47, 48, 50, 51, 55, 56, 72, 73, 111, 112, 156};
    for (uint16_t version : versions) {
        SCOPED_TRACE(version);
        Held<CResistorBehavior> r(MakeR1());
        // These values differ from what a new behavior has, so a field left out by a version shows
        // up: the version flag is set to 5 and comes back as 1 before 112.
        r->m_categoryName = "Passive";
        r->m_categoryId = 7;
        r->m_manufacturerName = "Maker";
        r->m_manufacturerId = 9;
        r->m_partName2 = "R1 copy";
        r->m_text3 = "third";
        r->m_defectsEnabled = 1;
        r->m_pinTexts = {"a", "b"};
        r->m_versionFlag = 5;
        r->m_detailedModel = 1;
        r->m_modelName = "RM";
        r->GetPin(0)->m_domain = kDomainNotSet;
        r->GetPin(1)->m_domain = kDomainDigital;
        r->GetPin(1)->m_number = 6;
        // The port names are empty until they are collected, and files before 17 hold nothing else
        // of the pins. Without this call no pins would come back at 14 and 16.
        r->CollectPinAliases();

        Held<CResistorBehavior> back(
            LoadObject<CResistorBehavior>(StoreObject(*r, version), version));
        ASSERT_NE(back.get(), nullptr);
        back->InitDevInfo(kClassResistor);  // as the part does after reading
        EXPECT_EQ(back->m_modelName, "RM");
        EXPECT_EQ(back->GetModelClass(), kClassResistor);
        EXPECT_EQ(back->GetValueText(), "1k");
        ASSERT_EQ(back->GetPinCount(), 2);
        EXPECT_EQ(back->GetPin(0)->m_name, "R+");
        EXPECT_EQ(back->GetPin(1)->m_name, "R-");
        EXPECT_EQ(back->GetPin(1)->m_id, 1);
        // Pins of the oldest files are their port names alone.
        EXPECT_EQ(back->GetPin(1)->m_number, version >= 17 ? 6 : 0);
        EXPECT_EQ(back->m_categoryName, version >= 41 ? "Passive" : "");
        EXPECT_EQ(back->m_manufacturerId, version >= 41 ? 9 : 0);
        EXPECT_EQ(back->m_partName, version >= 41 ? "R1" : "");
        EXPECT_EQ(back->m_partName2, version >= 46 ? "R1 copy" : "");
        EXPECT_EQ(back->m_text3, version >= 48 ? "third" : "");
        // Files before 51 have no domains: the pins become analog.
        EXPECT_EQ(back->GetPin(0)->m_domain, version >= 51 ? kDomainNotSet : kDomainAnalog);
        EXPECT_EQ(back->GetPin(1)->m_domain, version >= 51 ? kDomainDigital : kDomainAnalog);
        EXPECT_EQ(back->m_defectsEnabled, version >= 56 ? 1 : 0);
        EXPECT_EQ(back->m_pinTexts.size(), version >= 56 ? 2u : 0u);
        EXPECT_EQ(back->m_versionFlag, version >= 112 ? 5 : 1);
        EXPECT_EQ(back->m_detailedModel, version > 72 ? 1 : 0);
    }
}

TEST(CBehaviorArchive, Version20PinsComeFromPortNamesAndReadTheirFields) {
    Held<CResistorBehavior> r(MakeR1());
    r->m_portNames = {"A"};  // one name short: the second pin is "ERROR"
    // Positions 4 and 5 are not the pins' indexes 0 and 1, so they can only come from the stored
    // fields.
    r->GetPin(0)->m_position = 4;
    r->GetPin(1)->m_position = 5;
    const std::vector<uint8_t> bytes = StoreObject(*r, 20);
    Held<CResistorBehavior> back(LoadObject<CResistorBehavior>(bytes, 20));
    ASSERT_EQ(back->GetPinCount(), 2);
    // The pin's own fields come after and carry its stored name.
    EXPECT_EQ(back->GetPin(0)->m_name, "R+");
    EXPECT_EQ(back->GetPin(0)->m_position, 4);
    EXPECT_EQ(back->GetPin(1)->m_position, 5);

    // Before version 17 the pins are the port names and nothing more.
    const std::vector<uint8_t> old = StoreObject(*r, 16);
    Held<CResistorBehavior> oldBack(LoadObject<CResistorBehavior>(old, 16));
    // One port name gives one pin, although the stored behavior had two. Its id is its index, and
    // its parent id stays -1 because the file has none.
    ASSERT_EQ(oldBack->GetPinCount(), 1);
    EXPECT_EQ(oldBack->GetPin(0)->m_name, "A");
    EXPECT_EQ(oldBack->GetPin(0)->m_parentId, -1);
    EXPECT_EQ(oldBack->GetPin(0)->m_id, 0);
}

TEST(CBehaviorArchive, TruncatedRecordIsReportedAndStopsTheLoad) {
    ScriptedUi ui;
    Held<CResistorBehavior> r(MakeR1());
    std::vector<uint8_t> bytes = StoreObject(*r, 156);
    // The last 12 bytes are the count of pin texts (2), the version flag (4), the process model
    // (4) and the detailed-model flag (2), so the read fails late, when values and pins are
    // already in.
    bytes.resize(bytes.size() - 12);
    FileVersionScope scope(156, 156);
    Archive ar(bytes);
    EXPECT_THROW(ar.ReadObject(), ArchiveError);
    // One message is shown and the exception still reaches the caller, so a loader cannot go on
    // behind a half-read record.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"exception in CBehavior::Serialize"});
}

TEST(CBehaviorArchive, PinExtraFlagsInTheSecondPass) {
    Held<CResistorBehavior> r(MakeR1());
    r->GetPin(0)->m_extraFlag = 1;
    for (uint16_t version : {89, 90, 156}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version, version);
        Archive out;
        r->WritePinExtraFlags(out);
        // Before version 90 nothing is written and nothing is read. From 90 on there are 4 bytes
        // for the two pins, too few for names, so the reading behavior needs the same pins in the
        // same order.
        EXPECT_EQ(out.Bytes().size(), version >= 90 ? 4u : 0u);
        Held<CResistorBehavior> other(MakeR1());
        Archive in(out.Bytes());
        other->ReadPinExtraFlags(in);
        EXPECT_EQ(other->GetPin(0)->m_extraFlag, version >= 90 ? 1 : 0);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(CBehavior, MakeUniquePinNames) {
    CBehavior b;
    for (const char* name : {"A", "A", "A_0", ""}) {
        auto* pin = new CBehPin(name, 0, 0, 0);
        if (*name == '\0') pin->m_alias = "A";  // an empty name takes its alias
        b.AdoptPin(pin);
    }
    b.MakeUniquePinNames();
    // Pins are settled in order and compared only with those before them. The second "A" becomes
    // "A_0" although the third pin already has that name; the third then gives way as "A_0_0", and
    // the last finds "A" and "A_0" taken and gets "A_1".
    const char* expected[] = {"A", "A_0", "A_0_0", "A_1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.GetPin(i)->m_name, expected[i]);
        EXPECT_EQ(b.GetPin(i)->m_alias, expected[i]);
    }
}

TEST(CBehavior, PinNamesAndLookups) {
    Held<CPrimitiveBehavior> mos(MakePrimitive(kClassMOS));
    mos->GetPin(1)->m_name = "Gate  ";
    mos->ReleasePins();
    // Two pins for four terminals, with numbers 10 and 11 that cannot be confused with positions.
    mos->AdoptPin(new CBehPin("Drain", 10, 0, 0));
    mos->AdoptPin(new CBehPin("Gate  ", 11, 0, 1));
    EXPECT_EQ(mos->GetPinName(1), "Gate");
    EXPECT_EQ(mos->GetPinName(2), "Source");  // beyond the pins: the terminal
    EXPECT_EQ(mos->GetPinName(3), "Bulk");
    EXPECT_EQ(mos->GetPinName(4), "");
    EXPECT_EQ(mos->GetPinAlias(1), "Gate");
    // Unlike the name, the alias does not fall back to the terminal.
    EXPECT_EQ(mos->GetPinAlias(2), "");
    EXPECT_EQ(mos->FindPin("DRAIN"), mos->GetPin(0));
    // FindPin ignores case but looks only at real pins, so the terminal "Bulk" is not found
    // although GetPinName(3) gives it.
    EXPECT_EQ(mos->FindPin("Bulk"), nullptr);
    EXPECT_EQ(mos->FindPinByNumberText("11"), mos->GetPin(1));
    // Numbers are compared as text: "11" fits, "011" does not.
    EXPECT_EQ(mos->FindPinByNumberText("011"), nullptr);
    // The list needs one entry per pin, in pin order and in any case; an empty entry lets its pin
    // pass.
    EXPECT_TRUE(mos->PinNamesMatch({"drain", ""}));
    EXPECT_FALSE(mos->PinNamesMatch({"drain"}));
    EXPECT_FALSE(mos->PinNamesMatch({"gate", "drain"}));
    mos->GetPin(1)->m_active = 0;
    EXPECT_EQ(mos->CountActivePins(), 1);
}

TEST(CBehavior, CopiesCloneThePinsAndShareNothing) {
    Held<CResistorBehavior> r(MakeR1());
    // Raises the count to 2, so that the 1 found on the copy shows that the count is not copied.
    r->AddRef();
    r->GetPin(1)->m_active = 0;
    Held<CResistorBehavior> copy(static_cast<CResistorBehavior*>(r->Clone()));
    EXPECT_EQ(copy->GetRefCount(), 1);  // the holder's
    ASSERT_EQ(copy->GetPinCount(), 2);
    EXPECT_NE(copy->GetPin(0), r->GetPin(0));
    EXPECT_EQ(copy->GetPin(0)->m_owner, copy.get());
    EXPECT_EQ(copy->GetPin(0)->GetRefCount(), 1);
    EXPECT_EQ(copy->m_portNames, std::vector<std::string>{"R+"});  // active pins
    EXPECT_EQ(copy->GetValueText(), "1k");
    EXPECT_NE(copy->GetParam(0), r->GetParam(0));
    EXPECT_EQ(copy->m_partName, "R1");
    EXPECT_EQ(copy->m_detailedModel, r->m_detailedModel);
    // Gives back the extra reference only; the holder still keeps r for the assignment below.
    r->Release();

    // Assignment keeps the own pins when the counts agree.
    Held<CResistorBehavior> other(MakeBehavior<CResistorBehavior>(kClassResistor));
    CBehPin* keptPin = other->GetPin(0);
    // The fields are copied into the existing pins, so pointers to them stay good. The active flag
    // comes over, the owner does not.
    other->Assign(*r);
    EXPECT_EQ(other->GetPin(0), keptPin);
    EXPECT_EQ(other->GetPin(1)->m_active, 0);
    EXPECT_EQ(other->GetPin(0)->m_owner, other.get());
    EXPECT_EQ(other->GetValueText(), "1k");
    EXPECT_EQ(other->m_partName, "R1");
    EXPECT_FALSE(other->DiffersFrom(*r));
    other->SetParamText(1, "2k");
    EXPECT_TRUE(other->DiffersFrom(*r));
}

TEST(CBehavior, RefreshPinNamesKeepsThePinObjects) {
    Held<CPrimitiveBehavior> diode(MakePrimitive(kClassDiode));
    diode->ReleasePins();
    // "anode" is not the terminal's name, so name and alias are both replaced. "d-" differs only
    // in case: it takes the terminal's spelling and keeps its alias.
    diode->AdoptPin(new CBehPin("anode", 0, 0, 0));
    diode->AdoptPin(new CBehPin("d-", 1, 0, 1));
    diode->GetPin(1)->m_alias = "K";
    CBehPin* first = diode->GetPin(0);
    diode->RefreshPinNames();
    EXPECT_EQ(diode->GetPin(0), first);
    EXPECT_EQ(diode->GetPin(0)->m_name, "D+");
    EXPECT_EQ(diode->GetPin(0)->m_alias, "D+");
    EXPECT_EQ(diode->GetPin(1)->m_name, "D-");
    EXPECT_EQ(diode->GetPin(1)->m_alias, "K");  // same name: its alias kept
}

TEST(CBehavior, EditsThatChangeTheFileMarkTheCircuitModified) {
    CCktDoc doc;
    Held<CResistorBehavior> r(MakeR1());
    // The document is declared before the holder and so outlives the behavior that refers to it.
    r->SetDocument(&doc);
    struct Case {
        const char* what;
        void (*edit)(CResistorBehavior&);
        bool marks;
    };
    // The cases run in this order on one behavior and build on each other. "same text" relies on
    // the 1k of MakeR1; the refresh marks the circuit because the case before it turned the second
    // pin into "R+_0"; the repeat finds "R-" in place and marks nothing.
    const Case cases[] = {
        {"same text", [](CResistorBehavior& b) { b.SetParamText(1, "1k"); }, false},
        {"new text", [](CResistorBehavior& b) { b.SetParamText(1, "2k"); }, true},
        {"by name", [](CResistorBehavior& b) { b.SetParamByName("TEMP", "50"); }, true},
        {"unknown name", [](CResistorBehavior& b) { b.SetParamByName("zz", "50"); }, false},
        {"model name", [](CResistorBehavior& b) { b.SetModelName("RX"); }, true},
        {"value",
         [](CResistorBehavior& b) {
             CValue v("3k", kValueReal, -1);
             b.SetParamValue(1, v);
         },
         true},
        {"unknown id", [](CResistorBehavior& b) { b.SetParamText(77, "1"); }, false},
        {"pin names already unique", [](CResistorBehavior& b) { b.MakeUniquePinNames(); }, false},
        {"pin names made unique",
         [](CResistorBehavior& b) {
             b.GetPin(1)->m_name = "R+";
             b.MakeUniquePinNames();
         },
         true},
        {"pin names refreshed", [](CResistorBehavior& b) { b.RefreshPinNames(); }, true},
        {"pin names already fresh", [](CResistorBehavior& b) { b.RefreshPinNames(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each edit, so a mark can only come from the edit of this round.
        doc.SetModifiedFlag(false);
        c.edit(*r);
        EXPECT_EQ(doc.IsModified(), c.marks);
    }
    // Parameter names ignore case: set as "TEMP", read as "temp". The 3k is from the last value
    // edit, and the edit with the unknown id left it alone.
    EXPECT_EQ(r->GetParamByName("temp"), "50");
    EXPECT_EQ(r->GetValueText(), "3k");
}

TEST(CBehavior, SameNamedSearches) {
    CBehavior a, b, c;
    a.m_modelName = "my model";
    b.m_modelName = "MY_MODEL";
    c.m_modelName = "other";
    // The null entry stands first so that both searches have to step over it.
    std::vector<CBehavior*> list{nullptr, &a, &c, &b};
    CBehavior* found = nullptr;
    // Case does not count and a blank equals an underscore, so a and b have the same name. The
    // result 1 means found and is no count, as two entries match.
    EXPECT_EQ(a.FindSameNamed(list, found), 1);
    EXPECT_EQ(found, &a);
    EXPECT_EQ(a.FindOtherSameNamed(list, found), 1);
    // The behavior itself is passed over, which leaves b at index 3; the result is again 1 and so
    // is no index either.
    EXPECT_EQ(found, &b);
    EXPECT_EQ(c.FindOtherSameNamed(list, found), 0);
    // A failed search sets the pointer to null and does not leave the earlier &b in it.
    EXPECT_EQ(found, nullptr);
    // The deck name has the blank replaced and keeps its case.
    EXPECT_EQ(a.GetDeckName(), "my_model");
}
