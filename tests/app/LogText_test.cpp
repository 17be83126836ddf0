#include "app/LogText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/BlockRelease.h"
#include "platform/Timers.h"
#include "results/ChangingString.h"

namespace {

std::vector<std::string> Lines(const LogText& text) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < text.LineCount(); ++i) lines.emplace_back(text.Line(i));
    return lines;
}

using Strings = std::vector<std::string>;

// Lines as a text editor shows them, whichever line ends the text has,
// whether it came in one piece or in pieces cut anywhere (a CR LF split
// between two pieces among them).
TEST(LogText, LinesEndAtCrLfLfOrCr) {
    struct Case {
        const char* what;
        std::string text;
        Strings lines;
    };
    const Case cases[] = {
        {"empty", "", {""}},
        {"one line", "abc", {"abc"}},
        {"engine log",
         "\r\nCircuit: rc\r\n\tTIME\tv(2)\r\n0.0\t1.00",
         {"", "Circuit: rc", "\tTIME\tv(2)", "0.0\t1.00"}},
        {"report", "R1\t1k\nC1\t1n\n", {"R1\t1k", "C1\t1n", ""}},
        {"lone CR", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"mixed", "a\r\n\nb\r", {"a", "", "b", ""}},
        {"blank lines", "\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogText whole;
        whole.Assign(c.text);
        EXPECT_EQ(Lines(whole), c.lines);
        EXPECT_EQ(whole.Size(), c.text.size());
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            LogText pieces;
            pieces.Assign(c.text.substr(0, cut));
            pieces.Append(c.text.substr(cut));
            EXPECT_EQ(Lines(pieces), c.lines) << "cut at " << cut;
            // Each byte on its own.
            if (cut == 0) {
                LogText bytes;
                for (char ch : c.text) bytes.Append(std::string_view(&ch, 1));
                EXPECT_EQ(Lines(bytes), c.lines) << "byte by byte";
            }
        }
    }
}

TEST(LogText, PlacesSlicesAndTheLongestLine) {
    LogText text;
    text.Assign("first\r\nthe longest line\r\n\r\nlast");
    EXPECT_EQ(text.LongestLine(), 1u);
    EXPECT_EQ(text.LineAt(0), 0u);
    EXPECT_EQ(text.LineAt(5), 0u);  // the CR of its line end
    EXPECT_EQ(text.LineAt(7), 1u);
    EXPECT_EQ(text.LineAt(text.Size() - 1), 3u);
    EXPECT_EQ(text.End(), (LogPos{3, 4}));
    EXPECT_EQ(text.Clamp({1, 99}), (LogPos{1, 16}));
    EXPECT_EQ(text.Clamp({9, 0}), text.End());
    EXPECT_EQ(text.Slice({0, 2}, {1, 3}), "rst\nthe");
    EXPECT_EQ(text.Slice({1, 3}, {0, 2}), "rst\nthe");  // either way round
    EXPECT_EQ(text.Joined(), "first\nthe longest line\n\nlast");
    text.Append(" and a longer tail than any");
    EXPECT_EQ(text.LongestLine(), 3u);
    EXPECT_EQ(text.Line(3), "last and a longer tail than any");
}

TEST(LogText, FindsEveryMatchWithinALine) {
    LogText text;
    text.Assign("\r\nv(2) = 1.0\r\nV(2) rises\r\nno match\r\nv(2)");
    struct Case {
        const char* what;
        std::string find;
        LogPos from;
        bool backward;
        bool matchCase;
        std::optional<LogPos> at;
    };
    const Case cases[] = {
        {"first", "v(2)", {}, false, false, LogPos{1, 0}},
        {"after the first", "v(2)", {1, 1}, false, false, LogPos{2, 0}},
        {"case kept", "v(2)", {1, 1}, false, true, LogPos{4, 0}},
        {"the last line", "v(2)", {2, 1}, false, false, LogPos{4, 0}},
        {"past the last", "v(2)", {4, 1}, false, false, std::nullopt},
        {"backward from the end", "V(2)", {4, 4}, true, false, LogPos{4, 0}},
        {"backward before it", "V(2)", {4, 0}, true, false, LogPos{2, 0}},
        {"backward, case kept", "v(2)", {4, 0}, true, true, LogPos{1, 0}},
        {"not across a line end", "1.0\r\nV", {}, false, false, std::nullopt},
        {"nothing to find", "", {}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto match = text.Find(c.find, c.from, c.backward, c.matchCase);
        ASSERT_EQ(match.has_value(), c.at.has_value());
        if (!match) continue;
        EXPECT_EQ(match->from, *c.at);
        EXPECT_EQ(match->to, (LogPos{c.at->line, c.at->column + c.find.size()}));
    }
}

// A run's log of a million points: every line is there to find and to
// write, and the text costs little more than its own bytes.
TEST(LogText, AMillionLinesStayCompactAndWhole) {
    std::string log = "\r\n\t\t\t  TIME\t\t\tv(2)";
    for (int i = 0; i < 1000000; ++i) log += "\r\n" + std::to_string(i) + "e-9\t0.5";
    LogText text;
    text.Assign(log.substr(0, log.size() / 2));
    text.Append(log.substr(log.size() / 2));
    ASSERT_EQ(text.LineCount(), 1000002u);
    EXPECT_EQ(text.Line(1000001), "999999e-9\t0.5");
    EXPECT_LE(text.MemoryUse(), log.size() + 4 * text.LineCount() + log.size() / 2);
    const auto last = text.Find("999999e-9", {});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->from.line, 1000001u);

    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "LogTextMillion.log";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(text.WriteJoined(file));
    std::fclose(file);
    std::ifstream in(path);
    size_t lines = 0;
    std::string line, lastLine;
    while (std::getline(in, line)) {
        ++lines;
        lastLine = line;
    }
    EXPECT_EQ(lines, text.LineCount());
    EXPECT_EQ(lastLine, "999999e-9\t0.5");
    std::filesystem::remove(path);
}

// A run's log read in place is taken over when the run goes: the text stays
// where the run wrote it, whole and found, and the run's log is left empty.
// A log the text does not read is not taken. The next log the text reads
// lets the one it took go, a piece at a time.
TEST(LogText, ARunsLogThatGoesIsTakenOverNotCopied) {
    ScopedManualTimers timers;
    CChangingString log(CChangingString::Overflow::CutLog);
    // More than one piece of the release: a long run's log.
    for (int i = 0; log.View().size() <= kReleasedInPieces; ++i)
        log.Append("\r\n" + std::to_string(i) + "e-9\t0.5\t12.25m");
    LogText text;
    text.Borrow(log);
    const std::string_view shown = text.View();
    const size_t lines = text.LineCount();
    const std::string lastLine(text.Line(lines - 1));
    // The run went on after the window's last look: the window keeps what
    // it showed.
    log.Append("\r\nnot shown");

    CChangingString other;
    other.Append("another run");
    text.Keep(other);
    EXPECT_TRUE(text.Borrows()) << "a log the text does not read was taken";
    EXPECT_EQ(other.View(), "another run");

    text.Keep(log);
    EXPECT_FALSE(text.Borrows());
    EXPECT_EQ(text.View().data(), shown.data()) << "the log was copied";
    EXPECT_EQ(text.View().size(), shown.size());
    EXPECT_EQ(text.LineCount(), lines);
    EXPECT_EQ(text.Line(lines - 1), lastLine);
    EXPECT_TRUE(log.View().empty());
    log.Append("the run's own buffer again");
    EXPECT_EQ(text.Line(lines - 1), lastLine);
    const auto found = text.Find(lastLine, {}, false, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->from.line, lines - 1);
    EXPECT_GE(text.MemoryUse(), shown.size()) << "the text's own buffer is not counted";

    // A new run's log in its place.
    CChangingString next;
    next.Append("\r\nCircuit: rc");
    text.Borrow(next);
    EXPECT_EQ(text.View(), next.View());
    EXPECT_GE(BytesAwaitingRelease(), shown.size());
    timers.Advance(1000 * kReleasePeriodMs);
    EXPECT_EQ(BytesAwaitingRelease(), 0u);

    // A text taken over takes more text as a copy of its own.
    text.Keep(next);
    text.Append("\r\nmore");
    EXPECT_EQ(text.View(), "\r\nCircuit: rc\r\nmore");
    EXPECT_EQ(text.LineCount(), 3u);
}

}  // namespace
