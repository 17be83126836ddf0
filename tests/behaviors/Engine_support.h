#pragma once
// Runs a deck in the engine (ngspice) in batch mode in a folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Patience.h"
#include "model/TextUtil.h"
#include "platform/Process.h"

struct BatchRun {
    std::string output;  // stdout and stderr, lowered
    bool exitedCleanly = false;
};

// With `saveAll` every vector goes to a raw file, as the engine program
// keeps them all, and a deck without print lines still runs its analyses.
inline BatchRun RunEngineBatch(const std::string& deck, const std::string& name,
                               bool saveAll = false) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("z9-" + name + "-deck-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path deckPath = dir / (name + ".cir");
    std::ofstream(deckPath, std::ios::binary) << deck;

    BatchRun run;
    Process engine;
    Process::StartOptions options;
    options.workingDir = dir.string();
    std::vector<std::string> args = {"-b"};
    if (saveAll) args.insert(args.end(), {"-r", (dir / "out.raw").string()});
    args.push_back(deckPath.string());
    EXPECT_TRUE(engine.Start("ngspice", args, options)) << engine.GetError();
    engine.CloseStdin();
    std::string out, err;
    while (!engine.StdoutAtEnd() || !engine.StderrAtEnd()) {
        engine.WaitForData(1000);
        engine.ReadStdout(out);
        engine.ReadStderr(err);
    }
    EXPECT_TRUE(engine.Wait(kPatienceMs));
    std::filesystem::remove_all(dir);
    run.output = ToLower(out + err);
    run.exitedCleanly = engine.GetExitStatus().exited && engine.GetExitStatus().code == 0;
    return run;
}
