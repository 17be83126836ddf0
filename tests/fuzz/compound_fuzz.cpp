// The compound-file reader: the bytes as a file, every root entry listed
// and every stream read whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/CompoundFile.h"

Z9_FUZZ_ENTRY(compound)(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = FuzzScratchFile("z9-compound-fuzz", "input.ckt");
    WriteFuzzInput(file, data, size);
    std::string error;
    std::unique_ptr<CompoundFile> compound = CompoundFile::Open(file.string(), error);
    if (compound == nullptr) return 0;
    std::vector<uint8_t> bytes;
    for (const std::string& name : compound->Streams()) compound->ReadStream(name, bytes, error);
    compound->ReadStream(kDocumentStreamName, bytes, error);
    return 0;
}
