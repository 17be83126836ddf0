/*
 * Models one electrical net of a circuit: it joins the internal pins of parts on the schematic
 * side to the model pins of the simulation side. For digital simulation it takes the level and
 * strength its model pins drive, lets the strongest win, and pushes the result back to the pins'
 * inputs, queueing the models whose input changed. Two roads do this: a fast one over cached pin
 * addresses, valid while the model pin epoch and the pin owners stand, and a slower one pin by
 * pin. The rest finds the drawn vertices belonging to the net for bounds and moves, and stores and
 * loads the wire across file versions, including old pin references that are linked after loading.
 */
#include "model/Wire.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "digital/PinDrive.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/ModelPin.h"
#include "model/PartBase.h"
#include "model/SchematicViewLink.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "platform/FileVersion.h"
#include "platform/RecycledBlocks.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CWire, CElementInList, 0x80000003u)

CWire::CWire(const CWire& other) : CElementInList(other) {
    // Reset comes first because it would wipe the values copied below. The pin lists are not
    // copied, so the copy starts connected to nothing; the running extremes, the second value and
    // the user-named flag keep their reset state.
    Reset();
    analogValue = other.analogValue;
    nodeNumber = other.nodeNumber;
    strength = other.strength;
    level = other.level;
    name = other.name;
    nameSuffix = other.nameSuffix;
}

CWire::~CWire() { DisconnectAll(); }

void* CWire::operator new(std::size_t size) { return RecycledBlocks<CWire>::Allocate(size); }

void CWire::operator delete(void* memory, std::size_t size) {
    RecycledBlocks<CWire>::Free(memory, size);
}

// Leaves the name, both pin lists and the kernel pin cache as they are. It also zeroes the
// reference count, so references counted before the call are forgotten.
void CWire::Reset() {
    analogValue = -99999.0;
    nodeNumber = -1;
    strength = kStrengthNone;
    level = kLevelUndriven;
    nameSuffix.clear();
    m_refCount = 0;
    kernelFlag = 0;
    secondValue = 0.0;
    runningMax = kWireMaxStart;
    runningMin = kWireMinStart;
    userNamed = 0;
}

// ---- internal pins ------------------------------------------------------------

void CWire::AddPin(CIntPin* pin) {
    if (pin == nullptr) return;
    // A pin already listed is not listed twice, but its link to this wire is still set again
    // below.
    if (!HasPin(pin)) m_pins.emplace_back(pin);
    pin->SetWire(this);
    kernelFlag = 0;
}

// Skips the search for a duplicate that AddPin makes, so the caller must know that the pin is not
// listed yet.
void CWire::AppendNewPin(CIntPin* pin) {
    if (pin == nullptr) return;
    m_pins.emplace_back(pin);
    pin->SetWire(this);
    kernelFlag = 0;
}

void CWire::SetPinAt(int i, CIntPin* pin) {
    if (i < 0) return;
    // Growing leaves empty entries in between: index 4 on a list of 2 gives 5 entries, with 2 and
    // 3 empty. That is why the loops over the pins test each entry for null.
    if (static_cast<size_t>(i) >= m_pins.size()) m_pins.resize(static_cast<size_t>(i) + 1);
    m_pins[static_cast<size_t>(i)] = pin;
    if (pin != nullptr) pin->SetWire(this);
}

// Compares the stored address without asking whether the pin still lives, and removes duplicates
// in the same pass. The pin's own link stays; RemovePin clears that.
void CWire::RemoveEntry(CIntPin* pin) {
    std::erase_if(m_pins, [pin](const LiveLink<CIntPin>& entry) { return entry.Raw() == pin; });
}

void CWire::RemovePin(CIntPin* pin) {
    RemoveEntry(pin);
    // The link is cleared whether or not the pin was listed here, so pass a pin that belongs to
    // this wire.
    if (pin != nullptr) pin->SetWire(nullptr);
}

bool CWire::HasPin(const CIntPin* pin) const {
    return std::any_of(m_pins.begin(), m_pins.end(),
                       [pin](const LiveLink<CIntPin>& entry) { return entry.Is(pin); });
}

// Goes from the internal pin to its part, to the external pin that shows it, to the vertex where
// that stands. Null as soon as one of these steps is missing.
CVertex* CWire::VertexOfPin(const CIntPin* pin) const {
    if (pin == nullptr || pin->GetPart() == nullptr) return nullptr;
    CExtPin* ext = pin->GetPart()->GetExtPin(pin->extPinIndex);
    return ext != nullptr ? ext->GetVertex() : nullptr;
}

bool CWire::TouchesVertex(const CVertex* vertex) const {
    for (const auto& entry : m_pins) {
        const CIntPin* pin = entry.Get();
        if (pin == nullptr) continue;
        if (pin->GetPart() == nullptr) return false;
        if (VertexOfPin(pin) == vertex) return true;
    }
    return false;
}

CVertex* CWire::FindUnvisitedPinVertex(const CVertexArray& visited) const {
    if (m_pDoc == nullptr) return nullptr;
    for (const auto& entry : m_pins) {
        CVertex* vertex = VertexOfPin(entry.Get());
        // IsVisited compares positions, so a vertex lying on a place already met counts as visited
        // even when it is another object.
        if (vertex != nullptr && !vertex->IsVisited(visited)) return vertex;
    }
    return nullptr;
}

void CWire::DisconnectAll() {
    // The pins are not visited: a pin's link to this wire reads as no wire
    // once the wire's life ends, which saves a sweep over every pin of the
    // circuit when an update drops all its wires.
    m_pins.clear();
    DetachModelPins();
}

// Unlike the internal pins, model pins are told one by one, since a pin may list this wire or hold
// it as its current wire.
void CWire::DetachModelPins() {
    std::vector<LiveLink<CModelPin>> pins;
    // The list is taken out before the loop, so that whatever RemoveWire or SetCurrentWire does to
    // this wire's list cannot disturb the iteration.
    pins.swap(m_modelPins);
    ModelPinListShrank();
    ModelPinsChanged();
    for (const auto& entry : pins) {
        CModelPin* modelPin = entry.Get();
        if (modelPin == nullptr) continue;
        if (modelPin->IsOnWire(this)) {
            modelPin->RemoveWire(this);
        } else if (modelPin->GetCurrentWire() == this) {
            modelPin->SetCurrentWire(nullptr);
        }
    }
    // The list keeps its room: at each update the same pins come back.
    pins.clear();
    // The emptied vector goes back for its capacity alone. If an entry was listed meanwhile, the
    // swap would throw it away with the old vector, hence the test.
    if (m_modelPins.empty()) m_modelPins.swap(pins);
}

// ---- model pins ---------------------------------------------------------------

namespace {
// A list this long is asked through its index.
constexpr size_t kIndexedModelPins = 32;
}  // namespace

// Short lists are scanned. From 32 entries on, a set of addresses turns away pins that are not
// listed without a scan; a hit still goes through the scan below, which checks that the entry
// means this living pin.
bool CWire::HasModelPin(const CModelPin* modelPin) const {
    if (m_modelPins.size() >= kIndexedModelPins) {
        // The set is built when first needed and rebuilt after it went stale; while it is current,
        // ListModelPin keeps it up to date.
        if (!m_modelPinIndexCurrent) {
            m_modelPinIndex.clear();
            for (const auto& entry : m_modelPins) m_modelPinIndex.insert(entry.Raw());
            m_modelPinIndexCurrent = true;
        }
        // An address found only names a candidate: a pin that died may have
        // left its address to a new one.
        if (m_modelPinIndex.count(modelPin) == 0) return false;
    }
    return std::any_of(m_modelPins.begin(), m_modelPins.end(),
                       [modelPin](const LiveLink<CModelPin>& e) { return e.Is(modelPin); });
}

// Makes no duplicate check and does not announce the change: callers ask HasModelPin first where
// it matters, and call ModelPinsChanged afterwards so that the cached kernel pins are learned
// again.
void CWire::ListModelPin(CModelPin* modelPin) {
    m_modelPins.emplace_back(modelPin);
    // A stale set is left alone, since HasModelPin rebuilds it whole from the list.
    if (m_modelPinIndexCurrent) m_modelPinIndex.insert(modelPin);
}

// Changes this side of the link alone; the pin is not told about the wire.
void CWire::AddModelPinOneWay(CModelPin* modelPin) {
    if (modelPin == nullptr || HasModelPin(modelPin)) return;
    ListModelPin(modelPin);
    ModelPinsChanged();
}

void CWire::AddModelPin(CModelPin* modelPin) {
    if (modelPin == nullptr) return;
    AddModelPinOneWay(modelPin);
    // The wire has listed the pin by now, so a call back from AddWire would end at HasModelPin.
    // Asking IsOnWire keeps a pin that already knows the wire from being given it twice.
    if (!modelPin->IsOnWire(this)) modelPin->AddWire(this);
}

// The one-way counterpart of RemoveModelPin: the pin's own record of the wire stays. Entries are
// matched by address, so an entry whose pin has died can be removed as well.
void CWire::ForgetModelPin(const CModelPin* modelPin) {
    std::erase_if(m_modelPins,
                  [modelPin](const LiveLink<CModelPin>& e) { return e.Raw() == modelPin; });
    ModelPinListShrank();
    ModelPinsChanged();
}

void CWire::RemoveModelPin(CModelPin* modelPin) {
    const auto before = m_modelPins.size();
    ForgetModelPin(modelPin);
    // The pin gives up the wire once per entry erased here. With 5 entries of which 2 name the
    // pin, 3 remain and RemoveWire runs twice; a pin that was not listed is left untouched.
    for (auto n = before - m_modelPins.size(); n > 0 && modelPin != nullptr; --n) {
        modelPin->RemoveWire(this);
    }
}

void CWire::DropFlaggedModelPins() {
    // Collected first because RemoveModelPin erases from the list being walked. A pin collected
    // twice does no harm: the second removal finds no entry and does not call RemoveWire.
    std::vector<CModelPin*> flagged;
    for (const auto& entry : m_modelPins) {
        CModelPin* modelPin = entry.Get();
        if (modelPin != nullptr && modelPin->GetModel() != nullptr &&
            modelPin->GetModel()->IsDigitalSubcktModel()) {
            flagged.push_back(modelPin);
        }
    }
    for (CModelPin* modelPin : flagged) RemoveModelPin(modelPin);
}

// ---- names --------------------------------------------------------------------

void CWire::SetName(const std::string& newName, bool updateLabels) {
    name = newName;
    for (const auto& entry : m_pins) {
        CIntPin* pin = entry.Get();
        if (pin == nullptr) continue;
        // The name is kept in the pins as well as in the wire, so both have to change together.
        pin->nodeName = newName;
        if (!updateLabels || pin->GetPart() == nullptr) continue;
        CExtPin* ext = pin->GetPart()->GetExtPin(pin->extPinIndex);
        if (ext != nullptr && ext->GetNameLabel() != nullptr) ext->GetNameLabel()->SetText(newName);
    }
}

// Labels are not touched here, and the flag goes to the pins alone; the wire's own userNamed stays
// as it was.
void CWire::SetNameAndFlag(const std::string& newName, int32_t flag) {
    name = newName;
    for (auto it = m_pins.rbegin(); it != m_pins.rend(); ++it) {
        if (CIntPin* pin = it->Get()) {
            pin->nodeName = newName;
            pin->userNamed = flag;
        }
    }
}

CVertex* CWire::FindNearestNamedVertex(int32_t px, int32_t py) const {
    if (m_pDoc == nullptr) return nullptr;
    CVertex* best = nullptr;
    int64_t bestDistance = 0;
    for (CElementInList* element : m_pDoc->GetVertices()) {
        auto* vertex = static_cast<CVertex*>(element);
        // Vertices are matched by the name they carry, not by a link to this wire. One without
        // segments is passed over.
        if (vertex == nullptr || vertex->name != name || vertex->GetSegmentCount() == 0) continue;
        const int64_t dx = vertex->x - px, dy = vertex->y - py;
        // Squared distances are enough for comparing and are formed in 64 bits: an offset of 50000
        // squares to 2500000000, more than a 32-bit int holds.
        const int64_t d = dx * dx + dy * dy;
        // A strict comparison, so of two vertices equally far away the earlier in the document's
        // list wins.
        if (best == nullptr || d < bestDistance) {
            best = vertex;
            bestDistance = d;
        }
    }
    return best;
}

// ---- digital resolution -------------------------------------------------------

// The kernel pins are asked for at every change of the wire, and learned
// again only after the model pins moved.
inline bool CWire::KernelPinsReady() {
    // A refusal is remembered like a success: while the epoch stands, a wire whose pins do not
    // qualify answers false without being examined again.
    if (m_kernelPinsEpoch == ModelPinEpoch.load(std::memory_order_relaxed))
        return m_kernelPinsUsable;
    return LearnKernelPins();
}

// Admits the fast road if the model pins are living digital pins of ordinary models, not markers
// or subcircuits, whose drives expose their fields at one common layout. One pin that fails this
// sends the whole wire down the slower road.
bool CWire::LearnKernelPins() {
    // Noted before the checks, so that an early return also counts as learned for this epoch.
    m_kernelPinsEpoch = ModelPinEpoch.load(std::memory_order_relaxed);
    m_kernelPins.clear();
    // Stays false until the loop has passed the last pin. After an early return m_kernelPins may
    // be partly filled, so it must not be used without asking this flag.
    m_kernelPinsUsable = false;
    for (const auto& entry : m_modelPins) {
        CModelPin* pin = entry.Get();
        if (pin == nullptr || !pin->IsDigitalModelPin()) return false;
        CModelLink* model = pin->GetModel();
        if (model == nullptr || model->IsMarker() || model->IsDigitalSubcktModel()) return false;
        CDigitalPinDrive* drive = model->GetDigitalDrive();
        PinFields fields;
        if (drive == nullptr || !drive->GetPinFields(pin, fields)) return false;
        const char* pairs = reinterpret_cast<const char*>(fields.pairs);
        // The kind and owner fields are kept as byte distances from the pairs, one set for the
        // whole wire, instead of two more pointers per pin. This works only when the pins agree on
        // the distances.
        const ptrdiff_t kindAt = reinterpret_cast<const char*>(fields.kind) - pairs;
        const ptrdiff_t ownerAt = reinterpret_cast<const char*>(fields.owner) - pairs;
        if (m_kernelPins.empty()) {
            // The distances are stored in 16 bits; one outside -32768 to 32767 would be cut to a
            // wrong address.
            if (kindAt < INT16_MIN || kindAt > INT16_MAX || ownerAt < INT16_MIN ||
                ownerAt > INT16_MAX)
                return false;
            m_kindAt = static_cast<int16_t>(kindAt);
            m_ownerAt = static_cast<int16_t>(ownerAt);
        } else if (kindAt != m_kindAt || ownerAt != m_ownerAt) {
            return false;
        }
        // The owner seen now is kept beside the address. Before the cached address is used for a
        // value, the present owner is compared with it.
        m_kernelPins.push_back({fields.pairs, fields.ownerThen, model, drive->GetDigitalModel()});
    }
    // A wire without model pins passes the loop unharmed but has nothing to resolve, so it counts
    // as not usable.
    m_kernelPinsUsable = !m_kernelPins.empty();
    return m_kernelPinsUsable;
}

inline bool CWire::ResolveFromKernelPins(CCktDoc* doc) {
    // What the calls of the other road would do, read straight from the
    // pins, with the owners checked in the same pass: nothing is written
    // until every owner held. Between wire values the strongest drive wins
    // and a tie of differing levels is unknown, whatever the order of the
    // pins; a value out of range is resolved again pin by pin in order.
    bool allValues = true;
    int32_t resolvedLevel = kLevelUndriven;
    int32_t resolvedStrength = -1;  // below any wire value: the first pin sets both
    for (const KernelPin& pin : m_kernelPins) {
        // Leaves with level and strength untouched, so the caller can resolve pin by pin as if
        // this had not been tried.
        if (OwnerOf(pin) != pin.ownerThen) return false;
        const int32_t workLevel = pin.pairs[0], workStrength = pin.pairs[1];
        allValues = allValues && IsWireValue(workLevel, workStrength);
        // Taking pins as (level, strength): (1,2) sets 1 at 2; (0,2) ties with another level and
        // gives unknown at 2; (0,3) is stronger and gives 0 at 3. In another order the outcome is
        // the same.
        const bool stronger = workStrength > resolvedStrength;
        const bool conflict = workStrength == resolvedStrength && workLevel != resolvedLevel;
        resolvedLevel = stronger ? workLevel : conflict ? kLevelUnknown : resolvedLevel;
        resolvedStrength = stronger ? workStrength : resolvedStrength;
    }
    if (!allValues) {
        ResolveOutOfRange(doc);
        return true;
    }
    level = static_cast<LogicLevel>(resolvedLevel);
    strength = static_cast<DriveStrength>(resolvedStrength);
    // Only the level is changed; the strength stays high impedance. As this happens before the
    // push, the inputs receive level 1 too.
    if (strength == kStrengthHighZ && doc != nullptr && doc->showHighZAsHigh) level = 1;
    return true;
}

// Takes the first pin's value whatever it is, where the fast loop starts from strength -1. A first
// pin of strength -5 would not beat that start and would be lost there.
void CWire::ResolveOutOfRange(CCktDoc* doc) {
    LogicLevel resolvedLevel = kLevelUndriven;
    DriveStrength resolvedStrength = kStrengthNone;
    for (size_t i = 0; i < m_kernelPins.size(); ++i) {
        const int workLevel = m_kernelPins[i].pairs[0], workStrength = m_kernelPins[i].pairs[1];
        if (i == 0 || workStrength > resolvedStrength) {
            resolvedLevel = static_cast<LogicLevel>(workLevel);
            resolvedStrength = static_cast<DriveStrength>(workStrength);
        } else if (workStrength == resolvedStrength && workLevel != resolvedLevel) {
            resolvedLevel = kLevelUnknown;
        }
    }
    // The pins' own pairs go through the check before the result is assigned, and the result is
    // checked after that.
    for (const KernelPin& pin : m_kernelPins) CheckWireValue(pin.pairs[0], pin.pairs[1]);
    level = resolvedLevel;
    strength = resolvedStrength;
    CheckWireValue(level, strength);
    if (strength == kStrengthHighZ && doc != nullptr && doc->showHighZAsHigh) level = 1;
}

void CWire::PushToKernelPins(CCktDoc* doc) {
    // A pin's pairs hold four numbers: level and strength it drives at 0 and 1, and the level and
    // strength it receives at 2 and 3. This array has the order of the second half, so both can be
    // handled as one block of 8 bytes.
    const int32_t pushed[2] = {level, strength};
    const bool valid = IsWireValue(pushed[0], pushed[1]);
    // The input pair is compared and written as one word.
    uint64_t pushedPair;
    std::memcpy(&pushedPair, pushed, sizeof pushedPair);
    for (const KernelPin& pin : m_kernelPins) {
        if (!valid) CheckWireValue(pushed[0], pushed[1]);
        uint64_t heldPair;
        std::memcpy(&heldPair, pin.pairs + 2, sizeof heldPair);
        // An input that already holds this level and strength causes no work. Without this, models
        // would be queued for evaluation although nothing they read had changed.
        if (heldPair == pushedPair) continue;
        std::memcpy(pin.pairs + 2, &pushedPair, sizeof pushedPair);
        // An output pin also gets the value written into its input half, but its model is not
        // queued for it.
        if (KindOf(pin) != kOutputPinKind && doc != nullptr)
            doc->AddToEvalList(pin.model, pin.digital);
    }
}

// Needed where a push is not preceded by a resolve in the same call; ResolveFromKernelPins makes
// the same comparison while it reads.
bool CWire::KernelOwnersHold() const {
    for (const KernelPin& pin : m_kernelPins) {
        if (OwnerOf(pin) != pin.ownerThen) return false;
    }
    return true;
}

void CWire::ResolveAndPushToInputs(CCktDoc* doc) {
    // One check of the pins serves both halves: nothing between them
    // changes the wiring. A wire without model pins has no kernel pins.
    if (KernelPinsReady() && ResolveFromKernelPins(doc)) {
        CheckWireValue(level, strength);
        PushToKernelPins(doc);
        return;
    }
    ResolveValue(doc);
    PushValueToInputs(doc);
}

// Asks for a redraw when the level itself moved and wires are coloured by value; a change of
// strength alone does not redraw.
void CWire::ResolveValue(CCktDoc* doc) {
    const LogicLevel before = level;
    ResolveLevel(doc);
    if (level != before && doc != nullptr && doc->colorWiresByValue)
        if (SchematicViewLink* view = doc->GetViewLink()) InvalidateState(*view, doc);
}

void CWire::ResolveLevel(CCktDoc* doc) {
    // A wire without model pins keeps the level and strength it had.
    if (m_modelPins.empty()) return;
    if (KernelPinsReady() && ResolveFromKernelPins(doc)) return;
    CModelPin* first = m_modelPins.front().Get();
    // The first entry decides whether this is a digital net. If it is gone or not active digital,
    // the old value stays, which is why the reset comes after this test.
    if (first == nullptr || !first->IsActiveDigital()) return;
    strength = kStrengthNone;
    level = kLevelUndriven;
    // Whether the first pin lists this wire back matters only for a
    // subcircuit model or a marker further on; the wire runs at every
    // change, so the walk over the pin's wires waits until then.
    int firstLinksBack = -1;
    const auto linksBack = [&] {
        if (firstLinksBack < 0) firstLinksBack = first->LinksBackTo(this) ? 1 : 0;
        return firstLinksBack != 0;
    };
    CModelLink* firstModel = first->GetModel();
    // The first pin's drive is taken without comparison, as the start for the rest. A subcircuit
    // model whose pin links back to this wire contributes nothing here, so the start is then
    // undriven with no strength.
    if (CDigitalPinDrive* drive = firstModel->GetDigitalDrive();
        drive != nullptr && !(firstModel->IsDigitalSubcktModel() && linksBack())) {
        int l = level, s = strength;
        drive->GetPinDrive(first, l, s);
        level = static_cast<LogicLevel>(l);
        strength = static_cast<DriveStrength>(s);
    }
    int workLevel = kLevelUnknown, workStrength = kStrengthNone;
    for (size_t i = 1; i < m_modelPins.size(); ++i) {
        CModelPin* pin = m_modelPins[i].Get();
        if (pin == nullptr) continue;
        CModelLink* model = pin->GetModel();
        if (model == nullptr || !pin->IsDigitalModelPin() || model->IsMarker()) {
            // A marker is passed over when the first pin links back to this wire. Otherwise a
            // marker, a pin without a model or one that is not digital ends the walk with the
            // value gathered so far, and the steps after the loop are skipped.
            const bool markerGoesOn = model != nullptr && model->IsMarker() && linksBack();
            if (!markerGoesOn) return;
        }
        if (model != nullptr) {
            if (CDigitalPinDrive* drive = model->GetDigitalDrive()) {
                drive->GetPinDrive(pin, workLevel, workStrength);
            }
        }
        if (workStrength > strength) {
            level = static_cast<LogicLevel>(workLevel);
            strength = static_cast<DriveStrength>(workStrength);
        } else if (workStrength == strength && workLevel != level) {
            level = kLevelUnknown;
        }
    }
    CheckWireValue(level, strength);
    if (strength == kStrengthHighZ && doc != nullptr && doc->showHighZAsHigh) level = 1;
}

namespace {

// A push stops at the first pin that is no longer active digital; the visit
// gets the pin's model, looked up once.
template <class Pins, class Visit>
void ForEachActiveDigitalPin(const Pins& pins, Visit visit) {
    for (const auto& entry : pins) {
        CModelPin* pin = entry.Get();
        // A dead entry is skipped; it takes a living pin that does not qualify to end the push.
        if (pin == nullptr) continue;
        if (!pin->IsDigitalModelPin()) return;
        CModelLink* model = pin->GetModel();
        if (model == nullptr || model->IsMarker()) return;
        visit(pin, model);
    }
}

}  // namespace

void CWire::PushValueToInputs(CCktDoc* doc) {
    CheckWireValue(level, strength);
    // The owners are checked here because this may be called long after the value was resolved.
    if (KernelPinsReady() && KernelOwnersHold()) {
        PushToKernelPins(doc);
        return;
    }
    ForEachActiveDigitalPin(m_modelPins, [&](CModelPin* pin, CModelLink* model) {
        CDigitalPinDrive* drive = model->GetDigitalDrive();
        // Leaves the visit for this pin only; the walk goes on with the next one.
        if (drive == nullptr || model->IsDigitalSubcktModel()) return;
        // Starts false for each pin, so a model is queued only when the drive reports a new input.
        bool changed = false;
        drive->SetPinInput(pin, level, strength, changed);
        if (changed && doc != nullptr) doc->AddToEvalList(model);
    });
}

// Writes the value without learning whether it changed, and queues no model. Limited to pins that
// have this wire as their first or current one.
void CWire::PushValueToDrivers(CCktDoc*) {
    CheckWireValue(level, strength);
    ForEachActiveDigitalPin(m_modelPins, [&](CModelPin* pin, CModelLink* model) {
        const bool linksBack = pin->GetFirstWire() == this || pin->GetCurrentWire() == this;
        CDigitalPinDrive* drive = model->GetDigitalDrive();
        if (linksBack && drive != nullptr) drive->SetPinInputQuiet(pin, level, strength);
    });
}

std::string CWire::Dump(int dumpLevel) const {
    char buffer[512];
    std::string text;
    // snprintf cuts a long name to the buffer, losing the line break with it; it does not overrun.
    std::snprintf(buffer, sizeof buffer, "Wire: %s\n", name.c_str());
    text += buffer;
    // Prints the level passed by the caller, not the logic level of the wire.
    std::snprintf(buffer, sizeof buffer, "level: %d\n", dumpLevel);
    text += buffer;
    for (const auto& entry : m_modelPins) {
        const CModelPin* pin = entry.Get();
        if (pin == nullptr) continue;
        const std::string pinName = pin->GetName();
        if (const CModelLink* model = pin->GetModel()) {
            text += "  PinName: " + pinName + "\n  Model RefName: " + model->GetRefName() +
                    "\n  Model title: " + model->GetTitle() + "\n";
        } else {
            text += "  PinName: " + pinName + "\n ";
        }
    }
    text += "\n";
    return text;
}

// ---- geometry over the drawn net ----------------------------------------------

template <class Visit>
void CWire::WalkDrawnNet(CVertex* vertex, std::vector<CVertex*>& visited, Visit& visit) const {
    // Vertices are told apart by address here, unlike in CVertex's own walks, which compare
    // positions. A walk may therefore move vertices as it goes.
    auto isVisited = [&](const CVertex* v) {
        return std::find(visited.begin(), visited.end(), v) != visited.end();
    };
    // An explicit stack instead of recursion, so a long net does not use up the call stack.
    std::vector<CVertex*> stack{vertex};
    while (!stack.empty()) {
        CVertex* v = stack.back();
        stack.pop_back();
        // Asked again on leaving the stack: in a loop of segments two neighbours can both push the
        // same vertex before it is visited.
        if (isVisited(v)) continue;
        visited.push_back(v);
        visit(*v);
        std::vector<CVertex*> next;
        for (CSegment* segment : v->GetSegments()) {
            CVertex* other = SegmentOtherEnd(v, segment);
            if (other != nullptr && !isVisited(other)) next.push_back(other);
        }
        // Bus parts: continue along the other bits of this wire.
        const PinRefArray& refs = v->GetPinRefs();
        for (int r = 0; r < refs.GetSize(); ++r) {
            CPartBase* part = v->ResolvePart(refs[r].partIndex);
            if (part == nullptr || !part->IsBus() || part->GetIntPins() == nullptr) continue;
            const CMyObArray& group = part->GetIntPins()->Group(0);
            for (int k = 0; k < group.GetSize(); ++k) {
                auto* pin = static_cast<CIntPin*>(group.GetAt(k));
                // The reference's own pin is where the walk came in. Another pin of the bus counts
                // only if it is on this same wire, which joins pieces of the net that no segment
                // connects.
                if (pin == nullptr || k == refs[r].pinIndex || pin->GetWire() != this) continue;
                CExtPin* ext = part->GetExtPin(pin->extPinIndex);
                CVertex* other = ext != nullptr ? ext->GetVertex() : nullptr;
                if (other != nullptr && !isVisited(other)) next.push_back(other);
            }
        }
        // Pushed in reverse, so the first neighbour is taken off first and the walk keeps the
        // order a recursive one would have.
        for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
}

// Widens the given rectangle by the segment ends met, so the caller sets its start value. A vertex
// without segments adds nothing.
void CWire::GrowNetRect(CVertex* vertex, std::vector<CVertex*>& visited, CRect& rect) const {
    auto grow = [&rect](CVertex& v) {
        for (CSegment* segment : v.GetSegments()) {
            for (int e = 0; e < 2; ++e) {
                if (segment->GetEnd(e) == nullptr) continue;
                const CPoint p = segment->GetEndPosition(e);
                rect.left = std::min(rect.left, p.x);
                rect.top = std::min(rect.top, p.y);
                rect.right = std::max(rect.right, p.x);
                rect.bottom = std::max(rect.bottom, p.y);
            }
        }
    };
    WalkDrawnNet(vertex, visited, grow);
}

// Gathers where the drawn net can be entered, from the digital model pins and from the internal
// pins. The net may be drawn in several separate pieces, so one start would not do. The same
// vertex can appear more than once; the visited list of the walk absorbs that.
std::vector<CVertex*> CWire::StartVertices() const {
    std::vector<CVertex*> starts;
    auto add = [&starts](CVertex* v) {
        if (v != nullptr) starts.push_back(v);
    };
    for (const auto& entry : m_modelPins) {
        CModelPin* modelPin = entry.Get();
        if (modelPin == nullptr || modelPin->GetModel() == nullptr ||
            !modelPin->GetModel()->IsDigital() || !modelPin->LinksBackTo(this)) {
            continue;
        }
        CPartBase* part = modelPin->GetModel()->GetOwnerPart();
        if (part == nullptr) continue;
        // A model pin that corresponds to a pin of the symbol gives that one vertex. Otherwise the
        // pins in group 0 of the part are searched for those on this wire.
        if (modelPin->FindSymbolPinIndex(part) >= 0) {
            add(VertexOfPin(part->GetIntPin(modelPin->GetPartPinIndex())));
        } else if (part->GetIntPins() != nullptr) {
            const CMyObArray& group = part->GetIntPins()->Group(0);
            for (int k = 0; k < group.GetSize(); ++k) {
                auto* pin = static_cast<CIntPin*>(group.GetAt(k));
                if (pin != nullptr && pin->GetWire() == this) add(VertexOfPin(pin));
            }
        }
    }
    for (const auto& entry : m_pins) {
        const CIntPin* pin = entry.Get();
        if (pin != nullptr && pin->GetPart() != nullptr && pin->extPinIndex >= 0)
            add(VertexOfPin(pin));
    }
    return starts;
}

// Widens rect rather than setting it. The visited list is shared by the starts, so a piece already
// walked from one start is not walked again from the next.
void CWire::GetBoundingRect(CRect& rect) const {
    std::vector<CVertex*> visited;
    for (CVertex* start : StartVertices()) GrowNetRect(start, visited, rect);
}

namespace {

// Inside out on purpose, so the first point sets all four sides: (10,20) gives 10,20,10,20. A net
// without segment ends keeps these bounds, and Inside then holds for an ordinary rectangle.
constexpr CRect kEmptyBounds{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};

// Touching edges count as inside.
bool Inside(const CRect& b, const CRect& r) {
    return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom;
}

bool Overlaps(const CRect& b, const CRect& r) {
    auto between = [](int v, int lo, int hi) { return v > lo && v < hi; };
    return between(r.left, b.left, b.right) || between(r.right, b.left, b.right) ||
           between(r.top, b.top, b.bottom) || between(r.bottom, b.top, b.bottom);
}

CRect OwnBounds(const CWire& wire) {
    CRect bounds = kEmptyBounds;
    wire.GetBoundingRect(bounds);
    return bounds;
}

// Covers what can be reached from this one vertex, where OwnBounds starts from each entry point of
// the wire.
CRect NetBounds(const CWire& wire, CVertex* vertex) {
    CRect bounds = kEmptyBounds;
    std::vector<CVertex*> visited;
    wire.GrowNetRect(vertex, visited, bounds);
    return bounds;
}

}  // namespace

bool CWire::IsInsideRect(const CRect& rect) const { return Inside(OwnBounds(*this), rect); }

bool CWire::NetInsideRect(CVertex* vertex, const CRect& rect) const {
    return Inside(NetBounds(*this, vertex), rect);
}

bool CWire::OverlapsRect(const CRect& rect) const { return Overlaps(OwnBounds(*this), rect); }

bool CWire::NetOverlapsRect(CVertex* vertex, const CRect& rect) const {
    return Overlaps(NetBounds(*this, vertex), rect);
}

// Passing the same visited list to several calls moves a vertex once, even when the calls reach it
// from different starts.
void CWire::OffsetNet(CVertex* vertex, std::vector<CVertex*>& visited, int32_t dx, int32_t dy) {
    auto move = [dx, dy](CVertex& v) { v.Offset(dx, dy); };
    WalkDrawnNet(vertex, visited, move);
}

// ---- archive ------------------------------------------------------------------

void CWire::StoreBody(Archive& ar) {
    // Empty entries are counted and written too, so the number of records matches this count,
    // which is a 16-bit word.
    ar.WriteWord(static_cast<uint16_t>(m_pins.size()));
    const uint16_t w = FileVersionWritten;
    for (const auto& entry : m_pins) {
        // Files before version 22 name each pin by its part's place, its
        // group and its place in the group.
        if (w < 22) {
            CIntPin* pin = entry.Get();
            const CPartBase* part = pin != nullptr ? pin->GetPart() : nullptr;
            // A missing part or pin is written as -1, so an empty entry becomes -1, 0, -1 and
            // keeps its three numbers.
            ar.WriteShort(static_cast<int16_t>(part != nullptr ? part->GetIndex() : -1));
            ar.WriteShort(0);
            ar.WriteShort(static_cast<int16_t>(pin != nullptr ? pin->GetIndex() : -1));
        } else {
            ar.WriteObject(entry.Get());
        }
    }
    // The older format goes to programs that keep no model pins in wires:
    // it carries an empty list, which the connectivity update refills.
    if (w >= 74 && w != kFileVersionOlderFormat) {
        // A converter's pins are on the wire until the next rebuild, but no
        // record of the file holds them: named here alone, they would be
        // objects no reader could give an owner.
        std::vector<const Persistent*> stored;
        // The list is filtered before writing because its count goes ahead of the objects. Empty
        // entries stay in it as null objects.
        stored.reserve(m_modelPins.size());
        for (const auto& entry : m_modelPins) {
            const CModelPin* pin = entry.Get();
            if (pin == nullptr || pin->IsStoredWithCircuit())
                stored.push_back(dynamic_cast<const Persistent*>(pin));
        }
        ar.WriteWord(static_cast<uint16_t>(stored.size()));
        for (const Persistent* pin : stored) ar.WriteObject(pin);
    } else if (w >= 40) {
        // LoadBody expects a count from version 40 on, so an empty list must still be written as
        // 0.
        ar.WriteWord(0);
    }
    ar.WriteShort(nodeNumber);
    if (FileVersionRead > 40) ar.WriteString(nameSuffix.empty() ? name : name + ";" + nameSuffix);
}

void CWire::LoadBody(Archive& ar) {
    const uint16_t v = FileVersionRead;
    const uint16_t n = ar.ReadWord();
    for (int i = 0; i < n; ++i) {
        if (v < 22) {
            // Only noted here: the models the references name are looked up later by
            // LinkOldModelPins.
            oldPinRefs.Add(PinRef::Read(ar));
        } else if (CIntPin* pin = ar.ReadObjectAs<CIntPin>()) {
            // Empty entries are dropped on loading, so places in the list can differ from those at
            // saving. The pin's link to the wire is not set here.
            m_pins.emplace_back(pin);
        }
    }
    if (v >= 40) {
        const uint16_t m = ar.ReadWord();
        for (int i = 0; i < m; ++i) {
            // Any class of model pin; another class is refused before the
            // archive makes it. Freeing a refused object here instead would
            // leave it to whatever adopted it while it was read.
            CModelPin* modelPin = ar.ReadObjectAs<CModelPin>();
            if (modelPin == nullptr) continue;
            // A pin read inside this record may have joined the wire itself.
            if (!HasModelPin(modelPin)) ListModelPin(modelPin);
            ModelPinsChanged();
        }
    }
    nodeNumber = ar.ReadShort();
    if (v > 40) {
        const std::string text = ar.ReadString();
        // Splits at the first semicolon: "A;b;c" gives the name "A" and the suffix "b;c". A name
        // containing a semicolon would therefore come back shortened.
        const size_t semicolon = text.find(';');
        if (semicolon == std::string::npos) {
            name = text;
            nameSuffix.clear();
        } else {
            name = text.substr(0, semicolon);
            nameSuffix = text.substr(semicolon + 1);
        }
    }
}

void CWire::Serialize(Archive& ar) {
    try {
        CElementInList::Serialize(ar);
        if (ar.IsStoring()) {
            StoreBody(ar);
        } else {
            LoadBody(ar);
        }
    } catch (const ArchiveError& error) {
        // This leaves by throwing, so a record that failed is not taken for a complete one.
        ReportWireRecordFailure(error);
    }
}

// Must be called from within a catch block, because the bare throw passes on the exception being
// handled. It does not return normally.
void ReportWireRecordFailure(const ArchiveError& error) {
    // Wires and pins hold each other, so one failure passes through many
    // records: the innermost tells the user, and only until they say No.
    if (dynamic_cast<const ReportedArchiveError*>(&error) != nullptr) throw;
    constexpr const char* kText = "exception in CWire::Serialize";
    RepeatingMessages::Show(kText, kText);
    // The new type marks the failure as already shown; the enclosing wire records recognise it and
    // pass it on without another message.
    throw ReportedArchiveError(std::string(kText) + ": " + error.what());
}

void CWire::ReadOld(Archive& ar) {
    Reset();
    const int16_t count = ar.ReadShort();
    // The count is signed, and a negative one means a damaged record; zero simply leaves no
    // references.
    if (count < 0) ar.Fail("negative count of wire pin references");
    oldPinRefs.RemoveAll();
    for (int i = 0; i < count; ++i) {
        oldPinRefs.Add(PinRef::Read(ar));
    }
}

// Second half of loading old records: turns the noted references into links once the models exist.
// A reference to a missing model or pin is passed over, but a part index past the end of the list
// throws.
void CWire::LinkOldModelPins(const std::vector<CModelLink*>& models, CModelLink* ownModel) {
    for (int i = 0; i < oldPinRefs.GetSize(); ++i) {
        const PinRef& ref = oldPinRefs[i];
        CModelLink* model = nullptr;
        int group = ref.group;
        if (ref.partIndex < 0) {
            model = ownModel;
            // Seen from inside the model itself the two groups change places: 1 becomes 2 and 2
            // becomes 1.
            group = 3 - group;
        } else if (static_cast<size_t>(ref.partIndex) < models.size()) {
            model = models[static_cast<size_t>(ref.partIndex)];
        } else {
            throw ArchiveError("wire refers to part " + std::to_string(ref.partIndex) + " of " +
                               std::to_string(models.size()));
        }
        if (model == nullptr) continue;
        // Groups count from 1 and lie one after another: with 4 pins per group, group 2 and pin 1
        // give 4 * 1 + 1 = 5. Group 0 would give -3, which the next line turns into no pin.
        const int index = model->GetPinsPerGroup() * (group - 1) + ref.pinIndex;
        CModelPin* modelPin = index >= 0 ? model->GetPinAt(index) : nullptr;
        if (modelPin == nullptr) continue;
        ListModelPin(modelPin);
        ModelPinsChanged();
        // The test is for exactly -1, while the choice of model above accepts all negative
        // indexes; another negative one sets the current wire instead.
        if (ref.partIndex == -1) {
            modelPin->ConnectWire(this);
        } else {
            modelPin->SetCurrentWire(this);
        }
    }
}
