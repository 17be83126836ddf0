/*
 * Detaches a probed subcircuit document when it is destroyed, and finds inner wires by index,
 * giving null for a negative index or a non-wire.
 */
#include "behaviors/SubcktDoc.h"

#include "digitalmodels/SubcktPart.h"
#include "model/Wire.h"

Z9_IMPLEMENT_SERIAL(CSubcktDoc, CCktDoc, ClassRecord::kVersionable | 3)

CSubcktDoc::~CSubcktDoc() { ForgetProbedSubckt(*this); }

CWire* CSubcktDoc::ProbedInnerWire(int index) const {
    if (index < 0) return nullptr;
    return dynamic_cast<CWire*>(const_cast<CSubcktDoc*>(this)->GetWires().GetElement(index));
}
