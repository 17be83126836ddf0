#pragma once
// A reader's fuzz entry point. The fuzz build links each target with
// libFuzzer, which calls LLVMFuzzerTestOneInput; the other builds link every
// target into one replay program, so each entry point is named after its
// target there.
#include <cstddef>
#include <cstdint>

#ifdef Z9_FUZZ_REPLAY
#define Z9_FUZZ_ENTRY(target) extern "C" int Z9FuzzReplay_##target
#else
#define Z9_FUZZ_ENTRY(target) extern "C" int LLVMFuzzerTestOneInput
#endif
