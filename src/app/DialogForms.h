#pragma once
// Every dialog the program opens is shown by a form registered for its data
// type; a type left without one would fail the user's command when the
// dialog is asked for. The program checks this at its start.
#include <string>
#include <vector>

// The names of the dialog data types the program's commands hand to
// RunDialog that have no form registered now; empty when all have one.
std::vector<std::string> DialogsWithoutForm();

// The names of all those types, for checks of the list itself.
std::vector<std::string> OpenedDialogNames();

// After the forms are registered: a message naming each dialog without a
// form, so a build that lost one says so at once. False when one is missing.
bool CheckDialogForms();
