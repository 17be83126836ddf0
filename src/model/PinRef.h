#pragma once
// A reference from a vertex (or an old wire record) to the external pin of a
// part: the part's list index, the pin group and the pin's index in it.
#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/InlineVector.h"

struct PinRef {
    int16_t partIndex = -1;
    int16_t group = -1;
    int16_t pinIndex = -1;

    PinRef() = default;
    PinRef(int16_t part, int16_t grp, int16_t pin) : partIndex(part), group(grp), pinIndex(pin) {}
    friend bool operator==(const PinRef&, const PinRef&) = default;

    // A stored reference: three shorts in the order of the fields.
    static PinRef Read(Archive& ar) {
        PinRef ref;
        ref.partIndex = ar.ReadShort();
        ref.group = ar.ReadShort();
        ref.pinIndex = ar.ReadShort();
        return ref;
    }
};

class PinRefArray {
public:
    int GetSize() const { return static_cast<int>(m_refs.size()); }
    bool IsEmpty() const { return m_refs.empty(); }
    // A copy of the reference at i; the caller keeps i inside the array.
    PinRef GetAt(int i) const { return m_refs[static_cast<size_t>(i)]; }
    PinRef& ElementAt(int i) { return m_refs[static_cast<size_t>(i)]; }
    const PinRef& operator[](int i) const { return m_refs[static_cast<size_t>(i)]; }
    int Add(const PinRef& ref) {
        m_refs.push_back(ref);
        return GetSize() - 1;
    }
    void RemoveAt(int i, int count = 1) {
        m_refs.erase(m_refs.begin() + i, m_refs.begin() + i + count);
    }
    void RemoveAll() { m_refs.clear(); }
    friend bool operator==(const PinRefArray&, const PinRefArray&) = default;

private:
    InlineVector<PinRef, 2> m_refs;
};
