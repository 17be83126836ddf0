// The Qt forms of the port dialogs, "Digital Simulation Options", "Set
// Trace Interval", "Set Step Interval" and "Edit Digital Traces", each
// opened by its gesture or command and filled as a user fills it.
#include "digital/ui/PortDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "QtTestArgs.h"
#include "app/CommandIds.h"
#include "digital/port_support.h"
#include "digital/ui/DigitalRunDialogs.h"
#include "digital/ui/TraceDialogs.h"
#include "digitalmodels/SwitchModels.h"
#include "digitalmodels/SwitchParts.h"
#include "editor/editor_support.h"
#include "editor/ui/EditOptionsDialog.h"
#include "graphdoc/GraphDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// One application for the program: the one another test file made, else
// one of our own.
QApplication& PortDialogsApp() {
    // A function-local static is set up on the first call, so later tests get the same pointer
    // back. The cast also gives null when no application exists yet, which leads to making one
    // here.
    static QApplication* app = [] {
        if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return running;
        // Kept to the end of the program: an application destroyed among
        // the exit handlers would outlive the display connection.
        return new QApplication(g_argc, g_argv);
    }();
    // Registered once for the process, however many tests call this function, and after the
    // application exists, since statics in a function are initialised in order.
    static const bool registered = [] {
        RegisterDigitalPortDialogs();
        RegisterDigitalRunDialogs();
        RegisterEditOptionsDialogs();
        return true;
    }();
    (void)registered;
    return *app;
}

// Inserting over the selected text replaces the field's old content. A missing field is reported
// by name, but the ASSERT returns from this helper alone, so the calling fill goes on.
void RetypePort(QWidget* form, const char* name, const char* text) {
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

// Works on push buttons, radio buttons and check boxes alike, since all are QAbstractButtons.
// Where the click opens another modal form, it comes back after that form has closed.
void Click(QWidget* form, const char* name) {
    auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// The form must hold a button box with an OK button. A press does not mean the form closes: a
// refused entry leaves it up, which callers check with isVisible().
void PressOk(QWidget* form) {
    form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Under Xvfb with Z9_SHOT_DIR set: a picture of the screen as the user sees
// the form.
void Shot(const char* name) {
    // Without the variable this does nothing, so ordinary runs need neither a screen nor the
    // import tool.
    const char* dir = std::getenv("Z9_SHOT_DIR");
    if (dir == nullptr) return;
    // Several rounds of events let the form's pending layout and painting reach the screen before
    // it is grabbed. They also fire any zero timer already waiting, so call Shot before queuing
    // the next WhenModal.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const std::string command = std::string("import -window root '") + dir + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// Runs `fill` on the modal form once it is up; `fill` presses the buttons.
void WhenModal(std::function<void(QDialog*)> fill) {
    // Must be called before the command that opens the form: that command blocks in the form's own
    // event loop, and it is this loop that delivers the timer. `fill` is copied into the timer
    // because WhenModal has returned by then.
    QTimer::singleShot(0, [fill] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        fill(form);
        // A fill that stops early on a failed ASSERT, or whose last entry was refused, leaves the
        // form up. Rejecting it lets the blocked command return, so the test fails rather than
        // hangs.
        if (form->isVisible()) form->reject();
    });
}

struct RunningCircuit {
    RunningCircuit() { c.doc.SetCircuitMode(0); }
    // Names run from 0: Wires("w", 4) gives w0, w1, w2 and w3.
    std::vector<CWire*> Wires(const std::string& prefix, int n) {
        std::vector<CWire*> wires;
        for (int i = 0; i < n; ++i) wires.push_back(c.Wire(prefix + std::to_string(i)));
        return wires;
    }
    // The tests call this after placing their ports and before opening a form or reading a trace.
    void Start() {
        c.doc.LinkPartTraces();
        c.doc.ResetDigitalSim(1);
    }
    DigitalCircuit c;
};

// Every case runs the same course on a fresh circuit: place the port, start the run, queue the
// fill, open the properties, then check the port once the form has closed.
TEST(PortDialogForms, EachPortFormByItsDoubleClick) {
    PortDialogsApp();
    // `what` labels failures, `fill` acts inside the open form and `check` reads the port
    // afterwards. `messages` is the full list of texts expected in order, so an empty list means
    // that no message may appear.
    struct Case {
        const char* what;
        int kind;
        std::function<void(QDialog*)> fill;
        std::function<void(TPort&)> check;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"input value",
         kTypeInputPort,
         [](QDialog* f) {
             EXPECT_EQ(f->windowTitle(), QStringLiteral("Input port properties"));
             RetypePort(f, "value", "5");
             Shot("input-port");
             PressOk(f);
         },
         [](TPort& p) { EXPECT_EQ(p.GetPortModel()->setValue, 5); },
         {}},
        {"input bits refused then taken",
         kTypeInputPort,
         [](QDialog* f) {
             // 65 is one past the upper limit of 64. The later entries go into the same form,
             // which the refusal left open.
             RetypePort(f, "bits", "65");
             PressOk(f);
             EXPECT_TRUE(f->isVisible()) << "the form stays open";
             RetypePort(f, "bits", "8");
             RetypePort(f, "name", "BUS");
             // This choice makes the value hexadecimal, so "ff" below is 255, the largest value
             // that fits the 8 bits just typed.
             Click(f, "format1");
             RetypePort(f, "value", "ff");
             PressOk(f);
         },
         [](TPort& p) {
             EXPECT_EQ(p.BitCount(), 8);
             EXPECT_EQ(p.GetInstanceName(), "BUS");
             // The stored format is not the digit in the button's name: format1 gives 2.
             EXPECT_EQ(p.numberFormat, 2);
             EXPECT_EQ(p.GetPortModel()->setValue, 255);
         },
         {"Please enter an integer between 0 and 64."}},
        {"output assert low",
         kTypeOutputPort,
         [](QDialog* f) {
             EXPECT_EQ(f->windowTitle(), QStringLiteral("Output port properties"));
             Click(f, "assert1");
             RetypePort(f, "name", "OUT2");
             Shot("output-port");
             PressOk(f);
         },
         [](TPort& p) {
             EXPECT_EQ(p.assertLow, 1);
             EXPECT_EQ(p.GetInstanceName(), "OUT2");
             // Renaming the port renames its trace as well.
             EXPECT_EQ(p.trace->GetName(), "OUT2");
         },
         {}},
        {"DIP over its limit",
         kTypeDIP8,
         [](QDialog* f) {
             // Read as hexadecimal, 100 is 256, one more than eight switches can hold. The port
             // ends at 255 and the user is told the limit.
             RetypePort(f, "value", "100");
             Shot("hex-input-port");
             PressOk(f);
         },
         [](TPort& p) { EXPECT_EQ(p.GetPortModel()->setValue, 255); },
         {"Max value is 255 (FF)"}},
        {"keypad with hold",
         kTypeKeypadHold,
         [](QDialog* f) {
             EXPECT_EQ(f->windowTitle(), QStringLiteral("Keypad with hold"));
             // 25 ns becomes 250 ticks, ten ticks to the nanosecond; the value "c" is hexadecimal
             // for 12.
             RetypePort(f, "holdTime", "25n");
             RetypePort(f, "value", "c");
             Shot("keypad-hold");
             PressOk(f);
         },
         [](TPort& p) {
             EXPECT_EQ(p.holdTime.GetTimeTicks(), 250);
             EXPECT_EQ(p.GetPortModel()->setValue, 12);
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        RunningCircuit r;
        TPort* port = nullptr;
        if (k.kind == kTypeInputPort) port = ports::Input(r.c, "IN", r.Wires("w", 4));
        if (k.kind == kTypeOutputPort) port = ports::Output(r.c, "OUT", r.Wires("o", 4));
        if (k.kind == kTypeDIP8)
            port = ports::Place<TDIP8>(
                r.c, "SW", ports::ModelOnWires<TDIP8Model>("SW", r.Wires("d", 8), kDirectionNone));
        if (k.kind == kTypeKeypadHold)
            port = ports::Place<TKeypadPortNew>(
                r.c, "KP",
                ports::ModelOnWires<TKeypadModel>("KP", r.Wires("k", 5), kDirectionNone));
        r.Start();
        ViewOn on(r.c.doc);
        // Queued first, because EditPartProperties does not return until the form is closed.
        WhenModal(k.fill);
        on.view.EditPartProperties(port);
        k.check(*port);
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

TEST(PortDialogForms, DigitalSimulationOptionsByItsCommand) {
    PortDialogsApp();
    ScriptedUi ui;
    CCktDoc doc;
    doc.initialConditionMode = 2;
    // 200 ticks are 20 ns, which the form shows as "20.0".
    doc.stepInterval.SetInteger(200);
    // The answers are used up in order: the first colour chooser is cancelled, the second returns
    // red, as a COLORREF keeps red in its lowest byte. The clicks below must keep that order.
    ui.CancelColor().AnswerColor(0x0000FF);
    WhenModal([](QDialog* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Digital Simulation Options"));
        EXPECT_TRUE(f->findChild<QRadioButton*>(QStringLiteral("initial2"))->isChecked());
        EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("stepSize"))->text(),
                  QStringLiteral("20.0"));
        Click(f, "highColor");  // cancelled
        Click(f, "lowColor");   // red
        Click(f, "initial0");
        Click(f, "delay2");
        Click(f, "levels1");
        Click(f, "overrideDelays");
        // The choices made above are still in place after the refusal, so the second OK applies
        // them together with the step of 50 ns, 500 ticks.
        RetypePort(f, "stepSize", "0");
        Shot("digital-options");
        PressOk(f);
        EXPECT_TRUE(f->isVisible()) << "a step of 0 is refused";
        RetypePort(f, "stepSize", "50");
        PressOk(f);
    });
    // Taken before the command runs, to show that the cancelled chooser left the colour alone.
    const COLORREF high = doc.highWireColor;
    doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
    EXPECT_EQ(doc.initialConditionMode, 0);
    EXPECT_EQ(doc.delayMode, 2);
    EXPECT_EQ(doc.useHL, 1);
    EXPECT_EQ(doc.overrideDelays, 1);
    EXPECT_EQ(doc.stepInterval.GetInteger(), 500);
    EXPECT_EQ(doc.highWireColor, high) << "a cancelled chooser changes nothing";
    EXPECT_EQ(doc.lowWireColor, 0x0000FFu);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kStepTimeMessage}));
}

TEST(PortDialogForms, IntervalsByTheirCommands) {
    PortDialogsApp();
    struct Case {
        const char* typed;
        bool taken;
        const char* message;
    };
    // The upper limit itself is accepted: 1000000 ns is 10000000 ticks. A refused entry leaves the
    // interval at its starting 20 ns, 200 ticks. Out-of-range numbers and text that is no number
    // get different messages.
    const Case cases[] = {
        {"1000001", false, "Please enter an integer between 0 and 1000000."},
        {"-1", false, "Please enter an integer between 0 and 1000000."},
        {"x", false, "Please enter an integer."},
        {"1000000", true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        ScriptedUi ui;
        CDigitalSimResDoc results;
        results.SetIntervalSeconds(20e-9);
        bool stayed = false;
        // Capturing by reference is sound here because OnCommand returns after the form has
        // closed, while `k` and `stayed` are still alive.
        WhenModal([&](QDialog* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Set Trace Interval"));
            EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("interval"))->text(),
                      QStringLiteral("20"));
            RetypePort(f, "interval", k.typed);
            if (k.taken) Shot("trace-interval");
            PressOk(f);
            // Must be read inside the fill: WhenModal rejects a form that is still open as soon as
            // the fill returns.
            stayed = f->isVisible();
        });
        results.OnCommand(ID_SET_TRACE_INTERVAL);
        EXPECT_EQ(stayed, !k.taken);
        EXPECT_EQ(results.IntervalTicks(), k.taken ? 10000000 : 200);
        EXPECT_EQ(ui.Texts(),
                  k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
    }
    ScriptedUi ui;
    CCktDoc doc;
    doc.stepInterval.SetInteger(200);
    WhenModal([](QDialog* f) {
        // A negative step is refused with the same message as a step of 0. Fractions are accepted
        // here: 12.5 ns is 125 ticks.
        RetypePort(f, "stepTime", "-5");
        PressOk(f);
        EXPECT_TRUE(f->isVisible());
        RetypePort(f, "stepTime", "12.5");
        PressOk(f);
    });
    doc.OnCommand(ID_DIGITAL_SIMULATION_SET_STEP_INTERVAL);
    EXPECT_EQ(doc.stepInterval.GetInteger(), 125);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kStepTimeMessage}));
}

TEST(PortDialogForms, EditTracesByItsCommand) {
    PortDialogsApp();
    ScriptedUi ui;
    RunningCircuit r;
    ports::Input(r.c, "A", r.Wires("a", 1));
    ports::Input(r.c, "B", r.Wires("b", 1));
    ports::Input(r.c, "C", r.Wires("c", 1));
    r.Start();
    CDigitalSimResDoc* results = r.c.doc.GetDigitalResults();
    WhenModal([](QDialog* f) {
        auto* list = f->findChild<QListWidget*>(QStringLiteral("plotList"));
        ASSERT_EQ(list->count(), 3);
        // Row 1 is B. The selection moves up with it, so showPlot then acts on B in row 0, and the
        // star marks it as hidden.
        list->setCurrentRow(1);
        Click(f, "moveUp");
        Click(f, "showPlot");
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("*B"));
        Shot("edit-digital-traces");
        PressOk(f);
    });
    results->OnCommand(ID_EDIT_PLOTS);
    // Hiding takes no trace out of the list: B is still counted, now first with `shown` at 0, and
    // A has moved down to second.
    ASSERT_EQ(results->GetTraceCount(), 3);
    EXPECT_EQ(results->TraceAt(0)->GetName(), "B");
    EXPECT_EQ(results->TraceAt(0)->shown, 0);
    EXPECT_EQ(results->TraceAt(1)->GetName(), "A");
    EXPECT_TRUE(ui.Texts().empty());
}

// Three modal forms are stacked here. Each fill queues the next one just before the click that
// opens the next form, so every timer fires in the event loop of the form it is meant for.
TEST(PortDialogForms, TraceSettingsThenSignalListThenEditPlot) {
    PortDialogsApp();
    ScriptedUi ui;
    auto* graph = new CGraphDoc;
    // The test holds its own reference to the graph until the Release at the end.
    graph->AddRef();
    for (const char* name : {"A", "B", "C"}) {
        auto* trace = new TDigitalSignal;
        trace->SetName(name);
        trace->bitCount = 4;
        trace->AddRef();
        // Add gives the position in the list, which the trace keeps as its index.
        trace->SetIndex(graph->m_digitalTraces.Add(trace));
    }
    // The font chooser's answer carries a colour too: 0x0000FF as a COLORREF is red, which the
    // swatch's style sheet writes as #ff0000.
    ui.AnswerFont({LogFont{}, 0x0000FF});
    WhenModal([](QDialog* settings) {
        EXPECT_EQ(settings->windowTitle(), QStringLiteral("Digital Trace Settings"));
        Click(settings, "signalNameFont");
        EXPECT_TRUE(settings->findChild<QFrame*>(QStringLiteral("defaultTraceColorSwatch"))
                        ->styleSheet()
                        .contains(QStringLiteral("#ff0000")))
            << "the name colour moves the trace colour swatch";
        Shot("digital-trace-settings");
        WhenModal([](QDialog* list) {
            auto* rows = list->findChild<QListWidget*>(QStringLiteral("plotList"));
            rows->setCurrentRow(1);
            Click(list, "moveUp");
            WhenModal([](QDialog* signal) {
                RetypePort(signal, "2343", "B2");
                Shot("edit-digital-signal");
                PressOk(signal);
            });
            // Comes back once the signal form has closed, so the row can be read at once with its
            // new title.
            Click(list, "editPlot");
            EXPECT_EQ(rows->item(0)->text(), QStringLiteral("B2"));
            PressOk(list);
        });
        Click(settings, "editSignalList");
        PressOk(settings);
    });
    graph->EditDigitalTraceSettings();
    std::vector<std::string> names;
    // When OK was pressed the list read B2, A, C. A and C are matched by name in that order, and
    // the unmatched B follows them.
    for (CElementInList* e : graph->m_digitalTraces)
        names.push_back(static_cast<TDigitalSignal*>(e)->GetName());
    // The copy renamed in Edit Plot matches no trace: B keeps its name and
    // goes after the others; no trace is lost.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(graph->m_defaultTraceColor, 0x0000FFu);
    EXPECT_TRUE(ui.Problems().empty());
    graph->Release();
}

}  // namespace
