#pragma once
// A small parts database for placing parts on a view: ground, a resistor,
// a diode, a marker, a MOS transistor with its bulk on the drain, a device
// whose name holds an apostrophe and a two-section gate device; the
// application side of Choose Part answers with it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "behaviors/BehPin.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/MarkerBehaviors.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/CktView.h"
#include "editor/UndoGroup.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate_support.h"
#include "partsdb/StoreModes.h"
#include "platform/Timers.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

class TestChooseHooks : public ChoosePartHooks {
public:
    TestChooseHooks(PartsDatabase& parts, AppSettings& settings)
        : m_parts(parts), m_settings(settings) {}
    PartsDatabase* GetParts() override { return &m_parts; }
    AppSettings* GetSettings() override { return &m_settings; }

private:
    PartsDatabase& m_parts;
    AppSettings& m_settings;
};

// A symbol of that name with one pin per name, a grid step apart
// downwards, inside a box.
inline std::unique_ptr<CSymbol> PlacedSymbol(const std::string& name,
                                             const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    const int32_t height = static_cast<int32_t>(std::max<size_t>(pins.size(), 1) - 1) * 32;
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, std::max(height, 32)), false);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(32 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

inline std::vector<std::string> PinNames(const CBehavior* model, size_t fallback) {
    std::vector<std::string> names;
    if (model != nullptr)
        for (int k = 0; k < model->GetPinCount(); ++k) names.push_back(model->GetPin(k)->m_name);
    for (size_t k = names.size(); k < fallback; ++k) names.push_back(std::to_string(k + 1));
    return names;
}

class PlacementTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        m_oldHooks = ChoosePartHooks::Install(&hooks);
        MosBulkQuestion() = MosBulkAnswer{};
    }
    void TearDown() override {
        ChoosePartHooks::Install(m_oldHooks);
        PartTemplateDbTest::TearDown();
    }

    // Stores a part of that device name, symbol and model; its Parts id.
    int32_t StoreNamed(const std::string& device, std::unique_ptr<CSymbol> symbol, CBehavior* model,
                       const std::string& prefix) {
        if (model != nullptr) model->AddRef();
        auto part = std::make_unique<CPart>(std::move(symbol), model, nullptr);
        if (model != nullptr) model->Release();
        part->m_deviceName = part->m_origDeviceName = device;
        part->m_namePrefix = prefix;
        part->m_category = "Analog";
        part->m_manufacturer = "Any";
        if (!part->StoreToDatabase(parts, kStoreModeOverwrite)) {
            ADD_FAILURE() << "storing " << device;
            return -1;
        }
        return part->m_partId;
    }

    int32_t StoreModelPart(const std::string& device, ModelClass code,
                           const std::string& symbolName, const std::string& prefix,
                           const std::string& modelName = "") {
        CBehavior* model = circuitfile::FactoryModel(code);
        // Each part its own model row: models are stored by name.
        model->SetModelName(modelName.empty() ? device : modelName);
        return StoreNamed(device, PlacedSymbol(symbolName, PinNames(model, 1)), model, prefix);
    }

    void StoreGround() { StoreModelPart("Ground", kClassGround, "GND", ""); }
    void StoreResistor(const std::string& device = "Resistor_generic") {
        StoreModelPart(device, kClassResistor, "RES", "R", device);
    }

    TestChooseHooks hooks{parts, settings};
    AppSettings settings;

private:
    ChoosePartHooks* m_oldHooks = nullptr;
};

// A view on a fresh document in the test's database world.
struct PlacementView {
    PlacementView() : on(doc) { Editor().currentCircuit = &doc; }
    // Logical point of a client pixel.
    CPoint Logical(CPoint device) {
        DrawContext* dc = on.view.GetDrawContext();
        return dc->DPtoLP(device);
    }
    void Move(CPoint device) { on.view.OnMouseMove(0, device); }
    void Click(CPoint device) {
        on.view.OnMouseMove(0, device);
        on.view.OnLButtonDown(0, device);
        on.view.OnLButtonUp(0, device);
    }
    std::vector<CPart*> Parts() {
        std::vector<CPart*> out;
        for (CElementInList* e : doc.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e)) out.push_back(p);
        return out;
    }
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on;
};

using Bytes = std::vector<uint8_t>;

// Saves, edits (the edit opens its own group), ends the edit, saves,
// undoes, saves, redoes, saves: the bytes after the undo equal those before
// the edit, after the redo those after it.
struct UndoTrip {
    Bytes before, edited, undone, redone;
};

inline UndoTrip RunUndoTrip(CCktDoc& doc, CCktView& view, const std::function<void()>& edit) {
    UndoTrip r;
    view.EndEditUpdate(true);
    doc.UpdateWires(false, true, false);
    r.before = circuitfile::Save(doc);
    edit();
    view.EndEditUpdate(true);
    doc.UpdateWires(false, true, false);
    r.edited = circuitfile::Save(doc);
    view.UndoStep();
    view.EndEditUpdate(true);
    doc.UpdateWires(false, true, false);
    r.undone = circuitfile::Save(doc);
    view.RedoStep();
    view.EndEditUpdate(true);
    doc.UpdateWires(false, true, false);
    r.redone = circuitfile::Save(doc);
    return r;
}

#define EXPECT_UNDO_TRIP(trip)               \
    do {                                     \
        const UndoTrip& t_ = (trip);         \
        EXPECT_NE(t_.edited, t_.before);     \
        EXPECT_TRUE(t_.undone == t_.before); \
        EXPECT_TRUE(t_.redone == t_.edited); \
    } while (0)
