// Version 1.1 and older logic-simulator circuits: the sections after the
// parts written by a builder (limits, holes, the vertex sizes of later
// versions, files the loader cannot follow), and the whole road of a
// hand-made circuit opened through the document as the open command does,
// run digitally, saved and opened again.
#include "interchange/OldCircuitLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/OldCircuitOpen.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "partsdb/PartsDb_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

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
    // Loads the bytes as a file of that read version.
    void Load(const Archive& written, int version = 3) {
        FileVersionScope scope(static_cast<uint16_t>(version), FileVersionWritten);
        Archive ar(written.Bytes());
        LoadVersion11Circuit(ar, doc, true);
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
        LoadVersion11Circuit(ar, fresh, false);
        EXPECT_EQ(fresh.GetVertices().GetSize(), 2) << version;
        EXPECT_NE(fresh.GetLetters().GetElement(0), nullptr) << version;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

// The wire section asks above 1000 wires: 1000 reads on, 1001 asks and No
// ends the load there.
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
        LoadVersion11Circuit(ar, fresh, true);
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
        LoadVersion11Circuit(ar, fresh, true);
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
    static std::string Fixture() {
        return std::string(Z9_SOURCE_DIR) + "/tests/fixtures/interchange/oldlogic-nand.ckt";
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

    // Both gate inputs on the clock: the output is the clock inverted one
    // gate delay later. Checked wherever the clock held over the whole delay
    // and the step before it.
    constexpr int64_t kStep = 37, kGateDelay = 100;
    doc.UpdateWires(false, false, false);
    doc.ResetDigitalSim(0);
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

    // Saved in the current format and opened again: the same parts, names,
    // wiring and places.
    const std::string saved = (dir / "saved.ckt").string();
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    CCktDoc again;
    ASSERT_TRUE(again.OnOpenDocument(saved));
    EXPECT_TRUE(ui.Texts().empty());
    const auto describe = [](CCktDoc& d) {
        std::vector<std::string> lines;
        for (CElementInList* e : d.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e))
                lines.push_back(p->GetPartTitle() + " " + p->GetInstanceName() + " " +
                                std::to_string(p->GetPosition().x) + "," +
                                std::to_string(p->GetPosition().y));
        for (CElementInList* e : d.GetVertices())
            if (auto* v = dynamic_cast<CVertex*>(e))
                lines.push_back("v " + std::to_string(v->x) + "," + std::to_string(v->y));
        lines.push_back("segments " + std::to_string(d.GetSegments().GetSize()));
        return lines;
    };
    EXPECT_EQ(describe(again), describe(doc));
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
        {"", true, false, false,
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

// A supply record names its part by its label; the starter database has
// no "Ground Digital", so the slot stays without part after the search.
TEST_F(OldCircuitRoad, ARecordNoNameFitsMakesNoPart) {
    CCktDoc doc;
    OldNameMaps maps;
    BuildOldPartNameMaps(maps);
    OldDeviceRecord record;
    record.type = 8;
    record.family = 255;
    record.secondLabel = "Gnd";
    for (int i = 0; i < 8; ++i) ui.Answer(MsgAnswer::Ok);
    EXPECT_EQ(ConvertOldRecord(doc, &parts, record, maps), nullptr);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().front(), "Part Ground Digital not found in database.");
}

}  // namespace old_circuit_load_test
