// Whole road of a device's records: the two sections of one device placed
// in a document, written in the circuit file's order (the part list, the
// package records, the device-instance list, the extended records, the
// alias flags, the display switches and the second pin labels), read into a
// fresh document and written again.
#include <gtest/gtest.h>

#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts_support.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Places one gate whose symbol and model have the same four pin names, so each pin finds its
// partner. The count of 2 gives the device made from it two slots.
CPart* PlaceRoadGate(CCktDoc& doc, const std::string& name) {
    auto part =
        MakePart(MakeSymbolNamed({"A", "B", "Y", "VCC"}), MakeModelNamed({"A", "B", "Y", "VCC"}));
    part->m_instanceName = name;
    part->m_deviceName = "7400";
    part->m_namePrefix = "U";
    part->m_partsPerPackage = 2;
    return Place(doc, std::move(part));
}

// Builds a map entry for the device to take over. The device pin name is put together from group
// and pin, as in "COM.VCC", and the ordinal is the pad number, so pad "14" gives 14. The pad has
// to start with digits, or std::stoi throws.
CPackagePin* MapEntry(const std::string& symbolPin, const std::string& group,
                      const std::string& pad, const std::string& type) {
    auto* pin = new CPackagePin;
    pin->m_symbolPinName = symbolPin;
    pin->m_group = group;
    pin->m_padName = pad;
    pin->m_pinType = type;
    pin->m_devicePinName = group + "." + symbolPin;
    pin->m_ordinal = static_cast<int16_t>(std::stoi(pad));
    return pin;
}

// Two gates of one two-section device with a DIP14 package.
void BuildDevice(CCktDoc& doc) {
    CPart* a = PlaceRoadGate(doc, "U1A");
    CPart* b = PlaceRoadGate(doc, "U1B");
    auto* device = new CPartPackage(*a, &doc);
    device->SetName("U1");
    device->m_packageName = "DIP14";
    device->m_packageInfo = "info";
    auto* dip = new CPackage;
    dip->m_packageName = "DIP14";
    dip->m_padCount = 14;
    dip->m_symbolName = "DIP14SYM";
    auto* alias = new CPackageAlias;
    alias->m_language = "WD";
    alias->m_alias = "DIP-14";
    alias->m_library = "ics.lib";
    alias->m_padMap = {"1", "2", "3"};
    alias->m_preferred = 1;
    dip->AppendAlias(alias, false);
    device->SetPackage(dip);
    device->SetPinMapEntry(0, MapEntry("A", "A", "1", "IN"));
    device->SetPinMapEntry(1, MapEntry("Y", "A", "3", "OU"));
    // Index 2 is left out on purpose: the map then has five places with a null in the middle, and
    // the test checks that the gap is still there after reading.
    device->SetPinMapEntry(3, MapEntry("A", "B", "4", "IN"));
    device->SetPinMapEntry(4, MapEntry("VCC", "COM", "14", "PO"));
    device->AddToList(doc.GetPartPackages());
    device->AddRef();
    // With -1 the device picks the slot itself. The two gates land in different slots, which is
    // why both slots count as used after the load.
    device->AddPart(a, -1, false);
    device->AddPart(b, -1, false);
    // Set on the first gate and not on the second, so switches read back for the wrong part would
    // show up in the comparison.
    a->SetDisplaySwitch(CPart::kShowPadNames, true);
    // The map takes the types of the parts' records, as a load's pin check
    // makes it.
    a->AssignPinTypes();
    b->AssignPinTypes();
}

// Visits the parts in list order and passes over elements that are not a CPart. Writing and
// reading both use this loop, and the records after the part list are matched to their parts by
// that order alone.
template <class Each>
void ForEachPart(CCktDoc& doc, Each&& each) {
    for (CElementInList* e : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(e)) each(*part);
}

// Writes the sections one after the other at file version 156. The part list has to come first,
// because a reader needs the parts before it can hand out the records that follow.
std::vector<uint8_t> WriteDocument(CCktDoc& doc) {
    FileVersionScope scope(156, 156);
    Archive ar;
    doc.GetParts().Serialize(ar);
    ForEachPart(doc, [&](CPart& p) { p.WritePackageRecord(ar); });
    doc.GetPartPackages().Serialize(ar);
    ForEachPart(doc, [&](CPart& p) { p.WriteExtendedRecord(ar); });
    ForEachPart(doc, [&](CPart& p) { p.WriteAliasFlags(ar); });
    ForEachPart(doc, [&](CPart& p) { p.WriteDisplaySwitches(ar); });
    ForEachPart(doc, [&](CPart& p) { p.WriteSecondPinLabels(ar); });
    return ar.Bytes();
}

// Mirrors WriteDocument call for call; a section added or moved in one has to be added or moved in
// the other, or the reader takes the wrong bytes. It does no clean-up, so each caller can deal
// with a failed read in its own way.
void ReadSections(CCktDoc& doc, Archive& ar) {
    doc.GetParts().Serialize(ar);
    ForEachPart(doc, [&](CPart& p) { p.ReadPackageRecord(ar); });
    doc.GetPartPackages().Serialize(ar);
    ForEachPart(doc, [&](CPart& p) { p.ReadExtendedRecord(ar); });
    ForEachPart(doc, [&](CPart& p) { p.ReadAliasFlags(ar); });
    ForEachPart(doc, [&](CPart& p) { p.ReadDisplaySwitches(ar); });
    ForEachPart(doc, [&](CPart& p) { p.ReadSecondPinLabels(ar); });
}

void ReadDocument(CCktDoc& doc, const std::vector<uint8_t>& bytes) {
    FileVersionScope scope(156, 156);
    Archive ar(bytes);
    // A global that names the document during the load. It has to be cleared on both ways out, or
    // it would go on pointing at a document that may be gone.
    DocumentBeingLoaded = &doc;
    try {
        ReadSections(doc, ar);
        EXPECT_TRUE(ar.AtEnd());
        // The order counts: first the archive finishes its objects, then the document adopts them,
        // and after that the pins of the adopted parts can be checked.
        ar.FinishLoad();
        doc.AdoptLoadedElements();
        ForEachPart(doc, [&](CPart& p) { p.CheckPinOrder(0); });
    } catch (...) {
        DocumentBeingLoaded = nullptr;
        throw;
    }
    DocumentBeingLoaded = nullptr;
}

// The values of a part that have to survive the trip, held by value so that parts of two documents
// can be compared. The defaulted comparison covers each member, so a field added here is checked
// as well.
struct PartView {
    std::string name, device, suffix;
    int section;
    std::vector<ExtPinState> pins;
    bool padNames;
    friend bool operator==(const PartView&, const PartView&) = default;
};

std::vector<PartView> Parts(CCktDoc& doc) {
    std::vector<PartView> views;
    ForEachPart(doc, [&](CPart& p) {
        views.push_back({p.m_instanceName, p.m_deviceName, p.m_sectionSuffix, p.m_section,
                         ExtPinStates(p), p.IsDisplayOverridden(CPart::kShowPadNames)});
    });
    return views;
}

TEST(DeviceRoad, TwoSectionsComeBackWithTheirDevice) {
    ScriptedUi ui;
    CCktDoc written;
    BuildDevice(written);
    const auto bytes = WriteDocument(written);

    CCktDoc read;
    ReadDocument(read, bytes);
    EXPECT_EQ(Parts(read), Parts(written));
    ASSERT_EQ(read.GetPartPackages().GetSize(), 1);
    auto* device = dynamic_cast<CPartPackage*>(read.GetPartPackages().GetAt(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "U1");
    EXPECT_EQ(device->m_packageInfo, "info");
    EXPECT_EQ(device->m_deviceName, "7400");
    EXPECT_EQ(device->m_slotUsed, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(device->m_sectionNames, (std::vector<std::string>{"7400", "7400"}));
    EXPECT_EQ(device->GetRefCount(), 3);  // the list and the two parts
    ASSERT_EQ(device->m_parts.size(), 2u);
    ForEachPart(read, [&](CPart& p) { EXPECT_EQ(p.GetPartPackage(), device); });
    auto* original = dynamic_cast<CPartPackage*>(written.GetPartPackages().GetAt(0));
    EXPECT_TRUE(device->IsEqual(*original));
    ASSERT_EQ(device->GetPinMapSize(), 5);
    EXPECT_EQ(device->GetPinMapEntry(2), nullptr);
    EXPECT_EQ(device->GetPinMapEntry(4)->m_padName, "14");
    ASSERT_NE(device->GetPackage(), nullptr);
    EXPECT_EQ(device->GetPackage()->m_padCount, 14);
    EXPECT_EQ(device->GetPackage()->m_symbolName, "DIP14SYM");
    ASSERT_EQ(device->GetPackage()->m_aliases.size(), 1u);
    EXPECT_EQ(device->GetPackage()->m_aliases[0]->m_preferred, 1);
    EXPECT_EQ(device->FormatPackageBlock(), original->FormatPackageBlock());
    // Each part also carries the package from its package record.
    ForEachPart(read, [&](CPart& p) {
        auto* carried = dynamic_cast<CPackage*>(p.GetImportLink());
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->m_packageName, "DIP14");
    });

    // The second writing is compared with a third and not with the first, so the test asks that a
    // document once read writes the same bytes from then on.
    const auto again = WriteDocument(read);
    CCktDoc third;
    ReadDocument(third, again);
    EXPECT_EQ(WriteDocument(third), again);
}

TEST(DeviceRoad, EveryCutOfTheFileFailsCleanly) {
    ScriptedUi ui;
    CCktDoc written;
    BuildDevice(written);
    const auto bytes = WriteDocument(written);
    // Starts with no bytes at all and goes up in steps of 7, staying below the full size. Each cut
    // therefore lacks at least one byte and has to end in an ArchiveError.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        CCktDoc read;
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        FileVersionScope scope(156, 156);
        Archive ar(part);
        try {
            ReadSections(read, ar);
            ADD_FAILURE() << "a cut at " << cut << " read through";
        } catch (const ArchiveError&) {
            // FinishLoad is not called for a broken read; the archive is told to give up its
            // unfinished load instead.
            ar.AbandonLoad();
        }
        // Runs after a failed read too, so the elements that did arrive are handed to the document
        // before it is destroyed at the end of the pass.
        read.AdoptLoadedElements();
    }
}

}  // namespace
