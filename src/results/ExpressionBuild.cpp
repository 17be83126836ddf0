/*
 * Turns a parsed token tree into a tree of calculator nodes, for either an expression evaluator or
 * a macro model. A token's build method makes a short-lived context and hands it to the shared
 * builders for numbers, constants and calls. BuildCall asks the same context to build its
 * arguments, which leads back into the tokens' build methods, so nesting is handled by recursion.
 * The contexts differ in where a name gets its value. Null means failure at each level, and a call
 * with a failed argument gives null as a whole.
 */
#include "results/ExpressionBuild.h"

#include <cctype>
#include <cstdint>
#include <memory>

#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"
#include "results/MacroModelContext.h"
#include "results/PhaseFunctions.h"
#include "results/Tokens.h"
#include "results/VirtualExpression.h"

namespace {

void Tell(const std::string& text) { ShowMessage(text, MsgButtons::Ok, MsgIcon::Warning); }

// The lengths must agree, so "atan" does not match "atan2" although it comes first in the table.
// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Function codes of the calculator classes (see NewFunctionByCode).
enum : FunctionCode {
    kAddInverse = 0,
    kArcTan = 1,
    kArcTan2 = 2,
    kCosine = 3,
    kDecibel = 4,
    kDerivative = 5,
    kDivide = 6,
    kGroupDelay = 7,
    kImaginary = 8,
    kIntegral = 9,
    kLog10 = 10,
    kNaturalLog = 11,
    kMagnitude = 12,
    kMultInverse = 13,
    kPhase = 14,
    kPhaseDeg = 15,
    kPower = 16,
    kMultiply = 17,
    kReal = 18,
    kSin = 19,
    kSqrt = 20,
    kSubtract = 21,
    kAdd = 22,
    kTangent = 23,
    kExponential = 24,
    // The codes jump from 24 to 27, so no name in the table below leads to 25 or 26.
    kRMS = 27,
    kAbsValue = 28,
};

struct NameRow {
    const char* name;
    FunctionCode code;
};

// Searched in order; the first name that matches decides.
constexpr NameRow kFunctionNames[] = {
    {"atan", kArcTan},
    {"atan2", kArcTan2},
    {"sin", kSin},
    {"sine", kSin},
    {"cos", kCosine},
    {"cosine", kCosine},
    {"tan", kTangent},
    {"tangent", kTangent},
    {"real", kReal},
    {"re", kReal},
    {"imag", kImaginary},
    {"imaginary", kImaginary},
    {"phase", kPhase},
    {"ph", kPhase},
    {"phdeg", kPhaseDeg},
    {"ph_deg", kPhaseDeg},
    {"mag", kMagnitude},
    {"db", kDecibel},
    {"Sum", kAdd},
    {"Subtract", kSubtract},
    {"minus", kSubtract},
    {"difference", kSubtract},
    {"diff", kSubtract},
    {"addInverse", kAddInverse},
    {"addInv", kAddInverse},
    {"deriv", kDerivative},
    {"Product", kMultiply},
    {"multiply", kMultiply},
    {"times", kMultiply},
    {"Divide", kDivide},
    {"sqrt", kSqrt},
    {"MultInverse", kMultInverse},
    {"MultInv", kMultInverse},
    {"ln", kNaturalLog},
    {"log", kNaturalLog},
    {"log10", kLog10},
    {"exp", kExponential},
    {"pow", kPower},
    {"power", kPower},
    {"group_delay", kGroupDelay},
    {"integral", kIntegral},
    {"rms", kRMS},
    {"abs", kAbsValue},
};

}  // namespace

// The argument count matters for one code only: "minus" with one argument becomes kAddInverse,
// while with two it stays kSubtract. The count is not checked against the function here; BuildCall
// does that afterwards.
CFunction* CreateFunctionByName(const std::string& name, int argumentCount) {
    for (const NameRow& row : kFunctionNames) {
        if (!EqualNoCase(name, row.name)) continue;
        FunctionCode code = row.code;
        if (code == kSubtract && argumentCount == 1) code = kAddInverse;
        return NewFunctionByCode(code);
    }
    Tell("Function name is invalid. " + name);
    return nullptr;
}

CVirtualExpression* BuildNumber(double value, CBuildContext& context) {
    return context.Adopt(new CConstantArg(value, 0.0));
}

// Case does not count, so "PI" and "pi" give the same node. "j" is the imaginary unit, with real
// part 0 and imaginary part 1.
CVirtualExpression* BuildConstant(const std::string& name, CBuildContext& context) {
    const std::string lower = LowerText(name);
    double re = 0.0;
    double im = 0.0;
    if (lower == "pi") {
        re = 3.141592653589793;
    } else if (lower == "e") {
        re = 2.718281828459045;
    } else if (lower == "j") {
        im = 1.0;
    }
    return context.Adopt(new CConstantArg(re, im));
}

CVirtualExpression* BuildCall(const CFunctionToken& call, CBuildContext& context) {
    // A call may have no argument list at all; this empty array lets the code below treat it as a
    // list of length 0.
    static const TokenArray kNoArguments;
    const TokenArray* listed = call.GetArguments();
    const TokenArray& args = listed != nullptr ? *listed : kNoArguments;
    const int n = static_cast<int>(args.size());
    Ref<CFunction> function(CreateFunctionByName(call.GetFunctionName(), n));
    if (!function) {
        Tell("function isn't legal.");
        return nullptr;
    }
    const bool takesIndex = function->TakesIndexArgument();
    // A function that takes an index may be written with one argument fewer than it needs. If it
    // accepts only 2, a call with 1 passes here because 1 + 1 is accepted, and the index node can
    // fill the last place below.
    if (!function->AcceptsArgumentCount(n) &&
        !(takesIndex && function->AcceptsArgumentCount(n + 1))) {
        Tell("Invalid # of arguments");
        return nullptr;
    }
    // Owned here until the whole call is built, so a failing call frees
    // what its other arguments built.
    auto node = std::make_unique<CFunctionalExpression>();
    node->SetFunction(function.Get());
    bool ok = true;
    // Goes back through the context, so a nested call is built by the same rules. An empty place
    // gives null without a message of its own.
    auto buildArgument = [&](CVirtualToken* token) -> CVirtualExpression* {
        if (token == nullptr) return nullptr;
        if (token->IsTokenList()) {
            Tell("can't have expression list inside of expression list.");
            return nullptr;
        }
        return context.Build(*token);
    };
    // The second argument of a group delay is the context's frequency node, not something the call
    // lists. Only args[0] is read, and the count is set to 2 whatever n is.
    if (dynamic_cast<CGroupDelay*>(function.Get()) != nullptr) {
        CVirtualExpression* first = n > 0 ? buildArgument(args[0].Get()) : nullptr;
        node->SetArgument(0, first);
        ok = first != nullptr;
        CVirtualExpression* freq = context.FreqNode();
        node->SetArgument(1, freq);
        if (freq == nullptr) {
            Tell("Group Delay is only legal if 'freq' vector exists");
            ok = false;
        }
        node->SetArgCount(2);
    } else {
        // The loop goes on after a failed argument, so later ones can still show their messages.
        // Each built argument is handed to the node at once, which is why the check of ok can wait
        // until the end.
        for (int i = 0; i < n && i < CFunctionalExpression::kMaxArguments; ++i) {
            CVirtualExpression* built = buildArgument(args[static_cast<size_t>(i)].Get());
            node->SetArgument(i, built);
            ok = ok && built != nullptr;
        }
        node->SetArgCount(static_cast<int16_t>(n));
        // The index is added only when the function refuses n as written. With n = 1 it goes in
        // place 1 and the count becomes 2; a function that accepts 1 itself gets no index. A
        // context that hands out no index leaves the count at n.
        if (context.GivesIndexArgument() && !function->AcceptsArgumentCount(n) && takesIndex &&
            function->AcceptsArgumentCount(n + 1)) {
            CVirtualExpression* index = context.IndexNode();
            node->SetArgument(n, index);
            node->SetArgCount(static_cast<int16_t>(n + 1));
            if (index == nullptr) {
                Tell(function->GetName() +
                     " is only legal if simulation result index vector exists");
                ok = false;
            }
        }
    }
    if (!ok) return nullptr;
    return context.Adopt(node.release());
}

// ---- the evaluator context ----------------------------------------------------

namespace {

// Lives only for one build method and borrows the evaluator. It keeps the base answer for the
// index, so calls built here get no index argument.
class EvaluatorContext : public CBuildContext {
public:
    explicit EvaluatorContext(CExpressionEvaluator& evaluator) : m_evaluator(evaluator) {}
    CVirtualExpression* Build(CVirtualToken& token) override {
        return token.BuildForEvaluator(m_evaluator);
    }
    // GetNameNode is silent when it finds nothing, so the message is shown here.
    CVirtualExpression* NamedNode(const std::string& name) override {
        CVirtualExpression* node = m_evaluator.GetNameNode(name);
        if (node == nullptr) Tell("Couldn't find parameter " + name);
        return node;
    }
    CVirtualExpression* FreqNode() override { return m_evaluator.GetNameNode("freq"); }

private:
    CExpressionEvaluator& m_evaluator;
};

// Parameter values are read while the tree is built and stored as constants. A parameter changed
// later does not reach a tree already built; it has to be built again.
class MacroModelContext : public CBuildContext {
public:
    explicit MacroModelContext(const CMacroModelContext& behavior) : m_behavior(behavior) {}
    CVirtualExpression* Build(CVirtualToken& token) override {
        return token.BuildForMacroModel(m_behavior);
    }
    CVirtualExpression* NamedNode(const std::string& name) override {
        double value = 0.0;
        if (m_behavior.GetParamReal(name, value)) return new CConstantArg(value, 0.0);
        Tell("Couldn't find parameter " + name);
        return nullptr;
    }
    // Gives a single number, not a vector, and stays silent on failure because BuildCall shows the
    // message for a missing frequency.
    CVirtualExpression* FreqNode() override {
        double value = 0.0;
        if (m_behavior.GetParamReal("freq", value)) return new CConstantArg(value, 0.0);
        return nullptr;
    }

private:
    const CMacroModelContext& m_behavior;
};

}  // namespace

// Each use defines the build method of four token classes: CNumber, CConstant, CNamedArgument and
// CFunctionToken. Every call makes its own context, so a context must not carry state that nested
// calls are meant to share.
Z9_DEFINE_TOKEN_BUILDERS(BuildForEvaluator, CExpressionEvaluator&, EvaluatorContext)
Z9_DEFINE_TOKEN_BUILDERS(BuildForMacroModel, const CMacroModelContext&, MacroModelContext)

void CPrimitiveToken::ClassifyParamToken(const CPrimitiveToken* next,
                                         const CMacroModelContext& behavior) {
    ClassifyRules rules;
    rules.stepThreeWithoutNext = false;
    rules.lookupA = [&behavior](const std::string& n) {
        return behavior.FindParmDefn(n) != nullptr;
    };
    // The behavior's parameter definitions are the only known names here, so one lookup serves
    // both rules. It captures the behavior by reference, which holds because the rules are local
    // to this call.
    rules.knownNames = {rules.lookupA};
    m_kind = ClassifyText(m_text, next, rules);
}
