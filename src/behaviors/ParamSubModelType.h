#pragma once
// The definition that parameterized-subcircuit parts share: a name, a
// description, the subcircuit text with its brace expressions and the
// parameter definitions whose input rows are the parts' own values. Types
// read from the parts database are shared through the application's
// registry; copies and types read from circuit files belong to one
// behavior. Types are counted like every listed element.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParmDefn.h"
#include "model/ElementInList.h"

class PartsDatabase;

class CParamSubModelType : public CElementInList {
    Z9_DECLARE_SERIAL(CParamSubModelType)

public:
    CParamSubModelType() = default;
    // A deep copy, count 0; a missing definition stays missing.
    CParamSubModelType(const CParamSubModelType& other);
    CParamSubModelType& operator=(const CParamSubModelType&) = delete;
    ~CParamSubModelType() override = default;

    CElementInList* Clone() const override { return new CParamSubModelType(*this); }

    // Names or model texts (both ignoring case), or a definition the other
    // has where this one has none or a different one. Description and kind
    // code do not count.
    bool DiffersFrom(const CParamSubModelType& other) const;
    // The first definition of that name, ignoring case; null when none.
    CParmDefn* FindParmDefn(const std::string& name) const;

    // Kind code, description, database id, name, model text, the count of
    // definitions and each definition as an object.
    void Serialize(Archive& ar) override;

    // --- the parts database ("Param Sub Defn", definitions in "ParamDefn"
    // under the owner kind "ParamSub") ---
    // Store modes 1 (edit the own row), 2 (add, refused when the name
    // exists), 7 (add or overwrite) and 8 (add, or nothing when the name
    // exists). False, after the message, when nothing was stored.
    bool StoreDB(PartsDatabase& parts, int mode);
    // Fills the type from the row of that id (sought unless `onRow`, which
    // the row-reading callers use after positioning a recordset of their
    // own and is treated as a seek here).
    bool RestoreFromRow(PartsDatabase& parts, int32_t id, bool onRow);
    // 1 when a row of that name filled the type; 0 leaves it as it was.
    int RestoreByName(PartsDatabase& parts, const std::string& name);
    void RestoreParams(PartsDatabase& parts);
    void StoreParamsToDB(PartsDatabase& parts);

    int GetDefnCount() const { return static_cast<int>(m_defns.size()); }
    CParmDefn* GetDefn(int index) const;
    // Takes the definition (null allowed) at the end of the list.
    void AddDefn(std::unique_ptr<CParmDefn> defn) { m_defns.push_back(std::move(defn)); }
    const std::vector<std::unique_ptr<CParmDefn>>& Defns() const { return m_defns; }

    int32_t m_dbId = -1;
    std::string m_modelText;
    std::string m_name;
    std::string m_description;
    int16_t m_kindCode = -1;

private:
    std::vector<std::unique_ptr<CParmDefn>> m_defns;
};

// The application's parameterized-subcircuit types: one reference each,
// by name and in order of arrival.
class CParamSubTypeRegistry {
public:
    CParamSubTypeRegistry() = default;
    ~CParamSubTypeRegistry();
    CParamSubTypeRegistry(const CParamSubTypeRegistry&) = delete;
    CParamSubTypeRegistry& operator=(const CParamSubTypeRegistry&) = delete;

    static CParamSubTypeRegistry& App();

    // The type to use for one that arrived from the database or a file: the
    // registered type of that name when its contents are equal, else the
    // newcomer, registered under its name (with "_" appended while a
    // different type holds the name, the newcomer renamed to match). The
    // caller takes its own reference on the answer; a newcomer not used is
    // released.
    CParamSubModelType* Reconcile(CParamSubModelType* arrived);
    CParamSubModelType* Find(const std::string& name) const;
    void Clear();
    const std::vector<CParamSubModelType*>& Types() const { return m_types; }

private:
    std::vector<CParamSubModelType*> m_types;
    std::map<std::string, CParamSubModelType*> m_byName;  // upper-case names
};
