// The noise of the op-amp example, set up as the user sets it up (the
// source's AC magnitude on its sheet, the noise analysis in the set-up
// dialog) and run through the engine program: the stocked op-amp's
// macro-model holds a resistor of negative value, whose noise made the
// whole result NaN. Compared with ngspice's batch program on the same deck
// with that resistor noiseless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "EngineRunFixture.h"
#include "NgspiceRaw_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/Simulation.h"
#include "app/CircuitProject.h"
#include "behaviors/SourceBehaviors.h"
#include "document/CktDoc.h"
#include "engine/EngineSessionHooks.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "modeldialogs/SourceSheet.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

class OpampNoiseRoad : public EngineRunTest {
protected:
    void SetUp() override {
        project = std::make_unique<CCircuitProject>();
        EngineRunTest::SetUp();
    }
    void TearDown() override {
        if (circuit) circuit->m_pProject = nullptr;
        EngineRunTest::TearDown();
    }

    // A copy of the example, opened as File > Open opens it.
    void Open(const std::string& file) {
        const std::string path = temp.Path(file);
        std::filesystem::copy_file(std::string(Z9_SOURCE_DIR "/data/examples/") + file, path,
                                   std::filesystem::copy_options::overwrite_existing);
        circuit = std::make_unique<CCktDoc>();
        ASSERT_TRUE(circuit->OnOpenDocument(path)) << testing::PrintToString(ui.Texts());
        circuit->SetPathName(path);
        circuit->m_pProject = project.get();
    }

    // The source's sheet: an AC magnitude on its small-signal page, OK.
    void SetAcMagnitude(const std::string& name, const std::string& magnitude) {
        auto* part = dynamic_cast<CPart*>(circuit->FindPartByName(name));
        ASSERT_NE(part, nullptr) << name;
        auto* source = dynamic_cast<CVSourceBehavior*>(part->GetBehavior());
        ASSERT_NE(source, nullptr) << name;
        bool opened = false;
        ScopedDialogHandler<CSrcSheet> sheet([&](CSrcSheet& data) {
            opened = true;
            data.acPage.Init();
            data.acPage.acMag = magnitude;
            data.acPage.useAc = 1;
            return DialogResult::Ok;
        });
        source->EditProperties(circuit.get(), part, nullptr);
        EXPECT_TRUE(opened);
        EXPECT_EQ(source->m_acMag.GetRawText(), magnitude);
    }

    // The set-up dialog with the noise analysis alone ticked, set up from
    // its line, closed with OK.
    void SetUpNoise(const std::string& line) {
        ScopedDialogHandler<CAnalysisSetupDlg> answer([&](CAnalysisSetupDlg& dialog) {
            for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items()) {
                if (item.checked == nullptr) continue;
                dialog.*item.checked = item.checkId == 2197 ? 1 : 0;
            }
            dialog.m_icChecked = dialog.m_fourierChecked = 0;
            CSimulation* noise = dialog.m_copies.Get(kAnalysisNoise);
            EXPECT_NE(noise, nullptr);
            if (noise != nullptr) {
                EXPECT_TRUE(noise->ReadLine(line));
            }
            return DialogResult::Ok;
        });
        ASSERT_TRUE(circuit->GetSimIF()->EditAnalysisSetup());
    }
};

TEST_F(OpampNoiseRoad, TheInvertingAmplifiersNoiseIsFiniteAndEqualsTheBatchProgram) {
    Open("inverting-amplifier.ckt");
    SetAcMagnitude("V1", "1");
    SetUpNoise("v(N1) V1 dec 10 10 100k");
    CSimIF& simIF = *circuit->GetSimIF();
    ASSERT_EQ(simIF.CountRuns(), 1);
    RunSeries(simIF);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});

    CSimulationResult* result = simIF.GetRunList().back()->FindResult(kAnalysisNoise);
    ASSERT_NE(result, nullptr);
    TSignal* frequency = result->GetIndexVector();
    TSignal* output = result->FindSignal("onoise_spectrum");
    ASSERT_NE(frequency, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->GetCount(), frequency->GetCount());
    ASSERT_EQ(output->GetCount(), 41);
    for (int32_t p = 0; p < output->GetCount(); ++p)
        EXPECT_TRUE(std::isfinite(output->GetReal(p))) << frequency->GetReal(p) << " Hz";
    for (const char* name : {"onoise_total", "inoise_total"}) {
        CSimulationResult* totals = simIF.GetRunList().back()->FindResult(kAnalysisIntNoise);
        ASSERT_NE(totals, nullptr);
        TSignal* total = totals->FindSignal(name);
        ASSERT_NE(total, nullptr) << name;
        ASSERT_GE(total->GetCount(), 1) << name;
        EXPECT_TRUE(std::isfinite(total->GetReal(0))) << name;
    }
    const std::string log(simIF.GetRunList().back()->GetLog().View());
    EXPECT_EQ(log.find("NaN"), std::string::npos) << log;

    // The peer gets the deck the engine got, the negative resistor of the
    // macro-model made noiseless by hand.
    std::string deck = circuit->BuildEngineDeck(0, 0);
    std::erase(deck, '\r');
    for (const char* frame : {">NETLIST\n", ">ENDNET\n"})
        if (const size_t at = deck.find(frame); at != std::string::npos)
            deck.erase(at, std::string(frame).size());
    const size_t r8 = deck.find("\nR8 18 0 -");
    ASSERT_NE(r8, std::string::npos) << deck;
    deck.insert(deck.find('\n', r8 + 1), " noisy=0");
    const std::vector<PeerPlot> peer = RunPeer(folder, deck, "setplot noise1");
    ASSERT_EQ(peer.size(), 1u) << deck;
    ASSERT_EQ(peer[0].variables.size(), 3u);
    ASSERT_EQ(peer[0].variables[2], "onoise_spectrum");
    ASSERT_EQ(peer[0].values[2].size(), static_cast<size_t>(output->GetCount()));
    int32_t at1k = -1;
    for (int32_t p = 0; p < output->GetCount(); ++p) {
        const double expected = peer[0].values[2][static_cast<size_t>(p)].real();
        EXPECT_NEAR(output->GetReal(p), expected, 1e-6 * expected)
            << frequency->GetReal(p) << " Hz";
        if (std::fabs(frequency->GetReal(p) - 1000) < 1e-6) at1k = p;
    }
    ASSERT_GE(at1k, 0);
    EXPECT_NEAR(output->GetReal(at1k), 1.6e-7, 0.2e-7);
}

// A divider whose negative resistor is kept noisy on purpose: its noise
// still reads NaN, and the run's log says so.
class NoisyDeck : public EngineSessionHooks {
public:
    std::string BuildRunDeck(CSimIF& simIF, int16_t run) override {
        return ">NETLIST\nnoisy divider\nV1 1 0 DC 0 AC 1\nR1 1 2 1k\nR2 2 0 -500 noisy=1\n" +
               simIF.BuildAnalysisLines(run) + ".end\n>ENDNET\n";
    }
};

TEST_F(OpampNoiseRoad, ANoiseResultThatIsStillNanSaysSoInTheRunLog) {
    NoisyDeck hooks;
    ScopedEngineSessionHooks installed{hooks};
    circuit = std::make_unique<CCktDoc>();
    circuit->m_pProject = project.get();
    CSimIF& simIF = *circuit->GetSimIF();
    // The deck is the hook's, not the empty circuit's: its nodes are set
    // as they are, unchecked.
    CSimulation* noise = simIF.GetAnalysis(kAnalysisNoise);
    for (const auto& [name, text] : {std::pair{"output", "2"},
                                     {"input", "V1"},
                                     {"step_by", "dec"},
                                     {"numsteps", "10"},
                                     {"start", "10"},
                                     {"stop", "100k"}})
        ASSERT_TRUE(noise->SetParamByName(name, text)) << name;
    simIF.SetNoiseSelected(true);
    ASSERT_EQ(simIF.CountRuns(), 1);
    RunSeries(simIF);
    CSimulationResult* result = simIF.GetRunList().back()->FindResult(kAnalysisNoise);
    ASSERT_NE(result, nullptr);
    TSignal* output = result->FindSignal("onoise_spectrum");
    ASSERT_NE(output, nullptr);
    ASSERT_GT(output->GetCount(), 0);
    EXPECT_TRUE(std::isnan(output->GetReal(0)));
    const std::string log(simIF.GetRunList().back()->GetLog().View());
    const size_t warning = log.find(">WARNING The noise result is not a number (NaN) in ");
    ASSERT_NE(warning, std::string::npos) << log;
    // Once for the spectra, once for the totals.
    EXPECT_NE(log.find("onoise_spectrum (at 41 of 41 frequencies)", warning), std::string::npos)
        << log;
    EXPECT_NE(log.find(">WARNING The noise result is not a number (NaN) in inoise_total and "
                       "onoise_total:",
                       warning + 1),
              std::string::npos)
        << log;
}

}  // namespace
