#pragma once
// A placed device of the older kind: a part with its own parameter values,
// a fixed pin box and a link to a simple device model. It stays as the base
// of the subcircuit-text device and the form of devices in older files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/PartBase.h"
#include "model/Value.h"

struct DevInfo;
class CDevModel;

class CDevice : public CPartBase {
    Z9_DECLARE_SERIAL(CDevice)
public:
    static constexpr size_t kMaxNameLength = 29;
    enum ModelLink : int32_t { kNoModel = 0, kOwnModel = 1, kDocumentModel = 2, kNamedModel = 3 };

    CDevice() { Reset(); }
    // Parameters copied value by value; an owned model is cloned, any other shared.
    CDevice(const CDevice& other);
    ~CDevice() override;

    void Reset();
    CElementInList* Clone() const override { return new CDevice(*this); }
    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;
    void ReadOldText() override;
    void WriteOld(Archive& ar) override;

    const std::string& GetName() const { return m_name; }
    // Names longer than 29 characters are cut.
    void SetName(const std::string& name);

    // Fills each pin group, sized to its live count, with new pins.
    void CreatePins();
    void SetOrientationCode(int code);
    int GetOrientationCode() const { return orientation; }
    void Offset(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }
    // The box moved to the position and grown by one unit contains the point.
    bool HitTest(int32_t px, int32_t py) const;
    CRect GetBodyRect() const { return {}; }

    // A plain device never matches another; the subcircuit-text device does.
    virtual bool MatchesDevice(const CDevice& other) const { return false; }
    // The model class code whose descriptor this device has; -1 without one.
    virtual int GetModelClass() const;
    // "m" and the name of the first earlier device of the list that matches.
    std::string MatchingModelName(const CMyObArray& list) const;

    CDevModel* GetModel() const { return m_model; }
    // Takes ownership of the model for link kind 1.
    void SetModel(CDevModel* model, int32_t linkKind);
    int32_t GetModelLink() const { return m_modelLink; }

    const DevInfo* descriptor = nullptr;
    int16_t orientation = 0;
    std::vector<std::unique_ptr<CValue>> params;
    int32_t words[2] = {0, 0};
    // The pin box: position and extents (width, height, two further extents
    // and four words kept with them).
    int32_t x = 0, y = 0;
    int32_t box[8] = {0, 0, 0, 0, 0, 0, 0, 0};

private:
    void FreeModel();
    void SerializePins(Archive& ar);
    void LoadModel(Archive& ar, bool hasIndex, int32_t index, int16_t linkKind);

    std::string m_name;
    CDevModel* m_model = nullptr;
    int32_t m_modelLink = kNoModel;
};
