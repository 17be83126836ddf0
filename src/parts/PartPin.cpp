/*
 * Copies the two kinds of pin record and converts one into the other. One template carries over
 * the fields both kinds have, and each constructor or copy method then adds what its own kind
 * keeps alone. The common flag of a model-pin record and the "COM" group of a part-pin record
 * stand for each other, so a section letter such as "B" is lost on the way to a model-pin record.
 */
#include "parts/PartPin.h"

#include <array>
#include <utility>

#include "model/TextUtil.h"

Z9_IMPLEMENT_SERIAL(CMiniPartPin, CElementInList, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CPartPin, CElementInList, 0x80000000u)

namespace {

// The fields the two record kinds share, carried over unchanged.
template <class To, class From>
void CopyCorrespondingFields(To& to, const From& from) {
    // The bare pointer is copied, so both records refer to the same object and no hold is taken on
    // it here.
    to.link = from.link;
    to.modelPinPosition = from.modelPinPosition;
    to.spareNumber = from.spareNumber;
    to.pinName = from.pinName;
    to.modelPinName = from.modelPinName;
    to.symbolPinName = from.symbolPinName;
    to.modelPinId = from.modelPinId;
    to.symbolPinId = from.symbolPinId;
    to.electricalType = from.electricalType;
    to.bitNumber = from.bitNumber;
    to.active = from.active;
}

}  // namespace

CMiniPartPin::CMiniPartPin(const CMiniPartPin& other) : CElementInList(other) { CopyShared(other); }

CMiniPartPin::CMiniPartPin(const CPartPin& other) {
    CopyCorrespondingFields(*this, other);
    common = other.IsCommonGroup() ? 1 : 0;
}

void CMiniPartPin::CopyShared(const CMiniPartPin& other) {
    CopyCorrespondingFields(*this, other);
    note = other.note;
    common = other.common;
}

void CMiniPartPin::CopyFields(const CMiniPartPin& other) {
    CopyShared(other);
    modelPinName.clear();
    symbolPinName.clear();
}

int PinTypeCode(const std::string& type) {
    static const std::array<std::pair<const char*, int>, 15> kCodes{{
        {"PWR+", 0},
        {"PWR-", 1},
        {"PAS", 2},
        {"IN", 3},
        {"Input", 3},
        {"OUT", 4},
        {"Output", 4},
        {"IO", 5},
        {"TRI", 6},
        {"OC", 7},
        {"HIZ", 8},
        {"RES", 9},
        {"VCC", 10},
        {"VDD", 11},
        {"GND", 12},
    }};
    for (const auto& [text, code] : kCodes) {
        if (EqualsNoCase(type, text)) return code;
    }
    // An empty text ends here too and gets the same code as "PAS".
    return 2;
}

int CMiniPartPin::GetPinTypeCode() const { return PinTypeCode(electricalType); }

CPartPin::CPartPin(const CPartPin& other) : CElementInList(other) { CopyFields(other); }

CPartPin::CPartPin(const CMiniPartPin& other) {
    CopyCorrespondingFields(*this, other);
    // The group otherwise stays empty, which CPart::AppendMiniPinsOfFirstSection accepts as the
    // first section.
    if (other.common != 0) group = "COM";
}

void CPartPin::CopyFields(const CPartPin& other) {
    CopyCorrespondingFields(*this, other);
    for (int i = 0; i < 4; ++i) words[i] = other.words[i];
    group = other.group;
    packagePins = other.packagePins;
}

int CPartPin::Release() {
    delete this;
    return 0;
}

// Only the start is compared: "common" passes, "ACOM" does not. Blanks are not trimmed, so " COM"
// fails as well.
bool CPartPin::IsCommonGroup() const { return ToUpper(group).rfind("COM", 0) == 0; }
