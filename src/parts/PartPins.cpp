// The pins of a placed part: building internal and external pins from the
// model, the symbol and the model-pin records, the checks when a symbol or
// model is exchanged, the repair of pins read from older files, the lookups
// between the lists and the placement of the external pins.
#include <algorithm>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// A symbol pin's connection point in schematic units relative to the part,
// each coordinate cut to the 16 bits a pin position is kept in.
CPoint ScaledPinPoint(const CPin& pin) {
    // The product is cut toward zero before it is narrowed: 7 at scale 1.5 gives 10, and -7 gives
    // -10. CreateExtPins places pins by this value and RepairPins compares against it with ==, so
    // both must go on using the same rounding.
    const double s = SchematicSettings::Get().SymbolScale();
    const CPoint c = pin.GetConnectionPoint();
    return {static_cast<int16_t>(static_cast<int32_t>(c.x * s)),
            static_cast<int16_t>(static_cast<int32_t>(c.y * s))};
}

// The name a model expects a pin record to carry: the alias, else the name.
std::string ExpectedName(const CBehPin& pin) {
    const std::string alias = Trim(pin.m_alias);
    return alias.empty() ? pin.m_name : alias;
}

// Either spelling is accepted and case is ignored: for a pin with alias "OUT" and name "3", the
// records "out" and "3" both fit.
bool RecordNames(const CMiniPartPin& record, const CBehPin& pin) {
    return EqualsNoCase(record.modelPinName, ExpectedName(pin)) ||
           EqualsNoCase(record.modelPinName, pin.m_name);
}

// The size mark counts slots and the live count counts the filled ones, so a group of four slots
// with one empty ends with 4 and 3.
void SetCounters(CMyObArray& group) {
    int live = 0;
    for (CElementInList* e : group) live += e != nullptr ? 1 : 0;
    group.SetSizeMark(group.GetSize());
    group.SetLiveCount(live);
}

}  // namespace

// ---- building the pins ------------------------------------------------------------

void CPart::CreatePins() {
    const int symbolPins = m_pSymbol ? m_pSymbol->GetPinCount() : 0;
    // Only group 0 is rebuilt here; group 1 keeps its pins and counts.
    m_intPins->Group(0).ReleaseAll();
    m_extPins->Group(0).ReleaseAll();
    // One internal slot is set aside per active model pin; pins for unclaimed records come on top
    // of these.
    m_intPins->Group(0).SetSize(m_pBehavior != nullptr ? m_pBehavior->CountActivePins() : 0);
    m_extPins->Group(0).SetSize(symbolPins);
    SetCounters(m_extPins->Group(0));

    // Indexed by record: boundTo[j] is the model pin that claimed record j, or -1. Without a model
    // it stays empty, and CreateUnboundIntPins then treats each record as unclaimed.
    std::vector<int> boundTo;
    if (m_pBehavior != nullptr) {
        // Ordering has to come before binding, because the binding is kept by record position and
        // a later swap would make it point at other records.
        OrderMiniPinsByModelPins();
        boundTo = BindMiniPinsToModelPins();
    }
    // The next free internal slot, carried through both creation steps so that pins for unclaimed
    // records are numbered after the bound ones.
    int u = 0;
    if (m_pSymbol && m_pBehavior != nullptr && !CreateBoundIntPins(boundTo, u)) return;
    CreateUnboundIntPins(boundTo, u);
    SetCounters(m_intPins->Group(0));
    // External pins come last because their width and first internal pin are counted from the
    // extPinIndex of the finished internal pins.
    CreateExtPins();
}

// Brings the records into model pin order by swapping, so that the record for model pin i ends at
// slot i where possible. With pins A, B, C and records C, A, B, step 0 swaps to A, C, B and step 1
// to A, B, C.
void CPart::OrderMiniPinsByModelPins() {
    const auto& pins = m_pBehavior->Pins();
    for (int i = 0; i < static_cast<int>(pins.size()) && i < m_miniPins.GetSize(); ++i) {
        const CBehPin* pin = pins[static_cast<size_t>(i)];
        if (pin == nullptr) continue;
        // The result is used as a position in m_miniPins, not in the symbol's pin list, and is
        // asked for again at each step because earlier swaps move records.
        const int j = pin->FindSymbolPinIndex(this);
        // Records before i already stand where their model pins want them.
        if (j <= i || j >= m_miniPins.GetSize()) continue;
        CElementInList* record = m_miniPins.GetAt(j);
        m_miniPins.SetAt(j, m_miniPins.GetAt(i));
        m_miniPins.SetAt(i, record);
    }
    // The stored indexes still tell the places from before the swaps, so all records are numbered
    // again.
    for (int k = 0; k < m_miniPins.GetSize(); ++k) {
        if (CElementInList* record = m_miniPins.GetAt(k)) record->SetIndex(k);
    }
}

// Pairs each named, active model pin with its record. One missing or wrongly named record throws
// away all the pairings and has the records made anew; CreateBoundIntPins then does the pairing
// itself.
std::vector<int> CPart::BindMiniPinsToModelPins() {
    std::vector<int> boundTo(static_cast<size_t>(m_miniPins.GetSize()), -1);
    bool rebuild = false;
    bool mismatch = false;
    const auto& pins = m_pBehavior->Pins();
    for (size_t i = 0; i < pins.size(); ++i) {
        const CBehPin* pin = pins[i];
        if (pin == nullptr || pin->m_name.empty() || pin->m_active == 0) continue;
        const int j = pin->FindSymbolPinIndex(this);
        if (j < 0) {
            rebuild = true;
            continue;
        }
        if (!RecordNames(*m_miniPins.GetElementAs(j), *pin)) {
            mismatch = rebuild = true;
            continue;
        }
        boundTo[static_cast<size_t>(j)] = static_cast<int>(i);
    }
    // Only a wrong name asks the model to refresh its pin names; a record that is merely missing
    // leads straight to the rebuild.
    if (mismatch) m_pBehavior->RefreshPinNames();
    if (rebuild) {
        // Emptying the list first matters: RebuildMiniPartPins makes records from scratch only
        // when none are left, and otherwise merges the old ones in.
        ClearMiniPins();
        RebuildMiniPartPins();
        // The pairings found so far refer to records that are gone, so the list takes the new
        // record count and starts again at -1.
        boundTo.assign(static_cast<size_t>(m_miniPins.GetSize()), -1);
    }
    return boundTo;
}

// Places one internal pin per active model pin, in model order, and notes the claimed record in
// boundTo. It gives false only when a pin has no record even after a rebuild, which makes
// CreatePins stop before the external pins.
bool CPart::CreateBoundIntPins(std::vector<int>& boundTo, int& u) {
    // A rebuild of the records may rebuild the model's pins: read them afresh.
    for (size_t i = 0; i < m_pBehavior->Pins().size(); ++i) {
        CBehPin* pin = m_pBehavior->Pins()[i];
        if (pin == nullptr) continue;
        // The owner is set before the activity test, so inactive pins get it too.
        pin->m_owner = m_pBehavior;
        if (pin->m_active == 0) continue;

        int j = pin->FindSymbolPinIndex(this);
        if (j < 0) {
            ClearMiniPins();
            RebuildMiniPartPins();
            boundTo.assign(static_cast<size_t>(m_miniPins.GetSize()), -1);
            // Records made from scratch follow the order of the model's pins, so the one for pin i
            // is looked for at slot i.
            j = m_miniPins.GetElement(static_cast<int>(i)) != nullptr ? static_cast<int>(i) : -1;
        }
        if (j < 0) {
            ShowMessage(
                "Symbol pins don't match up with model pins.  Part pins will not be created and "
                "part will not be simulated.");
            return false;
        }
        if (!RecordNames(*m_miniPins.GetElementAs(j), *pin)) {
            // The record at j belongs to another pin, so the whole list is searched, by the
            // expected name first and the plain name second. If neither is found, the pin gets no
            // internal pin and u does not advance.
            j = FindRecordForModelName(ExpectedName(*pin));
            if (j < 0) j = FindRecordForModelName(pin->m_name);
            if (j < 0) continue;
        }
        const CMiniPartPin& record = *m_miniPins.GetElementAs(j);
        boundTo[static_cast<size_t>(j)] = static_cast<int>(i);

        int symbolIndex = FindSymbolPinIndexReportingTwins(record.symbolPinName);
        // Two-terminal parts may have symbol pins named differently from their records, so they
        // are matched by position. With symbol pins "A" and "B" and records naming "1" and "2",
        // model pin 0 takes symbol pin 0 and model pin 1 takes symbol pin 1.
        if (symbolIndex < 0 && (IsResistor() || IsCapacitor() || IsInductor()) &&
            m_pSymbol->GetPinCount() == 2) {
            symbolIndex = i == 0 ? 0 : 1;
        }
        // Inactive records and names with a dot pass without a message. Either way the pin is
        // still placed, with extPinIndex -1, which CreateExtPins leaves out of its counts.
        if (symbolIndex < 0 && record.active != 0 &&
            record.modelPinName.find('.') == std::string::npos) {
            ShowMessage("Active part pin " + m_instanceName + ":" + record.modelPinName +
                        " has no matching symbol Pin.");
        }
        // Slots fill in the order of the active model pins. NumberModelPins and
        // GetIntPinForActiveModelPin rely on this when they take slot n for the nth active model
        // pin.
        PutIntPinAt(u++, symbolIndex, true);
    }
    return true;
}

// The first match wins and case is ignored, unlike in FindModelPin, which compares exactly.
// Without a match the result is -1.
int CPart::FindRecordForModelName(const std::string& name) const {
    for (int k = 0; k < m_miniPins.GetSize(); ++k) {
        const CMiniPartPin* record = m_miniPins.GetElementAs(k);
        if (record != nullptr && EqualsNoCase(record->modelPinName, name)) return k;
    }
    return -1;
}

// Gives the first symbol pin of that name, or -1, and shows a message for each further one: three
// alike give two messages. Only the symbol's name is trimmed, not the one passed in. The symbol
// must be set.
int CPart::FindSymbolPinIndexReportingTwins(const std::string& name) const {
    int found = -1;
    const int count = m_pSymbol->GetPinCount();
    for (int k = 0; k < count; ++k) {
        const CPin* symbolPin = m_pSymbol->GetPin(k);
        if (symbolPin == nullptr || !EqualsNoCase(Trim(symbolPin->GetName()), name)) continue;
        if (found < 0) {
            found = k;
        } else {
            ShowMessage("Two pins with same name.  Re-edit this part in the parts editor.");
        }
    }
    return found;
}

void CPart::PutIntPinAt(int u, int symbolIndex, bool bound) {
    auto* pin = new CIntPin;
    pin->Reset();
    pin->SetPart(this);
    pin->active = bound ? 1 : 0;
    pin->extPinIndex = static_cast<int16_t>(symbolIndex);
    CIntPinArray& group = m_intPins->Group(0);
    // Inside the presized slots an earlier pin is released before it is replaced; past the end the
    // group grows. The AddRef below is the count held for the list.
    if (u < group.GetSize()) {
        if (CElementInList* old = group.GetAt(u)) old->Release();
        group.SetAt(u, pin);
    } else {
        group.SetAtGrow(u, pin);
    }
    pin->SetIndex(u);
    pin->AddRef();
}

// Records that no model pin claimed but that name a symbol pin get an inactive internal pin, so
// that symbol pin can still be reached from the internal list.
void CPart::CreateUnboundIntPins(const std::vector<int>& boundTo, int& u) {
    for (int k = 0; k < m_miniPins.GetSize(); ++k) {
        CMiniPartPin* record = m_miniPins.GetElementAs(k);
        if (record == nullptr) continue;
        record->SetIndex(k);
        // The size test covers the empty boundTo of a part without a model.
        const bool bound = static_cast<size_t>(k) < boundTo.size() && boundTo[k] >= 0;
        if (bound || record->symbolPinName.empty()) continue;
        auto* pin = new CIntPin;
        pin->Reset();
        pin->SetPart(this);
        pin->active = 0;
        // FindSymbolPin gives null without a symbol too, so m_pSymbol is used only when it is set.
        // A name the symbol does not know falls back to the running number u.
        pin->extPinIndex =
            static_cast<int16_t>(FindSymbolPin(record->symbolPinName) != nullptr
                                     ? m_pSymbol->GetPinIndexByName(record->symbolPinName)
                                     : u);
        pin->AddToList(m_intPins->Group(0));
        pin->AddRef();
        ++u;
    }
}

// External slot i stands for symbol pin i. The extPinIndex values set earlier are symbol pin
// indexes, so this order is what makes them valid as slots here.
void CPart::CreateExtPins() {
    if (!m_pSymbol) return;
    CExtPinArray& group = m_extPins->Group(0);
    const int count = m_pSymbol->GetPinCount();
    for (int i = 0; i < count && i < group.GetSize(); ++i) {
        CPin* symbolPin = m_pSymbol->GetPin(i);
        auto* pin = new CExtPin;
        pin->Reset();
        // Width starts at 0 and is counted up from the internal pins below; an external pin that
        // none points at keeps width 0 and firstIntPin -1.
        pin->width = 0;
        pin->firstIntPin = -1;
        pin->SetSymbolPin(symbolPin);
        if (symbolPin != nullptr) {
            pin->ownName = symbolPin->GetName();
            const CPoint p = ScaledPinPoint(*symbolPin);
            pin->SetPosition(p.x, p.y);
        }
        pin->SetPart(this);
        pin->SetDocument(m_pDoc);
        if (CElementInList* old = group.GetAt(i)) old->Release();
        group.SetAt(i, pin);
        pin->SetIndex(i);
    }
    SetCounters(group);
    // Width becomes the number of internal pins on an external pin, and firstIntPin the lowest of
    // their slots. Internal pins with extPinIndex 0, 1, 1 give external pin 0 width 1 and first 0,
    // and external pin 1 width 2 and first 1.
    const CIntPinArray& ints = m_intPins->Group(0);
    for (int j = 0; j < ints.GetSize(); ++j) {
        const CIntPin* pin = ints.GetElementAs(j);
        if (pin == nullptr || pin->extPinIndex < 0 || pin->extPinIndex >= group.GetSize()) continue;
        CExtPin* ext = group.GetElementAs(pin->extPinIndex);
        if (ext == nullptr) continue;
        ext->width = static_cast<int16_t>(ext->width + 1);
        if (ext->firstIntPin == -1) ext->firstIntPin = static_cast<int16_t>(j);
    }
}

// The qualified calls run this class's own version even if a derived class overrides CreatePins.
// Ports get that version alone, while a bus runs it first and the unqualified one after it.
void CPart::RebuildPins() {
    CreatePinLists();
    if (IsPort() != 0) {
        CPart::CreatePins();
    } else if (IsBus()) {
        CPart::CreatePins();
        CreatePins();
    } else {
        CreatePins();
    }
}

// CPart::CreatePins recounts group 0 itself, so of the numbers given here those for group 1 are
// the ones that last.
void CPart::SetPinListState(int int0, int int1, int ext0, int ext1) {
    SetGroupCounters(int0, int1, ext0, ext1);
    CreatePins();
}

// Fills group 0 with plain pins that need neither symbol nor model. LoadElementRecord calls it
// with the counts from the file, before LoadPinGroup reads into these pins or replaces them.
void CPart::SetPinListStateNoRebuild(int int0, int int1, int ext0, int ext1) {
    SetGroupCounters(int0, int1, ext0, ext1);
    const int ints[2] = {int0, int1};
    const int exts[2] = {ext0, ext1};
    for (int g = 0; g < 2; ++g) {
        m_intPins->Group(g).ReleaseAll();
        m_intPins->Group(g).SetSize(std::max(ints[g], 0));
        m_extPins->Group(g).ReleaseAll();
        m_extPins->Group(g).SetSize(std::max(exts[g], 0));
    }
    // Set a second time so that the counts end as the caller gave them, whatever releasing and
    // resizing did to them.
    SetGroupCounters(int0, int1, ext0, ext1);
    for (int j = 0; j < m_intPins->Group(0).GetSize(); ++j) {
        auto* pin = new CIntPin;
        pin->Reset();
        // Internal pin j and external pin j point at each other, each external pin with width 1,
        // until real links are read.
        pin->extPinIndex = static_cast<int16_t>(j);
        pin->SetPart(this);
        pin->SetIndex(j);
        m_intPins->Group(0).SetAt(j, pin);
    }
    for (int j = 0; j < m_extPins->Group(0).GetSize(); ++j) {
        auto* pin = new CExtPin;
        pin->Reset();
        pin->width = 1;
        pin->firstIntPin = static_cast<int16_t>(j);
        pin->SetPart(this);
        pin->SetIndex(j);
        m_extPins->Group(0).SetAt(j, pin);
    }
}

// The counts are stored as given, size mark and live count alike, without a look at the slots.
void CPart::SetGroupCounters(int int0, int int1, int ext0, int ext1) {
    const int ints[2] = {int0, int1};
    const int exts[2] = {ext0, ext1};
    for (int g = 0; g < 2; ++g) {
        m_intPins->Group(g).SetSizeMark(ints[g]);
        m_intPins->Group(g).SetLiveCount(ints[g]);
        m_extPins->Group(g).SetSizeMark(exts[g]);
        m_extPins->Group(g).SetLiveCount(exts[g]);
    }
}

// ---- exchanging a symbol or a model --------------------------------------------------

bool CPart::MatchSymbolToModelPins(CBehavior* model, CSymbol* symbol, int& ok, bool ask) {
    // Two answers leave this method: ok tells whether symbol and model fit, the return value
    // whether to go on. With ask off, a symbol of 3 pins on a model of 2 shows a message, sets ok
    // to 0 and still returns true; only a null argument returns false then.
    ok = 1;
    if (model == nullptr || symbol == nullptr) {
        ok = 0;
        return false;
    }
    // Only a surplus of symbol pins counts here, and a bus is exempt. Surplus model pins show up
    // in the record check below, if their records are active.
    if (model->CountActivePins() < symbol->GetPinCount() && !IsBus()) {
        ok = 0;
        // With ask on, the first mismatch settles the matter: the user's answer is returned and
        // later checks are not reached.
        if (ask) {
            return ShowMessage(
                       "More symbol pins than simulation model pins.  Are you sure that you want "
                       "to replace the existing symbol for the part?",
                       MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
        }
        ShowMessage("More symbol pins than model pins.");
    }
    for (CElementInList* e : m_miniPins) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record == nullptr || record->active == 0) continue;
        if (symbol->FindPinByName(record->symbolPinName) != nullptr) continue;
        ok = 0;
        const std::string name =
            "Simulation Pin named '" + record->symbolPinName + "' does not match any symbol pin.";
        if (ask) {
            return ShowMessage(name +
                                   "  Simulation model pin names must match symbol pin names for "
                                   "the part to be functional.  Are you sure that you want to "
                                   "replace the existing symbol for the part?",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
        }
        ShowMessage(name);
    }
    return true;
}

// Compares each external pin with the place its symbol pin should have, repairs those that differ,
// then checks the internal links even if no external pin was off.
void CPart::RepairPins() {
    if (!m_pSymbol) return;
    bool told = false;
    CExtPinArray& exts = m_extPins->Group(0);
    for (int i = 0; i < exts.GetSize(); ++i) {
        CExtPin* pin = exts.GetElementAs(i);
        if (pin == nullptr) continue;
        CPin* symbolPin = pin->GetSymbolPin();
        // For these kinds a missing symbol pin ends the whole repair, internal links included, not
        // just the work on this pin.
        if (symbolPin == nullptr && (IsPort() != 0 || IsBus() || IsDigitalProbe())) return;
        // A pin without a symbol pin is expected at -1, -1, so at any other place it counts as
        // wrong and goes to RepairExtPin.
        const CPoint expected = symbolPin != nullptr ? ScaledPinPoint(*symbolPin) : CPoint{-1, -1};
        if (pin->GetPosition() == expected || IsPort() != 0) continue;
        // One message per part, however many of its pins are wrong.
        if (!told) {
            ShowMessage("Device '" + m_instanceName +
                        "' had incorrect pins.\nThe program will attempt to fix the problem.");
            told = true;
        }
        RepairExtPin(*pin);
    }
    RepairIntPinBindings();
}

// The pin's position stays as it is; what changes is the symbol pin it is linked to, and only to
// one that lies at exactly that position.
void CPart::RepairExtPin(CExtPin& pin) {
    CPin* symbolPin = pin.GetSymbolPin();
    if (symbolPin != nullptr && symbolPin->GetName() == pin.ownName) return;
    // A pin with its own name is relinked by that name or left alone; the search through the
    // records is for nameless pins.
    if (!pin.ownName.empty()) {
        CPin* named = FindSymbolPin(pin.ownName);
        if (named != nullptr && ScaledPinPoint(*named) == pin.GetPosition()) {
            pin.SetSymbolPin(named);
        }
        return;
    }
    // The first record whose symbol pin lies where this pin stands gives it both its link and its
    // name.
    for (CElementInList* e : m_miniPins) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record == nullptr) continue;
        CPin* candidate = FindSymbolPin(record->symbolPinName);
        if (candidate == nullptr || ScaledPinPoint(*candidate) != pin.GetPosition()) continue;
        pin.SetSymbolPin(candidate);
        pin.ownName = candidate->GetName();
        return;
    }
}

// Follows each internal pin to its model pin, from there to the record, the symbol pin and at last
// the external slot holding that symbol pin, and corrects the stored links where they differ. A
// chain that breaks off leaves the pin as it was.
void CPart::RepairIntPinBindings() {
    CIntPinArray& ints = m_intPins->Group(0);
    CExtPinArray& exts = m_extPins->Group(0);
    for (int d = 0; d < ints.GetSize(); ++d) {
        CIntPin* pin = ints.GetElementAs(d);
        if (pin == nullptr) continue;
        pin->SetIndex(d);
        const CMiniPartPin* record = FindMiniPinForModelPin(NumberModelPins(pin));
        // An inactive record gives way to the next active one behind it in the list.
        if (record != nullptr && record->active == 0) record = NextActiveRecordAfter(*record);
        if (record == nullptr) continue;
        const CPin* symbolPin = FindSymbolPin(record->symbolPinName);
        int j = -1;
        for (int k = 0; k < exts.GetSize() && symbolPin != nullptr; ++k) {
            const CExtPin* ext = exts.GetElementAs(k);
            if (ext != nullptr && ext->GetSymbolPin() == symbolPin) j = k;
            if (j >= 0) break;
        }
        if (j < 0) continue;
        // The wiring is marked out of date only on a real change, so a part in order does not
        // trigger it.
        if (pin->extPinIndex != j) {
            pin->extPinIndex = static_cast<int16_t>(j);
            if (m_pDoc != nullptr) m_pDoc->wiringOutOfDate = true;
        }
        CExtPin* ext = exts.GetElementAs(j);
        // Only an external pin with a single internal pin is corrected. With width 2 and internal
        // pins 1 and 2, slot 2 would otherwise overwrite the rightful first slot 1.
        if (ext->width == 1 && ext->firstIntPin != d) {
            ext->firstIntPin = static_cast<int16_t>(d);
            if (m_pDoc != nullptr) m_pDoc->wiringOutOfDate = true;
        }
    }
}

// The record is recognised by its address and the search does not wrap round, so the result is
// null if no active record follows it or if it is not in the list.
const CMiniPartPin* CPart::NextActiveRecordAfter(const CMiniPartPin& record) const {
    bool passed = false;
    for (CElementInList* e : m_miniPins) {
        const auto* other = static_cast<const CMiniPartPin*>(e);
        if (other == &record) {
            passed = true;
        } else if (passed && other != nullptr && other->active != 0) {
            return other;
        }
    }
    return nullptr;
}

// ---- lookups between the lists --------------------------------------------------------

CPin* CPart::FindSymbolPin(const std::string& name) const {
    return m_pSymbol ? m_pSymbol->FindPinByName(name) : nullptr;
}

CBehPin* CPart::FindModelPin(const std::string& name) const {
    // An empty name is turned away first, as it would otherwise match any pin without an alias.
    if (m_pBehavior == nullptr || name.empty()) return nullptr;
    // All aliases are tried before any name. With pins "1" (alias "2") and "2" (alias "1"), asking
    // for "1" gives the second pin.
    for (CBehPin* pin : m_pBehavior->Pins()) {
        if (pin != nullptr && pin->m_alias == name) return pin;
    }
    for (CBehPin* pin : m_pBehavior->Pins()) {
        if (pin != nullptr && pin->m_name == name) return pin;
    }
    return nullptr;
}

CBehPin* CPart::FindModelPinByNames(const std::string& name1, const std::string& name2) const {
    if (CBehPin* pin = FindModelPin(name1)) return pin;
    return name2.empty() ? nullptr : FindModelPin(name2);
}

CExtPin* CPart::FindPartPin(const std::string& name) const {
    const int index = FindPartPinSchematicIndex(name);
    return index >= 0 ? GetExtPin(index) : nullptr;
}

// The index counts in the order of GetPinNamesByPosition, which need not be the external slot
// order, so the pin is found through its name.
CExtPin* CPart::GetPartPinBySymbolIndex(int index) const {
    if (!m_pSymbol) return nullptr;
    std::vector<std::string> names;
    m_pSymbol->GetPinNamesByPosition(names);
    if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
    return FindPartPin(names[static_cast<size_t>(index)]);
}

// Numbers all internal pins by slot as a side effect, even when the result is null, because the
// search below depends on a current index. With model pins active, inactive, active, the internal
// pin in slot 1 belongs to the third model pin.
CBehPin* CPart::NumberModelPins(CIntPin* pin) const {
    if (m_intPins) {
        CIntPinArray& ints = m_intPins->Group(0);
        for (int d = 0; d < ints.GetSize(); ++d) {
            if (CIntPin* each = ints.GetElementAs(d)) each->SetIndex(d);
        }
    }
    if (m_pBehavior == nullptr || pin == nullptr) return nullptr;
    int active = 0;
    for (CBehPin* modelPin : m_pBehavior->Pins()) {
        if (modelPin == nullptr || modelPin->m_active == 0) continue;
        if (active++ == pin->GetIndex()) return modelPin;
    }
    return nullptr;
}

CIntPin* CPart::GetIntPinForActiveModelPin(int n) const {
    // The bound on active pins matters because the internal list may go on behind them with pins
    // of unclaimed records, which have no model pin.
    if (m_pBehavior == nullptr || n < 0 || n >= m_pBehavior->GetPinCount() ||
        m_pBehavior->CountActivePins() <= n) {
        return nullptr;
    }
    return GetIntPin(n);
}

// ---- the model-pin records from the model ------------------------------------------------

void CPart::RebuildMiniPartPins() {
    // Existing records are merged with the model, which keeps their symbol pin names; only an
    // empty list is filled from scratch.
    if (m_miniPins.GetSize() > 0) {
        RebuildMiniPartPinsFromBehavior();
        return;
    }
    if (m_pBehavior == nullptr) return;
    m_pBehavior->RebuildPins();
    const auto& pins = m_pBehavior->Pins();
    for (size_t k = 0; k < pins.size(); ++k) {
        const CBehPin* pin = pins[k];
        if (pin == nullptr) continue;
        auto* record = new CMiniPartPin;
        // The position counts null model pins and the record's index does not: with pins a, null,
        // b, the record of b has position 2 and index 1.
        record->modelPinPosition = static_cast<int32_t>(k);
        record->modelPinName = pin->m_name;
        record->active = pin->m_active;
        // Without a symbol pin of that alias the symbol name stays empty, and CreateUnboundIntPins
        // passes over such a record.
        if (const CPin* symbolPin = FindSymbolPin(pin->m_alias)) {
            record->symbolPinName = symbolPin->GetName();
        }
        record->AddRef();
        record->SetIndex(m_miniPins.Add(record));
    }
    m_pBehavior->CollectPinAliases();
    RefreshPackagePinMap();
}

void CPart::RebuildMiniPartPinsFromBehavior() {
    if (m_pBehavior == nullptr) return;
    m_pBehavior->RebuildPins();
    // The new records are gathered aside because FindMiniPinForModelPin still needs the old ones,
    // which are cleared only after the loop.
    std::vector<std::unique_ptr<CMiniPartPin>> rebuilt;
    for (const CBehPin* pin : m_pBehavior->Pins()) {
        if (pin == nullptr) continue;
        auto record = std::make_unique<CMiniPartPin>();
        if (const CMiniPartPin* old = FindMiniPinForModelPin(pin)) {
            record->CopyFields(*old);
            record->modelPinName = pin->m_name;
            record->modelPinPosition = pin->m_position;
            record->active = pin->m_active;
            if (pin->m_active != 0) record->symbolPinName = old->symbolPinName;
        } else {
            // A new record carries the alias, a merged one the plain name; RecordNames accepts
            // both.
            record->modelPinName = pin->m_alias;
            record->modelPinPosition = pin->m_position;
            record->active = pin->m_active;
        }
        const CPin* symbolPin = FindSymbolPin(record->symbolPinName);
        // The model pin's name is the second chance to find a symbol pin. The record then takes
        // over the symbol's own spelling.
        if (symbolPin == nullptr) symbolPin = FindSymbolPin(record->modelPinName);
        if (symbolPin != nullptr) record->symbolPinName = symbolPin->GetName();
        rebuilt.push_back(std::move(record));
    }
    ClearMiniPins();
    for (auto& record : rebuilt) {
        const CBehPin* modelPin = FindModelPin(record->modelPinName);
        // A record stays if its symbol pin exists or its model pin is inactive. The others are
        // freed together with the local vector.
        const bool keep = FindSymbolPin(record->symbolPinName) != nullptr ||
                          (modelPin != nullptr && modelPin->m_active == 0);
        if (!keep) continue;
        CMiniPartPin* kept = record.release();
        // CopyFields may have brought along a count from the old record; starting from 0 leaves
        // exactly the one reference the list holds.
        kept->SetRefCount(0);
        kept->AddRef();
        kept->SetIndex(m_miniPins.Add(kept));
    }
    RefreshPackagePinMap();
    m_pBehavior->CollectPinAliases();
}

// ---- placing the external pins --------------------------------------------------------------

void CPart::CreatePinVertices(CCktDoc* doc) {
    if (doc == nullptr) return;
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& group = m_extPins->Group(g);
        for (int i = 0; i < group.GetSize(); ++i) {
            CExtPin* pin = group.GetElementAs(i);
            if (pin == nullptr) continue;
            CVertex* vertex = nullptr;
            // Pin positions are relative to the part, so its origin is added: a pin at 10, 20 on a
            // part at 100, 50 gets its vertex at 110, 70.
            doc->AddVertexAt(pin->x + m_x, pin->y + m_y, vertex, true, -1);
            doc->QueuePartRedraw(vertex);
            // The link runs both ways: the vertex notes part index, group and slot, and the pin
            // notes the vertex. The part's index must therefore be settled before this call.
            vertex->AddPinRef(GetIndex(), g, i, true);
            pin->AttachToVertex(vertex, true);
        }
    }
}

// Takes the pin positions afresh from the symbol, relative to the part and without the 16-bit cut
// of ScaledPinPoint. Pins without a symbol pin stay where they are.
void CPart::SyncPinsToVertices() {
    const double s = SchematicSettings::Get().SymbolScale();
    for (CElementInList* e : m_extPins->Group(0)) {
        auto* pin = static_cast<CExtPin*>(e);
        if (pin == nullptr || pin->GetSymbolPin() == nullptr) continue;
        const CPoint c = pin->GetSymbolPin()->GetConnectionPoint();
        pin->SetPosition(static_cast<int32_t>(c.x * s), static_cast<int32_t>(c.y * s));
    }
}

// The wire's vertex moves to the pin, not the pin to the vertex. The wire is the one on the pin's
// first internal pin, and a pin already on the vertex found is left alone.
void CPart::SnapPinsToWireVertices(CCktDoc* doc) {
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& group = m_extPins->Group(g);
        const CIntPinArray& ints = m_intPins->Group(g);
        for (int i = 0; i < group.GetSize(); ++i) {
            CExtPin* pin = group.GetElementAs(i);
            if (pin == nullptr) continue;
            const int32_t px = pin->x + m_x;
            const int32_t py = pin->y + m_y;
            const CIntPin* first = ints.GetElementAs(pin->firstIntPin);
            CWire* wire = first != nullptr ? first->GetWire() : nullptr;
            CVertex* vertex = wire != nullptr ? wire->FindNearestNamedVertex(px, py) : nullptr;
            if (vertex == nullptr || vertex == pin->GetVertex()) continue;
            // The old vertex is let go before the new one is attached, so the pin is not held by
            // two at once.
            pin->DetachFromVertex(false);
            vertex->x = px;
            vertex->y = py;
            vertex->AddPinRef(GetIndex(), g, i, true);
            pin->AttachToVertex(vertex, true);
        }
    }
}

// Types 1 and 3 are quarter turns, which exchange width and height; a half turn keeps them.
void CPart::SwapExtentsOnRotate(int type, int kind) {
    if (type != 1 && type != 3) return;
    std::swap(m_oldRect.right, m_oldRect.bottom);
    std::swap(m_rect.right, m_rect.bottom);
}

void CPart::Transform(int type, int kind) {
    // Width and height are read before the swap, since the formulas below need the box as it was
    // before the turn.
    const int32_t w = m_oldRect.right;
    const int32_t h = m_oldRect.bottom;
    SwapExtentsOnRotate(type, kind);
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& group = m_extPins->Group(g);
        // The mark can differ from the number of slots, so the smaller of the two bounds the loop.
        const int mark = std::min(group.GetSizeMark(), group.GetSize());
        for (int i = 0; i < mark; ++i) {
            CExtPin* pin = group.GetElementAs(i);
            if (pin == nullptr) continue;
            int32_t x = pin->x;
            int32_t y = pin->y;
            // Mirroring comes before turning and uses the unturned box. With a 40 by 20 box, kind
            // 1 and type 1, a pin at 10, 5 goes to 30, 5 and then to 15, 30.
            if (kind == 1) x = w - x;
            if (kind == 2) y = h - y;
            // In a 40 by 20 box a pin at 10, 5 goes to 15, 10 for type 1, to 30, 15 for type 2 and
            // to 5, 30 for type 3. Four turns of type 1 bring it back to 10, 5.
            switch (type) {
                case 1:
                    pin->SetPosition(h - y, x);
                    break;
                case 2:
                    pin->SetPosition(w - x, h - y);
                    break;
                case 3:
                    pin->SetPosition(y, w - x);
                    break;
                default:
                    pin->SetPosition(x, y);
                    break;
            }
        }
    }
}
