// A user at a running circuit: a 4-bit input port through four inverters
// into a 4-bit probe. The port's dialog sets a value the probe shows one
// delay later, a rename reaches the diagram, and an order set in "Edit
// Traces" survives saving and reopening the circuit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "digital/EditDigitalTraces.h"
#include "digital/PortDialogs.h"
#include "digital/port_support.h"
#include "document/circuitfile/circuit_file_support.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// The kind handed to Add for the four parts between port and probe; the expected 10 for a value of
// 5 rests on these inverting.
constexpr int kInverter = 61;

// The circuit two of the tests start from: built, linked and reset, with wire a0 to a3 on the
// inputs and y0 to y3 on the outputs.
struct InverterBank {
    InverterBank() {
        c.doc.SetCircuitMode(0);
        c.doc.initialConditionMode = 0;
        std::vector<CWire*> in, out;
        for (int i = 0; i < 4; ++i) {
            in.push_back(c.Wire("a" + std::to_string(i)));
            out.push_back(c.Wire("y" + std::to_string(i)));
            CDigitalModel* inv =
                c.Add("U" + std::to_string(i), kInverter, {{"Y"}, {"Y"}, {}}, "10n");
            inv->FindModelPin("In")->ConnectWire(in.back());
            inv->FindModelPin("Y")->ConnectWire(out.back());
        }
        port = ports::Input(c, "IN", in);
        probe = ports::Probe(c, "OUT", out);
        // Set before the reset below, so the run starts with an input of 0.
        port->GetPortModel()->setValue = 0;
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
        c.doc.stepInterval.SetInteger(10);
    }
    // Steps until the time is reached and may end beyond it, so a test that needs the exact time
    // reads digitalTime.
    void StepTo(int64_t time) {
        while (c.doc.digitalTime < time) c.doc.StepDigitalSim();
    }
    DigitalCircuit c;
    TInPort* port = nullptr;
    TProbe* probe = nullptr;
};

TEST(PortDialogsRoad, TheDialogsValueReachesTheProbeOneDelayLater) {
    ScriptedUi ui;
    InverterBank bank;
    // The delay is 100 ticks, so the outputs have long settled on the first value when the dialog
    // opens.
    bank.StepTo(500);
    bank.c.doc.digitalRunMode = kRunGo;
    // Stands in for the user: the handler fills in the dialog's data and answers OK. It must exist
    // before EditProperties asks.
    ScopedDialogHandler<CInPortDlg> answer([](CInPortDlg& d) {
        d.value = "5";
        return DialogResult::Ok;
    });
    bank.port->EditProperties(nullptr, &bank.c.doc);
    EXPECT_EQ(bank.c.doc.digitalRunMode, kRunGo) << "the run goes on after the dialog";
    // The new value takes effect at the time the run had reached at the dialog, so both expected
    // edges count from here.
    const int64_t set = bank.c.doc.digitalTime;
    bank.StepTo(set + 200);
    const auto edges = ports::Edges(bank.probe->trace);
    ASSERT_FALSE(edges.empty());
    // 5 is 0101, and its four bits inverted are 1010, or 10. The 10n delay is 100 ticks.
    EXPECT_EQ(edges.back(), (std::pair<int64_t, int64_t>{set + 100, 10}));
    EXPECT_EQ(ports::Edges(bank.port->trace).back(), (std::pair<int64_t, int64_t>{set, 5}));
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST(PortDialogsRoad, ARenameReachesTheDiagram) {
    ScriptedUi ui;
    InverterBank bank;
    CDigitalSimResDoc& results = *bank.c.doc.GetDigitalResults();
    auto* graph = new CGraphDoc;
    graph->AddRef();
    for (int i = 0; i < results.GetTraceCount(); ++i) {
        TDigitalSignal* trace = results.TraceAt(i);
        // The graph gets the results' own trace objects, not copies, each with a reference of its
        // own. That is why a rename at the port can show here.
        trace->AddRef();
        graph->m_digitalTraces.Add(trace);
    }
    ScopedDialogHandler<CInPortDlg> rename([](CInPortDlg& d) {
        d.name = "DATA";
        return DialogResult::Ok;
    });
    bank.port->EditProperties(nullptr, &bank.c.doc);
    std::vector<std::string> shown;
    for (CElementInList* e : graph->m_digitalTraces)
        shown.push_back(static_cast<TDigitalSignal*>(e)->GetTraceName());
    EXPECT_EQ(shown, (std::vector<std::string>{"DATA", "OUT"}));
    graph->Release();
}

TEST(PortDialogsRoad, AnOrderSetInEditTracesSurvivesSavingAndReopening) {
    ScriptedUi ui;
    CCktDoc original;
    original.SetCircuitMode(0);
    CDigitalSimResDoc& results = *original.GetDigitalResults();
    for (const char* name : {"DATA", "OUT", "CLK"}) results.AddSignal(name, 4, -1, 1);
    // Runs the real dialog code on the data it is given: entry 1 is OUT, and moving it up puts it
    // ahead of DATA.
    ScopedDialogHandler<EditDigitalTracesDlgData> order([](EditDigitalTracesDlgData& d) {
        CEditDigitalTracesDlg dlg(d.traces, d.title);
        dlg.OnInitDialog();
        dlg.OnSelChange(1);
        dlg.OnMoveUp();
        dlg.OnOK();
        return DialogResult::Ok;
    });
    results.OnCommand(ID_EDIT_PLOTS);
    // Stops here if the order did not change, as the rest would then prove nothing.
    ASSERT_EQ(results.TraceAt(0)->GetName(), "OUT");
    // The settings are stored in the document before it is written, so that the saved bytes can
    // carry the order.
    original.SaveDigitalTraceSettings();
    const std::vector<uint8_t> bytes = circuitfile::Save(original);
    ASSERT_FALSE(bytes.empty());
    CCktDoc read;
    ASSERT_TRUE(circuitfile::Open(read, bytes)) << testing::PrintToString(ui.Texts());
    CDigitalSimResDoc& reopened = *read.GetDigitalResults();
    // Added in the first order again, so OUT can come first only through the restored settings.
    for (const char* name : {"DATA", "OUT", "CLK"}) reopened.AddSignal(name, 4, -1, 1);
    read.RestoreDigitalTraceSettings();
    std::vector<std::string> names;
    for (int i = 0; i < reopened.GetTraceCount(); ++i)
        names.push_back(reopened.TraceAt(i) ? reopened.TraceAt(i)->GetName() : "-");
    EXPECT_EQ(names, (std::vector<std::string>{"OUT", "DATA", "CLK"}));
}

}  // namespace
