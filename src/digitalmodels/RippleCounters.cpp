/*
 * Steps four count outputs as two independent sections: QA toggles when the first clock falls, and
 * QB to QD move through a per-device table when the second falls. One Evaluate serves all five
 * devices; Member hands it the pins, the control scheme and the table. It binds the pins, times
 * both clocks, lets clear, load or reset go ahead of counting, overlays unknown levels, then
 * latches the inputs and propagates. The count has no field of its own: it is read back from the
 * output pins.
 */
#include "digitalmodels/RippleCounters.h"

#include "document/CktDoc.h"

Z9_IMPLEMENT_DYNAMIC(TRippleCounter, TDynDevModel)
Z9_IMPLEMENT_SERIAL(T7490, TRippleCounter, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7492, TRippleCounter, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7493, TRippleCounter, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T176, TRippleCounter, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T177, TRippleCounter, 0x80000000u)

namespace {

using Controls = RippleMember::Controls;
// Indexed by QB + 2*QC + 4*QD. States 5 to 7 lie outside the cycle 0 to 4 and lead to 0, so a load
// cannot trap the section there.
constexpr std::array<int, 8> kModulo5{1, 2, 3, 4, 0, 0, 0, 0};
constexpr std::array<int, 8> kModulo8{1, 2, 3, 4, 5, 6, 7, 0};
// 0, 1, 2, 4, 5, 6: the 7492's second section skips 3 and 7.
constexpr std::array<int, 8> kModulo6{1, 2, 4, 4, 5, 6, 0, 0};

// A missing Load is no missing pin: such a counter/latch never loads.
const BoundPins::Layout kResetNinePins{
    {"QA", "QB", "QC", "QD"}, {"CKA", "CKB"}, {"R01", "R02", "R91", "R92"},
    {"QB", "QC", "QD"},       {"QA"},         {"Load"}};
const BoundPins::Layout kResetZeroPins{{"QA", "QB", "QC", "QD"}, {"CKA", "CKB"}, {"R01", "R02"},
                                       {"QB", "QC", "QD"},       {"QA"},         {"Load"}};
// Clr must stay first and A to D next in bit order, since Evaluate reads data bit n from
// controls[1 + n].
const BoundPins::Layout kClearLoadPins{
    {"QA", "QB", "QC", "QD"}, {"Clk1", "Clk2"}, {"Clr", "A", "B", "C", "D"},
    {"QB", "QC", "QD"},       {"QA"},           {"Load"}};

constexpr RippleMember k7490{Controls::Reset09, &kResetNinePins, kModulo5};
constexpr RippleMember k7492{Controls::Reset0, &kResetZeroPins, kModulo6};
constexpr RippleMember k7493{Controls::Reset0, &kResetZeroPins, kModulo8};
constexpr RippleMember k176{Controls::ClearLoad, &kClearLoadPins, kModulo5};
constexpr RippleMember k177{Controls::ClearLoad, &kClearLoadPins, kModulo8};

// Needs a known 1 before a known 0, so a clock that goes from unknown to 0 does not count.
bool FellRippleCounters(const TModelPin* pin) {
    return pin->previousInputLevel == 1 && pin->inputLevel == 0;
}

}  // namespace

const RippleMember& T7490::Member() const { return k7490; }
const RippleMember& T7492::Member() const { return k7492; }
const RippleMember& T7493::Member() const { return k7493; }
const RippleMember& T176::Member() const { return k176; }
const RippleMember& T177::Member() const { return k177; }

void TRippleCounter::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    firstEdgeTime = secondEdgeTime = firstDataTime = secondDataTime = -4000;
    firstClockTime = secondClockTime = -50000;
}

bool TRippleCounter::BindPins(const RippleMember& member) {
    // kHigh is passed as a number of groups: the first three (count, clocks, controls) must be
    // complete. The later groups repeat count pins or hold the optional Load.
    m_bound.Bind(*this, *member.pins);
    return m_bound.CompleteOrReport(kHigh, kPinsNotDefined);
}

void TRippleCounter::Evaluate(CCktDoc* doc, DrawContext*) {
    const RippleMember& member = Member();
    if (!BindPins(member)) return;
    const std::vector<TModelPin*>& q = m_bound[kCount];
    const std::vector<TModelPin*>& controls = m_bound[kControls];
    const std::vector<TModelPin*>& high = m_bound[kHigh];
    TModelPin* first = m_bound[kClocks][0];
    TModelPin* second = m_bound[kClocks][1];
    const int64_t now = doc->digitalTime;
    const bool option = doc->conflictAfterViolation != 0;

    const CheckResult firstCheck = CheckTiming(first, true, firstEdgeTime, now, firstDataTime,
                                               nullptr, nullptr, nullptr, firstClockTime);
    const CheckResult secondCheck = CheckTiming(second, true, secondEdgeTime, now, secondDataTime,
                                                nullptr, nullptr, nullptr, secondClockTime);
    const bool unknownA = first->inputLevel < 0 || (firstCheck.Violated() && option);
    const bool unknownB = second->inputLevel < 0 || (secondCheck.Violated() && option);

    const auto countStep = [&] {
        const bool fellA = FellRippleCounters(first);
        const bool fellB = FellRippleCounters(second);
        if (!fellA && !fellB) return;
        // Without a fully known count there is no next state to derive, so the new levels stay as
        // they are.
        for (const TModelPin* pin : q) {
            if (pin->inputLevel < 0) return;
        }
        if (fellA) {
            q[0]->newLevel = 1 - q[0]->inputLevel;
            q[0]->newStrength = 3;
        }
        if (fellB) {
            // With QB = 0, QC = 1 and QD = 0, n is 2; the 7492 table then gives 4, so QD alone
            // goes high, while the other tables give 3.
            const int n = q[1]->inputLevel + 2 * q[2]->inputLevel + 4 * q[3]->inputLevel;
            DrivePinsFromNumber(member.next[n], high);
        }
    };
    const auto level = [](const TModelPin* pin) { return pin->inputLevel; };

    if (member.controls == Controls::ClearLoad) {
        const int clr = GetInputLevel(controls[0]);
        const TModelPin* loadPin = m_bound[kLoad][0];
        const int load = loadPin == nullptr ? 0 : GetInputLevel(loadPin);
        if (clr == 1) {
            DrivePinsFromNumber(0, q);
        } else if (load == 1) {
            for (int bit = 0; bit < 4; ++bit) {
                q[bit]->newLevel = controls[1 + bit]->inputLevel;
                q[bit]->newStrength = 3;
            }
        } else if (clr == 0 && load == 0) {
            countStep();
        }
        // Runs after clear, load and counting, so an unknown input or clock overrides what they
        // chose on all four outputs.
        if (unknownA || unknownB || AnyInputUnknown(*this)) DrivePinsFromNumber(-1, q);
    } else {
        // The two flags are not opposites: with R01 = 1 and R02 unknown both are false, so the
        // counter neither resets nor counts.
        const bool r0 = level(controls[0]) == 1 && level(controls[1]) == 1;
        const bool r0Off = level(controls[0]) == 0 || level(controls[1]) == 0;
        bool r9 = false, r9Off = true;
        if (member.controls == Controls::Reset09) {
            r9 = level(controls[2]) == 1 && level(controls[3]) == 1;
            r9Off = level(controls[2]) == 0 || level(controls[3]) == 0;
        }
        if (r9) {
            DrivePinsFromNumber(9, q);
        } else if (r0) {
            if (r9Off) DrivePinsFromNumber(0, q);
        } else if (r0Off && r9Off) {
            countStep();
        }
        if (unknownA) DrivePinsFromNumber(-1, m_bound[kLow]);
        if (unknownB) DrivePinsFromNumber(-1, high);
    }
    // Stored after both checks, which measure against the previous edge.
    if (firstCheck.activeEdge) firstEdgeTime = now;
    if (secondCheck.activeEdge) secondEdgeTime = now;
    LatchInputsThenPropagate(doc);
}
