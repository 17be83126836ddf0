#pragma once
// Makes the part dialogs the ones RunDialog shows.
void RegisterPartDialogs();
