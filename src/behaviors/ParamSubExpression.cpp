// Brace expressions of parameterized subcircuits: a tokenizer that knows
// the subcircuit's parameter names, the calculator's token classes and
// parser, and a tree that asks the behavior for its parameters' values.
#include <string>
#include <vector>

#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "model/TextUtil.h"
#include "results/RefCounted.h"
#include "results/Tokens.h"
#include "results/VirtualData.h"
#include "results/VirtualExpression.h"

namespace {

// The longest of the parameter names, function names and operator words
// that the text holds at `at`; among equally long ones the first in that
// order. Word boundaries play no part.
size_t MatchParamWord(const std::vector<std::string>& parameterNames, const std::string& text,
                      size_t at, std::string& tokenText) {
    size_t best = 0;
    auto consider = [&](const std::vector<std::string>& names, bool keepDefinitionSpelling) {
        for (const std::string& name : names) {
            if (name.empty() || name.size() <= best || at + name.size() > text.size()) continue;
            if (!EqualsNoCase(std::string_view(text).substr(at, name.size()), name)) continue;
            best = name.size();
            tokenText = keepDefinitionSpelling ? name : LowerText(name);
        }
    };
    consider(parameterNames, true);
    consider(FunctionNameList(), false);
    consider(OperatorTexts(), true);
    return best;
}

}  // namespace

void CParamSubBehavior::TokenizeExpression(const std::string& text, RawTokenArray& raw) const {
    std::vector<std::string> parameterNames;
    if (GetModelType() != nullptr)
        for (const auto& defn : GetModelType()->Defns())
            if (defn) parameterNames.push_back(defn->m_name);
    GatherRules rules;
    rules.matchName = [&parameterNames](const std::string& t, size_t at, std::string& tokenText) {
        return MatchParamWord(parameterNames, t, at, tokenText);
    };
    GatherRawTokens(text, rules, raw);
}

std::string CParamSubBehavior::EvaluateToText(const std::string& expression) const {
    const std::string text = LowerText(Trim(expression));
    RawTokenArray raw;
    TokenizeExpression(text, raw);
    TokenArray typed;
    ConvertRawTokens(raw, typed, [this](CPrimitiveToken& token, const CPrimitiveToken* next) {
        token.ClassifyParamToken(next, *this);
    });
    raw.clear();
    if (typed.empty() || !CheckSourceTypes(typed)) return {};
    TokenRef tree = ParseTokens(typed, true);
    typed.clear();
    if (!tree) return {};
    Ref<CVirtualExpression> node(tree->BuildForMacroModel(*this));
    if (!node) return {};
    std::string answer;
    if (CVirtualData* value = node->EvaluateFresh()) answer = value->GetText();
    node->ReleaseResults();
    return answer;
}
