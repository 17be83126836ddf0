// Device instances: slots, naming, the pin map, shared pads, the "WD"
// export block and the records of instances and their pin-map entries.
#include "parts/PartPackage.h"

#include <gtest/gtest.h>

#include <optional>

#include "ArchiveBytes.h"
#include "document/PartNameIndex.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/Wire.h"
#include "parts/Package.h"
#include "parts_support.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// A bare part of a device.
std::unique_ptr<CPart> DevicePart(const std::string& device, const std::string& name,
                                  int perPackage = 4) {
    // The part has neither symbol nor model, which is enough for slots and names. Tests that need
    // pins build theirs with MakePart instead.
    auto part = std::make_unique<CPart>();
    part->m_deviceName = device;
    part->m_instanceName = name;
    part->m_partsPerPackage = perPackage;
    return part;
}

// An instance with one group per (name, count), slots free.
CPartPackage* Instance(std::vector<std::pair<std::string, int>> groups) {
    auto* package = new CPartPackage;
    int start = 0;
    for (auto& [name, count] : groups) {
        package->m_sectionNames.push_back(name);
        package->m_sectionStart.push_back(static_cast<uint16_t>(start));
        package->m_sectionCount.push_back(static_cast<uint16_t>(count));
        // Groups lie one after another in a single slot array. For 7400 with 4 sections and Power
        // with 1, the starts are 0 and 4 and there are five slots in all.
        start += count;
    }
    package->m_slotUsed.assign(static_cast<size_t>(start), 0);
    package->AddRef();  // the test's own reference, as a document list holds one
    // The caller holds one reference and ends with Release, unless it has put the instance in a
    // document's list. Parts added later each add a reference of their own.
    return package;
}

// The new entry is handed to SetPinMapEntry and the tests never delete it. An empty pad name
// leaves the entry without a pad.
CPackagePin* Entry(const std::string& symbolPin, const std::string& group,
                   const std::string& pad = "") {
    auto* pin = new CPackagePin;
    pin->m_symbolPinName = symbolPin;
    pin->m_group = group;
    pin->m_padName = pad;
    return pin;
}

TEST(PartPackage, PowerFallbackWhenEverySectionIsTaken) {
    CPartPackage* package = Instance({{"7400", 4}});
    std::vector<std::unique_ptr<CPart>> gates;
    for (int i = 0; i < 5; ++i) gates.push_back(DevicePart("7400", "U" + std::to_string(i)));
    // A slot of -1 asks for the first free section, and the result is the slot taken. Slot 3 gives
    // the suffix D, counting from A at slot 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(package->AddPart(gates[i].get(), -1, false), i);
    EXPECT_EQ(gates[3]->m_sectionSuffix, "D");
    // With slots 0 to 3 taken, the fifth part is not refused. A one-slot Power group is appended
    // at slot 4, and the part's own device name is changed to match it.
    EXPECT_EQ(package->AddPart(gates[4].get(), -1, false), 4);
    EXPECT_EQ(gates[4]->m_deviceName, "Power");
    EXPECT_EQ(gates[4]->m_sectionSuffix, "com");
    EXPECT_EQ(gates[4]->m_section, 4);
    EXPECT_EQ(package->m_sectionNames.back(), "Power");
    EXPECT_EQ(package->m_sectionStart.back(), 4);
    EXPECT_EQ(package->m_sectionCount.back(), 1);
    // An empty name gives the total number of slots, 4 + 1 = 5. A group's name gives 4 for the
    // 7400, and a name without a group gives -1.
    EXPECT_EQ(package->FindPin(""), 5);
    EXPECT_EQ(package->FindPin("7400"), 4);
    EXPECT_EQ(package->FindPin("74LS00"), -1);
    // Six is the test's own reference and one for each of the five parts.
    EXPECT_EQ(package->GetRefCount(), 6);
    // Destroying a part takes it out of the instance and returns its reference. The parts must
    // therefore go before the final Release.
    for (auto& gate : gates) gate.reset();  // each leaves its section
    EXPECT_EQ(package->GetRefCount(), 1);
    EXPECT_TRUE(package->m_parts.empty());
    package->Release();
}

TEST(PartPackage, NamesAreMadeUniqueAmongTheDocumentsInstances) {
    struct Case {
        std::string prefix, name, expectedPrefix, expectedName;
    };
    // A free name such as U7 is kept. An empty or taken one is replaced by the prefix and the
    // first free number, U3 after U1 and U2. Case is ignored, so u1 is taken, and an empty prefix
    // becomes U.
    const Case cases[] = {
        {"U", "", "U", "U3"},   {"", "", "U", "U3"},     {"U", "U7", "U", "U7"},
        {"U", "u1", "U", "U3"}, {"IC", "", "IC", "IC1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + "/" + c.name);
        CCktDoc doc;
        for (const char* taken : {"U1", "U2"}) {
            // This reference stands for the one the document's list holds, so the test does not
            // release these instances itself.
            auto* other = new CPartPackage;
            other->SetName(taken);
            other->AddToList(doc.GetPartPackages());
            other->AddRef();
        }
        CPartPackage package;
        package.m_namePrefix = c.prefix;
        package.SetName(c.name);
        package.MakeNameUnique(&doc);
        EXPECT_EQ(package.m_namePrefix, c.expectedPrefix);
        EXPECT_EQ(package.GetName(), c.expectedName);
    }
}

TEST(PartPackage, PinMapLookups) {
    CPartPackage package;
    package.SetPinMapEntry(0, Entry("VCC", "COM", "14"));
    package.SetPinMapEntry(2, Entry("IN1", "", "1"));
    package.SetPinMapEntry(3, Entry("IN1", "B", "4"));
    package.SetPinMapEntry(4, Entry("", "D", "13"));
    struct Case {
        std::string name, group;
        int position;  // -1: none
    };
    // A COM entry answers for every group. The IN1 entry without a group answers for A but not for
    // C, and the one in B only for B. The entry without a pin name answers for OUT in its group D,
    // but not for a dotted name such as X.Y.
    const Case cases[] = {
        {"VCC", "A", 0}, {"vcc", "ZZ", 0}, {"IN1", "A", 2},    {"IN1", "B", 3}, {"IN1", "C", -1},
        {"OUT", "D", 4}, {"X.Y", "D", -1}, {"IN1.B", "C", -1}, {"Q", "B", -1},  {"B.IN1", "E", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.group);
        CPackagePin* found = package.FindPinMapEntry(c.name, c.group);
        EXPECT_EQ(found, c.position < 0 ? nullptr : package.GetPinMapEntry(c.position));
        // An entry's own index must equal its position in the map, and the hole at position 1
        // counts. This is why VCC is 0 and the first IN1 is 2.
        if (found != nullptr) EXPECT_EQ(found->GetIndex(), c.position);
    }
}

TEST(PartPackage, RemovingAStrangerChangesNothing) {
    CPartPackage* package = Instance({{"7400", 4}});
    auto member = DevicePart("7400", "U1A");
    auto stranger = DevicePart("7400", "U9A");
    package->AddPart(member.get(), 1, false);
    // The slots are copied before the call, so that the comparison shows a refused removal leaves
    // them alone. The member count and the reference count are checked for the same reason.
    const auto used = package->m_slotUsed;
    EXPECT_FALSE(package->RemovePart(stranger.get(), false));
    EXPECT_EQ(package->m_slotUsed, used);
    EXPECT_EQ(package->m_parts.size(), 1u);
    EXPECT_EQ(package->GetRefCount(), 2);
    EXPECT_TRUE(package->RemovePart(member.get(), false));
    // A real removal undoes both sides: the part loses its link, its section goes back to -1 and
    // its suffix is emptied, while the instance frees slot 1 and drops one reference.
    EXPECT_EQ(member->GetPartPackage(), nullptr);
    EXPECT_EQ(member->m_section, -1);
    EXPECT_EQ(member->m_sectionSuffix, "");
    EXPECT_EQ(package->m_slotUsed[1], 0);
    EXPECT_EQ(package->GetRefCount(), 1);
    package->Release();
}

// Unlike RemovePart, this empties only the instance's side. Code that calls it must still deal
// with the parts, whose link, section and suffix stay as they were.
TEST(PartPackage, RemoveAllPartsKeepsThePartsLinks) {
    CPartPackage* package = Instance({{"7400", 4}});
    auto a = DevicePart("7400", "U1A");
    auto b = DevicePart("7400", "U1B");
    package->AddPart(a.get(), -1, false);
    package->AddPart(b.get(), -1, false);
    package->RemoveAllParts();
    EXPECT_TRUE(package->m_parts.empty());
    EXPECT_EQ(package->CountFreeSections(""), 4);
    EXPECT_EQ(a->GetPartPackage(), package);
    EXPECT_EQ(b->m_section, 1);
    EXPECT_EQ(b->m_sectionSuffix, "B");
    // The parts still hold their references and give them up as they go.
    a.reset();
    // Each part gives back its reference as it is destroyed, even though the instance no longer
    // lists it. Releasing the instance first would leave the parts with links to an object they
    // still count on.
    b.reset();
    EXPECT_EQ(package->GetRefCount(), 1);
    package->Release();
}

TEST(PartPackage, FreeSectionsAndSectionNames) {
    CPartPackage* package = Instance({{"7400", 2}, {"Power", 1}});
    auto a = DevicePart("7400", "U1A");
    package->AddPart(a.get(), -1, false);
    // One of the two 7400 slots is taken, so 1 is left there. An empty name counts over all groups
    // and adds the Power slot, which makes 2.
    EXPECT_EQ(package->CountFreeSections("7400"), 1);
    EXPECT_EQ(package->CountFreeSections(""), 2);
    // The result is a slot in the whole array, not a position within the group: Power starts after
    // the two 7400 slots, at 2. Group names match in either case.
    EXPECT_EQ(package->FindFreeSection("POWER"), 2);
    EXPECT_EQ(package->FindFreeSection("7404"), -1);
    EXPECT_EQ(package->GetSectionName(2), "Power");
    // Slot 3 lies just past the last one and gives an empty name instead of failing.
    EXPECT_EQ(package->GetSectionName(3), "");
    EXPECT_EQ(package->FindPartBySection("A"), a.get());
    // Section letters are compared exactly, unlike the group names above.
    EXPECT_EQ(package->FindPartBySection("a"), nullptr);
    a.reset();
    package->Release();
}

TEST(PartPackage, AddingRecordsOneUndoStepThatUndoes) {
    CCktDoc doc;
    CPartPackage* package = Instance({{"7400", 4}});
    package->SetName("U1");
    package->SetDocument(&doc);
    package->AddToList(doc.GetPartPackages());
    // The part and the instance must both be in the same document here, because the step is
    // recorded in the document's undo group.
    CPart* part = Place(doc, DevicePart("7400", "U1A"));
    CUndoGroup group("Assign");
    doc.SetUndoGroup(&group);
    package->AddPart(part, -1, true);
    doc.SetUndoGroup(nullptr);
    ASSERT_EQ(group.GetCount(), 1);
    auto* step = dynamic_cast<CAssignPackageAction*>(group.GetAt(0));
    ASSERT_NE(step, nullptr);
    // An inverse of 0 marks an assignment. The step keeps the names, the slot and the part's list
    // index as they were when the part was added.
    EXPECT_EQ(step->inverse, 0);
    EXPECT_EQ(step->packageName, "U1");
    EXPECT_EQ(step->partName, "U1A");
    EXPECT_EQ(step->slot, 0);
    EXPECT_EQ(step->partIndex, part->GetIndex());
    // Undo takes the part out of the instance again, and redo has to put it back in the recorded
    // slot 0, which the suffix A confirms.
    group.Undo();
    EXPECT_EQ(part->GetPartPackage(), nullptr);
    group.Redo();
    EXPECT_EQ(part->GetPartPackage(), package);
    EXPECT_EQ(part->m_sectionSuffix, "A");
}

TEST(PartPackage, CollectsInstancesWithAFreeSection) {
    CCktDoc doc;
    auto add = [&](const std::string& device, int used) {
        CPartPackage* p = Instance({{device, 2}});
        p->m_deviceName = device;
        // Marking the slots by hand stands in for real parts, since only the free slots matter to
        // the search.
        for (int s = 0; s < used; ++s) p->m_slotUsed[s] = 1;
        p->AddToList(doc.GetPartPackages());
        return p;
    };
    CPartPackage* full = add("7400", 2);
    CPartPackage* free1 = add("7400", 1);
    add("7404", 0);
    CPartPackage* free2 = add("7400", 0);
    std::vector<CPartPackage*> out;
    // The last argument names an instance to include even without a free section, so the full one
    // appears beside the two that have room. The 7404 is left out for its device, though both its
    // slots are free.
    doc.CollectPackagesWithFreeSection("7400", "7400", out, full);
    EXPECT_EQ(out, (std::vector<CPartPackage*>{full, free1, free2}));
}

// Two sections of one device, both pins on pad 14, wired to nets as given.
TEST(PartPackage, SharedPadsOnDifferentNets) {
    // Nets are compared by name and without regard to case, so VCC and vcc may share a pad. VCC
    // and N2 on the same pad make the check fail.
    for (const auto& [net1, net2, ok] :
         {std::tuple{"VCC", "vcc", true}, std::tuple{"VCC", "N2", false}}) {
        SCOPED_TRACE(std::string(net1) + "/" + net2);
        CPartPackage* package = Instance({{"7400", 2}});
        package->SetPinMapEntry(0, Entry("V", "COM", "14"));
        std::vector<std::unique_ptr<CPart>> parts;
        CWire wires[2];
        wires[0].name = net1;
        wires[1].name = net2;
        for (int i = 0; i < 2; ++i) {
            // The pins have to exist for the wires, so this part gets a symbol and a model with
            // the same pin name. One COM entry in the map then serves both sections.
            auto part = MakePart(MakeSymbolNamed({"V"}), MakeModelNamed({"V"}));
            part->m_deviceName = "7400";
            package->AddPart(part.get(), -1, false);
            ASSERT_GT(part->MiniPins().GetSize(), 0);
            part->FindModelPin("V")->AddWire(&wires[i]);
            parts.push_back(std::move(part));
        }
        EXPECT_EQ(package->CheckSharedPadNets(), ok);
        // The wires were declared after the parts vector and are destroyed before it. The pins
        // must let go of them first, while both still exist.
        for (auto& part : parts) part->FindModelPin("V")->DetachAllWires();
        parts.clear();
        package->Release();
    }
}

TEST(PartPackage, RefreshPinMapTakesTheRecordsTypes) {
    CPartPackage* package = Instance({{"DEV", 2}});
    package->SetPinMapEntry(0, Entry("IN", "B", "3"));
    // The pin is called IN in the symbol, the model and the map entry. The part goes into slot 1,
    // section B, to match the entry's group.
    auto part = MakePart(MakeSymbolNamed({"IN"}), MakeModelNamed({"IN"}));
    part->m_deviceName = "DEV";
    package->AddPart(part.get(), 1, false);
    ASSERT_GT(part->MiniPins().GetSize(), 0);
    // The map entry starts without a type and the part's mini pin gets one here, so the IN found
    // after the refresh can only come from the part. The entry keeps its group B.
    part->MiniPins().GetAtAs(0)->electricalType = "IN";
    package->RefreshPinMap();
    EXPECT_EQ(package->GetPinMapEntry(0)->m_pinType, "IN");
    EXPECT_EQ(package->GetPinMapEntry(0)->m_group, "B");
    part.reset();
    package->Release();
}

TEST(PartPackage, CopyCompareAndDuplicate) {
    CPartPackage* package = Instance({{"7400", 4}, {"Power", 1}});
    package->SetName("U1");
    package->m_packageName = "DIP14";
    package->m_packageInfo = "info";
    package->m_auxText = "aux";
    package->SetPinMapEntry(1, Entry("VCC", "COM", "14"));
    auto* dip = new CPackage;
    dip->m_packageName = "DIP14";
    package->SetPackage(dip);
    auto a = DevicePart("7400", "U1A");
    package->AddPart(a.get(), 2, false);

    CPartPackage copy(*package);
    // Equality covers the description and the pin map but not who occupies the slots. The original
    // has a part in slot 2, the copy has five free slots, and they still count as equal.
    EXPECT_TRUE(copy.IsEqual(*package));
    EXPECT_TRUE(copy.m_parts.empty());
    EXPECT_EQ(copy.m_slotUsed, std::vector<int32_t>(5, 0));
    // The copy shares the package object but gets pin-map entries of its own. Changing the pad
    // name in the copy therefore makes the two unequal without touching the original. The hole at
    // position 0 stays a hole.
    EXPECT_EQ(copy.GetPackage(), dip);
    EXPECT_NE(copy.GetPinMapEntry(1), package->GetPinMapEntry(1));
    EXPECT_EQ(copy.GetPinMapEntry(0), nullptr);
    EXPECT_EQ(copy.m_auxText, "aux");
    copy.GetPinMapEntry(1)->m_padName = "7";
    EXPECT_FALSE(copy.IsEqual(*package));
    copy.m_packageInfo = "INFO";
    EXPECT_FALSE(copy.IsEqual(*package));

    // Duplicate goes further than the copy constructor: it clones the parts too, puts the clone in
    // the same slot 2 and links it to the new instance.
    std::unique_ptr<CPartPackage> duplicate(package->Duplicate());
    ASSERT_EQ(duplicate->m_parts.size(), 1u);
    // The test takes over the clone, since the duplicate lists its parts without deleting them.
    std::unique_ptr<CPart> clone(duplicate->m_parts[0]);
    EXPECT_EQ(clone->m_section, 2);
    EXPECT_EQ(clone->GetPartPackage(), duplicate.get());
    EXPECT_EQ(duplicate->m_sectionNames.size(), 2u);
    EXPECT_EQ(duplicate->m_slotUsed, package->m_slotUsed);
    // RemoveAllParts leaves the clone's link in place, so it is cleared by hand on the next line.
    // Otherwise the clone would still point to the duplicate when both are destroyed.
    duplicate->RemoveAllParts();
    clone->SetPartPackage(nullptr);
    a.reset();
    package->Release();
}

TEST(PartPackage, ConstructedForAPart) {
    auto part = DevicePart("7400", "U5A", 4);
    part->m_namePrefix = "U";
    part->m_description = "quad nand";
    auto* imported = new CPackage;
    imported->m_packageName = "DIP14";
    part->SetImportLink(imported);
    // The instance is filled in from the part: the whole part name U5A including its letter, the
    // description, and one group named after the device with as many slots as m_partsPerPackage.
    CPartPackage made(*part, nullptr);
    EXPECT_EQ(made.GetName(), "U5A");
    EXPECT_EQ(made.m_description, "quad nand");
    ASSERT_NE(made.GetPackage(), nullptr);
    // The imported package is copied, not shared, so later changes to the instance's package do
    // not reach the part's import link.
    EXPECT_NE(made.GetPackage(), imported);
    EXPECT_EQ(made.GetPackage()->m_packageName, "DIP14");
    EXPECT_EQ(made.m_slotUsed.size(), 4u);
    EXPECT_EQ(made.m_sectionNames, std::vector<std::string>{"7400"});
    EXPECT_EQ(made.m_sectionCount, std::vector<uint16_t>{4});
}

TEST(PartPackage, PackagePinFromAPartPin) {
    struct Case {
        std::string name, symbol, group, pads;
        int bit;
        std::string devicePin;
        int16_t ordinal;
    };
    // A group other than A or com goes in front of the pin name, in the symbol's spelling: B.in1.
    // If the symbol calls the pin something else, the plain pin name is used. The ordinal is the
    // pad number; for a pad that is no number it is the low 16 bits of the bit number, so 0x12345
    // gives 0x2345.
    const Case cases[] = {
        {"IN1", "in1", "B", "4", 0, "B.in1", 4},
        {"IN1", "IN1", "A", "1", 0, "IN1", 1},
        {"VCC", "VCC", "com", "14", 0, "VCC", 14},
        {"X", "Y", "B", "pad", 0x12345, "X", 0x2345},
    };
    for (const Case& c : cases) {
        CPartPin pin;
        pin.pinName = c.name;
        pin.symbolPinName = c.symbol;
        pin.group = c.group;
        pin.packagePins = c.pads;
        pin.bitNumber = c.bit;
        CPackagePin entry(pin, "U1");
        EXPECT_EQ(entry.m_devicePinName, c.devicePin);
        EXPECT_EQ(entry.m_ordinal, c.ordinal);
        EXPECT_EQ(entry.m_ownerName, "U1");
        EXPECT_EQ(entry.m_padName, c.pads);
    }
}

TEST(PartPackage, WdBlockOfATwoSectionDevice) {
    CPartPackage* package = Instance({{"7400", 2}});
    package->SetName("U1");
    package->m_deviceName = "7400";
    auto* dip = new CPackage;
    dip->m_packageName = "DIP14";
    // The alias whose language is WD supplies the package name, the library and the pad names of
    // the exported block.
    auto* alias = new CPackageAlias;
    alias->m_language = "WD";
    alias->m_alias = "DIP-14";
    alias->m_library = "ics.lib";
    alias->m_padMap = {"P1", "P2", "P3", "P4"};
    dip->AppendAlias(alias, false);
    package->SetPackage(dip);
    CPackagePin* in = Entry("A", "A", "1");
    in->m_pinType = "IN";
    CPackagePin* out = Entry("Y", "B", "4");
    out->m_pinType = "OU";
    CPackagePin* power = Entry("VCC", "COM", "14");
    power->m_pinType = "PO";
    power->m_netName = "VCC";
    package->SetPinMapEntry(0, in);
    package->SetPinMapEntry(2, out);
    package->SetPinMapEntry(3, power);
    // Pad 1 is looked up as the first entry of the pad map and pad 4 as the fourth. Pad 14 lies
    // beyond the four entries and keeps its own number. Pins without a net name get N, and the
    // hole at position 1 writes no line.
    EXPECT_EQ(package->FormatPackageBlock(),
              "`M DIP-14,ics.lib,7400,,U1,,GR1\n"
              "(P1 N IN A1)\n"
              "(P4 N OU A1)\n"
              "(14 VCC PO A1)\n"
              ";\n");
    // A value text on the package takes the place of the device name in the header. The 33
    // characters compared are the header line without its line break.
    dip->m_valueText = "74HC00";
    EXPECT_EQ(package->FormatPackageBlock().substr(0, 33), "`M DIP-14,ics.lib,74HC00,,U1,,GR1");
    package->SetPackage(nullptr);
    // The block depends on the package, so without one the result is empty, not a header with
    // blank fields.
    EXPECT_EQ(package->FormatPackageBlock(), "");
    package->Release();
}

}  // namespace

// ---- records ----

namespace {

// The first slot is marked used although no part is listed. The records can then show that slot
// flags are stored on their own, with no part needed to explain them.
CPartPackage* RecordedInstance(bool withPackage) {
    CPartPackage* package = Instance({{"7400", 2}});
    package->SetName("U1");
    package->m_packageNumber = 5;
    package->m_packageName = "DIP14";
    package->m_packageInfo = "i";
    package->m_deviceName = "7400";
    package->m_namePrefix = "U";
    package->m_slotUsed = {1, 0};
    if (withPackage) {
        auto* dip = new CPackage;
        dip->m_packageName = "DIP14";
        dip->m_padCount = 14;
        dip->m_symbolName = "S";
        package->SetPackage(dip);
    }
    return package;
}

TEST(PartPackageRecords, ShortRecordsReadBackAtTheirVersions) {
    CPartPackage* package = RecordedInstance(false);
    // The three versions cover three layouts: 156 has no old lists, 80 has them and the info text,
    // and 78 has the lists but no info text.
    for (auto [version, withInfo] : {std::pair{uint16_t(156), true}, std::pair{uint16_t(80), true},
                                     std::pair{uint16_t(78), false}}) {
        SCOPED_TRACE(version);
        Bytes expected;
        expected.u32(5).str("DIP14").u16(0).u16(0);
        if (version < 90) expected.u32(0);  // no old section lists
        if (withInfo) expected.str("i");
        // One scope covers writing and reading, since both sides choose their fields by the
        // version in force. It ends with each pass of the loop.
        FileVersionScope scope(version, version);
        Archive out;
        package->Serialize(out);
        EXPECT_EQ(out.Bytes(), expected.b);
        Archive in(expected.b);
        CPartPackage read;
        read.Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.m_packageNumber, 5);
        EXPECT_EQ(read.m_packageInfo, withInfo ? "i" : "");
    }
    // Below 90 the old section lists follow, read and dropped.
    Bytes v89;
    // After the number, the name and two empty fields comes a count of 2 lists: the first holds
    // one string, "a", and the second holds none. If either were skipped wrongly, "info" would not
    // be read as the info text.
    v89.u32(5).str("P").u16(0).u16(0).u32(2).u32(1).str("a").u32(0).str("info");
    FileVersionScope scope(89, 89);
    Archive in(v89.b);
    CPartPackage read;
    read.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.m_packageInfo, "info");
    package->Release();
}

TEST(PartPackageRecords, FullRecordWithAndWithoutAPackage) {
    for (bool withPackage : {false, true}) {
        SCOPED_TRACE(withPackage);
        CPartPackage* package = RecordedInstance(withPackage);
        package->SetPinMapEntry(1, Entry("A", "A", "1"));
        FileVersionScope scope(156, 156);
        Archive out;
        package->WriteFullRecord(out);
        // The bytes are laid out by hand in the order they are written, so a changed order or
        // width fails here even if the reader was changed along with the writer.
        Bytes expected;
        expected.u16(0);                          // no parts
        expected.u16(withPackage ? 14 : 0xFFFF);  // the pad count, -1 without a package
        expected.u16(2).u16(0);                   // the pin map: a hole, then an entry
        expected.className(0, "CPackagePin").str("").str("1").str("").str("A").str("").str("");
        expected.u16(0xFFFF).str("A").str("");
        expected.str("").str("").str("").u32(0xFFFFFFFF).u32(0xFFFFFFFF);
        expected.str("").str("").str("U").str("7400").str("U1");
        // Slots are stored as a count of 2 and then one 32-bit flag each, 1 and 0. The two lines
        // below hold the group starts and the group sizes, each as a count and 16-bit values.
        expected.u16(2).u32(1).u32(0);
        expected.u16(1).u16(0);
        expected.u16(1).u16(2);
        if (withPackage) expected.u32(14).str("S");
        EXPECT_EQ(out.Bytes(), expected.b);

        // The pad count of item 2 is read only past 133; the package's own
        // comes from the end of the record in every version.
        for (uint16_t version : {uint16_t(156), uint16_t(133)}) {
            std::vector<uint8_t> bytes = expected.b;
            // Bytes 2 and 3 are the pad count, directly behind the two-byte part count. Versions
            // up to 133 do not have it.
            if (version <= 133) bytes.erase(bytes.begin() + 2, bytes.begin() + 4);
            // Up to 146 the record ends with the pad count, so the symbol name "S" goes: one
            // length byte and one letter, two bytes in all.
            if (version <= 146 && withPackage) bytes.resize(bytes.size() - 2);
            FileVersionScope readScope(version, version);
            Archive in(bytes);
            CPartPackage* read = RecordedInstance(withPackage);
            // The target's pad count is spoiled first, so the 14 checked below must come from the
            // end of the record.
            if (withPackage) read->GetPackage()->m_padCount = -1;
            read->ReadFullRecord(in);
            EXPECT_TRUE(in.AtEnd()) << version;
            // Loading is closed only after the whole record was read. The failing reads further
            // down call AbandonLoad instead.
            in.FinishLoad();
            EXPECT_EQ(read->GetName(), "U1");
            EXPECT_EQ(read->m_slotUsed, (std::vector<int32_t>{1, 0}));
            ASSERT_EQ(read->GetPinMapSize(), 2);
            EXPECT_EQ(read->GetPinMapEntry(0), nullptr);
            EXPECT_EQ(read->GetPinMapEntry(1)->m_padName, "1");
            if (withPackage) EXPECT_EQ(read->GetPackage()->m_padCount, 14);
            read->Release();
        }
        package->Release();
    }
}

TEST(PartPackageRecords, AliasFlags) {
    CPartPackage* package = RecordedInstance(true);
    for (int i = 0; i < 2; ++i) package->GetPackage()->AppendAlias(new CPackageAlias, false);
    package->GetPackage()->m_aliases[1]->m_preferred = 1;
    FileVersionScope scope(156, 156);
    Archive out;
    package->WriteAliasFlags(out);
    EXPECT_EQ(out.Bytes(), (Bytes().u16(2).u16(0).u16(1).b));
    // A flag of 2 loads as set; flags past the package's aliases are dropped.
    Bytes flags;
    // The flags are the reverse of what the aliases hold, 0 and 1, so both must change. The third
    // flag belongs to no alias but still has to be consumed, or the archive would not be at its
    // end.
    flags.u16(3).u16(2).u16(0).u16(1);
    Archive in(flags.b);
    package->ReadAliasFlags(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(package->GetPackage()->m_aliases[0]->m_preferred, 1);
    EXPECT_EQ(package->GetPackage()->m_aliases[1]->m_preferred, 0);
    // Without a package nothing is written or read.
    package->SetPackage(nullptr);
    Archive none;
    package->WriteAliasFlags(none);
    EXPECT_TRUE(none.Bytes().empty());
    package->Release();
}

TEST(PartPackageRecords, HostileFullRecords) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A count of 0xFFFF means the real count follows in 32 bits, which lets a few bytes announce a
    // billion items. In the second row the part list brings a new CPart object of its own, and the
    // record ends there.
    const Case cases[] = {
        {"a billion slots", Bytes()
                                .u16(0)
                                .u16(0)
                                .u16(0)
                                .str("")
                                .str("")
                                .str("")
                                .u32(0)
                                .u32(0)
                                .str("")
                                .str("")
                                .str("")
                                .str("")
                                .str("")
                                .u16(0xFFFF)
                                .u32(1000000000)
                                .b},
        {"a new part in the part list", Bytes().u16(1).className(4, "CPart").b},
        {"a billion map entries", Bytes().u16(0).u16(0).u16(0xFFFF).u32(1000000000).b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        FileVersionScope scope(156, 156);
        Archive in(c.bytes);
        CPartPackage* read = RecordedInstance(false);
        // The bytes end right after the huge count, so the read must stop with ArchiveError. The
        // instance has to stay fit for a normal Release afterwards.
        EXPECT_THROW(read->ReadFullRecord(in), ArchiveError);
        in.AbandonLoad();
        read->Release();
    }
}

}  // namespace

namespace {

TEST(PartPackage, PastedPartsTakeTheirDeviceNames) {
    struct Case {
        const char* what;
        bool takenU1B;
        std::string expected;
    };
    // The pasted part sits in slot 1 of U1, so its first choice is U1 and the letter B. If another
    // part holds U1B, the name falls back to its prefix and a free number, and as U1 is taken that
    // is U2.
    const Case cases[] = {{"device name and section", false, "U1B"},
                          {"taken: a numbered prefix", true, "U2"}};
    for (const Case& c : cases)
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (indexed ? ", names counted" : ", names scanned"));
            CCktDoc doc;
            CPartPackage* device = Instance({{"7400", 2}});
            device->SetName("U1");
            device->SetDocument(&doc);
            device->AddToList(doc.GetPartPackages());
            CPart* a = Place(doc, DevicePart("7400", "U1", 2));
            a->m_namePrefix = "U";
            if (c.takenU1B) Place(doc, DevicePart("X", "U1B"))->m_namePrefix = "U";
            CPart* pasted = Place(doc, DevicePart("7400", "U9", 2));
            pasted->m_namePrefix = "U";
            device->AddPart(a, 0, false);
            device->AddPart(pasted, 1, false);
            // The optional stays empty in the scanning pass. It is filled only after the parts are
            // placed and named, so the index starts from the finished circuit.
            std::optional<PartNameIndex> index;
            if (indexed) index.emplace(doc);
            CUndoGroup group("Paste");
            doc.SetUndoGroup(&group);
            pasted->MakeNameAndPackageUnique(&doc);
            doc.SetUndoGroup(nullptr);
            EXPECT_EQ(pasted->m_instanceName, c.expected);
            // Whichever name is chosen, exactly one step may be recorded, and undoing it gives
            // back U9 and no name from in between.
            EXPECT_EQ(group.GetCount(), 1);
            group.Undo();
            EXPECT_EQ(pasted->m_instanceName, "U9");
        }
}

}  // namespace

namespace {

// Parts named one after another in a circuit, as a paste names its copies:
// the names must come out the same whether the circuit's names are
// counted in an index or scanned for each candidate. A step is "+NAME/PREFIX"
// (list a new part under NAME with that prefix and name it), "~FROM>TO"
// (rename a listed part) or "=K" (name the part of step K again).
std::vector<std::string> NameInTurn(const std::vector<std::string>& existing,
                                    const std::vector<std::string>& steps, bool indexed) {
    CCktDoc doc;
    for (const std::string& name : existing) {
        CPart* part = Place(doc, DevicePart("R", name));
        part->m_namePrefix = "R";
    }
    // Names already in the circuit are counted when the index is built. The index is declared
    // after the document it works on, so it is also destroyed before it.
    std::optional<PartNameIndex> index;
    if (indexed) index.emplace(doc);
    std::vector<CPart*> made;
    for (const std::string& step : steps) {
        CPart* part = nullptr;
        if (step[0] == '+') {
            const size_t slash = step.find('/');
            part = Place(doc, DevicePart("R", step.substr(1, slash - 1)));
            // The index is told of the new part while it still has the name it was listed under.
            // Naming it first would leave the index without the old name it has to give up.
            if (index) index->Listed(*part);
            part->m_namePrefix = step.substr(slash + 1);
            part->MakeNameAndPackageUnique(&doc);
        } else if (step[0] == '~') {
            const size_t arrow = step.find('>');
            // The rename goes through AssignInstanceName and tells the index nothing here. A name
            // that is not found makes the step do nothing.
            auto* renamed = dynamic_cast<CPart*>(doc.FindPartByName(step.substr(1, arrow - 1)));
            if (renamed != nullptr) renamed->AssignInstanceName(step.substr(arrow + 1), false);
        } else {
            // The number counts steps from 0, so it must point to a "+" step; the other kinds
            // leave a null in the list.
            made.at(static_cast<size_t>(std::stoi(step.substr(1))))->MakeNameAndPackageUnique(&doc);
        }
        // A null is stored for the steps that list no part, which keeps positions in this list
        // equal to step numbers.
        made.push_back(part);
    }
    std::vector<std::string> names;
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e)) names.push_back(p->m_instanceName);
    return names;
}

// Two things are checked for each case: that scanning gives the expected names, and that the index
// gives the same ones.
TEST(PartPackage, NamesComeOutTheSameWithTheNameIndex) {
    const std::string long29(29, 'L');
    struct Case {
        const char* what;
        std::vector<std::string> existing, steps, expected;
    };
    // Numbers fill gaps first: after R1 to R5 and R7 come R6, R8 and R9. In the long case 29
    // letters and one digit fill the 30 characters, so number 10 leaves room for only 28 letters.
    // With the prefix U1 the number 3 gives U13, while the prefix U still finds U2 free.
    const Case cases[] = {
        {"a run, a gap, then past the end",
         {"R1", "R2", "R3", "R4", "R5", "R7"},
         {"+R1/R", "+R1/R", "+R1/R"},
         {"R1", "R2", "R3", "R4", "R5", "R7", "R6", "R8", "R9"}},
        {"names differ in case only",
         {"r1", "R2", "r3"},
         {"+R1/R", "+r2/r"},
         {"r1", "R2", "r3", "R4", "r5"}},
        {"a bare prefix is numbered", {}, {"+R/R", "+R/R"}, {"R1", "R2"}},
        {"a new prefix starts at one", {"R1"}, {"+Q7/Q"}, {"R1", "Q1"}},
        {"a name given up between parts is taken again",
         {"R1", "R2", "R3"},
         {"+R1/R", "~R2>Q1", "+R1/R"},
         {"R1", "Q1", "R3", "R4", "R2"}},
        {"a part named again keeps the low number it holds",
         {"R1", "R3"},
         {"+R1/R", "+R1/R", "+R1/R", "=0"},
         {"R1", "R3", "R2", "R4", "R5"}},
        {"a long prefix yields to the number",
         {long29 + "1", long29 + "2", long29 + "3", long29 + "4", long29 + "5", long29 + "6",
          long29 + "7", long29 + "8", long29 + "9"},
         {"+" + long29 + "1/" + long29, "+" + long29 + "1/" + long29},
         {long29 + "1", long29 + "2", long29 + "3", long29 + "4", long29 + "5", long29 + "6",
          long29 + "7", long29 + "8", long29 + "9", long29.substr(1) + "10",
          long29.substr(1) + "11"}},
        {"prefixes ending in digits",
         {"U1", "U11", "U12"},
         {"+U11/U1", "+U11/U1", "+U1/U"},
         {"U1", "U11", "U12", "U13", "U14", "U2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        const std::vector<std::string> scanned = NameInTurn(c.existing, c.steps, false);
        EXPECT_EQ(scanned, c.expected);
        EXPECT_EQ(NameInTurn(c.existing, c.steps, true), scanned);
    }
}

}  // namespace
