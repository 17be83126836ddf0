#pragma once
// The transformer, written as two inductors and their coupling, and the
// coupling element (K) alone between two inductors of the circuit. Both
// write their whole element text: the part writes no name or nodes first.
#include <string>

#include "behaviors/PrimitiveBehavior.h"

class CTransformerBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CTransformerBehavior)

public:
    CTransformerBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CTransformerBehavior(const CTransformerBehavior& other) = default;
    CElementInList* Clone() const override { return new CTransformerBehavior(*this); }
    // "Simulation Model Properties" (SimModelParams.cpp).
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    bool WritesNameAndNodes() const override { return false; }
    // "L0<name> n1 n2 L1 [ic=..]", "L1<name> n3 n4 L2 [ic=..]" and
    // "<name> L0<name>  L1<name>  k"; unspecified values take "1".
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
};

class CIndCoupBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CIndCoupBehavior)

public:
    CIndCoupBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    // The two texts start empty in the copy.
    CIndCoupBehavior(const CIndCoupBehavior& other) : CPrimitiveBehavior(other) {}
    CIndCoupBehavior& operator=(const CIndCoupBehavior&) = delete;
    CElementInList* Clone() const override { return new CIndCoupBehavior(*this); }
    // "Simulation Model Properties" (SimModelParams.cpp).
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    // The primitive record, then the two texts.
    void Serialize(Archive& ar) override;
    bool WritesNameAndNodes() const override { return false; }
    // "<name> <inductor 1> <inductor 2> k"; an unspecified coupling " 1".
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;

    std::string m_firstText;
    std::string m_secondText;
};
