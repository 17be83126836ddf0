#pragma once
// Reference counting shared by the result values, the expression nodes, the
// calculator functions (16-bit counts) and the double arrays (32-bit). A new
// object starts at 0; each holder adds one; a release that finds the count
// at 1 or below deletes the object, so an object handed to exactly one
// holder dies with that holder's release.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

template <class Count>
class CRefCounted {
public:
    virtual ~CRefCounted() = default;

    void AddRef() {
        // A wrapped count would let a later release delete an object that
        // still has holders.
        if (m_refCount == std::numeric_limits<Count>::max())
            throw std::overflow_error("too many holders of one result object");
        ++m_refCount;
    }
    void Release() {
        if (m_refCount > 1) {
            --m_refCount;
        } else {
            delete this;
        }
    }
    Count GetRefCount() const { return m_refCount; }

protected:
    CRefCounted() = default;
    // A copy is a new object: nobody holds it yet.
    CRefCounted(const CRefCounted&) : m_refCount(0) {}
    CRefCounted& operator=(const CRefCounted&) { return *this; }

private:
    Count m_refCount = 0;
};

using CRefCounted16 = CRefCounted<int16_t>;

// A holder: takes one count on what it holds and releases it when it lets go.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object) {
        if (m_object != nullptr) m_object->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() {
        if (m_object != nullptr) m_object->Release();
    }

    // Holds `object` instead; the count is taken before the old one is let
    // go, so resetting to the object already held keeps it alive.
    void Reset(T* object = nullptr) { *this = Ref(object); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
