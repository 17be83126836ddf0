// The analysis base: value slots by descriptor row, lookups by id, the text
// getters, analysis-line items, defaults and copies; the kinds and their
// engine names.
#include "analysis/Simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "engine/SimIF.h"
#include "model/LiveLink.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Archive.h"

namespace {

struct Slot {
    std::string name;
    std::string text;
};

// Pairs each value with the name of the descriptor row it fills. Value and row indexes differ
// because some rows own no value, so RowOfValue does the mapping; a value beyond the last slot has
// no row and is named "?".
std::vector<Slot> Slots(const CSimulation& a) {
    std::vector<Slot> out;
    for (size_t k = 0; k < a.GetValues().size(); ++k) {
        const int row = a.RowOfValue(static_cast<int>(k));
        out.push_back(
            {row >= 0 ? a.GetInfo()->rows[row].name : "?", a.GetValues()[k]->GetRawText()});
    }
    return out;
}

TEST(Simulation, AcSweepHasEightSlotsInRowOrder) {
    CACsweep ac;
    ac.CreateDefaultValues();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"step_by", "dec"}, {"start", "1k"},         {"stop", "1meg"},  {"numsteps", "20"},
        {"use_DB", "true"}, {"use_Degrees", "true"}, {"graph", "true"}, {"table", "false"},
    };
    const std::vector<Slot> slots = Slots(ac);
    ASSERT_EQ(slots.size(), expected.size());
    for (size_t k = 0; k < slots.size(); ++k) {
        EXPECT_EQ(slots[k].name, expected[k].first);
        EXPECT_TRUE(EqualsNoCase(slots[k].text, expected[k].second)) << slots[k].text;
        EXPECT_EQ(ac.GetValues()[k]->GetParamNumber(), ac.RowOfValue(static_cast<int>(k)))
            << "a value's number is its row";
    }
    for (int id : {1, 2, 3}) EXPECT_EQ(ac.FindParam(id), nullptr) << "dec, oct and lin own none";
    // ValueIndexOfRow gives the number of slots before a row, so it answers 0 even for row 0,
    // which owns no value, and for a negative row. Rows 0 to 2 own none: row 3 is value 0, row 4
    // is value 1 and row 10 is value 7. The answer alone does not prove that a row has a value.
    EXPECT_EQ(ac.ValueIndexOfRow(0), 0);
    EXPECT_EQ(ac.ValueIndexOfRow(-3), 0);
    EXPECT_EQ(ac.ValueIndexOfRow(4), 1);
    EXPECT_EQ(ac.RowOfValue(0), 3);
    EXPECT_EQ(ac.RowOfValue(7), 10);
    EXPECT_EQ(ac.RowOfValue(8), -1);
    EXPECT_EQ(ac.RowOfValue(-1), -1);
}

TEST(Simulation, LookupsByIdTakeTheFirstRow) {
    CMonteCarlo_ac mc;
    mc.CreateDefaultValues();
    // Id 101 has to resolve to row 29, the first that carries it. The text is the row's name
    // because the value is a true boolean.
    EXPECT_EQ(mc.FindParam(101), mc.GetValues()[mc.ValueIndexOfRow(29)]) << "ac_graph";
    EXPECT_EQ(mc.GetParamText(101), "ac_graph");
    CDCtf tf;
    tf.CreateDefaultValues();
    // An id is not a position: id 5 is found in value 2. An unknown id gives a null pointer but an
    // empty text, so the text getter needs no check beforehand.
    EXPECT_EQ(tf.FindParam(5), tf.GetValues()[2]) << "outname's row comes third";
    EXPECT_EQ(tf.FindParam(99), nullptr);
    EXPECT_EQ(tf.GetParamText(99), "");
}

TEST(Simulation, TextGetters) {
    CTranSweep tran;
    tran.CreateDefaultValues();
    // The texts are fetched while the table is built, before the values change further down. The
    // spaced getter gives its blank even when nothing follows, whereas the flag getter gives blank
    // and name together or nothing at all.
    const struct {
        const char* what;
        std::string got;
        std::string expected;
    } cases[] = {
        {"true boolean: its row name", tran.GetParamText(5), "uic"},
        {"false boolean: nothing", tran.GetParamText(6), ""},
        {"flag text of a true boolean", tran.GetFlagText(5), " uic"},
        {"flag text of a false boolean", tran.GetFlagText(6), ""},
        {"a real's text", tran.GetParamText(2), "1m"},
        {"spaced", tran.GetParamTextSpaced(3), " 10u"},
        {"spaced unknown id", tran.GetParamTextSpaced(77), " "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    tran.FindParam(1)->Parse("x");
    EXPECT_EQ(tran.GetParamTextSpaced(1), " ") << "an unspecified value";
    tran.FindParam(2)->SetText("2m  ");
    EXPECT_EQ(tran.GetParamText(2), "2m") << "numbers lose trailing blanks";
    EXPECT_TRUE(tran.IsParamTrue(5));
    EXPECT_FALSE(tran.IsParamTrue(6));
    EXPECT_FALSE(tran.IsParamTrue(2)) << "not a boolean";
    EXPECT_EQ(tran.GetStart1(), 0.0) << "only the DC sweeps have a sweep start";
}

TEST(Simulation, AnalysisLineItems) {
    CTranSweep tran;
    tran.CreateDefaultValues();
    // Enabled first, so that the "FALSE" item has something to clear.
    tran.m_enabled = 1;
    // Names, and the word "false", are matched without regard to case. Since "no" is not "false",
    // graph stays 1, and "yes" turns linearize on. The unknown name is the one item refused.
    const struct {
        const char* name;
        const char* text;
        bool taken;
    } items[] = {
        {"enable", "FALSE", true},  {"graph", "no", true},  {"TABLE", "yes", true},
        {"tstop", "2m", true},      {"UIC", "false", true}, {"bogus", "1", false},
        {"linearize", "yes", true},
    };
    for (const auto& item : items)
        EXPECT_EQ(tran.SetParamByName(item.name, item.text), item.taken) << item.name;
    EXPECT_EQ(tran.m_enabled, 0);
    EXPECT_EQ(tran.m_showGraph, 1) << "only \"false\" clears the graph";
    EXPECT_EQ(tran.m_showTable, 1);
    EXPECT_EQ(tran.GetParamText(2), "2m");
    EXPECT_FALSE(tran.IsParamTrue(5));
    EXPECT_TRUE(tran.IsParamTrue(6)) << "any text but false sets a boolean";
    EXPECT_TRUE(tran.IsBoolParamByName("Uic"));
    EXPECT_FALSE(tran.IsBoolParamByName("tstop"));
    EXPECT_FALSE(tran.IsBoolParamByName("bogus"));

    // The graph row has id 10 here but 101 in the DC sweep, so m_showGraph has to follow the row's
    // name and not a fixed id.
    CNetworkAnalysis na;
    na.CreateDefaultValues();
    EXPECT_TRUE(na.SetParamByName("graph", "false")) << "its graph row has id 10";
    EXPECT_EQ(na.m_showGraph, 0);

    CMonteCarlo_tran mc;
    mc.CreateDefaultValues();
    // The row name has a prefix here, yet it must reach the same m_showTable that plain "table"
    // sets in the transient sweep. Ids differ as well: tstop is 12 here and 2 there.
    EXPECT_TRUE(mc.SetParamByName("tran_table", "true"));
    EXPECT_EQ(mc.m_showTable, 1);
    EXPECT_TRUE(mc.SetParamByName("tstop", "3m"));
    EXPECT_EQ(mc.GetParamText(12), "3m");
}

TEST(Simulation, DefaultsResetAndCompleted) {
    CDCsweep dc;
    dc.CreateDefaultValues();
    dc.SetParamByName("start1", "2");
    dc.SetParamByName("name1", "V3");
    dc.ResetValuesToDefaults();
    EXPECT_EQ(dc.GetParamText(1), "0");
    EXPECT_EQ(dc.GetParamText(4), "");

    // A file written before the descriptor gained its last rows.
    CDCsweep old;
    old.CreateDefaultValues();
    // GetValues returns a const list, so the cast is needed to shorten it. The list owns its
    // values, hence the delete before each pop. Three are kept, and CompleteValues has to bring
    // the rest back with their default texts.
    std::vector<CValue*>& values = const_cast<std::vector<CValue*>&>(old.GetValues());
    for (size_t keep = 3; values.size() > keep;) {
        delete values.back();
        values.pop_back();
    }
    old.CompleteValues();
    EXPECT_EQ(old.GetValues().size(), dc.GetValues().size());
    EXPECT_EQ(old.GetParamText(3), ".1");
    EXPECT_EQ(old.GetParamText(101), "graph");
}

TEST(Simulation, ValuesPastTheSlotsAreNeverARow) {
    // A damaged or newer file may hold more values than the descriptor has
    // slots: none of them answers a lookup or reaches a card.
    COpAnal op;
    op.CreateDefaultValues();
    auto& values = const_cast<std::vector<CValue*>&>(op.GetValues());
    // The .OP descriptor has no slots, so this value belongs to no row although its number is 0.
    // "enable" is still accepted below, because it sets m_enabled and needs no row.
    values.push_back(new CValue("7", kValueInteger, 0));
    op.m_enabled = 1;
    EXPECT_EQ(op.RowOfValue(0), -1);
    EXPECT_EQ(op.GetCardText(), ".OP \r\n");
    EXPECT_EQ(op.FindParam(0), nullptr);
    EXPECT_TRUE(op.SetParamByName("enable", "true"));

    CShow show;
    show.CreateDefaultValues();
    auto& listed = const_cast<std::vector<CValue*>&>(show.GetValues());
    // The extra value carries number 1, but a number must not be taken for a row: the card prints
    // "all" and nothing more.
    listed.push_back(new CValue("extra", kValueString, 1));
    show.SetParamByName("list", "all");
    show.m_enabled = 1;
    EXPECT_EQ(show.GetCardText(), ".SHOW  all\r\n");

    // And a set-up holding fewer values than slots answers none for them.
    CACsweep ac;
    EXPECT_EQ(ac.FindParam(7), nullptr);
    EXPECT_EQ(ac.GetParamText(7), "");
    EXPECT_FALSE(ac.IsParamTrue(8));
}

TEST(Simulation, CopiesAreDeepAndKeepTheirOwner) {
    CSimIF owner, other;
    CSimulation* source = owner.GetAnalysis(kAnalysisAc);
    source->SetParamByName("start", "10");
    source->m_showPhase = 1;
    source->m_fixedMaxVoltage = "12";

    // The clone starts with a reference count of 0 and belongs to the caller, so a unique_ptr can
    // hold it. It takes over the source's interface, whereas CopyFrom leaves the target's own
    // interface in place.
    std::unique_ptr<CSimulation> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRefCount(), 0);
    EXPECT_EQ(clone->GetSimIF(), &owner);
    EXPECT_EQ(clone->GetParamText(4), "10");
    EXPECT_NE(clone->FindParam(4), source->FindParam(4)) << "values are copied, not shared";
    EXPECT_EQ(clone->m_fixedMaxVoltage, "12");
    EXPECT_TRUE(clone->ShowPhasePlots());

    CSimulation* target = other.GetAnalysis(kAnalysisAc);
    target->CopyFrom(*source);
    EXPECT_EQ(target->GetSimIF(), &other) << "the interface stays";
    EXPECT_EQ(target->GetParamText(4), "10");
    // Source and target are one object here, so clearing the target's values before reading the
    // source's would lose them.
    target->CopyFrom(*target);
    EXPECT_EQ(target->GetParamText(4), "10") << "copying onto itself keeps the values";

    CSimulation plain;
    EXPECT_EQ(plain.Clone(), nullptr) << "a plain set-up only carries display settings";
    EXPECT_EQ(plain.GetCardText(), "");

    CACnoise noise;
    // Clone returns the derived type, and the members that a derived class adds, such as
    // m_noiseText, have to travel with it; copying the base part alone would drop them.
    noise.m_noiseText = "kept";
    std::unique_ptr<CACnoise> noiseCopy(noise.Clone());
    EXPECT_EQ(noiseCopy->m_complexResults, 1);
    EXPECT_EQ(noiseCopy->m_noiseText, "kept");
    CFourier fourier;
    std::unique_ptr<CFourier> fourierCopy(fourier.Clone());
    EXPECT_EQ(fourierCopy->m_resultHint, 1);

    CACdisto disto, distoSource;
    distoSource.CreateDefaultValues();
    distoSource.m_useF2OverF1 = 1;
    // disto has no values yet, so the copy has to create them as well as take over the flag.
    // Copying onto itself afterwards must keep them.
    disto.CopyFromDisto(distoSource);
    EXPECT_EQ(disto.m_useF2OverF1, 1);
    disto.CopyFromDisto(disto);
    EXPECT_EQ(disto.GetValues().size(), distoSource.GetValues().size());
}

TEST(Simulation, LastResultIsAWeakLink) {
    class CSimulationResultStandIn {
    public:
        LifeToken life;
    };
    CTranSweep tran;
    auto result = std::make_unique<CSimulationResultStandIn>();
    // The test compares this pointer but does not follow it, so the object need not be a real
    // result. Its lifetime is tracked through the token passed alongside.
    auto* asResult = reinterpret_cast<CSimulationResult*>(result.get());
    tran.SetLastResult(asResult, result->life);
    EXPECT_EQ(tran.GetLastResult(), asResult);
    // The clone is taken while the result still lives, so a bare pointer copied into it would show
    // up as non-null after the reset.
    std::unique_ptr<CTranSweep> copy(tran.Clone());
    result.reset();
    EXPECT_EQ(tran.GetLastResult(), nullptr) << "a result may die before its analysis";
    EXPECT_EQ(copy->GetLastResult(), nullptr);
}

TEST(Simulation, AcTypePlotsAndUnits) {
    CSimIF simIF;
    const std::set<int> acType = {kAnalysisAc,     kAnalysisAcSens,  kAnalysisNoise,
                                  kAnalysisDisto,  kAnalysisParamAc, kAnalysisMcAc,
                                  kAnalysisNetwork};
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        CSimulation* a = simIF.GetAnalysis(static_cast<int16_t>(kind));
        // Kinds without an analysis are skipped, as are kAnalysisIntNoise and those after
        // kAnalysisDisto up to 9. For the rest, preset and amplitude plots must both follow
        // membership in acType.
        if (a == nullptr || kind == kAnalysisIntNoise || (kind > kAnalysisDisto && kind <= 9))
            continue;
        SCOPED_TRACE(kind);
        EXPECT_EQ(a->HasPresetPlots(), acType.count(kind) == 1);
        EXPECT_EQ(a->ShowAmplitudePlots(), acType.count(kind) == 1);
        EXPECT_FALSE(a->ShowPhasePlots());
        // The sensitivity's "mag" and "ph" rows have no defaults.
        EXPECT_EQ(a->UseDecibels(), kind != kAnalysisAcSens);
        EXPECT_EQ(a->UseDegrees(), kind != kAnalysisAcSens);
    }
    const struct {
        int16_t kind;
        const char* db;
        const char* degrees;
    } units[] = {{kAnalysisAc, "use_DB", "use_Degrees"},
                 {kAnalysisNetwork, "use_DB", "use_Degrees"},
                 {kAnalysisAcSens, "mag", "ph"},
                 {kAnalysisParamAc, "use_DB", "use_Degrees"},
                 {kAnalysisMcAc, "use_DB", "use_Degrees"}};
    for (const auto& u : units) {
        CSimulation* a = simIF.GetAnalysis(u.kind);
        // The two units get opposite values, so reading one row in place of the other would fail.
        // The sensitivity keeps them in rows named "mag" and "ph", which start out false, so true
        // has to be seen before it is cleared again.
        a->SetParamByName(u.degrees, "true");
        a->SetParamByName(u.db, "false");
        EXPECT_FALSE(a->UseDecibels()) << u.kind;
        EXPECT_TRUE(a->UseDegrees()) << u.kind;
        a->SetParamByName(u.degrees, "false");
        EXPECT_FALSE(a->UseDegrees()) << u.kind;
    }
}

TEST(Simulation, DisplayFlagsArchive) {
    CACsweep ac;
    CTranSweep tran;
    ac.m_showPartPower = 1;
    ac.m_showPhase = 1;
    tran.m_showPowerText = 1;
    // Loading must follow the order of storing: with the transient sweep first, it would read the
    // AC sweep's flags. Both analyses write two flags of 4 bytes, 16 together, and the AC sweep's
    // two extra ones make 24.
    Archive store;
    ac.SerializePowerFlags(store);
    tran.SerializePowerFlags(store);
    const std::vector<uint8_t> bytes = store.Bytes();
    EXPECT_EQ(bytes.size(), 4u * 4 + 4u * 2) << "the AC sweep adds its two plot flags";

    CACsweep acBack;
    CTranSweep tranBack;
    Archive load(bytes);
    acBack.SerializePowerFlags(load);
    tranBack.SerializePowerFlags(load);
    EXPECT_EQ(acBack.m_showPartPower, 1);
    EXPECT_EQ(acBack.m_showPhase, 1);
    EXPECT_EQ(acBack.m_showAmplitude, 1);
    EXPECT_EQ(tranBack.m_showPowerText, 1);
}

TEST(AnalysisKind, EngineNamesBothWays) {
    for (int kind = 0; kind <= kAnalysisUnknown; ++kind) {
        const std::string_view name = AnalysisEngineName(kind);
        // These two kinds have an empty engine name and cannot make the round trip, since an empty
        // name reads back as kAnalysisUnknown.
        if (kind == kAnalysisUnused16 || kind == kAnalysisNetwork) {
            EXPECT_TRUE(name.empty()) << kind;
            continue;
        }
        EXPECT_EQ(AnalysisKindFromEngineName(name), kind) << name;
    }
    // Several names may lead to one kind: PARAMSWEEP and TEMPSWEEP both give kAnalysisDcSweep, so
    // going back to a name does not restore the original. A trailing blank is not trimmed, which
    // makes "TRAN " unknown.
    const struct {
        const char* name;
        AnalysisKind kind;
    } others[] = {{"PARAMSWEEP", kAnalysisDcSweep},
                  {"TEMPSWEEP", kAnalysisDcSweep},
                  {"dctrcurve_dual", kAnalysisDcSweepDual},
                  {"DISTOAN_F1+F2", kAnalysisDistoF1PlusF2},
                  {"TRAN ", kAnalysisUnknown},
                  {"", kAnalysisUnknown},
                  {"NA", kAnalysisUnknown}};
    for (const auto& o : others) EXPECT_EQ(AnalysisKindFromEngineName(o.name), o.kind) << o.name;
    // A number outside the known kinds has to give a name too, not read past the end of a table.
    EXPECT_EQ(AnalysisEngineName(40), "UNKNOWN");
    EXPECT_EQ(AnalysisEngineName(kAnalysisAcSens), "SENSAC");
}

TEST(AnalysisDescriptors, EveryRowHasADefaultAndIdsAreFoundFirst) {
    int rows = 0;
    for (const AnalysisInfo* info : AnalysisDescriptors::All) {
        // ASSERT stops the test here, because the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        rows += info->rowCount;
        for (int r = 0; r < info->rowCount; ++r) {
            // rows and defaults are parallel arrays read with the same index, so a row added to
            // one needs its entry in the other.
            EXPECT_NE(info->defaults[r].defaultText, nullptr) << info->cardName;
            EXPECT_EQ(info->rows[r].flags & kParamExcluded, 0) << info->rows[r].name;
        }
    }
    EXPECT_EQ(AnalysisDescriptors::MC.rowCount, 35);
    EXPECT_EQ(AnalysisDescriptors::StepAC.rowCount, 16);
    EXPECT_EQ(std::string(AnalysisDescriptors::FOUR.defaults[0].units), "Hz");
    // Without any descriptor rows the loop above would pass without checking anything.
    EXPECT_GT(rows, 0);
}

}  // namespace
