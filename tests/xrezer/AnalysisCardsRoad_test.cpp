// Whole road: the analysis cards and the options line the analysis set-ups
// write, around a small RC and diode circuit, run by the engine program;
// every analysis it reports names its kind back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Xrezer_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace {

// Checks that card text produced by the analysis set-ups is understood by the engine, and that the
// engine's names map back to the right kinds. Each card is paired with the kinds it may produce,
// then all are joined behind one circuit and run in a single session. The reported kinds are
// compared both ways: none may be unexpected, and each card must account for at least one. The
// cards come from one shared CSimIF, so parameters set for an earlier card can carry over to a
// later one.
struct Card {
    std::string text;
    std::set<int> kinds;  // the kinds its analyses may report
};

// Sets parameters as analysis-line items and returns the card.
std::string CardOf(CSimIF& simIF, int16_t kind,
                   const std::vector<std::pair<const char*, const char*>>& params) {
    // The analysis is enabled only while its card is read and then switched off again, but its
    // parameters stay set. A refused parameter is reported by name and the card is still built.
    CSimulation* a = simIF.GetAnalysis(kind);
    for (const auto& [name, text] : params) EXPECT_TRUE(a->SetParamByName(name, text)) << name;
    a->m_enabled = 1;
    const std::string card = a->GetCardText();
    a->m_enabled = 0;
    return card;
}

std::vector<Card> Cards(CSimIF& simIF) {
    // Braced lists are evaluated from left to right, which matters for the two DC sweeps: the
    // first card is read with V1 alone, then the second call adds V2 from 0 to 1 in steps of .5
    // and expects the dual kind. An empty parameter list leaves the set-up as it stands.
    return {
        {CardOf(simIF, kAnalysisDcOp, {}), {kAnalysisDcOp}},
        {CardOf(simIF, kAnalysisDcSweep, {{"name1", "V1"}}), {kAnalysisDcSweep}},
        {CardOf(simIF, kAnalysisDcSweep,
                {{"name2", "V2"}, {"start2", "0"}, {"stop2", "1"}, {"step2", ".5"}}),
         {kAnalysisDcSweepDual}},
        {CardOf(simIF, kAnalysisAc, {}), {kAnalysisAc}},
        {CardOf(simIF, kAnalysisTransferFunction, {{"outpos", "out"}, {"insrc", "V1"}}),
         {kAnalysisTransferFunction}},
        {CardOf(simIF, kAnalysisDcSens, {{"outpos", "out"}}), {kAnalysisDcSens}},
        {CardOf(simIF, kAnalysisAcSens,
                {{"outpos", "out"},
                 {"step_by", "dec"},
                 {"numsteps", "5"},
                 {"start", "100"},
                 {"stop", "10k"}}),
         {kAnalysisAcSens}},
        {CardOf(simIF, kAnalysisNoise,
                {{"output", "out"},
                 {"input", "V1"},
                 {"numsteps", "5"},
                 {"start", "100"},
                 {"stop", "10k"}}),
         {kAnalysisNoise, kAnalysisIntNoise}},
        {CardOf(simIF, kAnalysisDisto, {{"numsteps", "2"}, {"start", "100"}, {"stop", "10k"}}),
         {kAnalysisDisto, kAnalysisDisto2H, kAnalysisDisto3H, kAnalysisDistoF1MinusF2,
          kAnalysisDistoF1PlusF2, kAnalysisDisto2F1MinusF2}},
        {CardOf(simIF, kAnalysisPoleZero,
                {{"nodeg", "in"},
                 {"nodei", "0"},
                 {"nodej", "out"},
                 {"nodek", "0"},
                 {"vol", "true"},
                 {"pz", "true"}}),
         {kAnalysisPoleZero}},
        {CardOf(simIF, kAnalysisTran, {{"tstop", "2m"}, {"uic", "false"}}), {kAnalysisTran}},
        {CardOf(simIF, kAnalysisFourier, {{"outpos", "out"}}), {kAnalysisFourier}},
    };
}

TEST(AnalysisCardsRoad, EveryCardRunsAndNamesItsKind) {
    ScriptedUi ui;
    CSimIF simIF;
    const std::vector<Card> cards = Cards(simIF);
    EXPECT_TRUE(ui.Texts().empty()) << "every card is complete";

    std::string deck =
        "Analysis cards on an RC and diode circuit\r\n"
        "V1 in 0 DC 1 AC 1 SIN(0 1 1k)\r\n"
        "V2 vb 0 DC 0.5\r\n"
        "R1 in out 1k\r\n"
        "C1 out 0 10n\r\n"
        "D1 out vb DMOD\r\n"
        ".model DMOD D (IS=1e-14 RS=10)\r\n";
    // The options and cards follow the circuit, whose names they use: V1, V2, in and out must
    // match the deck above.
    deck += simIF.BuildOptionsLine();
    std::set<int> expected;
    for (const Card& card : cards) {
        // An empty card would add nothing to the deck and show up only later as a missing kind, so
        // the test stops here.
        ASSERT_FALSE(card.text.empty());
        deck += card.text;
        expected.insert(card.kinds.begin(), card.kinds.end());
    }
    deck += ".END\r\n";

    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
    EXPECT_EQ(t.badRecords, 0u);
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.back(), ">ENDSESSION");

    // Joined only for the failure message, to show what the engine did report.
    std::string names;
    for (const std::string& n : t.Names()) names += n + " ";
    std::set<int> reported;
    for (const std::string& name : t.Names()) {
        // An unknown name fails both checks, as the unknown kind is not among the expected ones.
        const AnalysisKind kind = AnalysisKindFromEngineName(name);
        EXPECT_NE(kind, kAnalysisUnknown) << name;
        EXPECT_EQ(expected.count(kind), 1u) << name;
        reported.insert(kind);
    }
    // Each card gave at least one analysis of its own kinds.
    for (const Card& card : cards) {
        // One kind is enough: the noise card lists two and the distortion card six, and either
        // noise kind satisfies the first.
        bool found = false;
        for (int kind : card.kinds) found |= reported.count(kind) != 0;
        EXPECT_TRUE(found) << card.text << names;
    }
    for (const StreamAnalysis& a : t.analyses) EXPECT_TRUE(a.ended) << a.name;
}

}  // namespace
