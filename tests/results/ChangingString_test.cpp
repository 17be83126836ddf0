// The growable text buffer and its growth rule.
#include "results/ChangingString.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
