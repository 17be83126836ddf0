#pragma once
// The circuit's commands that bring its digital subcircuit parts up to date
// from the parts database: every subcircuit part, or the selected one.
class CCktDoc;
class PartsDatabase;

// Refuses with its message while a subcircuit part is open for probing;
// otherwise each part whose stored subcircuit could be read takes a fresh
// model of it and the others keep theirs. The connectivity is marked
// changed. Answers how many parts took a fresh model (-1 refused).
int UpdateSubcktPartsFromDatabase(CCktDoc& doc, PartsDatabase& parts, bool selectedOnly);
// The same against the program's open parts database.
void OnUpdateSubcktsFromDatabase(CCktDoc& doc, bool selectedOnly);
