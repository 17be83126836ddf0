#pragma once
// Names the user or a file gives (columns, tables, indexes, profile sections
// and keys) match without regard to case. Only ASCII letters fold, as the
// database engine folds identifiers, so the answer never hangs on the
// process's locale.
#include <string_view>

inline bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
