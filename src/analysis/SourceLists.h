#pragma once
// What the stepped and swept set-up dialogs offer as a swept item: the
// sources (every part or netlist device that can be stepped, and
// "temperature") and, for the one chosen, the properties its model lets a
// sweep set.
#include <string>
#include <vector>

class CCktDoc;
class CNetlistDoc;
struct SetupDocuments;

// The devices a netlist deck declared, in deck order, with the model each
// names (empty: none) and that model's type word and level text.
struct NetlistDeviceTable {
    std::vector<std::string> m_deviceNames;
    std::vector<std::string> m_deviceModels;
    std::vector<std::string> m_modelTypes;
    std::vector<std::string> m_modelLevels;
};
// The device table of a netlist document; installed by the netlist code.
inline const NetlistDeviceTable* (*NetlistDeviceTableOf)(const CNetlistDoc& netlist) = nullptr;

// "temperature", then the circuit's parts in list order (no grounds,
// meters, buses or node markers) or the netlist's devices.
std::vector<std::string> FillSourceList(const SetupDocuments& documents);

// The properties of the part named exactly `source`; empty for
// "temperature", a typed name or a part without a primitive model.
std::vector<std::string> FillSourcePropertyListFromCircuit(CCktDoc& circuit,
                                                           const std::string& source);
// The properties of the netlist device named `source` (ignoring case): its
// element letter's instance parameters, then its model type's parameters.
std::vector<std::string> FillSourcePropertyListFromNetlist(const NetlistDeviceTable& devices,
                                                           const std::string& source);
// Through whichever document is set; empty with neither.
std::vector<std::string> FillSourcePropertyList(const SetupDocuments& documents,
                                                const std::string& source);
// The property text a swept parameter keeps when its source box is left
// with `source` in it: none for "temperature", else the text as it stands.
std::string PropertyKeptForSource(const std::string& source, const std::string& property);

// The names a netlist document offers the output-choice dialogs: its
// voltage and current sources and ammeters, and the keys of its node-name
// map in the map's order. Installed by the netlist code.
struct NetlistNameTable {
    std::vector<std::string> m_voltageSources;
    std::vector<std::string> m_currentSources;
    std::vector<std::string> m_ammeters;
    std::vector<std::string> m_nodeNames;
};
inline const NetlistNameTable* (*NetlistNamesOf)(const CNetlistDoc& netlist) = nullptr;

// Which dialog the lists are for: each offers its own kind of probe, and
// the transfer function and pole-zero dialogs bring the wiring up to date
// first.
enum class OutputListsFor { Noise, TransferFunction, Sensitivity, PoleZero, Transient };

struct OutputNameLists {
    std::vector<std::string> sources;
    std::vector<std::string> probes;
    std::vector<std::string> nodes;
};

// Through the circuit when it is set, else the netlist; empty with neither.
OutputNameLists FillOutputNameLists(const SetupDocuments& documents, OutputListsFor dialog);
