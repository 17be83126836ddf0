#pragma once
// The circuit document opened on the inner circuit of a subcircuit part.
#include <cstdint>

#include "document/CktDoc.h"

class CPart;

class CSubcktDoc : public CCktDoc {
    Z9_DECLARE_SERIAL(CSubcktDoc)

public:
    CSubcktDoc() = default;
    ~CSubcktDoc() override = default;

    // The circuit's own archive.
    void Serialize(Archive& ar) override { CCktDoc::Serialize(ar); }
    // Releases its parts as a subcircuit document does when it closes.
    bool IsSubcircuitDocument() const override { return true; }

    // The part whose inner circuit this shows; null until the opener sets it.
    CPart* m_subcktPart = nullptr;
    int32_t m_reserved = 0;
};
