// The compound-file reader: the bytes as a file, every root entry listed
// and every stream read whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CompoundFile.h"

namespace {

std::filesystem::path ScratchFile() {
    static const std::filesystem::path file = [] {
        std::string dir =
            (std::filesystem::temp_directory_path() / "z9-compound-fuzz-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) std::abort();
        return std::filesystem::path(dir) / "input.ckt";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = ScratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    std::unique_ptr<CompoundFile> compound = CompoundFile::Open(file.string(), error);
    if (compound == nullptr) return 0;
    std::vector<uint8_t> bytes;
    for (const std::string& name : compound->Streams()) compound->ReadStream(name, bytes, error);
    compound->ReadStream(kDocumentStreamName, bytes, error);
    return 0;
}
