/*
 * Builds the name lists that the set-up dialogs offer, from the circuit document when one is set
 * and otherwise from tables a netlist document supplies. Swept items come in two stages: the
 * source list, then for one chosen source its instance parameters followed by its model's, both
 * passed through the same flag test. The output-choice lists gather sources, probes and nodes, and
 * the dialog asking decides which are filled. The netlist tables are reached through function
 * pointers that start out null, so pointer and table are both checked before reading. Filling the
 * output lists can also update the circuit's wiring and nodes.
 */
#include "analysis/SourceLists.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/SetupDocuments.h"
#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "document/CktDoc.h"
#include "model/Node.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

namespace {

// A sweep can set a parameter that is settable, a single real and no alias.
bool IsSweepable(uint32_t flags) {
    // The type is a field of several bits, so it is masked and compared as a whole rather than
    // tested as one flag. The same test serves instance rows and model definitions.
    return (flags & kParamSettable) != 0 && (flags & kParamTypeMask) == kParamReal &&
           (flags & kParamVector) == 0 && (flags & kParamRedundant) == 0;
}

// Rows a sweep must not offer for this kind of device: the geometry and
// temperature of a resistor or capacitor without a process model (they
// mean nothing without one), and the vector AC row of the sources.
bool IsExcluded(ModelClass kind, int32_t id, bool hasModel) {
    // Row ids count separately for each device kind, so an id means nothing without its kind.
    // Without a model, id 3 is dropped for a resistor and a capacitor, but id 2 only for the
    // resistor. The two source cases drop their row whether or not there is a model.
    switch (kind) {
        case kClassResistor:
            return !hasModel && (id == 2 || id == 3 || id == 8);
        case kClassCapacitor:
            return !hasModel && (id == 3 || id == 4);
        case kClassVSource:
            return id == 2;
        case kClassCSource:
            return id == 4;
        default:
            return false;
    }
}

// Appends to whatever the list already holds, in table order. Callers run this before
// AddModelRows, which puts the device's own parameters ahead of its model's.
void AddInstanceRows(const DevInfo& info, ModelClass kind, bool hasModel,
                     std::vector<std::string>& list) {
    for (const ParamRow& row : info.instanceRows)
        if (IsSweepable(row.dataType) && !IsExcluded(kind, row.id, hasModel))
            list.emplace_back(row.keyword);
}

// Model parameters pass only the flag test; the exclusions by device kind apply to instance rows
// alone. A null definition is skipped.
void AddModelRows(const CPrimitiveModelType& type, std::vector<std::string>& list) {
    for (int i = 0; i < type.GetDefnCount(); ++i) {
        const CParmDefn* defn = type.GetDefn(i);
        if (defn != nullptr && IsSweepable(defn->m_flags)) list.push_back(defn->m_name);
    }
}

// The device kind a deck line's first letter declares.
ModelClass ClassOfElementLetter(char letter) {
    // The cast keeps negative character values away from toupper, whose behavior is undefined for
    // them. Case does not matter: "r1" and "R1" both give the resistor class.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'R':
            return kClassResistor;
        case 'C':
            return kClassCapacitor;
        case 'L':
            return kClassInductor;
        case 'V':
            return kClassVSource;
        case 'I':
            return kClassCSource;
        case 'D':
            return kClassDiode;
        case 'Q':
            return kClassBJT;
        case 'J':
            return kClassJFET;
        case 'M':
            return kClassMOS;
        case 'Z':
            return kClassMESFET;
        case 'E':
            return kClassVCVS;
        case 'F':
            return kClassCCCS;
        case 'G':
            return kClassVCCS;
        case 'H':
            return kClassCCVS;
        case 'S':
            return kClassSwitch;
        case 'W':
            return kClassCSwitch;
        case 'T':
            return kClassTranline;
        case 'O':
            return kClassLossyLine;
        case 'U':
            return kClassURC;
        case 'K':
            return kClassIndCoupling;
        case 'B':
            return kClassASRC;
        default:
            // Letters without a case, such as X, and the blank passed for an empty name give 0, so
            // the caller must cope with a class that has no registry entry.
            return 0;
    }
}

bool IsOffered(const CPart& part) {
    return !part.IsGround() && !part.IsAmmeter() && !part.IsVoltmeter() && !part.IsBus() &&
           !part.IsMarker();
}

}  // namespace

// The circuit takes precedence: once it is set the netlist is not consulted, even if the circuit
// has no part to offer. With neither document the list still holds "temperature".
std::vector<std::string> FillSourceList(const SetupDocuments& documents) {
    std::vector<std::string> list = {"temperature"};
    if (documents.m_circuitDoc != nullptr) {
        for (CElementInList* element : documents.m_circuitDoc->GetParts()) {
            const auto* part = dynamic_cast<const CPart*>(element);
            if (part != nullptr && IsOffered(*part)) list.push_back(part->GetInstanceName());
        }
    } else if (documents.m_netlistDoc != nullptr && NetlistDeviceTableOf != nullptr) {
        if (const NetlistDeviceTable* devices = NetlistDeviceTableOf(*documents.m_netlistDoc))
            list.insert(list.end(), devices->m_deviceNames.begin(), devices->m_deviceNames.end());
    }
    return list;
}

// The name comparison is exact and case-sensitive, unlike the netlist lookup, and the first part
// that matches ends the search.
std::vector<std::string> FillSourcePropertyListFromCircuit(CCktDoc& circuit,
                                                           const std::string& source) {
    std::vector<std::string> list;
    const CPart* found = nullptr;
    for (CElementInList* element : circuit.GetParts()) {
        const auto* part = dynamic_cast<const CPart*>(element);
        if (part != nullptr && part->GetInstanceName() == source) {
            found = part;
            break;
        }
    }
    if (found == nullptr) return list;
    // The cast gives null both for a part without a behavior and for one of another kind, so
    // either case leaves the list empty.
    const auto* primitive = dynamic_cast<const CPrimitiveBehavior*>(found->GetBehavior());
    if (primitive == nullptr) return list;
    // A missing process model does not end the search for properties. The instance rows are still
    // offered, only without those that IsExcluded drops when there is no model.
    const CPrimitiveModel* model = primitive->GetProcessModel();
    if (const DevInfo* info = primitive->GetDevInfo())
        AddInstanceRows(*info, primitive->GetModelClass(), model != nullptr, list);
    if (model != nullptr && model->GetModelType() != nullptr)
        AddModelRows(*model->GetModelType(), list);
    return list;
}

std::vector<std::string> FillSourcePropertyListFromNetlist(const NetlistDeviceTable& devices,
                                                           const std::string& source) {
    std::vector<std::string> list;
    size_t index = 0;
    // The index found here addresses all four vectors of the table, since they run in parallel by
    // device. It equals the size when no name matched.
    while (index < devices.m_deviceNames.size() &&
           !EqualsNoCase(devices.m_deviceNames[index], source))
        ++index;
    if (index == devices.m_deviceNames.size()) return list;

    const std::string& name = devices.m_deviceNames[index];
    const ModelClass kind = ClassOfElementLetter(name.empty() ? ' ' : name[0]);
    // The model, type and level vectors may be shorter than the name vector; a missing entry then
    // reads as empty text instead of running past the end.
    const std::string model =
        index < devices.m_deviceModels.size() ? devices.m_deviceModels[index] : std::string();
    if (const ModelClassEntry* entry = FindModelClassEntry(kind);
        entry != nullptr && entry->devInfo != nullptr)
        AddInstanceRows(*entry->devInfo, kind, !model.empty(), list);
    // Instance rows are already in the list at this point, so a device without a model returns
    // those alone.
    if (model.empty()) return list;
    const std::string type =
        index < devices.m_modelTypes.size() ? devices.m_modelTypes[index] : std::string();
    const std::string level =
        index < devices.m_modelLevels.size() ? devices.m_modelLevels[index] : std::string();
    // An empty or non-numeric level text becomes 0, and "2" becomes 2; the registry is asked for
    // the type word together with that number. When it knows no such pair, only the instance rows
    // are returned.
    const int levelNumber = std::atoi(level.c_str());
    if (const CPrimitiveModelType* found =
            CPrimitiveModelTypeRegistry::App().Find(type, levelNumber))
        AddModelRows(*found, list);
    return list;
}

std::vector<std::string> FillSourcePropertyList(const SetupDocuments& documents,
                                                const std::string& source) {
    // Returns the circuit's answer even when it is empty, with no second try in the netlist.
    if (documents.m_circuitDoc != nullptr)
        return FillSourcePropertyListFromCircuit(*documents.m_circuitDoc, source);
    if (documents.m_netlistDoc != nullptr && NetlistDeviceTableOf != nullptr) {
        if (const NetlistDeviceTable* devices = NetlistDeviceTableOf(*documents.m_netlistDoc))
            return FillSourcePropertyListFromNetlist(*devices, source);
    }
    return {};
}

// Blanks around the source and its case are ignored, so " Temperature " also drops the property,
// while "V1" returns it unchanged.
std::string PropertyKeptForSource(const std::string& source, const std::string& property) {
    // The temperature is swept as it is: any property left in the box from
    // the source shown before would make a name the engine cannot sweep.
    return EqualsNoCase(Trim(source), "temperature") ? std::string() : property;
}

// --- the output-choice dialogs' lists ----------------------------------------------

namespace {

// Elements that are null or not parts fall out at the cast; the rest keep their list order. The
// pointers still belong to the circuit.
std::vector<const CPart*> PartsOf(CCktDoc& circuit) {
    std::vector<const CPart*> parts;
    for (CElementInList* element : circuit.GetParts())
        if (const auto* part = dynamic_cast<const CPart*>(element)) parts.push_back(part);
    return parts;
}

// The prefix brings its own opening bracket: "i(" and a part named V1 give "i(V1)".
std::string Wrapped(const char* prefix, const CPart& part) {
    return prefix + part.GetInstanceName() + ")";
}

// One entry per part, by the first of its tests that holds: a meter reads
// its own quantity, a voltage source the current through it and a current
// source the voltage across it.
void AddCircuitProbe(const CPart& part, std::vector<std::string>& probes) {
    if (part.IsAmmeter())
        probes.push_back(Wrapped("i(", part));
    else if (part.IsVoltmeter())
        probes.push_back(Wrapped("v(", part));
    else if (part.IsVoltageSource())
        probes.push_back(Wrapped("i(", part));
    else if (part.IsCurrentSource())
        probes.push_back(Wrapped("v(", part));
}

bool HasTwoPins(const CPart& part) {
    // The null check must come first, as the pin list is dereferenced right after it. Exactly two
    // pins in the first group are required.
    return part.GetIntPins() != nullptr && part.GetIntPins()->Group(0).GetSize() == 2;
}

OutputNameLists CircuitLists(CCktDoc& circuit, OutputListsFor dialog) {
    // These two dialogs update the wiring on each call. The others do so only below, when the
    // circuit has no nodes yet and its wiring is marked out of date.
    if (dialog == OutputListsFor::TransferFunction || dialog == OutputListsFor::PoleZero)
        circuit.UpdateWires(false, true, false);
    // The node list follows the nets only when a run asks for it: before
    // the first run it is empty, and the lists would offer no node at all.
    if (std::none_of(circuit.GetNodes().begin(), circuit.GetNodes().end(),
                     [](CElementInList* e) { return e != nullptr; })) {
        // The wiring goes first because the nodes are rebuilt from the nets; the other order would
        // list nodes of the old wiring.
        if (circuit.wiringOutOfDate) circuit.UpdateWires(false, true, false);
        circuit.RebuildNodes();
    }
    OutputNameLists lists;
    for (CElementInList* element : circuit.GetNodes())
        if (const auto* node = dynamic_cast<const CNode*>(element))
            lists.nodes.push_back(node->name);
    // Pole-zero takes nodes only, so its sources and probes stay empty.
    if (dialog == OutputListsFor::PoleZero) return lists;
    for (const CPart* part : PartsOf(circuit)) {
        if (part->IsVoltageSource() || part->IsCurrentSource())
            lists.sources.push_back(part->GetInstanceName());
        switch (dialog) {
            case OutputListsFor::Noise:
                // Noise offers bare part names, without the v( ) or i( ) wrapping that the other
                // dialogs' probes carry.
                if (part->IsVoltmeter() || HasTwoPins(*part))
                    lists.probes.push_back(part->GetInstanceName());
                break;
            case OutputListsFor::Transient:
                if (part->IsVoltmeter()) lists.probes.push_back(Wrapped("v(", *part));
                break;
            default:
                // Transfer function and sensitivity arrive here, since pole-zero has already
                // returned.
                AddCircuitProbe(*part, lists.probes);
                break;
        }
    }
    return lists;
}

OutputNameLists NetlistLists(const NetlistNameTable& names, OutputListsFor dialog) {
    OutputNameLists lists;
    // Node "0" is put in by hand so that it heads the list whatever the name table holds. Names
    // with a colon, such as "x1:3", are left out.
    lists.nodes.push_back("0");
    for (const std::string& node : names.m_nodeNames)
        if (node.find(':') == std::string::npos) lists.nodes.push_back(node);
    // Transient stops here with nodes alone, whereas the circuit version also gives it sources and
    // voltmeter probes.
    if (dialog == OutputListsFor::PoleZero || dialog == OutputListsFor::Transient) return lists;
    lists.sources = names.m_voltageSources;
    lists.sources.insert(lists.sources.end(), names.m_currentSources.begin(),
                         names.m_currentSources.end());
    // Noise gets the sources but no probes from a netlist. For the remaining dialogs an ammeter
    // named VM becomes "i(VM)".
    if (dialog != OutputListsFor::Noise)
        for (const std::string& ammeter : names.m_ammeters)
            lists.probes.push_back("i(" + ammeter + ")");
    return lists;
}

}  // namespace

// Chooses the document as the source list does, circuit before netlist. A missing table gives
// three empty lists rather than an error.
OutputNameLists FillOutputNameLists(const SetupDocuments& documents, OutputListsFor dialog) {
    if (documents.m_circuitDoc != nullptr) return CircuitLists(*documents.m_circuitDoc, dialog);
    if (documents.m_netlistDoc != nullptr && NetlistNamesOf != nullptr) {
        if (const NetlistNameTable* names = NetlistNamesOf(*documents.m_netlistDoc))
            return NetlistLists(*names, dialog);
    }
    return {};
}
