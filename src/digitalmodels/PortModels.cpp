/*
 * Turns the number of a circuit port into levels on its pins and back, and records the changes for
 * its trace. A stimulus enters through ApplyPortEvent, which sets pin levels and strength, lists
 * the touched wires and passes the change on. Evaluate goes by the port's direction: a driving
 * port queues its pins, a reading one gathers the wire levels into currentValue and records only a
 * difference. The first pin is the lowest bit, and -1 stands for an unknown number. portStrength
 * is shared by both directions: it holds the strength driven or the strongest one read.
 */
#include "digitalmodels/PortModels.h"

#include "digital/DigitalSignal.h"
#include "digital/PinEvent.h"
#include "digital/PortParts.h"
#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/Wire.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(TPortModel, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TInPortModel, TPortModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TOutPortModel, TPortModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TBiDirectModel, TPortModel, 0x80000000u)

namespace {

// The strength a driving port starts with at reset, and the one QueueDrivenPins falls back on when
// portStrength is not positive.
constexpr int32_t kStrong = 3;

// The wire a pin reads: its first, else its current one (both kept by the
// pin while its wires stay as they are).
CWire* ReadWireOf(TModelPin& pin) {
    CWire* first = nullptr;
    CWire* current = nullptr;
    pin.GetEventWires(first, current);
    return first != nullptr ? first : current;
}

}  // namespace

// ---- file ------------------------------------------------------------------------------------

void TPortModel::Serialize(Archive& ar) {
    // The base part comes first, and both branches must keep the same fields, order and version
    // limits. A file of version 50 holds only subcircuitPort of these three, so the other two keep
    // the values they had before reading.
    TDevModel::Serialize(ar);
    if (ar.IsStoring()) {
        if (FileVersionWritten >= 41) ar.WriteWord(subcircuitPort);
        if (FileVersionWritten >= 103) ar.WriteWord(secondFlag);
        if (FileVersionWritten >= 106) ar.WriteDWord(static_cast<uint32_t>(setValue));
        return;
    }
    if (FileVersionRead >= 41) subcircuitPort = static_cast<uint8_t>(ar.ReadWord() != 0);
    if (FileVersionRead >= 103) secondFlag = static_cast<uint8_t>(ar.ReadWord() != 0);
    if (FileVersionRead >= 106) setValue = static_cast<int32_t>(ar.ReadDWord());
}

std::string TPortModel::WriteEdifInstance(const std::string& prefix) {
    // A port that stands for a subcircuit's connection yields no instance text of its own.
    if (subcircuitPort != 0) return {};
    return TDevModel::WriteEdifInstance(prefix);
}

// ---- kinds ------------------------------------------------------------------------------------

TPort* TPortModel::GetPortPart() const {
    CPartBase* owner = GetOwnerPart();
    // The port found last is reused while the owner is the same object. A failed lookup is not
    // remembered, so it is tried again on the next call.
    if (owner != nullptr && owner == m_portOwnerSeen) return m_portSeen;
    TPort* port = PortPartOf(owner);
    if (port != nullptr) {
        m_portOwnerSeen = owner;
        m_portSeen = port;
    }
    return port;
}

bool TPortModel::IsInputPort() const {
    const TPort* part = GetPortPart();
    return part != nullptr && part->IsInput() != 0;
}

// This is not the plain opposite of IsInputPort: without a port part both are false.
bool TPortModel::IsOutputPort() const {
    const TPort* part = GetPortPart();
    return part != nullptr && part->IsInput() == 0;
}

// Null entries are left out, so a position in the result can be lower than the pin's index in the
// model. Each call builds a new list.
std::vector<TModelPin*> TPortModel::AllPins() const {
    std::vector<TModelPin*> pins;
    pins.reserve(m_pins.size());
    for (int i = 0; i < GetModelPinCount(); ++i)
        if (TModelPin* pin = GetModelPin(i)) pins.push_back(pin);
    return pins;
}

// ---- numbers ------------------------------------------------------------------------------------

void TPortModel::DrivePinsFromValue(int64_t value, int first, int last) {
    const int count = GetModelPinCount();
    if (last < first) return;
    const int span = last - first;
    if (value == -1 || (value < 0 && span < 63)) {
        // An unknown number leaves no pin at a made-up bit; below 64 bits
        // no negative number is a bit pattern.
        for (int k = first; k <= last && k < count; ++k)
            if (TModelPin* pin = GetModelPin(k)) pin->driveLevel = -1;
        return;
    }
    // A weight of 2^63 does not fit: the top pin of a 64-bit port reads the
    // sign bit instead.
    int64_t w = span >= 63 ? 0 : int64_t{1} << span;
    // The unsigned copy lets the widest ports shift bits out without dragging the sign along.
    uint64_t bits = static_cast<uint64_t>(value);
    for (int k = last; k >= first; --k) {
        if (k >= count) continue;
        TModelPin* pin = GetModelPin(k);
        const int bit = k - first;
        if (span >= 63) {
            // Bitwise for the widest ports, whose top bit is the sign.
            if (pin != nullptr)
                pin->driveLevel = bit < 64 ? static_cast<int>((bits >> bit) & 1) : 0;
            continue;
        }
        if (w <= 0) break;
        // Division by the weight gives this pin's bit, and the remainder goes on to the next lower
        // pin. For 5 at weight 4 that is 1, leaving 1.
        const int64_t b = value / w;
        if (pin != nullptr) pin->driveLevel = static_cast<int32_t>(b);
        value -= b * w;
        w /= 2;
    }
}

// Gathers the levels into a number, first pin lowest: levels 1, 0, 1 give 5. An empty list reads
// as unknown.
int64_t TPortModel::ReadPinsValue(const std::vector<TModelPin*>& pins) {
    if (pins.empty()) return -1;
    uint64_t sum = 0;
    int i = 0;
    for (TModelPin* pin : pins) {
        if (CWire* wire = ReadWireOf(*pin)) pin->inputLevel = wire->level;
        // An undriven or unknown bit makes the whole number unknown.
        if (pin->inputLevel != 0 && pin->inputLevel != 1) return -1;
        // Pins after the 64th must still be at 0 or 1 but add no bit, since a shift by 64 or more
        // is undefined.
        if (i < 64 && pin->inputLevel == 1) sum |= uint64_t{1} << i;
        ++i;
    }
    return static_cast<int64_t>(sum);
}

void TPortModel::ReadPins(int64_t& value, int32_t& strength) const {
    // ReadPinsValue stops taking the wires' levels at the first pin that is
    // not at 0 or 1; the strengths are those the pins already hold.
    const int count = GetModelPinCount();
    bool any = false, reading = true;
    uint64_t sum = 0;
    int i = 0;
    strength = 0;
    // Unknown is the result unless the loop gets through the pins without meeting a bad level. For
    // levels 1, -1, 1 the value stays -1 and the third pin's inputLevel is not refreshed, yet its
    // strength still counts.
    value = -1;
    for (int k = 0; k < count; ++k) {
        TModelPin* pin = GetModelPin(k);
        // A missing pin takes no bit position: i advances only for pins that were read.
        if (pin == nullptr) continue;
        any = true;
        if (reading) {
            if (CWire* wire = ReadWireOf(*pin)) pin->inputLevel = wire->level;
            if (pin->inputLevel != 0 && pin->inputLevel != 1) {
                reading = false;
            } else {
                if (i < 64 && pin->inputLevel == 1) sum |= uint64_t{1} << i;
                ++i;
            }
        }
        if (pin->inputStrength > strength) strength = pin->inputStrength;
    }
    if (any && reading) value = static_cast<int64_t>(sum);
}

// Uses the strengths the pins already hold and does not look at the wires, unlike
// GetMaxInputStrength. An empty list gives 0.
int32_t TPortModel::GetMaxPinStrength(const std::vector<TModelPin*>& pins) {
    int32_t strongest = 0;
    for (const TModelPin* pin : pins)
        if (pin->inputStrength > strongest) strongest = pin->inputStrength;
    return strongest;
}

int32_t TPortModel::GetMaxInputStrength() {
    int32_t strongest = 0;
    for (TModelPin* pin : AllPins()) {
        // Only inputs and bidirectional pins listen to a wire. Their stored strength is refreshed
        // from it before the comparison.
        if (pin->GetKind() != 0 && pin->GetKind() != 2) continue;
        if (CWire* wire = pin->GetFirstWire()) pin->inputStrength = wire->strength;
        if (pin->inputStrength > strongest) strongest = pin->inputStrength;
    }
    return strongest;
}

// Here end is not included, whereas DrivePinsFromValue includes its last pin. No wires are queued
// by this.
void TPortModel::SetPinsDriveStrength(int32_t strength, int first, int end) {
    for (int k = first; k < end; ++k)
        if (TModelPin* pin = GetModelPin(k)) pin->driveStrength = strength;
}

void TPortModel::QueueDrivenPins(CCktDoc* doc) {
    for (TModelPin* pin : AllPins()) {
        // A pin is skipped only when its level was already scheduled and is also what it reads. If
        // the wire shows something else, the pin is queued again even though its own level did not
        // move.
        if (pin->driveLevel == pin->scheduledLevel && pin->driveLevel == pin->inputLevel) continue;
        QueuePinWires(*pin, doc);
        pin->scheduledLevel = pin->driveLevel;
        // A port a stimulus set resistive or high-impedance keeps driving so.
        pin->driveStrength = portStrength > 0 ? portStrength : kStrong;
    }
}

void TPortModel::DriveWithStrength(int32_t strength, CCktDoc* doc) {
    // The strength is kept on the port as well, because QueueDrivenPins takes it from there on
    // later evaluations.
    portStrength = strength;
    for (TModelPin* pin : AllPins()) {
        if (pin->driveStrength == strength) continue;
        pin->driveStrength = strength;
        // A change of strength alone moves no level: its wires are listed
        // here, as a moved level lists them.
        QueuePinWires(*pin, doc);
    }
}

// ---- recording ----------------------------------------------------------------------------------

void TPortModel::RecordValue(CCktDoc* doc, int64_t value, int32_t strength, int32_t drives) {
    TPort* part = GetPortPart();
    // Ports inside a subcircuit document are not recorded, and neither is a model without a port
    // part.
    if (doc == nullptr || part == nullptr || doc->IsSubcircuitDocument()) return;
    doc->RecordPortValue(part->trace, value, part->assertLow, strength, drives);
}

void TPortModel::MarkBusTrace() {
    TPort* part = GetPortPart();
    // Only a port of several pins gets a number trace, and a mode already chosen is left as it is.
    if (part != nullptr && part->trace != nullptr && GetModelPinCount() > 1)
        part->trace->busMode = part->trace->busMode == 0 ? kTraceDecimal : part->trace->busMode;
}

bool TPortModel::ReadAndRecord(CCktDoc* doc, int32_t drives) {
    int64_t value = -1;
    int32_t strength = 0;
    ReadPins(value, strength);
    // A change of strength alone counts as a change. When both match the last reading, nothing is
    // recorded or redrawn and the result is false.
    if (value == currentValue && strength == portStrength) return false;
    currentValue = value;
    portStrength = strength;
    RecordValue(doc, value, strength, drives);
    if (TPort* part = GetPortPart()) part->InvalidateInView(1);
    return true;
}

// ---- evaluation
// -----------------------------------------------------------------------------------

void TPortModel::Evaluate(CCktDoc* doc, DrawContext*) { ReadAndRecord(doc, 0); }

void TPortModel::ApplyPortEvent(CPinEvent* event, CCktDoc* doc, DrawContext*) {
    setValue = event->portValue;
    // Levels are set before the strength, so the wires DriveWithStrength lists belong to pins that
    // already carry the new value.
    DrivePinsFromValue(setValue);
    // A stimulus may drive the port resistive or undriven: the pins drive
    // with the event's strength and the trace records it.
    DriveWithStrength(event->strength, doc);
    TPort* part = GetPortPart();
    // The pins are driven by now, so a port within a subcircuit still takes its value; only
    // recording, drawing and passing on are left out.
    if (part == nullptr || doc == nullptr || doc->IsSubcircuitDocument()) return;
    doc->RecordPortValue(part->trace, setValue, part->assertLow, portStrength, part->IsInput());
    // A driving port's symbol may show its state: it is drawn again too.
    if (part->IsOutputPort() != 0 || part->HasConditionalGraphics()) part->InvalidateInView(1);
    doc->PropagateInputChange(part);
}

void TInPortModel::Evaluate(CCktDoc* doc, DrawContext* dc) {
    const TPort* part = GetPortPart();
    // A port turned to reading is handled by the base class. Without a port part the model goes on
    // as a driving one.
    if (part != nullptr && part->IsInput() == 0) {
        TPortModel::Evaluate(doc, dc);
        return;
    }
    QueueDrivenPins(doc);
    MarkBusTrace();
}

void TInPortModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TPort* part = GetPortPart();
    // With doNotQueue set the stored state is kept and merely evaluated, and no reset values are
    // written.
    if (doNotQueue || part == nullptr) {
        Evaluate(doc, dc);
        return;
    }
    if (part->IsInput() == 0) {
        CDigitalModel::ResetState(doc, dc, false);
        return;
    }
    setValue = 0;
    portStrength = kStrong;
    // The port starts at number 0, which is level 1 on the pins of an assert-low port.
    const int level = part->assertLow != 0 ? 1 : 0;
    for (TModelPin* pin : AllPins()) {
        pin->SetKind(kDirectionOutput);
        // Driven, scheduled and new level are set together, so no difference between them is left
        // over from an earlier run. The wires are then listed explicitly.
        pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
        pin->driveStrength = pin->scheduledStrength = pin->newStrength = kStrong;
        QueuePinWires(*pin, doc);
    }
}

void TOutPortModel::Evaluate(CCktDoc* doc, DrawContext*) {
    int64_t value = -1;
    int32_t strength = 0;
    ReadPins(value, strength);
    if (value == currentValue && strength == portStrength) return;
    // The reading is stored before the tests below, so the model's value stays current even where
    // nothing is recorded or drawn.
    currentValue = value;
    portStrength = strength;
    TPort* part = GetPortPart();
    if (part == nullptr || part->GetDocument() == nullptr || part->IsSubcircuitPart()) return;
    if (part->trace != nullptr && doc != nullptr && !doc->IsSubcircuitDocument()) {
        doc->RecordPortValue(part->trace, value, part->assertLow, strength, 0);
        MarkBusTrace();
    }
    part->InvalidateInView(1);
}

void TBiDirectModel::Evaluate(CCktDoc* doc, DrawContext*) {
    MarkBusTrace();
    TPort* part = GetPortPart();
    // The part's present direction decides on each evaluation whether the port drives its pins or
    // reads them.
    if (part != nullptr && part->IsInput() != 0) {
        QueueDrivenPins(doc);
        return;
    }
    int64_t value = -1;
    // The strength goes straight into portStrength, so a change of strength alone is remembered
    // but, unlike in ReadAndRecord, neither recorded nor drawn.
    ReadPins(value, portStrength);
    if (value == currentValue) return;
    currentValue = value;
    RecordValue(doc, value, portStrength, part != nullptr ? part->isInput : 0);
    if (part != nullptr) part->InvalidateInView(1);
}

void TBiDirectModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TPort* part = GetPortPart();
    if (doNotQueue || part == nullptr) {
        Evaluate(doc, dc);
        return;
    }
    setValue = 0;
    const bool input = part->IsInput() != 0;
    // A driving port starts at a strong 0. A reading one starts unknown with strength 0, so it
    // does not hold the wires against other drivers.
    currentValue = input ? 0 : -1;
    portStrength = input ? kStrong : 0;
    int level = static_cast<int32_t>(currentValue);
    // The inversion applies to the pin level only; currentValue keeps the number as the port
    // states it.
    if (part->assertLow != 0) level = TDevModel::Inverted(level);
    for (TModelPin* pin : AllPins()) {
        pin->driveLevel = pin->scheduledLevel = pin->newLevel = level;
        pin->driveStrength = pin->scheduledStrength = pin->newStrength = input ? kStrong : 0;
        QueuePinWires(*pin, doc);
    }
}
