// A whole circuit file opened through the document, as the Open command
// opens one; what opens is brought up to date and saved again, so the
// writer meets whatever a damaged file left in the document.
#include <cstdint>
#include <span>

#include "document/CktDoc.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(circuit)(const uint8_t* data, size_t size) {
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    ScriptedUi ui;  // takes the messages a damaged file shows
    CCktDoc doc;
    Archive in(std::span<const uint8_t>(data, size));
    if (!doc.SerializeCircuit(in)) return 0;
    doc.UpdateWires(false, true, false);
    Archive out;
    doc.SerializeCircuit(out);
    return 0;
}
