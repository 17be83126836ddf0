// What the port parts take of an older logic-simulator record after the
// part's own conversion: the input port, and the bidirectional port while
// it drives, are made afresh with one bit per model pin of the record,
// each bit on the wire the record names for it.
#include <algorithm>
#include <string>

#include "digital/PortParts.h"
#include "digitalmodels/ModelPin.h"
#include "digitalmodels/PortModels.h"
#include "document/CktDoc.h"
#include "interchange/OldCircuitLoad.h"
#include "interchange/OldLogicRecords.h"
#include "model/IntPin.h"
#include "model/PinList.h"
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

}  // namespace

void TPort::ConvertOldLogicPart(const OldDeviceRecord&) { CPart::ConvertOldLogicPart(); }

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
