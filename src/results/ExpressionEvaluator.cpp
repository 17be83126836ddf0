#include "results/ExpressionEvaluator.h"

namespace {
CExpressionEvaluator::Factory g_factory = nullptr;
}

CExpressionEvaluator::Factory CExpressionEvaluator::InstallFactory(Factory factory) {
    Factory old = g_factory;
    g_factory = factory;
    return old;
}

std::unique_ptr<CExpressionEvaluator> CExpressionEvaluator::ForDocument(const CCktDoc* doc) {
    if (g_factory == nullptr) return nullptr;
    return g_factory(doc);
}
