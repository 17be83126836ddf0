/*
 * Evaluates expression text over a parameter table or over lists of signals. The text is trimmed,
 * cut into raw tokens, classified, parsed into a token tree and built into calculator nodes, which
 * are then evaluated and turned back into text. Known names steer the cutting and classifying, and
 * are looked up again when nodes are built, with signals coming before parameters. Installed
 * factories can replace the evaluators made for a document or a table.
 */
#include "results/ExpressionEvaluator.h"

#include "behaviors/ParmDefn.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "results/Signal.h"
#include "results/VirtualExpression.h"

namespace {

// These hold for the whole program; null means that the built-in evaluator is made.
CExpressionEvaluator::Factory g_factory = nullptr;
CExpressionEvaluator::TableFactory g_tableFactory = nullptr;

bool EqualNoCaseExpressionEvaluator(const std::string& a, const std::string& b) {
    return ToLower(a) == ToLower(b);
}

}  // namespace

CExpressionEvaluator::CExpressionEvaluator(const std::vector<CParmDefn*>& definitions,
                                           const std::vector<CValue*>& values)
    : m_definitions(definitions), m_values(values) {}

// The order of the two lists settles name clashes: FindSignal stops at the first match, so a
// signal of the first list hides one of the same name in the second. Only the pointers are copied.
std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::CExpressionEvaluatorWithSignals(
    const std::vector<TSignal*>* first, const std::vector<TSignal*>* second) {
    auto evaluator = std::make_unique<CExpressionEvaluator>();
    evaluator->m_signals = std::make_unique<std::vector<TSignal*>>();
    if (first != nullptr)
        evaluator->m_signals->insert(evaluator->m_signals->end(), first->begin(), first->end());
    if (second != nullptr)
        evaluator->m_signals->insert(evaluator->m_signals->end(), second->begin(), second->end());
    return evaluator;
}

CExpressionEvaluator::~CExpressionEvaluator() = default;

CParmDefn* CExpressionEvaluator::FindParmDefn(const std::string& name) const {
    for (CParmDefn* d : m_definitions)
        if (d != nullptr && EqualNoCaseExpressionEvaluator(d->m_name, name)) return d;
    return nullptr;
}

TSignal* CExpressionEvaluator::FindSignal(const std::string& name) const {
    if (!m_signals) return nullptr;
    for (TSignal* s : *m_signals)
        if (s != nullptr && EqualNoCaseExpressionEvaluator(s->GetName(), name)) return s;
    return nullptr;
}

// The position counts only definitions that are not null, so the values must be packed the same
// way. With definitions {A, null, B}, B reads m_values[1], not m_values[2]. A definition beyond
// the end of the values gives null.
CValue* CExpressionEvaluator::FindValue(const std::string& name) const {
    size_t position = 0;
    for (CParmDefn* d : m_definitions) {
        if (d == nullptr) continue;
        if (EqualNoCaseExpressionEvaluator(d->m_name, name))
            return position < m_values.size() ? m_values[position] : nullptr;
        ++position;
    }
    return nullptr;
}

// A signal hides a parameter of the same name, even when it has neither expression nor data and
// the answer is null. The node may be the signal's own expression or a new one, so a caller must
// hold it by reference count and not delete it. A parameter's value is fixed in the node when it
// is built.
CVirtualExpression* CExpressionEvaluator::GetNameNode(const std::string& name) const {
    if (TSignal* signal = FindSignal(name)) {
        if (CVirtualExpression* expression = signal->GetExpression()) return expression;
        if (CVirtualData* data = signal->GetData()) {
            auto* leaf = new CSimulationVector(1);
            leaf->SetData(data);
            return leaf;
        }
        return nullptr;
    }
    if (CValue* value = FindValue(name)) return new CConstantArg(value->GetReal(), 0.0);
    return nullptr;
}

void CExpressionEvaluator::TokenizeExpression(std::string& text, RawTokenArray& rawTokens) const {
    text = ToLower(text);
    GatherRules rules;
    rules.exponentKeepsSign = true;
    rules.dropUnitWordAtEnd = true;
    // Signals without expression and data are left out, as GetNameNode could make no node for
    // them. The names are gathered again at each call, so a signal that has since received data is
    // found.
    rules.matchName = [this](const std::string& t, size_t at, std::string& tokenText) {
        std::vector<std::string> names;
        if (m_signals) {
            for (TSignal* s : *m_signals)
                if (s != nullptr && (s->GetExpression() != nullptr || s->GetData() != nullptr))
                    names.push_back(s->GetName());
        }
        for (CParmDefn* d : m_definitions)
            if (d != nullptr) names.push_back(d->m_name);
        return LongestMatch(t, at, names, tokenText);
    };
    GatherRawTokens(text, rules, rawTokens);
}

// Only parameters answer lookupA, while the known names cover signals first and then parameters.
void CExpressionEvaluator::ClassifyToken(CPrimitiveToken& token,
                                         const CPrimitiveToken* next) const {
    ClassifyRules rules;
    rules.stepThreeWithoutNext = false;
    rules.lookupA = [this](const std::string& n) { return FindParmDefn(n) != nullptr; };
    rules.knownNames = {[this](const std::string& n) { return FindSignal(n) != nullptr; },
                        [this](const std::string& n) { return FindParmDefn(n) != nullptr; }};
    token.m_kind = ClassifyText(token.m_text, next, rules);
}

void CPrimitiveToken::ClassifyEvaluatorToken(const CPrimitiveToken* next,
                                             CExpressionEvaluator& evaluator) {
    evaluator.ClassifyToken(*this, next);
}

// The caller's text is changed: trimmed here and lowercased by TokenizeExpression. Messages that
// quote expressionText therefore show the lowercase form. The token tree is dropped on return and
// only the nodes go to the caller.
CVirtualExpression* CExpressionEvaluator::BuildExpression(std::string& text) {
    text = Trim(text);
    RawTokenArray raw;
    TokenizeExpression(text, raw);
    TokenArray typed;
    ConvertRawTokens(raw, typed, [this](CPrimitiveToken& t, const CPrimitiveToken* next) {
        t.ClassifyEvaluatorToken(next, *this);
    });
    raw.clear();
    ParseStyle style;
    style.evaluator = true;
    style.expressionText = text;
    style.subject = m_subject;
    // The parser counts its messages into m_told, which EvaluateToText compares before and after.
    style.told = &m_told;
    TokenRef tree = ParseTokens(typed, true, style);
    typed.clear();
    if (!tree) return nullptr;
    return tree->BuildForEvaluator(*this);
}

namespace {
int g_reportedFailures = 0;
}  // namespace

int CExpressionEvaluator::ReportedFailures() { return g_reportedFailures; }

// A parameter with a value text is answered without parsing, so its spelling is kept. One whose
// text is empty goes on as an expression, where its name stands for its real value.
std::string CExpressionEvaluator::EvaluateToText(const std::string& text) {
    if (CValue* value = FindValue(text); value != nullptr && !value->GetText().empty())
        return value->GetText();
    // m_told grows over the life of the evaluator, so only the difference shows whether this text
    // caused a message.
    const int told = m_told;
    std::string working = text;
    Ref<CVirtualExpression> node(BuildExpression(working));
    std::string answer;
    if (node) {
        // The text is copied out before ReleaseResults, as value must not be used after that.
        if (CVirtualData* value = node->EvaluateFresh()) answer = value->GetText();
        node->ReleaseResults();
    }
    // Both conditions are needed: an empty answer without a counted message is not a reported
    // failure, nor is a message followed by an answer.
    if (answer.empty() && m_told != told) ++g_reportedFailures;
    return answer;
}

// ---- factories ---------------------------------------------------------------

CExpressionEvaluator::Factory CExpressionEvaluator::InstallFactory(Factory factory) {
    Factory old = g_factory;
    g_factory = factory;
    return old;
}

// An installed factory is asked even when there is no document. Without one, a missing document or
// engine interface gives null, which the caller must check.
std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::ForDocument(const CCktDoc* doc) {
    if (g_factory != nullptr) return g_factory(doc);
    CSimIF* simIF = doc != nullptr ? doc->GetSimIF() : nullptr;
    if (simIF == nullptr) return nullptr;
    return std::make_unique<CExpressionEvaluator>(simIF->GetParamDefs(), simIF->GetParamValues());
}

CExpressionEvaluator::TableFactory CExpressionEvaluator::InstallTableFactory(TableFactory factory) {
    TableFactory old = g_tableFactory;
    g_tableFactory = factory;
    return old;
}

std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::ForParameterTable(
    const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values) {
    if (g_tableFactory != nullptr) return g_tableFactory(definitions, values);
    return std::make_unique<CExpressionEvaluator>(definitions, values);
}
