// Stimulus command files and test-vector files: a mode byte (even: a
// command file, odd: a test-vector file), then the file's bytes. The
// circuit has a 4-bit input port "A", a 1-bit input port "B", a probe "Q"
// and a clock "CLK". A file that reads cleanly and runs for at most a few
// microseconds in all is also run.
#include <cstdint>
#include <filesystem>

#include "digital/DigitalRun.h"
#include "digital/StimulusCommands.h"
#include "digital/port_support.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Ticks of 0.1 ns that a run may take before it is left unrun.
constexpr int64_t kMostTicks = 50000;

bool ShortEnough(CDigitalSimResDoc& results) {
    int64_t total = 0;
    for (const auto& command : results.GetCommands()) {
        if (const auto* go = dynamic_cast<const TGoCommand*>(command.get())) {
            if (go->duration < 0 || go->duration > kMostTicks - total) return false;
            total += go->duration;
        } else if (const auto* set = dynamic_cast<const TSetCommand*>(command.get())) {
            if (set->time > kMostTicks) return false;
        }
    }
    return true;
}

}  // namespace

Z9_FUZZ_ENTRY(stimulus)(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path file = FuzzScratchFile("z9-stimulus-fuzz", "stimulus.txt");
    WriteFuzzInput(file, data + 1, size - 1);
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    ScriptedUi ui;
    DigitalCircuit c;
    c.doc.SetCircuitMode(0);
    c.doc.initialConditionMode = 0;
    std::vector<CWire*> a;
    for (int i = 0; i < 4; ++i) a.push_back(c.Wire("a" + std::to_string(i)));
    CWire* b = c.Wire("b");
    CWire* clk = c.Wire("clk");
    ports::Input(c, "A", a);
    ports::Input(c, "B", {b});
    ports::Probe(c, "Q", {a[0]});
    ports::Clock(c, "CLK", clk);
    c.doc.LinkPartTraces();
    CDigitalSimResDoc& results = *c.doc.GetDigitalResults();
    try {
        const bool read = (data[0] & 1) == 0 ? results.ReadCommandFile(file.string())
                                             : results.ReadTestVectorFile(file.string());
        if (read && ShortEnough(results)) results.RunCommands();
    } catch (const std::exception&) {
        // A file that cannot be processed is refused; nothing stays.
    }
    results.ClearCommands();
    ProgramErrorFlag = false;
    return 0;
}
