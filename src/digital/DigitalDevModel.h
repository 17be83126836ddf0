#pragma once
// The base of the device models: pin access with inversion, pins read and
// driven as binary numbers, output scheduling with each pin's rise and fall
// delays, and the violation report the scheduler and the timing checks
// share.
#include <cstdint>
#include <string>
#include <vector>

#include "digital/DigitalModel.h"

class TDevModel : public CDigitalModel {
    Z9_DECLARE_SERIAL(TDevModel)
public:
    TDevModel();
    TDevModel(const TDevModel& other) = default;
    CElementInList* Clone() const override { return new TDevModel(*this); }

    void SetDefaults() override;

    // Three-valued inversion: 0 and 1 swap, unknown levels stay.
    static int Inverted(int level) { return level < 0 ? level : 1 - level; }

    // The pin's input level, inverted for an inverted pin.
    static int GetInputLevel(const TModelPin* pin);
    // The same for the pin of that name; a missing pin reads as unknown.
    int GetInputLevelByName(const std::string& name) const;
    // The pin's new level (inverted for an inverted pin) and strength.
    static void SetOutput(TModelPin* pin, int level, int strength);
    static void SetOutputLevel(TModelPin* pin, int level);
    // Over every pin that is not an output: input levels at 1, at 0, other.
    void CountInputLevels(int& ones, int& zeros, int& others) const;
    // The drive levels as a number, pin i weighing 2^i (64-bit weights);
    // -1 when a level is -1 or the list is empty.
    static int64_t ReadPinsNumber(const std::vector<TModelPin*>& pins);
    // The scheduled levels as a 32-bit number; -1 when a level is -1, 0 for
    // an empty list.
    static int32_t ReadPinsNumber32(const std::vector<TModelPin*>& pins);
    // New levels from the value's bits at strength 3, the last pin taking
    // the highest bit; -1 drives every pin unknown; another negative value
    // changes nothing.
    static void DrivePinsFromNumber(int64_t value, const std::vector<TModelPin*>& pins);

    // Queues every output whose new pair differs from the one last
    // scheduled; the last step of every evaluation.
    void PropagateOutputs(CCktDoc* doc);
    // The same for a model that knows the pin at that index is its only
    // one not of the input kind.
    void PropagateOutput(TModelPin* pin, int index, CCktDoc* doc);
    // Unless the run was aborted, every pin's previous input level takes its
    // input level; then the outputs are queued as PropagateOutputs does.
    void LatchInputsThenPropagate(CCktDoc* doc);
    void ScheduleOutput(TModelPin* pin, int index, CCktDoc* doc);
    // Stops the run, asks whether to go on when the circuit alerts on
    // violations, and selects the offending part.
    void ReportViolation(const std::string& what);

    virtual void CopyDevFrom(const TDevModel& other) { CopyDigitalFrom(other); }

    // The parameter rows: "CPD", "IIH", "IIL", "IOH", "IOL", "StaticI",
    // "CapIn", read back by exact name.
    void StoreParams(PartsDatabase& parts, const std::string& name) override;
    void RestoreParams(PartsDatabase& parts, const std::string& name) override;
    void LoadTypePins(PartsDatabase& parts) override;
    void LoadTypeDefaults(PartsDatabase& parts) override;
    void LoadClassDefaults(PartsDatabase& parts) override;

protected:
    // The parameters of the rows, by name; a row of no known name is passed
    // over.
    virtual void TakeParamRow(const std::string& name, const std::string& value);
    // Appends one row per parameter.
    virtual void WriteParamRows(PartsDatabase& parts, const std::string& name);
    // The [Name] of the digital model row of that class, empty when none.
    static std::string DefaultRowName(PartsDatabase& parts, int digitalClass);

    // Copies the new pair to the scheduled one and queues it when they
    // differ; true when it did.
    bool ScheduleIfChanged(TModelPin* pin, int index, CCktDoc* doc);
    // The device's name for messages: the reference name, its part's device
    // name, and each enclosing model.
    std::string DescribeDevice() const;

private:
    void PropagatePins(CCktDoc* doc, bool latchInputs);
};
