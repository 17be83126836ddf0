#pragma once
// The time-value tables of digital sources. The workbench writes each
// source's table into a file of its own: a time, then one state per output
// bit ("0", "1", or a level with a strength letter such as "1S", "0Z"), in
// lines ending in CR LF, with "*" comment lines. ngspice's digital source
// reads only its own state words (level 0, 1 or U and strength s, r, z or
// u, as in "1s"), so the table is converted for it.

#include <string>
#include <string_view>

// The table in ngspice's form; error says what is wrong (empty when all is
// well), naming the line.
std::string ConvertVectorTable(std::string_view text, std::string& error);

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error);
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);
