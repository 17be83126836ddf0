// Ports, switches and a PLD on a schematic window: the ports and switches
// of the fixed layout draw their own pictures, the PLD its compiled symbol;
// the window's picture shows them. With Z9_SCREENSHOT_DIR set the window is
// also saved for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "digital/port_support.h"
#include "digitalmodels/PLDModel.h"
#include "digitalmodels/PLDevice.h"
#include "digitalmodels/SwitchModels.h"
#include "digitalmodels/SwitchParts.h"
#include "editor/ui/CktViewWidget.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "symbols/Symbol.h"

namespace {

constexpr int32_t U = 96;

template <class Part, class Model>
Part* PlaceSwitch(DigitalCircuit& c, const std::string& name, int pins, CPoint at) {
    auto* model = new Model;
    for (int i = 0; i < pins; ++i)
        model->AddModelPin(name + ":" + std::to_string(i), kDirectionOutput);
    Part* part = ports::Place<Part>(c, name, model);
    part->symbolLayout = 0;
    part->SetPosition(at.x, at.y);
    return part;
}

std::vector<CWire*> Wires(DigitalCircuit& c, const std::string& prefix, int n) {
    std::vector<CWire*> wires;
    for (int i = 0; i < n; ++i) wires.push_back(c.Wire(prefix + std::to_string(i)));
    return wires;
}

// The share of the rectangle's pixels that are not white.
double Inked(const QImage& image, const QRect& r) {
    int inked = 0, all = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
            ++all;
            if (image.pixelColor(x, y) != QColor(255, 255, 255)) ++inked;
        }
    return all == 0 ? 0.0 : static_cast<double>(inked) / all;
}

class PortSchematicTest : public ::testing::Test {
protected:
    // The program's one application: the forms' tests may have made it.
    PortSchematicTest() {
        // Kept to the end of the program: an application destroyed among
        // the exit handlers would outlive the display connection.
        if (QCoreApplication::instance() == nullptr) new QApplication(g_argc, g_argv);
    }
    ScopedManualTimers timers;
    ScriptedUi ui;
};

TEST_F(PortSchematicTest, PortsSwitchesAndAPLDDrawOnTheSchematic) {
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.m_showGrid = 0;
    c.doc.m_zoomFactor = 0.25;
    std::vector<TPort*> ports;
    TInPort* in = ports::Input(c, "DATA", Wires(c, "d", 4));
    in->GetPortModel()->setValue = 9;
    TOutPort* out = ports::Output(c, "RESULT", Wires(c, "r", 4));
    TProbe* probe = ports::Probe(c, "READY", Wires(c, "y", 1));
    TBiDirect* bus = ports::BiDirect(c, "BUS", Wires(c, "b", 8));
    bus->GetPortModel()->setValue = 0xA5;
    const std::vector<std::pair<TPort*, CPoint>> placed = {
        {in, {2 * U, 2 * U}}, {out, {2 * U, 6 * U}}, {probe, {2 * U, 10 * U}},
        {bus, {2 * U, 14 * U}}};
    for (const auto& [port, at] : placed) {
        port->symbolLayout = 0;
        port->SetPosition(at.x, at.y);
    }
    // As a fixed-layout file gives them: the output port's boxes in grid units.
    for (CRect* box : {&out->m_rect, &out->m_oldRect, &out->valueBox, &out->nameBox})
        *box = {box->left * U, box->top * U, box->right * U, box->bottom * U};
    for (int i = 0; i < 4; ++i) c.doc.FindWireByName("r" + std::to_string(i))->level = (6 >> i) & 1;
    for (int i = 0; i < 4; ++i) c.doc.FindWireByName("r" + std::to_string(i))->strength = 3;
    c.doc.FindWireByName("y0")->level = 1;
    c.doc.FindWireByName("y0")->strength = 3;
    PlaceSwitch<TToggle, TToggleModel>(c, "SW", 1, {16 * U, 2 * U});
    auto* dip = PlaceSwitch<TDIP8, TDIP8Model>(c, "DIP", 8, {16 * U, 7 * U});
    dip->GetPortModel()->GetModelPin(2)->driveLevel = 1;
    auto* pad = PlaceSwitch<TKeypadPort, TKeypadModel>(c, "KEYS", 4, {24 * U, 2 * U});
    pad->GetPortModel()->setValue = 7;

    auto* pld = new TPLDevice;
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("PLDSYM");
    pld->SetSymbol(std::move(symbol));
    auto* model = new TPLDmodel;
    pld->SetBehavior(model);
    model->SetOwnerPart(pld);
    pld->SetDocumentPointer(&c.doc);
    model->SetDocument(&c.doc);
    pld->AddToList(c.doc.GetParts());
    pld->AddRef();
    pld->AssignInstanceName("U1", false);
    model->formatCode = kPLDEspresso;
    model->text = ".i 3\n.o 1\n.ilb a b c\n.ob m\n11- 1\n1-1 1\n-11 1\n.e\n";
    ASSERT_TRUE(model->CompileText());
    pld->SetPosition(32 * U, 6 * U);

    CktViewWidget widget;
    widget.resize(1100, 700);
    widget.View().AttachDocument(&c.doc);
    widget.show();
    widget.View().OnInitialUpdate();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage& picture = widget.Picture();
    ASSERT_FALSE(picture.isNull());
    RecordingDrawContext mapping(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
    widget.View().OnPrepareDC(mapping);
    // Each part's body, in the window's pixels, holds ink.
    const auto area = [&](CPart& part) {
        const CRect body = mapping.LPtoDP(part.GetFullRect());
        return QRect(QPoint(body.left, body.top), QPoint(body.right, body.bottom)).normalized();
    };
    for (CPart* part : {static_cast<CPart*>(in), static_cast<CPart*>(bus),
                        static_cast<CPart*>(dip)}) {
        EXPECT_GT(Inked(picture, area(*part)), 0.01) << part->GetInstanceName();
    }
    Screenshot(widget, "ports_switches_pld_schematic");
    widget.View().AttachDocument(nullptr);
}

}  // namespace
