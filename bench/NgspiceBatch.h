#pragma once
// What the engine benchmarks share: a scratch folder for decks and the
// reference run of ngspice's batch program on a deck in it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Process.h"

// A fresh temporary folder, removed with everything in it.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "z9bench.XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Runs `ngspice -b` on deck.cir in the folder, its vectors into out.raw
// when `rawFile`, reading its output to the end; false when it cannot start.
inline bool RunNgspiceBatch(const std::filesystem::path& folder, bool rawFile = true) {
    Process ngspice;
    Process::StartOptions options;
    options.workingDir = folder.string();
    std::vector<std::string> args = {"-b"};
    if (rawFile) args.insert(args.end(), {"-r", "out.raw"});
    args.push_back("deck.cir");
    if (!ngspice.Start("ngspice", args, options)) return false;
    ngspice.CloseStdin();
    std::string ignored;
    while (!ngspice.StdoutAtEnd() || !ngspice.StderrAtEnd()) {
        ngspice.WaitForData(60000);
        ngspice.ReadStdout(ignored);
        ngspice.ReadStderr(ignored);
        ignored.clear();
    }
    ngspice.Wait(60000);
    return true;
}
