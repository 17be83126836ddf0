/*
 * Implements a behavior's pin: copying, counted lifetime, storage by file version, and the search
 * for its matching record in a part. Serialize hands over to StoreFields or LoadFields, which go
 * through the fields in the same order, so a change to one needs the same change in the other.
 * Both ways of copying share CopyFields and then correct what must not be taken over, above all
 * the reference count. The owner is a plain pointer that the pin does not keep alive.
 */
#include "behaviors/BehPin.h"

#include <cstdio>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CBehPin, CModelPin, 0x80000000u)

CBehPin::CBehPin(const std::string& name, int32_t number, int32_t parentId, int32_t position)
    : m_position(position), m_parentId(parentId), m_number(number), m_alias(name), m_name(name) {}

// CModelPin is default-constructed, not copied, so the new pin claims no wires. The owner pointer
// does come along, so GetModel answers with the source's behavior.
CBehPin::CBehPin(const CBehPin& other) : Persistent(other), CModelPin() {
    CopyFields(other);
    // CopyFields brought the source's count. A source held 3 times would leave the copy with three
    // references nobody holds, and Release would not delete it in time.
    m_refCount = 0;
    m_mapIndex = -1;
    m_secondIndex = -1;
}

// The wires go through CModelPin's destructor, which leaves every wire that
// still lists the pin.
CBehPin::~CBehPin() = default;

// Copies the count and both indexes too, so callers must reset what they do not want. Wires and
// m_kernelPin are left out.
void CBehPin::CopyFields(const CBehPin& other) {
    m_refCount = other.m_refCount;
    m_defectOpen = other.m_defectOpen;
    m_defectGrounded = other.m_defectGrounded;
    m_defectFixedVoltage = other.m_defectFixedVoltage;
    m_defectShorted = other.m_defectShorted;
    m_extraFlag = other.m_extraFlag;
    m_auxFlag = other.m_auxFlag;
    m_fixedVoltage = other.m_fixedVoltage;
    m_mapIndex = other.m_mapIndex;
    m_secondIndex = other.m_secondIndex;
    m_busIndex = other.m_busIndex;
    m_id = other.m_id;
    m_storeMark = other.m_storeMark;
    // This assignment moves PinListsEpoch, so results kept from earlier lookups by pin name become
    // stale.
    m_name = other.m_name;
    m_position = other.m_position;
    m_parentId = other.m_parentId;
    m_number = other.m_number;
    m_active = other.m_active;
    m_pinGroup = other.m_pinGroup;
    m_domain = other.m_domain;
    m_direction = other.m_direction;
    m_beginPair = other.m_beginPair;
    m_endPair = other.m_endPair;
    m_alias = other.m_alias;
    m_owner = other.m_owner;
}

void CBehPin::AssignFrom(const CBehPin& other) {
    // Without this check, assigning a pin to itself would wipe its own reference count below.
    if (&other == this) return;
    CopyFields(other);
    SetCurrentWire(other.GetCurrentWire());
    // Unlike the copy constructor, m_mapIndex and m_secondIndex keep the values taken from the
    // other pin.
    m_refCount = 0;
}

CBehPin* CBehPin::Clone() const { return new CBehPin(*this); }

void CBehPin::Release() {
    // A count of 2 drops to 1 and the pin lives on; at 1 the pin is deleted. A fresh clone, at 0,
    // is also deleted by a single call.
    if (m_refCount > 1) {
        --m_refCount;
        return;
    }
    delete this;
}

CModelLink* CBehPin::GetModel() const { return m_owner; }

bool CBehPin::IsStoredWithCircuit() const {
    return m_owner != nullptr && m_owner->IsStoredWithCircuit();
}

CWire* CBehPin::GetWire(int i) const {
    // The list is fetched once, so the range check and the access below see the same wires.
    const std::vector<CWire*> wires = GetWires();
    if (i < 0 || i >= static_cast<int>(wires.size())) return nullptr;
    return wires[static_cast<size_t>(i)];
}

// Number, id, parent, bus index and pair fields are not compared, so pins that differ only there
// count as equal. The voltage is compared exactly, even when its defect flag is off.
bool CBehPin::Differs(const CBehPin& other) const {
    return m_name != other.m_name || m_position != other.m_position || m_active != other.m_active ||
           m_alias != other.m_alias || m_pinGroup != other.m_pinGroup ||
           m_direction != other.m_direction || m_domain != other.m_domain ||
           m_defectOpen != other.m_defectOpen || m_defectGrounded != other.m_defectGrounded ||
           m_defectFixedVoltage != other.m_defectFixedVoltage ||
           m_defectShorted != other.m_defectShorted || m_fixedVoltage != other.m_fixedVoltage;
}

std::string CBehPin::Dump() const {
    // The longest line fits: 38 characters of fixed text, three 32-bit numbers of up to 11 and two
    // 16-bit ones of up to 6 make 83, plus the terminator. The names are joined outside the buffer
    // because their length is open.
    char line[96];
    std::snprintf(line, sizeof line, " id %d number %d position %d active %d domain %d", m_id,
                  m_number, m_position, m_active, m_domain);
    return "pin " + m_name + " (" + m_alias + ")" + line;
}

void CBehPin::Serialize(Archive& ar) {
    try {
        if (ar.IsStoring()) {
            StoreFields(ar);
        } else {
            LoadFields(ar);
        }
    } catch (const ArchiveError&) {
        // The archive cannot go on from the middle of a pin: the user sees
        // which record failed and the load stops instead of reading on out
        // of step.
        ShowMessage("exception in TModelPin::Serialize");
        throw;
    }
}

void CBehPin::StoreFields(Archive& ar) const {
    // Each version test must match the one in LoadFields, since the record has no field markers
    // and one extra value would shift everything after it.
    const uint16_t version = FileVersionWritten;
    ar.WriteShort(m_active);
    ar.WriteLong(m_id);
    ar.WriteString(m_name);
    ar.WriteLong(m_number);
    ar.WriteLong(m_position);
    ar.WriteLong(m_parentId);
    ar.WriteString(m_alias);
    if (version >= 30) ar.WriteLong(m_mapIndex);
    if (version >= 50) ar.WriteShort(m_pinGroup);
    if (version >= 51) {
        ar.WriteShort(m_domain);
        ar.WriteShort(static_cast<int16_t>(m_direction));
    }
    if (version >= 56) {
        ar.WriteWord(m_defectOpen);
        ar.WriteWord(m_defectGrounded);
        ar.WriteWord(m_defectFixedVoltage);
        ar.WriteWord(m_defectShorted);
        ar.WriteDouble(m_fixedVoltage);
    }
    if (version >= 58) {
        ar.WriteWord(m_beginPair);
        ar.WriteWord(m_endPair);
    }
    if (version >= 71) ar.WriteShort(m_busIndex);
}

// Fields newer than the file keep the value the pin already has. A version 55 file, for example,
// sets group, domain and direction but leaves the defect settings and the pair fields alone.
void CBehPin::LoadFields(Archive& ar) {
    const uint16_t version = FileVersionRead;
    m_active = ar.ReadShort();
    m_id = ar.ReadLong();
    m_name = ar.ReadString();
    m_number = ar.ReadLong();
    m_position = ar.ReadLong();
    m_parentId = ar.ReadLong();
    if (version > 14) m_alias = ar.ReadString();
    if (version >= 30) m_mapIndex = ar.ReadLong();
    if (version >= 50) m_pinGroup = ar.ReadShort();
    if (version >= 51) {
        m_domain = ar.ReadShort();
        // For versions 51 to 129 this is still the old numbering, converted at the end: a stored 1
        // becomes 0 (input), and a stored 0 becomes 3 (none).
        m_direction = ar.ReadShort();
    }
    if (version >= 56) {
        // Any nonzero word becomes 1, so Differs can compare the flags directly.
        m_defectOpen = ar.ReadWord() != 0;
        m_defectGrounded = ar.ReadWord() != 0;
        m_defectFixedVoltage = ar.ReadWord() != 0;
        m_defectShorted = ar.ReadWord() != 0;
        m_fixedVoltage = ar.ReadDouble();
    }
    if (version >= 58) {
        m_beginPair = static_cast<uint8_t>(ar.ReadWord());
        m_endPair = static_cast<uint8_t>(ar.ReadWord());
    }
    if (version >= 71) m_busIndex = ar.ReadShort();
    // Files before 130 count the directions from 1, with 0 for none; files
    // before 51 store none, and the pin keeps "none".
    if (version >= 51 && version < 130)
        m_direction = m_direction == 0 ? kDirectionNone : m_direction - 1;
}

CMiniPartPin* CBehPin::FindSymbolPin(CPartBase* part) const {
    const int index = FindSymbolPinIndex(part);
    // An index of 0 or more proves that the dynamic_cast in FindSymbolPinIndex succeeded, which
    // makes this static_cast valid.
    return index >= 0 ? static_cast<CPart*>(part)->MiniPins().GetElementAs(index) : nullptr;
}

int CBehPin::FindSymbolPinIndex(CPartBase* part) const {
    auto* owner = dynamic_cast<CPart*>(part);
    // A pin without an owner finds nothing, even if a record would match.
    if (owner == nullptr || m_owner == nullptr) return -1;
    const CTypedObArray<CMiniPartPin>& records = owner->MiniPins();
    int found = -1;
    // Position is tried over all records before any name. For pin "A" at position 3, a record 0
    // named "a" at position 1 loses to a record 2 at position 3. The test on found keeps the first
    // match and skips the second loop.
    for (int i = 0; i < records.GetSize() && found < 0; ++i) {
        const CMiniPartPin* record = records.GetElementAs(i);
        if (record != nullptr && record->modelPinPosition == m_position) found = i;
    }
    for (int i = 0; i < records.GetSize() && found < 0; ++i) {
        const CMiniPartPin* record = records.GetElementAs(i);
        if (record != nullptr && EqualsNoCase(record->modelPinName, m_name)) found = i;
    }
    // Although the method is const, it writes to the part's record, so the record's index agrees
    // with its place in the array.
    if (found >= 0) records.GetElementAs(found)->SetIndex(found);
    return found;
}
