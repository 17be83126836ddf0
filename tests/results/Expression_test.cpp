// Expression texts: the lexical tests, the tokenizer and parser of result
// expressions (canonical forms and messages), the building of calculator
// trees in the result, evaluator and macro-model contexts, and the
// parameter evaluator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParmDefn.h"
#include "model/Value.h"
#include "platform/ScriptedUi.h"
#include "results/ElementFunctions.h"
#include "results/ExpressionBuild.h"
#include "results/ExpressionEvaluator.h"
#include "results/MacroModelContext.h"
#include "results/PhaseFunctions.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/Tokens.h"

namespace {

// The wording for result expressions. The parameter evaluator words the same failure differently
// and puts the expression's text into it.
const std::string kOperatorProblem = "Illegal expression... problem involves an operator.";
// Shown for an operator that has no legal one-sided use, such as a leading plus, and for a minus
// that stands alone.
const std::string kIllegalUse = "Illegal use of operator. <operator expression>  Check syntax.";
const std::string kSyntax = "Illegal expression syntax";
const std::string kUnbalanced = "unbalanced parentheses... can't parse expression";

// A signal of the result with real values 1, 2, 3 (primitive unless asked).
TSignal* AddSignal(CSimulationResult& result, const std::string& name, bool primitive = true,
                   bool index = false) {
    auto* s = new TSignal(name, name);
    // The parser accepts primitive signals by name; one without this flag is treated as if the
    // name were unknown.
    s->SetPrimitive(primitive ? 1 : 0);
    s->SetIndexFlag(index ? 1 : 0);
    auto* values = new CComplexVector;
    for (double v : {1.0, 2.0, 3.0}) values->AppendReal(v);
    // As the session fills them: the values read through a vector leaf.
    s->SetData(values);
    s->AddRef();
    result.AddSignal(s);
    return s;
}

// A result with the primitive signals the parser tables name.
struct ParseResult {
    // The plain pointer is held by a reference taken here and given back in the destructor. A copy
    // of this struct would give it back twice, so each test keeps a single local one.
    ParseResult() : result(new CSimulationResult) {
        result->AddRef();
        // "time" alone carries the index flag, and that makes it the index vector deriv needs.
        // "freq" is left out on purpose of these names, so that group delay can be tried without
        // it.
        for (const char* n : {"time", "x", "a", "b", "c", "v(out)", "v(1)"})
            AddSignal(*result, n, true, std::string(n) == "time");
        // Present but not primitive, so the expression "y" has to yield no tree.
        AddSignal(*result, "y", false);
    }
    ~ParseResult() { result->Release(); }
    CSimulationResult* result;
};

}  // namespace

TEST(ExpressionTables, LexicalTests) {
    // The exact size guards the table: adding or removing a function name means changing this
    // number too.
    EXPECT_EQ(FunctionNameList().size(), 44u);
    EXPECT_TRUE(IsFunctionName("PH_DEG"));
    // Matching ignores case and takes the whole word, so "sinx" is refused although it starts with
    // a function name.
    EXPECT_TRUE(IsFunctionName("multinverse"));
    EXPECT_FALSE(IsFunctionName("sinx"));
    EXPECT_TRUE(IsOperatorName("**"));
    EXPECT_FALSE(IsOperatorName("%"));
    EXPECT_TRUE(IsConstantName("PI"));
    EXPECT_FALSE(IsConstantName("pie"));
    EXPECT_TRUE(ContainsUnitWord("10OHM"));
    // The unit is found inside a longer word, so an ordinary name such as "rval" counts too, while
    // the scale letter in "10k" does not.
    EXPECT_TRUE(ContainsUnitWord("rval"));
    EXPECT_FALSE(ContainsUnitWord("10k"));
    // These characters end a token. Spaces, commas and parentheses are among them, not just
    // arithmetic signs.
    for (char c : std::string(" \n\r\t,()+-*/^")) EXPECT_TRUE(IsOperatorChar(c)) << c;
    // These stay inside a token, which lets names such as v(1)[2] keep their brackets.
    for (char c : std::string("a.[]_%")) EXPECT_FALSE(IsOperatorChar(c)) << c;
}

// A higher precedence binds tighter, so "2*x+1" multiplies first. Text that is no operator gets
// precedence -1 and an empty function name.
TEST(ExpressionTables, OperatorsByText) {
    struct Case {
        const char* text;
        int16_t precedence;
        // A separate numbering from the precedence: "-" has code 4 although it ranks with "+",
        // which has code 0.
        int32_t code;
        const char* function;
    };
    const Case cases[] = {
        {"+", 0, 0, "SUM"},    {"-", 0, 4, "DIFFERENCE"}, {"*", 1, 1, "MULTIPLY"},
        {"/", 1, 2, "DIVIDE"}, {"^", 2, 3, "POWER"},      {"**", 2, 3, "POWER"},
        {"%", -1, 6, ""},
    };
    for (const Case& c : cases) {
        COperator op(c.text);
        EXPECT_EQ(op.GetPrecedence(), c.precedence) << c.text;
        EXPECT_EQ(op.GetCode(), c.code) << c.text;
        EXPECT_EQ(op.FunctionName(), c.function) << c.text;
    }
}

// Each result expression: its canonical form (empty: no tree) and the
// messages shown on the way.
TEST(ResultExpressions, CanonicalFormsAndMessages) {
    struct Case {
        const char* text;
        const char* canonical;
        std::vector<std::string> messages;
    };
    // Equal operators group from the left, powers included: a^b^c is (a^b)^c. A leading minus
    // binds more loosely than * and ^, so -a^2 negates the square; DIFFERENCE with one argument is
    // that negation. A minus straight after another operator needs parentheses. The sign in "1e-3"
    // splits the number and makes a syntax error, while "1e3" stays whole. A missing right
    // parenthesis is reported but still gives a tree, and a surplus one ends the expression there,
    // leaving "a".
    const Case cases[] = {
        {"2*x+1", "SUM(MULTIPLY(2, x), 1)", {}},
        {"a-b-c", "DIFFERENCE(DIFFERENCE(a, b), c)", {}},
        {"-a^2", "DIFFERENCE(POWER(a, 2))", {}},
        {"-a*b", "DIFFERENCE(MULTIPLY(a, b))", {}},
        {"a^b^c", "POWER(POWER(a, b), c)", {}},
        {"a**2", "POWER(a, 2)", {}},
        {"a*(-b)", "MULTIPLY(a, DIFFERENCE(b))", {}},
        {"a*-b", "", {kOperatorProblem}},
        {"a^-2", "", {kOperatorProblem}},
        {"a--b", "", {kOperatorProblem}},
        {"a+*b", "", {kOperatorProblem}},
        {"+a", "", {kIllegalUse}},
        {"-", "", {kIllegalUse}},
        {"a+", "", {kOperatorProblem}},
        {"2 3", "", {kSyntax}},
        {"2v(1)", "", {kSyntax}},
        {"pi", "", {}},
        {"2*pi", "MULTIPLY(2, pi)", {}},
        {"-pi", "DIFFERENCE(pi)", {}},
        {"v(out)", "v(out)", {}},
        {"V(OUT)*2", "MULTIPLY(v(out), 2)", {}},
        {"v(nosuch)", "", {}},
        {"nosuch", "", {}},
        {"y", "", {}},
        {"1e-3", "", {kSyntax}},
        {"1e3", "1e3", {}},
        {"sum(a, b, c)", "sum(a, b, c)", {}},
        {"sum(a, b)", "sum(a, b)", {}},
        {"(a)+(b", "SUM(a, b)", {kUnbalanced}},
        {"a) + b", "a", {"Unbalanced right parentheses."}},
        {"sin x", "sin(x)", {}},
        {"sin cos x", "", {}},
        {"db(v(out))", "db(v(out))", {}},
        {"", "", {}},
        // A comma with nothing before it in its group cannot start a list.
        {",a", "", {kSyntax}},
        {"sum(,a)", "", {kSyntax, kUnbalanced}},
    };
    ParseResult r;
    for (const Case& c : cases) {
        ScriptedUi ui;
        // The parser takes the text by reference and may rewrite it, so it works on a copy and the
        // row's text stays fit for the failure message.
        std::string text = c.text;
        TokenRef tree = r.result->ParseExpression(text);
        // A missing tree is read as empty text, which lets one comparison cover both success and
        // refusal.
        EXPECT_EQ(tree ? tree->GetText() : std::string(), c.canonical) << c.text;
        EXPECT_EQ(ui.Texts(), c.messages) << c.text;
    }
}

// Short forms such as vdb(out) are spelled out as a function around v(...) or i(...), and the
// caller's own string is changed.
TEST(ResultExpressions, TokenizerRewritesTheCallersText) {
    struct Case {
        const char* text;
        const char* rewritten;
    };
    // The short form is found inside a longer word as well: "xvm(1)" keeps its x. In "vm(open"
    // both closing parentheses are supplied. Several forms in one text are each rewritten.
    const Case cases[] = {
        {"VDB(out)", "db(v(out))"},          {"xvm(1)", "xmag(v(1))"},
        {"ip_deg(vsrc)", "ph_deg(i(vsrc))"}, {"vp_deg(a)+vr(b)", "ph_deg(v(a))+re(v(b))"},
        {"vm(open", "mag(v(open))"},         {"vi(x)*ii(y)", "imag(v(x))*imag(i(y))"},
    };
    ParseResult r;
    for (const Case& c : cases) {
        ScriptedUi ui;
        std::string text = c.text;
        // The tree is ignored, because most of these names are no signals of the result; the
        // rewriting happens whether or not the parse succeeds.
        r.result->ParseExpression(text);
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
}

TEST(ResultExpressions, SignalNamesWithBracketsAndDelimiters) {
    ScriptedUi ui;
    ParseResult r;
    // The bracket belongs to the name, so this is not read as an element of v(1), and v(1) does
    // not stand in for it.
    std::string text = "v(1)[2]";
    EXPECT_FALSE(r.result->ParseExpression(text)) << "only v(1) exists";
    AddSignal(*r.result, "v(1)[2]");
    // Set again because the first parse was free to change the string.
    text = "v(1)[2]";
    TokenRef tree = r.result->ParseExpression(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetText(), "v(1)[2]");
    // The token takes the signal's stored name.
    AddSignal(*r.result, "I(R1,2)");
    text = "i(r1,2)*2";
    tree = r.result->ParseExpression(text);
    ASSERT_TRUE(tree);
    // The comma inside I(R1,2) does not split the name, even though a comma otherwise ends a
    // token.
    EXPECT_EQ(tree->GetText(), "MULTIPLY(I(R1,2), 2)");
    // The index is attached to the signal name and not to the constant 2.
    EXPECT_EQ(tree->GetIndexedText(3), "MULTIPLY(I(R1,2)[3], 2)");
    EXPECT_TRUE(ui.Texts().empty());
}

// Compiles text into expression nodes and looks at the classes and arguments behind them, which
// the canonical text cannot show.
TEST(ResultExpressions, BuildingNodes) {
    ScriptedUi ui;
    ParseResult r;
    // Copies the text, since compiling needs a string it can change, and holds the returned node
    // in a Ref. The argument true lets operator messages of the outermost group appear.
    auto compile = [&](const std::string& t) {
        std::string text = t;
        return Ref<CVirtualExpression>(r.result->CompileExpression(text, true));
    };
    Ref<CVirtualExpression> minus = compile("-a");
    ASSERT_TRUE(minus);
    auto* unary = static_cast<CFunctionalExpression*>(minus.Get());
    // A minus with one operand becomes its own function class and not a subtraction from zero.
    EXPECT_NE(dynamic_cast<CAddInverse*>(unary->GetFunction()), nullptr);
    Ref<CVirtualExpression> diff = compile("a-b");
    EXPECT_NE(
        dynamic_cast<CSubtract*>(static_cast<CFunctionalExpression*>(diff.Get())->GetFunction()),
        nullptr);
    Ref<CVirtualExpression> twoPi = compile("2*pi");
    auto* product = static_cast<CFunctionalExpression*>(twoPi.Get());
    EXPECT_NE(dynamic_cast<CMultiply*>(product->GetFunction()), nullptr);
    EXPECT_NE(dynamic_cast<CConstantArg*>(product->GetArgument(1)), nullptr);
    // Exact equality is meant: pi must be the full double value and not a rounded decimal.
    EXPECT_EQ(product->GetArgument(1)->GetReal(0), 3.141592653589793);
    EXPECT_EQ(product->GetResult(), r.result);

    // deriv receives the result's index vector as its second argument.
    Ref<CVirtualExpression> deriv = compile("deriv(a)");
    ASSERT_TRUE(deriv);
    auto* d = static_cast<CFunctionalExpression*>(deriv.Get());
    EXPECT_EQ(d->GetArgCount(), 2);
    // The same node, not a copy, so the derivative uses the index signal's own expression.
    EXPECT_EQ(d->GetArgument(1), r.result->GetIndexVector()->GetExpression());
    EXPECT_TRUE(ui.Texts().empty());

    // Group delay needs a "freq" vector.
    EXPECT_FALSE(compile("group_delay(a)"));
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Group Delay is only legal if 'freq' vector exists"}));
    // Adding the signal is enough for the same text to compile now; the second argument counted
    // below is supplied by the builder, as for deriv.
    AddSignal(*r.result, "freq");
    Ref<CVirtualExpression> gd = compile("group_delay(a)");
    ASSERT_TRUE(gd);
    EXPECT_EQ(static_cast<CFunctionalExpression*>(gd.Get())->GetArgCount(), 2);
}

// These texts get as far as naming a function, but no node can be built from them.
TEST(ResultExpressions, BuildFailures) {
    struct Case {
        const char* text;
        std::vector<std::string> messages;
    };
    // Three arguments parse, yet they form a list within a list, which building refuses. An
    // unknown function gives two messages, first the name and then the refusal. The slash in
    // "dy/dx" does not split the name, as the message shows.
    const Case cases[] = {
        {"sum(a, b, c)", {"can't have expression list inside of expression list."}},
        {"gd(a)", {"Function name is invalid. gd", "function isn't legal."}},
        {"dy/dx(a)", {"Function name is invalid. dy/dx", "function isn't legal."}},
        {"sqrt(a, b)", {"Invalid # of arguments"}},
    };
    ParseResult r;
    for (const Case& c : cases) {
        ScriptedUi ui;
        std::string text = c.text;
        EXPECT_EQ(r.result->CompileExpression(text, true), nullptr) << c.text;
        EXPECT_EQ(ui.Texts(), c.messages) << c.text;
    }
}

TEST(ResultExpressions, MissingSignalsAndIndex) {
    ScriptedUi ui;
    Ref<CSimulationResult> result(new CSimulationResult);
    // The message has the name in lower case, whatever case the token was written in.
    CNamedArgument missing("V(Zip)");
    EXPECT_EQ(missing.BuildForResult(*result), nullptr);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Couldn't find signal v(zip)"}));
    // A signal that has neither values nor an expression builds nothing,
    // without a message.
    auto* empty = new TSignal("e", "e");
    empty->AddRef();
    result->AddSignal(empty);
    CNamedArgument hollow("e");
    EXPECT_EQ(hollow.BuildForResult(*result), nullptr);
    // Still the one message from before, so the second failure was silent.
    EXPECT_EQ(ui.Texts().size(), 1u);
    // deriv without an index vector.
    AddSignal(*result, "a");
    std::string text = "deriv(a)";
    EXPECT_EQ(result->CompileExpression(text, true), nullptr);
    // The signal added above has no index flag, so the result has no index vector. The last
    // message is read because the first is still in the list.
    EXPECT_EQ(ui.Texts().back(), "dx/dy is only legal if simulation result index vector exists");
}

// The second argument of CompileExpression silences operator problems at the outermost level
// alone; the same fault inside parentheses is still reported.
TEST(ResultExpressions, OperatorMessagesOfTheOutermostGroupCanBeSilenced) {
    ScriptedUi ui;
    ParseResult r;
    std::string text = "a+";
    EXPECT_EQ(r.result->CompileExpression(text, false), nullptr);
    EXPECT_TRUE(ui.Texts().empty());
    text = "(a+)";
    EXPECT_EQ(r.result->CompileExpression(text, false), nullptr);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kOperatorProblem}));
}

TEST(CreateFunctionByName, NamesAndCounts) {
    ScriptedUi ui;
    struct Case {
        const char* name;
        int count;
        const char* className;
    };
    // Names ignore case and several have synonyms. "DIFFERENCE" depends on the argument count:
    // with one it negates, with two it subtracts.
    const Case cases[] = {
        {"ATAN", 1, "CArcTan"},
        {"sine", 1, "CSin"},
        {"Sum", 2, "CAdd"},
        {"minus", 2, "CSubtract"},
        {"diff", 1, "CAddInverse"},
        {"DIFFERENCE", 1, "CAddInverse"},
        {"DIFFERENCE", 2, "CSubtract"},
        {"power", 2, "CPower"},
        {"log", 1, "CNaturalLog"},
        {"multinv", 1, "CMultInverse"},
        {"ph_deg", 1, "CPhase_Deg"},
        {"group_delay", 1, "CGroupDelay"},
        {"abs", 1, "CAbsValue"},
        {"rms", 1, "CRMS"},
    };
    for (const Case& c : cases) {
        Ref<CFunction> f(CreateFunctionByName(c.name, c.count));
        ASSERT_TRUE(f) << c.name;
        EXPECT_STREQ(f->GetClassRecord()->name, c.className) << c.name;
    }
    EXPECT_TRUE(ui.Texts().empty());
    // This call gives the name message alone; the second one, "function isn't legal.", comes from
    // the expression build around it.
    EXPECT_EQ(CreateFunctionByName("gd", 1), nullptr);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Function name is invalid. gd"}));
}

// ---- the parameter evaluator --------------------------------------------------------

namespace {

// Parameter definitions and values owned for a test.
struct Table {
    // A null text adds a definition without a value. The value list then gets no placeholder and
    // ends up shorter than the definition list.
    void Add(const std::string& name, const char* text) {
        auto d = std::make_unique<CParmDefn>();
        d->m_name = name;
        // The plain pointer is noted before ownership moves on; moving a unique_ptr does not move
        // the object, so the pointer stays good.
        defs.push_back(d.get());
        ownedDefs.push_back(std::move(d));
        if (text != nullptr) {
            auto v = std::make_unique<CValue>();
            v->Parse(text);
            values.push_back(v.get());
            ownedValues.push_back(std::move(v));
        }
    }
    // Plain pointers in the form the evaluator takes. The objects belong to the two owning lists
    // below, so the table has to outlive its use by the evaluator.
    std::vector<CParmDefn*> defs;
    std::vector<CValue*> values;
    std::vector<std::unique_ptr<CParmDefn>> ownedDefs;
    std::vector<std::unique_ptr<CValue>> ownedValues;
};

}  // namespace

TEST(CExpressionEvaluator, ParameterTableCases) {
    struct Case {
        const char* text;
        const char* answer;
        std::vector<std::string> messages;
    };
    // A lone parameter returns its text as written, "10k", while a computed answer is printed with
    // six decimals: 1e-3 + 10k is 10000.001 and shows as 1.000000e+04. Unlike result expressions,
    // "1e-3" is read as one number here, and "pi" may stand alone. "10 ohm" gives 10, but "10ohm"
    // gives nothing and no message.
    const Case cases[] = {
        {"rval", "10k", {}},
        {"RVAL", "10k", {}},
        {"2*rval", "2.000000e+04", {}},
        {"2*1e-3", "2.000000e-03", {}},
        {"1e-3+rval", "1.000000e+04", {}},
        {"10 ohm", "1.000000e+01", {}},
        {"10ohm", "", {}},
        {"2*unknownv", "", {"Illegal expression in 2*unknownv. problem involves an operator."}},
        {"2*nosuch", "", {"Illegal expression in 2*nosuch. problem involves an operator."}},
        {"nosuch", "", {"Illegal type for token... nosuch"}},
        {"pi", "3.141593e+00", {}},
        {"  Gain*2 ", "6.000000e+00", {}},
        {"novalue+1", "", {"Couldn't find parameter novalue"}},
        {"a+", "", {"Illegal expression in a+. problem involves an operator."}},
        {"+a", "", {"Illegal use of operator. <operator expression>  Check syntax."}},
        {"sqrt(16)", "4.000000e+00", {}},
        {"2^3", "8.000000e+00", {}},
        {"", "", {}},
    };
    Table t;
    t.Add("rval", "10k");
    t.Add("gain", "3");
    // Added last because values are matched to definitions by position; placed earlier, it would
    // shift the values of the parameters after it.
    t.Add("novalue", nullptr);
    t.defs.insert(t.defs.begin(), nullptr);  // null definitions are passed over
    CExpressionEvaluator evaluator(t.defs, t.values);
    for (const Case& c : cases) {
        ScriptedUi ui;
        EXPECT_EQ(evaluator.EvaluateToText(c.text), c.answer) << c.text;
        EXPECT_EQ(ui.Texts(), c.messages) << c.text;
    }
}

TEST(CExpressionEvaluator, Lookups) {
    Table t;
    t.Add("r1", "1k");
    t.Add("r2", nullptr);
    t.Add("r3", "3k");
    CExpressionEvaluator evaluator(t.defs, t.values);
    // The name is matched without regard to case.
    EXPECT_EQ(evaluator.FindParmDefn("R3"), t.defs[2]);
    EXPECT_EQ(evaluator.FindValue("r1"), t.values[0]);
    // Values follow the definitions in order: the third definition's value
    // is the list's third, which is missing.
    EXPECT_EQ(evaluator.FindValue("r2"), t.values[1]);
    // There are two values for three definitions, so the third place lies past the end, and the
    // lookup answers null.
    EXPECT_EQ(evaluator.FindValue("r3"), nullptr);
    // Parameter names are not signals, and an evaluator made from a table has no signals to offer.
    EXPECT_EQ(evaluator.FindSignal("r1"), nullptr);
}

// Builds expressions from two lists of signals in place of a simulation result, with one signal
// that is itself computed from another.
TEST(CExpressionEvaluator, SignalsAndParameters) {
    ScriptedUi ui;
    Ref<TSignal> x(new TSignal("x", "x"));
    for (double v : {1.0, 2.0, 4.0}) x->AppendValue(v);
    Ref<TSignal> twice(new TSignal("twice", "twice"));
    {
        auto* node = new CFunctionalExpression;
        node->CreateFunctionByCode(17);  // multiply
        auto* leaf = new CSimulationVector(1);
        // The leaf is given x's own data, so "twice" follows from the same three values.
        leaf->SetData(x->GetData());
        node->SetArgument(0, leaf);
        node->SetArgument(1, new CConstantArg(2.0, 0.0));
        node->SetArgCount(2);
        // This signal has an expression and no values of its own; the evaluator must accept it
        // beside the plain x.
        twice->SetExpression(node);
    }
    Ref<TSignal> freq(new TSignal("freq", "freq"));
    for (double v : {1.0, 10.0, 100.0}) freq->AppendValue(v);
    std::vector<TSignal*> first{x.Get(), twice.Get()};
    std::vector<TSignal*> second{freq.Get()};
    auto evaluator = CExpressionEvaluator::CExpressionEvaluatorWithSignals(&first, &second);
    // The second list is searched too, again without regard to case.
    EXPECT_EQ(evaluator->FindSignal("FREQ"), freq.Get());
    std::string text = "x*twice";
    Ref<CVirtualExpression> node(evaluator->BuildExpression(text));
    ASSERT_TRUE(node);
    CVirtualData* value = node->EvaluateFresh();
    ASSERT_NE(value, nullptr);
    // At index 2, x is 4 and twice is 8, so the product is 32.
    EXPECT_EQ(value->GetReal(2), 32.0);
    // Called after the last use of the value, which came from the node.
    node->ReleaseResults();
    // deriv gets no index argument here.
    text = "deriv(x)";
    Ref<CVirtualExpression> deriv(evaluator->BuildExpression(text));
    ASSERT_TRUE(deriv);
    // Here deriv keeps its one written argument, whereas compiling within a result adds the index
    // vector as a second.
    EXPECT_EQ(static_cast<CFunctionalExpression*>(deriv.Get())->GetArgCount(), 1);
    // group delay reads "freq".
    text = "group_delay(x)";
    Ref<CVirtualExpression> gd(evaluator->BuildExpression(text));
    ASSERT_TRUE(gd);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CExpressionEvaluator, SignalWinsOverParameterOfTheSameName) {
    ScriptedUi ui;
    Ref<TSignal> g(new TSignal("g", "g"));
    g->SetExpression(new CConstantArg(7.0, 0.0));
    std::vector<TSignal*> signals{g.Get()};
    // Null is accepted for the second list when there is just one.
    auto evaluator = CExpressionEvaluator::CExpressionEvaluatorWithSignals(&signals, nullptr);
    Ref<CVirtualExpression> node(evaluator->GetNameNode("g"));
    // The node for a signal name is the signal's own expression, the same object and not a copy.
    EXPECT_EQ(node.Get(), g->GetExpression());
}

TEST(CExpressionEvaluator, DefaultFactoriesUseTheRealEvaluator) {
    Table t;
    t.Add("rval", "1k");
    auto evaluator = CExpressionEvaluator::ForParameterTable(t.defs, t.values);
    ASSERT_TRUE(evaluator);
    EXPECT_EQ(evaluator->EvaluateToText("2*rval"), "2.000000e+03");
    // No document gives no evaluator, so callers have to be ready for null.
    EXPECT_EQ(CExpressionEvaluator::ForDocument(nullptr), nullptr);
}

// ---- the macro-model context ----------------------------------------------------------

namespace {

// Knows two parameters, w with 5 and freq with 100; any other name is unknown to both lookups.
class FakeMacroModel : public CMacroModelContext {
public:
    const CParmDefn* FindParmDefn(const std::string& name) const override {
        // Both names share one blank definition, since these tests depend on whether it exists and
        // not on what it holds.
        return name == "w" || name == "freq" ? &m_defn : nullptr;
    }
    // For an unknown name the caller's value is left untouched, so the returned flag has to be
    // checked first.
    bool GetParamReal(const std::string& name, double& value) const override {
        if (name == "w")
            value = 5.0;
        else if (name == "freq")
            value = 100.0;
        else
            return false;
        return true;
    }

private:
    CParmDefn m_defn;
};

}  // namespace

TEST(MacroModelExpressions, NamesBecomeConstants) {
    ScriptedUi ui;
    FakeMacroModel model;
    CPrimitiveToken w("w");
    // Sets the token's kind in place. It comes before Classify, which then yields the typed token
    // that builds the node.
    w.ClassifyParamToken(nullptr, model);
    EXPECT_EQ(w.m_kind, kTokNamedArgument);
    Ref<CVirtualToken> typed(w.Classify());
    Ref<CVirtualExpression> leaf(typed->BuildForMacroModel(model));
    ASSERT_TRUE(leaf);
    // The parameter's value was read while building, so the leaf gives 5 at index 0.
    EXPECT_EQ(leaf->GetReal(0), 5.0);
    CNamedArgument missing("Len");
    EXPECT_EQ(missing.BuildForMacroModel(model), nullptr);
    // The name keeps the case it was written in, unlike the message for a missing signal.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Couldn't find parameter Len"}));
    // A lone "v" ending the text is no source type here.
    CPrimitiveToken v("v");
    v.ClassifyParamToken(nullptr, model);
    EXPECT_EQ(v.m_kind, kTokUnclassified);
}
