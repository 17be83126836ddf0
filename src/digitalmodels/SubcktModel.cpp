/*
 * Holds a digital subcircuit: reads its parenthesised text into instances and nets, writes it
 * back, and joins it to the wires of the circuit around it. The text reader records on each pin
 * the index of its net, and those indexes are what the wiring can be rebuilt from.
 * LinkInterfaceNets moves the inner pins onto the outer wires, and RebuildInnerWires undoes that,
 * which must happen before the nets are written. Evaluation, reset and event handling are passed
 * down to the instances, nested subcircuits included.
 */
#include "digitalmodels/SubcktModel.h"

#include <algorithm>
#include <cstdio>

#include "digital/Clock.h"
#include "digital/DigitalTypes.h"
#include "digital/PinEvent.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PLDModel.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/PartBase.h"
#include "model/SExprReaders.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TSubcktModel, CDigitalModel, 0x80000003u)

namespace {

constexpr int kSubcktTypeId = 14;
constexpr const char* kEol = "\r\n";

// Answers the first pin whose name matches without regard to case, or null. Interface and port
// readers use it to avoid making a second pin of the same name.
TModelPin* FindPinNoCase(const CDigitalModel& model, std::string_view name) {
    for (int i = 0; i < model.GetModelPinCount(); ++i) {
        TModelPin* pin = model.GetModelPin(i);
        if (pin != nullptr && EqualsNoCase(pin->GetName(), name)) return pin;
    }
    return nullptr;
}

}  // namespace

TSubcktModel* AsSubcktModel(CBehavior* model) { return dynamic_cast<TSubcktModel*>(model); }

// ---- reading the text --------------------------------------------------------------------

// Reads one text into a model. The reading never cuts the text: it walks a
// position over it. Every item reader takes its item through its closing
// ")"; an item it does not know is passed over whole, so a bad item never
// derails what follows it.
class TSubcktModel::TextReader {
public:
    TSubcktModel& model;
    std::string_view text;
    size_t pos = 0;
    char last = 0;
    // Set for a second pass over a text whose instances already exist: nets are made and joined
    // again, while the instances, ports and names from the first pass stay.
    bool netsOnly = false;
    // The index the next net of the top block takes. It starts at 0 with each reader, so a
    // repeated pass numbers the nets as the first one did.
    int netCount = 0;
    // Instances and nested blocks inside one another; past the limit an
    // item is passed over, so no text can exhaust the stack.
    int depth = 0;
    static constexpr int kDepthLimit = 64;

    TextReader(TSubcktModel& m, std::string_view t, bool onlyNets)
        : model(m), text(t), netsOnly(onlyNets) {}

    std::string Token() { return ReadSExprToken(text, pos, last); }
    std::string Name() { return ReadSExprBlock(text, pos, last); }
    // Takes the ")" that closes an item when it is next.
    void Close() {
        const size_t at = pos;
        if (Token() != ")") pos = at;
    }
    // Past the rest of the list the position stands in.
    void SkipItem() { SkipSExprList(text, pos); }

    void ReadWhole() {
        // Whatever precedes the first "(" is ignored. For "(subckt ADD1 ..." the position goes to
        // 1, then to 7 past the header word, and the name read is ADD1.
        const size_t open = text.find('(');
        if (open != std::string_view::npos) pos = open + 1;
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        bool headed = false;
        for (const char* header : {"circuit", "Circuit", "subckt", "Subckt"}) {
            if (text.substr(pos).starts_with(header)) {
                pos += std::string_view(header).size();
                headed = true;
                break;
            }
        }
        // A missing header is only reported; the next word is then taken as the name and reading
        // goes on.
        if (!headed) ShowMessage("Circuit name must come first.");
        const std::string name = Name();
        if (!netsOnly) model.m_modelName = name;
        ReadItems(model, true);
    }

    // The items of a subcircuit block up to its closing ")".
    void ReadItems(TSubcktModel& target, bool topLevel) {
        // A nested block numbers its nets from 0, since its pins index its own net list and not
        // that of the enclosing block.
        int localNets = 0;
        for (;;) {
            const std::string token = Token();
            // An empty token means the text has run out, so an unclosed block ends here instead of
            // looping.
            if (token.empty() || token == ")") return;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (EqualsNoCase(keyword, "dbname")) {
                const std::string name = Name();
                // A nested block takes its title from here, because the name in its header has
                // become its part name. The top block already has its title from the header.
                if (!netsOnly || !topLevel) {
                    target.dbName = name;
                    if (!topLevel) target.m_modelName = name;
                }
                Close();
            } else if (EqualsNoCase(keyword, "pathname")) {
                const std::string path = Name();
                if (!topLevel && !netsOnly) target.filePath = path;
                Close();
            } else if (EqualsNoCase(keyword, "interface")) {
                ReadInterface(target);
            } else if (EqualsNoCase(keyword, "instance")) {
                ReadInstance(target);
            } else if (EqualsNoCase(keyword, "subckt")) {
                ReadNested(target);
            } else if (EqualsNoCase(keyword, "net")) {
                ReadNet(target, topLevel ? netCount : localNets);
            } else if (!topLevel && EqualsNoCase(keyword, "pin")) {
                ReadPinItem(target);
            } else if (!topLevel && EqualsNoCase(keyword, "endsubckt")) {
                Name();
                Close();
            } else {
                if (topLevel) {
                    // Named, then read on past the word: the ")" that
                    // closes the unknown item ends the text.
                    ShowMessage("Unknown item \"" + keyword + "\" in subcircuit text.");
                    if (keyword == ")") return;
                    continue;
                }
                // Inside a nested block the item is passed over whole (the
                // word read may have been its closing parenthesis already).
                if (keyword != ")" && keyword != "(") SkipItem();
                // A "(" in place of the keyword means two lists are open, the unnamed item and the
                // one inside it, so two closing parentheses have to be passed.
                if (keyword == "(") {
                    SkipItem();
                    SkipItem();
                }
            }
        }
    }

    void ReadInterface(TSubcktModel& target) {
        for (;;) {
            const std::string token = Token();
            if (token.empty() || token == ")") return;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (!EqualsNoCase(keyword, "port")) {
                // A ")" read as the keyword has already closed an empty "()"; skipping then would
                // swallow the rest of the interface.
                if (keyword != ")") SkipItem();
                continue;
            }
            const std::string name = Name();
            if (!netsOnly && !name.empty() && FindPinNoCase(target, name) == nullptr) {
                TModelPin* pin = target.AddModelPin(name, kDirectionBidirectional);
                pin->m_number = 0;
            }
            Close();
        }
    }

    // Reads one port of an instance. A pin the model already has is reused and only its direction
    // and properties change; otherwise a pin without direction is added. The port's properties are
    // still read through when there is no pin to take them, so the position stays right.
    void ReadPort(CDigitalModel& target) {
        const std::string name = Token();
        TModelPin* pin = nullptr;
        if (!name.empty() && name != "(" && name != ")") {
            pin = FindPinNoCase(target, name);
            if (pin == nullptr && !netsOnly) pin = target.AddModelPin(name, kDirectionNone);
        } else if (name == ")") {
            return;
        }
        for (;;) {
            const std::string token = Token();
            if (token.empty() || token == ")") return;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (EqualsNoCase(keyword, "direction")) {
                const std::string value = Token();
                if (pin != nullptr) {
                    if (EqualsNoCase(value, "in")) pin->SetKind(kDirectionInput);
                    if (EqualsNoCase(value, "out")) pin->SetKind(kDirectionOutput);
                    if (EqualsNoCase(value, "bi")) pin->SetKind(kDirectionBidirectional);
                }
                // A direction without a value has consumed the closing parenthesis as its value,
                // so there is nothing left to close.
                if (value != ")") Close();
            } else if (EqualsNoCase(keyword, "property")) {
                ReadPortProperty(pin);
            } else if (keyword != ")") {
                SkipItem();
            }
        }
    }

    // Finds the field a word stands for, either a delay value or a flag, and fills it. With no pin
    // both pointers stay null and the item is skipped whole.
    void ReadPortProperty(TModelPin* pin) {
        const std::string word = Token();
        if (word == ")") return;
        CValue* value = nullptr;
        int32_t* flag = nullptr;
        if (pin != nullptr) {
            const std::pair<const char*, CValue*> values[] = {
                {"Tplhmax", &pin->tplhMax}, {"Tphlmax", &pin->tphlMax}, {"Tplhmin", &pin->tplhMin},
                {"Tphlmin", &pin->tphlMin}, {"Tplhtyp", &pin->tplhTyp}, {"Tphltyp", &pin->tphlTyp},
                {"Tphl", &pin->customTphl}, {"Tplh", &pin->customTplh}};
            for (const auto& [key, target] : values) {
                if (EqualsNoCase(word, key)) value = target;
            }
            const std::pair<const char*, int32_t*> flags[] = {
                {"inverted", &pin->isInverted},
                {"triState", &pin->isTriState},
                {"dynamic", &pin->isDynamic},
                {"OpenCollector", &pin->isOpenCollector}};
            for (const auto& [key, target] : flags) {
                if (EqualsNoCase(word, key)) flag = target;
            }
        }
        // A flag has no value in the text: the word alone sets it, and leaving the word out keeps
        // what the pin had.
        if (flag != nullptr) {
            *flag = 1;
        } else if (value != nullptr) {
            const std::string text = Token();
            if (text == ")") return;
            value->Parse(text.c_str());
        } else if (pin != nullptr && EqualsNoCase(word, "IC")) {
            const std::string text = Token();
            if (text == ")") return;
            pin->initialValue.SetText(ToLower(text));
        } else {
            // Skipping takes the closing parenthesis too, which is why this path returns before
            // the common Close.
            SkipItem();
            return;
        }
        Close();
    }

    void ReadProperty(CDigitalModel* target) {
        const std::string word = Token();
        if (word == ")") return;
        // Reached for a property that stands before the instance's cellRef, and for all instance
        // properties in a nets-only pass, when no model is made.
        if (target == nullptr) {
            SkipItem();
            return;
        }
        if (EqualsNoCase(word, "library")) {
            target->SetLibrary(Name());
            Close();
            return;
        }
        if (EqualsNoCase(word, "Text")) {
            // The text of a nested subcircuit or logic device is itself a list with parentheses,
            // so it is read as a list and not as one token. Other models have no use for it and it
            // is dropped.
            const std::string value = ReadSExprList(text, pos, last);
            if (value == ")") return;
            if (auto* nested = dynamic_cast<TSubcktModel*>(target)) {
                nested->SetText(value);
            } else if (auto* pld = dynamic_cast<TPLDmodel*>(target)) {
                pld->SetText(value);
            }
            Close();
            return;
        }
        // The remaining properties have one token as value. A word that matches none of the names
        // below still has its value consumed, so the reading stays in step.
        const std::string value = Token();
        if (value == ")") return;
        if (EqualsNoCase(word, "CPD")) target->SetCPD(value);
        if (EqualsNoCase(word, "IIH")) target->SetIih(value);
        if (EqualsNoCase(word, "IIL")) target->SetIil(value);
        if (EqualsNoCase(word, "IOH")) target->SetIoh(value);
        if (EqualsNoCase(word, "IOL")) target->SetIol(value);
        if (EqualsNoCase(word, "staticI")) target->SetStaticI(value);
        if (EqualsNoCase(word, "setup")) target->SetSetup(value);
        if (EqualsNoCase(word, "hold")) target->SetHold(value);
        if (EqualsNoCase(word, "maxFreq")) target->SetMaxFreq(value);
        if (EqualsNoCase(word, "capIn")) target->SetCapIn(value);
        if (auto* pld = dynamic_cast<TPLDmodel*>(target);
            pld != nullptr && EqualsNoCase(word, "PLDtype"))
            pld->SetFormatFromText(value);
        if (auto* clock = dynamic_cast<TClockModel*>(target)) {
            if (EqualsNoCase(word, "period")) clock->SetPeriodText(value);
            if (EqualsNoCase(word, "pulseWidth")) clock->SetPulseWidthText(value);
        }
        Close();
    }

    void ReadInstance(TSubcktModel& target) {
        // Counted from 0, so 64 levels are read and an item on the 65th is skipped whole.
        if (depth >= kDepthLimit) {
            SkipItem();
            return;
        }
        ++depth;
        ReadInstanceItems(target);
        --depth;
    }

    // Reads an instance's items; the model comes into being at cellRef, so ports and properties
    // must follow it to have effect. An instance without a cellRef adds nothing. In a nets-only
    // pass no model is made, but nets found inside are still read.
    void ReadInstanceItems(TSubcktModel& target) {
        const std::string name = Name();
        CDigitalModel* made = nullptr;
        for (;;) {
            const std::string token = Token();
            if (token.empty() || token == ")") break;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (EqualsNoCase(keyword, "cellRef")) {
                const std::string cell = Name();
                Close();
                // Only the first cellRef counts; a second one would otherwise leak the model
                // already made.
                if (made != nullptr || netsOnly) continue;
                std::unique_ptr<CDigitalModel> model =
                    CreateDigitalModelByClass(TypeIdOfName(cell));
                // A cell name with no class of its own still gets a plain model, so its ports and
                // net references have something to attach to.
                if (model == nullptr) model = std::make_unique<CDigitalModel>();
                model->SetOwnerPart(nullptr);
                model->m_parent = &target;
                model->SetPartName(name);
                // From here a raw pointer carries the model until AppendInstance takes the
                // reference that keeps it.
                made = model.release();
            } else if (EqualsNoCase(keyword, "interface")) {
                // Before the cell there is no model to take the ports.
                if (made == nullptr) {
                    SkipItem();
                    continue;
                }
                ReadInstancePorts(*made);
            } else if (EqualsNoCase(keyword, "property")) {
                ReadProperty(made);
            } else if (EqualsNoCase(keyword, "instance")) {
                // An inner instance goes into the same flat list, and ahead of the one around it,
                // which is appended only when its own items are done.
                ReadInstance(target);
            } else if (EqualsNoCase(keyword, "net")) {
                ReadNet(target, netCount);
            } else if (EqualsNoCase(keyword, "pathname")) {
                const std::string path = Name();
                if (!netsOnly) target.filePath = path;
                Close();
            } else if (keyword != ")") {
                SkipItem();
            }
        }
        if (made == nullptr) return;
        if (netsOnly) {
            made->Release();
            return;
        }
        target.AppendInstance(made);
    }

    void ReadInstancePorts(CDigitalModel& target) {
        for (;;) {
            const std::string token = Token();
            if (token.empty() || token == ")") return;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (EqualsNoCase(keyword, "port")) {
                ReadPort(target);
            } else if (keyword != ")") {
                SkipItem();
            }
        }
    }

    // Reads a nested subcircuit with a reader of its own over the same text, then continues from
    // where that reader stopped. In a nets-only pass the block is still read in full, just to get
    // past it, and the temporary model is released; the nested model of the first pass keeps its
    // nets.
    void ReadNested(TSubcktModel& target) {
        if (depth >= kDepthLimit) {
            SkipItem();
            return;
        }
        auto* nested = new TSubcktModel;
        nested->AddRef();
        const std::string name = Name();
        nested->SetPartName(name);
        nested->m_parent = &target;
        TextReader inner(*nested, text, false);
        inner.pos = pos;
        // The depth is carried on, so blocks and instances inside one another count against one
        // shared limit.
        inner.depth = depth + 1;
        inner.ReadItems(*nested, false);
        pos = inner.pos;
        if (!netsOnly) target.AppendInstance(nested);
        // A nested model filled from the enclosing text counts as read, though it may have no text
        // of its own.
        nested->parsed = true;
        nested->Release();
    }

    void ReadPinItem(TSubcktModel& target) {
        const std::string pinName = Token();
        const std::string netName = Token();
        if (pinName == ")" || netName == ")") return;
        // One wire is shared by all pins that name the same net. The lookup inserts a null entry
        // for a new name, which is filled at once; the map holds a reference that ReleaseNets
        // gives back.
        CWire*& wire = target.netNames[netName];
        if (wire == nullptr) {
            wire = new CWire(target.GetDocument());
            wire->name = netName;
            wire->AddRef();
        }
        if (TModelPin* pin = FindPinNoCase(target, pinName)) pin->ConnectWire(wire);
        Close();
    }

    // Makes one net and joins the pins it lists. The net is appended before its references are
    // read, so a net without pins still takes its index and those after it are not shifted.
    void ReadNet(TSubcktModel& target, int& counter) {
        const std::string name = Token();
        if (name == ")") return;
        auto* net = new CWire(target.GetDocument());
        net->name = name;
        net->nameSuffix = name;
        // Pins store this index and later find their net by it, so it has to agree with the net's
        // place in the target's list.
        const int index = counter++;
        if (&target == &model) netCount = std::max(netCount, counter);
        target.AppendNet(net);
        const size_t at = pos;
        // Without a joined list the position goes back to just after the name and the item is
        // skipped, so "(net N1)" leaves an empty net N1.
        if (Token() != "(" || Token() != "joined") {
            pos = at;
            SkipItem();
            return;
        }
        for (;;) {
            const std::string token = Token();
            if (token.empty()) return;
            if (token == ")") break;
            if (token != "(") continue;
            const std::string keyword = Token();
            if (!EqualsNoCase(keyword, "portRef")) {
                if (keyword != ")") SkipItem();
                continue;
            }
            const std::string pinName = Name();
            std::string instanceName;
            bool withInstance = false;
            const std::string next = Token();
            if (next == "(") {
                const std::string ref = Token();
                if (EqualsNoCase(ref, "instanceRef")) {
                    instanceName = Name();
                    withInstance = true;
                    Close();
                } else if (ref != ")") {
                    SkipItem();
                }
                // For "(portRef A (instanceRef U1))" the Close above took the parenthesis of
                // instanceRef and this one takes that of portRef. Without an instanceRef, the
                // token in next was already the closing one.
                Close();
            }
            LinkReference(target, *net, index, pinName, withInstance ? &instanceName : nullptr);
        }
        Close();
    }

    // Joins a net to the pins a reference names. With an instance name it goes to the matching
    // pins of every instance so named; without one it goes to the block's own interface pins. A
    // name that matches nothing leaves the net unchanged.
    static void LinkReference(TSubcktModel& target, CWire& net, int index,
                              const std::string& pinName, const std::string* instanceName) {
        if (instanceName != nullptr) {
            for (CDigitalModel* instance : target.InstancesNamed(*instanceName)) {
                // A nested subcircuit's pin keeps the net of its own block
                // as its net; the enclosing net is its outer net.
                const bool nested = instance->IsDigitalSubcktModel();
                for (int i = 0; i < instance->GetModelPinCount(); ++i) {
                    TModelPin* pin = instance->GetModelPin(i);
                    if (pin == nullptr || !EqualsNoCase(pin->GetName(), pinName)) continue;
                    pin->AddWire(&net);
                    net.AddModelPinOneWay(pin);
                    if (nested) {
                        pin->portIndex = index;
                        pin->portNodeName = net.name;
                    } else {
                        pin->nodeIndex = index;
                        pin->nodeName = net.name;
                    }
                }
            }
            return;
        }
        for (int i = 0; i < target.GetModelPinCount(); ++i) {
            TModelPin* pin = target.GetModelPin(i);
            if (pin == nullptr || !EqualsNoCase(pin->GetName(), pinName)) continue;
            // An interface pin is listed on the inner net one way only. Its own wires are left for
            // the outer net, which LinkInterfaceNets takes from the pin, and nodeIndex is the way
            // back to the inner one.
            pin->DetachAllWires();
            net.AddModelPinOneWay(pin);
            pin->nodeIndex = index;
            pin->nodeName = net.name;
        }
    }
};

// ---- life ------------------------------------------------------------------------------------

TSubcktModel* TSubcktModel::MakePartModel(const std::string& text, const std::string& name) {
    // The text is parsed here only to learn the interface pins. The instances and nets are
    // released again, while the pins and the text stay, so a later use has to parse the text anew.
    // No reference is added for the caller.
    auto* model = new TSubcktModel();
    model->SetText(text);
    model->ParseSubcktText(false);
    model->ReleaseStructure();
    // Replaces the title the parse took from the text's header, so it must come after the parse.
    model->SetModelName(name);
    model->m_subcktName = name;
    model->m_partName = name;
    model->m_modelClass = 14;
    model->m_group = 7;
    for (int i = 0; i < model->GetModelPinCount(); ++i) {
        if (TModelPin* pin = model->GetModelPin(i)) pin->m_position = i;
    }
    model->m_categoryName = "Digital";
    return model;
}

TSubcktModel::TSubcktModel() {
    SetTypeId(kSubcktTypeId);
    m_group = 4;
}

// The copy takes the text and names but not the instances or nets, which it must get by parsing
// the text itself. Its pins are detached from all wires, and there are no inner models yet for
// SetDocument to reach.
TSubcktModel::TSubcktModel(const TSubcktModel& other)
    : CDigitalModel(other),
      filePath(other.filePath),
      dbName(other.dbName),
      subcktText(other.subcktText),
      isProtected(other.isProtected) {
    RelinkPins();
    for (int i = 0; i < GetModelPinCount(); ++i) {
        if (TModelPin* pin = GetModelPin(i)) pin->DetachAllWires();
    }
    SetDocument(other.GetDocument());
}

TSubcktModel::~TSubcktModel() { ReleaseStructure(); }

CElementInList* TSubcktModel::Clone() const { return new TSubcktModel(*this); }

void TSubcktModel::ReleaseNets() {
    for (CWire* net : nets) {
        if (net == nullptr) continue;
        // The pins let go of the net while it is still held; after the Release it may be gone.
        net->DetachModelPins();
        net->Release();
    }
    nets.clear();
    for (auto& [name, wire] : netNames) {
        if (wire != nullptr) wire->Release();
    }
    netNames.clear();
}

// Answers all instances of a name, without regard to case. With 3 of 5 instances indexed, only the
// last two are added before the lookup. The index holds plain pointers, so replacing or releasing
// an instance must clear it, as ReplaceInstance and ReleaseStructure do.
const std::vector<CDigitalModel*>& TSubcktModel::InstancesNamed(const std::string& name) {
    // Instances are only appended while a text is read: the index takes
    // the new ones, so a reference costs no pass over every instance.
    for (; m_indexedInstances < instances.size(); ++m_indexedInstances) {
        CDigitalModel* instance = instances[m_indexedInstances];
        if (instance != nullptr)
            m_instanceIndex[ToLower(instance->GetRefName())].push_back(instance);
    }
    static const std::vector<CDigitalModel*> none;
    const auto found = m_instanceIndex.find(ToLower(name));
    return found == m_instanceIndex.end() ? none : found->second;
}

// Drops instances and nets but keeps the text and the interface pins. The index goes first because
// it points at the instances without holding them. Each instance is cut from events, wires and
// parent before its release, since another holder may keep it alive.
void TSubcktModel::ReleaseStructure() {
    m_instanceIndex.clear();
    m_indexedInstances = 0;
    ReleaseNets();
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        instance->CancelEvents();
        for (int i = 0; i < instance->GetModelPinCount(); ++i) {
            if (TModelPin* pin = instance->GetModelPin(i)) pin->DetachAllWires();
        }
        instance->m_parent = nullptr;
        instance->Release();
    }
    instances.clear();
    parsed = false;
}

// Stable, so the order within each group is kept: A (input), Y (output), B (input), Z (output)
// becomes Y, Z, A, B. Null entries go behind the outputs.
void TSubcktModel::PutOutputPinsFirst() {
    std::stable_partition(m_pins.begin(), m_pins.end(), [](const CBehPin* pin) {
        return pin != nullptr && pin->m_direction == kDirectionOutput;
    });
}

void TSubcktModel::AppendInstance(CDigitalModel* model) {
    model->AddRef();
    instances.push_back(model);
}

void TSubcktModel::AppendNet(CWire* net) {
    net->AddRef();
    // Taken before the push, so the first net gets 0 and each index equals the net's place in the
    // list.
    net->SetIndex(static_cast<int>(nets.size()));
    nets.push_back(net);
}

// The new model is referenced before the old one is released, so putting a model in its own place
// does not destroy it. An index out of range throws from at().
void TSubcktModel::ReplaceInstance(int i, CDigitalModel* model) {
    m_instanceIndex.clear();
    m_indexedInstances = 0;
    CDigitalModel*& slot = instances.at(static_cast<size_t>(i));
    if (model != nullptr) model->AddRef();
    if (slot != nullptr) slot->Release();
    slot = model;
    if (model != nullptr) model->m_parent = this;
}

std::string TSubcktModel::GetDeckName() const {
    std::string name = m_modelName;
    SanitizeName(name);
    return name;
}

void TSubcktModel::SetDefaults() { CDigitalModel::SetDefaults(); }

// Only stores the text and marks it unread; instances and nets of the former text stay until the
// next parse releases them.
void TSubcktModel::SetText(const std::string& text) {
    subcktText = text;
    parsed = false;
}

// The net of this block that an interface pin stands on, found through the stored index and not
// through its wires. Answers null for a pin on no net or an index past the list.
CWire* TSubcktModel::InnerNetOf(const TModelPin& pin) const {
    if (pin.nodeIndex < 0 || pin.nodeIndex >= GetNetCount()) return nullptr;
    return nets[static_cast<size_t>(pin.nodeIndex)];
}

// ---- reading and writing ---------------------------------------------------------------------

void TSubcktModel::ParseSubcktText(bool relink) {
    ReleaseStructure();
    // The reader works on a view, so the string under it must stay unchanged until the reading
    // ends.
    const std::string copy = subcktText;
    TextReader reader(*this, copy, false);
    reader.ReadWhole();
    bool pinsMadeLate = false;
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        instance->m_parent = this;
        instance->SetDocument(GetDocument());
        // A logic device makes its pins when it compiles its description,
        // so the nets that name them are read again afterwards.
        if (auto* pld = dynamic_cast<TPLDmodel*>(instance); pld != nullptr && !pld->text.empty()) {
            pld->CompileText();
            pinsMadeLate = true;
        }
    }
    // In the first pass a reference to a pin not yet made found nothing and was dropped. The nets
    // are therefore released and read again, with new indexes from 0, while the instances stay.
    if (pinsMadeLate) {
        ReleaseNets();
        TextReader nets(*this, copy, true);
        nets.ReadWhole();
    }
    PrepareAfterReading(relink);
}

// Reads only the nets again and keeps the instances. Their enclosing-net index is set to -1 first,
// so a pin that no net names ends up unconnected. For a nested subcircuit that is portIndex; its
// nodeIndex belongs to its own block and must stay.
void TSubcktModel::ReparseNets(bool relink) {
    ReleaseNets();
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        for (int i = 0; i < instance->GetModelPinCount(); ++i) {
            if (TModelPin* pin = instance->GetModelPin(i)) {
                pin->DetachAllWires();
                (instance->IsDigitalSubcktModel() ? pin->portIndex : pin->nodeIndex) = -1;
            }
        }
    }
    const std::string copy = subcktText;
    TextReader reader(*this, copy, true);
    reader.ReadWhole();
    PrepareAfterReading(relink);
}

void TSubcktModel::PrepareAfterReading(bool relink) {
    // Newly read nets hold their own pins, so the model starts out unlinked. Linking needs the
    // outer wires on the interface pins and is done only on request.
    m_linked = false;
    if (relink) LinkInterfaceNets();
    for (int i = 0; i < GetModelPinCount(); ++i) {
        if (TModelPin* pin = GetModelPin(i)) {
            pin->driveLevel = kLevelUndriven;
            pin->driveStrength = kStrengthNone;
        }
    }
    parsed = true;
    // The circuit around it still has connections from before the reading, so it is told to work
    // them out again.
    if (CCktDoc* doc = GetDocument()) doc->wiringOutOfDate = true;
}

// The part name comes first, then the owner part's instance name, then the title.
std::string TSubcktModel::HeaderName() const {
    if (!m_partName.empty()) return m_partName;
    if (CPartBase* part = m_ownerPart) return part->GetInstanceName();
    return m_modelName;
}

std::string TSubcktModel::WriteSubcktText() {
    // A text that has not been read yet is parsed first; otherwise the output would have no
    // instances or nets.
    if (!parsed && !subcktText.empty()) ParseSubcktText(false);
    // The nets are written from the pins they join, which a linked model
    // has lent to the outer wires for the while.
    const bool linked = m_linked;
    if (linked) RebuildInnerWires();
    std::string out = WriteStructure(true);
    if (linked) LinkInterfaceNets();
    return out;
}

std::string TSubcktModel::WriteStructure(bool topLevel) {
    std::string out = "(subckt " + EdifQuoteName(HeaderName()) + kEol;
    (void)topLevel;
    // Writing fills an empty dbName for good, so the model itself changes here.
    if (dbName.empty()) dbName = m_modelName;
    out += "(dbname " + EdifQuoteName(dbName) + ")" + kEol;
    if (!filePath.empty()) out += "(pathName " + EdifQuoteName(filePath) + ")" + kEol;
    out += std::string("(Interface ") + kEol;
    for (int i = 0; i < GetModelPinCount(); ++i) {
        if (const TModelPin* pin = GetModelPin(i))
            out += "(port " + EdifQuoteName(pin->GetName()) + ")" + kEol;
    }
    out += std::string(")") + kEol;
    // Instances are written before nets because a net reference is resolved as it is read, and can
    // only find instances that are already there.
    for (CDigitalModel* instance : instances) {
        if (instance != nullptr) out += instance->WriteEdifInstance("");
    }
    for (CWire* net : nets) {
        if (net != nullptr) out += net->WriteEdifNet(this, "");
    }
    out += std::string(")") + kEol;
    return out;
}

std::string TSubcktModel::WriteInstanceText(const std::string& prefix) {
    const std::string name = prefix + m_partName;
    const auto after = [this](size_t at) {
        // The text after the keyword with its first word (the circuit's
        // name) removed.
        size_t pos = at;
        char last = 0;
        ReadSExprBlock(subcktText, pos, last);
        return subcktText.substr(pos);
    };
    // Stored text is reused with only its header and name replaced. The offsets are the lengths of
    // the two header words, 8 and 7: "(subckt ADD (Interface" keeps the part from after ADD. The
    // "(Circuit" form also gets a dbname item, so the title is not lost with the name.
    if (const size_t at = subcktText.find("(Circuit"); at != std::string::npos) {
        return "(subckt " + name + kEol + "(dbname " + EdifQuoteName(m_modelName) + ")" + kEol +
               after(at + 8);
    }
    if (const size_t at = subcktText.find("(subckt"); at != std::string::npos) {
        return "(subckt " + name + kEol + after(at + 7);
    }
    // Written from memory like a top-level text, with its own interface and
    // plain port references, so that it reads back linked.
    const std::string saved = m_partName;
    // WriteStructure takes its header from m_partName, so the name is changed for the writing and
    // put back afterwards. Prefix "X1_" with part name "U3" writes "X1_U3".
    if (m_partName.empty() && m_ownerPart != nullptr) m_partName = m_ownerPart->GetInstanceName();
    m_partName = prefix + m_partName;
    const bool linked = m_linked;
    if (linked) RebuildInnerWires();
    std::string out = WriteStructure(false);
    if (linked) LinkInterfaceNets();
    m_partName = saved;
    return out;
}

std::string TSubcktModel::Describe(int level) const {
    char line[64];
    std::string out = "subcircuit name: " + m_partName + "\n";
    out += "subcircuit title: " + m_modelName + "\n";
    // Levels are counted from 0 but printed from 1, and a nested subcircuit is described one level
    // deeper.
    std::snprintf(line, sizeof line, "level: %d\n", level + 1);
    out += line;
    out += "Subcircuit Pins\n";
    for (const CBehPin* pin : m_pins) {
        if (pin != nullptr) out += pin->Dump() + "\n";
    }
    out += "Subcircuit Models\n";
    out += line;
    for (const CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        if (const auto* nested = dynamic_cast<const TSubcktModel*>(instance)) {
            out += nested->Describe(level + 1);
        } else {
            out += instance->Dump(level + 1);
        }
    }
    out += "Subcircuit Wires\n";
    out += line;
    for (const CWire* net : nets) {
        if (net != nullptr) out += net->Dump(level + 1);
    }
    return out;
}

// ---- wiring ----------------------------------------------------------------------------------

void TSubcktModel::RebuildInnerWires() {
    // Puts the wiring back as the text describes it, from the stored net indexes. The nets are
    // emptied, interface pins are listed one way, and instance pins are connected both ways.
    // Nested blocks follow in the same manner. The outer wires are no longer joined afterwards
    // until LinkInterfaceNets runs again.
    for (CWire* net : nets) {
        if (net != nullptr) net->DetachModelPins();
    }
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        if (CWire* inner = InnerNetOf(*pin)) inner->AddModelPinOneWay(pin);
    }
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        for (int i = 0; i < instance->GetModelPinCount(); ++i) {
            TModelPin* pin = instance->GetModelPin(i);
            if (pin == nullptr) continue;
            pin->DetachAllWires();
            pin->SetCurrentWire(nullptr);
            // A nested subcircuit's pin has two indexes, and the one for this block's net list is
            // portIndex. A pin without a valid index stays detached.
            const int index = instance->IsDigitalSubcktModel() ? pin->portIndex : pin->nodeIndex;
            if (index < 0 || index >= GetNetCount()) continue;
            CWire* net = nets[static_cast<size_t>(index)];
            if (net == nullptr) continue;
            pin->ConnectWire(net);
        }
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) nested->RebuildInnerWires();
    }
    m_linked = false;
}

// Moves the pins of inner models from the inner net to the outer wire. The interface pins stay
// behind, because they mark where the net leaves the block. The pins are sorted into two lists
// first, since detaching empties the net. A second call finds nothing to move and returns early.
void TSubcktModel::MergeNetInto(CWire* inner, CWire* outer, TModelPin* except) {
    std::vector<CModelPin*> moving;
    std::vector<CModelPin*> staying;
    for (int i = 0; i < inner->GetModelPinCount(); ++i) {
        CModelPin* pin = inner->GetModelPin(i);
        if (pin == nullptr) continue;
        // This interface's own pins stay, listed one way.
        if (pin == except || pin->GetModel() == this) {
            staying.push_back(pin);
        } else {
            moving.push_back(pin);
        }
    }
    if (moving.empty()) return;
    inner->DetachModelPins();
    for (CModelPin* pin : staying) inner->AddModelPinOneWay(pin);
    for (CModelPin* pin : moving) {
        pin->AddWire(outer);
        pin->SetCurrentWire(outer);
        outer->AddModelPinOneWay(pin);
    }
}

namespace {

// The drawn wiring of the wire that goes shows the one it joins.
void ReplaceWireIndex(CCktDoc& doc, CWire* from, CWire* into) {
    // Vertices refer to wires by their place in the document's list. If the wires stand at 7 and
    // 3, each slot holding 7 becomes 3. Nothing changes unless both wires are in the list.
    const int oldIndex = doc.GetWires().FindElement(from);
    const int newIndex = doc.GetWires().FindElement(into);
    if (oldIndex < 0 || newIndex < 0) return;
    for (CElementInList* e : doc.GetVertices()) {
        auto* vertex = static_cast<CVertex*>(e);
        if (vertex == nullptr) continue;
        for (int32_t& slot : vertex->wireSlots)
            if (slot == oldIndex) slot = newIndex;
    }
}

// Every pin of `from` goes over to `into`: model pins and part pins.
void JoinWires(CWire* from, CWire* into) {
    std::vector<CModelPin*> pins;
    for (int i = 0; i < from->GetModelPinCount(); ++i) {
        if (CModelPin* pin = from->GetModelPin(i)) pins.push_back(pin);
    }
    std::vector<bool> twoWay;
    // Must be asked before the pins are detached. A pin that was only listed on the old wire is
    // then only listed on the new one, and does not gain a wire of its own.
    for (CModelPin* pin : pins) twoWay.push_back(pin->IsOnWire(from));
    from->DetachModelPins();
    for (size_t i = 0; i < pins.size(); ++i) {
        into->AddModelPinOneWay(pins[i]);
        if (!twoWay[i]) continue;
        pins[i]->AddWire(into);
        if (pins[i]->GetCurrentWire() == nullptr) pins[i]->SetCurrentWire(into);
    }
    // Collected first because removing entries changes the list being walked.
    std::vector<CIntPin*> partPins;
    for (int i = 0; i < from->GetPinCount(); ++i) {
        if (CIntPin* pin = from->GetPin(i)) partPins.push_back(pin);
    }
    for (CIntPin* pin : partPins) {
        from->RemoveEntry(pin);
        into->AddPin(pin);
        pin->SetWire(into);
    }
}

}  // namespace

bool TSubcktModel::LinkInterfaceNets() {
    // Joins each interface pin's inner net to its outer wire. A pin with no outer wire or no inner
    // net is passed over, and its inner pins stay on their own net. Answers true only if outer
    // wires were joined to each other, here or in a nested block.
    bool changed = false;
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        CWire* outer = pin->GetFirstWire();
        CWire* inner = InnerNetOf(*pin);
        if (outer == nullptr || inner == nullptr || outer == inner) continue;
        MergeNetInto(inner, outer, pin);
        // Two interface pins joined inside: their outer wires are one net.
        for (int j = 0; j < inner->GetModelPinCount(); ++j) {
            // With interface pins A and B on one inner net and outer wires W1 and W2, the pass for
            // A moves all pins of W2 to W1. The vertex slots are changed as well, so the drawing
            // agrees with the joined wire.
            CModelPin* other = inner->GetModelPin(j);
            if (other == nullptr || other == pin || other->GetModel() != this) continue;
            CWire* otherOuter = other->GetFirstWire();
            if (otherOuter == nullptr || otherOuter == outer) continue;
            if (CCktDoc* doc = GetDocument()) ReplaceWireIndex(*doc, otherOuter, outer);
            JoinWires(otherOuter, outer);
            changed = true;
        }
    }
    // Nested blocks come last because their interface pins have by now been moved to this block's
    // outer wires. Their inner pins therefore go straight to the outermost wire.
    for (CDigitalModel* instance : instances) {
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) {
            if (nested->LinkInterfaceNets()) changed = true;
        }
    }
    m_linked = true;
    return changed;
}

void TSubcktModel::DetachSubcktPins() {
    for (CDigitalModel* instance : instances) {
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) nested->DetachSubcktPins();
    }
    for (CWire* net : nets) {
        if (net != nullptr) net->DropFlaggedModelPins();
    }
}

// ---- ownership -------------------------------------------------------------------------------

void TSubcktModel::SetDocument(CCktDoc* doc) {
    CDigitalModel::SetDocument(doc);
    for (CDigitalModel* instance : instances) {
        if (instance != nullptr) instance->SetDocument(doc);
    }
    for (CWire* net : nets) {
        if (net != nullptr) net->SetDocument(doc);
    }
}

void TSubcktModel::SetOwnerPart(CPartBase* part) {
    CDigitalModel::SetOwnerPart(part);
    // The base call sets the owner for this model; SetParent then puts the instances in order
    // below it and leaves this model's own parent as it was.
    SetParent(m_parent);
}

void TSubcktModel::SetParent(CBehavior* parent) {
    m_parent = parent;
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        // Inner instances belong to the model and not to a drawn part, so only the outermost model
        // keeps an owner part.
        instance->SetOwnerPart(nullptr);
        instance->m_parent = this;
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) nested->SetParent(this);
    }
}

// ---- simulation ------------------------------------------------------------------------------

void TSubcktModel::Evaluate(CCktDoc* doc, DrawContext* dc) {
    for (CDigitalModel* instance : instances) {
        if (instance != nullptr) instance->Evaluate(doc, dc);
    }
}

void TSubcktModel::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    // The interface pins never drive: the inner models drive the nets.
    for (int i = 0; i < GetModelPinCount(); ++i) {
        if (TModelPin* pin = GetModelPin(i)) {
            pin->driveLevel = pin->scheduledLevel = pin->newLevel = kLevelUndriven;
            pin->driveStrength = pin->scheduledStrength = pin->newStrength = kStrengthNone;
        }
    }
    for (CDigitalModel* instance : instances) {
        if (instance != nullptr) instance->ResetState(doc, dc, doNotQueue);
    }
    // Nets are resolved only after all instances are reset, as their values come from the reset
    // drivers. A second loop pushes the values back, so no net is pushed before all of them are
    // resolved.
    for (CWire* net : nets) {
        if (net != nullptr && net->GetModelPinCount() > 0) net->ResolveValue(doc);
    }
    for (CWire* net : nets) {
        if (net != nullptr && net->GetModelPinCount() > 0) net->PushValueToDrivers(doc);
    }
}

void TSubcktModel::ResolveInnerWires() {
    for (CWire* net : nets) {
        if (net != nullptr && net->GetModelPinCount() > 0) net->ResolveValue(GetDocument());
    }
    for (CDigitalModel* instance : instances) {
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) nested->ResolveInnerWires();
    }
}

// Fills the document's event queue again from the state the models hold. A clock restarts itself,
// a nested subcircuit does the same for its own instances, and some models are evaluated anew. For
// the rest, the scheduled change of each pin is queued again.
void TSubcktModel::RePrimeQueue(CCktDoc* doc, DrawContext* dc) {
    if (doc == nullptr) return;
    for (CDigitalModel* instance : instances) {
        if (instance == nullptr) continue;
        if (instance->RestartClock(doc)) continue;
        if (auto* nested = dynamic_cast<TSubcktModel*>(instance)) {
            nested->RePrimeQueue(doc, dc);
            continue;
        }
        if (instance->EvaluatesOnRequeue()) {
            instance->Evaluate(doc, dc);
            continue;
        }
        for (int i = 0; i < instance->GetModelPinCount(); ++i) {
            TModelPin* pin = instance->GetModelPin(i);
            if (pin == nullptr) continue;
            const auto when = static_cast<int64_t>(static_cast<int32_t>(pin->scheduledTime));
            // A change scheduled before the present time is not queued again. At time 100, one
            // scheduled for 90 is left out, while those for 100 and 130 are queued.
            if (when < doc->digitalTime) continue;
            doc->eventQueue.ScheduleEvent(
                new CPinEvent(pin, pin->scheduledLevel, pin->scheduledStrength, when));
        }
    }
}

void TSubcktModel::CancelEvents() {
    CDigitalModel::CancelEvents();
    for (CDigitalModel* instance : instances) {
        if (instance != nullptr) instance->CancelEvents();
    }
}

// ---- the circuit file ------------------------------------------------------------------------

namespace {

void WriteList(Archive& ar, const std::vector<Persistent*>& objects) {
    uint16_t live = 0;
    for (const Persistent* object : objects) {
        if (object != nullptr) ++live;
    }
    // The full count includes null entries, which are written too, because pins find nets by their
    // place in the list. Both counts are 16-bit words.
    ar.WriteWord(static_cast<uint16_t>(objects.size()));
    ar.WriteWord(live);
    ar.WriteObjArray(objects);
}

// The two counts are read only to move past them and must stay in step with WriteList. The archive
// adopts the objects, and Serialize adds the model's own references.
std::vector<Persistent*> ReadList(Archive& ar, const ClassRecord* record) {
    ar.ReadWord();
    ar.ReadWord();
    std::vector<Persistent*> objects = ar.ReadObjArray(record);
    for (Persistent* object : objects) ar.Adopt(object);
    return objects;
}

}  // namespace

void TSubcktModel::Serialize(Archive& ar) {
    CDigitalModel::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    // The same test serves storing and loading, so both agree on the layout: versions 102 and 107
    // have the lists, 103 to 106 have only the path and the text.
    const bool lists = version < 103 || version > 106;
    if (ar.IsStoring()) {
        ar.WriteString(filePath);
        ar.WriteString(subcktText);
        if (lists) {
            WriteList(ar, std::vector<Persistent*>(instances.begin(), instances.end()));
            WriteList(ar, std::vector<Persistent*>(nets.begin(), nets.end()));
        }
        return;
    }
    filePath = ar.ReadString();
    subcktText = ar.ReadString();
    // Clears what the model held before the load, so that the lists are filled from empty.
    ReleaseStructure();
    if (lists) {
        for (Persistent* object : ReadList(ar, CDigitalModel::StaticClassRecord())) {
            auto* instance = static_cast<CDigitalModel*>(object);
            instances.push_back(instance);
            if (instance != nullptr) {
                instance->AddRef();
                instance->m_parent = this;
            }
        }
        for (Persistent* object : ReadList(ar, CWire::StaticClassRecord())) {
            auto* net = static_cast<CWire*>(object);
            if (net != nullptr) {
                net->AddRef();
                // A null entry keeps its place in the list, so the index of each net after it
                // still matches its position.
                net->SetIndex(static_cast<int>(nets.size()));
            }
            nets.push_back(net);
        }
    }
    // The text is read again at the next connectivity update.
    parsed = false;
    isProtected = true;
}
