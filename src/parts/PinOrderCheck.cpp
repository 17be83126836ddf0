// After a load has linked a part's model: model pins, symbol pins and the
// part's pins are made to agree again, older files get their vertex links
// and model-pin records, and the records' database ids are refreshed.
#include <memory>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Cuts blanks, tabs and line ends from the right only; leading ones stay and still count in a
// comparison. A text of nothing else becomes empty.
std::string TrimRightPinOrderCheck(const std::string& text) {
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Index of the first symbol pin whose name equals the wanted one, ignoring case and trailing
// blanks; -1 when none does. Null pins are passed over but keep their index.
int FindSymbolPinTrimmed(const CSymbol& symbol, int count, const std::string& name) {
    const std::string wanted = TrimRightPinOrderCheck(name);
    for (int o = 0; o < count; ++o) {
        const CPin* pin = symbol.GetPin(o);
        if (pin != nullptr && SameNameNoCase(TrimRightPinOrderCheck(pin->GetName()), wanted))
            return o;
    }
    return -1;
}

// The reference pins the conversion orders the model's pins by; the
// caller owns them.
std::vector<CBehPin*> ReferencePins(CBehavior& model) {
    std::vector<CBehPin*> pins;
    const int kind = model.GetModelGroup();
    if (kind == 2) {
        // When the parse yields nothing the list stays empty, and ConvertOldPinOrder then treats
        // each model pin as one without a reference.
        if (auto parsed = model.ParseSubcktPins()) pins = *parsed;
        return pins;
    }
    const DevInfo* info = model.GetDevInfo();
    if (kind != 4 && kind != 7 && kind != 10 && info != nullptr) {
        for (int i = 0; i < info->TerminalCount(); ++i)
            pins.push_back(new CBehPin(info->terminalNames[static_cast<size_t>(i)], i, 0, i));
        return pins;
    }
    // These kinds, and models without device info, have no terminal list to go by, so clones of
    // the model's own pins serve. Clones are needed because the conversion changes the reference
    // pins while it still reads the model's.
    for (const CBehPin* pin : model.Pins())
        if (pin != nullptr) pins.push_back(pin->Clone());
    return pins;
}

}  // namespace

// The steps build on each other: part pins are bound to symbol pins first, then old files get
// vertex links and records, and SyncMiniPinIds runs after the conversion because it looks up the
// records made there.
bool CPart::CheckPinOrder(int value) {
    const int symbolPins = m_pSymbol ? m_pSymbol->GetPinCount() : 0;
    if (m_pBehavior != nullptr) BindExtPinsToSymbolPins(symbolPins);
    // A part without a document of its own uses the one being loaded; with neither, the vertex
    // links are left as they are.
    CCktDoc* doc = m_pDoc != nullptr ? m_pDoc : DocumentBeingLoaded;
    for (CElementInList* element : m_extPins->Group(0)) {
        auto* pin = static_cast<CExtPin*>(element);
        if (pin == nullptr) continue;
        pin->SetPart(this);
        if (FileVersionRead >= 96 || doc == nullptr) continue;
        // An old vertex index beyond the document's vertices names nothing.
        auto* vertex = dynamic_cast<CVertex*>(doc->GetVertices().GetElement(pin->oldVertexIndex));
        if (vertex != nullptr && pin->GetVertex() != vertex) pin->AttachToVertex(vertex, true);
    }
    // ConvertOldPinOrder appends to m_miniPins, so it may run only while no record exists;
    // otherwise each pin would get a second one. Null slots don't count as records.
    bool hasRecords = false;
    for (CElementInList* record : m_miniPins) hasRecords = hasRecords || record != nullptr;
    if (FileVersionRead < 133 && !hasRecords && m_pBehavior != nullptr &&
        !m_pBehavior->IsDigitalModel())
        ConvertOldPinOrder();
    (void)value;
    RepairPins();
    SyncMiniPinIds();
    AssignPinTypes();
    FillEmptyPinNames();
    ReleaseDroppedOnLoad();
    return true;
}

// Needs a model, which the caller checks. The first pass goes from model pin to symbol pin by
// name, the second gives the part pins still unbound a symbol pin by their own name. symbolPins is
// 0 without a symbol, so no search then finds anything.
void CPart::BindExtPinsToSymbolPins(int symbolPins) {
    CBehavior* model = m_pBehavior;
    CExtPinArray& exts = m_extPins->Group(0);
    for (CBehPin* pin : model->Pins()) {
        if (pin == nullptr) continue;
        pin->m_owner = model;
        pin->m_parentId = model->GetDatabaseID();
        // The model pin's own alias and active flag are only defaults; a record found by the pin's
        // name, or failing that by its alias, overrides both.
        std::string name = pin->m_alias;
        int16_t active = pin->m_active;
        const int byName = FindRecordForModelName(pin->m_name);
        const int byAlias = byName >= 0 ? byName : FindRecordForModelName(pin->m_alias);
        if (byAlias >= 0) {
            const CMiniPartPin* record = m_miniPins.GetAtAs(byAlias);
            name = record->symbolPinName;
            active = record->active;
        }
        if (active == 0) continue;
        int found = m_pSymbol ? FindSymbolPinTrimmed(*m_pSymbol, symbolPins, name) : -1;
        if (found < 0 && m_pSymbol)
            found = FindSymbolPinTrimmed(*m_pSymbol, symbolPins, pin->m_alias);
        if (found >= 0) {
            // One index serves both lists: the part pin at place n belongs to the symbol pin at
            // place n.
            CExtPin* ext = exts.GetElementAs(found);
            if (ext == nullptr) continue;
            CPin* symbolPin = m_pSymbol->GetPin(found);
            ext->SetSymbolPin(symbolPin);
            if (ext->ownName.empty()) ext->ownName = symbolPin->GetName();
            ext->SetPart(this);
            continue;
        }
        // With no symbol pin of that name the model pin falls back to part pin 0: its internal pin
        // is pointed there and part pin 0 takes symbol pin 0. A position outside the internal pins
        // skips the whole fallback.
        if (pin->m_position < 0 || pin->m_position >= m_intPins->Group(0).GetSize()) continue;
        if (CIntPin* intPin = GetIntPinForActiveModelPin(pin->m_position)) {
            intPin->SetPart(this);
            intPin->extPinIndex = 0;
        }
        if (CExtPin* first = exts.GetElementAs(0)) {
            if (symbolPins > 0) first->SetSymbolPin(m_pSymbol->GetPin(0));
            first->SetPart(this);
        }
    }
    // A symbol pin that no model pin names (one the user added to the
    // symbol and kept) takes the part pin that carries its name.
    for (CElementInList* element : exts) {
        auto* ext = static_cast<CExtPin*>(element);
        if (ext == nullptr || ext->GetSymbolPin() != nullptr || ext->ownName.empty() || !m_pSymbol)
            continue;
        const int found = FindSymbolPinTrimmed(*m_pSymbol, symbolPins, ext->ownName);
        if (found >= 0) ext->SetSymbolPin(m_pSymbol->GetPin(found));
    }
}

// Follows each internal pin to its part pin, from there to the symbol pin's name, and by that name
// to the record whose ids are refreshed. A pin that breaks this chain at any step is left alone.
void CPart::SyncMiniPinIds() {
    CExtPinArray& exts = m_extPins->Group(0);
    for (CElementInList* element : m_intPins->Group(0)) {
        auto* intPin = static_cast<CIntPin*>(element);
        if (intPin == nullptr) continue;
        CExtPin* ext = exts.GetElementAs(intPin->extPinIndex);
        if (ext == nullptr) continue;
        CPin* symbolPin = ext->GetSymbolPin();
        const std::string symbolName = symbolPin != nullptr ? symbolPin->GetName() : ext->ownName;
        CMiniPartPin* record = FindRecordByName(&CMiniPartPin::symbolPinName, symbolName, -1);
        if (record == nullptr) continue;
        if (m_pBehavior != nullptr) {
            if (const CBehPin* modelPin = m_pBehavior->FindPin(record->modelPinName))
                record->modelPinId = modelPin->m_id;
        }
        if (symbolPin != nullptr) {
            // A positive id in the record wins and is written to the symbol pin; otherwise the
            // record takes the pin's. Record 12 and pin 40 make the pin 12; record -1, as the
            // conversion leaves it when it finds no symbol pin, becomes 40.
            if (record->symbolPinId != symbolPin->GetDatabaseId() && record->symbolPinId > 0)
                symbolPin->SetDatabaseId(record->symbolPinId);
            else
                record->symbolPinId = symbolPin->GetDatabaseId();
        }
        if (CPin* bound = FindSymbolPin(record->symbolPinName)) ext->SetSymbolPin(bound);
    }
}

// Walks the model's pins by position, copies their settings onto the reference pins, adds a record
// for each pin in use and finally puts the reference pins in place of the model's own.
void CPart::ConvertOldPinOrder() {
    CBehavior* model = m_pBehavior;
    if (model == nullptr) return;
    const int kind = model->GetModelGroup();
    // Holds the reference to each pin and releases it on leaving, except for the pins handed to
    // the model at the end.
    std::vector<std::unique_ptr<CBehPin, void (*)(CBehPin*)>> reference;
    for (CBehPin* pin : ReferencePins(*model))
        reference.emplace_back(pin, [](CBehPin* p) { p->Release(); });
    // Reference pins start inactive and become active only through an active model pin; for kinds
    // other than 0 this decides below which ones survive.
    for (auto& c : reference) c->m_active = 0;
    const std::vector<CBehPin*> current = model->Pins();
    bool told = false;
    for (size_t i = 0; i < current.size(); ++i) {
        // With 5 model pins and 3 reference pins, positions 3 and 4 come here and get a record
        // holding just the position and, for an active pin, the alias as symbol pin name.
        if (i >= reference.size()) {
            auto* record = new CMiniPartPin;
            record->modelPinPosition = static_cast<int32_t>(i);
            if (current[i] != nullptr && current[i]->m_active != 0)
                record->symbolPinName = current[i]->m_alias;
            record->owner = this;
            record->AddRef();
            record->SetIndex(m_miniPins.Add(record));
            continue;
        }
        CBehPin& c = *reference[i];
        CBehPin* used = nullptr;
        size_t match = current.size();
        for (size_t j = 0; j < current.size(); ++j) {
            if (current[j] == nullptr) continue;
            used = current[j];
            if (current[j]->m_name == c.m_name) {
                match = j;
                break;
            }
            current[j]->m_id = static_cast<int32_t>(j);
        }
        // True when the name was found at another place and also when it wasn't found at all, as
        // match then equals current.size(). Kind 0 goes on with the pin from the search and tells
        // the user once per part; other kinds take the pin at the same position.
        if (match != i) {
            if (kind == 0) {
                if (!told) {
                    ShowMessage("Reference Designator: " + m_instanceName +
                                "\nThis device used to have incorrect pin ordering.\nThe program "
                                "will attempt to fix it, but you should check it regardless.\n");
                    told = true;
                }
            } else {
                used = current[i];
                if (used != nullptr) used->m_id = static_cast<int32_t>(i);
            }
        }
        if (used == nullptr || used->m_active == 0) continue;
        auto* record = new CMiniPartPin;
        if (kind != 0) c.m_alias = used->m_alias;
        record->modelPinName = kind == 0 ? c.m_alias : used->m_alias;
        record->modelPinId = used->m_id;
        record->modelPinPosition = used->m_position;
        c.m_active = used->m_active;
        record->active = used->m_active;
        c.m_domain = used->m_domain;
        c.m_direction = used->m_direction;
        c.m_beginPair = used->m_beginPair;
        c.m_endPair = used->m_endPair;
        c.m_busIndex = used->m_busIndex;
        record->symbolPinName = used->m_alias.empty() ? used->m_name : used->m_alias;
        // -1 stands until a symbol pin of exactly this name is found; here case and trailing
        // blanks count.
        record->symbolPinId = -1;
        if (m_pSymbol) {
            for (int o = 0; o < m_pSymbol->GetPinCount(); ++o) {
                const CPin* pin = m_pSymbol->GetPin(o);
                if (pin != nullptr && pin->GetName() == record->symbolPinName) {
                    record->symbolPinId = pin->GetDatabaseId();
                    break;
                }
            }
        }
        record->owner = this;
        record->AddRef();
        record->SetIndex(m_miniPins.Add(record));
    }
    // The model's old pins may go only now, since the loop above read their settings through the
    // pointers in current.
    model->ReleasePins();
    std::vector<CBehPin*> kept;
    for (auto& c : reference) {
        // release() takes the pin out of the guard's hands, so the reference passes to the model
        // instead of being dropped on return. Kind 0 keeps inactive pins too, which preserves its
        // full terminal order.
        if (c->m_active != 0 || kind == 0) kept.push_back(c.release());
    }
    for (CBehPin* pin : kept) model->AdoptPin(pin);
    model->CollectPinAliases();
}
