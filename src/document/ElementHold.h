#pragma once
#include "model/ElementInList.h"
#include "model/LiveLink.h"

// One extra reference on a shared element for the length of an edit. The
// edit may free the element on the way (its last link going); the hold
// then lets go of nothing.
template <class T>
class ElementHold {
public:
    explicit ElementHold(T* element) : m_element(element) {
        if (element == nullptr) return;
        m_alive = element->GetLifeToken().Watch();
        // Counts 0 and 1 both mean one holder: make that holder counted so
        // the hold really is a second one.
        if (element->GetRefCount() == 0) element->SetRefCount(1);
        element->AddRef();
    }
    ~ElementHold() {
        if (T* element = Get()) element->Release();
    }
    ElementHold(const ElementHold&) = delete;
    ElementHold& operator=(const ElementHold&) = delete;

    T* Get() const { return m_alive.expired() ? nullptr : m_element; }

private:
    T* m_element;
    LifeWatch m_alive;
};
