// The text of each PCB export format. A writer walks the device instances
// for its component lines, the node list for its nets and the four power
// nets last; names and values that hold a format's delimiters are written
// with "_" in their place.
#include "interchange/PcbWriters.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "interchange/PcbExport.h"
#include "model/Node.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

constexpr const char* kPowerNets[] = {"GND", "VSS", "VDD", "VCC"};

// Characters that end a word or a line in each format.
constexpr const char* kEagleDelimiters = "'\";\r\n";
constexpr const char* kOrcadNameDelimiters = "\" \t\r\n";
constexpr const char* kOrcadValueDelimiters = "\"\r\n";
constexpr const char* kPadsNameDelimiters = " \t\r\n@";
constexpr const char* kSuperPcbDelimiters = "-, \t\\\r\n";
constexpr const char* kUltiboardDelimiters = ",;\t\r\n";
constexpr const char* kCopperlyDelimiters = ",;()\"`\r\n";
constexpr const char* kCopperlyPadDelimiters = " ()\r\n";

// The power pins of one net, each instance's in pin-map order.
using PowerPinList = std::vector<std::pair<CPartPackage*, CPackagePin*>>;

PowerPinList PowerPinsOf(CCktDoc& doc, const std::string& net) {
    PowerPinList pins;
    ForEachPowerPin(doc, net, [&](CPartPackage& package, CPackagePin& entry) {
        pins.emplace_back(&package, &entry);
    });
    return pins;
}

// The pins of each of the four power nets from one walk over the pin maps:
// a writer asked each net first whether it had a pin and then for each,
// eight walks over every instance.
std::array<PowerPinList, 4> PowerPinsOfEachNet(CCktDoc& doc) {
    std::array<PowerPinList, 4> pins;
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr || package->m_parts.empty()) continue;
        for (int i = 0; i < package->GetPinMapSize(); ++i) {
            CPackagePin* entry = package->GetPinMapEntry(i);
            if (entry == nullptr) continue;
            for (size_t n = 0; n < pins.size(); ++n)
                if (IsPowerPinOf(*entry, kPowerNets[n])) pins[n].emplace_back(package, entry);
        }
    }
    return pins;
}

template <class Each>
void ForEachInstance(CCktDoc& doc, Each&& each) {
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package != nullptr) each(*package);
    }
}

template <class Each>
void ForEachNode(CCktDoc& doc, Each&& each) {
    for (CElementInList* element : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(element);
        if (node != nullptr) each(*node);
    }
}

// The alias and library of a package in a language; a missing alias is
// listed in the errors and the package's own name stands for it.
void AliasFor(const CPackage& package, const std::string& language, std::string& alias,
              std::string& library, std::string& errors) {
    library.clear();
    const std::string problem = package.GetAliasForLanguage(language, alias, library, "", -1);
    if (!problem.empty()) errors += problem + LineEndString();
}

// ---- SuperPCB names ----

bool TakesUPrefix(const std::string& name) {
    return !name.empty() && (name[0] == 'A' || name[0] == 'X');
}
std::string SuperPcbNetName(const std::string& name) {
    return TakesUPrefix(name) ? "U" + name : name;
}
std::string SuperPcbReferenceName(const std::string& name) {
    if (TakesUPrefix(name)) return "U" + name;
    return name.substr(0, 1);
}

// The section count the reference file gives an instance: its device's
// sections in this instance.
int SectionCountOf(const CPartPackage& instance) {
    int count = instance.FindPin(instance.m_deviceName);
    if (count < 0) count = instance.FindPin("");
    return count;
}

// "(x y)" with two decimals, as the board's grid places packages.
std::string Coordinates(double x, double y) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f %.2f)", x, y);
    return buffer;
}

}  // namespace

// ---- Eagle board script ----------------------------------------------------------------

std::string WriteEagleSignal(CCktDoc&, const CNode& node, std::string& errors) {
    std::string text = "Signal '" + CleanForFormat(node.name, kEagleDelimiters, errors) + "'";
    bool first = true;
    for (const ResolvedPin& pin : ResolveNodePins(node, "Eagle", false)) {
        text += first ? "\t'" : "\t\t'";
        first = false;
        text += CleanForFormat(pin.package->GetName(), kEagleDelimiters, errors) + "'\t'" +
                CleanForFormat(pin.pad, kEagleDelimiters, errors) + "'  \n";
    }
    if (!node.wires.empty()) text += "\t;\n";
    return text;
}

namespace {
std::string EaglePowerSignal(const std::string& name, const PowerPinList& pins,
                             std::string& errors) {
    std::string text = "Signal " + name + " ";
    for (const auto& [package, entry] : pins)
        text += "\t'" + CleanForFormat(package->GetName(), kEagleDelimiters, errors) + "'\t'" +
                CleanForFormat(entry->m_padName, kEagleDelimiters, errors) + "'  \n";
    return text + "\t;\n";
}
}  // namespace

std::string WriteEaglePowerSignal(CCktDoc& doc, const std::string& name, std::string& errors) {
    return EaglePowerSignal(name, PowerPinsOf(doc, name), errors);
}

std::string WriteEagleBoardScript(CCktDoc& doc, std::string& errors) {
    std::string text;
    int slot = 0;
    for (CElementInList* element : doc.GetPartPackages()) {
        const int i = slot++;
        auto* instance = dynamic_cast<CPartPackage*>(element);
        const CPackage* package = instance != nullptr ? instance->GetPackage() : nullptr;
        if (package == nullptr) continue;
        std::string alias, library;
        AliasFor(*package, "Eagle", alias, library, errors);
        if (alias.empty()) alias = package->m_packageName;
        library = ToUpper(library);
        text += "use '-*';\n";
        if (!library.empty()) {
            if (library.size() >= 4 && library.compare(library.size() - 4, 4, ".LBR") == 0)
                library.resize(library.size() - 4);
            text += "use '" + CleanForFormat(library, kEagleDelimiters, errors) + "';\n";
        } else {
            errors += "Missing library for part " + package->m_packageName + "." + LineEndString();
        }
        const std::string name = CleanForFormat(instance->GetName(), kEagleDelimiters, errors);
        text += "add " + CleanForFormat(alias, kEagleDelimiters, errors) + "  '" + name + "' " +
                Coordinates(i / 10, i % 10) + ";\n";
        if (!package->m_valueText.empty())
            text += "value " + name + " " +
                    CleanForFormat(package->m_valueText, kEagleDelimiters, errors) + ";\n";
    }
    text += "\n";
    ForEachNode(
        doc, [&](CNode& node) { text += WriteEagleSignal(doc, node, errors) + LineEndString(); });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) text += EaglePowerSignal(kPowerNets[n], power[n], errors);
    return text;
}

// ---- OrCAD PCB ---------------------------------------------------------------------------

std::string WriteOrcadNetPins(CCktDoc&, const CNode& node, std::string& errors) {
    std::string text;
    for (const ResolvedPin& pin : ResolveNodePins(node, "Orcad", true))
        text += " " + CleanForFormat(pin.package->GetName(), kOrcadNameDelimiters, errors) + ".\"" +
                CleanForFormat(pin.pad, kOrcadNameDelimiters, errors) + "\" ";
    return text;
}

namespace {
std::string OrcadPowerNet(const PowerPinList& pins, const std::string& label, std::string& errors) {
    std::string text = "*NET \"" + label + "\"\n*NET \"" + label + "\" ";
    for (const auto& [package, entry] : pins)
        text += " " + CleanForFormat(package->GetName(), kOrcadNameDelimiters, errors) + ".\"" +
                CleanForFormat(entry->m_padName, kOrcadNameDelimiters, errors) + "\" ";
    return text + "\n";
}
}  // namespace

std::string WriteOrcadPowerNet(CCktDoc& doc, const std::string& name, const std::string& label,
                               std::string& errors) {
    return OrcadPowerNet(PowerPinsOf(doc, name), label, errors);
}

std::string WriteOrcadPcbNetlist(CCktDoc& doc, std::string& errors) {
    const std::string& le = LineEndString();
    std::string text = "*OrCAD \n\n*MASSTECK\n\n*START\n\n";
    int number = 0;
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string footprint, library;
        AliasFor(*package, "Orcad", footprint, library, errors);
        if (footprint.empty()) footprint = package->m_packageName;
        text += "*COMP " + CleanForFormat(instance.GetName(), kOrcadNameDelimiters, errors) + " " +
                CleanForFormat(instance.m_deviceName, kOrcadNameDelimiters, errors) +
                " Footprint=\"" + CleanForFormat(footprint, kOrcadValueDelimiters, errors) +
                "\" Package=" + std::to_string(++number) +
                " Value=" + CleanForFormat(package->m_valueText, kOrcadValueDelimiters, errors) +
                le;
    });
    ForEachNode(doc, [&](CNode& node) {
        const std::string head =
            "*NET \"N" + CleanForFormat(node.name, kOrcadNameDelimiters, errors) + "\"";
        text += head + le + head + WriteOrcadNetPins(doc, node, errors) + le;
    });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) text += OrcadPowerNet(power[n], kPowerNets[n], errors);
    return text + "*END" + le;
}

// ---- PADS 2000 ---------------------------------------------------------------------------

std::string WritePadsSignal(CCktDoc&, const CNode& node, std::string& errors) {
    std::string text = "*SIGNAL* ";
    if (!node.wires.empty()) text += CleanForFormat(node.name, kPadsNameDelimiters, errors) + " \n";
    for (const ResolvedPin& pin : ResolveNodePins(node, "Pads", true))
        text += CleanForFormat(pin.part->m_instanceName, kPadsNameDelimiters, errors) + "." +
                CleanForFormat(pin.pad, kPadsNameDelimiters, errors) + " ";
    return text + "\n";
}

namespace {
std::string PadsPowerSignal(const std::string& name, const PowerPinList& pins,
                            std::string& errors) {
    std::string text = "*SIGNAL* " + name + "\n";
    for (const auto& [package, entry] : pins)
        text += CleanForFormat(package->GetName(), kPadsNameDelimiters, errors) + "." +
                CleanForFormat(entry->m_padName, kPadsNameDelimiters, errors) + " ";
    return text + "\n";
}
}  // namespace

std::string WritePadsPowerSignal(CCktDoc& doc, const std::string& name, std::string& errors) {
    return PadsPowerSignal(name, PowerPinsOf(doc, name), errors);
}

std::string WritePadsNetlist(CCktDoc& doc, std::string& errors) {
    std::string text =
        "*PADS2000-MILS* NETLIST FILE\n *REMARK* Source schematic from V9 Ivova Z/U\n\n"
        "*PART* \tITEMS\n";
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        text += CleanForFormat(instance.GetName(), kPadsNameDelimiters, errors) + "\t" +
                CleanForFormat(instance.m_deviceName, kPadsNameDelimiters, errors) + "@" +
                CleanForFormat(package->m_packageName, kPadsNameDelimiters, errors) + "\n";
    });
    text += "\n*NET*\n";
    ForEachNode(doc,
                [&](CNode& node) { text += WritePadsSignal(doc, node, errors) + LineEndString(); });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) text += PadsPowerSignal(kPowerNets[n], power[n], errors);
    return text + "*END*  OF ASCII OUTPUT FILE" + LineEndString();
}

// ---- SuperPCB ----------------------------------------------------------------------------

void WriteSuperPcbNetlist(CCktDoc& doc, std::string& net, std::string& reference,
                          std::string& errors) {
    RefreshConnectivity(doc);
    doc.RebuildNodes();
    const std::string& le = LineEndString();
    int slot = 0;
    for (CElementInList* element : doc.GetPartPackages()) {
        const int i = slot++;
        if (element != nullptr) element->SetIndex(i);
    }
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string alias, library;
        AliasFor(*package, "SuperPCB", alias, library, errors);
        reference +=
            CleanForFormat(SuperPcbReferenceName(instance.GetName()), kSuperPcbDelimiters, errors) +
            " " + CleanForFormat(instance.m_deviceName, kSuperPcbDelimiters, errors) + " " +
            std::to_string(SectionCountOf(instance)) + " " +
            CleanForFormat(library, kSuperPcbDelimiters, errors) + "\\" +
            CleanForFormat(alias, kSuperPcbDelimiters, errors) + "\n";
    });
    ForEachNode(doc, [&](CNode& node) {
        if (node.wires.empty()) return;
        net += "N" + CleanForFormat(node.name, kSuperPcbDelimiters, errors) + "----";
        for (const ResolvedPin& pin : ResolveNodePins(node, "SuperPCB", false))
            net += CleanForFormat(SuperPcbNetName(pin.package->GetName()), kSuperPcbDelimiters,
                                  errors) +
                   "-" + CleanForFormat(pin.pad, kSuperPcbDelimiters, errors);
        net += le;
    });
    // In the order of kPowerNets.
    const char* const labels[] = {"GROUND", "Vss", "Vdd", "Vcc"};
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n) {
        if (power[n].empty()) continue;
        bool first = true;
        for (const auto& [package, entry] : power[n]) {
            net += first ? std::string(labels[n]) + "----" : std::string(",");
            first = false;
            net +=
                CleanForFormat(SuperPcbNetName(package->GetName()), kSuperPcbDelimiters, errors) +
                "-" + CleanForFormat(entry->m_padName, kSuperPcbDelimiters, errors);
        }
        net += "\n";
    }
}

// ---- Ultiboard ---------------------------------------------------------------------------

void WriteUltiboardNetlist(CCktDoc& doc, std::string& net, std::string& placement,
                           std::string& errors) {
    RefreshConnectivity(doc);
    doc.RebuildNodes();
    const std::string& le = LineEndString();
    net += "++++ Generated by V9 Ivova Z/U 2001\n\n";
    ForEachNode(doc, [&](CNode& node) {
        if (node.wires.empty()) return;
        net += "* " + CleanForFormat(node.name, kUltiboardDelimiters, errors) + "\t(WIDTH=1.OO)\n";
        for (const ResolvedPin& pin : ResolveNodePins(node, "EWB", true))
            net += CleanForFormat(pin.package->GetName(), kUltiboardDelimiters, errors) + "-" +
                   CleanForFormat(pin.pad, kUltiboardDelimiters, errors) + ",";
        net += "\n" + le;
    });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n) {
        if (power[n].empty()) continue;
        net += std::string("* ") + kPowerNets[n] + "\t(WIDTH=1.OO)\n";
        for (const auto& [package, entry] : power[n])
            net += CleanForFormat(package->GetName(), kUltiboardDelimiters, errors) + "-" +
                   CleanForFormat(entry->m_padName, kUltiboardDelimiters, errors) + ",";
        net += "\n\n";
    }
    net += "++++ END OF LIST ++++" + le;

    placement += "* VERSION 6 0\n\n";
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string alias, library;
        AliasFor(*package, "Ultiboard", alias, library, errors);
        const bool blankValue = package->m_valueText == " ";
        const std::string second = blankValue ? package->m_valueText : instance.m_deviceName;
        const std::string fourth =
            blankValue ? package->m_valueText : package->m_packageDescription;
        placement += CleanForFormat(instance.GetName(), kUltiboardDelimiters, errors) + "," +
                     CleanForFormat(second, kUltiboardDelimiters, errors) + "," +
                     CleanForFormat(alias, kUltiboardDelimiters, errors) + ",0,0,0," +
                     CleanForFormat(fourth, kUltiboardDelimiters, errors) + ";\n";
    });
}

// ---- Copperly ----------------------------------------------------------------------------

std::string GetCopperlyComponentText(const CPartPackage& instance, std::string& errors) {
    const CPackage* package = instance.GetPackage();
    if (package == nullptr) return {};
    std::string alias, library;
    // A missing alias is no error here: the device name stands for it.
    package->GetAliasForLanguage("SK", alias, library, "", -1);
    if (alias.empty()) alias = instance.m_deviceName;
    std::string value = package->m_valueText;
    if (value.empty()) value = instance.m_deviceName;
    std::string text = "`M " + CleanForFormat(alias, kCopperlyDelimiters, errors) + "," +
                       CleanForFormat(library, kCopperlyDelimiters, errors) + "," +
                       CleanForFormat(value, kCopperlyDelimiters, errors) + ",," +
                       CleanForFormat(instance.GetName(), kCopperlyDelimiters, errors) + ",,GR1\n";
    for (int i = 0; i < instance.GetPinMapSize(); ++i) {
        const CPackagePin* entry = instance.GetPinMapEntry(i);
        if (entry == nullptr) continue;
        std::string net, type;
        PowerFormOf(*entry, net, type);
        const std::string pad = package->GetPadName("SK", entry->m_padName, "", "");
        text += "(" + CleanForFormat(pad, kCopperlyPadDelimiters, errors) + " " +
                (EqualsNoCase(type, "PO") ? "" : "N") +
                CleanForFormat(net, kCopperlyPadDelimiters, errors) + " " +
                CleanForFormat(type, kCopperlyPadDelimiters, errors) + " A1)\n";
    }
    return text + ";\n";
}

std::string WriteCopperlyNetlist(CCktDoc& doc, std::string& errors) {
    const std::string& le = LineEndString();
    std::string text = "COPPERLY" + le;
    text += "`C \"Exported by V9 Ivova Z/U 2000\" \n";
    text += "`F \"" + CleanForFormat(doc.GetTitle(), "\"\r\n", errors) + "\" \n";
    ForEachInstance(doc, [&](CPartPackage& instance) {
        if (instance.GetPackage() != nullptr)
            text += GetCopperlyComponentText(instance, errors) + le;
    });
    return text + le;
}
