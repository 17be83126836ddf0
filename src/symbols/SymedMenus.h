#pragma once
// The symbol editor window's menu bar (resource 688) and its keys.
#include <string>

inline constexpr int kSymbolEditorMenu = 688;

void RegisterSymbolEditorMenu();
// The command of a key in the accelerator tables' words ("Ctrl+Z"), or 0.
int SymbolEditorCommandForKey(const std::string& key);
