/*
 * Matches a typed path against the files on disk and a filter's patterns, and separately picks the
 * extension for a saved file from such patterns.
 */
#include "platform/TypedFileName.h"

#include "platform/FilePaths.h"

TypedFileNameCheck CheckTypedFileName(const std::string& path, const std::string& patterns,
                                      bool fileMustExist) {
    using V = TypedFileNameCheck::Verdict;
    if (FileExists(path)) return {V::Accept, path};
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    // Only a dot after the last slash counts as an extension: "v1.2/amp" has none and goes on to
    // the patterns.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return {V::Reject, path};
    size_t start = 0;
    // Without a further ';' `end` is the string's size, so `start` passes it and the loop ends.
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        start = end + 1;
        if (pattern.size() < 2) continue;
        // "*.net" leaves ".net" to append; "*.*" leaves ".*" and is skipped.
        const std::string rest = pattern.substr(1);
        if (rest.find('*') != std::string::npos) continue;
        if (FileExists(path + rest)) return {V::AcceptCompleted, path + rest};
    }
    return {fileMustExist ? V::RejectNotFound : V::Accept, path};
}

std::string SavedFileExtension(const std::vector<std::string>& patterns,
                               const std::string& fallback) {
    for (const std::string& pattern : patterns) {
        // At least one character must follow "*.".
        if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) continue;
        const std::string extension = pattern.substr(2);
        if (extension.find_first_of("*?") == std::string::npos) return extension;
    }
    return fallback;
}
