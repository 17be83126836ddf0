#pragma once
// Calculator expression text as tokens: the raw tokens a tokenizer cuts,
// the typed tokens they are classified into, the shared tables and lexical
// tests, and the parser that turns typed tokens into one token tree. Three
// contexts (a simulation result, a parameterized macro-model, an
// expression evaluator) share all of it and differ only in how a name is
// looked up and built.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Archive.h"
#include "results/RefCounted.h"

class CVirtualExpression;
class CSimulationResult;
class CExpressionEvaluator;
class CMacroModelContext;

enum TokenKind : int32_t {
    kTokFunctionName = 0,
    kTokLeftParen = 1,
    kTokRightParen = 2,
    kTokNumber = 3,
    kTokOperator = 4,
    kTokArgument = 5,
    kTokNamedArgument = 6,
    kTokExpression = 7,
    kTokList = 8,
    kTokComma = 9,
    kTokSourceType = 10,
    kTokConstant = 12,
    kTokUnclassified = 13,
    kTokFunctionCall = 14,
};

// ---- shared tables and lexical tests ---------------------------------------
bool IsOperatorChar(char c);
bool IsOperatorName(std::string_view text);
bool IsFunctionName(std::string_view text);
bool IsConstantName(std::string_view text);
bool ContainsUnitWord(std::string_view text);
const std::vector<std::string>& FunctionNameList();
const std::vector<std::string>& OperatorTexts();

class CVirtualToken;

// A token as a tokenizer cuts it, before it is classified.
class CPrimitiveToken : public Persistent {
    Z9_DECLARE_SERIAL(CPrimitiveToken)

public:
    CPrimitiveToken() = default;
    explicit CPrimitiveToken(std::string text) : m_text(std::move(text)) {}

    void ClassifyResultToken(const CPrimitiveToken* next, CSimulationResult& result);
    void ClassifyParamToken(const CPrimitiveToken* next, const CMacroModelContext& behavior);
    void ClassifyEvaluatorToken(const CPrimitiveToken* next, CExpressionEvaluator& evaluator);
    // A new typed token for the kind, count 0.
    CVirtualToken* Classify() const;

    void Serialize(Archive& ar) override;

    std::string m_text;
    int32_t m_kind = kTokUnclassified;
};

class CVirtualToken : public Persistent, public CRefCounted<int32_t> {
    Z9_DECLARE_SERIAL(CVirtualToken)

public:
    CVirtualToken() = default;
    CVirtualToken(std::string text, int32_t kind) : m_text(std::move(text)), m_kind(kind) {}
    CVirtualToken(const CVirtualToken&) = delete;
    CVirtualToken& operator=(const CVirtualToken&) = delete;

    void Serialize(Archive& ar) override;
    virtual std::string GetIndexedText(int run) const { return GetText(); }
    virtual std::string GetText() const { return m_text; }
    virtual bool IsFunctionNameToken() const { return false; }
    virtual bool IsOperand() const { return false; }
    virtual bool IsTokenList() const { return false; }
    bool IsNotFunctionNameToken() const { return !IsFunctionNameToken(); }
    // Each answers a new calculator node (count 0) or null.
    virtual CVirtualExpression* BuildForMacroModel(const CMacroModelContext&) { return nullptr; }
    virtual CVirtualExpression* BuildForResult(CSimulationResult&) { return nullptr; }
    virtual CVirtualExpression* BuildForEvaluator(CExpressionEvaluator&) { return nullptr; }

    int32_t GetKind() const { return m_kind; }
    const std::string& GetRawText() const { return m_text; }

protected:
    std::string m_text;
    int32_t m_kind = kTokUnclassified;
};

using TokenRef = Ref<CVirtualToken>;
using TokenArray = std::vector<TokenRef>;

class CFunctionName : public CVirtualToken {
    Z9_DECLARE_SERIAL(CFunctionName)

public:
    CFunctionName() = default;
    explicit CFunctionName(std::string name) : CVirtualToken(std::move(name), kTokFunctionName) {}
    bool IsFunctionNameToken() const override { return true; }
};

enum OperatorCode : int32_t {
    kOpAdd = 0,
    kOpMultiply = 1,
    kOpDivide = 2,
    kOpPower = 3,
    kOpSubtract = 4,
    kOpNone = 6,
};

class COperator : public CVirtualToken {
    Z9_DECLARE_SERIAL(COperator)

public:
    COperator() = default;
    // Precedence and code of the text; unknown texts keep the defaults.
    explicit COperator(std::string text);
    void Serialize(Archive& ar) override;
    int16_t GetPrecedence() const { return m_precedence; }
    int32_t GetCode() const { return m_code; }
    // The name of the call the parser makes of the operation.
    std::string FunctionName() const;

private:
    int16_t m_precedence = -1;
    int32_t m_code = kOpNone;
};

class CSourceTypeToken : public CVirtualToken {
    Z9_DECLARE_SERIAL(CSourceTypeToken)

public:
    CSourceTypeToken() = default;
    explicit CSourceTypeToken(std::string text);
    void Serialize(Archive& ar) override;
    int16_t GetSourceType() const { return m_sourceType; }

private:
    int16_t m_sourceType = 0;
};

// An argument list: each element holds one count. Reports the plain
// token's class record.
class CTokenList : public CVirtualToken {
public:
    CTokenList() : CVirtualToken({}, kTokList) {}
    void Add(CVirtualToken* token) { m_tokens.emplace_back(token); }
    const TokenArray& GetTokens() const { return m_tokens; }
    std::string GetIndexedText(int run) const override;
    std::string GetText() const override;
    bool IsTokenList() const override { return true; }
    void Serialize(Archive& ar) override;

private:
    TokenArray m_tokens;
};

class CArgument : public CVirtualToken {
    Z9_DECLARE_SERIAL(CArgument)

public:
    CArgument() : CVirtualToken({}, kTokArgument) {}
    CArgument(std::string text, int32_t kind) : CVirtualToken(std::move(text), kind) {}
    bool IsOperand() const override { return true; }
};

class CNumber : public CArgument {
    Z9_DECLARE_SERIAL(CNumber)

public:
    CNumber() : CArgument({}, kTokNumber) {}
    // The value is the text as a circuit value reads it.
    explicit CNumber(std::string text);
    void Serialize(Archive& ar) override;
    double GetValue() const { return m_value; }
    CVirtualExpression* BuildForMacroModel(const CMacroModelContext&) override;
    CVirtualExpression* BuildForResult(CSimulationResult&) override;
    CVirtualExpression* BuildForEvaluator(CExpressionEvaluator&) override;

private:
    double m_value = 0.0;
};

class CConstant : public CArgument {
    Z9_DECLARE_SERIAL(CConstant)

public:
    CConstant() : CArgument({}, kTokConstant) {}
    explicit CConstant(std::string name) : CArgument(name, kTokConstant), m_name(name) {}
    void Serialize(Archive& ar) override;
    const std::string& GetName() const { return m_name; }
    CVirtualExpression* BuildForMacroModel(const CMacroModelContext&) override;
    CVirtualExpression* BuildForResult(CSimulationResult&) override;
    CVirtualExpression* BuildForEvaluator(CExpressionEvaluator&) override;

private:
    std::string m_name;
};

// A name the context knows. Reports the argument's class record.
class CNamedArgument : public CArgument {
public:
    explicit CNamedArgument(std::string name) : CArgument(std::move(name), kTokNamedArgument) {}
    std::string GetIndexedText(int run) const override;
    CVirtualExpression* BuildForMacroModel(const CMacroModelContext&) override;
    CVirtualExpression* BuildForResult(CSimulationResult&) override;
    CVirtualExpression* BuildForEvaluator(CExpressionEvaluator&) override;
};

class CExpressionToken : public CArgument {
    Z9_DECLARE_SERIAL(CExpressionToken)

public:
    CExpressionToken() : CArgument({}, kTokExpression) {}
    std::string GetText() const override;
    void Serialize(Archive& ar) override;
    TokenArray& GetTokens() { return m_tokens; }

private:
    TokenArray m_tokens;
};

class CFunctionToken : public CVirtualToken {
    Z9_DECLARE_SERIAL(CFunctionToken)

public:
    CFunctionToken() : CVirtualToken({}, kTokFunctionCall) {}
    CFunctionToken(CVirtualToken* name, CVirtualToken* arguments);
    static CFunctionToken* CFunctionTokenBinary(CVirtualToken* left, const COperator& op,
                                                CVirtualToken* right);
    static CFunctionToken* CFunctionTokenUnary(const COperator& op, CVirtualToken* operand);

    std::string GetIndexedText(int run) const override;
    std::string GetText() const override;
    bool IsOperand() const override { return true; }
    void Serialize(Archive& ar) override;
    CVirtualExpression* BuildForMacroModel(const CMacroModelContext&) override;
    CVirtualExpression* BuildForResult(CSimulationResult&) override;
    CVirtualExpression* BuildForEvaluator(CExpressionEvaluator&) override;

    std::string GetFunctionName() const { return m_name ? m_name->GetText() : std::string(); }
    const TokenArray* GetArguments() const;

private:
    std::string JoinArguments(int run, bool indexed) const;

    TokenRef m_name;
    TokenRef m_arguments;
};

// ---- parsing -------------------------------------------------------------
// How the parser reports and what a group may end with: the result and
// macro-model contexts use the defaults; the evaluator shows every operator
// message with the expression text and accepts a lone constant.
struct ParseStyle {
    bool evaluator = false;
    std::string expressionText;
    // Whose value is read; leads the message of a token that cannot be read.
    std::string subject;
    // Counts the messages the parse shows, when given.
    int* told = nullptr;
};

// False when a source-type token is among them.
bool CheckSourceTypes(const TokenArray& typedTokens);
// The tree of the tokens, or null. The operator-messages flag, when false,
// silences only the operator messages of the outermost group.
TokenRef ParseTokens(const TokenArray& typedTokens, bool operatorMessages,
                     const ParseStyle& style = {});

// ---- what the contexts share to tokenize and classify -------------------------
using RawTokenArray = std::vector<std::unique_ptr<CPrimitiveToken>>;

// How a context looks names up while classifying.
struct ClassifyRules {
    // Lookup A: may the name (as written, or lowercased) stand for a
    // quantity of the context.
    std::function<bool(const std::string&)> lookupA;
    // The names tried after the operators and before the functions.
    std::vector<std::function<bool(const std::string&)>> knownNames;
    // Whether a lone "v" or "i" ending the text is still looked up first.
    bool stepThreeWithoutNext = true;
};
int32_t ClassifyText(const std::string& raw, const CPrimitiveToken* next,
                     const ClassifyRules& rules);

// How a context cuts a text into raw tokens.
struct GatherRules {
    // The longest name of the context at the position: its length (0 for
    // none) and the token text it gives.
    std::function<size_t(const std::string& text, size_t at, std::string& tokenText)> matchName;
    // A sign after "e" stays in the word (an exponent).
    bool exponentKeepsSign = false;
    // A last word holding a unit word is dropped.
    bool dropUnitWordAtEnd = false;
};
void GatherRawTokens(const std::string& text, const GatherRules& rules, RawTokenArray& out);
// The longest of the names (ignoring case) that the text holds at `at`;
// the first of equally long ones wins. 0 when none does.
size_t LongestMatch(const std::string& text, size_t at, const std::vector<std::string>& names,
                    std::string& matched);
// Classifies each raw token with the one after it and appends the typed
// tokens (one count each).
void ConvertRawTokens(
    RawTokenArray& raw, TokenArray& typed,
    const std::function<void(CPrimitiveToken&, const CPrimitiveToken*)>& classify);

// A lowercased copy.
std::string LowerText(std::string_view text);
