// The probing window of a digital subcircuit part: the subcircuit's own
// circuit file opened as a subcircuit document shows, on the schematic
// window, the inner circuit the outer run drives. The window's wires take
// the colours of the running levels. With Z9_SCREENSHOT_DIR set the
// window is also saved for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "analysis/CircuitAsPart.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/SubcktDoc.h"
#include "digital/DigitalTypes.h"
#include "digital/digital_support.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/ui/CktViewWidget.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Vertex.h"
#include "model/segment_support.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

namespace fs = std::filesystem;

// The circuit made into a part, as a user draws it: port A through two
// inverters to port Q and through a third to port NQ, each connection a
// wire drawn between the pins.
void DrawBuffer(DeviceCircuit& c) {
    RegisterDigitalTypes();
    c.doc.SetCircuitMode(0);
    c.doc.m_showGrid = 0;
    const auto inverter = [&](const std::string& name, const std::string& in,
                              const std::string& out) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(61);
        model->BuildPinsFromTypeTable();
        std::vector<std::string> pins;
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            TModelPin* pin = model->GetModelPin(k);
            pin->SetKind(pin->m_name == "Y" ? kDirectionOutput : kDirectionInput);
            if (pin->IsOutput()) {
                pin->SetTypicalDelays("10n", "10n");
                pin->isInverted = 1;
            }
            pins.push_back(pin->m_name);
        }
        return c.Place(name, model.release(), {in, out}, pins);
    };
    const auto port = [&](const std::string& name, const std::string& node) {
        CPart* part = c.Place<CMarkerBehavior>(name, kClassMarker, {node});
        BehaviorOf<CMarkerBehavior>(part).m_subcktPort = 1;
        return part;
    };
    CPart* a = port("A", "a");
    CPart* u1 = inverter("U1", "a", "m");
    CPart* u2 = inverter("U2", "m", "q");
    CPart* u3 = inverter("U3", "a", "nq");
    CPart* q = port("Q", "q");
    CPart* nq = port("NQ", "nq");
    // Laid out left to right, the third inverter below the other two.
    const std::vector<std::pair<CPart*, CPoint>> at = {{a, {0, 600}},     {u1, {1200, 600}},
                                                       {u2, {2400, 600}}, {u3, {2400, 1800}},
                                                       {q, {3600, 600}},  {nq, {3600, 1800}}};
    for (const auto& [part, point] : at) {
        for (int k = 0; k < part->GetExtPins()->Group(0).GetSize(); ++k)
            part->GetExtPin(k)->DetachFromVertex(false);
        part->SetPosition(point.x, point.y);
        part->CreatePinVertices(&c.doc);
    }
    // A wire from one pin to another: across, then down or up, then across.
    const auto wire = [&](CPart* from, int fromPin, CPart* to, int toPin) {
        CVertex* start = from->GetExtPin(fromPin)->GetVertex();
        CVertex* end = to->GetExtPin(toPin)->GetVertex();
        const int32_t middle = (start->x + end->x) / 2 + 48;
        CVertex* bendA = nullptr;
        CVertex* bendB = nullptr;
        c.doc.AddVertexAt(middle, start->y, bendA, false, -1);
        c.doc.AddVertexAt(middle, end->y, bendB, false, -1);
        AddSegmentBetween(c.doc, start, bendA);
        if (bendA != bendB) AddSegmentBetween(c.doc, bendA, bendB);
        AddSegmentBetween(c.doc, bendB, end);
    };
    wire(a, 0, u1, 0);
    wire(u1, 1, u2, 0);
    wire(u2, 1, q, 0);
    wire(a, 0, u3, 0);
    wire(u3, 1, nq, 0);
    c.doc.wiringOutOfDate = true;
}

// Opens a circuit file as a subcircuit document, as the application's
// subcircuit template does; closing deletes it.
class FileProbing : public SubcktOpenHooks {
public:
    FileProbing() : m_previous(Install(this)) {}
    ~FileProbing() override {
        docs.clear();
        Install(m_previous);
    }
    CSubcktDoc* OpenSubcktDocument(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        auto doc = std::make_unique<CSubcktDoc>();
        if (bytes.empty() || !circuitfile::Open(*doc, bytes)) return nullptr;
        doc->SetPathName(path, false);
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    void CloseSubcktDocument(CSubcktDoc& doc) override {
        std::erase_if(docs, [&](const std::unique_ptr<CSubcktDoc>& d) { return d.get() == &doc; });
    }
    std::vector<std::unique_ptr<CSubcktDoc>> docs;

private:
    SubcktOpenHooks* m_previous;
};

class SubcktProbeWindow : public ::testing::Test {
protected:
    SubcktProbeWindow() {
        // Kept to the end of the program, as the other form tests keep it.
        App();
        dir = fs::temp_directory_path() / ("z9-probe-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~SubcktProbeWindow() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    ScopedManualTimers timers;
    ScriptedUi ui;
    fs::path dir;
    DeviceCircuit top;
    TSubCkt* part = nullptr;
};

// The colour of the window's pixel at a document point.
QColor PixelAt(const QImage& image, const RecordingDrawContext& mapping, CPoint at) {
    const CRect r = mapping.LPtoDP(CRect(at.x, at.y, at.x, at.y));
    return image.pixelColor(std::clamp(r.left, 0, image.width() - 1),
                            std::clamp(r.top, 0, image.height() - 1));
}

TEST_F(SubcktProbeWindow, TheWindowShowsTheRunningInnerCircuit) {
    FileProbing probing;
    const std::string path = (dir / "buffer.ckt").string();
    {
        DeviceCircuit inner;
        DrawBuffer(inner);
        ASSERT_TRUE(inner.doc.UpdateWires(false, false, false));
        const std::vector<uint8_t> bytes = circuitfile::Save(inner.doc);
        ASSERT_FALSE(bytes.empty());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        inner.doc.SetPathName(path, false);
        ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
            d.name = "buf";
            return DialogResult::Ok;
        });
        // The part outlives the inner circuit: the top circuit takes it.
        CPart* made = CreatePartFromFile(inner.doc);
        ASSERT_NE(dynamic_cast<TSubCkt*>(made), nullptr);
        top.doc.SetCircuitMode(0);
        made->SetDocument(&top.doc);
        made->AddToList(top.doc.GetParts());
        made->AddRef();
        made->AssignInstanceName("X1", false);
        made->SetPosition(2000, 4000);
        made->CreatePinVertices(&top.doc);
        for (size_t k = 0; k < 3; ++k) {
            CIntPin* pin = made->GetIntPin(static_cast<int>(k));
            ASSERT_NE(pin, nullptr);
            pin->nodeName = std::vector<std::string>{"in", "q", "nq"}[k];
            pin->userNamed = 1;
        }
        part = static_cast<TSubCkt*>(made);
    }
    auto* source = TestSource::Make().release();
    top.Place("S1", source, {"in"}, {"port"});
    top.doc.wiringOutOfDate = true;
    top.doc.initialConditionMode = 0;
    top.doc.alertViolations = 0;
    ASSERT_TRUE(top.doc.UpdateWires(false, false, false));
    top.doc.ResetDigitalSim(0);
    top.doc.stepInterval.SetInteger(1000);
    source->Set(top.doc, 1);
    top.doc.StepDigitalSim();

    part->OpenForProbing();
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{});
    ASSERT_EQ(probing.docs.size(), 1u);
    CSubcktDoc& doc = *probing.docs[0];
    doc.m_showGrid = 0;
    doc.m_zoomFactor = 0.15;

    CktViewWidget widget;
    widget.resize(1000, 600);
    widget.setWindowTitle("buffer.ckt (probing X1)");
    widget.View().AttachDocument(&doc);
    widget.show();
    widget.View().OnInitialUpdate();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage& high = widget.Picture();
    ASSERT_FALSE(high.isNull());
    RecordingDrawContext mapping(CSize(widget.GetClientSize().cx, widget.GetClientSize().cy));
    widget.View().OnPrepareDC(mapping);
    // The input's wire and the node between the inverters, in the middle
    // of their vertical runs, show opposite levels: their colours differ,
    // and swap when the outer input changes.
    const CPoint input = {(0 + 1200) / 2 + 48, 600};
    const CPoint middle = {(1200 + 2400) / 2 + 48, 600};
    const QColor inputHigh = PixelAt(high, mapping, input);
    const QColor middleLow = PixelAt(high, mapping, middle);
    Screenshot(widget, "subckt_probe_window_input_high");

    source->Set(top.doc, 0);
    top.doc.StepDigitalSim();
    widget.View().InvalidateAll();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage& low = widget.Picture();
    EXPECT_NE(inputHigh, middleLow);
    EXPECT_EQ(PixelAt(low, mapping, input), middleLow);
    EXPECT_EQ(PixelAt(low, mapping, middle), inputHigh);
    Screenshot(widget, "subckt_probe_window_input_low");
    widget.View().AttachDocument(nullptr);
}

}  // namespace
