#pragma once
// The menu bars of the result table windows: the analog table (696) and the
// digital timing table (741) share one layout.
#include "app/Menus.h"

MenuResource MakeTableMenu(int id);
// Registers both menu records with the frame's menus.
void RegisterTableMenus();
