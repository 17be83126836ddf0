#include "platform/Archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "ErrorText_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

// Every test object registers itself here, so a load that fails half-way
// (and leaves objects nobody owns) can still be cleaned up by the test.
std::set<Persistent*>& Live() {
    static std::set<Persistent*> live;
    return live;
}

void FreeAll() {
    while (!Live().empty()) delete *Live().begin();
}

class Tracked : public Persistent {
public:
    Tracked() { Live().insert(this); }
    ~Tracked() override { Live().erase(this); }
};

class ArcTLeaf : public Tracked {
    Z9_DECLARE_SERIAL(ArcTLeaf)
public:
    int32_t value = 0;
    void Serialize(Archive& ar) override {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
};
Z9_IMPLEMENT_SERIAL(ArcTLeaf, Persistent, 1)

// A named node with children; children may be shared, null or the node itself.
class ArcTNode : public Tracked {
    Z9_DECLARE_SERIAL(ArcTNode)
public:
    std::string name;
    std::vector<Persistent*> children;
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar << name;
            ar.WriteObjArray(children);
        } else {
            ar >> name;
            children = ar.ReadObjArray();
        }
    }
};
Z9_IMPLEMENT_SERIAL(ArcTNode, Persistent, 2)

class ArcTVersioned : public Tracked {
    Z9_DECLARE_SERIAL(ArcTVersioned)
public:
    uint32_t schemaRead = 0;
    std::vector<uint16_t> words;
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWordArray(words);
        } else {
            schemaRead = ar.GetObjectSchema();
            words = ar.ReadWordArray();
        }
    }
};
Z9_IMPLEMENT_SERIAL(ArcTVersioned, Persistent, ClassRecord::kVersionable | 3)

// Reads one object and carries on when that fails, as the records that
// report their own errors do.
class ArcTCatching : public Tracked {
    Z9_DECLARE_SERIAL(ArcTCatching)
public:
    Persistent* child = nullptr;
    bool failed = false;
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteObject(child);
            return;
        }
        try {
            child = ar.ReadObject();
        } catch (const ArchiveError&) {
            failed = true;
        }
    }
};
Z9_IMPLEMENT_SERIAL(ArcTCatching, Persistent, 1)

// An interface beside Persistent, as the model pins a wire lists, and one
// class that implements it with the interface second, so the cross-cast moves
// the address.
class ArcTShape {
    Z9_DECLARE_INTERFACE_RECORD(ArcTShape)
public:
    virtual ~ArcTShape() = default;
    virtual int Corners() const = 0;
};
Z9_IMPLEMENT_DYNAMIC(ArcTShape, Persistent)

class ArcTSquare : public Tracked, public ArcTShape {
    Z9_DECLARE_SERIAL(ArcTSquare)
public:
    int Corners() const override { return 4; }
};
Z9_IMPLEMENT_SERIAL(ArcTSquare, ArcTShape, 1)

class ArchiveTest : public ::testing::Test {
protected:
    void TearDown() override { FreeAll(); }

    static ArcTLeaf* Leaf(int32_t v) {
        auto* leaf = new ArcTLeaf;
        leaf->value = v;
        return leaf;
    }
    static ArcTNode* Node(std::string name, std::vector<Persistent*> children = {}) {
        auto* node = new ArcTNode;
        node->name = std::move(name);
        node->children = std::move(children);
        return node;
    }
};

using Bytes = std::vector<uint8_t>;

Bytes Slice(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + static_cast<ptrdiff_t>(from),
                 b.begin() + static_cast<ptrdiff_t>(from + n));
}

// The new-class record of a class as the writer must produce it.
Bytes NewClassRecord(uint16_t schema, const std::string& name) {
    Bytes b{0xFF,
            0xFF,
            static_cast<uint8_t>(schema),
            static_cast<uint8_t>(schema >> 8),
            static_cast<uint8_t>(name.size()),
            static_cast<uint8_t>(name.size() >> 8)};
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

void Append(Bytes& b, std::initializer_list<uint8_t> more) { b.insert(b.end(), more); }
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// ---- primitives ---------------------------------------------------------------

TEST_F(ArchiveTest, PrimitivesAreLittleEndian) {
    Archive ar;
    ar.WriteByte(0xAB);
    ar.WriteWord(0x1234);
    ar.WriteDWord(0x89ABCDEFu);
    ar.WriteShort(-2);
    ar.WriteLong(-3);
    ar.WriteDouble(1.0);
    const int32_t raw[2] = {5, -1};
    ar.WriteRaw(raw, sizeof raw);
    const Bytes expected{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFD,
                         0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0xF0,
                         0x3F, 5,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in(ar.Bytes());
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDWord(), 0x89ABCDEFu);
    EXPECT_EQ(in.ReadShort(), -2);
    EXPECT_EQ(in.ReadLong(), -3);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    int32_t back[2] = {};
    in.ReadRaw(back, sizeof back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], -1);
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(ArchiveTest, StringLengthPrefixes) {
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65534, {0xFF, 0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>(i * 7);
        Archive ar;
        ar.WriteString(text);
        const Bytes& b = ar.Bytes();
        ASSERT_EQ(b.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Slice(b, 0, c.prefix.size()), c.prefix);
        EXPECT_EQ(std::string(b.begin() + static_cast<ptrdiff_t>(c.prefix.size()), b.end()), text);

        Archive in(b);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST_F(ArchiveTest, CountsAndWordArrays) {
    struct Case {
        uint32_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {3, {0x03, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Archive ar;
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Bytes(), c.bytes);
        Archive in(ar.Bytes());
        EXPECT_EQ(in.ReadCount(), c.count);
    }

    Archive ar;
    ar.WriteWordArray({1, 0xBEEF, 0xFFFF});
    EXPECT_EQ(ar.Bytes(), (Bytes{3, 0, 1, 0, 0xEF, 0xBE, 0xFF, 0xFF}));
    Archive in(ar.Bytes());
    EXPECT_EQ(in.ReadWordArray(), (std::vector<uint16_t>{1, 0xBEEF, 0xFFFF}));

    // A word array long enough for the 32-bit count form.
    std::vector<uint16_t> many(0x10000);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint16_t>(i);
    Archive big;
    big.WriteWordArray(many);
    EXPECT_EQ(Slice(big.Bytes(), 0, 6), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
    Archive bigIn(big.Bytes());
    EXPECT_EQ(bigIn.ReadWordArray(), many);
}

// ---- objects -----------------------------------------------------------------

TEST_F(ArchiveTest, ObjectTagsAndBackReferences) {
    ArcTLeaf* a = Leaf(7);
    ArcTLeaf* b = Leaf(8);
    ArcTNode* n = Node("n");
    Archive ar;
    ar.WriteObject(a);  // class 1, object 2
    ar.WriteObject(b);  // object 3 of class 1
    ar.WriteObject(a);  // back-reference to 2
    ar.WriteObject(nullptr);
    ar.WriteObject(n);  // class 4, object 5
    ar.WriteObject(b);  // back-reference to 3
    ar.WriteObject(n);  // back-reference to 5

    Bytes expected = NewClassRecord(1, "ArcTLeaf");
    Append(expected, {7, 0, 0, 0});
    Append(expected, {0x01, 0x80, 8, 0, 0, 0});
    Append(expected, {0x02, 0x00});
    Append(expected, {0x00, 0x00});
    Append(expected, NewClassRecord(2, "ArcTNode"));
    Append(expected, {1, 'n', 0, 0});
    Append(expected, {0x03, 0x00});
    Append(expected, {0x05, 0x00});
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in(ar.Bytes());
    auto* a2 = in.ReadObjectAs<ArcTLeaf>();
    auto* b2 = in.ReadObjectAs<ArcTLeaf>();
    EXPECT_EQ(in.ReadObject(), a2);
    EXPECT_EQ(in.ReadObject(), nullptr);
    auto* n2 = in.ReadObjectAs<ArcTNode>();
    EXPECT_EQ(in.ReadObject(), b2);
    EXPECT_EQ(in.ReadObject(), n2);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_NE(a2, a);
    EXPECT_EQ(a2->value, 7);
    EXPECT_EQ(b2->value, 8);
    EXPECT_EQ(n2->name, "n");
}

TEST_F(ArchiveTest, SharedAndCyclicGraphRoundTrips) {
    ArcTLeaf* shared = Leaf(42);
    ArcTNode* inner = Node("inner", {shared, nullptr});
    ArcTNode* root = Node("root", {inner, shared, nullptr});
    root->children.push_back(root);  // a node that points at itself
    inner->children.push_back(root);

    Archive ar;
    ar.WriteObject(root);
    Archive in(ar.Bytes());
    auto* r = in.ReadObjectAs<ArcTNode>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->children.size(), 4u);
    auto* i = dynamic_cast<ArcTNode*>(r->children[0]);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->name, "inner");
    EXPECT_EQ(r->children[1], i->children[0]);
    EXPECT_EQ(static_cast<ArcTLeaf*>(r->children[1])->value, 42);
    EXPECT_EQ(r->children[2], nullptr);
    EXPECT_EQ(r->children[3], r);
    EXPECT_EQ(i->children[1], nullptr);
    EXPECT_EQ(i->children[2], r);
    EXPECT_TRUE(in.AtEnd());
}

// A save may write a temporary and let it go; the allocator can then hand
// its address to the next object, which is a new object in the file, not a
// reference to the temporary. The reuse is forced here by building both in
// one piece of storage, so it happens whatever the allocator does.
TEST_F(ArchiveTest, AnObjectAtTheAddressOfOneFreedDuringTheSaveIsWrittenAsNew) {
    alignas(ArcTNode) unsigned char storage[std::max(sizeof(ArcTNode), sizeof(ArcTLeaf))];
    Archive ar;
    auto* temporary = new (storage) ArcTNode;
    temporary->name = "temporary";
    ar.WriteObject(temporary);
    temporary->~ArcTNode();
    auto* later = new (storage) ArcTLeaf;
    later->value = 7;
    ar.WriteObject(later);
    // Written again while alive, it is a back-reference to itself.
    ar.WriteObject(later);
    later->~ArcTLeaf();

    Archive in(ar.Bytes());
    auto* first = in.ReadObjectAs<ArcTNode>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "temporary");
    Persistent* second = in.ReadObject();
    auto* leaf = dynamic_cast<ArcTLeaf*>(second);
    ASSERT_NE(leaf, nullptr) << "the later object was written as a reference to the freed one";
    EXPECT_EQ(leaf->value, 7);
    EXPECT_EQ(in.ReadObject(), second);
    EXPECT_TRUE(in.AtEnd());
}

// Ids past 0x7FFE no longer fit the 16-bit tags: class tags and object
// back-references then take the 0x7FFF escape and 32 bits.
TEST_F(ArchiveTest, BigIdForms) {
    // Class 1 and objects 2..0x7FFE, so the next new class gets id 0x7FFF.
    std::vector<Persistent*> leaves;
    for (int i = 0; i < 0x7FFD; ++i) leaves.push_back(Leaf(i));
    ArcTNode* first = Node("a");
    ArcTNode* second = Node("b");
    // Enough further objects that an object id reaches 0xFFFF, whose
    // back-reference is 0x7FFF followed by 0x0000FFFF.
    std::vector<Persistent*> more;
    for (int i = 0; i < 0x8000; ++i) more.push_back(Leaf(-i));
    Persistent* id0xFFFF = more[0xFFFF - 0x8002];

    Archive ar;
    ar.WriteObjArray(leaves);
    size_t at = ar.Bytes().size();
    ar.WriteObject(first);  // class 0x7FFF, object 0x8000
    EXPECT_EQ(Slice(ar.Bytes(), at, 6), (Bytes{0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00}));
    at = ar.Bytes().size();
    ar.WriteObject(second);  // old class 0x7FFF: big class form
    EXPECT_EQ(Slice(ar.Bytes(), at, 6), (Bytes{0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}));
    at = ar.Bytes().size();
    ar.WriteObject(first);  // object id 0x8000: big object form
    EXPECT_EQ(Slice(ar.Bytes(), at, ar.Bytes().size() - at),
              (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));
    at = ar.Bytes().size();
    ar.WriteObject(leaves.back());  // object id 0x7FFE: still 16 bits
    EXPECT_EQ(Slice(ar.Bytes(), at, ar.Bytes().size() - at), (Bytes{0xFE, 0x7F}));
    ar.WriteObjArray(more);  // objects 0x8002 onwards, class 1 in 16 bits
    at = ar.Bytes().size();
    ar.WriteObject(id0xFFFF);
    EXPECT_EQ(Slice(ar.Bytes(), at, ar.Bytes().size() - at),
              (Bytes{0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00}));
    ar.WriteObject(leaves.front());

    Archive in(ar.Bytes());
    auto leaves2 = in.ReadObjArray(Z9_CLASS(ArcTLeaf));
    ASSERT_EQ(leaves2.size(), leaves.size());
    EXPECT_EQ(static_cast<ArcTLeaf*>(leaves2[100])->value, 100);
    auto* first2 = in.ReadObjectAs<ArcTNode>();
    auto* second2 = in.ReadObjectAs<ArcTNode>();
    EXPECT_EQ(first2->name, "a");
    EXPECT_EQ(second2->name, "b");
    EXPECT_EQ(in.ReadObject(), first2);
    EXPECT_EQ(in.ReadObject(), leaves2.back());
    auto more2 = in.ReadObjArray();
    ASSERT_EQ(more2.size(), more.size());
    EXPECT_EQ(in.ReadObject(), more2[0xFFFF - 0x8002]);
    EXPECT_EQ(in.ReadObject(), leaves2.front());
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(ArchiveTest, VersionableSchemaIsWrittenLowAndReadByTheObject) {
    auto* v = new ArcTVersioned;
    v->words = {9};
    Archive ar;
    ar.WriteObject(v);
    Bytes expected = NewClassRecord(3, "ArcTVersioned");
    Append(expected, {1, 0, 9, 0});
    EXPECT_EQ(ar.Bytes(), expected);

    // Any stored schema is accepted and visible to the loading object.
    for (uint16_t stored : {uint16_t{1}, uint16_t{3}, uint16_t{7}}) {
        Bytes bytes = NewClassRecord(stored, "ArcTVersioned");
        Append(bytes, {0, 0});
        Archive in(bytes);
        auto* loaded = in.ReadObjectAs<ArcTVersioned>();
        EXPECT_EQ(loaded->schemaRead, stored);
    }
}

TEST_F(ArchiveTest, NonVersionableSchemaMismatchFails) {
    Bytes bytes = NewClassRecord(2, "ArcTLeaf");
    Append(bytes, {1, 0, 0, 0});
    Archive in(bytes);
    EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObject(); }), Optional(HasSubstr("ArcTLeaf")))
        << "schema 2 accepted for a class of schema 1";
}

TEST_F(ArchiveTest, UnknownClassNameIsNamed) {
    Archive in(NewClassRecord(1, "CNoSuchThing"));
    EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObject(); }),
                Optional(HasSubstr("CNoSuchThing")))
        << "an unknown class was created";
}

TEST_F(ArchiveTest, ObjectOfUnexpectedClassFails) {
    Archive ar;
    ar.WriteObject(Leaf(1));
    Archive in(ar.Bytes());
    EXPECT_THROW(in.ReadObjectAs<ArcTNode>(), ArchiveError);
}

TEST_F(ArchiveTest, AnInterfaceTakesTheClassesThatImplementItAndRefusesOthersUnmade) {
    Archive ar;
    auto* square = new ArcTSquare;
    ArcTLeaf* leaf = Leaf(7);
    ar.WriteObject(square);
    ar.WriteObject(square);
    ar.WriteObject(leaf);
    ar.WriteObject(leaf);
    ar.WriteObject(Leaf(8));
    FreeAll();

    Archive in(ar.Bytes());
    ArcTShape* shape = in.ReadObjectAs<ArcTShape>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Corners(), 4);
    EXPECT_EQ(in.ReadObjectAs<ArcTShape>(), shape) << "a back-reference to an implementer";
    ASSERT_NE(in.ReadObject(), nullptr);
    EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObjectAs<ArcTShape>(); }),
                Optional(HasSubstr("'ArcTLeaf' where 'ArcTShape'")))
        << "a back-reference to another class";
    const std::set<Persistent*> before = Live();
    EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObjectAs<ArcTShape>(); }),
                Optional(HasSubstr("'ArcTLeaf' where 'ArcTShape'")));
    EXPECT_EQ(Live(), before) << "an object of another class was made before it was refused";
}

TEST_F(ArchiveTest, OutOfRangeReferencesFail) {
    Bytes leaf = NewClassRecord(1, "ArcTLeaf");  // class 1, object 2
    Append(leaf, {1, 0, 0, 0});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"object id never written", {0x05, 0x00}},
        {"class id never written", {0x03, 0x80}},
        {"object id used as a class", {0x02, 0x80}},
        {"class id used as an object", {0x01, 0x00}},
        {"big object id never written", {0xFF, 0x7F, 0x34, 0x12, 0x00, 0x00}},
        {"big class id never written", {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}},
        {"big object id 0xFFFF", {0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = leaf;
        Append(bytes, c.bytes);
        Archive in(bytes);
        ASSERT_NE(in.ReadObject(), nullptr);
        EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObject(); }),
                    Optional(HasSubstr("out of range")))
            << "reference accepted";
    }
}

// A record that swallows a failed nested load must not leave the archive
// pointing at the object that was freed.
TEST_F(ArchiveTest, ReferenceToObjectWhoseLoadFailedIsAnError) {
    Bytes bytes = NewClassRecord(1, "ArcTCatching");  // class 1, object 2
    Append(bytes, NewClassRecord(2, "ArcTNode"));     // class 3, object 4
    Append(bytes, {1, 'x', 2, 0});                    // name, two children
    Append(bytes, NewClassRecord(1, "ArcTLeaf"));     // class 5, object 6
    Append(bytes, {1, 0, 0, 0});
    Append(bytes, NewClassRecord(1, "CNoSuchThing"));  // fails inside the node
    Archive in(bytes);
    auto* catching = in.ReadObjectAs<ArcTCatching>();
    EXPECT_TRUE(catching->failed);
    EXPECT_EQ(catching->child, nullptr);

    // Neither the node that failed nor the leaf it had read can be reached.
    for (uint8_t id : {0x04, 0x06}) {
        SCOPED_TRACE(id);
        FreeAll();
        Bytes more = bytes;
        Append(more, {id, 0x00});
        Archive again(more);
        again.ReadObject();
        EXPECT_THAT(ErrorText<ArchiveError>([&] { again.ReadObject(); }),
                    Optional(HasSubstr("load failed")));
    }
}

// Objects an array had read before one of its elements failed belong to
// nobody: the archive frees them, but not objects the array only refers to.
TEST_F(ArchiveTest, FailedArrayFreesTheElementsItCreated) {
    Bytes bytes = NewClassRecord(1, "ArcTLeaf");        // class 1, object 2
    Append(bytes, {7, 0, 0, 0});                        // loaded before the array
    Append(bytes, NewClassRecord(2, "ArcTNode"));       // class 3, object 4
    Append(bytes, {1, 'n', 4, 0});                      // name, four elements
    Append(bytes, NewClassRecord(1, "ArcTVersioned"));  // class 5, object 6: first of its class
    Append(bytes, {0, 0});
    Append(bytes, {0x01, 0x80, 8, 0, 0, 0});           // object 7: a second leaf
    Append(bytes, {0x02, 0x00});                       // back-reference to the first leaf
    Append(bytes, NewClassRecord(1, "CNoSuchThing"));  // fails
    Archive in(bytes);
    auto* before = in.ReadObjectAs<ArcTLeaf>();
    EXPECT_THAT(ErrorText<ArchiveError>([&] { in.ReadObject(); }),
                Optional(HasSubstr("unknown class name 'CNoSuchThing'")));
    EXPECT_EQ(Live(), std::set<Persistent*>{before});
    EXPECT_EQ(before->value, 7);
}

// A document cut short anywhere must fail with a clear error, never crash.
TEST_F(ArchiveTest, EveryTruncationFails) {
    ArcTLeaf* shared = Leaf(5);
    auto* versioned = new ArcTVersioned;
    versioned->words = {1, 2, 3};
    ArcTNode* root = Node("root", {shared, versioned, nullptr, shared, Node("child", {shared})});

    Archive ar;
    ar.WriteWord(156);
    ar.WriteString(std::string(300, 'q'));
    ar.WriteObject(root);
    ar.WriteObject(Node("second", {root}));
    ar.WriteObject(versioned);
    ar.WriteDouble(2.5);
    ar.WriteWordArray({4, 5});
    const Bytes full = ar.Bytes();
    FreeAll();

    auto readAll = [](Archive& in) {
        EXPECT_EQ(in.ReadWord(), 156);
        EXPECT_EQ(in.ReadString().size(), 300u);
        in.ReadObjectAs<ArcTNode>();
        in.ReadObjectAs<ArcTNode>();
        in.ReadObjectAs<ArcTVersioned>();
        in.ReadDouble();
        in.ReadWordArray();
    };
    {
        Archive in(full);
        readAll(in);
        EXPECT_TRUE(in.AtEnd());
        FreeAll();
    }
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        Archive in(std::span<const uint8_t>(full.data(), n));
        EXPECT_THAT(ErrorText<ArchiveError>([&] { readAll(in); }), Optional(HasSubstr("truncated")))
            << "a truncated archive loaded";
        FreeAll();
    }
}

// A leaf whose holders adopt it, so the load holds it until then.
class ArcTHeldLeaf : public ArcTLeaf {
    Z9_DECLARE_SERIAL(ArcTHeldLeaf)
public:
    bool HoldForLoad() override { return true; }
};
Z9_IMPLEMENT_SERIAL(ArcTHeldLeaf, ArcTLeaf, 1)

// A holder that owns what it reads: it adopts each child and frees them.
class ArcTOwner : public Tracked {
    Z9_DECLARE_SERIAL(ArcTOwner)
public:
    bool HoldForLoad() override { return true; }
    std::vector<std::unique_ptr<Persistent>> owned;
    Persistent* link = nullptr;
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) return;
        for (Persistent* child : ar.ReadObjArray()) {
            ar.Adopt(child);
            owned.emplace_back(child);
        }
        link = ar.ReadObject();
    }
};
Z9_IMPLEMENT_SERIAL(ArcTOwner, Persistent, 1)

// One owner per object: a second owning reference is a load error, and
// whatever a failed load created is freed once, links included; a load that
// ends with an object only linked to reports it.
TEST_F(ArchiveTest, EachObjectHasOneOwnerAndAFailedLoadFreesTheRest) {
    const Bytes owner = NewClassRecord(1, "ArcTOwner");    // class 1, object 2
    const Bytes leaf = NewClassRecord(1, "ArcTHeldLeaf");  // class 3, object 4
    struct Case {
        const char* what;
        Bytes body;         // after the owner's record tag
        Bytes next;         // a second top-level record, if any
        bool finish;        // the loader ends the load with FinishLoad
        const char* error;  // substring of the error, or null for a clean load
    };
    Bytes ownedTwice = {2, 0};  // two children: a new leaf, then the same leaf again
    Append(ownedTwice, leaf);
    Append(ownedTwice, {9, 0, 0, 0, 0x04, 0x00, 0x00, 0x00});
    Bytes linkOnly = {0, 0};  // no children; the link is a new leaf nobody owns
    Append(linkOnly, leaf);
    Append(linkOnly, {1, 0, 0, 0});
    Bytes ownedThenLink = {1, 0};  // one child, then a link back to it
    Append(ownedThenLink, leaf);
    Append(ownedThenLink, {3, 0, 0, 0, 0x04, 0x00});
    const Case cases[] = {
        {"child owned twice", ownedTwice, {}, false, "another holder already owns it"},
        {"only linked to", linkOnly, {}, true, "belongs to no list"},
        {"linked, then the load fails", linkOnly, NewClassRecord(1, "CNoSuchThing"), false,
         "unknown class name"},
        {"owned and linked", ownedThenLink, {}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = owner;
        Append(bytes, c.body);
        Append(bytes, c.next);
        std::unique_ptr<Persistent> root;
        std::optional<std::string> error = ErrorText<ArchiveError>([&] {
            Archive in(bytes);
            root.reset(in.ReadObject());
            in.Adopt(root.get());
            if (c.finish) in.FinishLoad();
            if (!in.AtEnd()) in.ReadObject();
        });
        if (c.error == nullptr) {
            EXPECT_EQ(error, std::nullopt);
            ASSERT_NE(root, nullptr);
            auto* loaded = static_cast<ArcTOwner*>(root.get());
            EXPECT_EQ(loaded->link, loaded->owned.at(0).get());
        } else {
            EXPECT_THAT(error, Optional(HasSubstr(c.error)));
        }
        root.reset();
        EXPECT_EQ(Live(), std::set<Persistent*>{}) << "an object outlived its load or its owner";
    }
}

TEST_F(ArchiveTest, WrongDirectionFails) {
    Archive out;
    EXPECT_THROW(out.ReadWord(), ArchiveError);
    Archive in(Bytes{1, 2});
    EXPECT_THROW(in.WriteWord(1), ArchiveError);
}

// The id table against a plain map: keys crowded into few home slots and
// taken out in every order, so entries move back over holes across the
// table's end too.
TEST(AddressTableTest, AgreesWithAMapThroughInsertsAndErases) {
    static char block[1 << 16];
    struct Pattern {
        const char* what;
        size_t stride;
        size_t keys;
    };
    const Pattern patterns[] = {{"objects side by side", 16, 3000},
                                {"one key per page", 4096, 15},
                                {"odd strides", 24, 2500}};
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.what);
        AddressTable table;
        std::map<const void*, size_t> model;
        uint32_t random = 12345;
        const auto next = [&] {
            random = random * 1103515245u + 12345u;
            return random >> 8;
        };
        for (int step = 0; step < 40000; ++step) {
            const void* key = block + (next() % pattern.keys) * pattern.stride;
            switch (next() % 3) {
                case 0:
                    table.Set(key, static_cast<size_t>(step));
                    model[key] = static_cast<size_t>(step);
                    break;
                case 1:
                    table.Erase(key);
                    model.erase(key);
                    break;
                default: {
                    const size_t* found = table.Find(key);
                    auto it = model.find(key);
                    ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step;
                    if (found != nullptr) ASSERT_EQ(*found, it->second) << "step " << step;
                }
            }
            ASSERT_EQ(table.Size(), model.size()) << "step " << step;
        }
        for (const auto& [key, value] : model) {
            ASSERT_TRUE(table.Contains(key));
            EXPECT_EQ(*table.Find(key), value);
        }
        // Free slots hold null: it must never seem to be there.
        table.Set(nullptr, 7);
        table.Erase(nullptr);
        EXPECT_FALSE(table.Contains(nullptr));
        EXPECT_EQ(table.Size(), model.size());
    }
}

// ---- files --------------------------------------------------------------------

class ArchiveFileTest : public ArchiveTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("z9_archive_test_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        ArchiveTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(ArchiveFileTest, WriteFileReadFileRoundTripAndReplace) {
    const std::string path = (dir / "doc.ckt").string();
    Archive first;
    first.WriteWord(156);
    first.WriteObject(Node("one", {Leaf(1)}));
    first.WriteFile(path);
    EXPECT_EQ(Archive::ReadFile(path), first.Bytes());

    Archive second;
    second.WriteWord(156);
    second.WriteString("two");
    second.WriteFile(path);
    const Bytes bytes = Archive::ReadFile(path);
    EXPECT_EQ(bytes, second.Bytes());
    Archive in(bytes);
    EXPECT_EQ(in.ReadWord(), 156);
    EXPECT_EQ(in.ReadString(), "two");

    // Nothing but the document is left beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename(), "doc.ckt");
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(ArchiveFileTest, FailedWriteKeepsTheOldFile) {
    const std::string path = (dir / "doc.ckt").string();
    Archive good;
    good.WriteString("good");
    good.WriteFile(path);

    // A write the system cuts short (here by a file size limit) fails, and
    // leaves neither a changed document nor a temporary file behind.
    {
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 4;
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Archive other;
        other.WriteString("a document longer than four bytes");
        EXPECT_THROW(other.WriteFile(path), ArchiveError);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(Archive::ReadFile(path), good.Bytes());
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename(), "doc.ckt");
        ++files;
    }
    EXPECT_EQ(files, 1u);

    EXPECT_THROW(good.WriteFile((dir / "missing" / "doc.ckt").string()), ArchiveError);
}

TEST_F(ArchiveFileTest, SavingThroughALinkReplacesItsFileAndKeepsTheLink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "real");
    const fs::path file = dir / "real" / "doc.ckt";
    Archive first;
    first.WriteString("first");
    first.WriteFile(file.string());
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A chain of two links, the first one relative.
    fs::create_symlink("real/doc.ckt", dir / "middle.ckt");
    fs::create_symlink(dir / "middle.ckt", dir / "link.ckt");

    Archive second;
    second.WriteString("second");
    second.WriteFile((dir / "link.ckt").string());
    EXPECT_TRUE(fs::is_symlink(dir / "link.ckt"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.ckt"));
    EXPECT_EQ(Archive::ReadFile(file.string()), second.Bytes());
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the document keeps its permissions";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

    // A link whose file does not exist yet gets the file made.
    fs::create_symlink("real/new.ckt", dir / "dangling.ckt");
    first.WriteFile((dir / "dangling.ckt").string());
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ckt"));
    EXPECT_EQ(Archive::ReadFile((dir / "real" / "new.ckt").string()), first.Bytes());
}

TEST_F(ArchiveFileTest, AFolderNamedLikeTheOldTemporaryFileIsNoObstacle) {
    const std::string path = (dir / "doc.ckt").string();
    std::filesystem::create_directory(path + ".tmp~");
    Archive doc;
    doc.WriteString("doc");
    doc.WriteFile(path);
    EXPECT_EQ(Archive::ReadFile(path), doc.Bytes());
}

TEST_F(ArchiveFileTest, UnreadableFileIsNamed) {
    std::filesystem::create_directory(dir / "folder.ckt");
    // The last one opens but fails its first read (an I/O error).
    for (const std::string& path : {(dir / "nothing.ckt").string(), (dir / "folder.ckt").string(),
                                    std::string("/proc/self/mem")}) {
        SCOPED_TRACE(path);
        EXPECT_THAT(ErrorText<ArchiveError>([&] { Archive::ReadFile(path); }),
                    Optional(HasSubstr(path)))
            << "read as a document";
    }
}

}  // namespace
