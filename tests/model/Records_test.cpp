// Archive records of the wiring elements: exact bytes at the current
// version, hand-made records of older versions, and the older format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "model/DevModel.h"
#include "model/Device.h"
#include "model/GeometryRoutines.h"
#include "model/IndexList.h"
#include "model/Letter.h"
#include "model/Node.h"
#include "model/TextUtil.h"
#include "model/wiring_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace records_test {

// Little-endian bytes written by hand, to hold records against.
class Bytes {
public:
    Bytes& b(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    // Low byte first: w(0x0102) puts down 02 01. A negative argument wraps to 16 bits, so w(-1)
    // and w(0xFFFF) write the same two bytes.
    Bytes& w(uint16_t v) { return b(v & 0xFF).b(v >> 8); }
    // Low word first, so that dw(0x01020304) becomes 04 03 02 01.
    Bytes& dw(uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
    // One length byte comes before the characters: str("OUT") gives 03 and then the three letters.
    // The cast would wrap a length above 255; the longest text used here has 40 characters.
    Bytes& str(const std::string& s) {
        b(static_cast<uint8_t>(s.size()));
        for (char c : s) b(static_cast<uint8_t>(c));
        return *this;
    }
    // A new object of a class met for the first time (schema 3).
    Bytes& cls(const std::string& name) {
        // The tag 0xFFFF announces a new class; the schema, the name length as a word and the name
        // follow, without a closing zero. The object's own fields start right after that.
        w(0xFFFF).w(3).w(static_cast<uint16_t>(name.size()));
        for (char c : name) b(static_cast<uint8_t>(c));
        return *this;
    }
    Bytes& null() { return w(0); }
    // Classes and objects share one numbering from 1. In a new archive the first class is 1 and
    // its first object 2, so ref(2) points back to the outermost object.
    Bytes& ref(uint16_t id) { return w(id); }
    Bytes& raw(const std::vector<uint8_t>& more) {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    const std::vector<uint8_t>& get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Hex text of the bytes, so a failed comparison shows where they part.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", b);
        text += buffer;
    }
    return text;
}

// Bytes of a default value, taken from the code under test, so the tests of nodes and models do
// not depend on the layout of a value. It has to be called at the same file version as the record
// it goes into.
std::vector<uint8_t> ValueRecord() {
    Archive ar;
    CValue value;
    value.Serialize(ar);
    return ar.Bytes();
}

// A new archive for each call starts the numbering over, so the class name is always written out
// in full.
std::vector<uint8_t> StoreObject(const Persistent* object) {
    Archive ar;
    ar.WriteObject(object);
    return ar.Bytes();
}

// Objects read in a test: the archive never deletes what it creates.
template <class T>
std::unique_ptr<T> LoadObject(const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    std::unique_ptr<T> object(ar.ReadObjectAs<T>());
    // Bytes left over mean that the reader took less than the record holds, which the field checks
    // alone could overlook.
    EXPECT_TRUE(ar.AtEnd());
    return object;
}

// A macro and not a function, so a failure is reported at the line of the test that uses it.
#define EXPECT_EQ_BYTES(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

class RecordsTest : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so version 156 is in force from the start.
    // Tests of older versions open a scope of their own inside it.
    FileVersionScope versions{156, 156};
};

// ---- version 156 --------------------------------------------------------------------

TEST_F(RecordsTest, WireWithAPinAModelPinAndASuffix) {
    CWire wire;
    wire.SetIndex(3);
    wire.name = "OUT";
    wire.nameSuffix = "x";
    wire.nodeNumber = 5;
    CIntPin pin;
    pin.extPinIndex = 1;
    pin.nodeNumber = 5;
    pin.nodeName = "OUT";
    pin.active = 1;
    wire.AddPin(&pin);
    TestModel model;
    TestBehPin* modelPin = model.NewPin("D");
    wire.AddModelPin(modelPin);

    // After the wire's class come index 3, one pin, the pin as an object, one model pin, node
    // number 5, then the name and suffix joined by a semicolon. Inside the pin stand index 0,
    // ref(2) for the wire it sits on, external pin 1, node 5, no part, the name and the active
    // flag.
    const auto expected = Bytes()
                              .cls("CWire")
                              .dw(3)
                              .w(1)
                              .cls("CIntPin")
                              .dw(0)
                              .ref(2)
                              .w(1)
                              .w(5)
                              .null()
                              .str("OUT")
                              .w(1)
                              .w(1)
                              .cls("TestBehPin")
                              .str("D")
                              .w(5)
                              .str("OUT;x")
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&wire), expected);

    auto loaded = LoadObject<CWire>(expected);
    EXPECT_EQ(loaded->name, "OUT");
    EXPECT_EQ(loaded->nameSuffix, "x");
    EXPECT_EQ(loaded->nodeNumber, 5);
    ASSERT_EQ(loaded->GetPinCount(), 1);
    // The loaded wire does not own its pins, so the test takes them over. Declared after the wire,
    // they are destroyed before it.
    std::unique_ptr<CIntPin> loadedPin(loaded->GetPin(0));
    EXPECT_EQ(loadedPin->GetWire(), loaded.get());
    EXPECT_EQ(loadedPin->nodeName, "OUT");
    ASSERT_EQ(loaded->GetModelPinCount(), 1);
    std::unique_ptr<Persistent> loadedModelPin(dynamic_cast<Persistent*>(loaded->GetModelPin(0)));
    EXPECT_EQ(loaded->GetModelPin(0)->GetName(), "D");
}

// A class no wire may list, counting how many of it the archive makes.
class RecordsNotAModelPin : public Persistent {
public:
    static inline int made = 0;
    // The archive makes objects through this function, found in the class record, so made counts
    // the objects really created.
    static Persistent* CreateObject() {
        ++made;
        return new RecordsNotAModelPin;
    }
    inline static const ClassRecord classRecordsNotAModelPin{"RecordsNotAModelPin", 0x80000003u,
                                                             &RecordsNotAModelPin::CreateObject,
                                                             &Persistent::classPersistent};
    const ClassRecord* GetClassRecord() const override { return &classRecordsNotAModelPin; }
};
// Registers the class while the program starts, before any test runs. Unregistered, its name would
// be unknown to the archive and the load would fail for that reason instead of for the wrong kind
// of class.
const bool kNotAModelPinRegistered =
    (ClassRecord::Register(&RecordsNotAModelPin::classRecordsNotAModelPin), true);

TEST_F(RecordsTest, AWireRefusesAModelPinOfAnotherClassBeforeAnythingIsMade) {
    // An object made and then refused could already belong to a holder
    // that adopted it while it was read: nothing of the class may be made.
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
        const char* named;
    } cases[] = {
        {"a new object", Bytes().cls("RecordsNotAModelPin").get(), "'RecordsNotAModelPin'"},
        {"an internal pin", Bytes().cls("CIntPin").get(), "'CIntPin'"},
        {"the wire itself", Bytes().ref(2).get(), "'CWire'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the message that the wire's Serialize shows when a load fails.
        ScriptedUi ui;
        RecordsNotAModelPin::made = 0;
        // A wire with index 0, no pins and one model pin, whose place the entry takes. In the
        // third case ref(2) is the wire that is being read, which exists already but is no model
        // pin.
        const auto bytes = Bytes().cls("CWire").dw(0).w(0).w(1).raw(c.entry).w(0).str("N").get();
        Archive in(bytes);
        std::string error;
        try {
            in.ReadWhole([&] { in.ReadObject(); });
        } catch (const ArchiveError& e) {
            error = e.what();
        }
        // The text has to name both the class found and the class wanted, which shows that the
        // load failed at this check.
        EXPECT_NE(error.find(std::string(c.named) + " where 'CModelPin'"), std::string::npos)
            << error;
        EXPECT_EQ(RecordsNotAModelPin::made, 0);
    }
}

TEST_F(RecordsTest, WireNameSplitsAtTheFirstSemicolon) {
    const struct {
        std::string stored, name, suffix;
    } cases[] = {{"N1", "N1", ""}, {"N1;a", "N1", "a"}, {"N1;a;b", "N1", "a;b"}, {";s", "", "s"}};
    // Only the first semicolon counts: N1;a;b becomes N1 and a;b. With the semicolon in front the
    // name is empty and the rest is still the suffix.
    for (const auto& c : cases) {
        auto loaded =
            LoadObject<CWire>(Bytes().cls("CWire").dw(0).w(0).w(0).w(1).str(c.stored).get());
        EXPECT_EQ(loaded->name, c.name) << c.stored;
        EXPECT_EQ(loaded->nameSuffix, c.suffix) << c.stored;
    }
}

TEST_F(RecordsTest, NodeWithItsWiresAndValues) {
    CNode node;
    node.SetIndex(2);
    node.name = "N1";
    node.nodeNumber = 2;
    node.flag = 1;
    CWire wire;
    wire.nodeNumber = 2;
    // The node only points to its wires, so the local wire stays owned by the test; the loaded one
    // further down is freed through a unique_ptr for the same reason.
    node.wires.push_back(&wire);

    // After index and name come the wire count and the whole wires, then node number 2, the flag
    // as a single byte and two values.
    const auto expected = Bytes()
                              .cls("CNode")
                              .dw(2)
                              .str("N1")
                              .w(1)
                              .cls("CWire")
                              .dw(0)
                              .w(0)
                              .w(0)
                              .w(2)
                              .str("")
                              .w(2)
                              .b(1)
                              .raw(ValueRecord())
                              .raw(ValueRecord())
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&node), expected);

    auto loaded = LoadObject<CNode>(expected);
    EXPECT_EQ(loaded->name, "N1");
    EXPECT_EQ(loaded->nodeNumber, 2);
    EXPECT_EQ(loaded->flag, 1);
    ASSERT_EQ(loaded->wires.size(), 1u);
    std::unique_ptr<CWire> loadedWire(loaded->wires[0]);
    EXPECT_EQ(loadedWire->nodeNumber, 2);
}

TEST_F(RecordsTest, InternalPinWithItsPart) {
    TestPart part;
    part.SetIndex(4);
    CIntPin pin;
    pin.SetIndex(1);
    pin.SetPart(&part);
    pin.extPinIndex = 0;
    pin.nodeNumber = 7;
    pin.nodeName = "IN";
    pin.active = 1;

    // No wire gives a zero word, but the part is written as an object inside the pin, here with
    // just its index 4.
    const auto expected =
        Bytes().cls("CIntPin").dw(1).null().w(0).w(7).cls("TestPart").dw(4).str("IN").w(1).get();
    EXPECT_EQ_BYTES(StoreObject(&pin), expected);

    auto loaded = LoadObject<CIntPin>(expected);
    std::unique_ptr<CPartBase> loadedPart(loaded->GetPart());
    ASSERT_NE(loadedPart, nullptr);
    EXPECT_EQ(loadedPart->GetIndex(), 4);
    EXPECT_EQ(loaded->nodeName, "IN");
    EXPECT_EQ(loaded->active, 1);
}

TEST_F(RecordsTest, ExternalPinOnAVertex) {
    CVertex* vertex = new CVertex(30, 40);
    vertex->SetIndex(6);
    // Stands for the pin's link to the vertex. The loaded pin ends up with the same count of 1
    // without help from the test.
    vertex->AddRef();
    CExtPin pin;
    pin.SetIndex(1);
    pin.AdoptVertex(vertex);
    pin.width = 2;
    pin.firstIntPin = 3;
    pin.SetPosition(30, 40);
    pin.ownName = "A";
    pin.archivedWord = 0x01020304;

    // The vertex is written inside the pin, with three zero counts for its segments, wire slots
    // and pin references. The position 30, 40 appears twice because pin and vertex each store
    // their own.
    const auto expected = Bytes()
                              .cls("CExtPin")
                              .dw(1)
                              .cls("CVertex")
                              .dw(6)
                              .dw(30)
                              .dw(40)
                              .w(0)
                              .w(0)
                              .w(0)
                              .w(2)
                              .w(3)
                              .dw(30)
                              .dw(40)
                              .str("A")
                              .dw(0x01020304)
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&pin), expected);

    auto loaded = LoadObject<CExtPin>(expected);
    ASSERT_NE(loaded->GetVertex(), nullptr);
    EXPECT_EQ(loaded->GetVertex()->GetRefCount(), 1);  // the link holds one reference
    EXPECT_EQ(loaded->GetVertex()->GetPosition(), (CPoint{30, 40}));
    EXPECT_EQ(loaded->width, 2);
    EXPECT_EQ(loaded->firstIntPin, 3);
    EXPECT_EQ(loaded->ownName, "A");
    EXPECT_EQ(loaded->archivedWord, 0x01020304u);
    pin.DetachFromVertex(false);
}

TEST_F(RecordsTest, VertexWithASegmentWireSlotsAndPinReferences) {
    CVertex vertex(10, 20);
    vertex.SetIndex(4);
    vertex.AddRef();  // the segment's link must not be the last holder
    CSegment segment;
    segment.SetIndex(9);
    segment.SetEnd(0, &vertex, false);
    segment.flags[1] = 5;
    vertex.AddSegment(&segment, false);
    vertex.wireSlots = {7, -1};
    vertex.GetPinRefs().Add(PinRef(0, 0, 2));

    // The segment names the vertex by ref(2), although that vertex is still being written: an
    // object gets its number before its fields follow. The same holds for loading, which is what
    // closes the circle between the two.
    const auto expected = Bytes()
                              .cls("CVertex")
                              .dw(4)
                              .dw(10)
                              .dw(20)
                              .w(1)
                              .cls("CSegment")
                              .dw(9)
                              .ref(2)
                              .null()
                              .w(0)
                              .w(1)
                              .w(2)
                              .w(7)
                              .w(0xFFFF)
                              .w(1)
                              .w(0)
                              .w(0)
                              .w(2)
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&vertex), expected);

    auto loaded = LoadObject<CVertex>(expected);
    ASSERT_EQ(loaded->GetSegmentCount(), 1);
    CSegment* loadedSegment = loaded->GetSegment(0);
    EXPECT_EQ(loadedSegment->GetEnd(0), loaded.get());
    // The flag was set to 5 but is written as the word 1, so only zero or not zero survives.
    EXPECT_EQ(loadedSegment->flags[1], 1);
    EXPECT_EQ(loaded->wireSlots, (std::vector<int32_t>{7, -1}));
    EXPECT_EQ(loaded->GetPinRefs()[0], PinRef(0, 0, 2));
    // The segment holds the vertex; free both in order.
    loaded->AddRef();
    delete loadedSegment;
    // Both are local objects, so their links are taken apart by hand before they are destroyed.
    segment.ClearEnd(0, false);
    vertex.RemoveSegment(&segment, false);
}

TEST_F(RecordsTest, LetterWithItsFont) {
    CLetter letter;
    letter.SetIndex(0);
    letter.text = "Hi";
    letter.rect = {1, 2, 3, 4};
    letter.spareWord = 9;
    letter.docFontFlag = 0;
    letter.textColor = RGB(1, 2, 3);
    letter.font.height = 12;
    letter.font.width = 9;
    letter.font.weight = 700;
    letter.font.italic = 1;
    std::strcpy(letter.font.faceName, "Arial");

    // The face name is in the record twice, before the font numbers and after them. Between them
    // stand height, width, two 32-bit zeros, weight 700 and eight single bytes that begin with
    // italic.
    const auto expected = Bytes()
                              .cls("CLetter")
                              .dw(0)
                              .str("Hi")
                              .dw(1)
                              .dw(2)
                              .dw(3)
                              .dw(4)
                              .dw(9)
                              .dw(0xFFFFFFFF)
                              .str("Arial")
                              .dw(12)
                              .dw(9)
                              .dw(0)
                              .dw(0)
                              .dw(700)
                              .b(1)
                              .b(0)
                              .b(0)
                              .b(0)
                              .b(0)
                              .b(0)
                              .b(0)
                              .b(0)
                              .str("Arial")
                              .w(0)
                              .dw(RGB(1, 2, 3))
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&letter), expected);

    auto loaded = LoadObject<CLetter>(expected);
    EXPECT_EQ(loaded->text, "Hi");
    EXPECT_EQ(loaded->rect, (CRect{1, 2, 3, 4}));
    EXPECT_EQ(loaded->font, letter.font);
    EXPECT_EQ(loaded->docFontFlag, 0);
    EXPECT_EQ(loaded->textColor, RGB(1, 2, 3));
}

TEST_F(RecordsTest, LetterLinksByVersion) {
    CLetter letter;
    letter.pinNameFlag = 1;
    letter.nodeLabelFlag = 1;
    letter.secondText = "two";
    const struct {
        uint16_t version;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {136, {}},
        {137, Bytes().dw(1).dw(0).get()},
        {139, Bytes().dw(1).dw(0).dw(1).get()},
        {156, Bytes().dw(1).dw(0).dw(1).dw(0).str("two").null().null().null().get()},
    };
    for (const auto& c : cases) {
        // Both the store and the load run at this version. For 137 only the first flag and one
        // more number are there, so nodeLabelFlag keeps 0 after loading; at 136 nothing is written
        // at all.
        FileVersionScope scope(c.version, c.version);
        Archive ar;
        letter.StoreLinks(ar);
        EXPECT_EQ(ar.Bytes(), c.bytes) << c.version;
        Archive in(c.bytes);
        CLetter back;
        back.LoadLinks(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(back.pinNameFlag, c.version > 136 ? 1 : 0);
        EXPECT_EQ(back.nodeLabelFlag, c.version > 138 ? 1 : 0);
        EXPECT_EQ(back.secondText, c.version >= 144 ? "two" : "");
    }
}

// A device with two pins in group 0 and an owned model.
std::unique_ptr<CDevice> MakeDevice() {
    auto device = std::make_unique<CDevice>();
    device->SetIndex(2);
    // On an empty group the live count is the number of pins wanted, which CreatePins reads to
    // make them. The counts must be set before that call.
    device->GetIntPins()->Group(0).SetLiveCount(2);
    device->GetExtPins()->Group(0).SetLiveCount(2);
    device->CreatePins();
    device->GetIntPin(1)->nodeNumber = 3;
    device->x = 100;
    device->y = 200;
    device->orientation = 1;
    device->SetName("D1");
    auto* model = new CDevModel;
    model->SetIndex(0);
    model->name = "M";
    model->deviceKind = 4;
    model->linkKind = 1;
    // kOwnModel hands the model to the device, which is why its record carries the whole model and
    // not just an index.
    device->SetModel(model, CDevice::kOwnModel);
    return device;
}

TEST_F(RecordsTest, DeviceWithPinsAndAnOwnedModel) {
    auto device = MakeDevice();
    // Inside a device the pins are short: for each internal pin the wire, the external pin index
    // and the node number (0 and -1, then 1 and 3), for each external pin just the vertex. After
    // the name follow a byte 1 for a model, its index 0, the link kind 1 and the model as an
    // object.
    const auto expected = Bytes()
                              .dw(2)
                              .null()
                              .w(0)
                              .w(0xFFFF)
                              .null()
                              .w(1)
                              .w(3)
                              .null()
                              .null()
                              .b(0)
                              .dw(100)
                              .dw(200)
                              .b(1)
                              .str("D1")
                              .b(1)
                              .dw(0)
                              .w(1)
                              .cls("CDevModel")
                              .dw(0)
                              .str("M")
                              .w(4)
                              .w(0)
                              .w(0)
                              .w(1)
                              .str("")
                              .b(0)
                              .get();
    Archive ar;
    device->Serialize(ar);
    EXPECT_EQ_BYTES(ar.Bytes(), expected);

    auto loaded = std::make_unique<CDevice>();
    // The record holds no pin counts, so the reading device needs the same pins as the writing
    // one. Otherwise the bytes would be taken for the wrong fields.
    loaded->GetIntPins()->Group(0).SetLiveCount(2);
    loaded->GetExtPins()->Group(0).SetLiveCount(2);
    loaded->CreatePins();
    Archive in(expected);
    loaded->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded->GetName(), "D1");
    EXPECT_EQ(loaded->x, 100);
    EXPECT_EQ(loaded->GetIntPin(1)->nodeNumber, 3);
    ASSERT_NE(loaded->GetModel(), nullptr);
    EXPECT_EQ(loaded->GetModel()->name, "M");
    EXPECT_EQ(loaded->GetModelLink(), CDevice::kOwnModel);
}

TEST_F(RecordsTest, DeviceNamesAreCutTo29CharactersOnEveryRoad) {
    const std::string longName(40, 'n');
    CDevice device;
    device.SetName(longName);
    EXPECT_EQ(device.GetName(), std::string(29, 'n'));

    // A file that holds a longer name loads cut too.
    const auto bytes = Bytes().dw(0).b(0).dw(0).dw(0).b(0).str(longName).b(0).w(0).get();
    CDevice loaded;
    Archive in(bytes);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetName(), std::string(29, 'n'));
}

TEST_F(RecordsTest, DeviceModelIndexOutsideTheDocumentIsALoadError) {
    CCktDoc doc;
    auto* model = new CDevModel;
    model->AddToList(doc.GetDevModels());
    const struct {
        int32_t index;
        bool ok;
    } cases[] = {{0, true}, {1, false}, {-1, false}, {70000, false}};
    // One model is in the list, so only index 0 is valid; 1 equals the size and is already
    // outside.
    for (const auto& c : cases) {
        const auto bytes = Bytes().dw(0).b(0).dw(0).dw(0).b(0).str("D").b(1).dw(c.index).w(2).get();
        CDevice device;
        // Link kind 2 looks the model up in the document's list, so the document has to be known
        // before loading.
        device.SetDocument(&doc);
        Archive in(bytes);
        if (c.ok) {
            device.Serialize(in);
            EXPECT_EQ(device.GetModel(), model);
            EXPECT_EQ(device.GetModelLink(), CDevice::kDocumentModel);
        } else {
            EXPECT_THROW(device.Serialize(in), ArchiveError) << c.index;
            EXPECT_EQ(device.GetModel(), nullptr);
        }
    }
}

TEST_F(RecordsTest, DeviceModelRecordKeepsEveryField) {
    CDevModel model;
    model.SetIndex(1);
    model.name = "Q";
    model.deviceKind = 7;
    model.secondCode = 8;
    model.params.push_back(std::make_unique<CValue>());
    model.linkKind = 2;
    model.secondText = "s";
    model.flag = 1;
    // Parameters are counted and written as objects with their class name, unlike the two values
    // of a node, which are written without one.
    const auto expected = Bytes()
                              .cls("CDevModel")
                              .dw(1)
                              .str("Q")
                              .w(7)
                              .w(8)
                              .w(1)
                              .cls("CValue")
                              .raw(ValueRecord())
                              .w(2)
                              .str("s")
                              .b(1)
                              .get();
    EXPECT_EQ_BYTES(StoreObject(&model), expected);
    auto loaded = LoadObject<CDevModel>(expected);
    EXPECT_EQ(loaded->name, "Q");
    EXPECT_EQ(loaded->secondCode, 8);
    EXPECT_EQ(loaded->GetParamCount(), 1);
    EXPECT_EQ(loaded->secondText, "s");
    EXPECT_EQ(loaded->flag, 1);
}

TEST_F(RecordsTest, IndexListsAndTheirCounts) {
    TIndexList list;
    list.Add(5);
    list.Add(-2);
    Archive ar;
    list.Serialize(ar);
    // Count and entries are signed 16-bit words, so -2 is stored as 0xFFFE and comes back as -2.
    EXPECT_EQ(ar.Bytes(), Bytes().w(2).w(5).w(0xFFFE).get());

    TIndexList back;
    Archive in(ar.Bytes());
    back.Serialize(in);
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetAt(1), -2);

    // A negative or a too large count is a load error, not a read past the list.
    for (const auto& bad : {Bytes().w(0xFFFF).get(), Bytes().w(3).w(1).get()}) {
        TIndexList damaged;
        Archive badIn(bad);
        EXPECT_THROW(damaged.Serialize(badIn), ArchiveError);
    }

    CPinIDList ids;
    ids.Add(1);
    Archive idAr;
    ids.Serialize(idAr);
    // Storing writes nothing, not even a count, though the list has an entry.
    EXPECT_TRUE(idAr.Bytes().empty());
    ids.Clear();
    EXPECT_EQ(ids.GetCount(), 0);
}

// ---- older versions ---------------------------------------------------------------

TEST_F(RecordsTest, WireRecordsOfOlderVersions) {
    {
        FileVersionScope v(21, 21);
        // Version 21 lists pin references of three words each in place of pin objects, 2, 1, 3
        // here, then the node number 4. It has no model-pin count and no name.
        auto wire = LoadObject<CWire>(Bytes().cls("CWire").dw(1).w(1).w(2).w(1).w(3).w(4).get());
        ASSERT_EQ(wire->oldPinRefs.GetSize(), 1);
        EXPECT_EQ(wire->oldPinRefs[0], PinRef(2, 1, 3));
        EXPECT_EQ(wire->nodeNumber, 4);
        EXPECT_EQ(wire->name, "");
    }
    {
        FileVersionScope v(40, 40);
        // Here come a pin count and a model-pin count, both zero, and the node number, still
        // without a name.
        auto wire = LoadObject<CWire>(Bytes().cls("CWire").dw(1).w(0).w(0).w(6).get());
        EXPECT_EQ(wire->nodeNumber, 6);
    }
    {
        FileVersionScope v(110, 110);
        auto wire = LoadObject<CWire>(Bytes().cls("CWire").dw(1).w(0).w(0).w(6).str("A;b").get());
        EXPECT_EQ(wire->name, "A");
        EXPECT_EQ(wire->nameSuffix, "b");
    }
}

TEST_F(RecordsTest, InternalPinRecordsOfOlderVersions) {
    {
        FileVersionScope v(21, 21);
        // Wire 7 is an index and not an object. There is no name either, so the node number 2
        // becomes the name "2", and a pin without a stored flag counts as active.
        auto pin = LoadObject<CIntPin>(Bytes().cls("CIntPin").dw(0).w(7).w(1).w(2).get());
        EXPECT_EQ(pin->oldWireIndex, 7);
        EXPECT_EQ(pin->extPinIndex, 1);
        EXPECT_EQ(pin->nodeName, "2");
        EXPECT_EQ(pin->active, 1);
    }
    {
        // Version 28 carries two dropped words, two dropped values, the part,
        // a dropped wire and a dropped wire value.
        FileVersionScope v(28, 28);
        const auto droppedValue = Bytes().w(0).dw(0).str("").w(0).dw(0).get();
        auto pin = LoadObject<CIntPin>(Bytes()
                                           .cls("CIntPin")
                                           .dw(0)
                                           .null()
                                           .w(1)
                                           .w(9)
                                           .dw(11)
                                           .dw(12)
                                           .raw(droppedValue)
                                           .raw(droppedValue)
                                           .null()
                                           .null()
                                           .b(1)
                                           .b(3)
                                           .dw(1)
                                           .get());
        EXPECT_EQ(pin->nodeNumber, 9);
        EXPECT_EQ(pin->nodeName, "9");
        EXPECT_EQ(pin->active, 1);
    }
    {
        FileVersionScope v(80, 80);
        auto pin = LoadObject<CIntPin>(
            Bytes().cls("CIntPin").dw(0).null().w(1).w(9).null().str("N9").get());
        // The name is stored by now, but the active flag is not, so the pin is active by default.
        EXPECT_EQ(pin->nodeName, "N9");
        EXPECT_EQ(pin->active, 1);
    }
    {
        FileVersionScope v(96, 96);
        auto pin = LoadObject<CIntPin>(
            Bytes().cls("CIntPin").dw(0).null().w(1).w(9).null().str("N9").w(5).get());
        EXPECT_EQ(pin->active, 1);  // any non-zero flag reads as 1
    }
}

TEST_F(RecordsTest, ExternalPinRecordsOfOlderVersions) {
    const int32_t savedFactor = OldFileGridFactor;
    // The factor is a global, so the old value is put back at the end. Versions 80 and 96 multiply
    // the stored position by it, (2, 3) to (20, 30); version 110 takes the position as it stands.
    OldFileGridFactor = 10;
    {
        FileVersionScope v(80, 80);
        auto pin = LoadObject<CExtPin>(
            Bytes().cls("CExtPin").dw(0).w(4).w(1).w(0).dw(2).dw(3).str("P").dw(0).get());
        // Version 80 holds a list index in place of the vertex object, so the link stays empty and
        // only the index is kept.
        EXPECT_EQ(pin->oldVertexIndex, 4);
        EXPECT_EQ(pin->GetVertex(), nullptr);
        EXPECT_EQ(pin->GetPosition(), (CPoint{20, 30}));
    }
    {
        FileVersionScope v(96, 96);
        auto pin = LoadObject<CExtPin>(
            Bytes().cls("CExtPin").dw(0).null().w(1).w(0).dw(2).dw(3).str("P").dw(0).get());
        EXPECT_EQ(pin->GetPosition(), (CPoint{20, 30}));
    }
    {
        FileVersionScope v(110, 110);
        auto pin = LoadObject<CExtPin>(
            Bytes().cls("CExtPin").dw(0).null().w(1).w(0).dw(2).dw(3).str("P").dw(0).get());
        EXPECT_EQ(pin->GetPosition(), (CPoint{2, 3}));
    }
    OldFileGridFactor = savedFactor;
}

TEST_F(RecordsTest, VertexAndSegmentRecordsOfVersion96UseIndexes) {
    FileVersionScope v(96, 96);
    auto vertex = LoadObject<CVertex>(
        Bytes().cls("CVertex").dw(0).dw(1).dw(2).w(2).w(5).w(6).w(0).w(1).w(3).w(1).w(0).get());
    // After the position the record has two segment indexes, 5 and 6, a zero count of wire slots
    // and one pin reference. The load only keeps the indexes and links no segment.
    EXPECT_EQ(vertex->oldSegmentIndexes, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(vertex->GetSegmentCount(), 0);
    EXPECT_EQ(vertex->GetPinRefs()[0], PinRef(3, 1, 0));

    auto segment = LoadObject<CSegment>(Bytes().cls("CSegment").dw(0).w(8).w(9).get());
    EXPECT_EQ(segment->oldEnd[0], 8);
    EXPECT_EQ(segment->oldEnd[1], 9);
    EXPECT_EQ(segment->GetEnd(0), nullptr);
}

TEST_F(RecordsTest, NodeRecordsOfOlderVersions) {
    const auto oldValue = [](uint16_t version) {
        // Before version 25 the ticks are not stored, before 37 no deviations.
        Bytes b;
        b.w(0);
        if (version > 24) b.dw(0);
        b.b(0).str("").w(0);
        if (version > 36) b.str("").str("");
        return b.get();
    };
    // Only the pin list and the flag differ between the versions below.
    const auto loadNode = [&](uint16_t version, const std::vector<uint8_t>& pinList, uint8_t flag) {
        return LoadObject<CNode>(Bytes()
                                     .cls("CNode")
                                     .dw(0)
                                     .str("N")
                                     .raw(pinList)
                                     .w(3)
                                     .b(flag)
                                     .raw(oldValue(version))
                                     .raw(oldValue(version))
                                     .get());
    };
    {
        FileVersionScope v(21, 21);
        // Version 21 has a single word here and no count; version 22 puts a count in front, and by
        // version 40 wires stand in this place.
        auto node = loadNode(21, Bytes().w(12).get(), 0);
        EXPECT_EQ(node->oldPinList, (std::vector<uint16_t>{12}));
        EXPECT_EQ(node->nodeNumber, 3);
    }
    {
        FileVersionScope v(22, 22);
        auto node = loadNode(22, Bytes().w(2).w(4).w(5).get(), 0);
        EXPECT_EQ(node->oldPinList, (std::vector<uint16_t>{4, 5}));
    }
    {
        FileVersionScope v(40, 40);
        auto node = loadNode(40, Bytes().w(0).get(), 1);
        EXPECT_TRUE(node->wires.empty());
        EXPECT_EQ(node->flag, 1);
    }
}

TEST_F(RecordsTest, LetterRecordsOfOlderVersions) {
    {
        FileVersionScope v(40, 40);
        auto letter = LoadObject<CLetter>(Bytes()
                                              .cls("CLetter")
                                              .dw(0)
                                              .str("old")
                                              .dw(1)
                                              .dw(2)
                                              .dw(3)
                                              .dw(4)
                                              .dw(0)
                                              .dw(0xFFFFFFFF)
                                              .str("Arial")
                                              .get());
        // The record ends with the face name, without font numbers and without a flag; the flag
        // then has to come out as 1.
        EXPECT_EQ(letter->text, "old");
        EXPECT_EQ(letter->docFontFlag, 1);
    }
    {
        FileVersionScope v(11, 11);
        // Version 11 has nothing after the index, so the text has to stay empty and no further
        // bytes are asked for.
        auto letter = LoadObject<CLetter>(Bytes().cls("CLetter").dw(0).get());
        EXPECT_EQ(letter->text, "");
    }
}

TEST_F(RecordsTest, DeviceRecordOfVersion21) {
    FileVersionScope v(21, 21);
    CDevice device;
    device.GetIntPins()->Group(0).SetLiveCount(1);
    device.GetExtPins()->Group(0).SetLiveCount(1);
    device.CreatePins();
    // In order: index, the internal pin with wire index 6, external pin 0 and node 2, the external
    // pin with vertex index 4, a byte, x, y, orientation, name, and no model.
    Archive in(Bytes().dw(0).w(6).w(0).w(2).w(4).b(0).dw(1).dw(2).b(0).str("OLD").b(0).w(0).get());
    device.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(device.GetIntPin(0)->oldWireIndex, 6);
    EXPECT_EQ(device.GetIntPin(0)->nodeNumber, 2);
    EXPECT_EQ(device.GetExtPin(0)->oldVertexIndex, 4);
    EXPECT_EQ(device.GetName(), "OLD");
}

// ---- the older format ---------------------------------------------------------------

TEST_F(RecordsTest, OlderFormatWritesIndexesAndLeavesOutNewerFields) {
    FileVersionScope v(80, 80);
    TestCircuit c;
    auto [part, ext, v0, v1, s, wire] = AddPinnedSegment(c, "N");
    TestModel model;
    wire->AddModelPin(model.NewPin("D"));
    part->GetIntPin(0)->nodeName = "N";

    // The wire: no model-pin list (a zero count) in the older format.
    EXPECT_EQ_BYTES(StoreObject(wire), Bytes()
                                           .cls("CWire")
                                           .dw(0)
                                           .w(1)
                                           .cls("CIntPin")
                                           .dw(0)
                                           .ref(2)
                                           .w(0)
                                           .w(-1)
                                           .cls("TestPart")
                                           .dw(0)
                                           .str("N")
                                           .w(0)
                                           .w(-1)
                                           .str("N")
                                           .get());
    // The vertex: 16-bit segment indexes.
    EXPECT_EQ_BYTES(
        StoreObject(v0),
        Bytes().cls("CVertex").dw(0).dw(0).dw(0).w(1).w(0).w(0).w(1).w(0).w(0).w(0).get());
    // The segment: the two end indexes, kept as its old end indexes too.
    EXPECT_EQ_BYTES(StoreObject(s), Bytes().cls("CSegment").dw(0).w(0).w(1).get());
    EXPECT_EQ(s->oldEnd[1], 1);
    // The external pin: the vertex's list index.
    EXPECT_EQ_BYTES(StoreObject(ext),
                    Bytes().cls("CExtPin").dw(0).w(0).w(1).w(0).dw(0).dw(0).str("").dw(0).get());
    // Storing in this format changes the pin itself, which now keeps the index it wrote.
    EXPECT_EQ(ext->oldVertexIndex, 0);
}

TEST_F(RecordsTest, OlderFormatLetterRoundTrips) {
    FileVersionScope v(80, 80);
    CLetter letter;
    letter.text = "t";
    letter.docFontFlag = 0;
    letter.font.height = 20;
    // Unlike the version 40 record above, the one of version 80 brings the font height and the
    // flag back.
    auto back = LoadObject<CLetter>(StoreObject(&letter));
    EXPECT_EQ(back->text, "t");
    EXPECT_EQ(back->font.height, 20);
    EXPECT_EQ(back->docFontFlag, 0);
}

TEST_F(RecordsTest, OlderArchiveFormOfDevicesAndElements) {
    CDevice device;
    device.SetIndex(3);
    device.GetIntPins()->Group(0).SetLiveCount(1);
    device.GetExtPins()->Group(0).SetLiveCount(1);
    device.CreatePins();
    device.x = 5;
    device.y = 6;
    device.orientation = 2;
    Archive out;
    // This form uses 16-bit words for index and position. 255 is the marker after the index, then
    // come four group sizes, 1, 0, 1, 0, the position, the orientation byte and one word for each
    // of the two pins.
    device.WriteOld(out);
    EXPECT_EQ_BYTES(out.Bytes(),
                    Bytes().w(3).b(255).w(1).w(0).w(1).w(0).w(5).w(6).b(2).w(0).w(0).get());

    // Reading: the importer has read the index and the marker already.
    CDevice back;
    back.SetIndex(3);
    // Group sizes 1, 0 and 2, 0 make one internal and two external pins, which ReadOld creates
    // itself. The last three words are the wire index 9 and the vertex indexes 4 and 7.
    Archive in(Bytes().w(1).w(0).w(2).w(0).w(5).w(6).b(0).w(9).w(4).w(7).get());
    back.ReadOld(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetIntPin(0)->oldWireIndex, 9);
    EXPECT_EQ(back.GetExtPin(0)->oldVertexIndex, 4);
    EXPECT_EQ(back.GetExtPin(1)->oldVertexIndex, 7);
    EXPECT_EQ(back.x, 5);

    // A negative count is a load error.
    CDevice damaged;
    Archive bad(Bytes().w(0xFFFF).w(0).w(0).w(0).get());
    EXPECT_THROW(damaged.ReadOld(bad), ArchiveError);

    CVertex vertex;
    // After the position and the pin reference come two counted lists of one entry each: segment
    // index 8 and wire slot 5.
    Archive vin(Bytes().w(3).w(4).w(1).w(2).w(1).w(0).w(1).w(8).w(1).w(5).get());
    vertex.ReadOldWithPinRefs(vin);
    EXPECT_EQ(vertex.GetPosition(), (CPoint{3, 4}));
    EXPECT_EQ(vertex.GetPinRefs()[0], PinRef(2, 0, 0));
    EXPECT_EQ(vertex.oldSegmentIndexes, (std::vector<int32_t>{8}));
    EXPECT_EQ(vertex.wireSlots, (std::vector<int32_t>{5}));

    CLetter letter;
    // The rectangle has 16-bit sides here, and the text length is a word and not a byte.
    Archive lin(Bytes().w(1).w(2).w(3).w(4).w(2).b('o').b('k').get());
    letter.ReadOld(lin);
    EXPECT_EQ(letter.rect, (CRect{1, 2, 3, 4}));
    EXPECT_EQ(letter.text, "ok");

    CWire wire;
    // 0xFFFF is read as a signed word, so the reference holds -1 and not 65535.
    Archive win(Bytes().w(1).w(0xFFFF).w(2).w(0).get());
    wire.ReadOld(win);
    EXPECT_EQ(wire.oldPinRefs[0], PinRef(-1, 2, 0));
}

TEST_F(RecordsTest, AWireRecordCutShortIsReportedAndFailsTheLoad) {
    ScriptedUi ui;
    // Two pins are promised and none follows, so the read runs out of bytes inside the wire.
    const auto bytes = Bytes().cls("CWire").dw(0).w(2).get();
    Archive in(bytes);
    // The error is shown and then still passed on, so the caller cannot take the half-read wire
    // for a whole one.
    EXPECT_THROW(in.ReadObject(), ArchiveError);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "exception in CWire::Serialize  Continue showing this message?"}));
}

}  // namespace records_test

namespace records_text_test {

// The old text form: one value per line from the importer's open file.
class OldText {
public:
    explicit OldText(const std::string& text) : m_saved(OldTextFile) {
        m_file = std::tmpfile();
        std::fputs(text.c_str(), m_file);
        // Writing leaves the position at the end; reading has to start at the top.
        std::rewind(m_file);
        OldTextFile = m_file;
    }
    ~OldText() {
        // Put back first, so the global never points to a file this object has closed.
        OldTextFile = m_saved;
        std::fclose(m_file);
    }

private:
    FILE* m_file;
    FILE* m_saved;
};

TEST(RecordsText, OldTextFormsReadOneValuePerLine) {
    {
        OldText file("12\n34\n");
        CVertex vertex;
        vertex.ReadOldText();
        EXPECT_EQ(vertex.GetPosition(), (CPoint{12, 34}));
    }
    {
        OldText file("3\n4\n");
        CSegment segment;
        segment.ReadOldText();
        EXPECT_EQ(segment.oldEnd[0], 3);
        EXPECT_EQ(segment.oldEnd[1], 4);
    }
    {
        OldText file("6\n7\n");
        CIntPin pin;
        CExtPin ext;
        // Both pins read from the same open file, so the internal pin takes the first line and the
        // external one the second.
        pin.ReadOldText();
        ext.ReadOldText();
        EXPECT_EQ(pin.oldWireIndex, 6);
        EXPECT_EQ(ext.oldVertexIndex, 7);
    }
    {
        // Four counts (dropped), the orientation, every pin, then x and y.
        OldText file("1\n0\n1\n0\n0\n5\n8\n30\n40\n");
        CDevice device;
        device.GetIntPins()->Group(0).SetLiveCount(1);
        device.GetExtPins()->Group(0).SetLiveCount(1);
        device.ReadOldText();
        EXPECT_EQ(device.GetIntPin(0)->oldWireIndex, 5);
        EXPECT_EQ(device.GetExtPin(0)->oldVertexIndex, 8);
        EXPECT_EQ(device.x, 30);
        EXPECT_EQ(device.y, 40);
    }
    {
        OldText file("");
        CDevice gone;
        gone.SetIndex(-1);
        gone.ReadOldText();  // a negative index reads nothing more
        EXPECT_EQ(gone.GetIntPins()->Group(0).GetSize(), 0);
    }
}

}  // namespace records_text_test
