#pragma once
// The starter parts database compiled from the readable sources in
// data/partsdb/ (their formats are described in the README there). Parts,
// symbols and models go in through the program's own stores, so the rows
// are the ones a user's store would write; what no store writes (the
// category tree, packages, section pin maps and supply pads, values and
// families) goes in through statements with bound values.
#include <stdexcept>
#include <string>

// A source line the compiler cannot use: "file:line: reason".
class StarterSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StarterDatabaseInputs {
    std::string schema;      // the layout statements
    std::string sourceDir;   // data/partsdb
    std::string typeTables;  // the built-in model types' parameter tables
};

// Makes `output` (which must not exist) from the sources; nothing is left
// at `output` when a source is refused. Throws StarterSourceError for a bad
// source and DatabaseError when the file cannot be written.
void CompileStarterDatabase(const std::string& output, const StarterDatabaseInputs& inputs);
