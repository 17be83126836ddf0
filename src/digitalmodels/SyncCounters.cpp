#include "digitalmodels/SyncCounters.h"

#include "document/CktDoc.h"

Z9_IMPLEMENT_SERIAL(TCounter160, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter161, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter162, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TCounter163, TCounter160, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T393, TDynDevModel, 0x80000000u)

namespace {

constexpr CounterMember kCounter160{"One or more pins on 74160 are not defined.", 9, false};
constexpr CounterMember kCounter161{"One or more pins on 74161 are not defined.", 15, false};
constexpr CounterMember kCounter162{"One or more pins on 74162 are not defined.", 9, true};
constexpr CounterMember kCounter163{"One or more pins on 74163 are not defined.", 15, true};

constexpr int kCarry = 0;

}  // namespace

const CounterMember& TCounter160::Member() const { return kCounter160; }
const CounterMember& TCounter161::Member() const { return kCounter161; }
const CounterMember& TCounter162::Member() const { return kCounter162; }
const CounterMember& TCounter163::Member() const { return kCounter163; }

void TCounter160::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    // A pin the model lacks keeps its saved pair; the evaluation reports it.
    const std::vector<TModelPin*> out = FindPins(*this, {"CARRY", "QA", "QB", "QC", "QD"});
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == nullptr) continue;
        savedLevel[i] = out[i]->driveLevel;
        savedStrength[i] = out[i]->driveStrength;
    }
}

void TCounter160::Evaluate(CCktDoc* doc, DrawContext*) {
    const CounterMember& member = Member();
    const std::vector<TModelPin*> in =
        FindPins(*this, {"CLR", "LOAD", "ENT", "ENP", "CK", "A", "B", "C", "D"});
    const std::vector<TModelPin*> out = FindPins(*this, {"CARRY", "QA", "QB", "QC", "QD"});
    if (!PinsPresentOrReport(JoinPins({in, out}), member.missingPins)) return;
    const std::vector<TModelPin*> q(out.begin() + 1, out.end());
    TModelPin* ck = in[4];

    const int64_t present = ReadPinsNumber(q);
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
            carryCount = 0;
            for (int bit = 0; bit < 4; ++bit) {
                const int level = in[5 + bit]->inputLevel;
                savedLevel[1 + bit] = level;
                savedStrength[1 + bit] = 3;
                carryCount += static_cast<int64_t>(level) << bit;
            }
        }
    } else if (load == 0 && edge) {
        if (ent != 1) {
            savedLevel[kCarry] = 0;
            savedStrength[kCarry] = 3;
            carryDone = true;
        } else if (enp == 1) {
            if (present < 0) {
                if (now > resetTime) unknown = true;
            } else {
                int64_t next = present + 1;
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
        if (unknown && now > resetTime) {
            for (int i = 1; i < 5; ++i) {
                savedLevel[i] = -1;
                savedStrength[i] = 3;
            }
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i]->newLevel = savedLevel[i];
        out[i]->newStrength = savedStrength[i];
    }
    if (edge && clr >= 0 && ent >= 0 && enp >= 0 && clock >= 0) lastActiveEdgeTime = now;
    LatchInputs();
    PropagateOutputs(doc);
}

void T393::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(*this, {"CK", "CT0", "CT1", "CT2", "CT3", "CLR"});
    if (!PinsPresentOrReport(pins, "One or more pins on 74393 are not defined.")) return;
    TModelPin* ck = pins[0];
    const std::vector<TModelPin*> ct(pins.begin() + 1, pins.begin() + 5);
    const int64_t present = ReadPinsNumber(ct);
    const int clr = GetInputLevel(pins[5]);
    const int clock = ck->inputLevel;
    const int64_t now = doc->digitalTime;
    const CheckResult check =
        CheckTimingAllInputs(ck, true, lastActiveEdgeTime, now, lastDataChangeTime,
                             lastClockChangeTime, nullptr, nullptr, nullptr);
    bool unknown = false;
    if (clr == 1) {
        DrivePinsFromNumber(0, ct);
    } else if ((check.Violated() && doc->conflictAfterViolation != 0) || clr < 0 || clock < 0) {
        unknown = true;
    } else if (!check.activeEdge) {
        LatchInputs();
        PropagateOutputs(doc);
        return;
    } else if (present < 0) {
        if (now > resetTime) unknown = true;
    } else {
        DrivePinsFromNumber(present + 1 > 15 ? 0 : present + 1, ct);
    }
    if (check.activeEdge && clr >= 0 && clock >= 0) lastActiveEdgeTime = now;
    if (unknown && now > resetTime) DrivePinsFromNumber(-1, ct);
    LatchInputs();
    PropagateOutputs(doc);
}
