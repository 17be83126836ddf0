#pragma once
// The rows of "ParamDefn" that hold one model type's parameter
// definitions: a process model type's (owner kind "Process") or a
// parameterized subcircuit type's ("ParamSub").
#include <cstddef>
#include <cstdint>
#include <memory>

class CParmDefn;
class CParmDefnSet;

// Opens the owner's rows in list order, closing the recordset first when
// it is open. Database failures are thrown.
void OpenParmDefnRows(CParmDefnSet& rs, int32_t ownerId, const char* ownerKind);
// Adds a row for `defn` at `position` of the owner's list; the caller
// writes it with Update.
void AddParmDefnRow(CParmDefnSet& rs, const CParmDefn& defn, int32_t ownerId, const char* ownerKind,
                    size_t position);
// The definition the current row holds, at list position `slot`.
std::unique_ptr<CParmDefn> ParmDefnFromRow(const CParmDefnSet& rs, int32_t ownerId, int slot);
