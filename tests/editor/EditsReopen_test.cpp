// Circuits edited as a user edits them and saved through the document's
// save: each opens again to the same parts, wires and nets. The roads of
// the circuits that once saved and then refused to open (ports joined to an
// analog net, whose wires the save splits with converters; a digital
// circuit switched to mixed mode and edited through the clipboard), and
// seeded runs of random editing commands on a small mixed circuit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "digitalmodels/starter_drawing_support.h"
#include "document/CircuitFile.h"
#include "document/circuitfile/circuit_shape.h"
#include "editor/CktView.h"
#include "editor/Clipboard.h"
#include "editor/editor_support.h"
#include "model/GeometryRoutines.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Timers.h"

namespace editsreopen_test {

constexpr int kCut = 57635;
constexpr int kPaste = 57637;
constexpr int kDelete = 40045;
constexpr int kRotate = 40029;
constexpr int32_t kGrid = 96;

class EditsReopen : public StarterDrawingTest {
protected:
    void TearDown() override {
        SchematicClipboard::Get().Clear();
        StarterDrawingTest::TearDown();
    }

    // The document on a view at a scale where the whole drawing is near.
    struct OnView {
        explicit OnView(CCktDoc& d) : doc(d), on(d) {
            on.view.OnCommand(40000);
            on.view.SetScale(1.0 / 16);
            on.view.ScrollToPosition(0, 0);
        }
        CPoint Device(CPoint logical) {
            RecordingDrawContext dc(CSize(on.window.client.cx, on.window.client.cy));
            on.view.OnPrepareDC(dc);
            return dc.LPtoDP(logical);
        }
        void Drag(CPoint from, CPoint to) {
            on.view.OnLButtonDown(0, Device(from));
            on.view.OnMouseMove(0, Device(to));
            on.view.OnLButtonUp(0, Device(to));
            on.view.EndEditUpdate(true);
        }
        void Select(CPart* part) {
            on.view.ClearSelection();
            on.view.SelectPartPinVertices(part);
        }
        void Command(int id) {
            on.view.OnCommand(id);
            on.view.EndEditUpdate(true);
        }
        void Paste(CPoint at) {
            on.view.OnCommand(kPaste);
            on.view.OnMouseMove(0, Device(at));
            on.view.OnLButtonDown(0, Device(at));
            on.view.OnLButtonUp(0, Device(at));
            on.view.EndEditUpdate(true);
        }
        // A wire from one point to another as one drawing step; a start
        // inside a segment splits it with a junction.
        void Wire(CPoint from, CPoint to) {
            doc.BeginUndoGroup("Draw");
            CRect r;
            SetNormalizedRect(from.x, from.y, to.x, to.y, r);
            r.InflateRect(4, 4);
            doc.CollectVerticesInRect(r);
            doc.CollectSegmentsInRect(r);
            on.view.AddWire(*on.view.GetDrawContext(), from.x, from.y, to.x, to.y, false);
            doc.DeleteWorkingSets();
            doc.wiringOutOfDate = true;
            on.view.EndEditUpdate(true);
        }
        CCktDoc& doc;
        ViewOn on;
    };

    // Saved through the document's save into a file, then opened from it
    // as File > Open does: both succeed and the shapes agree.
    void ExpectReopensEqual(CCktDoc& doc, const std::string& label) {
        SCOPED_TRACE(label);
        const std::string path = (dir / "saved.ckt").string();
        {
            // The bytes the save would write, and why they would not open.
            FileVersionScope versions(FileVersionRead, kFileVersionCurrent);
            Archive bytes;
            ASSERT_TRUE(doc.SerializeCircuit(bytes));
            std::string reason;
            ASSERT_TRUE(CircuitBytesReopen(bytes.Bytes(), &reason)) << reason;
        }
        ASSERT_TRUE(doc.OnSaveDocument(path)) << testing::PrintToString(ui.Texts());
        const circuitfile::Shape saved = circuitfile::ShapeOf(doc);
        CCktDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path)) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(circuitfile::ShapeOf(reopened), saved);
    }

    static CPart* Named(CCktDoc& doc, const std::string& name) {
        return dynamic_cast<CPart*>(doc.FindPartByName(name));
    }
    static CPoint PinAt(CPart* part, int pin) { return part->GetExtPin(pin)->GetPosition(); }
    static CPoint Middle(const CSegment& s) {
        const CPoint a = s.GetEndPosition(0), b = s.GetEndPosition(1);
        return {(a.x + b.x) / 2 / kGrid * kGrid, (a.y + b.y) / 2 / kGrid * kGrid};
    }

    ScopedManualTimers timers;
};

// The rc low-pass example with its source deleted, an input port and an
// output port placed, one wired into the middle of a wire and the other to
// a stub, and the output port dragged: the save splits both mixed wires
// with converters, whose pins the file must not name.
TEST_F(EditsReopen, PortsOnAnAnalogCircuitReopen) {
    CCktDoc doc;
    ASSERT_TRUE(
        circuitfile::Open(doc, Archive::ReadFile(Z9_SOURCE_DIR "/data/examples/rc-lowpass.ckt")));
    doc.SetCircuitMode(1);
    OnView v(doc);
    doc.UpdateWires(false, true, false);
    CPart* source = Named(doc, "V1");
    ASSERT_NE(source, nullptr);
    v.Select(source);
    v.Command(kDelete);
    ASSERT_EQ(Named(doc, "V1"), nullptr);

    CPart* in = Place(doc, "Input", "IN1", -20 * kGrid, 0);
    CPart* out = Place(doc, "Output_Port", "OUT1", 60 * kGrid, 0);
    ASSERT_TRUE(in && out);
    CSegment* through = nullptr;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s != nullptr && Middle(*s) != s->GetEndPosition(0) &&
            Middle(*s) != s->GetEndPosition(1))
            through = s;
    }
    ASSERT_NE(through, nullptr);
    const CPoint junction = Middle(*through);
    const CPoint inPin = PinAt(in, 0);
    v.Wire(inPin, {inPin.x, junction.y});
    v.Wire({inPin.x, junction.y}, junction);
    const CPoint outPin = PinAt(out, 0);
    v.Wire(outPin, {outPin.x - 4 * kGrid, outPin.y});
    const CPoint grip = out->GetPosition();
    v.Drag({grip.x + 16, grip.y + 16}, {grip.x + 16 + 2 * kGrid, grip.y + 16 + kGrid});

    ExpectReopensEqual(doc, "ports on the rc low-pass");
}

// A digital inverter between an input and an output port, switched to mixed
// mode, its inverter copied, cut and pasted back, and saved.
TEST_F(EditsReopen, ADigitalCircuitSwitchedToMixedModeAndPastedReopens) {
    CCktDoc doc;
    doc.SetCircuitMode(0);
    CPart* in = PlaceInRow(doc, "Input", "IN1");
    CPart* gate = PlaceInRow(doc, "74X04", "U1");
    CPart* out = PlaceInRow(doc, "Output_Port", "OUT1");
    ASSERT_TRUE(in && gate && out);
    Join(doc, in, FirstPin(in), gate, "In");
    Join(doc, gate, "Y", out, FirstPin(out));
    doc.wiringOutOfDate = true;
    OnView v(doc);
    ExpectReopensEqual(doc, "digital");

    doc.SetCircuitMode(1);
    doc.wiringOutOfDate = true;
    ExpectReopensEqual(doc, "mixed");

    v.Select(gate);
    v.on.view.CopyToClipboard();
    v.on.view.EndEditUpdate(false);
    v.Select(gate);
    v.Command(kCut);
    v.Paste(gate->GetPosition());
    ExpectReopensEqual(doc, "pasted");
}

// Seeded runs of the editing commands on a small mixed circuit: delete,
// cut, copy and paste, undo, redo, rotate, drag, wires between pins and
// from the middle of a wire. After each run the save succeeds and the
// circuit reopens to the same parts, wires and nets.
TEST_F(EditsReopen, RandomEditingRunsSaveCircuitsThatReopenEqual) {
    constexpr int kRuns = 24;
    constexpr int kSteps = 14;
    for (int run = 0; run < kRuns; ++run) {
        std::mt19937 random(static_cast<uint32_t>(1000 + run));
        const auto pick = [&](int n) {
            return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random));
        };
        CCktDoc doc;
        circuitfile::BuildSample(doc);
        doc.SetCircuitMode(1);
        CPart* in = Place(doc, "Input", "IN1", 0, 4800);
        CPart* out = Place(doc, "Output_Port", "OUT1", 4800, 960);
        ASSERT_TRUE(in && out);
        Join(doc, in, FirstPin(in), Named(doc, "R2"), Named(doc, "R2")->GetExtPin(0)->GetName());
        Join(doc, out, FirstPin(out), Named(doc, "C1"), Named(doc, "C1")->GetExtPin(1)->GetName());
        doc.wiringOutOfDate = true;
        doc.UpdateWires(false, true, false);
        OnView v(doc);
        std::string steps;
        for (int step = 0; step < kSteps; ++step) {
            std::vector<CPart*> parts = CircuitParts(doc);
            std::vector<CSegment*> segments;
            for (CElementInList* e : doc.GetSegments())
                if (e != nullptr) segments.push_back(static_cast<CSegment*>(e));
            const int op = pick(9);
            steps += std::to_string(op);
            if ((op <= 2 || op == 5 || op == 6 || op == 7) && parts.empty()) continue;
            CPart* part = parts.empty()
                              ? nullptr
                              : parts[static_cast<size_t>(pick(static_cast<int>(parts.size())))];
            const CPoint somewhere{kGrid * (pick(60) - 10), kGrid * (pick(60) - 10)};
            switch (op) {
                case 0:
                    v.Select(part);
                    v.Command(kDelete);
                    break;
                case 1:
                    v.Select(part);
                    v.Command(kCut);
                    break;
                case 2:
                    v.Select(part);
                    v.on.view.CopyToClipboard();
                    v.on.view.EndEditUpdate(false);
                    v.Paste(somewhere);
                    break;
                case 3:
                    v.on.view.UndoStep();
                    v.on.view.EndEditUpdate(true);
                    break;
                case 4:
                    v.on.view.RedoStep();
                    v.on.view.EndEditUpdate(true);
                    break;
                case 5:
                    v.Select(part);
                    v.Command(kRotate);
                    break;
                case 6: {
                    v.on.view.ClearSelection();
                    const CPoint grip = part->GetPosition();
                    v.Drag({grip.x + 16, grip.y + 16}, {grip.x + 16 + kGrid * (pick(7) - 3),
                                                        grip.y + 16 + kGrid * (pick(7) - 3)});
                    break;
                }
                case 7: {
                    CPart* other = parts[static_cast<size_t>(pick(static_cast<int>(parts.size())))];
                    if (part->GetExtPins()->Group(0).GetSize() == 0 ||
                        other->GetExtPins()->Group(0).GetSize() == 0)
                        break;
                    const CPoint a = PinAt(part, 0), b = PinAt(other, 0);
                    v.Wire(a, {a.x, b.y});
                    v.Wire({a.x, b.y}, b);
                    break;
                }
                default: {
                    if (segments.empty()) break;
                    const CSegment* s =
                        segments[static_cast<size_t>(pick(static_cast<int>(segments.size())))];
                    v.Wire(Middle(*s), somewhere);
                    break;
                }
            }
        }
        ExpectReopensEqual(doc, "run " + std::to_string(run) + " steps " + steps);
        SchematicClipboard::Get().Clear();
    }
}

}  // namespace editsreopen_test
