// The profile's INI reader: the bytes as a profile file, every section and
// key listed and read back, and one key written through the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/Profile.h"

Z9_FUZZ_ENTRY(profile)(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = FuzzScratchFile("z9-profile-fuzz", "profile.ini");
    WriteFuzzInput(file, data, size);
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
