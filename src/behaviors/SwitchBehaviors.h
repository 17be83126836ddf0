#pragma once
// The voltage-controlled (S) and current-controlled (W) switches. Both need
// a process model with the threshold, hysteresis and the two resistances,
// and may start on or off.
#include <string>

#include "behaviors/PrimitiveBehavior.h"

class CSwitchBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CSwitchBehavior)

public:
    CSwitchBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CSwitchBehavior(const CSwitchBehavior& other) = default;
    CElementInList* Clone() const override { return new CSwitchBehavior(*this); }
    // The primitive record and the controlling part name; up to version 10
    // a word follows that nothing uses.
    void Serialize(Archive& ar) override;
    bool IsVoltageSwitch() const override { return true; }
    // " positive reference model on|off": the nodes of the controlling part,
    // else the two node values. False, after telling the user, when the
    // controlling part is missing or there is no process model.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // Empty: the control nodes are the values with ids 5 and 6.
    std::string m_controllingPart;
};

class CCSwitchBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CCSwitchBehavior)

public:
    CCSwitchBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CCSwitchBehavior(const CCSwitchBehavior& other) = default;
    CElementInList* Clone() const override { return new CCSwitchBehavior(*this); }
    bool IsCurrentSwitch() const override { return true; }
    // " source model on|off" with the controlling source's device name.
    // False when the source is missing (after telling the user) or there is
    // no process model.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

// " on " when the "on" value is specified and true, else " off " when the
// "off" value is; empty otherwise.
std::string InitialStateText(const CPrimitiveBehavior& behavior, int32_t onId, int32_t offId);
