#pragma once
// The behaviors of resistors, capacitors and inductors: the primitive
// element line, plus the Monte Carlo tolerance card that rides on the
// part's value when the part has no process model, and a per-part flag
// asking for the detailed model.
#include <cstdint>
#include <string>

#include "behaviors/PrimitiveBehavior.h"

// What the three passive behaviors share.
class CPassiveBehaviorText {
public:
    // The tolerance card of a value without a process model; empty when the
    // value carries none. False, after telling the user, when a tolerance
    // cannot be written as a percentage of the value.
    static bool WriteToleranceCard(int kind, const CValue& value, const std::string& partName,
                                   std::string& card);
    // A tolerance text as written on the card: trimmed, and, when it does
    // not end with "%", the percentage of the nominal in "%f%%". False for
    // a tolerance that is not a number or a zero nominal.
    static bool ToPercentage(const std::string& tolerance, double nominal, std::string& out);
};

class CResistorBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CResistorBehavior)

public:
    CResistorBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CResistorBehavior(const CResistorBehavior& other) = default;
    CElementInList* Clone() const override { return new CResistorBehavior(*this); }
    // The simple properties dialog of the value and its tolerances.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void Serialize(Archive& ar) override;
    std::string GetValueText() const override;
    bool IsResistor() const override { return true; }
    // Trims the part-name copy; a resistor has no subcircuit text.
    std::string GetSubcktText(int flag) override;
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;

    int16_t m_detailedModel = 0;
};

class CCapacitorBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CCapacitorBehavior)

public:
    CCapacitorBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CCapacitorBehavior(const CCapacitorBehavior& other) = default;
    CElementInList* Clone() const override { return new CCapacitorBehavior(*this); }
    // The simple properties dialog of the value and its tolerances.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    std::string GetValueText() const override;
    bool IsCapacitor() const override { return true; }
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void WriteTrailer1(Archive& ar) const override;
    void ReadTrailer1(Archive& ar) override;

    int16_t m_detailedModel = 0;
};

class CInductorBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CInductorBehavior)

public:
    CInductorBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CInductorBehavior(const CInductorBehavior& other) = default;
    CElementInList* Clone() const override { return new CInductorBehavior(*this); }
    // The simple properties dialog of the value and its tolerances.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    std::string GetValueText() const override;
    bool IsInductor() const override { return true; }
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void WriteTrailer2(Archive& ar) const override;
    void ReadTrailer2(Archive& ar) override;

    int16_t m_detailedModel = 0;
};
