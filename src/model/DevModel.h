#pragma once
// The simple device model of the older devices: a name, a device kind and a
// list of parameter values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/Value.h"

struct DevInfo;

class CDevModel : public CElementInList {
    Z9_DECLARE_SERIAL(CDevModel)
public:
    CDevModel() = default;
    // A fresh value for every parameter; the flag is not copied.
    CDevModel(const CDevModel& other);
    ~CDevModel() override = default;

    CElementInList* Clone() const override { return new CDevModel(*this); }
    void Serialize(Archive& ar) override;

    // The descriptor's name; empty without a descriptor.
    std::string TypeName() const;
    // One value per settable parameter row of the descriptor, parsed from
    // the row's default text.
    void CreateParameters();
    // True when every parameter text equals the other model's at that index.
    bool SameParameters(const CDevModel& other) const;
    // "m" and the name of the first model before this one in the list with
    // the same device kind and parameters; empty when there is none.
    std::string MatchingModelName(const CMyObArray& list) const;
    // Always empty for the plain device model.
    virtual std::string SecondNameText() const { return {}; }

    int GetParamCount() const { return static_cast<int>(params.size()); }
    CValue* GetParam(int i) const { return params.at(static_cast<size_t>(i)).get(); }

    const DevInfo* descriptor = nullptr;
    std::string name;
    int16_t deviceKind = 0;
    int16_t secondCode = 0;
    std::vector<std::unique_ptr<CValue>> params;
    int16_t linkKind = 0;
    std::string secondText;
    uint8_t flag = 0;
};
