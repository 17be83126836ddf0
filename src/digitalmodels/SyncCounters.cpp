/*
 * Models the 74160 to 74163 with one shared evaluation, told apart by a CounterMember record, and
 * the 74393 with a smaller one of its own. An evaluation binds the pins by name, reads the inputs,
 * checks the clock's timing, picks one action by priority and hands new levels to the pins. The
 * presettable counters keep what they drive in savedLevel and savedStrength, which ResetState
 * fills from the pins and Evaluate updates and drives again. The 74393 has no such copy and works
 * from its count pins alone.
 */
#include "digitalmodels/SyncCounters.h"

#include "document/CktDoc.h"

Z9_IMPLEMENT_SERIAL(TCounter160, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter161, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter162, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter163, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T393, TDynDevModel, 0x80000000u)

namespace {

// The terminal count is both the last value before the wrap to 0 and the value that raises CARRY.
// The flag says whether CLR has to wait for an active clock edge.
constexpr CounterMember kCounter160{"One or more pins on 74160 are not defined.", 9, false};
constexpr CounterMember kCounter161{"One or more pins on 74161 are not defined.", 15, false};
constexpr CounterMember kCounter162{"One or more pins on 74162 are not defined.", 9, true};
constexpr CounterMember kCounter163{"One or more pins on 74163 are not defined.", 15, true};

// CARRY sits at index 0 of the saved arrays, so count bit n is at 1 + n.
constexpr int kCarry = 0;
enum CounterGroup : size_t { kInputs, kCarryPin, kCount };
// The order of the names fixes the indices in Evaluate: inputs 0 to 3 are the controls, 4 is the
// clock, and 5 to 8 are data bits 0 to 3.
const BoundPins::Layout kPresettablePins{
    {"CLR", "LOAD", "ENT", "ENP", "CK", "A", "B", "C", "D"}, {"CARRY"}, {"QA", "QB", "QC", "QD"}};
const BoundPins::Layout k393Pins{{"CK", "CLR"}, {"CT0", "CT1", "CT2", "CT3"}};

}  // namespace

const CounterMember& TCounter160::Member() const { return kCounter160; }
const CounterMember& TCounter161::Member() const { return kCounter161; }
const CounterMember& TCounter162::Member() const { return kCounter162; }
const CounterMember& TCounter163::Member() const { return kCounter163; }

void TCounter160::BindPins() { m_bound.Bind(*this, kPresettablePins); }

void TCounter160::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The base reset runs first, so that the pairs saved below are the drive levels it leaves.
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // A pin the model lacks keeps its saved pair; the evaluation reports it.
    BindPins();
    const auto save = [this](size_t i, const TModelPin* pin) {
        if (pin == nullptr) return;
        savedLevel[i] = pin->driveLevel;
        savedStrength[i] = pin->driveStrength;
    };
    save(kCarry, m_bound[kCarryPin][0]);
    for (size_t bit = 0; bit < 4; ++bit) save(1 + bit, m_bound[kCount][bit]);
}

void TCounter160::Evaluate(CCktDoc* doc, DrawContext*) {
    const CounterMember& member = Member();
    BindPins();
    if (!m_bound.CompleteOrReport(3, member.missingPins)) return;
    const std::vector<TModelPin*>& in = m_bound[kInputs];
    const std::vector<TModelPin*>& q = m_bound[kCount];
    TModelPin* carry = m_bound[kCarryPin][0];
    TModelPin* ck = in[4];

    // CARRY is judged by this number. A load or a step replaces it with the new count, so CARRY
    // moves in the same evaluation as the count.
    int64_t carryCount = ReadPinsNumber32(q);
    const int clr = GetInputLevel(in[0]);
    const int load = GetInputLevel(in[1]);
    const int ent = GetInputLevel(in[2]);
    const int enp = GetInputLevel(in[3]);
    const int clock = ck->inputLevel;
    const int64_t now = doc->digitalTime;

    const CheckResult check =
        CheckTimingAllInputs(ck, false, lastActiveEdgeTime, now, lastDataChangeTime,
                             lastClockChangeTime, in[0], nullptr, nullptr);
    const bool edge = check.activeEdge;
    const auto setCount = [this](int64_t value) {
        for (int bit = 0; bit < 4; ++bit) {
            savedLevel[1 + bit] = static_cast<int32_t>((value >> bit) & 1);
            savedStrength[1 + bit] = 3;
        }
    };

    bool unknown = false;
    bool carryDone = false;
    // The order of the branches is the priority: an asynchronous clear wins even over a timing
    // violation, while a synchronous clear needs an edge and comes after the violation test.
    if (!member.synchronousClear && clr == 1) {
        setCount(0);
    } else if (check.Violated() && doc->conflictAfterViolation != 0) {
        unknown = true;
    } else if (member.synchronousClear && clr == 1 && edge) {
        setCount(0);
    } else if (clr < 0 || ent < 0 || enp < 0 || clock < 0) {
        unknown = true;
    } else if (load == 1) {
        if (edge) {
            // Levels 1, 0, 0, 1 on A to D add up to 1 + 8 = 9, which on a decade counter with ENT
            // at 1 also raises CARRY.
            carryCount = 0;
            for (int bit = 0; bit < 4; ++bit) {
                const int level = in[5 + bit]->inputLevel;
                savedLevel[1 + bit] = level;
                savedStrength[1 + bit] = 3;
                carryCount += static_cast<int64_t>(level) << bit;
            }
        }
    } else if (load == 0 && edge) {
        // ENT at 0 holds the count and forces CARRY to 0. ENP at 0 holds the count too, but leaves
        // CARRY to the test further down.
        if (ent != 1) {
            savedLevel[kCarry] = 0;
            savedStrength[kCarry] = 3;
            carryDone = true;
        } else if (enp == 1) {
            const int64_t present = ReadPinsNumber(q);
            if (present < 0) {
                // Up to the reset time an unknown count is no conflict, and the saved count
                // stands.
                if (now > resetTime) unknown = true;
            } else {
                int64_t next = present + 1;
                // On a 74160, 8 steps to 9 and raises CARRY; 9 gives 10, which is past the
                // terminal count, so the count wraps to 0 and CARRY drops.
                if (next > member.terminalCount) next = 0;
                setCount(next);
                carryCount = next;
            }
        }
    }

    if (!carryDone) {
        if (ent == 1 && carryCount == member.terminalCount)
            savedLevel[kCarry] = 1;
        else
            savedLevel[kCarry] = unknown ? -1 : 0;
        savedStrength[kCarry] = 3;
        // CARRY may turn unknown during the reset time, but the four count bits do so only after
        // it.
        if (unknown && now > resetTime) {
            for (int i = 1; i < 5; ++i) {
                savedLevel[i] = -1;
                savedStrength[i] = 3;
            }
        }
    }
    // The saved values are driven whether or not there was an edge, so an idle evaluation repeats
    // them.
    carry->newLevel = savedLevel[kCarry];
    carry->newStrength = savedStrength[kCarry];
    for (size_t bit = 0; bit < 4; ++bit) {
        q[bit]->newLevel = savedLevel[1 + bit];
        q[bit]->newStrength = savedStrength[1 + bit];
    }
    // Stored after the timing check, which has to see the time of the previous edge. An edge with
    // an unknown clear, enable or clock is not recorded.
    if (edge && clr >= 0 && ent >= 0 && enp >= 0 && clock >= 0) lastActiveEdgeTime = now;
    LatchInputsThenPropagate(doc);
}

void T393::Evaluate(CCktDoc* doc, DrawContext*) {
    if (!m_bound.BindOrReport(*this, k393Pins, "One or more pins on 74393 are not defined."))
        return;
    TModelPin* ck = m_bound[0][0];
    const std::vector<TModelPin*>& ct = m_bound[1];
    const int64_t present = ReadPinsNumber(ct);
    const int clr = GetInputLevel(m_bound[0][1]);
    const int clock = ck->inputLevel;
    const int64_t now = doc->digitalTime;
    const CheckResult check =
        CheckTimingAllInputs(ck, true, lastActiveEdgeTime, now, lastDataChangeTime,
                             lastClockChangeTime, nullptr, nullptr, nullptr);
    bool unknown = false;
    // CLR at 1 gives 0 with or without an edge, and even when the timing check found a violation.
    if (clr == 1) {
        DrivePinsFromNumber(0, ct);
    } else if ((check.Violated() && doc->conflictAfterViolation != 0) || clr < 0 || clock < 0) {
        unknown = true;
    } else if (!check.activeEdge) {
        // Without an edge the count pins are not driven anew, but the inputs are still latched.
        LatchInputsThenPropagate(doc);
        return;
    } else if (present < 0) {
        if (now > resetTime) unknown = true;
    } else {
        // 15 + 1 is 16, more than four bits hold, so the count wraps to 0.
        DrivePinsFromNumber(present + 1 > 15 ? 0 : present + 1, ct);
    }
    if (check.activeEdge && clr >= 0 && clock >= 0) lastActiveEdgeTime = now;
    if (unknown && now > resetTime) DrivePinsFromNumber(-1, ct);
    LatchInputsThenPropagate(doc);
}
