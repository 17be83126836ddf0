#pragma once
// A process model as the parts database holds it: one "RezerModel" row with
// its values, read back for the behaviors to make their process model from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/Value.h"

class CPrimitiveModelType;
class PartsDatabase;

// The line ending of deck and model texts.
inline constexpr const char* kModelTextLineEnd = "\r\n";

class CPrimitiveModelTemplate : public CElementInList {
    Z9_DECLARE_SERIAL(CPrimitiveModelTemplate)
public:
    explicit CPrimitiveModelTemplate(PartsDatabase* parts = nullptr) : m_parts(parts) {}
    ~CPrimitiveModelTemplate() override;
    // A copy is as empty as a new template: a copied behavior template
    // carries an empty process template and fetches its process anew.
    CPrimitiveModelTemplate(const CPrimitiveModelTemplate& other)
        : CElementInList(other), m_parts(other.m_parts) {}
    CPrimitiveModelTemplate& operator=(const CPrimitiveModelTemplate&) = delete;
    CElementInList* Clone() const override { return new CPrimitiveModelTemplate(*this); }
    int GetDatabaseID() const override { return m_dbId; }

    // Version word, element base, names, type index, device class, values,
    // flag word, description, reserved text and number, manufacturer.
    void Serialize(Archive& ar) override;
    // ".model name type" and every specified value, six on the first line
    // and five on each continuation line, ending in the line end.
    std::string GetModelText() const;
    virtual std::string GetModelTextForPreview() const { return GetModelText(); }
    // The model type's name; "Not Found" without a type.
    std::string GetModelTypeName() const;

    // False, without a message, when no model has the name.
    bool RestoreByName(const std::string& name) { return RestoreDB(name); }
    bool RestoreDB(const std::string& name);
    // By the row's id (or the row the RezerModel recordset stands on).
    bool RestoreDBFromID(int32_t id, bool useCurrentRow);
    void RestoreParams(int32_t id);
    // The template of a device kind's default model; null for a kind that
    // has none.
    static std::unique_ptr<CPrimitiveModelTemplate> MakeDefaultProcessTemplate(
        int modelClass, PartsDatabase* parts = nullptr);

    CPrimitiveModelType* GetModelType() const { return m_type; }
    const std::string& GetModelName() const { return m_modelName; }
    const std::string& GetAlternativeName() const { return m_alternativeName; }
    void SetAlternativeName(std::string name) { m_alternativeName = std::move(name); }
    int16_t GetModelTypeIndex() const { return m_modelTypeIndex; }
    int16_t GetDeviceClass() const { return m_deviceClass; }
    int32_t GetDatabaseId() const { return m_dbId; }
    const std::string& GetDescription() const { return m_description; }
    int32_t GetManufacturerId() const { return m_manufacturerId; }
    const std::string& GetManufacturerName() const { return m_manufacturerName; }
    const std::vector<std::unique_ptr<CValue>>& GetValues() const { return m_values; }
    std::vector<std::unique_ptr<CValue>>& Values() { return m_values; }
    const std::string& GetSecondName() const { return m_secondName; }
    void SetSecondName(std::string name) { m_secondName = std::move(name); }
    void SetModelName(std::string name) { m_modelName = std::move(name); }

private:
    // The shared type of the model type index: the database's type of that
    // class reconciled with the registry, else the registry's own.
    void AttachModelType();
    // One unspecified value per settable definition of the type.
    void MakeDefaultValues();
    void Clear();

    PartsDatabase* m_parts = nullptr;
    CPrimitiveModelType* m_type = nullptr;  // one reference held
    std::string m_modelName;
    int16_t m_modelTypeIndex = 0;
    int16_t m_deviceClass = 0;
    std::vector<std::unique_ptr<CValue>> m_values;
    int32_t m_dbId = -1;
    std::string m_alternativeName;
    std::string m_description;
    int32_t m_manufacturerId = -1;
    std::string m_manufacturerName;
    std::string m_secondName;
    // Carried only, so the record reads back as it was written.
    uint16_t m_flagWord = 0;
    int32_t m_reservedNumber = 0;
    std::string m_reservedText;
};
