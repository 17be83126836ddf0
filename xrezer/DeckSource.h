#pragma once
// The lines of a deck as the engine will run them: the workbench's frame
// taken off, every included file (".include", ".lib") read in place, and
// everything that would reach ngspice's command interpreter left out. A
// deck is outside input: a netlist from someone else must never run
// programs or write files, so ngspice gets no include to read on its own
// and no command block or command comment.

#include <functional>
#include <string>
#include <vector>

struct DeckSource {
    std::string title;
    std::vector<std::string> lines;   // without the title, includes read in
    std::vector<std::string> errors;  // one message per refused card or unread file
    bool complete = true;             // false when an included file could not be read
};

// Reads a whole included file: true with its text, or false with a reason.
using IncludeReader =
    std::function<bool(const std::string& path, std::string& text, std::string& reason)>;

// Regular files only: a device or a pipe named as an include would never end.
bool ReadIncludeFile(const std::string& path, std::string& text, std::string& reason);

// lines: the deck's lines, trimmed, each non-empty (a ">NETLIST"/">ENDNET"
// frame may be present). Relative include paths are taken from the folder
// of the including file, then from the working folder.
DeckSource ReadDeckSource(std::vector<std::string> lines,
                          const IncludeReader& reader = ReadIncludeFile);

// Splits text into trimmed, non-empty lines.
std::vector<std::string> SplitDeckLines(std::string_view text);
