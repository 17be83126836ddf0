#pragma once
// The application's process model types: the built-in ones made at start-up
// from the parameter tables, and the types that arrive from the parts
// database or a circuit file, reconciled with them by name.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/PrimitiveModelType.h"

class ModelParamTables;

class CPrimitiveModelTypeRegistry {
public:
    CPrimitiveModelTypeRegistry() = default;
    ~CPrimitiveModelTypeRegistry();
    CPrimitiveModelTypeRegistry(const CPrimitiveModelTypeRegistry&) = delete;
    CPrimitiveModelTypeRegistry& operator=(const CPrimitiveModelTypeRegistry&) = delete;

    // The registry of the running application.
    static CPrimitiveModelTypeRegistry& App();

    // Clears the registry, then makes the built-in types in their fixed
    // order, each registered under its name in upper case and under its
    // model class code, with one reference for the registry.
    void BuildBuiltIn(const ModelParamTables& tables);
    // Releases every type the registry holds and forgets them.
    void Clear();

    // The type to use for one that arrived from the database or a file:
    // the very object when it is registered, an equal type registered under
    // its name, or the newcomer itself, registered (under its name with "_"
    // appended while a different type holds the name). The caller takes its
    // own reference on the answer. A newcomer that is not used stays alive
    // until Clear, so later back-references to it in the same archive still
    // resolve to the type it was replaced by.
    CPrimitiveModelType* Reconcile(CPrimitiveModelType* arrived);

    // The first type with that identifier (ignoring case) and that level,
    // or with level -1 when the level asked for is 0; null when none.
    CPrimitiveModelType* Find(std::string_view identifier, int level) const;
    CPrimitiveModelType* FindByName(std::string_view name) const;
    CPrimitiveModelType* FindByCode(int code) const;

    const std::vector<CPrimitiveModelType*>& Types() const { return m_types; }

    // Model class codes of the built-in types: the codes that process
    // models carry in the parts database, so that a model's code, its
    // type's code, the card's level and the device class all agree.
    static int16_t BuiltInCode(std::string_view tableName);
    static const std::vector<std::string>& BuiltInTableNames();

private:
    void Register(CPrimitiveModelType* type);

    std::vector<CPrimitiveModelType*> m_types;             // one reference each
    std::map<std::string, CPrimitiveModelType*> m_byName;  // upper-case names
    std::map<int, CPrimitiveModelType*> m_byCode;
    // Newcomers replaced by a registered type, one reference each.
    std::map<CPrimitiveModelType*, CPrimitiveModelType*> m_replaced;
};
