#pragma once
// Autosave files: while a circuit is modified its image is written now and
// then beside its file (or, for a circuit never saved, into the current
// folder), so a crash loses little; the application recovers them at the
// next start.
#include <string>

// The autosave file of a document: its path with the extension replaced by
// the template's extension whose fourth character is "~" (".ckt" gives
// ".ck~"). Only the file name's own extension is cut, so a folder with a dot
// in its name stays whole; a file name without one keeps all of it. A
// document without a path autosaves in `currentDir` as "~" and its title.
std::string AutosaveFileName(const std::string& path, const std::string& title,
                             const std::string& filterExt, const std::string& currentDir);
