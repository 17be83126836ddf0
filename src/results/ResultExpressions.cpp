// Expressions over the vectors of a simulation result: the tokenizer with
// its output-variable shorthands, the classifier, and the building of
// calculator trees whose leaves read the result's signals.
#include "model/TextUtil.h"
#include "platform/Ui.h"
#include "results/ExpressionBuild.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

// Rewrites a one-word call on a net or branch as a function around a plain v() or i() call. The
// inner letter is the prefix's own first letter, so it needs no field here.
struct Shorthand {
    const char* prefix;
    const char* function;
};

// Tried in this order at every position.
constexpr Shorthand kShorthands[] = {
    {"vdb", "db"}, {"vr", "re"}, {"vi", "imag"}, {"vm", "mag"}, {"vp", "ph"}, {"vp_deg", "ph_deg"},
    {"idb", "db"}, {"ir", "re"}, {"ii", "imag"}, {"im", "mag"}, {"ip", "ph"}, {"ip_deg", "ph_deg"},
};

// The comparison is case-sensitive, so the text must be lower-cased first, as TokenizeExpression
// does. "vdb(out)" becomes "db(v(out))". Text that no entry fits is copied one character at a
// time.
std::string ExpandShorthands(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const Shorthand& s : kShorthands) {
            const std::string prefix = s.prefix;
            if (text.compare(i, prefix.size(), prefix) != 0) continue;
            const size_t open = i + prefix.size();
            // The parenthesis must follow the prefix directly. This keeps "vp" from taking the
            // start of "vp_deg(", although "vp" is tried earlier.
            if (open >= text.size() || text[open] != '(') continue;
            // The first closing parenthesis ends the argument, without counting nested ones. The
            // outcome still balances: "vr(a(1))" takes "a(1" as argument, and the parenthesis left
            // over closes "re(v(a(1)))".
            const size_t close = text.find(')', open + 1);
            // With no closing parenthesis the rest of the text is the argument and both closings
            // are supplied: "vm(out" becomes "mag(v(out))".
            const size_t end = close == std::string::npos ? text.size() : close;
            out += std::string(s.function) + "(" + prefix[0] + "(" +
                   text.substr(open + 1, end - open - 1) + "))";
            i = close == std::string::npos ? text.size() : close + 1;
            replaced = true;
            break;
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

void TellResultExpressions(const std::string& text) {
    ShowMessage(text, MsgButtons::Ok, MsgIcon::Warning);
}

bool IsPrimitiveSignal(const TSignal* s) { return s != nullptr && s->IsPrimitive(); }

// Gives the tree builder its leaves from one result: named signals, the frequency and the index
// vector. It keeps a reference, so it must not outlive the result.
class ResultContext : public CBuildContext {
public:
    explicit ResultContext(CSimulationResult& result) : m_result(result) {}
    CVirtualExpression* Build(CVirtualToken& token) override {
        return token.BuildForResult(m_result);
    }
    CVirtualExpression* NamedNode(const std::string& name) override {
        const std::string low = ToLower(name);
        if (CVirtualExpression* node = m_result.GetSignalExpression(low)) return Adopt(node);
        // A signal without values or expression yet: nothing to read, and
        // nothing the user typed wrong.
        if (m_result.FindSignal(name) != nullptr) return nullptr;
        TellResultExpressions("Couldn't find signal " + low);
        return nullptr;
    }
    CVirtualExpression* FreqNode() override { return m_result.GetSignalExpression("freq"); }
    bool GivesIndexArgument() const override { return true; }
    // Null when the result has no index vector, and also when that vector has no expression.
    CVirtualExpression* IndexNode() override {
        TSignal* index = m_result.GetIndexVector();
        return index != nullptr ? index->GetExpression() : nullptr;
    }
    // Binds a node to this result. Null passes through, so the outcome of a lookup can be handed
    // in unchecked.
    CVirtualExpression* Adopt(CVirtualExpression* node) override {
        if (node != nullptr) node->SetResult(&m_result);
        return node;
    }

private:
    CSimulationResult& m_result;
};

}  // namespace

void CSimulationResult::TokenizeExpression(std::string& text, RawTokenArray& rawTokens) const {
    // The caller's string is replaced by its lower-cased, expanded form; the positions given to
    // the name matcher refer to that form.
    text = ExpandShorthands(ToLower(text));
    GatherRules rules;
    rules.matchName = [this](const std::string& t, size_t at, std::string& tokenText) {
        size_t best = 0;
        for (TSignal* s : m_signals) {
            if (s == nullptr) continue;
            const std::string name = ToLower(s->GetName());
            // Keeps the longest name that fits, whatever the order of the signals: with "out" and
            // "out2" in the list, "out2+1" matches 4 characters, not 3. Of two equal names the
            // earlier one stays.
            if (name.empty() || name.size() <= best || at + name.size() > t.size()) continue;
            if (t.compare(at, name.size(), name) != 0) continue;
            // A bracket after the name means the text asks for an indexed name, which must match a
            // signal carrying the bracket in its own name.
            if (at + name.size() < t.size() && t[at + name.size()] == '[') continue;
            // The whole text is the signal only when the signal has something
            // to read: a run's member of a plot is made before the
            // expression it is compiled from, and would read itself.
            if (name == t &&
                (!s->IsPrimitive() || (s->GetExpression() == nullptr && s->GetData() == nullptr)))
                continue;
            best = name.size();
            // The token gets the signal's own spelling, capitals included, although the match was
            // made in lower case.
            tokenText = s->GetName();
        }
        return best;
    };
    GatherRawTokens(text, rules, rawTokens);
}

void CSimulationResult::ClassifyToken(CPrimitiveToken& token, const CPrimitiveToken* next) {
    ClassifyRules rules;
    // A name counts as known just when it finds a primitive signal; a derived signal of that name
    // does not qualify.
    rules.lookupA = [this](const std::string& n) { return IsPrimitiveSignal(FindSignal(n)); };
    rules.knownNames = {rules.lookupA};
    token.m_kind = ClassifyText(token.m_text, next, rules);
}

void CPrimitiveToken::ClassifyResultToken(const CPrimitiveToken* next, CSimulationResult& result) {
    result.ClassifyToken(*this, next);
}

void CSimulationResult::ConvertTokens(RawTokenArray& rawTokens, TokenArray& typedTokens) {
    ConvertRawTokens(rawTokens, typedTokens, [this](CPrimitiveToken& t, const CPrimitiveToken* n) {
        t.ClassifyResultToken(n, *this);
    });
}

// Stops at the token tree without building nodes, and gives an empty reference when the text
// yields no tokens. Like compiling, it rewrites `text`.
TokenRef CSimulationResult::ParseExpression(std::string& text) {
    RawTokenArray raw;
    TokenizeExpression(text, raw);
    if (raw.empty()) return {};
    TokenArray typed;
    ConvertTokens(raw, typed);
    raw.clear();
    if (typed.empty()) return {};
    return ParseTokens(typed, true);
}

// Runs the whole path from text to calculator tree. No count is taken on the returned node here;
// the caller must hold it, as TSignal::Evaluate does. That caller passes its stored expression
// text, which therefore comes back lower-cased and expanded.
CVirtualExpression* CSimulationResult::CompileExpression(std::string& text, bool operatorMessages) {
    RawTokenArray raw;
    TokenizeExpression(text, raw);
    TokenArray typed;
    ConvertTokens(raw, typed);
    raw.clear();
    TokenRef tree = ParseTokens(typed, operatorMessages);
    typed.clear();
    if (!tree) return nullptr;
    CVirtualExpression* node = tree->BuildForResult(*this);
    // The root is bound to the result here; leaves found by name were bound in Adopt.
    if (node != nullptr) node->SetResult(this);
    return node;
}

Z9_DEFINE_TOKEN_BUILDERS(BuildForResult, CSimulationResult&, ResultContext)
