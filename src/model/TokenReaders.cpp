/*
 * Cuts text from a buffer or an open file into words, lines and S-expression pieces. A word reader
 * first skips to the start of a word, then gathers characters until its own end rule or the length
 * limit stops it. The buffer readers keep their state in the position the caller passes from call
 * to call, while the S-expression readers that take a string erase what they have read from its
 * front. The counting readers also share the global ReaderLineCount, so a LF that one of them
 * leaves unread must be counted by the one that passes it, and by no other.
 */
#include "model/TokenReaders.h"

#include <algorithm>

#include "model/TextUtil.h"
#include "results/ChangingString.h"

namespace {

// An embedded NUL ends the text just as the size of the view does, so a NUL answered by the
// readers built on this means the end. The position stays on it, and further calls keep answering
// the end.
bool AtEnd(std::string_view text, size_t pos) { return pos >= text.size() || text[pos] == '\0'; }

// The next character, or NUL (without moving) at the end of the text.
char Next(std::string_view text, size_t& pos) { return AtEnd(text, pos) ? '\0' : text[pos++]; }

// These tests take an int so that the file readers can pass EOF, which matches none of the
// characters.
bool IsComment(int c) { return c == '\'' || c == ';'; }
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// Skips white space (and "(" ")" when asked) and comments; answers the first
// character of the token (consumed), or NUL when the text ends first.
char SkipToToken(std::string_view text, size_t& pos, bool parens, bool carriageReturns) {
    if (AtEnd(text, pos)) return '\0';
    char c = text[pos++];
    for (;;) {
        // The loop leaves the line break or the NUL in c for the tests below: a LF is skipped and
        // the next line is looked at in turn, so several comment lines pass in one call, while a
        // NUL is not skipped and is answered as the end.
        if (IsComment(c)) {
            while (c != '\n' && c != '\r' && c != '\0') c = Next(text, pos);
        }
        const bool skip = c == ' ' || c == '\t' || c == '\n' || (carriageReturns && c == '\r') ||
                          (parens && (c == '(' || c == ')'));
        if (!skip) return c;
        if (AtEnd(text, pos)) return '\0';
        c = text[pos++];
    }
}

// Accumulates after the first character until a terminator, which is
// consumed and answered as stop; NUL at the end of the text.
template <class IsEnd>
std::string Accumulate(std::string_view text, size_t& pos, char first, char& stop, IsEnd isEnd) {
    std::string token(1, first);
    for (;;) {
        if (AtEnd(text, pos)) {
            stop = '\0';
            return token;
        }
        const char c = text[pos];
        // The end test comes before the length test, so a word of exactly 1999 characters still
        // has its terminator consumed.
        if (isEnd(c)) {
            ++pos;
            stop = c;
            return token;
        }
        // A word of 2500 characters comes back as 1999 and then 501. The stop is then the first
        // unread character and, unlike a terminator, it is not consumed.
        if (token.size() >= kMaxTokenLength) {
            stop = c;  // the rest is left for the next call
            return token;
        }
        token.push_back(c);
        ++pos;
    }
}

// A character of a file read as text: CR LF is one LF.
int FileGet(FILE* file) {
    // The result stays an int so that EOF differs from a byte 0xFF.
    const int c = std::fgetc(file);
    if (c == '\r') {
        const int d = std::fgetc(file);
        if (d == '\n') return '\n';
        // A lone CR is answered as itself, and the character after it goes back for the next read.
        if (d != EOF) std::ungetc(d, file);
    }
    return c;
}

// The counting readers' next character: a CR is replaced by the one after
// it. NUL at the end.
char CountingGet(std::string_view text, size_t& pos) {
    // CR LF arrives as a single LF and so counts as one line, and a CR before another character
    // vanishes. One call can move the position by two, which is why callers that may step back
    // save it first.
    if (pos >= text.size()) return '\0';
    char c = text[pos++];
    if (c == '\r') {
        if (pos >= text.size()) return '\0';
        c = text[pos++];
    }
    return c;
}

// Tests the size alone: to the S-expression readers a NUL is an ordinary character.
size_t SkipSExprSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    return pos;
}

// Position just past the ")" that closes a list whose depth is `depth` at
// `pos`; the end of the text when it never closes. `close` gets the
// position of that ")".
size_t SkipList(std::string_view text, size_t pos, int depth, size_t& close) {
    // For "a (b) c)" at depth 1 the depth goes 2, 1, 0, so close is 7 and the answer 8. When
    // nothing closes the list, close is the text size, which keeps a length computed from it
    // within the text.
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '(') ++depth;
        if (text[pos] == ')' && --depth == 0) {
            close = pos;
            return pos + 1;
        }
    }
    close = text.size();
    return text.size();
}

}  // namespace

// --- buffer readers ------------------------------------------------------------

std::string ReadTokenFromBuffer(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    const char first = SkipToToken(text, pos, false, true);
    if (first == '\0') return {};
    // A comment mark counts where a word could start and not inside one: "a;b" is a single token.
    return Accumulate(text, pos, first, stop, [](char c) { return IsSpace(c); });
}

std::string ReadItemFromBuffer(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    const char first = SkipToToken(text, pos, true, true);
    if (first == '\0') return {};
    // "R1(2 3)" is read as "R1", "2" and "3", with "(", blank and ")" as the stops.
    return Accumulate(text, pos, first, stop,
                      [](char c) { return IsSpace(c) || c == '(' || c == ')'; });
}

std::optional<std::string> ReadWordFromBuffer(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    const char first = SkipToToken(text, pos, true, true);
    if (first == '\0') return std::string();
    // The first character is already taken and the word goes on after the marks: "x+", a LF and
    // "+yz" give "xyz".
    if (!AtEnd(text, pos) && text[pos] == '+') {
        // A continuation mark right after the first character: the caller
        // joins the continued line itself.
        while (!AtEnd(text, pos) && (text[pos] == '+' || IsSpace(text[pos]))) ++pos;
    }
    auto isEnd = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')' || c == '=';
    };
    std::string word;
    if (AtEnd(text, pos)) {
        word.assign(1, first);
    } else {
        word = Accumulate(text, pos, first, stop, isEnd);
    }
    // The dotted word has been consumed by now. The missing value keeps this case apart from the
    // empty string, which means that the text ended.
    if (word[0] == '.') return std::nullopt;
    return word;
}

std::string ReadRestOfLineFromBuffer(std::string_view text, size_t& pos, char& stop) {
    bool ended = false;
    bool found = false;
    SkipToLineEndInBuffer(text, pos, ended, found);
    if (ended) {
        // The stop is looked at and not consumed, so another call at the same position finds the
        // statement ended again.
        stop = AtEnd(text, pos) ? '\0' : text[pos];
        return {};
    }
    // The skip found a character of a word, so this read is within the text. An "=" here starts
    // the word instead of ending it: "a=5" gives "a", then "5", but "=5" comes back whole.
    const char first = text[pos++];
    return Accumulate(text, pos, first, stop, [](char c) { return IsSpace(c) || c == '='; });
}

std::string ReadFieldFromBuffer(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    const char first = SkipToToken(text, pos, false, false);
    if (first == '\0') return {};
    auto isEnd = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == ';'; };
    std::string word = Accumulate(text, pos, first, stop, isEnd);
    // Each further word replaces the one before, so "a b c" and a LF answer "c" with the LF as
    // stop. A word cut at the length limit stops on a character that is no blank, which also
    // leaves the loop.
    while (stop == ' ' || stop == '\t') {
        while (!AtEnd(text, pos) && IsBlank(text[pos])) ++pos;
        if (AtEnd(text, pos)) {
            stop = '\0';
            break;
        }
        const char c = text[pos];
        if (c == '\n' || c == ';') {
            ++pos;
            stop = c;
            break;
        }
        // The ";" was handled above, so this is the "'" form. The skip halts on the line end, and
        // the read after it consumes that line end as the stop.
        if (IsComment(c)) {
            SkipCommentInBuffer(text, pos);
            stop = Next(text, pos);
            break;
        }
        ++pos;
        word = Accumulate(text, pos, c, stop, isEnd);
    }
    return word;
}

namespace {

// Appends up to the end of the line; answers the line break that stopped it
// (consumed), or NUL at the end of the text.
char AppendToLineEnd(std::string_view text, size_t& pos, CChangingString& out) {
    while (!AtEnd(text, pos)) {
        const char c = text[pos++];
        // Of a CR LF pair this consumes the CR; the LF stays in the text and is met by the next
        // call.
        if (c == '\n' || c == '\r') return c;
        out.AppendChar(c);
    }
    return '\0';
}

}  // namespace

char ReadTokenToCString(std::string_view text, size_t& pos, CChangingString& out) {
    const char first = SkipToToken(text, pos, false, true);
    if (first == '\0') return '\0';
    // Comment lines before this character were skipped, but comment marks later in the line are
    // appended like other text.
    out.AppendChar(first);
    return AppendToLineEnd(text, pos, out);
}

// Skipping line ends first passes the LF left behind by a CR LF pair. It also means that empty
// lines are not answered one by one.
char ReadLineToCString(std::string_view text, size_t& pos, CChangingString& out) {
    while (!AtEnd(text, pos) && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    return AppendToLineEnd(text, pos, out);
}

// --- counting readers ------------------------------------------------------------

namespace {

std::string AccumulateCounting(std::string_view text, size_t& pos, char first, char& stop) {
    std::string word(1, first);
    for (;;) {
        // CountingGet may consume a CR together with the next character, so the way back has to be
        // kept here.
        const size_t before = pos;
        const char c = CountingGet(text, pos);
        if (c == '\0') {
            stop = '\0';
            return word;
        }
        if (c == ' ' || c == '\t' || c == '\n' || word.size() >= kMaxTokenLength) {
            // A LF is left unread but a CR before it is passed: in "ab" CR LF the position ends at
            // 3, not 2. The line is not counted here; the reader that passes the LF does that.
            stop = c;
            // Left on the stop character so that it is read again.
            pos = c == '\n' ? pos - 1 : before;
            return word;
        }
        word.push_back(c);
    }
}

}  // namespace

std::string ReadWordCountingLines(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    for (;;) {
        const char c = CountingGet(text, pos);
        if (c == '\0') return {};
        if (IsBlank(c)) continue;
        if (c == '\n') {
            // This is often the LF that ended the previous word, left unread by AccumulateCounting
            // and counted now.
            ++ReaderLineCount;
            continue;
        }
        if (IsComment(c)) {
            // The skip passes the comment's LF and counts it, so nothing is added here.
            SkipCommentCountingLines(text, pos);
            continue;
        }
        return AccumulateCounting(text, pos, c, stop);
    }
}

std::string ReadWordStopAtComment(std::string_view text, size_t& pos, char& stop) {
    stop = '\0';
    for (;;) {
        const size_t before = pos;
        const char c = CountingGet(text, pos);
        if (c == '\0') return {};
        if (IsBlank(c)) continue;
        if (c == '\n') {
            // The line is not counted, and calling again without passing the line end gives the
            // same empty answer.
            pos = before;
            // Leave a CR LF pair unread as a whole.
            stop = '\n';
            return {};
        }
        // A comment answers like the line end it runs to: the stop is a LF even when the text ends
        // inside the comment.
        if (IsComment(c)) {
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
            stop = '\n';
            return {};
        }
        return AccumulateCounting(text, pos, c, stop);
    }
}

// --- file readers -----------------------------------------------------------------

std::string ReadTokenFromFile(FILE* file, char& stop) {
    stop = '\0';
    if (file == nullptr) return {};
    int c = FileGet(file);
    for (;;) {
        // The comment leaves a LF or EOF in c. The LF is skipped below like a blank; EOF falls
        // through to the empty answer.
        if (IsComment(c)) {
            while (c != '\n' && c != EOF) c = FileGet(file);
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            c = FileGet(file);
            continue;
        }
        break;
    }
    if (c == EOF) return {};
    std::string token;
    for (;;) {
        if (c == EOF) return token;
        if (c == ' ' || c == '\t' || c == '\n') {
            stop = static_cast<char>(c);
            return token;
        }
        if (token.size() >= kMaxTokenLength) {
            // The character goes back to start the next token, and the stop stays NUL.
            std::ungetc(c, file);
            return token;
        }
        token.push_back(static_cast<char>(c));
        c = FileGet(file);
    }
}

std::string ReadTokenFromFileAfter(FILE* file, int& current) {
    bool ended = false;
    bool found = false;
    SkipToStatementEndInFile(file, current, ended, found);
    if (ended) return {};
    // The first character always starts the token, even an "=".
    std::string token(1, static_cast<char>(current));
    int c = FileGet(file);
    for (;;) {
        // For "W=5" with "W" as current the token is "W" and current becomes "=". Passing that on
        // unchanged makes the next token "=5".
        if (c == EOF || c == ' ' || c == '\t' || c == '\n' || c == '=') {
            current = c;
            return token;
        }
        if (token.size() >= kMaxTokenLength) {
            std::ungetc(c, file);
            // The character that stopped the token went back to the file, so current holds NUL in
            // its place.
            current = '\0';
            return token;
        }
        token.push_back(static_cast<char>(c));
        c = FileGet(file);
    }
}

bool ReadTokenFromFileCString(FILE* file, std::string& line) {
    line.clear();
    if (file == nullptr) return false;
    int c;
    while ((c = FileGet(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') return true;
    }
    // A last line without a LF still counts as read. The token length limit does not apply to
    // lines.
    return !line.empty();
}

// --- S-expression readers -----------------------------------------------------------

std::string ReadSExprWord(std::string_view text, size_t& pos) {
    pos = SkipSExprSpace(text, pos);
    if (pos >= text.size()) return {};
    if (text[pos] == '(' || text[pos] == ')') return std::string(1, text[pos++]);
    const size_t start = pos;
    // The first character is neither white space nor a parenthesis, so at least one is taken and a
    // caller's loop moves on. "(name x)" gives "(", "name", "x" and ")".
    while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '(' && text[pos] != ')' &&
           pos - start < kMaxTokenLength) {
        ++pos;
    }
    return std::string(text.substr(start, pos - start));
}

std::string ReadSExprToken(std::string& text) {
    size_t pos = 0;
    std::string token = ReadSExprWord(text, pos);
    text.erase(0, pos);
    return token;
}

std::string ReadSExprList(std::string& text) {
    size_t pos = SkipSExprSpace(text, 0);
    if (pos < text.size() && text[pos] == ')') {
        text.erase(0, pos + 1);
        return ")";
    }
    int depth = 0;
    if (pos < text.size() && text[pos] == '(') {
        ++pos;
        depth = 1;
    }
    const size_t start = pos;
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '(') ++depth;
        // For "a (b) c) d" the inner pair brings the depth back to 0 and the next ")" makes it
        // negative: the list is "a (b) c" and ") d" remains. The next call then answers ")".
        if (text[pos] == ')' && --depth < 0) break;
    }
    std::string list = Trim(std::string_view(text).substr(start, pos - start));
    text.erase(0, pos);
    return list;
}

std::string ReadQuotedString(std::string_view text, size_t& pos) {
    const size_t at = SkipSExprSpace(text, pos);
    // The position is left untouched here, so the caller can try another reader at the same place.
    if (at >= text.size() || text[at] != '"') return {};
    const size_t start = at + 1;
    size_t end = start;
    while (end < text.size() && text[end] != '"') ++end;
    std::string quoted(text.substr(start, end - start));
    // The closing quote and the white space after it are passed too. An unclosed string runs to
    // the end of the text.
    pos = SkipSExprSpace(text, end < text.size() ? end + 1 : end);
    return quoted;
}

std::string ReadSExprBlockAt(std::string_view text, size_t& pos) {
    std::string token = ReadSExprWord(text, pos);
    if (token == ")") return {};
    if (token != "(") return token;
    const std::string word = ReadSExprWord(text, pos);
    if (!EqualsNoCase(word, "string")) {
        // Any other list answers nothing; its rest stays for the caller,
        // which reads the list's contents word by word.
        return {};
    }
    const size_t start = SkipSExprSpace(text, pos);
    size_t close = 0;
    pos = SkipList(text, pos, 1, close);
    // Only white space lies between pos and start, so start cannot pass close and the subtraction
    // cannot wrap. The list is consumed whole even when its text is cut to the limit: "string a
    // (b)) c" after its "(" gives "a (b)" and leaves " c".
    const size_t length = std::min(close - start, kMaxTokenLength);
    return std::string(text.substr(start, length));
}

std::string ReadSExprBlock(std::string& text) {
    size_t pos = 0;
    std::string block = ReadSExprBlockAt(text, pos);
    text.erase(0, pos);
    return block;
}

// --- skip routines --------------------------------------------------------------------

void SkipCommentInBuffer(std::string_view text, size_t& pos) {
    while (!AtEnd(text, pos) && text[pos] != '\n' && text[pos] != '\r') ++pos;
}

int SkipCommentInFile(FILE* file) {
    int c;
    do {
        c = FileGet(file);
    } while (c != '\n' && c != EOF);
    return c;
}

bool SkipBlanksInBuffer(std::string_view text, size_t& pos) {
    while (!AtEnd(text, pos)) {
        const char c = text[pos];
        if (IsSpace(c)) {
            ++pos;
        } else if (IsComment(c)) {
            // This halts on the line end, which the next turn passes as white space.
            SkipCommentInBuffer(text, pos);
        } else {
            return false;
        }
    }
    return true;
}

void SkipToLineEndInBuffer(std::string_view text, size_t& pos, bool& ended, bool& found) {
    while (!AtEnd(text, pos) && IsBlank(text[pos])) ++pos;
    ended = AtEnd(text, pos) || text[pos] == '\n' || text[pos] == '\r' || text[pos] == ';';
    found = !ended;
}

void SkipToStatementEndInFile(FILE* file, int& current, bool& ended, bool& found) {
    while (IsBlank(current)) current = FileGet(file);
    ended = current == '\n' || current == ';' || current == EOF;
    found = !ended;
}

int ReadNonBlankFromFile(FILE* file) {
    for (;;) {
        const int c = FileGet(file);
        if (IsSpace(c)) continue;
        if (IsComment(c)) {
            // A comment on the last line may end without a LF, and the end of the file is then
            // answered at once.
            if (SkipCommentInFile(file) == EOF) return EOF;
            continue;
        }
        return c;
    }
}

char ReadNonBlankChar(std::string_view text, size_t& pos) {
    for (;;) {
        const char c = CountingGet(text, pos);
        if (c == '\0') return '\0';
        // This test must come before IsSpace, which accepts a LF too; otherwise the line would
        // pass uncounted.
        if (c == '\n') {
            ++ReaderLineCount;
            continue;
        }
        if (IsSpace(c)) continue;
        if (IsComment(c)) {
            SkipCommentCountingLines(text, pos);
            continue;
        }
        return c;
    }
}

void SkipCommentCountingLines(std::string_view text, size_t& pos) {
    while (pos < text.size()) {
        // A comment that ends with the text and has no LF adds no line.
        if (text[pos++] == '\n') {
            ++ReaderLineCount;
            return;
        }
    }
}

bool SkipBlanksToStatementEnd(std::string_view text, size_t& pos, char& current) {
    // The LF is still unread, so it is not counted here.
    if (current == '\n') return false;
    for (;;) {
        if (pos >= text.size()) {
            current = '\0';
            return false;
        }
        const char c = text[pos];
        // A CR is passed over only as part of a CR LF pair; a lone one stops the skipping like a
        // character of a word.
        if (IsBlank(c) || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
            ++pos;
            continue;
        }
        current = c;
        // From a blank before CR LF the position ends past the LF, one line is counted and the
        // answer is false. A ";" is passed the same way without counting and answers true.
        if (c == '\n' || c == ';') {
            ++pos;
            if (c == '\n') ++ReaderLineCount;
            return c == ';';
        }
        return false;
    }
}

bool SkipBlanksToStatementEnd(FILE* file, int& current) {
    if (current == '\n') return false;
    // The character has already left the file, so unlike the buffer form there is nothing to pass.
    if (current == ';') return true;
    for (;;) {
        current = FileGet(file);
        if (current == '\n' || current == ';') return current == ';';
        // The first character of the next word has been read and stays in current, which is where
        // ReadTokenFromFileAfter expects it. EOF ends up here too.
        if (!IsBlank(current)) return false;
    }
}
