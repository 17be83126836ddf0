#include "platform/Profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "platform/NameCompare.h"

namespace {

// ---- escaping ---------------------------------------------------------------
// Names and values are written so that any 8-bit text reads back exactly:
// the characters that end a line, a name or a section header, start a
// comment, or would be trimmed as surrounding blanks are written as \xHH;
// the backslash itself doubles. A backslash that starts no known escape
// (as in a hand-edited Windows-style path) is read as itself.

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == ';' || c == '#';
}

const char kHex[] = "0123456789ABCDEF";

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool edgeBlank = (c == ' ') && (i == 0 || i + 1 == text.size());
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (NeedsEscape(c) || edgeBlank) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\') {
            out += '\\';
            ++i;
        } else if (next == 'n') {
            out += '\n';
            ++i;
        } else if (next == 'r') {
            out += '\r';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            out += '\\';
        }
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// ---- the file as sections of entries --------------------------------------------

struct Entry {
    std::string key;
    std::string value;
};

// Names fold as SameNameNoCase compares them: ASCII letters only.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

struct Section {
    std::string name;
    std::vector<Entry> entries;
    // Folded key -> its first entry, so a lookup does not walk the section.
    std::unordered_map<std::string, size_t> keyIndex;

    void AddEntry(std::string key, std::string value) {
        keyIndex.emplace(FoldName(key), entries.size());
        entries.push_back({std::move(key), std::move(value)});
    }
    Entry* FindEntry(std::string_view key) {
        return const_cast<Entry*>(std::as_const(*this).FindEntry(key));
    }
    const Entry* FindEntry(std::string_view key) const {
        auto it = keyIndex.find(FoldName(key));
        return it == keyIndex.end() ? nullptr : &entries[it->second];
    }
    void Reindex() {
        keyIndex.clear();
        for (size_t i = 0; i < entries.size(); ++i) keyIndex.emplace(FoldName(entries[i].key), i);
    }
};

// Sections are indexed by folded name while the file is read, so a file of
// many sections parses in time linear in its length and a lookup costs one
// hash probe per name.
struct IniDocument {
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> sectionIndex;

    Section* Find(std::string_view name) {
        return const_cast<Section*>(std::as_const(*this).Find(name));
    }
    const Section* Find(std::string_view name) const {
        auto it = sectionIndex.find(FoldName(name));
        return it == sectionIndex.end() ? nullptr : &sections[it->second];
    }
    const Entry* Find(std::string_view section, std::string_view key) const {
        const Section* s = Find(section);
        return s == nullptr ? nullptr : s->FindEntry(key);
    }
    Section& AddSection(std::string name) {
        sectionIndex.emplace(FoldName(name), sections.size());
        sections.push_back({std::move(name), {}, {}});
        return sections.back();
    }
    void Reindex() {
        sectionIndex.clear();
        for (size_t i = 0; i < sections.size(); ++i)
            sectionIndex.emplace(FoldName(sections[i].name), i);
    }
};

// Reads what can be read; lines outside any section and lines that are
// neither a header nor a key are skipped, as the platform's reader does.
// False when the file exists but cannot be read: a writer must then leave
// it alone rather than replace it with only the one new key.
bool Parse(const std::filesystem::path& file, IniDocument& doc) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::regular) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    Section* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        if (text.front() == '[') {
            const size_t close = text.find(']');
            if (close == std::string_view::npos) continue;
            const std::string name = Unescape(Trim(text.substr(1, close - 1)));
            current = doc.Find(name);
            if (current == nullptr) current = &doc.AddSection(name);
            continue;
        }
        const size_t eq = text.find('=');
        if (current == nullptr || eq == std::string_view::npos) continue;
        current->AddEntry(Unescape(Trim(text.substr(0, eq))), Unescape(Trim(text.substr(eq + 1))));
    }
    return !in.bad();
}

// For readers: an unreadable file reads as empty, so callers get defaults.
IniDocument Load(const std::filesystem::path& file) {
    IniDocument doc;
    if (!Parse(file, doc)) doc.sections.clear();
    return doc;
}

std::string Render(const IniDocument& doc) {
    std::string out;
    for (const Section& s : doc.sections) {
        if (!out.empty()) out += '\n';
        out += '[' + Escape(s.name) + "]\n";
        for (const Entry& e : s.entries) out += Escape(e.key) + '=' + Escape(e.value) + '\n';
    }
    return out;
}

bool WriteAllProfile(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the whole file beside the target and renames it over the target,
// so readers see either the old profile or the new one, never a mix.
bool Save(const std::filesystem::path& file, const IniDocument& doc) {
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const bool written = WriteAllProfile(fd, Render(doc)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Every change reads the file, edits it and writes it back. Two writers
// doing that at once (two workbenches, or two threads) would each write
// back only their own change, so the whole read-edit-write runs under an
// exclusive lock on the folder: the file itself is replaced by each write
// and cannot carry the lock. Where the folder cannot be locked (some network
// file systems refuse), the write goes ahead as it would without one.
class FolderLock {
public:
    FolderLock(const std::filesystem::path& file, bool create) {
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        std::error_code ec;
        if (create) std::filesystem::create_directories(folder, ec);
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// `edit` changes the document and says whether anything changed. Removals
// (`adds` false) find nothing to remove where there is no folder yet and
// create none.
template <class Edit>
bool Modify(const std::filesystem::path& file, bool adds, Edit edit) {
    std::error_code ec;
    if (!adds && file.has_parent_path() &&
        std::filesystem::status(file.parent_path(), ec).type() ==
            std::filesystem::file_type::not_found)
        return true;
    const FolderLock lock(file, adds);
    IniDocument doc;
    if (!Parse(file, doc)) return false;
    if (!edit(doc)) return true;
    return Save(file, doc);
}

void SetIn(IniDocument& doc, std::string_view section, std::string_view key,
           std::string_view value) {
    Section* s = doc.Find(section);
    if (s == nullptr) s = &doc.AddSection(std::string(section));
    if (Entry* e = s->FindEntry(key)) {
        e->value = std::string(value);
        return;
    }
    s->AddEntry(std::string(key), std::string(value));
}

bool Set(const std::filesystem::path& file, std::string_view section, std::string_view key,
         std::string_view value) {
    return Modify(file, true, [&](IniDocument& doc) {
        SetIn(doc, section, key, value);
        return true;
    });
}

// What tells one state of the file from another: a write replaces the file
// (a new inode), an editor may rewrite it in place (a new time or size).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp Of(const std::filesystem::path& file) {
        FileStamp stamp;
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) return stamp;
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim;
        return stamp;
    }
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

}  // namespace

struct ProfileCache {
    std::mutex lock;
    FileStamp stamp;
    std::shared_ptr<const IniDocument> doc;
};

namespace {

std::shared_ptr<const IniDocument> Document(const std::filesystem::path& file,
                                            ProfileCache& cache) {
    const FileStamp stamp = FileStamp::Of(file);
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.doc && cache.stamp == stamp) return cache.doc;
    auto doc = std::make_shared<IniDocument>(Load(file));
    // A file that was changing while it was read is read again next time.
    if (FileStamp::Of(file) == stamp) {
        cache.stamp = stamp;
        cache.doc = doc;
    } else {
        cache.doc.reset();
    }
    return doc;
}

std::optional<std::string> Get(const std::filesystem::path& file, ProfileCache& cache,
                               std::string_view section, std::string_view key) {
    const auto doc = Document(file, cache);
    const Entry* e = doc->Find(section, key);
    if (e == nullptr) return std::nullopt;
    return e->value;
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

Profile::Profile(std::filesystem::path file)
    : m_file(std::move(file)), m_cache(std::make_shared<ProfileCache>()) {}

std::filesystem::path Profile::ConfigDir() {
    if (const char* dir = std::getenv("Z9_CONFIG_DIR"); dir != nullptr && *dir != '\0') return dir;
    return HomeDir() / ".config" / "Z9Irure4";
}

Profile Profile::Application() { return Profile(ConfigDir() / "profile.ini"); }

Profile Profile::ProgramIni() { return Profile(ConfigDir() / "Z9Irure4.ini"); }

int Profile::GetProfileInt(std::string_view section, std::string_view entry,
                           int defaultValue) const {
    const auto text = Get(m_file, *m_cache, section, entry);
    if (!text) return defaultValue;
    return ParseInt(*text).value_or(defaultValue);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultValue) const {
    return Get(m_file, *m_cache, section, entry).value_or(std::string(defaultValue));
}

bool Profile::GetProfileBinary(std::string_view section, std::string_view entry,
                               std::vector<uint8_t>& data) const {
    const auto text = Get(m_file, *m_cache, section, entry);
    if (!text || text->size() % 2 != 0) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(text->size() / 2);
    for (size_t i = 0; i < text->size(); i += 2) {
        const int hi = HexDigit((*text)[i]);
        const int lo = HexDigit((*text)[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    data = std::move(bytes);
    return true;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value) {
    return Set(m_file, section, entry, std::to_string(value));
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry,
                                 std::string_view value) {
    return Set(m_file, section, entry, value);
}

bool Profile::WriteProfileBinary(std::string_view section, std::string_view entry,
                                 std::span<const uint8_t> data) {
    std::string text;
    text.reserve(data.size() * 2);
    for (uint8_t b : data) {
        text += kHex[b >> 4];
        text += kHex[b & 0xF];
    }
    return Set(m_file, section, entry, text);
}

bool Profile::WriteProfileValues(std::span<const Value> values) {
    return Modify(m_file, true, [&](IniDocument& doc) {
        for (const Value& v : values) SetIn(doc, v.section, v.entry, v.value);
        return !values.empty();
    });
}

bool Profile::DeleteProfileEntry(std::string_view section, std::string_view entry) {
    return Modify(m_file, false, [&](IniDocument& doc) {
        Section* s = doc.Find(section);
        if (s == nullptr) return false;
        const bool erased = std::erase_if(s->entries, [&](const Entry& e) {
                                return SameNameNoCase(e.key, entry);
                            }) > 0;
        s->Reindex();
        return erased;
    });
}

bool Profile::DeleteProfileSection(std::string_view section) {
    return Modify(m_file, false, [&](IniDocument& doc) {
        const bool erased = std::erase_if(doc.sections, [&](const Section& s) {
                                return SameNameNoCase(s.name, section);
                            }) > 0;
        doc.Reindex();
        return erased;
    });
}

std::vector<std::string> Profile::GetProfileEntries(std::string_view section) const {
    const auto doc = Document(m_file, *m_cache);
    std::vector<std::string> keys;
    if (const Section* s = doc->Find(section)) {
        for (const Entry& e : s->entries) {
            bool seen = false;
            for (const std::string& k : keys) seen = seen || SameNameNoCase(k, e.key);
            if (!seen) keys.push_back(e.key);
        }
    }
    return keys;
}

std::vector<std::string> Profile::GetProfileSections() const {
    const auto doc = Document(m_file, *m_cache);
    std::vector<std::string> names;
    for (const Section& s : doc->sections) names.push_back(s.name);
    return names;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) {
    return Profile::ProgramIni().GetProfileString(section, key, defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue) {
    return Profile::ProgramIni().GetProfileInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value) {
    return Profile::ProgramIni().WriteProfileString(section, key, value);
}
