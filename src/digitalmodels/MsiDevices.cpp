/*
 * Evaluates five logic parts that keep no state: each run finds the pins by name, reads their
 * levels, computes a result and drives the outputs before propagating them. Levels are 0, 1 or
 * negative for unknown, and a result number of -1 likewise means unknown. If a required pin is
 * missing, the run ends before any output is driven, so the code after that check can use the pins
 * without testing for null.
 */
#include "digitalmodels/MsiDevices.h"

#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(T74381, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7442, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7451LS, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T74521, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7482, TDevModel, 0x80000000u)

namespace {

// The remainder of a negative number is negative in C++, hence the added 16: -2 gives -2, then 14.
int Mod16(int64_t value) { return static_cast<int>(((value % 16) + 16) % 16); }

// The logic functions see a bit that is not 1 as 0, whatever the reason.
int BitwiseOfOnes(const std::vector<TModelPin*>& a, const std::vector<TModelPin*>& b,
                  int (*op)(bool, bool)) {
    // Bit i of the result comes from a[i] and b[i], so b must be at least as long as a. With a = 3
    // and b = 5, exclusive or gives 6.
    int f = 0;
    for (size_t i = 0; i < a.size(); ++i)
        f |= op(a[i]->inputLevel == 1, b[i]->inputLevel == 1) << i;
    return f;
}

}  // namespace

// Select values 1 to 3 are arithmetic and need all operands known; 4 to 6 work bit by bit; 0 and 7
// give constants without using the operands. P and G are active low and rest at 1.
void T74381::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> s = FindPins(*this, {"S0", "S1", "S2"});
    const std::vector<TModelPin*> a = FindPins(*this, {"A0", "A1", "A2", "A3"});
    const std::vector<TModelPin*> b = FindPins(*this, {"B0", "B1", "B2", "B3"});
    const std::vector<TModelPin*> f = FindPins(*this, {"F0", "F1", "F2", "F3"});
    const std::vector<TModelPin*> rest = FindPins(*this, {"Ci", "P", "G"});
    if (!PinsPresentOrReport(JoinPins({s, a, b, f, rest}),
                             "One or more pins on 74381 are not defined.")) {
        return;
    }
    TModelPin* p = rest[1];
    TModelPin* g = rest[2];
    const int64_t sel = ReadKnownValue(s);
    const int64_t av = ReadKnownValue(a);
    const int64_t bv = ReadKnownValue(b);
    const int ci = GetInputLevel(rest[0]);
    const bool operandsKnown = av >= 0 && bv >= 0 && ci >= 0;
    int pLevel = 1, gLevel = 1;
    int64_t fValue = -1;
    switch (sel) {
        case 0:
            fValue = 0;
            break;
        case 1:
            if (!operandsKnown) break;
            // A carry in of 1 means no borrow: B = 3, A = 5, Ci = 1 gives -2, which wraps to 14.
            fValue = Mod16(bv - av - 1 + ci);
            // G goes low when the operation carries out whatever Ci is, and P when it carries out
            // only if Ci is 1, which for a subtraction happens at equal operands.
            if (bv > av) gLevel = 0;
            if (bv == av) pLevel = 0;
            break;
        case 2:
            if (!operandsKnown) break;
            fValue = Mod16(av - bv - 1 + ci);
            if (av > bv) gLevel = 0;
            if (av == bv) pLevel = 0;
            break;
        case 3:
            if (!operandsKnown) break;
            fValue = Mod16(av + bv + ci);
            // 9 + 8 = 17 overflows by itself, so G is 0; 9 + 6 = 15 overflows only with a carry
            // in, so P is 0.
            if (av + bv >= 16) gLevel = 0;
            if (av + bv == 15) pLevel = 0;
            break;
        case 4:
            fValue = BitwiseOfOnes(a, b, [](bool x, bool y) { return int{x != y}; });
            break;
        case 5:
            fValue = BitwiseOfOnes(a, b, [](bool x, bool y) { return int{x || y}; });
            break;
        case 6:
            fValue = BitwiseOfOnes(a, b, [](bool x, bool y) { return int{x && y}; });
            break;
        case 7:
            fValue = 15;
            gLevel = 0;
            break;
        // Three select pins cover 0 to 7, so only an unknown select gets here; the function value
        // is still -1.
        default:  // unknown select
            pLevel = gLevel = -1;
            break;
    }
    DrivePinsFromNumber(fValue, f);
    DriveRaw(p, pLevel, 3);
    DriveRaw(g, gLevel, 3);
    PropagateOutputs(doc);
}

void T7442::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> in = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> out = NumberedPins(*this, "%d", 0, 10);
    if (!PinsPresentOrReport(JoinPins({in, out}), kPinsNotDefined)) return;
    const bool unknown = AnyInputUnknown(*this);
    const int64_t n = KnownNumber(in);
    // The selected output is low and the rest high: 4 pulls only output 4 to 0. Inputs 10 to 15
    // match no output and leave all ten at 1.
    for (int i = 0; i < 10; ++i) DriveRaw(out[i], unknown ? -1 : (i == n ? 0 : 1), 3);
    PropagateOutputs(doc);
}

void T7451LS::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> one = FindPins(*this, {"A1", "B1", "C1", "D1"});
    const std::vector<TModelPin*> two = FindPins(*this, {"A2", "B2", "C2", "D2"});
    const std::vector<TModelPin*> y = FindPins(*this, {"Y1", "Y2"});
    if (!PinsPresentOrReport(JoinPins({one, two, y}), kPinsNotDefined)) return;
    // Looked up apart from the required pins because their presence chooses the form: with both,
    // gate 1 ANDs A1, B1, C1 and D1, E1, F1; without them, A1, B1 and C1, D1. Gate 2 has two-input
    // ANDs in both forms.
    TModelPin* e1 = FindModelPin("E1");
    TModelPin* f1 = FindModelPin("F1");
    int y1 = 0;
    if (e1 != nullptr && f1 != nullptr) {
        y1 = LogicNor2(LogicAnd3(std::vector<TModelPin*>{one[0], one[1], one[2]}),
                       LogicAnd3(std::vector<TModelPin*>{one[3], e1, f1}));
    } else {
        y1 = LogicNor2(LogicAnd3(std::vector<TModelPin*>{one[0], one[1]}),
                       LogicAnd3(std::vector<TModelPin*>{one[2], one[3]}));
    }
    const int y2 = LogicNor2(LogicAnd3(std::vector<TModelPin*>{two[0], two[1]}),
                             LogicAnd3(std::vector<TModelPin*>{two[2], two[3]}));
    DriveRaw(y[0], y1, 3);
    DriveRaw(y[1], y2, 3);
    PropagateOutputs(doc);
}

void T74521::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> p = NumberedPins(*this, "P%d", 0, 8);
    const std::vector<TModelPin*> q = NumberedPins(*this, "Q%d", 0, 8);
    const std::vector<TModelPin*> rest = FindPins(*this, {"Eq", "PeqQ"});
    if (!PinsPresentOrReport(JoinPins({p, q, rest}), kPinsNotDefined)) return;
    TModelPin* out = rest[1];
    if (AnyInputUnknown(*this)) {
        DriveRaw(out, -1, 0);
    } else {
        // Eq acts as an active-low enable and the output is low for a match: P = Q = 200 gives 0
        // while Eq is 0, but 1 while Eq is 1.
        const bool equal = KnownNumber(p) == KnownNumber(q) && rest[0]->inputLevel == 0;
        DriveRaw(out, equal ? 0 : 1, 3);
    }
    PropagateOutputs(doc);
}

void T7482::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins =
        FindPins(*this, {"A1", "A2", "B1", "B2", "C0", "sum1", "sum2", "C1"});
    if (!PinsPresentOrReport(pins, "7482 doesn't have the correct pins.")) return;
    int64_t v = -1;
    if (!AnyInputUnknown(*this)) {
        // A2 and B2 weigh two, the other inputs one, so the sum is at most 7 and fits the three
        // outputs. A = 3, B = 2 and C0 = 1 give 6: sum1 is 0, sum2 and C1 are 1.
        v = pins[0]->inputLevel + 2 * pins[1]->inputLevel + pins[2]->inputLevel +
            2 * pins[3]->inputLevel + pins[4]->inputLevel;
    }
    DrivePinsFromNumber(v, {pins[5], pins[6], pins[7]});
    PropagateOutputs(doc);
}
