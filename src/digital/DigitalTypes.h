#pragma once
// The digital part types the workbench knows: each type's 16-bit id (the
// model class field of a digital model and its part, the [digital Class] of
// its parts-database row), its name, description and default pin names, and
// the base class family its model belongs to.
#include <cstdint>
#include <string>
#include <vector>

struct DigitalTypeEntry {
    std::string name;
    std::string description;
    std::vector<std::string> pinNames;  // in pin-position order
    int32_t id = 0;                     // the registry keys on the low 16 bits
};

// Base class families of a type's model, as `ModelClassOfType` answers.
enum DigitalModelFamily : int {
    kFamilyPlainDigital = 4,  // a CDigitalModel with no delays or loading of its own
    kFamilyDevice = 5,        // a TDevModel
    kFamilyClocked = 6,       // a TDynDevModel with timing checks
};

// Enters the entry under its name and its id; a later entry with the same
// key replaces the earlier one in that map. The entry must outlive the
// registry (the built-in table is static).
void RegisterDigitalType(const DigitalTypeEntry& entry);
// Registers the built-in table; calling it again changes nothing.
void RegisterDigitalTypes();
// The built-in table, in registration order.
const std::vector<DigitalTypeEntry>& BuiltInDigitalTypes();

const DigitalTypeEntry* LookupDigitalType(int id);
// Exact, case-sensitive names; -1 when not registered.
int TypeIdOfName(const std::string& name);
// Empty when not registered.
std::string TypeNameOfId(int id);
int ModelClassOfType(int id);
int ModelClassOfTypeName(const std::string& name);
