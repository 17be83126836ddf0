// A switch clicked on the schematic window with the mouse during a digital
// run: the control in its symbol flips it and the gate it feeds follows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "QtTestArgs.h"
#include "digital/port_support.h"
#include "digitalmodels/SwitchModels.h"
#include "digitalmodels/SwitchParts.h"
#include "editor/ui/CktViewWidget.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

namespace {

// Checks the whole path from a mouse click to a gate's output. A toggle drives wire a, and an
// inverting gate reads a and drives y. The first simulation step settles the circuit with a low
// and y high. Each click then reaches the toggle through the widget's viewport, and a further step
// has to run before y is read again.
TEST(DigitalControlsWidget, AToggleClickedWithTheMouseSwitchesTheGateItFeeds) {
    QApplication qapp(g_argc, g_argv);
    ScopedManualTimers timers;
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    CWire* a = c.Wire("a");
    CWire* y = c.Wire("y");
    auto* model = ports::ModelOnWires<TToggleModel>("T", {a}, kDirectionOutput);
    auto* toggle = ports::Place<TToggle>(c, "T1", model);
    auto symbol = std::make_unique<CSymbol>();
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, 64), false);
    // The control spans 16 to 48 in symbol units. With the symbol at 960 and three logical units
    // to each, that is 1008 to 1104, so the click at 1056 lands in its middle.
    auto control = std::make_unique<TRectangle>(16, 16, 48, 48);
    control->SetOperation(kOperationToggle);
    control->SetPinName("T");
    symbol->AddObject(-1, std::move(control), false);
    toggle->SetSymbol(std::move(symbol));
    toggle->SetPosition(960, 960);
    std::unique_ptr<CDigitalModel> gate = CreateDigitalModelByClass(61);
    gate->BuildPinsFromTypeTable();
    for (int i = 0; i < gate->GetModelPinCount(); ++i)
        DigitalCircuit::Setup(*gate->GetModelPin(i), {{"Y"}, {"Y"}, {}}, "10n");
    gate->FindModelPin("In")->ConnectWire(a);
    gate->FindModelPin("Y")->ConnectWire(y);
    // release() leaves gate empty, so its pins must be set up and wired before this line.
    ports::Place<CPart>(c, "U1", gate.release());
    c.doc.initialConditionMode = 0;
    c.doc.ResetDigitalSim(1);
    c.doc.stepInterval.SetInteger(1000);
    c.doc.StepDigitalSim();
    ASSERT_EQ(y->level, 1);

    CktViewWidget widget;
    widget.resize(800, 600);
    widget.View().AttachDocument(&c.doc);
    widget.show();
    widget.View().OnInitialUpdate();
    widget.View().SetScale(0.25);
    widget.View().ScrollToPosition(0, 0);
    QApplication::processEvents();
    const auto click = [&](CPoint logical) {
        // The view is scaled, so the logical point is converted to the pixel a real mouse would
        // report.
        const CPoint d = widget.View().GetDrawContext()->LPtoDP(logical);
        const QPointF at(d.x, d.y);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget.viewport(), &event);
        }
    };
    // The lever's middle: symbol units are three logical units here.
    const CPoint lever(960 + 32 * 3, 960 + 32 * 3);
    click(lever);
    // The wire changes with the click itself, before any step; the gate's output is read after the
    // next one.
    EXPECT_EQ(a->level, 1);
    EXPECT_EQ(c.doc.editorState, 4);
    c.doc.StepDigitalSim();
    EXPECT_EQ(y->level, 0);
    click(lever);
    c.doc.StepDigitalSim();
    EXPECT_EQ(a->level, 0);
    EXPECT_EQ(y->level, 1);
    EXPECT_TRUE(ui.Texts().empty());
    // The view lets go of the circuit before either is destroyed.
    widget.View().AttachDocument(nullptr);
}

}  // namespace
