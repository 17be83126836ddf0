#pragma once
// Packages in the parts database: the tables that hold them and the
// PCB-language text of their aliases.

#include <string>
#include <string_view>

class Database;

// Splits "language // library" at the first "//"; both parts trimmed. No
// "//" gives the whole trimmed text as the language and an empty library.
void SplitPcbLanguage(std::string_view text, std::string& language, std::string& library);

// Makes whichever of the package tables the database lacks (each in its own
// transaction, with a message when refused) and adds the alias columns an
// older [PackageAlias] lacks. False when any step failed.
bool CreatePackageTables(Database& db);
