// A schematic part built around a simulation model that exists first: the
// model of a circuit stored as a subcircuit part. The symbol is the
// database's of the same name, one drawn for the model, or one the user
// chooses; the part's pins are then reconciled with the model's.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CircuitAsPart.h"
#include "app/FrontEndApp.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digitalmodels/SubcktPart.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

constexpr const char* kUseSameNamedSymbol =
    "Symbol with same name as simulation model exists.Would you like to use it for the new part?";
constexpr const char* kCreateSymbolFor =
    "Would you like the program to create a new symbol for %s?";
constexpr const char* kChooseSymbolFor = "Would you like to choose a symbol for the new part (%s)?";
constexpr const char* kNoSymbol = "Can't create part without a symbol.  Part not created.";
constexpr const char* kInvalidSymbol = "Symbol is invalid.  Part not created.";
constexpr const char* kPinsDontMatch =
    "Symbol pins don't match simulation model pins.  Part not created.";

// Symbol units: one grid step.
constexpr int32_t kStep = 32;

std::string WithName(const char* pattern, const std::string& name) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
}

bool AskYes(const std::string& text) {
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

// A pin of a digital model that belongs to a behavior other than a node
// marker.
bool IsDigitalModelPin(const CBehPin& pin) {
    return pin.IsDigitalModelPin() && !(pin.m_owner != nullptr && pin.m_owner->IsMarker());
}

// Further pins of one port (index 1 and up) are not drawn; the first pin
// of each port and a pin that belongs to no port are.
bool IsDrawn(const CBehPin& pin) { return pin.m_busIndex <= 0; }

std::string DrawnName(const CBehPin& pin) {
    return pin.m_alias.empty() ? std::string(pin.m_name) : pin.m_alias;
}

// About the widest a pin name's character is drawn on a symbol, in symbol
// units, and the room kept between the names of the two columns.
constexpr int32_t kNameCharWidth = kStep;
constexpr int32_t kNameGap = 48;

// How much further right the right column goes so that the longest names
// of the two columns stay apart and the right ones inside the body: whole
// grid steps, none for short names.
int32_t RightColumnWidening(size_t leftChars, size_t rightChars) {
    const auto left = static_cast<int32_t>(leftChars);
    const auto right = static_cast<int32_t>(rightChars);
    const int32_t needed = std::max({int32_t{0}, 40 + left * kNameCharWidth + kNameGap - 136,
                                     136 + right * kNameCharWidth + 8 - 7 * kStep});
    return (needed + kStep - 1) / kStep * kStep;
}

// Adds the graphics of one template in drawing order, each owned by it.
class SymbolDrawing {
public:
    explicit SymbolDrawing(CSymbolTemplate& symbol) : m_symbol(symbol) {}

    void Add(std::unique_ptr<TGraphicObject> graphic) {
        graphic->SetOwner(&m_symbol);
        m_symbol.InsertPin(-1, std::move(graphic));
    }

    // Column 0 is the left one, 1 the right one; the right one lies
    // `widen` further right than its usual place.
    void AddPin(const CBehPin& modelPin, int column, int32_t y, int32_t widen) {
        const std::string name = DrawnName(modelPin);
        auto pin = CPin::CPinAt(column * (8 * kStep + widen), y);
        pin->SetName(name);
        Add(std::move(pin));
        if (column == 0) {
            Add(TLine::TLineAt(0, y, kStep, y));
            Add(TTextField::TTextFieldAt(CRect(40, y - 16, 112, y + 16), name));
        } else {
            Add(TLine::TLineAt(7 * kStep + widen, y, 8 * kStep + widen, y));
            Add(TTextField::TTextFieldAt(CRect(136 + widen, y - 16, 208 + widen, y + 16), name));
        }
    }

private:
    CSymbolTemplate& m_symbol;
};

}  // namespace

std::unique_ptr<CSymbolTemplate> Z9FrontEndApp::GenerateSymbolForModel(const CBehavior& model) {
    auto symbol = std::make_unique<CSymbolTemplate>(model.GetModelName(), m_pPartsDatabase.get());
    SymbolDrawing drawing(*symbol);
    drawing.Add(TTextField::TTextFieldAt(CRect(kStep, 0, 6 * kStep, kStep), "[title]"));

    std::vector<const CBehPin*> pins;
    for (int k = 0; k < model.GetPinCount(); ++k)
        if (const CBehPin* pin = model.GetPin(k)) pins.push_back(pin);
    // Every pin drawn counts, a pin of no port as much as a port's first:
    // the analog columns divide by this number.
    const int drawnCount = static_cast<int>(
        std::count_if(pins.begin(), pins.end(), [](const CBehPin* p) { return IsDrawn(*p); }));
    // Where each pin goes: its column and height.
    struct Placed {
        const CBehPin* pin;
        int column;
        int32_t y;
    };
    std::vector<Placed> placed;
    int drawn = 0;        // P
    int leftDigital = 0;  // L
    int32_t nextLeftY = 2 * kStep;
    for (const CBehPin* pin : pins) {
        if (!IsDrawn(*pin)) continue;
        const bool digitalModelPin = IsDigitalModelPin(*pin);
        if ((digitalModelPin && pin->m_direction == kDirectionOutput) ||
            (!digitalModelPin && pin->m_domain == kDomainDigital)) {
            placed.push_back({pin, 0, nextLeftY});
            ++leftDigital;
            nextLeftY += kStep;
        } else if (digitalModelPin) {
            placed.push_back({pin, 1, (drawn - leftDigital + 2) * kStep});
        } else {
            const int column = (2 * drawn) / drawnCount;
            const int rows = (drawnCount + 1) / 2;
            placed.push_back({pin, column, ((drawn % rows) + 2) * kStep});
        }
        ++drawn;
    }
    size_t longest[2] = {0, 0};
    for (const Placed& p : placed)
        longest[p.column] = std::max(longest[p.column], DrawnName(*p.pin).size());
    const int32_t widen = RightColumnWidening(longest[0], longest[1]);
    for (const Placed& p : placed) drawing.AddPin(*p.pin, p.column, p.y, widen);
    const int rows = std::max(leftDigital, drawnCount - leftDigital);
    drawing.Add(std::make_unique<TRectangle>(kStep, kStep, 7 * kStep + widen, (rows + 2) * kStep));
    return symbol;
}

bool Z9FrontEndApp::ChooseSymbol(std::string& name, std::unique_ptr<CSymbolTemplate>& chosen) {
    return ChooseSymbolTemplate(name, chosen, 0, nullptr);
}

CPart* Z9FrontEndApp::CreatePartFromModel(const std::string& name, CBehavior& model,
                                          bool storeGeneratedSymbol) {
    PartsDatabase* parts = m_pPartsDatabase.get();
    std::string symbolName = name;
    std::unique_ptr<CSymbolTemplate> symbolTemplate;
    bool generated = false;
    bool obtained = false;

    int32_t id = -1;
    if (parts != nullptr) parts->SymbolNameToID(symbolName, id);
    if (id >= 0 && AskYes(kUseSameNamedSymbol)) {
        symbolTemplate = std::make_unique<CSymbolTemplate>(symbolName, parts);
        if (!symbolTemplate->Restore(id, false)) symbolTemplate.reset();
        obtained = true;
    }
    if (!obtained && AskYes(WithName(kCreateSymbolFor, symbolName))) {
        symbolTemplate = GenerateSymbolForModel(model);
        generated = true;
        obtained = true;
    }
    if (!obtained) {
        if (!AskYes(WithName(kChooseSymbolFor, symbolName)) ||
            !ChooseSymbol(symbolName, symbolTemplate)) {
            ShowMessage(kNoSymbol);
            return nullptr;
        }
    }
    if (symbolTemplate == nullptr) {
        ShowMessage(kInvalidSymbol);
        return nullptr;
    }

    std::unique_ptr<CSymbol> symbol = CSymbol::CSymbolFromTemplate(symbolTemplate->View());
    symbol->SetName(symbolName);
    // A symbol generated here stays in the database even when the part is
    // not made afterwards.
    if (generated && storeGeneratedSymbol && parts != nullptr)
        symbol->StoreInDatabase(*parts, CSymbol::kStoreNew);
    // Looked up by the symbol's own name: a chosen symbol is not the model's.
    int32_t storedId = -1;
    if (parts != nullptr) parts->SymbolNameToID(symbolName, storedId);
    symbol->SetDatabaseId(storedId);

    // The part takes its own count on the model; it has none itself until
    // the caller takes it.
    CPart* part = nullptr;
    if (model.IsDigitalSubcktModel()) {
        auto* subckt = new TSubCkt(std::move(symbol), &model, nullptr);
        model.SetOwnerPart(subckt);
        part = subckt;
    } else {
        part = new CPart(std::move(symbol), &model, nullptr);
    }
    part->SetInstanceNameQuiet("X");

    int match = 0;
    part->MatchSymbolToModelPins(&model, part->GetSymbol(), match, false);
    part->SetDocument(model.GetDocument());
    if (match == 0) {
        CMatchModelPinsDlg dialog(*part);
        if (RunDialog(dialog) == DialogResult::Ok) {
            part->SetMiniPartPins(dialog.GetRecords());
            part->CreatePins();
            if (CPartPackage* package = part->GetPartPackage()) package->RefreshPinMap();
        }
        part->MatchSymbolToModelPins(part->GetBehavior(), part->GetSymbol(), match, false);
    }
    if (match == 0) {
        ShowMessage(kPinsDontMatch);
        part->AddRef();
        part->Release();
        return nullptr;
    }
    part->m_description = model.m_description;
    part->m_category = model.m_categoryName;
    part->m_categoryId = model.m_categoryId;
    part->m_manufacturer = model.m_manufacturerName;
    part->m_manufacturerId = model.m_manufacturerId;
    part->m_deviceName = model.GetModelName();
    return part;
}

// ---- behind the commands that store a circuit as a part -----------------------------------

namespace {

class ModelPartHooks : public CircuitPartHooks {
public:
    explicit ModelPartHooks(Z9FrontEndApp& app) : m_app(app), m_previous(Install(this)) {}
    ~ModelPartHooks() override {
        if (&CircuitPartHooks::Get() == this) Install(m_previous);
    }
    ModelPartHooks(const ModelPartHooks&) = delete;
    ModelPartHooks& operator=(const ModelPartHooks&) = delete;

    PartsDatabase* Database() override {
        PartsDatabase* parts = m_app.m_pPartsDatabase.get();
        return parts != nullptr && parts->IsDatabaseOpen() ? parts : CircuitPartHooks::Database();
    }

    CPart* CreatePartFromModel(CCktDoc&, CBehavior* model, const std::string& name,
                               bool storeGeneratedSymbol) override {
        return model != nullptr ? m_app.CreatePartFromModel(name, *model, storeGeneratedSymbol)
                                : nullptr;
    }

private:
    Z9FrontEndApp& m_app;
    CircuitPartHooks* m_previous;
};

}  // namespace

std::shared_ptr<void> Z9FrontEndApp::InstallModelPartHooks() {
    return std::make_shared<ModelPartHooks>(*this);
}
