/*
 * Answers path questions through std::filesystem with error codes, so a failed lookup becomes a
 * plain result instead of an exception. FullPath works on the text of a path, and SameFile asks
 * the disk only when the two texts differ. EngineReadablePath builds on FullPath and
 * PrivateLinkFolder to give a file a lower-case symbolic link, falling back to the given path
 * whenever a step fails.
 */
#include "platform/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FullPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(path), ec);
    if (ec) full = fs::path(path);
    return full.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (FullPath(a) == FullPath(b)) return true;
    std::error_code ec;
    // Reached for different spellings, such as a link and its target; a lookup error counts as not
    // the same file.
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

namespace {

bool HasCapitals(const std::string& text) {
    for (const char c : text)
        if (std::isupper(static_cast<unsigned char>(c))) return true;
    return false;
}

// The folder of the links: made for this user alone, and refused when
// someone else made it or others may write into it (a link planted there
// would send the engine elsewhere).
std::string PrivateLinkFolder() {
    const std::string folder = "/tmp/z9links-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    // The mkdir result is ignored because the folder usually exists already; this check decides
    // instead. lstat does not follow a link, so a link in the folder's place fails S_ISDIR.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return {};
    return folder;
}

}  // namespace

std::string EngineReadablePath(const std::string& path) {
    if (!HasCapitals(path)) return path;
    const std::string folder = PrivateLinkFolder();
    if (folder.empty()) return path;
    // One link per target, so the same file keeps its name run after run.
    const std::string target = FullPath(path);
    uint64_t hash = 1469598103934665603ULL;
    // Unsigned overflow wraps, so a target gives the same 16 hex digits each run. The target is
    // hashed with its case kept, and it is absolute because a relative link would resolve from the
    // link's folder.
    for (const unsigned char c : target) hash = (hash ^ c) * 1099511628211ULL;
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(hash));
    std::string link = folder + name;
    const size_t dot = target.find_last_of('.');
    // A dot counts only in the last component: "/a.b/file" has no extension.
    if (dot != std::string::npos && target.find('/', dot) == std::string::npos) {
        std::string extension = target.substr(dot);
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        link += extension;
    }
    std::error_code ec;
    // create_symlink fails on an existing name, so the old link goes first. The next call
    // overwrites ec, so only the creation decides the result.
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    return ec ? path : link;
}
