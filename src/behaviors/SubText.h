#pragma once
// The device of a subcircuit given as text: an older-kind device whose
// 30-character name ("SUB" by default) names the subcircuit, its model a
// subcircuit text model (SubTextModel.h).
#include "model/Device.h"

class CSubText : public CDevice {
    Z9_DECLARE_SERIAL(CSubText)

public:
    static constexpr size_t kOldNameBytes = 30;

    // The text device's defaults: the subcircuit class, its pin box and
    // the name "SUB".
    CSubText();
    CSubText(const CSubText& other) = default;
    CElementInList* Clone() const override { return new CSubText(*this); }
    // The device's own record, then the 30 name bytes (unless a load was
    // stopped).
    void ReadOld(Archive& ar) override;
    // The device's own record, then the 30 name bytes for a listed device.
    void WriteOld(Archive& ar) override;
    // Another subcircuit-text device may give its name.
    bool MatchesDevice(const CDevice& other) const override {
        return dynamic_cast<const CSubText*>(&other) != nullptr;
    }
    int GetModelClass() const override { return kSubTextModelClass; }
    // A text device lists no nodes of its own.
    std::string FormatNodeList() const { return {}; }

    static constexpr int kSubTextModelClass = 35;
};
