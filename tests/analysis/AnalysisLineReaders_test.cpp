// Analysis line readers: each class takes its control line apart into its
// parameters, refusing what it cannot read; output specifications are read
// against the circuit the analysis belongs to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/Simulation.h"
#include "behaviors/Devices_support.h"
#include "engine/SimIF.h"
#include "model/TokenReaders.h"
#include "model/Value.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives back the reference that Make() took instead of deleting the object, whose lifetime is
// counted.
struct Released {
    void operator()(CSimulation* a) const { a->Release(); }
};
using AnalysisPtr = std::unique_ptr<CSimulation, Released>;

// Creates an analysis from its class name alone. The cast is unchecked, so the name must belong to
// a class derived from CSimulation. Defaults are filled in before any line is read, so a parameter
// the line does not mention keeps its default.
AnalysisPtr Make(const std::string& className) {
    const ClassRecord* record = ClassRecord::Find(className);
    EXPECT_NE(record, nullptr) << className;
    auto* analysis = static_cast<CSimulation*>(record->create());
    // Pairs with the Release() in the pointer's deleter.
    analysis->AddRef();
    analysis->CreateDefaultValues();
    return AnalysisPtr(analysis);
}

// The parameter's text by its name in the analysis' table ("<none>" when
// its value is not specified).
std::string Param(const CSimulation& a, const std::string& name) {
    const AnalysisInfo* info = a.GetInfo();
    for (int row = 0; row < info->rowCount; ++row) {
        if (name != info->rows[row].name) continue;
        const CValue* value = a.FindParam(info->rows[row].id);
        if (value == nullptr) return "<no value>";
        if ((info->rows[row].flags & 0xFF) == 1) return a.IsParamTrue(info->rows[row].id) ? "T" : "F";
        return value->IsSpecified() ? a.GetParamText(info->rows[row].id) : "<none>";
    }
    // A misspelt name in a table shows up as a readable mismatch that quotes it.
    return "<no row " + name + ">";
}

// A circuit with a voltage source, a voltmeter, an ammeter and a wire
// named "out", whose analyses read their outputs against it.
class ReaderCircuit {
public:
    // The order of the nodes matters: VM1 has 0 as its first node, which is what makes its
    // expression negative in the last test. The name out maps to node 3, but the readers are
    // expected to give back the name.
    ReaderCircuit() {
        m_devices.Place("VIN", kClassVSource, {"in", "0"});
        m_devices.Place("VM1", kClassVoltmeter, {"0", "mid"});
        m_devices.Place("VM2", kClassVoltmeter, {"a", "b"});
        m_devices.Place("AM1", kClassAmmeter, {"mid", "out"});
        m_devices.doc.netNameMap["out"] = "3";
    }
    CCktDoc& Doc() { return m_devices.doc; }

private:
    DeviceCircuit m_devices;
};

struct ReaderCase {
    const char* className;
    const char* text;
    bool accepted;
    // Only the parameters named here are checked, as Param() words them; the rest of the analysis
    // may hold anything.
    std::map<std::string, std::string> params;
    std::vector<std::string> messages;
};

}  // namespace

// No engine interface is set, so these lines must be readable without a circuit. A dotted device
// is split and lower-cased, R1.R into r1 and r, while a plain TEMP keeps its capitals. A refused
// line can leave values behind: VOL XYZ fails, yet vol is already true.
TEST(AnalysisLineReaders, EachClassTakesItsLineApart) {
    const ReaderCase cases[] = {
        {"CDCsweep", "V1 0 5 0.1", true,
         {{"name1", "V1"}, {"start1", "0"}, {"stop1", "5"}, {"step1", "0.1"}, {"name2", "<none>"},
          {"stop2", "<none>"}}},
        {"CDCsweep", "V1 0 5 0.1 V2 0 1 0.5", true,
         {{"name2", "V2"}, {"start2", "0"}, {"stop2", "1"}, {"step2", "0.5"}}},
        {"CACsweep", "dec 10 1 1meg", true,
         {{"numsteps", "10"}, {"start", "1"}, {"stop", "1meg"}}},
        {"CTranSweep", "1u 1m 0 10u uic", true,
         {{"tstep", "1u"}, {"tstop", "1m"}, {"tstart", "0"}, {"tmax", "10u"}, {"uic", "T"}}},
        {"CTranSweep", "  1u 1m 0 10u  ", true,
         {{"tstart", "0"}, {"tmax", "10u"}, {"uic", "F"}}},
        {"CParamTranSweep", "R1.R 1k 10k 1k 1u 1m", true,
         {{"device", "r1"}, {"property", "r"}, {"start", "1k"}, {"stop", "10k"}, {"step", "1k"},
          {"tstep", "1u"}, {"tstop", "1m"}, {"uic", "F"}}},
        {"CParamTranSweep", "TEMP 0 100 50 1u 1m uic", true,
         {{"device", "TEMP"}, {"property", "<none>"}, {"uic", "T"}}},
        {"CParamACSweep", "C1.c 1n 10n 1n dec 10 1 1meg", true,
         {{"device", "c1"}, {"property", "c"}, {"step", "1n"}, {"ac_numsteps", "10"},
          {"ac_start", "1"}, {"ac_stop", "1meg"}}},
        {"CACdisto", "dec 10 1k 100k 0.9", true, {{"numsteps", "10"}, {"f2overf1", "0.9"}}},
        {"CACpz", "1 0 3 0", true,
         {{"nodeg", "1"}, {"nodei", "0"}, {"nodej", "3"}, {"nodek", "0"}, {"cur", "F"},
          {"vol", "F"}}},
        {"CACpz", "1 0 3 0 VOL PZ", true,
         {{"vol", "T"}, {"cur", "F"}, {"pz", "T"}, {"pol", "F"}, {"zer", "F"}}},
        {"CACpz", "1 0 3 0 cur pol", true, {{"cur", "T"}, {"pol", "T"}, {"pz", "F"}}},
        {"CACpz", "1 0 3 0 VOL XYZ", false, {{"vol", "T"}}, {"Problem with pole-zero syntax"}},
        {"CACpz", "1 0 3 0 RATIO", false, {}, {"Problem with pole-zero syntax"}},
        {"CMonteCarlo_op", "20", true, {{"npoints_OP", "20"}}},
        {"CMonteCarlo_dc", "20 dc V1.dc 0 5 1", true,
         {{"npoints_DC", "20"}, {"name", "v1"}, {"property", "dc"}, {"dcstart", "0"},
          {"dcstop", "5"}, {"dcstep", "1"}}},
        {"CMonteCarlo_ac", "20 ac dec 10 1 1k", true,
         {{"npoints_AC", "20"}, {"acnumsteps", "10"}, {"acstart", "1"}, {"acstop", "1k"}}},
        {"CMonteCarlo_tran", "20 tran 1u 1m uic", true,
         {{"npoints_Tran", "20"}, {"tstep", "1u"}, {"tstop", "1m"}, {"uic", "T"}}},
        {"CShow", "anything at all", true, {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.text);
        ScriptedUi ui;
        AnalysisPtr a = Make(c.className);
        EXPECT_EQ(a->ReadLine(c.text), c.accepted);
        for (const auto& [name, text] : c.params) EXPECT_EQ(Param(*a, name), text) << name;
        EXPECT_EQ(ui.Texts(), c.messages);
    }
}

// Both lines go to the same analysis. In the second, uic stands where the start would be, so
// neither start nor maximum is read and 2u and 5u remain from the first.
TEST(AnalysisLineReaders, TransientUicLeavesStartAndLargestStepAsTheyWere) {
    AnalysisPtr a = Make("CTranSweep");
    ASSERT_TRUE(a->ReadLine("1u 1m 2u 5u"));
    ASSERT_TRUE(a->ReadLine("1u 1m uic"));
    EXPECT_EQ(Param(*a, "tstart"), "2u");
    EXPECT_EQ(Param(*a, "tmax"), "5u");
    EXPECT_EQ(Param(*a, "uic"), "T");
}

// A node name the circuit does not know refuses the line without a message. A source named in i()
// lands in outsrc for the transfer function but in outpos for Fourier. The sensitivity line with
// an AC sweep is accepted although it reports that this is not supported.
TEST(AnalysisLineReaders, OutputsAreReadAgainstTheCircuit) {
    const ReaderCase cases[] = {
        {"CDCtf", "v(out,0) vin", true,
         {{"outpos", "out"}, {"outneg", "0"}, {"insrc", "vin"}, {"outsrc", "<none>"}}},
        {"CDCtf", "i(VIN) vin", true, {{"outsrc", "vin"}, {"outpos", "<none>"}}},
        {"CDCtf", "v(nowhere) vin", false, {}},
        {"CDCsens", "v(out)", true,
         {{"outpos", "out"}, {"outneg", "0"}, {"dc", "T"}, {"outname", "<none>"}}},
        {"CDCsens", "v(out) ac dec 10 1 1k", true, {{"outpos", "out"}, {"dc", "T"}},
         {"AC sensitivity analysis is not supported."}},
        {"CACnoise", "v(out) vin dec 10 1 1k", true,
         {{"output", "out"}, {"outputref", "0"}, {"input", "vin"}, {"numsteps", "10"},
          {"stop", "1k"}, {"ptspersum", "<none>"}}},
        {"CACnoise", "v(out) vin dec 10 1 1k 5", true, {{"ptspersum", "5"}}},
        {"CACnoise", "v(a, b) vin", true, {{"output", "a"}, {"outputref", "b"}}},
        {"CFourier", "1k v(out)", true,
         {{"freq", "1k"}, {"outpos", "out"}, {"outneg", "0"}}},
        {"CFourier", "1k v( mid , out )", true, {{"outpos", "mid"}, {"outneg", "out"}}},
        {"CFourier", "1k i(VIN)", true, {{"outpos", "vin"}, {"outneg", "<none>"}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.text);
        ScriptedUi ui;
        ReaderCircuit circuit;
        AnalysisPtr a = Make(c.className);
        // Must come before ReadLine(), which finds the circuit through this interface. The circuit
        // is declared before the analysis and so outlives it.
        a->SetSimIF(circuit.Doc().GetSimIF());
        EXPECT_EQ(a->ReadLine(c.text), c.accepted);
        for (const auto& [name, text] : c.params) EXPECT_EQ(Param(*a, name), text) << name;
        EXPECT_EQ(ui.Texts(), c.messages);
    }
}

TEST(OutputSpec, NodesOrASourceFromEachForm) {
    struct Case {
        const char* text;
        // What ParseOutputSpec() returns: true means failure, the reverse of ReadLine().
        bool invalid;
        const char* first;
        const char* second;
        const char* source;
        const char* rest;  // what a token after it reads
    };
    // Blanks change the reading: v(out) gives the node pair out and 0, but v(out ) gives out as a
    // source. Text without parentheses, such as vm1, is not invalid; it leaves all three results
    // empty. The cut-off v(a, is invalid and still hands back a.
    const Case cases[] = {
        {"v(out,ref) x", false, "out", "ref", "", "x"},
        {"V( out , ref ) x", false, "out", "ref", "", "x"},
        {"v(out, ref) x", false, "out", "ref", "", "x"},
        {"v(out) x", false, "out", "0", "", "x"},
        {"i(VIN) x", false, "", "", "vin", "x"},
        {"i(VM1) x", false, "", "", "vm1", "x"},
        {"v(nowhere) x", true, "", "", "nowhere", "x"},
        {"v(out ) x", false, "", "", "out", "x"},
        {"v(out ref)", false, "", "ref", "out", ""},
        {"v(out ref ) x", false, "out", "ref", "", "x"},
        {"vm1 x", false, "", "", "", "x"},
        {"", true, "", "", "", ""},
        {"v(", true, "", "", "", ""},
        {"v(a,", true, "a", "", "", ""},
    };
    ReaderCircuit circuit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled beforehand to show that each call overwrites all three, even when it fails.
        std::string first = "stale", second = "stale", source = "stale";
        size_t pos = 0;
        const std::string text = c.text;
        EXPECT_EQ(circuit.Doc().ParseOutputSpec(text, pos, first, second, source), c.invalid);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(source, c.source);
        char stop = '\0';
        // Reading on from pos shows where the parser stopped: after v(out,ref) the next token must
        // be x.
        EXPECT_EQ(ReadTokenFromBuffer(text, pos, stop), c.rest);
    }
}

// Names are trimmed but keep their case. A source or ammeter becomes a current. A voltmeter
// becomes the voltage from its first node to its second, with node 0 dropped: VM1 from 0 to mid
// gives -v(mid), VM2 gives v(a,b). R9 is not in the circuit and comes back as it is, without its
// blanks.
TEST(OutputSpec, MetersAndSourcesBecomeEngineExpressions) {
    ReaderCircuit circuit;
    const CCktDoc& doc = circuit.Doc();
    EXPECT_EQ(doc.MeterToProbeExpression(" vin "), "i(vin)");
    EXPECT_EQ(doc.MeterToProbeExpression("AM1"), "i(AM1)");
    EXPECT_EQ(doc.MeterToProbeExpression("VM1"), "-v(mid)");
    EXPECT_EQ(doc.MeterToProbeExpression("VM2"), "v(a,b)");
    EXPECT_EQ(doc.MeterToProbeExpression(" R9 "), "R9");
}
