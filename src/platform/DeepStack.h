#pragma once
// Loading and saving walk nested records by recursion, one level of stack
// per record; a file may nest hundreds of thousands of them (a long wire is
// a chain of segments and vertices). Such work runs here: on a worker thread
// whose stack holds them, joined before this returns, so the workbench still
// runs one thread at a time. Records nested deeper than even this stack
// holds are an ArchiveError from the archive, never an overflow.
#include <cstddef>
#include <functional>

// The work runs on another thread, but what it asks of the user (message
// boxes, choosers) must run on the thread that started it, where the window
// system lives; that thread serves such calls while it waits.

// Enough for 200,000 nested records (a 100,000-segment wire, or a group
// nested 200,000 deep) in the sanitizer build, with room to spare.
inline constexpr size_t kDeepStackBytes = size_t{2} << 30;

// Runs `work` on a thread with a stack of `stackBytes` and waits for it. An
// exception `work` throws is thrown again here. When no such thread can be
// made, `work` runs on the calling thread (the archive then reports what
// that stack cannot hold).
void RunWithDeepStack(const std::function<void()>& work, size_t stackBytes = kDeepStackBytes);

// True on a thread RunWithDeepStack started.
bool OnDeepStackWorker();
// Runs `call` on the thread that started the current deep-stack work and
// waits for it; an exception it throws is thrown again here. Elsewhere it
// simply runs `call`.
void RunOnDeepStackCaller(const std::function<void()>& call);
