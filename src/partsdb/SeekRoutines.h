#pragma once
// Positioning a recordset on one row through an index. The recordset is
// reopened as a table, which indexed seeking needs, and is left open on the
// row found.

#include <cstdint>
#include <string_view>

class Recordset;

// Closes the recordset when open and opens it again as a table.
void ReopenAsTable(Recordset& rs);
// True when the recordset's table has an index of exactly that name
// (case-sensitive).
bool HasIndex(Recordset& rs, std::string_view indexName);

// The row whose key equals `id`, through the index "id", else "PrimaryKey".
// A negative id shows "Error- ID is less than zero" and leaves the recordset
// as it was. Database failures answer false.
bool SeekByID(Recordset& rs, int32_t id);
// The same with the caller's index tried before "PrimaryKey".
bool SeekByIndex(Recordset& rs, std::string_view indexName, int32_t id);
// The row whose key equals the text, through the caller's index only.
bool SeekByString(Recordset& rs, std::string_view indexName, std::string_view text);

// SeekByID for callers that retry: a database failure is thrown, not
// swallowed, and a negative id is simply not found.
bool SeekByIDOrThrow(Recordset& rs, int32_t id);
