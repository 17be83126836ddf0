#pragma once
// One parameter of a process model type or of a parameterized-subcircuit
// type: its name and value type, its flags, default and typical values, and
// its place in the owning type's list.
#include <cstdint>
#include <string>

#include "platform/Archive.h"

class CParmDefn : public Persistent {
    Z9_DECLARE_SERIAL(CParmDefn)

public:
    // Bits of the flags word beside the value type in its low byte.
    static constexpr uint32_t kValueTypeMask = 0xFF;
    static constexpr uint32_t kCanBeAsked = 0x1000;
    static constexpr uint32_t kSettable = 0x2000;
    static constexpr uint32_t kRedundant = 0x10000;
    // A boolean written as name = value even on cards of element letter "A".
    static constexpr uint32_t kBoolWithValue = 0x20000;

    CParmDefn() = default;
    CParmDefn(const CParmDefn& other) = default;
    CParmDefn& operator=(const CParmDefn& other) = default;

    // Compares what the user and the card writer see: default value (case
    // counts), description, owner kind and name (ignoring case), flags,
    // array index, whether it is an input, whether it is required.
    bool DiffersFrom(const CParmDefn& other) const;

    void Serialize(Archive& ar) override;
    // The model type that lists a definition adopts it.
    bool HoldForLoad() override { return true; }

    // A value slot exists for it: settable and not an alias.
    bool IsSettable() const { return (m_flags & kSettable) && !(m_flags & kRedundant); }
    bool IsRedundant() const { return (m_flags & kRedundant) != 0; }
    uint16_t GetValueType() const { return static_cast<uint16_t>(m_flags & kValueTypeMask); }
    // A default text in brackets marks an array parameter.
    bool HasArrayDefault() const {
        return m_defaultValue.size() > 1 && m_defaultValue.front() == '[' &&
               m_defaultValue.back() == ']';
    }

    int32_t m_modelId = 0;
    std::string m_typValue;
    std::string m_defaultValue;
    std::string m_description;
    int32_t m_ownerId = 0;
    std::string m_modelType;  // "Process" or "ParamSub"
    std::string m_name;
    std::string m_units;
    uint32_t m_flags = 0;
    int16_t m_isInput = 0;
    int16_t m_isOutput = 0;
    int16_t m_arrayIndex = 0;
    int32_t m_paramId = 0;
    int16_t m_isRequired = 0;
};
