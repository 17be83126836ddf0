/*
 * Turns the input levels of named pins into a new level and strength for each output. An Evaluate
 * first collects its pins and returns before driving any when a required one is missing. It then
 * decides for each data pin whether to drive, float or show unknown, and ends by handing the new
 * pairs on for propagation. Only the 646 keeps state between evaluations, two eight-bit registers
 * and their clock times, which ResetState must set up before a run.
 */
#include "digitalmodels/BusDrivers.h"

#include "document/CktDoc.h"
#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(TXCeiver646, TDynDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TXCeiverNI, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TBB3Sx8, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TBB541, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T436, TDevModel, 0x80000000u)

namespace {

bool Known(int level) { return level == 0 || level == 1; }

}  // namespace

// ---- 646 ------------------------------------------------------------------------------------

void TXCeiver646::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The base reset runs first, so the registers start from the drive levels it leaves on the
    // data pins. A missing pin stores -1 here, as only Evaluate reports it.
    TDynDevModel::ResetState(doc, dc, doNotQueue);
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 8);
    const std::vector<TModelPin*> b = NumberedPins(*this, "B%d", 1, 8);
    for (size_t i = 0; i < 8; ++i) {
        registerA[i] = a[i] != nullptr ? a[i]->driveLevel : -1;
        registerB[i] = b[i] != nullptr ? b[i]->driveLevel : -1;
    }
    timesCAB = ClockTimes{};
    timesCBA = ClockTimes{};
}

void TXCeiver646::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> control =
        FindPins(*this, {"G", "Dir", "CBA", "SBA", "CAB", "SAB"});
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 8);
    const std::vector<TModelPin*> b = NumberedPins(*this, "B%d", 1, 8);
    if (!PinsPresentOrReport(JoinPins({control, a, b}), kPinsNotDefined)) return;
    TModelPin* g = control[0];
    TModelPin* dir = control[1];
    TModelPin* cba = control[2];
    TModelPin* sba = control[3];
    TModelPin* cab = control[4];
    TModelPin* sab = control[5];
    // Without a document the time is 0 and a violation never makes the registers unknown.
    const int64_t now = doc != nullptr ? doc->digitalTime : 0;
    const int enable = LogicNot(g->inputLevel);
    const int direction = dir->inputLevel;

    // Only the register the direction feeds is clocked and checked.
    CheckResult check;
    if (direction == 1 || direction == 0) {
        // Direction 1 sends A to B under CAB and SAB, direction 0 sends B to A under CBA and SBA.
        // Each clock has its own times, so an edge on one does not disturb the checks of the
        // other.
        TModelPin* clock = direction == 1 ? cab : cba;
        ClockTimes& times = direction == 1 ? timesCAB : timesCBA;
        check = CheckTiming(clock, false, times.activeEdge, now, times.dataChange, g, dir,
                            direction == 1 ? sab : sba, times.clockChange);
        if (check.activeEdge) times.activeEdge = now;
    }
    const bool violated = check.setupFailed || check.holdFailed || check.maxFreqFailed;
    const bool conflict = violated && doc != nullptr && doc->conflictAfterViolation != 0;

    for (size_t i = 0; i < 8; ++i) {
        // Storing comes before the enable is looked at, so a disabled device still clocks data in,
        // and a bit stored now can reach the output in the same pass. A shown violation wins over
        // the edge and makes all eight bits unknown.
        if (direction == 1 || direction == 0) {
            std::array<int32_t, 8>& stored = direction == 1 ? registerA : registerB;
            const TModelPin* source = direction == 1 ? a[i] : b[i];
            if (conflict) {
                stored[i] = -1;
            } else if (check.activeEdge) {
                stored[i] = source->inputLevel;
            }
        }
        if (!Known(enable)) {
            DriveRaw(a[i], -1, 0);
            DriveRaw(b[i], -1, 0);
        } else if (enable == 0) {
            FloatOutput(a[i]);
            FloatOutput(b[i]);
        } else if (direction == 0 && Known(sba->inputLevel)) {
            // Select 0 passes the live wire level and 1 the stored bit: with B3 stored as 1,
            // direction 0 and SBA 1, A3 is given 1 at strength 3 while B3 floats. An unknown
            // select matches neither branch and leaves both new pairs untouched.
            SetOutput(a[i], sba->inputLevel == 0 ? b[i]->inputLevel : registerB[i], 3);
            FloatOutput(b[i]);
        } else if (direction == 1 && Known(sab->inputLevel)) {
            SetOutput(b[i], sab->inputLevel == 0 ? a[i]->inputLevel : registerA[i], 3);
            FloatOutput(a[i]);
        }
    }
    for (TModelPin* pin : b) {
        if (pin->inputLevel != pin->previousInputLevel) {
            timesCBA.dataChange = now;
            pin->previousInputLevel = pin->inputLevel;
        }
    }
    LatchInputsThenPropagate(doc);
}

// ---- 245 ------------------------------------------------------------------------------------

void TXCeiverNI::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> control = FindPins(*this, {"G", "Dir"});
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 8);
    const std::vector<TModelPin*> b = NumberedPins(*this, "B%d", 1, 8);
    if (!PinsPresentOrReport(JoinPins({control, a, b}), kPinsNotDefined)) return;
    const int g = GetInputLevel(control[0]);
    const int d = GetInputLevel(control[1]);
    for (size_t i = 0; i < 8; ++i) {
        if (!Known(g) || !Known(d)) {
            DriveRaw(a[i], -1, 0);
            DriveRaw(b[i], -1, 0);
        } else if (g == 0) {
            FloatOutput(a[i]);
            FloatOutput(b[i]);
        } else {
            TModelPin* from = d == 0 ? a[i] : b[i];
            TModelPin* to = d == 0 ? b[i] : a[i];
            // The level must be set before the strength, which is worked out from it.
            SetOutputLevel(to, from->inputLevel);
            // Without the three-state flag the side only sinks: its high
            // level floats like an open collector's.
            to->newStrength = to->isTriState == 0 && to->newLevel == 1 ? 1 : 3;
            // The side being read must not drive, or it would fight the bus that feeds it.
            from->newStrength = 1;
        }
    }
    PropagateOutputs(doc);
}

// ---- 244, 541, 436 --------------------------------------------------------------------------

namespace {

struct PinPair {
    TModelPin* a;
    TModelPin* y;
};

// "A" and "Y" pins paired by number from 1 while both exist.
std::vector<PinPair> NumberedPairs(const CDigitalModel& model, const char* aFormat,
                                   const char* yFormat) {
    // The list ends at the first missing A number and the pairs end at the first missing Y: with
    // A1 to A8 but no Y5, four pairs come back.
    const std::vector<TModelPin*> a = PinsWhileFound(model, aFormat, 1);
    const std::vector<TModelPin*> y = NumberedPins(model, yFormat, 1, static_cast<int>(a.size()));
    std::vector<PinPair> pairs;
    for (size_t i = 0; i < a.size() && y[i] != nullptr; ++i) pairs.push_back({a[i], y[i]});
    return pairs;
}

}  // namespace

void TBB3Sx8::Evaluate(CCktDoc* doc, DrawContext*) {
    struct Group {
        TModelPin* enable;
        std::vector<PinPair> pairs;
    };
    const Group groups[] = {{FindModelPin("1G"), NumberedPairs(*this, "1A%d", "1Y%d")},
                            {FindModelPin("2G"), NumberedPairs(*this, "2A%d", "2Y%d")}};
    // Both groups are checked before either is driven, so a missing enable changes no output. A
    // group without pairs needs no enable.
    for (const Group& group : groups) {
        if (!group.pairs.empty() && !PinsPresentOrReport({group.enable}, kPinsNotDefined)) return;
    }
    for (const Group& group : groups) {
        if (group.pairs.empty()) continue;
        const int enable = GetInputLevel(group.enable);
        for (const PinPair& pair : group.pairs) {
            pair.a->newStrength = 1;
            // This strength stands for an unknown or disabled group: a three-state output floats,
            // while one without the flag keeps driving, so disabled it gives a firm low.
            pair.y->newStrength = pair.y->isTriState != 0 ? 1 : 3;
            if (!Known(enable)) {
                pair.y->newLevel = -1;
            } else if (enable == 1) {
                SetOutput(pair.y, pair.a->inputLevel, 3);
            } else {
                pair.y->newLevel = 0;
            }
        }
    }
    PropagateOutputs(doc);
}

void TBB541::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> enables = FindPins(*this, {"G1", "G2"});
    if (!PinsPresentOrReport(enables, kPinsNotDefined)) return;
    const int g1 = enables[0]->inputLevel, g2 = enables[1]->inputLevel;
    // Both enables are active low: G1 0 and G2 0 give 1 * 1 = 1, while G1 0 and G2 1 give 1 * 0 =
    // 0. An unknown one gives -1, which floats the outputs just as 0 does.
    const int enable = Known(g1) && Known(g2) ? LogicNot(g1) * LogicNot(g2) : -1;
    for (const PinPair& pair : NumberedPairs(*this, "A%d", "Y%d")) {
        pair.a->newStrength = 1;
        if (enable == 1) {
            SetOutput(pair.y, pair.a->inputLevel, 3);
        } else {
            FloatOutput(pair.y);
        }
    }
    PropagateOutputs(doc);
}

void T436::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> enables = FindPins(*this, {"G1", "G2"});
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 6);
    const std::vector<TModelPin*> y = NumberedPins(*this, "Y%d", 1, 6);
    if (!PinsPresentOrReport(JoinPins({enables, a, y}), kPinsNotDefined)) return;
    const bool enabled = GetInputLevel(enables[0]) == 1 && GetInputLevel(enables[1]) == 1;
    const bool unknown = AnyInputUnknown(*this);
    for (size_t i = 0; i < y.size(); ++i) {
        // One unknown input, even the A pin of another bit, makes all six outputs unknown at
        // strength 0.
        if (unknown) {
            DriveRaw(y[i], -1, 0);
        } else {
            // Disabled outputs are driven high rather than floated; when enabled, a 1 on A2 gives
            // 0 on Y2.
            DriveRaw(y[i], enabled ? LogicNot(a[i]->inputLevel) : 1, 3);
        }
    }
    PropagateOutputs(doc);
}
