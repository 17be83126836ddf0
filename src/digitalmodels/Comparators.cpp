/*
 * Compares two binary numbers read from the P and Q pins and drives the verdict onto the outputs.
 * Both Evaluate methods stop with a message when a pin is missing, then count the input levels and
 * form the numbers only if every level is known. The verdict goes into the new pairs, which
 * PropagateOutputs then takes on.
 */
#include "digitalmodels/Comparators.h"

#include <algorithm>
#include <string>
#include <vector>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/DigitalModelPin.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TComp, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCompEq, TDevModel, 0x80000000u)

namespace {

int64_t ReceivedNumber(const std::vector<TModelPin*>& pins) {
    int64_t value = 0;
    // Pin i has weight 2^i, so levels 1, 0, 1, 0 give 5. Each level must be 0 or 1, as a -1 on pin
    // 2 would subtract 4.
    for (size_t i = 0; i < pins.size(); ++i) value += int64_t{pins[i]->inputLevel} << i;
    return value;
}

}  // namespace

void TComp::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> p = NumberedPins(*this, "P%d", 0, 4);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 0, 4);
    const std::vector<TModelPin*> cascade = {FindModelPin("<"), FindModelPin("="),
                                             FindModelPin(">")};
    const std::vector<TModelPin*> out = {FindModelPin("P<Q"), FindModelPin("P=Q"),
                                         FindModelPin("P>Q")};
    if (AnyPinMissing(p) || AnyPinMissing(q) || AnyPinMissing(cascade) || AnyPinMissing(out)) {
        ShowMessage("7485 comparator doesn't have the correct pins.");
        return;
    }
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    int less = -1, equal = -1, greater = -1;
    if (others == 0) {
        const int64_t pv = ReceivedNumber(p), qv = ReceivedNumber(q);
        const int lt = cascade[0]->inputLevel, eq = cascade[1]->inputLevel,
                  gt = cascade[2]->inputLevel;
        // P 9 against Q 6 gives greater whatever the cascade says. The cascade inputs decide only
        // between equal numbers, and there "=" wins over the other two.
        if (pv > qv) {
            less = 0, equal = 0, greater = 1;
        } else if (pv < qv) {
            less = 1, equal = 0, greater = 0;
        } else if (eq == 1) {
            less = 0, equal = 1, greater = 0;
        } else if (lt == 1 && gt == 0) {
            less = 1, equal = 0, greater = 0;
        } else if (lt == 0 && gt == 1) {
            less = 0, equal = 0, greater = 1;
        } else if (lt == 1 && gt == 1) {
            // Equal numbers with "<" and ">" both high give three lows; with both low, less and
            // greater go high together.
            less = 0, equal = 0, greater = 0;
        } else {
            less = 1, equal = 0, greater = 1;
        }
    }
    const int levels[] = {less, equal, greater};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i]->newLevel = levels[i];
        out[i]->newStrength = 3;
    }
    PropagateOutputs(doc);
}

void TCompEq::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> p = NumberedPins(*this, "P%d", 0, 8);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 0, 8);
    TModelPin* enable = FindModelPin("Eq");
    TModelPin* out = FindModelPin("PeqQ");
    if (AnyPinMissing(p) || AnyPinMissing(q) || enable == nullptr || out == nullptr) {
        ShowMessage("745xx Comparator doesn't have the correct pins.");
        return;
    }
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    if (others > 0) {
        out->newLevel = -1;
        // Strength 0 here, unlike the 7485, which shows unknown at strength 3.
        out->newStrength = 0;
    } else {
        // The enable is active low on the wire. A match gives 1, or 0 on an inverted output; a
        // mismatch or a high enable gives the opposite.
        const bool holds = ReceivedNumber(p) == ReceivedNumber(q) && enable->inputLevel == 0;
        int level = holds ? 1 : 0;
        if (out->isInverted != 0) level = 1 - level;
        out->newLevel = level;
        out->newStrength = 3;
    }
    PropagateOutputs(doc);
}
