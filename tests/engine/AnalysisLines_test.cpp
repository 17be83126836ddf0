// Which analysis cards a run's deck holds: every selected one for a single
// run, or the cards of one run group of a series.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "engine/SimIF.h"
#include "platform/ScriptedUi.h"

namespace {

using Items = std::vector<std::pair<const char*, const char*>>;

// Selects the analysis of the kind with complete settings, so that its card
// is written.
void Select(CSimIF& simIF, int16_t kind) {
    // Kinds without a row here, such as the operating point and the listings, need no settings and
    // are only enabled.
    static const std::vector<std::pair<int16_t, Items>> settings = {
        {kAnalysisDcSweep, {{"name1", "V1"}, {"start1", "0"}, {"stop1", "5"}, {"step1", "1"}}},
        {kAnalysisAc, {{"step_by", "dec"}, {"numsteps", "10"}, {"start", "1"}, {"stop", "1meg"}}},
        {kAnalysisTran, {{"tstep", "1u"}, {"tstop", "1m"}}},
        {kAnalysisFourier, {{"freq", "1k"}, {"outpos", "out"}}},
        {kAnalysisAcSens, {{"outpos", "out"}}},
        {kAnalysisDcSens, {{"outpos", "out"}}},
        {kAnalysisTransferFunction, {{"outpos", "out"}, {"insrc", "V1"}}},
        {kAnalysisMcOp, {{"npoints_OP", "5"}}},
    };
    // A failed ASSERT leaves this function but not the calling test, which goes on with the
    // analysis not enabled by this call.
    CSimulation* analysis = simIF.GetAnalysis(kind);
    ASSERT_NE(analysis, nullptr) << kind;
    for (const auto& [k, items] : settings) {
        if (k != kind) continue;
        for (const auto& [name, text] : items)
            ASSERT_TRUE(analysis->SetParamByName(name, text)) << kind << " " << name;
    }
    // Enabled last, once every setting has been accepted.
    analysis->m_enabled = 1;
}

// The card of each kind as its own writer gives it, joined.
std::string Cards(CSimIF& simIF, const std::vector<int16_t>& kinds) {
    std::string text;
    for (int16_t kind : kinds) {
        // The operating point's card is spelled out here instead of being asked of its analysis.
        if (kind == kAnalysisDcOp) {
            text += ".OP\r\n";
            continue;
        }
        const std::string card = simIF.GetAnalysis(kind)->GetCardText();
        // An empty card would let the comparison pass with the card missing on both sides, so it
        // counts as a failure.
        EXPECT_FALSE(card.empty()) << kind;
        text += card;
    }
    return text;
}

// One selection and the decks expected from it. `selected` is the order of choosing, while `all`
// and each entry of `runs` are in the order the cards must stand in the deck.
struct RunCase {
    const char* title;
    std::vector<int16_t> selected;
    // The kinds of run -1, then of runs 0, 1, ... and one past the last.
    std::vector<int16_t> all;
    // For the operating point, sweep, transient and Fourier, run 0 is the operating point, run 1
    // the sweep, run 2 the transient with its Fourier card, and run 3 is empty. With AC
    // sensitivity the entry past the last still holds that card.
    std::vector<std::vector<int16_t>> runs;
};

TEST(AnalysisLines, RunGroupsAndTheSingleRun) {
    // Several cases select in another order than the deck's, so the expected order can't come from
    // the order of selection.
    const std::vector<RunCase> cases = {
        {"nothing selected", {}, {}, {{}}},
        {"operating point, DC sweep, transient and Fourier",
         {kAnalysisFourier, kAnalysisTran, kAnalysisDcSweep, kAnalysisDcOp},
         {kAnalysisDcOp, kAnalysisDcSweep, kAnalysisTran, kAnalysisFourier},
         {{kAnalysisDcOp}, {kAnalysisDcSweep}, {kAnalysisTran, kAnalysisFourier}, {}}},
        {"AC sensitivity rides with every run and counts none",
         {kAnalysisAcSens, kAnalysisTran, kAnalysisAc},
         {kAnalysisAc, kAnalysisAcSens, kAnalysisTran},
         {{kAnalysisAcSens, kAnalysisAc}, {kAnalysisAcSens, kAnalysisTran}, {kAnalysisAcSens}}},
        {"AC sensitivity alone", {kAnalysisAcSens}, {kAnalysisAcSens}, {{kAnalysisAcSens}}},
        {"Fourier without the transient writes nothing", {kAnalysisFourier}, {}, {{}}},
        {"DC group order: sweep, sensitivity, transfer function",
         {kAnalysisTransferFunction, kAnalysisDcSens, kAnalysisDcSweep},
         {kAnalysisDcSweep, kAnalysisDcSens, kAnalysisTransferFunction},
         {{kAnalysisDcSweep}, {kAnalysisDcSens}, {kAnalysisTransferFunction}, {}}},
        {"Monte Carlo after the transient",
         {kAnalysisMcOp, kAnalysisTran},
         {kAnalysisTran, kAnalysisMcOp},
         {{kAnalysisTran}, {kAnalysisMcOp}, {}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        // A new interface for each case keeps the selections of one from reaching the next.
        CSimIF simIF;
        for (int16_t kind : c.selected) Select(simIF, kind);
        // Run -1 asks for the single run with all its cards together.
        EXPECT_EQ(simIF.BuildAnalysisLines(-1), Cards(simIF, c.all));
        for (size_t n = 0; n < c.runs.size(); ++n)
            EXPECT_EQ(simIF.BuildAnalysisLines(static_cast<int16_t>(n)), Cards(simIF, c.runs[n]))
                << "run " << n;
        EXPECT_TRUE(ui.Texts().empty());
    }
}

TEST(AnalysisLines, ListingsShareTheOperatingPointRun) {
    ScriptedUi ui;
    CSimIF simIF;
    Select(simIF, kAnalysisShow);
    const std::string show = simIF.GetAnalysis(kAnalysisShow)->GetCardText();
    // The later checks build their expected text from this card, so its start is first held
    // against a literal.
    ASSERT_EQ(show.substr(0, 5), ".SHOW");
    // The operating point is computed for the listing although not chosen;
    // each listing card is followed by a line end of its own.
    EXPECT_EQ(simIF.BuildAnalysisLines(0), ".OP\r\n" + show + "\r\n");
    // The listing was used up by run 0 and adds no run of its own.
    EXPECT_EQ(simIF.BuildAnalysisLines(1), "");
    // A single run gets neither the added operating point nor the extra line end.
    EXPECT_EQ(simIF.BuildAnalysisLines(-1), show);

    // The second listing joins the first in run 0, so the transient becomes run 1. In the single
    // run the transient comes before both listings.
    Select(simIF, kAnalysisShowMod);
    Select(simIF, kAnalysisTran);
    const std::string showMod = simIF.GetAnalysis(kAnalysisShowMod)->GetCardText();
    EXPECT_EQ(simIF.BuildAnalysisLines(0), ".OP\r\n" + show + "\r\n" + showMod + "\r\n");
    EXPECT_EQ(simIF.BuildAnalysisLines(1), Cards(simIF, {kAnalysisTran}));
    EXPECT_EQ(simIF.BuildAnalysisLines(-1), Cards(simIF, {kAnalysisTran}) + show + showMod);
}

// Checks against literal text, since `Cards` takes the transient's card from the same writer the
// deck uses.
TEST(AnalysisLines, LiteralCardsOfASeries) {
    ScriptedUi ui;
    CSimIF simIF;
    Select(simIF, kAnalysisDcOp);
    Select(simIF, kAnalysisTran);
    EXPECT_EQ(simIF.BuildAnalysisLines(0), ".OP\r\n");
    EXPECT_EQ(simIF.BuildAnalysisLines(1).substr(0, 6), ".TRAN ");
    // ".OP" with its line end is 5 characters and ".TRAN " is 6, so the first 11 show both cards
    // in order with nothing between them.
    EXPECT_EQ(simIF.BuildAnalysisLines(-1).substr(0, 11), ".OP\r\n.TRAN ");
}

}  // namespace
