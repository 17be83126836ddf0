/*
 * Carries a device model's results from its pins to the event queue. An evaluation reads input
 * levels and writes each pin's new level and strength; the propagate methods compare that pair
 * with the one last scheduled, and a difference is copied over, given a rise or fall delay and
 * queued. The propagate methods also store the document in m_pDoc, which ReportViolation later
 * reads to stop and resume the run. The global abort flag, set when the user declines to continue,
 * suppresses further reports and input latching.
 */
#include "digital/DigitalDevModel.h"

#include <algorithm>

#include "digital/DigitalRun.h"
#include "digital/PinEvent.h"
#include "digital/PinsValue.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "model/PartBase.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TDevModel, CDigitalModel, 0x80000000u)

namespace {

// A delay of exactly this many ticks still passes; the report starts above it.
constexpr int64_t kSuspiciousDelay = 1000000;

}  // namespace

// The qualified call makes plain that a derived class's override does not run from here; such a
// class must set its own defaults.
TDevModel::TDevModel() { TDevModel::SetDefaults(); }

void TDevModel::SetDefaults() {
    CDigitalModel::SetDefaults();
    // Set after the base defaults, so this class's value is the one that stays.
    m_baseClass = kBaseDevModel;
}

// ---- pin access -------------------------------------------------------------------------

int TDevModel::GetInputLevel(const TModelPin* pin) {
    return pin->isInverted != 0 ? Inverted(pin->inputLevel) : pin->inputLevel;
}

int TDevModel::GetInputLevelByName(const std::string& name) const {
    const TModelPin* pin = FindModelPin(name);
    return pin == nullptr ? -1 : GetInputLevel(pin);
}

void TDevModel::SetOutput(TModelPin* pin, int level, int strength) {
    // Only the new pair is written; nothing is queued until a propagate method runs.
    SetOutputLevel(pin, level);
    pin->newStrength = strength;
}

void TDevModel::SetOutputLevel(TModelPin* pin, int level) {
    pin->newLevel = pin->isInverted != 0 ? Inverted(level) : level;
}

void TDevModel::CountInputLevels(int& ones, int& zeros, int& others) const {
    ones = zeros = others = 0;
    for (const CBehPin* behPin : m_pins) {
        const TModelPin* pin = KernelPinOf(behPin);
        if (pin == nullptr || pin->IsOutput()) continue;
        // Levels are counted as they stand on the pin, without the inversion that GetInputLevel
        // applies.
        if (pin->inputLevel == 1) {
            ++ones;
        } else if (pin->inputLevel == 0) {
            ++zeros;
        } else {
            ++others;
        }
    }
}

int64_t TDevModel::ReadPinsNumber(const std::vector<TModelPin*>& pins) {
    if (pins.empty()) return -1;
    return SumPinLevels(pins, &TModelPin::driveLevel);
}

int32_t TDevModel::ReadPinsNumber32(const std::vector<TModelPin*>& pins) {
    // Levels 1, 0, 1 give 1 + 4 = 5. Unsigned arithmetic keeps the top weight defined, and beyond
    // 32 pins the weight has become zero, so further pins add nothing.
    uint32_t sum = 0, weight = 1;
    for (const TModelPin* pin : pins) {
        if (pin->scheduledLevel == -1) return -1;
        sum += static_cast<uint32_t>(pin->scheduledLevel) * weight;
        weight <<= 1;
    }
    return static_cast<int32_t>(sum);
}

void TDevModel::DrivePinsFromNumber(int64_t value, const std::vector<TModelPin*>& pins) {
    if (value == -1) {
        for (TModelPin* pin : pins) {
            pin->newLevel = -1;
            pin->newStrength = 3;
        }
        return;
    }
    if (value < 0) return;
    // Going down from the last pin, a pin is set when the remaining value is at least its weight,
    // which is then subtracted: 5 on three pins gives 1, 0, 1. A value too large for the list sets
    // every pin, as 9 on three pins leaves 5, then 3, and each step still finds enough.
    for (size_t i = pins.size(); i-- > 0;) {
        // Weights of 2^63 and above exceed any value.
        const bool set = i < 63 && (static_cast<uint64_t>(value) >> i) != 0;
        pins[i]->newLevel = set ? 1 : 0;
        pins[i]->newStrength = 3;
        if (set) value -= int64_t{1} << i;
    }
}

// ---- scheduling -------------------------------------------------------------------------

void TDevModel::PropagateOutputs(CCktDoc* doc) { PropagatePins(doc, false); }

// The abort flag is read once before the pass, so an abort raised by a delay report during it does
// not leave some pins latched and others not.
void TDevModel::LatchInputsThenPropagate(CCktDoc* doc) { PropagatePins(doc, !DigitalAbortFlag); }

// One pass serves a clocked model's two last steps: latching reads and
// writes only a pin's input pair, scheduling only its new and scheduled
// pairs, so no pin's scheduling sees another's latch.
[[gnu::always_inline]] inline void TDevModel::PropagatePins(CCktDoc* doc, bool latchInputs) {
    // A delay report raised further down finds its document through this member.
    m_pDoc = doc;
    const int count = GetPinCount();
    // The list's array held locally between changes, which alone can lead
    // to a message and so to anything.
    CBehPin* const* pins = m_pins.data();
    int inList = static_cast<int>(m_pins.size());
    for (int i = 0; i < count; ++i) {
        // The pin count and the length of the list are kept apart, so an index past the list
        // counts as a missing pin.
        TModelPin* pin = i < inList ? KernelPinOf(pins[i]) : nullptr;
        if (pin == nullptr) continue;
        // Latching comes before the test of the pin's kind, because input pins leave the loop body
        // there and would otherwise miss it.
        if (latchInputs) pin->previousInputLevel = pin->inputLevel;
        if (pin->GetKind() == kDirectionInput) continue;
        if (!ScheduleIfChanged(pin, i, doc)) continue;
        // Scheduling may have shown a message during which the list changed, so the array pointer
        // and length are taken again before the next pin.
        pins = m_pins.data();
        inList = static_cast<int>(m_pins.size());
    }
}

void TDevModel::PropagateOutput(TModelPin* pin, int index, CCktDoc* doc) {
    m_pDoc = doc;
    ScheduleIfChanged(pin, index, doc);
}

bool TDevModel::ScheduleIfChanged(TModelPin* pin, int index, CCktDoc* doc) {
    // The comparison is with the pair last scheduled, not the level now driven, so a change still
    // waiting in the queue is not queued twice.
    if (pin->newLevel == pin->scheduledLevel && pin->newStrength == pin->scheduledStrength) {
        return false;
    }
    pin->scheduledLevel = pin->newLevel;
    pin->scheduledStrength = pin->newStrength;
    // An enabled defect overrides what is sent out, but the new pair keeps what the model worked
    // out.
    if (m_defectsEnabled != 0 && pin->defectValue.valid != 0) {
        pin->scheduledLevel = static_cast<int8_t>(pin->defectValue.level);
        pin->scheduledStrength = pin->defectValue.strength;
    }
    ScheduleOutput(pin, index, doc);
    return true;
}

void TDevModel::ScheduleOutput(TModelPin* pin, int, CCktDoc* doc) {
    // Only the delay the change takes is worked out; both only when the
    // larger one is wanted.
    bool useRise = true, useFall = true;
    if (pin->scheduledLevel == 0) {
        useRise = false;
    } else if (pin->scheduledLevel == 1) {
        useFall = false;
    } else if (pin->scheduledLevel < 0) {
        // A change to unknown takes the delay of the direction it could be leaving in: rise from a
        // driven 0, fall from a driven 1. From an unknown drive level both stay wanted.
        if (pin->driveLevel == 0) useFall = false;
        if (pin->driveLevel == 1) useRise = false;
    }
    // The model's own pin: its owner is this model, whose document is at
    // hand, and the virtual way to both is not taken for every change.
    TModelPin::DelayContext context{};
    if (pin->m_owner == this) {
        const CCktDoc* own = GetDocument();
        context = {own != nullptr ? own : TModelPin::DocumentOf(this), this};
    } else {
        context = pin->OwnerContext();
    }
    const int64_t delay = pin->GetDelayTicks(context, useRise, useFall);
    if (delay > kSuspiciousDelay || delay < 0) {
        ReportViolation("(Suspicious time delay.  It is over 1,000,000.)");
    }
    // Without a document there is no time and no queue, so the change ends with the scheduled pair
    // already updated.
    if (doc == nullptr) return;
    pin->scheduledTime = doc->digitalTime + delay;
    doc->eventQueue.Schedule(pin, pin->scheduledLevel, pin->scheduledStrength, pin->scheduledTime);
}

// ---- violations ---------------------------------------------------------------------------

std::string TDevModel::DescribeDevice() const {
    // The text grows outward through the enclosing models, for example U3 (NAND2) within X1
    // (ADDER). The title is left out when the owner is missing or is itself a subcircuit part.
    std::string text = m_partName;
    CPartBase* part = GetOwnerPart();
    if (part != nullptr && !part->IsSubcircuitPart()) {
        text = m_partName + " (" + part->GetPartTitle() + ")";
    }
    for (const CBehavior* outer = m_parent; outer != nullptr; outer = outer->m_parent) {
        text += " within " + outer->m_partName + " (" + outer->GetModelName() + ")";
    }
    return text;
}

void TDevModel::ReportViolation(const std::string& what) {
    CCktDoc* doc = m_pDoc;
    // The mode is saved before the run is stopped, since ResumeDigitalRun needs it below. When the
    // run was already aborted, or the user answers No, the method returns early and the run stays
    // stopped.
    const int savedRunMode = doc != nullptr ? doc->digitalRunMode : 0;
    if (doc != nullptr) doc->digitalRunMode = kRunStopped;
    if (DigitalAbortFlag) return;
    const std::string text =
        what + " violation in device " + DescribeDevice() +
        ".\nSee Digital Simulation Options in the Simulation Menu for error reporting and "
        "processing options.\nContinue with Simulation?";
    // With alerts turned off the question is skipped and the run resumes; without a document there
    // is no such setting, so the question is asked.
    if (doc == nullptr || doc->alertViolations != 0) {
        if (ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No) {
            DigitalAbortFlag = true;
            return;
        }
    }
    if (doc == nullptr) return;
    ResumeDigitalRun(doc, savedRunMode);
    CPartBase* part = GetOwnerPart();
    // The part is selected only in a main circuit, not in a subcircuit's own document.
    if (part != nullptr && !doc->IsSubcircuitDocument()) doc->SelectOnly(part);
}
