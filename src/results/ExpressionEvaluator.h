#pragma once
// Evaluation of expressions over named quantities that are not a
// simulation result: a parameter table (definitions and their values), or
// one or two lists of result vectors. Circuit values whose text is not a
// plain number are computed this way when the deck is written. A caller
// makes an evaluator for one task and drops it afterwards; the nodes it
// builds must not outlive the signals it was given.
#include <memory>
#include <string>
#include <vector>

#include "results/Tokens.h"

class CCktDoc;
class CParmDefn;
class CValue;
class CVirtualExpression;
class TSignal;

class CExpressionEvaluator {
public:
    // No parameters, no signals.
    CExpressionEvaluator() = default;
    // Copies both lists, null entries included.
    CExpressionEvaluator(const std::vector<CParmDefn*>& definitions,
                         const std::vector<CValue*>& values);
    // Over the signals of the first list, then those of the second; a
    // missing list adds nothing.
    static std::unique_ptr<CExpressionEvaluator> CExpressionEvaluatorWithSignals(
        const std::vector<TSignal*>* first, const std::vector<TSignal*>* second);
    virtual ~CExpressionEvaluator();
    CExpressionEvaluator(const CExpressionEvaluator&) = delete;
    CExpressionEvaluator& operator=(const CExpressionEvaluator&) = delete;

    // The value of the expression as text; a parameter name gives its value
    // text unchanged. An empty text when the expression cannot be built or
    // evaluated.
    virtual std::string EvaluateToText(const std::string& text);
    // How many texts EvaluateToText could not evaluate and said why in a
    // message, in the whole program: a deck writer compares the count before
    // and after to learn that its deck lacks a value the user was told of.
    static int ReportedFailures();
    // A new node (count 0) for the text, or null. The text is trimmed in
    // place.
    CVirtualExpression* BuildExpression(std::string& text);
    // What is being read (e.g. "Part: R1.  Parameter resistance"), put
    // before a token that cannot be read, so the message says whose value it
    // is; empty for none.
    void SetSubject(std::string subject) { m_subject = std::move(subject); }

    CParmDefn* FindParmDefn(const std::string& name) const;
    TSignal* FindSignal(const std::string& name) const;
    CValue* FindValue(const std::string& name) const;
    // The node for a named argument (and for "freq"), or null.
    CVirtualExpression* GetNameNode(const std::string& name) const;

    // Cuts the text (lowercased in place) into raw tokens.
    void TokenizeExpression(std::string& text, RawTokenArray& rawTokens) const;
    void ClassifyToken(CPrimitiveToken& token, const CPrimitiveToken* next) const;

    // Builds an evaluator over the document's parameter name and value
    // arrays.
    using Factory = std::unique_ptr<CExpressionEvaluator> (*)(const CCktDoc* doc);
    // Installs the factory and answers the one it replaces (null: the
    // default factory over the document's user parameters).
    static Factory InstallFactory(Factory factory);
    // An evaluator for the document: the installed factory's, else one over
    // the document's user parameters (none without a document).
    static std::unique_ptr<CExpressionEvaluator> ForDocument(const CCktDoc* doc);

    // Builds an evaluator over a parameter table held elsewhere (an engine
    // interface's user parameters): definitions and their values, in order.
    using TableFactory = std::unique_ptr<CExpressionEvaluator> (*)(
        const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values);
    static TableFactory InstallTableFactory(TableFactory factory);
    // An evaluator over the table: the installed factory's, else the plain
    // one.
    static std::unique_ptr<CExpressionEvaluator> ForParameterTable(
        const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values);

private:
    // The messages the parses of this evaluator showed.
    int m_told = 0;
    std::vector<CParmDefn*> m_definitions;
    std::vector<CValue*> m_values;
    std::unique_ptr<std::vector<TSignal*>> m_signals;
    std::string m_subject;
};
