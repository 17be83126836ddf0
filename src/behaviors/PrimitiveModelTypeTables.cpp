/*
 * Reads the built-in parameter tables from tab-separated text, in which a "type" line opens a
 * table and the "param" lines after it become its rows. LoadFile reads the file and hands the text
 * to Parse, which replaces the tables only when the whole text is valid. After any failure no
 * tables are left, and the error names the line or the file.
 */
#include "behaviors/PrimitiveModelTypeTables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/TextUtil.h"
#include "platform/ProgramFiles.h"

namespace {

constexpr const char* kRelativePath = "paramdefs/builtin-types.tsv";

// Empty fields count: "a", two tabs and "b" give three fields. Even an empty line gives one, so
// f[0] in Parse exists.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// The whole text must be a number. One too large for long long is clamped by strtoll and then
// fails the range checks in Parse.
bool ParseNumber(const std::string& text, int base, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, base);
    return end != nullptr && *end == '\0';
}

}  // namespace

bool ModelParamTables::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_tables.clear();
        error = "Cannot read the parameter tables " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ModelParamTables::Parse(std::string_view text, std::string& error) {
    std::vector<ModelParamTable> tables;
    size_t pos = 0;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        m_tables.clear();
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this passes the end of the text, which ends the
        // loop.
        pos = end + 1;
        // Counted before blank and "#" lines are skipped, so the number in an error matches the
        // file.
        ++lineNumber;
        // The file is opened in binary mode, so the carriage return of a Windows line end is still
        // there.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "type") {
            if (f.size() != 5 || f[1].empty()) return fail("a type line needs 5 fields");
            tables.push_back(ModelParamTable{f[1], f[2], f[3], f[4], {}});
        } else if (f[0] == "param") {
            if (tables.empty()) return fail("a parameter before any type");
            long long id = 0, flags = 0;
            if (f.size() != 7 || f[1].empty() || !ParseNumber(f[2], 10, id) ||
                !ParseNumber(f[3], 16, flags) || id < INT32_MIN || id > INT32_MAX || flags < 0 ||
                flags > UINT32_MAX)
                return fail("a parameter line needs a name, an id, hex flags and 3 texts");
            // The row belongs to the latest type line. The last field of the line goes in ahead of
            // the fifth and sixth, so the file order is not the order of the struct.
            tables.back().rows.push_back(ModelParamRow{
                f[1], static_cast<int32_t>(id), static_cast<uint32_t>(flags), f[6], f[4], f[5]});
        } else {
            return fail("unknown line kind '" + f[0] + "'");
        }
    }
    m_tables = std::move(tables);
    return true;
}

// The pointer leads into m_tables and is valid only until the next LoadFile or Parse.
const ModelParamTable* ModelParamTables::Find(std::string_view tableName) const {
    for (const ModelParamTable& table : m_tables)
        if (EqualsNoCase(table.tableName, tableName)) return &table;
    return nullptr;
}

std::string ModelParamTables::DefaultPath() { return ProgramDataPath(kRelativePath); }
