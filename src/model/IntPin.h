#pragma once
// An internal pin: one signal bit of a part's external pin, joined to a wire
// by the connectivity update; it keeps the node number and name of its net,
// the value shown on the schematic and the link to the part's model pin.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/RecycledBlocks.h"

class CWire;
class CPartBase;

inline constexpr double kUnsetValue = -99999.0;
inline constexpr double kUnsetLevel = -999.0;

class CIntPin : public CElementInList {
    Z9_DECLARE_SERIAL(CIntPin)
public:
    Z9_RECYCLED_ALLOCATION(CIntPin)
    CIntPin();
    // Copies values, flags, node number and name, external pin index and
    // part; the copy is on no wire and not user-named.
    CIntPin(const CIntPin& other);
    // Leaves the wire that still holds it.
    ~CIntPin() override;

    void Reset();
    CElementInList* Clone() const override { return new CIntPin(*this); }
    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;
    void ReadOldText() override;
    // The user-named flag, as one 32-bit word of the part's record.
    void LoadExtra(Archive& ar) { userNamed = ar.ReadLong(); }
    void StoreExtra(Archive& ar) const { ar.WriteLong(userNamed); }

    CPartBase* GetPart() const { return m_part; }
    void SetPart(CPartBase* part) { m_part = part; }
    // The wire while it lives, else null: a wire that died leaves no
    // dangling link behind.
    CWire* GetWire() const { return m_wire.Get(); }
    // Stores the wire without telling the old one.
    void SetWire(CWire* wire);
    // Leaves the old wire (when it holds this pin) before taking the new one.
    void SetWireChecked(CWire* wire);

    // The present value, negated when asked and the pin is reversed (the
    // unset mark stays as it is).
    double GetValue(bool negate) const;
    void SetValue(double value);
    void UpdateMinMax();

    const LifeToken& GetLifeToken() const { return m_life; }

    double displayValue = kUnsetValue;
    int32_t lastColor = -1;
    double value = kUnsetValue;
    double previousValue = kUnsetValue;
    uint8_t reversed = 0;
    double displayLevel = kUnsetLevel;
    double displayLevelLog = kUnsetLevel;
    uint8_t active = 0;
    int16_t extPinIndex = -1;
    int16_t nodeNumber = -1;
    std::string nodeName;
    std::string previousNodeName;
    int32_t userNamed = 0;
    int16_t oldWireIndex = -1;
    double runningMax;
    double runningMin;

private:
    LiveLink<CWire> m_wire;
    CPartBase* m_part = nullptr;
    LifeToken m_life;
};
