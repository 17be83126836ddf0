#pragma once
// What kind of .model card a process model is: the words that may follow
// the model name, the MOSFET level, the element letter of the devices that
// use it, its model class code and its ordered parameter definitions.
// Types are shared and counted; the registry holds the application's.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/ParmDefn.h"
#include "model/ElementInList.h"
#include "model/Value.h"

class PartsDatabase;
struct ModelParamTable;
class ModelParamTables;

// Reads an object that only one holder may own (a value of a model, a
// definition of a type). Files never refer back to such an object, so a
// reference to one another holder took comes from a damaged file: the
// holder gets a copy instead of a second claim on an object another holder
// deletes.
template <class T>
T* ReadExclusiveObject(Archive& ar) {
    T* object = ar.ReadObjectAs<T>();
    if (object == nullptr) return nullptr;
    if (!ar.IsHeldByLoad(object)) return new T(*object);
    ar.Adopt(object);
    return object;
}

class CPrimitiveModelType : public CElementInList {
    Z9_DECLARE_SERIAL(CPrimitiveModelType)

public:
    CPrimitiveModelType() = default;
    // A deep copy with a count of 0.
    CPrimitiveModelType(const CPrimitiveModelType& other);
    ~CPrimitiveModelType() override = default;

    CElementInList* Clone() const override { return new CPrimitiveModelType(*this); }

    // Fills the type from the built-in table of that name ("R", "BJT",
    // "MOS1" ...) with its identifiers, level and element letter. A name
    // without a table leaves the type empty, level -1.
    void InitBuiltIn(const ModelParamTables& tables, std::string_view tableName);
    // Name and description from the table, the letter as parent model
    // name, one definition per row.
    void InitFromTable(const ModelParamTable& table, const std::string& letter);

    // Names, parent model names, identifiers, and every definition; level,
    // description and model class code do not count.
    bool DiffersFrom(const CPrimitiveModelType& other) const;

    void Serialize(Archive& ar) override;

    // --- definitions ---------------------------------------------------------
    int GetDefnCount() const { return static_cast<int>(m_defns.size()); }
    // Null for an index out of range or an empty slot.
    const CParmDefn* GetDefn(int index) const;
    CParmDefn* GetDefn(int index);
    int GetSettableCount() const;
    // Index in the full list of the n-th settable definition; -1 when none.
    int GetSettableDefnIndex(int n) const;
    const CParmDefn* GetSettableDefn(int n) const { return GetDefn(GetSettableDefnIndex(n)); }
    // Position among the settable definitions of the definition at `index`.
    int SettablePositionOf(int index) const;
    // Index of the first definition of that name (ignoring case), -1.
    int FindDefnIndex(std::string_view name) const;
    // Takes ownership; the definition's array index stays as given.
    void AddDefn(std::unique_ptr<CParmDefn> defn);
    // Puts a definition at a slot, growing the list with empty slots.
    void SetDefnAt(int index, std::unique_ptr<CParmDefn> defn);

    bool HasIdentifier(std::string_view word) const;
    // One unspecified value per settable definition, numbered by the
    // definition's index, holding its default text.
    std::vector<std::unique_ptr<CValue>> MakeDefaultValues() const;

    // ---- the parts database (PrimitiveModelStore.cpp) ----
    // The type's row in "Rezer model defn", then its definitions, as one
    // transaction; true when stored.
    bool StoreDB(PartsDatabase& parts, int mode);
    // The same inside the caller's transaction: false after a refusal,
    // database failures thrown.
    bool StoreRows(PartsDatabase& parts, int mode);
    // Rewrites the definitions' rows; a failure is thrown.
    void StoreParamsToDB(PartsDatabase& parts);
    // Fills the type from the first row of the class code; false when the
    // database has none.
    bool RestoreByClass(PartsDatabase& parts, int code);
    bool RestoreFromRow(PartsDatabase& parts, int32_t id, bool onRow);
    void RestoreParams(PartsDatabase& parts);

    int32_t m_dbId = -1;
    std::string m_name;
    int16_t m_level = -1;
    std::vector<std::string> m_identifiers;
    std::string m_description;
    std::string m_parentModelName;
    int16_t m_modelClassCode = 0;

private:
    std::vector<std::unique_ptr<CParmDefn>> m_defns;
};
