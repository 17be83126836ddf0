#pragma once
// Makes the circuit document's dialogs the ones RunDialog shows.
void RegisterDocumentDialogs();
