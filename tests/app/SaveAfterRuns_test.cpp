// Every analysis the set-up dialog offers, run on the example circuits alone
// and in seeded random combinations and orders, the circuit saved after each
// run, closed and opened again: the save says nothing, and the reopened
// circuit has the same parts and nets, the same set-up of every analysis
// kind, the dialog's and those that go with them (so the same deck), and
// the same latest results of every kind and graph copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineRunFixture.h"
#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/SetupDialogData.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "app/FrontEndApp.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_shape.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "graphdoc/GraphDoc.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// An example circuit and the names its analyses use: the source a DC sweep
// steps, the source that drives the signal, the output and input nodes and
// a resistor to step.
struct Example {
    const char* file;
    const char* source;
    const char* input;
    const char* out;
    const char* in;
    const char* resistor;
};

const Example kExamples[] = {
    {"rc-lowpass.ckt", "V1", "V1", "N1", "2", "R1"},
    {"inverting-amplifier.ckt", "V1", "V1", "N1", "N2", "R1"},
    {"common-emitter.ckt", "V1", "V2", "N1", "4", "R1"},
};

// One item of the set-up dialog: its check box, the analysis kind its
// editor sets up and the analysis line it is set up with ({src}, {in},
// {out}, {innode} and {r} stand for the example's names). Items without a
// kind are plain switches.
struct SetupItem {
    const char* name;
    int checkId;
    int kind;
    std::string line;
};

const std::vector<SetupItem>& Items() {
    static const std::vector<SetupItem> items = {
        {"operating point", 2038, kAnalysisDcOp, ""},
        {"DC sweep of a source", 2045, kAnalysisDcSweep, "{src} 0 5 .5"},
        {"DC sweep of a resistor", 2045, kAnalysisDcSweep, "{r}.resistance 1k 3k 500"},
        {"DC sweep of the temperature", 2045, kAnalysisDcSweep, "temperature 0 100 25"},
        {"dual DC sweep of a source and a resistor", 2045, kAnalysisDcSweep,
         "{src} 0 5 .5 {r}.resistance 1k 3k 1k"},
        {"dual DC sweep of a source and the temperature", 2045, kAnalysisDcSweep,
         "{src} 0 5 1 temperature 0 100 50"},
        {"nodeset", kNodesetCheckId, -1, ""},
        {"transient", 2194, kAnalysisTran, "10u 1m"},
        {"Fourier", kFourierCheckId, kAnalysisFourier, "1k v({out})"},
        {"stepped transient", 2137, kAnalysisParamTran, "{r}.resistance 1k 3k 1k 10u 1m"},
        {"AC sweep", 2142, kAnalysisAc, "dec 10 10 1meg"},
        {"stepped AC sweep", 2149, kAnalysisParamAc, "{r}.resistance 1k 3k 1k dec 10 10 1meg"},
        {"transfer function", 2049, kAnalysisTransferFunction, "v({out}) {in}"},
        {"DC sensitivity", 2054, kAnalysisDcSens, "v({out})"},
        {"AC sensitivity", 2207, kAnalysisAcSens, ""},
        {"device output parameters", 2101, -1, ""},
        {"model output parameters", 2129, -1, ""},
        {"distortion", 2201, kAnalysisDisto, "dec 10 1k 100k"},
        {"pole-zero", 2110, kAnalysisPoleZero, "{innode} 0 {out} 0 vol pz"},
        {"noise", 2197, kAnalysisNoise, "v({out}) {in} dec 10 10 1meg"},
        {"Monte Carlo of the operating point", 2154, kAnalysisMcOp, "3"},
        {"Monte Carlo of a DC sweep", 2162, kAnalysisMcDc, "3 dc {src} 0 5 1"},
        {"Monte Carlo of a transient", 2172, kAnalysisMcTran, "3 tran 10u 1m"},
        {"Monte Carlo of an AC sweep", 2167, kAnalysisMcAc, "3 ac dec 10 10 1meg"},
        {"initial conditions", kIcCheckId, -1, ""},
    };
    return items;
}

std::string Fill(std::string text, const Example& example) {
    const std::pair<const char*, const char*> names[] = {{"{src}", example.source},
                                                         {"{innode}", example.in},
                                                         {"{in}", example.input},
                                                         {"{out}", example.out},
                                                         {"{r}", example.resistor}};
    for (const auto& [mark, name] : names)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, std::string(mark).size(), name);
    return text;
}

// The set-up of every analysis kind, those the dialog shows and those that
// go with them, and the switches: what the file keeps of each.
std::string SetupOf(CSimIF& simIF) {
    std::ostringstream text;
    text << "ic " << simIF.m_icEnabled << " nodeset " << simIF.m_nodesetEnabled << "\n";
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        // The dual DC sweep is the DC sweep's own set-up.
        if (kind == kAnalysisDcSweepDual) continue;
        const CSimulation* analysis = simIF.GetAnalysis(static_cast<int16_t>(kind));
        if (analysis == nullptr) continue;
        text << "kind " << kind << ": on " << analysis->m_enabled << " graphable "
             << analysis->m_graphable << " graph " << analysis->m_showGraph << " table "
             << analysis->m_showTable << " listing " << analysis->m_listing << " histogram "
             << analysis->m_histogram << "/" << analysis->m_histogramIntervals << " meta "
             << analysis->m_metaGraph << analysis->m_metaTable;
        for (const CValue* value : analysis->GetValues())
            text << " [" << (value != nullptr ? value->GetText() : "-") << "]";
        text << "\n";
    }
    return text.str();
}

// The latest result of every kind: each vector's name and values.
std::string ResultsOf(CSimIF& simIF) {
    std::ostringstream text;
    text.precision(17);
    for (int kind = 0; kind <= kAnalysisUnknown; ++kind) {
        CSimulationResult* result = simIF.FindResult(kind);
        if (result == nullptr || result->GetSignalCount() == 0) continue;
        text << "kind " << kind << "\n";
        for (int i = 0; i < result->GetSignalCount(); ++i) {
            TSignal* signal = result->GetSignal(i);
            if (signal == nullptr) continue;
            text << " " << signal->GetName() << ":";
            for (int32_t p = 0; p < signal->GetCount(); ++p) {
                text << " " << signal->GetReal(p);
                if (signal->IsComplex()) text << "," << signal->GetImag(p);
            }
            text << "\n";
        }
    }
    return text.str();
}

// The graph copies the file keeps (a copy without plots is not kept): the
// analysis kind and graph kind of each.
std::vector<std::pair<int, int>> CopiesOf(CCktDoc& doc) {
    std::vector<std::pair<int, int>> copies;
    const std::vector<CGraphDoc*>& held = doc.GetSimIF()->GetGraphCopies();
    for (int index : CircuitFileRecords::Get().graphCopies->CopiesToWrite(doc))
        copies.emplace_back(held[static_cast<size_t>(index)]->m_analysisKind,
                            held[static_cast<size_t>(index)]->m_graphKind);
    return copies;
}

class SaveAfterRuns : public EngineRunTest {
protected:
    void SetUp() override {
        project = std::make_unique<CCircuitProject>();
        EngineRunTest::SetUp();
    }

    // A copy of the example, opened as File > Open opens it.
    void Open(const Example& example) {
        path = temp.Path(example.file);
        std::filesystem::copy_file(std::string(Z9_SOURCE_DIR "/data/examples/") + example.file,
                                   path, std::filesystem::copy_options::overwrite_existing);
        circuit = std::make_unique<CCktDoc>();
        ASSERT_TRUE(circuit->OnOpenDocument(path)) << testing::PrintToString(ui.Texts());
        circuit->SetPathName(path);
        circuit->m_pProject = project.get();
    }

    // The set-up dialog with exactly these items ticked, each editor's
    // working copy set up from its line, closed with OK.
    void SetUpAnalyses(const Example& example, const std::vector<const SetupItem*>& chosen) {
        ScopedDialogHandler<CAnalysisSetupDlg> answer([&](CAnalysisSetupDlg& dialog) {
            for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items())
                if (item.checked != nullptr) dialog.*item.checked = 0;
            dialog.m_icChecked = dialog.m_fourierChecked = 0;
            for (const SetupItem* item : chosen) {
                Tick(dialog, item->checkId);
                CSimulation* copy = dialog.m_copies.Get(item->kind);
                if (copy == nullptr) continue;
                if (item->kind == kAnalysisAcSens) {
                    for (const auto& [name, text] : {std::pair{"outpos", example.out},
                                                     {"step_by", "dec"},
                                                     {"numsteps", "10"},
                                                     {"start", "10"},
                                                     {"stop", "1meg"}})
                        EXPECT_TRUE(copy->SetParamByName(name, text)) << name;
                } else if (!item->line.empty()) {
                    EXPECT_TRUE(copy->ReadLine(Fill(item->line, example))) << item->name;
                }
            }
            return DialogResult::Ok;
        });
        // Monte Carlo runs vary the resistors by 10 per cent.
        ScopedDialogHandler<CMonteCarloDefaultsDlgData> tolerances(
            [](CMonteCarloDefaultsDlgData& data) {
                data.m_resPercent = "10";
                return DialogResult::Ok;
            });
        ASSERT_TRUE(EditMonteCarloDefaults(*circuit));
        ASSERT_TRUE(circuit->GetSimIF()->EditAnalysisSetup());
    }

    static void Tick(CAnalysisSetupDlg& dialog, int checkId) {
        if (checkId == kIcCheckId) {
            dialog.m_icChecked = 1;
            return;
        }
        if (checkId == kFourierCheckId) {
            // Fourier is a page of the transient analysis.
            dialog.m_fourierChecked = dialog.m_tranChecked = 1;
            return;
        }
        for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items())
            if (item.checkId == checkId && item.checked != nullptr) dialog.*item.checked = 1;
    }

    void Run() { RunSeries(*circuit->GetSimIF()); }

    // Ctrl+S, then the file opened again beside the circuit: both the same.
    void SaveAndReopen() {
        ui.Clear();
        ASSERT_TRUE(circuit->OnSaveDocument(path)) << testing::PrintToString(ui.Texts());
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        CCktDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path)) << testing::PrintToString(ui.Texts());
        reopened.SetPathName(path);
        CSimIF& before = *circuit->GetSimIF();
        CSimIF& after = *reopened.GetSimIF();
        EXPECT_EQ(circuitfile::ShapeOf(reopened), circuitfile::ShapeOf(*circuit));
        EXPECT_EQ(SetupOf(after), SetupOf(before));
        EXPECT_EQ(reopened.BuildEngineDeck(0, 0), circuit->BuildEngineDeck(0, 0));
        EXPECT_EQ(ResultsOf(after), ResultsOf(before));
        EXPECT_EQ(CopiesOf(reopened), CopiesOf(*circuit));
        ui.Clear();
    }

    void RunAndKeep(const Example& example, const std::vector<const SetupItem*>& chosen) {
        std::string names;
        for (const SetupItem* item : chosen) names += std::string(item->name) + "; ";
        SCOPED_TRACE(std::string(example.file) + ": " + names);
        SetUpAnalyses(example, chosen);
        Run();
        SaveAndReopen();
    }

    std::string path;
};

// Each item alone, the examples in turn, one circuit each: every run follows
// the runs of the items before it, so the latest results of earlier kinds
// stay beside the new ones.
TEST_F(SaveAfterRuns, EachAnalysisAloneSavesAndReopensTheSame) {
    for (const Example& example : kExamples) {
        Open(example);
        for (const SetupItem& item : Items()) RunAndKeep(example, {&item});
        circuit.reset();
        if (HasFatalFailure()) return;
    }
}

// The common-emitter amplifier of the report: a single DC sweep of V1, then
// a dual one with R1, and the other way round.
TEST_F(SaveAfterRuns, ASingleThenADualDcSweepSaveAndReopen) {
    const Example& example = kExamples[2];
    const SetupItem& single = Items()[1];
    const SetupItem& dual = Items()[4];
    for (const auto& order : {std::vector{&single, &dual}, std::vector{&dual, &single}}) {
        Open(example);
        for (const SetupItem* item : order) RunAndKeep(example, {item});
        circuit.reset();
    }
}

// Random choices of items in random orders on each example, from a fixed
// seed so a failure comes back.
TEST_F(SaveAfterRuns, RandomCombinationsSaveAndReopenTheSame) {
    constexpr unsigned kSeed = 20261215;
    std::mt19937 random(kSeed);
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    for (const Example& example : kExamples) {
        Open(example);
        for (int run = 0; run < 5; ++run) {
            std::vector<const SetupItem*> pool;
            for (const SetupItem& item : Items()) pool.push_back(&item);
            std::shuffle(pool.begin(), pool.end(), random);
            // One DC sweep at a time: the dialog has one for each kind.
            std::vector<const SetupItem*> chosen;
            const size_t count = std::uniform_int_distribution<size_t>(2, 6)(random);
            for (const SetupItem* item : pool) {
                if (chosen.size() == count) break;
                const bool sameKind = std::any_of(chosen.begin(), chosen.end(), [&](auto* c) {
                    return c->kind >= 0 && c->kind == item->kind;
                });
                if (!sameKind) chosen.push_back(item);
            }
            RunAndKeep(example, chosen);
            if (HasFatalFailure()) return;
        }
        circuit.reset();
    }
}

}  // namespace

namespace {

// Readers that refuse what they read: results with vectors, and any graph
// copy. The writers are the program's own.
class UnreadableResults : public ResultRecords {
public:
    explicit UnreadableResults(std::unique_ptr<ResultRecords> real) : m_real(std::move(real)) {}
    void Write(Archive& ar, CCktDoc& doc, int lastKind) override {
        m_real->Write(ar, doc, lastKind);
    }
    void WriteEmpty(Archive& ar, CCktDoc& doc, int lastKind) override {
        m_real->WriteEmpty(ar, doc, lastKind);
    }
    void Read(Archive& ar, CCktDoc& doc, int lastKind) override {
        m_real->Read(ar, doc, lastKind);
        if (!ResultsOf(*doc.GetSimIF()).empty()) ar.Fail("results refused");
    }
    std::unique_ptr<ResultRecords> m_real;
};

class UnreadableCopies : public GraphCopyRecords {
public:
    explicit UnreadableCopies(std::unique_ptr<GraphCopyRecords> real) : m_real(std::move(real)) {}
    int CopyCount(CCktDoc& doc) override { return m_real->CopyCount(doc); }
    bool HasCopy(CCktDoc& doc, int index) override { return m_real->HasCopy(doc, index); }
    std::vector<int> CopiesToWrite(CCktDoc& doc) override { return m_real->CopiesToWrite(doc); }
    void WriteCopy(Archive& ar, CCktDoc& doc, int index) override {
        m_real->WriteCopy(ar, doc, index);
    }
    void ReadCopy(Archive& ar, CCktDoc& doc, bool withKind) override {
        m_real->ReadCopy(ar, doc, withKind);
        ar.Fail("graph copy refused");
    }
    void WriteSettings(Archive& ar, CCktDoc& doc, int index, int which) override {
        m_real->WriteSettings(ar, doc, index, which);
    }
    void ReadSettings(Archive& ar, CCktDoc& doc, int index, int which) override {
        m_real->ReadSettings(ar, doc, index, which);
    }
    void SkipSettings(Archive& ar, int which) override { m_real->SkipSettings(ar, which); }

    std::unique_ptr<GraphCopyRecords> m_real;
};

// The record installed around the program's own for the scope's life.
template <class Base, class Breaker>
class Installed {
public:
    explicit Installed(std::unique_ptr<Base>& slot) : m_slot(slot) {
        auto breaker = std::make_unique<Breaker>(std::move(slot));
        m_breaker = breaker.get();
        slot = std::move(breaker);
    }
    ~Installed() { m_slot = std::move(m_breaker->m_real); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    std::unique_ptr<Base>& m_slot;
    Breaker* m_breaker;
};

// A circuit whose results or graph copies would not read back is saved all
// the same, without them, and the user is told once what was left out; the
// reopened circuit has its parts, nets and set-up, and keeps what did read
// back.
TEST_F(SaveAfterRuns, WhatWouldNotReadBackIsLeftOutAndTheCircuitIsSaved) {
    const struct {
        bool resultsBroken;
        bool copiesBroken;
        const char* message;
    } cases[] = {
        {true, false,
         "The circuit was saved without its simulation results: they would not have opened "
         "again."},
        {false, true,
         "The circuit was saved without its graphs: they would not have opened again."},
        {true, true,
         "The circuit was saved without its simulation results and graphs: they would not have "
         "opened again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Open(kExamples[2]);
        // The second run files copies of the first run's graphs.
        for (int run = 0; run < 2; ++run) RunAndKeep(kExamples[2], {&Items()[1], &Items()[10]});
        CSimIF& before = *circuit->GetSimIF();
        ASSERT_FALSE(ResultsOf(before).empty());
        ASSERT_FALSE(CopiesOf(*circuit).empty());
        const std::string kept = ReadBytes(path);
        CircuitFileRecords& records = CircuitFileRecords::Get();
        bool saved = false;
        {
            std::optional<Installed<ResultRecords, UnreadableResults>> results;
            std::optional<Installed<GraphCopyRecords, UnreadableCopies>> copies;
            if (c.resultsBroken) results.emplace(records.results);
            if (c.copiesBroken) copies.emplace(records.graphCopies);
            circuit->SetModifiedFlag(true);
            ui.Clear();
            saved = circuit->OnSaveDocument(path);
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(circuit->IsModified());
        EXPECT_NE(ReadBytes(path), kept);

        ui.Clear();
        CCktDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path)) << testing::PrintToString(ui.Texts());
        reopened.SetPathName(path);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        CSimIF& after = *reopened.GetSimIF();
        EXPECT_EQ(circuitfile::ShapeOf(reopened), circuitfile::ShapeOf(*circuit));
        EXPECT_EQ(SetupOf(after), SetupOf(before));
        EXPECT_EQ(reopened.BuildEngineDeck(0, 0), circuit->BuildEngineDeck(0, 0));
        EXPECT_EQ(ResultsOf(after), c.resultsBroken ? std::string() : ResultsOf(before));
        const std::vector<std::pair<int, int>> none;
        EXPECT_EQ(CopiesOf(reopened), c.copiesBroken ? none : CopiesOf(*circuit));
        circuit.reset();
    }
}

}  // namespace
