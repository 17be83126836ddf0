// PLD models on wires run by the kernel: the product-term table's first
// matching row, unknown and undriven inputs, equations, each description of
// the fixtures driven through every input combination, the same after the
// archive, and the EDIF text with its balance check.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "digital/digital_support.h"
#include "digital/port_support.h"
#include "digitalmodels/PLDModel.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

#ifndef Z9_FIXTURES_DIR
// Used only when the build defines no path of its own. Being relative, it is looked up from the
// directory the tests run in.
#define Z9_FIXTURES_DIR "tests/fixtures"
#endif

namespace {

std::string PldFixturePath(const std::string& name) {
    return std::string(Z9_FIXTURES_DIR) + "/pld/" + name;
}

// A compiled PLD on wires: a source on every input, a wire on every output.
struct PLDBench {
    // The text is compiled before the model is placed, because Wire() walks the pins that the
    // compile makes. A constructor cannot hold an ASSERT, so the result is kept in ok for the test
    // to check.
    PLDBench(const std::string& text, int32_t format) : c(own) {
        auto model = std::make_unique<TPLDmodel>();
        model->text = text;
        model->formatCode = format;
        ok = model->CompileText();
        pld = static_cast<TPLDmodel*>(c.Place("U1", std::move(model)));
        Wire();
    }
    // A circuit read back: the models by name, the wires by their names.
    PLDBench(DigitalCircuit& circuit, const std::map<std::string, CDigitalModel*>& read,
             const PLDBench& like)
        : c(circuit), pld(static_cast<TPLDmodel*>(read.at("U1"))) {
        // Apply pairs levels by index with these names, so the copy must keep the pin order of the
        // bench it is compared with.
        inputs = like.inputs;
        outputs = like.outputs;
        for (const std::string& pin : inputs)
            sources[pin] = static_cast<TestSource*>(read.at("S_" + pin));
    }

    // The model's pin order fixes the order of inputs and outputs, and so the meaning of each
    // index in Apply. Each wire takes its pin's name, by which Apply finds it again.
    void Wire() {
        for (int i = 0; i < pld->GetModelPinCount(); ++i) {
            TModelPin* pin = pld->GetModelPin(i);
            pin->SetTypicalDelays("1n", "1n");
            const std::string name = pin->GetName();
            if (pin->GetKind() == kDirectionOutput) {
                c.Join(name, {{pld, name}});
                outputs.push_back(name);
            } else {
                auto* source = static_cast<TestSource*>(c.Place("S_" + name, TestSource::Make()));
                sources[name] = source;
                c.Join(name, {{source, "port"}, {pld, name}});
                inputs.push_back(name);
            }
        }
    }
    // The initial condition is set before the reset. A step is 1000 ticks of 0.1 ns, or 100 ns, so
    // the 1n pin delays have long passed when Apply reads the outputs after a single step.
    void Start() {
        c.doc.initialConditionMode = 0;
        c.doc.alertViolations = 0;
        c.doc.ResetDigitalSim(0);
        c.doc.stepInterval.SetInteger(1000);
    }
    // Takes one level per input, in the order of inputs: 0, 1, -1 for unknown or -2 for undriven.
    // Time and wire levels carry over from call to call, so a test may depend on the order of its
    // calls.
    std::vector<int> Apply(const std::vector<int>& levels) {
        for (size_t i = 0; i < levels.size(); ++i) sources.at(inputs[i])->Set(c.doc, levels[i]);
        c.doc.StepDigitalSim();
        std::vector<int> out;
        // Looking wires up by name, not by kept pointers, lets the same code serve a circuit read
        // back from the archive.
        for (const std::string& name : outputs) out.push_back(c.doc.FindWireByName(name)->level);
        return out;
    }

    ScriptedUi ui;
    // Must stay declared before c, which the first constructor binds to it. A bench on a circuit
    // read back leaves this one unused and refers to the caller's, which must outlive the bench.
    DigitalCircuit own;
    DigitalCircuit& c;
    TPLDmodel* pld = nullptr;
    // Set by the compiling constructor only; a bench on a circuit read back leaves it false.
    bool ok = false;
    std::map<std::string, TestSource*> sources;
    std::vector<std::string> inputs, outputs;
};

TEST(PLDRun, TheFirstMatchingRowWins) {
    // Inputs 0 0 match both the first and the last row, which disagree on Y, so the 1 expected
    // below shows that row order decides.
    PLDBench b("A B / Y\n0 0 / 1\n1 - / 0\n0 - / 0\n", kPLDCustomTable);
    ASSERT_TRUE(b.ok);
    b.Start();
    EXPECT_EQ(b.Apply({0, 0}), std::vector<int>{1});
    EXPECT_EQ(b.Apply({0, 1}), std::vector<int>{0});
    EXPECT_EQ(b.Apply({1, 1}), std::vector<int>{0});
    // Repeated after other inputs to show that the output follows the present levels and not the
    // ones before.
    EXPECT_EQ(b.Apply({0, 0}), std::vector<int>{1});
}

TEST(PLDRun, UnknownMatchesBothCellsAndUndrivenDecidesOnlyInTheFirstColumn) {
    PLDBench b("A B / Y\n1 1 / 1\n0 0 / 1\n", kPLDCustomTable);
    ASSERT_TRUE(b.ok);
    b.Start();
    // An unknown A passes the 1 and the 0 cell alike, so B alone picks the row: B = 1 the first, B
    // = 0 the second. Were unknown a mismatch, both calls would give 0.
    EXPECT_EQ(b.Apply({-1, 1}), std::vector<int>{1});
    EXPECT_EQ(b.Apply({-1, 0}), std::vector<int>{1});
    // Undriven in the first column ends each row: no row matches.
    EXPECT_EQ(b.Apply({-2, 1}), std::vector<int>{0});
    // Undriven in a later column is passed over.
    EXPECT_EQ(b.Apply({1, -2}), std::vector<int>{1});
}

TEST(PLDRun, ATableWithoutRowsDrivesNothing) {
    PLDBench b("A / Y\n", kPLDCustomTable);
    b.Start();
    // Resistive highs at the reset: a table that drove would pull Y to 0.
    b.c.doc.initialConditionMode = 1;
    // Reset again because Start has already reset under the other mode.
    b.c.doc.ResetDigitalSim(1);
    EXPECT_EQ(b.Apply({1}), std::vector<int>{1});
    EXPECT_EQ(b.Apply({0}), std::vector<int>{1});
}

TEST(PLDRun, AnEventBeforeThePresentIsIgnored) {
    PLDBench b("A / Y\n1 / 1\n", kPLDCustomTable);
    b.Start();
    b.c.doc.digitalTime = 500;
    TModelPin* y = b.pld->FindModelPin("Y");
    const int before = y->driveLevel;
    // The level is chosen to differ from the present one, even if that is unknown: 1 becomes 0,
    // anything else becomes 1. An event wrongly applied would therefore show. Its time, 400, lies
    // before the 500 set above.
    CPinEvent late(y, 1 - (before == 1 ? 1 : 0), 3, 400);
    b.pld->ApplyEvent(&late, &b.c.doc, nullptr);
    EXPECT_EQ(y->driveLevel, before);
    // An event at exactly the present time still counts; only earlier ones are dropped.
    CPinEvent now(y, before == 1 ? 0 : 1, 3, 500);
    b.pld->ApplyEvent(&now, &b.c.doc, nullptr);
    EXPECT_EQ(y->driveLevel, before == 1 ? 0 : 1);
}

// ---- the fixtures, through every input combination ---------------------------------------

// The rows of a table description as the compiled table holds them: its
// cells (0, 1, -1 don't care) per column.
std::vector<int> FirstMatch(const TPLDmodel& m, const std::vector<int>& in) {
    // Input columns come first and output columns after them. The expectation is read from the
    // compiled table, so it checks how the kernel runs the table, not whether the text was
    // compiled correctly.
    const int inputs = m.plaTable.inputs, columns = m.plaTable.columns;
    // The zeros stand when no row matches, as an unmatched PLD table drives its outputs low.
    std::vector<int> out(static_cast<size_t>(columns - inputs), 0);
    for (int row = 0; row < m.plaTable.rows; ++row) {
        bool match = true;
        for (int k = 0; k < inputs && match; ++k) {
            const int cell = m.plaTable.GetCell(k, row);
            if (cell == 0 || cell == 1) match = cell == in[static_cast<size_t>(k)];
        }
        if (!match) continue;
        for (int k = inputs; k < columns; ++k)
            out[static_cast<size_t>(k - inputs)] = m.plaTable.GetCell(k, row) == 1 ? 1 : 0;
        break;
    }
    return out;
}

void RunEveryCombination(PLDBench& b, const std::function<std::vector<int>(const std::vector<int>&)>&
                                          expected,
                         std::vector<std::vector<int>>& seen) {
    // Bit i of the counter is the level of input i: with three inputs, 5 gives {1, 0, 1}. Results
    // are appended in counting order, so the lists of two runs can be compared whole.
    const size_t n = b.inputs.size();
    for (unsigned bits = 0; bits < (1u << n); ++bits) {
        std::vector<int> in;
        for (size_t i = 0; i < n; ++i) in.push_back(static_cast<int>((bits >> i) & 1u));
        const std::vector<int> out = b.Apply(in);
        EXPECT_EQ(out, expected(in)) << "combination " << bits;
        seen.push_back(out);
    }
}

TEST(PLDWholeRoadRun, EachTableFixtureGivesItsFirstMatchTableAndTheSameAfterTheArchive) {
    for (const char* file : {"majority.pla", "selector.tbl"}) {
        const std::string name(file);
        const int32_t format = name.ends_with(".pla") ? kPLDEspresso : kPLDCustomTable;
        std::ifstream in(PldFixturePath(name));
        std::stringstream text;
        text << in.rdbuf();
        PLDBench b(text.str(), format);
        ASSERT_TRUE(b.ok) << name;
        b.Start();
        std::vector<std::vector<int>> first, second;
        RunEveryCombination(
            b, [&](const std::vector<int>& levels) { return FirstMatch(*b.pld, levels); }, first);

        // Declared ahead of the copy so that it is in force while the archive is written and read.
        FileVersionScope versions(156, 156);
        DigitalCircuit copy;
        const auto read = CopyThroughArchive(b.c, copy);
        // Checked first because the bench's constructor looks the name up with at(), which throws
        // if it is absent.
        ASSERT_EQ(read.count("U1"), 1u) << name;
        PLDBench again(copy, read, b);
        again.Start();
        // The expectation still comes from the table of the model before the archive, so a cell
        // lost on the way cannot change both sides alike.
        RunEveryCombination(
            again, [&](const std::vector<int>& levels) { return FirstMatch(*b.pld, levels); },
            second);
        EXPECT_EQ(first, second) << name;
    }
}

TEST(PLDWholeRoadRun, TheEquationsFixtureGivesItsTruthTable) {
    std::ifstream in(PldFixturePath("decoder.pds"));
    std::stringstream text;
    text << in.rdbuf();
    PLDBench b(text.str(), kPLDEquations);
    ASSERT_TRUE(b.ok);
    b.Start();
    std::map<std::vector<int>, std::vector<int>> table;
    std::istringstream lines(text.str());
    std::string line;
    while (std::getline(lines, line)) {
        // The expected table is kept in the fixture itself. A line such as "; TT 1 0 1 1 0 1"
        // loses its five-character prefix and maps inputs {1, 0, 1} to outputs {1, 0, 1}.
        if (line.rfind("; TT ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::vector<int> v(6);
        for (int& x : v) fields >> x;
        table[{v[0], v[1], v[2]}] = {v[3], v[4], v[5]};
    }
    // The table's keys are in the order A, B, C, so the pins must be too. The lookup below uses
    // at(), so the fixture needs a line for each of the eight combinations.
    ASSERT_EQ(b.inputs, (std::vector<std::string>{"A", "B", "C"}));
    std::vector<std::vector<int>> seen;
    RunEveryCombination(
        b, [&](const std::vector<int>& levels) { return table.at(levels); }, seen);
}

TEST(PLDEdif, PropertiesCarryTheFormatAndABalancedText) {
    TPLDmodel m;
    m.formatCode = 2;
    m.text = "(A (B))";
    const std::string out = m.WriteEdifProperties();
    EXPECT_NE(out.find("(property PLDtype 2)\r\n"), std::string::npos);
    // The last of the three closing brackets ends the property; the other two belong to the text.
    EXPECT_NE(out.find("(property Text\r\n(A (B)))\r\n"), std::string::npos);
    m.text = "((A)";
    EXPECT_EQ(m.WriteEdifProperties().find("(property Text"), std::string::npos);
    struct Case {
        const char* text;
        bool balanced;
    };
    // Equal counts are not enough: ")(" and "a)b(" fail because a bracket closes before one opens.
    // Text without brackets, even empty, is balanced.
    for (const Case& k : {Case{"", true}, Case{"  ", true}, Case{")(", false}, Case{"(", false},
                          Case{"a(b)c", true}, Case{"a)b(", false}, Case{" (x) ", true},
                          Case{"(a))", false}}) {
        EXPECT_EQ(IsBalancedPropertyText(k.text), k.balanced) << k.text;
    }
}

TEST(PLDModelTexts, SetFormatAndTextAndPrepareCompiles) {
    TPLDmodel m;
    EXPECT_TRUE(m.IsPLD());
    m.SetFormatFromText("2 equations");
    EXPECT_EQ(m.formatCode, 2);
    m.SetFormatFromText("1");
    m.SetText(".i 1\n.o 1\n.ilb a\n.ob y\n1 1\n.e\n");
    ScriptedUi ui;
    // No CompileText call comes before this, so the two pins counted next, a and y, show that
    // Prepare compiled the text. The model has no owner part here.
    m.Prepare();
    EXPECT_EQ(m.GetModelPinCount(), 2);
    EXPECT_EQ(m.GetOwnerPart(), nullptr);
}

}  // namespace

namespace {

// A registered output that toggles: COUNT.D = /COUNT.Q, on the shared
// "Clock" pin that the compile adds, clocked by a clock part.
TEST(PLDRegisters, ARegisteredOutputStepsWithAClock) {
    ScriptedUi ui;
    DigitalCircuit c;
    // Built by hand because PLDBench would put a test source on the Clock pin, where this test
    // needs a clock part.
    auto model = std::make_unique<TPLDmodel>();
    model->formatCode = kPLDEquations;
    model->text = "PIN 3 COUNT REGISTERED\nEQUATIONS\nCOUNT = /COUNT\n";
    ASSERT_TRUE(model->CompileText());
    ASSERT_NE(model->FindModelPin("Clock"), nullptr);
    for (int i = 0; i < model->GetModelPinCount(); ++i)
        model->GetModelPin(i)->SetTypicalDelays("1n", "1n");
    auto* pld = static_cast<TPLDmodel*>(c.Place("U1", std::move(model)));
    CWire* clk = c.Join("clk", {{pld, "Clock"}});
    CWire* count = c.Join("count", {{pld, "COUNT"}});
    ports::Clock(c, "CLK", clk, "100n", "50n");
    c.doc.initialConditionMode = 0;
    c.doc.ResetDigitalSim(1);
    // A quarter of the clock's 100n period, which is 1000 ticks.
    c.doc.stepInterval.SetInteger(250);
    std::vector<int> seen;
    for (int step = 0; step < 16; ++step) {
        c.doc.StepDigitalSim();
        seen.push_back(count->level);
    }
    // The count wire changes once per clock period (four steps).
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == 0 || seen[i] == 1) << i;
        if (seen[i] != seen[i - 1]) ++changes;
    }
    // Sixteen steps of 250 ticks span four periods, so at most four toggles. A toggle before the
    // first sample goes uncounted, which leaves three. Stepping on both clock edges would give
    // about twice as many.
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 4);
}

}  // namespace
