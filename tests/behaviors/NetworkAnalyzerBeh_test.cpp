// The network analyzer's behavior: its test sources in each pass of a
// network analysis, its dialog over the circuit's network analysis, and
// the S21 of a divider measured through its sources in the engine.
#include "behaviors/NetworkAnalyzerBeh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "analysis/AnalysisKind.h"
#include "analysis/SetupDialogData.h"
#include "analysis/Simulation.h"
#include "behaviors/PassiveBehaviors.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// The driven port of the network analysis for the lifetime of a scope.
struct DrivenPort {
    // The initialiser copies the shared subRunIndex before the body overwrites it, so m_kept holds
    // the value from before this scope.
    explicit DrivenPort(int16_t port) : m_kept(NetworkAnalysis.subRunIndex) {
        NetworkAnalysis.subRunIndex = port;
    }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early,
    // so a driven port does not leak into the next test.
    ~DrivenPort() { NetworkAnalysis.subRunIndex = m_kept; }
    int16_t m_kept;
};

// A pass without test sources must still report success, with an empty text. EXPECT does not stop
// the test, so after a failed write the caller still gets whatever text was produced.
std::string ElementText(CBehavior& behavior) {
    std::string text;
    EXPECT_TRUE(behavior.WriteElementText(text, nullptr, false, true));
    return text;
}

// The first row's complex value of a vector in the engine's printed AC
// table: "0 <frequency> <real>, <imaginary>".
std::complex<double> PrintedComplex(const std::string& output, const std::string& vector) {
    // NaN is the failure value because no comparison with it holds: a missing vector makes a later
    // EXPECT_NEAR fail, where a zero could pass as a measured imaginary part.
    const size_t header = output.find(vector);
    if (header == std::string::npos) return {std::nan(""), std::nan("")};
    const size_t row = output.find("\n0\t", header);
    if (row == std::string::npos) return {std::nan(""), std::nan("")};
    double index = 0, hertz = 0, re = 0, im = 0;
    // The match begins at the newline, so one is added to start at the row index. With fewer than
    // four numbers read the row is not a complex value, and the result is NaN as well.
    if (std::sscanf(output.c_str() + row + 1, "%lf %lf %lf, %lf", &index, &hertz, &re, &im) != 4)
        return {std::nan(""), std::nan("")};
    return {re, im};
}

}  // namespace

TEST(CNetworkAnalyzerBeh, TestSourcesOfEachPass) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* part = PlaceNetworkAnalyzer(circuit, "NA1", {"1", "2", "3", "4"});
    auto& analyzer = BehaviorOf<CNetworkAnalyzerBeh>(part);
    analyzer.SetPartName("NA1");
    struct Case {
        int16_t port;
        bool ac;
        const char* text;
    };
    // The index picks which source carries AC 1. The other source is still written, without an AC
    // value, so it holds its port at zero AC volts. With an index outside 0 and 1 nothing is
    // written, yet the write succeeds.
    const Case cases[] = {
        {0, true, "v1NA1 1 2 0 AC 1\nv2NA1 3 4 0\n"},
        {1, true, "v1NA1 1 2 0\nv2NA1 3 4 0 AC 1\n"},
        {-1, false, ""},
        {2, false, ""},
    };
    for (const Case& c : cases) {
        DrivenPort driven(c.port);
        EXPECT_EQ(analyzer.HasAcSource(), c.ac) << c.port;
        EXPECT_EQ(ElementText(analyzer), c.text) << c.port;
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}

TEST(CNetworkAnalyzerBeh, FewerThanFourPinsAreRefused) {
    ScriptedUi ui;
    DeviceCircuit circuit;
    auto* behavior = static_cast<CNetworkAnalyzerBeh*>(CreateBehavior(kClassNetworkAnalyzer, ""));
    CPart* part = circuit.Place("NA2", behavior, {"1", "2"}, {"N1+", "N1-"});
    // Index 0 is a pass that would write sources, so the refusal can come only from the two pins
    // and not from an idle pass.
    DrivenPort driven(0);
    std::string text;
    EXPECT_FALSE(
        BehaviorOf<CNetworkAnalyzerBeh>(part).WriteElementText(text, nullptr, false, true));
    EXPECT_EQ(text, "");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "The network analyzer NA2 needs four pins; its test sources cannot "
                              "be written."});
}

TEST(CNetworkAnalyzerBeh, RecordAndCopy) {
    Held<CNetworkAnalyzerBeh> analyzer(MakeBehavior<CNetworkAnalyzerBeh>(kClassNetworkAnalyzer));
    analyzer->GetValue().ParseRealCString("75");
    const std::vector<uint8_t> bytes = StoreObject(*analyzer, 156);
    Held<CNetworkAnalyzerBeh> back(LoadObject<CNetworkAnalyzerBeh>(bytes, 156));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_FALSE(back->GetValue().IsSpecified()) << "the impedance is not saved";
    back->InitDevInfo(kClassNetworkAnalyzer);
    // The reloaded object is stored and loaded once more, and the two later records are compared
    // with each other. The first record is left out of the byte comparison.
    const std::vector<uint8_t> again = StoreObject(*back, 156);
    Held<CNetworkAnalyzerBeh> twice(LoadObject<CNetworkAnalyzerBeh>(again, 156));
    ASSERT_NE(twice.get(), nullptr);
    twice->InitDevInfo(kClassNetworkAnalyzer);
    EXPECT_EQ(StoreObject(*twice, 156), again);
    // The clone is taken from the analyzer that still holds 75, so an unspecified value here shows
    // that copying drops the impedance just as saving does.
    Held<CNetworkAnalyzerBeh> copy(static_cast<CNetworkAnalyzerBeh*>(analyzer->Clone()));
    EXPECT_FALSE(copy->GetValue().IsSpecified());
    EXPECT_EQ(copy->GetPinCount(), 4);
}

// The dialog edits the circuit's network analysis; the part's title and
// the behavior's impedance change only when there is a part.
TEST(CNetworkAnalyzerBeh, DialogEditsTheNetworkAnalysis) {
    for (bool withPart : {true, false}) {
        SCOPED_TRACE(withPart);
        ScriptedUi ui;
        DeviceCircuit circuit;
        CPart* part = PlaceNetworkAnalyzer(circuit, "NA1", {"1", "0", "2", "0"});
        auto& analyzer = BehaviorOf<CNetworkAnalyzerBeh>(part);
        CSimulation* analysis = circuit.doc.GetSimIF()->GetAnalysis(kAnalysisNetwork);
        ASSERT_NE(analysis, nullptr);
        // Placing the part may already have marked the document, so the flag is cleared to let the
        // checks below see the dialog's effect alone.
        circuit.doc.SetModifiedFlag(false);
        CNetworkAnalyzerDlgData seen;
        {
            // The handler keeps the values as the dialog offered them, then edits one. After
            // Cancel the analysis must still hold the offered start and not "5".
            ScopedDialogHandler<CNetworkAnalyzerDlgData> cancel([&](CNetworkAnalyzerDlgData& d) {
                seen = d;
                d.m_start = "5";
                return DialogResult::Cancel;
            });
            analyzer.EditProperties(&circuit.doc, withPart ? part : nullptr, nullptr);
        }
        EXPECT_EQ(seen.m_titleText, withPart ? "NA1" : "");
        EXPECT_EQ(analysis->GetParamText(4), seen.m_start);
        EXPECT_FALSE(circuit.doc.IsModified());

        ScopedDialogHandler<CNetworkAnalyzerDlgData> ok([](CNetworkAnalyzerDlgData& d) {
            d.m_start = "10k";
            d.m_stop = "100meg";
            d.m_numSteps = "7";
            d.m_stepType = "Octave";
            d.m_z0 = "75";
            d.m_titleText = "NA9";
            return DialogResult::Ok;
        });
        analyzer.EditProperties(&circuit.doc, withPart ? part : nullptr, nullptr);
        EXPECT_EQ(analysis->GetParamText(4), "10k");
        EXPECT_EQ(analysis->GetParamText(5), "100meg");
        EXPECT_EQ(analysis->GetParamText(6), "7");
        EXPECT_EQ(analysis->GetParamText(14), "75");
        // Only the first letter is compared, in lower case, so the check accepts any spelling of
        // the step type that begins with an o.
        EXPECT_EQ(ToLower(analysis->GetParamText(7)).substr(0, 1), "o");
        EXPECT_TRUE(circuit.doc.IsModified());
        // The part exists in both rounds, but in the second it is not handed to the dialog. Its
        // name then stays NA1 and the behavior's value unspecified, although parameter 14 of the
        // analysis took the 75.
        EXPECT_EQ(part->GetInstanceName(), withPart ? "NA9" : "NA1");
        EXPECT_EQ(analyzer.GetValue().IsSpecified(), withPart);
    }
}

// Whole road: the two passes' test sources across a divider (50 ohm in
// series, 50 ohm to ground) give its Y matrix, and with 50 ohm ports
// S21 = 2 / (A + B/Z0 + C*Z0 + D) = 2 / (2 + 1 + 1 + 1) = 0.4.
TEST(CNetworkAnalyzerBeh, SourcesGiveTheS21OfADivider) {
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    ScriptedUi ui;
    DeviceCircuit circuit;
    // Both ports have ground as their negative node, so each source drives p1 or p2 directly
    // against node 0.
    CPart* part = PlaceNetworkAnalyzer(circuit, "NA1", {"p1", "0", "p2", "0"});
    auto& analyzer = BehaviorOf<CNetworkAnalyzerBeh>(part);
    analyzer.SetPartName("NA1");
    CPart* r1 = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"p1", "p2"});
    BehaviorOf<CResistorBehavior>(r1).SetParamText(1, "50");
    CPart* r2 = circuit.Place<CResistorBehavior>("R2", kClassResistor, {"p2", "0"});
    BehaviorOf<CResistorBehavior>(r2).SetParamText(1, "50");

    std::complex<double> y[2][2];
    // Each pass fills one column of Y. The driven port has 1 V and the other 0 V, so the port
    // currents equal y[0][port] and y[1][port] without any division.
    for (int16_t port : {0, 1}) {
        DrivenPort driven(port);
        // The engine takes the first line of a deck as its title, so the analyzer's sources must
        // not stand there. The single-point sweep below leaves one row, index 0, for
        // PrintedComplex to find.
        std::string deck = "analyzer pass\r\n" + ElementText(analyzer);
        for (CPart* resistor : {r1, r2}) deck += resistor->WriteRezerLines(0, 0, 1) + "\r\n";
        deck +=
            ".ac lin 1 1meg 1meg\r\n"
            ".print ac i(v1na1) i(v2na1)\r\n"
            ".end\r\n";
        const BatchRun run = RunEngineBatch(deck, "analyzer");
        ASSERT_TRUE(run.exitedCleanly) << run.output;
        // A source's current flows in at its positive node: the port's
        // current into the network is the opposite.
        y[0][port] = -PrintedComplex(run.output, "v1na1#branch");
        y[1][port] = -PrintedComplex(run.output, "v2na1#branch");
    }
    // With port 2 held at zero, R2 carries no current and y11 is 1/50 = 0.02. With port 1 held at
    // zero, both resistors load port 2, so y22 is 1/50 + 1/50 = 0.04.
    EXPECT_NEAR(y[0][0].real(), 0.02, 1e-9);
    EXPECT_NEAR(y[1][1].real(), 0.04, 1e-9);
    const double z0 = 50.0;
    // S = (I - Z0 Y)(I + Z0 Y)^-1; S21 of a 2x2 is -2 Z0 y21 / det(I + Z0 Y).
    const std::complex<double> det =
        (1.0 + z0 * y[0][0]) * (1.0 + z0 * y[1][1]) - z0 * y[0][1] * z0 * y[1][0];
    // With y12 = y21 = -0.02 the determinant is (1 + 1)(1 + 2) - (-1)(-1) = 5, and S21 is -2 * 50
    // * -0.02 / 5 = 0.4.
    const std::complex<double> s21 = -2.0 * z0 * y[1][0] / det;
    EXPECT_NEAR(s21.real(), 0.4, 1e-6);
    EXPECT_NEAR(s21.imag(), 0.0, 1e-9);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}
