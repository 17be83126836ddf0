// The profile's INI reader: the bytes as a profile file, every section and
// key listed and read back, and one key written through the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"

namespace {

std::filesystem::path ScratchFile() {
    static const std::filesystem::path file = [] {
        std::string dir =
            (std::filesystem::temp_directory_path() / "z9-profile-fuzz-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) std::abort();
        return std::filesystem::path(dir) / "profile.ini";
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
    Profile profile(file);
    for (const std::string& section : profile.GetProfileSections()) {
        for (const std::string& key : profile.GetProfileEntries(section)) {
            profile.GetProfileString(section, key);
            profile.GetProfileInt(section, key, -1);
            std::vector<uint8_t> bytes;
            profile.GetProfileBinary(section, key, bytes);
        }
    }
    profile.WriteProfileString(
        "Fuzz", "Key",
        std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
    profile.GetProfileString("fuzz", "key");
    return 0;
}
