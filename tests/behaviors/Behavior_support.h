#pragma once
// Helpers of the behavior tests: behaviors made as the factory makes them,
// with their values and default pins, and archive round trips at a version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/PrimitiveBehavior.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

// Releases a behavior the test made when it goes out of scope.
template <class T>
struct Held {
    explicit Held(T* b) : behavior(b) {
        if (behavior != nullptr) behavior->AddRef();
    }
    ~Held() {
        if (behavior != nullptr) behavior->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return behavior; }
    T& operator*() const { return *behavior; }
    T* get() const { return behavior; }
    T* behavior;
};

// A behavior as the factory makes it, with its values and default pins.
template <class T = CPrimitiveBehavior>
T* MakeBehavior(ModelClass code, const std::string& modelText = "") {
    CBehavior* made = CreateBehavior(code, modelText);
    auto* behavior = dynamic_cast<T*>(made);
    EXPECT_NE(behavior, nullptr) << "code " << code;
    if (behavior == nullptr) {
        delete made;
        return nullptr;
    }
    behavior->InitDevInfo(code);
    behavior->InitParams();
    if (auto pins = CreateDefaultPins(*behavior)) behavior->AdoptPins(*pins);
    return behavior;
}

inline std::vector<uint8_t> StoreObject(const Persistent& object, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive ar;
    ar.WriteObject(&object);
    return ar.Bytes();
}

template <class T>
T* LoadObject(const std::vector<uint8_t>& bytes, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive ar(bytes);
    T* object = ar.ReadObjectAs<T>();
    EXPECT_TRUE(ar.AtEnd()) << "left " << bytes.size() - ar.Position() << " bytes";
    return object;
}

// A plain primitive behavior with the descriptor, values and default pins of
// a device kind, for kinds whose own class is not at hand.
inline CPrimitiveBehavior* MakePrimitive(ModelClass code) {
    auto* behavior = new CPrimitiveBehavior;
    behavior->SetModelClass(code);
    behavior->InitDevInfo(code);
    behavior->InitParams();
    if (auto pins = CreateDefaultPins(*behavior)) behavior->AdoptPins(*pins);
    return behavior;
}
