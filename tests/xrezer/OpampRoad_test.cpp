// Whole road: the op-amp macro-model's generated subcircuit in an inverting
// amplifier, run through the engine program as the workbench runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "NgspiceRaw_support.h"
#include "Xrezer_support.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamMacroBehavior.h"
#include "platform/ScriptedUi.h"

namespace {

// The generated subcircuit of an op-amp of the class with its default
// figures, named amp1.
std::string MacroModel(int modelClass) {
    ScriptedUi ui;
    auto* amp = dynamic_cast<CParamMacroBehavior*>(CreateBehavior(modelClass, ""));
    if (amp == nullptr) {
        ADD_FAILURE() << "no op-amp behavior of class " << modelClass;
        return {};
    }
    amp->AddRef();
    amp->InitDevInfo(modelClass);
    amp->InitParams();
    amp->m_modelName = "amp1";
    GlobalErrorFlag = 0;
    std::string model = amp->GetSubcktText(0);
    amp->Release();
    EXPECT_EQ(GlobalErrorFlag, 0);
    EXPECT_TRUE(ui.Texts().empty());
    return model;
}

// Every value the analysis sent of the vector.
std::vector<double> Values(const StreamAnalysis& analysis, const std::string& name) {
    std::vector<double> values;
    for (const StreamPoint& p : analysis.points)
        if (p.Has(name)) values.push_back(p.Real(name));
    return values;
}

// The warning lines about NaN in a noise result.
size_t NanWarnings(const StreamAnalysis& analysis) {
    size_t found = 0;
    for (const std::string& line : analysis.lines)
        if (line.rfind(">WARNING The noise result is not a number (NaN)", 0) == 0) ++found;
    return found;
}

}  // namespace

TEST(OpampRoad, InvertingTimesTenThroughTheEngineProgram) {
    const std::string model = MacroModel(kClassOpamp);
    ASSERT_FALSE(model.empty());

    const std::string deck = "inverting x10\r\n" + model +
                             "VP vcc 0 15\r\nVM vee 0 -15\r\nVIN in 0 DC 0.1 AC 1\r\n"
                             "R1 in inv 1k\r\nR2 inv out 10k\r\nX1 0 inv out vcc vee amp1\r\n"
                             ".OP\r\n.AC DEC 10 10 1MEG\r\n.END\r\n";
    XrezerRun run;
    const EngineTranscript& t = run.RunDeck(FrameDeck(deck));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << deck << run.Stderr();
    const StreamAnalysis* op = t.Find("DCOP");
    ASSERT_NE(op, nullptr) << deck;
    ASSERT_FALSE(op->points.empty());
    // Times ten of the input, with the input offset of 1 mV times eleven.
    EXPECT_NEAR(op->points.at(0).Real("out"), -1.011, 0.002);
    const StreamAnalysis* ac = t.Find("AC");
    ASSERT_NE(ac, nullptr) << deck;
    size_t compared = 0;
    for (const StreamPoint& p : ac->points) {
        if (p.index > 1000) break;
        EXPECT_NEAR(std::abs(p.Value("out")), 10.0, 0.01) << "at " << p.index << " Hz";
        ++compared;
    }
    EXPECT_GE(compared, 20u);
}

// The three-pin op-amp's pole-zero stage holds a resistor of negative value
// (-5k with its default figures), whose negative noise power made every
// noise value of the circuit NaN. Made noiseless by the engine program, the
// output noise is what ngspice's batch program gives with that resistor
// noiseless, and nothing is said about NaN.
TEST(OpampRoad, NoiseOfTheInvertingAmplifierEqualsTheBatchProgramWithTheNegativeResistorQuiet) {
    const std::string model = MacroModel(kClassOpamp3);
    const size_t r8 = model.find("\nR8 18 0 -");
    ASSERT_NE(r8, std::string::npos) << model;
    const std::string circuit =
        "VIN in 0 DC 0 AC 1\nR1 in inv 1k\nR2 inv out 10k\nX1 0 inv out amp1\n";
    const std::string noise = ".NOISE V(out) VIN DEC 10 10 100K\n";
    XrezerRun run;
    const EngineTranscript& t =
        run.RunDeck(FrameDeck("inverting noise\n" + model + circuit + noise + ".END\n"));
    EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
    const StreamAnalysis* spectrum = t.Find("NOISEAN");
    const StreamAnalysis* totals = t.Find("INTNOISEAN");
    ASSERT_NE(spectrum, nullptr);
    ASSERT_NE(totals, nullptr);

    std::string quiet = model;
    quiet.insert(model.find('\n', r8 + 1), " noisy=0");
    const std::vector<PeerPlot> peer = RunPeer(
        run.Folder() + "/", "inverting noise\n" + quiet + circuit + noise, "setplot noise1");
    ASSERT_EQ(peer.size(), 1u);
    ASSERT_EQ(peer[0].variables.size(), 3u);
    ASSERT_EQ(peer[0].variables[2], "onoise_spectrum");
    const std::vector<double> ours = Values(*spectrum, "onoise_spectrum");
    ASSERT_EQ(ours.size(), peer[0].values[2].size());
    ASSERT_EQ(spectrum->points.size(), ours.size());
    bool at1k = false;
    for (size_t p = 0; p < ours.size(); ++p) {
        // The engine sends the noise as a power density.
        const double density = std::sqrt(ours[p]);
        const double expected = peer[0].values[2][p].real();
        ASSERT_TRUE(std::isfinite(density)) << spectrum->points[p].index << " Hz";
        EXPECT_NEAR(density, expected, 1e-6 * expected) << spectrum->points[p].index << " Hz";
        if (std::fabs(spectrum->points[p].index - 1000) < 1e-6) {
            at1k = true;
            EXPECT_NEAR(density, 1.6e-7, 0.2e-7) << "at 1 kHz";
        }
    }
    EXPECT_TRUE(at1k);
    for (const char* total : {"onoise_total", "inoise_total"}) {
        const std::vector<double> value = Values(*totals, total);
        ASSERT_EQ(value.size(), 1u) << total;
        EXPECT_TRUE(std::isfinite(value[0]) && value[0] > 0) << total << " " << value[0];
    }
    EXPECT_EQ(NanWarnings(*spectrum) + NanWarnings(*totals), 0u);
}

// Where a noise result still holds NaN (here a negative resistor the deck
// keeps noisy on purpose), the log says so once for the spectra and once
// for the totals, naming the vectors.
TEST(OpampRoad, ANoiseResultOfNanSaysSoInTheLog) {
    const struct {
        const char* what;
        const char* resistor;
        size_t warnings;
    } cases[] = {
        {"kept noisy", "R2 2 0 -500 noisy=1", 1},
        {"made noiseless", "R2 2 0 -500", 0},
        {"positive", "R2 2 0 500", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XrezerRun run;
        const EngineTranscript& t =
            run.RunDeck(FrameDeck(std::string("divider\nV1 1 0 DC 0 AC 1\nR1 1 2 1k\n") +
                                  c.resistor + "\n.noise v(2) V1 dec 10 10 100k\n.end\n"));
        EXPECT_FALSE(t.HasPrefix(">ERR")) << run.Stderr();
        const StreamAnalysis* spectrum = t.Find("NOISEAN");
        const StreamAnalysis* totals = t.Find("INTNOISEAN");
        ASSERT_NE(spectrum, nullptr);
        ASSERT_NE(totals, nullptr);
        ASSERT_EQ(spectrum->points.size(), 41u);
        EXPECT_EQ(NanWarnings(*spectrum), c.warnings);
        EXPECT_EQ(NanWarnings(*totals), c.warnings);
        for (const double v : Values(*spectrum, "onoise_spectrum"))
            EXPECT_EQ(std::isnan(v), c.warnings != 0);
        if (c.warnings == 0) continue;
        const auto& lines = spectrum->lines;
        const auto warning = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind(">WARNING The noise", 0) == 0;
        });
        ASSERT_NE(warning, lines.end());
        EXPECT_NE(warning->find("inoise_spectrum (at 41 of 41 frequencies) and onoise_spectrum "
                                "(at 41 of 41 frequencies)"),
                  std::string::npos)
            << *warning;
    }
}
