// Loading and saving every setting against writing one key: the save goes
// to the file once, so it should cost about what a single write does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Settings.h"
#include "platform/Profile.h"

namespace {

struct ConfigFolder {
    ConfigFolder() {
        dir = std::filesystem::temp_directory_path() /
              ("z9_settings_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setenv("Z9_CONFIG_DIR", dir.c_str(), 1);
        AppSettings s;
        s.LoadSettings();
        s.SaveSettings();
    }
    ~ConfigFolder() {
        std::filesystem::remove_all(dir);
        unsetenv("Z9_CONFIG_DIR");
    }
    std::filesystem::path dir;
};

void BM_LoadSettings(benchmark::State& state) {
    ConfigFolder folder;
    for (auto _ : state) {
        AppSettings s;
        s.LoadSettings();
        benchmark::DoNotOptimize(s.RezerPath);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state) {
    ConfigFolder folder;
    AppSettings s;
    s.LoadSettings();
    for (auto _ : state) benchmark::DoNotOptimize(s.SaveSettings());
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

// The peer: one key written into the same full profile.
void BM_WriteOneSettingKey(benchmark::State& state) {
    ConfigFolder folder;
    Profile p = Profile::Application();
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.WriteProfileInt("Z9Irure4", "Show Grid", ++n & 1));
}
BENCHMARK(BM_WriteOneSettingKey)->Unit(benchmark::kMillisecond);

}  // namespace
