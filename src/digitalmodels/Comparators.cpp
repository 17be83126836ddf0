#include "digitalmodels/Comparators.h"

#include <algorithm>
#include <string>
#include <vector>

#include "digitalmodels/ModelPin.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TComp, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCompEq, TDevModel, 0x80000000u)

namespace {

// The pins "<prefix>0" .. "<prefix>(count-1)".
std::vector<TModelPin*> NumberedPins(const CDigitalModel& model, const char* prefix, int count) {
    std::vector<TModelPin*> pins;
    for (int i = 0; i < count; ++i) pins.push_back(model.FindModelPin(prefix + std::to_string(i)));
    return pins;
}

bool AnyMissing(const std::vector<TModelPin*>& pins) {
    return std::any_of(pins.begin(), pins.end(), [](TModelPin* pin) { return pin == nullptr; });
}

int64_t ReceivedNumber(const std::vector<TModelPin*>& pins) {
    int64_t value = 0;
    for (size_t i = 0; i < pins.size(); ++i) value += int64_t{pins[i]->inputLevel} << i;
    return value;
}

}  // namespace

void TComp::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> p = NumberedPins(*this, "P", 4);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q", 4);
    const std::vector<TModelPin*> cascade = {FindModelPin("<"), FindModelPin("="),
                                             FindModelPin(">")};
    const std::vector<TModelPin*> out = {FindModelPin("P<Q"), FindModelPin("P=Q"),
                                         FindModelPin("P>Q")};
    if (AnyMissing(p) || AnyMissing(q) || AnyMissing(cascade) || AnyMissing(out)) {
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
    const std::vector<TModelPin*> p = NumberedPins(*this, "P", 8);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q", 8);
    TModelPin* enable = FindModelPin("Eq");
    TModelPin* out = FindModelPin("PeqQ");
    if (AnyMissing(p) || AnyMissing(q) || enable == nullptr || out == nullptr) {
        ShowMessage("745xx Comparator doesn't have the correct pins.");
        return;
    }
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    if (others > 0) {
        out->newLevel = -1;
        out->newStrength = 0;
    } else {
        const bool holds = ReceivedNumber(p) == ReceivedNumber(q) && enable->inputLevel == 0;
        int level = holds ? 1 : 0;
        if (out->isInverted != 0) level = 1 - level;
        out->newLevel = level;
        out->newStrength = 3;
    }
    PropagateOutputs(doc);
}
