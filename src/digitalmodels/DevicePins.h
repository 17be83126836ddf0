#pragma once
// What the device models share for finding their pins by name and for the
// three-valued levels and output states they write: missing pins reported
// once, one rule for AND and NOR, and the high, floating and open-collector
// states every bus-driving device writes the same way.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "digital/DevModel.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/ModelPin.h"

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
// Shows the message when a pin is missing; true when every pin is there.
bool PinsPresentOrReport(const std::vector<TModelPin*>& pins, const char* message);
// A group list joined for one presence check.
std::vector<TModelPin*> JoinPins(std::initializer_list<std::vector<TModelPin*>> groups);

// Three-valued AND: 0 when any level is 0, 1 when all are 1, else -1.
int LogicAnd3(const std::vector<int>& levels);
int LogicAnd3(const std::vector<TModelPin*>& pins);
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

// A device model without state: the pins decide every evaluation, the
// copy is the base's, and the circuit file holds the base's fields.
#define Z9_STATELESS_DEVICE(T)                                          \
    class T : public TDevModel {                                        \
        Z9_DECLARE_SERIAL(T)                                            \
    public:                                                             \
        CElementInList* Clone() const override { return new T(*this); } \
        void Evaluate(CCktDoc* doc, DrawContext* dc) override;          \
    };

// A clocked device model whose only state is the base's timing records
// and the levels its outputs drive.
#define Z9_CLOCKED_DEVICE(T)                                            \
    class T : public TDynDevModel {                                     \
        Z9_DECLARE_SERIAL(T)                                            \
    public:                                                             \
        CElementInList* Clone() const override { return new T(*this); } \
        void Evaluate(CCktDoc* doc, DrawContext* dc) override;          \
    };
