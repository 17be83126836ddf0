// Opening a circuit kept in a compound file beside the same circuit as a
// plain archive: the same archive bytes, once as a file of its own and once
// as the compound file's document stream, each opened through the
// document as File > Open does. The compound road should cost little more
// than the plain one (goal: at most 1.2x).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CircuitChain.h"
#include "document/circuitfile/circuit_file_support.h"
#include "platform/CompoundFile.h"
#include "platform/ScriptedUi.h"
#include "platform/compound_writer_support.h"

namespace {

namespace fs = std::filesystem;

// The circuit of that many parts written both ways into a scratch folder
// that goes with the object.
struct CircuitFiles {
    explicit CircuitFiles(int parts) {
        bench_chain::UseRealClasses();
        folder = fs::temp_directory_path() / ("z9-compound-bench-" + std::to_string(parts));
        fs::create_directories(folder);
        CCktDoc doc;
        bench_chain::BuildChain(doc, parts);
        const std::vector<uint8_t> bytes = circuitfile::Save(doc);
        plain = (folder / "plain.ckt").string();
        compound = (folder / "compound.ckt").string();
        std::ofstream(plain, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ok = !bytes.empty() &&
             WriteCompoundFile(compound, {{kDocumentStreamName, bytes}}, {"Embedding 1"});
        size = bytes.size();
    }
    ~CircuitFiles() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::string plain, compound;
    size_t size = 0;
    bool ok = false;
};

void OpenEach(benchmark::State& state, bool compound) {
    ScriptedUi ui;
    const CircuitFiles files(static_cast<int>(state.range(0)));
    if (!files.ok) {
        state.SkipWithError("the circuit files were not written");
        return;
    }
    for (auto _ : state) {
        CCktDoc doc;
        doc.SetCompoundFileMode(compound);
        if (!doc.OnOpenDocument(compound ? files.compound : files.plain)) {
            state.SkipWithError("the circuit did not open");
            break;
        }
        // Both roads read the whole circuit.
        if (doc.GetParts().GetSize() != state.range(0)) {
            state.SkipWithError("the circuit opened with a different part count");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(files.size);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenCircuitFilePlain(benchmark::State& state) { OpenEach(state, false); }
void BM_OpenCircuitFileCompound(benchmark::State& state) { OpenEach(state, true); }

BENCHMARK(BM_OpenCircuitFilePlain)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCircuitFileCompound)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
