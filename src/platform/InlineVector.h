/*
 * Element access goes through m_data, which points either at the inline array or at a heap block
 * this object owns, so readers need not know which. Growth goes through reserve, FreeHeap returns
 * to the inline array, and Take moves another list's contents in. Growing past the capacity moves
 * the elements, so pointers and iterators taken earlier no longer hold.
 */
#pragma once
// A vector whose first few elements live inside the object that holds it.
// The wiring objects a connectivity update visits keep their short lists
// (a vertex's one or two segments, pin references and wire slots) here, so
// reading a list costs no visit to a separate heap block; a longer list
// moves to the heap as a std::vector would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T, unsigned N>
class InlineVector {
    // These traits let elements be moved by plain copying and dropped by lowering m_size, with no
    // destructor calls.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    explicit InlineVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }
    InlineVector(const InlineVector& other) { assign(other.begin(), other.end()); }
    InlineVector(InlineVector&& other) noexcept { Take(other); }
    ~InlineVector() { FreeHeap(); }

    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            // Take overwrites m_data without freeing it, so the block held here has to go first.
            FreeHeap();
            Take(other);
        }
        return *this;
    }
    InlineVector& operator=(std::initializer_list<T> values) {
        assign(values.begin(), values.end());
        return *this;
    }

    // The range is walked twice, once to count and once to copy, so single-pass iterators will not
    // do. It must not lie in this vector, because reserve may free the old block before the copy.
    template <class It>
    void assign(It first, It last) {
        const auto count = static_cast<size_type>(std::distance(first, last));
        // With the size at 0, reserve has no old elements to carry into a new block.
        m_size = 0;
        reserve(count);
        std::copy(first, last, m_data);
        m_size = static_cast<uint32_t>(count);
    }

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_type capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }

    // The index is not checked here; at() is the form that throws.
    T& operator[](size_type i) { return m_data[i]; }
    const T& operator[](size_type i) const { return m_data[i]; }
    T& at(size_type i) {
        if (i >= m_size) throw std::out_of_range("InlineVector::at");
        return m_data[i];
    }
    const T& at(size_type i) const {
        if (i >= m_size) throw std::out_of_range("InlineVector::at");
        return m_data[i];
    }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    // Needs a non-empty vector, since m_size - 1 wraps around at 0.
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    void reserve(size_type count) {
        if (count <= m_capacity) return;
        // At least doubling keeps repeated push_back cheap. From capacity 2, a request for 3 gives
        // 4, while a request for 10 gives 10.
        const size_type grown = std::max<size_type>(count, size_type{m_capacity} * 2);
        T* heap = new T[grown];
        // The copy must come before FreeHeap, which deletes the old block and points m_data back
        // at the inline array.
        std::copy(m_data, m_data + m_size, heap);
        FreeHeap();
        m_data = heap;
        m_capacity = static_cast<uint32_t>(grown);
    }
    void push_back(const T& value) {
        if (m_size == m_capacity) {
            const T copy = value;  // the value may lie in the old storage
            reserve(size_type{m_size} + 1);
            m_data[m_size++] = copy;
            return;
        }
        m_data[m_size++] = value;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        // The value is built before any growth, so the arguments may refer to elements of this
        // vector.
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    void pop_back() { --m_size; }
    // Keeps the storage, like std::vector.
    void clear() { m_size = 0; }
    void resize(size_type count) { resize(count, T()); }
    void resize(size_type count, const T& value) {
        if (count > m_size) {
            // The value may be an element of this vector, in a block that reserve is about to
            // free.
            const T copy = value;
            reserve(count);
            std::fill(m_data + m_size, m_data + count, copy);
        }
        m_size = static_cast<uint32_t>(count);
    }
    iterator insert(const_iterator pos, const T& value) {
        // The position is kept as an index because push_back may move the elements. The value is
        // appended and then rotated into place: 9 inserted at index 1 of 1, 2, 3 gives 1, 2, 3, 9
        // and then 1, 9, 2, 3.
        const auto at = static_cast<size_type>(pos - m_data);
        push_back(value);
        std::rotate(m_data + at, m_data + m_size - 1, m_data + m_size);
        return m_data + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    // Slides the tail down over the gap and keeps the capacity. Erasing indexes 1 and 2 of 5, 6,
    // 7, 8 copies 8 to index 1 and leaves size 2.
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = static_cast<size_type>(first - m_data);
        const auto to = static_cast<size_type>(last - m_data);
        std::copy(m_data + to, m_data + m_size, m_data + from);
        m_size -= static_cast<uint32_t>(to - from);
        return m_data + from;
    }

    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const InlineVector& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Leaves m_size as it was, so the caller must set up the elements or the size afterwards.
    void FreeHeap() {
        if (m_data != m_inline) delete[] m_data;
        m_data = m_inline;
        m_capacity = N;
    }
    // Takes the other's elements and leaves it empty.
    void Take(InlineVector& other) {
        // Inline elements lie inside the other object and cannot change owner, so they are copied.
        if (other.m_data == other.m_inline) {
            std::copy(other.m_inline, other.m_inline + other.m_size, m_inline);
            m_data = m_inline;
            m_capacity = N;
        } else {
            // The heap block changes hands uncopied. The other list goes back to its inline array,
            // so its destructor does not delete the block too.
            m_data = other.m_data;
            m_capacity = other.m_capacity;
            other.m_data = other.m_inline;
            other.m_capacity = N;
        }
        m_size = other.m_size;
        other.m_size = 0;
    }

    // Comparing this with m_inline is the one test for whether there is a heap block to delete.
    T* m_data = m_inline;
    uint32_t m_size = 0;
    uint32_t m_capacity = N;
    // Just the elements below m_size hold values.
    T m_inline[N];
};
