// The token reader family on the inputs that trip readers up: comments,
// line ends of both kinds, long words, statement ends and nested lists.
#include "model/TokenReaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "results/ChangingString.h"

namespace {

// One read's result: the token and the character the reader reported as having ended it. The
// defaulted comparison lets a whole run of reads be checked against a list in one step.
struct Token {
    std::string text;
    char stop;
    bool operator==(const Token&) const = default;
};

// Prints the stop character as a number, since a line end or a zero byte would not show up legibly
// in a failure message.
std::ostream& operator<<(std::ostream& os, const Token& t) {
    return os << '"' << t.text << "\" stop " << static_cast<int>(t.stop);
}

// Makes a fixed number of calls instead of stopping at the first empty token, because empty tokens
// are themselves expected results in several tables. The position carries over from call to call.
template <class Reader>
std::vector<Token> ReadAll(std::string_view text, Reader reader, size_t calls) {
    std::vector<Token> out;
    size_t pos = 0;
    for (size_t i = 0; i < calls; ++i) {
        // No table expects 'X', so a reader that returns without setting its stop character fails
        // the comparison.
        char stop = 'X';
        std::string t = reader(text, pos, stop);
        out.push_back({t, stop});
    }
    return out;
}

// Returns a temporary file positioned at its start. The stream is binary, so "\r\n" reaches the
// readers as two bytes. The caller closes it, which also deletes it.
FILE* FileWith(const std::string& text) {
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    // An update stream needs a repositioning between writing and reading; it also brings the
    // reader back to the first byte.
    std::rewind(f);
    return f;
}

TEST(ReadTokenFromBuffer, TwoWordsAndAComment) {
    EXPECT_EQ(ReadAll("alpha beta ; a comment", ReadTokenFromBuffer, 3),
              (std::vector<Token>{{"alpha", ' '}, {"beta", ' '}, {"", '\0'}}));
}

// A semicolon or apostrophe opens a comment only where a word could start: "a;b" and "x'y" stay
// whole, while "; first" is skipped up to its line end. After "b" stops on the CR, the LF behind
// it is passed as blank space and yields no empty token.
TEST(ReadTokenFromBuffer, TrickyInputs) {
    struct Case {
        const char* text;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"a;b c", {{"a;b", ' '}, {"c", '\0'}, {"", '\0'}}},
        {"a\tb\r\nc", {{"a", '\t'}, {"b", '\r'}, {"c", '\0'}}},
        {"' whole line\nword", {{"word", '\0'}, {"", '\0'}}},
        {"; first\r\n; second\n  x", {{"x", '\0'}}},
        {"   \t\r\n ", {{"", '\0'}}},
        {"", {{"", '\0'}}},
        {"x'y z", {{"x'y", ' '}, {"z", '\0'}}},
        {"one\n\n\ntwo", {{"one", '\n'}, {"two", '\0'}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.text, ReadTokenFromBuffer, c.tokens.size()), c.tokens) << c.text;
    }
}

// The part beyond the limit is not lost but comes back as the next token. The sizes add up only
// while kMaxTokenLength is at least 1250 and below 2500, so that two calls use up the word.
TEST(ReadTokenFromBuffer, LongWordsAreCut) {
    const std::string word(2500, 'w');
    const std::string text = word + " next";
    size_t pos = 0;
    char stop = 0;
    EXPECT_EQ(ReadTokenFromBuffer(text, pos, stop).size(), kMaxTokenLength);
    EXPECT_EQ(ReadTokenFromBuffer(text, pos, stop).size(), 2500 - kMaxTokenLength);
    EXPECT_EQ(stop, ' ');
    EXPECT_EQ(ReadTokenFromBuffer(text, pos, stop), "next");
    // A position past the end gives an empty token.
    pos = text.size() + 10;
    EXPECT_EQ(ReadTokenFromBuffer(text, pos, stop), "");
}

// Runs of parentheses collapse like runs of blanks: "((d))" gives the single item "d", with the
// first closing parenthesis as its stop, and the second one adds no empty item.
TEST(ReadItemFromBuffer, ParenthesesSeparate) {
    EXPECT_EQ(ReadAll("(a b)c ((d))", ReadItemFromBuffer, 5),
              (std::vector<Token>{{"a", ' '}, {"b", ')'}, {"c", ' '}, {"d", ')'}, {"", '\0'}}));
}

TEST(ReadWordFromBuffer, DotsEqualsAndContinuations) {
    size_t pos = 0;
    char stop = 0;
    const std::string text = ".model Q1=5 (x)\ra+ + b";
    // A word that starts with a dot gives nullopt, which keeps it apart from the empty string
    // returned at the end of the text. The word is still consumed, as the next call starts at
    // "Q1".
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), std::nullopt);
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), "Q1");
    EXPECT_EQ(stop, '=');
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), "5");
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), "x");
    EXPECT_EQ(stop, ')');
    // A blank that follows a "+" does not end the word, so the two letters join across "+ + ".
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), "ab");  // the "+"s are passed over
    EXPECT_EQ(ReadWordFromBuffer(text, pos, stop), "");
}

// An equals sign ends a word here just as a blank does. The row with the comment reads twice and
// gets ';' both times: the reader stays on the semicolon, so repeating the call makes no progress.
TEST(ReadRestOfLineFromBuffer, StopsAtTheStatementEnd) {
    struct Case {
        const char* text;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"  val=3 x", {{"val", '='}, {"3", ' '}, {"x", '\0'}}},
        {"  ; comment", {{"", ';'}, {"", ';'}}},
        {"\nabc", {{"", '\n'}}},
        {"\r\nabc", {{"", '\r'}}},
        {"", {{"", '\0'}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.text, ReadRestOfLineFromBuffer, c.tokens.size()), c.tokens) << c.text;
    }
}

// Earlier words of a statement are read and dropped, so "a b c" yields "c". A semicolon ends a
// statement here and does not start a comment, which is why "z" comes back as a field of its own.
// An apostrophe still hides the text up to the line end.
TEST(ReadFieldFromBuffer, LastWordOfEachStatement) {
    EXPECT_EQ(ReadAll("a b c\nd", ReadFieldFromBuffer, 3),
              (std::vector<Token>{{"c", '\n'}, {"d", '\0'}, {"", '\0'}}));
    EXPECT_EQ(ReadAll("x y ; z\n w", ReadFieldFromBuffer, 3),
              (std::vector<Token>{{"y", ';'}, {"z", '\n'}, {"w", '\0'}}));
    EXPECT_EQ(ReadAll("x y 'note\nw", ReadFieldFromBuffer, 2),
              (std::vector<Token>{{"y", '\n'}, {"w", '\0'}}));
}

TEST(LineReaders, AppendToAGrowableBuffer) {
    const std::string text = "   hello world \nnext line\n\n\r\nthird\r\nend";
    size_t pos = 0;
    CChangingString out;
    // The return value is the stop character. Leading blanks are dropped, but the one before the
    // line end stays in the text.
    EXPECT_EQ(ReadTokenToCString(text, pos, out), '\n');
    EXPECT_STREQ(out.GetText(), "hello world ");
    out.Clear();
    EXPECT_EQ(ReadLineToCString(text, pos, out), '\n');
    EXPECT_STREQ(out.GetText(), "next line");
    out.Clear();
    // The empty lines before "third" are passed over without a result, and the stop is the CR
    // because it comes before the LF.
    EXPECT_EQ(ReadLineToCString(text, pos, out), '\r');
    EXPECT_STREQ(out.GetText(), "third");
    out.Clear();
    EXPECT_EQ(ReadLineToCString(text, pos, out), '\0');
    EXPECT_STREQ(out.GetText(), "end");
    out.Clear();
    EXPECT_EQ(ReadTokenToCString(text, pos, out), '\0');
    EXPECT_STREQ(out.GetText(), "");
}

// ReaderLineCount is shared by the counting readers and runs on until somebody resets it, so each
// part of the test sets it to zero first. A line end is counted when it is passed, not when it
// stops a word.
TEST(CountingReaders, CountLineEndsOnce) {
    ReaderLineCount = 0;
    const std::string text = "a\nb\r\n'c\n d";
    size_t pos = 0;
    char stop = 0;
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "a");
    EXPECT_EQ(stop, '\n');
    EXPECT_EQ(text[pos], '\n');  // left to be read again
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "b");
    // The stop is reported as LF although the text has "\r\n" here, unlike in ReadTokenFromBuffer,
    // which reports the CR.
    EXPECT_EQ(stop, '\n');
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "d");
    EXPECT_EQ(stop, '\0');
    // The three are the LF after "a", the one in "\r\n" and the one that ends the comment. The LF
    // that was left in place after "a" has not been counted twice.
    EXPECT_EQ(ReaderLineCount, 3);
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "");

    ReaderLineCount = 0;
    const std::string statement = "a b\n  ;c\nx";
    pos = 0;
    EXPECT_EQ(ReadWordStopAtComment(statement, pos, stop), "a");
    EXPECT_EQ(ReadWordStopAtComment(statement, pos, stop), "b");
    // At a line end the reader returns an empty word and stays there, so a caller can tell the end
    // of the statement from a further word.
    EXPECT_EQ(ReadWordStopAtComment(statement, pos, stop), "");  // the line end
    EXPECT_EQ(statement[pos], '\n');
    EXPECT_EQ(ReadWordStopAtComment(statement, pos, stop), "");
    EXPECT_EQ(ReadNonBlankChar(statement, pos), 'x');  // past the line end and the comment
    EXPECT_EQ(ReaderLineCount, 2);
    // Index 5 is the blank before the semicolon at 6. The skip and the following read take the LF
    // at 8 again, which raises the count from 2 to 3.
    pos = 5;
    SkipCommentCountingLines(statement, pos);
    EXPECT_EQ(ReadWordStopAtComment(statement, pos, stop), "x");
    EXPECT_EQ(ReaderLineCount, 3);

    ReaderLineCount = 0;
    pos = 0;
    EXPECT_EQ(ReadNonBlankChar("\n ' c\n\r\n z", pos), 'z');
    EXPECT_EQ(ReaderLineCount, 3);
}

TEST(CountingReaders, StatementEndsBetweenWords) {
    // Words of one statement, then the statement end, as the PLD and graph
    // readers walk them: the skip takes over where the word reader stopped.
    ReaderLineCount = 0;
    const std::string text = "a b \t;c\r\nd  \n e\nf";
    size_t pos = 0;
    char stop = 0;
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "a");
    // The skip works on the character that ended the word, so the stop has to be handed over as
    // its starting state.
    char current = stop;
    EXPECT_FALSE(SkipBlanksToStatementEnd(text, pos, current));
    EXPECT_EQ(current, 'b');  // left to start the next word
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "b");
    current = stop;
    // True is returned for the semicolon alone; a further word, a line end and the end of the text
    // all give false, and the caller tells those apart by the character in current.
    EXPECT_TRUE(SkipBlanksToStatementEnd(text, pos, current));
    EXPECT_EQ(current, ';');
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "c");
    EXPECT_EQ(stop, '\n');
    current = stop;
    EXPECT_FALSE(SkipBlanksToStatementEnd(text, pos, current));  // at once on a LF
    EXPECT_EQ(text[pos], '\n');
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "d");
    current = stop;
    EXPECT_FALSE(SkipBlanksToStatementEnd(text, pos, current));
    EXPECT_EQ(current, '\n');  // passed and counted
    EXPECT_EQ(text[pos], ' ');
    // Counted so far are the LF at index 8, passed while reading "d", and the one at 12, passed by
    // the skip.
    EXPECT_EQ(ReaderLineCount, 2);
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "e");
    EXPECT_EQ(ReadWordCountingLines(text, pos, stop), "f");
    current = stop;
    EXPECT_FALSE(SkipBlanksToStatementEnd(text, pos, current));
    EXPECT_EQ(current, '\0');
    EXPECT_EQ(ReaderLineCount, 3);
}

TEST(FileReaders, TokensLinesAndStatements) {
    FILE* f = FileWith("w1 w2\r\n; comment\nw3=4\n");
    char stop = 0;
    EXPECT_EQ(ReadTokenFromFile(f, stop), "w1");
    EXPECT_EQ(stop, ' ');
    EXPECT_EQ(ReadTokenFromFile(f, stop), "w2");
    // The CR is dropped, so the file reader reports LF where the buffer reader would report CR.
    EXPECT_EQ(stop, '\n');
    EXPECT_EQ(ReadTokenFromFile(f, stop), "w3=4");
    EXPECT_EQ(ReadTokenFromFile(f, stop), "");
    EXPECT_EQ(stop, '\0');
    std::fclose(f);

    f = FileWith("x  = 5 ;\nnext");
    // ReadTokenFromFileAfter starts from a character already taken from the file, so the caller
    // has to read the first one. It then leaves the character that ended the token in the same
    // variable for the next call.
    int current = std::fgetc(f);
    EXPECT_EQ(ReadTokenFromFileAfter(f, current), "x");
    EXPECT_EQ(current, ' ');
    EXPECT_EQ(ReadTokenFromFileAfter(f, current), "=");
    EXPECT_EQ(ReadTokenFromFileAfter(f, current), "5");
    EXPECT_EQ(ReadTokenFromFileAfter(f, current), "");  // the statement ended
    EXPECT_EQ(current, ';');
    std::fclose(f);

    f = FileWith("line one\r\nline two");
    std::string line;
    EXPECT_TRUE(ReadTokenFromFileCString(f, line));
    // The line end is kept but reduced to a single LF. A last line without one still counts as a
    // line, and false comes only when nothing is left.
    EXPECT_EQ(line, "line one\n");
    EXPECT_TRUE(ReadTokenFromFileCString(f, line));
    EXPECT_EQ(line, "line two");
    EXPECT_FALSE(ReadTokenFromFileCString(f, line));
    std::fclose(f);

    f = FileWith("  ' note\n\t x");
    EXPECT_EQ(ReadNonBlankFromFile(f), 'x');
    EXPECT_EQ(ReadNonBlankFromFile(f), EOF);
    std::fclose(f);

    f = FileWith(" \t; rest\n");
    // A blank as the starting character makes the skip read on to the semicolon; starting from a
    // line end, as below, gives false.
    current = ' ';
    EXPECT_TRUE(SkipBlanksToStatementEnd(f, current));
    EXPECT_EQ(SkipCommentInFile(f), '\n');
    current = '\n';
    EXPECT_FALSE(SkipBlanksToStatementEnd(f, current));
    std::fclose(f);
}

TEST(SExpressions, TokensListsAndNames) {
    std::string text = "  (rename a_1 \"a 1\")";
    std::vector<std::string> tokens;
    // Each call cuts its token off the front of the string, and an empty token means that nothing
    // is left. Quotes have no special role, so "a 1" in quotes falls into two tokens.
    for (std::string t = ReadSExprToken(text); !t.empty(); t = ReadSExprToken(text)) {
        tokens.push_back(t);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"(", "rename", "a_1", "\"a", "1\"", ")"}));

    std::string list = "(a (b c)) d) e";
    // The opening parenthesis is missing from the result but still counts as a level, so its
    // partner after "(b c)" does not end the read. The read ends before the first closing
    // parenthesis without a partner, the one after "d".
    EXPECT_EQ(ReadSExprList(list), "a (b c)) d");
    EXPECT_EQ(list, ") e");
    EXPECT_EQ(ReadSExprList(list), ")");
    EXPECT_EQ(list, " e");

    size_t pos = 0;
    EXPECT_EQ(ReadSExprWord("  cell(x)", pos), "cell");
    EXPECT_EQ(ReadSExprWord("  cell(x)", pos), "(");

    pos = 0;
    const std::string quoted = "  \"hello world\"  next";
    // Blanks are skipped on both sides of the string, which leaves the position on "next". Where
    // no quote follows, the result is empty and the position does not move.
    EXPECT_EQ(ReadQuotedString(quoted, pos), "hello world");
    EXPECT_EQ(quoted[pos], 'n');
    EXPECT_EQ(ReadQuotedString(quoted, pos), "");
    EXPECT_EQ(quoted[pos], 'n');

    struct Case {
        const char* text;
        const char* name;
        const char* rest;
    };
    // A list headed by "string", in either case, gives its body as the name: blanks before the
    // body go, blanks after it stay, and a missing parenthesis lets it run to the end. For another
    // head such as "rename" the name is empty and only the head is consumed.
    const Case cases[] = {
        {"name rest", "name", " rest"},
        {"(string my name) rest", "my name", " rest"},
        {"(STRING \"q\")", "\"q\"", ""},
        {"(rename (a b) c) rest", "", " (a b) c) rest"},
        {"(string  spaced out ) x", "spaced out ", " x"},
        {") x", "", " x"},
        {"(string unclosed", "unclosed", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(ReadSExprBlock(s), c.name) << c.text;
        EXPECT_EQ(s, c.rest) << c.text;
    }
}

TEST(SkipRoutines, Buffers) {
    size_t pos = 0;
    EXPECT_FALSE(SkipBlanksInBuffer("  ;c\n x", pos));
    // The comment and its line end are passed as well, which puts the position on "x"; false means
    // that something is left to read, true that the text ran out.
    EXPECT_EQ(pos, 6u);
    pos = 0;
    EXPECT_TRUE(SkipBlanksInBuffer(" \r\n\t", pos));

    bool ended = false, found = false;
    pos = 0;
    SkipToLineEndInBuffer(" \t x", pos, ended, found);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 3u);
    // A comment, a CR, a LF and the end of the text all count as the line's end. The found flag is
    // still true from the call above, so the loop also shows that it gets reset.
    for (const char* text : {"  ;x", " \r", "\n", "   "}) {
        pos = 0;
        SkipToLineEndInBuffer(text, pos, ended, found);
        EXPECT_TRUE(ended) << text;
        EXPECT_FALSE(found);
    }
    pos = 0;
    SkipCommentInBuffer("; abc\r\nx", pos);
    // The skip stops on the CR at index 5 and leaves the line end to the caller.
    EXPECT_EQ(pos, 5u);
}

}  // namespace
