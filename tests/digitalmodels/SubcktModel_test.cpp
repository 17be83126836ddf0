// Digital subcircuits: the readers of the parenthesised text, the text's
// edge cases, writing and reading back, and a 4-bit register used as a
// subcircuit (twice, and nested inside another subcircuit) running in the
// outer circuit's own queue exactly as the same register drawn flat.
#include "digitalmodels/SubcktModel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "digital/digital_support.h"
#include "digitalmodels/PLDModel.h"
#include "model/SExprReaders.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Binary mode keeps the fixture's line endings as they are on disk. A file that cannot be opened
// gives an empty string and no error here, so a wrong name shows up later as a failed count.
std::string SubcktFixture(const std::string& name) {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/digitalmodels/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- readers ------------------------------------------------------------------------------

TEST(SExprReaders, Tokens) {
    // The fourth row is the delicate one: the parenthesis that ends the word "joined" must come
    // back as a token of its own, not be swallowed as a separator.
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"  \r\n\t", {}},
        {"(a b)", {"(", "a", "b", ")"}},
        {"(net joined(joined", {"(", "net", "joined", "(", "joined"}},
        {"word\r\n(x)", {"word", "(", "x", ")"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        size_t pos = 0;
        char last = 0;
        // An empty token marks the end of the text, so it also ends the loop. pos and last carry
        // the reader's place from call to call and must be started afresh for each text.
        for (std::string t = ReadSExprToken(c.text, pos, last); !t.empty();
             t = ReadSExprToken(c.text, pos, last))
            seen.push_back(t);
        EXPECT_EQ(seen, c.tokens) << c.text;
    }
}

// A word longer than 2000 characters comes back in pieces with nothing lost at the cut: 2500
// characters give 2000, then 500, then the empty token of the end.
TEST(SExprReaders, LongWordSplitsAtTheLimit) {
    const std::string text(2500, 'w');
    size_t pos = 0;
    char last = 0;
    EXPECT_EQ(ReadSExprToken(text, pos, last).size(), 2000u);
    EXPECT_EQ(ReadSExprToken(text, pos, last).size(), 500u);
    EXPECT_EQ(ReadSExprToken(text, pos, last), "");
}

TEST(SExprReaders, Names) {
    struct Case {
        const char* text;
        const char* name;
        const char* rest;
    };
    // The rest column pins where pos is left. A string form is consumed with its closing
    // parenthesis, its keyword matches in either case, and inner pairs stay in the name. Another
    // keyword gives an empty name and leaves pos just behind that word, so " x)" is still to be
    // read. A lone closing parenthesis gives an empty name and is consumed.
    const Case cases[] = {
        {"adder rest", "adder", " rest"},
        {"(string carry in) rest", "carry in", " rest"},
        {"(STRING a (b) c) rest", "a (b) c", " rest"},
        {"(other x) rest", "", " x) rest"},
        {") rest", "", " rest"},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        char last = 0;
        const std::string_view text = c.text;
        EXPECT_EQ(ReadSExprBlock(text, pos, last), c.name) << c.text;
        EXPECT_EQ(text.substr(pos), c.rest) << c.text;
    }
}

TEST(SExprReaders, ListRest) {
    struct Case {
        const char* text;
        const char* value;
        const char* rest;
    };
    // Reading stops before the parenthesis that closes the surrounding list, with inner pairs
    // kept: " a (b c) d)" gives "a (b c) d" and leaves ")". In the second row the leading
    // parenthesis is left out of the value while its partner stays in. In the third the list is
    // already at its end, and the closing parenthesis itself becomes the value and is consumed.
    const Case cases[] = {
        {" a (b c) d) tail", "a (b c) d", ") tail"},
        {"(x y)) tail", "x y)", ") tail"},
        {") tail", ")", " tail"},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        char last = 0;
        const std::string_view text = c.text;
        EXPECT_EQ(ReadSExprList(text, pos, last), c.value) << c.text;
        EXPECT_EQ(text.substr(pos), c.rest) << c.text;
    }
}

// ---- the text -----------------------------------------------------------------------------

class SubcktText : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration has to bear being repeated within
    // one process.
    void SetUp() override { RegisterDigitalTypes(); }
    // Messages raised while a text is read are collected here. Tests look at Texts() to tell a
    // quiet read from one that complained.
    ScriptedUi ui;
};

// Empty text is a valid input: the read returns normally and leaves a model with no name, no
// instances and no nets.
TEST_F(SubcktText, EmptyTextGivesNothing) {
    TSubcktModel model;
    model.SetText("");
    model.ParseSubcktText(false);
    EXPECT_EQ(model.GetModelName(), "");
    EXPECT_EQ(model.GetInstanceCount(), 0);
    EXPECT_EQ(model.GetNetCount(), 0);
}

TEST_F(SubcktText, HeaderForms) {
    struct Case {
        const char* text;
        const char* name;
        bool message;
    };
    // Words ahead of the header are skipped, as the third row shows. The last row differs in two
    // ways, the blank after the parenthesis and the upper case; there the keyword itself ends up
    // as the model name and the message appears.
    const Case cases[] = {
        {"(Circuit adder)", "adder", false},
        {"(subckt adder)", "adder", false},
        {"junk (Subckt adder)", "adder", false},
        {"( CIRCUIT adder)", "CIRCUIT", true},
    };
    for (const Case& c : cases) {
        // The fixture's ui outlives the loop's rows, so messages of the row before must be dropped
        // or they would count for this one.
        ui.Clear();
        TSubcktModel model;
        model.SetText(c.text);
        model.ParseSubcktText(false);
        EXPECT_EQ(model.GetModelName(), c.name) << c.text;
        EXPECT_EQ(!ui.Texts().empty(), c.message) << c.text;
        if (c.message) EXPECT_EQ(ui.Texts().front(), "Circuit name must come first.");
    }
}

TEST_F(SubcktText, BlankNamesNetsAndJoinedSpelling) {
    TSubcktModel model;
    // Names holding blanks are written in the string form, here for the model, the database, a
    // port and a port reference. The reference to "carry in" has to resolve to the same pin as the
    // port of that name.
    model.SetText(
        "(subckt (string my adder)\r\n(dbname (string data base))\r\n"
        "(Interface (port (string carry in)) (port B))\r\n"
        "(net joined (joined (portRef (string carry in))))\r\n"
        "(net other (Joined (portRef B)))\r\n)");
    model.ParseSubcktText(false);
    EXPECT_EQ(model.GetModelName(), "my adder");
    EXPECT_EQ(model.dbName, "data base");
    ASSERT_EQ(model.GetModelPinCount(), 2);
    EXPECT_EQ(model.GetModelPin(0)->GetName(), "carry in");
    ASSERT_EQ(model.GetNetCount(), 2);
    EXPECT_EQ(model.GetNet(0)->name, "joined");
    EXPECT_EQ(model.GetNet(0)->GetModelPinCount(), 1);
    // "joined" spelt in another case leaves the net without pins.
    EXPECT_EQ(model.GetNet(1)->GetModelPinCount(), 0);
    // Port B was listed only in the net that got no pins, so no inner net holds it. The lookup
    // answers null for such a port, and code using it has to check.
    EXPECT_EQ(model.InnerNetOf(*model.GetModelPin(1)), nullptr);
}

TEST_F(SubcktText, UnknownTopLevelItemIsNamedAndEndsTheText) {
    TSubcktModel model;
    model.SetText(
        "(subckt a (Interface (port X)) (net m (joined (portRef X))) (bogus 1) "
        "(net n (joined (portRef X))))");
    model.ParseSubcktText(false);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts().front(), "Unknown item \"bogus\" in subcircuit text.");
    // Its closing parenthesis ended the reading: the net after it is not read.
    EXPECT_EQ(model.GetNetCount(), 1);
}

TEST_F(SubcktText, InstanceItemsBeforeTheCellAreSkipped) {
    TSubcktModel model;
    // The cellRef is what settles the class of the instance. The Interface and the property
    // written ahead of it have no model to go to, while the Interface after it is applied.
    model.SetText(
        "(subckt a (instance U1 (Interface (port Z (Direction Out))) (property CPD 5p)"
        " (cellRef (string DFF 7474)) (Interface (port Q (Direction Out) (property dynamic)))))");
    model.ParseSubcktText(false);
    ASSERT_EQ(model.GetInstanceCount(), 1);
    CDigitalModel* ff = model.GetInstance(0);
    // The cell name "DFF 7474" selects the flip-flop class, which the class record confirms
    // without naming the C++ type.
    EXPECT_STREQ(ff->GetClassRecord()->name, "TDFF");
    // Pin Z came from the Interface ahead of the cellRef and must be absent, just as the CPD value
    // from the same place must stay unspecified further down.
    EXPECT_EQ(ff->FindModelPin("Z"), nullptr);
    ASSERT_NE(ff->FindModelPin("Q"), nullptr);
    EXPECT_EQ(ff->FindModelPin("Q")->isDynamic, 1);
    EXPECT_EQ(ff->FindModelPin("Q")->GetKind(), kDirectionOutput);
    EXPECT_FALSE(ff->cpd.IsSpecified());
}

TEST_F(SubcktText, WrittenTextReadsBackTheSame) {
    TSubcktModel model;
    model.SetText(SubcktFixture("reg4.sub"));
    model.ParseSubcktText(false);
    // The counts are asserted first, since two empty models would also write equal texts. The ten
    // pins are the clock, the set, four data inputs and four outputs.
    ASSERT_EQ(model.GetInstanceCount(), 4);
    ASSERT_EQ(model.GetNetCount(), 10);
    ASSERT_EQ(model.GetModelPinCount(), 10);
    const std::string once = model.WriteSubcktText();
    TSubcktModel again;
    again.SetText(once);
    again.ParseSubcktText(false);
    // The comparison is between the first and the second written text, not with the fixture, whose
    // layout may differ from the writer's. Equality means that one pass through the reader loses
    // nothing the writer puts out.
    EXPECT_EQ(again.WriteSubcktText(), once);
    // A cell name with a blank has to be written in the string form, or it would be read back as
    // two words.
    EXPECT_NE(once.find("(cellRef (string DFF 7474))"), std::string::npos);
    EXPECT_NE(once.find("(portRef Ck (instanceRef FF2))"), std::string::npos);
}

// A PLD inside a subcircuit keeps its description and its form through
// the text: PLDtype gives the form, Text the description.
TEST_F(SubcktText, APLDInstanceKeepsItsFormAndDescription) {
    // The description spans several lines and sits inside a parenthesised property, so both its
    // line breaks and its end have to be recognised by the reader.
    const std::string description = "PIN 1 A\r\nPIN 2 B\r\nPIN 3 Y\r\nEQUATIONS\r\nY = A * B\r\n";
    TSubcktModel model;
    model.SetText(
        "(subckt p (Interface (port A) (port B) (port Y))\r\n"
        "(instance U1 (cellRef PLD)\r\n"
        "(Interface (port A (Direction In)) (port B (Direction In)) "
        "(port Y (Direction Out)))\r\n"
        "(property PLDtype 2)\r\n(property Text\r\n" +
        description +
        "))\r\n"
        "(net y (joined (portRef Y) (portRef Y (instanceRef U1))))\r\n)");
    model.ParseSubcktText(false);
    // A quiet read matters here because an unknown property or a bad description could raise a
    // message and still leave an instance behind.
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    ASSERT_EQ(model.GetInstanceCount(), 1);
    auto* pld = dynamic_cast<TPLDmodel*>(model.GetInstance(0));
    ASSERT_NE(pld, nullptr);
    EXPECT_EQ(pld->formatCode, 2);
    EXPECT_NE(pld->text.find("Y = A * B"), std::string::npos) << pld->text;
    const std::string once = model.WriteSubcktText();
    EXPECT_NE(once.find("(property PLDtype 2)"), std::string::npos) << once;
    TSubcktModel again;
    again.SetText(once);
    again.ParseSubcktText(false);
    ASSERT_EQ(again.GetInstanceCount(), 1);
    auto* read = dynamic_cast<TPLDmodel*>(again.GetInstance(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->formatCode, 2);
    // The second reading is held to the exact text of the first, whereas the first is only
    // searched for its equation.
    EXPECT_EQ(read->text, pld->text);
    EXPECT_EQ(again.WriteSubcktText(), once);
}

// A subcircuit holding a PLD described by equations runs its equation
// in the outer circuit: the form comes from PLDtype, so the description
// compiles as equations.
TEST(SubcktRoad, APLDInsideASubcircuitRunsItsEquations) {
    ScriptedUi ui;
    RegisterDigitalTypes();
    DigitalCircuit c;
    auto* a = static_cast<TestSource*>(c.Place("SA", TestSource::Make()));
    auto* b = static_cast<TestSource*>(c.Place("SB", TestSource::Make()));
    CWire* aWire = c.Join("a", {{a, "port"}});
    CWire* bWire = c.Join("b", {{b, "port"}});
    CWire* yWire = c.Wire("y");
    auto made = std::make_unique<TSubcktModel>();
    // Each interface port is joined by a net to the PLD pin of the same name, so levels on the
    // outer wires can reach the equation and its result can leave again.
    made->SetText(
        "(subckt andpld (Interface (port A) (port B) (port Y))\r\n"
        "(instance U1 (cellRef PLD)\r\n"
        "(Interface (port A (Direction In)) (port B (Direction In)) (port Y (Direction Out)))\r\n"
        "(property PLDtype 2)\r\n(property Text\r\n"
        "PIN 1 A\r\nPIN 2 B\r\nPIN 3 Y\r\nEQUATIONS\r\nY = A * B\r\n))\r\n"
        "(net a (joined (portRef A) (portRef A (instanceRef U1))))\r\n"
        "(net b (joined (portRef B) (portRef B (instanceRef U1))))\r\n"
        "(net y (joined (portRef Y) (portRef Y (instanceRef U1))))\r\n)");
    auto* model = static_cast<TSubcktModel*>(c.Place("X1", std::move(made)));
    model->ParseSubcktText(false);
    ASSERT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
    // The interface pins exist only once the text has been read, and they must sit on their outer
    // wires before the linking below can merge the inner nets into those wires.
    for (const auto& [pin, wire] :
         {std::pair{"A", aWire}, std::pair{"B", bWire}, std::pair{"Y", yWire}}) {
        TModelPin* p = model->FindModelPin(pin);
        ASSERT_NE(p, nullptr) << pin;
        p->ConnectWire(wire);
    }
    // Linking is repeated until a pass reports that it changed nothing more; the body is empty
    // because the call itself does the work.
    while (model->LinkInterfaceNets()) {
    }
    c.doc.initialConditionMode = 0;
    c.doc.alertViolations = 0;
    // The wires were joined by hand above, so the wiring is declared up to date before the run
    // starts.
    c.doc.wiringOutOfDate = false;
    c.doc.ResetDigitalSim(0);
    // Time counts in units of 100 ps, so 1000 makes each step 100 ns long, which gives the PLD
    // time to settle before the output is read.
    c.doc.stepInterval.SetInteger(1000);
    // Bit 0 drives A and bit 1 drives B, so the four rounds cover the truth table. For bits = 2, A
    // is 0 and B is 1, and Y must be 0; only bits = 3 gives 1.
    for (int bits = 0; bits < 4; ++bits) {
        a->Set(c.doc, bits & 1);
        b->Set(c.doc, (bits >> 1) & 1);
        c.doc.StepDigitalSim();
        EXPECT_EQ(yWire->level, bits == 3 ? 1 : 0) << bits;
    }
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST_F(SubcktText, NestedFromMemoryReadsBackLinked) {
    // A nested subcircuit with no text of its own is written from its
    // structure with its interface and plain port references.
    TSubcktModel inner;
    inner.SetText(SubcktFixture("reg4.sub"));
    inner.ParseSubcktText(false);
    inner.SetInstanceName("R1");
    // Clearing the text after the parse leaves the instances and nets in memory. The parsed flag
    // is set by hand afterwards, so the model counts as read although its text is empty.
    inner.SetText("");
    inner.parsed = true;
    const std::string nested = inner.WriteInstanceText("");
    EXPECT_NE(nested.find("(Interface"), std::string::npos);
    EXPECT_NE(nested.find("(portRef CK)"), std::string::npos);
    TSubcktModel outer;
    // The outer text refers to the nested block by its instance name R1, so the name given to the
    // inner model above and the one in this net have to agree.
    outer.SetText("(subckt top (Interface (port C))\r\n" + nested +
                  "(net c (joined (portRef C) (portRef CK (instanceRef R1))))\r\n)");
    outer.ParseSubcktText(false);
    ASSERT_EQ(outer.GetInstanceCount(), 1);
    auto* read = dynamic_cast<TSubcktModel*>(outer.GetInstance(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetInstanceCount(), 4);
    EXPECT_EQ(read->GetModelPinCount(), 10);
    ASSERT_NE(read->InnerNetOf(*read->FindModelPin("CK")), nullptr);
    // Five pins are the interface pin CK itself and the clock pins of the four flip-flops.
    EXPECT_EQ(read->InnerNetOf(*read->FindModelPin("CK"))->GetModelPinCount(), 5);
}

TEST_F(SubcktText, ArchiveKeepsTextAndPath) {
    for (int version : {102, 104, 156}) {
        // The version holds for one round of the loop, and both writing and reading take place
        // inside it, so the two sides agree on the layout.
        FileVersionScope versions(static_cast<uint16_t>(version), static_cast<uint16_t>(version));
        TSubcktModel model;
        model.filePath = "reg4.ckt";
        model.SetText(SubcktFixture("reg4.sub"));
        model.ParseSubcktText(false);
        Archive ar;
        ar.WriteObject(&model);
        Archive in(ar.Bytes());
        auto* read = dynamic_cast<TSubcktModel*>(in.ReadObject());
        ASSERT_NE(read, nullptr) << version;
        in.Adopt(read);
        // The loaded object is handed to the archive and the load finished before any of its
        // fields are checked.
        in.FinishLoad();
        EXPECT_EQ(read->filePath, "reg4.ckt");
        EXPECT_EQ(read->subcktText, model.subcktText);
        // A loaded model counts as unread whatever the version, so its text has to be parsed again
        // before its instances are used. The count of exactly four afterwards also rules out
        // instances being added twice.
        EXPECT_FALSE(read->parsed);
        EXPECT_TRUE(read->isProtected);
        read->ParseSubcktText(false);
        EXPECT_EQ(read->GetInstanceCount(), 4) << version;
        read->Release();
    }
}

// ---- the whole road -----------------------------------------------------------------------

const PinSetup kSubcktDff7474{{"Q", "Q'"}, {"S", "R"}, {}};

// Clock, set (held high) and two 4-bit data words from hand-driven
// sources; what the registers hold is read from the Q wires.
struct RegisterBench {
    // The sources, wires and probes below are plain pointers to things placed in this circuit, so
    // they are good only as long as the bench lives.
    DigitalCircuit c;
    TestSource* clk;
    TestSource* set;
    std::vector<TestSource*> data;  // 8 bits: word A then word B
    CWire* clkWire;
    CWire* setWire;
    std::vector<CWire*> dataWires;
    std::vector<CWire*> qWires;  // 12 bits: A, B, then the nested pair's A
    std::vector<TestProbe*> probes;

    // A probe on every Q wire records each change with its time.
    void AddProbes() {
        // Probe i sits on Q wire i, and Changes relies on that to use the index as the bit number.
        // The probes have to be in place before Run, or the changes go unrecorded.
        for (size_t i = 0; i < qWires.size(); ++i) {
            auto* probe =
                static_cast<TestProbe*>(c.Place("P" + std::to_string(i), TestProbe::Make()));
            probe->FindModelPin("in")->ConnectWire(qWires[i]);
            probes.push_back(probe);
        }
    }

    // "time bit level" of every change from the first clock edge on. The
    // reset's moment of low set and clear leaves every Q high before it.
    std::set<std::string> Changes() const {
        // A set drops the order among changes at the same moment, which two simulators need not
        // share.
        std::set<std::string> out;
        for (size_t i = 0; i < probes.size(); ++i) {
            int before = 1;
            for (const auto& [time, level] : probes[i]->seen) {
                // Entries before the first rising edge at 1000 only update the level to compare
                // with. A later entry that repeats the level is dropped: if a bit was 1 and its
                // probe reports 0 at 1100, "1100 3 0" is kept for bit 3, and a second 0 is not.
                if (time < 1000) {
                    before = level;
                    continue;
                }
                if (level == before) continue;
                before = level;
                out.insert(std::to_string(time) + " " + std::to_string(i) + " " +
                           std::to_string(level));
            }
        }
        return out;
    }

    RegisterBench() {
        clk = static_cast<TestSource*>(c.Place("CLK", TestSource::Make()));
        set = static_cast<TestSource*>(c.Place("SET", TestSource::Make()));
        clkWire = c.Join("clk", {{clk, "port"}});
        setWire = c.Join("set", {{set, "port"}});
        for (int i = 0; i < 8; ++i) {
            auto* source =
                static_cast<TestSource*>(c.Place("D" + std::to_string(i), TestSource::Make()));
            data.push_back(source);
            dataWires.push_back(c.Join("d" + std::to_string(i), {{source, "port"}}));
        }
        // The Q wires start without a driver; the flat flip-flops or the placed subcircuits are
        // connected to them afterwards, by offset: 0 and 4 for the two words, 8 for the pair.
        for (int i = 0; i < 12; ++i) qWires.push_back(c.Wire("q" + std::to_string(i)));
    }

    // Steps of 100 ns: data, rising clock, falling clock; the twelve Q
    // levels after each step.
    std::vector<std::vector<int>> Run() {
        // Gives 36 rows of twelve levels: three steps for each of the twelve rounds. The part
        // under test must already be connected, since nothing is wired here.
        CCktDoc& doc = c.doc;
        doc.initialConditionMode = 0;
        doc.alertViolations = 0;
        doc.wiringOutOfDate = false;
        doc.ResetDigitalSim(0);
        doc.stepInterval.SetInteger(1000);
        // The levels are set after the reset. Raising this wire releases the set and clear inputs
        // of the flip-flops, which share it, so that from here on the clock alone moves Q.
        set->Set(doc, 1);
        clk->Set(doc, 0);
        std::vector<std::vector<int>> seen;
        const auto record = [&] {
            std::vector<int> levels;
            for (CWire* q : qWires) levels.push_back(q->level);
            seen.push_back(levels);
        };
        for (int step = 0; step < 12; ++step) {
            // Data changes a full step before the rising edge. In round 0, bits 0 to 3 come to 0,
            // 1, 1, 0: for i = 1, 3 >> 1 is 1, and for i = 3, 9 >> 1 is 4, whose low bit is 0. The
            // Verilog text uses the same formula, and the two must be changed together.
            for (int i = 0; i < 8; ++i)
                data[static_cast<size_t>(i)]->Set(doc, ((step * 5 + i * 3) >> 1) & 1);
            doc.StepDigitalSim();
            record();
            clk->Set(doc, 1);
            doc.StepDigitalSim();
            record();
            clk->Set(doc, 0);
            doc.StepDigitalSim();
            record();
        }
        return seen;
    }
};

// The register drawn flat: four 7474 per word.
void BuildFlatWord(RegisterBench& b, int word, int dataOffset, int qOffset) {
    // Flip-flop i takes data wire dataOffset + i and drives Q wire qOffset + i, the same mapping
    // PlaceSubckt uses, so the recorded rows can be compared column by column.
    for (int i = 0; i < 4; ++i) {
        CDigitalModel* ff =
            b.c.Add("FF" + std::to_string(word) + std::to_string(i), 24, kSubcktDff7474);
        ff->FindModelPin("Ck")->ConnectWire(b.clkWire);
        // Set and clear are tied to one wire, so both are low during the reset and both are high
        // for the run.
        ff->FindModelPin("S")->ConnectWire(b.setWire);
        ff->FindModelPin("R")->ConnectWire(b.setWire);
        ff->FindModelPin("D")->ConnectWire(b.dataWires[static_cast<size_t>(dataOffset + i)]);
        ff->FindModelPin("Q")->ConnectWire(b.qWires[static_cast<size_t>(qOffset + i)]);
    }
}

// A subcircuit part of the text with its interface pins on the bench's
// wires; the interface nets merged into them.
TSubcktModel* PlaceSubckt(RegisterBench& b, const std::string& name, const std::string& text,
                          const std::string& prefix, int dataOffset, int qOffset) {
    auto model = std::make_unique<TSubcktModel>();
    model->SetText(text);
    auto* raw = static_cast<TSubcktModel*>(b.c.Place(name, std::move(model)));
    // Parsing has to come before the pins are looked up, because the interface pins come from the
    // text.
    raw->ParseSubcktText(false);
    // The assertion returns from this lambda only: a missing pin fails the test but the remaining
    // pins are still connected.
    const auto on = [&](const std::string& pin, CWire* wire) {
        TModelPin* p = raw->FindModelPin(prefix + pin);
        ASSERT_NE(p, nullptr) << pin;
        p->ConnectWire(wire);
    };
    on("CK", b.clkWire);
    on("SET", b.setWire);
    for (int i = 0; i < 4; ++i) {
        on("D" + std::to_string(i), b.dataWires[static_cast<size_t>(dataOffset + i)]);
        on("Q" + std::to_string(i), b.qWires[static_cast<size_t>(qOffset + i)]);
    }
    // Done last, when all ten pins are on the bench's wires, and repeated until a pass has nothing
    // left to merge.
    while (raw->LinkInterfaceNets()) {
    }
    return raw;
}

// Two reg4 blocks nested in one text; only the first one's outputs leave it.
std::string PairText() {
    // These two models are given their text but not parsed, so the nested blocks are written from
    // the text and not from a structure in memory.
    TSubcktModel r1, r2;
    for (auto [model, name] : {std::pair{&r1, "R1"}, std::pair{&r2, "R2"}}) {
        model->SetText(SubcktFixture("reg4.sub"));
        model->SetInstanceName(name);
    }
    std::string text = "(subckt pair\r\n(Interface (port CK) (port SET)";
    for (int i = 0; i < 4; ++i) text += " (port D" + std::to_string(i) + ")";
    for (int i = 0; i < 4; ++i) text += " (port Q" + std::to_string(i) + ")";
    text += ")\r\n" + r1.WriteInstanceText("") + r2.WriteInstanceText("");
    text +=
        "(net ck (joined (portRef CK) (portRef CK (instanceRef R1)) (portRef CK (instanceRef "
        "R2))))\r\n";
    text +=
        "(net set (joined (portRef SET) (portRef SET (instanceRef R1)) (portRef SET (instanceRef "
        "R2))))\r\n";
    // Both registers take the same data, but only R1's outputs reach a port. R2's go to nets
    // without one, and the net for bit 3 comes last in the text, which the test below relies on
    // when it picks the pair's last net.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        text += "(net d" + n + " (joined (portRef D" + n + ") (portRef D" + n +
                " (instanceRef R1)) (portRef D" + n + " (instanceRef R2))))\r\n";
        text += "(net q" + n + " (joined (portRef Q" + n + ") (portRef Q" + n +
                " (instanceRef R1))))\r\n";
        text += "(net inner" + n + " (joined (portRef Q" + n + " (instanceRef R2))))\r\n";
    }
    return text + ")\r\n";
}

TEST(SubcktRoad, PlacedTwiceAndNestedRunsAsTheFlatDesign) {
    ScriptedUi ui;
    RegisterBench flat;
    // The third flat word takes the data of the first and drives Q 8 to 11, which is what the
    // pair's outer register does in the other bench.
    BuildFlatWord(flat, 0, 0, 0);
    BuildFlatWord(flat, 1, 4, 4);
    BuildFlatWord(flat, 2, 0, 8);
    const auto expected = flat.Run();

    RegisterBench hier;
    const std::string reg4 = SubcktFixture("reg4.sub");
    PlaceSubckt(hier, "REG1", reg4, "", 0, 0);
    PlaceSubckt(hier, "REG2", reg4, "", 4, 4);
    TSubcktModel* pair = PlaceSubckt(hier, "PAIR", PairText(), "", 0, 8);
    ASSERT_EQ(pair->GetInstanceCount(), 2);
    const auto seen = hier.Run();
    // The sizes are asserted before the rows are indexed together.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << "step " << i;
    // The registers did take data.
    bool ones = false;
    for (const auto& levels : seen)
        for (int level : levels) ones = ones || level == 1;
    EXPECT_TRUE(ones);
    // The pair's second register drives only its own inner nets.
    auto* r2 = dynamic_cast<TSubcktModel*>(pair->GetInstance(1));
    ASSERT_NE(r2, nullptr);
    // The last net is "inner3", bit 3 of the second register. It has the same clock and data as
    // bit 3 of the first, whose output is Q wire 8 + 3 = 11, so the two levels must agree.
    const CWire* inner = pair->GetNet(pair->GetNetCount() - 1);
    EXPECT_EQ(inner->level, hier.qWires[11]->level);
}

// The same hierarchy in Verilog: a register module of four flip-flops, a
// pair module of two registers, two registers and a pair at the top.
const char* const kSubcktVerilog = R"(`timescale 1ns/100ps
module dff(input ck, input d, output reg q);
  initial q = 1;
  always @(posedge ck) q <= #10 d;
endmodule
module reg4(input ck, input [3:0] d, output [3:0] q);
  dff f0(ck, d[0], q[0]);
  dff f1(ck, d[1], q[1]);
  dff f2(ck, d[2], q[2]);
  dff f3(ck, d[3], q[3]);
endmodule
module pair(input ck, input [3:0] d, output [3:0] q);
  wire [3:0] inner;
  reg4 r1(ck, d, q);
  reg4 r2(ck, d, inner);
endmodule
module top;
  reg clk = 0;
  reg [7:0] d = 0;
  wire [11:0] q;
  integer step, i;
  reg4 reg1(clk, d[3:0], q[3:0]);
  reg4 reg2(clk, d[7:4], q[7:4]);
  pair pr(clk, d[3:0], q[11:8]);
  genvar b;
  generate for (b = 0; b < 12; b = b + 1) begin : watch
    always @(q[b]) $display("%0t %0d %0d", $realtime, b, q[b]);
  end endgenerate
  initial begin
    $timeformat(-10, 0, "", 1);
    for (step = 0; step < 12; step = step + 1) begin
      for (i = 0; i < 8; i = i + 1) d[i] = ((step * 5 + i * 3) >> 1) & 1;
      #100 clk = 1;
      #100 clk = 0;
      #100;
    end
    $finish;
  end
endmodule
)";

// Gives the command's standard output, or nothing if the pipe cannot be opened, the command is
// ended by a signal or its exit status is not zero. The output is read to its end before pclose,
// so a command that prints much is not held up by a full pipe.
std::optional<std::string> CaptureOutput(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

TEST(SubcktRoad, ChangesMatchTheSameHierarchyUnderVvp) {
    // When the tool is not found, the shell's "and" leaves a non-zero status, so the result is
    // empty and the test is skipped, not failed.
    if (!CaptureOutput("command -v iverilog >/dev/null && echo yes").has_value())
        GTEST_SKIP() << "iverilog is not installed (scripts/install-deps)";
    ScriptedUi ui;
    RegisterBench hier;
    const std::string reg4 = SubcktFixture("reg4.sub");
    PlaceSubckt(hier, "REG1", reg4, "", 0, 0);
    PlaceSubckt(hier, "REG2", reg4, "", 4, 4);
    PlaceSubckt(hier, "PAIR", PairText(), "", 0, 8);
    // Probes go in after the parts are placed and before the run, so they see the changes from the
    // first step on.
    hier.AddProbes();
    hier.Run();
    const std::set<std::string> ours = hier.Changes();
    ASSERT_FALSE(ours.empty());

    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9subckt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "reg.v").string();
    const std::string program = (dir / "reg.vvp").string();
    // The unnamed stream is destroyed at the end of this statement, which closes the file and
    // writes it out before the compiler opens it.
    std::ofstream(source) << kSubcktVerilog;
    ASSERT_TRUE(CaptureOutput("iverilog -o '" + program + "' '" + source + "'").has_value());
    const std::optional<std::string> out = CaptureOutput("vvp -n '" + program + "'");
    // Removed before the output is checked, so a failed simulation does not leave the directory
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(out.has_value());
    std::set<std::string> theirs;
    std::istringstream lines(*out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int64_t time = 0;
        int bit = 0, level = 0;
        // The Verilog prints times in units of 100 ps, the same as ours: an edge at 100 ns and a
        // delay of 10 ns give 1100. Lines that are not three numbers are passed over, and so are
        // the changes at time 0 when the outputs first become 1.
        if (words >> time >> bit >> level && time >= 1000)
            theirs.insert(std::to_string(time) + " " + std::to_string(bit) + " " +
                          std::to_string(level));
    }
    // Equality of the sets works both ways: a change missing on either side fails, and so does one
    // at another time.
    EXPECT_EQ(ours, theirs);
}

}  // namespace

namespace {

// Cut, doubled and shuffled pieces of a real text: every one is read,
// written, read again and linked without a fault.
TEST(SubcktTextDamage, DamagedTextsReadWithoutFault) {
    RegisterDigitalTypes();
    ScriptedUi ui;
    const std::string text = SubcktFixture("reg4.sub");
    // A fixed seed gives the same 300 damaged texts at each run, so a failure can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        // The multiplication wraps around in 32 bits, as unsigned arithmetic does. The low eight
        // bits are dropped because in such a generator they repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        std::string damaged = text;
        // One to four changes are made on top of each other, depending on the round.
        for (int cut = 0; cut < 1 + round % 4; ++cut) {
            // The remainder needs a text that is not empty. The fixture gives one at the start,
            // and the check at the end of the loop body restores one after a cut that removed
            // everything.
            const size_t at = next() % damaged.size();
            const size_t length = next() % 40;
            // A piece of up to 39 characters is cut out, or copied to another place, or one to
            // three equal parentheses or carriage returns are put in. Lengths past the end of the
            // text are clipped by the string functions.
            switch (next() % 3) {
                case 0:
                    damaged.erase(at, length);
                    break;
                case 1:
                    damaged.insert(at, damaged.substr(next() % damaged.size(), length));
                    break;
                default:
                    damaged.insert(at, std::string(1 + length % 3, "()\r"[next() % 3]));
                    break;
            }
            if (damaged.empty()) damaged = "(";
        }
        TSubcktModel model;
        model.SetText(damaged);
        model.ParseSubcktText(true);
        TSubcktModel again;
        // What was understood of the damaged text is written and read once more, so the writer
        // also has to cope with incomplete structures.
        again.SetText(model.WriteSubcktText());
        again.ParseSubcktText(true);
        // No results are compared: the test passes if these calls return. The model's pins are on
        // no outer wires here, so linking must also manage without them.
        model.RebuildInnerWires();
        model.LinkInterfaceNets();
        ui.Clear();
    }
}

}  // namespace
