#pragma once
// The models behind the port parts: a number driven onto the pins or read
// from them, the port's strength, and the recording of each change into
// the port's trace. The clock and the switch models derive from the same
// base.
#include <cstdint>
#include <vector>

#include "digital/DigitalDevModel.h"

class TPort;

class TPortModel : public TDevModel {
    Z9_DECLARE_SERIAL(TPortModel)
public:
    TPortModel() { SetTypeId(165); }
    TPortModel(const TPortModel& other) = default;
    CElementInList* Clone() const override { return new TPortModel(*this); }

    // The device layout, then the subcircuit-port flag (from version 41),
    // the second flag (from 103) and the set value's low 32 bits (from 106).
    void Serialize(Archive& ar) override;
    std::string WriteEdifInstance(const std::string& prefix) override;
    std::string WriteEdifCell() const override { return {}; }
    std::string WriteEdifInstanceLine() override { return {}; }

    bool IsPortModel() const override { return true; }
    bool IsInterfacePort() const override { return subcircuitPort != 0; }
    // The owner part's direction; false without a part.
    bool IsInputPort() const override;
    // There is an owner part and it watches the circuit.
    bool IsOutputPort() const override;

    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    // Takes a due port event's value, drives the pins from it, records it
    // and lets the change spread.
    void ApplyPortEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) override;

    // The owner part when it is a port part.
    TPort* GetPortPart() const;
    std::vector<TModelPin*> AllPins() const;

    // ---- numbers and pins ----
    // Drive levels of pins `first`..`last` from the value, the highest pin
    // first; -1 drives each of them unknown. Strengths stay.
    void DrivePinsFromValue(int64_t value, int first, int last);
    void DrivePinsFromValue(int64_t value) { DrivePinsFromValue(value, 0, GetModelPinCount() - 1); }
    // Each pin first takes its wire's state; -1 for an empty list or when a
    // pin is not at 0 or 1.
    static int64_t ReadPinsValue(const std::vector<TModelPin*>& pins);
    static int32_t GetMaxPinStrength(const std::vector<TModelPin*>& pins);
    // Over the pins of kind 0 and 2, each taking its first wire's strength.
    int32_t GetMaxInputStrength();
    void SetPinsDriveStrength(int32_t strength, int first, int end);

    // Puts the pins whose drive moved on from what was last scheduled or
    // read on the change-of-state list, strong.
    void QueueDrivenPins(CCktDoc* doc);
    // The port's strength and every pin's drive strength; the wires of a
    // pin whose strength moved go on the change-of-state list.
    void DriveWithStrength(int32_t strength, CCktDoc* doc);

    // ---- fields ----
    int64_t currentValue = -1;
    int64_t setValue = -1;
    int32_t portStrength = 0;
    uint8_t subcircuitPort = 0;
    uint8_t secondFlag = 1;

protected:
    // Reads the pins and stores, records and shows a change; `drives` is
    // the input flag of the record. True when the value or strength moved.
    bool ReadAndRecord(CCktDoc* doc, int32_t drives);
    // Records into the owner port's trace, unless the part lives in a
    // subcircuit document.
    void RecordValue(CCktDoc* doc, int64_t value, int32_t strength, int32_t drives);
    void MarkBusTrace();
    // What ReadPinsValue and GetMaxPinStrength answer over AllPins, in one
    // pass over the pins and without building the list: each evaluation of
    // a watching port reads them.
    void ReadPins(int64_t& value, int32_t& strength) const;

private:
    // The owner part last found to be a port part: the owner is looked up
    // at every evaluation, and asking its type each time cost more than the
    // evaluation itself. Only a port part is kept, so a part asked while it
    // is being made is asked again.
    mutable const CPartBase* m_portOwnerSeen = nullptr;
    mutable TPort* m_portSeen = nullptr;
};

class TInPortModel : public TPortModel {
    Z9_DECLARE_SERIAL(TInPortModel)
public:
    TInPortModel() {
        SetTypeId(15);
        subcircuitPort = 1;
    }
    TInPortModel(const TInPortModel& other) = default;
    CElementInList* Clone() const override { return new TInPortModel(*this); }
    bool IsInputPort() const override { return true; }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    // The Reset command keeps the driven value; a reset that queues drives
    // 0 (1 when the port is inverted).
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
};

class TOutPortModel : public TPortModel {
    Z9_DECLARE_SERIAL(TOutPortModel)
public:
    TOutPortModel() {
        SetTypeId(16);
        subcircuitPort = 1;
    }
    TOutPortModel(const TOutPortModel& other) = default;
    CElementInList* Clone() const override { return new TOutPortModel(*this); }
    bool IsOutputPort() const override { return true; }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TBiDirectModel : public TPortModel {
    Z9_DECLARE_SERIAL(TBiDirectModel)
public:
    TBiDirectModel() { SetTypeId(105); }
    TBiDirectModel(const TBiDirectModel& other) = default;
    CElementInList* Clone() const override { return new TBiDirectModel(*this); }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
};
