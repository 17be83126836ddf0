#pragma once
// What the wiring needs of a simulation model and its pins. The behaviours
// and digital models implement these; the wires keep their model-pin lists
// through them and resolve digital values through the model's pin drive.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/LiveLink.h"
#include "platform/Archive.h"

class CWire;
class CPartBase;
class CDigitalPinDrive;

// Counts the changes of the model pins the wires list: a model pin going
// away, a wire's list of them changing, or a pin's own wires changing. A wire keeps what it learned
// about its pins for its resolution until this moves on.
inline std::atomic<uint64_t> ModelPinEpoch{1};
inline void ModelPinsChanged() { ModelPinEpoch.fetch_add(1, std::memory_order_relaxed); }

// A wire learns once, for a model's life, whether it is digital, a marker
// or a subcircuit model: those answers never change for one model.
class CModelLink {
public:
    virtual ~CModelLink() = default;
    // The model's pin drive when it is a digital model, else null.
    virtual CDigitalPinDrive* GetDigitalDrive() { return nullptr; }
    bool IsDigital() { return GetDigitalDrive() != nullptr; }
    virtual bool IsMarker() const { return false; }
    virtual bool IsDigitalSubcktModel() const { return false; }
    virtual CPartBase* GetOwnerPart() const { return nullptr; }
    // The reference name and title a wire dump shows.
    virtual std::string GetRefName() const { return {}; }
    virtual std::string GetTitle() const { return {}; }
    // Older wire records address model pins by group: pins per group and
    // the pin at an index of the model's pin array (null outside it).
    virtual int GetPinsPerGroup() const { return 0; }
    virtual class CModelPin* GetPinAt(int index) const { return nullptr; }

    // Set while the model stands on the circuit's evaluation list, so the
    // list takes it once without a search.
    bool evalListed = false;
};

// A simulation model pin as the wires see it. It lists the wires it is on
// and keeps a current wire; the wire lists the pin back. Stored pins name
// it in their class records, so a wire's file record refuses any other class.
class CModelPin {
    Z9_DECLARE_INTERFACE_RECORD(CModelPin)

public:
    CModelPin() = default;
    CModelPin(const CModelPin&) {}  // a copy is on no wire
    CModelPin& operator=(const CModelPin&) { return *this; }
    // Leaves every wire that still lists it.
    virtual ~CModelPin();

    virtual CModelLink* GetModel() const { return nullptr; }
    virtual std::string GetName() const { return {}; }
    // Domain 2: a digital pin; domain 1: an analog one.
    virtual bool IsDigital() const { return false; }
    virtual bool IsAnalog() const { return false; }
    // A pin of the digital kernel's own models (rather than a behaviour pin).
    virtual bool IsDigitalModelPin() const { return false; }
    // The index of the part's internal pin that stands for this pin when
    // the part's symbol has a matching pin, else -1.
    virtual int FindSymbolPinIndex(CPartBase* part) const { return -1; }
    virtual int GetPartPinIndex() const { return -1; }
    // Whether a record of the circuit file holds the pin, so that a wire
    // may name it there: a pin named only by a wire would belong to nobody
    // when the file is read.
    virtual bool IsStoredWithCircuit() const { return true; }

    // A digital model pin whose model exists and is not a marker.
    bool IsActiveDigital() const;
    // A digital model pin whose model is not a marker, or any digital-domain pin.
    bool CarriesDigital() const;

    bool IsOnWire(const CWire* wire) const;
    CWire* GetFirstWire() const;
    CWire* GetCurrentWire() const { return m_currentWire.Get(); }
    void SetCurrentWire(CWire* wire);
    // Lists the wire unless listed; no wire does nothing.
    void AddWire(CWire* wire);
    // Drops the wire from the list, and the current wire when it is that one.
    void RemoveWire(CWire* wire);
    // Leaves every listed wire that still holds it and empties the list.
    void DetachAllWires();
    // Puts the pin on exactly this wire, which becomes its current wire
    // (null: on none, and no current wire).
    void ConnectWire(CWire* wire);
    // True when the pin lists the wire or has it as its current wire.
    bool LinksBackTo(const CWire* wire) const;
    std::vector<CWire*> GetWires() const;

    const LifeToken& GetLifeToken() const { return m_life; }

private:
    // Where each listed wire stands in m_wires, once the list is long:
    // a model shared by many parts is on a wire of each, and the update
    // adds and drops every one of them.
    const std::unordered_map<const CWire*, size_t>& WirePositions() const;
    void CompactWires();

    // A dropped wire of a long list leaves an empty link in its place, so
    // the others keep their order without a shift.
    std::vector<LiveLink<CWire>> m_wires;
    mutable std::unordered_map<const CWire*, size_t> m_wirePositions;
    mutable bool m_wirePositionsCurrent = false;
    size_t m_droppedWires = 0;
    LiveLink<CWire> m_currentWire;
    LifeToken m_life;
};
