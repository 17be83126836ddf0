#pragma once
// The context menus of the workspace tree, one per item kind, as the items
// a popup shows. Their commands are the application's.
#include <vector>

#include "platform/Ui.h"

namespace WorkspaceMenus {

// The items of the menu of that resource id (TreeMenu), in order; empty
// for an id that is not a workspace tree menu.
const std::vector<PopupMenuItem>& Items(int menuId);

}  // namespace WorkspaceMenus
