#pragma once
// A file in a folder of its own that a fuzz target writes each input to,
// for readers that take a path.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// The folders FuzzScratchFile made, removed when the process ends so that
// runs leave nothing behind in the temporary folder.
class FuzzScratchFolders {
public:
    ~FuzzScratchFolders() {
        for (const std::filesystem::path& dir : m_dirs) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    void Add(const std::filesystem::path& dir) { m_dirs.push_back(dir); }

private:
    std::vector<std::filesystem::path> m_dirs;
};

// The path `name` in a fresh temporary folder made once per process.
inline std::filesystem::path FuzzScratchFile(const char* folderPrefix, const char* name) {
    static FuzzScratchFolders folders;
    std::string dir =
        (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    folders.Add(dir);
    return std::filesystem::path(dir) / name;
}

// Writes the input over the file.
inline void WriteFuzzInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
