#include "digitalmodels/Gates.h"

#include "digitalmodels/DigitalModelPin.h"
#include "model/LogicRoutines.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TCombDevice, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TAnd, TCombDevice, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TOr, TCombDevice, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TXOr, TCombDevice, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TNor4, TCombDevice, 0x80000000u)

namespace {

struct InputCounts {
    int ones = 0;
    int zeros = 0;
    int others = 0;
    int Inputs() const { return ones + zeros + others; }
};

// "Y" in any case, as the search by name compares.
bool NamedY(const std::string& name) {
    return name.size() == 1 && (name[0] == 'Y' || name[0] == 'y');
}

// "Y" with the output's inversion and open collector applied to a level.
void DriveY(TModelPin* y, int level) {
    if (y->isInverted != 0) level = LogicNot(level);
    int strength = 3;
    if (level == 1 && y->isOpenCollector != 0) {
        level = -1;
        strength = 1;
    }
    y->newLevel = level;
    y->newStrength = strength;
}

}  // namespace

// Inlined into each gate's evaluation, which runs at every change of the
// gate's inputs: the call and the returned record would cost as much as the
// counting.
[[gnu::always_inline]] inline TCombDevice::GatePins TCombDevice::ReadGatePins() const {
    // The output is found by name only when the pin list's stamp moves, and
    // one pass counts the inputs.
    GatePins read;
    const uint64_t stamp = PinListStamp();
    if (stamp != m_yStamp) {
        m_yIndex = -1;
        for (size_t i = 0; i < m_pins.size(); ++i) {
            if (m_pins[i] != nullptr && NamedY(m_pins[i]->m_name)) {
                m_yIndex = static_cast<int>(i);
                break;
            }
        }
        m_yStamp = stamp;
    }
    CBehPin* const* pins = m_pins.data();
    const int count = static_cast<int>(m_pins.size());
    read.pinCount = count;
    if (m_yIndex >= 0) read.y = KernelPinOf(pins[m_yIndex]);
    // Counted without a branch per level: the levels follow no pattern.
    int driving = 0, counted = 0, ones = 0, zeros = 0;
    bool yDrives = false;
    for (int i = 0; i < count; ++i) {
        const TModelPin* pin = KernelPinOf(pins[i]);
        if (pin == nullptr) continue;
        const int32_t kind = pin->GetKind();
        if (kind != kDirectionInput) {
            ++driving;
            yDrives = yDrives || pin == read.y;
            if (kind == kDirectionOutput) continue;
        }
        const int level = pin->inputLevel;
        ++counted;
        ones += level == 1;
        zeros += level == 0;
    }
    read.ones = ones;
    read.zeros = zeros;
    read.others = counted - ones - zeros;
    if (driving == 1 && yDrives) read.soleOutput = m_yIndex;
    return read;
}

void TCombDevice::PropagateGate(const GatePins& read, CCktDoc* doc) {
    if (read.soleOutput >= 0) {
        PropagateOutput(read.y, read.soleOutput, doc);
    } else {
        PropagateOutputs(doc);
    }
}

// A gate without "Y" or without any input has nothing to compute and
// leaves its output as it was.

void TAnd::Evaluate(CCktDoc* doc, DrawContext*) {
    const GatePins n = ReadGatePins();
    TModelPin* y = n.y;
    if (y == nullptr || n.Inputs() == 0) return;
    int level = -1;
    if (n.zeros > 0) {
        level = 0;
    } else if (n.ones == n.pinCount - 1) {
        level = 1;
    }
    DriveY(y, level);
    PropagateGate(n, doc);
}

void TOr::Evaluate(CCktDoc* doc, DrawContext*) {
    const GatePins n = ReadGatePins();
    TModelPin* y = n.y;
    if (y == nullptr) {
        ShowMessage("Output pin of model for OR device should be named 'Y'");
        return;
    }
    if (n.Inputs() == 0) return;
    int level = -1;
    if (n.ones >= 1) {
        level = 1;
    } else if (n.zeros == n.pinCount - 1) {
        level = 0;
    }
    DriveY(y, level);
    PropagateGate(n, doc);
}

void TXOr::Evaluate(CCktDoc* doc, DrawContext*) {
    const GatePins n = ReadGatePins();
    TModelPin* y = n.y;
    if (y == nullptr) {
        ShowMessage("Output pin of model for XOR device should be named 'Y'");
        return;
    }
    if (n.Inputs() == 0) return;
    int level = 0;
    if (n.others > 0) {
        level = -1;
    } else if (n.ones == 1) {
        level = 1;
    }
    DriveY(y, level);
    PropagateGate(n, doc);
}

void TNor4::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* y = FindModelPin("Y");
    const TModelPin* inputs[] = {FindModelPin("A"), FindModelPin("B"), FindModelPin("C"),
                                 FindModelPin("D")};
    if (y == nullptr) return;
    for (const TModelPin* pin : inputs) {
        if (pin == nullptr) return;
    }
    const TModelPin* g = FindModelPin("G");
    const int strobe = g != nullptr ? g->inputLevel : 1;
    InputCounts n;
    CountInputLevels(n.ones, n.zeros, n.others);
    int level = 1;
    if (n.others > 0) {
        level = -1;
    } else if (strobe == 0) {
        level = 1;
    } else {
        for (const TModelPin* pin : inputs) {
            if (pin->inputLevel == 1) level = 0;
        }
    }
    y->newLevel = level;
    y->newStrength = 3;
    PropagateOutputs(doc);
}
