/*
 * Reads counted strings and whole text files, changes case, quotes names, formats numbers and
 * splits parenthesised texts into tokens. Archive readers report bad data through the archive's
 * Fail, while the FILE readers return false or an empty text. The parenthesised readers share one
 * position that moves forward through an unchanged text, so a caller can mix them: a token to look
 * at a list's first word, then a block, the rest of the list, or a skip past its end.
 */
#include "model/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/SExprReaders.h"
#include "platform/Archive.h"

std::string ReadCountedString(Archive& ar) {
    const int16_t length = ar.ReadShort();
    // Checked before the cast to size_t, which would turn -1 into a huge size.
    if (length < 0) ar.Fail("negative length of counted string");
    std::string s(static_cast<size_t>(length), '\0');
    ar.ReadRaw(s.data(), s.size());
    return s;
}

size_t ReadCountedStringInto(Archive& ar, char* buffer, size_t size) {
    const std::string s = ReadCountedString(ar);
    // One byte is kept for the closing zero, so a field of 8 takes at most 7 characters.
    if (size == 0 || s.size() >= size) ar.Fail("counted string longer than its field");
    std::memcpy(buffer, s.data(), s.size());
    buffer[s.size()] = '\0';
    return s.size();
}

bool ReadCountedStringText(FILE* file, std::string& out) {
    out.clear();
    if (file == nullptr) return false;
    int length = 0;
    if (std::fscanf(file, "%d\n", &length) != 1 || length < 0) return false;
    // Read as the file runs, so a huge length in a short file costs nothing.
    for (int i = 0; i < length; ++i) {
        const int c = std::fgetc(file);
        // A text shorter than its count is dropped whole rather than returned in part.
        if (c == EOF) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<char>(c));
    }
    return true;
}

bool ReadCountedStringText(std::string& out) { return ReadCountedStringText(OldTextFile, out); }

bool ReadCountedStringTextInto(FILE* file, char* buffer, size_t size) {
    if (size == 0) return false;
    // Set first, so that a failed read leaves an empty string in the buffer.
    buffer[0] = '\0';
    std::string s;
    if (!ReadCountedStringText(file, s)) return false;
    if (s.size() >= size) return false;  // longer than the field: skipped
    std::memcpy(buffer, s.data(), s.size());
    buffer[s.size()] = '\0';
    return true;
}

// Replaces one character by one, so the length stays the same: "R 1-a.b" becomes "R_1_a_b".
void SanitizeName(std::string& name) {
    for (char& c : name) {
        if (c == ' ' || c == '-' || c == '.') c = '_';
    }
}

void UpperCaseInPlace(std::string& text) {
    // The cast matters because toupper is undefined for negative char values other than EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void UpperCaseInPlace(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
    }
}

// Both arguments are left in upper case, so callers must not need the old spelling. The result is
// reduced to -1, 0 or 1.
int CompareUpper(std::string& a, std::string& b) {
    UpperCaseInPlace(a);
    UpperCaseInPlace(b);
    const int c = std::strcmp(a.c_str(), b.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool HasFileExtension(std::string_view path) {
    // Searches from the back, and a slash met before a dot ends the search, so "a.b/c" has no
    // extension. Index 0 is not tested, so ".cfg" has none either.
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/') return false;
        if (path[i] == '.') return true;
    }
    return false;
}

// A name with a space is wrapped so that ReadSExprBlock can read it as one name: "my net" becomes
// "(string my net)".
std::string EdifQuoteName(const std::string& name) {
    if (name.find(' ') != std::string::npos) return "(string " + name + ")";
    return name;
}

std::string EdifQuoteIndexedName(const std::string& name, int index) {
    // The index is joined on before quoting, so it ends up inside the parentheses: "my net" with 3
    // gives "(string my net_3)".
    const std::string indexed = name + "_" + std::to_string(index);
    if (name.find(' ') != std::string::npos) return "(string " + indexed + ")";
    return indexed;
}

std::string ReplaceAll(const std::string& text, std::string_view pattern,
                       std::string_view replacement) {
    // An empty pattern would match at every position without moving on, and the loop would not
    // end.
    if (pattern.empty()) return text;
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(pattern, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(replacement);
        // Continues after the match in the source text, so replacements are not searched again:
        // "aa" to "a" turns "aaa" into "aa".
        pos = hit + pattern.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

void ReadTextFileToString(FILE* file, std::string& out) {
    out.clear();
    if (file == nullptr) return;
    std::string line;
    // True while the current line has characters but no line feed yet; it decides whether a last
    // line is added at the end.
    bool any = false;
    const auto take = [&](char c) {
        any = true;
        if (c == '\n') {
            // A CR before the LF is part of the line end, as text mode reads it.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out += line;
            out += "\r\n";
            line.clear();
            any = false;
        } else {
            line.push_back(c);
        }
    };
    // Editors may open a UTF-8 file with a byte-order mark; read as text it
    // would put three stray characters before the first line's first word.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    char head[kByteOrderMark.size()];
    const size_t headLength = std::fread(head, 1, sizeof head, file);
    // The first bytes go through `take` unless they are the mark, so files shorter than three
    // bytes lose nothing.
    if (std::string_view(head, headLength) != kByteOrderMark) {
        for (size_t i = 0; i < headLength; ++i) take(head[i]);
    }
    int c;
    while ((c = std::fgetc(file)) != EOF) take(static_cast<char>(c));
    // An unfinished last line gets a line end as well: "a\nb" gives "a\r\nb\r\n". A file that ends
    // in a line feed gets no extra line.
    if (any) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line;
        out += "\r\n";
    }
}

bool ReadTextFileToString(const std::string& path, std::string& out) {
    out.clear();
    // Opened in binary, so line ends arrive unchanged and are treated alike on every platform. An
    // empty file still succeeds, with an empty text.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    ReadTextFileToString(f, out);
    std::fclose(f);
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Appends the number as printf would, padded on the left to `width`: 3.14159 with precision 2,
// width 8 and plus gives "+3.14" after three blanks.
void AppendPrintfNumber(std::string& out, double value, bool scientific, int precision,
                        int width, bool plus) {
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    char* at = buffer;
    std::to_chars_result r{};
    // The limit of 60 keeps fixed notation inside the buffer: the largest double has 309 digits,
    // which with the point, 60 decimals and a sign makes 371 characters.
    const bool finite = std::isfinite(value) && precision >= 0 && precision <= 60;
    if (finite) {
        // to_chars writes a minus but never a plus, so the plus is put in front here, where it
        // counts towards the width. Negative zero keeps its minus.
        if (plus && !std::signbit(value)) *at++ = '+';
        r = std::to_chars(at, end, value,
                          scientific ? std::chars_format::scientific : std::chars_format::fixed,
                          precision);
    }
    if (!finite || r.ec != std::errc()) {
        // Infinities, NaN and the rare number too long for the buffer.
        char format[16];
        // Builds the format itself first; plus, width 8 and precision 70 in fixed notation give
        // "%+8.70f".
        std::snprintf(format, sizeof format, "%%%s%d.%d%c", plus ? "+" : "", width, precision,
                      scientific ? 'e' : 'f');
        const int n = std::snprintf(buffer, sizeof buffer, format, value);
        // snprintf returns the length it wanted, which may exceed what the buffer holds.
        if (n > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
        return;
    }
    const auto length = static_cast<int>(r.ptr - buffer);
    if (length < width) out.append(static_cast<size_t>(width - length), ' ');
    out.append(buffer, r.ptr);
}

std::string ToLower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ToUpper(std::string_view text) {
    std::string s(text);
    UpperCaseInPlace(s);
    return s;
}

std::string Trim(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

// ---- parenthesised texts ---------------------------------------------------------------

namespace {

bool IsSExprSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipSExprSeparators(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsSExprSeparator(text[pos])) ++pos;
}

}  // namespace

// A parenthesis is taken, but the character that ends a word is left for the next read. In "(net
// a)" the calls give "(", "net" with a blank as `last`, then "a" with ")" as `last` and still
// unread.
std::string ReadSExprToken(std::string_view text, size_t& pos, char& last) {
    SkipSExprSeparators(text, pos);
    last = 0;
    if (pos >= text.size()) return {};
    const char c = text[pos];
    if (c == '(' || c == ')') {
        ++pos;
        last = c;
        return std::string(1, c);
    }
    const size_t start = pos;
    while (pos < text.size() && pos - start < kSExprWordLimit) {
        const char d = text[pos];
        if (IsSExprSeparator(d) || d == '(' || d == ')') break;
        ++pos;
    }
    if (pos < text.size()) last = text[pos];
    return std::string(text.substr(start, pos - start));
}

std::string ReadSExprBlock(std::string_view text, size_t& pos, char& last) {
    SkipSExprSeparators(text, pos);
    last = 0;
    if (pos >= text.size()) return {};
    if (text[pos] == ')') {
        ++pos;
        last = ')';
        return {};
    }
    if (text[pos] != '(') return ReadSExprToken(text, pos, last);
    ++pos;
    const std::string keyword = ReadSExprToken(text, pos, last);
    // The position is now after the first word, so the caller can still read or skip the rest of
    // that list.
    if (!EqualsNoCase(keyword, "string")) return {};
    SkipSExprSeparators(text, pos);
    std::string name;
    int depth = 0;
    while (pos < text.size()) {
        const char d = text[pos++];
        last = d;
        if (d == '(') {
            ++depth;
        } else if (d == ')') {
            // The balancing ")" is taken but not stored, while inner pairs stay in the name:
            // "(string a (b) c)" gives "a (b) c".
            if (depth == 0) break;
            --depth;
        }
        // Characters past the limit are dropped but still read, so the position ends up after the
        // whole name.
        if (name.size() < kSExprWordLimit) name.push_back(d);
    }
    return name;
}

std::string ReadSExprList(std::string_view text, size_t& pos, char& last) {
    SkipSExprSeparators(text, pos);
    last = 0;
    if (pos >= text.size()) return {};
    if (text[pos] == ')') {
        ++pos;
        last = ')';
        return ")";
    }
    int depth = 0;
    if (text[pos] == '(') {
        ++pos;
        // The dropped "(" needs its own ")", which stays in the result: "(a b) c)" gives "a b) c"
        // and stops at the last ")".
        depth = 1;
    }
    const size_t start = pos;
    while (pos < text.size()) {
        const char d = text[pos];
        if (d == '(') {
            ++depth;
        } else if (d == ')') {
            if (depth == 0) break;
            --depth;
        }
        ++pos;
    }
    // The closing ")" is reported but not taken; `last` stays 0 if the text ends first.
    if (pos < text.size()) last = text[pos];
    return std::string(text.substr(start, pos - start));
}

// Starts inside a list, not before its "(": from "a (b) c) d" it stops just before " d". An
// unclosed list moves the position to the end of the text.
void SkipSExprList(std::string_view text, size_t& pos) {
    int depth = 0;
    while (pos < text.size()) {
        const char d = text[pos++];
        if (d == '(') {
            ++depth;
        } else if (d == ')') {
            if (depth == 0) return;
            --depth;
        }
    }
}
