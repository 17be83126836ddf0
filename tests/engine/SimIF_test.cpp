// The engine interface's set-ups by kind, their lifetime, and the output
// names the card writers resolve through it.
#include "engine/SimIF.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "analysis/AnalysisKind.h"
#include "analysis/Simulation.h"
#include "document/CktDoc.h"

namespace {

TEST(SimIF, SetupsByKind) {
    CSimIF simIF;
    std::set<CSimulation*> distinct;
    for (int kind = 0; kind < kAnalysisUnknown; ++kind) {
        CSimulation* a = simIF.GetAnalysis(static_cast<int16_t>(kind));
        if (kind == kAnalysisUnused16 || kind == kAnalysisDcSweepDual) continue;
        ASSERT_NE(a, nullptr) << kind;
        EXPECT_EQ(a->GetSimIF(), &simIF);
        EXPECT_EQ(a->GetRefCount(), 1) << "held through one reference";
        distinct.insert(a);
    }
    // There are 29 kind numbers, less the two skipped. A set drops repeats, so 27 entries mean
    // that no two of these kinds share an object.
    EXPECT_EQ(distinct.size(), 27u) << "the six distortion kinds and both noises are objects";
    for (int16_t kind : {int16_t(16), int16_t(29), int16_t(40), int16_t(-1)})
        EXPECT_EQ(simIF.GetAnalysis(kind), nullptr) << kind;

    CSimulation* dc = simIF.GetAnalysis(kAnalysisDcSweep);
    // Cleared so that the next lookup's effect shows. Asking for the dual kind returns the DC
    // sweep set-up and switches m_stepped on, and asking for the plain kind afterwards does not
    // switch it off, so a lookup can change state.
    dc->m_stepped = 0;
    EXPECT_EQ(simIF.GetAnalysis(kAnalysisDcSweepDual), dc);
    EXPECT_EQ(dc->m_stepped, 1);
    EXPECT_EQ(simIF.GetAnalysis(kAnalysisDcSweep)->m_stepped, 1);

    CSimulation* integrated = simIF.GetAnalysis(kAnalysisIntNoise);
    EXPECT_TRUE(integrated->GetValues().empty()) << "made without default values";
    EXPECT_EQ(integrated->m_graphable, 0);
    EXPECT_EQ(integrated->m_tableByRows, 1);
    EXPECT_EQ(simIF.GetAnalysis(kAnalysisNoise)->GetValues().size(), 8u);
}

TEST(SimIF, CircuitBecomesTheSetupsDocument) {
    CCktDoc doc;
    CSimIF simIF;
    simIF.SetCircuit(&doc);
    EXPECT_EQ(simIF.GetCircuitDoc(), &doc);
    for (int kind : {0, 3, 9, 19, 28}) EXPECT_EQ(simIF.GetAnalysis(kind)->GetDocument(), &doc);
}

// The interface drops its reference and clears the set-up's back pointer when it goes. The count
// is 2 after AddRef and 1 after the block; Release then gives up the last reference, and kept must
// not be used again.
TEST(SimIF, ASetupHeldByAResultOutlivesItsInterface) {
    CSimulation* kept = nullptr;
    {
        CSimIF simIF;
        kept = simIF.GetAnalysis(kAnalysisTran);
        kept->AddRef();
    }
    EXPECT_EQ(kept->GetSimIF(), nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
}

std::string Probe(const CSimIF&, const std::string& name) { return "v(" + name + ")"; }
std::string Netlisted(const CSimIF&, const std::string& name) { return "netlist:" + name; }

// A name is trimmed, lowered and taken out of its V( ) or I( ) before a translator sees it. An
// unclosed or empty pair gives an empty name, and Vout, having no parenthesis, stays whole.
TEST(SimIF, ResolveOutputName) {
    const struct {
        const char* name;
        std::string expected;
    } bare[] = {
        {"", ""},      {"   ", ""}, {"Out", "out"},   {"V(Out)", "out"}, {" I(R1) ", "r1"},
        {"V(out", ""}, {"V()", ""}, {"v (n1)", "n1"}, {"Vout", "vout"},  {"x", "x"},
    };
    CSimIF simIF;
    for (const auto& c : bare) EXPECT_EQ(simIF.ResolveOutputName(c.name), c.expected) << c.name;

    CCktDoc doc;
    simIF.SetCircuit(&doc);
    const auto previous = CSimIF::InstallCircuitOutputTranslator(&Probe);
    EXPECT_EQ(simIF.ResolveOutputName("V(Out)"), "v(out)");
    EXPECT_EQ(simIF.ResolveOutputName("V(out"), "");
    int netlist = 0;
    simIF.SetNetlist(reinterpret_cast<CNetlistDoc*>(&netlist));
    const auto previousNetlist = CSimIF::InstallNetlistOutputTranslator(&Netlisted);
    EXPECT_EQ(simIF.ResolveOutputName("I(V1)"), "netlist:v1") << "the netlist translates first";
    // The translators are static to CSimIF and outlive simIF, so both earlier ones are put back
    // for later tests.
    CSimIF::InstallNetlistOutputTranslator(previousNetlist);
    CSimIF::InstallCircuitOutputTranslator(previous);
}

}  // namespace
