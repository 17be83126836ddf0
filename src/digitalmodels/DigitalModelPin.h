#pragma once
// One pin of a digital model: the behavior pin with what the event-driven
// simulator keeps per pin. The pin's kind is the behavior pin's direction
// (0 input, 1 output, 2 bidirectional or three-state, 3 unspecified; other
// stored codes such as 16 pass through). A model evaluation writes the new
// pair, the scheduler copies it to the scheduled pair and queues it, a due
// event copies it to the drive pair, and the wire hands its state to the
// input pair.
#include <cstdint>
#include <string>

#include "behaviors/BehPin.h"
#include "digital/PinEvent.h"
#include "model/Value.h"
#include "model/WireValue.h"
#include "platform/Prefetch.h"
#include "platform/RecycledBlocks.h"

class CCktDoc;
class CDigModelPinSet;
class CDigitalModel;

enum DigitalDelayMode : int32_t {
    kDelayMinimum = 0,
    kDelayTypical = 1,
    kDelayMaximum = 2,
    kDelayCustom = 3,
};

// Aligned to a cache line so the fields an event touches (direction, owner,
// levels, queue links) always fall on the same few lines of the pin. A
// circuit reads and frees tens of thousands of them: from the heap each one
// is an aligned allocation, slow to find and scattered over small pages.
class alignas(64) TModelPin : public CBehPin {
    Z9_DECLARE_SERIAL(TModelPin)
public:
    Z9_RECYCLED_ALLOCATION(TModelPin)
    TModelPin();
    TModelPin(const std::string& name, int32_t position);
    // The behavior pin's copy (no wires, count 0), then every field here,
    // the simulation state included.
    TModelPin(const TModelPin& other);
    TModelPin& operator=(const TModelPin&) = delete;
    // Takes its queued events off the circuit's queue.
    ~TModelPin() override;
    // Takes the pin's queued events off the circuit's queue.
    void ForgetQueuedEvents();

    void Serialize(Archive& ar) override;
    CBehPin* Clone() const override { return new TModelPin(*this); }
    // The behavior pin's fields, then, from a digital model pin, the fields
    // the copy constructor copies.
    void AssignFrom(const CBehPin& other) override;

    bool IsDigitalModelPin() const final { return true; }
    // What the placed part's display queries read: the level last put on
    // the queue and the time of that change.
    int32_t ReadValueWord() const override { return scheduledLevel; }
    // An input queues nothing: it shows the level it receives.
    int32_t ReadShownLevel() const override {
        return GetKind() == kDirectionInput ? inputLevel : scheduledLevel;
    }
    int32_t ReadDelayWord() const override;
    bool IsTriState() const override { return isTriState != 0; }
    bool IsOpenCollector() const override { return isOpenCollector != 0; }
    // True when the pin has an owning model that is not a marker.
    bool HasLiveOwner() const;
    CDigitalModel* GetDigitalOwner() const;

    int32_t GetKind() const { return m_direction; }
    void SetKind(int32_t kind) { m_direction = kind; }
    bool IsOutput() const { return m_direction == kDirectionOutput; }

    // The effective delays in ticks of 0.1 ns by the pin's or the circuit's
    // delay mode, worked out in 64 bits.
    int64_t GetTplhTicks() const;
    int64_t GetTphlTicks() const;
    // What the delays depend on besides the pin: its owner's document (else
    // its owner part's) and its digital owner. A model scheduling its own
    // pins knows both and works them out once for every change.
    struct DelayContext {
        const CCktDoc* doc;
        const CDigitalModel* model;
    };
    static CCktDoc* DocumentOf(const CBehavior* owner);
    DelayContext OwnerContext() const;
    int64_t GetTplhTicks(const DelayContext& context) const;
    int64_t GetTphlTicks(const DelayContext& context) const;
    // The rise delay, the fall delay, or the larger of both when both are
    // wanted, with the mode worked out once.
    int64_t GetDelayTicks(DelayContext context, bool rise, bool fall) const;
    // The delay text of the pin's own mode; "x" when unset.
    std::string GetTplhText() const;
    std::string GetTphlText() const;

    // The [DigitalModelPins] form: the recordset is in Edit or AddNew; the
    // row is written. [number] holds the pin's number, which for a digital
    // pin is its position in the model.
    void StoreDB(CDigModelPinSet& rs, const std::string& modelName) const;
    // From the row the recordset stands on; the alias takes the name, a
    // delay of "-1" is unset.
    void RestoreDB(const CDigModelPinSet& rs);
    // The row's fields but the name.
    void TakeRowKeepingName(const CDigModelPinSet& rs);

    // Sets all six typical, minimum and maximum delays unset but the two
    // typical ones, which take these texts (tests and model builders).
    void SetTypicalDelays(const std::string& tplh, const std::string& tphl);

    // What the kernel reads and writes at every evaluation fills the rest
    // of the line of the kind and owner, so an evaluation reads one line of
    // each pin: the drive, input, scheduled and new pairs, the inversion and
    // the input level a clocked model compares with.
    int32_t driveLevel = -1;
    int32_t driveStrength = 1;
    int32_t inputLevel = -1;
    int32_t inputStrength = 1;
    int32_t scheduledLevel = -1;
    int32_t scheduledStrength = 1;
    int32_t newLevel = -1;
    int32_t newStrength = 1;
    int32_t isInverted = 0;
    int32_t isOpenCollector = 0;
    int32_t delayMode = kDelayTypical;
    int32_t previousInputLevel = -1;

    // What a scheduled change reads fills the next line: the time, the
    // queue links and the delays last worked out.
    // 64-bit like the event times it copies.
    int64_t scheduledTime = -1;
    // The pin's events on the circuit's queue.
    PinEventLink eventLink;

private:
    // The delays in ticks as last worked out, kept while ValueTimingEpoch
    // stands and the document, mode and mode's source are the same: the
    // delay values lie far out in the pin, and an output asks for a delay
    // at every change. Unset (epoch 0) for ticks past 32 bits.
    mutable uint64_t m_delayEpoch = 0;
    mutable const CCktDoc* m_delayDoc = nullptr;
    mutable int32_t m_delayMode = 0;
    mutable int32_t m_delayRise = 0;
    mutable int32_t m_delayFall = 0;
    mutable bool m_delayPinDecides = false;

public:
    // The first live wire the pin lists and its current wire, which a due
    // event puts on the change-of-state list. Kept while ModelPinEpoch
    // stands: every change of a pin's wires or a wire's death moves it.
    void GetEventWires(CWire*& first, CWire*& current) {
        const uint64_t epoch = ModelPinEpoch.load(std::memory_order_relaxed);
        if (m_eventWiresEpoch != epoch) RenewEventCache(epoch);
        first = m_eventFirstWire;
        current = m_eventCurrentWire;
    }
    // The owner when it is itself the digital model the pin belongs to (as
    // nearly always), known without asking it; else null, and
    // GetDigitalOwner answers. Kept with the wires: a model that goes away
    // moves ModelPinEpoch, so another object made in its place is asked.
    CBehavior* GetOwnerModel() {
        const uint64_t epoch = ModelPinEpoch.load(std::memory_order_relaxed);
        if (m_eventWiresEpoch != epoch) RenewEventCache(epoch);
        return m_owner == m_eventOwnerModel ? m_eventOwnerModel : nullptr;
    }

    // Asks the memory for what applying a due event to the pin reads.
    void PrefetchForEvent() const {
        AskMemoryFor(&driveLevel);
        AskMemoryFor(&eventLink);
        AskMemoryFor(&m_eventWiresEpoch);
    }

private:
    void RenewEventCache(uint64_t epoch);
    uint64_t m_eventWiresEpoch = 0;
    CWire* m_eventFirstWire = nullptr;
    CWire* m_eventCurrentWire = nullptr;
    CBehavior* m_eventOwnerModel = nullptr;

public:
    int32_t isTriState = 0;
    int32_t isDynamic = 0;
    std::string nodeName;
    std::string portNodeName;
    int32_t nodeIndex = -1;
    int32_t portIndex = -1;
    CWireValue defectValue;
    CValue customTplh;
    CValue customTphl;
    CValue actualTplh;
    CValue actualTphl;
    CWireValue initialValue;
    CValue tplhMin, tplhTyp, tplhMax;
    CValue tphlMin, tphlTyp, tphlMax;

private:
    struct DelaySet {
        const CValue* min;
        const CValue* typ;
        const CValue* max;
        const CValue* pinCustom;
        const CValue* circuitCustom;
    };
    static int64_t DelayTicks(const DelaySet& set, int32_t mode, bool pinDecides);
    // The mode the delays follow and whether the pin's own values decide.
    int32_t EffectiveDelayMode(const DelayContext& context, bool& pinDecides) const;
    // Works both delays out again when what they depend on moved.
    void RenewDelays(const DelayContext& context, int32_t mode, bool pinDecides) const;
    bool DelaysHold(const DelayContext& context, int32_t mode, bool pinDecides) const {
        return m_delayEpoch == ValueTimingEpoch.load(std::memory_order_relaxed) &&
               m_delayDoc == context.doc && m_delayMode == mode && m_delayPinDecides == pinDecides;
    }
    void CopyPinFields(const TModelPin& other);
    void StoreFields(Archive& ar);
    void LoadFields(Archive& ar);
};
