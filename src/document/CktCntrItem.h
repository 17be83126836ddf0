#pragma once
// The embedded item a circuit can hold as a container document. Circuits
// are not opened as containers here, so no item is ever made; the class is
// known by name so that a file naming it is recognised. An item sits at a
// fixed place on the drawing.
#include "platform/Archive.h"
#include "platform/Geometry.h"

class CCktCntrItem : public Persistent {
    Z9_DECLARE_SERIAL(CCktCntrItem)

public:
    CCktCntrItem() = default;

    // The item keeps nothing of its own beyond what its base stores.
    void Serialize(Archive&) override {}
    static CRect OnGetItemPosition() { return CRect(10, 10, 210, 210); }
};
