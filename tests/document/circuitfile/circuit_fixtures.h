#pragma once
// Hand-made circuit files of older versions: a document written through the
// circuit writer, record interfaces included, with the version's gates.
// Positions of files before version 100 go in grid cells, as their readers
// expect; the document itself is left as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/CircuitFile.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

namespace circuitfile {

inline std::vector<uint8_t> WriteVersion(CCktDoc& doc, uint16_t version) {
    FileVersionScope versions(version, version);
    std::unique_ptr<CCktDoc::OldFormatSnapshot> snapshot;
    if (version < 100) snapshot = doc.DowngradeForOldFormat();
    Archive ar;
    WriteCircuitFile(ar, doc);
    if (snapshot) doc.RestoreAfterOldFormat(*snapshot);
    return ar.Bytes();
}

// Only the header: the version and the filler, nothing after.
inline std::vector<uint8_t> HeaderOnly(uint16_t version) {
    Archive ar;
    WriteCircuitHeader(ar, version);
    return ar.Bytes();
}

}  // namespace circuitfile
