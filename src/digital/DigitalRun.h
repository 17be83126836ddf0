#pragma once
// Program-wide state of the digital simulation that outlives one circuit.
#include <cstdint>

// Set by "Abort Simulation?" Yes and by a violation answered No; ends the
// current settle and step and stops Go. Cleared at every step and input
// change.
inline bool DigitalAbortFlag = false;

// The program-wide error flag: failing file operations and the low-memory
// report set it; while it is set the whole-circuit wire walks skip the
// wires.
inline bool ProgramErrorFlag = false;

enum DigitalRunMode : int32_t {
    kRunStopped = 0,
    kRunGo = 1,
    kRunGoSlowly = 2,
};

// The state the schematic editor is in when nothing is being placed,
// wired or dragged; the simulation steps only then.
inline constexpr int32_t kEditorIdle = 4;
