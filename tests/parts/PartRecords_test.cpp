// The placed part in the circuit file: its element record written and read
// at every version that changes it, the per-part sections, the pin-record
// classes and hostile records.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts_support.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Builds one resistor part with known field values, writes it through an archive under a chosen
// file version, and checks the bytes or the part read back from them. The version is ambient:
// record code consults it while it runs, so the store and load helpers each hold a
// FileVersionScope open around their archive. A load that succeeds goes through Adopt and then
// FinishLoad, while one that throws ends in AbandonLoad. Records of versions 20 and 24 are laid
// out by hand in subclasses that override Serialize, and damaged records are made by altering the
// bytes of a good one.
std::unique_ptr<CPart> Resistor() {
    auto part = MakePart(MakeSymbolNamed({"1", "2"}), MakeResistor());
    part->m_instanceName = "R1";
    part->m_namePrefix = "R";
    part->m_deviceName = "RES";
    part->m_category = "Passive";
    part->m_description = "resistor";
    part->m_manufacturer = "any";
    part->m_packageName = "0805";
    part->m_partsPerPackage = 1;
    part->m_section = 0;
    part->m_lastWord = 77;
    part->SetPosition(96, 192);
    part->m_rotation = 1;
    return part;
}

// Parts stand in the file as objects of the part list, so their pins'
// links back to them are back-references.
std::vector<uint8_t> StoreElement(CPart& part, uint16_t version) {
    // Serialize code looks at FileVersionWritten to decide which fields to put out, so the scope
    // has to be open before WriteObject runs.
    FileVersionScope scope(version, version);
    Archive ar;
    ar.WriteObject(&part);
    return ar.Bytes();
}

// The part read back from its element record; the load's holds adopted.
std::unique_ptr<CPart> LoadElement(const std::vector<uint8_t>& bytes, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive ar(bytes);
    CPart* part = ar.ReadObjectAs<CPart>();
    ar.Adopt(part);
    // A reader that consumes too few bytes would otherwise pass unnoticed, so the position is
    // checked before the load is finished. This is an EXPECT because gtest's fatal assertions
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(ar.AtEnd()) << "stopped at " << ar.Position() << " of " << bytes.size();
    ar.FinishLoad();
    return std::unique_ptr<CPart>(part);
}

// Where two byte strings first part, with a few bytes of each from there.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Stops at the first unequal byte or at the end of the shorter string. For {1,2,3} against
    // {1,2} it stops at 2 and the result is "at 2: [3 ] []", the empty bracket marking the string
    // that ran out.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "none";
    std::string text = "at " + std::to_string(i) + ":";
    for (const auto* bytes : {&a, &b}) {
        text += " [";
        // At most twelve bytes are shown, and the bound by size keeps k inside a string that ends
        // sooner than that.
        for (size_t k = i; k < std::min(bytes->size(), i + 12); ++k)
            text += std::to_string((*bytes)[k]) + " ";
        text += "]";
    }
    return text;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& head) {
    // The length test must come first: this form of std::equal takes its length from head alone
    // and would run past the end of a shorter record.
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
    // Reverse iterators compare from the last byte backwards, so the tail is matched without
    // working out where it starts. The length test guards a record shorter than the tail.
    return bytes.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), bytes.rbegin());
}

TEST(PartRecords, ResistorAt156IsExactAndReadsBackFieldForField) {
    auto part = Resistor();
    // Version 156 is the newest one these tests write, and the offsets used for the hostile counts
    // further down hold for this same layout.
    const auto bytes = StoreElement(*part, 156);
    // The part's own fields at both ends of the record, byte for byte; the
    // pins, symbol and model between them are their own classes' records.
    Bytes head;
    head.className(4, "CPart").u32(static_cast<uint32_t>(part->GetIndex()));
    for (const CRect& r : {part->m_rect, part->m_oldRect})
        head.u32(r.left).u32(r.top).u32(r.right).u32(r.bottom);
    // The four twos are the size mark and live count of the internal pins, then the same pair for
    // the external pins. The device name follows them, ahead of the first pin.
    head.u32(2).u32(2).u32(2).u32(2).str("RES");
    // The expected head stops at the class name of the first internal pin, so a change inside the
    // pin's own record does not break this comparison.
    head.className(3, "CIntPin");
    EXPECT_TRUE(StartsWith(bytes, head.b));
    Bytes end;
    // Category, description, manufacturer and package come first, then one part per package,
    // section 0, two 16-bit ones, and the 77 of m_lastWord as the final four bytes.
    end.str("Passive").str("resistor").str("any").str("0805").u32(1).u32(0).u16(1).u16(1).u32(77);
    EXPECT_TRUE(EndsWith(bytes, end.b));
    auto read = LoadElement(bytes, 156);
    EXPECT_EQ(read->m_instanceName, "R1");
    EXPECT_EQ(read->m_namePrefix, "R");
    EXPECT_EQ(read->m_deviceName, "RES");
    // Resistor() sets only m_deviceName, yet the part read back holds the same text here too.
    EXPECT_EQ(read->m_savedDeviceName, "RES");
    EXPECT_EQ(read->m_category, "Passive");
    EXPECT_EQ(read->m_description, "resistor");
    EXPECT_EQ(read->m_manufacturer, "any");
    EXPECT_EQ(read->m_packageName, "0805");
    EXPECT_EQ(read->m_partsPerPackage, 1);
    EXPECT_EQ(read->m_section, 0);
    EXPECT_EQ(read->m_lastWord, 77);
    EXPECT_EQ(read->GetPosition(), (CPoint{96, 192}));
    EXPECT_EQ(read->m_rotation, 1);
    EXPECT_EQ(read->m_rect, part->m_rect);
    ASSERT_NE(read->GetBehavior(), nullptr);
    EXPECT_EQ(read->GetBehavior()->GetModelClass(), kClassResistor);
    EXPECT_EQ(read->m_modelClass, kClassResistor);
    ASSERT_NE(read->GetSymbol(), nullptr);
    EXPECT_EQ(read->GetSymbol()->GetPinCount(), 2);
    EXPECT_EQ(ExtPinStates(*read), ExtPinStates(*part));
    EXPECT_EQ(IntPinBindings(*read), IntPinBindings(*part));
    EXPECT_EQ(read->PartPins().GetSize(), part->PartPins().GetSize());
    // What was read writes the same bytes again once the model has numbered
    // its pins on loading.
    const auto again = StoreElement(*read, 156);
    auto reread = LoadElement(again, 156);
    // Compares the second write with the third, not with the first, because loading may renumber
    // the model's pins. FirstDifference is used so that a failure tells the offset and the bytes
    // around it.
    EXPECT_EQ(FirstDifference(StoreElement(*reread, 156), again), std::string("none"));
}

TEST(PartRecords, EmptyPinSlotsRoundTrip) {
    auto part = Resistor();
    CIntPinArray& ints = part->GetIntPins()->Group(0);
    // The hold is given back while the slot still names the pin; after SetAt(1, nullptr) there
    // would be no pointer left here to release it through.
    ints.GetAt(1)->Release();
    ints.SetAt(1, nullptr);
    auto read = LoadElement(StoreElement(*part, 156), 156);
    // The null slot still counts: the group comes back with size 2 and a gap at 1, so the indices
    // by which pins refer to each other keep their meaning.
    ASSERT_EQ(read->GetIntPins()->Group(0).GetSize(), 2);
    EXPECT_NE(read->GetIntPin(0), nullptr);
    EXPECT_EQ(read->GetIntPin(1), nullptr);
    EXPECT_EQ(read->GetExtPins()->Group(0).GetSize(), 2);
}

TEST(PartRecords, ExternalModelFlagSurvivesOnlyTheNormalSave) {
    // Each pair is a version and the flag expected after reading. The part is saved with 1 both
    // times, and at version 80 it comes back as 0.
    for (auto [version, kept] : {std::pair{uint16_t(156), 1}, std::pair{uint16_t(80), 0}}) {
        auto part = Resistor();
        part->m_useExternalModel = 1;
        auto read = LoadElement(StoreElement(*part, version), version);
        EXPECT_EQ(read->m_useExternalModel, kept) << version;
    }
}

TEST(PartRecords, ASubcircuitPartWritesNoModel) {
    auto* model = MakeModelNamed({"IN", "OUT"}, kClassSubckt);
    auto part = MakePart(MakeSymbolNamed({"IN", "OUT"}), model);
    // The premise for the group expected at the end: if the class moved to another group, this
    // stops the test here instead of failing on the part.
    ASSERT_EQ(ModelClassToGroup(kClassSubckt), 2);
    // The index is set to a value that is easy to recognise. The record carries this 3 and group 2
    // in place of the model, so the part read back has no behavior but knows where its model
    // stands.
    model->SetIndex(3);
    const auto bytes = StoreElement(*part, 156);
    auto read = LoadElement(bytes, 156);
    EXPECT_EQ(read->GetBehavior(), nullptr);
    EXPECT_EQ(read->m_modelIndex, 3);
    EXPECT_EQ(read->m_modelGroup, 2);
}

TEST(PartRecords, AttachedItemsAreDroppedOnReading) {
    auto part = Resistor();
    part->GetAttached().push_back(std::make_unique<TRectangle>(0, 0, 8, 8));
    // LoadElement also expects the archive to be at its end, so whatever the record holds for the
    // rectangle must be read past even though nothing of it is kept.
    auto read = LoadElement(StoreElement(*part, 156), 156);
    EXPECT_TRUE(read->GetAttached().empty());
}

TEST(PartRecords, CrossedLinksAreRepairedBothWays) {
    auto part = Resistor();
    // Already pointing at each other: nothing changes.
    const auto before = IntPinBindings(*part);
    part->RepairCrossedPinLinks();
    EXPECT_EQ(IntPinBindings(*part), before);
    // Exchanged: they come back exchanged again.
    std::swap(part->GetIntPin(0)->extPinIndex, part->GetIntPin(1)->extPinIndex);
    // The swap touched only extPinIndex on the two internal pins and left the external pins as
    // they were. The repair must bring back the bindings taken at the start.
    part->RepairCrossedPinLinks();
    EXPECT_EQ(IntPinBindings(*part), before);
}

TEST(PartRecords, NegativeModelIndexOfOldFilesIsReported) {
    for (auto [version, shown] : {std::pair{uint16_t(132), 1}, std::pair{uint16_t(133), 0}}) {
        // A fresh ScriptedUi for each version keeps the message of the first pass from being
        // counted in the second. It has to exist before the load, since the message comes up while
        // reading.
        ScriptedUi ui;
        // A part without a model is what leads to the negative index: 132 is the last version at
        // which reading it brings up the message, and from 133 it loads silently with no behavior.
        auto part = std::make_unique<CPart>(MakeSymbolNamed({"A"}), nullptr, nullptr);
        auto read = LoadElement(StoreElement(*part, version), version);
        const auto texts = ui.Texts();
        EXPECT_EQ(static_cast<int>(texts.size()), shown) << version;
        if (shown)
            EXPECT_EQ(
                texts[0],
                "Problem opening circuit. Behavior index < 0.  Please contact tech. support.");
        EXPECT_EQ(read->GetBehavior(), nullptr);
    }
}

// Versions that change the record: each written as a file of that version
// would hold it and read back with that version's conversions.
TEST(PartRecords, OlderVersionsReadWithTheirConversions) {
    struct Case {
        uint16_t version;
        bool hasDeviceName, prefixRecomputed, typesFilled;
    };
    const Case cases[] = {
        {47, false, false, true},  {90, true, false, true},   {130, true, false, false},
        {133, true, false, false}, {135, true, false, false}, {140, true, false, false},
        {143, true, false, false}, {152, true, false, false}, {154, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto part = Resistor();
        // The resistor model would give "R", as the hand-made records show, so an "X" that
        // survives proves that a prefix present in the file is kept and not made again from the
        // model.
        part->m_namePrefix = "X";
        for (CElementInList* e : part->MiniPins())
            static_cast<CMiniPartPin*>(e)->electricalType = "";
        auto read = LoadElement(StoreElement(*part, c.version), c.version);
        // Of the versions listed only 47 lacks the device name, and there the reader leaves it
        // empty.
        EXPECT_EQ(read->m_deviceName, c.hasDeviceName ? "RES" : "");
        EXPECT_EQ(read->m_namePrefix, "X");
        ASSERT_NE(read->GetBehavior(), nullptr);
        EXPECT_EQ(read->m_instanceName, "R1");
    }
}

// A part-pin record as the oldest files hold it: no pads before 22, no bit
// number before 29.
struct OldPartPin : CPartPin {
    void Serialize(Archive& ar) override {
        // Calls the list element's Serialize, not CPartPin's, because the latter would add fields
        // that the old files do not have. This base call supplies the index that opens the record.
        CElementInList::Serialize(ar);
        ar << spareNumber << symbolPinName << modelPinName << active;
        // False at version 20 and true at 24, so the hand-made records cover both sides of this
        // gate.
        if (FileVersionWritten > 21) ar << packagePins;
    }
};

// The element record of a file of version 20 or 24, laid out by hand: pins
// read in place without references, no device name, and before 24 the model
// without a reference, made from its class on reading.
struct OldPart : CPart {
    using CPart::CPart;
    // Owns the pin records that Serialize creates. The array given to WriteObjArray holds bare
    // pointers into them, so they have to outlive that call.
    std::vector<std::unique_ptr<OldPartPin>> oldPins;
    void Serialize(Archive& ar) override {
        const uint16_t w = FileVersionWritten;
        CElementInList::Serialize(ar);
        for (const CRect& r : {m_rect, m_oldRect})
            ar.WriteLong(r.left), ar.WriteLong(r.top), ar.WriteLong(r.right),
                ar.WriteLong(r.bottom);
        CIntPinArray& ints = GetIntPins()->Group(0);
        CExtPinArray& exts = GetExtPins()->Group(0);
        // Each number goes out twice, as size mark and as live count, which agree because no slot
        // is empty. With two pins on each side this gives 2, 2, 2, 2.
        for (int n : {ints.GetSize(), exts.GetSize()}) ar << int32_t(n) << int32_t(n);
        for (int i = 0; i < ints.GetSize(); ++i) {
            ar.WriteLong(i);
            // The same link takes two forms: from version 24 an object reference, here null, and
            // before that a 16-bit -1. Writing the wrong form would shift everything after it.
            if (w > 23) {
                ar.WriteObject(nullptr);
            } else {
                ar.WriteShort(-1);
            }
            ar.WriteShort(int16_t(i));
            // Offset by 5 so that it cannot be mistaken for the external pin index just before it:
            // pin 1 has index 1 and node number 6, and the reader is expected to make the node
            // name "6" from that number.
            ar.WriteShort(int16_t(i + 5));
            if (w > 23) {
                ar.WriteDWord(0);
                ar.WriteDWord(0);
                ar << CValue() << CValue();
                // The part is already being written by WriteObject at this point, so this goes out
                // as a back-reference and not as a second copy.
                ar.WriteObject(this);
            }
        }
        for (int i = 0; i < exts.GetSize(); ++i) {
            ar.WriteLong(i);
            ar.WriteShort(-1);
            ar.WriteShort(1);
            ar.WriteShort(int16_t(i));
            ar.WriteLong(8 * i);
            ar.WriteLong(16);
            ar.WriteString("");
            ar.WriteDWord(0);
        }
        ar.WriteByte(0);
        ar << m_x << m_y;
        ar << m_orientSpare << m_rotation << m_flipHorizontal << m_flipVertical;
        ar << m_instanceName;
        // An empty symbol of that version: no graphics, rotation, name.
        ar.WriteLong(0);
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar << int16_t(0) << int32_t(0);
        // This is the symbol's name. The test expects m_deviceName to stay empty, so the reader
        // must not fill the device name from it.
        ar.WriteString("RES");
        CBehavior* model = GetBehavior();
        ar.WriteLong(model->GetIndex());
        // The class has to stand before the model: at version 20 the model's record follows bare,
        // and the reader needs the class code to know what to create before it can read it.
        ar << int16_t(model->GetModelClass()) << int16_t(ModelClassToGroup(model->GetModelClass()));
        if (w < 24)
            model->Serialize(ar);
        else
            ar.WriteObject(model);
        ar.WriteObjArray({});
        ar << std::string();  // an empty prefix, made again from the model on reading
        std::vector<Persistent*> pins;
        for (int i = 0; i < exts.GetSize(); ++i) {
            auto pin = std::make_unique<OldPartPin>();
            pin->SetIndex(i);
            // Counts from 1, so the names are "1" and "2" and match the pins of the symbol that
            // the test gives the part.
            pin->symbolPinName = std::to_string(i + 1);
            pin->modelPinName = std::to_string(i + 1);
            pin->active = 1;
            pin->packagePins = std::to_string(i + 1);
            pins.push_back(pin.get());
            oldPins.push_back(std::move(pin));
        }
        ar.WriteObjArray(pins);
        ar << m_category << m_description << m_manufacturer;
        // The whole package tail is missing at version 20, which is why the test expects an empty
        // package name and an m_lastWord of 0 there, against "0805" and 77 at 24.
        if (w > 21) {
            ar << m_packageName << m_partsPerPackage << m_section;
            ar.WriteWord(1);
            ar.WriteWord(1);
            ar << m_lastWord;
        }
    }
};

TEST(PartRecords, HandMadeRecordsOfVersions20And24) {
    for (uint16_t version : {uint16_t(20), uint16_t(24)}) {
        SCOPED_TRACE(version);
        OldPart part(MakeSymbolNamed({"1", "2"}), MakeResistor(), nullptr);
        part.m_instanceName = "R1";
        part.m_category = "Passive";
        part.m_description = "resistor";
        part.m_manufacturer = "any";
        part.m_packageName = "0805";
        part.m_partsPerPackage = 1;
        part.m_lastWord = 77;
        part.SetPosition(96, 192);
        std::vector<uint8_t> bytes;
        {
            FileVersionScope scope(version, version);
            Archive ar;
            ar.WriteObject(&part);
            // The bytes are copied out here because the archive and the version scope both end
            // with this block; LoadElement then opens its own.
            bytes = ar.Bytes();
        }
        auto read = LoadElement(bytes, version);
        EXPECT_EQ(read->m_deviceName, "");
        EXPECT_EQ(read->m_namePrefix, "R");
        EXPECT_EQ(read->m_instanceName, "R1");
        EXPECT_EQ(read->GetPosition(), (CPoint{96, 192}));
        ASSERT_NE(read->GetBehavior(), nullptr);
        EXPECT_EQ(read->GetBehavior()->GetModelClass(), kClassResistor);
        EXPECT_EQ(read->m_category, "Passive");
        EXPECT_EQ(read->m_manufacturer, "any");
        EXPECT_EQ(read->m_packageName, version > 21 ? "0805" : "");
        EXPECT_EQ(read->m_lastWord, version > 21 ? 77 : 0);
        ASSERT_EQ(read->GetIntPins()->Group(0).GetSize(), 2);
        EXPECT_EQ(read->GetIntPin(1)->extPinIndex, 1);
        EXPECT_EQ(read->GetIntPin(1)->nodeNumber, 6);
        EXPECT_EQ(read->GetIntPin(1)->nodeName, "6");
        ASSERT_EQ(read->GetExtPins()->Group(0).GetSize(), 2);
        ASSERT_EQ(read->PartPins().GetSize(), 2);
        for (CElementInList* e : read->MiniPins()) {
            auto* record = static_cast<CMiniPartPin*>(e);
            ASSERT_NE(record, nullptr);
            // The old pin records carry no electrical type, so a non-empty one must have been
            // supplied during the load.
            EXPECT_FALSE(record->electricalType.empty()) << record->symbolPinName;
        }
    }
}

TEST(PartRecords, PinRecordsAtTheirGates) {
    CPartPin pin;
    pin.SetIndex(4);
    pin.spareNumber = 9;
    pin.symbolPinName = "S";
    pin.modelPinName = "M";
    pin.active = 1;
    pin.packagePins = "7";
    pin.bitNumber = 2;
    pin.electricalType = "IN";
    pin.group = "B";
    pin.pinName = "P";
    pin.modelPinId = 11;
    pin.modelPinPosition = 3;
    Bytes expected;
    // Neighbouring numbers differ (4 and 9, then 11 and 3), so two fields written in the wrong
    // order would show up in the comparison.
    expected.u32(4)
        .u32(9)
        .str("S")
        .str("M")
        .u16(1)
        .str("7")
        .u32(2)
        .str("IN")
        .str("B")
        .str("P")
        .u32(11)
        .u32(3);
    FileVersionScope scope(156, 156);
    Archive out;
    pin.Serialize(out);
    EXPECT_EQ(out.Bytes(), expected.b);
    // At 90 the type, group and name and both ids are absent.
    Bytes v90;
    v90.u32(4).u32(9).str("S").str("M").u16(1).str("7").u32(2);
    {
        // Nested inside the 156 scope. When the block ends, 156 applies again, and the mini pin
        // record below relies on that for its full set of fields.
        FileVersionScope old(90, 90);
        Archive in(v90.b);
        CPartPin read;
        read.Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.packagePins, "7");
        EXPECT_EQ(read.bitNumber, 2);
        // A field missing from the file must keep its "none" value; a 0 here could be taken for a
        // real pin id.
        EXPECT_EQ(read.modelPinId, -1);
    }
    CMiniPartPin mini;
    mini.SetIndex(1);
    mini.symbolPinName = "S";
    mini.modelPinName = "M";
    mini.active = 1;
    mini.bitNumber = 5;
    mini.electricalType = "OUT";
    mini.pinName = "P";
    mini.symbolPinId = 6;
    mini.modelPinId = 8;
    Bytes miniBytes;
    // The second number is never set above and goes out as -1. Compared with the full record, the
    // package pins, the group and the model pin position are missing, and a symbol pin id is
    // added.
    miniBytes.u32(1)
        .u32(0xFFFFFFFF)
        .str("S")
        .str("M")
        .u16(1)
        .u32(5)
        .str("OUT")
        .str("P")
        .u32(6)
        .u32(8);
    Archive miniOut;
    mini.Serialize(miniOut);
    EXPECT_EQ(miniOut.Bytes(), miniBytes.b);
    // Reads the hand-made bytes, not the writer's output, so a mistake made alike in writing and
    // reading cannot cancel out.
    Archive miniIn(miniBytes.b);
    CMiniPartPin miniRead;
    miniRead.Serialize(miniIn);
    EXPECT_EQ(miniRead.symbolPinId, 6);
    EXPECT_EQ(miniRead.electricalType, "OUT");
}

TEST(PartRecords, HostilePinCountsAreArchiveErrors) {
    auto part = Resistor();
    const auto good = StoreElement(*part, 156);
    // The internal group's live count (offset 51) above its size mark, and
    // a size mark no file could hold.
    for (auto [offset, value] :
         {std::pair{size_t(51), uint32_t(5)}, std::pair{size_t(47), uint32_t(0x7FFFFFFF)},
          std::pair{size_t(55), uint32_t(0xFFFFFFFF)}}) {
        // The class header takes 11 bytes, the index 4 and the two rectangles 32, which puts the
        // internal size mark at 47, its live count at 51 and the external size mark at 55.
        // Starting from a fresh copy leaves just one number wrong in each pass.
        auto bad = good;
        // Puts the value in low byte first, as the archive stores it: 0x7FFFFFFF at 47 becomes FF
        // FF FF 7F, and 5 at 51 claims five live pins in a group of two.
        for (int b = 0; b < 4; ++b) bad[offset + b] = static_cast<uint8_t>(value >> (8 * b));
        FileVersionScope scope(156, 156);
        Archive in(bad);
        EXPECT_THROW(in.ReadObject(), ArchiveError) << offset;
        in.AbandonLoad();
    }
}

TEST(PartRecords, TruncatedAndFlippedRecordsNeverCrash) {
    auto part = Resistor();
    const auto good = StoreElement(*part, 156);
    // Starts with an empty archive and takes every third length. The full length is never reached,
    // so at least one byte is always missing and each read has to throw.
    for (size_t cut = 0; cut < good.size(); cut += 3) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        FileVersionScope scope(156, 156);
        ScriptedUi ui;
        Archive in(bytes);
        EXPECT_THROW(in.ReadObject(), ArchiveError) << cut;
        in.AbandonLoad();
    }
    for (size_t at = 0; at < good.size(); ++at) {
        // Flips the lowest bit, the highest bit or all bits. The 2 that opens the internal size
        // mark becomes 3, 130 or 253, so counts are tried slightly wrong as well as far too large.
        for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            auto bytes = good;
            bytes[at] ^= mask;
            FileVersionScope scope(156, 156);
            ScriptedUi ui;
            Archive in(bytes);
            // Some flips, such as one inside a text, still leave a readable record, so both
            // success and ArchiveError are accepted. Any other exception escapes the catch and
            // fails the test.
            try {
                Persistent* read = in.ReadObject();
                in.Adopt(read);
                in.FinishLoad();
                // ReadObject can return null when the damage hits the object's tag, so the pointer
                // is tested before the adopted hold is given back.
                if (read != nullptr) static_cast<CElementInList*>(read)->Release();
            } catch (const ArchiveError&) {
                in.AbandonLoad();
            }
        }
    }
}

}  // namespace

namespace {

TEST(PartRecords, PackageRecordAppendsTheSuffixOnlyUpTo130) {
    for (auto [version, name] :
         {std::pair{uint16_t(20), std::string("U1B")}, std::pair{uint16_t(24), std::string("U1B")},
          std::pair{uint16_t(130), std::string("U1B")},
          std::pair{uint16_t(131), std::string("U1")}}) {
        SCOPED_TRACE(version);
        Bytes record;
        record.u16(1);
        // Versions before 92 have a second 16-bit word here, so 20 and 24 get two words while 130
        // and 131 get one. With the wrong number of words, the 4 and the 6 would be read from
        // shifted bytes.
        if (version < 92) record.u16(1);
        record.u32(4).u32(6).str("B");
        FileVersionScope scope(version, version);
        Archive in(record.b);
        CPart part;
        part.m_instanceName = "U1";
        part.m_partsPerPackage = 2;
        part.ReadPackageRecord(in);
        EXPECT_TRUE(in.AtEnd());
        // Up to 130 the suffix is joined on, "U1" and "B" giving "U1B"; at 131 the name stays
        // "U1". The suffix is kept in its own field in either case.
        EXPECT_EQ(part.m_instanceName, name);
        EXPECT_EQ(part.m_lastWord, 4);
        EXPECT_EQ(part.m_spareCount, 6);
        EXPECT_EQ(part.m_sectionSuffix, "B");
        EXPECT_EQ(part.GetImportLink(), nullptr);
    }
}

TEST(PartRecords, LateSectionsAreAbsentBeforeTheirVersions) {
    struct Case {
        uint16_t version;
        size_t switchBytes;
    };
    // The switches appear at 153 with a fixed 80 bytes, while the second pin labels are still
    // absent at 154 and present at 156. The two sections therefore need separate version gates.
    const Case cases[] = {{20, 0}, {24, 0}, {152, 0}, {153, 80}, {154, 80}, {156, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto part = Resistor();
        part->SetDisplaySwitch(CPart::kShowValues, true);
        FileVersionScope scope(c.version, c.version);
        Archive out;
        part->WriteDisplaySwitches(out);
        EXPECT_EQ(out.Bytes().size(), c.switchBytes);
        Archive labels;
        part->WriteSecondPinLabels(labels);
        EXPECT_EQ(labels.Bytes().empty(), c.version <= 154);
        Archive in(out.Bytes());
        CPart read;
        // For versions before 153 the archive is empty, and reading must then take nothing and
        // leave the switch not overridden, instead of failing at the end of the data.
        read.ReadDisplaySwitches(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.IsDisplayOverridden(CPart::kShowValues), c.switchBytes > 0);
    }
}

}  // namespace
