#pragma once
// A subcircuit given as text: the simple device model holding its name,
// pin names and text, made from a library file (or read from a circuit
// file).
#include <string>
#include <vector>

#include "model/DevModel.h"

class CSubTextModel : public CDevModel {
    Z9_DECLARE_SERIAL(CSubTextModel)

public:
    static constexpr int16_t kOriginLibrary = 3;

    // The defaults of InitDefaults.
    CSubTextModel();
    CSubTextModel(const CSubTextModel& other) = default;
    CElementInList* Clone() const override { return new CSubTextModel(*this); }

    // The device model's record, the pin names, the text and the second
    // text.
    void Serialize(Archive& ar) override;
    // No parameters, origin 0, kind codes 17 and 35, name "SUBCKT".
    void InitDefaults();
    // A copy of the text.
    std::string GetSubcktText() const { return m_subcktText; }
    // The text and a blank, replacing what the buffer held.
    void WriteNodeListTerm(std::string& buffer) const { buffer = m_subcktText + " "; }

    // The origin is the device model's link kind; the library's path its
    // second text.
    int16_t Origin() const { return linkKind; }
    const std::string& LibraryPath() const { return secondText; }

    std::string m_subcktText;
    std::string m_secondText;
    std::vector<std::string> m_pinNames;
};
