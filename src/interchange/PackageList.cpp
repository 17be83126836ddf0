// Grouping a circuit's parts into device instances, as a circuit read from
// an older file needs it and as the PCB exports read it.
#include "interchange/PackageList.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "parts/PinGroups.h"

namespace {

// Groups a circuit's parts into device instances and fills each instance's pin map, which the PCB
// exports search for pads. BuildPackageList empties the document's list and walks the parts: the
// first part with a given key makes an instance and supplies its pin entries, and later parts with
// that key join it while their section's slot is free. ClassifyPin and MakeEntry turn a part pin
// into a map entry. BoardNames reads the list once, so it is made after the grouping. After a
// load, RestorePackageDataAfterLoad carries the common mark from the map back to the parts' pin
// records.
constexpr const char* kLineEnd = "\r\n";

// The package a new instance for the part would copy: the one of its
// current instance, else the one it carries from an import.
const CPackage* PackageOfPart(const CPart& part) {
    if (const CPartPackage* current = part.GetPartPackage()) return current->GetPackage();
    return dynamic_cast<const CPackage*>(part.GetImportLink());
}

// The value is found in two steps: m_valueText names a parameter, and that parameter's text is the
// result. A part that names no parameter, or one it does not have, gives an empty text.
std::string ValueTextOf(const CPart& part) {
    if (part.m_valueText.empty()) return {};
    const CValue* value = part.FindParam(part.m_valueText);
    return value != nullptr ? value->GetText() : std::string();
}

// Parts share a device only when all four pieces agree, so two U1 parts with different value texts
// get separate instances. Case counts here, unlike in BoardNames.
std::string PackageKey(const CPart& part) {
    return part.m_instanceName + ";" + part.m_deviceName + ";" + part.m_valueText + ";" +
           ValueTextOf(part);
}

bool IsPowerTypeText(const std::string& type) {
    for (const char* power : {"VCC", "GND", "VSS", "VDD", "VEE"})
        if (EqualsNoCase(type, power)) return true;
    return false;
}

// The pin type code of a part pin and, for a power pin named by its type,
// the power net.
void ClassifyPin(const CPart& part, const CPartPin& pin, std::string& type, std::string& net) {
    // Cleared first because several paths below leave one or both unset: a pin with no type text
    // and no model pin position ends with both empty.
    type.clear();
    net.clear();
    if (IsPowerTypeText(pin.electricalType)) {
        type = "PO";
        net = pin.electricalType;
        return;
    }
    // Any other type text settles the code at once; the model pin's direction is not consulted.
    if (!pin.electricalType.empty()) {
        type = "PA";
        return;
    }
    const CBehavior* model = part.GetBehavior();
    const CBehPin* modelPin = nullptr;
    if (model != nullptr && pin.modelPinPosition >= 0 &&
        pin.modelPinPosition < static_cast<int>(model->Pins().size()))
        modelPin = model->Pins()[static_cast<size_t>(pin.modelPinPosition)];
    if (pin.modelPinPosition < 0) return;
    // The fallback from here on: it stays when no model pin is found at the position, when that
    // pin is not digital, and when its direction is none of the three below.
    type = "PA";
    if (modelPin == nullptr || !modelPin->IsDigital()) return;
    // The pin's extra flag byte is the model's mark of a power pin.
    if (modelPin->m_extraFlag != 0) {
        // The net stays empty, since the flag tells that the pin is a power pin but not which
        // supply it belongs to.
        type = "PO";
        return;
    }
    switch (modelPin->m_direction) {
        case kDirectionInput:
            type = "IN";
            break;
        case kDirectionOutput:
            type = "OU";
            break;
        case kDirectionBidirectional:
            type = "IO";
            break;
        default:
            break;
    }
}

CPackagePin* MakeEntry(const CPart& part, const CPartPin& pin) {
    auto* entry = new CPackagePin;
    ClassifyPin(part, pin, entry->m_pinType, entry->m_netName);
    entry->m_ownerName = part.m_deviceName;
    // For a pin typed GND on a part without a device name, the type is PO, the net GND and the
    // owner PO. Without a net the owner stays empty.
    if (entry->m_ownerName.empty() && !entry->m_netName.empty()) entry->m_ownerName = "PO";
    // This name is the key by which RestorePackageDataAfterLoad and ResolveNodePins look the entry
    // up, so it has to match the symbol pin name in the part's pin records.
    entry->m_symbolPinName = pin.symbolPinName.empty() ? pin.pinName : pin.symbolPinName;
    entry->m_padName = pin.packagePins;
    // The section letters stay with the entry: the exports find a pin of
    // section B by its group, and an entry without one answers only for A.
    entry->m_group = pin.IsCommonGroup() ? std::string("COM") : pin.group;
    return entry;
}

// Parts nobody places on a board, so a missing package is no news.
bool NeedsNoPackage(const CPart& part) {
    return part.IsGround() || part.IsMeter() || part.IsVoltmeter() || part.IsAmmeter() ||
           part.IsMarker() || part.IsClock() || part.IsVoltageSource() || part.IsCurrentSource() ||
           part.IsDigitalSource() || part.IsDigitalProbe() || part.IsOutputPort() != 0;
}

std::string NoPackageLine(const CPart& part) {
    return "No package for part " + part.m_instanceName + "." + part.m_deviceName + kLineEnd;
}

// A section outside 0 to kMaxPinGroups - 1 has no letters of its own, so the part keeps the suffix
// it already has.
void SetSectionLetters(CPart& part) {
    if (part.m_section >= 0 && part.m_section < kMaxPinGroups)
        part.m_sectionSuffix = PinGroupLetters(part.m_section);
}

// Only here does the grouping append pin entries, and they come from the part that makes the
// instance. Parts joining later go through PlacePartInPackage alone, which builds no entries.
CPartPackage* MakeInstance(CCktDoc& doc, CPart& part) {
    auto* instance = new CPartPackage(part, &doc);
    instance->SetDocument(&doc);
    instance->SetName(part.m_instanceName);
    instance->AddToList(doc.GetPartPackages());
    instance->AddRef();
    AddPartPinsToPackage(part, *instance);
    PlacePartInPackage(part, *instance);
    return instance;
}

// The one part an instance holds; null when it holds none or several.
const CPart* OnlyPartOf(const CPartPackage& instance) {
    const CPart* only = nullptr;
    for (const CPart* part : instance.m_parts) {
        if (part == nullptr) continue;
        if (only != nullptr) return nullptr;
        only = part;
    }
    return only;
}

}  // namespace

BoardNames::BoardNames(CCktDoc& doc) {
    // Names are compared as the instances' and the parts' own are, without
    // regard to case.
    std::unordered_set<std::string> taken;
    // Answers whether the name was still unclaimed, and claims it in the same step. Only the
    // comparison is in upper case; the names handed out keep their spelling.
    const auto take = [&](const std::string& name) { return taken.insert(ToUpper(name)).second; };
    std::vector<std::pair<const CPartPackage*, const CPart*>> single;
    for (CElementInList* element : doc.GetPartPackages()) {
        const auto* instance = dynamic_cast<const CPartPackage*>(element);
        if (instance == nullptr) continue;
        const CPart* only = OnlyPartOf(*instance);
        if (only != nullptr && !only->m_instanceName.empty()) {
            // Instances with one named part wait for the second pass, so that the others claim
            // their own names first and a lone part cannot take the name of a device of several
            // sections.
            single.emplace_back(instance, only);
            continue;
        }
        take(instance->GetName());
        m_names[instance] = instance->GetName();
    }
    for (const auto& [instance, part] : single) {
        std::string name = part->m_instanceName;
        if (!take(name)) {
            name = instance->GetName();
            // If the instance's own name U1 is taken as well, this tries U1_2, then U1_3, until
            // one is unclaimed.
            for (int n = 2; !take(name); ++n) name = instance->GetName() + "_" + std::to_string(n);
        }
        m_names[instance] = std::move(name);
    }
}

// Instances are found by address in what the constructor recorded, so a rename or a regrouping
// done afterwards does not show here.
const std::string& BoardNames::Of(const CPartPackage& instance) const {
    const auto found = m_names.find(&instance);
    return found != m_names.end() ? found->second : instance.GetName();
}

std::string PackageNameOf(const CPartPackage& instance) {
    const CPackage* package = instance.GetPackage();
    return package != nullptr ? package->m_packageName : std::string();
}

void AddPartPinsToPackage(CPart& part, CPartPackage& package) {
    // These fields belong to the package, not to the part, so a second call for another part of
    // the same instance replaces them. The pad count is the number of non-null part pins.
    if (CPackage* physical = package.GetPackage()) {
        physical->m_valueName = part.m_valueText;
        physical->m_valueText = ValueTextOf(part);
        int pins = 0;
        for (const CElementInList* pin : part.PartPins()) pins += pin != nullptr ? 1 : 0;
        physical->m_padCount = pins;
    }
    SetSectionLetters(part);
    for (CElementInList* element : part.PartPins()) {
        const auto* pin = dynamic_cast<const CPartPin*>(element);
        if (pin != nullptr) package.AppendPinMapEntry(MakeEntry(part, *pin));
    }
}

void PlacePartInPackage(CPart& part, CPartPackage& package) {
    // The search keeps a part that is placed again from being listed twice; its section letters
    // are set either way.
    if (std::find(package.m_parts.begin(), package.m_parts.end(), &part) == package.m_parts.end())
        package.AddPart(&part, part.m_section, false);
    SetSectionLetters(part);
}

// Takes the parts in the circuit's order, which decides who makes an instance and who joins. Both
// errors and names are added to, not emptied, so a caller wanting a fresh result passes them
// empty.
void BuildPackageList(CCktDoc& doc, std::string& errors, PackageNameMap& names) {
    doc.GetPartPackages().ReleaseAll();
    std::map<std::string, CPartPackage*> byKey;
    for (CPart* part : CircuitParts(doc)) {
        if (part->m_packageName.empty() || PackageOfPart(*part) == nullptr) {
            if (!NeedsNoPackage(*part)) errors += NoPackageLine(*part);
            continue;
        }
        const std::string key = PackageKey(*part);
        auto known = byKey.find(key);
        if (known == byKey.end()) {
            CPartPackage* instance = MakeInstance(doc, *part);
            byKey[key] = instance;
            // Parts with the same designator but a different device or value have different keys,
            // and the later one replaces the earlier under this name.
            names[part->m_instanceName] = instance;
            continue;
        }
        CPartPackage& instance = *known->second;
        const int section = part->m_section;
        // A section that is negative or past the instance's slots counts as not free, which also
        // guards the index.
        const bool free = section >= 0 && section < static_cast<int>(instance.m_slotUsed.size()) &&
                          instance.m_slotUsed[static_cast<size_t>(section)] == 0;
        if (free) {
            PlacePartInPackage(*part, instance);
            continue;
        }
        // With U1 at section 0 placed, a second U1 at section 1 joins it, while a third at section
        // 0 gets its own instance here. byKey keeps the first instance, so later parts are still
        // tried against that one.
        names[part->m_instanceName + ";" + part->m_deviceName] = MakeInstance(doc, *part);
    }
}

// Reads the links the parts have now and regroups nothing, so it reports on the grouping as it
// stands.
std::string PartsWithoutPackage(CCktDoc& doc) {
    std::string lines;
    for (CPart* part : CircuitParts(doc)) {
        const CPartPackage* instance = part->GetPartPackage();
        if ((instance == nullptr || instance->GetPackage() == nullptr) && !NeedsNoPackage(*part))
            lines += NoPackageLine(*part);
    }
    return lines;
}

// The list in the document is the result that stays; the lines and the name map are dropped. The
// call is qualified with :: because this member's name would otherwise hide the free function.
void CCktDoc::BuildPackageList() {
    // After a load nobody shows what could not be packaged.
    std::string errors;
    PackageNameMap names;
    ::BuildPackageList(*this, errors, names);
}

// Only sets the mark and never clears it, so records already common are passed over. The lookup
// uses the part's section suffix, which has to be in place beforehand.
void RestorePackageDataAfterLoad(CCktDoc& doc) {
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* instance = dynamic_cast<CPartPackage*>(element);
        if (instance == nullptr) continue;
        for (CPart* part : instance->m_parts) {
            if (part == nullptr) continue;
            // A pin whose map entry serves every section is a common pin.
            for (CElementInList* pin : part->MiniPins()) {
                auto* record = dynamic_cast<CMiniPartPin*>(pin);
                if (record == nullptr || record->common != 0) continue;
                const CPackagePin* entry =
                    instance->FindPinMapEntry(record->symbolPinName, part->m_sectionSuffix);
                if (entry != nullptr && EqualsNoCase(entry->m_group, "COM")) record->common = 1;
            }
        }
    }
}
