#pragma once
// What every clocked storage model shares: when its outputs are forced
// unknown (an unknown clock, or a violation the circuit wants shown), the
// set-reset step of the asynchronous controls, and the setup and hold
// decision for each bit of a register that checks all its data at once.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "digital/DynDevModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/LogicRoutines.h"

class CCktDoc;

// The first of those names the model has, or null.
TModelPin* FirstPinOf(const CDigitalModel& model, std::initializer_list<const char*> names);

// An unknown clock or a shown violation makes the outputs unknown, but
// never at the reset instant: the first evaluation after a reset sees the
// clock's initial unknown and must keep the reset values.
bool ForcedUnknown(const TDynDevModel& model, const CCktDoc& doc, const TModelPin* clock,
                   bool violation);
// The same with the clock's wire level given.
bool ForcedUnknownLevel(const TDynDevModel& model, const CCktDoc& doc, int clockLevel,
                        bool violation);
// The user stopped the run at a violation's question: the model then
// changes nothing, so its outputs keep what they showed.
bool StoppedAtViolation();
bool AnyViolation(const TDynDevModel::CheckResult& check, bool countFrequency);

// Set-reset on q from its scheduled pair, as the asynchronous controls of
// a flip-flop act on every evaluation; q's new pair takes the result.
void SetResetStep(TModelPin* q, int set, int reset);
// Complement of q's new level at strength 3.
void DriveComplement(TModelPin* qBar, const TModelPin* q);
// Both controls active leave Q' high beside Q at the held strength;
// otherwise Q' follows Q.
void ComplementAfterControls(const TModelPin* q, TModelPin* qBar, int set, int reset);

// The clocked step of a negative-edge JK flip-flop whose controls are both
// inactive; several flip-flops may share the model's timing records. False
// when the user stopped the run at a violation.
bool ClockJKOnFallingEdge(TDynDevModel& model, const CCktDoc& doc, TModelPin* clock, TModelPin* j,
                          TModelPin* k, TModelPin* q);

// A three-state output of a stored bit by its enable: unknown drives
// unknown, 0 floats, 1 drives the bit (complemented on an inverted pin).
void DriveByEnable(TModelPin* q, int enable, int bit);

// Per-bit setup and hold of a register: each bit remembers when its own
// data last changed, so a change on one bit does not spoil the others. The
// times are kept for as many bits as the model has, whatever that count.
class BitTiming {
public:
    void Reset(size_t bits) { m_dataChange.assign(bits, kBeforeReset); }
    struct Window {
        int64_t setupTicks = 0;
        int64_t holdTicks = 0;
        bool clockCounts = true;  // a clock change counts as a change for hold
    };
    // Records a change of d and tells whether the bit violates setup or
    // hold by the global flags of the check just made.
    bool Violation(size_t bit, const TModelPin* d, const TModelPin* clock,
                   const TDynDevModel::CheckResult& check, const Window& window,
                   int64_t lastActiveEdge, int64_t now);

private:
    static constexpr int64_t kBeforeReset = -4000;
    std::vector<int64_t> m_dataChange;
};
