#pragma once
// Text routines shared by every subsystem: counted strings of archives and
// older text files, small name and string helpers, and the reader that
// loads a whole text file into one string. The token readers are in
// TokenReaders.h.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class Archive;

// The older text-format circuit file being read; owned by the older-format
// importer, null otherwise.
inline FILE* OldTextFile = nullptr;

// Signed 16-bit length, then that many bytes. A negative length, or one
// past the end of the archive, is a load error.
std::string ReadCountedString(Archive& ar);
// The same into a buffer of `size` bytes; a string that does not fit is a
// load error. Answers the length.
size_t ReadCountedStringInto(Archive& ar, char* buffer, size_t size);
// From an older text file: a length "%d\n", then that many characters.
// False (and an empty text) when the file ends or the length is bad.
bool ReadCountedStringText(FILE* file, std::string& out);
bool ReadCountedStringText(std::string& out);  // from OldTextFile
bool ReadCountedStringTextInto(FILE* file, char* buffer, size_t size);

// Every blank, "-" and "." becomes "_".
void SanitizeName(std::string& name);
void UpperCaseInPlace(std::string& text);
void UpperCaseInPlace(char* text);
// Upper-cases both in place, then compares byte-wise.
int CompareUpper(std::string& a, std::string& b);
// True when a "." follows the last path separator ("\" or "/"); the first
// character is never taken as the dot.
bool HasFileExtension(std::string_view path);
std::string EdifQuoteName(const std::string& name);
std::string EdifQuoteIndexedName(const std::string& name, int index);
// Every occurrence, left to right without overlaps; an empty pattern
// changes nothing.
std::string ReplaceAll(const std::string& text, std::string_view pattern,
                       std::string_view replacement);
// Every line of the file, each followed by "\r\n"; a UTF-8 byte-order
// mark at the start is no part of the first line.
void ReadTextFileToString(FILE* file, std::string& out);
// The same from a path; false when the file cannot be opened.
bool ReadTextFileToString(const std::string& path, std::string& out);

// Appends what printf writes for "%[+][width].[precision]e" (scientific)
// or "...f" (fixed), without a formatted print's cost: long results format
// a number per point.
void AppendPrintfNumber(std::string& out, double value, bool scientific, int precision,
                        int width = 0, bool plus = false);

// Case-insensitive comparisons of 8-bit text.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
// White space removed from both ends.
std::string Trim(std::string_view text);
