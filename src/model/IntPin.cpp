/*
 * Keeps a pin's link to its wire and part, its node number and name, and its signal values, and
 * moves that record through the archive. Reset puts a pin on no wire; SetWire and SetWireChecked
 * make the link later, and the destructor takes the pin off the wire's list. Serialize branches on
 * the file version, and its storing and loading halves must keep the same fields in the same
 * order.
 */
#include "model/IntPin.h"

#include <cfloat>
#include <cstdio>

#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "model/WireValue.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CIntPin, CElementInList, 0x80000003u)

CIntPin::CIntPin() { Reset(); }

CIntPin::CIntPin(const CIntPin& other) : CElementInList(other) {
    // Reset has to run before the copies or it would wipe them. Fields not copied below keep its
    // values, such as a null wire and a reference count of 0.
    Reset();
    m_pDoc = other.m_pDoc;
    m_index = other.m_index;
    m_selected = other.m_selected;
    value = other.value;
    reversed = other.reversed;
    runningMax = other.runningMax;
    runningMin = other.runningMin;
    displayLevel = other.displayLevel;
    displayLevelLog = other.displayLevelLog;
    active = other.active;
    nodeNumber = other.nodeNumber;
    nodeName = other.nodeName;
    extPinIndex = other.extPinIndex;
    m_part = other.m_part;
}

CIntPin::~CIntPin() {
    // A dead wire reads as null here, so pin and wire may be destroyed in either order. HasPin
    // skips a wire that does not list this pin.
    if (CWire* wire = GetWire(); wire != nullptr && wire->HasPin(this)) wire->RemovePin(this);
}

void CIntPin::Reset() {
    displayValue = kUnsetValue;
    value = kUnsetValue;
    displayLevel = kUnsetLevel;
    displayLevelLog = kUnsetLevel;
    nodeNumber = -1;
    oldWireIndex = -1;
    extPinIndex = -1;
    active = 0;
    userNamed = 0;
    reversed = 0;
    m_wire = nullptr;
    m_part = nullptr;
    runningMax = -DBL_MAX;
    runningMin = DBL_MAX;
    nodeName.clear();
    previousNodeName.clear();
    m_refCount = 0;
}

void CIntPin::SetWire(CWire* wire) { m_wire = wire; }

void CIntPin::SetWireChecked(CWire* wire) {
    if (CWire* old = GetWire(); old != nullptr && old != wire && old->HasPin(this)) {
        // The link is cleared first, so GetWire already returns null while the old wire drops this
        // pin.
        m_wire = nullptr;
        old->RemovePin(this);
    }
    m_wire = wire;
}

double CIntPin::GetValue(bool negate) const {
    // The unset mark must not be negated: 99999 would no longer compare equal to it.
    if (negate && reversed && value != kUnsetValue) return -value;
    return value;
}

void CIntPin::SetValue(double x) {
    previousValue = value;
    value = x;
}

void CIntPin::UpdateMinMax() {
    // The limits start at -DBL_MAX and DBL_MAX, so a first value of 5 becomes both maximum and
    // minimum. That is why the two tests are independent.
    if (value > runningMax) runningMax = value;
    if (value < runningMin) runningMin = value;
}

namespace {

// The forms of the versions below the ones saves produce are written as
// their readers expect them, so that such files can be made at all.
void StorePin(Archive& ar, CIntPin& pin, CWire* wire, CPartBase* part) {
    const uint16_t w = FileVersionWritten;
    // Versions above 23 carry the wire as an object, older ones its index, with -1 for no wire.
    if (w > 23)
        ar.WriteObject(wire);
    else
        ar.WriteShort(static_cast<int16_t>(wire != nullptr ? wire->GetIndex() : -1));
    ar.WriteShort(pin.extPinIndex);
    ar.WriteShort(pin.nodeNumber);
    if (w > 23) {
        if (w < 34) {
            ar.WriteDWord(0);
            ar.WriteDWord(0);
            ar << CValue() << CValue();
        }
        ar.WriteObject(part);
    }
    // The two ranges overlap: version 27 has only the null object, 28 and 29 have both items, and
    // 30 to 33 only the wire value.
    if (w > 26 && w < 30) ar.WriteObject(nullptr);
    if (w > 27 && w < 34) CWireValue().Serialize(ar);
    if (w > 68) ar.WriteString(pin.nodeName);
    if (w > 92) ar.WriteWord(pin.active);
}

}  // namespace

void CIntPin::Serialize(Archive& ar) {
    try {
        CElementInList::Serialize(ar);
        if (ar.IsStoring()) {
            StorePin(ar, *this, GetWire(), m_part);
            return;
        }
        const uint16_t v = FileVersionRead;
        if (v > 23) {
            m_wire = ar.ReadObjectAs<CWire>();
        } else {
            // Only the index is kept here; m_wire is not touched.
            oldWireIndex = ar.ReadShort();
        }
        extPinIndex = ar.ReadShort();
        nodeNumber = ar.ReadShort();
        if (v > 23) {
            if (v < 34) {
                // These reads only move the archive past fields that are not kept. Leaving one out
                // would shift all that follows.
                ar.ReadDWord();
                ar.ReadDWord();
                CValue dropped;
                ar >> dropped;
                ar >> dropped;
            }
            // The archive refuses another class before it makes the object,
            // so nothing read here is left without an owner.
            m_part = ar.ReadObjectAs<CPartBase>();
        }
        if (v > 26 && v < 30) ar.ReadObjectAs<CWire>();
        if (v > 27 && v < 34) {
            CWireValue dropped;
            dropped.Serialize(ar);
        }
        // Below version 69 no name is stored, so node 7 gets the name "7". Below 93 there is no
        // active word and the pin counts as active.
        nodeName = v >= 69 ? ar.ReadString() : std::to_string(nodeNumber);
        active = v >= 93 ? (ar.ReadWord() != 0 ? 1 : 0) : 1;
    } catch (const ArchiveError& error) {
        // The document's loader then reports the failed load instead of
        // reading on from the middle of a record.
        ReportWireRecordFailure(error);
    }
}

void CIntPin::ReadOld(Archive& ar) { oldWireIndex = ar.ReadShort(); }

void CIntPin::ReadOldText() {
    int index = 0;
    // Without a file, or when no number can be parsed, oldWireIndex keeps its value.
    if (OldTextFile != nullptr && std::fscanf(OldTextFile, "%d\n", &index) == 1) {
        oldWireIndex = static_cast<int16_t>(index);
    }
}
