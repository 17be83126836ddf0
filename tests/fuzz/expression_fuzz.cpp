// Calculator expressions: a context byte, then the text. Context 0 compiles
// the text over a small result of three vectors and evaluates it as a new
// signal; context 1 evaluates it over a parameter table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "behaviors/ParmDefn.h"
#include "fuzz/fuzz_entry.h"
#include "model/Value.h"
#include "platform/ScriptedUi.h"
#include "results/ExpressionEvaluator.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "results/VirtualExpression.h"

namespace {

void InResult(std::string text) {
    Ref<CSimulationResult> r(new CSimulationResult(2, nullptr, 0, new CACsweep, nullptr));
    for (int32_t i = 0; i < 4; ++i) {
        r->SetIndexSignalValue("frequency", 10.0 * (i + 1), i);
        r->SetComplexSignalValue("v(in)", 1.0, 0.5 * i, i, 0);
        r->SetComplexSignalValue("v(out)", i - 1.0, 2.0, i, 0);
    }
    const std::string name = text;
    if (CVirtualExpression* node = r->CompileExpression(text, true)) {
        TSignal* s = r->CreateSignal(nullptr, "fuzz", name, 1, 0, 0, node);
        s->Evaluate();
        for (int32_t i = 0; i < s->GetCount() && i < 8; ++i) s->GetReal(i);
        r->ReevaluateSignals();
    }
}

void InParameterTable(const std::string& text) {
    std::vector<std::unique_ptr<CParmDefn>> owned;
    std::vector<std::unique_ptr<CValue>> values;
    std::vector<CParmDefn*> defs;
    std::vector<CValue*> valuePointers;
    for (const char* name : {"rval", "cval", "gain"}) {
        owned.push_back(std::make_unique<CParmDefn>());
        owned.back()->m_name = name;
        defs.push_back(owned.back().get());
        values.push_back(std::make_unique<CValue>());
        values.back()->Parse("2.5k");
        valuePointers.push_back(values.back().get());
    }
    CExpressionEvaluator evaluator(defs, valuePointers);
    evaluator.EvaluateToText(text);
}

}  // namespace

Z9_FUZZ_ENTRY(expression)(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    ScriptedUi ui;  // takes the messages of texts that do not parse
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        InResult(text);
    } else {
        InParameterTable(text);
    }
    return 0;
}
