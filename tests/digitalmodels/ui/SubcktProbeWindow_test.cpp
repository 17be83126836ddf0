// The probing window of a subcircuit part: the part's own drawn circuit
// opened as a subcircuit document in a schematic window, its wires the
// running inner nets, looked at under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FormScreenshot.h"
#include "analysis/CircuitAsPart.h"
#include "behaviors/Devices_support.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/SubcktDoc.h"
#include "digital/DigitalTypes.h"
#include "digital/digital_support.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/ModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/ui/CktViewWidget.h"
#include "model/Wire.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

namespace {

class OpenFromFile : public SubcktOpenHooks {
public:
    OpenFromFile() : m_previous(Install(this)) {}
    ~OpenFromFile() override { Install(m_previous); }
    CSubcktDoc* OpenSubcktDocument(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        auto opened = std::make_unique<CSubcktDoc>();
        if (!circuitfile::Open(*opened, bytes)) return nullptr;
        doc = std::move(opened);
        return doc.get();
    }
    void CloseSubcktDocument(CSubcktDoc& d) override {
        if (&d == doc.get()) doc.reset();
    }
    std::unique_ptr<CSubcktDoc> doc;

private:
    SubcktOpenHooks* m_previous;
};

TEST(SubcktProbeWindow, TheInnerCircuitShowsItsRunningStates) {
    App();
    ScriptedUi ui;
    ScopedManualTimers timers;
    RegisterDigitalTypes();
    const std::string path =
        (std::filesystem::temp_directory_path() / "z9-probe-window.ckt").string();
    // A drawn circuit: port A through two inverters to Q.
    {
        DeviceCircuit inner;
        inner.doc.SetCircuitMode(0);
        circuitfile::Builder b(inner.doc);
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
            return inner.Place(name, model.release(), {in, out}, pins);
        };
        CPart* a = inner.Place<CMarkerBehavior>("A", kClassMarker, {"a"});
        BehaviorOf<CMarkerBehavior>(a).m_subcktPort = 1;
        CPart* u1 = inverter("U1", "a", "m");
        CPart* u2 = inverter("U2", "m", "q");
        CPart* q = inner.Place<CMarkerBehavior>("Q", kClassMarker, {"q"});
        BehaviorOf<CMarkerBehavior>(q).m_subcktPort = 1;
        b.Join(a, 0, u1, 0);
        b.Join(u1, 1, u2, 0);
        b.Join(u2, 1, q, 0);
        inner.doc.wiringOutOfDate = true;
        ASSERT_TRUE(inner.doc.UpdateWires(false, false, false));
        const std::vector<uint8_t> bytes = circuitfile::Save(inner.doc);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        inner.doc.SetPathName(path, false);
        ScopedDialogHandler<CPartNameDlgData> name([](CPartNameDlgData& d) {
            d.name = "buf2";
            return DialogResult::Ok;
        });
        CPart* made = CreatePartFromFile(inner.doc);
        ASSERT_NE(dynamic_cast<TSubCkt*>(made), nullptr);
        // Placed in a circuit of its own.
        DeviceCircuit top;
        top.doc.SetCircuitMode(0);
        made->SetDocument(&top.doc);
        made->AddToList(top.doc.GetParts());
        made->AddRef();
        made->AssignInstanceName("X1", false);
        made->SetPosition(4000, 4000);
        made->CreatePinVertices(&top.doc);
        made->GetIntPin(0)->nodeName = "in";
        made->GetIntPin(0)->userNamed = 1;
        auto* source = TestSource::Make().release();
        top.Place("S1", source, {"in"}, {"port"});
        top.doc.wiringOutOfDate = true;
        ASSERT_TRUE(top.doc.UpdateWires(false, false, false));
        top.doc.initialConditionMode = 0;
        top.doc.ResetDigitalSim(0);
        source->Set(top.doc, 1);
        top.doc.StepDigitalSim();

        OpenFromFile opener;
        auto* part = static_cast<TSubCkt*>(made);
        part->OpenForProbing();
        ASSERT_NE(opener.doc, nullptr);
        EXPECT_EQ(part->probing, 1);
        CSubcktDoc& doc = *opener.doc;
        doc.m_zoomFactor = 0.25;
        CktViewWidget widget;
        widget.resize(900, 500);
        widget.View().AttachDocument(&doc);
        widget.show();
        widget.View().OnInitialUpdate();
        QApplication::processEvents();
        widget.viewport()->update();
        Screenshot(widget, "subcircuit-probing");
        widget.View().AttachDocument(nullptr);
        opener.doc.reset();
        EXPECT_EQ(part->probing, 0);
    }
    std::filesystem::remove(path);
}

}  // namespace
