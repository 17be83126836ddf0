// What a run asks of the circuit: meter and source names as engine
// expressions, output specifications split into nodes and sources, the
// initial-condition and node-set lines, parts without models, the AC
// source checks, split common pins and the nets' wiring report.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/ModelClass.h"
#include "behaviors/NetworkAnalyzerBeh.h"
#include "behaviors/SourceBehaviors.h"
#include "connectivity_support.h"
#include "document/CircuitCommands.h"
#include "engine/SimIF.h"

namespace run_checks_test {

using conn::Kind;

// Each test gets its own message recorder and an empty circuit, because gtest builds a new fixture
// object per test. Parts placed through AddWith have their node names written straight onto the
// pins, so those tests need no wire update; the wiring report test joins real pins instead and has
// to call UpdateWires before it asks for the report.
class RunChecks : public ::testing::Test {
protected:
    // A part with the behaviour given, its pins on the nodes named.
    CPart* AddWith(const std::string& name, CBehavior* model,
                   const std::vector<std::string>& nodes) {
        std::vector<std::string> pins;
        for (size_t k = 0; k < nodes.size(); ++k) {
            // The names p0, p1 and so on go both to the behaviour's pins and to the symbol's, in
            // the order of the node list, so the two sides of the part describe the same pins.
            pins.push_back("p" + std::to_string(k));
            auto* pin =
                new CBehPin(pins.back(), static_cast<int32_t>(k), 0, static_cast<int32_t>(k));
            pin->m_domain = kDomainAnalog;
            model->AdoptPin(pin);
        }
        // The helper holds a reference of its own while the part is built and gives it back right
        // after. From then on the pointer that Marker hands to a test is valid only as long as the
        // part keeps the model alive.
        model->AddRef();
        auto* part = c.Place(new CPart(conn::SymbolWithPins(pins), model, &c.doc), name);
        model->Release();
        part->m_instanceName = name;
        // One node name per pin, in list order. No net is formed, so a later UpdateWires is not
        // what these tests rely on.
        for (size_t k = 0; k < nodes.size(); ++k)
            part->GetIntPin(static_cast<int>(k))->nodeName = nodes[k];
        return part;
    }
    CMarkerBehavior* Marker(const std::string& name, const std::string& node) {
        auto* marker = new CMarkerBehavior;
        AddWith(name, marker, {node});
        return marker;
    }
    CVSourceBehavior* Source(const std::string& name, const char* ac, const char* dc) {
        auto* source = new CVSourceBehavior;
        source->m_acOn = ac != nullptr ? 1 : 0;
        if (ac != nullptr) source->m_acMag.Parse(ac);
        source->m_dc.Parse(dc);
        AddWith(name, source, {"1", "0"});
        return source;
    }
    // Adds a wire that has a name and no connections, which is enough for v(out) to find its node.
    void NameWire(const std::string& name) {
        CWire* wire = nullptr;
        c.doc.NewWire(wire);
        wire->name = name;
    }

    ScriptedUi ui;
    conn::Circuit c;
};

TEST_F(RunChecks, MetersAndSourcesBecomeEngineExpressions) {
    AddWith("VM1", new CVoltmeterBehavior, {"5", "0"});
    AddWith("VM2", new CVoltmeterBehavior, {"0", "5"});
    AddWith("VM3", new CVoltmeterBehavior, {"a", "b"});
    AddWith("AM1", new CAmmeterBehavior, {"1", "2"});
    AddWith("V1", new CVSourceBehavior, {"1", "0"});
    AddWith("I1", new CCSourceBehavior, {"3", "4"});
    // A voltmeter with one side on node 0 gives a single voltage, negated when the ground is on
    // its first pin; otherwise it gives the difference of two nodes. An ammeter or voltage source
    // gives its current, a current source the voltage across it. Names are found without regard to
    // case or surrounding blanks, and a name that matches no part comes back trimmed.
    for (const auto& [name, expression] : std::vector<std::pair<std::string, std::string>>{
             {"VM1", "v(5)"},
             {" vm2 ", "-v(5)"},
             {"VM3", "v(a,b)"},
             {"am1", "i(am1)"},
             {"V1", "i(V1)"},
             {"I1", "v(3,4)"},
             {"  out ", "out"},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c.doc.MeterToProbeExpression(name), expression);
    }
}

TEST_F(RunChecks, OutputSpecificationsSplitIntoNodesAndSources) {
    AddWith("V1", new CVSourceBehavior, {"1", "0"});
    AddWith("R9", new conn::KindModel, {"1", "0"});
    NameWire("out");
    struct Case {
        const char* text;
        bool invalid;
        const char *first, *second, *source;
    };
    // A single node is looked up, so v(nowhere) is rejected, while the pair a and b passes
    // although no wire has those names. Without the comma, v(a b) is still accepted, but a lands
    // in the source and only b in the nodes. i(R9) is rejected because R9 is no source. Source
    // names come back in lower case.
    for (const Case& k : std::vector<Case>{
             {"v(out)", false, "out", "0", ""},
             {"v(a, b)", false, "a", "b", ""},
             {"V(a,b)", false, "a", "b", ""},
             {"v( a , b )", false, "a", "b", ""},
             {"v(a b)", false, "", "b", "a"},
             {"v(a b", true, "a", "b", ""},
             {"v(", true, "", "", ""},
             {"", true, "", "", ""},
             {"i(v1)", false, "", "", "v1"},
             {"i( v1 )", false, "", "", "v1"},
             {"v(nowhere)", true, "", "", "nowhere"},
             {"i(R9)", true, "", "", "r9"},
             {"VM1", false, "", "", ""},
         }) {
        SCOPED_TRACE(k.text);
        // The outputs start as x so that a result the parser leaves untouched shows up as a
        // mismatch with the expected empty string.
        std::string first = "x", second = "x", source = "x";
        size_t pos = 0;
        // The return value is true for a specification that is rejected, not for one that is
        // accepted.
        EXPECT_EQ(c.doc.ParseOutputSpec(k.text, pos, first, second, source), k.invalid);
        // For rejected texts the outputs are compared only in the two rows that parse well and
        // fail on the lookup. Where the text itself breaks off, such as "v(a b", the outputs are
        // not checked.
        if (k.invalid && std::string(k.text) != "v(nowhere)" && std::string(k.text) != "i(R9)")
            continue;
        EXPECT_EQ(first, k.first);
        EXPECT_EQ(second, k.second);
        EXPECT_EQ(source, k.source);
    }
}

TEST_F(RunChecks, InitialConditionAndNodeSetLinesOfTheMarkers) {
    // With no marker at all the keyword line is still written, ending in a blank and a line break.
    EXPECT_EQ(WriteIcLines(c.doc), ".IC \r\n");
    EXPECT_EQ(WriteNodesetLines(c.doc), ".NODESET \r\n");

    CMarkerBehavior* a = Marker("M1", "3");
    CMarkerBehavior* b = Marker("M2", "out");
    // M3 has neither flag set, so its node 7 must appear in neither line.
    Marker("M3", "7");
    a->m_icOn = 1;
    a->m_icText = "5";
    b->m_icOn = 1;
    b->m_icText = "-1.5";
    b->m_nodesetOn = 1;
    b->m_nodesetText = "2";
    a->m_nodesetText = "9";  // not asked for: the flag is off

    // Each entry brings a blank before and after it, which is why two blanks stand between
    // neighbours: ".IC " followed by " V(3)= 5 " and " V(out)= -1.5 ". Entries follow the order in
    // which the markers were placed.
    EXPECT_EQ(WriteIcLines(c.doc), ".IC  V(3)= 5  V(out)= -1.5 \r\n");
    EXPECT_EQ(WriteNodesetLines(c.doc), ".NODESET  V(out)= 2 \r\n");
}

TEST_F(RunChecks, TheDeckCarriesTheMarkersLinesWhenSelected) {
    CMarkerBehavior* a = Marker("M1", "3");
    a->m_icOn = 1;
    a->m_icText = "5";
    // The same line is asked for through the hook table here, which fails if the hook is not
    // connected to the marker code.
    EXPECT_EQ(DeckHooks::Get().WriteIcLines(c.doc), ".IC  V(3)= 5 \r\n");
}

TEST_F(RunChecks, PartsWithoutAModelAreListed) {
    EXPECT_EQ(ListPartsWithoutModel(c.doc), "");
    AddWith("R1", new conn::KindModel, {"1", "0"});
    // This part is built from the document alone, without symbol or behaviour. R1 has a model and
    // stays out of the list, and the leading blank lines appear only when there is something to
    // list.
    auto* bare = c.Place(new CPart(&c.doc), "U7");
    bare->m_instanceName = "U7";
    bare->m_deviceName = "7400";
    EXPECT_EQ(ListPartsWithoutModel(c.doc), "\r\n\r\nPart U7 (7400) has no model\r\n");
}

// The messages asked for with AC sweep and noise selected or not.
TEST_F(RunChecks, AcSourcesSuitTheSelectedAnalyses) {
    const std::string noAcSource =
        "AC sweep is specified, but no voltage or current source has been specified as an AC "
        "source for the simulation.  Please double click on the AC source and check its 'Use "
        "AC' property and set its AC magnitude to a non-zero value.";
    const std::string noNoiseSource =
        "Noise analysis is specified, but no voltage or current source has been specified as "
        "an AC source for the simulation.  This is necessary for the calculation of the input "
        "noise to the circuit.  Please double click on the AC source and check its 'Use AC' "
        "property and set its AC magnitude to a non-zero value.";
    enum class Drive { None, AcOnly, AcOverDc, AcZero, Analyzer };
    struct Case {
        const char* name;
        bool ac, noise;
        Drive drive;
        // The expected return value is true only for the row that warns about a DC offset. A
        // missing AC source is told through the messages while the function still returns false.
        bool result;
        std::vector<std::string> shown;
    };
    for (const Case& k : std::vector<Case>{
             {"nothing selected", false, false, Drive::None, false, {}},
             {"sweep without source", true, false, Drive::None, false, {noAcSource}},
             {"sweep, magnitude 0", true, false, Drive::AcZero, false, {noAcSource}},
             {"noise without source", false, true, Drive::None, false, {noNoiseSource}},
             {"both without source", true, true, Drive::None, false, {noAcSource, noNoiseSource}},
             {"sweep with source", true, false, Drive::AcOnly, false, {}},
             {"sweep over a DC value", true, false, Drive::AcOverDc, true, {"warning"}},
             {"noise over a DC value", false, true, Drive::AcOverDc, false, {}},
             {"analyzer drives the sweep", true, false, Drive::Analyzer, false, {}},
         }) {
        SCOPED_TRACE(k.name);
        // Every row has its own recorder and circuit, so the texts compared at the end come from
        // that row alone.
        ScriptedUi scripted;
        conn::Circuit circuit;
        conn::Circuit& cc = circuit;
        auto add = [&](const std::string& name, CBehavior* model) {
            auto* pin = new CBehPin("p", 0, 0, 0);
            model->AdoptPin(pin);
            model->AddRef();
            auto* part = cc.Place(new CPart(conn::SymbolWithPins({"p"}), model, &cc.doc), name);
            model->Release();
            part->m_instanceName = name;
            return part;
        };
        // Stays null for the rows without a source and for the analyzer; it is used only where a
        // warning is expected, and that row has a source.
        CPart* driver = nullptr;
        if (k.drive == Drive::Analyzer) {
            auto* analyzer = new CNetworkAnalyzerBeh;
            analyzer->SetModelClass(kClassNetworkAnalyzer);
            add("NA1", analyzer);
        } else if (k.drive != Drive::None) {
            auto* source = new CVSourceBehavior;
            source->m_acOn = 1;
            source->m_acMag.Parse(k.drive == Drive::AcZero ? "0" : "1");
            // A magnitude of 0 counts as no AC source even with the AC switch on, and a DC value
            // of 5 is what brings the offset warning.
            source->m_dc.Parse(k.drive == Drive::AcOverDc ? "5" : "0");
            driver = add("V1", source);
        }
        cc.doc.GetSimIF()->SetAcSelected(k.ac);
        cc.doc.GetSimIF()->SetNoiseSelected(k.noise);
        std::string message;
        EXPECT_EQ(CheckAcSources(cc.doc, message, true), k.result);
        std::vector<std::string> shown = k.shown;
        // The warning contains the part's own name, so its text can be built only once the part
        // exists; it then replaces the short entry from the table.
        if (k.result) {
            const std::string warning = ">Warning: " + driver->GetRezerName(0) +
                                        " has non-zero magnitude, which will offset the "
                                        "source's sinusoid for the AC Sweep";
            EXPECT_EQ(message, warning);
            shown = {warning};
        }
        EXPECT_EQ(scripted.Texts(), shown);
    }
}

TEST_F(RunChecks, WiringReportJoinsTheNetsProblems) {
    // The plain divider has no open pins, so its report is empty; this is the baseline for the
    // resistors added below.
    auto d = c.AddDivider();
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    EXPECT_EQ(BuildWiringErrorReport(c.doc), "");

    // Two resistors hanging from the middle node by one pin each: their
    // other pins float, one net each.
    CPart* r3 = c.Add("R3", Kind::Plain, {"1", "2"}, "1k");
    CPart* r4 = c.Add("R4", Kind::Plain, {"1", "2"}, "1k");
    c.Join(d.r1, 1, r3, 0);
    c.Join(d.r1, 1, r4, 0);
    ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
    const std::string report = BuildWiringErrorReport(c.doc);
    const std::string floating3 = c.NodeOf(r3, 1) + "\tDangling pin\tR3:";
    const std::string floating4 = c.NodeOf(r4, 1) + "\tDangling pin\tR4:";
    // The order of the nets is left open, so both arrangements pass. Entries are separated by an
    // empty line, with nothing after the last one.
    EXPECT_TRUE(report == floating3 + "\n\n" + floating4 ||
                report == floating4 + "\n\n" + floating3)
        << report;
}

}  // namespace run_checks_test
