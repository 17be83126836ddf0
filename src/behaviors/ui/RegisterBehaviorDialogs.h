#pragma once
// Registers the Qt forms of the behaviors' own dialogs with the dialog
// registry.
void RegisterBehaviorDialogs();
