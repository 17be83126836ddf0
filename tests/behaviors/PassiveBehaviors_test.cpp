/*
 * Checks the text that resistor, capacitor and inductor behaviors add to their element lines in a
 * simulation deck, and how the behaviors are saved and restored. A typical test makes a behavior,
 * sets its parameters by number, calls WriteElementText and compares the string exactly, spaces
 * included. Tests that care about message boxes make a ScriptedUi before the call and read the
 * collected messages from it afterwards. The PassiveDeck tests join several such tails into a
 * whole circuit and run it through ngspice when that is installed.
 */
#include "behaviors/PassiveBehaviors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Behavior_support.h"
#include "BuiltInTypes_support.h"
#include "Engine_support.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "platform/Process.h"
#include "platform/ScriptedUi.h"
#include "results/ExpressionEvaluator.h"

namespace {

// The three passive parts, each named like its part, with one value.
template <class T>
T* MakePassive(ModelClass code, const std::string& part, const std::string& value) {
    // The raw pointer passes to the caller, and the tests here put it into a Held at once.
    // Parameter 1 is the resistance, capacitance or inductance, which is why one helper serves all
    // three kinds.
    T* b = MakeBehavior<T>(code);
    b->SetPartName(part);
    b->SetParamText(1, value);
    return b;
}

// Field order matters: the case tables fill this by position, so {"5%"} sets a deviation alone and
// {"", "", "2%"} a lot alone.
struct Tolerance {
    const char* dev = "";
    const char* devDist = "";
    const char* lot = "";
    const char* lotDist = "";
};

// Writes all four fields on every call, so a second call replaces the earlier tolerances instead
// of adding to them; the zero-value test relies on that when it goes from "50" to "5%". Parameter
// 1 must exist, since the pointer is used directly.
void SetTolerance(CPrimitiveBehavior& b, const Tolerance& t) {
    CValue* v = b.FindSettableParam(1);
    v->SetDevValue(t.dev);
    v->SetDevDistribution(t.devDist);
    v->SetLotValue(t.lot);
    v->SetLotDistribution(t.lotDist);
}

// The element text a behavior writes for the deck, reporting, with no box
// shown to the user.
void ExpectQuietElementText(const ScriptedUi& ui, CPrimitiveBehavior& b,
                            const ModelCardCircuit* circuit, const std::string& expected) {
    std::string text;
    // The third argument keeps an expression in braces when false and writes its computed value
    // when true; the fourth turns on messages about refused parameters. Reporting is on here, so
    // an empty message list means that nothing was refused, not that reports were held back.
    EXPECT_TRUE(b.WriteElementText(text, circuit, false, true));
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(ui.Texts().empty());
}

// A circuit whose default tolerance for one kind is 5 per cent.
ModelCardCircuit DefaultTolerance(int kind, bool tie) {
    // Only the entry of the given kind is put in force. With tie set, a part takes the default's
    // model name, such as defaultResModel; without it the name is made from the part's own, such
    // as m_R1.
    ModelCardCircuit circuit;
    circuit.defaults[kind].inForce = true;
    circuit.defaults[kind].percent.Parse("5");
    circuit.defaults[kind].tie = tie ? 1 : 0;
    return circuit;
}

// Parameter expressions evaluate to twice the value of "rval" = 1k.
struct TwiceRval : CExpressionEvaluator {
    // A fixed lookup, not arithmetic: the text must match to the character, so "2 * rval" would
    // give an empty result.
    std::string EvaluateToText(const std::string& text) override {
        return text == "2*rval" ? "2000" : std::string();
    }
};

// Swaps the evaluator factory for the life of the object. InstallFactory hands back the factory it
// replaces and the destructor reinstalls it, so later tests get the evaluator they had.
class WithEvaluator {
public:
    WithEvaluator()
        : m_old(CExpressionEvaluator::InstallFactory(
              [](const CCktDoc*) -> std::unique_ptr<CExpressionEvaluator> {
                  return std::make_unique<TwiceRval>();
              })) {}
    ~WithEvaluator() { CExpressionEvaluator::InstallFactory(m_old); }

private:
    CExpressionEvaluator::Factory m_old;
};

}  // namespace

// The tail starts with a space when there is no model name and with the name itself otherwise. A
// deviation adds a second line, a .model card named m_ plus the part name.
TEST(CResistorBehavior, ElementTails) {
    struct Case {
        const char* what;
        const char* value;
        Tolerance tolerance;
        const ModelCardCircuit* circuit;
        const char* expected;
    };
    const ModelCardCircuit tied = DefaultTolerance(ModelCardCircuit::kResistor, true);
    const ModelCardCircuit untied = DefaultTolerance(ModelCardCircuit::kResistor, false);
    const ModelCardCircuit capacitorsOnly = DefaultTolerance(ModelCardCircuit::kCapacitor, true);
    // A tolerance with a per-cent sign is copied as it stands, while an absolute one is divided by
    // the value and printed with six decimals: 50 / 1k gives 5.000000%, and so does 0.1k / 2k. A
    // lot alone writes no card for a resistor, and it also keeps the untied default from naming a
    // model, so that row expects " 1k " and not "m_R1 1k ".
    const Case cases[] = {
        {"plain", "1k", {}, nullptr, " 1k "},
        {"deviation with per-cent sign",
         "1k",
         {"5%"},
         nullptr,
         "m_R1 1k \r\n.model m_R1 r res = 1 DEV 5%"},
        {"deviation in ohms",
         "1k",
         {" 50 "},
         nullptr,
         "m_R1 1k \r\n.model m_R1 r res = 1 DEV 5.000000%"},
        {"scaled deviation",
         "2k",
         {"0.1k"},
         nullptr,
         "m_R1 2k \r\n.model m_R1 r res = 1 DEV 5.000000%"},
        {"distribution",
         "1k",
         {"5%", "GAUSSIAN"},
         nullptr,
         "m_R1 1k \r\n.model m_R1 r res = 1 DEV 5% /GAUSSIAN"},
        {"distribution alone",
         "1k",
         {"", "UNIFORM"},
         nullptr,
         "m_R1 1k \r\n.model m_R1 r res = 1 DEV 0.000000% /UNIFORM"},
        {"lot alone: no card of its own", "1k", {"", "", "2%"}, &untied, " 1k "},
        {"tied default", "1k", {}, &tied, "defaultResModel 1k "},
        {"untied default", "1k", {}, &untied, "m_R1 1k "},
        {"default of another kind", "1k", {}, &capacitorsOnly, " 1k "},
        {"own tolerance beats the default",
         "1k",
         {"1%"},
         &tied,
         "m_R1 1k \r\n.model m_R1 r res = 1 DEV 1%"},
        {"expression", "2*rval", {}, nullptr, " {2*rval} "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh collector for each row, so a message from one row cannot fail the next.
        ScriptedUi ui;
        Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R1", c.value));
        SetTolerance(*r, c.tolerance);
        ExpectQuietElementText(ui, *r, c.circuit, c.expected);
    }
}

TEST(CResistorBehavior, EvaluatedExpressionAndRefusedParameters) {
    WithEvaluator evaluator;
    ScriptedUi ui;
    Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R7", "2*rval"));
    std::string text;
    // With evaluation on, the braces go and the evaluator's text is used as it came.
    r->WriteElementText(text, nullptr, true, false);
    EXPECT_EQ(text, " 2000 ");
    // The same string is passed again and must hold the new tail alone: WriteElementText replaces
    // its content and does not append.
    r->WriteElementText(text, nullptr, false, false);
    EXPECT_EQ(text, " {2*rval} ");

    r->SetParamText(1, "1k");
    r->SetParamText(2, "2u");  // width
    r->SetParamText(8, "50");  // temperature
    // Both parameters are left off the line because this resistor has no process model, yet the
    // call succeeds. With reporting off, nothing is shown either.
    EXPECT_TRUE(r->WriteElementText(text, nullptr, false, false));
    EXPECT_EQ(text, " 1k ");
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(r->WriteElementText(text, nullptr, false, true));
    // The comparison fixes the order too: temp, parameter 8, is reported before w, parameter 2.
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Part: R7.  Parameter temp not allowed without process model for resistor",
                  "Part: R7.  Parameter w not allowed without process model for resistor"}));
}

TEST(CResistorBehavior, ToleranceOfAZeroValueStopsTheDeck) {
    ScriptedUi ui;
    Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R3", "0"));
    // An absolute tolerance has to become a share of the value, and 50 / 0 has none. The call
    // below fails and shows its message although reporting is off.
    SetTolerance(*r, {"50"});
    std::string text;
    EXPECT_FALSE(r->WriteElementText(text, nullptr, false, false));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("Part: R3."), std::string::npos);
    // A per-cent tolerance needs no division.
    ui.Clear();
    SetTolerance(*r, {"5%"});
    EXPECT_TRUE(r->WriteElementText(text, nullptr, false, false));
    EXPECT_EQ(text, "m_R3 0 \r\n.model m_R3 r res = 1 DEV 5%");
    // Nor does a tolerance that is no number.
    SetTolerance(*r, {"lots"});
    // The value goes back to 1k so that the failure below can come only from the text "lots" and
    // not from a zero value.
    r->SetParamText(1, "1k");
    EXPECT_FALSE(r->WriteElementText(text, nullptr, false, false));
}

// Once a capacitor has a deviation, its card also carries a LOT clause, as 0.000000% if no lot was
// given; the resistor's card has DEV alone.
TEST(CCapacitorBehavior, ElementTails) {
    struct Case {
        const char* what;
        const char* ic;
        Tolerance tolerance;
        const ModelCardCircuit* circuit;
        const char* expected;
    };
    const ModelCardCircuit tied = DefaultTolerance(ModelCardCircuit::kCapacitor, true);
    const ModelCardCircuit untied = DefaultTolerance(ModelCardCircuit::kCapacitor, false);
    // Each piece of the tail brings its own leading and trailing space, hence the two spaces
    // between "1u" and "ic". In the row with both tolerances the lot is absolute: 0.02u / 1u gives
    // 2.000000%.
    const Case cases[] = {
        {"plain", "", {}, nullptr, " 1u "},
        {"initial voltage", "2", {}, nullptr, " 1u  ic = 2 "},
        {"deviation, no lot",
         "",
         {"10%"},
         nullptr,
         "m_C1 1u \r\n.model m_C1 c cap = 1 DEV 10% LOT 0.000000%"},
        {"deviation and lot",
         "2",
         {"10%", "GAUSSIAN", "0.02u", "UNIFORM"},
         nullptr,
         "m_C1 1u  ic = 2 \r\n.model m_C1 c cap = 1 DEV 10% /GAUSSIAN LOT 2.000000% /UNIFORM"},
        {"lot alone: no card, no model name", "", {"", "", "5%"}, nullptr, " 1u "},
        {"tied default", "", {}, &tied, "defaultCapModel 1u "},
        {"untied default", "", {}, &untied, "m_C1 1u "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        Held<CCapacitorBehavior> cap(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C1", "1u"));
        // Parameter 2 is the initial voltage here but the width for a resistor, so the numbers
        // cannot be carried over from one kind to another.
        cap->SetParamText(2, c.ic);
        SetTolerance(*cap, c.tolerance);
        ExpectQuietElementText(ui, *cap, c.circuit, c.expected);
    }
    ScriptedUi ui;
    Held<CCapacitorBehavior> cap(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C2", "1u"));
    cap->SetParamText(3, "1m");
    std::string text;
    cap->WriteElementText(text, nullptr, false, true);
    EXPECT_EQ(text, " 1u ");
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "Part: C2.  Parameter w not allowed without process model for capacitor"});
}

// For an inductor a lot, or just a lot distribution, is enough to produce a card, whereas a lot
// alone gives none for the other two kinds. The card has both clauses, with 0.000000% for the one
// not given.
TEST(CInductorBehavior, ElementTails) {
    struct Case {
        const char* what;
        Tolerance tolerance;
        const ModelCardCircuit* circuit;
        const char* expected;
    };
    const ModelCardCircuit tied = DefaultTolerance(ModelCardCircuit::kInductor, true);
    const ModelCardCircuit untied = DefaultTolerance(ModelCardCircuit::kInductor, false);
    // In the first lot row, 0.1m / 1m gives 10.000000%. The deviation row also passes the tied
    // default, which must lose to the part's own tolerance.
    const Case cases[] = {
        {"plain", {}, nullptr, " 1m  ic = 1m "},
        {"lot alone",
         {"", "", "0.1m"},
         nullptr,
         "m_L1 1m  ic = 1m \r\n.model m_L1 l ind = 1 DEV 0.000000% LOT 10.000000%"},
        {"lot distribution alone",
         {"", "", "", "GAUSSIAN"},
         nullptr,
         "m_L1 1m  ic = 1m \r\n.model m_L1 l ind = 1 DEV 0.000000% LOT 0.000000% /GAUSSIAN"},
        {"deviation",
         {"1%"},
         &tied,
         "m_L1 1m  ic = 1m \r\n.model m_L1 l ind = 1 DEV 1% LOT 0.000000%"},
        {"tied default", {}, &tied, "defaultIndModel 1m  ic = 1m "},
        {"untied default", {}, &untied, "m_L1 1m  ic = 1m "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        Held<CInductorBehavior> l(MakePassive<CInductorBehavior>(kClassInductor, "L1", "1m"));
        // Set for every row, so each expected tail holds the initial current, ahead of the card if
        // there is one.
        l->SetParamText(2, "1m");
        SetTolerance(*l, c.tolerance);
        ExpectQuietElementText(ui, *l, c.circuit, c.expected);
    }
}

TEST(PassiveBehaviors, KindsAndShownValues) {
    // The trailing space and tab must be gone once the name is stored, as the last check of this
    // test confirms.
    Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R1 \t", "4k7"));
    Held<CCapacitorBehavior> c(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C1", "10n"));
    Held<CInductorBehavior> l(MakePassive<CInductorBehavior>(kClassInductor, "L1", "2u"));
    EXPECT_TRUE(r->IsResistor());
    EXPECT_FALSE(r->IsCapacitor());
    EXPECT_TRUE(c->IsCapacitor());
    EXPECT_TRUE(l->IsInductor());
    EXPECT_FALSE(l->IsResistor());
    EXPECT_EQ(r->GetValueText(), "4k7");
    EXPECT_EQ(c->GetValueText(), "10n");
    EXPECT_EQ(l->GetValueText(), "2u");
    EXPECT_EQ(r->GetSubcktText(0), "");
    EXPECT_EQ(r->m_partName, "R1");
}

// The class decides which trailer carries the flag, and the file version decides whether it is
// there: from 122 on in the capacitor's trailer 1, from 128 on in the inductor's trailer 2. The
// rows lie on both sides of each limit.
TEST(PassiveBehaviors, DetailedModelFlagInTheTrailers) {
    struct Case {
        uint16_t version;
        bool capacitor;
        bool inductor;
    };
    for (const Case& c : {Case{121, false, false}, Case{122, true, false}, Case{127, true, false},
                          Case{128, true, true}}) {
        SCOPED_TRACE(c.version);
        // The version must stay in force for both writing and reading, as neither call takes it as
        // an argument.
        FileVersionScope scope(c.version, c.version);
        CCapacitorBehavior cap;
        CInductorBehavior ind;
        // Set to 1 so that a flag left out of the file shows: an object that reads nothing back
        // keeps 0.
        cap.m_detailedModel = 1;
        ind.m_detailedModel = 1;
        Archive out;
        cap.WriteTrailer1(out);
        ind.WriteTrailer2(out);
        // The other pair writes nothing for these classes.
        cap.WriteTrailer2(out);
        ind.WriteTrailer1(out);
        CCapacitorBehavior capBack;
        CInductorBehavior indBack;
        // Read in the order of writing, capacitor first. The two extra calls above have no
        // matching reads, so a byte from either would be left over and fail the AtEnd check.
        Archive in(out.Bytes());
        capBack.ReadTrailer1(in);
        indBack.ReadTrailer2(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(capBack.m_detailedModel, c.capacitor ? 1 : 0);
        EXPECT_EQ(indBack.m_detailedModel, c.inductor ? 1 : 0);
    }
}

class PassiveDeck : public BuiltInTypesTest {
protected:
    using Run = BatchRun;
    // Runs the deck in the engine in batch mode.
    static Run RunEngine(const std::string& deck) { return RunEngineBatch(deck, "passives"); }

    // Each passive's line: the name and nodes the part writes, then the
    // behavior's tail; no message may come up.
    struct Line {
        // Ends in a space, because the tail may begin directly with a model name, as in "R1 1 2 "
        // plus "m_R1 1k ".
        const char* nameAndNodes;
        // Borrowed from the test's Held, which must outlive the call.
        CPrimitiveBehavior* behavior;
    };
    static std::string WriteLines(const std::vector<Line>& lines) {
        std::string text;
        ScriptedUi ui;
        for (const Line& line : lines) {
            std::string tail;
            // No circuit is passed, so only a part's own tolerance or process model can put a
            // model name on its line. A tail with a card in it works as well: it lacks just the
            // final line end, which is added next.
            EXPECT_TRUE(line.behavior->WriteElementText(tail, nullptr, false, true));
            text += std::string(line.nameAndNodes) + tail + "\r\n";
        }
        EXPECT_TRUE(ui.Texts().empty());
        return text;
    }
};

// The three passives with process models and without, their element lines
// and the process models' cards as a deck: the engine takes it without a
// warning. The parts' own tolerance cards are run by the next test.
TEST_F(PassiveDeck, EngineRunsItWithoutAWarning) {
    // The shell returns a non-zero status when it cannot find the program, and the test is then
    // skipped, not failed.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    struct Model {
        const char* card;
        CPrimitiveModel* model = nullptr;
    };
    Model models[] = {{".model Res_R1 R res = 1 tc1 = 1m"},
                      {".model Cap_C1 C cap = 1"},
                      {".model Ind_L1 L ind = 1"}};
    for (Model& m : models) {
        m.model = new CPrimitiveModel;
        ASSERT_EQ(m.model->ParseModelText(m.card), 1) << m.card;
        // A reference of the test's own, given back by Release at the end, since the models are
        // still needed after the behaviors have been given them.
        m.model->AddRef();
        m.model->SetInUse(true);
    }
    Held<CResistorBehavior> r1(MakePassive<CResistorBehavior>(kClassResistor, "R1", "1k"));
    Held<CResistorBehavior> r2(MakePassive<CResistorBehavior>(kClassResistor, "R2", "2k"));
    Held<CCapacitorBehavior> c1(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C1", "1u"));
    Held<CCapacitorBehavior> c2(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C2", "10n"));
    Held<CInductorBehavior> l1(MakePassive<CInductorBehavior>(kClassInductor, "L1", "1m"));
    Held<CInductorBehavior> l2(MakePassive<CInductorBehavior>(kClassInductor, "L2", "2m"));
    r1->SetProcessModel(models[0].model);
    // Temperature is refused without a process model but allowed here, so the line must show temp
    // = 50.
    r1->SetParamText(8, "50");
    c1->SetProcessModel(models[1].model);
    c1->SetParamText(2, "0.5");
    // A zero initial voltage is a real setting and must still be written, as ic = 0.
    c2->SetParamText(2, "0");
    l1->SetProcessModel(models[2].model);
    l2->SetParamText(2, "1m");

    // The first line of a SPICE deck is its title, so "passives" has to stand there. R3 ties node
    // 4 to ground; otherwise L2 would be the only part on that node.
    std::string deck = "passives\r\nV1 1 0 dc 1 ac 1\r\nR3 4 0 1k\r\n";
    deck += WriteLines({{"R1 1 2 ", r1.get()},
                        {"C1 2 0 ", c1.get()},
                        {"L1 2 3 ", l1.get()},
                        {"R2 3 0 ", r2.get()},
                        {"C2 3 0 ", c2.get()},
                        {"L2 3 4 ", l2.get()}});
    // The element lines only name their models. The cards that define them may follow later in the
    // deck.
    for (Model& m : models) deck += m.model->WriteDeckModelText(false, 0);
    deck += ".op\r\n.tran 1u 20u\r\n.print tran v(2) v(4)\r\n.end\r\n";

    // The model name is in lower case on the line although its card says Res_R1.
    EXPECT_NE(deck.find("R1 1 2 res_r1  1k  temp = 50 \r\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("C2 3 0  10n  ic = 0 \r\n"), std::string::npos) << deck;

    const Run run = RunEngine(deck);
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << deck << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    // Shows that results were printed, so the absence of warnings is not that of a run that never
    // started.
    EXPECT_NE(run.output.find("v(2)"), std::string::npos) << run.output;
    EXPECT_TRUE(run.exitedCleanly) << run.output;
    for (Model& m : models) m.model->Release();
}

// The parts' own tolerance cards are written as they are, with their DEV
// and LOT clauses and their distributions for the Monte Carlo runs. The
// engine does not know these clauses: it warns that it ignores them and
// runs the deck. Those warnings are the only ones, and nothing else in the
// cards troubles it.
TEST_F(PassiveDeck, ToleranceCardsRunWithOnlyTheDevAndLotWarnings) {
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    Held<CResistorBehavior> r1(MakePassive<CResistorBehavior>(kClassResistor, "R1", "1k"));
    Held<CResistorBehavior> r2(MakePassive<CResistorBehavior>(kClassResistor, "R2", "2k"));
    Held<CCapacitorBehavior> c1(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C1", "1u"));
    Held<CInductorBehavior> l1(MakePassive<CInductorBehavior>(kClassInductor, "L1", "1m"));
    SetTolerance(*r1, {"5%", "GAUSSIAN"});
    // 100 on a value of 2k gives the 5.000000% expected below.
    SetTolerance(*r2, {"100"});
    SetTolerance(*c1, {"10%", "", "1%", "UNIFORM"});
    SetTolerance(*l1, {"", "", "10%"});
    c1->SetParamText(2, "0.5");

    std::string deck = "tolerances\r\nV1 1 0 dc 1\r\n";
    deck += WriteLines({{"R1 1 2 ", r1.get()},
                        {"C1 2 0 ", c1.get()},
                        {"L1 2 3 ", l1.get()},
                        {"R2 3 0 ", r2.get()}});
    deck += ".op\r\n.tran 1u 20u\r\n.print tran v(2) v(3)\r\n.end\r\n";
    // Checked before the engine runs, so a wrong card is reported as such and not only through an
    // odd engine message.
    for (const char* card :
         {".model m_R1 r res = 1 DEV 5% /GAUSSIAN\r\n", ".model m_R2 r res = 1 DEV 5.000000%\r\n",
          ".model m_C1 c cap = 1 DEV 10% LOT 1% /UNIFORM\r\n",
          ".model m_L1 l ind = 1 DEV 0.000000% LOT 10%\r\n"}) {
        EXPECT_NE(deck.find(card), std::string::npos) << card << deck;
    }

    const Run run = RunEngine(deck);
    EXPECT_EQ(run.output.find("error"), std::string::npos) << deck << run.output;
    EXPECT_NE(run.output.find("v(2)"), std::string::npos) << run.output;
    EXPECT_TRUE(run.exitedCleanly) << run.output;
    // Every warning is about a card's DEV or LOT clause with its
    // distribution.
    size_t warnings = 0;
    size_t ignored = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // The two checks on a line are independent: a warning must be a model issue, and an
        // unrecognized parameter must be a piece of the DEV or LOT clauses. One line may count in
        // both.
        if (line.find("warning") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find("model issue"), std::string::npos) << line;
        }
        if (line.find("unrecognized parameter") != std::string::npos) {
            ++ignored;
            bool ofTheClauses = false;
            // The words of a clause such as DEV 5% /GAUSSIAN are looked for one by one, with the
            // slash as a word of its own.
            for (const char* word : {"(dev)", "(lot)", "(/)", "(gaussian)", "(uniform)"})
                ofTheClauses = ofTheClauses || line.find(word) != std::string::npos;
            EXPECT_TRUE(ofTheClauses) << line;
        }
    }
    EXPECT_GT(warnings, 0u) << "the engine now knows DEV and LOT: this test can be stricter";
    // Together with the check above, this keeps the loop from passing on output in which it found
    // nothing to examine.
    EXPECT_GT(ignored, 0u);
}

class PassiveModels : public BuiltInTypesTest {};

// With a process model the element line names it and carries every
// instance value; the value's own tolerances stay with the model.
TEST_F(PassiveModels, ElementTailsNameTheProcessModel) {
    struct Case {
        ModelClass code;
        const char* card;
        int32_t secondId;
        const char* secondText;
        const char* expected;
    };
    // The model name comes first, then the value with its own spaces, hence the two spaces between
    // them. Width, refused for a capacitor without a process model, is written here.
    const Case cases[] = {
        {kClassResistor, ".model Res_R1 R res = 1", 3, "10u", "res_r1  1k  l = 10u "},
        {kClassResistor, ".model Res_R1 R res = 1", 8, "", "res_r1  1k "},
        {kClassCapacitor, ".model Cap_C1 C cap = 1", 3, "2u", "cap_c1  1k  w = 2u "},
        {kClassCapacitor, ".model Cap_C1 C cap = 1", 2, "1", "cap_c1  1k  ic = 1 "},
        {kClassInductor, ".model Ind_L1 L ind = 1", 2, "1m", "ind_l1  1k  ic = 1m "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScriptedUi ui;
        auto* model = new CPrimitiveModel;
        ASSERT_EQ(model->ParseModelText(c.card), 1);
        // Held by the base class because the kind changes from row to row; the class code alone
        // picks the behavior.
        Held<CPrimitiveBehavior> b(MakePassive<CPrimitiveBehavior>(c.code, "X1", "1k"));
        b->SetProcessModel(model);
        b->SetParamText(c.secondId, c.secondText);
        SetTolerance(*b, {"5%", "GAUSSIAN", "1%"});
        ExpectQuietElementText(ui, *b, nullptr, c.expected);
    }
}

TEST(PassiveBehaviors, MadeByClassNameFromAFile) {
    for (const char* name : {"CResistorBehavior", "CCapacitorBehavior", "CInductorBehavior"}) {
        SCOPED_TRACE(name);
        const ClassRecord* record = ClassRecord::Find(name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->schema, 0x80000003u);
        EXPECT_TRUE(record->IsDerivedFrom(CPrimitiveBehavior::StaticClassRecord()));
    }
    Held<CCapacitorBehavior> c(MakePassive<CCapacitorBehavior>(kClassCapacitor, "C9", "47p"));
    c->m_detailedModel = 1;
    // Version 156 is past 122, so trailer 1 carries the capacitor's flag.
    FileVersionScope scope(156, 156);
    Archive out;
    // The trailer is a separate step after the object, and the reading below must take the two in
    // the same order.
    out.WriteObject(c.get());
    c->WriteTrailer1(out);
    Archive in(out.Bytes());
    Held<CBehavior> back(static_cast<CBehavior*>(in.ReadObject(CBehavior::StaticClassRecord())));
    back->ReadTrailer1(in);
    EXPECT_TRUE(in.AtEnd());
    // The object was asked for as a CBehavior only; the cast shows that the archive brought back
    // its real class.
    auto* cap = dynamic_cast<CCapacitorBehavior*>(back.get());
    ASSERT_NE(cap, nullptr);
    // A behavior read from an archive gets its device information by this separate call, made
    // before its value is asked for.
    cap->InitDevInfo(kClassCapacitor);
    EXPECT_EQ(cap->GetValueText(), "47p");
    EXPECT_EQ(cap->m_detailedModel, 1);
    EXPECT_EQ(cap->m_partName, "C9");
}

TEST(CResistorBehavior, ExpressionValueFromTheCircuitsUserParameters) {
    ScriptedUi ui;
    CCktDoc doc;
    CSimIF& simIF = *doc.GetSimIF();
    auto* rval = new CParmDefn;
    rval->m_name = "rval";
    simIF.GetParamDefs().push_back(rval);
    auto* value = new CValue;
    value->Parse("1k");
    // The value object carries no name, so it belongs to rval by position: the two lists must be
    // filled in step.
    simIF.GetParamValues().push_back(value);
    Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R7", "2*rval"));
    r->SetDocument(&doc);
    std::string text;
    r->WriteElementText(text, nullptr, true, false);
    // 2 times 1000 in the format of the real evaluator, since no stub is installed here.
    EXPECT_EQ(text, " 2.000000e+03 ");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CResistorBehavior, AnUnreadableValueNamesThePartAndParameter) {
    ScriptedUi ui;
    CCktDoc doc;
    Held<CResistorBehavior> r(MakePassive<CResistorBehavior>(kClassResistor, "R7", "abc"));
    r->SetDocument(&doc);
    std::string text;
    // Reporting is off, yet the message must come: a value that cannot be evaluated is not among
    // the reports that the fourth argument holds back.
    r->WriteElementText(text, nullptr, true, false);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Part: R7.  Parameter resistance.  Illegal type for token... abc"}));
}
