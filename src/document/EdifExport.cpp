#include "document/EdifExport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "behaviors/Behavior.h"
#include "digital/DigitalModel.h"
#include "digital/DigitalTypes.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/ModelPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kSevenTabs = "\t\t\t\t\t\t\t";
// How many parts or nets ahead of a walk their reads are started.
constexpr int kReadAhead = 16;

// EDIF identifiers are a letter followed by letters, digits and
// underscores, compared without regard to case. Any other name is declared
// with a rename to an identifier of its own and referenced by it; the
// identifiers made start with an underscore after the "&", which no plain
// name can, so they never meet one.
class EdifNames {
public:
    static bool IsIdentifier(const std::string& name) {
        if (name.empty() || std::isalpha(static_cast<unsigned char>(name[0])) == 0) return false;
        return std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        });
    }
    // The name as its declaration writes it.
    void AppendDeclared(std::string& out, const std::string& name) {
        if (IsIdentifier(name)) {
            out += name;
            return;
        }
        out += "(rename ";
        out += IdOf(name);
        out += " \"";
        AppendEscaped(out, name);
        out += "\")";
    }
    const std::string& Ref(const std::string& name) {
        return IsIdentifier(name) ? name : IdOf(name);
    }

private:
    static void AppendEscaped(std::string& out, const std::string& name) {
        for (char c : name) {
            if (c == '"')
                out += "%34%";
            else if (c == '%')
                out += "%37%";
            else
                out += c;
        }
    }
    const std::string& IdOf(const std::string& name) {
        const auto found = m_ids.find(name);
        if (found != m_ids.end()) return found->second;
        std::string base = "&_";
        for (char c : name) base += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        std::string id = base;
        for (int n = 2; !m_taken.insert(Lower(id)).second; ++n) id = base + "_" + std::to_string(n);
        return m_ids.emplace(name, id).first->second;
    }
    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    std::unordered_map<std::string, std::string> m_ids;
    std::unordered_set<std::string> m_taken;
};

CDigitalModel* DigitalModelOf(CPart& part) {
    return dynamic_cast<CDigitalModel*>(part.GetBehavior());
}

bool IsPortModel(const CModelLink* model) {
    const auto* digital = dynamic_cast<const CDigitalModel*>(model);
    return digital != nullptr && digital->IsPortModel();
}

// A model that writes a cell and an instance of its own: a digital model
// that is neither a port nor a subcircuit.
bool WritesCell(const CDigitalModel& model) {
    return !model.IsPortModel() && !model.IsDigitalSubcktModel();
}

// A model's cell: the name of its digital type, else its EDIF cell name.
std::string CellName(const CDigitalModel& model) {
    std::string name = TypeNameOfId(model.GetTypeId());
    return name.empty() ? model.m_text3 : name;
}

// A model's own instance name: its reference name, else its part's.
std::string OwnInstanceName(const CModelLink& model) {
    const auto* behavior = dynamic_cast<const CBehavior*>(&model);
    if (behavior == nullptr) return model.GetRefName();
    if (!behavior->m_partName.empty()) return behavior->m_partName;
    if (const CPartBase* part = behavior->GetOwnerPart()) return part->GetInstanceName();
    return {};
}

// What a net's pin entry becomes in the file.
enum class PinUse : uint8_t { Broken, Skipped, Port, Instance };

// What the nets need of each model: how its pins are written and, for an
// instance, the name they reference it by. It is looked up at every pin on
// a net, so it is kept in a flat table of small slots instead of a node
// allocated per model, and the model itself is read once, mostly while its
// instance is written: on a large circuit each of those would be a cache
// miss at every pin.
class ModelTable {
public:
    struct Entry {
        PinUse use = PinUse::Skipped;
        // `name` holds the model's instance name, and then, once referenced,
        // the name the nets reference it by.
        bool named = false;
        bool referenced = false;
        std::string name;
    };
    void Reserve(size_t models) {
        size_t capacity = 64;
        while (capacity < 2 * models) capacity <<= 1;
        m_slots.assign(capacity, Slot{});
        m_entries.clear();
        m_entries.reserve(models);
    }
    // The model's entry, made with its use when new. The entry is good
    // until the next call.
    Entry& Of(const CModelLink& model, PinUse (*useOf)(const CModelLink&)) {
        Slot& slot = SlotOf(model);
        if (slot.model == nullptr) {
            slot.model = &model;
            slot.entry = static_cast<uint32_t>(m_entries.size());
            m_entries.emplace_back().use = useOf(model);
        }
        return m_entries[slot.entry];
    }

private:
    struct Slot {
        const CModelLink* model = nullptr;
        uint32_t entry = 0;
    };
    Slot& SlotOf(const CModelLink& model) {
        if (2 * (m_entries.size() + 1) > m_slots.size()) Grow();
        const size_t mask = m_slots.size() - 1;
        size_t h = Hash(&model) & mask;
        while (m_slots[h].model != nullptr && m_slots[h].model != &model) h = (h + 1) & mask;
        return m_slots[h];
    }
    static size_t Hash(const CModelLink* model) {
        return static_cast<size_t>(
            (reinterpret_cast<uintptr_t>(model) >> 4) * UINT64_C(0x9E3779B97F4A7C15) >> 20);
    }
    void Grow() {
        const std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.model == nullptr) continue;
            size_t h = Hash(slot.model) & mask;
            while (m_slots[h].model != nullptr) h = (h + 1) & mask;
            m_slots[h] = slot;
        }
    }
    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
};

// What the writer reads of a part, read in one walk over the parts: the
// later walks read this list instead, since on a large circuit each walk
// over the parts themselves would miss the cache at every part.
struct PartFacts {
    CPart* part = nullptr;
    CDigitalModel* model = nullptr;
    TSubcktModel* subckt = nullptr;
    bool port = false;
    bool bus = false;
    bool writesCell = false;
    std::string cellName;
    std::string instanceName;
};

class EdifWriter {
public:
    explicit EdifWriter(CCktDoc& doc) : m_doc(doc) {}

    std::string Build() {
        // Room for an instance of each part and a net of each wire at the
        // start: growing a text of megabytes copies it again and again.
        m_out.reserve(4096 + 128 * static_cast<size_t>(m_doc.GetParts().GetSize()) +
                      192 * static_cast<size_t>(m_doc.GetWires().GetSize()));
        ReadParts();
        m_models.Reserve(m_parts.size());
        m_out += "(edif QK_edif\n\t(edifVersion 2 0 0)\n\t(edifLevel 0)\n";
        m_out += "\t(keywordMap (keywordLevel 0))\n\t(library marrowgate\n\t\t(edifLevel 0)\n";
        m_out += "\t\t(technology (numberDefinition))\n";
        WriteLibraryCells();
        m_out += "\t)\n";
        m_out += "\t(library DESIGNS (ediflevel 0) (technology (numberDefinition))\n";
        m_out += "\t\t(cell topLevel (cellType GENERIC)\n\t\t\t(view view_1 (viewType NETLIST)\n";
        m_out += "\t\t\t\t(interface\n";
        WriteInterface();
        m_out += "\t\t\t\t)\n\t\t\t\t(contents\n";
        WriteInstances();
        WriteNets();
        m_out += "\t\t\t\t))))\n";
        m_out += "\t(design root\n\t\t(cellref toplevel\n\t\t\t(libraryRef DESIGNS))))\n";
        return std::move(m_out);
    }

private:
    void ReadParts() {
        const CMyObArray& list = m_doc.GetParts();
        const int count = list.GetSize();
        m_parts.clear();
        m_parts.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // The parts and their models lie all over the heap, and each
            // would stall the walk on its first read: the part some places
            // ahead is asked for now, and the model of one half as far ahead,
            // whose part has come in by then, so that the reads overlap.
            if (i + kReadAhead < count) __builtin_prefetch(list.GetElement(i + kReadAhead));
            if (i + kReadAhead / 2 < count) {
                if (auto* ahead = dynamic_cast<CPart*>(list.GetElement(i + kReadAhead / 2)))
                    __builtin_prefetch(ahead->GetBehavior());
            }
            auto* part = dynamic_cast<CPart*>(list.GetElement(i));
            if (part == nullptr) continue;
            PartFacts& facts = m_parts.emplace_back();
            facts.part = part;
            facts.port = part->IsPort() != 0 && !part->IsMarker();
            facts.bus = part->IsBus();
            facts.model = DigitalModelOf(*part);
            if (facts.model == nullptr) continue;
            facts.subckt = dynamic_cast<TSubcktModel*>(facts.model);
            facts.writesCell = WritesCell(*facts.model);
            facts.cellName = CellName(*facts.model);
            if (facts.writesCell && facts.subckt == nullptr)
                facts.instanceName = InstanceName(*facts.model);
        }
    }

    // ---- library ----
    void WriteLibraryCells() {
        for (const PartFacts& facts : m_parts) {
            if (facts.model != nullptr) EnterCell(*facts.model, facts.cellName, facts.writesCell);
        }
        for (const PartFacts& facts : m_parts) {
            if (facts.subckt != nullptr) WriteSubcells(*facts.subckt);
        }
    }
    void EnterCell(CDigitalModel& model) { EnterCell(model, CellName(model), WritesCell(model)); }
    void EnterCell(CDigitalModel& model, const std::string& cellName, bool writesCell) {
        if (!m_cells.emplace(cellName, &model).second) return;
        if (writesCell) WriteCell(model, cellName);
    }
    void WriteSubcells(TSubcktModel& subckt) {
        for (int i = 0; i < subckt.GetInstanceCount(); ++i) {
            if (CDigitalModel* inner = subckt.GetInstance(i)) EnterCell(*inner);
        }
        for (int i = 0; i < subckt.GetInstanceCount(); ++i) {
            if (auto* nested = dynamic_cast<TSubcktModel*>(subckt.GetInstance(i)))
                WriteSubcells(*nested);
        }
    }
    void WriteCell(CDigitalModel& model, const std::string& cellName) {
        m_out += "\t\t(cell ";
        m_names.AppendDeclared(m_out, cellName);
        m_out += " (cellType GENERIC)\n";
        m_out += "\t\t\t(view viewnamedefault (viewtype NETLIST)\n\t\t\t\t(interface\n";
        for (int i = 0; i < model.GetModelPinCount(); ++i) {
            const TModelPin* pin = model.GetModelPin(i);
            if (pin == nullptr) continue;
            m_out += "\t\t\t\t\t(port ";
            m_names.AppendDeclared(m_out, pin->GetName());
            m_out += pin->GetKind() == kDirectionOutput ? " (direction OUTPUT))\n"
                                                        : " (direction INPUT))\n";
        }
        m_out += "\t\t\t\t)))\n";
    }

    // ---- interface of the top cell ----
    static bool IsInputPort(CPart& part) {
        if (dynamic_cast<TBiDirect*>(&part) != nullptr) return true;
        CDigitalModel* model = DigitalModelOf(part);
        return model != nullptr && model->IsInputPort();
    }
    static int FirstGroupSize(const CPartBase& part) {
        const CIntPins* pins = part.GetIntPins();
        return pins != nullptr ? pins->Group(0).GetSize() : 0;
    }
    void WriteInterface() {
        for (const PartFacts& facts : m_parts) {
            if (!facts.port) continue;
            CPart* part = facts.part;
            const char* direction =
                IsInputPort(*part) ? " (direction input))\n" : " (direction output))\n";
            const std::string name = part->GetInstanceName();
            const int count = FirstGroupSize(*part);
            if (count == 1) {
                m_out += "\t\t\t\t\t(port ";
                m_names.AppendDeclared(m_out, name);
                m_out += direction;
                continue;
            }
            for (int k = 0; k < count; ++k) {
                m_out += "\t\t\t\t\t(port ";
                m_names.AppendDeclared(m_out, name + "_" + std::to_string(k));
                m_out += direction;
            }
        }
    }

    // ---- instances ----
    void WriteInstances() {
        for (const PartFacts& facts : m_parts) {
            if (facts.bus || facts.model == nullptr) continue;
            if (facts.subckt != nullptr) {
                WriteSubcktContents(*facts.subckt);
            } else if (facts.writesCell) {
                WriteInstanceOf(*facts.model, facts.instanceName, facts.cellName);
            }
        }
    }
    void WriteInstance(CDigitalModel& model) {
        if (auto* subckt = dynamic_cast<TSubcktModel*>(&model)) {
            WriteSubcktContents(*subckt);
            return;
        }
        if (WritesCell(model)) WriteInstanceOf(model, InstanceName(model), CellName(model));
    }
    // The instance of a model that writes a cell; its nets' pins will name
    // it by the same name, which is kept for them.
    void WriteInstanceOf(const CDigitalModel& model, const std::string& instanceName,
                         const std::string& cellName) {
        m_out += "\t\t\t\t\t(instance ";
        m_names.AppendDeclared(m_out, instanceName);
        m_out += " (viewRef viewnamedefault\n\t\t\t\t\t\t(cellRef ";
        m_out += m_names.Ref(cellName);
        m_out += " (libraryRef marrowgate))\n\t\t\t\t\t\t))\n";
        ModelTable::Entry& entry = m_models.Of(model, &UseOfModel);
        if (!entry.named) {
            entry.name = instanceName;
            entry.named = true;
        }
    }
    // Inner instances and nets carry the names of the subcircuit parts
    // around them, so two parts of one subcircuit, and the top cell's own
    // nets, never give two objects one name.
    void WriteSubcktContents(TSubcktModel& subckt) {
        for (int i = 0; i < subckt.GetInstanceCount(); ++i) {
            if (CDigitalModel* inner = subckt.GetInstance(i)) WriteInstance(*inner);
        }
        const std::string prefix = InstanceName(subckt) + "_";
        for (int i = 0; i < subckt.GetNetCount(); ++i) {
            CWire* net = subckt.GetNet(i);
            if (net == nullptr || JoinsInterface(*net)) continue;
            OpenNet(prefix + "Net" + std::to_string(i));
            for (int k = 0; k < net->GetModelPinCount(); ++k) {
                CModelPin* pin = net->GetModelPin(k);
                if (UseOf(pin) != PinUse::Instance) continue;
                m_out += kSevenTabs;
                AppendInstancePinRef(m_out, *pin);
            }
            m_out += "\t\t\t\t\t\t))\n";
        }
    }
    // An inner net that reaches a port or the subcircuit's own interface
    // is part of an outer net, which lists its pins.
    static bool JoinsInterface(const CWire& net) {
        for (int k = 0; k < net.GetModelPinCount(); ++k) {
            const CModelPin* pin = net.GetModelPin(k);
            const CModelLink* model = pin != nullptr ? pin->GetModel() : nullptr;
            if (model != nullptr && (IsPortModel(model) || model->IsDigitalSubcktModel()))
                return true;
        }
        return false;
    }
    // The instance name of a model inside subcircuits is led by the names
    // of the subcircuit instances around it.
    static std::string InstanceName(const CModelLink& model) {
        const auto* behavior = dynamic_cast<const CBehavior*>(&model);
        const CBehavior* parent = behavior != nullptr ? behavior->m_parent : nullptr;
        if (parent != nullptr && parent != behavior && parent->IsDigitalSubcktModel())
            return InstanceName(*parent) + "_" + OwnInstanceName(model);
        return OwnInstanceName(model);
    }

    // ---- nets ----
    void OpenNet(const std::string& name) {
        m_out += "\t\t\t\t\t(net ";
        m_names.AppendDeclared(m_out, name);
        m_out += "\n\t\t\t\t\t\t(joined\n";
    }
    void AppendInstancePinRef(std::string& out, const CModelPin& pin) {
        out += "(portRef ";
        out += m_names.Ref(pin.GetName());
        out += " (instanceRef ";
        out += InstanceRef(*pin.GetModel());
        out += "))\n";
    }
    // A model's instance name as the nets reference it, made once: every
    // pin of the model on a net names it.
    const std::string& InstanceRef(const CModelLink& model) {
        ModelTable::Entry& entry = m_models.Of(model, &UseOfModel);
        if (!entry.referenced) {
            if (!entry.named) entry.name = InstanceName(model);
            entry.name = std::string(m_names.Ref(entry.name));
            entry.named = true;
            entry.referenced = true;
        }
        return entry.name;
    }
    void WriteNets() {
        const CMyObArray& list = m_doc.GetWires();
        const int count = list.GetSize();
        for (int index = 0; index < count; ++index) {
            // As with the parts, the net some places ahead is asked for.
            if (index + kReadAhead < count) __builtin_prefetch(list.GetElement(index + kReadAhead));
            auto* net = dynamic_cast<CWire*>(list.GetElement(index));
            if (net != nullptr) WriteNet(*net, index);
        }
    }
    PinUse UseOf(const CModelPin* pin) {
        const CModelLink* model = pin != nullptr ? pin->GetModel() : nullptr;
        if (model == nullptr) return PinUse::Broken;
        return m_models.Of(*model, &UseOfModel).use;
    }
    static PinUse UseOfModel(const CModelLink& model) {
        const auto* digital = dynamic_cast<const CDigitalModel*>(&model);
        // Analog models and subcircuits have no instance in the file, and a
        // marker port no port: a reference would name nothing.
        if (digital == nullptr || digital->IsDigitalSubcktModel()) return PinUse::Skipped;
        if (!digital->IsPortModel()) return PinUse::Instance;
        const CPartBase* owner = digital->GetOwnerPart();
        if (owner != nullptr && owner->IsMarker()) return PinUse::Skipped;
        return PinUse::Port;
    }

    // Each model pin names itself; a port's pin is found through the part
    // pin of the port part on the same net, since a subcircuit part's net
    // holds the inner models' pins beside its one part pin and positions
    // do not pair up there. A dead entry in either list is a broken pin.
    void WriteNet(CWire& net, int index) {
        // The net's lines go straight after its head, which is taken back
        // when the net has none.
        const size_t start = m_out.size();
        OpenNet("Net" + std::to_string(index));
        bool any = false;
        const int count = std::max(net.GetPinCount(), net.GetModelPinCount());
        for (int i = 0; i < count; ++i) {
            const bool partPinDead = i < net.GetPinCount() && net.GetPin(i) == nullptr;
            const bool hasModelPin = i < net.GetModelPinCount();
            CModelPin* modelPin = hasModelPin ? net.GetModelPin(i) : nullptr;
            const PinUse use = hasModelPin ? UseOf(modelPin) : PinUse::Skipped;
            const CIntPin* partPin = use == PinUse::Port ? PortPartPinOn(net, *modelPin) : nullptr;
            if (partPinDead || use == PinUse::Broken ||
                (use == PinUse::Port && partPin == nullptr)) {
                ShowMessage("Error creating edif file.  Problem with Pins.");
                m_out += kSevenTabs;
                m_out += "\n";
                any = true;
                continue;
            }
            if (use == PinUse::Skipped) continue;
            m_out += kSevenTabs;
            if (use == PinUse::Port)
                m_out += PortPinRef(*partPin);
            else
                AppendInstancePinRef(m_out, *modelPin);
            any = true;
        }
        if (!any) {
            m_out.resize(start);
            return;
        }
        m_out += "\t\t\t\t\t\t))\n";
    }
    // The part pin of the port's part that the net holds at the model pin's
    // own position when it is the port's, else anywhere on the net.
    static const CIntPin* PortPartPinOn(const CWire& net, const CModelPin& modelPin) {
        const auto* model = dynamic_cast<const CBehavior*>(modelPin.GetModel());
        const CPartBase* port = model != nullptr ? model->GetOwnerPart() : nullptr;
        if (port == nullptr) return nullptr;
        for (int i = 0; i < net.GetPinCount(); ++i) {
            const CIntPin* pin = net.GetPin(i);
            if (pin != nullptr && pin->GetPart() == port) return pin;
        }
        return nullptr;
    }
    std::string PortPinRef(const CIntPin& partPin) {
        const CPartBase* part = partPin.GetPart();
        const std::string name = part->GetInstanceName();
        if (FirstGroupSize(*part) == 1) return "(portRef " + m_names.Ref(name) + ")\n";
        int k = 0;
        for (CElementInList* element : part->GetIntPins()->Group(0)) {
            if (element == &partPin) break;
            ++k;
        }
        return "(portRef " + m_names.Ref(name + "_" + std::to_string(k)) + ")\n";
    }

    CCktDoc& m_doc;
    std::vector<PartFacts> m_parts;
    std::string m_out;
    EdifNames m_names;
    // The cells written so far, by name as stored.
    std::map<std::string, CDigitalModel*> m_cells;
    ModelTable m_models;
};

}  // namespace

std::string BuildEdifText(CCktDoc& doc) { return EdifWriter(doc).Build(); }

bool WriteEdifFile(CCktDoc& doc, const std::string& path) {
    CktDocHooks::Get().EndEditUpdate(doc);
    // Without the memory reserve the nets cannot be trusted, and a file
    // without them would look like a netlist of unconnected parts.
    if (SchematicAbortFlag) {
        ShowMessage("Error creating edif file.  Not enough memory to build the circuit's nets.");
        return false;
    }
    if (doc.wiringOutOfDate) {
        const bool built = doc.UpdateWires(true, true, false);
        doc.wiringOutOfDate = true;
        if (!built) {
            ShowMessage("Error creating edif file.  The circuit's nets could not be built.");
            return false;
        }
    }
    FileVersionRead = FileVersionWritten;
    return WriteTextReplacing(path, BuildEdifText(doc));
}

void OnCreateEdifFile(CCktDoc& doc) {
    if (doc.IsSubcircuitDocument()) {
        ShowMessage("can't perform operation for subcircuit");
        return;
    }
    const std::string path = PromptTextFileName(false);
    if (path.empty()) return;
    WriteEdifFile(doc, path);
}
