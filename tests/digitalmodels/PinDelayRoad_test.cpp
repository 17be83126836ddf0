// Pin delays edited through the dialogs in a drawn, running circuit: a 7474
// gets Q's Tplh of 20 ns through General and "Edit Pin Properties", one of
// two 7400 gates gets its own output delay through the vertex editor, and
// both hold after the circuit is saved and opened again.
#include <gtest/gtest.h>

#include "digital/DigitalTypes.h"
#include "digital/digital_support.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/PinDialogs.h"
#include "document/circuitfile/circuit_file_support.h"
#include "model/ExtPin.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

std::unique_ptr<CSymbol> ColumnSymbol(const std::string& name,
                                      const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    const auto height = static_cast<int32_t>(pins.size()) * 96;
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, height), false);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

CPart* PlaceAt(CCktDoc& doc, CPart* part, const std::string& name, int32_t x, int32_t y) {
    part->SetDocument(&doc);
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    part->SetPosition(x, y);
    part->CreatePinVertices(&doc);
    part->CheckPinOrder(0);
    return part;
}

// Q, Q' and Y are outputs with delays of 10 ns, the others inputs, as
// the parts database gives them.
CDigitalModel* Device(int code) {
    CDigitalModel* model = CreateDigitalModelByClass(code).release();
    model->BuildPinsFromTypeTable();
    model->SetModelName(TypeNameOfId(code));
    for (int i = 0; i < model->GetModelPinCount(); ++i) {
        TModelPin* pin = model->GetModelPin(i);
        const std::string name = pin->GetName();
        const bool output = name == "Q" || name == "Q'" || name == "Y";
        pin->SetKind(output ? 1 : 0);
        if (output) pin->SetTypicalDelays("10n", "10n");
    }
    return model;
}

std::vector<std::string> PinNames(const CDigitalModel& model) {
    std::vector<std::string> names;
    for (int i = 0; i < model.GetModelPinCount(); ++i)
        names.push_back(model.GetModelPin(i)->GetName());
    return names;
}

// Sources S, R, D, CK into a 7474 (its pins S, Ck, D, R, Q, Q'); sources A
// and B into each of two 7400 gates.
struct Drawn {
    explicit Drawn(CCktDoc& doc) {
        RegisterDigitalTypes();
        doc.SetCircuitMode(0);
        CDigitalModel* dff = Device(24);
        flipFlop =
            PlaceAt(doc, new CPart(ColumnSymbol("DFF", PinNames(*dff)), dff, &doc), "U1", 1920, 0);
        circuitfile::Builder b(doc);
        const std::pair<const char*, int> dffInputs[] = {{"S", 0}, {"CK", 1}, {"D", 2}, {"R", 3}};
        int row = 0;
        for (auto [name, pin] : dffInputs) {
            auto* source = TestSource::Make().release();
            CPart* holder = PlaceAt(doc, new CPart(ColumnSymbol("SRC", {"port"}), source, &doc),
                                    name, 0, 96 * row++);
            b.Join(holder, 0, flipFlop, pin);
        }
        for (int g = 0; g < 2; ++g) {
            CDigitalModel* nand = Device(58);
            gates[g] = PlaceAt(doc, new CPart(ColumnSymbol("NAND", PinNames(*nand)), nand, &doc),
                               "G" + std::to_string(g + 1), 1920, 1000 + 600 * g);
        }
        // Each gate's inputs from sources of its own, on its rows.
        for (int g = 0; g < 2; ++g) {
            for (int k = 0; k < 2; ++k) {
                auto* source = TestSource::Make().release();
                const std::string name = std::string(k == 0 ? "A" : "B") + std::to_string(g + 1);
                CPart* holder = PlaceAt(doc, new CPart(ColumnSymbol("SRC", {"port"}), source, &doc),
                                        name, 0, 1000 + 600 * g + 96 * k);
                b.Join(holder, 0, gates[g], k);
            }
        }
        doc.wiringOutOfDate = true;
    }
    CPart* flipFlop = nullptr;
    CPart* gates[2] = {};
};

CPart* PartNamed(CCktDoc& doc, const std::string& name) {
    for (CElementInList* e : doc.GetParts())
        if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == name)
            return p;
    return nullptr;
}

void Set(CCktDoc& doc, const std::string& source, int level) {
    static_cast<TestSource*>(PartNamed(doc, source)->GetBehavior())->Set(doc, level);
}

TModelPin* PinOf(CCktDoc& doc, const std::string& part, const std::string& pin) {
    return PartNamed(doc, part)->GetDigitalModel()->FindModelPin(pin);
}

// Steps of 1 ns until the pin drives `level`; the ticks that took, -1
// after 100 ns.
int64_t TicksUntil(CCktDoc& doc, const TModelPin* pin, int level) {
    const int64_t start = doc.digitalTime;
    for (int i = 0; i < 100; ++i) {
        if (pin->driveLevel == level) return doc.digitalTime - start;
        doc.StepDigitalSim();
    }
    return -1;
}

// After a reset: Q's rise after the clock's, and each gate's output change
// after an input falls (the gate model ands: the 7400's inverted output
// comes with the database's pin rows, which this drawing has none of).
struct Delays {
    int64_t q = 0;
    int64_t gate1 = 0;
    int64_t gate2 = 0;
};

Delays Measure(CCktDoc& doc) {
    doc.initialConditionMode = 0;
    doc.alertViolations = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(10);
    // The 7474's set and clear are active high here (no inverted pins).
    Set(doc, "S", 0);
    Set(doc, "R", 0);
    Set(doc, "D", 1);
    Set(doc, "CK", 0);
    for (const char* s : {"A1", "B1", "A2", "B2"}) Set(doc, s, 1);
    for (int i = 0; i < 60; ++i) doc.StepDigitalSim();
    Delays d;
    EXPECT_EQ(PinOf(doc, "U1", "Q")->driveLevel, 0);
    EXPECT_EQ(PinOf(doc, "G1", "Y")->driveLevel, 1);
    Set(doc, "CK", 1);
    d.q = TicksUntil(doc, PinOf(doc, "U1", "Q"), 1);
    Set(doc, "A1", 0);
    Set(doc, "A2", 0);
    const int64_t start = doc.digitalTime;
    d.gate1 = d.gate2 = -1;
    for (int i = 0; i < 100 && (d.gate1 < 0 || d.gate2 < 0); ++i) {
        if (d.gate1 < 0 && PinOf(doc, "G1", "Y")->driveLevel == 0)
            d.gate1 = doc.digitalTime - start;
        if (d.gate2 < 0 && PinOf(doc, "G2", "Y")->driveLevel == 0)
            d.gate2 = doc.digitalTime - start;
        doc.StepDigitalSim();
    }
    return d;
}

TEST(PinDelayRoad, GeneralAndTheVertexEditorMoveOnlyTheEditedOutputs) {
    ScriptedUi ui;
    ui.OnProblem([](const std::string&) {});
    CCktDoc doc;
    Drawn drawn(doc);
    ASSERT_TRUE(doc.UpdateWires(false, false, false));
    const Delays before = Measure(doc);
    EXPECT_EQ(before.q, 100);
    EXPECT_EQ(before.gate1, 100);
    EXPECT_EQ(before.gate2, 100);

    // General, "Edit Pin Properties...", Q, "Custom -->" 20n.
    {
        ScopedDialogHandler<CPinPropertiesDlgData> pins([](CPinPropertiesDlgData& d) {
            d.Select(4);
            EXPECT_EQ(d.pinName, "Q");
            d.ChooseMode(3);
            d.tplh = "20n";
            d.tphl = "20n";
            d.Ok();
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CDigModelGeneralDlgData> general([](CDigModelGeneralDlgData& d) {
            EXPECT_TRUE(d.EditPinProperties());
            return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
        });
        drawn.flipFlop->EditModel(nullptr, 0);
    }
    // The vertex at the first gate's output.
    {
        ScopedDialogHandler<CSinglePinDlgData> pin([](CSinglePinDlgData& d) {
            EXPECT_EQ(d.pinName, "Y");
            d.ChooseMode(3);
            d.tplh = "35n";
            d.tphl = "35n";
            return DialogResult::Ok;
        });
        CVertex* vertex = drawn.gates[0]->GetExtPin(2)->GetVertex();
        ASSERT_NE(vertex, nullptr);
        EXPECT_TRUE(EditVertexPinProperties(doc, *vertex));
    }
    EXPECT_TRUE(doc.IsModified());
    const Delays after = Measure(doc);
    EXPECT_EQ(after.q, 200);
    EXPECT_EQ(after.gate1, 350);
    EXPECT_EQ(after.gate2, 100) << "the other gate keeps its delay";

    const std::vector<uint8_t> bytes = circuitfile::Save(doc, 156);
    ASSERT_FALSE(bytes.empty());
    CCktDoc copy;
    {
        FileVersionScope reading(156, 156);
        ASSERT_TRUE(circuitfile::Open(copy, bytes));
    }
    copy.wiringOutOfDate = true;
    ASSERT_TRUE(copy.UpdateWires(false, false, false));
    const Delays reopened = Measure(copy);
    EXPECT_EQ(reopened.q, 200);
    EXPECT_EQ(reopened.gate1, 350);
    EXPECT_EQ(reopened.gate2, 100);
}

}  // namespace
