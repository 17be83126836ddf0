#pragma once
// Registers the Qt forms of the model and source property dialogs.
void RegisterModelDialogs();
