#pragma once
// One pin of a behavior: its name and the alias the model text uses, its
// number and position on the model, its analog or digital domain and
// digital direction, the device-defect settings, and the wires it is on.
// Behaviors hold counted references to their pins.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "behaviors/ModelClass.h"
#include "model/ModelPin.h"
#include "platform/Archive.h"

class CBehavior;
class CPins;
class CMiniPartPin;
class CPartBase;
class CWire;

enum PinDirection : int32_t {
    kDirectionInput = 0,
    kDirectionOutput = 1,
    kDirectionBidirectional = 2,
    kDirectionNone = 3,
};

// Moves on whenever a behaviour pin takes a name or a pin joins or leaves a
// behaviour's list, so what was found by pin name may be kept while it
// stands.
inline std::atomic<uint64_t> PinListsEpoch{1};
inline void PinListsChanged() { PinListsEpoch.fetch_add(1, std::memory_order_relaxed); }

// A pin's name, read as the string it is. Names are written in many
// places, so every assignment moves PinListsEpoch itself, and the string's
// in-place edits are hidden: a rename can only be an assignment.
class PinName : public std::string {
public:
    PinName() = default;
    // Explicit, so a choice between a name and a string is a string.
    explicit PinName(const std::string& name) : std::string(name) {}
    explicit PinName(std::string&& name) : std::string(std::move(name)) {}
    explicit PinName(const char* name) : std::string(name) {}
    PinName(const PinName&) = default;
    PinName(PinName&&) = default;
    ~PinName() = default;
    PinName& operator=(const PinName& name) { return Take(name); }
    PinName& operator=(PinName&& name) { return Take(std::move(name)); }
    PinName& operator=(const std::string& name) { return Take(name); }
    PinName& operator=(std::string&& name) { return Take(std::move(name)); }
    PinName& operator=(const char* name) { return Take(name); }

    const char& operator[](size_t i) const { return std::string::operator[](i); }
    const char& at(size_t i) const { return std::string::at(i); }
    const char& front() const { return std::string::front(); }
    const char& back() const { return std::string::back(); }
    const char* data() const { return std::string::data(); }
    const_iterator begin() const { return std::string::begin(); }
    const_iterator end() const { return std::string::end(); }
    const_reverse_iterator rbegin() const { return std::string::rbegin(); }
    const_reverse_iterator rend() const { return std::string::rend(); }

    void clear() = delete;
    void erase() = delete;
    void append() = delete;
    void assign() = delete;
    void insert() = delete;
    void replace() = delete;
    void push_back() = delete;
    void pop_back() = delete;
    void resize() = delete;
    void swap() = delete;
    void operator+=(const PinName&) = delete;

private:
    template <class Name>
    PinName& Take(Name&& name) {
        std::string::operator=(std::forward<Name>(name));
        PinListsChanged();
        return *this;
    }
};

class CBehPin : public Persistent, public CModelPin {
    Z9_DECLARE_SERIAL(CBehPin)

public:
    CBehPin() = default;
    // Name and alias are both the name.
    CBehPin(const std::string& name, int32_t number, int32_t parentId, int32_t position);
    // Every member but the count (0), the wires (none) and the two indexes
    // (-1).
    CBehPin(const CBehPin& other);
    CBehPin& operator=(const CBehPin&) = delete;
    ~CBehPin() override;

    void Serialize(Archive& ar) override;
    // The behavior whose pin list names a pin adopts it.
    bool HoldForLoad() override { return true; }
    // One line naming the pin's fields, for wire and model dumps.
    virtual std::string Dump() const;
    // Every member, owner and current wire included, but the count (0) and
    // the wire list (left alone).
    virtual void AssignFrom(const CBehPin& other);
    // A new pin of the same class copied from this one; count 0.
    virtual CBehPin* Clone() const;

    void AddRef() { ++m_refCount; }
    // The last reference deletes the pin.
    void Release();
    int32_t GetRefCount() const { return m_refCount; }

    bool IsAnalog() const override { return m_domain == kDomainAnalog; }
    bool IsDigital() const override { return m_domain == kDomainDigital; }
    CModelLink* GetModel() const override;
    std::string GetName() const override { return m_name; }
    // Only a model the file holds stores its pins.
    bool IsStoredWithCircuit() const override;

    // The owning part's model-pin record for this pin: the first with this
    // pin's position, else the first with its name (ignoring case); the
    // record learns its index. Null when none.
    CMiniPartPin* FindSymbolPin(CPartBase* part) const;
    // That record's index, -1 when none.
    int FindSymbolPinIndex(CPartBase* part) const override;

    // The digital value and delay words the display devices read; a plain
    // behaviour pin knows neither (-1, unknown).
    virtual int32_t ReadValueWord() const { return -1; }
    virtual int32_t ReadDelayWord() const { return -1; }
    // The level a symbol's conditional graphics test (a display's lit
    // segment).
    virtual int32_t ReadShownLevel() const { return ReadValueWord(); }
    // Output kinds the pin type of a digital pin depends on.
    virtual bool IsTriState() const { return false; }
    virtual bool IsOpenCollector() const { return false; }

    // The i-th listed wire still alive, null beyond the list.
    CWire* GetWire(int i) const;

    // TRUE when anything the user sees of the pin differs: name and alias
    // (case counts), position, active flag, group, direction, domain, the
    // defect flags and the fixed voltage.
    bool Differs(const CBehPin& other) const;
    // The pin of a "Pins" row; `rebuild` is set for an older row without
    // an alias.
    void FillFromRow(const CPins& row, bool& rebuild);

    int32_t m_refCount = 0;
    uint8_t m_defectOpen = 0;
    uint8_t m_defectGrounded = 0;
    uint8_t m_defectFixedVoltage = 0;
    uint8_t m_defectShorted = 0;
    uint8_t m_extraFlag = 0;
    uint8_t m_auxFlag = 0;
    double m_fixedVoltage = 0.0;
    int32_t m_mapIndex = -1;
    int32_t m_secondIndex = -1;
    int16_t m_busIndex = -1;
    int32_t m_id = -1;
    int32_t m_storeMark = 0;
    int32_t m_position = 0;
    int32_t m_parentId = 0;
    int32_t m_number = -1;
    int16_t m_active = 1;
    int16_t m_pinGroup = 0;
    int16_t m_domain = kDomainNotSet;
    uint8_t m_beginPair = 0;
    uint8_t m_endPair = 0;
    std::string m_alias;
    PinName m_name;
    // The digital kernel reads the direction and the owner of a pin at
    // every event, and the levels its pin class puts right after them: the
    // three start a cache line and share it with those levels. The name is
    // read only when a model looks its pins up again.
    alignas(64) int32_t m_direction = kDirectionNone;
    // Set by the digital kernel's own pin class and never copied: the
    // kernel asks it of every pin at every evaluation, beside the direction
    // it reads anyway, where the virtual IsDigitalModelPin costs a trip to
    // the far end of the pin.
    uint8_t m_kernelPin = 0;
    CBehavior* m_owner = nullptr;

private:
    void CopyFields(const CBehPin& other);
    void StoreFields(Archive& ar) const;
    void LoadFields(Archive& ar);
};
