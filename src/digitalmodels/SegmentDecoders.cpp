/*
 * Turns four BCD input levels into one-of-ten outputs or seven segment levels. Each Evaluate finds
 * its pins by name, stops with a report if one is missing, computes a value that is -1 when the
 * digit is not known, sets new levels and strengths, and propagates. The segment devices share one
 * table in which 1 means lit. TSegmentDriver chooses between ripple blanking, decoding, blanking
 * and lamp test, and its subclasses translate lit and dark into their own output levels.
 */
#include "digitalmodels/SegmentDecoders.h"

#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(T7441, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7445, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7449, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7447, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7448, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T74247, TDevModel, 0x80000000u)

namespace {

// Segments a to g as bits 6 (a) down to 0 (g).
constexpr unsigned char kSegments[16] = {
    0b1111110, 0b0110000, 0b1101101, 0b1111001, 0b0110011, 0b1011011, 0b0011111, 0b1110000,
    0b1111111, 0b1110011, 0b0001101, 0b0011001, 0b0100011, 0b1001011, 0b0001111, 0b0000000,
};

// Writes levels alone; strengths are the caller's. Segment i takes bit 6 - i: for value 1 the
// pattern 0110000 gives a = 0, b = 1, c = 1 and 0 for d to g.
void DecodeFrom(unsigned pattern, const std::vector<TModelPin*>& segments) {
    for (size_t i = 0; i < segments.size() && i < 7; ++i)
        segments[i]->newLevel = static_cast<int>((pattern >> (6 - i)) & 1u);
}

// Values outside 0 to 15, including the -1 of an unknown input, give an all-dark pattern instead
// of an index outside the table.
unsigned PatternOf(int value) { return value >= 0 && value < 16 ? kSegments[value] : 0u; }

// The value of four BCD inputs; -1 when some input pin of the model is
// neither 0 nor 1.
int64_t DecoderValue(const TDevModel& model, const std::vector<TModelPin*>& bcd) {
    return AnyInputUnknown(model) ? -1 : KnownNumber(bcd);
}

}  // namespace

void SevenSegmentDecode(int value, const std::vector<TModelPin*>& segments) {
    DecodeFrom(PatternOf(value), segments);
}

void SevenSegmentDecodeTails(int value, const std::vector<TModelPin*>& segments) {
    unsigned pattern = PatternOf(value);
    // 6 becomes 0011111 | 1000000 = 1011111, and 9 becomes 1110011 | 0001000 = 1111011.
    if (value == 6) pattern |= 0b1000000u;
    if (value == 9) pattern |= 0b0001000u;
    DecodeFrom(pattern, segments);
}

void T7441::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> bcd = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> out = NumberedPins(*this, "%d", 0, 10);
    if (!PinsPresentOrReport(JoinPins({bcd, out}), kPinsNotDefined)) return;
    const int64_t value = DecoderValue(*this, bcd);
    for (int k = 0; k < 10; ++k) {
        // Values 10 to 15 wrap onto outputs 0 to 5, so 12 pulls output 2 low.
        const int level = value < 0 ? -1 : (value == k || value == k + 10) ? 0 : 1;
        DriveRaw(out[static_cast<size_t>(k)], level, 3);
    }
    PropagateOutputs(doc);
}

void T7445::Evaluate(CCktDoc* doc, DrawContext*) {
    const char* message = "One or more pins on 7445 are not defined.";
    const std::vector<TModelPin*> bcd = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> out = NumberedPins(*this, "%d", 0, 10);
    if (!PinsPresentOrReport(JoinPins({bcd, out}), message)) return;
    const int64_t value = DecoderValue(*this, bcd);
    for (int k = 0; k < 10; ++k) {
        TModelPin* pin = out[static_cast<size_t>(k)];
        // Here values 10 to 15 select no output, unlike on the 7441. The selected pin is driven
        // hard; the others sit at level 1 with strength 1, which is high impedance.
        if (value < 0) {
            DriveRaw(pin, -1, 1);
        } else if (value == k) {
            DriveRaw(pin, 0, 3);
        } else {
            DriveRaw(pin, 1, 1);
        }
    }
    PropagateOutputs(doc);
}

void TSegmentDriver::Evaluate(CCktDoc* doc, DrawContext*) {
    const Polarity polarity = GetPolarity();
    const std::vector<TModelPin*> control = FindPins(*this, {"EnA", "EnB", "EnC"});
    const std::vector<TModelPin*> bcd = FindPins(*this, {"In1", "In2", "In4", "In8"});
    const std::vector<TModelPin*> segments = FindPins(*this, {"a", "b", "c", "d", "e", "f", "g"});
    if (!PinsPresentOrReport(JoinPins({control, bcd, segments}), polarity.missingPins)) return;
    TModelPin* enA = control[0];
    const TModelPin* enB = control[1];
    const int test = control[2]->inputLevel;
    // EnA is both read and driven by this method, so its strength matters: a hard 0 blanks, while
    // level 1 or high impedance counts as released. A 0 at strength 2 is neither.
    const bool blanking = enA->inputLevel == 0 && enA->inputStrength == 3;
    const bool released = enA->inputLevel == 1 || enA->inputStrength == 1;
    const bool rippleIn = enB->inputLevel == 0 && enB->inputStrength == 3;

    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    // One unknown level is tolerated when it is EnA's own, since EnA carries no digit bit. If In2
    // is unknown as well, others is 2 and the value becomes -1.
    const bool valueKnown = others == 0 || (others == 1 && enA->inputLevel == -1);
    const int value = valueKnown ? static_cast<int>(KnownNumber(bcd)) : -1;

    for (TModelPin* segment : segments) segment->newStrength = 3;
    const bool bcdZero = std::all_of(bcd.begin(), bcd.end(),
                                     [](const TModelPin* pin) { return pin->inputLevel == 0; });
    if (rippleIn && test == 1 && bcdZero) {
        DriveRaw(enA, 1, 3);
        for (TModelPin* segment : segments) Blank(segment, true);
    } else {
        DriveRaw(enA, 1, 1);
        if (released && test == 1) {
            if (polarity.tails) {
                SevenSegmentDecodeTails(value, segments);
            } else {
                SevenSegmentDecode(value, segments);
            }
            for (TModelPin* segment : segments) ApplyDecodePolarity(segment);
        } else {
            for (TModelPin* segment : segments) {
                // Blanking wins over the lamp test. When none of the three cases holds, the
                // segment keeps its earlier new level.
                if (blanking) {
                    Blank(segment, false);
                } else if (released && test == 0) {
                    LightForTest(segment);
                } else if (value < 0) {
                    segment->newLevel = -1;
                }
            }
        }
    }
    // Done last because the strength depends on the final level; a 0 keeps the strength 3 set
    // above.
    for (TModelPin* segment : segments) {
        if (segment->newLevel == 1) segment->newStrength = OffStrength(segment);
    }
    PropagateOutputs(doc);
}

TSegmentDriver::Polarity T7447::GetPolarity() const {
    return {"One or more pins on 7447 are not defined.", false};
}
// This device lights a segment with 0, so the decoded 1 is inverted, Blank gives 1 and the lamp
// test 0.
void T7447::ApplyDecodePolarity(TModelPin* segment) const {
    segment->newLevel = LogicNot(segment->newLevel);
}
void T7447::Blank(TModelPin* segment, bool) const { segment->newLevel = 1; }
void T7447::LightForTest(TModelPin* segment) const { segment->newLevel = 0; }
int T7447::OffStrength(const TModelPin*) const { return 1; }

TSegmentDriver::Polarity T7448::GetPolarity() const {
    return {"One or more pins on 7448 are not defined.", false};
}
void T7448::ApplyDecodePolarity(TModelPin*) const {}
void T7448::Blank(TModelPin* segment, bool) const { segment->newLevel = 0; }
void T7448::LightForTest(TModelPin* segment) const { segment->newLevel = 1; }
// Applied to level 1, which on this device means lit: the high level comes through a pull-up, so
// it is resistive.
int T7448::OffStrength(const TModelPin*) const { return 2; }

TSegmentDriver::Polarity T74247::GetPolarity() const {
    return {"One or more pins on 74247 are not defined.", true};
}
void T74247::ApplyDecodePolarity(TModelPin* segment) const {
    // Polarity belongs to each pin here: an inverted segment lights at 0, another at 1, and
    // OffStrength follows the same flag.
    if (segment->isInverted != 0) segment->newLevel = LogicNot(segment->newLevel);
}
void T74247::Blank(TModelPin* segment, bool ripple) const {
    if (ripple) {
        segment->newLevel = 1;
    } else {
        SetOutputLevel(segment, 0);
    }
}
void T74247::LightForTest(TModelPin* segment) const { SetOutputLevel(segment, 1); }
int T74247::OffStrength(const TModelPin* segment) const { return segment->isInverted != 0 ? 1 : 2; }

void T7449::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* bi = FindModelPin("BI");
    const std::vector<TModelPin*> bcd = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> segments =
        FindPins(*this, {"aOut", "bOut", "cOut", "dOut", "eOut", "fOut", "gOut"});
    if (!PinsPresentOrReport(JoinPins({{bi}, bcd, segments}), kPinsNotDefined)) return;
    const int64_t value = DecoderValue(*this, bcd);
    for (TModelPin* segment : segments) segment->newStrength = 3;
    // BI at high impedance counts as released. An unknown digit arrives as -1 and gives dark
    // segments in this branch, not unknown ones.
    if (bi->inputLevel == 1 || bi->inputStrength == 1) {
        SevenSegmentDecode(static_cast<int>(value), segments);
    } else if (bi->inputLevel == 0) {
        for (TModelPin* segment : segments) segment->newLevel = 0;
    } else if (AnyInputUnknown(*this)) {
        for (TModelPin* segment : segments) segment->newLevel = -1;
    }
    for (TModelPin* segment : segments) {
        if (segment->newLevel == 1) segment->newStrength = 1;
    }
    PropagateOutputs(doc);
}
