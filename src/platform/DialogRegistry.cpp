/*
 * Keeps one process-wide table from a dialog's data type to its type-erased handler; every change
 * goes through Exchange, and Find gives the lookup.
 */
#include "platform/DialogRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace {

// Built on first use, so a handler registered during static initialisation already finds a table.
std::map<std::type_index, DialogRegistry::Erased>& Table() {
    static std::map<std::type_index, DialogRegistry::Erased> table;
    return table;
}

}  // namespace

DialogNotRegistered::DialogNotRegistered(const std::string& typeName)
    : std::logic_error("no dialog is registered for " + typeName) {}

// An empty handler is never stored, so a non-null result from Find can be called.
DialogRegistry::Erased DialogRegistry::Exchange(std::type_index type, Erased handler) {
    auto& table = Table();
    Erased previous;
    if (auto it = table.find(type); it != table.end()) {
        previous = std::move(it->second);
        table.erase(it);
    }
    if (handler) table.emplace(type, std::move(handler));
    return previous;
}

const DialogRegistry::Erased* DialogRegistry::Find(std::type_index type) {
    const auto& table = Table();
    const auto it = table.find(type);
    return it == table.end() ? nullptr : &it->second;
}

std::string DialogRegistry::TypeName(std::type_index type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
