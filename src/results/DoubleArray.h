#pragma once
// The growable, reference-counted array of doubles that holds every part of
// a result vector. Vectors that are copies of one another share their
// arrays, so a write through one is seen through all.
#include <cstdint>
#include <memory>

#include "platform/Archive.h"
#include "results/RefCounted.h"

class CDoubleArray : public Persistent, public CRefCounted<int32_t> {
    Z9_DECLARE_SERIAL(CDoubleArray)

public:
    CDoubleArray() = default;
    CDoubleArray(const CDoubleArray&) = delete;
    CDoubleArray& operator=(const CDoubleArray&) = delete;

    int32_t GetSize() const { return m_size; }
    int32_t GetCapacity() const { return m_capacity; }
    // 0: automatic (a count/8 step kept between 4 and 1024).
    int32_t GetGrowStep() const { return m_growBy; }

    // 0.0 for an index outside the elements.
    double GetAt(int32_t index) const;
    // Writes an existing element; an index outside the elements is ignored.
    void SetAt(int32_t index, double value);
    // A negative index is taken as 0; the array grows to index + 1 first
    // when needed.
    void SetAtGrow(int32_t index, double value);
    // A step other than -1 replaces the stored one. Size 0 frees the storage;
    // the first allocation takes exactly the count asked for; growing past
    // the capacity adds the step, or exactly what is needed when that is
    // short. New elements are 0.0; shrinking keeps the capacity.
    void SetSize(int32_t count, int32_t growBy = -1);
    void RemoveAll() { SetSize(0, -1); }
    // The elements in one block, for loops over whole vectors; null when
    // there are none.
    const double* Data() const { return m_data.get(); }
    double* Data() { return m_data.get(); }

    void Serialize(Archive& ar) override;

private:
    std::unique_ptr<double[]> m_data;
    int32_t m_capacity = 0;
    int32_t m_growBy = 0;
    int32_t m_size = 0;
};
