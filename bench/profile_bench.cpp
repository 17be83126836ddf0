// Looking a key up in a large profile: the file is parsed and indexed once,
// so a lookup after the load costs a stat of the file and a hash probe.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSections = 50000;

// A profile of 50,000 sections of three keys each, written once per run.
fs::path LargeProfile() {
    static const fs::path file = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("z9_profile_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path path = dir / "profile.ini";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < kSections; ++i) {
            out << "[Section " << i << "]\nName=part" << i << "\nCount=" << i
                << "\nColor=00FF00\n\n";
        }
        return path;
    }();
    return file;
}

void BM_ProfileFirstLoad(benchmark::State& state) {
    const fs::path file = LargeProfile();
    for (auto _ : state) {
        Profile profile(file);
        benchmark::DoNotOptimize(profile.GetProfileInt("section 49999", "count", -1));
    }
}
BENCHMARK(BM_ProfileFirstLoad)->Unit(benchmark::kMillisecond);

void BM_ProfileLookupAfterLoad(benchmark::State& state) {
    const fs::path file = LargeProfile();
    Profile profile(file);
    profile.GetProfileInt("Section 0", "Count", -1);
    int i = 0;
    for (auto _ : state) {
        const std::string section = "SECTION " + std::to_string(kSections - 1 - i % 1000);
        benchmark::DoNotOptimize(profile.GetProfileInt(section, "count", -1));
        ++i;
    }
}
BENCHMARK(BM_ProfileLookupAfterLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
