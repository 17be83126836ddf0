#pragma once
// Blocks from malloc given back to the system, a large one a piece at a
// time on a timer. A long run's log and result vectors are a gigabyte, and
// giving back that many pages at once holds the window for a good part of a
// second, wherever the run goes (a new run in its circuit, a closed
// circuit, project or graph, the program's end). Given back in pieces, the
// window answers between them, also while a new run's points stream in.
//
// The pieces go on ticks of the installed Timers service (a background
// timer, which idle work does not take for the user's activity); what is
// still waiting when the program ends is freed then; a block let go on
// another thread is freed at once. A block handed over here is not touched
// again by its former owner.
#include <cstddef>

// Frees `block` (from malloc, calloc or realloc; null is ignored) of
// `bytes`: at once when it is small, else in pieces.
void ReleaseBlock(void* block, size_t bytes);

// Bytes of blocks handed over and not yet freed.
size_t BytesAwaitingRelease();

// Blocks of this size and more go in pieces, each tick giving back this
// much of their pages (a few milliseconds' work)...
inline constexpr size_t kReleasedInPieces = size_t(8) << 20;
// ...every this many milliseconds: the window's thread gives a fraction of
// its time to it, a gigabyte taking a few seconds.
inline constexpr unsigned kReleasePeriodMs = 15;
