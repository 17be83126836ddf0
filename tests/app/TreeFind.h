#pragma once
// Finds a workspace tree item by its text, depth first.
#include <string_view>

#include "app/WorkspaceTree.h"

inline const TreeItem* Find(const TreeItem* item, std::string_view text) {
    if (!item) return nullptr;
    if (item->text == text) return item;
    for (const auto& child : item->children)
        if (const TreeItem* found = Find(child.get(), text)) return found;
    return nullptr;
}
