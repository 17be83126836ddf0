#pragma once
// Asks the memory for the line that holds `address`, ahead of its use. The
// optimizer sees no effect in a bare prefetch and takes out a loop that
// does nothing else, whole: the empty volatile statement beside it keeps
// each request, and with it the loop that makes them.
inline void AskMemoryFor(const void* address) {
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
}
