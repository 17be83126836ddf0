/*
 * Keeps the digital part types findable by name and by 16-bit id, and sorts ids into model
 * families. Registration stores pointers to the entries in two maps, and the lookups read those
 * maps, so a type is found only after it was registered. The family answer comes from two fixed id
 * lists and does not need the registry.
 */
#include "digital/DigitalTypes.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

struct Registry {
    std::map<std::string, const DigitalTypeEntry*> byName;
    std::map<uint16_t, const DigitalTypeEntry*> byId;
};

// The registry is built on the first call, so registration works however early it runs.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Negative ids wrap: -2 and 65534 share the key 65534.
uint16_t IdKey(int id) { return static_cast<uint16_t>(id); }

// Types whose model is a plain digital model, and the clocked ones; every
// other id is a device model.
constexpr std::array kPlainTypes = {7, 8, 15, 16, 42, 97, 108, 115, 124, 125};
constexpr std::array kClockedTypes = {2,   4,   5,   6,   23,  24,  25,  28,  33,  36,  37,
                                      38,  40,  44,  46,  47,  48,  50,  54,  91,  98,  99,
                                      100, 101, 102, 111, 112, 113, 114, 116, 117, 118, 119,
                                      120, 121, 122, 134, 135, 136, 137, 166, 167};

}  // namespace

void RegisterDigitalType(const DigitalTypeEntry& entry) {
    Registry& registry = TheRegistry();
    registry.byName[entry.name] = &entry;
    registry.byId[IdKey(entry.id)] = &entry;
}

void RegisterDigitalTypes() {
    for (const DigitalTypeEntry& entry : BuiltInDigitalTypes()) RegisterDigitalType(entry);
}

const DigitalTypeEntry* LookupDigitalType(int id) {
    // Ids outside 16 bits are no registered type, even when their low bits are.
    if (id < INT16_MIN || id > UINT16_MAX) return nullptr;
    const auto& byId = TheRegistry().byId;
    const auto it = byId.find(IdKey(id));
    return it == byId.end() ? nullptr : it->second;
}

// The answer is the unsigned key, so an entry with id -2 gives 65534 and no registered type can be
// mistaken for the -1 of an unknown name.
int TypeIdOfName(const std::string& name) {
    const auto& byName = TheRegistry().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? -1 : IdKey(it->second->id);
}

std::string TypeNameOfId(int id) {
    const DigitalTypeEntry* entry = LookupDigitalType(id);
    return entry == nullptr ? std::string() : entry->name;
}

// An id in neither list, registered or not, counts as a device. That includes the -1 which
// TypeIdOfName gives for an unknown name.
int ModelClassOfType(int id) {
    const auto has = [id](const auto& list) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    if (has(kPlainTypes)) return kFamilyPlainDigital;
    if (has(kClockedTypes)) return kFamilyClocked;
    return kFamilyDevice;
}

int ModelClassOfTypeName(const std::string& name) { return ModelClassOfType(TypeIdOfName(name)); }
