// The port parts' property dialogs on a running circuit: what each dialog
// shows, what OK writes into the part, its model, its pins and its trace,
// and which dialogs hold the run.
#include "digital/PortDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital/port_support.h"
#include "digitalmodels/SwitchModels.h"
#include "digitalmodels/SwitchParts.h"
#include "editor/editor_support.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

// The switch rename test compares this text verbatim with what the dialog shows, so a change of
// wording in the product has to be repeated here.
constexpr const char* kUniqueMessage =
    "Part name has been changed to make it unique and to give it the correct prefix for Rezer.";

// A running pure-digital circuit with traces linked and a first reset.
struct RunningCircuit {
    // The circuit mode is set before the tests place their parts, so each port is created on a
    // digital circuit.
    RunningCircuit() { c.doc.SetCircuitMode(0); }
    // Call it after the last part is placed: linking covers the parts that exist by then, and the
    // tests read port->trace afterwards. Values put into a model by hand must follow it, because
    // the reset overwrites them.
    void Start() {
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
    }
    // Bit i of a port lies on the wire named prefix plus i, so ("w", 4) gives w0 to w3, lowest bit
    // first. A count of 0 gives an empty list.
    std::vector<CWire*> Wires(const std::string& prefix, int n) {
        std::vector<CWire*> wires;
        for (int i = 0; i < n; ++i) wires.push_back(c.Wire(prefix + std::to_string(i)));
        return wires;
    }
    DigitalCircuit c;
};

// Each row builds a fresh circuit, lets the handler check the opened dialog and edit it, then
// checks what OK stored. Rows that leave the text untouched prove that showing and storing undo
// each other.
TEST(PortDialogs, InputPortValueTable) {
    struct Case {
        const char* what;
        int bits;
        int32_t assertLow;
        int32_t numberFormat;
        int64_t value;
        const char* shown;  // the value field as the dialog opens
        const char* typed;  // nullptr: left as shown
        int typedBits;      // -1: left as shown
        int64_t stored;
    };
    // Assert-low values are shown as the complement within the port's bits: 5 on 4 bits shows 15 -
    // 5 = 10, and a typed 15 is stored as 15 - 15 = 0. On 64 bits, 7 shows 2^64 - 1 - 7, which
    // needs unsigned arithmetic. A value above the range is cut to the largest one, so 20 on 4
    // bits becomes 15, while text that is no number, or exceeds 63 bits, stores 0.
    const Case cases[] = {
        {"assert-low decimal untouched", 4, 1, 1, 5, "10", nullptr, -1, 5},
        {"assert-low decimal typed", 4, 1, 1, 5, "10", "15", -1, 0},
        {"above the bits", 4, 0, 1, 3, "3", "20", -1, 15},
        {"hexadecimal", 4, 0, 2, 11, "B", "c", -1, 12},
        {"not a number", 4, 0, 1, 3, "3", "x", -1, 0},
        {"empty", 4, 0, 1, 3, "3", "", -1, 0},
        {"no bits left", 4, 0, 1, 9, "9", "9", 0, 0},
        {"63 bits at the top", 63, 0, 2, 0, "0", "7FFFFFFFFFFFFFFF", -1, INT64_MAX},
        {"64 bits, no limit", 64, 0, 2, 0, "0", "7FFFFFFFFFFFFFFF", -1, INT64_MAX},
        {"64 bits past 63", 64, 0, 2, 0, "0", "8000000000000000", -1, 0},
        {"64 bits assert-low decimal untouched", 64, 1, 1, 7, "18446744073709551608", nullptr, -1,
         7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        RunningCircuit r;
        TInPort* port = ports::Input(r.c, "IN", r.Wires("w", k.bits));
        port->assertLow = k.assertLow;
        port->numberFormat = k.numberFormat;
        r.Start();
        // After the reset, which drives an input port from 0.
        port->GetPortModel()->setValue = k.value;
        // The handler stands in for the user: it runs while EditProperties has the dialog open,
        // and its result is the button pressed. It is registered for this scope, so the next row
        // starts with its own.
        ScopedDialogHandler<CInPortDlg> answer([&](CInPortDlg& d) {
            EXPECT_EQ(d.value, k.shown);
            EXPECT_EQ(d.bits, k.bits);
            EXPECT_EQ(d.assert, k.assertLow);
            // The two sides count differently: the part holds 1 for decimal and 2 for hexadecimal,
            // the dialog 0 and 1.
            EXPECT_EQ(d.format, k.numberFormat == 2 ? 1 : 0);
            EXPECT_EQ(d.showFullPicture, 1);
            // A null pointer and an empty string are different cases here: null keeps the text as
            // shown, while "" clears the field and ends in a stored 0.
            if (k.typed != nullptr) d.value = k.typed;
            // The marker for an untouched count has to be negative, because 0 bits is a real entry
            // with its own row.
            if (k.typedBits >= 0) d.bits = k.typedBits;
            return DialogResult::Ok;
        });
        port->EditProperties(nullptr, &r.c.doc);
        EXPECT_EQ(port->GetPortModel()->setValue, k.stored);
        EXPECT_EQ(port->BitCount(), k.typedBits >= 0 ? k.typedBits : k.bits);
        // Bad or oversized input is corrected silently in this dialog; the switch dialogs report
        // an oversized value in a message.
        EXPECT_TRUE(ui.Texts().empty());
        // OK marks the document modified even in the rows where the handler edits nothing.
        EXPECT_TRUE(r.c.doc.IsModified());
    }
}

TEST(PortDialogs, BitCountChangesRebuildThePinsNamedAfterTheFirstPin) {
    ScriptedUi ui;
    RunningCircuit r;
    TInPort* port = ports::Input(r.c, "IN", r.Wires("w", 1));
    TBiDirect* bi = ports::BiDirect(r.c, "BI", r.Wires("b", 1));
    // The direction picks the dialog: as an input, a bidirectional port opens CInPortDlg, so the
    // one handler below answers both ports.
    bi->isInput = 1;
    r.Start();
    ScopedDialogHandler<CInPortDlg> answer([](CInPortDlg& d) {
        d.bits = 3;
        return DialogResult::Ok;
    });
    port->EditProperties(nullptr, &r.c.doc);
    bi->EditProperties(nullptr, &r.c.doc);
    TPortModel* model = port->GetPortModel();
    // These three counts are asserted, not just expected, because the loop below indexes up to 2
    // in the pin lists and would run past a list that had not grown.
    ASSERT_EQ(model->GetModelPinCount(), 3);
    ASSERT_EQ(port->GetIntPins()->Group(0).GetSize(), 3);
    ASSERT_EQ(port->MiniPins().GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // One bit more or less rebuilds the names too: the input port's model pins become A:0, A:1
        // and A:2, while its mini pins all keep the bare base name.
        EXPECT_EQ(model->GetModelPin(i)->GetName(), "A:" + std::to_string(i));
        // The added pins must drive as strongly as the first one, or the new bits would not reach
        // their wires with the port's full strength.
        EXPECT_EQ(model->GetModelPin(i)->driveStrength, 3);
        EXPECT_EQ(port->MiniPins().GetElementAs(i)->pinName, "A");
        EXPECT_EQ(bi->GetPortModel()->GetModelPin(i)->GetName(), "A") << "the bidirectional "
                                                                         "port keeps the base";
    }
    EXPECT_EQ(port->trace->bitCount, 3);
    // This fails in one situation: the wiring is out of date and the circuit is not marked as
    // changed since the run.
    EXPECT_TRUE(r.c.doc.circuitChangedSinceRun || !r.c.doc.wiringOutOfDate);
}

TEST(PortDialogs, RenameAndBitsInOneOkReachTheOneTrace) {
    ScriptedUi ui;
    RunningCircuit r;
    TInPort* port = ports::Input(r.c, "IN", r.Wires("w", 2));
    ports::Probe(r.c, "OUT", r.Wires("p", 1));
    r.Start();
    // The pointer is taken before the dialog opens, so the checks below prove that this very trace
    // was renamed, widened and inverted, not replaced by a new one.
    TDigitalSignal* trace = port->trace;
    ASSERT_NE(trace, nullptr);
    ScopedDialogHandler<CInPortDlg> answer([](CInPortDlg& d) {
        d.name = "DATA";
        d.bits = 4;
        d.assert = 1;
        return DialogResult::Ok;
    });
    port->EditProperties(nullptr, &r.c.doc);
    EXPECT_EQ(port->GetInstanceName(), "DATA");
    EXPECT_EQ(trace->GetName(), "DATA");
    EXPECT_EQ(trace->bitCount, 4);
    EXPECT_EQ(trace->negativeLogic, 1);
    // Nothing may remain under the old name, or the results would list the port twice.
    EXPECT_EQ(r.c.doc.GetDigitalResults()->FindSignal("IN"), nullptr);
    EXPECT_EQ(port->IsSelected(), false);
}

// A port whose trace was retitled in Edit Traces, renamed in its dialog:
// the trace keeps its title and records the port under its new name, so
// the port finds it again and gets no second one.
TEST(PortDialogs, ARenameKeepsATraceTitleAndItsPort) {
    ScriptedUi ui;
    RunningCircuit r;
    TInPort* port = ports::Input(r.c, "IN", r.Wires("w", 2));
    ports::Probe(r.c, "OUT", r.Wires("p", 1));
    r.Start();
    TDigitalSignal* trace = port->trace;
    ASSERT_NE(trace, nullptr);
    // From here the trace title differs from the part name, so the title can no longer lead back
    // to the port; sourcePartName has to.
    trace->SetName("BIT0");
    ScopedDialogHandler<CInPortDlg> answer([](CInPortDlg& d) {
        d.name = "DATA";
        return DialogResult::Ok;
    });
    port->EditProperties(nullptr, &r.c.doc);
    EXPECT_EQ(port->GetInstanceName(), "DATA");
    EXPECT_EQ(trace->GetName(), "BIT0");
    EXPECT_EQ(trace->sourcePartName, "DATA");
    CDigitalSimResDoc& results = *r.c.doc.GetDigitalResults();
    // The count is taken before the lookup, so a second trace made by GetPartSignal would show up
    // as an increase.
    const int traces = results.GetTraceCount();
    // Clearing the cached pointer forces the lookup to go by the recorded part name. It must find
    // the old trace and fill the pointer again.
    port->trace = nullptr;
    EXPECT_EQ(results.GetPartSignal(port), trace);
    EXPECT_EQ(results.GetTraceCount(), traces);
    EXPECT_EQ(port->trace, trace);
}

TEST(PortDialogs, OutputSideTable) {
    ScriptedUi ui;
    RunningCircuit r;
    TOutPort* out = ports::Output(r.c, "OUT", r.Wires("o", 2));
    TProbe* probe = ports::Probe(r.c, "PR", r.Wires("p", 1));
    TBiDirect* bi = ports::BiDirect(r.c, "BI", r.Wires("b", 1));
    // As an output the same kind of part opens COutPortDlg, so all three ports share one handler.
    bi->isInput = 0;
    bi->numberFormat = 3;  // anything but decimal reads as hexadecimal here
    r.Start();
    std::vector<std::string> opened;
    ScopedDialogHandler<COutPortDlg> answer([&](COutPortDlg& d) {
        // The text notes name and format as the dialog opens, before the edits below, and its
        // order follows the loop over out, probe and bi.
        opened.push_back(d.name + " " + std::to_string(d.format));
        // Appending a letter keeps the three names distinct, so each trace should carry exactly
        // the edited name.
        d.name += "X";
        d.assert = 1;
        d.format = 1;
        d.subcircuit = 0;
        return DialogResult::Ok;
    });
    for (TPort* port : std::vector<TPort*>{out, probe, bi}) port->EditProperties(nullptr, &r.c.doc);
    EXPECT_EQ(opened, (std::vector<std::string>{"OUT 0", "PR 0", "BI 1"}));
    for (TPort* port : std::vector<TPort*>{out, probe, bi}) {
        EXPECT_EQ(port->assertLow, 1);
        EXPECT_EQ(port->numberFormat, 2);
        EXPECT_EQ(port->GetPortModel()->subcircuitPort, 0);
        EXPECT_EQ(port->trace->GetName(), port->GetInstanceName());
    }
    EXPECT_EQ(out->trace->negativeLogic, 1);
    EXPECT_EQ(probe->trace->negativeLogic, 1);
    // The part itself did take assertLow = 1 above; just its trace stays in positive logic.
    EXPECT_EQ(bi->trace->negativeLogic, 0) << "only output ports and probes";
}

// Part and Model have to be chosen as a matching pair. The wires take the switch's own name as
// prefix, so "SW" with 8 pins lies on SW0 to SW7.
template <class Part, class Model>
Part* Switch(RunningCircuit& r, const std::string& name, int pins) {
    return ports::Place<Part>(
        r.c, name, ports::ModelOnWires<Model>(name, r.Wires(name, pins), kDirectionNone));
}

TEST(PortDialogs, SwitchValueTable) {
    struct Case {
        const char* what;
        int kind;
        const char* typed;
        int64_t stored;
        std::vector<std::string> messages;
    };
    // Text is read as hexadecimal: "100" is 256 and is cut to 255, and "10" on a keypad is 16 and
    // is cut to 15, each with a message. "G" is no number and gives 0 without one. The keypad with
    // hold has five pins, yet its limit stays 15, so 1F (31) is cut as well.
    const std::vector<Case> cases = {
        {"DIP hex", kTypeDIP8, "1F", 31, {}},
        {"DIP too large", kTypeDIP8, "100", 255, {"Max value is 255 (FF)"}},
        {"DIP not hex", kTypeDIP8, "G", 0, {}},
        {"toggle on", kTypeToggle, "1", 1, {}},
        {"toggle too large", kTypeToggle, "2", 1, {"Max value is 1"}},
        {"keypad", kTypeKeypad, "a", 10, {}},
        {"keypad too large", kTypeKeypad, "10", 15, {"Max value is 15 (F)"}},
        {"keypad with hold", kTypeKeypadHold, "F", 15, {}},
        {"keypad with hold too large", kTypeKeypadHold, "1F", 15, {"Max value is 15 (F)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        RunningCircuit r;
        // The part stays null unless its kind matches one of the four lines below, so a row with a
        // new kind needs its own line here.
        TPort* part = nullptr;
        if (k.kind == kTypeDIP8) part = Switch<TDIP8, TDIP8Model>(r, "SW", 8);
        if (k.kind == kTypeToggle) part = Switch<TToggle, TToggleModel>(r, "SW", 1);
        if (k.kind == kTypeKeypad) part = Switch<TKeypadPort, TKeypadModel>(r, "SW", 4);
        if (k.kind == kTypeKeypadHold) part = Switch<TKeypadPortNew, TKeypadModel>(r, "SW", 5);
        r.Start();
        part->GetPortModel()->setValue = 0;
        ScopedDialogHandler<CHexInPortDlg> hex([&](CHexInPortDlg& d) {
            EXPECT_EQ(d.value, "0");
            d.value = k.typed;
            return DialogResult::Ok;
        });
        // Both handlers are registered and the part decides which dialog opens. The hold time is
        // entered here alone, so the tick check below also proves that the keypad with hold came
        // this way.
        ScopedDialogHandler<CKeypadHoldDlg> hold([&](CKeypadHoldDlg& d) {
            EXPECT_EQ(d.value, "0");
            d.value = k.typed;
            d.holdTime = "25n";
            return DialogResult::Ok;
        });
        part->EditProperties(nullptr, &r.c.doc);
        EXPECT_EQ(part->GetPortModel()->setValue, k.stored);
        EXPECT_EQ(ui.Texts(), k.messages);
        if (k.kind == kTypeKeypadHold) {
            // 25 ns has to give 250 ticks, ten to the nanosecond.
            EXPECT_EQ(part->holdTime.GetTimeTicks(), 250);
        }
        // Rows that end at 0 match the value set before the dialog, so they leave no change to
        // look for in the trace.
        if (k.stored != 0) {
            ASSERT_NE(part->trace, nullptr);
            EXPECT_EQ(part->trace->History().GetEntries().back()->value, k.stored);
        }
    }
}

TEST(PortDialogs, SwitchNamesAreMadeUniqueSoNoTwoPortsShareATrace) {
    ScriptedUi ui;
    RunningCircuit r;
    ports::Input(r.c, "IN", r.Wires("w", 1));
    TToggle* toggle = Switch<TToggle, TToggleModel>(r, "T", 1);
    r.Start();
    ScopedDialogHandler<CHexInPortDlg> answer([](CHexInPortDlg& d) {
        d.name = "IN";
        return DialogResult::Ok;
    });
    toggle->EditProperties(nullptr, &r.c.doc);
    // The replacement name is not fixed here, just that it differs from the taken one.
    EXPECT_NE(toggle->GetInstanceName(), "IN");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kUniqueMessage}));
    // The trace must follow the corrected name, not the typed "IN", which belongs to the input
    // port's trace.
    EXPECT_EQ(toggle->trace->GetName(), toggle->GetInstanceName());
}

TEST(PortDialogs, TheRunIsHeldByInputOutputAndToggleDialogsOnly) {
    struct Case {
        const char* what;
        int kind;
        bool ok;
        int modeInside;
    };
    const Case cases[] = {
        {"input, OK", kTypeInputPort, true, kRunStopped},
        {"input, Cancel", kTypeInputPort, false, kRunStopped},
        {"output, OK", kTypeOutputPort, true, kRunStopped},
        {"toggle, Cancel", kTypeToggle, false, kRunStopped},
        {"DIP leaves the run going", kTypeDIP8, true, kRunGoSlowly},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        // Declared before the circuit and the view, so it outlives them, and the step timer can be
        // inspected without any real time passing.
        ScopedManualTimers timers;
        RunningCircuit r;
        ViewOn on(r.c.doc);
        TPort* port = nullptr;
        if (k.kind == kTypeInputPort) port = ports::Input(r.c, "IN", r.Wires("w", 4));
        if (k.kind == kTypeOutputPort) port = ports::Output(r.c, "OUT", r.Wires("w", 4));
        if (k.kind == kTypeToggle) port = Switch<TToggle, TToggleModel>(r, "T", 1);
        if (k.kind == kTypeDIP8) port = Switch<TDIP8, TDIP8Model>(r, "D", 8);
        r.Start();
        // The mode is set directly, without starting a timer. A step timer found after the dialog
        // was therefore started by the dialog's resume.
        r.c.doc.digitalRunMode = kRunGoSlowly;
        // Stays -1 if no handler runs, so a dialog that fails to open is noticed.
        int inside = -1;
        const auto seen = [&]() {
            inside = r.c.doc.digitalRunMode;
            return k.ok ? DialogResult::Ok : DialogResult::Cancel;
        };
        ScopedDialogHandler<CInPortDlg> in([&](CInPortDlg&) { return seen(); });
        ScopedDialogHandler<COutPortDlg> out([&](COutPortDlg&) { return seen(); });
        ScopedDialogHandler<CHexInPortDlg> hex([&](CHexInPortDlg&) { return seen(); });
        port->EditProperties(nullptr, &r.c.doc);
        EXPECT_EQ(inside, k.modeInside);
        // The earlier mode has to come back after Cancel as well as after OK.
        EXPECT_EQ(r.c.doc.digitalRunMode, kRunGoSlowly);
        // A held run goes on by starting the step timer again with period 750. The DIP switch
        // never stopped the run, so nothing starts a timer for it.
        if (k.modeInside == kRunStopped) {
            EXPECT_EQ(timers.Period(on.view, CCktView::kStepTimer), 750u);
        } else {
            EXPECT_FALSE(timers.IsRunning(on.view, CCktView::kStepTimer));
        }
    }
}

TEST(PortDialogs, CancelChangesNothing) {
    ScriptedUi ui;
    RunningCircuit r;
    TInPort* port = ports::Input(r.c, "IN", r.Wires("w", 4));
    r.Start();
    port->GetPortModel()->setValue = 6;
    // Counted after the reset, so an entry recorded by the cancelled dialog would make the size
    // differ.
    const size_t recorded = port->trace->History().GetEntries().size();
    // The handler edits name, value and bits before it cancels; the edits must end with the dialog
    // object.
    ScopedDialogHandler<CInPortDlg> answer([](CInPortDlg& d) {
        d.name = "OTHER";
        d.value = "1";
        d.bits = 2;
        return DialogResult::Cancel;
    });
    port->EditProperties(nullptr, &r.c.doc);
    EXPECT_EQ(port->GetInstanceName(), "IN");
    EXPECT_EQ(port->GetPortModel()->setValue, 6);
    EXPECT_EQ(port->BitCount(), 4);
    EXPECT_EQ(port->trace->History().GetEntries().size(), recorded);
    // This also relies on placing parts and starting the run leaving the document unmodified.
    EXPECT_FALSE(r.c.doc.IsModified());
}

TEST(PortDialogs, BitsFieldTakesZeroToSixtyFour) {
    struct Case {
        const char* text;
        bool taken;
        int32_t bits;
        const char* message;
    };
    const Case cases[] = {
        {"0", true, 0, nullptr},
        {"64", true, 64, nullptr},
        {" 12 ", true, 12, nullptr},
        {"65", false, 5, "Please enter an integer between 0 and 64."},
        {"-1", false, 5, "Please enter an integer between 0 and 64."},
        {"x", false, 5, "Please enter an integer."},
    };
    for (const Case& k : cases) {
        ScriptedUi ui;
        CInPortDlg d;
        // 5 differs from each accepted count, so it shows whether a refused text left the field
        // alone.
        d.bits = 5;
        EXPECT_EQ(d.TakeBits(k.text), k.taken) << k.text;
        EXPECT_EQ(d.bits, k.bits) << k.text;
        // There are two messages: -1 and 65 are integers outside the range, while "x" is no
        // integer at all. Blanks around a number are accepted.
        EXPECT_EQ(ui.Texts(),
                  k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{})
            << k.text;
    }
}

}  // namespace
