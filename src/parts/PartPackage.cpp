/*
 * Keeps track of which circuit parts share one physical package and how their symbol pins map to
 * its pads. Named groups cover ranges of slots, and a table of flags tells which slots are taken.
 * Adding a part chooses or accepts a slot, marks it, links the part back to the package with a
 * counted reference and can record an undo step; removing it reverses this. The pin map is kept by
 * position and may have holes, so its readers test for null. The naming and export methods at the
 * two ends draw on the same data.
 */
#include "parts/PartPackage.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPin.h"
#include "parts/PinGroups.h"
#include "partsdb/PartTemplate.h"
#include "platform/NameCompare.h"

Z9_IMPLEMENT_SERIAL(CPackagePin, CElementInList, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CPartPackage, CElementInList, 0x80000000u)

// ---- pin-map entries --------------------------------------------------------------

CPackagePin::CPackagePin(const CPackagePin& other)
    : CElementInList(other),
      m_ownerName(other.m_ownerName),
      m_symbolPinName(other.m_symbolPinName),
      m_padName(other.m_padName),
      m_netName(other.m_netName),
      m_pinType(other.m_pinType),
      m_extraText(other.m_extraText),
      m_devicePinName(other.m_devicePinName),
      m_ordinal(other.m_ordinal),
      m_group(other.m_group) {}

// The net name and the extra text are not taken from the part pin; they keep their initial values.
CPackagePin::CPackagePin(const CPartPin& pin, const std::string& ownerName)
    : m_ownerName(ownerName),
      m_symbolPinName(pin.symbolPinName),
      m_padName(pin.packagePins),
      m_pinType(pin.electricalType),
      m_devicePinName(pin.pinName),
      m_group(pin.group) {
    // A pad named "14" gets ordinal 14. A pad whose name is no number, such as "A3", takes the low
    // 16 bits of the pin's bit number instead.
    m_ordinal = IsRezerNumber(pin.packagePins)
                    ? static_cast<int16_t>(std::atoi(pin.packagePins.c_str()))
                    : static_cast<int16_t>(pin.bitNumber & 0xFFFF);
    // A section's pin is named with its section, so the sections' pins of
    // one name stay apart in the map.
    if (SameNameNoCase(m_devicePinName, m_symbolPinName) && m_group != "A" && !m_group.empty() &&
        !SameNameNoCase(m_group, "COM"))
        m_devicePinName = m_group + "." + m_symbolPinName;
}

// A part's own pin record brings no pad, net or group, so those stay at their defaults. The pin
// name is preferred and the symbol's name fills in when it is empty.
CPackagePin::CPackagePin(const CMiniPartPin& pin, const std::string& ownerName)
    : m_ownerName(ownerName),
      m_symbolPinName(pin.pinName.empty() ? pin.symbolPinName : pin.pinName),
      m_pinType(pin.electricalType) {}

// Compares exactly, with regard to case, although the lookups in the pin map ignore case. Two
// entries can therefore be found by the same name and still differ here.
bool CPackagePin::IsEqual(const CPackagePin& other) const {
    return m_ownerName == other.m_ownerName && m_symbolPinName == other.m_symbolPinName &&
           m_padName == other.m_padName && m_netName == other.m_netName &&
           m_pinType == other.m_pinType && m_extraText == other.m_extraText &&
           m_devicePinName == other.m_devicePinName && m_ordinal == other.m_ordinal &&
           m_group == other.m_group;
}

// Entries are reference counted, so the map's smart pointer gives up its reference instead of
// deleting the object.
void CPartPackage::ReleaseEntry::operator()(CPackagePin* pin) const {
    if (pin != nullptr) pin->Release();
}

// ---- construction -----------------------------------------------------------------

CPartPackage::CPartPackage(CPart& part, CCktDoc* doc) {
    // Describes a package for the part but does not put the part into a slot; that takes a
    // separate call to AddPart.
    m_pDoc = doc;
    m_deviceName = part.m_deviceName;
    m_namePrefix = part.m_namePrefix;
    m_name = part.m_instanceName;
    m_description = part.m_description;
    m_category = part.m_category;
    m_manufacturer = part.m_manufacturer;
    m_familyName = part.m_familyName;
    m_categoryId = part.m_categoryId;
    m_manufacturerId = part.m_manufacturerId;
    const CPartPackage* current = part.GetPartPackage();
    const CPackage* source = current != nullptr ? current->GetPackage() : nullptr;
    // The import link is used just for a part that has no package yet, and the cast gives null if
    // it is of another type. The package found is copied, so later changes to it do not reach the
    // source.
    if (current == nullptr) source = dynamic_cast<const CPackage*>(part.GetImportLink());
    if (source != nullptr) SetPackage(new CPackage(*source));
    // An empty name asks FindPin for the slot count of all groups, so the new table is as large as
    // that of the part's present package.
    const int slots = current != nullptr ? current->FindPin("") : part.m_partsPerPackage;
    m_slotUsed.assign(static_cast<size_t>(std::max(0, slots)), 0);
    AddGroup(part.m_deviceName, 0, std::max(1, part.m_partsPerPackage));
}

CPartPackage::CPartPackage(const CPartTemplate& partTemplate, CCktDoc* doc) {
    m_pDoc = doc;
    // Unlike the constructor from a part, this shares the template's package and takes a reference
    // to it.
    SetPackage(partTemplate.GetPackage());
    int start = 0;
    // Sections are laid end to end. A template with 4 slots followed by a section with 1 gets
    // starts 0 and 4, and the slot table below gets 5 entries.
    auto addSection = [this, &start](const CPartTemplate& section) {
        AddGroup(section.m_deviceName, start, section.m_partsPerPackage);
        start += section.m_partsPerPackage;
    };
    addSection(partTemplate);
    for (const CPartTemplate* section : partTemplate.GetSections()) addSection(*section);
    m_slotUsed.assign(static_cast<size_t>(std::max(0, start)), 0);
    m_deviceName = partTemplate.m_deviceName;
    m_namePrefix = partTemplate.m_schName;
    m_description = partTemplate.m_description;
    m_category = partTemplate.m_category;
    m_manufacturer = partTemplate.m_manufacturer;
    m_categoryId = partTemplate.m_categoryId;
    m_manufacturerId = partTemplate.m_manufacturerId;
    m_familyName = partTemplate.m_familyName;
    const CMyObArray& pins = partTemplate.GetPartPins();
    for (int i = 0; i < pins.GetSize(); ++i) {
        const auto* pin = static_cast<const CPartPin*>(pins.GetAt(i));
        if (pin == nullptr) continue;
        auto* entry = new CPackagePin(*pin, std::string());
        // This reference belongs to the map, whose deleter releases it. A null template pin is
        // skipped without closing the gap, so map positions keep matching the template's pin
        // positions.
        entry->AddRef();
        SetPinMapEntry(i, entry);
    }
}

// Brings over the description, groups and pin map, but no parts and no document; Duplicate adds
// clones of the parts.
CPartPackage::CPartPackage(const CPartPackage& other) : CElementInList(other) { CopyFrom(other); }

CPartPackage::~CPartPackage() {
    m_parts.clear();
    m_pinMap.clear();
    SetPackage(nullptr);
}

// Clones go in at the section number of their originals, so the copy has the same layout. The
// adding runs with undo recording on, which has an effect just where the copy has a document.
CPartPackage* CPartPackage::Duplicate() const {
    auto* copy = new CPartPackage(*this);
    for (CPart* part : m_parts) {
        auto* clone = static_cast<CPart*>(part->Clone());
        copy->AddPart(clone, part->m_section, true);
    }
    // The copy's own adding may have moved flags; the duplicate is this
    // instance's table as it stands.
    copy->m_slotUsed = m_slotUsed;
    copy->m_sectionNames = m_sectionNames;
    copy->m_sectionStart = m_sectionStart;
    copy->m_sectionCount = m_sectionCount;
    return copy;
}

// The new package gains its reference before the old one is released, so an old package holding
// the last link to the new one cannot take it away. Null is allowed and lets go of the present
// package.
void CPartPackage::SetPackage(CPackage* package) {
    if (package == m_pPackage) return;
    if (package != nullptr) package->AddRef();
    CPackage* old = m_pPackage;
    m_pPackage = package;
    if (old != nullptr) old->Release();
}

// ---- naming -----------------------------------------------------------------------

void CPartPackage::SetNameFromPrefix(const std::string& suffix) {
    // The fallback "U" is stored, not just used for this name, so later calls number from the same
    // prefix.
    if (m_namePrefix.empty()) m_namePrefix = "U";
    m_name = m_namePrefix + suffix;
}

void CPartPackage::MakeNameUnique(CCktDoc* doc) {
    if (m_name.empty()) m_name = m_namePrefix;
    if (doc == nullptr) return;
    // A bare prefix is not accepted as a name even if it is free. With prefix "U" the name "U"
    // becomes "U1", or "U2" when "U1" is taken.
    if (doc->IsPackageNameUnique(m_name, this) && !SameNameNoCase(m_name, m_namePrefix)) return;
    for (long long n = 1;; ++n) {
        SetNameFromPrefix(std::to_string(n));
        if (doc->IsPackageNameUnique(m_name, this)) return;
    }
}

// ---- slots ------------------------------------------------------------------------

void CPartPackage::AddGroup(const std::string& name, int start, int count) {
    m_sectionNames.push_back(name);
    m_sectionStart.push_back(static_cast<uint16_t>(start));
    m_sectionCount.push_back(static_cast<uint16_t>(count));
}

int CPartPackage::GetGroupCount() const {
    // A table read back with more names than starts or counts is read only
    // over the groups that have all three.
    return static_cast<int>(
        std::min({m_sectionNames.size(), m_sectionStart.size(), m_sectionCount.size()}));
}

// Slot -1 asks for a free slot in a group named like the part's device. A slot of 0 or more is
// used as given, without a test whether it is taken. The result is the slot used, or -1 for a null
// part.
int CPartPackage::AddPart(CPart* part, int slot, bool recordUndo) {
    if (part == nullptr) return -1;
    m_parts.push_back(part);
    if (slot == -1) {
        // Groups are tried in order, and the first free slot wins; a full group lets the search go
        // on to a later one of the same name.
        for (int g = 0; g < GetGroupCount() && slot < 0; ++g) {
            if (!SameNameNoCase(m_sectionNames[g], part->m_deviceName)) continue;
            for (int s = m_sectionStart[g]; s < m_sectionStart[g] + m_sectionCount[g]; ++s) {
                if (s < static_cast<int>(m_slotUsed.size()) && m_slotUsed[s] == 0) {
                    slot = s;
                    break;
                }
            }
        }
    }
    if (slot < 0) {
        // No section of its own is free: the part joins as a power section.
        part->m_deviceName = "Power";
        // The new slot is added behind the table: with 4 slots present the part gets slot 4 and
        // the table grows to 5. A group of one slot is added with it, so that GetSectionName finds
        // "Power" there.
        slot = static_cast<int>(m_slotUsed.size());
        m_slotUsed.push_back(1);
        AddGroup("Power", slot, 1);
        part->m_section = slot;
        part->m_sectionSuffix = "com";
        // The part's link to the package counts as one reference, which RemovePart gives back.
        AddRef();
        part->SetPartPackage(this);
        if (recordUndo) RecordAssignment(0, *part, slot);
        return slot;
    }
    OccupySlot(part, slot, recordUndo);
    return slot;
}

void CPartPackage::AddPartAtSection(CPart* part, int slot, bool recordUndo) {
    if (part == nullptr || slot < 0) return;
    m_parts.push_back(part);
    // The table grows with free slots up to the one asked for: slot 3 on an empty table gives four
    // entries, of which OccupySlot then marks the last.
    if (static_cast<int>(m_slotUsed.size()) < slot + 1)
        m_slotUsed.resize(static_cast<size_t>(slot) + 1, 0);
    if (GetGroupCount() == 0) AddGroup(part->m_deviceName, 0, 1);
    if (slot < GetGroupCount())
        m_sectionCount[static_cast<size_t>(slot)] = static_cast<uint16_t>(part->m_partsPerPackage);
    OccupySlot(part, slot, recordUndo);
}

// The common end of both ways to add a part. The suffix letters follow from the slot number,
// except for a part already marked as common, whose suffix is left as it is.
void CPartPackage::OccupySlot(CPart* part, int slot, bool recordUndo) {
    if (slot < static_cast<int>(m_slotUsed.size())) m_slotUsed[static_cast<size_t>(slot)] = 1;
    part->m_section = slot;
    if (!SameNameNoCase(part->m_sectionSuffix, "Com"))
        part->m_sectionSuffix = PinGroupLetters(slot);
    AddRef();
    part->SetPartPackage(this);
    if (recordUndo) RecordAssignment(0, *part, slot);
}

// Kind 0 stands for an assignment and 1 for a removal. Names and indexes are stored rather than
// pointers. Without a document or an open undo group nothing is recorded.
void CPartPackage::RecordAssignment(int kind, const CPart& part, int slot) const {
    if (m_pDoc == nullptr || m_pDoc->GetUndoGroup() == nullptr) return;
    auto action = std::make_unique<CAssignPackageAction>(m_pDoc);
    action->inverse = static_cast<uint8_t>(kind);
    action->packageName = m_name;
    action->partName = part.m_instanceName;
    action->slot = slot;
    action->packageIndex = GetIndex();
    action->partIndex = part.GetIndex();
    m_pDoc->GetUndoGroup()->Append(std::move(action));
}

bool CPartPackage::RemovePart(CPart* part, bool recordUndo) {
    const auto it = std::find(m_parts.begin(), m_parts.end(), part);
    if (it == m_parts.end()) return false;
    // The step must be recorded before the part is taken out, because its section is set to -1
    // further down and undo needs the old slot.
    if (recordUndo) RecordAssignment(1, *part, part->m_section);
    m_parts.erase(it);
    if (part->m_section >= 0 && part->m_section < static_cast<int>(m_slotUsed.size()))
        m_slotUsed[static_cast<size_t>(part->m_section)] = 0;
    part->SetPartPackage(nullptr);
    part->m_sectionSuffix.clear();
    part->m_section = -1;
    // Gives back the reference taken when the part was added, but does not drop the last one, so
    // the package outlives this call and whoever holds it decides its end.
    if (GetRefCount() > 1) Release();
    return true;
}

// Empties the list and frees the slots in one go. Unlike RemovePart it records no undo step and
// leaves the parts' own fields unchanged.
void CPartPackage::RemoveAllParts() {
    while (!m_parts.empty()) m_parts.pop_back();
    std::fill(m_slotUsed.begin(), m_slotUsed.end(), 0);
}

// An empty name counts free slots of whatever section. A slot outside the groups has an empty
// section name, so a search by a real name passes it over.
int CPartPackage::CountFreeSections(const std::string& name) const {
    int count = 0;
    for (int s = 0; s < static_cast<int>(m_slotUsed.size()); ++s)
        if (m_slotUsed[s] == 0 && (name.empty() || SameNameNoCase(GetSectionName(s), name)))
            ++count;
    return count;
}

int CPartPackage::FindFreeSection(const std::string& name) const {
    for (int s = 0; s < static_cast<int>(m_slotUsed.size()); ++s)
        if (m_slotUsed[s] == 0 && (name.empty() || SameNameNoCase(GetSectionName(s), name)))
            return s;
    return -1;
}

// A group covers its start up to, but not including, start plus count: start 4 with count 2 holds
// slots 4 and 5. If ranges overlap, the first group wins.
std::string CPartPackage::GetSectionName(int slot) const {
    for (int g = 0; g < GetGroupCount(); ++g)
        if (slot >= m_sectionStart[g] && slot < m_sectionStart[g] + m_sectionCount[g])
            return m_sectionNames[g];
    return {};
}

// Returns a number of slots, not a position. Groups of 4 and 1 give 5 for an empty name; a group's
// name gives the count of the first group so called, and an unknown name gives -1.
int CPartPackage::FindPin(const std::string& name) const {
    if (name.empty()) {
        int total = 0;
        for (int g = 0; g < GetGroupCount(); ++g) total += m_sectionCount[g];
        return total;
    }
    for (int g = 0; g < GetGroupCount(); ++g)
        if (SameNameNoCase(m_sectionNames[g], name)) return m_sectionCount[g];
    return -1;
}

// The letters are compared with regard to case. Several parts may carry the common suffix, and
// then the first in the list is returned.
CPart* CPartPackage::FindPartBySection(const std::string& letters) const {
    for (CPart* part : m_parts)
        if (part->m_sectionSuffix == letters) return part;
    return nullptr;
}

// ---- pin map ----------------------------------------------------------------------

namespace {

// Whether the pin is named `name` "." `group`, without regard to case; the
// name is not put together, as the exports ask for every pin of a circuit.
bool IsNameWithGroup(std::string_view pin, std::string_view name, std::string_view group) {
    // The length test comes first, so the index and both substrings stay in range. "IN.B" fits
    // name "IN" and group "B" because 4 equals 2 + 1 + 1 and the dot is at index 2.
    return pin.size() == name.size() + 1 + group.size() && pin[name.size()] == '.' &&
           SameNameNoCase(pin.substr(0, name.size()), name) &&
           SameNameNoCase(pin.substr(name.size() + 1), group);
}

}  // namespace

CPackagePin* CPartPackage::FindPinMapEntry(const std::string& name, const std::string& group) {
    const auto dot = name.find('.');
    const std::string_view tail =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    for (size_t i = 0; i < m_pinMap.size(); ++i) {
        CPackagePin* entry = m_pinMap[i].get();
        if (entry == nullptr) continue;
        const std::string& pin = entry->m_symbolPinName;
        if (!SameNameNoCase(pin, name) && !IsNameWithGroup(pin, name, group) &&
            !SameNameNoCase(pin, tail))
            continue;
        // The position is noted in the entry even if the group test then turns it down, so callers
        // can read the index from the entry returned.
        entry->SetIndex(static_cast<int>(i));
        // The same pin name can occur in several sections, so the group has to fit too. An entry
        // without a group counts as section A, and a common one serves whichever section asks;
        // otherwise the search goes on.
        if (SameNameNoCase(entry->m_group, group) ||
            (entry->m_group.empty() && SameNameNoCase(group, "A")) ||
            SameNameNoCase(entry->m_group, "COM"))
            return entry;
    }
    return nullptr;
}

// Carries name, type and group from the parts' pin records into the map entries found for them.
// Pins without an entry are passed over, so the map does not grow here; pads and nets stay as they
// are.
void CPartPackage::RefreshPinMap() {
    for (CPart* part : m_parts) {
        for (CElementInList* element : part->MiniPins()) {
            auto* record = static_cast<CMiniPartPin*>(element);
            if (record == nullptr) continue;
            const std::string group = record->common != 0 ? "COM" : part->m_sectionSuffix;
            CPackagePin* entry = FindPinMapEntry(record->symbolPinName, group);
            if (entry == nullptr) continue;
            entry->m_symbolPinName = record->symbolPinName;
            entry->m_pinType = record->electricalType;
            entry->m_group = group;
        }
    }
}

// Entries are copied one by one, so the two maps share none of them. Holes are copied as holes to
// keep the positions. Without the test for itself the map would be cleared before it was read.
void CPartPackage::CopyPinMap(const CPartPackage& other) {
    if (&other == this) return;
    m_pinMap.clear();
    m_pinMap.reserve(other.m_pinMap.size());
    for (const PinMapEntry& entry : other.m_pinMap)
        m_pinMap.emplace_back(entry ? new CPackagePin(*entry) : nullptr);
}

// A pad shared by several sections must be on one net. If pad 14 is on wire VCC in one section and
// on GND in another, the result is false. Pins without a wire or a pad name do not count.
bool CPartPackage::CheckSharedPadNets() const {
    std::map<std::string, std::string> netOfPad;
    bool ok = true;
    // The lookup stores an index in the entry it meets and is therefore not const; apart from that
    // the check changes nothing in the package.
    auto* self = const_cast<CPartPackage*>(this);
    for (CPart* part : m_parts) {
        for (CElementInList* element : part->MiniPins()) {
            auto* record = static_cast<CMiniPartPin*>(element);
            if (record == nullptr) continue;
            CBehPin* pin = part->FindModelPin(record->modelPinName);
            CPackagePin* entry =
                self->FindPinMapEntry(record->symbolPinName, part->m_sectionSuffix);
            if (pin == nullptr || entry == nullptr) continue;
            CWire* wire = pin->GetFirstWire();
            if (wire == nullptr || entry->m_padName.empty()) continue;
            // The first wire seen on a pad is kept, since emplace does not overwrite, and later
            // ones are compared with it without regard to case.
            const auto [it, isNew] = netOfPad.emplace(entry->m_padName, wire->name);
            if (!isNew && !SameNameNoCase(it->second, wire->name)) ok = false;
        }
    }
    return ok;
}

void CPartPackage::ScanPartPins(const CPart& part) const {
    // Reading the records only: callers use it as a consistency walk.
    for (const CElementInList* element : part.MiniPins()) (void)element;
}

// Takes over the caller's reference to the pin, and the entry replaced is released. A position
// past the end fills the gap with holes; a null pin makes a hole.
void CPartPackage::SetPinMapEntry(int position, CPackagePin* pin) {
    if (position < 0) return;
    if (static_cast<size_t>(position) >= m_pinMap.size())
        m_pinMap.resize(static_cast<size_t>(position) + 1);
    m_pinMap[static_cast<size_t>(position)].reset(pin);
}

// Later entries move down by one, so positions noted before, such as those set by FindPinMapEntry,
// no longer fit.
void CPartPackage::RemovePinMapEntry(int position) {
    if (position < 0 || static_cast<size_t>(position) >= m_pinMap.size()) return;
    m_pinMap.erase(m_pinMap.begin() + position);
}

// Null means either a position outside the map or a hole in it. The map keeps its reference, so
// the caller must take one of its own to hold the entry longer.
CPackagePin* CPartPackage::GetPinMapEntry(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= m_pinMap.size()) return nullptr;
    return m_pinMap[static_cast<size_t>(position)].get();
}

// ---- copying and comparing --------------------------------------------------------

void CPartPackage::CopyFrom(const CPartPackage& other) {
    // The lists are cleared before they are filled from the other package, so copying onto itself
    // would lose them.
    if (&other == this) return;
    m_packageName = other.m_packageName;
    m_packageInfo = other.m_packageInfo;
    m_sectionNames.clear();
    m_sectionStart.clear();
    m_sectionCount.clear();
    for (int g = 0; g < other.GetGroupCount(); ++g)
        AddGroup(other.m_sectionNames[g], other.m_sectionStart[g], other.m_sectionCount[g]);
    m_deviceName = other.m_deviceName;
    m_name = other.m_name;
    m_namePrefix = other.m_namePrefix;
    SetPackage(other.m_pPackage);
    m_packageNumber = other.m_packageNumber;
    CopyPinMap(other);
    m_description = other.m_description;
    m_category = other.m_category;
    m_manufacturer = other.m_manufacturer;
    m_categoryId = other.m_categoryId;
    m_manufacturerId = other.m_manufacturerId;
    m_familyName = other.m_familyName;
    m_auxText = other.m_auxText;
    // Resizing sets just the added slots to free. A fresh copy starts with free slots, while an
    // existing package keeps the flags of the slots that remain.
    m_slotUsed.resize(static_cast<size_t>(std::max(0, other.FindPin(""))), 0);
}

// Takes over the package's name, info and pin map; the groups, slots and parts stay, so sections
// can remain occupied while the package data changes.
void CPartPackage::CopyPackageData(const CPartPackage& other) {
    if (&other == this) return;
    m_packageName = other.m_packageName;
    m_packageInfo = other.m_packageInfo;
    CopyPinMap(other);
}

// Compares package data and pin map, but of the groups just their number. Parts and slots play no
// role, nor does the package's own name. A filled position needs an equal entry at the same
// position.
bool CPartPackage::IsEqual(const CPartPackage& other) const {
    if (m_packageName != other.m_packageName || m_packageInfo != other.m_packageInfo ||
        GetGroupCount() != other.GetGroupCount() || m_pinMap.size() != other.m_pinMap.size())
        return false;
    for (size_t i = 0; i < m_pinMap.size(); ++i) {
        if (!m_pinMap[i]) continue;
        if (!other.m_pinMap[i] || !m_pinMap[i]->IsEqual(*other.m_pinMap[i])) return false;
    }
    return true;
}

// The first part in the list speaks for the package: its package value comes first, then its
// behaviour's value text. If both are empty, the package's own text is used.
std::string CPartPackage::GetValueText() const {
    if (m_pPackage == nullptr) return {};
    const auto first = std::find_if(m_parts.begin(), m_parts.end(),
                                    [](const CPart* part) { return part != nullptr; });
    if (first != m_parts.end()) {
        std::string value = (*first)->GetPackageValue();
        if (value.empty() && (*first)->GetBehavior() != nullptr)
            value = (*first)->GetBehavior()->GetValueText();
        if (!value.empty()) return value;
    }
    return m_pPackage->m_valueText;
}

// ---- the "WD" export block --------------------------------------------------------

std::string CPartPackage::FormatPackageBlock() const {
    if (m_pPackage == nullptr) return {};
    std::string alias;
    std::string library;
    m_pPackage->GetAliasForLanguage("WD", alias, library, "", -1);
    // The device name stands in for a missing alias and, below, for a missing value; the library
    // may stay empty between its commas.
    if (alias.empty()) alias = m_deviceName;
    std::string value = GetValueText();
    if (value.empty()) value = m_deviceName;
    // Alias DIP14, library LIB, value 7400 and name U1 give "`M DIP14,LIB,7400,,U1,,GR1". The
    // doubled commas leave fields empty, and their number must not change.
    std::string block = "`M " + alias + "," + library + "," + value + ",," + m_name + ",,GR1\n";
    for (const PinMapEntry& entry : m_pinMap) {
        if (!entry) continue;
        block += "(" + m_pPackage->GetPadName("WD", entry->m_padName, "", "") + " ";
        // Net names get an N in front unless the pin type is PO. Net 5 of type IN on pad 3 gives
        // "(3 N5 IN A1)", and net GND of type PO on pad 7 gives "(7 GND PO A1)", if the pads keep
        // their names.
        if (!SameNameNoCase(entry->m_pinType, "PO")) block += "N";
        block += entry->m_netName + " " + entry->m_pinType + " A1)\n";
    }
    return block + ";\n";
}
