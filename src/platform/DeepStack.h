#pragma once
// Loading and saving walk nested records by recursion, one level of stack
// per record; a file may nest hundreds of thousands of them (a long wire is
// a chain of segments and vertices). Such work runs here: on a worker thread
// whose stack holds them, joined before this returns, so the workbench still
// runs one thread at a time. Records nested deeper than even this stack
// holds are an ArchiveError from the archive, never an overflow.
#include <cstddef>
#include <functional>

// Enough for 200,000 nested records (a 100,000-segment wire, or a group
// nested 200,000 deep) in the sanitizer build, with room to spare.
inline constexpr size_t kDeepStackBytes = size_t{2} << 30;

// Runs `work` on a thread with a stack of `stackBytes` and waits for it. An
// exception `work` throws is thrown again here. When no such thread can be
// made, `work` runs on the calling thread (the archive then reports what
// that stack cannot hold).
void RunWithDeepStack(const std::function<void()>& work, size_t stackBytes = kDeepStackBytes);
