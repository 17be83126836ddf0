// The device of a subcircuit given as text: its defaults, its name after
// the older record, and which devices it takes a name from.
#include "behaviors/SubText.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/GeometryRoutines.h"
#include "platform/Archive.h"

namespace {

TEST(SubText, DefaultsAreTheSubcircuitClassAndTheNameSub) {
    CSubText device;
    EXPECT_EQ(device.GetName(), "SUB");
    EXPECT_EQ(device.GetModelClass(), 35);
    EXPECT_EQ(device.orientation, 0);
    const int32_t box[8] = {0, -2, 4, 1, 1, 0, 3, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(device.box[i], box[i]) << i;
    EXPECT_EQ(device.FormatNodeList(), "");
    std::unique_ptr<CElementInList> copy(device.Clone());
    ASSERT_NE(dynamic_cast<CSubText*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<CSubText*>(copy.get())->GetName(), "SUB");
}

TEST(SubText, OnlyAnotherTextDeviceMatches) {
    CSubText a, b;
    CDevice plain;
    EXPECT_TRUE(a.MatchesDevice(b));
    EXPECT_FALSE(a.MatchesDevice(plain));
    EXPECT_FALSE(plain.MatchesDevice(a));
}

// The index and the record marker are read by the list around the device.
std::unique_ptr<CSubText> ReadBack(const std::vector<uint8_t>& bytes, bool& atEnd) {
    Archive in(bytes);
    auto loaded = std::make_unique<CSubText>();
    loaded->SetIndex(in.ReadShort());
    if (loaded->GetIndex() >= 0) in.ReadByte();
    loaded->ReadOld(in);
    atEnd = in.AtEnd();
    return loaded;
}

TEST(SubText, OlderRecordCarriesThirtyNameBytes) {
    struct Case {
        const char* name;
        int index;
        bool aborted;
        const char* expected;
        bool atEnd;
    };
    const Case cases[] = {
        {"AMP1", 3, false, "AMP1", true},
        // 29 characters are kept, the 30th byte ends the text.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012", true},
        // An unlisted device writes and reads no record.
        {"AMP1", -1, false, "SUB", true},
        // A stopped load reads no name.
        {"AMP1", 3, true, "SUB", false},
    };
    for (const Case& c : cases) {
        CSubText device;
        device.SetIndex(c.index);
        device.SetName(c.name);
        device.x = 40;
        device.y = -8;
        Archive out;
        device.WriteOld(out);
        SchematicAbortFlag = c.aborted;
        bool atEnd = false;
        std::unique_ptr<CSubText> loaded = ReadBack(out.Bytes(), atEnd);
        SchematicAbortFlag = false;
        EXPECT_EQ(loaded->GetName(), c.expected) << c.name << " " << c.index;
        EXPECT_EQ(atEnd, c.atEnd) << c.name << " " << c.index;
        if (c.index >= 0) EXPECT_EQ(loaded->x, 40);
    }
}

TEST(SubText, MadeByItsClassName) {
    const ClassRecord* record = ClassRecord::Find("CSubText");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->create, nullptr);
    Persistent* made = record->create();
    EXPECT_NE(dynamic_cast<CSubText*>(made), nullptr);
    delete made;
}

}  // namespace
