#pragma once
// Registers the Qt forms of the analysis set-up dialogs with RunDialog.
void RegisterAnalysisDialogs();
