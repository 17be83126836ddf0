#pragma once
// Links between wiring objects that may die in either order (a wire and the
// pins it lists, a model pin and its wires): the target carries a life token
// and the holder keeps a weak view of it, so a dead target reads as no link
// instead of a dangling pointer.
#include <memory>

class LifeToken {
public:
    LifeToken() : m_token(std::make_shared<char>(0)) {}
    // A copy is another object with a life of its own.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    std::weak_ptr<char> Watch() const { return m_token; }

private:
    std::shared_ptr<char> m_token;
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
    std::weak_ptr<char> m_alive;
};
