#pragma once
// The circuit's state display as its engine interface drives it outside a
// run: the Reset command of the schematic brings the display up to date.
class CCktDoc;
class CSimIF;

// Whether any layer of the circuit's state display (voltages, currents,
// powers, as text or as colour) is drawn on its schematic.
bool ShowsStateDisplay(const CCktDoc& doc);

// When the interface's circuit shows its state display, each drawn layer
// takes the values the circuit holds now (labels keep their places and
// take new texts, missing ones are made, stale ones go) and the circuit's
// views are drawn again. Nothing without a circuit or a display.
void RefreshCircuitDisplay(CSimIF& simIF);
