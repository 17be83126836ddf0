// The growable text buffer and its growth rule.
#include "results/ChangingString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Archive.h"

namespace {

TEST(CChangingString, NewBufferIsEmpty) {
    CChangingString s;
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_EQ(s.GetCapacity(), 100);
    EXPECT_EQ(s.GetStep(), 100);
}

TEST(CChangingString, GrowthRule) {
    struct Step {
        size_t append;  // characters appended
        int capacity;   // afterwards
        int step;
    };
    // 99 characters fit the fresh 100 bytes exactly; one more grows it to
    // 101 + 100 and doubles the step; the next growth needs 301.
    const Step steps[] = {{99, 100, 100}, {1, 201, 200}, {100, 201, 200}, {100, 501, 400}};
    CChangingString s;
    std::string expected;
    for (const Step& st : steps) {
        const std::string piece(st.append, static_cast<char>('a' + expected.size() % 26));
        if (st.append == 1) {
            s.AppendChar(piece[0]);
        } else {
            s.Append(piece);
        }
        expected += piece;
        EXPECT_EQ(s.GetCapacity(), st.capacity) << expected.size();
        EXPECT_EQ(s.GetStep(), st.step);
        EXPECT_EQ(s.GetLength(), static_cast<int>(expected.size()) + 1);
        EXPECT_EQ(s.ToString(), expected);
    }

    CChangingString big;
    big.Append(std::string(150, 'x'));
    EXPECT_EQ(big.GetCapacity(), 251);
    EXPECT_EQ(big.GetStep(), 200);
    big.Append(std::string(149, 'y'));  // needs exactly 300: grows to 500
    EXPECT_EQ(big.GetCapacity(), 500);
    EXPECT_EQ(big.GetStep(), 400);
}

TEST(CChangingString, AssignClearAndReserve) {
    CChangingString s;
    s.Assign(std::string(120, 'q'));
    EXPECT_EQ(s.GetCapacity(), 221);
    EXPECT_EQ(s.GetStep(), 200);
    EXPECT_EQ(s.GetLength(), 121);
    s.Assign("short");
    EXPECT_EQ(s.GetCapacity(), 100);
    EXPECT_STREQ(s.GetText(), "short");
    s.Clear();
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.GetLength(), 1);
    s.Reserve(100, 50);  // equal to the capacity: enough
    EXPECT_EQ(s.GetCapacity(), 100);
    EXPECT_EQ(s.GetStep(), 50);
    s.Reserve(101, 50);
    EXPECT_EQ(s.GetCapacity(), 151);
    s.Append("ab");
    s.SetAt(0, 'X');
    s.SetAt(100000, 'Y');  // outside the buffer: ignored
    EXPECT_STREQ(s.GetText(), "Xb");
    // Text from the buffer itself, appended across a growth.
    for (int i = 0; i < 8; ++i) s.Append(s.View());
    EXPECT_EQ(s.GetLength(), 2 * 256 + 1);
    EXPECT_EQ(s.ToString().substr(0, 6), "XbXbXb");
}

TEST(CChangingString, CopiesAreSeparate) {
    CChangingString a;
    a.Append("shared text");
    CChangingString b(a);
    EXPECT_STREQ(b.GetText(), "shared text");
    EXPECT_EQ(b.GetCapacity(), 100);
    b.Append(" more");
    EXPECT_STREQ(a.GetText(), "shared text");
    CChangingString c;
    c = b;
    a.Clear();
    EXPECT_STREQ(c.GetText(), "shared text more");
}

TEST(CChangingString, ArchiveAppendsToWhatIsHeld) {
    CChangingString stored;
    stored.Append("stored");
    Archive out;
    stored.Serialize(out);
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{6, 's', 't', 'o', 'r', 'e', 'd'}));

    Archive in(out.Bytes());
    CChangingString held;
    held.Append("held ");
    held.Serialize(in);
    EXPECT_STREQ(held.GetText(), "held stored");

    Archive objects;
    objects.WriteObject(&stored);
    Archive back(objects.Bytes());
    std::unique_ptr<CChangingString> fresh(back.ReadObjectAs<CChangingString>());
    EXPECT_STREQ(fresh->GetText(), "stored");
    EXPECT_EQ(fresh->GetClassRecord()->schema, 0x80000003u);
}

// A buffer's length is held in 32 bits; a small limit stands in for it here.
class LengthLimit : public ::testing::Test {
protected:
    void SetUp() override { CChangingString::SetLengthLimit(1000); }
    void TearDown() override { CChangingString::SetLengthLimit(0); }
};

// Appended as the session does, a piece at a time (a line's end, then its
// text in two pieces) after `lead` bytes, until the log is cut; what was
// taken before the cut.
std::string FillUntilCut(CChangingString& log, int lead) {
    std::string taken(static_cast<size_t>(lead), 'x');
    log.Append(taken);
    for (int i = 0; !log.IsCut() && i < 1000; ++i) {
        const std::string row = "\r\nrow " + std::to_string(i);
        for (const std::string& piece : {std::string("\r\n"), row.substr(2, 3), row.substr(5)}) {
            if (log.IsCut()) break;
            log.Append(piece);
            if (!log.IsCut()) taken += piece;
        }
    }
    return taken;
}

TEST_F(LengthLimit, ALogIsCutOnceWithItsWholeLinesAndANote) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "\r\nline " + std::to_string(i) + " of the run";
    // Cut after each kind of piece: the note on a line of its own after
    // what was taken (which keeps its line end when it ended with one), the
    // lines above the note counted.
    for (int lead = 1; lead < 8; ++lead) {
        CChangingString log(CChangingString::Overflow::CutLog);
        std::string held = FillUntilCut(log, lead);
        ASSERT_TRUE(log.IsCut()) << lead;
        if (held.ends_with("\r\n")) held.resize(held.size() - 2);
        const size_t count = std::count(held.begin(), held.end(), '\n') + 1;
        EXPECT_EQ(log.ToString(), held +
                                      "\r\nThe log of this run is cut here: it holds the first " +
                                      std::to_string(count) + " lines.")
            << lead;
        EXPECT_LE(log.GetLength(), 1000) << lead;
    }
    CChangingString log(CChangingString::Overflow::CutLog);
    FillUntilCut(log, 0);
    const std::string text = log.ToString();
    // Nothing more is taken, and a copy is the same cut log.
    const uint64_t revision = log.Revision();
    log.Append(lines);
    log.AppendChar('x');
    EXPECT_EQ(log.ToString(), text);
    EXPECT_EQ(log.Revision(), revision);
    CChangingString copy(log);
    EXPECT_TRUE(copy.IsCut());
    EXPECT_EQ(copy.ToString(), text);
    copy.Append("more");
    EXPECT_EQ(copy.ToString(), text);
    // Cleared, it takes text again.
    log.Clear();
    EXPECT_FALSE(log.IsCut());
    log.Append("again");
    EXPECT_STREQ(log.GetText(), "again");

    // One long piece keeps the lines of it that fit.
    struct Case {
        const char* what;
        std::function<void(CChangingString&, const std::string&)> put;
    };
    const Case cases[] = {
        {"append", [](CChangingString& s, const std::string& t) { s.Append(t); }},
        {"assign", [](CChangingString& s, const std::string& t) { s.Assign(t); }},
        {"load",
         [](CChangingString& s, const std::string& t) {
             Archive out;
             out.WriteString(t);
             Archive in(out.Bytes());
             s.Serialize(in);
         }},
    };
    std::string many;
    for (int i = 0; i < 100; ++i) many += "\r\nline " + std::to_string(i);
    for (const Case& c : cases) {
        CChangingString whole(CChangingString::Overflow::CutLog);
        c.put(whole, many);
        const std::string got = whole.ToString();
        const size_t note = got.find("\r\nThe log of this run is cut here");
        ASSERT_NE(note, std::string::npos) << c.what;
        EXPECT_EQ(got.substr(0, note), many.substr(0, note)) << c.what;
        EXPECT_EQ(many.substr(note, 2), "\r\n") << c.what << ": a line cut in two";
        EXPECT_GT(note, 800u) << c.what;
        EXPECT_LE(whole.GetLength(), 1000) << c.what;
    }
}

TEST_F(LengthLimit, APlainBufferRefusesToPassIt) {
    CChangingString plain;
    plain.Append(std::string(900, 'a'));
    EXPECT_THROW(plain.Append(std::string(100, 'b')), std::length_error);
    EXPECT_EQ(plain.GetLength(), 901);
    EXPECT_THROW(plain.Assign(std::string(1000, 'c')), std::length_error);
    EXPECT_FALSE(plain.IsCut());
}

}  // namespace
