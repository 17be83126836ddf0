#pragma once
// Path questions the document code asks: a path made full, and whether two
// paths name one file. Names keep their letter case: on this system Amp.ckt
// and amp.ckt are two files, and no length limit cuts a path short.
#include <string>

// The path made absolute against the current folder and lexically normal
// ("a/./b/../c" gives "a/c"); an empty path stays empty.
std::string FullPath(const std::string& path);
// True when both name the same file: equal full paths, or two existing
// paths that lead to one file (links, "." and ".." included).
bool SameFile(const std::string& a, const std::string& b);
// The file's name without its folders.
std::string FileNameOf(const std::string& path);
bool FileExists(const std::string& path);
// A path to the same file that the engine can use in a deck. The engine
// folds a deck's text to lower case, quoted file names included, so a
// path with capitals would name another file: such a file is reached
// through a link in a folder private to this user, both named in lower
// case. The path itself when it has no capitals, or when no link can be
// made (the engine then reports the file it could not open).
std::string EngineReadablePath(const std::string& path);
