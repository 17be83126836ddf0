// What port and bus parts take of an older logic-simulator record after
// the part's own conversion: the input port, and the bidirectional port
// while it drives, are made afresh with one bit per model pin of the
// record, each bit on the wire the record names for it; a bus puts each old
// pin on the pin of its name and takes its mode and tap lists.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "interchange/OldCircuitLoad.h"
#include "interchange/OldLogicRecords.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "parts/Bus.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// A port carries at most this many bits.
constexpr int kMaxPortBits = 64;

// The pins made afresh for the record's model pins, named after the
// symbol's pin so the symbol keeps binding them, and joined to their wires.
void RebuildFromRecord(TPort& port, const OldDeviceRecord& record) {
    const int bits = std::min(static_cast<int>(record.modelPins.size()), kMaxPortBits);
    // A record without model pins leaves the template's pin: a port of no
    // bits could not be wired at all.
    if (bits == 0) return;
    const CSymbol* symbol = port.GetSymbol();
    const CPin* first = symbol != nullptr ? symbol->GetPin(0) : nullptr;
    const std::string base = first != nullptr ? first->GetName() : std::string("A");
    port.RebuildPins(bits, base, kDirectionNone);
    // Each bit stands for its model pin from the start: the connectivity
    // update puts only active pins' model pins on their wires.
    for (CElementInList* e : port.GetIntPins()->Group(0))
        if (e != nullptr) static_cast<CIntPin*>(e)->active = 1;
    if (CCktDoc* doc = port.GetDocument())
        for (int k = 0; k < bits; ++k) JoinOldModelPin(*doc, port, record, k);
    port.SetPinsForDirection();
}

std::string TrimmedLower(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// A port kind that adds nothing of the record still gets its own conversion.
void TPort::ConvertOldLogicPart(const OldDeviceRecord&) { ConvertOldLogicPart(); }

void TInPort::ConvertOldLogicPart(const OldDeviceRecord& record) {
    TPort::ConvertOldLogicPart(record);
    RebuildFromRecord(*this, record);
}

void TBiDirect::ConvertOldLogicPart(const OldDeviceRecord& record) {
    TPort::ConvertOldLogicPart(record);
    isInput = record.bidirectional ? 1 : 0;
    if (isInput != 0)
        RebuildFromRecord(*this, record);
    else
        SetPinsForDirection();
}

void TBus::ConvertOldLogicPart(const OldDeviceRecord& record) {
    CExtPinArray& exts = GetExtPins()->Group(0);
    const int count = exts.GetSize();
    // The old pins name the bus's pins: what the part's conversion put by
    // index gives way to the pin of the same name.
    for (int j = 0; j < count; ++j)
        if (CExtPin* pin = exts.GetElementAs(j)) pin->oldVertexIndex = -1;
    // The old bus listed its pins from another side when it has another
    // number of pins on the left (x = 0) than this bus: the single pin goes
    // from the first place to the last, or from the last to the first.
    std::vector<OldExtPin> olds = record.extPins;
    const auto leftOld =
        std::count_if(olds.begin(), olds.end(), [](const OldExtPin& pin) { return pin.x == 0; });
    int leftPins = 0;
    for (int j = 0; j < count; ++j)
        if (const CExtPin* pin = exts.GetElementAs(j); pin != nullptr && pin->x == 0) ++leftPins;
    if (olds.size() > 1 && leftOld != leftPins) {
        if (leftOld == 1)
            std::rotate(olds.begin(), olds.begin() + 1, olds.end());
        else
            std::rotate(olds.rbegin(), olds.rbegin() + 1, olds.rend());
    }
    std::vector<bool> taken(static_cast<size_t>(count), false);
    CCktDoc* doc = GetDocument();
    for (size_t o = 0; o < olds.size(); ++o) {
        const OldExtPin& old = olds[o];
        const std::string name = TrimmedLower(old.name);
        int at = -1;
        for (int j = 0; j < count && at < 0 && !name.empty(); ++j) {
            const CExtPin* pin = exts.GetElementAs(j);
            if (pin != nullptr && !taken[static_cast<size_t>(j)] &&
                TrimmedLower(pin->GetName()) == name)
                at = j;
        }
        if (at < 0 && static_cast<int>(o) < count && !taken[o]) at = static_cast<int>(o);
        CExtPin* pin = at >= 0 ? exts.GetElementAs(at) : nullptr;
        if (pin == nullptr) continue;
        taken[static_cast<size_t>(at)] = true;
        pin->oldVertexIndex = old.vertex;
        if (doc != nullptr)
            for (int k = old.firstModelPin; k < old.firstModelPin + old.modelPinCount; ++k)
                JoinOldModelPin(*doc, *this, record, k);
    }
    // The pins in the order of their names, each bound to its symbol pin.
    CreatePins();
    CheckPinOrder(0);
    m_plainMode = record.busMode != 0 ? 1 : 0;
    if (m_plainMode != 0) return;
    for (size_t t = 0; t < m_tapConnections.size(); ++t) {
        m_tapConnections[t].clear();
        if (t >= record.busTaps.size()) continue;
        for (const auto& [start, bits] : record.busTaps[t])
            m_tapConnections[t].push_back(std::make_unique<TConnect>(start, bits));
    }
}
