/*
 * Sets the defaults of a text subcircuit's device and keeps its name as a fixed 30-byte field
 * after the base device record. Reading and writing skip the field alike when the index is
 * negative, so both sides stay in step.
 */
#include "behaviors/SubText.h"

#include <algorithm>
#include <array>

#include "model/GeometryRoutines.h"
#include "platform/Archive.h"

Z9_IMPLEMENT_SERIAL(CSubText, CDevice, 0x80000000u)

CSubText::CSubText() {
    // The pin box: the body (0, -2)-(4, 1) and the outline (1, 0)-(3, 1).
    box[0] = 0;
    box[1] = -2;
    box[2] = 4;
    box[3] = 1;
    box[4] = 1;
    box[5] = 0;
    box[6] = 3;
    box[7] = 1;
    orientation = 0;
    words[0] = words[1] = 0;
    SetName("SUB");
}

void CSubText::ReadOld(Archive& ar) {
    CDevice::ReadOld(ar);
    // Only a listed device's record carries the name (as it is written).
    if (SchematicAbortFlag || GetIndex() < 0) return;
    std::array<char, kOldNameBytes> bytes{};
    ar.ReadRaw(bytes.data(), bytes.size());
    // With no zero among the 30 bytes, all of them become the name.
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    SetName(std::string(bytes.begin(), end));
}

void CSubText::WriteOld(Archive& ar) {
    CDevice::WriteOld(ar);
    if (GetIndex() < 0) return;
    std::array<char, kOldNameBytes> bytes{};
    const std::string& name = GetName();
    // At most 29 characters are copied, so a zero always ends the field.
    std::copy_n(name.begin(), std::min(name.size(), bytes.size() - 1), bytes.begin());
    ar.WriteRaw(bytes.data(), bytes.size());
}
