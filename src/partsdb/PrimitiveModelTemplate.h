#pragma once
// A process model as the parts database holds it: one "RezerModel" row with
// its values, read back for the behaviors to make their process model from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Value.h"

class CPrimitiveModelType;
class PartsDatabase;

class CPrimitiveModelTemplate {
public:
    explicit CPrimitiveModelTemplate(PartsDatabase* parts = nullptr) : m_parts(parts) {}
    ~CPrimitiveModelTemplate();
    CPrimitiveModelTemplate(const CPrimitiveModelTemplate&) = delete;
    CPrimitiveModelTemplate& operator=(const CPrimitiveModelTemplate&) = delete;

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
};
