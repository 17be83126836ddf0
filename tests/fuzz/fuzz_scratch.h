#pragma once
// A file in a folder of its own that a fuzz target writes each input to,
// for readers that take a path.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The path `name` in a fresh temporary folder made once per process.
inline std::filesystem::path FuzzScratchFile(const char* folderPrefix, const char* name) {
    std::string dir =
        (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    return std::filesystem::path(dir) / name;
}

// Writes the input over the file.
inline void WriteFuzzInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
