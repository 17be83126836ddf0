// Results files: the bytes of a ".zsr" file as the results document reads
// them (an unlikely version is read on), then the result read is evaluated
// again and written back.
#include <cstdint>
#include <span>

#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"

Z9_FUZZ_ENTRY(zsr)(const uint8_t* data, size_t size) {
    ScriptedUi ui;  // takes the messages a damaged file shows; Yes reads on
    for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::Yes);
    const FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    CSimResParent doc;
    try {
        Archive in(std::span<const uint8_t>(data, size));
        in.ReadWhole([&] { doc.Serialize(in); });
    } catch (const ArchiveError&) {
        doc.SetResult(nullptr);
        return 0;
    }
    if (CSimulationResult* result = doc.GetResult()) {
        result->ReevaluateSignals();
        Archive out;
        try {
            doc.Serialize(out);
        } catch (const ArchiveError&) {
        }
    }
    return 0;
}
