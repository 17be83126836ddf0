#pragma once
// Where the program's own files are: the folder of the running program and
// the data files installed beside it.

#include <string>
#include <string_view>

// The folder that holds the running program, without a trailing slash; "."
// when it cannot be told.
std::string ProgramFolder();
// `relative` below the program's data folder: $Z9_DATA_DIR when set and not
// empty, else data/ beside the program.
std::string ProgramDataPath(std::string_view relative);
