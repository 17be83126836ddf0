/*
 * Builds paths for installed files from the running executable's location, unless an environment
 * variable names the data folder.
 */
#include "platform/ProgramFiles.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

std::string ProgramFolder() {
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    const std::string path(exe, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

std::string ProgramDataPath(std::string_view relative) {
    if (const char* dir = std::getenv("Z9_DATA_DIR"); dir != nullptr && *dir != '\0') {
        std::string path = dir;
        if (path.back() != '/') path += '/';
        return path + std::string(relative);
    }
    return ProgramFolder() + "/data/" + std::string(relative);
}
