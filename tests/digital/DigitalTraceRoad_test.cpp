// Whole roads of digital traces: a counter run on the workbench's own
// simulator recording its probes into traces and a text table, and the
// traces' settings through a saved and reopened circuit.
#include <gtest/gtest.h>

#include <sstream>

#include "digital/DigitalSimResDoc.h"
#include "digital/digital_support.h"
#include "digital/digital_trace_support.h"
#include "digital/port_support.h"
#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

using traces::PortPart;

namespace {

// A probe part on the given wires, placed in the circuit's part list.
PortPart* ProbeTrace(DigitalCircuit& c, const std::string& name, const std::vector<CWire*>& wires) {
    auto* model = new traces::RecordingProbe;
    std::vector<std::string> pins;
    for (size_t i = 0; i < wires.size(); ++i) {
        pins.push_back("in" + std::to_string(i));
        model->AddModelPin("in" + std::to_string(i), kDirectionInput);
    }
    model->AddRef();
    auto* part = new PortPart(SymbolWithPins(pins), model, &c.doc);
    model->Release();
    model->SetOwnerPart(part);
    model->SetPartName(name);
    model->SetDocument(&c.doc);
    part->SetDocument(&c.doc);
    part->AddToList(c.doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    for (size_t i = 0; i < wires.size(); ++i) model->GetModelPin(int(i))->ConnectWire(wires[i]);
    return part;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 2;
    }
}

TEST(DigitalTraceRoad, ACounterRunRecordsItsCountIntoTracesAndTheTable) {
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.initialConditionMode = 0;
    ClockedCounter counter(c, 2);
    PortPart* count = ProbeTrace(c, "COUNT", counter.counter->q);
    ProbeTrace(c, "CLK", {c.doc.FindWireByName("clk")});
    c.doc.LinkPartTraces();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    results.title = "counter";
    ASSERT_EQ(results.GetTraceCount(), 2);
    TDigitalSignal* trace = results.TraceAt(0);
    EXPECT_EQ(count->link, trace);
    EXPECT_EQ(trace->busMode, kTraceDecimal);
    EXPECT_EQ(trace->bitCount, 2);

    c.doc.ResetDigitalSim(0);
    c.doc.stepInterval.SetInteger(1000);
    c.doc.StepDigitalSim();
    counter.clear->Set(c.doc, 1);
    // At the end of each step the trace's newest value is the count.
    std::vector<int64_t> counts;
    for (int i = 0; i < 40; ++i) {
        c.doc.StepDigitalSim();
        ASSERT_NE(trace->History().GetTail(), nullptr);
        EXPECT_EQ(trace->History().GetTail()->value, counter.Value()) << "step " << i;
        if (counts.empty() || counts.back() != counter.Value()) counts.push_back(counter.Value());
    }
    ASSERT_GE(counts.size(), 6u) << testing::PrintToString(counts)
                                 << testing::PrintToString(ui.Texts())
                                 << trace->History().GetCount();
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], (counts[i - 1] + 1) % 4);

    const std::vector<std::string> lines = TextLines(results.BuildTraceTable());
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "counter");
    EXPECT_EQ(lines[1], "Time   COUNT     CLK");
    EXPECT_EQ(lines[2], "");
    // Every row: the time and two values of eight characters each.
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 24u) << lines[i];
    bool sawThree = false;
    for (size_t i = 3; i < lines.size(); ++i) sawThree |= lines[i].substr(8, 8) == "     3,S";
    EXPECT_TRUE(sawThree);

    // A reset empties the histories and keeps the traces.
    c.doc.ResetDigitalSim(0);
    EXPECT_EQ(results.GetTraceCount(), 2);
    EXPECT_LE(trace->History().GetCount(), 1);
}

TEST(DigitalTraceRoad, AVersion60CircuitBringsItsResultsLaterOnesTheSettings) {
    for (uint16_t version : {60, 70, 100, 126, 156}) {
        SCOPED_TRACE(version);
        ScriptedUi ui;
        CCktDoc original;
        original.SetCircuitMode(0);
        TDigitalSignal* a = original.GetDigitalResults()->AddSignal("A", 1, -1, 1);
        a->displayPosition = 0;
        a->SetColor(0x0000FF);
        a->sourcePartName = "SRC";
        a->AppendChange(0, 1, 0, 3, 0);
        const std::vector<uint8_t> bytes = circuitfile::WriteVersion(original, version);
        CCktDoc read;
        ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
        CDigitalSimResDoc& results = *read.GetDigitalResults();
        if (version < 70) {
            ASSERT_EQ(results.GetTraceCount(), 1);
            EXPECT_EQ(results.TraceAt(0)->GetName(), "A");
            EXPECT_EQ(results.TraceAt(0)->GetColor(), 0x0000FFu);
            continue;
        }
        EXPECT_EQ(results.GetTraceCount(), 0) << "only the settings come";
        TDigitalSignal* saved = read.GetTraceTemplate()->FindTrace("a");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetColor(), 0x0000FFu);
        // Source names travel from 126 on; from 100 the record's name
        // stands, before it the part reference, null without such a part.
        EXPECT_EQ(saved->sourcePartName, version >= 126 ? "SRC" : version >= 100 ? "A" : "");
    }
}

TEST(DigitalTraceRoad, ASavedCircuitReopensWithItsTracesInTheSettingsOrder) {
    ScriptedUi ui;
    CCktDoc original;
    original.SetCircuitMode(0);
    CDigitalSimResDoc& first = *original.GetDigitalResults();
    for (const char* name : {"X", "Y", "Z"}) first.AddSignal(name, 1, -1, 1);
    first.TraceAt(2)->displayPosition = 0;
    first.TraceAt(0)->displayPosition = 1;
    first.TraceAt(1)->shown = 0;
    first.TraceAt(2)->SetColor(0x00FF00);
    first.traceInterval.SetReal(5e-8);
    const std::vector<uint8_t> bytes = circuitfile::Save(original);
    ASSERT_FALSE(bytes.empty());

    CCktDoc read;
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
    CDigitalSimResDoc& results = *read.GetDigitalResults();
    for (const char* name : {"Y", "X", "Z"}) results.AddSignal(name, 1, -1, 1);
    read.RestoreDigitalTraceSettings();
    std::vector<std::string> names;
    for (int i = 0; i < results.GetTraceCount(); ++i)
        names.push_back(results.TraceAt(i) ? results.TraceAt(i)->GetName() : "-");
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "X", "Y"}));
    EXPECT_EQ(results.TraceAt(0)->GetColor(), 0x00FF00u);
    EXPECT_EQ(results.TraceAt(2)->shown, 0);
    EXPECT_DOUBLE_EQ(results.traceInterval.GetReal(), 5e-8);
}

// An input port whose trace was retitled in Edit Traces, in colour, saved
// and opened again: files that keep the settings copies' source names bring
// the trace back to its port under its title; older ones read as they
// always did, the port under its own name; a file without a retitle reads
// the same in every version. The port has one trace either way.
TEST(DigitalTraceRoad, AReopenedPortTakesBackItsRetitledTraceWhereTheFileKeepsItsPart) {
    for (uint16_t version : {100, 125, 126, 156}) {
        for (bool retitled : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (retitled ? " retitled" : ""));
            ScriptedUi ui;
            DigitalCircuit c;
            c.doc.SetCircuitMode(0);
            TInPort* port = ports::Input(c, "IN1", {c.Wire("a")});
            c.doc.LinkPartTraces();
            ASSERT_NE(port->trace, nullptr);
            if (retitled) port->trace->SetName("BIT0");
            port->trace->SetColor(0x00AA00);
            port->trace->displayPosition = 0;
            const std::vector<uint8_t> bytes = circuitfile::WriteVersion(c.doc, version);
            CCktDoc read;
            ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
            CDigitalSimResDoc& results = *read.GetDigitalResults();
            ASSERT_EQ(results.GetTraceCount(), 1);
            TDigitalSignal* trace = results.TraceAt(0);
            const bool back = !retitled || version >= 126;
            EXPECT_EQ(trace->GetName(), back && retitled ? "BIT0" : "IN1");
            EXPECT_EQ(trace->GetColor(), back ? 0x00AA00u : 0u);
            EXPECT_EQ(trace->sourcePartName, "IN1");
            auto* reopened = dynamic_cast<TInPort*>(read.FindPartByName("IN1"));
            ASSERT_NE(reopened, nullptr);
            EXPECT_EQ(reopened->trace, trace);
            EXPECT_EQ(results.GetPartSignal(reopened), trace);
            EXPECT_EQ(results.GetTraceCount(), 1);
            EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        }
    }
}

}  // namespace
