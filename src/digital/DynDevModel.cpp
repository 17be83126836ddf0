/*
 * Checks setup, hold and minimum pulse width at a clock pin by comparing the time now with the
 * times of earlier events. The four public checks differ in which pins count as data, which edges
 * are active and whether an abort stops them, and all pass through RunCheck. Changes are found by
 * comparing each pin's input level with its previous one, so LatchInputs has to run after the
 * checks of a step, or the same change is seen again. RunCheck updates the data and clock change
 * times through references, while the last active edge is passed by value and remains the caller's
 * to store.
 */
#include "digital/DynDevModel.h"

#include <algorithm>

#include "digital/DigitalRun.h"
#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"

Z9_IMPLEMENT_SERIAL(TDynDevModel, TDevModel, 0x80000000u)

namespace {

// Far enough back that no usual window reaches it: at tick 1 a window would have to exceed 50001
// ticks to count such an event as recent.
constexpr int64_t kBeforeReset = -50000;

// Modes 1 and 3 switch a check on; any other value leaves its window at 0.
bool CheckOn(int32_t mode) { return mode == 1 || mode == 3; }

}  // namespace

TDynDevModel::TDynDevModel()
    : setupTime("0", kValueReal, -1),
      holdTime("0", kValueReal, -1),
      maxFreq("0", kValueReal, -1),
      minPulseWidth("0", kValueReal, -1) {
    TDynDevModel::SetDefaults();
}

// The three event times are left out and start at their initial 0, so a copy does not measure
// against the original's edges. ResetState gives them their values for a run.
TDynDevModel::TDynDevModel(const TDynDevModel& other)
    : TDevModel(other),
      setupMode(other.setupMode),
      holdMode(other.holdMode),
      maxFreqMode(other.maxFreqMode),
      resetTime(other.resetTime),
      setupTime(other.setupTime),
      holdTime(other.holdTime),
      maxFreq(other.maxFreq),
      minPulseWidth(other.minPulseWidth) {}

void TDynDevModel::SetDefaults() {
    // The base defaults come first so that the base class set below is the one that stands.
    TDevModel::SetDefaults();
    m_baseClass = kBaseDynDevModel;
}

// Copies the device part, the values, the modes and the reset time, but leaves this model's own
// event times alone.
void TDynDevModel::CopyTimingFrom(const TDynDevModel& other) {
    if (&other == this) return;
    CopyDevFrom(other);
    resetTime = other.resetTime;
    setupTime = other.setupTime;
    holdTime = other.holdTime;
    maxFreq = other.maxFreq;
    minPulseWidth = other.minPulseWidth;
    setupMode = other.setupMode;
    holdMode = other.holdMode;
    maxFreqMode = other.maxFreqMode;
}

void TDynDevModel::Serialize(Archive& ar) {
    TDevModel::Serialize(ar);
    GuardRecord(ar, "exception in CDigitalModel::Serialize", this, &TDynDevModel::StoreTiming,
                &TDynDevModel::LoadTiming);
}

// The order hold, frequency, pulse width, setup is the record's layout, and LoadTiming must read
// in the same order. The modes and event times are not written here.
void TDynDevModel::StoreTiming(Archive& ar) {
    for (const CValue* value : {&holdTime, &maxFreq, &minPulseWidth, &setupTime}) {
        StoreValueRecord(ar, *value);
    }
}

void TDynDevModel::LoadTiming(Archive& ar) {
    for (CValue* value : {&holdTime, &maxFreq, &minPulseWidth, &setupTime}) {
        LoadValueRecord(ar, *value);
    }
}

std::string TDynDevModel::WriteEdifProperties() const {
    std::string text = TDevModel::WriteEdifProperties();
    AppendEdifValue(text, "setup", setupTime);
    AppendEdifValue(text, "hold", holdTime);
    AppendEdifValue(text, "maxFreq", maxFreq);
    return text;
}

void TDynDevModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDevModel::ResetState(doc, dc, doNotQueue);
    // Without a document the reset time is 0. AfterReset is strict, so a check in the very tick of
    // the reset reports nothing.
    resetTime = doc != nullptr ? doc->digitalTime : 0;
    lastDataChangeTime = lastClockChangeTime = lastActiveEdgeTime = kBeforeReset;
}

// ---- windows --------------------------------------------------------------------------------

int64_t TDynDevModel::GetSetupTicks() const {
    // A window of 0 disables the check, since no event lies later than now.
    return CheckOn(setupMode) && setupTime.IsSpecified() ? setupTime.GetTimeTicks() : 0;
}

int64_t TDynDevModel::GetHoldTicks() const {
    return CheckOn(holdMode) && holdTime.IsSpecified() ? holdTime.GetTimeTicks() : 0;
}

int64_t TDynDevModel::GetMinPulseTicks() const {
    // The frequency mode and a set maxFreq switch this check on, while the window itself comes
    // from minPulseWidth. A pulse width alone has no effect.
    return CheckOn(maxFreqMode) && maxFreq.IsSpecified() ? minPulseWidth.GetTimeTicks() : 0;
}

CValue TDynDevModel::GetMaxFreqValue() const {
    if (maxFreqMode == 1 || (maxFreqMode == 3 && maxFreq.IsSpecified())) return maxFreq;
    return CValue();
}

// ---- checks --------------------------------------------------------------------------------

template <class IsData>
TDynDevModel::CheckResult TDynDevModel::RunCheck(const CheckRequest& request, IsData isData,
                                                 bool dynamicCounts, int64_t& lastDataChange,
                                                 int64_t& lastClockChange) {
    CheckResult result;
    const int64_t now = request.now;
    // The bound is strict. With now = 100 and a window of 20, an event at 81 is inside and one at
    // 80 is not; an event at 100 itself is inside.
    const auto inside = [now](int64_t time, int64_t window) { return time > now - window; };
    bool dataChanged = false;
    if (request.dataMayChange) {
        // The level test first: it reads what the filters read, and most
        // pins fail it.
        const size_t count =
            std::min(static_cast<size_t>(std::max(GetPinCount(), 0)), m_pins.size());
        CBehPin* const* pins = m_pins.data();
        for (size_t i = 0; i < count; ++i) {
            const TModelPin* pin = KernelPinOf(pins[i]);
            if (pin == nullptr || pin->inputLevel == pin->previousInputLevel) continue;
            // The clock is never its own data, even when the caller's rule would accept it.
            if (pin == request.clock || !isData(static_cast<int>(i), pin)) continue;
            if (!dynamicCounts && pin->isDynamic != 0) continue;
            dataChanged = true;
            // Stored before the setup test below, so data that moves in the same tick as the
            // active edge counts as a setup violation when the window is above 0.
            lastDataChange = now;
        }
    }
    // The clock pin must not be null; it is read without a test.
    const TModelPin* clock = request.clock;
    const bool clockChanged = clock->inputLevel != clock->previousInputLevel;
    // Only a clean step between 0 and 1 is an edge. A change from or to any other level still
    // counts as a clock change for the pulse width test.
    const bool rising = clock->inputLevel == 1 && clock->previousInputLevel == 0;
    const bool falling = clock->inputLevel == 0 && clock->previousInputLevel == 1;
    result.activeEdge = (request.risingEdge && rising) || (request.fallingEdge && falling);
    const bool afterReset = AfterReset(now);

    // lastClockChange still holds the previous change here, so this measures the pulse that just
    // ended, high or low. With a window of 10, changes at 95 and 100 fail.
    if (clockChanged && afterReset && inside(lastClockChange, GetMinPulseTicks())) {
        result.maxFreqFailed = true;
        ReportViolation("max. clock freq. ");
    }
    if (result.activeEdge && afterReset && inside(lastDataChange, GetSetupTicks())) {
        result.setupFailed = true;
        ReportViolation("setup");
    }
    // On an abort the hold test is skipped and the clock time stays old, but the data time may
    // already have moved.
    if (request.abortTest && DigitalAbortFlag) return result;
    // Uses the edge time the caller passed in, so an edge found in this call is not what the data
    // is measured against.
    if (dataChanged && afterReset && inside(request.lastActiveEdge, GetHoldTicks())) {
        result.holdFailed = true;
        ReportViolation("hold");
    }
    // Moved last because the pulse width test needs the old time. The flag is read again in case
    // it was set since the test above.
    if (clockChanged && (!request.abortTest || !DigitalAbortFlag)) lastClockChange = now;
    return result;
}

TDynDevModel::CheckResult TDynDevModel::CheckTiming(TModelPin* clock, bool fallingEdge,
                                                    int64_t lastActiveEdge, int64_t now,
                                                    int64_t& lastDataChange, TModelPin* data1,
                                                    TModelPin* data2, TModelPin* data3,
                                                    int64_t& lastClockChange) {
    // Unless a named data pin moved, no pin of the list can count as a
    // data change; counters pass none at all on most of their checks.
    const auto moved = [](const TModelPin* pin) {
        return pin != nullptr && pin->inputLevel != pin->previousInputLevel;
    };
    CheckRequest request{clock, fallingEdge, !fallingEdge, lastActiveEdge, now, true};
    // When this is false the pin loop is skipped, but the clock tests still run, and a setup
    // violation can still come from an earlier data change.
    request.dataMayChange = moved(data1) || moved(data2) || moved(data3);
    const auto isData = [&](int, const TModelPin* pin) {
        return pin == data1 || pin == data2 || pin == data3;
    };
    // Passing true lets a named pin count even when it is dynamic; the other three checks ignore
    // dynamic pins.
    return RunCheck(request, isData, true, lastDataChange, lastClockChange);
}

TDynDevModel::CheckResult TDynDevModel::CheckTimingAllInputs(
    TModelPin* clock, bool fallingEdge, int64_t lastActiveEdge, int64_t now,
    int64_t& lastDataChange, int64_t& lastClockChange, TModelPin* excluded1, TModelPin* excluded2,
    TModelPin* excluded3) {
    const CheckRequest request{clock, fallingEdge, !fallingEdge, lastActiveEdge, now, true};
    const auto isData = [&](int, const TModelPin* pin) {
        return pin->GetKind() == kDirectionInput && pin != excluded1 && pin != excluded2 &&
               pin != excluded3;
    };
    return RunCheck(request, isData, false, lastDataChange, lastClockChange);
}

// first and last are inclusive positions in the pin list, not pin numbers. The time references are
// updated even when the result is false, and activeEdge is overwritten on every call.
bool TDynDevModel::CheckTimingPinRange(TModelPin* clock, int first, int last,
                                       int64_t lastActiveEdge, int64_t now, bool& activeEdge,
                                       int64_t& lastDataChange, int64_t& lastClockChange) {
    constexpr int32_t kSkippedKind = 16;
    const CheckRequest request{clock, true, false, lastActiveEdge, now, false};
    const auto isData = [&](int i, const TModelPin* pin) {
        return i >= first && i <= last && pin->GetKind() != kSkippedKind;
    };
    const CheckResult result = RunCheck(request, isData, false, lastDataChange, lastClockChange);
    activeEdge = result.activeEdge;
    return result.setupFailed || result.holdFailed || result.maxFreqFailed;
}

TDynDevModel::CheckResult TDynDevModel::CheckTimingAllPins(TModelPin* clock, bool fallingEdge,
                                                           int64_t lastActiveEdge, int64_t now,
                                                           int64_t& lastDataChange,
                                                           int64_t& lastClockChange) {
    constexpr int32_t kSkippedKind = 16;
    // The final false turns the abort test off, so the hold test and the clock time update run
    // even in an aborted run.
    const CheckRequest request{clock, fallingEdge, !fallingEdge, lastActiveEdge, now, false};
    const auto isData = [&](int, const TModelPin* pin) { return pin->GetKind() != kSkippedKind; };
    return RunCheck(request, isData, false, lastDataChange, lastClockChange);
}

// Makes the present levels the reference for the next check: a pin at 1 with previous 0 counts as
// changed until this sets both to 1. After an abort the old levels stay, so the changes remain
// visible.
void TDynDevModel::LatchInputs() {
    if (DigitalAbortFlag) return;
    // The list's array and length held locally: the byte-wide stores below
    // would otherwise make every step read them again.
    const size_t count = std::min(static_cast<size_t>(std::max(GetPinCount(), 0)), m_pins.size());
    CBehPin* const* pins = m_pins.data();
    for (size_t i = 0; i < count; ++i) {
        if (TModelPin* pin = KernelPinOf(pins[i])) pin->previousInputLevel = pin->inputLevel;
    }
}
