// The analysis cards every set-up writes into the deck, byte for byte, the
// checks that refuse a card with one message, and what writing a card
// changes on the set-up and its engine interface.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/Simulation.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/ScriptedUi.h"

namespace {

using Setup = std::function<void(CSimulation&)>;

// Sets parameters as an analysis line would: name, text, name, text...
Setup Params(std::vector<std::pair<const char*, const char*>> items) {
    // The lambda keeps its own copy of the list, so a set-up can be stored and run later. Only the
    // pointers to the texts are copied, which holds because the callers pass string literals.
    return [items](CSimulation& a) {
        // A failed assertion returns from this lambda only: the remaining items are not set, but
        // the test that ran the set-up goes on. The streamed name tells which parameter was
        // refused.
        for (const auto& [name, text] : items) ASSERT_TRUE(a.SetParamByName(name, text)) << name;
    };
}

// Runs two set-ups in order on the same analysis, so a value in the second replaces the one from
// the first. Then(kSteppedTran, Params({{"tstart", "x"}})) sets the start to 0, then to x, which
// leaves it unspecified, while the other eight values stay.
Setup Then(Setup first, Setup second) {
    return [first, second](CSimulation& a) {
        first(a);
        second(a);
    };
}

// One row: setup is applied to a new analysis of the given kind, then GetCardText() must return
// card and report messages. A refused card is an empty string with a message; an empty string
// without one means nothing is written, as for the network analysis.
struct CardCase {
    const char* title;
    int16_t kind;
    Setup setup;
    // Compared whole, with double spaces, blanks before the line end and the line end itself, so a
    // change in spacing alone fails the row.
    std::string card;
    std::vector<std::string> messages;
};

// Messages are matched in full, down to the two spaces after the full stop. The stepped and Monte
// Carlo transients have wording of their own, spelled out in their rows.
const char kStopTime[] =
    "Stop time is required for transient analysis.  Use 'Set Up Simulations' to fix.";
// Expected only when both the step and the maximum are missing. With tstep x and tmax 5u the
// maximum stands in for the step, and the card reads 5u 1m 0 5u.
const char kStepCeiling[] =
    "Step ceiling is required for transient analysis.  Use 'Set Up Simulations' to fix.";
// The Monte Carlo DC row that lacks both a name and a count expects only the DC sweep message, so
// the sweep's complaint replaces this one.
const char kRunCount[] =
    "number of points are required for monte carlo analysis.  Use 'Set Up Simulations' to fix.";
// The stepped AC analysis uses both of these texts: this one when a frequency is missing, the DC
// one when the range of the stepped property is incomplete.
const char kSomeAc[] = "Some AC Sweep parameters are not specified.";
const char kSomeDc[] = "Some DC Sweep parameters are not specified.";

// A complete stepped transient, which other rows alter through Then. The card joins device and
// property with a dot, then gives the stepped range and the times as step, stop, start, maximum:
// R1.r 1k 10k 1k 10u 1m 0 1u. The uic that ends the card is not set here, so it is on by default.
const auto kSteppedTran = Params({{"device", "R1"},
                                  {"property", "r"},
                                  {"start", "1k"},
                                  {"stop", "10k"},
                                  {"step", "1k"},
                                  {"tstep", "10u"},
                                  {"tstop", "1m"},
                                  {"tstart", "0"},
                                  {"tmax", "1u"}});
// The frequency values carry the ac_ prefix because start, stop and step belong to the stepped
// property. The dec on the card is a default.
const auto kSteppedAc = Params({{"device", "R1"},
                                {"property", "r"},
                                {"start", "1k"},
                                {"stop", "10k"},
                                {"step", "1k"},
                                {"ac_numsteps", "10"},
                                {"ac_start", "1"},
                                {"ac_stop", "1meg"}});
// The order of the pairs has no bearing on the card: the start comes first here but third there,
// as 10u 1m 0 1u. The run count of 5 and uic are defaults.
const auto kMcTran = Params({{"tstart", "0"}, {"tstop", "1m"}, {"tstep", "10u"}, {"tmax", "1u"}});

// Each row starts from the defaults of its analysis and gives only what departs from them: a
// transient with nothing set already reads 10u 1m 0 1u uic. The text x takes a default away.
// Changing a default therefore breaks rows that never name that parameter.
std::vector<CardCase> Cases() {
    // Sets nothing, so its rows show the defaults alone: a whole card for the AC sweep, but a
    // refusal for the DC sweep, whose range has defaults while its source has none.
    const auto none = Params({});
    // Spacing depends on the branch that wrote the card: a node pair is V(3,4) in a transfer
    // function but V(3, 4) in a sensitivity, and a transient without a start has two spaces after
    // the 0. Named outputs lose their V() or I() and their capitals: V(Out) becomes out, I(R1)
    // becomes r1. With pol and zer both set, pole-zero writes pol alone. The distortion ratio .9
    // is left out because its flag is not set.
    return {
        {"operating point", kAnalysisDcOp, none, ".OP \r\n", {}},
        {"DC sweep, one level",
         kAnalysisDcSweep,
         Params({{"name1", "V1"}}),
         ".dc V1 0 5 .1 \r\n",
         {}},
        {"DC sweep, two levels",
         kAnalysisDcSweep,
         Params(
             {{"name1", "V1"}, {"name2", "V2"}, {"start2", "0"}, {"stop2", "1"}, {"step2", ".5"}}),
         ".dc V1 0 5 .1 V2 0 1 .5 \r\n",
         {}},
        // A device property or the temperature: the engine sweeps those
        // through the parameter-based card, the temperature under its
        // engine name.
        {"DC sweep, a resistor outside",
         kAnalysisDcSweep,
         Params({{"name1", "V1"},
                 {"name2", "R1.resistance"},
                 {"start2", "1k"},
                 {"stop2", "3k"},
                 {"step2", "1k"}}),
         ".*QK*DC V1 0 5 .1 R1.resistance 1k 3k 1k \r\n",
         {}},
        {"DC sweep, the temperature outside",
         kAnalysisDcSweep,
         Params({{"name1", "V1"},
                 {"name2", "temperature"},
                 {"start2", "0"},
                 {"stop2", "100"},
                 {"step2", "50"}}),
         ".*QK*DC V1 0 5 .1 temp 0 100 50 \r\n",
         {}},
        {"DC sweep, the temperature alone",
         kAnalysisDcSweep,
         Params({{"name1", "temperature"}, {"start1", "0"}, {"stop1", "100"}, {"step1", "50"}}),
         ".*QK*DC temp 0 100 50 \r\n",
         {}},
        {"DC sweep, level 2 partial",
         kAnalysisDcSweep,
         Params({{"name1", "V1"}, {"name2", "V2"}}),
         ".dc V1 0 5 .1 \r\n",
         {"Incomplete DC Sweep level 2 parameters ."}},
        {"DC sweep, step of blanks",
         kAnalysisDcSweep,
         Params({{"name1", "V1"}, {"step1", "   "}}),
         "",
         {"Incomplete DC Sweep level 1 parameters ."}},
        {"DC sweep, no source",
         kAnalysisDcSweep,
         none,
         "",
         {"Incomplete DC Sweep level 1 parameters ."}},
        {"transfer function",
         kAnalysisTransferFunction,
         Params({{"outpos", "3"}, {"outneg", "0"}, {"insrc", "Vin"}}),
         ".TF  V(3)  Vin\r\n",
         {}},
        {"transfer function, both nodes 0",
         kAnalysisTransferFunction,
         Params({{"outpos", "0"}, {"outneg", "0"}, {"insrc", "Vin"}}),
         ".TF  V(0)  Vin\r\n",
         {}},
        {"transfer function, node pair",
         kAnalysisTransferFunction,
         Params({{"outpos", "3"}, {"outneg", "4"}, {"insrc", "Vin"}}),
         ".TF  V(3,4)  Vin\r\n",
         {}},
        {"transfer function, reference only",
         kAnalysisTransferFunction,
         Params({{"outneg", "4"}, {"insrc", "Vin"}}),
         ".TF  V(0, 4)  Vin\r\n",
         {}},
        {"transfer function, named output",
         kAnalysisTransferFunction,
         Params({{"outsrc", "V(Out)"}, {"outpos", "3"}, {"insrc", "Vin"}}),
         ".TF out Vin\r\n",
         {}},
        {"DC sensitivity",
         kAnalysisDcSens,
         Params({{"outpos", "3"}, {"outneg", "4"}}),
         ".SENS  V(3, 4) \r\n",
         {}},
        {"AC sweep", kAnalysisAc, none, ".AC dec  20  1k  1meg\r\n", {}},
        {"AC sweep, linear",
         kAnalysisAc,
         Params({{"step_by", "lin"}}),
         ".AC lin  20  1k  1meg\r\n",
         {}},
        {"AC sweep, no start", kAnalysisAc, Params({{"start", "x"}}), "", {kSomeAc}},
        {"AC sensitivity with sweep",
         kAnalysisAcSens,
         Params({{"outpos", "3"},
                 {"outneg", "4"},
                 {"step_by", "dec"},
                 {"numsteps", "10"},
                 {"start", "1k"},
                 {"stop", "1meg"}}),
         ".SENS  V(3, 4)  AC dec  10 1k 1meg\r\n",
         {}},
        {"AC sensitivity without sweep",
         kAnalysisAcSens,
         Params({{"outpos", "3"}, {"outneg", "4"}}),
         ".SENS  V(3, 4) \r\n",
         {}},
        {"AC sensitivity, part of a sweep",
         kAnalysisAcSens,
         Params({{"outpos", "3"}, {"start", "1k"}, {"stop", "1meg"}}),
         "",
         {"Error in sensitivity specification.  All AC parameters must be given, or none."}},
        {"noise",
         kAnalysisNoise,
         Params({{"output", "out"},
                 {"outputref", "0"},
                 {"input", "Vin"},
                 {"numsteps", "10"},
                 {"start", "1k"},
                 {"stop", "1meg"}}),
         ".NOISE  V(out)  Vin dec 10 1k 1meg\r\n",
         {}},
        {"noise with summaries",
         kAnalysisNoise,
         Params({{"output", "out"},
                 {"input", "Vin"},
                 {"numsteps", "10"},
                 {"start", "1k"},
                 {"stop", "1meg"},
                 {"ptspersum", "5"}}),
         ".NOISE  V(out)  Vin dec 10 1k 1meg 5\r\n",
         {}},
        {"noise, no summary count",
         kAnalysisNoise,
         Params({{"output", "out"},
                 {"input", "Vin"},
                 {"numsteps", "10"},
                 {"start", "1k"},
                 {"stop", "1meg"},
                 {"ptspersum", "-2"}}),
         ".NOISE  V(out)  Vin dec 10 1k 1meg\r\n",
         {}},
        {"distortion, no ratio",
         kAnalysisDisto,
         Params({{"numsteps", "10"}, {"start", "1k"}, {"stop", "1meg"}, {"f2overf1", ".9"}}),
         ".DISTO dec  10  1k  1meg \r\n",
         {}},
        {"distortion, no sweep",
         kAnalysisDisto2H,
         none,
         "",
         {"Some AC Distortion Sweep (.DISTO) parameters are not specified."}},
        {"pole-zero",
         kAnalysisPoleZero,
         Params({{"nodeg", "1"},
                 {"nodei", "0"},
                 {"nodej", "2"},
                 {"nodek", "0"},
                 {"cur", "TRUE"},
                 {"pol", "TRUE"},
                 {"zer", "TRUE"}}),
         ".PZ  1 0 2 0 cur pol\r\n",
         {}},
        {"pole-zero, no transfer choice",
         kAnalysisPoleZero,
         Params({{"nodeg", "1"}, {"nodei", "0"}, {"nodej", "2"}, {"nodek", "0"}, {"pz", "TRUE"}}),
         ".PZ  1 0 2 0 pz\r\n",
         {}},
        {"transient", kAnalysisTran, none, ".TRAN  10u 1m 0 1u uic\r\n", {}},
        {"transient, step from the maximum",
         kAnalysisTran,
         Params({{"tstep", "x"}, {"tmax", "5u"}}),
         ".TRAN  5u 1m 0 5u uic\r\n",
         {}},
        {"transient, no start",
         kAnalysisTran,
         Params({{"tstart", "x"}}),
         ".TRAN  10u 1m 0  1u uic\r\n",
         {}},
        {"transient, uic off",
         kAnalysisTran,
         Params({{"uic", "false"}}),
         ".TRAN  10u 1m 0 1u\r\n",
         {}},
        {"transient, linearized",
         kAnalysisTran,
         Params({{"linearize", "True"}}),
         ".TRAN  10u 1m 0 1u uic\r\n.LINEARIZE\r\n",
         {}},
        {"transient, no stop", kAnalysisTran, Params({{"tstop", "x"}}), "", {kStopTime}},
        {"transient, no step",
         kAnalysisTran,
         Params({{"tstep", "x"}, {"tmax", "x"}}),
         "",
         {kStepCeiling}},
        {"Fourier", kAnalysisFourier, Params({{"outpos", "out"}}), ".FOUR  1K V(out)\r\n", {}},
        {"Fourier, no nodes", kAnalysisFourier, none, ".FOUR  1K V(0)\r\n", {}},
        {"Fourier, node pair",
         kAnalysisFourier,
         Params({{"outpos", "a"}, {"outneg", "b"}}),
         ".FOUR  1K V(a,b)\r\n",
         {}},
        {"Fourier, reference only",
         kAnalysisFourier,
         Params({{"outneg", "b"}}),
         ".FOUR  1K V(0, b)\r\n",
         {}},
        {"Fourier, named output",
         kAnalysisFourier,
         Params({{"output", "I(R1)"}}),
         ".FOUR  1K r1\r\n",
         {}},
        {"linearized transient",
         kAnalysisLinearize,
         Params({{"list", "v(out)"}}),
         ".LINEARIZE  v(out)\r\n",
         {}},
        {"stepped transient",
         kAnalysisParamTran,
         kSteppedTran,
         ".steptran  R1.r 1k 10k 1k 10u 1m 0 1u uic\r\n",
         {}},
        {"stepped transient, no start nor maximum",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"tstart", "x"}, {"tmax", "x"}})),
         ".steptran  R1.r 1k 10k 1k 10u 1m uic\r\n",
         {}},
        {"stepped transient, maximum without start",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"tstart", "x"}})),
         "",
         {"Start time is required if maximum step is used for parameterized transient "
          "analysis.  Use 'Set Up Simulations' to fix."}},
        {"stepped transient, blank property",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"property", "  "}, {"uic", "false"}})),
         ".steptran  R1 1k 10k 1k 10u 1m 0 1u\r\n",
         {}},
        {"stepped transient, the temperature",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"device", "temperature"}})),
         ".steptran  temp 1k 10k 1k 10u 1m 0 1u uic\r\n",
         {}},
        {"stepped transient, no device",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"device", "x"}})),
         "",
         {"Some DC Sweep parameters are not specified for parameterized transient."}},
        {"stepped transient, no stop time",
         kAnalysisParamTran,
         Then(kSteppedTran, Params({{"tstop", "x"}})),
         "",
         {"Stop time is required for parameterized transient analysis.  Use 'Set Up "
          "Simulations' to fix."}},
        {"stepped AC",
         kAnalysisParamAc,
         kSteppedAc,
         ".stepAC  R1.r 1k 10k 1k dec  10  1  1meg\r\n",
         {}},
        {"stepped AC, no frequencies",
         kAnalysisParamAc,
         Then(kSteppedAc, Params({{"ac_stop", "x"}})),
         "",
         {kSomeAc}},
        {"stepped AC, no step",
         kAnalysisParamAc,
         Then(kSteppedAc, Params({{"step", "x"}})),
         "",
         {kSomeDc}},
        {"Monte Carlo operating point", kAnalysisMcOp, none, ".MC 5 op\r\n", {}},
        {"Monte Carlo operating point, no count",
         kAnalysisMcOp,
         Params({{"npoints_OP", "x"}}),
         "",
         {kRunCount}},
        {"Monte Carlo DC",
         kAnalysisMcDc,
         Params({{"name", "V1"}, {"dcstart", "0"}, {"dcstop", "5"}, {"dcstep", ".1"}}),
         ".MC 5 dc  V1 0 5 .1\r\n",
         {}},
        {"Monte Carlo DC, property",
         kAnalysisMcDc,
         Params({{"name", "V1"},
                 {"property", "vdc"},
                 {"dcstart", "0"},
                 {"dcstop", "5"},
                 {"dcstep", ".1"}}),
         ".MC 5 dc  V1.vdc 0 5 .1\r\n",
         {}},
        {"Monte Carlo DC, blank name and no count",
         kAnalysisMcDc,
         Params({{"name", "  "},
                 {"npoints_DC", "x"},
                 {"dcstart", "0"},
                 {"dcstop", "5"},
                 {"dcstep", ".1"}}),
         "",
         {kSomeDc}},
        {"Monte Carlo AC",
         kAnalysisMcAc,
         Params({{"acnumsteps", "10"}, {"acstart", "1"}, {"acstop", "1meg"}}),
         ".MC 5 ac dec  10  1  1meg\r\n",
         {}},
        {"Monte Carlo AC, no sweep", kAnalysisMcAc, none, "", {kSomeAc}},
        {"Monte Carlo transient", kAnalysisMcTran, kMcTran, ".MC 5 tran 10u 1m 0 1u uic\r\n", {}},
        {"Monte Carlo transient, no maximum nor start",
         kAnalysisMcTran,
         Then(kMcTran, Params({{"tmax", "x"}, {"tstart", "x"}})),
         ".MC 5 tran 10u 1m uic\r\n",
         {}},
        {"Monte Carlo transient, maximum without start",
         kAnalysisMcTran,
         Then(kMcTran, Params({{"tstart", "x"}})),
         "",
         {"Start time is required if maximum step is used for monte carlo transient analysis.  "
          "Use 'Set Up Simulations' to fix."}},
        {"Monte Carlo transient, no stop",
         kAnalysisMcTran,
         Then(kMcTran, Params({{"tstop", "x"}})),
         "",
         {"Stop time is required for monte carlo transient analysis.  Use 'Set Up Simulations' "
          "to fix."}},
        {"Monte Carlo transient, no step",
         kAnalysisMcTran,
         Then(kMcTran, Params({{"tstep", "x"}, {"tmax", "x"}})),
         "",
         {"Step ceiling is required for monte carlo transient analysis.  Use 'Set Up "
          "Simulations' to fix."}},
        {"device listing", kAnalysisShow, Params({{"list", "all"}}), ".SHOW  all\r\n", {}},
        {"model listing, every parameter", kAnalysisShowMod, none, ".SHOWMOD  \r\n", {}},
        {"network analysis", kAnalysisNetwork, none, "", {}},
    };
}

// Writes each card twice, first selected and then not. The document and interface are built anew
// for each row because writing a card can change the set-up and the interface, and that would leak
// into the next row.
TEST(AnalysisCards, EveryCardByteForByte) {
    for (const CardCase& c : Cases()) {
        SCOPED_TRACE(c.title);
        ScriptedUi ui;
        CCktDoc doc;
        CSimIF simIF;
        // The interface is given the address of a local document. Declaring the document first
        // keeps it alive until the interface is gone.
        simIF.SetCircuit(&doc);
        CSimulation* a = simIF.GetAnalysis(c.kind);
        ASSERT_NE(a, nullptr);
        c.setup(*a);
        a->m_enabled = 1;
        EXPECT_EQ(a->GetCardText(), c.card);
        EXPECT_EQ(ui.Texts(), c.messages);
        a->m_enabled = 0;
        // Emptied so that the last check sees only what the second call reports. For the refused
        // rows this also shows that a set-up that is not selected does not complain.
        ui.Clear();
        EXPECT_EQ(a->GetCardText(), "") << "a set-up that is not selected writes nothing";
        EXPECT_TRUE(ui.Texts().empty());
    }
}

// Covers CDCparamSweep, built directly instead of taken from an interface. Its card has two blanks
// after DC and none before the line end, where the DC sweep's parameter-based card has one in each
// place.
TEST(AnalysisCards, ParameterBasedSweepOnlyFilesName) {
    const struct {
        std::vector<std::pair<const char*, const char*>> params;
        std::string card;
        // True expects an empty card and exactly one kSomeDc message. A name of blanks counts as
        // missing, and so does a step left out: it is not filled in with the .1 that the DC sweep
        // has by default.
        bool refused;
    } cases[] = {
        {{{"name1", "R1.r"}, {"start1", "1"}, {"stop1", "10"}, {"step1", "1"}},
         ".*QK*DC  R1.r 1 10 1\r\n",
         false},
        {{{"name1", "R1.r"},
          {"start1", "1"},
          {"stop1", "10"},
          {"step1", "1"},
          {"name2", "V1"},
          {"start2", "0"},
          {"stop2", "2"},
          {"step2", "1"}},
         ".*QK*DC  R1.r 1 10 1 V1 0 2 1\r\n",
         false},
        {{{"name1", " "}, {"start1", "1"}, {"stop1", "10"}, {"step1", "1"}}, "", true},
        {{{"name1", "R1.r"}, {"start1", "1"}, {"stop1", "10"}}, "", true},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        CDCparamSweep sweep;
        // An analysis made this way gets its defaults by hand, before the values of the case go in
        // on top.
        sweep.CreateDefaultValues();
        Params(c.params)(sweep);
        sweep.m_enabled = 1;
        EXPECT_EQ(sweep.GetCardText(), c.card);
        EXPECT_EQ(ui.Texts(),
                  c.refused ? std::vector<std::string>{kSomeDc} : std::vector<std::string>{});
    }
}

// Checks what GetCardText() leaves behind on the set-up and the interface. The blocks share one
// interface, so m_icEnabled is put back to 0 between the transients. The sensitivity, transfer
// function and pole-zero fields start at the opposite of what is expected, so a call that changed
// nothing would fail.
TEST(AnalysisCards, WritingCardsChangesWhatTheySay) {
    ScriptedUi ui;
    CCktDoc doc;
    CSimIF simIF;
    simIF.SetCircuit(&doc);

    CSimulation* tran = simIF.GetAnalysis(kAnalysisTran);
    tran->SetParamByName("uic", "false");
    tran->m_enabled = 1;
    tran->GetCardText();
    // Nothing has written the field before this, so the check also relies on a new interface
    // starting at 0.
    EXPECT_EQ(simIF.m_icEnabled, 0) << "uic off leaves the initial conditions alone";
    tran->SetParamByName("uic", "true");
    tran->SetParamByName("tstep", "x");
    tran->SetParamByName("tmax", "5u");
    tran->GetCardText();
    EXPECT_EQ(simIF.m_icEnabled, 1);
    // Id 3 is the step, cleared above. The maximum that stood in for it is stored in the parameter
    // and not just printed, so the next card finds a step already given.
    EXPECT_EQ(tran->GetParamText(3), "5u") << "the filled step stays";

    // The transient above left this at 1, and the next check would pass on that alone.
    simIF.m_icEnabled = 0;
    CSimulation* stepped = simIF.GetAnalysis(kAnalysisParamTran);
    kSteppedTran(*stepped);
    // Turning uic off removes the word from the card, yet the interface's flag is still expected
    // to be set: here the two do not move together as they do for the plain transient.
    stepped->SetParamByName("uic", "false");
    stepped->m_enabled = 1;
    EXPECT_EQ(stepped->GetCardText(), ".steptran  R1.r 1k 10k 1k 10u 1m 0 1u\r\n");
    EXPECT_EQ(simIF.m_icEnabled, 1) << "a circuit's stepped transient selects them either way";

    simIF.m_icEnabled = 0;
    CSimulation* mc = simIF.GetAnalysis(kAnalysisMcTran);
    kMcTran(*mc);
    mc->SetParamByName("uic", "false");
    mc->m_enabled = 1;
    EXPECT_EQ(mc->GetCardText(), ".MC 5 tran 10u 1m 0 1u\r\n");
    EXPECT_EQ(simIF.m_icEnabled, 1);

    CSimulation* sens = simIF.GetAnalysis(kAnalysisDcSens);
    sens->SetParamByName("dc", "false");
    sens->m_complexResults = 1;
    sens->m_showTable = 0;
    sens->m_enabled = 1;
    sens->GetCardText();
    // Id 16 is the dc flag switched off by name above; writing the card has turned it on again.
    EXPECT_TRUE(sens->IsParamTrue(16)) << "the DC sensitivity runs at DC";
    EXPECT_EQ(sens->m_complexResults, 0);
    EXPECT_EQ(sens->m_showTable, 1);

    CSimulation* acSens = simIF.GetAnalysis(kAnalysisAcSens);
    acSens->m_enabled = 1;
    // A full sweep makes the results complex. No output node is given, and that alone brings no
    // message.
    Params({{"step_by", "dec"}, {"numsteps", "10"}, {"start", "1k"}, {"stop", "1meg"}})(*acSens);
    acSens->GetCardText();
    EXPECT_EQ(acSens->m_complexResults, 1);
    // All four go together: a sweep given in part is refused with a message, which would fail the
    // check at the end. With none of them the sensitivity is written without a sweep and its
    // results are no longer complex.
    Params({{"step_by", "x"}, {"numsteps", "x"}, {"start", "x"}, {"stop", "x"}})(*acSens);
    acSens->GetCardText();
    EXPECT_EQ(acSens->m_complexResults, 0);

    CSimulation* tf = simIF.GetAnalysis(kAnalysisTransferFunction);
    tf->m_showTable = 0;
    tf->m_enabled = 1;
    tf->GetCardText();
    EXPECT_EQ(tf->m_showTable, 1);

    CSimulation* pz = simIF.GetAnalysis(kAnalysisPoleZero);
    pz->m_meterPlots = 1;
    pz->m_showTable = 0;
    pz->m_enabled = 1;
    pz->GetCardText();
    EXPECT_EQ(pz->m_meterPlots, 0);
    EXPECT_EQ(pz->m_showTable, 1);
    // One ui serves the whole test, so this covers each GetCardText() call above.
    EXPECT_TRUE(ui.Texts().empty());
}

// The card takes the first three letters as they were typed, capitals included: Octave gives Oct
// and Decade gives Dec, while dec stays as it is.
TEST(AnalysisCards, StepTypeKeepsThreeLettersOfTheText) {
    const struct {
        const char* text;
        const char* card;
    } cases[] = {
        {"Octave", ".AC Oct  20  1k  1meg\r\n"},
        {"dec", ".AC dec  20  1k  1meg\r\n"},
        {"lin", ".AC lin  20  1k  1meg\r\n"},
        {"Decade", ".AC Dec  20  1k  1meg\r\n"},
    };
    CSimIF simIF;
    // One analysis serves all the cases, so each parsed text has to replace the one before it.
    CSimulation* ac = simIF.GetAnalysis(kAnalysisAc);
    ac->m_enabled = 1;
    for (const auto& c : cases) {
        // As the AC sweep dialog stores it: a letter code keeping its text.
        ac->FindParam(7)->ParseLetterCode(c.text);
        EXPECT_EQ(ac->GetCardText(), c.card);
    }
}

// The values are those of the table's distortion row without a ratio. Only the flag differs, and
// with it the card gains the .9 at its end.
TEST(AnalysisCards, DistortionRatioFollowsItsFlag) {
    CSimIF simIF;
    // The flag is a member of the derived class, hence the cast. It yields null for a missing
    // analysis as well as for one of another class, and the next line stops on either.
    auto* disto = dynamic_cast<CACdisto*>(simIF.GetAnalysis(kAnalysisDisto));
    ASSERT_NE(disto, nullptr);
    Params({{"numsteps", "10"}, {"start", "1k"}, {"stop", "1meg"}, {"f2overf1", ".9"}})(*disto);
    disto->m_enabled = 1;
    disto->m_useF2OverF1 = 1;
    EXPECT_EQ(disto->GetCardText(), ".DISTO dec  10  1k  1meg  .9\r\n");
}

}  // namespace
