#pragma once
// A placed quad-gate device for the device dialog tests: four gates of the
// device 7400 in the sections of one device instance U1 with a 14-pad
// package.
#include <string>
#include <vector>

#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts_support.h"

inline CPackage* MakePackage(const std::string& name, int pads, const std::string& symbol = "") {
    auto* package = new CPackage;
    package->m_packageName = name;
    package->m_padCount = pads;
    package->m_symbolName = symbol;
    return package;
}

inline CPackagePin* MakeMapEntry(const std::string& symbolPin, const std::string& group,
                                 const std::string& pad, const std::string& devicePin = "") {
    auto* pin = new CPackagePin;
    pin->m_symbolPinName = symbolPin;
    pin->m_group = group;
    pin->m_padName = pad;
    pin->m_devicePinName = devicePin;
    return pin;
}

inline CPart* PlaceGate(CCktDoc& doc, const std::string& name, int perPackage = 4) {
    auto part = MakePart(MakeSymbolNamed({"A", "B", "Y"}), MakeModelNamed({"A", "B", "Y"}));
    part->m_instanceName = name;
    part->m_deviceName = "7400";
    part->m_savedDeviceName = "7400";
    part->m_namePrefix = "U";
    part->m_partsPerPackage = perPackage;
    return Place(doc, std::move(part));
}

// `gates` gates named U1A.. in slots 0.. of device instance U1 (of four
// sections), in the document's package list.
inline CPartPackage* PlaceQuadGate(CCktDoc& doc, int gates, const std::string& name = "U1") {
    std::vector<CPart*> parts;
    for (int k = 0; k < gates; ++k)
        parts.push_back(PlaceGate(doc, name + std::string(1, static_cast<char>('A' + k))));
    auto* device = new CPartPackage(*parts.front(), &doc);
    device->SetName(name);
    device->m_deviceName = "7400";
    device->m_namePrefix = "U";
    device->m_packageName = "DIP14";
    device->m_slotUsed.assign(4, 0);
    device->SetPackage(MakePackage("DIP14", 14, "DIP14SYM"));
    device->AddToList(doc.GetPartPackages());
    device->AddRef();
    for (int k = 0; k < gates; ++k) device->AddPartAtSection(parts[k], k, false);
    return device;
}
