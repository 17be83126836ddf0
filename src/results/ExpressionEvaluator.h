#pragma once
// Evaluation of parameter expressions over a circuit's parameter table
// (parameter names and their value texts). The calculator provides the
// evaluator and installs a factory that builds one for a document; the
// parameter values only talk to this interface.
#include <memory>
#include <string>
#include <vector>

class CCktDoc;
class CParmDefn;
class CValue;

class CExpressionEvaluator {
public:
    virtual ~CExpressionEvaluator() = default;

    // The value of the expression as text; a parameter name gives its value
    // text. An empty text when the expression cannot be evaluated.
    virtual std::string EvaluateToText(const std::string& text) = 0;

    // Builds an evaluator over the document's parameter name and value
    // arrays.
    using Factory = std::unique_ptr<CExpressionEvaluator> (*)(const CCktDoc* doc);
    // Installs the factory and answers the one it replaces (null: none).
    static Factory InstallFactory(Factory factory);
    // An evaluator for the document, or null when no factory is installed.
    static std::unique_ptr<CExpressionEvaluator> ForDocument(const CCktDoc* doc);

    // Builds an evaluator over a parameter table held elsewhere (an engine
    // interface's user parameters): definitions and their values, in order.
    using TableFactory = std::unique_ptr<CExpressionEvaluator> (*)(
        const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values);
    static TableFactory InstallTableFactory(TableFactory factory);
    // An evaluator over the table, or null when no factory is installed.
    static std::unique_ptr<CExpressionEvaluator> ForParameterTable(
        const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values);
};
