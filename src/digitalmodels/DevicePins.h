#pragma once
// What the device models share for finding their pins by name and for the
// three-valued levels and output states they write: missing pins reported
// once, one rule for AND and NOR, and the high, floating and open-collector
// states every bus-driving device writes the same way.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "digital/DigitalDevModel.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/DigitalModelPin.h"

// The text for a device that has no message of its own.
inline constexpr const char* kPinsNotDefined = "One or more pins are not defined.";

// The pins of those names, a null entry for each one the model lacks.
std::vector<TModelPin*> FindPins(const CDigitalModel& model,
                                 std::initializer_list<const char*> names);
// The pins a printf format with one number names, for first .. first+count-1.
std::vector<TModelPin*> NumberedPins(const CDigitalModel& model, const char* format, int first,
                                     int count);
// The pins the format names from first on, while the next one exists; no
// more than the model has pins.
std::vector<TModelPin*> PinsWhileFound(const CDigitalModel& model, const char* format, int first);
bool AnyPinMissing(const std::vector<TModelPin*>& pins);

// Groups of a model's pins found by name once and kept while the model's
// pin list stands (CDigitalModel::PinListStamp): evaluations that run
// thousands of times a second find nothing and allocate nothing. Each group
// is a list in the order of its names, a null entry for a pin the model
// lacks. A copy is empty: it belongs to the model it is copied into.
class BoundPins {
public:
    // The names of each group. A device keeps its own as data, so an
    // evaluation whose pins stand builds no list to hand over.
    using Layout = std::vector<std::vector<const char*>>;
    BoundPins() = default;
    BoundPins(const BoundPins&) {}
    BoundPins& operator=(const BoundPins&) {
        m_stamp = 0;
        m_groups.clear();
        m_firstIncomplete = 0;
        return *this;
    }

    // The groups are the same names at every call for one model.
    void Bind(const CDigitalModel& model, const Layout& groups) {
        const uint64_t stamp = model.PinListStamp();
        if (stamp != m_stamp) Rebind(model, stamp, groups);
    }
    // Bind, then CompleteOrReport over all the groups.
    bool BindOrReport(const CDigitalModel& model, const Layout& groups, const char* message) {
        Bind(model, groups);
        return CompleteOrReport(groups.size(), message);
    }
    // True when the first `count` groups have every pin; else the message.
    bool CompleteOrReport(size_t count, const char* message) const {
        return m_firstIncomplete >= count || Report(message);
    }
    const std::vector<TModelPin*>& operator[](size_t group) const { return m_groups[group]; }
    // True when the group has every pin.
    bool Complete(size_t group) const { return !AnyPinMissing(m_groups[group]); }

private:
    void Rebind(const CDigitalModel& model, uint64_t stamp, const Layout& groups);
    static bool Report(const char* message);

    uint64_t m_stamp = 0;
    std::vector<std::vector<TModelPin*>> m_groups;
    size_t m_firstIncomplete = 0;
};
// Shows the message when a pin is missing; true when every pin is there.
bool PinsPresentOrReport(const std::vector<TModelPin*>& pins, const char* message);
// A group list joined for one presence check.
std::vector<TModelPin*> JoinPins(std::initializer_list<std::vector<TModelPin*>> groups);

// Three-valued AND: 0 when any level is 0, 1 when all are 1, else -1.
int LogicAnd3(const std::vector<int>& levels);
int LogicAnd3(const std::vector<TModelPin*>& pins);
int LogicAnd3(std::initializer_list<int> levels);
// Three-valued NOR of two terms: 0 when either is 1, else -1 when either is
// not 0, else 1.
int LogicNor2(int a, int b);

// True when some pin that is not an output receives neither 0 nor 1.
bool AnyInputUnknown(const TDevModel& model);
// The received levels as a number, pin i weighing 2^i; -1 when any level is
// neither 0 nor 1, so an undriven pin never counts as a digit.
int64_t KnownNumber(const std::vector<TModelPin*>& pins);

void DriveRaw(TModelPin* pin, int level, int strength);
// A disabled three-state output: level -1, high impedance.
void FloatOutput(TModelPin* pin);
// Level 1 at strength 3, or at high impedance for an open-collector pin
// when the rule applies: its high level then floats.
void DriveHigh(TModelPin* pin, bool openCollectorRule);
void DriveAllHigh(const std::vector<TModelPin*>& pins, bool openCollectorRule);
void DriveAll(const std::vector<TModelPin*>& pins, int level, int strength);

// A group read as a number after taking its wires' state; -1 when any
// level is neither 0 nor 1. Operands and selects read this way never take
// an undriven pin's level for a digit.
int64_t ReadKnownValue(const std::vector<TModelPin*>& pins);

#define Z9_DEVICE_MEMBERS(T)                                        \
    Z9_DECLARE_SERIAL(T)                                            \
public:                                                             \
    CElementInList* Clone() const override { return new T(*this); } \
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;

// A device model without state: the pins decide every evaluation, the
// copy is the base's, and the circuit file holds the base's fields.
#define Z9_STATELESS_DEVICE(T)   \
    class T : public TDevModel { \
        Z9_DEVICE_MEMBERS(T)     \
    };

// A clocked device model whose only state is the base's timing records
// and the levels its outputs drive.
#define Z9_CLOCKED_DEVICE(T)        \
    class T : public TDynDevModel { \
        Z9_DEVICE_MEMBERS(T)        \
    };

// The same, keeping its pins bound by name in m_bound.
#define Z9_BOUND_CLOCKED_DEVICE(T)  \
    class T : public TDynDevModel { \
        Z9_DEVICE_MEMBERS(T)        \
    private:                        \
        BoundPins m_bound;          \
    };
