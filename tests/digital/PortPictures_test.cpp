// The built-in pictures of the input, output, bidirectional ports and the
// probe through the recording back end: the raster operation for each
// drawing mode, the layout from the name's width, the value texts, the
// arrows, the bus width label, and the resets of the port fields.
#include <gtest/gtest.h>

#include "digital/port_support.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

// Expected boxes are written as multiples of this step; an input port's picture is 2 * U, or 192,
// high.
constexpr int32_t U = 96;

// Bit i goes to the wire named prefix plus i. SetLevels builds the same names, so the two must
// stay in step.
std::vector<CWire*> Wires(DigitalCircuit& c, const std::string& prefix, int n) {
    std::vector<CWire*> wires;
    for (int i = 0; i < n; ++i) wires.push_back(c.Wire(prefix + std::to_string(i)));
    return wires;
}

// Keeps the order of drawing. The tests depend on it: front() is the value where one is drawn, and
// the name follows.
std::vector<std::string> PictureTexts(const RecordingDrawContext& dc) {
    std::vector<std::string> out;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == DrawOp::TextOut) out.push_back(r.text);
    return out;
}

// Also in drawing order, which lets a test tell the up, down and direction arrows apart by index.
std::vector<DrawRecord> Of(const RecordingDrawContext& dc, DrawOp op) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : dc.Drawn())
        if (r.op == op) out.push_back(r);
    return out;
}

// The text width the picture measures the name with.
int32_t NameWidth(const CCktDoc& doc, const std::string& name) {
    RecordingDrawContext dc;
    // Font and scale must match those the picture uses, or the box edges expected from this width
    // would be off.
    dc.SelectFont(TPort::ScaledPartFont(&doc, 1.0));
    return dc.GetTextExtent(name).cx;
}

// Spreads a value over wires that must already exist: 5 on four wires sets the levels 1, 0, 1, 0
// from wire 0 up. A negative value makes all of them unknown, and all get the same strength.
void SetLevels(DigitalCircuit& c, const std::string& prefix, int n, int64_t value, int strength) {
    for (int i = 0; i < n; ++i) {
        CWire* wire = c.doc.FindWireByName(prefix + std::to_string(i));
        // The sign is tested before the shift, because the bits of -1 are all ones and would read
        // as level 1 on each wire.
        wire->level = value < 0 ? -1 : static_cast<int>((value >> i) & 1);
        wire->strength = strength;
    }
}

TEST(PortPictures, TheRasterOperationFollowsModeHighlightAndSelection) {
    struct Case {
        bool selected;
        int type, kind;
        RasterOp rop;
        bool details;
    };
    // Inverting rows hide the details, but a copying pass can hide them too, as the selected row
    // with type 3 and kind 1 shows, so the flag can't be derived from the operation. With type 3
    // and kind 4, selection alone turns CopyPen into NotXorPen. Selected with kind 6 gives Nop, so
    // nothing is painted.
    for (const Case& k : {
             Case{false, 4, 6, RasterOp::CopyPen, true},
             Case{true, 4, 6, RasterOp::Nop, true},
             Case{false, 4, 1, RasterOp::CopyPen, true},
             Case{true, 3, 1, RasterOp::CopyPen, false},
             Case{false, 4, 3, RasterOp::NotXorPen, false},
             Case{true, 3, 4, RasterOp::NotXorPen, false},
             Case{true, 5, 4, RasterOp::NotXorPen, false},
             Case{false, 3, 4, RasterOp::CopyPen, true},
             Case{false, 4, 5, RasterOp::NotCopyPen, true},
             Case{false, 4, 4, RasterOp::CopyPen, true},
         }) {
        // The flag starts as the opposite of the expected result, so a call that forgets to write
        // it fails.
        bool details = !k.details;
        EXPECT_EQ(TPort::PictureRop(k.selected, k.type, k.kind, details), k.rop)
            << k.selected << " " << k.type << " " << k.kind;
        EXPECT_EQ(details, k.details) << k.selected << " " << k.type << " " << k.kind;
    }
}

TEST(PortPictures, AnInputPortLaysItsBoxesOutFromTheNameAndKeepsTheValueEdgeInPlace) {
    DigitalCircuit c;
    // The two widths lie on either side of the limit: up to 8 bits the value box is 2 * U wide,
    // above that one U more.
    for (int bits : {4, 9}) {
        const std::string name = bits == 4 ? "IN" : "WIDE";
        TInPort* port = ports::Input(c, name, Wires(c, name, bits));
        port->symbolLayout = 0;
        port->SetPosition(960, 480);
        port->GetPortModel()->setValue = 5;
        // Read before the first drawing, because drawing lays the boxes out afresh and may move
        // this edge.
        const int32_t oldValueRight = port->valueBox.right;
        RecordingDrawContext dc;
        port->Draw(&dc, &c.doc, 4, 1);
        // The name box is the measured name plus 2 * U, and the other boxes follow it to the
        // right, so a longer name pushes them all along.
        const int32_t b = 2 * U + NameWidth(c.doc, name);
        const int32_t wide = bits > 8 ? U : 0;
        EXPECT_EQ(port->nameBox, (CRect{0, 0, b, 2 * U})) << bits;
        EXPECT_EQ(port->valueBox, (CRect{b, 0, b + 2 * U + wide, 2 * U})) << bits;
        EXPECT_EQ(port->upBox, (CRect{b + 2 * U + wide, 0, b + 4 * U + wide, U})) << bits;
        EXPECT_EQ(port->downBox, (CRect{b + 2 * U + wide, U, b + 4 * U + wide, 2 * U})) << bits;
        EXPECT_EQ(port->m_oldRect, (CRect{0, 0, b + 4 * U + wide, 2 * U})) << bits;
        // The full rectangle reaches one U further right than the body in m_oldRect.
        EXPECT_EQ(port->m_rect, (CRect{0, 0, b + 5 * U + wide, 2 * U})) << bits;
        // The port moves against the growth of its boxes. If the value's right edge went from 300
        // to 350, x would drop from 960 to 910, and 910 + 350 is the same place on the sheet as
        // 960 + 300.
        EXPECT_EQ(port->GetPosition().x, 960 + oldValueRight - port->valueBox.right) << bits;
        // Drawn again, nothing moves.
        const CPoint at = port->GetPosition();
        // The layout already fits, so old and new edge agree and the shift is 0. Without that, a
        // port would creep at each repaint.
        port->Draw(&dc, &c.doc, 4, 1);
        EXPECT_EQ(port->GetPosition(), at);
        // The value, then the name; two arrows of eight points each.
        EXPECT_EQ(PictureTexts(dc).front(), "5");
        EXPECT_EQ(PictureTexts(dc)[1], name);
        const std::vector<DrawRecord> arrows = Of(dc, DrawOp::Polyline);
        ASSERT_EQ(arrows.size(), 4u);  // two drawings
        // Taken from the port's position after the move, so the arrows match only if the picture
        // shifts the port before it draws them.
        const CPoint up = port->AtPosition(port->upBox).TopLeft();
        EXPECT_EQ(arrows[0].points.size(), 8u);
        // The arrow starts at the middle of a box 2 * U wide, 16 below its top edge. The down
        // arrow mirrors this: 80 below the top of its box, 16 above the bottom.
        EXPECT_EQ(arrows[0].points.front(), (CPoint{up.x + U, up.y + U / 6}));
        const CPoint down = port->AtPosition(port->downBox).TopLeft();
        EXPECT_EQ(arrows[1].points.front(), (CPoint{down.x + U, down.y + 5 * U / 6}));
        EXPECT_EQ(arrows[0].state.rop, RasterOp::CopyPen);
        EXPECT_EQ(arrows[0].state.pen.color, RGB(0, 0, 0));
    }
}

TEST(PortPictures, ASelectedPortDrawsRedAndAnInvertingPassHidesTheDetails) {
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "P", Wires(c, "p", 2));
    port->symbolLayout = 0;
    port->GetPortModel()->setValue = 1;
    port->SetSelected(true);
    RecordingDrawContext red;
    // With type 4 this pass copies, so the selection has to show in the pen colour.
    port->Draw(&red, &c.doc, 4, 4);
    ASSERT_FALSE(Of(red, DrawOp::Rectangle).empty());
    EXPECT_EQ(Of(red, DrawOp::Rectangle).front().state.pen.color, RGB(255, 0, 0));
    // Selected in a highlight pass: inverting, no value, arrows or name.
    RecordingDrawContext inverting;
    port->Draw(&inverting, &c.doc, 3, 4);
    EXPECT_TRUE(PictureTexts(inverting).empty());
    EXPECT_TRUE(Of(inverting, DrawOp::Polyline).empty());
    // The picture leaves its decision in the port, where it can be read after the drawing.
    EXPECT_EQ(port->showDetails, 0);
    // The outline is still drawn in the inverting pass, so the selected port stays visible as a
    // frame.
    EXPECT_EQ(Of(inverting, DrawOp::Rectangle).front().state.rop, RasterOp::NotXorPen);
    // The selection pass of the view paints a selected part itself.
    RecordingDrawContext none;
    port->Draw(&none, &c.doc, 4, 6);
    EXPECT_TRUE(none.Drawn().empty());
}

TEST(PortPictures, AnAssertLowPortShowsTheComplementUnlessLevelLettersAreOn) {
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "N", Wires(c, "n", 4));
    port->symbolLayout = 0;
    port->assertLow = 1;
    port->GetPortModel()->setValue = 0;
    // The complement is taken within the four bits: 15 - 0 = 15.
    EXPECT_EQ(port->ValueText(0), "15");
    // With level letters on, the stored value is shown as it is, although the port is still
    // assert-low.
    c.doc.GetDigitalResults()->levelLetters = 1;
    EXPECT_EQ(port->ValueText(0), "0");
    // -1 is the unknown value and shows a query. The second argument is the strength, which can
    // override a known value: 1 gives Z and 0 a query, though the value is 7.
    EXPECT_EQ(port->ValueText(-1), "?");
    EXPECT_EQ(port->ValueText(7, 1), "Z");
    EXPECT_EQ(port->ValueText(7, 0), "?");
}

TEST(PortPictures, AnOutputPortReadsItsPinsShowsZOrQueryAndRecordsTheChange) {
    ScriptedUi ui;
    DigitalCircuit c;
    TOutPort* port = ports::Output(c, "OUT", Wires(c, "o", 4));
    port->symbolLayout = 0;
    // Linking gives the port its trace. It has to come before the first drawing, or the changes
    // read there would have nowhere to go.
    c.doc.LinkPartTraces();
    ASSERT_NE(port->trace, nullptr);
    struct Case {
        int64_t value;
        int strength;
        std::string text;
    };
    // Strengths 3 and 2 let the value through, 1 shows Z and 0 a query. An unknown level shows a
    // query even at full strength.
    for (const Case& k : {Case{5, 3, "5"}, Case{10, 2, "10"}, Case{5, 1, "Z"}, Case{5, 0, "?"},
                          Case{-1, 3, "?"}}) {
        // No simulation step runs in this test: the levels are put on the wires, and drawing alone
        // has to fetch them.
        SetLevels(c, "o", 4, k.value, k.strength);
        RecordingDrawContext dc;
        port->Draw(&dc, &c.doc, 4, 1);
        ASSERT_FALSE(PictureTexts(dc).empty());
        EXPECT_EQ(PictureTexts(dc).front(), k.text) << k.value << "," << k.strength;
        EXPECT_EQ(PictureTexts(dc).back(), "OUT");
    }
    // Each change read by the picture went into the trace.
    const auto changes = ports::Changes(port->trace);
    // The first two rows are the known values 5 and 10, and they must head the trace in that
    // order. What the later rows add is left open.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.front().second, 5);
    EXPECT_EQ(changes[1].second, 10);
}

TEST(PortPictures, AProbesValueBoxWidensWithItsBitsAndItsNameFollows) {
    DigitalCircuit c;
    struct Case {
        int bits;
        int32_t right;
    };
    // The rows sit on both sides of each step: 3 * U up to 12 bits, 4 * U up to 24, 5 * U up to
    // 44, and 6 * U from 45.
    for (const Case& k : {Case{1, 3 * U}, Case{12, 3 * U}, Case{13, 4 * U}, Case{24, 4 * U},
                          Case{25, 5 * U}, Case{44, 5 * U}, Case{45, 6 * U}}) {
        // All probes share one circuit, so name and wire prefix carry the bit count to keep them
        // apart.
        const std::string name = "Q" + std::to_string(k.bits);
        TProbe* probe = ports::Probe(c, name, Wires(c, name + "_", k.bits));
        // A probe starts with the fixed layout, so unlike the ports in the other tests it needs no
        // assignment first.
        EXPECT_EQ(probe->symbolLayout, 0);
        RecordingDrawContext dc;
        probe->Draw(&dc, &c.doc, 4, 1);
        EXPECT_EQ(probe->valueBox.right, k.right) << k.bits;
        // The name's width is rounded up to whole steps: 100 gives (100 + 95) / 96 = 2, so its box
        // is 192 wide.
        const int32_t units = (NameWidth(c.doc, name) + U - 1) / U;
        EXPECT_EQ(probe->nameBox.left, k.right) << k.bits;
        EXPECT_EQ(probe->nameBox.right, k.right + units * U) << k.bits;
        EXPECT_GE(probe->m_rect.right, probe->nameBox.right) << k.bits;
        // A lead G long from the value box to the left.
        bool lead = false;
        // The lead is found by its end points, since its place among the other lines is not fixed
        // here. It starts at the port's own x and runs one grid step to the left.
        for (const DrawRecord& r : Of(dc, DrawOp::LineTo))
            if (r.points.size() == 2 && r.points[0].x == probe->GetPosition().x &&
                r.points[1].x == probe->GetPosition().x - TPort::PictureGridStep())
                lead = true;
        EXPECT_TRUE(lead) << k.bits;
    }
}

TEST(PortPictures, ABidirectionalPortPointsItsArrowByDirection) {
    ScriptedUi ui;
    DigitalCircuit c;
    TBiDirect* port = ports::BiDirect(c, "B", Wires(c, "b", 3));
    port->symbolLayout = 0;
    port->isInput = 1;
    // As an input the port shows the value it drives, taken from its model. As an output, further
    // down, it shows what its wires carry, so the two values differ on purpose.
    port->GetPortModel()->setValue = 6;
    const int32_t g = TPort::PictureGridStep();
    RecordingDrawContext asInput;
    port->Draw(&asInput, &c.doc, 4, 1);
    const std::vector<DrawRecord> in = Of(asInput, DrawOp::Polyline);
    ASSERT_EQ(in.size(), 3u);  // up, down, direction
    // The same corner serves the output drawing below, so turning the direction must not move the
    // port.
    const CPoint box = port->AtPosition(port->directionBox).TopLeft();
    EXPECT_EQ(port->directionBox.left, port->upBox.right);
    EXPECT_EQ(port->directionBox.Width(), U);
    // The tip G/3 beyond the head's base at G/2: to the right as an input.
    EXPECT_EQ(in[2].points[3], (CPoint{box.x + g / 2 + g / 3, box.y + g}));
    EXPECT_EQ(PictureTexts(asInput).front(), "6");

    port->isInput = 0;
    SetLevels(c, "b", 3, 3, 3);
    RecordingDrawContext asOutput;
    port->Draw(&asOutput, &c.doc, 4, 1);
    const std::vector<DrawRecord> out = Of(asOutput, DrawOp::Polyline);
    ASSERT_EQ(out.size(), 3u) << "the up and down arrows whatever the direction";
    // The tip is mirrored within the box. With a step of 96 it lies at 48 + 32 = 80 as an input
    // and at 96 - 80 = 16 as an output.
    EXPECT_EQ(out[2].points[3], (CPoint{box.x + g - (g / 2 + g / 3), box.y + g}));
    EXPECT_EQ(PictureTexts(asOutput).front(), "3");
    // Same levels, weaker drive: the strength alone turns the shown 3 into Z.
    SetLevels(c, "b", 3, 3, 1);
    RecordingDrawContext floating;
    port->Draw(&floating, &c.doc, 4, 1);
    EXPECT_EQ(PictureTexts(floating).front(), "Z");
}

TEST(PortPictures, APortDrawnFromItsSymbolDrawsNoBuiltInPicture) {
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "S", Wires(c, "s", 1));
    // Both flags are needed for the symbol to take over; with useFullPicture at 0 the built-in
    // picture comes back.
    port->symbolLayout = 1;
    port->useFullPicture = 1;
    RecordingDrawContext dc;
    port->Draw(&dc, &c.doc, 4, 1);
    EXPECT_TRUE(PictureTexts(dc).empty());
    EXPECT_TRUE(Of(dc, DrawOp::Polyline).empty());
    // Without the full picture the symbol layout draws the built-in one.
    port->useFullPicture = 0;
    RecordingDrawContext compact;
    port->Draw(&compact, &c.doc, 4, 1);
    // The compact picture carries the name and no value text.
    EXPECT_EQ(PictureTexts(compact), (std::vector<std::string>{"S"}));
}

TEST(PortPictures, ABusPinShowsItsWidthAboveThePin) {
    DigitalCircuit c;
    for (bool output : {false, true}) {
        // The casts give both branches one type; pointers to two different derived classes don't
        // convert to each other in a conditional expression.
        TPort* port = output ? static_cast<TPort*>(ports::Output(c, "O", Wires(c, "o", 4)))
                             : static_cast<TPort*>(ports::Input(c, "I", Wires(c, "i", 4)));
        port->symbolLayout = 0;
        port->SetPosition(1000, 2000);
        ASSERT_NE(port->GetExtPins(), nullptr);
        auto* pin = new CExtPin;
        pin->width = 4;
        // The pin's position is relative to the port. With the port at (1000, 2000) the label
        // belongs at (1480, 2095), one above the pin, and at 1479 for an output port, whose label
        // sits one further left.
        pin->SetPosition(5 * U, U);
        port->GetExtPins()->Group(0).Add(pin);
        RecordingDrawContext dc;
        port->DrawBusWidth(&dc, 4, 1);
        const std::vector<DrawRecord> texts = Of(dc, DrawOp::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "4");
        EXPECT_EQ(texts[0].points[0], (CPoint{1000 + 5 * U - (output ? 1 : 0), 2000 + U - 1}));
        // A pin of width 1 is no bus, so nothing at all is drawn for it.
        pin->width = 1;
        RecordingDrawContext single;
        port->DrawBusWidth(&single, 4, 1);
        EXPECT_TRUE(single.Drawn().empty());
    }
}

TEST(PortPictures, EachKindResetsItsOwnFields) {
    DigitalCircuit c;
    TInPort* in = ports::Input(c, "I", Wires(c, "i", 1));
    TOutPort* out = ports::Output(c, "O", Wires(c, "o", 1));
    TBiDirect* bi = ports::BiDirect(c, "X", Wires(c, "x", 1));
    // The fields are first moved away from the values the bidirectional reset gives, so the checks
    // can tell a reset field from an untouched one.
    for (TPort* port : {static_cast<TPort*>(in), static_cast<TPort*>(out),
                        static_cast<TPort*>(bi)}) {
        port->assertLow = 1;
        port->numberFormat = 2;
        port->isInput = 0;
    }
    const CRect inValue = in->valueBox;
    // The same call does different things by kind: the input and output ports keep the fields
    // checked here, while the bidirectional port goes back to its default name, active-high,
    // input, decimal and an empty value box.
    in->ResetPortFields();
    out->ResetPortFields();
    bi->ResetPortFields();
    EXPECT_EQ(in->assertLow, 1);
    EXPECT_EQ(in->numberFormat, 2);
    EXPECT_EQ(in->valueBox, inValue);
    EXPECT_EQ(out->assertLow, 1);
    EXPECT_EQ(bi->GetInstanceName(), "Bi");
    EXPECT_EQ(bi->assertLow, 0);
    EXPECT_EQ(bi->isInput, 1);
    EXPECT_EQ(bi->numberFormat, 1);
    EXPECT_TRUE(bi->valueBox.IsRectEmpty());
}

TEST(PortPictures, TheBidirectionalDriveResetFollowsTheDirection) {
    DigitalCircuit c;
    TBiDirect* port = ports::BiDirect(c, "B", Wires(c, "b", 2));
    TPortModel* model = port->GetPortModel();
    model->setValue = 3;
    // A nonzero argument returns with the drive as it was, so the 3 set above must survive.
    port->ResetDriveForDirection(1);
    EXPECT_EQ(model->setValue, 3) << "a set flag keeps the drive";
    port->isInput = 1;
    // As an input the port drives a definite 0: value and pins go to level 0 at full strength 3.
    port->ResetDriveForDirection(0);
    EXPECT_EQ(model->setValue, 0);
    EXPECT_EQ(model->currentValue, 0);
    EXPECT_EQ(model->portStrength, 3);
    for (TModelPin* pin : model->AllPins()) {
        EXPECT_EQ(pin->driveLevel, 0);
        EXPECT_EQ(pin->driveStrength, 3);
    }
    port->isInput = 0;
    // Assert-low is set to show that it doesn't alter the result: an output still ends at -1, not
    // at some complement.
    port->assertLow = 1;
    // As an output the port lets go of its wires: the level becomes unknown and the strength 0, so
    // it doesn't compete with whatever drives them.
    port->ResetDriveForDirection(0);
    EXPECT_EQ(model->currentValue, -1);
    EXPECT_EQ(model->portStrength, 0);
    for (TModelPin* pin : model->AllPins()) {
        EXPECT_EQ(pin->driveLevel, -1);
        EXPECT_EQ(pin->newStrength, 0);
    }
}

// A document that differs from CCktDoc in one answer, that it is a subcircuit, which is what the
// port asks about when it draws.
class SubcircuitSheet : public CCktDoc {
public:
    bool IsSubcircuitDocument() const override { return true; }
};

TEST(PortPictures, InASubcircuitAnInputPortShowsItsWiresAndDrivesNone) {
    // Declared before the port, so it is destroyed after it and the port's document pointer stays
    // valid to the end.
    SubcircuitSheet sheet;
    auto* model = new TInPortModel;
    for (int i = 0; i < 3; ++i) model->AddModelPin("P:" + std::to_string(i), kDirectionInput);
    auto port = std::make_unique<TInPort>();
    // The links are made by hand because the helpers place parts on a DigitalCircuit. Part, model
    // and document must know one another before Draw, which goes from the port to its pins and its
    // sheet.
    port->SetBehavior(model);
    model->SetOwnerPart(port.get());
    port->SetDocumentPointer(&sheet);
    port->symbolLayout = 0;
    // Strength 3 is a visible starting point: the zeros checked after Draw can then come from the
    // drawing alone.
    for (TModelPin* pin : model->AllPins()) pin->driveStrength = 3;
    RecordingDrawContext dc;
    port->Draw(&dc, &sheet, 4, 1);
    for (TModelPin* pin : model->AllPins()) EXPECT_EQ(pin->driveStrength, 0);
}

TEST(PortPictures, AFixedLayoutPortIsHitAndFramedByItsBody) {
    DigitalCircuit c;
    TInPort* port = ports::Input(c, "H", Wires(c, "h", 1));
    port->symbolLayout = 0;
    port->SetPosition(100, 200);
    // The body is relative to the port, so the expected rectangle adds the position (100, 200) to
    // each edge. It is m_oldRect and not m_rect, which reaches further right once the port is laid
    // out.
    const CRect body = port->m_oldRect;
    EXPECT_EQ(port->GetFullRect(), (CRect{100 + body.left, 200 + body.top, 100 + body.right,
                                          200 + body.bottom}));
    // Hit testing and framing must agree, so both rectangles are the same for this layout.
    EXPECT_EQ(port->GetSymbolRect(), port->GetFullRect());
}

}  // namespace
