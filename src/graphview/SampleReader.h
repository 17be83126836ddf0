#pragma once
// Reading a signal's samples in the long loops of the graph views: straight
// from its array where it has one, through the signal otherwise.
#include "results/DoubleArray.h"
#include "results/Signal.h"
#include "results/VirtualData.h"

// The values of a signal as GetValue (an index) or GetReal (a plot) gives
// them, read straight from its array where it has one.
class SampleReader {
public:
    SampleReader(TSignal& signal, bool asIndex) : m_signal(signal), m_asIndex(asIndex) {
        const bool indexValues = signal.IsIndexValuesMode();
        CVirtualData* data = indexValues ? signal.GetIndexData() : signal.GetData();
        if (!asIndex && !indexValues && data == nullptr) return;
        auto* vector = dynamic_cast<CComplexVector*>(data);
        if (vector == nullptr || vector->IsScalar() || vector->GetRealArray() == nullptr) return;
        m_values = vector->GetRealArray()->Data();
        m_count = vector->GetRealArray()->GetSize();
    }
    // The array itself when it holds the first `count` samples, else null.
    const double* Direct(int32_t count) const { return m_count >= count ? m_values : nullptr; }
    double operator()(int32_t i) const {
        if (i >= 0 && i < m_count) return m_values[i];
        return m_asIndex ? m_signal.GetValue(i) : m_signal.GetReal(i);
    }

private:
    TSignal& m_signal;
    bool m_asIndex;
    const double* m_values = nullptr;
    int32_t m_count = 0;
};
