#pragma once
// Where a subcircuit part's own circuit opens in the application: for
// editing as a circuit of a project of its own, for probing in a window of
// the subcircuit document template.
class Z9FrontEndApp;

// Puts the application's openers in place until RemoveSubcktOpeners.
void InstallSubcktOpeners(Z9FrontEndApp& app);
void RemoveSubcktOpeners();
