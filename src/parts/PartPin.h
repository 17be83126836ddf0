#pragma once
// The two pin-record kinds of a placed part. A model-pin record ties one
// model pin to the symbol pin it goes to; a part-pin record is the form the
// parts database, part templates and older circuit files keep, one per
// symbol pin and section, with the pads of the package.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"
#include "platform/RecycledBlocks.h"

class CPartBase;
class CPartPin;

class CMiniPartPin : public CElementInList {
    Z9_DECLARE_SERIAL(CMiniPartPin)
public:
    Z9_RECYCLED_ALLOCATION(CMiniPartPin)
    CMiniPartPin() = default;
    // Every field but the spare text.
    CMiniPartPin(const CMiniPartPin& other);
    // The fields the two kinds share; the common flag from a group that
    // begins with "COM".
    explicit CMiniPartPin(const CPartPin& other);
    CElementInList* Clone() const override { return new CMiniPartPin(*this); }
    void Serialize(Archive& ar) override;

    // Every field but the spare text; then both pin names emptied, so the
    // caller names the pins afresh.
    void CopyFields(const CMiniPartPin& other);
    // The electrical type as the wiring check's compatibility code.
    int GetPinTypeCode() const;

    Persistent* link = nullptr;
    std::string note;
    int32_t modelPinPosition = -1;
    int32_t spareNumber = -1;
    std::string pinName;
    std::string modelPinName;
    std::string symbolPinName;
    std::string spareText;
    int32_t modelPinId = -1;
    int32_t symbolPinId = -1;
    std::string electricalType;
    uint8_t common = 0;
    int32_t bitNumber = 0;
    int16_t active = 0;
    // The part that owns the record; not copied with it.
    CPartBase* owner = nullptr;

private:
    void CopyShared(const CMiniPartPin& other);
};

class CPartPin : public CElementInList {
    Z9_DECLARE_SERIAL(CPartPin)
public:
    Z9_RECYCLED_ALLOCATION(CPartPin)
    CPartPin() = default;
    CPartPin(const CPartPin& other);
    // The fields the two kinds share; group "COM" for a common record,
    // else no group.
    explicit CPartPin(const CMiniPartPin& other);
    CElementInList* Clone() const override { return new CPartPin(*this); }
    void Serialize(Archive& ar) override;

    void CopyFields(const CPartPin& other);
    // A part-pin record has one holder: the first release deletes it.
    int Release() override;

    // True when the group, upper-cased, begins with "COM".
    bool IsCommonGroup() const;

    std::string pinName;
    Persistent* link = nullptr;
    int32_t words[4] = {3, 0, 0, 0};
    int32_t spareNumber = -1;
    std::string group;
    std::string electricalType;
    std::string modelPinName;
    int32_t modelPinPosition = -1;
    std::string symbolPinName;
    std::string packagePins;
    int32_t modelPinId = -1;
    int32_t symbolPinId = -1;
    int32_t bitNumber = 0;
    int16_t active = 0;
};

// The electrical type text of a pin as the wiring check's code: "PWR+" 0,
// "PWR-" 1, "PAS" 2, ... "GND" 12; an unknown text counts as passive.
int PinTypeCode(const std::string& type);
