#pragma once
// The growable, reference-counted array of doubles that holds every part of
// a result vector. Vectors that are copies of one another share their
// arrays, so a write through one is seen through all.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Archive.h"
#include "results/RefCounted.h"

class CDoubleArray : public Persistent, public CRefCounted<int32_t> {
    Z9_DECLARE_SERIAL(CDoubleArray)

public:
    CDoubleArray() = default;
    // A long vector's storage goes back in pieces (platform/BlockRelease.h).
    ~CDoubleArray() override;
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
    // the capacity adds the step (a long array doubles), or exactly what is
    // needed when that is short. New elements are 0.0; shrinking keeps the
    // capacity. Capacity beyond the elements holds no values and is never
    // written.
    void SetSize(int32_t count, int32_t growBy = -1);
    void RemoveAll() { SetSize(0, -1); }
    // The elements in one block, for loops over whole vectors; null when
    // there are none.
    const double* Data() const { return m_data.get(); }
    double* Data() { return m_data.get(); }

    void Serialize(Archive& ar) override;

    // From this capacity on, growth doubles the capacity whatever the step:
    // the elements of a long vector grown point by point are then carried
    // to new storage twice at most on average instead of eight times.
    static constexpr int32_t kDoublingCapacity = 8192;

private:
    struct FreeStorage {
        void operator()(double* p) const { std::free(p); }
    };
    // The capacity past the needed count that growing to it takes.
    int32_t GrownCapacity(int32_t count) const;
    // Moves the elements to storage of the given capacity; what lies beyond
    // them is left unwritten, so the pages of unused capacity stay
    // untouched.
    void Reallocate(int32_t capacity);

    std::unique_ptr<double, FreeStorage> m_data;
    int32_t m_capacity = 0;
    int32_t m_growBy = 0;
    int32_t m_size = 0;
};
