#pragma once
// The placed one-shot: editing its model opens the pulse-width dialog
// instead of the general model properties. It stands in the circuit file as
// a plain part.
#include "parts/Part.h"

class TOneShot : public CPart {
public:
    using CPart::CPart;
    void EditModel(DrawContext* dc, uint8_t keepRunMode) override;
};
