#pragma once
// Blocks from malloc given back to the system, a large one a piece at a
// time on a timer. A long run's log and result vectors are a gigabyte, and
// giving back that many pages at once holds the window for a good part of a
// second, wherever the run goes (a new run in its circuit, a closed
// circuit, project or graph, the program's end). Given back in pieces, the
// window answers between them, also while a new run's points stream in.
//
// A series' result is thousands of blocks of a few hundred kilobytes. Freed
// as they are, they would stay in the C library's heap, scattered between
// blocks still in use, and the system would never get their pages back; so
// they go on the timer too, many to a tick. Once a large release is over
// (no block waits any more), the heap is trimmed, for what went with it
// without passing here.
//
// The pieces go on ticks of the installed Timers service (a background
// timer, which idle work does not take for the user's activity); what is
// still waiting when the program ends is freed then; a block let go on
// another thread, or where no service is installed, is freed at once. A
// block handed over here is not touched again by its former owner.
#include <cstddef>

// Frees `block` (from malloc, calloc or realloc; null is ignored) of
// `bytes`: at once when it is small, else on the timer.
void ReleaseBlock(void* block, size_t bytes);

// Bytes of blocks handed over and not yet freed.
size_t BytesAwaitingRelease();

// Blocks of this size and more go on the timer...
inline constexpr size_t kReleasedLater = size_t(64) << 10;
// ...each tick giving back this much of their pages (a few milliseconds'
// work), a large block in pieces...
inline constexpr size_t kReleasedInPieces = size_t(8) << 20;
// ...every this many milliseconds: the window's thread gives a fraction of
// its time to it, a gigabyte taking a few seconds.
inline constexpr unsigned kReleasePeriodMs = 15;
// The heap is trimmed at the first tick with no block waiting once this
// many bytes were freed since its last trim.
inline constexpr size_t kTrimmedAfter = size_t(16) << 20;
