#pragma once
// A digital library of the parts database: its name and type.

#include <string>

#include "platform/Archive.h"

class CDigitalLibrary : public Persistent {
    Z9_DECLARE_SERIAL(CDigitalLibrary)
public:
    CDigitalLibrary() = default;
    CDigitalLibrary(std::string name, std::string type)
        : m_name(std::move(name)), m_type(std::move(type)) {}

    void Serialize(Archive& ar) override;

    std::string m_name;
    std::string m_type;
};
