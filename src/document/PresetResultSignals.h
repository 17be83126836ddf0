#pragma once
// The circuit's latest results named again after an edit changed the names
// an analysis will deliver (node names, meter and source names), so a
// result's signal list offers the coming run's names before it runs.
class CCktDoc;

// The circuit document's command (it has no menu item of its own).
inline constexpr int kPresetResultSignalsCommand = 40224;

// Runs only while the circuit's results are marked stale; clears the mark.
void PresetResultSignals(CCktDoc& doc);
