/*
 * Turns expression text into a tree of reference-counted tokens and reads and writes those tokens
 * through an archive. GatherRawTokens cuts the text, ConvertRawTokens has each piece given a kind
 * by a callback (ClassifyText holds the shared rules) and turns it into a typed token, and
 * ParseTokens folds the typed tokens into one root. The steps must run in that order, because the
 * parser goes by kinds and never by raw text. Parsing recurses on parentheses and commas; within a
 * group, function names take their arguments first, then operators are folded from the highest
 * precedence to the lowest. A null root means the expression was not accepted.
 */
#include "results/Tokens.h"

#include <cctype>
#include <cstring>
#include <functional>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Ui.h"
#include "results/RecordGuard.h"

Z9_IMPLEMENT_SERIAL(CPrimitiveToken, Persistent, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CVirtualToken, Persistent, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CFunctionName, CVirtualToken, 0x80000000u)
Z9_IMPLEMENT_SERIAL(COperator, CVirtualToken, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CSourceTypeToken, CVirtualToken, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CArgument, CVirtualToken, 0x80000000u)
// Older files name the plain token as the base of numbers and constants.
Z9_IMPLEMENT_SERIAL(CNumber, CVirtualToken, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CConstant, CVirtualToken, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CExpressionToken, CArgument, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CFunctionToken, CVirtualToken, 0x80000000u)

namespace {

// The length test comes first so that b[i] stays in range. The casts to unsigned char are needed
// because std::tolower is undefined for negative char values.
bool EqualNoCaseTokens(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A higher precedence binds tighter: the parser runs Reduce for levels 2, 1 and 0 in turn. A new
// operator with a precedence outside that range would never be folded unless those loops change
// too.
struct OperatorRow {
    const char* text;
    int16_t precedence;
    int32_t code;
};

// Two spellings of one operation share precedence and code, so "^" and "**" both become a POWER
// call.
constexpr OperatorRow kOperators[] = {
    {"+", 0, kOpAdd},    {"-", 0, kOpSubtract}, {"*", 1, kOpMultiply},
    {"/", 1, kOpDivide}, {"^", 2, kOpPower},    {"**", 2, kOpPower},
};

const char* const kMsgUnbalanced = "unbalanced parentheses... can't parse expression";
const char* const kMsgRightParen = "Unbalanced right parentheses.";
const char* const kMsgSyntax = "Illegal expression syntax";
const char* const kMsgIllegalUse = "Illegal use of operator. <operator expression>  Check syntax.";
// Parser::Fail recognizes this message by its pointer, not by its characters, so callers have to
// pass this very constant.
const char* const kMsgOperatorProblem = "Illegal expression... problem involves an operator.";

// Every token record starts with its text and its kind as a 16-bit word.
void SerializeTextAndKind(Archive& ar, std::string& text, int32_t& kind) {
    if (ar.IsStoring()) {
        ar << text;
        // The kinds run up to 14, so the narrowing to 16 bits loses nothing.
        ar.WriteShort(static_cast<int16_t>(kind));
    } else {
        ar >> text;
        kind = ar.ReadShort();
    }
}

void TellTokens(const std::string& text) { ShowMessage(text, MsgButtons::Ok, MsgIcon::Warning); }

void WriteTokens(Archive& ar, const TokenArray& tokens) {
    ar.WriteCount(static_cast<uint32_t>(tokens.size()));
    for (const TokenRef& t : tokens) ar.WriteObject(t.Get());
}

void ReadTokens(Archive& ar, TokenArray& tokens, const CVirtualToken& holder) {
    // The guard is a named local so that it lives until the last element is read; an unnamed
    // temporary would end on this line.
    const RecordBeingRead reading(&holder);
    tokens.clear();
    const uint32_t n = ar.ReadCount();
    for (uint32_t i = 0; i < n; ++i) tokens.emplace_back(ReadCountedLink<CVirtualToken>(ar));
}

}  // namespace

std::string LowerText(std::string_view text) { return ToLower(text); }

// ---- tables ------------------------------------------------------------------

const std::vector<std::string>& FunctionNameList() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. LongestMatch looks at the whole list, so "atan" standing before "atan2" does not hide
    // the longer name.
    static const std::vector<std::string> names = {
        "addInv",      "addinverse", "atan",   "atan2",     "cos",         "cosine",   "db",
        "dy/dx",       "deriv",      "divide", "imaginary", "imag",        "mag",      "multInv",
        "multInverse", "ph",         "phase",  "ph_deg",    "product",     "multiply", "times",
        "re",          "real",       "sin",    "sine",      "sqrt",        "subtract", "minus",
        "diff",        "difference", "sum",    "tan",       "tangent",     "phdeg",    "pow",
        "exp",         "log10",      "ln",     "log",       "group_delay", "gd",       "integral",
        "rms",         "abs"};
    return names;
}

const std::vector<std::string>& OperatorTexts() {
    static const std::vector<std::string> texts = {"+", "*", "/", "^", "-", "**"};
    return texts;
}

// The '\0' test is needed because strchr also finds the terminating zero of its string. The set is
// wider than OperatorTexts: blanks, commas and parentheses end a word too.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr(" \n\r\t,()+-*/^", c) != nullptr; }

bool IsOperatorName(std::string_view text) {
    for (const std::string& op : OperatorTexts())
        if (op == text) return true;
    return false;
}

bool IsFunctionName(std::string_view text) {
    for (const std::string& name : FunctionNameList())
        if (EqualNoCaseTokens(name, text)) return true;
    return false;
}

bool IsConstantName(std::string_view text) {
    return EqualNoCaseTokens(text, "e") || EqualNoCaseTokens(text, "pi") ||
           EqualNoCaseTokens(text, "j");
}

// Looks for the words anywhere inside the text, ignoring case, so "5mV" counts because its
// lowercase form holds a "v".
bool ContainsUnitWord(std::string_view text) {
    const std::string lower = ToLower(text);
    for (const char* word : {"ohm", "v", "hen", "amp", "far"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// ---- raw tokens ----------------------------------------------------------------

void CPrimitiveToken::Serialize(Archive& ar) { SerializeTextAndKind(ar, m_text, m_kind); }

int32_t ClassifyText(const std::string& raw, const CPrimitiveToken* next,
                     const ClassifyRules& rules) {
    // The order of the tests decides when a text fits several kinds. Numbers and punctuation come
    // first; then names of the context win over function names, and those over constants, so a
    // context that knows a quantity called "e" hides the constant.
    const std::string text = Trim(raw);
    if (IsRezerNumber(text)) return kTokNumber;
    if (text == "(") return kTokLeftParen;
    if (text == ")") return kTokRightParen;
    if (text == ",") return kTokComma;
    // Only the lowercase letters count here. "V" takes the general branch and can still be found
    // by the lowercased lookup at the end.
    const bool sourceLetter = text == "v" || text == "i";
    if (sourceLetter && (next != nullptr || rules.stepThreeWithoutNext)) {
        // "v" before "(" is a source type, while "v" before "+" is looked up as a name. If that
        // lookup fails, the operator, function and constant tests are skipped and only the final
        // lookup remains.
        if (next != nullptr && next->m_text == "(") return kTokSourceType;
        if (rules.lookupA(text)) return kTokNamedArgument;
    } else {
        if (IsOperatorName(text)) return kTokOperator;
        for (const auto& known : rules.knownNames)
            if (known(text)) return kTokNamedArgument;
        if (IsFunctionName(text)) return kTokFunctionName;
        if (IsConstantName(text)) return kTokConstant;
    }
    // The earlier lookups used the spelling as written; this last one gives a name in other case a
    // chance before the token is left unclassified.
    return rules.lookupA(ToLower(text)) ? kTokNamedArgument : kTokUnclassified;
}

void GatherRawTokens(const std::string& text, const GatherRules& rules, RawTokenArray& out) {
    std::string word;
    char previous = '\0';
    // Resetting `previous` keeps an "e" that ended one word from making a later sign look like
    // part of an exponent.
    auto flushWord = [&] {
        if (!word.empty()) out.push_back(std::make_unique<CPrimitiveToken>(word));
        word.clear();
        previous = '\0';
    };
    size_t i = 0;
    while (i < text.size()) {
        // Names are matched only where a word would begin, so "sinx" gives "sin" and "x" while
        // "xsin" stays one word. The context's own names are tried before the functions, and the
        // operators last.
        if (word.empty()) {
            std::string matched;
            size_t length = rules.matchName ? rules.matchName(text, i, matched) : 0;
            if (length == 0) length = LongestMatch(text, i, FunctionNameList(), matched);
            if (length == 0) length = LongestMatch(text, i, OperatorTexts(), matched);
            if (length > 0) {
                out.push_back(std::make_unique<CPrimitiveToken>(matched));
                i += length;
                continue;
            }
        }
        const char c = text[i];
        // With this rule on, "1e-3" stays one word, because the "-" directly follows the "e". With
        // it off, the same text gives "1e", "-" and "3".
        const bool keepsSign = rules.exponentKeepsSign && (c == '+' || c == '-') &&
                               (previous == 'e' || previous == 'E');
        if (!IsOperatorChar(c) || keepsSign) {
            word += c;
            previous = c;
        } else {
            flushWord();
            // Blanks separate words but leave no token. Other separators become tokens of one
            // character: "v(1)" gives "v", "(", "1" and ")" when no context name matches.
            if (!std::isspace(static_cast<unsigned char>(c)))
                out.push_back(std::make_unique<CPrimitiveToken>(std::string(1, c)));
        }
        ++i;
    }
    // With the drop rule, "3 ohm" leaves only "3". The test applies to the last unfinished word
    // alone, so a unit word followed by a separator is kept.
    if (!word.empty() && !(rules.dropUnitWordAtEnd && ContainsUnitWord(word))) flushWord();
}

size_t LongestMatch(const std::string& text, size_t at, const std::vector<std::string>& names,
                    std::string& matched) {
    size_t best = 0;
    for (const std::string& name : names) {
        // Skipping names that are not longer than the best so far lets the first of equal length
        // win. The second test keeps the comparison inside the text. For "atan2(x)", "atan" sets
        // the best to 4 and "atan2" then raises it to 5.
        if (name.size() <= best || at + name.size() > text.size()) continue;
        if (EqualNoCaseTokens(std::string_view(text).substr(at, name.size()), name)) {
            best = name.size();
            // Takes the spelling from the text, not from the table, so "SIN" stays "SIN". When
            // nothing matches, `matched` is left as it was.
            matched = text.substr(at, name.size());
        }
    }
    return best;
}

CVirtualToken* CPrimitiveToken::Classify() const {
    switch (m_kind) {
        case kTokFunctionName:
            return new CFunctionName(m_text);
        case kTokNumber:
            return new CNumber(m_text);
        case kTokOperator:
            return new COperator(m_text);
        case kTokNamedArgument:
            return new CNamedArgument(m_text);
        case kTokSourceType:
            return new CSourceTypeToken(m_text);
        case kTokConstant:
            return new CConstant(m_text);
        default:
            // Parentheses, commas and unclassified texts need no class of their own; the parser
            // tells them apart by the kind carried here.
            return new CVirtualToken(m_text, m_kind);
    }
}

// ---- typed tokens --------------------------------------------------------------

void CVirtualToken::Serialize(Archive& ar) { SerializeTextAndKind(ar, m_text, m_kind); }

COperator::COperator(std::string text) : CVirtualToken(std::move(text), kTokOperator) {
    for (const OperatorRow& row : kOperators) {
        // Reads m_text because the parameter has already been moved into the base. An unknown text
        // keeps precedence -1, which no parser level matches, so such an operator is never folded.
        if (m_text == row.text) {
            m_precedence = row.precedence;
            m_code = row.code;
        }
    }
}

// Serves both binary and unary operations: "a-b" becomes DIFFERENCE with two arguments and "-a"
// becomes DIFFERENCE with one, so the argument count tells them apart.
std::string COperator::FunctionName() const {
    switch (m_code) {
        case kOpAdd:
            return "SUM";
        case kOpSubtract:
            return "DIFFERENCE";
        case kOpMultiply:
            return "MULTIPLY";
        case kOpDivide:
            return "DIVIDE";
        case kOpPower:
            return "POWER";
        default:
            return {};
    }
}

void COperator::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteShort(m_precedence);
    } else {
        m_precedence = ar.ReadShort();
        // The record holds the precedence but not the code, so the code is found again from the
        // text, which the base has just read.
        for (const OperatorRow& row : kOperators)
            if (m_text == row.text) m_code = row.code;
    }
}

// The base is initialized first, so m_text is already filled when the source type is derived from
// it: "i" gives 1, any other text 0.
CSourceTypeToken::CSourceTypeToken(std::string text)
    : CVirtualToken(std::move(text), kTokSourceType),
      m_sourceType(static_cast<int16_t>(m_text == "i" ? 1 : 0)) {}

void CSourceTypeToken::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteShort(m_sourceType);
    } else {
        m_sourceType = ar.ReadShort();
    }
}

namespace {

std::string JoinTexts(const TokenArray& tokens, int run, bool indexed) {
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out += ", ";
        // A null element keeps its place between the commas, so a, null, b prints as "a, , b" and
        // later arguments do not shift.
        if (tokens[i]) out += indexed ? tokens[i]->GetIndexedText(run) : tokens[i]->GetText();
    }
    return out;
}

}  // namespace

std::string CTokenList::GetIndexedText(int run) const { return JoinTexts(m_tokens, run, true); }
std::string CTokenList::GetText() const { return JoinTexts(m_tokens, 0, false); }

void CTokenList::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        WriteTokens(ar, m_tokens);
    } else {
        ReadTokens(ar, m_tokens, *this);
    }
}

CNumber::CNumber(std::string text) : CArgument(std::move(text), kTokNumber) {
    CValue value;
    value.Parse(m_text.c_str());
    // Only the real part of the parsed value is kept.
    m_value = value.GetReal();
}

void CNumber::Serialize(Archive& ar) {
    // Starts from CVirtualToken's record and adds the value, so reading restores the stored number
    // without parsing the text again.
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_value;
    } else {
        ar >> m_value;
    }
}

void CConstant::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_name;
    } else {
        ar >> m_name;
    }
}

// For run 2, the name "gain" prints as "gain[2]". Tokens without an override ignore the run, so
// numbers print the same for each run.
std::string CNamedArgument::GetIndexedText(int run) const {
    return m_text + "[" + std::to_string(run) + "]";
}

std::string CExpressionToken::GetText() const {
    // The texts are joined without separators: a, +, b gives "a+b". A leading function name puts
    // the rest in parentheses, so sin, x gives "sin(x)", but a name alone is returned bare.
    if (m_tokens.empty()) return {};
    std::string first = m_tokens[0] ? m_tokens[0]->GetText() : std::string();
    if (m_tokens.size() == 1) return first;
    std::string rest;
    for (size_t i = 1; i < m_tokens.size(); ++i)
        if (m_tokens[i]) rest += m_tokens[i]->GetText();
    if (m_tokens[0] && m_tokens[0]->IsFunctionNameToken()) return first + "(" + rest + ")";
    return first + rest;
}

void CExpressionToken::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        WriteTokens(ar, m_tokens);
    } else {
        ReadTokens(ar, m_tokens, *this);
    }
}

CFunctionToken::CFunctionToken(CVirtualToken* name, CVirtualToken* arguments)
    : CVirtualToken({}, kTokFunctionCall), m_name(name), m_arguments(arguments) {}

// The new tokens start with count 0 and are held by the call through its references. The call
// itself is returned with count 0, so the caller has to put it into a reference.
CFunctionToken* CFunctionToken::CFunctionTokenBinary(CVirtualToken* left, const COperator& op,
                                                     CVirtualToken* right) {
    auto* list = new CTokenList;
    list->Add(left);
    list->Add(right);
    return new CFunctionToken(new CFunctionName(op.FunctionName()), list);
}

CFunctionToken* CFunctionToken::CFunctionTokenUnary(const COperator& op, CVirtualToken* operand) {
    auto* list = new CTokenList;
    list->Add(operand);
    return new CFunctionToken(new CFunctionName(op.FunctionName()), list);
}

const TokenArray* CFunctionToken::GetArguments() const {
    // The IsTokenList test is what permits the static_cast, since CTokenList is the class that
    // answers true. Null means there is no list, which differs from an empty list.
    if (!m_arguments || !m_arguments->IsTokenList()) return nullptr;
    return &static_cast<const CTokenList*>(m_arguments.Get())->GetTokens();
}

std::string CFunctionToken::JoinArguments(int run, bool indexed) const {
    const std::string name = GetFunctionName();
    const TokenArray* args = GetArguments();
    // A call without arguments prints as its bare name. For "a+b" the plain text is "SUM(a, b)",
    // and for run 2 with two named arguments "SUM(a[2], b[2])".
    if (args == nullptr || args->empty()) return name;
    return name + "(" + JoinTexts(*args, run, indexed) + ")";
}

std::string CFunctionToken::GetIndexedText(int run) const { return JoinArguments(run, true); }
std::string CFunctionToken::GetText() const { return JoinArguments(0, false); }

void CFunctionToken::Serialize(Archive& ar) {
    CVirtualToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_name.Get());
        ar.WriteObject(m_arguments.Get());
    } else {
        // Covers both links below. The name is read before the arguments, in the order they were
        // written.
        const RecordBeingRead reading(this);
        m_name.Reset(ReadCountedLink<CVirtualToken>(ar));
        m_arguments.Reset(ReadCountedLink<CVirtualToken>(ar));
    }
}

// ---- parser --------------------------------------------------------------------

bool CheckSourceTypes(const TokenArray& typedTokens) {
    for (const TokenRef& t : typedTokens)
        if (t && t->GetKind() == kTokSourceType) return false;
    return true;
}

namespace {

constexpr int kUnset = -1;

// Keeps references to the token array and the style, so both must outlive the parser. The input
// tokens are not changed; each group works on its own array of references.
class Parser {
public:
    Parser(const TokenArray& tokens, const ParseStyle& style) : m_tokens(tokens), m_style(style) {}

    // One group from `start`; `stop` is the index of the ")" that closed
    // it, or kUnset when it ran to the end.
    TokenRef ParseGroup(size_t start, bool nested, bool messages, int& stop, bool& closed);

private:
    TokenRef ParseInner(size_t start, int& stop, bool& closed);
    void ApplyFunctions(TokenArray& w) const;
    bool Reduce(TokenArray& w, int level, bool messages) const;
    bool Fail(const char* message, bool messages) const;
    void Tell(const std::string& text) const {
        if (m_style.told != nullptr) ++*m_style.told;
        TellTokens(text);
    }

    const TokenArray& m_tokens;
    const ParseStyle& m_style;
};

// The result is false in every case, so callers can report and give up in one statement. In
// evaluator style the message is shown whatever the flag says.
bool Parser::Fail(const char* message, bool messages) const {
    if (m_style.evaluator) {
        if (message == kMsgOperatorProblem) {
            Tell("Illegal expression in " + m_style.expressionText +
                 ". problem involves an operator.");
        } else {
            Tell(message);
        }
    } else if (messages) {
        Tell(message);
    }
    return false;
}

TokenRef Parser::ParseInner(size_t start, int& stop, bool& closed) {
    stop = kUnset;
    closed = false;
    TokenRef inner = ParseGroup(start, true, true, stop, closed);
    if (stop == kUnset) {
        Tell(kMsgUnbalanced);
        // Callers continue at stop + 1, so a group that was never closed puts them past the end
        // and stops their loop.
        stop = static_cast<int>(m_tokens.size());
    }
    return inner;
}

TokenRef Parser::ParseGroup(size_t start, bool nested, bool messages, int& stop, bool& closed) {
    TokenArray w;
    TokenRef previous;
    size_t i = start;
    while (i < m_tokens.size() && !closed) {
        const TokenRef& t = m_tokens[i];
        const int32_t kind = t ? t->GetKind() : kTokUnclassified;
        if (kind == kTokLeftParen) {
            int innerStop = kUnset;
            bool innerClosed = false;
            TokenRef inner = ParseInner(i + 1, innerStop, innerClosed);
            i = static_cast<size_t>(innerStop) + 1;
            if (inner) {
                // A group in parentheses enters the working array as one finished operand or list.
                // If it gave null, nothing is added.
                w.push_back(inner);
                if (previous && previous->IsFunctionNameToken()) ApplyFunctions(w);
            }
            previous = inner;
        } else if (kind == kTokRightParen) {
            closed = true;
            stop = static_cast<int>(i);
            // At the outermost level the message is shown, but the tokens before the ")" are still
            // folded and those after it are not read.
            if (!nested) Tell(kMsgRightParen);
            break;
        } else if (kind == kTokComma) {
            // Folds what stands before the comma first, so that in "(a+b,c)" the first argument is
            // the whole sum and not just b.
            for (int level = 2; level >= 0; --level)
                if (!Reduce(w, level, true)) return {};
            TokenRef last;
            if (!w.empty()) {
                last = w.back();
                w.pop_back();
            } else {
                last = previous;
            }
            // Nothing before the comma: no argument list can be made.
            if (!last) {
                Tell(kMsgSyntax);
                return {};
            }
            Ref<CTokenList> list(new CTokenList);
            list->Add(last.Get());
            // The working array and `list` refer to the same object, so the second argument added
            // further down also appears in the array.
            w.emplace_back(list.Get());
            int innerStop = kUnset;
            bool innerClosed = false;
            // Everything after the comma is parsed as one group, which may hold further commas.
            // "(a,b,c)" therefore gives a list of a and an inner list of b and c.
            TokenRef inner = ParseInner(i + 1, innerStop, innerClosed);
            i = static_cast<size_t>(innerStop) + 1;
            // The recursive call has consumed the ")" that belongs to this group, so its position
            // is passed on; otherwise the caller would take the group for unclosed.
            if (innerClosed) {
                closed = true;
                stop = innerStop;
            }
            if (inner) list->Add(inner.Get());
            previous = inner;
        } else {
            w.push_back(t);
            previous = t;
            ++i;
        }
    }
    // Runs before the operators, so a function binds tighter than any of them: "sin x^2" becomes
    // POWER(sin(x), 2).
    ApplyFunctions(w);
    const bool reduceMessages = nested ? true : messages;
    for (int level = 2; level >= 0; --level)
        if (!Reduce(w, level, reduceMessages)) return {};
    // An accepted group has shrunk to one token of a listed kind. This holds for inner groups too:
    // without evaluator style "2*pi" is accepted, but "(pi)" gives null because a constant stands
    // alone in its group.
    if (w.size() == 1 && w[0]) {
        switch (w[0]->GetKind()) {
            case kTokNumber:
            case kTokArgument:
            case kTokNamedArgument:
            case kTokExpression:
            case kTokList:
            case kTokFunctionCall:
                return w[0];
            case kTokConstant:
                if (m_style.evaluator) return w[0];
                break;
            default:
                break;
        }
        if (m_style.evaluator) {
            const std::string message = "Illegal type for token... " + w[0]->GetText();
            Tell(m_style.subject.empty() ? message : m_style.subject + ".  " + message);
        }
        return {};
    }
    if (w.size() == 2) Tell(kMsgSyntax);
    return {};
}

void Parser::ApplyFunctions(TokenArray& w) const {
    for (size_t i = 0; i < w.size(); ++i) {
        if (!w[i]->IsFunctionNameToken()) continue;
        // Stops at the first name that has no usable argument. In "sin cos x" the token after
        // "sin" is another name, so neither call is made.
        if (i + 1 >= w.size()) return;
        CVirtualToken* argument = w[i + 1].Get();
        TokenRef list;
        if (argument->IsTokenList()) {
            list = w[i + 1];
        } else if (argument->IsOperand()) {
            // A single operand is wrapped in a list, so GetArguments finds a list for calls made
            // with or without a comma.
            auto* one = new CTokenList;
            one->Add(argument);
            list.Reset(one);
        } else {
            return;
        }
        // The call must hold the name and the list before the next two lines drop them from the
        // array, or their last references could go.
        TokenRef call(new CFunctionToken(w[i].Get(), list.Get()));
        w[i] = call;
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

// Folds the operators of one level in a single pass from left to right, which makes equal
// operators group to the left: "8-3-2" becomes DIFFERENCE(DIFFERENCE(8, 3), 2), and "2^3^2"
// becomes POWER(POWER(2, 3), 2).
bool Parser::Reduce(TokenArray& w, int level, bool messages) const {
    CVirtualToken* left = nullptr;
    size_t leftAt = 0;
    size_t i = 0;
    while (i < w.size()) {
        CVirtualToken* t = w[i].Get();
        if (t->GetKind() != kTokOperator) {
            left = t;
            leftAt = i;
            ++i;
            continue;
        }
        const auto& op = static_cast<const COperator&>(*t);
        if (op.GetPrecedence() != level) {
            ++i;
            continue;
        }
        CVirtualToken* right = nullptr;
        if (i + 1 < w.size()) {
            right = w[i + 1].Get();
        } else if (w.size() > 1) {
            // An operator at the end stands in as its own right side. It is no operand, so "a+"
            // ends in the operator-problem message, while a lone "+" keeps a null right side and
            // gets the illegal-use one.
            right = t;
        }
        const bool minus = op.GetText() == "-";
        if (right == nullptr) return Fail(kMsgIllegalUse, messages);
        // A left side that does not stand right before the operator
        // (another operator lies between) cannot be its left operand.
        const bool adjacent = left != nullptr && leftAt + 1 == i;
        if (left == nullptr) {
            // Only a minus may open a group. In "-x^2" the power was folded at an earlier level,
            // so the minus applies to POWER(x, 2).
            if (!minus) return Fail(kMsgIllegalUse, messages);
            if (!right->IsOperand()) return Fail(kMsgOperatorProblem, messages);
        } else if (adjacent && left->IsOperand() && right->IsOperand()) {
            TokenRef call(CFunctionToken::CFunctionTokenBinary(left, op, right));
            // `call` already holds both operands. After this step `op` and `t` must not be used,
            // because the erase drops the array's reference to the operator.
            w[i - 1] = call;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i),
                    w.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            left = call.Get();
            leftAt = i - 1;
            // i stays put: the erase moved the next token to this index, and the new call just
            // before it is its left operand.
            continue;
        } else if (!right->IsOperand() || !minus) {
            // Reached for "2*-3", where the token to the right of "*" is the minus. "2*(-3)"
            // passes, since the parentheses have already made the right side a call.
            return Fail(kMsgOperatorProblem, messages);
        }
        {
            TokenRef call(CFunctionToken::CFunctionTokenUnary(op, right));
            w[i] = call;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            left = call.Get();
            leftAt = i;
            // Moves past the new call, which can now serve as a left operand: "-a+b" becomes
            // SUM(DIFFERENCE(a), b).
            ++i;
        }
    }
    return true;
}

}  // namespace

TokenRef ParseTokens(const TokenArray& typedTokens, bool operatorMessages,
                     const ParseStyle& style) {
    // Refuses source-type tokens before parsing and shows no message.
    if (!CheckSourceTypes(typedTokens)) return {};
    Parser parser(typedTokens, style);
    int stop = kUnset;
    bool closed = false;
    return parser.ParseGroup(0, false, operatorMessages, stop, closed);
}

void ConvertRawTokens(
    RawTokenArray& raw, TokenArray& typed,
    const std::function<void(CPrimitiveToken&, const CPrimitiveToken*)>& classify) {
    for (size_t i = 0; i < raw.size(); ++i) {
        const CPrimitiveToken* next = i + 1 < raw.size() ? raw[i + 1].get() : nullptr;
        // Must come before Classify, which picks the class from the kind set here. The next token
        // has no kind of its own yet at this point, so the callback can rely only on its text.
        classify(*raw[i], next);
        CVirtualToken* token = raw[i]->Classify();
        if (token == nullptr) {
            typed.clear();
            return;
        }
        typed.emplace_back(token);
    }
}
