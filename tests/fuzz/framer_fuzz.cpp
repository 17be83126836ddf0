// The engine stream framer: the bytes fed in pieces whose sizes the first
// byte chooses, every unit taken, then the end of the stream. The units are
// the bytes as they came, line by line (each line's LF aside) and record by
// record; only what the stream ended in the middle of is missing, unless
// it is a whole tag without fields that lacks just its LF.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/EngineLineTag.h"
#include "engine/EngineStreamFramer.h"
#include "engine/ValueRecord.h"
#include "fuzz/fuzz_entry.h"

Z9_FUZZ_ENTRY(framer)(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    EngineStreamFramer framer;
    EngineUnit unit;
    ValueRecord record;
    std::string rebuilt;
    std::string lastLine;
    auto takeAll = [&] {
        while (framer.Next(unit)) {
            rebuilt += unit.bytes;
            if (unit.kind == EngineUnit::Kind::Record) {
                DecodeValueRecord(unit.bytes, record);
            } else {
                rebuilt += '\n';
                lastLine = unit.bytes;
            }
        }
    };
    for (size_t at = 0; at < bytes.size(); at += piece) {
        framer.Feed(bytes.substr(at, piece));
        takeAll();
    }
    framer.Finish();
    takeAll();
    if (framer.Buffered() != 0) std::abort();
    if (rebuilt.size() > bytes.size()) {
        // A last tag line without its LF.
        if (rebuilt.size() != bytes.size() + 1 || rebuilt.compare(0, bytes.size(), bytes) != 0 ||
            !IsWholeFieldlessTag(lastLine) || framer.EndedInsideUnit())
            std::abort();
    } else if (bytes.compare(0, rebuilt.size(), rebuilt) != 0 ||
               framer.EndedInsideUnit() != (rebuilt.size() < bytes.size())) {
        std::abort();
    }
    return 0;
}
