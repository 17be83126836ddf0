// Version 1.1 and older logic-simulator circuits: the bytes are a whole
// file (its version word first), loaded without a parts database once
// with vertices in the simulator's form and once in the plain old form.
#include <cstdint>
#include <vector>

#include "document/CktDoc.h"
#include "fuzz/fuzz_entry.h"
#include "interchange/OldCircuitLoad.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(oldckt)(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    ScriptedUi ui;
    const uint16_t version = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const std::vector<uint8_t> rest(data + 2, data + size);
    for (const bool oldLogic : {true, false}) {
        FileVersionScope scope(version, FileVersionWritten);
        Archive ar(rest);
        CCktDoc doc;
        LoadVersion11Circuit(ar, doc, oldLogic);
    }
    return 0;
}
