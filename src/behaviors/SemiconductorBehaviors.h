#pragma once
// Diodes and transistors. Their element lines, model references and
// instance parameters are the primitive behavior's; each requires a process
// model. The classes add their identity and keep the values the primitive
// behavior gives them from the descriptor.
#include "behaviors/PrimitiveBehavior.h"

class CDiodeBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CDiodeBehavior)

public:
    CDiodeBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CDiodeBehavior(const CDiodeBehavior& other) = default;
    CElementInList* Clone() const override { return new CDiodeBehavior(*this); }
    bool IsDiode() const override { return true; }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

class CBJTBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CBJTBehavior)

public:
    CBJTBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CBJTBehavior(const CBJTBehavior& other) = default;
    CElementInList* Clone() const override { return new CBJTBehavior(*this); }
    bool IsBJT() const override { return true; }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

class CJFETBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CJFETBehavior)

public:
    CJFETBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CJFETBehavior(const CJFETBehavior& other) = default;
    CElementInList* Clone() const override { return new CJFETBehavior(*this); }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

class CMESFETBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CMESFETBehavior)

public:
    CMESFETBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CMESFETBehavior(const CMESFETBehavior& other) = default;
    CElementInList* Clone() const override { return new CMESFETBehavior(*this); }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

// MOS transistors of every level, BSIM4 and SOI alike; the descriptor the
// device kind attaches tells them apart.
class CMOSBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CMOSBehavior)

public:
    CMOSBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CMOSBehavior(const CMOSBehavior& other) = default;
    CElementInList* Clone() const override { return new CMOSBehavior(*this); }
    // "MOSFET properties": instance values and the shared process model.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};
