// Archive forms of the element base and the element array, new and older.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "platform/Archive.h"

namespace {

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Name(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ElementArchive, ArrayWithAHoleExactBytes) {
    auto* array = new CMyObArray;
    CElementInList* e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = new CElementInList;
        e[i]->AddToList(*array);
    }
    e[1]->RemoveFromList(*array);
    e[1]->Release();

    Archive out;
    array->Serialize(out);
    const std::vector<uint8_t> expected = Concat({
        {0x03, 0x00, 0x02, 0x00},              // size mark, live count
        {0x03, 0x00},                          // three slots
        {0xFF, 0xFF, 0x03, 0x00, 0x0E, 0x00},  // new class, schema 3, name length
        Name("CElementInList"),
        {0x00, 0x00, 0x00, 0x00},  // slot 0: list index 0
        {0x00, 0x00},              // slot 1: the hole
        {0x01, 0x80},              // slot 2: another object of class 1
        {0x02, 0x00, 0x00, 0x00},  // list index 2
    });
    EXPECT_EQ(out.Bytes(), expected);
    array->Release();

    Archive in(expected);
    CMyObArray loaded;
    loaded.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded.GetSizeMark(), 3);
    EXPECT_EQ(loaded.GetLiveCount(), 2);
    EXPECT_EQ(loaded.GetElement(1), nullptr);
    ASSERT_NE(loaded.GetElement(2), nullptr);
    EXPECT_EQ(loaded.GetElement(2)->GetIndex(), 2);
    // The restored holes are reused as before.
    auto* f = new CElementInList;
    f->AddToList(loaded);
    EXPECT_EQ(f->GetIndex(), 1);
}

TEST(ElementArchive, ElementTwiceInOneArrayIsALoadError) {
    CMyObArray array;
    auto* e = new CElementInList;
    e->AddRef();
    e->AddRef();  // two holders: counts of 0 and 1 both mean one
    int slot = 0;
    array.AddElement(e, slot);
    array.AddElement(e, slot);
    Archive out;
    array.Serialize(out);

    Archive in(out.Bytes());
    CMyObArray loaded;
    EXPECT_THROW(loaded.Serialize(in), ArchiveError);
    EXPECT_EQ(loaded.GetSize(), 1);  // what was read is still owned
}

TEST(ElementArchive, OtherClassesAreRefused) {
    Archive out;
    out.WriteWord(1);
    out.WriteWord(1);
    CMyObArray inner;  // an array is not an element
    out.WriteObjArray({&inner});
    Archive in(out.Bytes());
    CMyObArray loaded;
    EXPECT_THROW(loaded.Serialize(in), ArchiveError);
    EXPECT_EQ(loaded.GetSize(), 0);
}

// Whatever the array reads it hands out as a T: another element class must
// be refused there, not met when the element is used or released.
template <class T, class Other>
void ExpectTypedArrayRefuses() {
    Archive out;
    out.WriteWord(1);
    out.WriteWord(1);
    Other other;
    out.WriteObjArray({&other});
    Archive in(out.Bytes());
    CTypedObArray<T> loaded;
    try {
        loaded.Serialize(in);
        ADD_FAILURE() << "a " << Other::StaticClassRecord()->name << " was read as a "
                      << T::StaticClassRecord()->name;
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find(Other::StaticClassRecord()->name), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(loaded.GetSize(), 0);
}

TEST(ElementArchive, ATypedArrayReadsOnlyElementsOfItsClass) {
    ExpectTypedArrayRefuses<CIntPin, CExtPin>();
    ExpectTypedArrayRefuses<CExtPin, CIntPin>();
    ExpectTypedArrayRefuses<CIntPin, CElementInList>();
}

TEST(ElementArchive, OlderForms) {
    struct Case {
        int index;
        std::vector<uint8_t> bytes;
        int readBack;
    };
    const Case cases[] = {
        {5, {0x05, 0x00}, 5}, {-1, {0xFF, 0xFF}, -1}, {70000, {0x70, 0x11}, 4464}};
    for (const Case& c : cases) {
        CElementInList e;
        e.SetIndex(c.index);
        Archive out;
        e.WriteOld(out);
        EXPECT_EQ(out.Bytes(), c.bytes);
        Archive in(out.Bytes());
        CElementInList back;
        back.ReadOld(in);
        EXPECT_EQ(back.GetIndex(), c.readBack);
    }

    Archive sizes;
    sizes.WriteShort(4);
    sizes.WriteShort(2);
    Archive in(sizes.Bytes());
    CMyObArray array;
    array.ReadOldSizes(in);
    EXPECT_EQ(array.GetSize(), 4);
    EXPECT_EQ(array.GetSizeMark(), 4);
    EXPECT_EQ(array.GetLiveCount(), 2);
    EXPECT_EQ(array.GetElement(3), nullptr);

    FILE* f = std::tmpfile();
    std::fputs("12\n-3\n", f);
    std::rewind(f);
    OldTextFile = f;
    CElementInList a, b, c;
    a.ReadOldText();
    b.ReadOldText();
    c.SetIndex(9);
    c.ReadOldText();  // the file has ended: the index stays
    OldTextFile = nullptr;
    std::fclose(f);
    EXPECT_EQ(a.GetIndex(), 12);
    EXPECT_EQ(b.GetIndex(), -3);
    EXPECT_EQ(c.GetIndex(), 9);
}

TEST(ElementArchive, BaseRecordIsTheIndex) {
    CElementInList e;
    e.SetIndex(0x01020304);
    Archive out;
    e.Serialize(out);
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
    Archive in(out.Bytes());
    CElementInList back;
    back.Serialize(in);
    EXPECT_EQ(back.GetIndex(), 0x01020304);
}

}  // namespace
