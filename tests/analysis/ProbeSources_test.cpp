// Branch-current probes of the state display: which part pins are cut off
// their wires through a zero-volt source, and the names and nodes those
// sources get.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DeckSetup_support.h"
#include "analysis/AnalysisKind.h"
#include "document/connectivity_support.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"

namespace {

using conn::Kind;

class ProbeSources : public ::testing::Test {
protected:
    // V1 drives a plain two-pin part P1, whose far pin meets R1 (a
    // resistor-like part here: plain) and a capacitor on one wire.
    void SetUp() override {
        m_v1 = c.Add("V1", Kind::VoltageSource, {"+", "-"}, "DC 1");
        m_p1 = c.Add("P1", Kind::Plain, {"+", "-"}, "x");
        m_c1 = c.Add("C1", Kind::Capacitor, {"1", "2"}, "1n");
        m_gnd = c.Add("GND1", Kind::Ground, {"G"});
        c.Join(m_v1, 0, m_p1, 0);
        c.Join(m_p1, 1, m_c1, 0);
        c.Join(m_c1, 1, m_gnd, 0);
        c.Join(m_v1, 1, m_gnd, 0);
        ScriptedUi ui;
        ASSERT_TRUE(c.doc.UpdateWires(true, false, false));
    }
    std::string WireOf(CPart* part, int pin) const { return c.NodeOf(part, pin); }

    conn::Circuit c;
    CPart* m_v1 = nullptr;
    CPart* m_p1 = nullptr;
    CPart* m_c1 = nullptr;
    CPart* m_gnd = nullptr;
};

TEST_F(ProbeSources, OnlyVoltageDisplaysNeedNoProbes) {
    DisplaySwitches show;
    show.nodeVoltages = 1;
    show.voltageText = 1;
    SelectAnalysis(*c.doc.GetSimIF(), kAnalysisTran, {{"tstep", "1u"}, {"tstop", "1m"}});
    SetDisplaySwitches(*c.doc.GetSimIF(), kAnalysisTran, show);
    EXPECT_FALSE(c.doc.NeedsStateDisplay());
    show.branchCurrents = 1;
    SetDisplaySwitches(*c.doc.GetSimIF(), kAnalysisTran, show);
    EXPECT_TRUE(c.doc.NeedsStateDisplay());
}

TEST_F(ProbeSources, PartsWhoseCurrentIsKnownAreLeftOnTheirWires) {
    const std::string lines = c.doc.WriteProbeSources();
    // V1's wire to P1: the source comes first and its current is known, so
    // the two-pin wire is done. P1's wire to C1: P1 comes first, the
    // capacitor behind it knows the current, so no probe either.
    EXPECT_EQ(lines, "") << lines;
    EXPECT_TRUE(c.doc.m_probeToNode.empty());
}

TEST_F(ProbeSources, AnAcSweepShowingCurrentsProbesEveryPinOnce) {
    SelectAnalysis(*c.doc.GetSimIF(), kAnalysisAc,
                   {{"step_by", "dec"}, {"numsteps", "5"}, {"start", "1k"}, {"stop", "1meg"}});
    DisplaySwitches show;
    show.branchCurrents = 1;
    SetDisplaySwitches(*c.doc.GetSimIF(), kAnalysisAc, show);
    const std::string in = WireOf(m_v1, 0);
    const std::string mid = WireOf(m_p1, 1);
    const std::string lines = c.doc.WriteProbeSources();
    // One probe per two-pin wire, on its first pin; the ground wire's
    // pins are a ground symbol's or already probed.
    EXPECT_NE(lines.find("\r\nV" + ToLower(in) + "__v1__p  "), std::string::npos) << lines;
    EXPECT_NE(lines.find("\r\nV" + ToLower(mid) + "__p1__m  "), std::string::npos) << lines;
    for (const auto& [probe, node] : c.doc.m_probeToNode) {
        SCOPED_TRACE(probe);
        EXPECT_NE(node, "0");
        EXPECT_EQ(c.doc.m_nodeToProbe.at(node), probe);
        EXPECT_TRUE(c.doc.IsWireNameFree(node, nullptr) == false) << "a probe node is taken";
        for (CElementInList* element : c.doc.GetWires()) {
            auto* wire = static_cast<CWire*>(element);
            if (wire != nullptr) EXPECT_NE(wire->name, node);
        }
    }
    std::set<std::string> nodes;
    for (const auto& entry : c.doc.m_probeToNode) nodes.insert(entry.second);
    EXPECT_EQ(nodes.size(), c.doc.m_probeToNode.size()) << "each probe has a node of its own";
}

}  // namespace
