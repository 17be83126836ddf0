#pragma once
// A wire: one electrical net after the connectivity update. It lists the
// internal pins of the parts on the net and the simulation model pins the
// net joins, and carries the net's node number, name, analog value and,
// for digital simulation, its level and strength.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "digital/PinDrive.h"
#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "model/PinRef.h"
#include "model/WireValue.h"
#include "platform/Geometry.h"
#include "platform/Prefetch.h"

class CIntPin;
class CModelPin;
class CModelLink;
class CSegment;
class CVertex;
class CVertexArray;
class SchematicViewLink;

inline constexpr double kWireMaxStart = -2147483647.0;
inline constexpr double kWireMinStart = 2147483647.0;

class ArchiveError;

// Passes on a failure met while a wire or pin record was read or written,
// telling the user first unless a record inside it already did (a box of
// the repeating kind, which the user can silence).
[[noreturn]] void ReportWireRecordFailure(const ArchiveError& error);

// Asks the view to paint again what a segment's state drawing covers: the
// segment and its pen, in the colour of its wire's level.
void InvalidateSegmentState(SchematicViewLink& view, CCktDoc* doc, CSegment& segment);

class CWire : public CElementInList {
    Z9_DECLARE_SERIAL(CWire)
public:
    CWire() { Reset(); }
    explicit CWire(CCktDoc* doc) {
        Reset();
        m_pDoc = doc;
    }
    // Copies analog value, node number, strength, level, name and suffix;
    // the copy has no pins and is not user-named.
    CWire(const CWire& other);
    ~CWire() override;

    // Every connectivity update frees the circuit's wires and makes them
    // anew: freed ones are kept for the next.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    void Reset();
    CElementInList* Clone() const override { return new CWire(*this); }
    void Serialize(Archive& ar) override;
    // Older form: the old pin references, turned into model-pin links by
    // LinkOldModelPins.
    void ReadOld(Archive& ar) override;
    void WriteOld(Archive& ar) override { CElementInList::WriteOld(ar); }
    void LinkOldModelPins(const std::vector<CModelLink*>& models, CModelLink* ownModel);

    // Internal pins. Entries whose pin died read as null.
    int GetPinCount() const { return static_cast<int>(m_pins.size()); }
    CIntPin* GetPin(int i) const { return m_pins.at(static_cast<size_t>(i)).Get(); }
    void AddPin(CIntPin* pin);
    // For a pin the caller knows is not listed yet (it was on no wire):
    // skips the search that makes AddPin slow on a large net.
    void AppendNewPin(CIntPin* pin);
    void SetPinAt(int i, CIntPin* pin);
    void RemovePin(CIntPin* pin);
    void ForgetPin(CIntPin* pin) { RemoveEntry(pin); }
    void RemoveEntry(CIntPin* pin);
    bool HasPin(const CIntPin* pin) const;
    bool TouchesVertex(const CVertex* vertex) const;
    CVertex* FindUnvisitedPinVertex(const CVertexArray& visited) const;
    void DisconnectAll();
    void DetachModelPins();

    // Model pins.
    int GetModelPinCount() const { return static_cast<int>(m_modelPins.size()); }
    // Null for an entry whose model pin died.
    CModelPin* GetModelPin(int i) const { return m_modelPins.at(static_cast<size_t>(i)).Get(); }
    void AddModelPin(CModelPin* modelPin);
    void AddModelPinOneWay(CModelPin* modelPin);
    bool HasModelPin(const CModelPin* modelPin) const;
    void RemoveModelPin(CModelPin* modelPin);
    void DetachModelPin(CModelPin* modelPin) { RemoveModelPin(modelPin); }
    // Drops the entry without telling the model pin (it is going away).
    void ForgetModelPin(const CModelPin* modelPin);
    void DropFlaggedModelPins();

    // No model pin on the wire is analog and one is digital; the other way
    // round for all analog.
    bool IsAllDigital() const;
    bool IsAllAnalog() const;

    // Drawing: the segments of the drawn net again, in the colour of the
    // wire's level when wires are coloured by value.
    void Redraw(DrawContext* dc, CCktDoc* doc) override { DrawState(dc, doc); }
    void DrawState(DrawContext* dc, CCktDoc* doc);
    // What DrawState would draw, asked of the document's view to be painted
    // again instead: the wire's segments, each by its own area, so a level
    // that changes repaints the wire and not the sheet around it.
    void InvalidateState(SchematicViewLink& view, CCktDoc* doc);
    // Walks the drawn net from the vertex with a stack of its own, so a net
    // of any size draws; `visited` is shared between the start vertices.
    void DrawNetFrom(CVertex* vertex, std::unordered_set<const CVertex*>& visited, DrawContext* dc,
                     CCktDoc* doc);
    // The same walk, handing each segment of the net to `reach` once.
    void WalkNetFrom(CVertex* vertex, std::unordered_set<const CVertex*>& visited, CCktDoc* doc,
                     const std::function<void(CSegment&)>& reach);

    // Names.
    void SetName(const std::string& newName, bool updateLabels);
    void SetNameAndFlag(const std::string& newName, int32_t flag);
    CVertex* FindNearestNamedVertex(int32_t px, int32_t py) const;

    // The name a newly flooded wire should take.
    static std::string ChooseNetName(CWire* wire);
    // Dangling pins and pins of conflicting types, one line each.
    std::string GetWiringErrorText() const;
    // The "(net ...)" form of the wire for a subcircuit text.
    std::string WriteEdifNet(CModelLink* ownModel, const std::string& prefix);

    // Digital resolution, called by the digital kernel at every change.
    void ResolveValue(CCktDoc* doc);
    void PushValueToInputs(CCktDoc* doc);
    // The two above in one, for a wire on the change-of-state list.
    void ResolveAndPushToInputs(CCktDoc* doc);
    // Asks the memory, ahead of a resolution, for what it reads: stage 0
    // the wire's own fields, 1 its list of kernel pins, 2 the pins. Each
    // stage reads what the one before asked for.
    void PrefetchForResolve(int stage) const {
        if (stage == 0) {
            AskMemoryFor(&kernelFlag);
        } else if (stage == 1) {
            if (m_kernelPins.empty()) return;
            const char* first = reinterpret_cast<const char*>(m_kernelPins.data());
            const size_t bytes = m_kernelPins.size() * sizeof(KernelPin);
            for (size_t at = 0; at < bytes; at += 64) AskMemoryFor(first + at);
            AskMemoryFor(first + bytes - 1);
        } else {
            for (const KernelPin& pin : m_kernelPins) AskMemoryFor(pin.pairs);
        }
    }
    void PushValueToDrivers(CCktDoc* doc);
    std::string Dump(int dumpLevel) const;

    // Geometry over the drawn net.
    void GrowNetRect(CVertex* vertex, std::vector<CVertex*>& visited, CRect& rect) const;
    void GetBoundingRect(CRect& rect) const;
    bool IsInsideRect(const CRect& rect) const;
    bool NetInsideRect(CVertex* vertex, const CRect& rect) const;
    bool OverlapsRect(const CRect& rect) const;
    bool NetOverlapsRect(CVertex* vertex, const CRect& rect) const;
    void OffsetNet(CVertex* vertex, std::vector<CVertex*>& visited, int32_t dx, int32_t dy);

    const LifeToken& GetLifeToken() const { return m_life; }

private:
    // What the resolution learned of the model pins: usable when every pin
    // is a kernel pin whose drive gave its fields, until ModelPinEpoch moves.
    // A pin's kind and owner are read at a fixed distance from its drive
    // pair, the same for every pin of the wire, so a record holds four
    // words and two fit a cache line.
    struct KernelPin {
        int32_t* pairs;
        CBehavior* ownerThen;
        CModelLink* model;
        CDigitalModel* digital;  // the kernel model behind `model`
    };

public:
    // What a change of state reads and writes of the wire starts a cache
    // line: the flag that lists it, its state, and where its kernel pins are.
    alignas(64) uint8_t kernelFlag = 0;
    LogicLevel level = kLevelUndriven;
    DriveStrength strength = kStrengthNone;

private:
    bool m_kernelPinsUsable = false;
    // From a kernel pin's drive pair to its kind and its owner, in bytes.
    int16_t m_kindAt = 0;
    int16_t m_ownerAt = 0;
    uint64_t m_kernelPinsEpoch = 0;
    std::vector<KernelPin> m_kernelPins;

public:
    PinRefArray oldPinRefs;
    double analogValue = -99999.0;
    double secondValue = 0.0;
    double runningMax = kWireMaxStart;
    double runningMin = kWireMinStart;
    int16_t nodeNumber = -1;
    std::string name;
    int32_t userNamed = 0;
    std::string nameSuffix;

private:
    // The resolution itself; ResolveValue redraws when the level moved.
    void ResolveLevel(CCktDoc* doc);
    void StoreBody(Archive& ar);
    void LoadBody(Archive& ar);
    CVertex* VertexOfPin(const CIntPin* pin) const;
    std::vector<CVertex*> StartVertices() const;
    template <class Visit>
    void WalkDrawnNet(CVertex* vertex, std::vector<CVertex*>& visited, Visit& visit) const;

    bool KernelPinsReady();
    bool LearnKernelPins();
    CBehavior* OwnerOf(const KernelPin& pin) const {
        return *reinterpret_cast<CBehavior* const*>(reinterpret_cast<const char*>(pin.pairs) +
                                                    m_ownerAt);
    }
    int32_t KindOf(const KernelPin& pin) const {
        return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(pin.pairs) +
                                                 m_kindAt);
    }
    bool KernelOwnersHold() const;
    // The resolution from the kernel pins; false, with the wire untouched,
    // when a pin's owner changed since they were learned.
    bool ResolveFromKernelPins(CCktDoc* doc);
    // The same once a drive is known out of range, reported pin by pin.
    void ResolveOutOfRange(CCktDoc* doc);
    void PushToKernelPins(CCktDoc* doc);

    // Lists a model pin at the end of the model pin list.
    void ListModelPin(CModelPin* modelPin);
    // After a model pin left the list.
    void ModelPinListShrank() { m_modelPinIndexCurrent = false; }

    std::vector<LiveLink<CIntPin>> m_pins;
    std::vector<LiveLink<CModelPin>> m_modelPins;
    // The addresses of the listed model pins, once the list is long: on a
    // net of thousands of device pins, asking the list whether a pin is on
    // it at each pin added made the connectivity update quadratic. Made
    // again after a pin leaves.
    mutable std::unordered_set<const CModelPin*> m_modelPinIndex;
    mutable bool m_modelPinIndexCurrent = false;
    LifeToken m_life;
};
