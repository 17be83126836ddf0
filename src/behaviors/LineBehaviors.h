#pragma once
// The lossy transmission line (LTRA) and the uniform distributed RC line
// (URC). Their element lines are the primitive behavior's; both require a
// process model holding the line's electrical data.
#include "behaviors/PrimitiveBehavior.h"

class CLossyTlineBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CLossyTlineBehavior)

public:
    CLossyTlineBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CLossyTlineBehavior(const CLossyTlineBehavior& other) = default;
    CElementInList* Clone() const override { return new CLossyTlineBehavior(*this); }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};

class CURCBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CURCBehavior)

public:
    CURCBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CURCBehavior(const CURCBehavior& other) = default;
    CElementInList* Clone() const override { return new CURCBehavior(*this); }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
};
