#pragma once
// The circuit every PCB export is checked with: a two-section 7400 (U1A
// and U1B in device instance U1, shared ground and supply pins), a
// resistor R1, a capacitor C1, a subcircuit part X1 and a ground, drawn
// and wired through the document, each device with its package, aliases
// and pin map as parts placed from the parts database get them.
#include <memory>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/circuitfile/circuit_file_support.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"

namespace pcb {

inline std::unique_ptr<CSymbol> SymbolFor(const std::string& name, const CBehavior& model) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, 32 * model.GetPinCount()), false);
    for (int k = 0; k < model.GetPinCount(); ++k) {
        auto pin = CPin::CPinAt(0, 32 * k);
        pin->SetName(model.GetPinName(k));
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

inline CBehavior* Subcircuit(const std::string& name, const std::vector<std::string>& pins) {
    auto* model = new CBehavior;
    model->SetModelClass(35);
    model->SetModelName(name);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto* pin = new CBehPin(pins[k], static_cast<int32_t>(k), 0, static_cast<int32_t>(k));
        pin->m_domain = kDomainAnalog;
        pin->m_id = static_cast<int32_t>(k);
        model->AdoptPin(pin);
    }
    return model;
}

inline CPart* Place(CCktDoc& doc, CBehavior* model, const std::string& name, int32_t x, int32_t y) {
    model->AddRef();
    auto* part = new CPart(SymbolFor(name, *model), model, &doc);
    model->Release();
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    part->SetPosition(x, y);
    part->CreatePinVertices(&doc);
    part->CheckPinOrder(0);
    if (part->MiniPins().GetSize() == 0) part->RebuildMiniPartPins();
    return part;
}

inline CPackageAlias* Alias(const std::string& language, const std::string& alias,
                            const std::string& library, std::vector<std::string> pads = {}) {
    auto* a = new CPackageAlias;
    a->m_language = language;
    a->m_alias = alias;
    a->m_library = library;
    a->m_padMap = std::move(pads);
    return a;
}

inline CPackagePin* Entry(const std::string& pin, const std::string& group, const std::string& pad,
                          const std::string& type) {
    auto* entry = new CPackagePin;
    entry->m_symbolPinName = pin;
    entry->m_group = group;
    entry->m_padName = pad;
    entry->m_pinType = type;
    entry->m_devicePinName = group + "." + pin;
    return entry;
}

// A device instance holding the parts in their sections, with a package of
// that name and aliases, and the pin map given.
inline CPartPackage* Instance(CCktDoc& doc, const std::string& name, const std::string& device,
                              const std::vector<CPart*>& parts, const std::string& packageName,
                              int pads, const std::vector<CPackageAlias*>& aliases,
                              const std::vector<CPackagePin*>& map, const std::string& value) {
    for (CPart* part : parts) {
        part->m_deviceName = device;
        part->m_packageName = packageName;
        part->m_partsPerPackage = static_cast<int32_t>(parts.size());
    }
    auto* instance = new CPartPackage(*parts.front(), &doc);
    instance->SetName(name);
    instance->m_packageName = packageName;
    auto* package = new CPackage;
    package->m_packageName = packageName;
    package->m_padCount = pads;
    package->m_valueText = value;
    for (CPackageAlias* alias : aliases) package->AppendAlias(alias, false);
    instance->SetPackage(package);
    for (size_t k = 0; k < map.size(); ++k) instance->SetPinMapEntry(static_cast<int>(k), map[k]);
    instance->AddToList(doc.GetPartPackages());
    instance->AddRef();
    for (size_t k = 0; k < parts.size(); ++k)
        instance->AddPartAtSection(parts[k], static_cast<int>(k), false);
    return instance;
}

inline void Join(CCktDoc& doc, CPart* a, int pa, CPart* b, int pb) {
    circuitfile::Builder(doc).Join(a, pa, b, pb);
}

// The circuit, drawn and not yet joined into nets.
// With `splitSupply` U1B's shared supply pin goes to X1 instead of U1A's.
inline void BuildExportCircuit(CCktDoc& doc, bool splitSupply = false) {
    doc.SetTitle("board");
    // Each gate has a model of its own, so its pins have wires of their own.
    auto gate = [&](const std::string& name) {
        CBehavior* model = Subcircuit(name, {"A", "B", "Y", "GND", "VCC"});
        model->AddToList(doc.GetBehaviors());
        model->AddRef();
        return model;
    };
    CPart* u1a = Place(doc, gate("NANDA"), "U1A", 960, 960);
    CPart* u1b = Place(doc, gate("NANDB"), "U1B", 1920, 960);
    for (CPart* gatePart : {u1a, u1b})
        for (CElementInList* e : gatePart->MiniPins()) {
            auto* record = static_cast<CMiniPartPin*>(e);
            const std::string& pin = record->symbolPinName;
            record->common = pin == "GND" || pin == "VCC" ? 1 : 0;
            record->electricalType = record->common != 0 ? pin : pin == "Y" ? "OUT" : "IN";
        }
    CPart* r1 = Place(doc, circuitfile::FactoryModel(kClassResistor), "R1", 2880, 960);
    CPart* c1 = Place(doc, circuitfile::FactoryModel(kClassCapacitor), "C1", 3840, 960);
    CBehavior* amp = Subcircuit("AMP", {"1", "2", "3"});
    amp->AddToList(doc.GetBehaviors());
    amp->AddRef();
    CPart* x1 = Place(doc, amp, "X1", 4800, 960);
    CPart* gnd = Place(doc, circuitfile::FactoryModel(kClassGround), "GND1", 3840, 2880);
    gnd->m_deviceName = "GROUND";

    Instance(doc, "U1", "7400", {u1a, u1b}, "DIP14", 14,
             {Alias("Eagle", "DIL14", "linear.lbr"), Alias("Orcad", "DIP.100/14/W.300/L.700", ""),
              Alias("SuperPCB", "DIP14", "ICS"), Alias("Ultiboard", "DIL14", ""),
              Alias("SK", "DIP14", "SKLIB")},
             {Entry("A", "A", "1", "IN"), Entry("B", "A", "2", "IN"), Entry("Y", "A", "3", "OUT"),
              Entry("A", "B", "4", "IN"), Entry("B", "B", "5", "IN"), Entry("Y", "B", "6", "OUT"),
              Entry("GND", "COM", "7", "GND"), Entry("VCC", "COM", "14", "VCC")},
             "");
    Instance(doc, "R1", "RES", {r1}, "AXIAL400", 2,
             {Alias("Eagle", "0207/10", "rcl"), Alias("SuperPCB", "AXIAL400", "PASSIVE"),
              Alias("EWB", "R", "", {"A", "B"})},
             {Entry("R+", "A", "1", "PAS"), Entry("R-", "A", "2", "PAS")}, "1k");
    Instance(doc, "C1", "CAP", {c1}, "RAD200", 2, {},
             {Entry("C+", "A", "1", "PAS"), Entry("C-", "A", "2", "PAS")}, "");
    Instance(
        doc, "X1", "AMP", {x1}, "SIP3", 3, {Alias("Eagle", "SIP3", "con.LBR")},
        {Entry("1", "A", "1", "PAS"), Entry("2", "A", "2", "PAS"), Entry("3", "A", "3", "PAS")},
        "");

    Join(doc, u1a, 2, u1b, 0);  // U1A.Y to U1B.A
    Join(doc, u1b, 2, r1, 0);   // U1B.Y to R1
    Join(doc, r1, 1, c1, 0);    // R1 to C1 and X1.2
    Join(doc, c1, 0, x1, 1);
    Join(doc, c1, 1, gnd, 0);   // C1 to ground
    Join(doc, u1a, 3, gnd, 0);  // the shared ground and supply pins
    Join(doc, u1b, 3, gnd, 0);
    if (splitSupply)
        Join(doc, u1b, 4, x1, 2);
    else
        Join(doc, u1a, 4, u1b, 4);
    doc.wiringOutOfDate = true;
}

}  // namespace pcb
