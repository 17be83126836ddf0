// A drawn digital circuit made into a part: "Create Part From Circuit..."
// stores its subcircuit model and part in the parts database, the part is
// placed twice from there in another circuit and runs there as the circuit
// it was made from; the top circuit saved at each file version opens and
// runs the same. "Create Part From File" hands back the same kind of part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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
#include "document/CircuitCommands.h"
#include "document/CktDocHooks.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/SchematicSettings.h"
#include "editor/editor_support.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/PartDialogs.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDb_support.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Timers.h"

namespace {

// The circuit made into a part: port A through two inverters to port Q,
// and A through a third to port NQ.
void DrawBuffer(DeviceCircuit& c) {
    // The types are registered before any model is created by class. The ports go in as A, Q, NQ,
    // and the part's pins are expected in that same order, so the node lists given to PlaceOn
    // depend on it.
    RegisterDigitalTypes();
    c.doc.SetCircuitMode(0);
    const auto inverter = [&](const std::string& name, const std::string& in,
                              const std::string& out) {
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(61);
        model->BuildPinsFromTypeTable();
        std::vector<std::string> pins;
        // Pin names are gathered in the model's own order and paired by index with the nodes {in,
        // out}, so this relies on the input pin coming before Y. Y is the only pin made an output,
        // and its inverted flag is what turns the gate into an inverter.
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            // As the database's pin rows give them.
            TModelPin* pin = model->GetModelPin(k);
            pin->SetKind(pin->m_name == "Y" ? kDirectionOutput : kDirectionInput);
            if (pin->IsOutput()) {
                pin->SetTypicalDelays("10n", "10n");
                pin->isInverted = 1;
            }
            pins.push_back(pin->m_name);
        }
        // Place takes over the model, so the unique_ptr lets go of it here.
        c.Place(name, model.release(), {in, out}, pins);
    };
    const auto port = [&](const std::string& name, const std::string& node) {
        CPart* part = c.Place<CMarkerBehavior>(name, kClassMarker, {node});
        // This flag makes the marker count as a port of the subcircuit and not just a name on a
        // node.
        BehaviorOf<CMarkerBehavior>(part).m_subcktPort = 1;
    };
    port("A", "a");
    // Two inversions make Q equal to A, and the single one makes NQ its opposite: with A at 1, m
    // is 0, q is 1 and nq is 0.
    inverter("U1", "a", "m");
    inverter("U2", "m", "q");
    inverter("U3", "a", "nq");
    port("Q", "q");
    port("NQ", "nq");
    c.doc.wiringOutOfDate = true;
}

// The answer to the name dialog is in force while the returned object lives, so callers must keep
// it in a variable until the part has been created. The name is captured by value because the
// handler outlasts this call.
ScopedDialogHandler<CPartNameDlgData> TypeName(const std::string& name) {
    return ScopedDialogHandler<CPartNameDlgData>([name](CPartNameDlgData& d) {
        d.name = name;
        return DialogResult::Ok;
    });
}

// Puts a part made elsewhere into the circuit, its pins on the nodes given
// in symbol pin order.
void PlaceOn(CCktDoc& doc, CPart* part, const std::string& name, int32_t x,
             const std::vector<std::string>& nodes) {
    // The part joins the document before its pin vertices are made, as they are created for that
    // document. If fewer nodes than pins are given, the remaining pins are left as they are. A
    // failed check ends only this helper, and the caller carries on.
    part->SetDocument(&doc);
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    part->SetPosition(x, 4000);
    part->CreatePinVertices(&doc);
    for (size_t k = 0; k < nodes.size(); ++k) {
        CIntPin* pin = part->GetIntPin(static_cast<int>(k));
        ASSERT_NE(pin, nullptr);
        pin->nodeName = nodes[k];
        pin->userNamed = 1;
    }
}

// The level is read on the outer wire attached to the model's pin. A missing pin or wire gives -9,
// which matches neither 0 nor 1, so it shows up as a failed comparison and not as a crash.
int LevelOf(TSubCkt& part, const std::string& pin) {
    TModelPin* model = part.GetSubcktModel()->FindModelPin(pin);
    CWire* wire = model != nullptr ? model->GetFirstWire() : nullptr;
    return wire != nullptr ? wire->level : -9;
}

// Each subcircuit part's (Q, NQ) after each level driven on its input.
std::vector<std::vector<int>> RunBoth(CCktDoc& doc, const std::vector<TestSource*>& sources,
                                      const std::vector<TSubCkt*>& parts) {
    // Every call resets the simulation first, so the same circuit can be run again after a save
    // and must give the same rows. Exactly two sources are driven, whatever the number of parts.
    doc.initialConditionMode = 0;
    doc.alertViolations = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(1000);
    std::vector<std::vector<int>> seen;
    for (int level : {0, 1, 0}) {
        // The second part always sees the other level.
        sources[0]->Set(doc, level);
        sources[1]->Set(doc, 1 - level);
        doc.StepDigitalSim();
        std::vector<int> row;
        // A row holds Q and NQ of the first part, then Q and NQ of the second.
        for (TSubCkt* part : parts) {
            row.push_back(LevelOf(*part, "Q"));
            row.push_back(LevelOf(*part, "NQ"));
        }
        seen.push_back(row);
    }
    return seen;
}

// In the first row the inputs are 0 and 1: the first part gives Q 0 and NQ 1, the second Q 1 and
// NQ 0. Opposite inputs would reveal two parts that shared their inner state.
const std::vector<std::vector<int>> kExpected = {{0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}};

// The base fixture supplies the parts database, the scratch directory and the recorded message
// texts that the tests use.
class SubcktCircuitRoad : public StoreRoadTest {};

TEST_F(SubcktCircuitRoad, ACircuitStoredAsAPartIsPlacedTwiceRunsAndReopens) {
    // The circuit, saved so the part knows its file.
    DeviceCircuit inner;
    DrawBuffer(inner);
    const std::string path = (dir / "buffer.ckt").string();
    {
        const std::vector<uint8_t> bytes = circuitfile::Save(inner.doc);
        ASSERT_FALSE(bytes.empty());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement. The path is set afterwards, and the stored model is later expected to carry
        // it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        inner.doc.SetPathName(path, false);
    }
    {
        // The stand-in hooks but for the database: this test's.
        struct Db : CircuitPartHooks {
            // The constructor puts these hooks in place and remembers the ones before; the
            // destructor puts those back. The enclosing block thus limits this database to the one
            // call that creates the part.
            explicit Db(PartsDatabase& p) : parts(p), previous(Install(this)) {}
            ~Db() override { Install(previous); }
            PartsDatabase* Database() override { return &parts; }
            PartsDatabase& parts;
            CircuitPartHooks* previous;
        } db(parts);
        // The space in the typed name becomes an underscore, and the message, the database entry
        // and the subcircuit text all use "my_buffer".
        auto name = TypeName("my buffer");
        CreatePartFromCircuit(inner.doc);
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Successfully Created Part my_buffer"});

    // What the database holds: the model with its text, pins and path.
    TSubcktModel stored;
    // The model is read back into a fresh object, so these checks see what the database holds and
    // not what is left in memory.
    ASSERT_TRUE(stored.RestoreDBByName(parts, "my_buffer"));
    EXPECT_EQ(stored.filePath, path);
    EXPECT_NE(stored.subcktText.find("(subckt my_buffer"), std::string::npos) << stored.subcktText;
    ASSERT_EQ(stored.GetModelPinCount(), 3);
    EXPECT_EQ(stored.GetModelPin(0)->m_name, "A");
    EXPECT_EQ(stored.GetModelPin(1)->m_name, "Q");
    EXPECT_EQ(stored.GetModelPin(2)->m_name, "NQ");

    // Placed twice from the database, each driven by a source of its own.
    DeviceCircuit top;
    top.doc.SetCircuitMode(0);
    std::vector<TSubCkt*> placed;
    for (int i = 0; i < 2; ++i) {
        CPartTemplate* partTemplate = RestorePartTemplateByName(parts, "my_buffer");
        ASSERT_NE(partTemplate, nullptr);
        CPart* part = partTemplate->CreatePart(&top.doc);
        // The restored template is released once the part exists; the part has to stand without it
        // from here on.
        partTemplate->Release();
        auto* subckt = dynamic_cast<TSubCkt*>(part);
        ASSERT_NE(subckt, nullptr);
        const std::string n = std::to_string(i);
        // The two parts sit at x 2000 and 4000 on nodes of their own, such as in0, q0 and nq0 for
        // X0. The nodes follow the pin order A, Q, NQ.
        PlaceOn(top.doc, subckt, "X" + n, 2000 * (i + 1), {"in" + n, "q" + n, "nq" + n});
        placed.push_back(subckt);
    }
    std::vector<TestSource*> sources;
    circuitfile::Builder wiring(top.doc);
    for (int i = 0; i < 2; ++i) {
        // The circuit takes over the source, while the plain pointer is kept to drive it during
        // the runs.
        auto* source = TestSource::Make().release();
        CPart* holder =
            top.Place("S" + std::to_string(i), source, {"in" + std::to_string(i)}, {"port"});
        // Drawn, so files of every version keep the connection.
        wiring.Join(holder, 0, placed[static_cast<size_t>(i)], 0);
        sources.push_back(source);
    }
    top.doc.wiringOutOfDate = true;
    ASSERT_TRUE(top.doc.UpdateWires(false, false, false));
    EXPECT_EQ(RunBoth(top.doc, sources, placed), kExpected);

    // Saved and opened again at the versions with and without inner lists.
    for (uint16_t version : {102, 104, 128, 156}) {
        const std::vector<uint8_t> bytes = circuitfile::Save(top.doc, version);
        ASSERT_FALSE(bytes.empty()) << version;
        // The circuit saved runs on as before.
        if (top.doc.wiringOutOfDate) ASSERT_TRUE(top.doc.UpdateWires(false, false, false));
        EXPECT_EQ(RunBoth(top.doc, sources, placed), kExpected) << version;
        CCktDoc copy;
        {
            // The version scope surrounds only the reading, so the rebuild and the run that follow
            // do not depend on it.
            FileVersionScope reading(version, version);
            ASSERT_TRUE(circuitfile::Open(copy, bytes))
                << version << " " << ::testing::PrintToString(ui.Texts());
        }
        // The parts are found again by instance name, so their order in the reopened list does not
        // matter. An entry that stays null means that a part was lost or came back as another
        // type.
        std::vector<TSubCkt*> parts(2, nullptr);
        std::vector<TestSource*> drivers(2, nullptr);
        for (CElementInList* e : copy.GetParts()) {
            auto* p = dynamic_cast<CPart*>(e);
            if (p == nullptr) continue;
            for (int i = 0; i < 2; ++i) {
                const std::string n = std::to_string(i);
                if (p->GetInstanceName() == "X" + n) parts[i] = dynamic_cast<TSubCkt*>(p);
                // A subcircuit is itself the part, whereas a source is the behavior held by a
                // plain part, hence the extra step here.
                if (p->GetInstanceName() == "S" + n)
                    drivers[i] = dynamic_cast<TestSource*>(p->GetBehavior());
            }
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(parts[i], nullptr) << version;
            ASSERT_NE(drivers[i], nullptr) << version;
        }
        // The nets are built anew from what the file holds, so the run tests the connections that
        // were saved.
        copy.wiringOutOfDate = true;
        ASSERT_TRUE(copy.UpdateWires(false, false, false)) << version;
        EXPECT_EQ(RunBoth(copy, drivers, parts), kExpected) << version;
    }
}

TEST_F(SubcktCircuitRoad, CreatePartFromFileGivesASubcircuitPartWithTheCircuitsPorts) {
    DeviceCircuit inner;
    DrawBuffer(inner);
    inner.doc.SetPathName((dir / "buffer.ckt").string(), false);
    auto name = TypeName("buf");
    CPart* part = CreatePartFromFile(inner.doc);
    ASSERT_NE(part, nullptr);
    // This part is not placed in a document, so the test holds a reference of its own and gives it
    // back at the end.
    part->AddRef();
    auto* subckt = dynamic_cast<TSubCkt*>(part);
    ASSERT_NE(subckt, nullptr);
    EXPECT_EQ(part->m_namePrefix, "U");
    TSubcktModel* model = subckt->GetSubcktModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelName(), "buf");
    EXPECT_EQ(model->filePath, (dir / "buffer.ckt").string());
    EXPECT_EQ(model->m_modelClass, 14);
    EXPECT_EQ(model->m_group, 7);
    EXPECT_EQ(model->m_categoryName, "Digital");
    EXPECT_EQ(model->m_manufacturerName, "Generic");
    // The model already has its three pins although its text has not been parsed yet.
    EXPECT_FALSE(model->parsed);
    ASSERT_EQ(model->GetModelPinCount(), 3);
    // Pin positions count up from 0 in port order: A at 0, Q at 1 and NQ at 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model->GetModelPin(i)->m_position, i);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    part->Release();
}

// Opens a circuit file as a subcircuit document, as the application's
// subcircuit template does; closing deletes it.
class FileProbing : public SubcktOpenHooks {
public:
    // The object takes over the opening and closing of subcircuit documents for as long as it
    // lives, and its destructor restores the earlier hooks.
    FileProbing() : m_previous(Install(this)) {}
    ~FileProbing() override {
        // The documents are destroyed while these hooks are still installed, so whatever a closing
        // document asks of them still reaches this object.
        docs.clear();
        Install(m_previous);
    }
    CSubcktDoc* OpenSubcktDocument(const std::string& path) override {
        // Each attempt is counted, even one that then fails, so an unchanged count proves that no
        // open was asked for.
        ++opened;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        auto doc = std::make_unique<CSubcktDoc>();
        // A file that is missing or empty yields no bytes and is treated like one that can't be
        // read: the caller gets null and nothing is kept.
        if (bytes.empty() || !circuitfile::Open(*doc, bytes)) return nullptr;
        doc->SetPathName(path, false);
        // The list owns the document and the caller gets a plain pointer. That pointer stays good
        // when the list grows, as only the unique_ptrs move, and ends when the document is closed
        // or the list is cleared.
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    void CloseSubcktDocument(CSubcktDoc& doc) override {
        ++closed;
        // The document is destroyed here, so the caller's reference must not be used after this
        // call.
        std::erase_if(docs, [&](const std::unique_ptr<CSubcktDoc>& d) { return d.get() == &doc; });
    }
    std::vector<std::unique_ptr<CSubcktDoc>> docs;
    int opened = 0;
    int closed = 0;

private:
    SubcktOpenHooks* m_previous;
};

void SaveTo(CCktDoc& doc, const std::string& path) {
    // The nets are rebuilt before saving so that the file matches the drawing. A failed check
    // leaves only this helper, without the file being written.
    doc.wiringOutOfDate = true;
    ASSERT_TRUE(doc.UpdateWires(false, false, false));
    const std::vector<uint8_t> bytes = circuitfile::Save(doc);
    ASSERT_FALSE(bytes.empty());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    doc.SetPathName(path, false);
}

// The wire the probing document shows where its file has the wire of
// that name.
CWire* Shown(CSubcktDoc& doc, const std::string& name) {
    // The position in the file's wire list is also the index for asking after the running wire.
    // Empty entries are skipped, and case is ignored, so "A" finds the node drawn as "a". The
    // result is null when no name fits.
    for (size_t i = 0; i < doc.m_fileWires.size(); ++i) {
        CWire* own = doc.m_fileWires[i];
        if (own != nullptr && EqualsNoCase(own->name, name))
            return doc.ProbedInnerWire(static_cast<int>(i));
    }
    return nullptr;
}

// A part made from the buffer's file, placed in a circuit with a source on
// its input.
struct ProbedCircuit {
    // The inner circuit lives only during this constructor, so the placed part must rely on its
    // own model and on the file at the path. Tests still have to update the wires, reset the
    // simulation and set the step interval before the first Drive.
    explicit ProbedCircuit(const std::string& path) {
        DeviceCircuit inner;
        DrawBuffer(inner);
        SaveTo(inner.doc, path);
        auto name = TypeName("buf");
        CPart* made = CreatePartFromFile(inner.doc);
        // The pointer is null if no subcircuit part was made. A constructor can't use the ASSERT
        // macros, so each test checks the part before using it.
        part = dynamic_cast<TSubCkt*>(made);
        top.doc.SetCircuitMode(0);
        if (part != nullptr) PlaceOn(top.doc, part, "X1", 2000, {"in", "q", "nq"});
        source = TestSource::Make().release();
        top.Place("S1", source, {"in"}, {"port"});
        top.doc.wiringOutOfDate = true;
        top.doc.initialConditionMode = 0;
        top.doc.alertViolations = 0;
    }
    // One step follows each change, so the wires can be read as soon as this returns.
    void Drive(int level) {
        source->Set(top.doc, level);
        top.doc.StepDigitalSim();
    }
    DeviceCircuit top;
    TSubCkt* part = nullptr;
    TestSource* source = nullptr;
};

TEST_F(SubcktCircuitRoad, ProbingShowsTheRunningInnerCircuitUntilItCloses) {
    FileProbing probing;
    const std::string path = (dir / "buffer.ckt").string();
    ProbedCircuit c(path);
    ASSERT_NE(c.part, nullptr);
    ASSERT_TRUE(c.top.doc.UpdateWires(false, false, false));
    c.top.doc.ResetDigitalSim(0);
    c.top.doc.stepInterval.SetInteger(1000);
    // The input is driven before the document opens, so the levels seen in it must come from the
    // running simulation and not from the file.
    c.Drive(1);

    c.part->OpenForProbing();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    ASSERT_EQ(probing.docs.size(), 1u);
    CSubcktDoc& doc = *probing.docs[0];
    EXPECT_EQ(c.part->probing, 1);
    EXPECT_EQ(c.part->probingDocument, &doc);
    EXPECT_TRUE(CktDocHooks::Get().IsOpenForProbing(*c.part));
    // The inner node between the two inverters, and the input: the outer
    // circuit's own wire.
    CWire* m = Shown(doc, "m");
    ASSERT_NE(m, nullptr);
    // With the input at 1, the first inverter puts 0 on the node between the two.
    EXPECT_EQ(m->level, 0);
    CWire* in = Shown(doc, "A");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in, c.source->GetModelPin(0)->GetFirstWire());
    EXPECT_EQ(in->level, 1);
    // The document's parts run on the subcircuit's own inner models.
    for (CElementInList* e : doc.GetParts()) {
        auto* p = dynamic_cast<CPart*>(e);
        if (p != nullptr && p->GetInstanceName() == "U1") {
            // U1 was the first inverter drawn, which makes it instance 0 of the subcircuit's
            // model.
            EXPECT_EQ(p->GetBehavior(), c.part->GetSubcktModel()->GetInstance(0));
        }
    }
    // The open document follows the outer simulation without being opened again: the input at 0
    // turns m to 1.
    c.Drive(0);
    EXPECT_EQ(Shown(doc, "m")->level, 1);
    EXPECT_EQ(Shown(doc, "A")->level, 0);

    // Twice: refused. Save As of the outer circuit: refused.
    ui.Clear();
    c.part->OpenForProbing();
    OnFileSaveAs(c.top.doc);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"The subcircuit is already open for probing",
                                                    "Can't save while subcircuit is open for "
                                                    "probing."}));
    // The second request was turned away before any file was opened, so the count is still one.
    EXPECT_EQ(probing.opened, 1);

    // The outer circuit's nets made again: the document shows the new ones.
    c.top.doc.wiringOutOfDate = true;
    ASSERT_TRUE(c.top.doc.UpdateWires(false, false, false));
    // The wires are looked up again because the rebuild replaced the outer nets; the pointers
    // taken earlier must not be used past this point.
    EXPECT_EQ(Shown(doc, "A"), c.source->GetModelPin(0)->GetFirstWire());
    c.top.doc.ResetDigitalSim(0);
    c.Drive(1);
    EXPECT_EQ(Shown(doc, "m")->level, 0);

    // Closed: the part is no longer probed and runs on.
    probing.docs.clear();
    EXPECT_EQ(c.part->probing, 0);
    EXPECT_EQ(c.part->probingDocument, nullptr);
    c.Drive(0);
    EXPECT_EQ(LevelOf(*c.part, "Q"), 0);
    EXPECT_EQ(LevelOf(*c.part, "NQ"), 1);
    c.Drive(1);
    EXPECT_EQ(LevelOf(*c.part, "Q"), 1);
}

// The probe tool in the probing window reads the running inner nets, also
// where the window's own part pins still name the file's wires (the ports).
TEST_F(SubcktCircuitRoad, TheProbeInTheProbingWindowReadsTheRunningNets) {
    FileProbing probing;
    const std::string path = (dir / "buffer.ckt").string();
    ProbedCircuit c(path);
    ASSERT_NE(c.part, nullptr);
    ASSERT_TRUE(c.top.doc.UpdateWires(false, false, false));
    c.top.doc.ResetDigitalSim(0);
    c.top.doc.stepInterval.SetInteger(1000);
    c.Drive(1);
    c.part->OpenForProbing();
    ASSERT_EQ(probing.docs.size(), 1u);
    CSubcktDoc& doc = *probing.docs[0];
    ScopedManualTimers timers;
    ViewOn on(doc);
    on.view.SetScale(1.0 / 8);
    on.view.ScrollToPosition(0, 0);
    on.view.OnCommand(40209);
    // The probe presses the button on the vertex of the named part's first pin, takes the text
    // drawn while the button is down, then lets go.
    const auto probe = [&](const std::string& partName) {
        CVertex* at = nullptr;
        for (CElementInList* e : doc.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e); p != nullptr && p->GetInstanceName() == partName)
                at = p->GetExtPin(0)->GetVertex();
        EXPECT_NE(at, nullptr) << partName;
        if (at == nullptr) return std::string();
        RecordingDrawContext dc(CSize(on.window.client.cx, on.window.client.cy));
        // The view sets up the context with its own scale and scroll, so the vertex position turns
        // into the device point that a real mouse click would carry.
        on.view.OnPrepareDC(dc);
        const CPoint device = dc.LPtoDP(at->GetPosition());
        on.view.OnLButtonDown(0, device);
        std::string shown;
        if (on.window.surface != nullptr)
            for (const DrawRecord& r : on.window.surface->Drawn())
                if (r.op == DrawOp::TextOut) shown = r.text;
        on.view.OnLButtonUp(0, device);
        // The tool must still be active after the release, as the next probe does not select it
        // again.
        EXPECT_EQ(doc.editorState, 4);
        return shown;
    };
    // The input is the outer circuit's own wire; Q and NQ the inner nets.
    EXPECT_EQ(probe("A"), "1,s");
    EXPECT_EQ(probe("Q"), "1,s");
    EXPECT_EQ(probe("NQ"), "0,s");
    // The first pin of U1 is its input, so it reads like A; its output would read 0 here.
    EXPECT_EQ(probe("U1"), "1,s");
    c.Drive(0);
    EXPECT_EQ(probe("A"), "0,s");
    EXPECT_EQ(probe("Q"), "0,s");
    EXPECT_EQ(probe("NQ"), "1,s");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    // While it is probed, a double-click on the part opens nothing.
    ViewOn outer(c.top.doc);
    outer.view.SetScale(1.0 / 8);
    outer.view.ScrollToPosition(0, 0);
    outer.view.OnCommand(40000);
    // The click goes to the middle of the symbol, and the two hit tests make sure that it lands on
    // the part itself and not on a pin's vertex, which would lead to a different action.
    const CRect body = c.part->GetSymbolRect();
    const CPoint inside(body.left + body.Width() / 2, body.top + body.Height() / 2);
    ASSERT_EQ(outer.view.HitTestVertex(inside), -1);
    ASSERT_EQ(outer.view.HitTestPart(inside), c.part->GetIndex());
    RecordingDrawContext dc(CSize(outer.window.client.cx, outer.window.client.cy));
    outer.view.OnPrepareDC(dc);
    const CPoint device = dc.LPtoDP(inside);
    // A double-click arrives as press, release, double-click, release, so the whole sequence is
    // played.
    outer.view.OnLButtonDown(0, device);
    outer.view.OnLButtonUp(0, device);
    outer.view.OnLButtonDblClk(0, device);
    outer.view.OnLButtonUp(0, device);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Can't edit subcircuit properties while it's being probed."});
    EXPECT_EQ(c.part->probing, 1);
}

TEST_F(SubcktCircuitRoad, AFileThatNoLongerFitsClosesWithItsMessages) {
    FileProbing probing;
    const std::string path = (dir / "buffer.ckt").string();
    ProbedCircuit c(path);
    ASSERT_NE(c.part, nullptr);
    // The file gains a part the placed model does not have.
    {
        // The same path is written again with an extra inverter U9, while the placed part keeps
        // the model made from the earlier file.
        DeviceCircuit changed;
        DrawBuffer(changed);
        std::unique_ptr<CDigitalModel> model = CreateDigitalModelByClass(61);
        model->BuildPinsFromTypeTable();
        std::vector<std::string> pins;
        for (int k = 0; k < model->GetModelPinCount(); ++k) {
            // As the database's pin rows give them.
            TModelPin* pin = model->GetModelPin(k);
            pin->SetKind(pin->m_name == "Y" ? kDirectionOutput : kDirectionInput);
            if (pin->IsOutput()) {
                pin->SetTypicalDelays("10n", "10n");
                pin->isInverted = 1;
            }
            pins.push_back(pin->m_name);
        }
        changed.Place("U9", model.release(), {"q", "x"}, pins);
        SaveTo(changed.doc, path);
    }
    ui.Clear();
    c.part->OpenForProbing();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "U9 does not have a match",
                  "The subcircuit's document does not match its current contents.  You may want "
                  "to update it from the document file in order to be able to probe it."}));
    // The document was opened before the mismatch could be found, so it has to be closed again and
    // the part left unprobed.
    EXPECT_EQ(probing.closed, 1);
    EXPECT_TRUE(probing.docs.empty());
    EXPECT_EQ(c.part->probing, 0);

    // Without a file nothing opens.
    ui.Clear();
    c.part->GetSubcktModel()->filePath.clear();
    c.part->OpenForProbing();
    // The count still stands at the one open from before: an empty path stops the request ahead of
    // the hooks, and without a message.
    EXPECT_EQ(probing.opened, 1);
    EXPECT_EQ(c.part->probing, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST_F(SubcktCircuitRoad, AGroupWiderThanOneBitShowsItsWidthAboveItsPin) {
    const std::string path = (dir / "buffer.ckt").string();
    ProbedCircuit c(path);
    ASSERT_NE(c.part, nullptr);
    c.top.doc.partLabelFont.height = 40;
    // Element 1 of the first group is the second pin, which is widened to 8 bits to give the
    // drawing something to show.
    auto* wide = static_cast<CExtPin*>(c.part->GetExtPins()->Group(0).GetElement(1));
    ASSERT_NE(wide, nullptr);
    wide->width = 8;
    const int grid = SchematicSettings::Get().gridStep;
    // Draws the widths once and returns each text with its position. The checks inside expect a
    // text height of 30 for the label height of 40 set above, and an inverting pen for kind 5
    // only.
    const auto numbers = [&](int type, int kind) {
        RecordingDrawContext dc;
        c.part->DrawPinWidths(&dc, type, kind);
        std::vector<std::pair<std::string, CPoint>> out;
        for (const DrawRecord& r : dc.Records()) {
            if (r.op != DrawOp::TextOut) continue;
            out.emplace_back(r.text, r.points.at(0));
            EXPECT_EQ(r.state.font.height, 30);
            EXPECT_EQ(r.state.rop, kind == 5 ? RasterOp::NotCopyPen : RasterOp::CopyPen);
        }
        return out;
    };
    const CPoint at = c.part->GetPosition();
    // The number is placed at the pin's offset from the part's position, moved up by one grid
    // step.
    const std::vector<std::pair<std::string, CPoint>> one = {
        {"8", CPoint(at.x + wide->x, at.y + wide->y - grid)}};
    EXPECT_EQ(numbers(4, 1), one);
    EXPECT_EQ(numbers(4, 5), one);
    // Kind 3 draws no widths even for a wide pin, and a pin of width 1 draws none for kind 1.
    EXPECT_TRUE(numbers(4, 3).empty());
    wide->width = 1;
    EXPECT_TRUE(numbers(4, 1).empty());
}

TEST_F(SubcktCircuitRoad, PortsJoinedInsideDrawTheirOuterWiringAsOneNet) {
    RegisterDigitalTypes();
    auto* model = new TSubcktModel;
    model->AddRef();
    // The text has two ports and no devices: net X does nothing but join A to B inside the
    // subcircuit.
    model->SetText(
        "(subckt short\r\n(Interface\r\n(port A)\r\n(port B)\r\n)\r\n"
        "(net X\r\n(joined\r\n(portRef A)\r\n(portRef B)\r\n))\r\n)\r\n");
    // The model starts from bare text, so it must be parsed before its two pins can be counted and
    // a part made from it.
    model->ParseSubcktText(false);
    ASSERT_EQ(model->GetModelPinCount(), 2);
    DeviceCircuit top;
    top.doc.SetCircuitMode(0);
    CircuitPartHooks standIn;
    CPart* part = standIn.CreatePartFromModel(top.doc, model, "short", false);
    // The test gives up its reference once the part has been made; from here the model lives
    // through the part.
    model->Release();
    ASSERT_NE(dynamic_cast<TSubCkt*>(part), nullptr);
    // The pins go on two different nodes and only a is driven, so the sole link between them is
    // the one inside the part.
    PlaceOn(top.doc, part, "X1", 2000, {"a", "b"});
    auto* source = TestSource::Make().release();
    top.Place("S1", source, {"a"}, {"port"});
    top.doc.wiringOutOfDate = true;
    ASSERT_TRUE(top.doc.UpdateWires(false, false, false));
    CWire* driven = source->GetModelPin(0)->GetFirstWire();
    ASSERT_NE(driven, nullptr);
    // The slot is the wire's place in the document's list, which is how a vertex refers to its
    // wire.
    const int slot = top.doc.GetWires().FindElement(driven);
    CVertex* b = part->GetExtPin(1)->GetVertex();
    ASSERT_NE(b, nullptr);
    ASSERT_GT(b->wireSlots.size(), 0u);
    // The vertex of B carries the slot of the wire driven through A, so both sides are drawn as
    // one net although nothing outside joins them.
    EXPECT_EQ(b->wireSlots[0], slot);
    CVertex* a = part->GetExtPin(0)->GetVertex();
    EXPECT_EQ(a->wireSlots[0], slot);
}

}  // namespace
