#include "results/ExpressionEvaluator.h"

namespace {
CExpressionEvaluator::Factory g_factory = nullptr;
CExpressionEvaluator::TableFactory g_tableFactory = nullptr;
}  // namespace

CExpressionEvaluator::Factory CExpressionEvaluator::InstallFactory(Factory factory) {
    Factory old = g_factory;
    g_factory = factory;
    return old;
}

std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::ForDocument(const CCktDoc* doc) {
    if (g_factory == nullptr) return nullptr;
    return g_factory(doc);
}

CExpressionEvaluator::TableFactory CExpressionEvaluator::InstallTableFactory(TableFactory factory) {
    TableFactory old = g_tableFactory;
    g_tableFactory = factory;
    return old;
}

std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::ForParameterTable(
    const std::vector<CParmDefn*>& definitions, const std::vector<CValue*>& values) {
    if (g_tableFactory == nullptr) return nullptr;
    return g_tableFactory(definitions, values);
}
