#pragma once
// Links between wiring objects that may die in either order (a wire and the
// pins it lists, a model pin and its wires): the target carries a life token
// and the holder keeps a watch on it, so a dead target reads as no link
// instead of a dangling pointer.
//
// The token's record of life is a small cell of its own that outlives the
// target until the last watch lets go. Cells come from one pool in the order
// their objects are made, so the cells of neighbouring pins and wires share
// cache lines: a sweep over a large circuit that asks each pin for its wire
// reads a few dense lines instead of a heap block per object.
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/RecycledBlocks.h"

class LifeCell {
public:
    Z9_RECYCLED_ALLOCATION(LifeCell)
    // Made alive, held by its token.
    LifeCell() = default;
    LifeCell(const LifeCell&) = delete;
    LifeCell& operator=(const LifeCell&) = delete;

    bool IsAlive() const { return m_alive.load(std::memory_order_acquire); }
    void Die() { m_alive.store(false, std::memory_order_release); }
    void Hold() { m_holds.fetch_add(1, std::memory_order_relaxed); }
    // Frees the cell at the last hold.
    static void LetGo(LifeCell* cell) {
        if (cell != nullptr && cell->m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete cell;
    }

private:
    std::atomic<uint32_t> m_holds{1};
    std::atomic<bool> m_alive{true};
};

// A watch on one object's life; empty (expired) by default.
class LifeWatch {
public:
    LifeWatch() = default;
    explicit LifeWatch(LifeCell* cell) : m_cell(cell) {
        if (cell != nullptr) cell->Hold();
    }
    LifeWatch(const LifeWatch& other) : LifeWatch(other.m_cell) {}
    LifeWatch(LifeWatch&& other) noexcept : m_cell(std::exchange(other.m_cell, nullptr)) {}
    LifeWatch& operator=(const LifeWatch& other) {
        if (this != &other) LifeWatch(other).Swap(*this);
        return *this;
    }
    LifeWatch& operator=(LifeWatch&& other) noexcept {
        if (this != &other) LifeWatch(std::move(other)).Swap(*this);
        return *this;
    }
    ~LifeWatch() { LifeCell::LetGo(m_cell); }

    bool expired() const { return m_cell == nullptr || !m_cell->IsAlive(); }

private:
    void Swap(LifeWatch& other) noexcept { std::swap(m_cell, other.m_cell); }
    LifeCell* m_cell = nullptr;
};

class LifeToken {
public:
    LifeToken() : m_cell(new LifeCell) {}
    // A copy is another object with a life of its own.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() {
        m_cell->Die();
        LifeCell::LetGo(m_cell);
    }

    LifeWatch Watch() const { return LifeWatch(m_cell); }

private:
    LifeCell* m_cell;
};

template <class T>
class LiveLink {
public:
    LiveLink() = default;
    LiveLink(T* target) : m_ptr(target) {  // NOLINT: converts like a pointer
        if (target != nullptr) m_alive = target->GetLifeToken().Watch();
    }
    // For a target whose class is only declared where the link is made.
    LiveLink(T* target, const LifeToken& life) : m_ptr(target) {
        if (target != nullptr) m_alive = life.Watch();
    }
    // The target while it lives, else null.
    T* Get() const { return m_alive.expired() ? nullptr : m_ptr; }
    // The pointer as stored, for identity comparisons only (never followed).
    const T* Raw() const { return m_ptr; }
    bool Is(const T* target) const {
        return target != nullptr && m_ptr == target && Get() != nullptr;
    }

private:
    T* m_ptr = nullptr;
    LifeWatch m_alive;
};
