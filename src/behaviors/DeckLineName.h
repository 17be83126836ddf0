#pragma once
// The name an element goes by on its deck line when the engine builds the
// device from another element kind (a B source, a subcircuit call).
#include <string>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"

// The part's deck name behind the behavior's prefix, unless the name
// already starts with it.
inline std::string DeckLineName(const CBehavior& behavior, const std::string& deviceName) {
    const std::string prefix = behavior.DeckNamePrefix();
    if (deviceName.size() >= prefix.size() &&
        EqualsNoCase(deviceName.substr(0, prefix.size()), prefix))
        return deviceName;
    return prefix + deviceName;
}
