#pragma once
// A process model: one named .model record of parameter values for one
// model type. The circuit document keeps its process models in a list;
// behaviors hold counted references to them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/ModelCardText.h"
#include "model/ElementInList.h"
#include "model/Value.h"

class CMyObArray;
class CPrimitiveModelTemplate;
class PartsDatabase;
class CParmDefn;
class CPrimitiveModelType;

class CPrimitiveModel : public CElementInList {
    Z9_DECLARE_SERIAL(CPrimitiveModel)

public:
    CPrimitiveModel();
    // Count 0, values deep-copied, then CopyFrom.
    CPrimitiveModel(const CPrimitiveModel& other);
    CPrimitiveModel& operator=(const CPrimitiveModel&) = delete;
    ~CPrimitiveModel() override;

    CElementInList* Clone() const override { return new CPrimitiveModel(*this); }
    // A model made from a process-model template of the parts database.
    explicit CPrimitiveModel(const CPrimitiveModelTemplate& source);
    bool DiffersFromTemplate(const CPrimitiveModelTemplate& source) const;

    // ---- the parts database (PrimitiveModelStore.cpp) ----
    // The type, the "RezerModel" row and the values as one transaction;
    // true when stored.
    bool StoreDB(PartsDatabase& parts, int mode);
    // The same inside the caller's transaction: false after a refusal,
    // database failures thrown.
    bool StoreRows(PartsDatabase& parts, int mode);
    void LookupDbId(PartsDatabase& parts);
    // Rewrites the values' rows; a failure is thrown.
    void StoreParamValues(PartsDatabase& parts);
    void Serialize(Archive& ar) override;

    using CElementInList::CopyFrom;
    // Values, type, initial name, name, class code, device class, origin,
    // description, category and manufacturer.
    void CopyFrom(const CPrimitiveModel& other);
    // After an edit of the card text: values, type, name, class code,
    // device class, origin and description; category, manufacturer and
    // initial name stay.
    void AssignFrom(const CPrimitiveModel& other);
    // Empty: no type, no names, class code 0, device class 4.
    virtual void Reset();

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    CPrimitiveModelType* GetModelType() const { return m_type; }
    // Takes one reference on the new type and gives back the old one's.
    void SetModelType(CPrimitiveModelType* type);

    // The device class of the behaviors that use a model of this class code.
    static int16_t DeviceClassForCode(int code);
    // The class codes whose models serve that device class.
    static std::vector<int> CodesForDeviceClass(int deviceClass);
    void UpdateDeviceClass() { m_deviceClass = DeviceClassForCode(m_modelClassCode); }
    // The device class of the devices the model serves: its own, or, for a
    // model that has none (one read from a card), the one its type gives.
    int16_t ServedDeviceClass() const;

    // --- values ----------------------------------------------------------------
    // One unspecified value per settable definition of the type, with the
    // definition's default text parsed.
    virtual void InitValuesFromType();
    int GetValueCount() const { return static_cast<int>(m_values.size()); }
    CValue* GetValue(int n) const;
    // Takes ownership; a null entry is allowed.
    void AddValue(std::unique_ptr<CValue> value);
    void ClearValues() { m_values.clear(); }
    // The value of the settable definition with that parameter id.
    CValue* FindValueById(int32_t paramId) const;
    std::unique_ptr<CValue> GetValueCopyById(int32_t paramId) const;
    // Copies `value`'s contents into the value of that id; false when none.
    bool SetValueById(int32_t paramId, const CValue& value);
    // Sets the value's parameter number to the index of that id's definition.
    void BindValueToId(CValue& value, int32_t paramId) const;
    // The first value whose definition has that name becomes true.
    void SetFlagByName(std::string_view name);

    // True when every own value has the same text as the other model's
    // value at its position (case counts).
    virtual bool ValuesEqual(const CPrimitiveModel& other) const;
    bool DiffersFrom(const CPrimitiveModel& other) const;
    // Searches the list positions before this model's own index for a model
    // of the same class code with equal values: "m" + its name, else empty.
    virtual void FindIdenticalName(const CMyObArray& models, std::string& found) const;

    // --- sharing and names ---------------------------------------------------
    // The reference count less the holders outside the circuit's parts that
    // the document knows of (the part waiting to be placed, the parts of the
    // editing step in progress, the clipboard copy).
    int GetUseCount(int heldOutsideParts = 0) const { return m_refCount - heldOutsideParts; }
    bool IsInUse() const { return m_inUse != 0; }
    void SetInUse(bool inUse) { m_inUse = inUse ? 1 : 0; }
    // No other model of the list has this name (ignoring case).
    bool NameIsFree(const CMyObArray& models) const;
    // Renames the model until the list holds no other model of its name:
    // suffix_base, then base_suffix_0, base_suffix_1 ...
    void MakeNameUnique(const std::string& suffix, const CMyObArray& models);

    // --- texts of the model dialogs --------------------------------------------
    // One line per settable definition: name, tab, description, tab, value.
    std::vector<std::string> GetParamListLines() const;
    std::string GetParamListLine(int n) const;
    // The entry typed for the n-th settable parameter, normalised.
    std::string GetParamValueText(int n, const std::string& typed, bool given,
                                  const std::string& choice) const;

    // --- card text (ModelCardText.cpp) -------------------------------------------
    virtual std::string GetTypeKeyword() const;
    // The one-line card the dialogs show.
    std::string WriteModelText() const;
    // The deck card, CR LF at its end; empty without a type or when the
    // model is not in use. The circuit gives its Monte Carlo defaults and
    // the number of its parts that use the model.
    virtual std::string WriteDeckModelText(bool evaluate, int format,
                                           const ModelCardCircuit* circuit = nullptr);
    // 1 when the card named a known type and the model was rebuilt from it.
    // `readWhole`, when given, tells whether every parameter was read; a
    // caller that keeps only a whole card asks it.
    int ParseModelText(const std::string& text, bool* readWhole = nullptr);

    std::string m_categoryName;
    std::string m_manufacturerName;
    std::string m_baseName;
    std::string m_initialName;
    int16_t m_modelClassCode = 0;
    int16_t m_deviceClass = 4;
    std::string m_description;
    int16_t m_origin = 0;
    int32_t m_dbId = -1;

private:
    const CParmDefn* SettableDefn(int n) const;
    void CopyValuesFrom(const CPrimitiveModel& other);
    void ReadType(Archive& ar);

    CPrimitiveModelType* m_type = nullptr;
    std::string m_name;
    std::vector<std::unique_ptr<CValue>> m_values;
    int32_t m_inUse = 0;
};
