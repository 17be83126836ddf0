// Element lines of placed parts on drawn nets, byte for byte.
#include <gtest/gtest.h>

#include "document/connectivity_support.h"
#include "engine/SimIF.h"
#include "parts/PartPin.h"

using conn::Circuit;
using conn::Kind;
using conn::KindModel;

namespace {

// One variation on the same three-pin part U1, whose nodes are A, B and C. The tweak is a plain
// function pointer, so its lambda can capture nothing and reaches everything through its
// arguments. A case that leaves messages out expects the run to show no message at all.
struct LineCase {
    const char* what;
    void (*tweak)(CCktDoc&, CPart&, KindModel&);
    std::string expected;  // "DEV" stands for the deck name
    std::vector<std::string> messages = {};
};

// Returns a reference by dereferencing the model's pin, so k must be the index of a pin that
// exists; the cases here use 0 to 2.
CBehPin& Pin(KindModel& m, int k) { return *m.GetPin(k); }

// Builds a fresh circuit for every case, so no tweak leaks into the next one. The blanks in the
// expected lines count, since the whole text is compared.
TEST(ElementLines, EdgeCases) {
    const std::vector<LineCase> cases = {
        {"plain: every node item is the node and a blank, added after a blank",
         [](CCktDoc&, CPart&, KindModel&) {}, "DEV A  B  C text"},
        {"vector positions 1, 0, 2",
         [](CCktDoc&, CPart&, KindModel& m) {
             // Position 1 opens the bracket before A, 0 leaves B inside it, and 2 closes it after
             // C, which gives [A  B   C].
             Pin(m, 0).m_busIndex = 1;
             Pin(m, 1).m_busIndex = 0;
             Pin(m, 2).m_busIndex = 2;
         },
         "DEV [A  B   C] text"},
        {"a one-element vector and a vector left open",
         [](CCktDoc&, CPart&, KindModel& m) {
             // Position 3 brackets A alone as [A]. Position 1 then opens a second vector at B that
             // no pin closes, so the bracket comes after the last pin, as in [B  C ].
             Pin(m, 0).m_busIndex = 3;
             Pin(m, 1).m_busIndex = 1;
         },
         "DEV  [A]  [B  C ] text"},
        {"a pin that opens and closes a pair",
         [](CCktDoc&, CPart&, KindModel& m) {
             Pin(m, 1).m_beginPair = 1;
             Pin(m, 1).m_endPair = 1;
         },
         "DEV A  B)   C text"},
        {"a pair left open is closed at the end",
         [](CCktDoc&, CPart&, KindModel& m) { Pin(m, 2).m_beginPair = 1; },
         "DEV A  B  %vd(C  ) text"},
        {"an inactive pin of a code-model part writes null",
         [](CCktDoc&, CPart&, KindModel& m) {
             // The flag makes this a code-model part, where the position of a node counts, so the
             // inactive pin keeps its place as null. The next case has the same inactive pin
             // without the flag, and the item vanishes.
             m.xrezer = true;
             Pin(m, 1).m_active = 0;
         },
         "DEV A  null  C text"},
        {"an inactive pin of a primitive part is left out",
         [](CCktDoc&, CPart&, KindModel& m) { Pin(m, 1).m_active = 0; }, "DEV A  C text"},
        {"an active pin without a name",
         [](CCktDoc&, CPart&, KindModel& m) { Pin(m, 1).m_name = ""; },
         "DEV A  0  C text",
         {"Empty pin name"}},
        {"open pin with device defects on",
         [](CCktDoc&, CPart&, KindModel& m) {
             // The defect fields of a pin take effect when the model's switch is on; the case
             // after this one sets the pin alone and gets the plain line. Here the device moves to
             // node B_O, and a 1e12 resistor named after part U1 and pin index 1 links it back to
             // B.
             m.m_defectsEnabled = 1;
             Pin(m, 1).m_defectOpen = 1;
         },
         "DEV A  B_O  C text\r\nRopen_U1_1 B_O B 1e12"},
        {"open pin with device defects off",
         [](CCktDoc&, CPart&, KindModel& m) { Pin(m, 1).m_defectOpen = 1; }, "DEV A  B  C text"},
        {"one shorted pin writes no line",
         [](CCktDoc&, CPart&, KindModel& m) {
             // A short needs two ends, so a single marked pin yields nothing even with defects
             // enabled.
             m.m_defectsEnabled = 1;
             Pin(m, 1).m_defectShorted = 1;
         },
         "DEV A  B  C text"},
        {"three shorted pins: two lines from the first one's node",
         [](CCktDoc&, CPart&, KindModel& m) {
             m.m_defectsEnabled = 1;
             // The first marked pin is the common end: pins 1 and 2 are each tied to A by a 1m
             // resistor that carries their own index, and there is no line between B and C.
             for (int k = 0; k < 3; ++k) Pin(m, k).m_defectShorted = 1;
         },
         "DEV A  B  C text\r\nRshort_U1_1 A B 1m\r\nRshort_U1_2 A C 1m"},
        {"fixed voltage",
         [](CCktDoc&, CPart&, KindModel& m) {
             m.m_defectsEnabled = 1;
             // Pin index 2 gives the suffix in Rfixed_U1_2 and Vfixed_U1_2. The source holds the
             // helper node C_f at 5.0, written as 5.000000e+00, and the 1m resistor couples that
             // node to C.
             Pin(m, 2).m_defectFixedVoltage = 1;
             Pin(m, 2).m_fixedVoltage = 5.0;
         },
         "DEV A  B  C text\r\nRfixed_U1_2 C_f C 1m\r\nVfixed_U1_2 C_f 0 5.000000e+00"},
        {"a defect pin beyond the internal pins is on ground",
         [](CCktDoc&, CPart&, KindModel& m) {
             m.m_defectsEnabled = 1;
             // U1 has internal pins 0 to 2, so this fourth model pin, index 3, finds no partner to
             // take a node from. It adds no item to the device line, but its defect line is still
             // written, with 0 as the node and 0_O as the opened side.
             auto* extra = new CBehPin("D", 3, 0, 3);
             extra->m_defectOpen = 1;
             m.AdoptPin(extra);
         },
         "DEV A  B  C text\r\nRopen_U1_3 0_O 0 1e12"},
        {"a probed pin is written on its probe node",
         [](CCktDoc& doc, CPart&, KindModel&) {
             doc.GetSimIF()->m_generateCurrents = 1;
             // The keys are node, part and pin in lower case, joined by double underscores. A and
             // C match and become 7 and 8; the third key names pin x instead of b, so B keeps its
             // node name.
             doc.m_probeToNode = {{"a__u1__a", "7"}, {"c__u1__c", "8"}, {"b__u1__x", "9"}};
         },
         "DEV 7  B  8 text"},
        {"probes are not looked up while no state display is asked for",
         [](CCktDoc& doc, CPart&, KindModel&) {
             doc.m_probeToNode = {{"a__u1__a", "7"}};
         },
         "DEV A  B  C text"},
        {"the external-model form",
         [](CCktDoc&, CPart& p, KindModel&) { p.m_useExternalModel = 1; }, "DEV A  B  C  text"},
        {"a pin without a node name takes its wire's",
         [](CCktDoc&, CPart& p, KindModel&) { p.GetIntPin(0)->nodeName.clear(); },
         "DEV A  B  C text"},
    };
    for (const LineCase& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        Circuit c;
        c.Add("G", Kind::Ground, {"G"});
        CPart* u1 = c.Add("U1", Kind::Plain, {"A", "B", "C"}, "text");
        // Names the nodes A, B and C for pins 0, 1 and 2. This comes before the wiring update, so
        // the nets built there carry the names.
        for (int pin = 0; pin < 3; ++pin) c.NameNode(u1, pin, std::string(1, char('A' + pin)));
        ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
        // Runs after the nets are built, so a tweak changes what the writer sees without altering
        // the wiring.
        k.tweak(c.doc, *u1, c.Model(u1));
        std::string expected = k.expected;
        // Swaps the first three characters for the real deck name, which is why every expected
        // text must start with DEV.
        expected.replace(0, 3, u1->GetDeviceName());
        EXPECT_EQ(u1->WriteRezerLines(0, 0, 0), expected);
        EXPECT_EQ(ui.Texts(), k.messages);
        // Holds for every case. Where a probe wrote pin 0 as 7, the stored name is still A; where
        // the tweak cleared the name, the writer has put it back from the wire.
        EXPECT_EQ(u1->GetIntPin(0)->nodeName, "A");
    }
}

TEST(ElementLines, GroundAndMarkerWriteOnlyTheirText) {
    ScriptedUi ui;
    Circuit c;
    CPart* g = c.Add("G", Kind::Ground, {"G"}, "");
    CPart* m = c.Add("M", Kind::Marker, {"M"}, "");
    CPart* zero = c.Add("0", Kind::Marker, {"M"}, "");
    // Puts M on the ground net, yet its name2 is still expected to be M. The marker named 0 is
    // joined to nothing.
    c.Join(g, 0, m, 0);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_EQ(g->WriteRezerLines(0, 0, 0), "");
    EXPECT_EQ(m->WriteRezerLines(0, 0, 0), "");
    EXPECT_EQ(c.Model(m).name2, "M");
    // A marker named 0 is a ground marker: on the ground net wherever it stands.
    EXPECT_EQ(c.Model(zero).name2, "0");
    EXPECT_EQ(zero->GetIntPin(0)->GetWire(), c.doc.GetGroundWire());
    CPart* none = c.Add("N", Kind::Plain, {"1"});
    // With no model to describe it, the part must give an empty text.
    none->SetBehavior(nullptr);
    EXPECT_EQ(none->WriteRezerLines(0, 0, 0), "");
}

TEST(ElementLines, FormatNodeListWritesNumbersThenTheModelName) {
    ScriptedUi ui;
    Circuit c;
    c.Add("G", Kind::Ground, {"G"});
    CPart* u1 = c.Add("U1", Kind::Plain, {"A", "B"});
    c.Model(u1).SetModelName("MOD");
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    std::string out;
    u1->FormatNodeList(out, 0);
    // The node numbers are read back from the pins because the wiring update chooses them. Each
    // item is followed by one blank, so the list ends in a blank after MOD.
    EXPECT_EQ(out, "U1 " + std::to_string(u1->GetIntPin(0)->nodeNumber) + " " +
                       std::to_string(u1->GetIntPin(1)->nodeNumber) + " MOD ");
}

// ---- the MOS bulk question --------------------------------------------------------------

class MosBulkTest : public ::testing::Test {
protected:
    // The answer is state shared by all parts, so it is reset on both sides of each test;
    // otherwise an earlier Yes or No would silence the question in the next one.
    void SetUp() override { MosBulkQuestion() = {}; }
    void TearDown() override { MosBulkQuestion() = {}; }

    // An nmos whose bulk pin stands on its drain pin.
    CPart* AddMos(Circuit& c, const std::string& name) {
        auto* model = new KindModel;
        model->SetModelClass(1);
        // The order fixes the pin indexes the tests use: drain 0, gate 1, source 2, bulk 3.
        const char* names[] = {"drain", "gate", "source", "bulk"};
        for (int k = 0; k < 4; ++k) model->AdoptPin(new CBehPin(names[k], k, 0, k));
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName("MOS nmos");
        const CPoint at[] = {{0, 0}, {32, 32}, {0, 64}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            auto pin = CPin::CPinAt(at[k].x, at[k].y);
            pin->SetName(names[k]);
            symbol->AddObject(-1, std::move(pin), false);
        }
        symbol->RebuildPinList();
        // Holds a reference while the part is being constructed around the model; it is given back
        // right after, so this helper keeps none.
        model->AddRef();
        auto* part = new CPart(std::move(symbol), model, &c.doc);
        model->Release();
        c.Place(part, name);
        // The drawn bulk pin stands where the drain's does.
        part->GetExtPin(3)->AttachToVertex(part->GetExtPin(0)->GetVertex(), false);
        return part;
    }
};

const char* const kMosQuestion =
    "There is at least one mos transistor which may be incorrect.\nSpecifically. the bulk is "
    "tied to the drain rather than to the source.\nThe bulk is usually tied to the source in mos "
    "transistors.\nDo you want this correction made automatically?";

// One No is scripted and two parts are checked. The single recorded question shows that M2 went by
// the answer given for M1.
TEST_F(MosBulkTest, AskedOncePerRunAndNoChangesNothing) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::No);
    Circuit c;
    CPart* m1 = AddMos(c, "M1");
    CPart* m2 = AddMos(c, "M2");
    m1->CheckMosBulk();
    m2->CheckMosBulk();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kMosQuestion});
    EXPECT_EQ(m1->GetExtPin(3)->GetVertex(), m1->GetExtPin(0)->GetVertex());
}

// The one Yes also corrects M2 without a second question.
TEST_F(MosBulkTest, YesMovesTheBulkOntoTheSource) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes);
    Circuit c;
    CPart* m1 = AddMos(c, "M1");
    CPart* m2 = AddMos(c, "M2");
    // Naming the source node first gives the last check something to see: the bulk's internal pin
    // must take over the name S.
    c.NameNode(m1, 2, "S");
    m1->CheckMosBulk();
    m2->CheckMosBulk();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kMosQuestion});
    for (CPart* m : {m1, m2}) {
        EXPECT_EQ(m->GetExtPin(3)->GetVertex(), m->GetExtPin(2)->GetVertex());
        EXPECT_EQ(m->GetExtPin(3)->GetPosition(), m->GetExtPin(2)->GetPosition());
        // The move must be complete on both sides: the drain's vertex no longer lists pin 3 (-1
        // means not found), and the source's vertex does.
        EXPECT_EQ(m->GetExtPin(0)->GetVertex()->FindPinRef(m->GetIndex(), 3), -1);
        EXPECT_GE(m->GetExtPin(2)->GetVertex()->FindPinRef(m->GetIndex(), 3), 0);
    }
    EXPECT_EQ(m1->GetIntPin(3)->nodeName, "S");
}

}  // namespace
