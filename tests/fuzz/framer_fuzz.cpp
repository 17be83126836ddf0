// The engine stream framer: the bytes fed in pieces whose sizes the first
// byte chooses, every unit taken, then the end of the stream.
#include <cstdint>
#include <string_view>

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
    auto takeAll = [&] {
        while (framer.Next(unit))
            if (unit.kind == EngineUnit::Kind::Record) DecodeValueRecord(unit.bytes, record);
    };
    for (size_t at = 0; at < bytes.size(); at += piece) {
        framer.Feed(bytes.substr(at, piece));
        takeAll();
    }
    framer.Finish();
    takeAll();
    return 0;
}
