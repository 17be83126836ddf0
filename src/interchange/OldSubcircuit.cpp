// Subcircuit records of the older logic simulator: the record's own
// circuit (inner parts and inner wires) written as the bracketed text a
// digital subcircuit model reads, and the subcircuit part made of it.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "analysis/RezerSafeName.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/ModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "interchange/OldCircuitLoad.h"
#include "model/ExtPin.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

constexpr const char* kEol = "\r\n";

// A name as one word of the text: blanks become "_", brackets and quotes
// go, and an empty name takes the fallback.
std::string Word(std::string name, const std::string& fallback) {
    ReplaceSpacesWithUnderscores(name);
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return c == '(' || c == ')' || c == '"'; }),
               name.end());
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? fallback : name;
}

// The interface pin names of a subcircuit record, one per model pin: an
// external pin of one bit gives its name, a wider one its name and the
// bit's offset; a model pin no external pin carries is "P" and its index.
std::vector<std::string> InterfaceNames(const OldDeviceRecord& record) {
    const size_t count = record.modelPins.size();
    std::vector<std::string> names(count);
    std::set<std::string> taken;
    for (const OldExtPin& pin : record.extPins) {
        const std::string base = Word(pin.name, "P");
        for (int b = 0; b < pin.modelPinCount; ++b) {
            const int k = pin.firstModelPin + b;
            if (k < 0 || static_cast<size_t>(k) >= count || !names[static_cast<size_t>(k)].empty())
                continue;
            std::string name = pin.modelPinCount < 2 ? base : base + "_" + std::to_string(b);
            // The model keeps one pin per name: a repeated name is told
            // apart by the pin's index.
            if (taken.count(ToLower(name)) != 0) name += "_" + std::to_string(k);
            taken.insert(ToLower(name));
            names[static_cast<size_t>(k)] = name;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (!names[k].empty()) continue;
        std::string name = "P" + std::to_string(k);
        while (taken.count(ToLower(name)) != 0) name += "_";
        taken.insert(ToLower(name));
        names[k] = name;
    }
    return names;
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
        made.pins = InterfaceNames(inner);
        const std::string body =
            BuildText(doc, parts, inner, maps, Word(inner.name, made.name), depth + 1);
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
    const std::vector<std::string> own = InterfaceNames(record);
    std::string text = "(subckt " + EdifQuoteName(name) + kEol + "(Interface " + kEol;
    for (const std::string& pin : own) text += "(port " + EdifQuoteName(pin) + ")" + kEol;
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
            const std::string line = PortReference(ref, bySlot, own, record.modelPinsA);
            if (!line.empty()) text += line + kEol;
        }
        text += std::string("))") + kEol;
    }
    return text + ")" + kEol;
}

}  // namespace

std::string BuildOldSubcktText(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                               const OldNameMaps& maps) {
    return BuildText(doc, parts, record, maps, Word(record.name, "SUBCKT"), 0);
}

CPart* MakeOldSubcircuitPart(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                             const OldNameMaps& maps) {
    const std::string name = Word(record.name, "SUBCKT");
    const std::string text = BuildOldSubcktText(doc, parts, record, maps);
    TSubcktModel* model = TSubcktModel::MakePartModel(text, name);
    model->AddRef();

    // The symbol: a box with one pin per model pin, each where the record's
    // external pin that carries it stands; pins at the smallest x are the
    // left side, the others the right.
    const int32_t step = doc.m_gridSpacing > 0 ? doc.m_gridSpacing : 1;
    const int count = model->GetModelPinCount();
    std::vector<CPoint> at(static_cast<size_t>(count), CPoint{0, 0});
    for (const OldExtPin& pin : record.extPins) {
        for (int b = 0; b < pin.modelPinCount; ++b) {
            const int k = pin.firstModelPin + b;
            if (k >= 0 && k < count)
                at[static_cast<size_t>(k)] = CPoint{pin.x * step, pin.y * step};
        }
    }
    int32_t left = 0, right = step, top = 0, bottom = step;
    for (size_t k = 0; k < at.size(); ++k) {
        if (k == 0) {
            left = right = at[k].x;
            top = bottom = at[k].y;
        }
        left = std::min(left, at[k].x);
        right = std::max(right, at[k].x);
        top = std::min(top, at[k].y);
        bottom = std::max(bottom, at[k].y);
    }
    if (right - left < step) right = left + step;
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    symbol->AddObject(
        -1, std::make_unique<TRectangle>(left, top - step / 2, right, bottom + step / 2), false);
    for (int k = 0; k < count; ++k) {
        auto pin = CPin::CPinAt(at[static_cast<size_t>(k)].x, at[static_cast<size_t>(k)].y);
        pin->SetName(model->GetPinName(k));
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    auto* part = new TSubCkt(std::move(symbol), model, &doc);
    model->SetOwnerPart(part);
    model->Release();
    part->m_deviceName = name;
    for (const CElementInList* e : part->GetExtPins()->Group(0)) {
        const auto* pin = static_cast<const CExtPin*>(e);
        if (pin != nullptr && pin->x <= left)
            ++part->leftPinRows;
        else if (pin != nullptr)
            ++part->rightPinRows;
    }
    return part;
}
