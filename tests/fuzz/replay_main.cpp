// Replays fuzz inputs through the readers' entry points in the ordinary
// builds: the first argument names the target, each further one is an input
// file or a folder of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs saved inputs through one named target, all in this process. The target list is included
// twice under different macro definitions, first to declare the entry functions and then to fill
// the table main searches. Main gathers the input paths, sorts them and hands each file's bytes to
// the target, whose return value is ignored. The exit code is 2 for an unknown or absent target, 1
// for no inputs or an unreadable one, and 0 once all have run.
#define Z9_FUZZ_TARGET(name) extern "C" int Z9FuzzReplay_##name(const uint8_t*, size_t);
#include "replay_targets.inc"
#undef Z9_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

// An entry for graph becomes {"graph", Z9FuzzReplay_graph}, so names and functions cannot drift
// apart.
constexpr Target kTargets[] = {
#define Z9_FUZZ_TARGET(name) {#name, Z9FuzzReplay_##name},
#include "replay_targets.inc"
#undef Z9_FUZZ_TARGET
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const Target* target = nullptr;
    for (const Target& each : kTargets)
        if (argc > 1 && std::strcmp(argv[1], each.name) == 0) target = &each;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET INPUT...; targets:", argv[0]);
        for (const Target& each : kTargets) std::fprintf(stderr, " %s", each.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg(argv[i]);
        // A target may have no once-failing inputs yet.
        if (!fs::exists(arg)) continue;
        if (fs::is_directory(arg)) {
            // Looks at this folder's own files; subfolders are not entered.
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.push_back(arg);
        }
    }
    // Directory iteration has no set order, so sorting keeps runs repeatable.
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // Printed before the run, so that after a crash the last line names the input responsible.
        std::fprintf(stderr, "replaying %s\n", path.c_str());
        target->run(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
