// Storing a circuit as a part: the three model builders and the two flows.
#include "analysis/CircuitAsPart.h"

#include <memory>
#include <string>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "analysis/DigitalSubcktText.h"
#include "analysis/RezerSafeName.h"
#include "analysis/SubcktDeck.h"
#include "behaviors/BehPin.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "behaviors/ParmDefn.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

// The base class itself serves as the default, so Get has an object to answer even when nothing
// was installed.
CircuitPartHooks g_standIn;
CircuitPartHooks* g_installed = nullptr;

bool AskYes(const std::string& text) {
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

// Decides whether the flows offer a parameterized model at all; a document without an interface
// counts as having no parameters.
bool HasUserParameters(CCktDoc& doc) {
    CSimIF* simIF = doc.GetSimIF();
    return simIF != nullptr && !simIF->GetParamDefs().empty();
}

// The ports as the model's pins, each placed at its index in the port
// list, and their names as its pin-name list; then its names and, when it
// has no pins, pins read from its text.
void TakePorts(CBehavior& model, std::vector<CBehPin*>& pins, const std::vector<std::string>& names,
               const std::string& name) {
    // Three ports get positions 0, 1 and 2. Entries must not be null here. The list is emptied
    // after the model adopts the pins, so the caller no longer holds pointers to them and must not
    // release them. Callers give the model its text or type first, because the fallback at the end
    // reads pins from the text.
    for (size_t i = 0; i < pins.size(); ++i) pins[i]->m_position = static_cast<int32_t>(i);
    model.AdoptPins(pins);
    pins.clear();
    model.m_portNames = names;
    model.m_subcktName = name;
    model.m_modelName = name;
    model.m_partName = name;
    if (model.GetPinCount() == 0) model.RebuildPinsFromText();
}

// A port as the circuit inside sees it: like an input port's pin (an
// output: it drives the inside) unless an inner device drives its net,
// then like an output port's pin (an input: it reads what the inside
// drives). The model lists the first kind first, and the symbol drawn for
// it puts them on its left, the others on its right.
int32_t InnerDirection(CCktDoc& doc, const CBehPin& port) {
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        const CBehavior* owner = part != nullptr ? part->GetBehavior() : nullptr;
        // The port is matched to a part by instance name, and parts without a behavior are passed
        // over.
        if (owner == nullptr || part->GetInstanceName() != port.m_alias) continue;
        // A negative bus index is raised to 0, so -1 reads the part's first pin, while 2 reads the
        // pin at index 2. If that pin is already a digital model pin, its own direction is the
        // answer and the net is not searched.
        const CBehPin* own = owner->GetPin(std::max<int>(port.m_busIndex, 0));
        if (dynamic_cast<const TModelPin*>(own) != nullptr) return own->m_direction;
        const CIntPin* pin = part->GetIntPin(std::max<int>(port.m_busIndex, 0));
        const CWire* wire = pin != nullptr ? pin->GetWire() : nullptr;
        for (int i = 0; wire != nullptr && i < wire->GetModelPinCount(); ++i) {
            const auto* inner = dynamic_cast<const TModelPin*>(wire->GetModelPin(i));
            // Pins belonging to the port's own behavior are skipped, or the port could count as
            // the driver of its own net. A bidirectional pin counts as a driver just like an
            // output.
            if (inner != nullptr && inner->m_owner != owner &&
                (inner->GetKind() == kDirectionOutput ||
                 inner->GetKind() == kDirectionBidirectional))
                return kDirectionInput;
        }
        // The first matching part settles the question. Leaving the loop here means its net had no
        // inner driver, so the port gets the output direction, as does a port with no matching
        // part.
        break;
    }
    return kDirectionOutput;
}

enum class CircuitKind { Analog, Digital };

// The user is asked only when the document's two tests do not settle it, that is when both or
// neither hold.
CircuitKind AskKind(CCktDoc& doc) {
    const bool analog = doc.IsPureAnalog();
    const bool digital = doc.IsPureDigital();
    if (analog && !digital) return CircuitKind::Analog;
    if (digital && !analog) return CircuitKind::Digital;
    return AskYes("Is this an analog subcircuit (Y) or digital (N)?") ? CircuitKind::Analog
                                                                      : CircuitKind::Digital;
}

// The name for part and model, blanks made underscores; empty after the
// message when none was given.
std::string AskPartName(CCktDoc& doc) {
    // An empty result is the signal for both flows to stop, and the message has been shown by
    // then.
    std::string name = AskSubcktName(doc);
    if (name.empty()) {
        ShowMessage("Can't create part with empty title.");
        return {};
    }
    return ReplaceSpacesWithUnderscores(name);
}

// The model the flows make; the type is set when a parameterized model was
// chosen.
struct BuiltModel {
    CBehavior* model = nullptr;
    CParamSubModelType* type = nullptr;
};

// Answers with one reference held on the model and one on the type, where they exist; the caller
// gives both back through Release. A null model means failure, even if the type is set. The
// prepareDigital flag matters only to the digital branch.
BuiltModel BuildModel(CCktDoc& doc, CircuitKind kind, bool parameterized, const std::string& name,
                      bool prepareDigital) {
    BuiltModel built;
    if (kind == CircuitKind::Digital) {
        built.model = CircuitPartHooks::Get().BuildDigitalSubcktModel(doc, name, prepareDigital);
        if (auto* subckt = AsSubcktModel(built.model)) subckt->filePath = doc.GetPathName();
        if (built.model != nullptr) built.model->m_modelFilePath = doc.GetPathName();
    } else if (parameterized) {
        built.type = BuildParamSubModelType(doc, name);
        // The type starts at count 0, so it is held before the behavior is built on it. If the
        // behavior comes back null, the type is still there for Release to drop.
        built.type->AddRef();
        built.model = BuildParamSubBehavior(doc, name, built.type);
    } else {
        built.model = BuildMacroSubcktBehavior(doc, name);
    }
    if (built.model != nullptr) {
        // The builders hand the model over with count 0; this reference keeps it alive while a
        // part is made from it and stored.
        built.model->AddRef();
        if (built.model->GetPinCount() == 0) built.model->RebuildPinsFromText();
        built.model->SetDocument(&doc);
        built.model->m_modelFilePath = doc.GetPathName();
    }
    return built;
}

// Drops only the flow's own references, so a model that a part still needs must be held by that
// part. Both pointers are cleared afterwards, which makes a second call harmless.
void Release(BuiltModel& built) {
    if (built.model != nullptr) built.model->Release();
    if (built.type != nullptr) built.type->Release();
    built = {};
}

}  // namespace

// ---- hooks -------------------------------------------------------------------------

CircuitPartHooks& CircuitPartHooks::Get() {
    return g_installed != nullptr ? *g_installed : g_standIn;
}

CircuitPartHooks* CircuitPartHooks::Install(CircuitPartHooks* hooks) {
    CircuitPartHooks* previous = g_installed;
    g_installed = hooks;
    return previous;
}

CPart* CircuitPartHooks::CreatePartFromModel(CCktDoc& doc, CBehavior* model,
                                             const std::string& name, bool) {
    if (model == nullptr) return nullptr;
    // A box with the model's pins down its left side, a grid step apart.
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    const int pinCount = model->GetPinCount();
    // With three pins the last argument is 96 and the pins below sit at 0, 32 and 64. The max
    // keeps the box at 32 when the model has no pins, so it does not collapse to nothing.
    symbol->AddObject(-1, std::make_unique<TRectangle>(32, 0, 128, 32 * std::max(pinCount, 1)),
                      false);
    for (int k = 0; k < pinCount; ++k) {
        auto pin = CPin::CPinAt(0, 32 * k);
        pin->SetName(model->GetPinName(k));
        symbol->AddObject(-1, std::move(pin), false);
    }
    // Has to follow the loop, so that the list is made from the symbol with its pins already
    // added.
    symbol->RebuildPinList();
    CPart* part = nullptr;
    // A digital subcircuit model needs a TSubCkt, and the model is also told which part owns it;
    // other models get a plain CPart. In both cases the symbol moves into the part.
    if (model->IsDigitalSubcktModel()) {
        auto* subckt = new TSubCkt(std::move(symbol), model, &doc);
        model->SetOwnerPart(subckt);
        part = subckt;
    } else {
        part = new CPart(std::move(symbol), model, &doc);
    }
    part->m_deviceName = name;
    return part;
}

CBehavior* CircuitPartHooks::BuildDigitalSubcktModel(CCktDoc& doc, const std::string& name,
                                                     bool prepare) {
    // The leading :: is essential. Without it the name finds this member function, the database
    // pointer converts silently to the bool parameter, and the function calls itself without end.
    CBehavior* model = ::BuildDigitalSubcktModel(doc, name, Database());
    if (model != nullptr && prepare) doc.PrepareDigitalSimulation(false, false);
    return model;
}

bool CircuitPartHooks::SaveAs(CCktDoc& doc) { return doc.DoSave({}, true); }

PartsDatabase* CircuitPartHooks::Database() { return DeckHooks::Get().Database(); }

// ---- builders ----------------------------------------------------------------------

CParamSubModelType* BuildParamSubModelType(CCktDoc& doc, const std::string& name) {
    auto* type = new CParamSubModelType();
    type->m_name = name;
    if (CSimIF* simIF = doc.GetSimIF()) {
        const std::vector<CParmDefn*>& defns = simIF->GetParamDefs();
        const std::vector<CValue*>& values = simIF->GetParamValues();
        // Definitions and values are matched by index, and the value list may be shorter. A
        // definition with default 1k whose current value reads 2k is copied with default 2k; with
        // an empty or missing value the copy keeps 1k.
        for (size_t i = 0; i < defns.size(); ++i) {
            if (defns[i] == nullptr) continue;
            auto copy = std::make_unique<CParmDefn>(*defns[i]);
            // The part's parameters start where the circuit's stand now;
            // the circuit keeps its own defaults.
            if (i < values.size() && values[i] != nullptr && !values[i]->GetText().empty())
                copy->m_defaultValue = values[i]->GetText();
            copy->m_isInput = 1;
            copy->m_modelType = "ParamSub";
            type->AddDefn(std::move(copy));
        }
    }
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    // Only the deck text is wanted here, so the port pins made along with it are released at once.
    // An empty deck is not treated as failure at this point; BuildParamSubBehavior tests for it.
    type->m_modelText = GenerateSubcktDeck(doc, names, pins, 0);
    ReleasePortPins(pins);
    return type;
}

CParamSubBehavior* BuildParamSubBehavior(CCktDoc& doc, const std::string& name,
                                         CParamSubModelType* type) {
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    // The deck is generated again for its ports and as a test that the circuit gives one. Its text
    // is not stored in the behavior, since the type already holds it.
    const std::string deck = GenerateSubcktDeck(doc, names, pins, 0);
    if (deck.empty()) {
        ReleasePortPins(pins);
        return nullptr;
    }
    auto* behavior = new CParamSubBehavior();
    // The type is attached before the parameters are initialised, and both come before TakePorts,
    // which may have to read pins from the text.
    behavior->SetModelType(type);
    behavior->InitParams();
    TakePorts(*behavior, pins, names, name);
    return behavior;
}

CMacroBehavior* BuildMacroSubcktBehavior(CCktDoc& doc, const std::string& name) {
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    const std::string deck = GenerateSubcktDeck(doc, names, pins, 0);
    // On failure no model takes the pins, so they are released here; on success TakePorts passes
    // them to the behavior instead.
    if (deck.empty()) {
        ReleasePortPins(pins);
        return nullptr;
    }
    auto* behavior = new CMacroBehavior();
    behavior->m_modelClass = kClassSubckt;
    behavior->m_group = kGroupSubckt;
    // Set before TakePorts, whose fallback reads the pins from this text.
    behavior->SetSubcktText(deck);
    behavior->m_categoryName = "Analog";
    behavior->m_description.clear();
    TakePorts(*behavior, pins, names, name);
    return behavior;
}

CBehavior* BuildDigitalSubcktModel(CCktDoc& doc, const std::string& name, PartsDatabase* parts) {
    std::vector<std::string> names;
    std::vector<CBehPin*> pins;
    const std::string text = GenerateDigitalSubcktText(doc, names, pins, name);
    if (text.empty()) {
        ReleasePortPins(pins);
        return nullptr;
    }
    // The interface pins come from the text the model reads, which lists
    // the same ports in the same order; each takes its port's direction.
    TSubcktModel* model = TSubcktModel::MakePartModel(text, name);
    // Ports and model pins are matched by name: a port without such a pin is skipped, and a pin
    // without a port keeps the kind it was made with. The kinds must be settled before
    // PutOutputPinsFirst sorts by them.
    for (const CBehPin* port : pins) {
        if (port == nullptr) continue;
        if (TModelPin* pin = model->FindModelPin(port->m_name))
            pin->SetKind(InnerDirection(doc, *port));
    }
    // Unlike the two analog builders, this one only reads the port pins, as the model has its own.
    // They are released once their directions have been taken.
    ReleasePortPins(pins);
    model->m_portNames = names;
    // Pins that drive come first.
    model->PutOutputPinsFirst();
    model->m_manufacturerName = "Generic";
    model->m_description.clear();
    // The ids are looked up from the names, so the manufacturer's name is set beforehand. Without
    // an open database the names stay and no id is looked up.
    if (parts != nullptr && parts->IsDatabaseOpen()) {
        parts->CategoryNameToID(model->m_categoryName, model->m_categoryId);
        parts->ManufacturerNameToID(model->m_manufacturerName, model->m_manufacturerId);
    }
    return model;
}

// ---- the flows -------------------------------------------------------------------------

void CreatePartFromCircuit(CCktDoc& doc) {
    const CircuitKind kind = AskKind(doc);
    PartsDatabase* parts = CircuitPartHooks::Get().Database();
    // Storing is the purpose of this flow, so it ends here without a database, before a name is
    // asked for or anything is built.
    if (parts == nullptr) {
        ShowMessage("Open the database first");
        return;
    }
    // Offered before the model is built because BuildModel records the document's path in it.
    // Answering No does not stop the flow.
    if (doc.GetPathName().empty() &&
        AskYes("You should save this circuit before storing it as a part in the database.This "
               "will allow you to probe it while you are using it in other circuits.  Do you "
               "want to save this circuit now?")) {
        CircuitPartHooks::Get().SaveAs(doc);
    }
    const std::string name = AskPartName(doc);
    if (name.empty()) return;
    bool parameterized = false;
    if (kind == CircuitKind::Analog && HasUserParameters(doc)) {
        parameterized = AskYes(
            "There are user defined parameters in the circuit.  Do you want to create a "
            "parameterized subcircuit model for this new part?");
    }
    // An id of 0 or more means the name is taken. Model, part and parameterized definition are
    // each asked about separately, and a single No ends the flow before anything is built or
    // written.
    const int32_t modelId = parts->FindSimModelID(name);
    const int32_t partId = parts->FindPartID(name);
    if (modelId >= 0 &&
        !AskYes("A model with this name already exists.  Do you want to continue creating the "
                "model and overwrite it?"))
        return;
    if (partId >= 0 &&
        !AskYes("Part with this name already exists.  Do you want to continue creating the part "
                "and overwrite it?"))
        return;
    // Asked only when a definition is going to be stored, which the other kinds of model do not
    // do.
    if (parameterized && parts->FindParamSubDefnID(name) >= 0 &&
        !AskYes("A parameterized subcircuit model definition with this name already exists.  "
                "Do you want to continue creating the model definition and overwrite it?"))
        return;

    BuiltModel built = BuildModel(doc, kind, parameterized, name, true);
    if (built.model != nullptr) {
        if (CPart* part =
                CircuitPartHooks::Get().CreatePartFromModel(doc, built.model, name, true)) {
            // The new part comes with count 0; holding it here lets the Release further down
            // dispose of it if nothing else has taken a reference.
            part->AddRef();
            part->m_namePrefix = "U";
            // Model, then type if there is one, then part: each step runs only if the one before
            // succeeded, so the trees are rebuilt and success is reported only when all of them
            // were stored.
            bool stored = built.model->StoreDB(*parts, kStoreModeOverwrite);
            if (stored && built.type != nullptr)
                stored = built.type->StoreDB(*parts, kStoreModeOverwrite);
            if (stored) stored = part->StoreToDatabase(*parts, kStoreModeOverwrite);
            if (stored) {
                // The Devices tab lists the new part.
                parts->RebuildTrees();
                ShowMessage("Successfully Created Part " + part->m_deviceName, MsgButtons::Ok,
                            MsgIcon::Information);
            }
            part->Release();
        }
    }
    Release(built);
    // Set once building has been attempted, whether or not a part came of it; the earlier returns
    // leave the flag alone.
    doc.wiringOutOfDate = true;
}

// Asks for kind, name and parameters like the storing flow, but needs no database check and no
// overwrite questions, since it stores nothing. It also asks for no pre-run preparation of a
// digital circuit.
CPart* CreatePartFromFile(CCktDoc& doc) {
    const CircuitKind kind = AskKind(doc);
    const std::string name = AskPartName(doc);
    if (name.empty()) return nullptr;
    bool parameterized = false;
    if (kind == CircuitKind::Analog && HasUserParameters(doc)) {
        parameterized = AskYes(
            "There are user defined parameters in the circuit.  Do you want to create a "
            "parameterized subcircuit model for this new part?");
    }
    BuiltModel built = BuildModel(doc, kind, parameterized, name, false);
    CPart* part = nullptr;
    if (built.model != nullptr)
        part = CircuitPartHooks::Get().CreatePartFromModel(doc, built.model, name, false);
    // The wiring is marked out of date only on failure here, whereas the storing flow marks it
    // either way.
    if (part != nullptr) {
        part->m_namePrefix = "U";
    } else {
        doc.wiringOutOfDate = true;
    }
    // Gives up the flow's references to the model and type but not the part, which was never
    // counted here and goes to the caller at count 0.
    Release(built);
    return part;
}
