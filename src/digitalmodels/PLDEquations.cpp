/*
 * Compiles the text of boolean equations into trees and evaluates them against a model's pins.
 * PLDReadStatement gathers one statement's tokens through PLDLex, and TEquationNode::Build folds
 * them into a target leaf and an expression tree. CreateFFEntries then adds the registers that the
 * Resolve passes look up; those passes rename leaves, so BindPinNames, which matches names,
 * belongs after them, and BindPinIndexes copies indexes from the entries it attached. Trees are
 * held by reference counts, and ReaderLineCount and ReaderCompileError carry the reading state
 * between calls.
 */
#include "digitalmodels/PLDEquations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/LogicRoutines.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TExpression, CElementInList, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TFactorNode, TExpression, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TEquationNode, Persistent, 0x80000003u)

namespace {

constexpr const char* kMissingOperator = "Operator missing between expressions";
constexpr int kInvertedIndexOffset = 10000;

// Nodes whose records are being read: a child naming one of them would
// make the tree a loop.
thread_local std::vector<const TExpression*> t_reading;

// Keeps the node on the stack while its children are read. Copying is barred because a copy would
// pop an entry it never pushed.
struct ReadingScope {
    explicit ReadingScope(const TExpression* node) { t_reading.push_back(node); }
    ~ReadingScope() { t_reading.pop_back(); }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

// A counted reference to an object just read: the load's hold passes to
// the reader, a back-reference adds one more.
template <class T>
T* TakeRead(Archive& ar, T* obj) {
    if (obj == nullptr) return nullptr;
    if (ar.IsHeldByLoad(obj)) ar.Adopt(obj);
    obj->AddRef();
    return obj;
}

TExpression* ReadChild(Archive& ar) {
    auto* child = ar.ReadObjectAs<TExpression>();
    // Only nodes still being read are searched, so a child shared by two parents passes and a
    // child that is its own ancestor fails.
    if (child != nullptr &&
        std::find(t_reading.begin(), t_reading.end(), child) != t_reading.end()) {
        ar.Fail("expression refers to itself");
    }
    return TakeRead(ar, child);
}

void ReleaseExpr(TExpression*& e) {
    if (e != nullptr) e->Release();
    e = nullptr;
}

// Clone is virtual, so a leaf stays a leaf. The copy starts at count 0, and the AddRef here is the
// reference the caller must release.
TExpression* CloneExpr(const TExpression* e) {
    if (e == nullptr) return nullptr;
    auto* copy = static_cast<TExpression*>(e->Clone());
    copy->AddRef();
    return copy;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool IsOperand(const PLDTokenList& t, size_t i, size_t end) {
    return i < end && t[i].kind == kTokOperand && t[i].expression != nullptr;
}

// The NOT pass and the four binary passes over [first, close); close moves
// as tokens merge. False after a fault, which has been shown.
bool TokensToExpressionsInside(PLDTokenList& t, size_t first, size_t& close) {
    // NOT binds tightest, so it goes first. Its operand must follow directly: "//A" is refused,
    // because the token after the first slash is still an operator when that slash is examined.
    for (size_t i = first; i < close;) {
        if (t[i].kind != kTokNot) {
            ++i;
            continue;
        }
        if (!IsOperand(t, i + 1, close)) {
            ShowLineFault("unary operator must be followed by argument or expression");
            return false;
        }
        // Toggled rather than set, so a negated group keeps its own sign: in /(/A) the inner pass
        // sets 1 and the outer one returns it to 0.
        t[i + 1].expression->inverted = t[i + 1].expression->inverted != 0 ? 0 : 1;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
        --close;
    }
    // The order of this list is the precedence, strongest first: A + B * C makes a node of B * C
    // and then joins A to it. Each scan runs left to right, so A + B + C becomes (A + B) + C.
    for (char op : {'*', '#', '+', '$'}) {
        for (size_t i = first; i < close;) {
            if (t[i].kind != kTokBinary || t[i].op != op) {
                ++i;
                continue;
            }
            if (i == first || !IsOperand(t, i - 1, close) || !IsOperand(t, i + 1, close)) {
                ShowLineFault("binary operator must be sandwiched between expressions");
                return false;
            }
            auto* node = new TExpression;
            node->op = op;
            // The node takes its references before the left token gives up its own, or the operand
            // could be freed in between. The left slot then holds the node, and the erase drops
            // the operator and the right token with that token's reference.
            node->SetChildren(t[i - 1].expression, t[i + 1].expression);
            node->AddRef();
            ReleaseExpr(t[i - 1].expression);
            t[i - 1].expression = node;
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i),
                    t.begin() + static_cast<std::ptrdiff_t>(i + 2));
            close -= 2;
        }
    }
    return true;
}

// Reduces the group opened by the token at `open` to one operand token in
// its place. False after a fault, which has been shown.
bool ReduceGroup(PLDTokenList& t, size_t open) {
    size_t i = open + 1;
    while (i < t.size() && t[i].kind != kTokClose) {
        // A nested group shrinks to one operand at i, so the step after it lands on the token that
        // followed its closing parenthesis.
        if (t[i].kind == kTokOpen && !ReduceGroup(t, i)) return false;
        ++i;
    }
    if (i >= t.size()) {
        ShowLineFault("Too many left parentheses");
        return false;
    }
    // For ( A + B ) opened at 2, close is 6. The merge brings it to 4, which is open + 2, the one
    // distance that leaves a single token between the ends.
    size_t close = i;
    if (!TokensToExpressionsInside(t, open + 1, close)) return false;
    // Two operands side by side, or nothing at all, leave no single tree.
    if (close != open + 2 || !IsOperand(t, open + 1, close)) {
        ShowLineFault(kMissingOperator);
        return false;
    }
    // The closing token goes first, because erasing the opening one would shift it.
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(close));
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(open));
    return true;
}

}  // namespace

void ShowLineFault(std::string_view what) {
    char line[32];
    std::snprintf(line, sizeof line, "%d", ReaderLineCount);
    ShowMessage(std::string(what) + " at (or above) line " + line);
}

// ---- TExpression --------------------------------------------------------------------------

TExpression::TExpression(const TExpression& other)
    : CElementInList(other),
      left(CloneExpr(other.left)),
      right(CloneExpr(other.right)),
      op(other.op),
      inverted(other.inverted) {}

TExpression::~TExpression() {
    ReleaseExpr(left);
    ReleaseExpr(right);
}

void TExpression::SetChildren(TExpression* l, TExpression* r) {
    // The new sides are counted before the old ones are released, so passing a child the node
    // already holds does not free it.
    if (l != nullptr) l->AddRef();
    if (r != nullptr) r->AddRef();
    ReleaseExpr(left);
    ReleaseExpr(right);
    left = l;
    right = r;
}

void TExpression::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteByte(static_cast<uint8_t>(op));
        ar.WriteLong(inverted);
        ar.WriteObject(left);
        ar.WriteObject(right);
        return;
    }
    op = static_cast<char>(ar.ReadByte());
    inverted = ar.ReadLong();
    ReadingScope scope(this);
    ReleaseExpr(left);
    ReleaseExpr(right);
    left = ReadChild(ar);
    right = ReadChild(ar);
}

// Works from the leaves up and applies the node's own inversion last. '$' is the complement of
// '#': with both sides at 1, a ^ b is 0 and '$' gives 1.
int TExpression::Evaluate(const CDigitalModel& model) const {
    // A node missing a side stands for nothing known.
    if (left == nullptr || right == nullptr) return -1;
    const int a = left->Evaluate(model);
    const int b = right->Evaluate(model);
    int value = -1;
    switch (op) {
        case '*':
            value = (a != 0 && b != 0) ? 1 : 0;
            break;
        case '+':
            value = (a != 0 || b != 0) ? 1 : 0;
            break;
        case '#':
            value = a ^ b;
            break;
        case '$':
            value = LogicNot(a ^ b);
            break;
        default:
            break;
    }
    return inverted != 0 ? LogicNot(value) : value;
}

// The work is done in the leaves; an inner node only forwards the pass to the sides it has. The
// walks below have the same shape.
void TExpression::BindPinIndexes() {
    if (left != nullptr) left->BindPinIndexes();
    if (right != nullptr) right->BindPinIndexes();
}

void TExpression::ResolveFeedback(const std::vector<TFFpla*>& ffList) {
    if (left != nullptr) left->ResolveFeedback(ffList);
    if (right != nullptr) right->ResolveFeedback(ffList);
}

// The left side goes first and a failure stops the walk; registers added up to then remain in
// ffList.
bool TExpression::CreateFFEntries(std::vector<TFFpla*>& ffList, std::string& fault) {
    if (left != nullptr && !left->CreateFFEntries(ffList, fault)) return false;
    return right == nullptr || right->CreateFFEntries(ffList, fault);
}

void TExpression::BindPinNames(std::vector<TPinName*>& pinNames) {
    if (left != nullptr) left->BindPinNames(pinNames);
    if (right != nullptr) right->BindPinNames(pinNames);
}

bool TExpression::PinIndexesWithin(int pinCount) const {
    return (left == nullptr || left->PinIndexesWithin(pinCount)) &&
           (right == nullptr || right->PinIndexesWithin(pinCount));
}

// ---- TFactorNode --------------------------------------------------------------------------

TFactorNode::TFactorNode(const TFactorNode& other)
    : TExpression(other), name(other.name), pinIndex(other.pinIndex) {
    if (other.pinName != nullptr) SetPinName(new TPinName(*other.pinName));
}

TFactorNode::~TFactorNode() {
    if (pinName != nullptr) pinName->Release();
}

void TFactorNode::SetPinName(TPinName* entry) {
    if (entry != nullptr) entry->AddRef();
    if (pinName != nullptr) pinName->Release();
    pinName = entry;
}

void TFactorNode::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // Below version 91 the base record is left out and the inversion travels only in the
        // index: a negated leaf on index 2 is written as 10002. Reading must use the same limit,
        // or the later fields are read out of place.
        if (FileVersionWritten >= 91) TExpression::Serialize(ar);
        ar.WriteString(name);
        ar.WriteObject(pinName);
        ar.WriteShort(static_cast<int16_t>(pinIndex + (inverted != 0 ? kInvertedIndexOffset : 0)));
        return;
    }
    if (FileVersionRead >= 91) TExpression::Serialize(ar);
    // A leaf has no sides; a record that gives it some is not one of ours.
    if (left != nullptr || right != nullptr) ar.Fail("leaf with operands");
    name = ar.ReadString();
    if (pinName != nullptr) pinName->Release();
    pinName = nullptr;
    pinName = TakeRead(ar, ar.ReadObjectAs<TPinName>());
    // The inversion rides on the index as 10000 more: a negated leaf on the
    // first pin is 10000 itself, and an unbound negated one 9999.
    int index = ar.ReadShort();
    if (index >= kInvertedIndexOffset - 1) {
        inverted = 1;
        index -= kInvertedIndexOffset;
    }
    pinIndex = static_cast<int16_t>(index);
}

int TFactorNode::Evaluate(const CDigitalModel& model) const {
    // An index outside the pins reads as unknown rather than outside them.
    const TModelPin* pin = model.GetModelPin(pinIndex);
    const int level = pin != nullptr ? pin->inputLevel : -1;
    return inverted != 0 ? LogicNot(level) : level;
}

void TFactorNode::BindPinIndexes() {
    // Relies on pinName having been attached by BindPinNames or by loading; without an entry the
    // leaf keeps the index it has, which starts at -1.
    if (pinName != nullptr) pinIndex = static_cast<int16_t>(pinName->modelPinIndex);
}

void TFactorNode::ResolveFeedback(const std::vector<TFFpla*>& ffList) {
    // A register's plain name inside an expression means its output, so Q1 becomes Q1.Q. A name
    // such as Q1.D does not equal Q1 and stays as it is.
    for (const TFFpla* ff : ffList) {
        if (ff != nullptr && SameName(ff->name, name)) {
            name = ff->name + ".Q";
            return;
        }
    }
}

bool TFactorNode::CreateFFEntries(std::vector<TFFpla*>& ffList, std::string& fault) {
    std::string base, extension;
    // Only dotted names add registers, and a base already listed adds none, so Q1.D and Q1.Q share
    // one entry.
    if (!SplitDottedName(name, base, extension) || FindFFpla(ffList, base) != nullptr) return true;
    if (base.size() > kMaxFFNameLength) {
        fault = "Register name too long: " + base;
        return false;
    }
    auto* ff = new TFFpla;
    ff->Clear();
    ff->name = base;
    ffList.push_back(ff);
    return true;
}

// Leaves with the same name share one entry, so an index stored there reaches them all through
// BindPinIndexes. The comparison is exact, while the Resolve passes ignore case.
void TFactorNode::BindPinNames(std::vector<TPinName*>& pinNames) {
    for (TPinName* entry : pinNames) {
        if (entry != nullptr && entry->name == name) {
            SetPinName(entry);
            return;
        }
    }
    auto* entry = new TPinName(name);
    entry->AddRef();  // the list's reference
    pinNames.push_back(entry);
    SetPinName(entry);
}

bool TFactorNode::PinIndexesWithin(int pinCount) const {
    return pinIndex >= 0 && pinIndex < pinCount;
}

// The counterpart of ResolveFeedback for an equation's left side: assigning to register Q1 drives
// its input, so the name becomes Q1.D.
void TFactorNode::ResolveRegisteredTarget(const std::vector<TFFpla*>& ffList) {
    for (const TFFpla* ff : ffList) {
        if (ff != nullptr && SameName(ff->name, name)) {
            name = ff->name + ".D";
            return;
        }
    }
}

void TFactorNode::WriteOutput(CDigitalModel& model, int level) const {
    TModelPin* pin = model.GetModelPin(pinIndex);
    if (pin == nullptr) return;
    // For /X = A the level is inverted on its way out, so A = 1 writes 0 to X. Only the new level
    // and strength are set; passing them on is left to the caller.
    pin->newLevel = inverted != 0 ? LogicNot(level) : level;
    pin->newStrength = 3;
}

// ---- TPLDToken ----------------------------------------------------------------------------

TPLDToken::TPLDToken(std::string name) : kind(kTokOperand), text(std::move(name)) {
    expression = new TFactorNode(text);
    expression->AddRef();
}

TPLDToken::TPLDToken(TPLDToken&& other) noexcept
    : kind(other.kind), text(std::move(other.text)), expression(other.expression), op(other.op) {
    // The source gives up its tree, so the one reference is released once even when the token list
    // grows and moves its elements.
    other.expression = nullptr;
}

TPLDToken& TPLDToken::operator=(TPLDToken&& other) noexcept {
    if (this != &other) {
        ReleaseExpr(expression);
        kind = other.kind;
        text = std::move(other.text);
        expression = other.expression;
        op = other.op;
        other.expression = nullptr;
    }
    return *this;
}

TPLDToken::~TPLDToken() { ReleaseExpr(expression); }

// ---- TEquationNode ------------------------------------------------------------------------

TEquationNode::TEquationNode(const TEquationNode& other)
    : Persistent(other),
      target(static_cast<TFactorNode*>(CloneExpr(other.target))),
      expression(CloneExpr(other.expression)) {}

TEquationNode::~TEquationNode() { ReleaseSides(); }

void TEquationNode::ReleaseSides() {
    if (target != nullptr) target->Release();
    target = nullptr;
    ReleaseExpr(expression);
}

bool TEquationNode::Build(PLDTokenList& tokens) {
    ReleaseSides();
    // Too short for a target, an equal sign and an operand. This is no fault: the equation stays
    // empty and Evaluate skips it.
    if (tokens.size() < 3) return true;
    size_t start = 0;
    bool invertTarget = false;
    if (tokens[0].kind == kTokNot) {
        invertTarget = true;
        start = 1;
    }
    if (tokens[start].kind != kTokOperand) {
        ShowLineFault("LHS is not an argument");
        return false;
    }
    if (start + 1 >= tokens.size() || tokens[start + 1].kind != kTokAssign) {
        ShowLineFault("Second term is not the equal sign");
        return false;
    }
    auto* leaf = new TFactorNode(tokens[start].text);
    leaf->AddRef();
    leaf->inverted = invertTarget ? 1 : 0;
    // The added token makes the right side a group opened by '='. X = A * B becomes X, =, A, *, B,
    // ) and reducing from position 1 leaves the whole tree in that slot.
    tokens.emplace_back(kTokClose, ')');
    const size_t open = start + 1;
    if (!ReduceGroup(tokens, open)) {
        // Neither side has been set yet, so the equation stays empty and only this leaf has to be
        // let go.
        leaf->Release();
        return false;
    }
    target = leaf;
    expression = tokens[open].expression;
    // The token keeps its own reference until the list is cleared, so the equation needs a
    // separate one.
    expression->AddRef();
    return true;
}

void TEquationNode::Evaluate(CDigitalModel& model) const {
    if (Empty()) return;
    target->WriteOutput(model, expression->Evaluate(model));
}

void TEquationNode::BindPinIndexes() {
    if (expression != nullptr) expression->BindPinIndexes();
    if (target != nullptr) target->BindPinIndexes();
}

void TEquationNode::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObject(expression);
        ar.WriteObject(target);
        return;
    }
    ReleaseSides();
    expression = ReadChild(ar);
    auto* leaf = ar.ReadObjectAs<TFactorNode>();
    target = static_cast<TFactorNode*>(TakeRead(ar, static_cast<TExpression*>(leaf)));
}

// ---- lexer --------------------------------------------------------------------------------

PLDLexResult PLDLex(std::string_view text, size_t& pos, PLDTokenList& tokens) {
    while (pos < text.size()) {
        const char c = text[pos];
        // A colon is skipped like a blank; the operator cases below look back in the text to find
        // it.
        if (c == ' ' || c == '\t' || c == '\r' || c == ':') {
            ++pos;
            continue;
        }
        if (c == '\n') {
            // Left for the next statement's skip to count, so that a fault
            // found after the line was read still names this line.
            return PLDLexResult::EndOfStatement;
        }
        if (c == ';') {
            ++pos;
            return PLDLexResult::EndOfStatement;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t end = pos;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                ++end;
            std::string name(text.substr(pos, end - pos));
            // Left unread, so that a statement it cuts short still ends the
            // section with the next read.
            if (name == "SIMULATION") return PLDLexResult::EndOfSection;
            pos = end;
            // The larger limit is tested first, since the smaller one would catch these names too:
            // 256 characters or more stop here, 52 to 255 at the next test, and 51 pass.
            if (name.size() >= kLexBufferLength) {
                ShowMessage("compiler error: lexbuf overflow");
                ReaderCompileError = true;
                return PLDLexResult::Error;
            }
            if (name.size() > kMaxEquationNameLength) {
                ShowLineFault("Name too long");
                ReaderCompileError = true;
                return PLDLexResult::Error;
            }
            tokens.emplace_back(std::move(name));
            return PLDLexResult::Token;
        }
        // Taken before pos moves on. In A :+: B the plus has a colon on both sides and becomes
        // '#', and :*: becomes '$'; a colon on one side only leaves the plain operator.
        const bool colonBefore = pos > 0 && text[pos - 1] == ':';
        const bool colonAfter = pos + 1 < text.size() && text[pos + 1] == ':';
        ++pos;
        switch (c) {
            case '/':
                tokens.emplace_back(kTokNot, '/');
                return PLDLexResult::Token;
            case '*':
                tokens.emplace_back(kTokBinary, colonBefore && colonAfter ? '$' : '*');
                return PLDLexResult::Token;
            case '+':
                tokens.emplace_back(kTokBinary, colonBefore && colonAfter ? '#' : '+');
                return PLDLexResult::Token;
            case '#':
                tokens.emplace_back(kTokBinary, '#');
                return PLDLexResult::Token;
            case '=':
                tokens.emplace_back(kTokAssign, '=');
                return PLDLexResult::Token;
            case '(':
                tokens.emplace_back(kTokOpen, '(');
                return PLDLexResult::Token;
            case ')':
                tokens.emplace_back(kTokClose, ')');
                return PLDLexResult::Token;
            default:
                ShowLineFault("Illegal character");
                ReaderCompileError = true;
                return PLDLexResult::Error;
        }
    }
    return PLDLexResult::EndOfSection;
}

bool PLDReadStatement(std::string_view text, size_t& pos, PLDTokenList& tokens) {
    tokens.clear();
    // Blank lines are counted too, so that messages name the line itself.
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
        if (text[pos] == '\n') ++ReaderLineCount;
        ++pos;
    }
    for (;;) {
        switch (PLDLex(text, pos, tokens)) {
            case PLDLexResult::Token:
                continue;
            case PLDLexResult::EndOfStatement:
                return !tokens.empty();
            case PLDLexResult::EndOfSection:
                // Tokens read before the end still make a statement; the next
                // read ends the section.
                return !tokens.empty();
            case PLDLexResult::Error:
                // Drops the partial statement so that it cannot be built. The end of the section
                // also returns false; ReaderCompileError, which each lexer error sets, tells the
                // two apart.
                tokens.clear();
                return false;
        }
    }
}
