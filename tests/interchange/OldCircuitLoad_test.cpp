// Version 1.1 and older logic-simulator circuits: the sections after the
// parts written by a builder (limits, holes, the vertex sizes of later
// versions, files the loader cannot follow), and the whole road of a
// hand-made circuit opened through the document as the open command does,
// run digitally, saved and opened again.
#include "interchange/OldCircuitLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "digital/DigitalTypes.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PLDevice.h"
#include "digitalmodels/PortModels.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/OldCircuitOpen.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "parts/parts_support.h"
#include "partsdb/PartsDb_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"

namespace old_circuit_load_test {

// The sections after the parts, as the older programs wrote them.
struct Sections {
    Archive ar;
    void W(int16_t v) { ar.WriteShort(v); }
    void Counters(int16_t size) { W(size), W(size); }
    void Wires(int n, int holeAt = -1) {
        Counters(static_cast<int16_t>(n));
        for (int i = 0; i < n; ++i) {
            if (i == holeAt) {
                W(-1);
                continue;
            }
            W(0);
            W(0);
        }
    }
    void NoParts() { Counters(0); }
    void Segments(const std::vector<std::pair<int, int>>& ends) {
        Counters(static_cast<int16_t>(ends.size()));
        for (auto [a, b] : ends) W(0), W(static_cast<int16_t>(a)), W(static_cast<int16_t>(b));
    }
    void Vertices(const std::vector<std::pair<int, int>>& at, bool longSizes = false) {
        if (longSizes) {
            ar.WriteLong(static_cast<int32_t>(at.size()));
            ar.WriteLong(0);
        } else {
            Counters(static_cast<int16_t>(at.size()));
        }
        for (auto [x, y] : at) {
            W(0);
            W(static_cast<int16_t>(x)), W(static_cast<int16_t>(y));
            W(0), W(0), W(0);
        }
    }
    void Comments(const std::string& text) {
        Counters(1);
        W(0);
        W(1), W(1), W(4), W(2);
        W(static_cast<int16_t>(text.size()));
        ar.WriteRaw(text.data(), text.size());
    }
    void Tag() {
        W(4);
        ar.WriteRaw("Rev1", 4);
    }
};

class OldCircuitLoad : public ::testing::Test {
protected:
    // Loads the bytes as a file of that read version; every section is read.
    void Load(const Archive& written, int version = 3) {
        FileVersionScope scope(static_cast<uint16_t>(version), FileVersionWritten);
        Archive ar(written.Bytes());
        EXPECT_EQ(LoadVersion11Circuit(ar, doc, true), OldCircuitRead::Whole);
    }
    ScriptedUi ui;
    CCktDoc doc;
};

TEST_F(OldCircuitLoad, SectionsKeepTheirSlotsAndScaleToTheGrid) {
    Sections s;
    s.NoParts();
    s.Wires(3, 1);
    s.Segments({{0, 1}});
    s.Vertices({{1, 2}, {3, 2}});
    s.Comments("note");
    s.Tag();
    Load(s.ar);
    EXPECT_TRUE(ui.Texts().empty());
    ASSERT_EQ(doc.GetWires().GetSize(), 3);
    EXPECT_NE(doc.GetWires().GetElement(0), nullptr);
    EXPECT_EQ(doc.GetWires().GetElement(1), nullptr) << "a hole keeps its slot";
    ASSERT_NE(doc.GetWires().GetElement(2), nullptr);
    EXPECT_EQ(doc.GetWires().GetElement(2)->GetIndex(), 2);
    auto* segment = static_cast<CSegment*>(doc.GetSegments().GetElement(0));
    ASSERT_NE(segment, nullptr);
    const int32_t step = doc.m_gridSpacing;
    ASSERT_NE(segment->GetEnd(1), nullptr);
    EXPECT_EQ(segment->GetEnd(1)->x, 3 * step);
    EXPECT_EQ(segment->GetEnd(1)->y, 2 * step);
    auto* letter = static_cast<CLetter*>(doc.GetLetters().GetElement(0));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->text, "note");
}

TEST_F(OldCircuitLoad, AMissingRevisionTagChangesNothing) {
    Sections s;
    s.NoParts();
    s.Wires(1);
    s.Segments({});
    s.Vertices({{1, 1}});
    s.Comments("x");
    Load(s.ar);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(doc.GetVertices().GetSize(), 1);
}

TEST_F(OldCircuitLoad, VerticesAreSizedByLongWordsFromVersion97) {
    for (const int version : {96, 97}) {
        CCktDoc fresh;
        Sections s;
        s.NoParts();
        s.Wires(0);
        s.Segments({});
        s.Vertices({{1, 1}, {2, 2}}, version >= 97);
        s.Comments("x");
        s.Tag();
        FileVersionScope scope(static_cast<uint16_t>(version), FileVersionWritten);
        Archive ar(s.ar.Bytes());
        EXPECT_EQ(LoadVersion11Circuit(ar, fresh, false), OldCircuitRead::Whole) << version;
        EXPECT_EQ(fresh.GetVertices().GetSize(), 2) << version;
        EXPECT_NE(fresh.GetLetters().GetElement(0), nullptr) << version;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

// The wire section asks above 1000 wires: 1000 reads on, 1001 asks and No
// ends the load there, declined.
TEST_F(OldCircuitLoad, AWireSectionAbove1000Asks) {
    struct Case {
        int wires;
        bool asks;
    };
    for (const Case& c : {Case{1000, false}, Case{1001, true}}) {
        ScriptedUi local;
        CCktDoc fresh;
        Sections s;
        s.NoParts();
        s.Wires(c.wires);
        s.Segments({});
        s.Vertices({{1, 1}});
        s.Comments("x");
        s.Tag();
        if (c.asks) local.Answer(MsgAnswer::No);
        FileVersionScope scope(3, FileVersionWritten);
        Archive ar(s.ar.Bytes());
        EXPECT_EQ(LoadVersion11Circuit(ar, fresh, true),
                  c.asks ? OldCircuitRead::Declined : OldCircuitRead::Whole)
            << c.wires;
        EXPECT_EQ(local.Texts().size(), c.asks ? 1u : 0u) << c.wires;
        if (c.asks) {
            EXPECT_NE(local.Texts()[0].find("(no will abort the open operation)"),
                      std::string::npos);
        }
        EXPECT_EQ(fresh.GetVertices().GetSize(), c.asks ? 0 : 1) << c.wires;
    }
}

TEST_F(OldCircuitLoad, FilesTheLoaderCannotFollowEndTheLoad) {
    struct Case {
        const char* what;
        std::function<void(Sections&)> write;
    };
    const std::vector<Case> cases = {
        {"a truncated wire section",
         [](Sections& s) {
             s.NoParts();
             s.Counters(3);
             s.W(0);
         }},
        {"a segment naming no vertex",
         [](Sections& s) {
             s.NoParts();
             s.Wires(0);
             s.Segments({{0, 7}});
             s.Vertices({{1, 1}});
             s.Comments("x");
             s.Tag();
         }},
        {"a count past the bytes left",
         [](Sections& s) {
             s.NoParts();
             s.Counters(30000);
         }},
        {"a type without reader",
         [](Sections& s) {
             s.Counters(1);
             s.W(0);
             s.ar.WriteByte(17);
         }},
    };
    for (const Case& c : cases) {
        ScriptedUi local;
        local.Answer(MsgAnswer::Ok);
        CCktDoc fresh;
        Sections s;
        c.write(s);
        FileVersionScope scope(3, FileVersionWritten);
        Archive ar(s.ar.Bytes());
        EXPECT_EQ(LoadVersion11Circuit(ar, fresh, true), OldCircuitRead::Broken) << c.what;
        EXPECT_EQ(local.Texts(), (std::vector<std::string>{"Error loading version 1.1 circuit."}))
            << c.what;
    }
}

// The starter database the build makes, as the program's open database.
class OldCircuitRoad : public PartsDbTest {
protected:
    struct Hooks : ChoosePartHooks {
        PartsDatabase* db = nullptr;
        PartsDatabase* GetParts() override { return db; }
    };
    void SetUp() override {
        PartsDbTest::SetUp();
        CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables());
        // As the program does at start: subcircuit texts name their cells by
        // digital type.
        RegisterDigitalTypes();
        const std::string path = (dir / "parts.db").string();
        std::filesystem::copy_file(std::string(Z9_BINARY_DIR) + "/bin/parts.db", path,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenParts(path);
        hooks.db = &parts;
        previous = ChoosePartHooks::Install(&hooks);
    }
    void TearDown() override {
        ChoosePartHooks::Install(previous);
        PartsDbTest::TearDown();
        CPrimitiveModelTypeRegistry::App().Clear();
    }
    static std::string Fixture(const std::string& name = "oldlogic-nand.ckt") {
        return std::string(Z9_SOURCE_DIR) + "/tests/fixtures/interchange/" + name;
    }
    static CPart* PartNamed(CCktDoc& doc, const std::string& device) {
        for (CElementInList* e : doc.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part != nullptr && part->GetPartTitle() == device) return part;
        }
        return nullptr;
    }
    // The level of the wire the part's first internal pin is on.
    static int Level(CPart* part) {
        CIntPin* pin = static_cast<CIntPin*>(part->GetIntPins()->Group(0).GetElement(0));
        return pin != nullptr && pin->GetWire() != nullptr ? pin->GetWire()->level : -9;
    }
    // The output port follows the clock inverted one gate delay later,
    // checked wherever the clock held over the whole delay and the step
    // before it.
    // `afterReset` sets the circuit's other inputs once the run is reset.
    static void ExpectTheClockInverted(CCktDoc& doc, CPart* clock, CPart* out,
                                       const std::function<void()>& afterReset = {}) {
        constexpr int64_t kStep = 37, kGateDelay = 100;
        doc.UpdateWires(false, false, false);
        doc.ResetDigitalSim(0);
        if (afterReset) afterReset();
        doc.stepInterval.SetInteger(kStep);
        std::vector<std::pair<int64_t, int>> clockAt;
        int checked = 0;
        for (int step = 0; step < 80; ++step) {
            doc.StepDigitalSim();
            const int64_t t = doc.digitalTime;
            const int c = Level(clock);
            clockAt.emplace_back(t, c);
            if (c < 0) continue;
            bool held = t >= kGateDelay + kStep;
            for (const auto& [when, level] : clockAt)
                if (when >= t - kGateDelay - kStep && level != c) held = false;
            if (!held) continue;
            EXPECT_EQ(Level(out), 1 - c) << "at " << t;
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
    // Saved in the current format and opened again: the same parts, names,
    // models, wiring and places; `check` then runs on the circuit opened.
    void ExpectReopensEqual(CCktDoc& doc, const std::function<void(CCktDoc&)>& check = {}) {
        const std::string saved = (dir / "saved.ckt").string();
        ASSERT_TRUE(doc.OnSaveDocument(saved));
        CCktDoc again;
        ASSERT_TRUE(again.OnOpenDocument(saved));
        EXPECT_TRUE(ui.Texts().empty());
        const auto describe = [](CCktDoc& d) {
            std::vector<std::string> lines;
            for (CElementInList* e : d.GetParts())
                if (auto* p = dynamic_cast<CPart*>(e)) {
                    lines.push_back(p->GetPartTitle() + " " + p->GetInstanceName() + " " +
                                    std::to_string(p->GetPosition().x) + "," +
                                    std::to_string(p->GetPosition().y));
                    if (auto* m = dynamic_cast<TSubcktModel*>(p->GetBehavior()))
                        lines.push_back(m->subcktText);
                }
            for (CElementInList* e : d.GetVertices())
                if (auto* v = dynamic_cast<CVertex*>(e))
                    lines.push_back("v " + std::to_string(v->x) + "," + std::to_string(v->y));
            lines.push_back("segments " + std::to_string(d.GetSegments().GetSize()));
            return lines;
        };
        EXPECT_EQ(describe(again), describe(doc));
        if (check) check(again);
    }
    Hooks hooks;
    ChoosePartHooks* previous = nullptr;
};

TEST_F(OldCircuitRoad, AClockedGateCircuitOpensRunsAndReopensEqual) {
    CCktDoc doc;
    {
        OldCircuitOpenScope reading(true);
        InstallOldCircuitLoader();
        ASSERT_TRUE(doc.OnOpenDocument(Fixture()));
    }
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    doc.SetCircuitMode(0);
    CPart* clock = PartNamed(doc, "Clock");
    CPart* gate = PartNamed(doc, "7400");
    CPart* out = PartNamed(doc, "Output_Port");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(clock->GetInstanceName(), "CLK");
    EXPECT_EQ(out->GetInstanceName(), "OUT");
    EXPECT_EQ(doc.GetSegments().GetSize(), 3);
    EXPECT_EQ(doc.GetVertices().GetSize(), 5);
    // The gate's first pin stands on its vertex, both inputs on the clock's net.
    auto* firstInput = static_cast<CExtPin*>(gate->GetExtPins()->Group(0).GetElement(0));
    ASSERT_NE(firstInput, nullptr);
    ASSERT_NE(firstInput->GetVertex(), nullptr);
    EXPECT_EQ(firstInput->GetVertex()->x, gate->GetPosition().x + firstInput->x);
    EXPECT_EQ(firstInput->GetVertex()->y, gate->GetPosition().y + firstInput->y);

    ExpectTheClockInverted(doc, clock, out);
    ExpectReopensEqual(doc);
}

// A subcircuit record becomes a subcircuit part whose model holds the
// record's own circuit (its gate, or a subcircuit of its own holding the
// gate, and its wires); it runs as the plain gate does and survives a save.
TEST_F(OldCircuitRoad, ASubcircuitRecordBecomesAPartThatRunsAndReopensEqual) {
    const struct {
        const char* file;
        const char* name;
        const char* inner;
    } cases[] = {
        {"oldlogic-subckt.ckt", "INV", "(instance U0_0"},
        {"oldlogic-nested.ckt", "WRAP", "(subckt U0_0\r\n(Interface \r\n(port IN)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CCktDoc doc;
        {
            OldCircuitOpenScope reading(true);
            InstallOldCircuitLoader();
            ASSERT_TRUE(doc.OnOpenDocument(Fixture(c.file)));
        }
        EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
        doc.SetCircuitMode(0);
        CPart* clock = PartNamed(doc, "Clock");
        CPart* sub = PartNamed(doc, c.name);
        CPart* out = PartNamed(doc, "Output_Port");
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(sub->IsSubcircuitPart());
        EXPECT_EQ(sub->GetInstanceName(), c.name);
        auto* model = dynamic_cast<TSubcktModel*>(sub->GetBehavior());
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetModelPinCount(), 2);
        EXPECT_EQ(model->GetModelPin(0)->GetName(), "IN");
        EXPECT_EQ(model->GetModelPin(1)->GetName(), "OUT");
        EXPECT_NE(model->subcktText.find(c.inner), std::string::npos) << model->subcktText;
        // Its pins stand on their vertices.
        for (int j = 0; j < 2; ++j) {
            auto* pin = static_cast<CExtPin*>(sub->GetExtPins()->Group(0).GetElement(j));
            ASSERT_NE(pin, nullptr);
            ASSERT_NE(pin->GetVertex(), nullptr) << j;
            EXPECT_EQ(pin->GetVertex()->x, sub->GetPosition().x + pin->x) << j;
            EXPECT_EQ(pin->GetVertex()->y, sub->GetPosition().y + pin->y) << j;
        }
        ExpectTheClockInverted(doc, clock, out);
        ExpectReopensEqual(doc);
    }
}

// A subcircuit record's external pin of four bits becomes one pin group
// of four bits, on the left as the record's leftmost pin, its output pin
// of four bits on the right; the four-bit input port drives the group, the
// gates inside invert each bit onto the output group and on to the output
// port. Saved and opened again it runs the same.
TEST_F(OldCircuitRoad, AFourBitSubcircuitPinIsOneGroupThatRunsAndReopensEqual) {
    CCktDoc doc;
    {
        OldCircuitOpenScope reading(true);
        InstallOldCircuitLoader();
        ASSERT_TRUE(doc.OnOpenDocument(Fixture("oldlogic-nibble.ckt")));
    }
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    doc.SetCircuitMode(0);
    CPart* sub = PartNamed(doc, "NIB");
    ASSERT_NE(sub, nullptr);
    auto* model = dynamic_cast<TSubcktModel*>(sub->GetBehavior());
    ASSERT_NE(model, nullptr);
    std::vector<std::string> names;
    for (int k = 0; k < model->GetModelPinCount(); ++k)
        names.push_back(model->GetModelPin(k)->GetName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"D_0", "D_1", "D_2", "D_3", "Q_0", "Q_1", "Q_2", "Q_3"}));

    const struct {
        const char* name;
        int width;
        int first;
        int32_t x;
    } groups[] = {{"D", 4, 0, 0}, {"Q", 4, 4, 8 * TSubCkt::kGridUnit}};
    const CExtPinArray& pins = sub->GetExtPins()->Group(0);
    ASSERT_EQ(pins.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        const CExtPin* pin = pins.GetElementAs(i);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->GetName(), groups[i].name);
        EXPECT_EQ(pin->width, groups[i].width) << i;
        EXPECT_EQ(pin->firstIntPin, groups[i].first) << i;
        EXPECT_EQ(pin->x, groups[i].x) << i;
        // Both on the record's second row, each on its vertex.
        EXPECT_EQ(pin->y, 2 * TSubCkt::kGridUnit) << i;
        ASSERT_NE(pin->GetVertex(), nullptr) << i;
        EXPECT_EQ(pin->GetVertex()->x, sub->GetPosition().x + pin->x) << i;
        EXPECT_EQ(pin->GetVertex()->y, sub->GetPosition().y + pin->y) << i;
    }
    const CIntPinArray& bits = sub->GetIntPins()->Group(0);
    ASSERT_EQ(bits.GetSize(), 8);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(bits.GetElementAs(j)->extPinIndex, j / 4) << j;

    // Every value of the input port comes out with each bit inverted, on
    // the subcircuit's output bits and on the output port.
    const auto runs = [](CCktDoc& d) {
        auto* port = dynamic_cast<TPort*>(PartNamed(d, "Input"));
        CPart* nib = PartNamed(d, "NIB");
        CPart* out = PartNamed(d, "Output_Port");
        ASSERT_NE(port, nullptr);
        ASSERT_NE(nib, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(port->BitCount(), 4);
        d.UpdateWires(false, false, false);
        ASSERT_EQ(out->GetIntPins()->Group(0).GetSize(), 4);
        d.ResetDigitalSim(0);
        d.stepInterval.SetInteger(50);
        TPortModel* model = port->GetPortModel();
        const auto level = [](CPart* part, int j) {
            const auto* pin = part->GetIntPins()->Group(0).GetElementAs(j);
            return pin != nullptr && pin->GetWire() != nullptr ? pin->GetWire()->level : -9;
        };
        for (int value = 0; value < 16; ++value) {
            for (TModelPin* pin : model->AllPins()) pin->scheduledStrength = 3;
            model->setValue = value;
            model->DrivePinsFromValue(value);
            d.PropagateInputChange(port);
            for (int step = 0; step < 8; ++step) d.StepDigitalSim();
            for (int b = 0; b < 4; ++b) {
                const int bit = (value >> b) & 1;
                EXPECT_EQ(level(nib, b), bit) << value << " bit " << b;
                EXPECT_EQ(level(nib, 4 + b), 1 - bit) << value << " bit " << b;
                EXPECT_EQ(level(out, b), 1 - bit) << value << " bit " << b;
            }
        }
    };
    runs(doc);
    ExpectReopensEqual(doc, runs);
}

TEST_F(OldCircuitRoad, PartsAreMadeByNameWithTheirMessages) {
    CCktDoc doc;
    struct Case {
        std::string name;
        bool messages;
        bool made;
        bool found;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"7400", true, true, true, {}},
        {"74LS00", false, false, false, {}},
        {"74LS00", true, false, false, {"Part 74LS00 not found in database."}},
        {"",
         true,
         false,
         false,
         {"Part  not found in database.  Use Choose Part menu item instead."}},
        {"it's", true, false, false, {"Part it's not found in database."}},
    };
    for (const Case& c : cases) {
        ScriptedUi local;
        for (size_t i = 0; i < c.texts.size(); ++i) local.Answer(MsgAnswer::Ok);
        bool found = true;
        CPart* part = CreatePartByName(doc, &parts, c.name, found, c.messages);
        EXPECT_EQ(part != nullptr, c.made) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(local.Texts(), c.texts) << c.name;
        if (part != nullptr) {
            EXPECT_EQ(part->GetPartTitle(), c.name);
            part->AddRef();
            part->Release();
        }
    }
    ScriptedUi local;
    local.Answer(MsgAnswer::Ok);
    PartsDatabase closed;
    bool found = true;
    EXPECT_EQ(CreatePartByName(doc, &closed, "7400", found, true), nullptr);
    EXPECT_EQ(CreatePartByName(doc, &closed, "7400", found, false), nullptr);
    EXPECT_EQ(local.Texts(),
              (std::vector<std::string>{"The database is not open yet.  To select a part, first  "
                                        "Open the database using 'Select Database...' in the File "
                                        "menu."}));
}

// A record takes the first name of its search that the database has; its
// name loses its blanks, an empty one gets a unique name.
TEST_F(OldCircuitRoad, RecordsBecomePartsOfTheirFamilyName) {
    CCktDoc doc;
    // Digital, as the older simulator's circuits load.
    doc.SetCircuitMode(0);
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    struct Case {
        uint8_t family;
        std::string name;
        std::string instance;
    };
    const std::vector<Case> cases = {
        {1, "MY GATE", "MY_GATE"},  // no "74LS00": the standard family's name
        {0, "", "U1"},
        {4, "G2", "G2"},  // no own "HCT" entry: the search starts at family 0
    };
    for (const Case& c : cases) {
        OldDeviceRecord record;
        record.type = 58;
        record.family = c.family;
        record.name = c.name;
        record.x = 3;
        record.y = 4;
        CPart* part = ConvertOldRecord(doc, &parts, record, maps);
        ASSERT_NE(part, nullptr) << c.name;
        part->AddRef();
        EXPECT_EQ(part->GetPartTitle(), "7400");
        // As the object table names a part it stores.
        part->MakeNameAndPackageUnique(&doc);
        ConvertOldLogicPart(doc, *part, record);
        EXPECT_EQ(part->GetInstanceName(), c.instance);
        EXPECT_EQ(part->GetPosition(), CPoint(3, 4));
        part->Release();
    }
    EXPECT_TRUE(ui.Texts().empty());
}

// A subcircuit record's own circuit as text: its interface names in the
// order of the external pins (a wide pin by bit, a repeated name told
// apart, then a model pin no pin carries), a nested
// subcircuit, and its wires as port references; references to an empty
// slot or past a model's pins are passed over, one past the circuit ends
// the load.
TEST_F(OldCircuitRoad, ASubcircuitRecordsOwnCircuitIsWrittenAsText) {
    CCktDoc doc;
    doc.SetCircuitMode(0);
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    const auto pin = [](const std::string& name, int16_t first, int16_t count) {
        OldExtPin p;
        p.name = name;
        p.firstModelPin = first;
        p.modelPinCount = count;
        return p;
    };
    const auto subcircuit = [](int16_t inputs, int16_t outputs) {
        auto r = std::make_unique<OldDeviceRecord>();
        r->type = 14;
        r->modelPinsA = inputs;
        r->modelPinsB = outputs;
        r->modelPins.resize(static_cast<size_t>(inputs + outputs));
        r->nested = std::make_unique<OldObjectTable>();
        return r;
    };
    const auto gate = [] {
        auto r = std::make_unique<OldDeviceRecord>();
        r->type = 58;
        r->family = 0;
        r->modelPinsA = 2;
        r->modelPinsB = 1;
        return r;
    };
    const auto wire = [](std::vector<PinRef> pins) {
        OldNestedWire w;
        w.present = true;
        w.pins = std::move(pins);
        return w;
    };

    // Outside: D (two bits), EN, EN again, and a model pin no pin carries.
    std::unique_ptr<OldDeviceRecord> outer = subcircuit(4, 1);
    outer->name = "MY SUB";
    outer->extPins = {pin("D", 0, 2), pin("EN", 2, 1), pin("en", 4, 1)};
    // Slot 0 a gate, slot 1 empty, slot 2 a subcircuit with pins I and O.
    outer->nested->records.push_back(gate());
    outer->nested->records.push_back(nullptr);
    std::unique_ptr<OldDeviceRecord> inner = subcircuit(1, 1);
    inner->name = "deeper";
    inner->extPins = {pin("I", 0, 1), pin("O", 1, 1)};
    inner->nestedWires = {wire({{-1, 2, 0}, {-1, 1, 0}})};
    outer->nested->records.push_back(std::move(inner));
    outer->nestedWires = {
        wire({{-1, 2, 1}, {0, 1, 0}, {0, 1, 1}}),
        OldNestedWire{},
        wire({{0, 2, 0}, {1, 1, 0}, {0, 1, 7}, {2, 1, 0}}),
        wire({{2, 2, 0}, {-1, 2, 3}}),
    };
    const std::string text = BuildOldSubcktText(doc, &parts, *outer, maps);
    EXPECT_EQ(text.substr(0, text.find("(instance")),
              "(subckt MY_SUB\r\n(Interface \r\n(port D_0)\r\n(port D_1)\r\n(port EN)\r\n"
              "(port en_4)\r\n(port P3)\r\n)\r\n");
    EXPECT_NE(text.find("(instance U0_0\r\n(cellRef "), std::string::npos) << text;
    EXPECT_NE(text.find("(subckt U2_2\r\n(Interface \r\n(port I)\r\n(port O)\r\n)\r\n"
                        "(net N0\r\n(joined\r\n(portRef I)\r\n(portRef O)\r\n))\r\n)\r\n"),
              std::string::npos)
        << text;
    const size_t nets = text.find("(net N0\r\n(joined\r\n(portRef D_1)");
    ASSERT_NE(nets, std::string::npos) << text;
    EXPECT_EQ(text.substr(nets),
              "(net N0\r\n(joined\r\n(portRef D_1)\r\n(portRef A (instanceRef U0_0))\r\n"
              "(portRef B (instanceRef U0_0))\r\n))\r\n"
              "(net N2\r\n(joined\r\n(portRef Y (instanceRef U0_0))\r\n"
              "(portRef I (instanceRef U2_2))\r\n))\r\n"
              "(net N3\r\n(joined\r\n(portRef O (instanceRef U2_2))\r\n(portRef P3)\r\n))\r\n"
              ")\r\n");

    // A reference past the circuit's parts cannot be followed.
    outer->nestedWires = {wire({{3, 1, 0}})};
    EXPECT_THROW(BuildOldSubcktText(doc, &parts, *outer, maps), OldCircuitError);
    EXPECT_TRUE(ui.Texts().empty());
}

// A toggle switch record names its part by its type; the starter database
// has no "Toggle Switch", so the slot stays without part after the search.
TEST_F(OldCircuitRoad, ARecordNoNameFitsMakesNoPart) {
    CCktDoc doc;
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    OldDeviceRecord record;
    record.type = 127;
    record.family = 255;
    for (int i = 0; i < 8; ++i) ui.Answer(MsgAnswer::Ok);
    EXPECT_EQ(ConvertOldRecord(doc, &parts, record, maps), nullptr);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().front(), "Part Toggle Switch not found in database.");
}

// A port that drives (an input port, a bidirectional port whose record
// says it drives) feeds the gate's second input: driven high the output
// follows the clock inverted, driven low it stays high.
TEST_F(OldCircuitRoad, ADrivingPortOpensAndRunsAsTheGatesInput) {
    const struct {
        const char* file;
        const char* device;
        const char* name;
    } cases[] = {
        {"oldlogic-inport.ckt", "Input", "IN"},
        {"oldlogic-bidirect.ckt", "Bidirect", "BI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CCktDoc doc;
        {
            OldCircuitOpenScope reading(true);
            InstallOldCircuitLoader();
            ASSERT_TRUE(doc.OnOpenDocument(Fixture(c.file)));
        }
        EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
        doc.SetCircuitMode(0);
        CPart* clock = PartNamed(doc, "Clock");
        CPart* out = PartNamed(doc, "Output_Port");
        auto* port = dynamic_cast<TPort*>(PartNamed(doc, c.device));
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->GetInstanceName(), c.name);
        EXPECT_EQ(port->IsInput(), 1);
        EXPECT_EQ(port->BitCount(), 1);
        TPortModel* model = port->GetPortModel();
        ASSERT_NE(model, nullptr);
        const auto drive = [&](int64_t value) {
            // As the port's value edit drives it.
            return [&doc, port, model, value] {
                for (TModelPin* pin : model->AllPins()) pin->scheduledStrength = 3;
                model->setValue = value;
                model->DrivePinsFromValue(value);
                doc.PropagateInputChange(port);
            };
        };
        ExpectTheClockInverted(doc, clock, out, drive(1));

        doc.UpdateWires(false, false, false);
        doc.ResetDigitalSim(0);
        drive(0)();
        doc.stepInterval.SetInteger(50);
        for (int step = 0; step < 40; ++step) {
            doc.StepDigitalSim();
            if (doc.digitalTime > 150) {
                EXPECT_EQ(Level(out), 1) << "at " << doc.digitalTime;
            }
        }
        ExpectReopensEqual(doc);
    }
}

// A port's record gives its bits: the input port and the driving
// bidirectional port get one internal pin, model pin and pin record per
// model pin of the record, each on the record's wire of that pin; a
// bidirectional port that does not drive watches with its own pin.
TEST_F(OldCircuitRoad, PortRecordsGiveTheirBitsAndDirection) {
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    const struct {
        uint8_t type;
        bool bidirectional;
        int modelPins;
        int bits;
        int input;
    } cases[] = {
        {15, false, 3, 3, 1},
        {15, false, 1, 1, 1},
        {105, true, 2, 2, 1},
        {105, false, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.bidirectional ? " driving " : " ") +
                     std::to_string(c.modelPins));
        CCktDoc doc;
        doc.SetCircuitMode(0);
        for (int w = 0; w < 4; ++w) {
            auto* wire = new CWire(&doc);
            wire->AddRef();
            wire->SetIndex(doc.GetWires().Add(wire));
        }
        OldDeviceRecord record;
        record.type = c.type;
        record.name = "P";
        record.bidirectional = c.bidirectional;
        record.modelPinsB = static_cast<int16_t>(c.modelPins);
        record.extPinsB = 1;
        for (int k = 0; k < c.modelPins; ++k) {
            OldModelPin pin;
            pin.wire = static_cast<int16_t>(c.modelPins - k);  // wires 3, 2, 1 for three
            record.modelPins.push_back(pin);
        }
        OldExtPin ext;
        ext.vertex = 0;
        ext.modelPinCount = static_cast<int16_t>(c.modelPins);
        record.extPins.push_back(ext);
        CPart* made = ConvertOldRecord(doc, &parts, record, maps);
        auto* port = dynamic_cast<TPort*>(made);
        ASSERT_NE(port, nullptr);
        port->AddRef();
        port->SetDocument(&doc);
        ConvertOldLogicPart(doc, *port, record);
        EXPECT_EQ(port->IsInput(), c.input);
        const CMyObArray& ints = port->GetIntPins()->Group(0);
        ASSERT_EQ(ints.GetSize(), c.bits);
        ASSERT_EQ(port->GetPortModel()->GetModelPinCount(), c.bits);
        EXPECT_EQ(port->MiniPins().GetSize(), c.bits);
        for (int k = 0; k < c.bits; ++k) {
            const auto* pin = static_cast<const CIntPin*>(ints.GetElement(k));
            ASSERT_NE(pin, nullptr);
            EXPECT_EQ(pin->extPinIndex, 0);
            ASSERT_NE(pin->GetWire(), nullptr) << k;
            EXPECT_EQ(pin->GetWire()->GetIndex(), c.modelPins - k) << k;
            const TModelPin* modelPin = port->GetPortModel()->GetModelPin(k);
            EXPECT_EQ(modelPin->driveStrength, c.input != 0 ? 3 : 0) << k;
        }
        auto* first = static_cast<CExtPin*>(port->GetExtPins()->Group(0).GetElement(0));
        ASSERT_NE(first, nullptr);
        if (c.input != 0) {
            EXPECT_EQ(first->width, c.bits);
        }
        port->Release();
    }
    EXPECT_TRUE(ui.Texts().empty());
}

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A part whose stored pin order differs from its behavior's (here a 7400
// whose output pin is stored first) gets its external pins in the order of
// the behavior's pin names; every pin keeps its vertex, internal pin and
// wire, so the part is the one a part stored in that order gives, and the
// record's pin-group sizes and pin-count word are kept.
TEST_F(OldCircuitRoad, PinsTakeTheBehaviorsOrderAndKeepTheirNets) {
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    // The old program's NAND: model pins A, B (group A) and Y (group B) on
    // wires 1, 2 and 3; its pins stood on vertices 4, 5 and 6.
    OldDeviceRecord record;
    record.type = 58;
    record.name = "G";
    record.firstCount = 2;
    record.modelPinsA = 2;
    record.modelPinsB = 1;
    record.extPinsA = 2;
    record.extPinsB = 1;
    for (int k = 0; k < 3; ++k) {
        OldModelPin pin;
        pin.wire = static_cast<int16_t>(k + 1);
        record.modelPins.push_back(pin);
        OldExtPin ext;
        ext.vertex = static_cast<int16_t>(k + 4);
        ext.name = std::string(1, "ABY"[k]);
        ext.firstModelPin = static_cast<int16_t>(k);
        record.extPins.push_back(ext);
    }
    struct Pin {
        std::string name;
        int16_t vertex;
        int16_t firstIntPin;
        int wire;
        bool operator==(const Pin&) const = default;
    };
    const auto convert = [&](CCktDoc& doc, bool outputFirst) {
        for (int w = 0; w < 4; ++w) {
            auto* wire = new CWire(&doc);
            wire->AddRef();
            wire->SetIndex(doc.GetWires().Add(wire));
        }
        CPart* part = ConvertOldRecord(doc, &parts, record, maps);
        EXPECT_NE(part, nullptr);
        if (part == nullptr) return std::vector<Pin>{};
        part->AddRef();
        part->SetDocument(&doc);
        CMyObArray& exts = part->GetExtPins()->Group(0);
        CMyObArray& ints = part->GetIntPins()->Group(0);
        EXPECT_EQ(exts.GetSize(), 3);
        if (outputFirst) {
            // Stored as Y, B, A: each pin keeps its internal pin.
            auto* a = static_cast<CExtPin*>(exts.GetElement(0));
            auto* y = static_cast<CExtPin*>(exts.GetElement(2));
            const CExtPin kept(*a);
            a->Assign(*y);
            y->Assign(kept);
            for (CElementInList* e : ints) {
                auto* pin = static_cast<CIntPin*>(e);
                pin->extPinIndex = static_cast<int16_t>(2 - pin->extPinIndex);
            }
            EXPECT_EQ(static_cast<CExtPin*>(exts.GetElement(0))->GetName(), "Y");
        }
        ConvertOldLogicPart(doc, *part, record);
        EXPECT_EQ(part->GetBehavior()->m_counter1, 2);
        EXPECT_EQ(part->GetBehavior()->m_counter2, 2);
        EXPECT_EQ(part->m_spareCount, 2);
        std::vector<Pin> pins;
        for (int i = 0; i < exts.GetSize(); ++i) {
            const auto* ext = static_cast<const CExtPin*>(exts.GetElement(i));
            const auto* in = static_cast<const CIntPin*>(ints.GetElement(ext->firstIntPin));
            EXPECT_EQ(in->extPinIndex, i) << ext->GetName();
            EXPECT_EQ(ext->GetSymbolPin() != nullptr ? ext->GetSymbolPin()->GetName() : "",
                      ext->GetName());
            pins.push_back({ext->GetName(), ext->oldVertexIndex, ext->firstIntPin,
                            in->GetWire() != nullptr ? in->GetWire()->GetIndex() : -1});
        }
        // In the behavior's order, each name on the net the record gave it.
        const auto& names = part->GetBehavior()->Pins();
        for (size_t i = 0; i < pins.size() && i < names.size(); ++i)
            EXPECT_TRUE(SameLetters(pins[i].name, names[i]->GetName())) << i;
        part->Release();
        return pins;
    };
    CCktDoc plain, reordered;
    const std::vector<Pin> expected = convert(plain, false);
    EXPECT_EQ(expected, (std::vector<Pin>{{"A", 4, 0, 1}, {"B", 5, 1, 2}, {"Y", 6, 2, 3}}));
    EXPECT_EQ(convert(reordered, true), expected);
    EXPECT_TRUE(ui.Texts().empty());
}

// The PLD's tables are not carried over: its conversion asks for its text.
TEST_F(OldCircuitRoad, APldRecordAsksForItsTextAgain) {
    CCktDoc doc;
    auto* pld = new TPLDevice();
    pld->AddRef();
    pld->SetDocument(&doc);
    OldDeviceRecord record;
    record.type = 10;
    record.name = "PLD ONE";
    record.x = 2;
    record.y = 3;
    ui.Answer(MsgAnswer::Ok);
    ConvertOldLogicPart(doc, *pld, record);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"You must reload the text for the PLD."}));
    EXPECT_EQ(pld->GetInstanceName(), "PLD_ONE");
    EXPECT_EQ(pld->GetPosition(), CPoint(2, 3));
    pld->Release();
}

// A bus record's pins find the bus's pins by name, else by their place;
// the bus takes the record's mode and, mapped, its tap lists.
TEST_F(OldCircuitRoad, ABusRecordPutsItsPinsByNameAndTakesItsTaps) {
    const auto pin = [](const std::string& name, int16_t vertex, int16_t x = 0) {
        OldExtPin p;
        p.name = name;
        p.vertex = vertex;
        p.x = x;
        return p;
    };
    const struct {
        int16_t mode;
        int plain;
        std::vector<std::vector<std::pair<int, int>>> taps;
    } cases[] = {
        {1, 1, {{}, {}}},
        {0, 0, {{{0, 2}}, {{2, 1}, {5, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CCktDoc doc;
        auto bus =
            std::make_unique<TBus>(MakeSymbolNamed({"OUT2", "IN", "OUT1"}), nullptr, nullptr);
        OldDeviceRecord record;
        record.type = 96;
        record.name = "B 1";
        record.x = 4;
        record.y = 6;
        record.busMode = c.mode;
        // "in" by name, "Q" by its place (the second pin, OUT1), "OUT2 " by
        // name without its trailing blank.
        record.extPins = {pin("in", 8), pin("Q", 9), pin("OUT2 ", 7)};
        record.busTaps = {{{0, 2}}, {{2, 1}, {5, 3}}};
        ConvertOldLogicPart(doc, *bus, record);
        EXPECT_EQ(bus->GetInstanceName(), "B_1");
        EXPECT_EQ(bus->GetPosition(), CPoint(4, 6));
        std::vector<std::pair<std::string, int>> pins;
        for (CElementInList* e : bus->GetExtPins()->Group(0)) {
            auto* ext = static_cast<CExtPin*>(e);
            pins.emplace_back(ext->GetName(), ext->oldVertexIndex);
        }
        EXPECT_EQ(pins,
                  (std::vector<std::pair<std::string, int>>{{"IN", 8}, {"OUT1", 9}, {"OUT2", 7}}));
        EXPECT_EQ(bus->m_plainMode, c.plain);
        for (int t = 0; t < 2; ++t) {
            std::vector<std::pair<int, int>> items;
            for (const auto& item : bus->GetTapList(t))
                items.emplace_back(item->start, item->count);
            EXPECT_EQ(items, c.taps[static_cast<size_t>(t)]) << t;
        }
    }
    EXPECT_TRUE(ui.Texts().empty());
}

// Pins the names do not place go by their place, after the old list is
// turned by one where it has another number of pins on the left than the
// bus: its one left pin goes last, or its last pin first.
TEST_F(OldCircuitRoad, ABusRecordWithOtherLeftPinsIsTurnedByOne) {
    const struct {
        const char* what;
        std::vector<SymbolPinSpec> symbol;
        std::vector<int16_t> oldX;
        std::vector<int> vertices;  // of the bus's pins, its single pin first
    } cases[] = {
        {"as many on the left",
         {{"IN", 0, 32}, {"OUT1", 96, 32}, {"OUT2", 96, 64}},
         {0, 5, 5},
         {7, 8, 9}},
        {"none on the left: the last first",
         {{"IN", 0, 32}, {"OUT1", 96, 32}, {"OUT2", 96, 64}},
         {5, 5, 5},
         {9, 7, 8}},
        {"one on the left: the first last",
         {{"IN1", 0, 32}, {"IN2", 0, 64}, {"OUT", 96, 32}},
         {0, 5, 5},
         {8, 9, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCktDoc doc;
        auto bus = std::make_unique<TBus>(MakeSymbol(c.symbol), nullptr, nullptr);
        OldDeviceRecord record;
        record.type = 96;
        for (int16_t j = 0; j < 3; ++j) {
            OldExtPin p;
            p.name = "P" + std::to_string(j);
            p.vertex = static_cast<int16_t>(7 + j);
            p.x = c.oldX[static_cast<size_t>(j)];
            record.extPins.push_back(p);
        }
        ConvertOldLogicPart(doc, *bus, record);
        std::vector<int> vertices;
        for (CElementInList* e : bus->GetExtPins()->Group(0))
            vertices.push_back(static_cast<CExtPin*>(e)->oldVertexIndex);
        EXPECT_EQ(vertices, c.vertices);
    }
}

}  // namespace old_circuit_load_test
