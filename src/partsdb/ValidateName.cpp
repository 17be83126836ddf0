/*
 * Checks a name character by character, each cast to unsigned char because isalnum takes no
 * negative values, and stops with a message at the first one refused.
 */
#include "partsdb/ValidateName.h"

#include <cctype>

#include "platform/Ui.h"

bool ValidateName(std::string_view name) {
    if (name.empty()) {
        ShowMessage("Illegal name.  Need at least one character");
        return false;
    }
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == ' ' || c == '$' || c == '(' || c == ')' || c == '_') continue;
        ShowMessage("Illegal name.  Numbers, Letters, Spaces, $ and _ are OK.");
        return false;
    }
    return true;
}
