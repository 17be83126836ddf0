/*
 * Compares input levels and drives the result without keeping any state: TComp8 compares two 8-bit
 * numbers, and TComp677 checks an address against the pattern a four-bit code selects. Both look
 * up their pins by name in each evaluation and stop with a report if a required one is missing. An
 * unknown input is dealt with before the enables, so it shows at the outputs even when the part is
 * disabled.
 */
#include "digitalmodels/WideComparators.h"

Z9_IMPLEMENT_SERIAL(TComp8, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TComp677, TDevModel, 0x80000000u)

void TComp8::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> p = NumberedPins(*this, "P%d", 0, 8);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 0, 8);
    TModelPin* eq = FindModelPin("PeqQ");
    if (!PinsPresentOrReport(JoinPins({p, q, {eq}}), kPinsNotDefined)) return;
    // The P = Q only members have no PgtQ: its result goes nowhere.
    TModelPin* gt = FindModelPin("PgtQ");
    const bool gtOpenCollector = gt != nullptr && gt->isOpenCollector != 0;
    const auto drive = [gt, eq](int eqLevel, int eqStrength, int gtLevel, int gtStrength) {
        DriveRaw(eq, eqLevel, eqStrength);
        if (gt != nullptr) DriveRaw(gt, gtLevel, gtStrength);
    };
    const TModelPin* g1 = FindModelPin("G1");
    const TModelPin* g2 = FindModelPin("G2");
    bool enabled = true;
    // The enables are optional, and G2 counts only on a model that also has G1.
    if (g1 != nullptr && GetInputLevel(g1) == 0) enabled = false;
    if (g1 != nullptr && g2 != nullptr && GetInputLevel(g2) == 0) enabled = false;
    if (AnyInputUnknown(*this)) {
        drive(-1, 0, -1, 0);
    } else if (!enabled) {
        const int strength = eq->isOpenCollector != 0 && gtOpenCollector ? 1 : 3;
        drive(1, strength, 1, strength);
    } else {
        const int64_t pv = KnownNumber(p), qv = KnownNumber(q);
        // Both results are active low: P = 5 and Q = 3 give PeqQ 1 and PgtQ 0, equal numbers give
        // 0 and 1.
        const int eqLevel = pv == qv ? 0 : 1;
        const int gtLevel = pv > qv ? 0 : 1;
        const bool openCollector = eq->isOpenCollector != 0 || gtOpenCollector;
        const auto strengthOf = [openCollector](int level) {
            // An open collector pulls low but does not drive high, so a 1 goes out at strength 1
            // and a 0 at 3.
            return openCollector && level == 1 ? 1 : 3;
        };
        drive(eqLevel, strengthOf(eqLevel), gtLevel, strengthOf(gtLevel));
    }
    PropagateOutputs(doc);
}

void TComp677::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> code = FindPins(*this, {"P0", "P1", "P2", "P3"});
    TModelPin* y = FindModelPin("Y");
    if (!PinsPresentOrReport(JoinPins({code, {y}}), kPinsNotDefined)) return;
    const TModelPin* g = FindModelPin("G");
    const TModelPin* c = FindModelPin("C");
    const std::vector<TModelPin*> address = PinsWhileFound(*this, "A%d", 1);
    const int n = static_cast<int>(address.size());
    // Either pin is enough to activate the comparison: G at 0 or C at 1.
    const bool active =
        (g != nullptr && g->inputLevel == 0) || (c != nullptr && c->inputLevel == 1);
    // first is the index of the lowest address pin at 1, and so the number of low pins before it;
    // gap is the first 0 after that. With A1 to A5 low and the rest high, first is 5 and gap stays
    // -1.
    int first = -1, gap = -1;
    for (int i = 0; i < n; ++i) {
        const int level = address[static_cast<size_t>(i)]->inputLevel;
        if (first < 0 && level == 1) {
            first = i;
        } else if (first >= 0 && level == 0) {
            gap = i;
            break;
        }
    }
    y->newStrength = 3;
    if (AnyInputUnknown(*this)) {
        DriveRaw(y, -1, 0);
    } else {
        const int64_t pattern = KnownNumber(code);
        if (g != nullptr && !active) {
            y->newLevel = 1;
        } else if (active) {
            // Code 5 matches five low pins followed by ones only. With 12 address pins, a low A12
            // after a run of ones shifts the code by four, so code 9 needs first 5 and gap 11;
            // code 15 matches when all 12 are low.
            const bool match = (first == pattern && gap == -1) ||
                               (n == 12 && gap == 11 && first == pattern - 4) ||
                               (n == 12 && gap != 11 && pattern == 15 && first == -1);
            y->newLevel = match ? 0 : 1;
        } else if (c != nullptr) {
            // Reached only with C at 0 on a model without G: Y is 1 just for code 15 with every
            // address pin high.
            y->newLevel = pattern == 15 && first == 0 && gap == -1 ? 1 : 0;
        }
    }
    PropagateOutputs(doc);
}
