#pragma once
// A part that enters the circuit (dropped, pasted, or put back by a redo
// or by the undo of its deletion) while the circuit has digital results: a
// port gets its trace there and its present value is recorded at the
// present time, so that the timing diagram shows it from the moment it is
// placed. A part that leaves it (deleted, cut, or its placement or paste
// undone) takes that trace away again.
class CCktDoc;
class CPart;
class DrawContext;

// A pasted copy first forgets the trace its original had and, when its
// model is digital, starts from its reset state.
void PreparePastedPartForTrace(CCktDoc& doc, CPart& part, DrawContext* dc);
void StartPlacedPartTrace(CCktDoc& doc, CPart& part);
// Before the part leaves the circuit: its trace leaves the digital results
// and their timing diagrams, and its model's pins leave their wires, so no
// run, diagram or saved file keeps what the part brought.
void TakeOutPartTraces(CCktDoc& doc, CPart& part);
// The count of the circuit's traces, and the traces added since that count
// was taken let go: a placement taken back leaves none behind.
int PlacedTraceMark(const CCktDoc& doc);
void DropTracesSince(CCktDoc& doc, int mark);
