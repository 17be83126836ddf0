// The whole road of a PLD part: each description of the fixtures compiled
// into a placed PLD part with an input port on every input and a probe on
// every output, driven by a test-vector file through every input
// combination. The probes' traces follow the truth table the test works
// out from the description; a registered output steps with a clock part;
// its model restored from the parts database runs the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "PartsDb_support.h"
#include "digital/port_support.h"
#include "digitalmodels/PLDModel.h"
#include "digitalmodels/PLDevice.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "starter_drawing_support.h"
#include "symbols/Symbol.h"
#include "vector_road_support.h"

#ifndef Z9_FIXTURES_DIR
#define Z9_FIXTURES_DIR "tests/fixtures"
#endif

namespace {

namespace fs = std::filesystem;
using PldLevels = std::vector<int>;
using Truth = std::function<PldLevels(const PldLevels&)>;
using namespace vectorroad;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/pld/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PLD part in the circuit, compiled from its text; a port on every pin.
struct PLDCircuit {
    PLDCircuit(const std::string& text, int32_t format, CCktDoc& doc) : doc(doc) {
        part = new TPLDevice;
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName("PLDSYM");
        part->SetSymbol(std::move(symbol));
        model = new TPLDmodel;
        part->SetBehavior(model);
        model->SetOwnerPart(part);
        part->AssignInstanceName("U1", false);
        part->SetDocumentPointer(&doc);
        model->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        model->formatCode = format;
        model->text = text;
        compiled = model->CompileText();
    }

    // An input port on each input, a probe on each output, one wire each.
    void PlacePorts(DigitalCircuit& c) {
        for (int i = 0; i < model->GetModelPinCount(); ++i) {
            TModelPin* pin = model->GetModelPin(i);
            pin->SetTypicalDelays("10n", "10n");
            const std::string name = pin->GetName();
            // A register's own input is inside the device.
            if (name.find('.') != std::string::npos) continue;
            CWire* wire = c.Wire("w_" + name);
            pin->ConnectWire(wire);
            if (name == "Clock") {
                ports::Clock(c, "CLK", wire, "100n", "50n");
            } else if (pin->GetKind() == kDirectionOutput) {
                ports::Probe(c, "O_" + name, {wire});
                outputs.push_back(name);
            } else {
                ports::Input(c, "I_" + name, {wire});
                inputs.push_back(name);
            }
        }
        doc.LinkPartTraces();
    }

    CCktDoc& doc;
    TPLDevice* part = nullptr;
    TPLDmodel* model = nullptr;
    bool compiled = false;
    std::vector<std::string> inputs, outputs;
};

// Each combination's outputs in the middle of its row against the table.
void ExpectTruth(const Traces& traces, const std::vector<std::string>& inputs,
                 const std::vector<std::string>& outputs, const Truth& truth,
                 const std::string& what) {
    const unsigned count = 1u << inputs.size();
    for (unsigned bits = 0; bits < count; ++bits) {
        PldLevels in;
        for (size_t i = 0; i < inputs.size(); ++i) in.push_back(static_cast<int>((bits >> i) & 1u));
        const PldLevels expected = truth(in);
        for (size_t k = 0; k < outputs.size(); ++k) {
            const auto trace = traces.find("O_" + outputs[k]);
            ASSERT_NE(trace, traces.end()) << outputs[k];
            // A line left at high impedance floats: nothing to compare.
            if (expected[k] == kZ) continue;
            EXPECT_EQ(ValueAt(trace->second, bits * kRow + kRow / 2), expected[k])
                << what << " " << outputs[k] << " combination " << bits;
        }
    }
}

// The first row of a table description whose cells all match (a column
// named "L-..." is asserted low); its output cells, 0 for an output a row
// leaves open and kZ for a "Z" cell. No matching row drives every output
// low.
Truth FirstMatchingRow(const std::string& text, bool espresso) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<bool> assertedLow;
    std::istringstream lines(text);
    std::string line;
    bool header = !espresso;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '.') continue;
        if (header) {
            header = false;
            std::istringstream names(line);
            std::string name;
            while (names >> name && name != "/") assertedLow.push_back(name.rfind("L-", 0) == 0);
            continue;
        }
        std::istringstream cells(line);
        std::string cell, in, out;
        bool right = espresso;
        if (espresso) {
            cells >> in >> out;
        } else {
            right = false;
            while (cells >> cell) {
                if (cell == "/") {
                    right = true;
                } else {
                    (right ? out : in) += cell;
                }
            }
        }
        rows.emplace_back(in, out);
    }
    return [rows, assertedLow](const PldLevels& levels) {
        for (const auto& [in, out] : rows) {
            bool match = true;
            for (size_t k = 0; k < in.size() && match; ++k) {
                const bool low = k < assertedLow.size() && assertedLow[k];
                if (in[k] != '-') match = (in[k] - '0') == (low ? 1 - levels[k] : levels[k]);
            }
            if (!match) continue;
            PldLevels result;
            for (char c : out) result.push_back(c == '1' ? 1 : c == 'Z' || c == 'z' ? kZ : 0);
            return result;
        }
        return PldLevels(rows.empty() ? 0 : rows.front().second.size(), 0);
    };
}

struct Description {
    const char* file;
    int32_t format;
    Truth truth;
};

std::vector<Description> Descriptions() {
    return {
        {"majority.pla", kPLDEspresso, FirstMatchingRow(Fixture("majority.pla"), true)},
        {"selector.tbl", kPLDCustomTable, FirstMatchingRow(Fixture("selector.tbl"), false)},
        // The equations of the description as plain expressions.
        {"decoder.pds", kPLDEquations,
         [](const PldLevels& in) {
             const bool a = in[0] != 0, b = in[1] != 0, c = in[2] != 0;
             return PldLevels{(a && b) || c ? 1 : 0, !(a != b) ? 1 : 0,
                              !(a != c) || (!b && c) ? 1 : 0};
         }},
    };
}

TEST(PLDRoad, EachDescriptionFollowsItsTruthTableFromAVectorFile) {
    for (const Description& d : Descriptions()) {
        SCOPED_TRACE(d.file);
        ScriptedUi ui;
        DigitalCircuit c;
        c.doc.SetCircuitMode(0);
        PLDCircuit pld(Fixture(d.file), d.format, c.doc);
        ASSERT_TRUE(pld.compiled) << testing::PrintToString(ui.Texts());
        pld.PlacePorts(c);
        ASSERT_FALSE(pld.inputs.empty());
        TempFile vectors(std::string(d.file) + ".txt");
        {
            std::ofstream out(vectors.path, std::ios::binary);
            out << VectorFile(pld.inputs);
        }
        const Traces first = RunVectors(c.doc, vectors.path);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        ExpectTruth(first, pld.inputs, pld.outputs, d.truth, "on wires");
    }
}

class PLDRoadStore : public StoreRoadTest {};

// The model stored in the parts database and restored by its id into a
// part of a new circuit runs the vectors to the same traces.
TEST_F(PLDRoadStore, ARestoredModelRunsTheSame) {
    const Description d = Descriptions()[0];
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    PLDCircuit pld(Fixture(d.file), d.format, c.doc);
    ASSERT_TRUE(pld.compiled);
    pld.model->SetModelName("MAJORITY");
    ASSERT_TRUE(pld.model->StoreDB(parts, kStoreModeNew));
    pld.PlacePorts(c);
    TempFile vectors("stored.txt");
    {
        std::ofstream out(vectors.path, std::ios::binary);
        out << VectorFile(pld.inputs);
    }
    const Traces first = RunVectors(c.doc, vectors.path);

    DigitalCircuit other;
    other.doc.SetCircuitMode(0);
    PLDCircuit restored("", kPLDCustomTable, other.doc);
    ASSERT_TRUE(restored.model->RestoreById(parts, pld.model->m_dbId, false));
    EXPECT_EQ(restored.model->text, pld.model->text);
    restored.PlacePorts(other);
    EXPECT_EQ(restored.inputs, pld.inputs);
    EXPECT_EQ(restored.outputs, pld.outputs);
    const Traces again = RunVectors(other.doc, vectors.path);
    ExpectTruth(again, restored.inputs, restored.outputs, d.truth, "restored");
    for (const std::string& name : pld.outputs)
        EXPECT_EQ(again.at("O_" + name), first.at("O_" + name)) << name;
}

// A registered output toggling on the shared clock pin that the compile
// adds: its probe changes once each clock period, after the rising edge
// and the pin's delay.
TEST(PLDRoad, ARegisteredOutputStepsWithTheClockPart) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    PLDCircuit pld("PIN 2 EN\nPIN 3 COUNT REGISTERED\nEQUATIONS\nCOUNT = EN * /COUNT\n",
                   kPLDEquations, c.doc);
    ASSERT_TRUE(pld.compiled) << testing::PrintToString(ui.Texts());
    pld.PlacePorts(c);
    ASSERT_EQ(pld.inputs, std::vector<std::string>{"EN"});
    ASSERT_EQ(pld.outputs, std::vector<std::string>{"COUNT"});
    TempFile vectors("registered.txt");
    {
        std::ofstream out(vectors.path, std::ios::binary);
        out << "Time\tI_EN\tCLK\r\n0.0\t1\t-\r\n1000.0\t-\t-\r\n";
    }
    const Traces traces = RunVectors(c.doc, vectors.path);
    const auto clock = traces.find("CLK");
    const auto count = traces.find("O_COUNT");
    ASSERT_NE(clock, traces.end());
    ASSERT_NE(count, traces.end());
    std::vector<int64_t> rises;
    for (const auto& [time, value] : clock->second)
        if (value == 1) rises.push_back(time);
    ASSERT_GE(rises.size(), 9u);
    int64_t expected = -2;
    for (size_t k = 0; k + 1 < rises.size(); ++k) {
        const int64_t after = ValueAt(count->second, rises[k] + 100 + 1);
        EXPECT_TRUE(after == 0 || after == 1) << "edge " << k;
        if (expected >= 0) EXPECT_EQ(after, expected) << "edge " << k;
        // Nothing moves until the next edge's delay has passed.
        EXPECT_EQ(ValueAt(count->second, rises[k + 1] + 99), after) << "edge " << k;
        expected = 1 - after;
    }
}

// The PLD drawn as a user draws it: the compiled part put on the grid, an
// input port of the starter database on each input and an output port on
// each output, each joined by wire segments and linked by the circuit's
// own connectivity update. It follows its table from the vector file, and
// saved and reopened it runs to the same traces.
class PLDDrawnRoad : public StarterDrawingTest {
protected:
    struct Drawn {
        TPLDevice* part = nullptr;
        std::vector<std::string> inputs, outputs;
    };

    void Draw(CCktDoc& doc, const std::string& text, int32_t format, Drawn& drawn) {
        doc.SetCircuitMode(0);
        PLDCircuit pld(text, format, doc);
        ASSERT_TRUE(pld.compiled) << testing::PrintToString(ui.Texts());
        drawn.part = pld.part;
        PutInRow(doc, pld.part);
        // Each drawn pin by its record: the drawn name keeps an "L-" the
        // model pin's name drops.
        for (int k = 0; k < pld.part->MiniPins().GetSize(); ++k) {
            const CMiniPartPin* record = pld.part->MiniPins().GetElementAs(k);
            TModelPin* pin = pld.model->GetModelPin(record->modelPinPosition);
            ASSERT_NE(pin, nullptr);
            pin->SetTypicalDelays("10n", "10n");
            const std::string name = pin->GetName();
            const bool output = pin->GetKind() == kDirectionOutput;
            const bool clock = name == "Clock";
            CPart* port = PlaceInRow(doc,
                                     clock    ? "Clock"
                                     : output ? "Output_Port"
                                              : "Input",
                                     clock ? "CLK" : (output ? "O_" : "I_") + name);
            ASSERT_NE(port, nullptr);
            Join(doc, pld.part, record->pinName, port, FirstPin(port));
            if (!clock) (output ? drawn.outputs : drawn.inputs).push_back(name);
        }
        doc.wiringOutOfDate = true;
        EXPECT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        doc.LinkPartTraces();
    }
};

TEST_F(PLDDrawnRoad, EachDescriptionDrawnRunsItsTableAndTheSameAfterReopening) {
    for (const Description& d : Descriptions()) {
        SCOPED_TRACE(d.file);
        CCktDoc doc;
        Drawn drawn;
        Draw(doc, Fixture(d.file), d.format, drawn);
        if (HasFatalFailure() || drawn.inputs.empty()) return;
        TempFile vectors(std::string("drawn-") + d.file + ".txt");
        {
            std::ofstream out(vectors.path, std::ios::binary);
            out << VectorFile(drawn.inputs);
        }
        const Traces first = RunVectors(doc, vectors.path);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        ExpectTruth(first, drawn.inputs, drawn.outputs, d.truth, "drawn");

        const std::vector<uint8_t> bytes = circuitfile::Save(doc);
        ASSERT_FALSE(bytes.empty());
        CCktDoc read;
        ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
        read.wiringOutOfDate = true;
        ASSERT_TRUE(read.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
        read.LinkPartTraces();
        const Traces again = RunVectors(read, vectors.path);
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        ExpectTruth(again, drawn.inputs, drawn.outputs, d.truth, "reopened");
        for (const std::string& name : drawn.outputs)
            EXPECT_EQ(again.at("O_" + name), first.at("O_" + name)) << name;
    }
}

// The registered output drawn with a clock part: its register's own pins
// stay inside the part, and the reopened circuit steps the same way.
TEST_F(PLDDrawnRoad, ARegisteredOutputStepsTheSameAfterReopening) {
    CCktDoc doc;
    Drawn drawn;
    Draw(doc, "PIN 2 EN\nPIN 3 COUNT REGISTERED\nEQUATIONS\nCOUNT = EN * /COUNT\n", kPLDEquations,
         drawn);
    if (HasFatalFailure()) return;
    ASSERT_EQ(drawn.inputs, std::vector<std::string>{"EN"});
    ASSERT_EQ(drawn.outputs, std::vector<std::string>{"COUNT"});
    TempFile vectors("drawn-registered.txt");
    {
        std::ofstream out(vectors.path, std::ios::binary);
        out << "Time\tI_EN\r\n0.0\t1\r\n1000.0\t-\r\n";
    }
    const Traces first = RunVectors(doc, vectors.path);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(first.count("O_COUNT"), 1u);
    int steps = 0;
    for (const auto& [time, value] : first.at("O_COUNT")) steps += value == 0 || value == 1 ? 1 : 0;
    EXPECT_GE(steps, 4) << testing::PrintToString(first.at("O_COUNT"));

    const std::vector<uint8_t> bytes = circuitfile::Save(doc);
    CCktDoc read;
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
    read.wiringOutOfDate = true;
    ASSERT_TRUE(read.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    read.LinkPartTraces();
    const Traces again = RunVectors(read, vectors.path);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    EXPECT_EQ(again.at("O_COUNT"), first.at("O_COUNT"));
}

// A circuit saved while drawn pins were left unmarked and their records
// named no symbol pin opens with its pins marked and named: it runs as
// drawn, and pins made again from the symbol stay on it.
TEST_F(PLDDrawnRoad, AnOlderFileWithUnmarkedPinsRunsAfterReopening) {
    const Description d = Descriptions()[0];
    CCktDoc doc;
    Drawn drawn;
    Draw(doc, Fixture(d.file), d.format, drawn);
    if (HasFatalFailure()) return;
    TempFile vectors("drawn-older.txt");
    {
        std::ofstream out(vectors.path, std::ios::binary);
        out << VectorFile(drawn.inputs);
    }
    const Traces first = RunVectors(doc, vectors.path);
    for (CElementInList* e : drawn.part->GetIntPins()->Group(0))
        static_cast<CIntPin*>(e)->active = 0;
    for (int k = 0; k < drawn.part->MiniPins().GetSize(); ++k)
        drawn.part->MiniPins().GetElementAs(k)->symbolPinName.clear();

    const std::vector<uint8_t> bytes = circuitfile::Save(doc);
    CCktDoc read;
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
    TPLDevice* part = nullptr;
    for (CPart* p : CircuitParts(read))
        if (auto* pld = dynamic_cast<TPLDevice*>(p)) part = pld;
    ASSERT_NE(part, nullptr);
    read.wiringOutOfDate = true;
    ASSERT_TRUE(read.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    read.LinkPartTraces();
    const Traces again = RunVectors(read, vectors.path);
    ExpectTruth(again, drawn.inputs, drawn.outputs, d.truth, "older file");
    for (const std::string& name : drawn.outputs)
        EXPECT_EQ(again.at("O_" + name), first.at("O_" + name)) << name;

    // Pins made again from the symbol, as editing the part does, find
    // their symbol pins.
    part->CreatePins();
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    const CIntPinArray& ints = part->GetIntPins()->Group(0);
    ASSERT_EQ(ints.GetSize(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ints.GetElementAs(k)->extPinIndex, k) << k;
}

// The programmable device as the digital menu stocks it, drawn with a port
// on each pin, its equations changed to complemented terms through its
// properties dialog after the drawing: it computes the new table, and the
// circuit saved through the document's own save and opened again keeps
// the equations and runs the same.
TEST_F(PLDDrawnRoad, ComplementedTermsEditedInTheDialogComputeAndSurviveTheSave) {
    CCktDoc doc;
    doc.SetCircuitMode(0);
    auto* part = dynamic_cast<TPLDevice*>(PlaceInRow(doc, "PLD", "U1"));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetPLDModel(), nullptr);
    const std::vector<std::string> inputs{"A", "B"}, outputs{"Y0", "Y1", "Y2"};
    for (const std::string& name : inputs) {
        CPart* port = PlaceInRow(doc, "Input", "I_" + name);
        ASSERT_NE(port, nullptr);
        Join(doc, part, name, port, FirstPin(port));
    }
    for (const std::string& name : outputs) {
        CPart* port = PlaceInRow(doc, "Output_Port", "O_" + name);
        ASSERT_NE(port, nullptr);
        Join(doc, part, name, port, FirstPin(port));
    }
    doc.wiringOutOfDate = true;
    ASSERT_TRUE(doc.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());

    std::string text = part->GetPLDModel()->text;
    const size_t at = text.find("Y0 = A * B");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "Y0 = /A * /B");
    {
        ScopedDialogHandler<CPLDPropertiesDlgData> dialog([&](CPLDPropertiesDlgData& d) {
            d.EditDataFile(text);
            return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
        });
        part->EditModel(nullptr, 1);
    }
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(part->GetPLDModel()->text, text);
    for (const std::string& name : outputs) {
        TModelPin* pin = part->GetPLDModel()->FindModelPin(name);
        ASSERT_NE(pin, nullptr) << name;
        pin->SetTypicalDelays("10n", "10n");
    }
    doc.LinkPartTraces();
    const Truth truth = [](const PldLevels& in) {
        const bool a = in[0] != 0, b = in[1] != 0;
        return PldLevels{!a && !b ? 1 : 0, a || b ? 1 : 0, a != b ? 1 : 0};
    };
    TempFile vectors("edited-complement.txt");
    {
        std::ofstream out(vectors.path, std::ios::binary);
        out << VectorFile(inputs);
    }
    const Traces first = RunVectors(doc, vectors.path);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ExpectTruth(first, inputs, outputs, truth, "edited");

    TempFile saved("edited-complement.ckt");
    ASSERT_TRUE(doc.OnSaveDocument(saved.path)) << testing::PrintToString(ui.Texts());
    CCktDoc read;
    ASSERT_TRUE(read.OnOpenDocument(saved.path)) << testing::PrintToString(ui.Texts());
    TPLDevice* reopened = nullptr;
    for (CPart* p : CircuitParts(read))
        if (auto* pld = dynamic_cast<TPLDevice*>(p)) reopened = pld;
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetPLDModel(), nullptr);
    EXPECT_EQ(reopened->GetPLDModel()->text, text);
    read.wiringOutOfDate = true;
    ASSERT_TRUE(read.UpdateWires(false, false, false)) << testing::PrintToString(ui.Texts());
    read.LinkPartTraces();
    const Traces again = RunVectors(read, vectors.path);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ExpectTruth(again, inputs, outputs, truth, "reopened");
}

}  // namespace
