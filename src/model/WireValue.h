#pragma once
// One digital value as settings hold it (initial and defect values of model
// pins, a circuit's initial state), edited as the text "level,strength".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Archive.h"

// Wire levels: 0, 1, -1 unknown or conflict ("x"), -2 undriven ("?").
// Strengths: 0 none ("?"), 1 high impedance ("z"), 2 resistive ("r"), 3 strong ("s").
using LogicLevel = int16_t;
using DriveStrength = int16_t;

inline constexpr LogicLevel kLevelUnknown = -1;
inline constexpr LogicLevel kLevelUndriven = -2;
inline constexpr DriveStrength kStrengthNone = 0;
inline constexpr DriveStrength kStrengthHighZ = 1;
inline constexpr DriveStrength kStrengthResistive = 2;
inline constexpr DriveStrength kStrengthStrong = 3;

// The level and strength characters of a value text: the first non-blank
// character, and the first non-blank one after the comma that follows it;
// '\0' for a part that is missing. Both lower-cased.
void SplitWireValueText(std::string_view text, char& levelChar, char& strengthChar);

class CWireValue : public Persistent {
    Z9_DECLARE_SERIAL(CWireValue)
public:
    // The level byte holds the level as a signed byte: 254 undriven, 255 unknown.
    static constexpr uint8_t kUndrivenByte = 254;
    static constexpr uint8_t kUnknownByte = 255;

    CWireValue() = default;
    CWireValue(const CWireValue&) = default;
    CWireValue& operator=(const CWireValue&) = default;

    void Serialize(Archive& ar) override;
    // Its readers copy the record and let the load free it.
    bool HoldForLoad() override { return true; }

    std::string GetText() const;
    // Shows "illegal wire value" / "illegal wire strength" for characters it
    // does not know and goes on with the values it falls back to.
    void SetText(std::string_view text);

    uint8_t level = kUnknownByte;
    uint8_t strength = 0;
    int32_t valid = 0;
};
