/*
 * Fills a result of kind 3 row by row, index value before plot values, then attaches the index
 * vector and ties each signal to the result, marked as shown, so that graphs can adopt it.
 */
#include "GraphDocTesting.h"
#include "results/Signal.h"

Ref<CSimulationResult> MakeTransientResult(
    int16_t run, const std::vector<double>& times, const std::vector<std::string>& names,
    const std::function<double(const std::string&, double)>& value) {
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, run, nullptr, nullptr));
    for (size_t i = 0; i < times.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        r->SetIndexSignalValue("time", times[i], row);
        for (const std::string& name : names)
            r->SetSignalValue(name, value(name, times[i]), row, 0);
    }
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) {
        // Slots of the signal array can be null.
        if (s == nullptr) continue;
        s->SetResult(r.Get());
        s->SetShown(1);
    }
    return r;
}
