// The archive records of packages, their aliases, pin-map entries and
// device instances. Every count read is held against the bytes left before
// anything is sized by it.
#include <algorithm>
#include <utility>
#include <vector>

#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/FileVersion.h"

namespace {

// The difference is unsigned, so it relies on the position never passing the end of the bytes.
size_t BytesLeft(const Archive& ar) { return ar.Bytes().size() - ar.Position(); }

// A count of items that take at least `minBytes` each.
uint32_t ReadCheckedCount(Archive& ar, uint32_t count, size_t minBytes, const char* what) {
    // The product is formed in 64 bits: a count of 0x40000000 at 4 bytes each would wrap to 0 in
    // 32 bits and pass the test. The count itself has been read by now, so only the bytes after it
    // are measured.
    if (static_cast<uint64_t>(count) * minBytes > BytesLeft(ar))
        ar.Fail(std::string("count beyond the end of the archive reading ") + what);
    return count;
}

void WriteValueArray(Archive& ar, const std::vector<int32_t>& values) {
    ar.WriteCount(static_cast<uint32_t>(values.size()));
    for (int32_t v : values) ar.WriteLong(v);
}

std::vector<int32_t> ReadValueArray(Archive& ar) {
    // Each value takes 4 bytes, so the vector below is never sized beyond what the archive can
    // still fill.
    const uint32_t n = ReadCheckedCount(ar, ar.ReadCount(), 4, "value array");
    std::vector<int32_t> values(n);
    for (int32_t& v : values) v = ar.ReadLong();
    return values;
}

}  // namespace

// ---- aliases ----------------------------------------------------------------------

void CPackageAlias::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_language << m_library << m_alias;
        ar.WriteDWord(static_cast<uint32_t>(m_padMap.size()));
        for (const std::string& pad : m_padMap) ar << pad;
        // The reader tests the same version limit; both must change together or every field after
        // this one shifts.
        if (FileVersionWritten > 130) ar.WriteWord(m_preferred);
        return;
    }
    ar >> m_language >> m_library >> m_alias;
    const uint32_t pads = ReadCheckedCount(ar, ar.ReadDWord(), 1, "pad map");
    // Entries are appended, so the record is meant for an alias whose pad map is still empty.
    for (uint32_t i = 0; i < pads; ++i) m_padMap.push_back(ar.ReadString());
    // For older files the flag keeps its value, which is 0 in a fresh alias.
    if (FileVersionRead > 130) m_preferred = ar.ReadWord() != 0 ? 1 : 0;
}

// ---- packages ---------------------------------------------------------------------

void CPackage::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        const uint16_t w = FileVersionWritten;
        ar << m_packageId << m_packageName << m_packageDescription;
        if (w >= 78) {
            ar << m_symbolId;
        } else {
            // Two double words hold the place of the symbol id in versions before 78. The reader
            // skips the same eight bytes and leaves m_symbolId as it was.
            ar.WriteDWord(0);
            ar.WriteDWord(0);
        }
        // Records up to version 78 end here, without even an alias count.
        if (w <= 78) return;
        ar.WriteDWord(static_cast<uint32_t>(m_aliases.size()));
        for (const CPackageAlias* alias : m_aliases) {
            // Versions 79 to 89 store three bare texts per alias, without pad map or preferred
            // flag, and in a different order from CPackageAlias::Serialize.
            if (w < 90)
                ar << alias->m_alias << alias->m_language << alias->m_library;
            else
                ar.WriteObject(alias);
        }
        return;
    }
    const uint16_t v = FileVersionRead;
    ar >> m_packageId >> m_packageName >> m_packageDescription;
    if (v >= 78) {
        ar >> m_symbolId;
    } else {
        ar.ReadDWord();
        ar.ReadDWord();
    }
    if (v <= 78) return;
    // The least size per alias follows the format: three texts of at least one byte each, or an
    // object reference of at least two. A count of 100 in a version 85 file needs at least 300
    // bytes left.
    const uint32_t n = ReadCheckedCount(ar, ar.ReadDWord(), v < 90 ? 3 : 2, "package aliases");
    for (uint32_t i = 0; i < n; ++i) {
        if (v < 90) {
            // The unique_ptr frees the alias if reading its texts throws. It is then appended
            // uncounted, since a new alias at count 0 already stands for one holder.
            auto alias = std::make_unique<CPackageAlias>();
            ar >> alias->m_alias >> alias->m_language >> alias->m_library;
            AppendAlias(alias.release(), false);
        } else {
            // The packages that name one stored alias share it, one count each.
            AppendAlias(ar.ReadObjectAs<CPackageAlias>(), true);
        }
    }
}

// ---- pin-map entries --------------------------------------------------------------

void CPackagePin::Serialize(Archive& ar) {
    // No version test applies here, so the order of the nine fields is the whole format and must
    // match in both branches.
    if (ar.IsStoring()) {
        ar << m_netName << m_padName << m_ownerName << m_symbolPinName << m_pinType << m_extraText
           << m_ordinal << m_group << m_devicePinName;
    } else {
        ar >> m_netName >> m_padName >> m_ownerName >> m_symbolPinName >> m_pinType >>
            m_extraText >> m_ordinal >> m_group >> m_devicePinName;
    }
}

// ---- device instances -------------------------------------------------------------

bool CPartPackage::HoldForLoad() {
    // The count is set, not raised: the load becomes the one holder, and m_loadCounted remembers
    // that this count is the load's.
    m_refCount = 1;
    m_loadCounted = true;
    return true;
}

void CPartPackage::LoadHoldAdopted() {
    // The flag keeps the load from being counted twice.
    if (m_loadCounted) return;
    AddRef();
    m_loadCounted = true;
}

bool CPartPackage::LoadReadDone() {
    // The load's count is given back only while another holder remains. Count 2 drops to 1 and
    // answers true; count 1 stays and answers false, so the instance is never left without a
    // holder here.
    if (!m_loadCounted || m_refCount <= 1) return false;
    --m_refCount;
    m_loadCounted = false;
    return true;
}

void CPartPackage::ReleaseLoadHold() {
    if (TakeLoadCount()) Release();
}

void CPartPackage::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_packageNumber << m_packageName;
        ar.WriteObject(m_pPackage);
        ar.WriteObject(nullptr);
        // Readers of the older versions expect the old section lists: an
        // empty list count keeps an older-format save readable.
        if (FileVersionWritten < 90) ar.WriteDWord(0);
        if (FileVersionWritten > 78) ar << m_packageInfo;
        return;
    }
    const uint16_t v = FileVersionRead;
    ar >> m_packageNumber >> m_packageName;
    CPackage* package = ar.ReadObjectAs<CPackage>();
    // Ownership is taken over only while the load still holds the package; one it no longer holds
    // is simply set.
    if (ar.IsHeldByLoad(package)) ar.Adopt(package);
    SetPackage(package);
    // The part reference is written null; one a file holds is dropped.
    Persistent* part = ar.ReadObjectAs<CPart>();
    if (ar.IsHeldByLoad(part)) ar.Discard(part);
    if (v < 90) {
        // Each old list begins with its own 4-byte count, hence the least size of 4. The texts are
        // read and dropped only to bring the position to the field that follows.
        const uint32_t lists = ReadCheckedCount(ar, ar.ReadDWord(), 4, "old section lists");
        for (uint32_t i = 0; i < lists; ++i) {
            const uint32_t texts = ReadCheckedCount(ar, ar.ReadDWord(), 1, "old section texts");
            for (uint32_t j = 0; j < texts; ++j) ar.ReadString();
        }
    }
    if (v > 78) ar >> m_packageInfo;
}

void CPartPackage::WriteFullRecord(Archive& ar) const {
    ar.WriteObjArray(std::vector<Persistent*>(m_parts.begin(), m_parts.end()));
    // The pad count is written here as a short and again in full at the end; the reader skips this
    // one.
    if (FileVersionWritten > 133)
        ar.WriteShort(static_cast<int16_t>(m_pPackage != nullptr ? m_pPackage->m_padCount : -1));
    ar.WriteCount(static_cast<uint32_t>(m_pinMap.size()));
    for (const PinMapEntry& entry : m_pinMap) ar.WriteObject(entry.get());
    ar << m_description << m_category << m_manufacturer << m_categoryId << m_manufacturerId;
    ar << m_familyName << m_auxText << m_namePrefix << m_deviceName << m_name;
    WriteValueArray(ar, m_slotUsed);
    ar.WriteWordArray(m_sectionStart);
    ar.WriteWordArray(m_sectionCount);
    // Nothing marks a missing package in the record, so the reader must have the same package
    // state. Serialize therefore has to restore m_pPackage before ReadFullRecord runs.
    if (m_pPackage != nullptr) {
        ar << m_pPackage->m_padCount;
        if (FileVersionWritten > 146) ar << m_pPackage->m_symbolName;
    }
}

void CPartPackage::ReadFullRecord(Archive& ar) {
    const uint16_t v = FileVersionRead;
    std::vector<CPart*> parts = ar.ReadObjArrayAs<CPart>();
    // The whole list is checked before it is stored, and the section-name loop at the end relies
    // on it holding no nulls.
    for (CPart* part : parts) {
        // The parts belong to the document's part list, read before.
        if (part == nullptr || ar.IsHeldByLoad(part))
            ar.Fail("a device instance names a part outside the part list");
    }
    m_parts = std::move(parts);
    if (v > 133) ar.ReadWord();  // the pad count stands again at the end
    ReadPinMap(ar);
    ar >> m_description >> m_category >> m_manufacturer >> m_categoryId >> m_manufacturerId;
    ar >> m_familyName >> m_auxText >> m_namePrefix >> m_deviceName >> m_name;
    m_slotUsed = ReadValueArray(ar);
    m_sectionStart = ar.ReadWordArray();
    m_sectionCount = ar.ReadWordArray();
    if (m_pPackage != nullptr) {
        ar >> m_pPackage->m_padCount;
        if (v > 146) ar >> m_pPackage->m_symbolName;
    }
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const std::string& name = m_parts[i]->m_deviceName;
        if (name.empty()) continue;
        // The names grow only as far as the last named part. With an unnamed part followed by "B",
        // the list is extended to two entries and entry 0 is not written.
        if (m_sectionNames.size() <= i) m_sectionNames.resize(i + 1);
        m_sectionNames[i] = name;
    }
}

void CPartPackage::ReadPinMap(Archive& ar) {
    // Every part of a device writes the full record, so the second and
    // later reads meet the entries the first one took again.
    std::vector<CPackagePin*> read = ar.ReadObjArrayAs<CPackagePin>();
    std::vector<PinMapEntry> map;
    // Reserving up front means emplace_back never reallocates, so a pointer released from the old
    // map passes straight into the new one.
    map.reserve(read.size());
    std::vector<CPackagePin*> taken;
    for (CPackagePin* pin : read) {
        if (pin != nullptr) {
            // Each entry is owned by its slot, so the same pointer in two slots would be deleted
            // twice.
            if (std::find(taken.begin(), taken.end(), pin) != taken.end())
                ar.Fail("a pin-map entry stands twice in one map");
            taken.push_back(pin);
            if (ar.IsHeldByLoad(pin)) {
                ar.Adopt(pin);
            } else {
                auto held = std::find_if(m_pinMap.begin(), m_pinMap.end(),
                                         [pin](const PinMapEntry& e) { return e.get() == pin; });
                if (held == m_pinMap.end()) ar.Fail("a pin-map entry of another map");
                // The old slot lets go of the entry without deleting it. This relies on Fail not
                // returning, since held would otherwise be the end of the map.
                held->release();
            }
        }
        // Null entries keep their slot, so the positions of the others don't shift.
        map.emplace_back(pin);
    }
    // After the swap the local map holds the old slots, and entries the new map did not take over
    // go with it on return.
    m_pinMap.swap(map);
}

void CPartPackage::WriteAliasFlags(Archive& ar) const {
    // Without a package not even a count is written, and the reader skips the block on the same
    // condition.
    if (m_pPackage == nullptr) return;
    ar.WriteWord(static_cast<uint16_t>(m_pPackage->m_aliases.size()));
    for (const CPackageAlias* alias : m_pPackage->m_aliases) ar.WriteWord(alias->m_preferred);
}

void CPartPackage::ReadAliasFlags(Archive& ar) {
    if (m_pPackage == nullptr) return;
    const uint16_t n = ar.ReadWord();
    for (uint16_t i = 0; i < n; ++i) {
        const bool preferred = ar.ReadWord() != 0;
        // Every stored flag is read even when the package has fewer aliases, which keeps the
        // position right. With three flags and two aliases the third is dropped; with fewer flags
        // the remaining aliases keep theirs.
        if (i < m_pPackage->m_aliases.size()) m_pPackage->m_aliases[i]->m_preferred = preferred;
    }
}
