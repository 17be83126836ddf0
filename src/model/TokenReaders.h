#pragma once
// Token readers over text buffers and open files. Each skips white space
// (and, where said, comments: "'" or ";" where a token could start, to the
// end of the line) and answers the next token and the character that
// stopped it. Tokens are at most kMaxTokenLength characters; the rest of a
// longer word is left for the next call. Characters are bytes. Files are
// read as text: a CR before a LF is part of the line end.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

class CChangingString;

inline constexpr size_t kMaxTokenLength = 1999;

// Line ends passed by the counting readers; the PLD and equation readers
// reset and report it.
inline int ReaderLineCount = 0;
// Set by the faults that fail a description compile; a compile starts with
// it clear.
inline bool ReaderCompileError = false;

// --- buffer readers (the position advances) --------------------------------
// Ends at blank, tab, LF or CR, which is consumed and answered as `stop`
// (NUL at the end of the text).
std::string ReadTokenFromBuffer(std::string_view text, size_t& pos, char& stop);
// Also skips "(" and ")" and ends at them.
std::string ReadItemFromBuffer(std::string_view text, size_t& pos, char& stop);
// Ends at blank, tab, LF, "(", ")" or "="; a word starting with "." answers
// nothing. A "+" right after the first character is skipped with any
// further ones and the white space between them.
std::optional<std::string> ReadWordFromBuffer(std::string_view text, size_t& pos, char& stop);
// The next word of the same statement (only blanks and tabs skipped); empty
// when the statement ends first (LF, CR, ";" or end), which is left unread.
std::string ReadRestOfLineFromBuffer(std::string_view text, size_t& pos, char& stop);
// Reads the words of one statement and answers the last of them.
std::string ReadFieldFromBuffer(std::string_view text, size_t& pos, char& stop);
// Appends from the first non-blank character to the end of the line.
char ReadTokenToCString(std::string_view text, size_t& pos, CChangingString& out);
// Skips line ends only, then appends one line.
char ReadLineToCString(std::string_view text, size_t& pos, CChangingString& out);

// --- counting readers (move ReaderLineCount by one per LF passed) -----------
// A word of blanks-, tabs- and LF-separated text, comments skipped; the
// position is left on the stop character, so it is read again.
std::string ReadWordCountingLines(std::string_view text, size_t& pos, char& stop);
// As ReadWordCountingLines, but a line end or a comment before the word
// gives an empty word and leaves that line end unread.
std::string ReadWordStopAtComment(std::string_view text, size_t& pos, char& stop);

// --- file readers -------------------------------------------------------------
// Ends at blank, tab, LF or the end of the file; empty at the end.
std::string ReadTokenFromFile(FILE* file, char& stop);
// `current` is the character already read; skips blanks and tabs; empty
// when the statement ended (LF, ";" or end of file). Ends at blank, tab, LF
// or "="; `current` is left holding the stop character (EOF at the end).
std::string ReadTokenFromFileAfter(FILE* file, int& current);
// One line with its LF; false at the end of the file with nothing read.
bool ReadTokenFromFileCString(FILE* file, std::string& line);

// --- S-expression readers ---------------------------------------------------
// "(" and ")" are tokens of their own; the token is removed from the front.
std::string ReadSExprToken(std::string& text);
std::string ReadSExprWord(std::string_view text, size_t& pos);
// The rest of a list up to its closing ")", which is left in place; a ")"
// at the front is answered (and consumed) as ")".
std::string ReadSExprList(std::string& text);
// The characters between double quotes at the position; empty when no
// quote starts there.
std::string ReadQuotedString(std::string_view text, size_t& pos);
// A name: a plain word, or the text of a (string ...) list after its word
// (the list consumed); empty for ")" (consumed) and for any other list,
// whose "(" and first word are consumed and whose rest is left.
std::string ReadSExprBlock(std::string& text);
std::string ReadSExprBlockAt(std::string_view text, size_t& pos);

// --- skip routines ------------------------------------------------------------
// Moves to the line end (left unread).
void SkipCommentInBuffer(std::string_view text, size_t& pos);
// Reads up to and including the LF; answers the last character (EOF).
int SkipCommentInFile(FILE* file);
// Blanks, tabs, line ends and comments; true at the end of the text.
bool SkipBlanksInBuffer(std::string_view text, size_t& pos);
// Blanks and tabs; `ended` when a LF, CR, ";" or the end follows, `found`
// when a character of a word follows.
void SkipToLineEndInBuffer(std::string_view text, size_t& pos, bool& ended, bool& found);
// The same over a file from the current character.
void SkipToStatementEndInFile(FILE* file, int& current, bool& ended, bool& found);
// The next character that is not white space, comments skipped (EOF).
int ReadNonBlankFromFile(FILE* file);
// The counting variant over a buffer; NUL at the end.
char ReadNonBlankChar(std::string_view text, size_t& pos);
// To and past the LF, counting one line.
void SkipCommentCountingLines(std::string_view text, size_t& pos);
// Blanks and tabs after the current character (the one that ended the
// last word, on which the position still stands); nothing at once when it
// is a LF. A LF or ";" ends the statement and is passed (a LF counted, a CR
// before it passed too); any other character is left unread to start the
// next word. `current` gets the character that stopped the skipping (NUL at
// the end). True when the statement ended with ";".
bool SkipBlanksToStatementEnd(std::string_view text, size_t& pos, char& current);
// The same over an open file: `current` is the character already read.
bool SkipBlanksToStatementEnd(FILE* file, int& current);
