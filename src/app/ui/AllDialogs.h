#pragma once
// Every dialog form of the program, registered for the dialogs' data
// classes: what the program does at its start, and what a test of the whole
// program does in its place.
void RegisterAllDialogs();
