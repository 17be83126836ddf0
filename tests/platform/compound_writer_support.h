#pragma once
// Writes compound (structured storage) files for the tests of the reader:
// streams at the root and storages holding one stream each, with libgsf's
// writer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CompoundStream {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Streams at the root, then one storage per name of `storages` holding a
// small stream; false when the file cannot be written.
bool WriteCompoundFile(const std::string& path, const std::vector<CompoundStream>& streams,
                       const std::vector<std::string>& storages = {});
