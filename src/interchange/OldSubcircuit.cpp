// Subcircuit records of the older logic simulator: the record's own
// circuit (inner parts and inner wires) written as the bracketed text a
// digital subcircuit model reads, and the subcircuit part made of it, one
// pin group for each of the record's external pins.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/RezerSafeName.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "interchange/OldCircuitLoad.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "symbols/Symbol.h"

namespace {

constexpr const char* kEol = "\r\n";

// A name as one word of the text: blanks become "_", brackets and quotes
// go, and an empty name takes the fallback.
std::string WordOldSubcircuit(std::string name, const std::string& fallback) {
    ReplaceSpacesWithUnderscores(name);
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return c == '(' || c == ')' || c == '"'; }),
               name.end());
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? fallback : name;
}

// An external pin's name as the subcircuit's symbol and pins show it.
std::string OldPinGroupName(const OldExtPin& pin) { return WordOldSubcircuit(pin.name, "P"); }

// The model pins an external pin carries that the record has, in bit
// order.
std::vector<int> CarriedModelPins(const OldExtPin& pin, size_t count) {
    std::vector<int> bits;
    for (int b = 0; b < pin.modelPinCount; ++b) {
        const int k = pin.firstModelPin + b;
        if (k >= 0 && static_cast<size_t>(k) < count) bits.push_back(k);
    }
    return bits;
}

// The interface of a subcircuit record: one pin per bit of each external
// pin, external pins in their order, so that the part's bits and the
// model's pins line up; then the model pins no external pin carries. A pin
// of one bit is named as its external pin, a wider one by its name and the
// bit's offset, a model pin no external pin carries "P" and its index.
struct Interface {
    std::vector<std::string> pins;
    // The name each model pin of the record is reached by from inside.
    std::vector<std::string> byModelPin;
};

Interface InterfaceOf(const OldDeviceRecord& record) {
    const size_t count = record.modelPins.size();
    Interface made;
    made.byModelPin.resize(count);
    std::set<std::string> taken;
    // The model keeps one pin per name: a repeated name is told apart by
    // the index of the model pin it stands for.
    const auto add = [&](std::string name, size_t k) {
        while (taken.count(ToLower(name)) != 0) name += "_" + std::to_string(k);
        taken.insert(ToLower(name));
        made.pins.push_back(name);
        if (made.byModelPin[k].empty()) made.byModelPin[k] = name;
    };
    for (const OldExtPin& pin : record.extPins) {
        const std::string base = OldPinGroupName(pin);
        const std::vector<int> bits = CarriedModelPins(pin, count);
        for (size_t b = 0; b < bits.size(); ++b)
            add(bits.size() < 2 ? base : base + "_" + std::to_string(b),
                static_cast<size_t>(bits[b]));
    }
    for (size_t k = 0; k < count; ++k)
        if (made.byModelPin[k].empty()) add("P" + std::to_string(k), k);
    return made;
}

// One inner part as the text names it: its instance name and the names of
// its model pins in the old pin order (group A, then group B).
struct InnerInstance {
    std::string name;
    int pinsPerGroup = 0;
    std::vector<std::string> pins;
};

std::string BuildText(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                      const OldNameMaps& maps, const std::string& name, int depth);

// The inner part of slot i as an instance of the text; false when it makes
// none (no part of that name, or a part without a digital model).
bool WriteInstance(CCktDoc& doc, PartsDatabase* parts, OldDeviceRecord& inner,
                   const OldNameMaps& maps, int slot, int depth, std::string& text,
                   InnerInstance& made) {
    // Inside a subcircuit a part is "U" and its slot; its model takes that
    // name and the slot again.
    const std::string partName = "U" + std::to_string(slot);
    made.name = partName + "_" + std::to_string(slot);
    made.pinsPerGroup = inner.modelPinsA;
    if (inner.type == 14) {
        if (depth + 1 > OldReadContext::kMaxNesting)
            throw OldCircuitError("subcircuits nested too deep");
        made.pins = InterfaceOf(inner).byModelPin;
        const std::string body =
            BuildText(doc, parts, inner, maps, WordOldSubcircuit(inner.name, made.name), depth + 1);
        // The nested block keeps everything after its own name.
        const size_t eol = body.find(kEol);
        text += "(subckt " + made.name + kEol + body.substr(eol + 2);
        return true;
    }
    CPart* part = ConvertOldRecord(doc, parts, inner, maps);
    if (part == nullptr) return false;
    part->AddRef();
    auto* model = dynamic_cast<CDigitalModel*>(part->GetBehavior());
    if (model != nullptr) {
        model->SetOwnerPart(nullptr);
        model->SetPartName(made.name);
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            const TModelPin* pin = model->GetModelPin(k);
            made.pins.push_back(pin != nullptr ? pin->GetName() : std::string());
        }
        text += model->WriteEdifInstance("");
        model->SetOwnerPart(part);
    }
    part->Release();
    return model != nullptr;
}

// The pin a wire's reference names: (inner slot or negative for the
// subcircuit itself, group 1 or 2, index in the group).
std::string PortReference(const PinRef& ref, const std::vector<InnerInstance*>& instances,
                          const std::vector<std::string>& own, int ownPerGroup) {
    if (ref.partIndex < 0) {
        // Seen from inside, the subcircuit's inputs drive: the groups swap.
        const int group = 3 - ref.group;
        const int k = ownPerGroup * (group - 1) + ref.pinIndex;
        if (k < 0 || static_cast<size_t>(k) >= own.size()) return {};
        return "(portRef " + EdifQuoteName(own[static_cast<size_t>(k)]) + ")";
    }
    if (static_cast<size_t>(ref.partIndex) >= instances.size())
        throw OldCircuitError("an inner wire names no part");
    const InnerInstance* instance = instances[static_cast<size_t>(ref.partIndex)];
    if (instance == nullptr) return {};
    const int k = instance->pinsPerGroup * (ref.group - 1) + ref.pinIndex;
    if (k < 0 || static_cast<size_t>(k) >= instance->pins.size() ||
        instance->pins[static_cast<size_t>(k)].empty())
        return {};
    return "(portRef " + EdifQuoteName(instance->pins[static_cast<size_t>(k)]) + " (instanceRef " +
           EdifQuoteName(instance->name) + "))";
}

std::string BuildText(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                      const OldNameMaps& maps, const std::string& name, int depth) {
    const Interface own = InterfaceOf(record);
    std::string text = "(subckt " + EdifQuoteName(name) + kEol + "(Interface " + kEol;
    for (const std::string& pin : own.pins) text += "(port " + EdifQuoteName(pin) + ")" + kEol;
    text += std::string(")") + kEol;

    std::vector<InnerInstance> made;
    std::vector<InnerInstance*> bySlot;
    if (record.nested != nullptr) {
        const auto& records = record.nested->records;
        made.resize(records.size());
        bySlot.assign(records.size(), nullptr);
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i] == nullptr) continue;
            if (WriteInstance(doc, parts, *records[i], maps, static_cast<int>(i), depth, text,
                              made[i]))
                bySlot[i] = &made[i];
        }
    }
    for (size_t w = 0; w < record.nestedWires.size(); ++w) {
        const OldNestedWire& wire = record.nestedWires[w];
        if (!wire.present) continue;
        text += "(net N" + std::to_string(w) + kEol + "(joined" + kEol;
        for (const PinRef& ref : wire.pins) {
            const std::string line = PortReference(ref, bySlot, own.byModelPin, record.modelPinsA);
            if (!line.empty()) text += line + kEol;
        }
        text += std::string("))") + kEol;
    }
    return text + ")" + kEol;
}

}  // namespace

std::string BuildOldSubcktText(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                               const OldNameMaps& maps) {
    return BuildText(doc, parts, record, maps, WordOldSubcircuit(record.name, "SUBCKT"), 0);
}

CPart* MakeOldSubcircuitPart(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                             const OldNameMaps& maps) {
    const std::string name = WordOldSubcircuit(record.name, "SUBCKT");
    const std::string text = BuildOldSubcktText(doc, parts, record, maps);
    TSubcktModel* model = TSubcktModel::MakePartModel(text, name);
    model->AddRef();
    // The pins and the symbol come with the record's conversion, from the
    // record's external pins.
    auto* part = new TSubCkt(nullptr, model, &doc);
    model->SetOwnerPart(part);
    model->Release();
    part->m_deviceName = name;
    return part;
}

void TSubCkt::ConvertOldLogicPart(const OldDeviceRecord& record) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    ConvertOldPartItself(*doc, *this, record);
    if (GetIntPins() == nullptr || GetExtPins() == nullptr) CreatePinHolders();
    CExtPinArray& groups = GetExtPins()->Group(0);
    groups.ReleaseAll();
    // One pin a group, wide as the model pins it carries: the pins standing
    // furthest left make the left side, the others the right, a row a grid
    // step.
    int16_t leftmost = 0;
    for (size_t o = 0; o < record.extPins.size(); ++o)
        if (o == 0 || record.extPins[o].x < leftmost) leftmost = record.extPins[o].x;
    leftPinRows = rightPinRows = 0;
    const size_t count = record.modelPins.size();
    std::vector<std::vector<int>> carried;
    for (size_t o = 0; o < record.extPins.size(); ++o) {
        const OldExtPin& entry = record.extPins[o];
        carried.push_back(CarriedModelPins(entry, count));
        const bool left = entry.x == leftmost;
        ++(left ? leftPinRows : rightPinRows);
        auto* group = new CExtPin;
        group->Reset();
        group->ownName = OldPinGroupName(entry);
        group->width = static_cast<int16_t>(carried.back().size());
        group->SetPosition(left ? 0 : 8 * kGridUnit, entry.y * kGridUnit);
        group->oldVertexIndex = entry.vertex;
        group->SetPart(this);
        group->SetDocument(doc);
        groups.SetAtGrow(static_cast<int>(o), group);
        group->SetIndex(static_cast<int>(o));
    }
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(m_deviceName);
    symbol->SetDocument(doc);
    SetSymbol(std::move(symbol));
    if (TSubcktModel* model = GetSubcktModel()) model->SetDocument(doc);
    BuildSymbolFromGroups();
    // Each bit on the wire its model pin had.
    int bit = 0;
    for (const std::vector<int>& bits : carried)
        for (const int k : bits) JoinOldModelPin(*doc, *this, record, k, bit++);
}
