#pragma once
// A part that enters the circuit (dropped, pasted, or put back by a redo)
// while the circuit has digital results: a port gets its trace there and
// its present value is recorded at the present time, so that the timing
// diagram shows it from the moment it is placed.
class CCktDoc;
class CPart;
class DrawContext;

// A pasted copy first forgets the trace its original had and, when its
// model is digital, starts from its reset state.
void PreparePastedPartForTrace(CCktDoc& doc, CPart& part, DrawContext* dc);
void StartPlacedPartTrace(CCktDoc& doc, CPart& part);
