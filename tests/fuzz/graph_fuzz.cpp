// Graph files: the bytes of a ".gra" (or any sibling) file as the graph
// document opens them (an unlikely version is read on), then the graph read
// is written back and read again.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_entry.h"
#include "graphdoc/GraphDoc.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(graph)(const uint8_t* data, size_t size) {
    ScriptedUi ui;  // takes the messages a damaged file shows; Yes reads on
    for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::Yes);
    const FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    CGraphDoc doc;
    if (!doc.LoadFromBytes(std::vector<uint8_t>(data, data + size))) return 0;
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    CGraphDoc again;
    again.LoadFromBytes(saved);
    return 0;
}
