#pragma once
// The simulation model of a digital part: the object the event-driven
// logic simulator resets, evaluates and feeds with events. Its pins are
// TModelPin objects; its model class field holds the part's digital type
// id. Device models, ports and the clock derive from it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/Behavior.h"
#include "digital/PinDrive.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/Value.h"
#include "platform/Prefetch.h"

class CCktDoc;
class CDigModelPinSet;
class CPinEvent;
class PartsDatabase;
class DrawContext;
class TModelPin;
class TDigitalSignal;

// Base class codes: the [digital Class] looked up for class defaults.
enum DigitalBaseClass : uint8_t {
    kBaseDigitalModel = 0,
    kBaseDevModel = 1,
    kBaseDynDevModel = 2,
};

class CDigitalModel : public CBehavior, public CDigitalPinDrive {
    Z9_DECLARE_SERIAL(CDigitalModel)
public:
    // What every evaluation and applied event reads and writes of the model
    // stands first, on the line of the pin list that closes the behavior.
    int32_t evaluationCount = 0;
    int32_t outputChangeCount = 0;
    bool useDeviceDelays = true;
    bool useDeviceInitialConditions = false;

protected:
    uint8_t m_baseClass = kBaseDigitalModel;

private:
    // The pin list as PinListStamp last saw it (see m_pinsSeen).
    mutable uint64_t m_pinListStamp = 0;
    // PinListsEpoch when m_pinsSeen was last found to hold: while it stands
    // no pin anywhere has been renamed and no pin list has changed.
    mutable uint64_t m_pinListsEpochSeen = 0;

    struct PinCacheEntry {
        std::string asked;
        TModelPin* pin;  // null: the model had no such pin
        uint64_t stamp;  // the pin list's when it was found
    };
    // The keys (a hash of each asked name, in the order of the entries) are
    // scanned instead of the entries' names.
    mutable std::vector<PinCacheEntry> m_pinCache;
    mutable std::vector<uint64_t> m_pinCacheKeys;
    // The pin list as PinListStamp last saw it: each pin and its name.
    struct PinSeen {
        const CBehPin* pin;
        std::string name;
    };
    mutable std::vector<PinSeen> m_pinsSeen;
    uint64_t RenewPinListStamp() const;

public:
    CDigitalModel();
    // Every field but the 32-bit number of the options block and the two
    // counts, which start at 0; the pins are cloned.
    CDigitalModel(const CDigitalModel& other);
    CDigitalModel& operator=(const CDigitalModel&) = delete;
    ~CDigitalModel() override;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CDigitalModel(*this); }

    // --- kinds ---------------------------------------------------------------------
    bool IsDigitalModel() const override { return true; }
    bool IsAnalogModel() const override { return false; }
    // Final: a model's own pins take it as their digital owner without
    // asking.
    CDigitalPinDrive* GetDigitalDrive() final { return this; }
    CDigitalModel* GetDigitalModel() final { return this; }
    ModelGroup GetModelGroup() const override { return static_cast<ModelGroup>(4); }
    int GetTypeId() const { return m_modelClass; }
    void SetTypeId(int id) { m_modelClass = static_cast<ModelClass>(id); }
    virtual bool IsPortModel() const { return false; }
    // A port model ticked "Use As Subcircuit Port": in the circuit's
    // subcircuit text it stands for pins of the subcircuit, not for an
    // inner instance.
    virtual bool IsInterfacePort() const { return false; }
    virtual bool IsInputPort() const { return false; }
    virtual bool IsOutputPort() const { return false; }
    virtual bool HasTimingChecks() const { return false; }
    uint8_t GetBaseClassCode() const { return m_baseClass; }
    // The forced output values and "Use Faults" behind the circuit's
    // password (its dialog lives with the model dialogs).
    void EditDefects() override;

    // --- pins ------------------------------------------------------------------------
    int GetModelPinCount() const { return GetPinCount(); }
    // Null for an empty slot or a pin that is not a digital model pin.
    TModelPin* GetModelPin(int i) const {
        if (i < 0 || i >= static_cast<int>(m_pins.size())) return nullptr;
        return KernelPinOf(m_pins[static_cast<size_t>(i)]);
    }
    // The pin as a digital model pin; null for none or another kind of pin.
    static TModelPin* KernelPinOf(CBehPin* pin) {
        return pin != nullptr && pin->m_kernelPin != 0 ? static_cast<TModelPin*>(pin) : nullptr;
    }
    static const TModelPin* KernelPinOf(const CBehPin* pin) {
        return pin != nullptr && pin->m_kernelPin != 0 ? static_cast<const TModelPin*>(pin)
                                                       : nullptr;
    }
    // The pin of that name, without regard to case; null when none. The
    // answer is cached until the pin list changes.
    TModelPin* FindModelPin(std::string_view name) const { return FindModelPin(name, 0); }
    // The same for one of a batch of look-ups, with the PinListStamp taken
    // just before the batch. Either answer is exactly a search's.
    TModelPin* FindModelPin(std::string_view name, uint64_t stamp) const;
    // A number that stays the same while the pin list holds the same pins
    // under the same names, and differs from every number any model gave
    // before once a pin is added, removed, replaced or renamed. Pins found
    // by name under one number are still the ones a search would find.
    uint64_t PinListStamp() const {
        if (m_pinListStamp != 0 &&
            m_pinListsEpochSeen == PinListsEpoch.load(std::memory_order_relaxed))
            return m_pinListStamp;
        return RenewPinListStamp();
    }
    // Pin i takes the i-th pin name of the model's type; nothing for an
    // unregistered type.
    void DefaultPinNames();
    // Replaces the pins with one new pin per pin name of the type; nothing
    // for an unregistered type.
    void BuildPinsFromTypeTable();
    // Adds a new pin of that name and kind at the end (tests and builders).
    TModelPin* AddModelPin(const std::string& name, int32_t kind);

    // --- simulation -------------------------------------------------------------------
    // The wires' side: GetPinDrive hands the pin's drive pair to its wire,
    // SetPinInput takes the wire's pair and reports a change at a pin that
    // is not an output, SetPinInputQuiet takes it silently.
    // Final: the wires read and write the pins' fields directly in their
    // place (GetPinFields).
    void GetPinDrive(CModelPin* pin, int& level, int& strength) final;
    void SetPinInput(CModelPin* pin, int level, int strength, bool& changed) final;
    void SetPinInputQuiet(CModelPin* pin, int level, int strength) final;
    bool GetPinFields(CModelPin* pin, PinFields& fields) final;

    virtual void Evaluate(CCktDoc* doc, DrawContext* dc) {}
    // Asks the memory, ahead of an evaluation, for what it reads first:
    // stage 0 the pin list, 1 its array, 2 the pins' kinds and levels.
    // Each stage reads what the one before asked for.
    void PrefetchForEvaluation(int stage) const {
        if (stage == 0) {
            // The class record the call goes through; the pin list with the
            // counts and stamps after it, which may cross into a second
            // line; and the first fields a device class adds, where most
            // keep what every evaluation reads.
            const char* added = reinterpret_cast<const char*>(this) + sizeof(CDigitalModel);
            AskMemoryFor(this);
            AskMemoryFor(&m_pins);
            AskMemoryFor(&m_pinListsEpochSeen);
            AskMemoryFor(added);
            AskMemoryFor(added + 32);
        } else if (stage == 1) {
            AskMemoryFor(m_pins.data());
        } else {
            // One line of each pin holds all an evaluation reads of it. The
            // pin is not read to learn its class: that read would wait for
            // the very line asked for. Only the first few pins are asked
            // for: the requests of a window of wide devices would overrun
            // what the memory can have under way and stall the asking, and
            // a wide device's long evaluation hides the rest.
            constexpr size_t kPinsAsked = 8;
            const size_t asked = std::min(m_pins.size(), kPinsAsked);
            for (size_t i = 0; i < asked; ++i) {
                if (const CBehPin* pin = m_pins[i]) AskMemoryFor(&pin->m_direction);
            }
        }
    }
    void EvaluateNow(CCktDoc* doc, DrawContext* dc) { Evaluate(doc, dc); }
    // Sets every pin to the circuit's initial state (or the pin's own
    // initial or defect value) and, unless told not to, puts the driven
    // pins' wires on the change-of-state list.
    virtual void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue);
    // A due pin event: the pin's drive takes the event's pair, its wires go
    // on the change-of-state list and the output change count goes up. An
    // event without a pin evaluates the model.
    virtual void ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc);
    // A due port event; the port models take the value.
    virtual void ApplyPortEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) {}
    // Removes every queued event of the model's pins.
    virtual void CancelEvents();

    // --- settings ---------------------------------------------------------------------------
    virtual void SetDefaults();
    virtual void SetLibrary(const std::string& name) { libraryName = name; }
    virtual void SetSetup(const std::string& text) {}
    virtual void SetHold(const std::string& text) {}
    virtual void SetMaxFreq(const std::string& text) {}
    virtual void SetCapIn(const std::string& text) { capIn.Parse(text.c_str()); }
    virtual void SetCPD(const std::string& text) { cpd.Parse(text.c_str()); }
    virtual void SetStaticI(const std::string& text) { staticI.Parse(text.c_str()); }
    virtual void SetIoh(const std::string& text) { ioh.Parse(text.c_str()); }
    virtual void SetIol(const std::string& text) { iol.Parse(text.c_str()); }
    virtual void SetIih(const std::string& text) { iih.Parse(text.c_str()); }
    virtual void SetIil(const std::string& text) { iil.Parse(text.c_str()); }
    // The behavior part, both flags, the seven values, the text, the stored
    // numbers, the library class and name and the base class code.
    virtual void CopyDigitalFrom(const CDigitalModel& other);
    void CopyFrom(const CBehavior& other) override;
    using CBehavior::CopyFrom;

    // True for the CMOS families; a name no rule knows is reported and
    // counts as TTL.
    static bool IsCmosLibrary(const std::string& library);

    // --- property editing (digitalmodels/ModelGeneralDialog.cpp) ----------------------------
    // The "General" dialog on a copy, the run held meanwhile; on OK the
    // model takes the copy's settings and the part its designator.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    // Properties beyond the General dialog's (a clocked model's triggering).
    virtual bool HasMoreProperties() const { return false; }
    virtual void EditMoreProperties(CCktDoc* doc, CPartBase* part) {}
    // Takes an edited copy back, each class through its own copy.
    virtual void TakeEditedCopy(const CDigitalModel& copy) { CopyFrom(copy); }

    // --- the parts database (DigitalModelStore.cpp) -------------------------------------------
    // From the SimModels row of that id or name (or the row the recordset
    // stands on), with its parameter and pin rows; false after the message
    // when there is no row or reading it failed.
    bool RestoreDB(PartsDatabase& parts, int32_t id, bool onRow);
    bool RestoreDB(PartsDatabase& parts, const std::string& name, bool onRow);
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override {
        return RestoreDB(parts, id, onRow);
    }
    bool RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) override {
        return RestoreDB(parts, name, onRow);
    }
    // The pins of the [DigitalModelPins] rows of that model name: a row
    // whose position a pin holds updates it (keeping its name), the others
    // become new pins at their positions; a position that is negative,
    // taken or out of range is reported and its pin put last. Database
    // failures are thrown.
    void RestorePinsByName(PartsDatabase& parts, const std::string& name);
    // 1 stored, 0 refused or failed, -1 when the table could not be opened;
    // the row, pins and parameter rows are one transaction.
    int16_t StoreModel(PartsDatabase& parts, int mode);
    bool StoreDB(PartsDatabase& parts, int mode) override { return StoreModel(parts, mode) == 1; }
    // The pin rows of the model's name; database failures are thrown.
    void StorePins(PartsDatabase& parts);
    // Replaces the model's [Model Properties] rows; the device bases write
    // theirs after the rows of the name are gone.
    virtual void StoreParams(PartsDatabase& parts, const std::string& name);
    virtual void RestoreParams(PartsDatabase& parts, const std::string& name) {}
    // The pins and the parameters of the type's default row, and the
    // parameters of the base class's row; nothing here.
    virtual void LoadTypePins(PartsDatabase& parts) {}
    virtual void LoadTypeDefaults(PartsDatabase& parts) {}
    virtual void LoadClassDefaults(PartsDatabase& parts) {}

    // --- EDIF text ------------------------------------------------------------------------------
    virtual std::string WriteEdifCell() const;
    virtual std::string WriteEdifInstanceLine();
    virtual std::string WriteEdifInstance(const std::string& prefix);
    virtual std::string WriteEdifProperties() const;

    // --- circuit checks (src/digital/CircuitChecks.cpp) -----------------------------------
    // The mean input capacitance on the nets the model drives.
    virtual double AvgLoadCap() const;
    // Quiescent, AC and total power at 5 V over `ticks` of simulated time.
    virtual void Power(double& quiescent, double& ac, double& total, int64_t ticks) const;
    // Adds the input currents of the other digital pins on the pin's net.
    virtual void LoadCurrents(const TModelPin& pin, double& sink, double& source) const;
    virtual void PinCurrents(const TModelPin& pin, double& low, double& high) const;
    // True when an output cannot drive its loads; asks whether to go on.
    virtual bool FanOutCheck();
    // Queue re-priming: a clock restarts, a subcircuit re-queues its inner
    // circuit, ports and clocks evaluate at once.
    virtual bool RestartClock(CCktDoc* doc) { return false; }
    virtual bool RequeueInnerOutputs(CCktDoc* doc) { return false; }
    virtual bool EvaluatesOnRequeue() const { return false; }

    // The trace the model records its values into, or none.
    TDigitalSignal* trace = nullptr;
    // 0 static power only, 1 static and dynamic, other values none.
    int32_t powerMode = 0;
    std::string technologyName;

    // Fields, in their declaration order (the flags and counts stand
    // first).
    CValue capIn, cpd, staticI, iih, iil, ioh, iol;
    int32_t storedNumber = 0;  // stored, never copied
    std::string storedText;
    uint8_t storedByte = 0;
    uint8_t copiedByte = 0;  // copied, never stored
    int32_t storedWord = -1;
    int32_t libraryClass = 0;
    std::string libraryName;

protected:
    // The owner part's name, else the reference name.
    std::string PartOrReferenceName() const;
    // Drive pair of a reset pin: the option's or the pin's own value.
    void ResetPin(TModelPin& pin, CCktDoc* doc, bool doNotQueue, int optionLevel,
                  int optionStrength, bool randomPerPin);
    void QueuePinWires(TModelPin& pin, CCktDoc* doc) const;
    // "(property <name> <text>)" and a line end, for a set value.
    static void AppendEdifValue(std::string& text, const char* name, const CValue& value);

private:
    void StoreFields(Archive& ar);
    void LoadFields(Archive& ar);
};

// The level and strength a reset gives a pin for the circuit's initial-state
// option (0 strong low, 1 resistive high, 2 weak unknowns, 3 random, 4 the
// circuit's custom value); option 3 leaves the choice to the pin.
void InitialStateOfOption(int option, const CCktDoc* doc, int& level, int& strength);
