#pragma once
// Named sections of integer, text and binary settings kept in an INI file.
// Two files live in the configuration folder ($Z9_CONFIG_DIR, else
// ~/.config/Z9Irure4/): "profile.ini" holds what the application keeps in
// its registry profile, "Z9Irure4.ini" is the program's own INI file.
//
// Section and key names compare without regard to ASCII case, as the
// platform's do. Every read sees the file as it is now, so two Profile
// objects on one file always agree: the file is parsed and indexed once and
// parsed again only when it was replaced or changed since; every write replaces the whole file
// atomically (temp file, rename), so a crash never leaves half a profile behind. A missing or
// unreadable file reads as empty: callers get their defaults.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ProfileCache;

class Profile {
public:
    explicit Profile(std::filesystem::path file);

    // $Z9_CONFIG_DIR when set and not empty, else ~/.config/Z9Irure4.
    static std::filesystem::path ConfigDir();
    // "profile.ini" in ConfigDir(): the registry-profile sections.
    static Profile Application();
    // "Z9Irure4.ini" in ConfigDir(): the program's INI file.
    static Profile ProgramIni();

    const std::filesystem::path& Path() const { return m_file; }

    // The stored decimal integer, or `defaultValue` when the key is missing
    // or does not hold a number.
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue = {}) const;
    // False when the key is missing or does not hold hexadecimal bytes.
    bool GetProfileBinary(std::string_view section, std::string_view entry,
                          std::vector<uint8_t>& data) const;

    // Writers answer false when the file could not be written; the file on
    // disk is then unchanged.
    bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value);
    bool WriteProfileBinary(std::string_view section, std::string_view entry,
                            std::span<const uint8_t> data);
    // Many keys in one read-edit-write of the file: all or none are written.
    struct Value {
        std::string section;
        std::string entry;
        std::string value;
    };
    bool WriteProfileValues(std::span<const Value> values);
    bool DeleteProfileEntry(std::string_view section, std::string_view entry);
    bool DeleteProfileSection(std::string_view section);

    // The keys of a section in file order (for sections that hold one
    // value per item, such as the autosaved circuits).
    std::vector<std::string> GetProfileEntries(std::string_view section) const;
    std::vector<std::string> GetProfileSections() const;

private:
    std::filesystem::path m_file;
    // The file's parsed sections, shared by copies of this object.
    std::shared_ptr<ProfileCache> m_cache;
};

// The program's INI file in the platform's private-profile shape.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue = {});
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue);
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value);
