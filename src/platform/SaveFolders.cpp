/*
 * Chooses the folder a save chooser opens in and steers it away from the installed examples.
 * NoteSaved puts the folder of a saved file into one string shared by the whole process, and
 * StartFolder reads it back for the next save. PlaceRequest falls back on StartFolder only when
 * neither the request nor its proposed file name brings a usable folder.
 */
#include "platform/SaveFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FilePaths.h"
#include "platform/ProgramFiles.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace SaveFolders {

namespace {

std::string& Remembered() {
    static std::string folder;
    return folder;
}

// Links and "." or ".." resolved as far as the path exists.
fs::path ResolvedFolder(const std::string& folder) {
    std::error_code error;
    // With an error_code this reports failure instead of throwing; the unresolved full path then
    // still gives something to compare.
    fs::path resolved = fs::weakly_canonical(fs::path(FullPath(folder)), error);
    if (error) resolved = fs::path(FullPath(folder));
    return resolved;
}

bool IsDirectory(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

bool IsExamplesFolder(const std::string& folder) {
    if (folder.empty()) return false;
    const fs::path examples = ResolvedFolder(ProgramDataPath("examples"));
    const fs::path asked = ResolvedFolder(folder);
    // Compared part by part and not as text, so that /a/examples2 does not pass for a folder below
    // /a/examples.
    auto at = asked.begin();
    for (const fs::path& part : examples) {
        if (part.empty()) continue;  // a trailing slash
        if (at == asked.end() || *at != part) return false;
        ++at;
    }
    return true;
}

bool IsInExamplesFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return IsExamplesFolder(FullPath("."));
    // For a file directly in the root, substr(0, 0) would give an empty folder, which
    // IsExamplesFolder answers with false.
    return IsExamplesFolder(slash == 0 ? "/" : path.substr(0, slash));
}

std::string StartFolder() {
    // Checked at each use, because the folder may have been removed since it was noted.
    if (IsDirectory(Remembered()) && !IsExamplesFolder(Remembered())) return Remembered();
    return HomeFolder();
}

void PlaceRequest(FileChooserRequest& request) {
    if (!request.folder.empty() && !IsExamplesFolder(request.folder)) return;
    const size_t slash = request.fileName.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : request.fileName.substr(0, slash);
        if (!IsExamplesFolder(folder)) {
            request.folder = FullPath(folder);
            return;
        }
        // The proposal's name, in a folder the user can write.
        request.fileName.erase(0, slash + 1);
    }
    request.folder = StartFolder();
}

void NoteSaved(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // A bare name says nothing about a folder, so the remembered one stays.
    if (slash == std::string::npos) return;
    Remembered() = FullPath(slash == 0 ? "/" : path.substr(0, slash));
}

const std::string& LastFolder() { return Remembered(); }

void SetLastFolder(const std::string& folder) { Remembered() = folder; }

}  // namespace SaveFolders
