#pragma once
// Boolean equations of a PLD description: one statement's tokens reduced
// into a tree whose leaves name pins, the passes that tie the names to
// registers and pin entries, and the tree's evaluation over model pins.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "digitalmodels/PLDTables.h"
#include "model/ElementInList.h"

class CDigitalModel;
class TFactorNode;

// Widest name the equations accept; the lexer's own limit is larger and
// keeps its old message.
inline constexpr size_t kMaxEquationNameLength = 51;
inline constexpr size_t kLexBufferLength = 256;

class TExpression : public CElementInList {
    Z9_DECLARE_SERIAL(TExpression)
public:
    TExpression() = default;
    // A deep copy: children cloned, count 0.
    TExpression(const TExpression& other);
    ~TExpression() override;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new TExpression(*this); }

    virtual int Evaluate(const CDigitalModel& model) const;
    virtual void BindPinIndexes();
    virtual void ResolveFeedback(const std::vector<TFFpla*>& ffList);
    // False when a register name is too long for its entry.
    virtual bool CreateFFEntries(std::vector<TFFpla*>& ffList, std::string& fault);
    virtual void BindPinNames(std::vector<TPinName*>& pinNames);
    // False when a leaf's pin index lies outside [0, pinCount).
    virtual bool PinIndexesWithin(int pinCount) const;
    virtual bool IsLeaf() const { return false; }

    // Takes one reference on each side.
    void SetChildren(TExpression* l, TExpression* r);

    TExpression* left = nullptr;
    TExpression* right = nullptr;
    char op = ' ';
    int32_t inverted = 0;
};

class TFactorNode : public TExpression {
    Z9_DECLARE_SERIAL(TFactorNode)
public:
    TFactorNode() = default;
    explicit TFactorNode(std::string leafName) : name(std::move(leafName)) {}
    // A clone carries its own copy of the pin name entry.
    TFactorNode(const TFactorNode& other);
    ~TFactorNode() override;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new TFactorNode(*this); }

    int Evaluate(const CDigitalModel& model) const override;
    void BindPinIndexes() override;
    void ResolveFeedback(const std::vector<TFFpla*>& ffList) override;
    bool CreateFFEntries(std::vector<TFFpla*>& ffList, std::string& fault) override;
    void BindPinNames(std::vector<TPinName*>& pinNames) override;
    bool PinIndexesWithin(int pinCount) const override;
    bool IsLeaf() const override { return true; }

    void ResolveRegisteredTarget(const std::vector<TFFpla*>& ffList);
    void WriteOutput(CDigitalModel& model, int level) const;
    // Takes one reference on the entry, letting go of the one it held.
    void SetPinName(TPinName* entry);

    std::string name;
    TPinName* pinName = nullptr;
    int16_t pinIndex = -1;
};

class TDottedName {
public:
    explicit TDottedName(std::string name) : text(std::move(name)) {}
    bool Split(std::string& base, std::string& extension) const {
        return SplitDottedName(text, base, extension);
    }
    std::string text;
};

enum PLDTokenKind : int32_t {
    kTokOperand = 0,
    kTokBinary = 2,
    kTokNot = 3,
    kTokAssign = 4,
    kTokOpen = 5,
    kTokClose = 6,
    kTokEnd = 7,
};

// One token of a statement; an operand holds one reference to its tree.
class TPLDToken {
public:
    TPLDToken(int32_t tokenKind, char tokenOp) : kind(tokenKind), op(tokenOp) {}
    explicit TPLDToken(std::string name);
    TPLDToken(TPLDToken&& other) noexcept;
    TPLDToken& operator=(TPLDToken&& other) noexcept;
    TPLDToken(const TPLDToken&) = delete;
    TPLDToken& operator=(const TPLDToken&) = delete;
    ~TPLDToken();

    int32_t kind;
    std::string text;
    TExpression* expression = nullptr;
    char op = ' ';
};

using PLDTokenList = std::vector<TPLDToken>;

class TEquationNode : public Persistent {
    Z9_DECLARE_SERIAL(TEquationNode)
public:
    TEquationNode() = default;
    TEquationNode(const TEquationNode& other);
    TEquationNode& operator=(const TEquationNode&) = delete;
    ~TEquationNode() override;

    void Serialize(Archive& ar) override;
    // The model's list adopts each equation it reads.
    bool HoldForLoad() override { return true; }

    // Builds from one statement's tokens. False after a structural fault,
    // which has been reported; the equation is then left empty.
    bool Build(PLDTokenList& tokens);
    void Evaluate(CDigitalModel& model) const;
    void BindPinIndexes();
    bool Empty() const { return target == nullptr || expression == nullptr; }

    TFactorNode* target = nullptr;
    TExpression* expression = nullptr;

private:
    void ReleaseSides();
};

// "%s at (or above) line %d" with the shared line counter.
void ShowLineFault(std::string_view what);

enum class PLDLexResult { Token, EndOfStatement, EndOfSection, Error };

// One token of the equations section from the upper-cased text. A name the
// fields cannot hold or a character no token starts with fails the compile.
PLDLexResult PLDLex(std::string_view text, size_t& pos, PLDTokenList& tokens);
// The tokens of one statement; false when the section ended (no tokens, the
// word SIMULATION, the end of the text) or the lexer failed.
bool PLDReadStatement(std::string_view text, size_t& pos, PLDTokenList& tokens);
