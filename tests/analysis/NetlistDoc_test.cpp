// The netlist document: its ".net" file, the deck built from its text
// (nodes, devices, meters, needed models, control lines read and written
// back), output names, ".plot" lists and the deck the engine gets.
#include "analysis/NetlistDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/CircuitDeck.h"
#include "analysis/Simulation.h"
#include "behaviors/MacroBehavior.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/ScriptedUi.h"
#include "setup_answer.h"

namespace {

// "\n" line ends of a test text as the document holds them.
std::string CrLf(const std::string& text) {
    // Every "\n" gets a "\r" in front, also one that has it already, so the text given must use
    // bare "\n": "t\n.end\n" becomes "t\r\n.end\r\n".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Splits a deck at "\r\n" without the line ends. An empty line in the middle is kept as "", while
// a line end at the very end adds nothing, so "t\r\n\r\n.end\r\n" gives "t", "" and ".end". An
// empty deck gives no lines. The tests depend on this when they count lines or address one by its
// index.
std::vector<std::string> DeckLines(const std::string& deck) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < deck.size()) {
        size_t end = deck.find("\r\n", at);
        // A last line without a line end runs to the end of the deck; the step of 2 then puts the
        // position past the size, which ends the loop.
        if (end == std::string::npos) end = deck.size();
        lines.push_back(deck.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Two globals, NetlistApp and EngineRun, connect a document with what surrounds it, so the fixture
// resets them around a test. The tests fill a document through Doc() and then call BuildDeck() or
// a command, which reports through the scripted user interface.
class NetlistTest : public ::testing::Test {
protected:
    void SetUp() override { EngineRun = EngineRunState{}; }
    void TearDown() override {
        // A pending text, a settings pointer or a loaded document left in here would otherwise
        // reach the documents of the next test.
        NetlistApp = NetlistHandOff{};
        EngineRun = EngineRunState{};
    }
    // A document holding the text (given with "\n" line ends).
    std::unique_ptr<CNetlistDoc> Doc(const std::string& text) {
        // The text goes straight into m_text, past Serialize and SetText. No deck is built here,
        // so a test that looks at names, nodes or analyses calls BuildDeck() first, unless the
        // command under test reads the text itself.
        auto doc = std::make_unique<CNetlistDoc>();
        doc->m_text = CrLf(text);
        return doc;
    }
    // Gives the queued answers when the document asks, and records the message texts in the order
    // they came up.
    ScriptedUi ui;
};

// ---- the ".net" file -------------------------------------------------------------------

TEST_F(NetlistTest, FileReadsToCrLfTextWithOneLineEnd) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The length 16 in the first case stops before the literal's last "\n", so that file ends
    // right after ".end" and still reads to a text with one line end. The third case has blanks
    // and three line ends there and comes out the same way.
    const Case cases[] = {
        {std::string("t\nR1 1 0 1k\n.end\n", 16) + '\0', "t\r\nR1 1 0 1k\r\n.end\r\n"},
        {std::string("t\r\nR1 1 0 1k\r\n.end\r\n") + '\0', "t\r\nR1 1 0 1k\r\n.end\r\n"},
        {std::string("t\n.end  \t\n\n\n") + '\0', "t\r\n.end\r\n"},
        // Truncated: no closing zero byte, the text read so far stays.
        {"t\nR1 1 0", "t\r\nR1 1 0\r\n"},
        // Bytes after the zero byte are not text.
        {std::string("t\n.end", 6) + '\0' + "junk", "t\r\n.end\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Built from iterators, not from a C string, so that zero bytes inside the case are kept.
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        // Lives for one round of the loop: its end must set NetlistApp.loaded back to null, which
        // is checked after the loop.
        CNetlistDoc doc;
        Archive ar(bytes);
        doc.Serialize(ar);
        EXPECT_EQ(doc.m_text, c.text);
        EXPECT_EQ(NetlistApp.loaded, &doc);

        // An archive made without bytes is written to, so the same Serialize now stores. What
        // comes out is the tidied text and one zero byte, even for the case that was read without
        // a zero byte or with junk behind it.
        Archive out;
        doc.Serialize(out);
        std::vector<uint8_t> expected(c.text.begin(), c.text.end());
        expected.push_back(0);
        EXPECT_EQ(out.Bytes(), expected);
    }
    EXPECT_EQ(NetlistApp.loaded, nullptr) << "a netlist forgets it was loaded when it goes";
}

TEST_F(NetlistTest, NewNetlistTakesThePendingText) {
    // Has to be set before the document is made, because the constructor is what picks the text
    // up.
    NetlistApp.pendingText = "Circuit\r\n\r\n.end\r\n";
    CNetlistDoc doc;
    EXPECT_EQ(doc.m_text, "Circuit\r\n\r\n.end\r\n");
    // The text keeps its blank line but the deck does not: three lines in, two out. This differs
    // from a control line that was read, which can leave an empty line behind.
    EXPECT_EQ(DeckLines(doc.BuildDeck()), (std::vector<std::string>{"Circuit", ".end"}));
    EXPECT_EQ(doc.m_deckTitle, "Circuit");
    EXPECT_EQ(doc.GetSimIF()->GetNetlistDoc(), &doc);
    EXPECT_EQ(doc.m_viewFont.height, 120);
    EXPECT_STREQ(doc.m_viewFont.faceName, "Arial");
}

// ---- the deck builder ------------------------------------------------------------------

TEST_F(NetlistTest, DeckBuilderEdgeCases) {
    struct Case {
        const char* what;
        std::string text;
        // Left empty where a case is about names alone; the deck is then not compared.
        std::vector<std::string> deck;
        // A device inside a subcircuit carries the subcircuit's name in front, as in "amp:R1". An
        // X line is a call and adds no device.
        std::vector<std::string> devices;
        // Runs in step with the devices: one entry for each, "" where the line gives a value
        // instead of a model.
        std::vector<std::string> models;
        // The key is the node in lower case, the value its voltage name. An R line keeps the
        // text's spelling there, so "In" gives "in" and "v(In)", while the X line of these cases
        // gives "v(in)". Ground, node 0, is not listed.
        std::map<std::string, std::string> nodes;
        // The nodes outside subcircuits. In the nesting case "outer:a" is in the full map and this
        // one stays empty.
        std::map<std::string, std::string> topNodes;
        // "name/kind" of each remaining dependency, in order.
        std::vector<std::string> needs;
    };
    // The Q pair shows how the number of tokens decides: the last one is the model, so in "Q1 c b
    // e s qx" the fourth name is a node, and in "Q1 c b e qx" there is no fourth node. In the
    // continuation case the "+" before R1's second node turns into a blank and the line is joined,
    // which explains the two blanks in "R1 1  0 1k"; V1 already has both nodes and its "+ 5" stays
    // a line of its own.
    const Case cases[] = {
        {"R model token names a model of the text",
         "t\nR1 a b rm\n.model rm R(TC1=0)\n.end\n",
         {"t", "R1 a b rm", ".model rm R(TC1=0)", ".end"},
         {"R1"},
         {"rm"},
         {{"a", "v(a)"}, {"b", "v(b)"}},
         {{"a", "v(a)"}, {"b", "v(b)"}},
         {}},
        {"R value token",
         "t\nR1 a 0 1k\n.end\n",
         {"t", "R1 a 0 1k", ".end"},
         {"R1"},
         {""},
         {{"a", "v(a)"}},
         {{"a", "v(a)"}},
         {}},
        {"Q with a substrate node",
         "t\nQ1 c b e s qx\n.end\n",
         {"t", "Q1 c b e s qx", ".end"},
         {"Q1"},
         {"qx"},
         {{"b", "v(b)"}, {"c", "v(c)"}, {"e", "v(e)"}, {"s", "v(s)"}},
         {{"b", "v(b)"}, {"c", "v(c)"}, {"e", "v(e)"}, {"s", "v(s)"}},
         {"qx/0"}},
        {"Q without one",
         "t\nQ1 c b e qx\n.end\n",
         {},
         {"Q1"},
         {"qx"},
         {{"b", "v(b)"}, {"c", "v(c)"}, {"e", "v(e)"}},
         {{"b", "v(b)"}, {"c", "v(c)"}, {"e", "v(e)"}},
         {"qx/0"}},
        {"X call of a subcircuit of the text",
         "t\nX1 In out amp\n.subckt amp a b\nR1 a b 1k\n.ends\n.end\n",
         {"t", "X1 In out amp", ".subckt amp a b", "R1 a b 1k", ".ends", ".end"},
         {"amp:R1"},
         {""},
         {{"in", "v(in)"}, {"out", "v(out)"}},
         {{"in", "v(in)"}, {"out", "v(out)"}},
         {}},
        {"X call of another subcircuit",
         "t\nX1 a b opa\n.end\n",
         {},
         {},
         {},
         {{"a", "v(a)"}, {"b", "v(b)"}},
         {{"a", "v(a)"}, {"b", "v(b)"}},
         {"opa/1"}},
        {"node case",
         "t\nR1 In 0 1k\n.end\n",
         {},
         {"R1"},
         {""},
         {{"in", "v(In)"}},
         {{"in", "v(In)"}},
         {}},
        {"nesting",
         "t\n.subckt outer a\nR1 a c 1k\nX2 c a inner\n.ends\n.subckt inner p q\n.ends\n.end\n",
         {},
         {"outer:R1"},
         {""},
         {{"outer:a", "v(outer:a)"}, {"outer:c", "v(outer:c)"}},
         {},
         {}},
        {"the transient line last",
         "t\n.tran 1u 1m\nR1 1 0 1k\n.op\n.end\n",
         {},
         {"R1"},
         {""},
         {{"1", "v(1)"}},
         {{"1", "v(1)"}},
         {}},
        {"comments",
         "t\n; gone\n' gone too\n* kept\nR1 1 0 1k ; note\n.end\nR9 after end\n",
         {"t", "* kept", "R1 1 0 1k ; note", ".end"},
         {"R1"},
         {""},
         {{"1", "v(1)"}},
         {{"1", "v(1)"}},
         {}},
        {"continuation lines",
         "t\nR1 1\n+ 0 1k\nV1 2 0\n+ 5\n.end\n",
         {"t", "R1 1  0 1k", "V1 2 0", "+ 5", ".end"},
         {"R1", "V1"},
         {"", ""},
         {{"1", "v(1)"}, {"2", "v(2)"}},
         {{"1", "v(1)"}, {"2", "v(2)"}},
         {}},
        {"title after tag lines",
         ">NETLIST\n\n>x\nMy title\nR1 1 0 1\n.end\n",
         {"My title", "R1 1 0 1", ".end"},
         {"R1"},
         {""},
         {{"1", "v(1)"}},
         {{"1", "v(1)"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unresolved model or subcircuit, such as qx or opa, leads to a question. Yes is the
        // answer to give, because a No switches the global ShowDependencyMessages off and would
        // silence the cases after it.
        ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes);
        auto doc = Doc(c.text);
        const std::string deck = doc->BuildDeck();
        if (!c.deck.empty()) EXPECT_EQ(DeckLines(deck), c.deck);
        EXPECT_EQ(doc->m_deviceNames, c.devices);
        EXPECT_EQ(doc->m_deviceModels, c.models);
        EXPECT_EQ(doc->m_nodeNames, c.nodes);
        EXPECT_EQ(doc->m_topNodeNames, c.topNodes);
        std::vector<std::string> needs;
        // What the text defines itself is no longer in this list, so rm and amp leave nothing.
        // Kind 0 is a device model, as for "qx/0", and kind 1 a subcircuit, as for "opa/1".
        for (const auto& d : doc->m_dependencies)
            needs.push_back(d->m_childName + "/" + std::to_string(d->m_kind));
        EXPECT_EQ(needs, c.needs);
        ui.Clear();
    }
}

TEST_F(NetlistTest, TheTransientLineComesOutLastBeforeTheModels) {
    auto doc = Doc("t\n.tran 1u 1m\nR1 1 0 1k\n.op\nV1 1 0 1\n.end\n");
    const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
    // Six lines go in and seven come out: the ".tran" line leaves an empty one at index 1, and its
    // rebuilt card is added at index 5, just ahead of ".end". The ".op" line is replaced where it
    // stands.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "") << "the transient line leaves an empty line";
    EXPECT_EQ(lines[3], ".OP");
    EXPECT_EQ(lines[5].substr(0, 5), ".TRAN");
    EXPECT_EQ(lines[6], ".end");
    // Building the deck is also what selects the analyses: the two that have a line are on, and
    // AC, which has none, stays off.
    EXPECT_TRUE(doc->GetSimIF()->IsTranSelected());
    EXPECT_TRUE(doc->GetSimIF()->IsOpSelected());
    EXPECT_FALSE(doc->GetSimIF()->IsAcSelected());
}

TEST_F(NetlistTest, SourcesOfValueZeroAreMeters) {
    // The value decides, not the name. "Vam 1 2 0" is an ammeter and "Ivm 3 4 0" a voltmeter, but
    // "Vx 2 3 0 AC 1" stays a source because of its AC part, and so does "i2 4 0", which has no
    // value at all. V9 is zero too, yet it stands inside a subcircuit and gets into none of the
    // lists.
    auto doc =
        Doc("t\nV1 1 0 DC 5\nVam 1 2 0\nVx 2 3 0 AC 1\nI1 3 0 1m\nIvm 3 4 0\ni2 4 0\n"
            ".subckt s a\nV9 a 0 0\n.ends\n.end\n");
    doc->BuildDeck();
    EXPECT_EQ(doc->m_voltageSourceNames, (std::vector<std::string>{"V1", "Vx"}));
    EXPECT_EQ(doc->m_ammeterNames, (std::vector<std::string>{"Vam"}));
    EXPECT_EQ(doc->m_currentSourceNames, (std::vector<std::string>{"I1", "i2"}));
    EXPECT_EQ(doc->m_voltmeterNames, (std::vector<std::string>{"Ivm"}));
    EXPECT_EQ(doc->m_voltmeterPlusNodes, (std::vector<std::string>{"3"}));
    EXPECT_EQ(doc->m_voltmeterMinusNodes, (std::vector<std::string>{"4"}));
    // Blanks around the name and its case do not matter. A voltmeter or a current source gives its
    // node pair and an ammeter its current, spelled as it was asked for; a name that is neither,
    // like R5, comes back unchanged.
    EXPECT_EQ(doc->ResolveMeterName(" ivm "), "(3,4)");
    EXPECT_EQ(doc->ResolveMeterName("I1"), "(3,0)");
    EXPECT_EQ(doc->ResolveMeterName("VAM"), "i(VAM)");
    EXPECT_EQ(doc->ResolveMeterName("R5"), "R5");
}

TEST_F(NetlistTest, MissingModelsAndEndAreReported) {
    // Used up in this order: Ok for D1, Ok for the missing ".end", Yes for pm and No for nm.
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok).Answer(MsgAnswer::Yes).Answer(MsgAnswer::No);
    auto doc = Doc("t\nD1 1 0\nM1 1 2 0 0 nm\nM2 1 2 0 0 pm\nR1 1 0 1k\n");
    const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
    EXPECT_EQ(lines.back(), ".end") << "the deck is still completed";
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Model not in line for device D1");
    EXPECT_EQ(texts[1], "No .end statement");
    // Compares just the 14 characters of "Dependency pm ", which leaves the rest of the wording
    // free. The questions come in the reverse of the text's order: pm of M2 before nm of M1.
    EXPECT_EQ(texts[2].substr(0, 14), "Dependency pm ");
    EXPECT_EQ(texts[3].substr(0, 14), "Dependency nm ");
    // No to the question: the later dependencies are not asked about.
    EXPECT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
    EXPECT_FALSE(ShowDependencyMessages);
    // The No above switched this global off and the fixture does not reset it, so it is put back
    // by hand for the tests that follow.
    ShowDependencyMessages = true;
}

// ---- analysis and option lines ---------------------------------------------------------

TEST_F(NetlistTest, OptionLineForms) {
    auto doc = Doc("t\n.options reltol=0.01 abstol = 1p\n.end\n");
    const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
    CSimIF* simIF = doc->GetSimIF();
    ASSERT_NE(simIF->FindOptionValue("reltol"), nullptr);
    EXPECT_TRUE(simIF->FindOptionValue("reltol")->IsSpecified());
    EXPECT_TRUE(simIF->FindOptionValue("abstol")->IsSpecified());
    // The deck does not carry the line as typed but the one the interface writes from the values
    // it read, which is why "reltol=0.01" turns up as "reltol = 0.01".
    EXPECT_EQ(lines[1], Trim(simIF->BuildOptionsLine()));
    EXPECT_NE(lines[1].find("reltol = 0.01"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("abstol = 1p"), std::string::npos) << lines[1];

    // A second line clears what the first specified; both stay in the deck.
    doc = Doc("t\n.options reltol=0.01\n.options abstol=1p\n.end\n");
    const std::vector<std::string> two = DeckLines(doc->BuildDeck());
    simIF = doc->GetSimIF();
    // The reading of one line starts by taking back what was specified before. The deck still
    // shows reltol because its first line was written while that option was in force.
    EXPECT_FALSE(simIF->FindOptionValue("reltol")->IsSpecified());
    EXPECT_TRUE(simIF->FindOptionValue("abstol")->IsSpecified());
    EXPECT_NE(two[1].find("reltol"), std::string::npos);
    EXPECT_NE(two[2].find("abstol"), std::string::npos);

    // An item without a value becomes a comment line of the deck.
    doc = Doc("t\n.options reltol\n.end\n");
    const std::vector<std::string> bad = DeckLines(doc->BuildDeck());
    // The user's message and the deck's line are the same text; the leading "*" makes it a comment
    // to the engine.
    EXPECT_EQ(bad[1], "* Problem with value in simulation line: '.options reltol'.");
    EXPECT_EQ(ui.Texts().back(), bad[1]);
}

TEST_F(NetlistTest, AnalysisLineCases) {
    struct Case {
        const char* line;
        int16_t kind;  // the analysis selected; -1 none
        // How the rewritten line must begin. Empty means that the line itself must have become
        // empty.
        std::string replacementStart;
        std::string message;
    };
    const Case cases[] = {
        {".linearize", -1, "", ""},
        {".mc 5 op", kAnalysisMcOp, ".", ""},
        {".mc 5 dc V1 0 1 0.1", kAnalysisMcDc, ".", ""},
        {".mc 5 something", -1, "",
         "Problem with simulation command in simulation line: '.mc 5 something'.  Simulation "
         "unknown."},
        {".step V1 0 1 0.1", -1, "",
         "Problem with simulation command in simulation line: '.step V1 0 1 0.1'.  Simulation "
         "unknown."},
        {".ac dec 10 1 1meg", kAnalysisAc, ".AC", ""},
        {".OP", kAnalysisDcOp, ".OP", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui.Clear();
        // None of the cases is a ".tran" line, which would move, so the line under test stays at
        // index 3: title, V1, R1, the line, ".end".
        auto doc = Doc(std::string("t\nV1 1 0 1\nR1 1 0 1k\n") + c.line + "\n.end\n");
        const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[3].substr(0, c.replacementStart.size()), c.replacementStart);
        // An empty start matches whatever stands there, so the check above proves nothing for
        // these cases and the line is compared as a whole.
        if (c.replacementStart.empty()) EXPECT_EQ(lines[3], "");
        if (c.kind >= 0) EXPECT_NE(doc->GetSimIF()->GetAnalysis(c.kind)->m_enabled, 0);
        if (c.message.empty())
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        else
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    }
    // ".linearize" sets the transient's switch and selects nothing.
    auto doc = Doc("t\n.linearize\n.end\n");
    doc->BuildDeck();
    // Parameter 6 is the switch meant here, and it can be on while the transient itself is not
    // selected.
    EXPECT_TRUE(doc->GetSimIF()->GetAnalysis(kAnalysisTran)->IsParamTrue(6));
    EXPECT_FALSE(doc->GetSimIF()->IsTranSelected());
    EXPECT_EQ(doc->GetSimIF()->GetAnalysis(kAnalysisLinearize)->m_enabled, 0);
}

// Lines naming an output read it through the netlist's own output names;
// the deck carries the analysis' card rebuilt from what was read.
TEST_F(NetlistTest, LinesWithAnOutputAreRead) {
    struct Case {
        const char* line;
        int16_t kind;
        // Looked for in the card after lower-casing, so that the test does not depend on how the
        // card spells its names.
        const char* cardHas;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {".sens v(out)", kAnalysisDcSens, "out", {}},
        {".sens v(out) ac dec 10 1 1k",
         kAnalysisDcSens,
         "out",
         {"AC sensitivity analysis is not supported."}},
        {".tf v(out) vin", kAnalysisTransferFunction, "vin", {}},
        {".noise v(out) vin dec 10 1 1k", kAnalysisNoise, "vin", {}},
        {".four 1k v(out)", kAnalysisFourier, "out", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui.Clear();
        // The output v(out) and the source vin have to exist in this circuit, since the lines
        // under test refer to them.
        auto doc = Doc(std::string("t\nVIN in 0 1 AC 1\nR1 in out 1k\nR2 out 0 1k\n.tran 1u 1m\n") +
                       c.line + "\n.end\n");
        const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
        // The "ac" form of ".sens" gives a message but is not refused: the checks below still
        // expect DC sensitivity to be enabled and its card to be in the deck.
        EXPECT_EQ(ui.Texts(), c.messages);
        CSimulation* analysis = doc->GetSimIF()->GetAnalysis(c.kind);
        ASSERT_NE(analysis, nullptr);
        EXPECT_NE(analysis->m_enabled, 0);
        const std::string card = Trim(analysis->GetCardText());
        ASSERT_FALSE(card.empty());
        EXPECT_NE(ToLower(card).find(c.cardHas), std::string::npos) << card;
        // Searched for in the whole deck, as the ".tran" line moves to the end and the place of
        // the card is not what matters here.
        EXPECT_NE(std::find(lines.begin(), lines.end(), card), lines.end()) << card;
    }
}

TEST_F(NetlistTest, ARefusedLineLeavesItsAnalysisSelected) {
    auto doc = Doc("t\nR1 1 0 1\n.ac nonsense\n.end\n");
    const std::vector<std::string> lines = DeckLines(doc->BuildDeck());
    // The refused text is not passed on to the engine; its place stays as an empty line.
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(doc->GetSimIF()->IsAcSelected());
    // The analysis itself says what it lacks when asked for its card.
    EXPECT_FALSE(ui.Texts().empty());
}

TEST_F(NetlistTest, RewriteAfterSetUpWritesTheSelectedAnalysesLast) {
    auto doc = Doc("t\nR1 1 0 1k\nV1 1 0 1\n.tran 1u 1m\n.end\nafter\n");
    doc->BuildDeck();
    CSimIF* simIF = doc->GetSimIF();
    // As a netlist read from its file: no option given.
    simIF->ClearOptionsGiven();
    simIF->SetTranSelected(false);
    simIF->SetOpSelected(true);
    simIF->SetAcSelected(true);
    const std::vector<std::string> lines = DeckLines(doc->UpdateAnalysisLines());
    const std::string ac = Trim(simIF->GetAnalysis(kAnalysisAc)->GetCardText());
    // The old ".tran" line goes without leaving a gap, the cards of the two selected analyses
    // follow the circuit, then one empty line and ".end". The line "after" is lost in the rewrite.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"t", "R1 1 0 1k", "V1 1 0 1", ".OP", ac, "", ".end"}));
    EXPECT_EQ(doc->m_text, doc->UpdateAnalysisLines()) << "rewriting again changes nothing";
}

TEST_F(NetlistTest, SetUpInTheDialogRewritesTheControlLines) {
    auto doc = Doc("amp\nV1 1 0 1 AC 1\nR1 1 0 1k\n.tran 1u 1m\n.end\n");
    doc->GetSimIF()->ClearOptionsGiven();
    bool shown = false;
    // Runs when the dialog opens. BuildDeck() was not called before, so the ticked transient shows
    // that the command reads the text itself before it shows the dialog.
    auto answer = Answer<CAnalysisSetupDlg>([&](CAnalysisSetupDlg& d) {
        shown = true;
        EXPECT_EQ(d.m_netlist, doc.get());
        EXPECT_NE(d.m_tranChecked, 0) << "the dialog opens on the text's analyses";
        d.m_tranChecked = 0;
        d.m_acChecked = 1;
    });
    doc->OnSetUpSimulations();
    // Without this the expectations inside the handler could be skipped unnoticed.
    ASSERT_TRUE(shown);
    const std::string ac = Trim(doc->GetSimIF()->GetAnalysis(kAnalysisAc)->GetCardText());
    EXPECT_EQ(DeckLines(doc->m_text),
              (std::vector<std::string>{"amp", "V1 1 0 1 AC 1", "R1 1 0 1k", ac, "", ".end"}));
    EXPECT_TRUE(doc->IsModified());

    // Cancel changes nothing.
    const std::string before = doc->m_text;
    // Ticks a box before it cancels, so the unchanged text proves that the tick was thrown away.
    auto cancel = Answer<CAnalysisSetupDlg>([](CAnalysisSetupDlg& d) { d.m_opChecked = 1; },
                                            DialogResult::Cancel);
    doc->OnSetUpSimulations();
    EXPECT_EQ(doc->m_text, before);
}

// ---- output names ----------------------------------------------------------------------

TEST_F(NetlistTest, OutputVariables) {
    auto doc = Doc("t\nV1 In 0 1\nR1 In Out 1k\nR2 Out 0 1k\n.end\n");
    // Fills the node names that the outputs are checked against; "nowhere" fails because no line
    // of this deck has such a node.
    doc->BuildDeck();
    struct Case {
        std::string text;
        bool error;
        std::string positive, negative, device;
    };
    // Names come back in lower case and without blanks. A single node is measured against ground,
    // so "v(out)" gives "out" and "0". A current fills the device and leaves the nodes empty.
    // Plain "out" has no brackets and is no error, but fills none of the three; the empty text is
    // an error.
    const Case cases[] = {
        {"V(IN,OUT)", false, "in", "out", ""},
        {"v(in, out)", false, "in", "out", ""},
        {"v( in,out)", false, "in", "out", ""},
        {"v(in,out )", false, "in", "out", ""},
        {"v(out)", false, "out", "0", ""},
        {"v(nowhere)", true, "", "", ""},
        {"I(V1)", false, "", "", "v1"},
        {"i( v1 )", false, "", "", "v1"},
        {"out", false, "", "", ""},
        {"", true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        size_t pos = 0;
        char last = 0;
        std::string positive, negative, device;
        EXPECT_EQ(doc->ParseOutputVariable(c.text, pos, last, positive, negative, device), c.error);
        // True means failure, and what the names hold after that is not part of the test.
        if (c.error) continue;
        EXPECT_EQ(positive, c.positive);
        EXPECT_EQ(negative, c.negative);
        EXPECT_EQ(device, c.device);
    }
}

TEST(NetlistNames, SplitDottedNameAndElementLetters) {
    std::string left, right;
    // False means success. A name with a dot is trimmed and lower-cased, "Q1.IC " giving "q1" and
    // "ic", whereas one without a dot keeps its case on the left and has an empty right part. The
    // empty name is the failure.
    EXPECT_FALSE(NetlistNames::SplitDottedName("Q1.IC ", left, right));
    EXPECT_EQ(left, "q1");
    EXPECT_EQ(right, "ic");
    EXPECT_FALSE(NetlistNames::SplitDottedName("R1", left, right));
    EXPECT_EQ(left, "R1");
    EXPECT_EQ(right, "");
    EXPECT_TRUE(NetlistNames::SplitDottedName("", left, right));
    ASSERT_NE(DevInfoForElementLetter('r'), nullptr);
    EXPECT_STREQ(DevInfoForElementLetter('r')->name, "Resistor");
    EXPECT_STREQ(DevInfoForElementLetter('Q')->name, "BJT");
    // No device entry belongs to these letters, so a caller has to be ready for null. Known
    // letters are found in either case.
    EXPECT_EQ(DevInfoForElementLetter('X'), nullptr);
    EXPECT_EQ(DevInfoForElementLetter('A'), nullptr);
}

// ---- ".plot" lists ---------------------------------------------------------------------

TEST_F(NetlistTest, PlotLinesFillTheListsOfTheirAnalysis) {
    auto doc = Doc(
        "t\nR1 1 0 1\n.plot dc v(1)   v(2)\n.print tran v(1)\n.plot tran i(v1)\n.plot bogus v(1)\n"
        ".end\n");
    doc->BuildDeck();
    const std::vector<std::string> dcList = {"v(1)", "v(2)"};
    // A ".plot dc" line fills the lists of both the single and the dual sweep. The ".print tran"
    // line counts like a ".plot" line, which is why the ".plot tran" line after it replaces its
    // list.
    ASSERT_NE(doc->PresetPlots(kAnalysisDcSweep), nullptr);
    EXPECT_EQ(*doc->PresetPlots(kAnalysisDcSweep), dcList);
    ASSERT_NE(doc->PresetPlots(kAnalysisDcSweepDual), nullptr);
    EXPECT_EQ(*doc->PresetPlots(kAnalysisDcSweepDual), dcList);
    EXPECT_EQ(*doc->PresetPlots(kAnalysisTran), std::vector<std::string>{"i(v1)"})
        << "the second line of an analysis replaces the first's list";
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "error: .plot <simulation> ... bogus is not a valid simulation type."});
}

// ---- the deck the engine gets ----------------------------------------------------------

TEST(NetlistEngineDeck, FramedOnceOnly) {
    // A bare deck gets both frame lines. One that has them, in whatever case, keeps its own and
    // loses just the blanks and line ends after the last. A ">STOP" line inside the deck makes the
    // result empty, with one message.
    EXPECT_EQ(FrameEngineDeck("t\r\n.end\r\n"), ">NETLIST\nt\r\n.end\r\n>ENDNET\n");
    EXPECT_EQ(FrameEngineDeck(">netlist\r\nt\r\n.end\r\n>endnet\r\n  \r\n"),
              ">netlist\r\nt\r\n.end\r\n>endnet\r\n");
    ScriptedUi ui;
    EXPECT_EQ(FrameEngineDeck("t\r\n>STOP\r\n.end\r\n"), "");
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(NetlistTest, TheEngineDeckHoldsOnlyTheRunsAnalyses) {
    auto doc =
        Doc("t\nV1 1 0 1 AC 1\nR1 1 0 1k\n.op\n.options reltol=0.01\n.ac dec 5 1 1k\n"
            ".tran 1u 1m\n.end\nR2 after end\n");
    // Makes the rewritten deck the document's text, so that the engine decks below are taken from
    // the rebuilt cards.
    doc->SetText(doc->BuildDeck());
    CSimIF* simIF = doc->GetSimIF();
    ASSERT_EQ(simIF->CountRuns(), 3);
    // Runs count from 0: ".op" is run 0, ".ac" run 1 and ".tran" run 2.
    const std::string second = doc->BuildEngineDeck(2);
    EXPECT_EQ(second.rfind(">NETLIST\n", 0), 0u);
    EXPECT_EQ(second.find(".AC"), std::string::npos) << second;
    // The "\r" belongs to the search: ".OP" alone could also match the start of an ".OPTIONS"
    // line, which has to stay in the deck.
    EXPECT_EQ(second.find(".OP\r"), std::string::npos) << second;
    EXPECT_NE(second.find(".TRAN"), std::string::npos) << second;
    EXPECT_NE(second.find("reltol"), std::string::npos) << "options reach the engine";
    EXPECT_EQ(second.find("R2"), std::string::npos) << "nothing after .end";
    EXPECT_EQ(second.find(".end"), second.rfind(".end"));

    // Without an argument the run comes from this global, here 1, the AC run.
    EngineRun.runIndex = 1;
    const std::string ac = doc->BuildEngineDeck();
    EXPECT_NE(ac.find(".AC"), std::string::npos) << ac;
    EXPECT_EQ(ac.find(".TRAN"), std::string::npos) << ac;
}

}  // namespace
