/*
 * Evaluates an arithmetic logic unit, a carry look-ahead device and a parity device from their pin
 * levels. Each Evaluate finds its pins by name, stops if one it needs is missing, works out the
 * levels, drives them and then propagates them. The arithmetic unit complements its operands,
 * looks up the result in one of two tables and complements that again for the F pins. Its carry
 * flags come from the same result through a class per function code.
 */
#include "digitalmodels/Alu181.h"

#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(T181, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T182, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T280, TDevModel, 0x80000000u)

namespace {

using AluFunction = int (*)(int a, int b);

int Not4(int x) { return Complement4(x); }

// The result before the carry-in, on the complemented operands a and b:
// the device's table for active-low data, which on the wire is the same
// device for active-high data.
constexpr AluFunction kArithmetic[16] = {
    [](int a, int) { return a - 1; },
    [](int a, int b) { return (a & b) - 1; },
    [](int a, int b) { return (a & Not4(b)) - 1; },
    [](int, int) { return -1; },
    [](int a, int b) { return (a | Not4(b)) + a; },
    [](int a, int b) { return (a | Not4(b)) + (a & b); },
    [](int a, int b) { return a - b - 1; },
    [](int a, int b) { return a | Not4(b); },
    [](int a, int b) { return (a | b) + a; },
    [](int a, int b) { return a + b; },
    [](int a, int b) { return (a & Not4(b)) + (a | b); },
    [](int a, int b) { return a | b; },
    [](int a, int) { return a + a; },
    [](int a, int b) { return (a & b) + a; },
    [](int a, int b) { return (a & Not4(b)) + a; },
    [](int a, int) { return a; },
};

// Used when M is high, on the complemented operands and without the carry-in. Entry 1 with A = 5
// and B = 3 on the pins has a = 10 and b = 12, gives Not4(8) = 7, and F shows 8, the NOR of A and
// B.
constexpr AluFunction kLogic[16] = {
    [](int a, int) { return Not4(a); },
    [](int a, int b) { return Not4(a & b); },
    [](int a, int b) { return Not4(a) | b; },
    [](int, int) { return 15; },
    [](int a, int b) { return Not4(a | b); },
    [](int, int b) { return Not4(b); },
    [](int a, int b) { return Not4(a ^ b); },
    [](int a, int b) { return a | Not4(b); },
    [](int a, int b) { return Not4(a) & b; },
    [](int a, int b) { return a ^ b; },
    [](int, int b) { return b; },
    [](int a, int b) { return a | b; },
    [](int, int) { return 0; },
    [](int a, int b) { return a & Not4(b); },
    [](int a, int b) { return a & b; },
    [](int a, int) { return a; },
};

// Indexed by the low four select bits, and must stay in step with kArithmetic: 2 marks the entries
// that end in minus 1 without a subtraction of b, 1 is a - b - 1, 3 is a plain OR, and 0 covers
// the rest.
constexpr int kCarryClass[16] = {2, 2, 2, 2, 0, 0, 1, 3, 0, 0, 0, 3, 0, 0, 0, 0};

// Propagate (x) and generate (y) from the result before the carry-in.
void CarryFlags(int carryClass, int v, int& x, int& y) {
    switch (carryClass) {
        case 0:
            x = (v == 15 || v == -1) ? 1 : 0;
            y = v > 15 ? 1 : 0;
            break;
        case 1:
            x = v == -1 ? 1 : 0;
            y = v >= 0 ? 1 : 0;
            break;
        case 2:
            x = 1;
            y = v != -1 ? 1 : 0;
            break;
        default:
            x = v == 15 ? 1 : 0;
            y = 0;
            break;
    }
}

}  // namespace

// A code outside 0 to 15 gives 4, which CarryFlags handles in its default branch like class 3.
int AluCarryClass(int code) { return code >= 0 && code < 16 ? kCarryClass[code] : 4; }

// Flips the four low bits for values from 0 to 15, as 5 to 10; a larger value would turn negative.
int Complement4(int value) { return 15 - value; }

void T181::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> select = FindPins(*this, {"S0", "S1", "S2", "S3", "M"});
    const std::vector<TModelPin*> a = FindPins(*this, {"A0", "A1", "A2", "A3"});
    const std::vector<TModelPin*> b = FindPins(*this, {"B0", "B1", "B2", "B3"});
    const std::vector<TModelPin*> f = FindPins(*this, {"F0", "F1", "F2", "F3"});
    const std::vector<TModelPin*> rest = FindPins(*this, {"CI", "P", "G", "AeqB", "C0"});
    if (!PinsPresentOrReport(JoinPins({select, a, b, f, rest}),
                             "One or more pins on 74181 are not defined.")) {
        return;
    }
    TModelPin* p = rest[1];
    TModelPin* g = rest[2];
    TModelPin* aeqb = rest[3];
    TModelPin* c0 = rest[4];
    const int64_t code = ReadKnownValue(select);
    const int64_t av = ReadKnownValue(a);
    const int64_t bv = ReadKnownValue(b);
    const int ci = rest[0]->inputLevel;
    // One unknown select or operand bit makes all outputs unknown. The return must come before the
    // table lookup, where a negative code would give a negative index.
    if (code < 0 || av < 0 || bv < 0) {
        DriveAll({p, g, aeqb, c0}, -1, 3);
        DrivePinsFromNumber(-1, f);
        PropagateOutputs(doc);
        return;
    }
    const int ac = Complement4(static_cast<int>(av));
    const int bc = Complement4(static_cast<int>(bv));
    const int fn = static_cast<int>(code) % 16;
    const bool arithmetic = code < 16;
    int v = arithmetic ? kArithmetic[fn](ac, bc) : kLogic[fn](ac, bc);
    int x = 0, y = 0;
    // Must run before the carry-in is added, as the flags describe the operands alone; the
    // carry-in enters C0 separately below.
    CarryFlags(AluCarryClass(fn), v, x, y);
    DriveRaw(p, LogicNot(x), 3);
    DriveRaw(g, LogicNot(y), 3);
    DriveRaw(c0, (x == 1 && ci != 0) || y == 1 ? 1 : 0, 3);
    if (arithmetic && ci == 1) ++v;
    // One subtraction is enough, as the largest sum is 15 + 15 + 1 = 31.
    if (v > 15) v -= 16;
    // Complements v modulo 16: -1 gives 0 and -16 gives 15. For code 9 with A = 5, B = 3 and CI =
    // 1, v is 10 + 12 + 1 = 23, wraps to 7, and F shows 8.
    const int fValue = v >= 0 ? 15 - v : -1 - v;
    // The open-collector A = B output is the AND of the four F outputs: it
    // lets go exactly when F is all ones, also where the sum before the
    // carry-in wrapped to 16 or to -16.
    if (fValue == 15) {
        DriveRaw(aeqb, 1, 1);
    } else {
        DriveRaw(aeqb, 0, 3);
    }
    DrivePinsFromNumber(fValue, f);
    PropagateOutputs(doc);
}

void T182::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(
        *this,
        {"CI", "P0", "G0", "P1", "G1", "P2", "G2", "P3", "G3", "Co0", "Co1", "Co2", "CP", "CG"});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    // The first nine pins are the inputs, CI and then four P and G pairs, so the outputs start at
    // index 9. Reordering the names breaks this and the index sums below.
    const std::vector<TModelPin*> outputs(pins.begin() + 9, pins.end());
    if (AnyInputUnknown(*this)) {
        DriveAll(outputs, -1, 3);
        PropagateOutputs(doc);
        return;
    }
    // The P and G pins are active low and are inverted here, so 1 means propagate or generate in
    // the equations.
    int p[4], g[4];
    for (size_t i = 0; i < 4; ++i) {
        p[i] = LogicNot(pins[1 + 2 * i]->inputLevel);
        g[i] = LogicNot(pins[2 + 2 * i]->inputLevel);
    }
    const int c = pins[0]->inputLevel;
    const int co0 = g[0] | (p[0] & c);
    const int co1 = g[1] | (p[1] & co0);
    const int co2 = g[2] | (p[2] & co1);
    const int cp = LogicNot(p[0] & p[1] & p[2] & p[3]);
    // Leaves out CI: CG tells whether the four groups produce a carry by themselves, and CP
    // whether they would all pass one on.
    const int cg = LogicNot(g[3] | (p[3] & (g[2] | (p[2] & (g[1] | (p[1] & g[0]))))));
    const int levels[] = {co0, co1, co2, cp, cg};
    for (size_t i = 0; i < outputs.size(); ++i) DriveRaw(outputs[i], levels[i], 3);
    PropagateOutputs(doc);
}

void T280::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> outputs = FindPins(*this, {"Even", "Odd"});
    if (!PinsPresentOrReport(outputs, kPinsNotDefined)) return;
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    // An even count of ones, zero included, sets Even to 1; three ones give Even 0 and Odd 1. The
    // inputs are counted and not looked up by name, so only the two outputs are checked for
    // presence.
    const int even = others > 0 ? -1 : (ones % 2 == 0 ? 1 : 0);
    DriveRaw(outputs[0], even, 3);
    DriveRaw(outputs[1], LogicNot(even), 3);
    PropagateOutputs(doc);
}
