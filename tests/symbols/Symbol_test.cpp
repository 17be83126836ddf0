// The symbol object: its archive record, its graphic and pin lists, its
// geometry and its orientation.
#include "symbols/Symbol.h"

#include <gtest/gtest.h>

#include "platform/FileVersion.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/TextField.h"
#include "symbols_support.h"

namespace {

std::unique_ptr<CPin> NamedPin(int32_t x, int32_t y, const std::string& name) {
    auto pin = CPin::CPinAt(x, y);
    pin->SetName(name);
    return pin;
}

// A gate-like symbol: body, pins on both sides, an inversion bubble, an
// arc, a filled polygon, a group and two text fields.
std::unique_ptr<CSymbol> SampleSymbol() {
    // Tests reach these graphics by drawing list index, so the order of adding matters: 0 body, 1,
    // 2 and 4 lines, 3 bubble, 5 arc, 6 triangle, 7 group, 8 to 10 the pins A, B and Y, 11
    // "[refname]" and 12 "[value]". A new graphic belongs at the end, and even there it changes
    // the counts that some tests expect.
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("NAND2");
    symbol->SetCategoryName("Logic");
    symbol->SetAlternateSymbol("NAND2_DIN");
    symbol->SetIeee(1);
    auto body = std::make_unique<TRectangle>(32, 0, 96, 96);
    body->SetThickness(2);
    symbol->AddObject(-1, std::move(body), false);
    symbol->AddObject(-1, TLine::TLineAt(0, 32, 32, 32), false);
    symbol->AddObject(-1, TLine::TLineAt(0, 64, 32, 64), false);
    symbol->AddObject(-1, std::make_unique<TEllipse>(96, 40, 112, 56), false);
    symbol->AddObject(-1, TLine::TLineAt(112, 48, 128, 48), false);
    symbol->AddObject(-1, std::make_unique<TArc>(48, 16, 80, 48, 80, 32, 48, 32), false);
    auto triangle = std::make_unique<TPolygon>();
    triangle->AddPoint(40, 72);
    triangle->AddPoint(56, 80);
    triangle->AddPoint(40, 88);
    triangle->SetFill(RGB(0, 0, 255), true);
    symbol->AddObject(-1, std::move(triangle), false);
    auto group = std::make_unique<TGroupObject>();
    group->AddMember(TLine::TLineAt(60, 70, 70, 70));
    symbol->AddObject(-1, std::move(group), false);
    symbol->AddObject(-1, NamedPin(0, 32, "A"), false);
    symbol->AddObject(-1, NamedPin(0, 64, "B"), false);
    symbol->AddObject(-1, NamedPin(128, 48, "Y"), false);
    auto ref = TTextField::TTextFieldAt(CRect(40, -24, 88, -8), "[refname]");
    // This text stays upright while "[value]" turns with the symbol, which gives the flip,
    // orientation and old file tests one text of each sort.
    ref->SetRotatesWithSymbol(false);
    symbol->AddObject(-1, std::move(ref), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(40, 100, 88, 116), "[value]"), false);
    // Adding a pin does not update the separate pin list, so without this call
    // PinsDifferFromPinList would report a difference.
    symbol->RebuildPinList();
    return symbol;
}

// The extras go into the same archive straight after the object record, and ReadSymbol takes them
// back in that order. The symbol is not const because storing can change it: temporary graphics
// are dropped from it on the way.
std::vector<uint8_t> WriteSymbol(CSymbol& symbol, int version) {
    FileVersionScope scope(version, version);
    Archive ar;
    ar.WriteObject(&symbol);
    symbol.StoreObjectExtras(ar);
    return ar.Bytes();
}

// The version must be the one the bytes were written with, since it decides which fields are
// expected. The check for the end of the data catches a reader that takes fewer bytes than the
// writer produced. The caller owns the result.
std::unique_ptr<CSymbol> ReadSymbol(const std::vector<uint8_t>& bytes, int version) {
    FileVersionScope scope(version, version);
    Archive ar(bytes);
    std::unique_ptr<CSymbol> symbol(ar.ReadObjectAs<CSymbol>());
    symbol->LoadObjectExtras(ar);
    EXPECT_TRUE(ar.AtEnd());
    return symbol;
}

TEST(SymbolArchive, RoundTripKeepsEverything) {
    auto symbol = SampleSymbol();
    // Turning and scaling first moves the rotation and the scale factor away from their defaults
    // of 0 and 1.0, so a field lost on the way would show.
    symbol->RotateQuarterTurns(64, 48, 1);
    symbol->Scale(2.0);
    const std::vector<uint8_t> bytes = WriteSymbol(*symbol, 156);
    auto back = ReadSymbol(bytes, 156);
    // Writing the copy again and comparing bytes also covers stored fields that have no check of
    // their own below.
    EXPECT_EQ(WriteSymbol(*back, 156), bytes);

    EXPECT_EQ(back->GetName(), "NAND2");
    EXPECT_EQ(back->GetFormerName(), "NAND2");
    EXPECT_EQ(back->GetCategoryName(), "Logic");
    EXPECT_EQ(back->GetAlternateSymbol(), "NAND2_DIN");
    EXPECT_EQ(back->GetIeee(), 1);
    // Rotation is held in tenths of a degree, so one quarter turn is 900.
    EXPECT_EQ(back->GetRotation(), 900);
    EXPECT_DOUBLE_EQ(back->GetScaleFactor(), 2.0);
    EXPECT_EQ(back->GetGraphicCount(), symbol->GetGraphicCount());
    EXPECT_EQ(back->GetBoundsWithText(), symbol->GetBoundsWithText());
    // ReadSymbol does not call RebuildPinList, so these copies show that loading fills the pin
    // list by itself.
    ASSERT_EQ(back->GetPinCopies().size(), 3u);
    EXPECT_EQ(back->GetPinCopies()[2]->GetName(), "Y");
    // Ids and drawing list share their graphics; every graphic knows its
    // place and its symbol.
    for (size_t i = 0; i < back->GetDrawingListSize(); ++i) {
        TGraphicObject* g = back->GetDrawingEntry(i);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetDrawOrder(), static_cast<int32_t>(i));
        EXPECT_EQ(g->GetSymbol(), back.get());
        EXPECT_EQ(back->GetObjectById(g->GetId()), g);
        EXPECT_EQ(g->GetRotation(), symbol->GetDrawingEntry(i)->GetRotation());
    }
}

// The round trip would still pass if reader and writer changed together; spelling out the bytes
// pins the format itself. The symbol has no graphics, so both list counts and the graphic count
// are zero and the extras add no bytes.
TEST(SymbolArchive, RecordLayoutAfterTheGraphics) {
    CSymbol symbol;
    symbol.SetName("R");
    symbol.SetIndex(3);
    Bytes expected;
    expected.NewClass(0x0003, "CSymbol").I32(3).U16(0).U16(0).I16(0);
    // In order: rotation, name, a 32-bit number, alternate symbol, category name and scale factor.
    expected.I32(0).Str("R").I32(0).Str("").Str("").F64(1.0);
    EXPECT_EQ(WriteSymbol(symbol, 156), expected.Get());

    // At version 51 the record ends after the alternate symbol; the category name and the scale
    // factor are left out.
    Bytes older;
    older.NewClass(0x0003, "CSymbol").I32(3).U16(0).U16(0).I16(0);
    older.I32(0).Str("R").I32(0).Str("");
    EXPECT_EQ(WriteSymbol(symbol, 51), older.Get());
}

// The tail grows with the version, and a field the file lacks must come out as its default:
// rotation 0, empty strings, scale 1.0. The former name has no field in the record and is set from
// the name on loading.
TEST(SymbolArchive, ReadsHandMadeOlderRecords) {
    struct Case {
        int version;
        std::vector<uint8_t> tail;  // after the graphic lists and count
        int32_t rotation;
        std::string name;
        std::string alternate;
        std::string category;
        double scale;
    };
    // The versions step through the growth of the record: at 8 the stored 900 is not taken over,
    // at 14 it is, 27 has the name, 51 the alternate symbol, 100 the category and 101 the scale.
    const Case cases[] = {
        {8, Bytes().I32(900).Get(), 0, "", "", "", 1.0},
        {14, Bytes().I32(900).Get(), 900, "", "", "", 1.0},
        {27, Bytes().I32(900).Str("OLD").Get(), 900, "OLD", "", "", 1.0},
        {51, Bytes().I32(1800).Str("OLD").I32(1).Str("ALT").Get(), 1800, "OLD", "ALT", "", 1.0},
        {100, Bytes().I32(0).Str("N").I32(1).Str("ALT").Str("Cat").Get(), 0, "N", "ALT", "Cat",
         1.0},
        {101, Bytes().I32(0).Str("N").I32(1).Str("ALT").Str("Cat").F64(0.5).Get(), 0, "N", "ALT",
         "Cat", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.NewClass(0x0003, "CSymbol").I32(0).U16(0).U16(0).I16(0).Append(c.tail);
        FileVersionScope scope(c.version, c.version);
        Archive ar(b.Get());
        std::unique_ptr<CSymbol> symbol(ar.ReadObjectAs<CSymbol>());
        // At version 8 the rotation in the tail may stay unread, so only the later versions must
        // use up the data.
        EXPECT_TRUE(ar.AtEnd() || c.version <= 8);
        EXPECT_EQ(symbol->GetRotation(), c.rotation);
        EXPECT_EQ(symbol->GetName(), c.name);
        EXPECT_EQ(symbol->GetFormerName(), c.name);
        EXPECT_EQ(symbol->GetAlternateSymbol(), c.alternate);
        EXPECT_EQ(symbol->GetCategoryName(), c.category);
        EXPECT_DOUBLE_EQ(symbol->GetScaleFactor(), c.scale);
    }
}

TEST(SymbolArchive, TemporaryGraphicsNeverSurviveAnArchivePass) {
    auto symbol = SampleSymbol();
    auto temp = TTextField::TTextFieldWithText("[temp]");
    temp->SetTemporary(true);
    // Taken before the temporary text is added, so that the count after reading can be compared
    // with it.
    const int16_t count = symbol->GetGraphicCount();
    const int pos = symbol->AddObject(-1, std::move(temp), false);
    const std::vector<uint8_t> bytes = WriteSymbol(*symbol, 156);
    // Its place is written empty, so the extra fields that follow stay in
    // step with the graphics a reader keeps.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("[temp]"), std::string::npos);
    // Storing changes the symbol being written too: the temporary graphic is gone from its list,
    // and a pointer to it kept from before would no longer be valid.
    EXPECT_EQ(symbol->GetDrawingEntry(pos), nullptr);
    EXPECT_FALSE(symbol->HasTextField("[temp]"));

    auto back = ReadSymbol(bytes, 156);
    EXPECT_EQ(back->GetDrawingEntry(pos), nullptr);
    EXPECT_FALSE(back->HasTextField("[temp]"));
    // The empty place still counts as a graphic, hence one more than before the text was added.
    EXPECT_EQ(back->GetGraphicCount(), count + 1);
    EXPECT_EQ(WriteSymbol(*back, 156), bytes);
}

TEST(SymbolArchive, IdsOutsideTheDrawingListAreLoadErrors) {
    // Builds a record up to the end of a drawing list that holds one pin; each case then adds its
    // own faulty id list.
    auto prefix = [] {
        Bytes b;
        b.NewClass(0x0003, "CSymbol").I32(0);
        b.U16(1).NewClass(0x0000, "CPin");  // class 2, object 3
        BaseRecord().Write(b, 156);
        b.Pt(0, 0).Str("P");
        return b;
    };
    const std::vector<uint8_t> cases[] = {
        prefix().U16(1).U16(0x8002).Append(Bytes().U8(0).Get()).Get(),  // a new pin by id only
        prefix().U16(1).U16(1).Get(),                                   // the symbol itself
        prefix().U16(2).Get(),                                          // id count beyond the data
    };
    for (const auto& bytes : cases) {
        FileVersionScope scope(156, 156);
        Archive ar(bytes);
        // ReadObject hands over a raw pointer. The delete frees the symbol if the read wrongly
        // succeeds, so a failing test does not leak as well.
        EXPECT_THROW(delete ar.ReadObject(), ArchiveError);
    }
    // The same graphic twice in the drawing list would have two owners.
    Bytes twice;
    twice.NewClass(0x0003, "CSymbol").I32(0).U16(2).NewClass(0x0000, "CPin");
    BaseRecord().Write(twice, 156);
    twice.Pt(0, 0).Str("P").U16(3);
    FileVersionScope scope(156, 156);
    Archive ar(twice.Get());
    EXPECT_THROW(delete ar.ReadObject(), ArchiveError);
}

// A symbol whose drawing list has the given entries (true: a line, false:
// an empty slot) and the given graphic count, as a file would hold it.
std::unique_ptr<CSymbol> SymbolWithSlots(const std::vector<bool>& slots, int16_t count) {
    Bytes b;
    b.NewClass(0x0003, "CSymbol").I32(0).U16(static_cast<uint16_t>(slots.size()));
    bool classSeen = false;
    for (bool line : slots) {
        if (!line) {
            // A zero in place of an object reads back as a null entry, which is how a list comes
            // to have a free slot.
            b.U16(0);
            continue;
        }
        if (classSeen) {
            // The class name is written out only before the first line; later lines refer back to
            // it by number. Another object placed ahead of the first line would shift that number.
            b.U16(0x8003);
        } else {
            b.NewClass(0x0003, "TLine");
            classSeen = true;
        }
        BaseRecord base;
        base.id = -1;
        base.Write(b, 156);
    }
    // The id table is left empty and the graphic count is written as given, whether or not it
    // agrees with the slots. The fields after it are those of version 156, the version the scope
    // below reads with.
    b.U16(0).I16(count).I32(0).Str("S").I32(0).Str("").Str("").F64(1.0);
    FileVersionScope scope(156, 156);
    Archive ar(b.Get());
    return std::unique_ptr<CSymbol>(ar.ReadObjectAs<CSymbol>());
}

TEST(SymbolGraphics, AddObjectReusesFreeSlotsButNeverSlotZero) {
    // Slots 1 and 3 are free. The later one is filled first, then slot 1, and only when no hole is
    // left does the list grow to index 5. Each addition raises the count, from 3 to 6, even when
    // it fills a hole.
    auto holes = SymbolWithSlots({true, false, true, false, true}, 3);
    EXPECT_EQ(holes->AddObject(-1, TLine::TLineAt(0, 0, 1, 1), false), 3);
    EXPECT_EQ(holes->AddObject(-1, TLine::TLineAt(0, 0, 1, 1), false), 1);
    EXPECT_EQ(holes->AddObject(-1, TLine::TLineAt(0, 0, 1, 1), false), 5);
    EXPECT_EQ(holes->GetGraphicCount(), 6);

    // Slot 0 is the only hole here, and the new line still goes to the end at index 2.
    auto first = SymbolWithSlots({false, true}, 1);
    EXPECT_EQ(first->AddObject(-1, TLine::TLineAt(0, 0, 1, 1), false), 2);
    EXPECT_EQ(first->GetDrawingEntry(0), nullptr);
}

// Ids and drawing list places are separate: an id passed to AddObject fixes the place in the id
// table, and graphics from that id on move up by one.
TEST(SymbolGraphics, AddObjectAtAnOccupiedIdInsertsBeforeIt) {
    CSymbol symbol;
    symbol.AddObject(-1, TLine::TLineAt(0, 0, 1, 0), false);
    TGraphicObject* second = nullptr;
    {
        auto line = TLine::TLineAt(0, 0, 2, 0);
        // The pointer is noted before the move, because the symbol owns the line afterwards; it
        // stays good for comparing as long as the symbol keeps the line.
        second = line.get();
        symbol.AddObject(-1, std::move(line), false);
    }
    auto inserted = TLine::TLineAt(0, 0, 3, 0);
    TGraphicObject* newcomer = inserted.get();
    symbol.AddObject(1, std::move(inserted), false);
    EXPECT_EQ(symbol.GetObjectById(1), newcomer);
    EXPECT_EQ(symbol.GetObjectById(2), second);
    EXPECT_EQ(newcomer->GetId(), 1);
    // An id past the end grows the table.
    symbol.AddObject(6, TLine::TLineAt(0, 0, 4, 0), false);
    // Ids 0 to 6 make seven entries. Those skipped, 3 to 5, are null, and an id outside the table
    // also gives null instead of failing.
    EXPECT_EQ(symbol.GetIdTableSize(), 7u);
    EXPECT_EQ(symbol.GetObjectById(5), nullptr);
    EXPECT_EQ(symbol.GetObjectById(99), nullptr);
}

TEST(SymbolPins, ListsAndNames) {
    auto symbol = SampleSymbol();
    EXPECT_EQ(symbol->GetPinCount(), 3);
    EXPECT_EQ(symbol->GetPin(1)->GetName(), "B");
    EXPECT_EQ(symbol->GetPin(3), nullptr);
    // The two lookups differ: FindPinByName ignores case, so "y" finds Y, while GetPinIndexByName
    // wants the exact spelling and answers -1 for "y".
    EXPECT_EQ(symbol->FindPinByName("y"), symbol->GetPin(2));
    EXPECT_EQ(symbol->GetPinIndexByName("Y"), 2);
    EXPECT_EQ(symbol->GetPinIndexByName("y"), -1);
    EXPECT_FALSE(symbol->HasDuplicatePins());
    EXPECT_FALSE(symbol->PinsDifferFromPinList());
    EXPECT_TRUE(symbol->HasTextField("[VALUE]"));
    EXPECT_EQ(symbol->CountFieldTexts(), 2);

    // The names differ only in case from A and B, so this covers three comparisons that ignore it:
    // PinsFoundIn, HasDuplicatePins once "A" joins "a", and the text search above is held to the
    // same rule.
    CSymbol other;
    other.AddObject(-1, NamedPin(0, 0, "a"), false);
    other.AddObject(-1, NamedPin(0, 0, "b"), false);
    EXPECT_TRUE(other.PinsFoundIn(*symbol));
    // The test runs one way only: a and b both occur in the sample, but the sample's Y has no
    // partner in the other symbol.
    EXPECT_FALSE(symbol->PinsFoundIn(other));
    other.AddObject(-1, NamedPin(0, 0, "A"), false);
    EXPECT_TRUE(other.HasDuplicatePins());
    EXPECT_TRUE(other.PinsDifferFromPinList());  // its pin list was never built

    // Positions are given in grid steps of 32 with the remainder dropped: pin Y at (128, 48) is
    // listed as 4 and 1, not rounded up to 2.
    EXPECT_EQ(symbol->GetPinListText(), "name\tx\ty\r\nA\t0\t1\r\nB\t0\t2\r\nY\t4\t1\r\n");
    CSymbol negative;
    // A small negative position is cut towards zero: -20 is listed as 0, where rounding down would
    // give -1.
    negative.AddObject(-1, NamedPin(-20, 40, "N"), false);
    EXPECT_EQ(negative.GetPinListText(), "name\tx\ty\r\nN\t0\t1\r\n");
}

// Pins are taken column by column and by rising y within a column. Sorting by y alone would put D,
// at y 0, ahead of B and A.
TEST(SymbolPins, NamesByPositionListTheRightColumnLast) {
    CSymbol symbol;
    symbol.AddObject(-1, NamedPin(0, 96, "A"), false);
    symbol.AddObject(-1, NamedPin(0, 32, "B"), false);
    symbol.AddObject(-1, NamedPin(128, 64, "C"), false);
    symbol.AddObject(-1, NamedPin(128, 0, "D"), false);
    std::vector<std::string> names;
    symbol.GetPinNamesByPosition(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "D", "C"}));
}

TEST(SymbolGeometry, EmptyAndPinlessSymbols) {
    CSymbol empty;
    // With nothing to measure, the left and top keep the largest 32-bit value and the right and
    // bottom stay 0. This rectangle is inside out, so callers should not take a width or height
    // from it.
    EXPECT_EQ(empty.GetBounds(), CRect(0x7fffffff, 0x7fffffff, 0, 0));
    EXPECT_EQ(empty.GetTopLeft(), CPoint(0, 0));
    EXPECT_EQ(empty.GetPinMinCorner(), CPoint(0x7fffffff, 0x7fffffff));
    // Of the pin corner methods this is the one to use where a symbol may have no pins: it answers
    // the origin, while the plain one returns the largest value.
    EXPECT_EQ(empty.GetPinMinCornerOrOrigin(), CPoint(0, 0));
    EXPECT_EQ(empty.GetPinGridOffset(), CPoint(0x7fffffff, 0x7fffffff));

    auto symbol = SampleSymbol();
    // The plain bounds leave the texts out. With them the top rises to -24 for "[refname]" and the
    // bottom drops to 116 for "[value]"; GetTopLeft counts the texts as well.
    EXPECT_EQ(symbol->GetBounds(), CRect(0, 0, 128, 96));
    EXPECT_EQ(symbol->GetBoundsWithText(), CRect(0, -24, 128, 116));
    EXPECT_EQ(symbol->GetCenter(), CPoint(64, 48));
    EXPECT_EQ(symbol->GetTopLeft(), CPoint(0, -24));
    EXPECT_EQ(symbol->GetScaledBounds(0.5), CRect(0, 0, 64, 48));
    // The variant with texts adds one to the right and bottom after scaling: 128 * 0.5 = 64
    // becomes 65 and 116 * 0.5 = 58 becomes 59. The plain variant does not.
    EXPECT_EQ(symbol->GetScaledBoundsWithText(0.5), CRect(0, -12, 65, 59));
}

TEST(SymbolGeometry, GridConversions) {
    struct Case {
        int32_t v;
        int32_t clamped;
        int32_t floor;
    };
    // The grid step is 32. The clamped form rounds to the nearest step, so 15 gives 0 and 16 gives
    // 1, and then keeps the result within 0 to 10000. The floor form rounds down without limits:
    // -1 gives -1, -33 gives -2 and 400000 gives 12500.
    const Case cases[] = {{0, 0, 0},    {15, 0, 0},   {16, 1, 0},
                          {31, 1, 0},   {32, 1, 1},   {-1, 0, -1},
                          {-32, 0, -1}, {-33, 0, -2}, {400000, 10000, 12500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(CSymbol::ToGridClamped(c.v, c.v), CPoint(c.clamped, c.clamped));
        EXPECT_EQ(CSymbol::ToGridFloor(c.v, c.v), CPoint(c.floor, c.floor));
    }
}

TEST(SymbolTemplate, CopySnapsTheFirstPinToTheGrid) {
    // A template drawn off the grid and away from the origin.
    std::vector<std::unique_ptr<TGraphicObject>> owned;
    owned.push_back(std::make_unique<TRectangle>(75, 70, 139, 134));
    owned.push_back(NamedPin(43, 86, "IN"));
    auto temp = TTextField::TTextFieldWithText("x");
    temp->SetTemporary(true);
    owned.push_back(std::move(temp));
    SymbolTemplateView view;
    for (auto& g : owned) view.drawingList.push_back(g.get());
    // The ids run in a different order from the drawing list, pin first and rectangle second, so a
    // copy that simply numbered its graphics by place would fail the lookups below.
    view.idTable = {owned[1].get(), owned[0].get(), owned[2].get()};
    view.graphicCount = 3;
    view.name = "BUF";
    view.templateText = "note";
    view.ieee = 1;
    view.categoryName = "Logic";
    view.databaseId = 44;
    auto symbol = CSymbol::CSymbolFromTemplate(view);
    EXPECT_EQ(symbol->GetName(), "BUF");
    EXPECT_EQ(symbol->GetFormerName(), "BUF");
    EXPECT_EQ(symbol->GetTemplateText(), "note");
    EXPECT_EQ(symbol->GetDatabaseId(), 44);
    // The temporary text is not copied, but its place and its id stay behind as empty entries, so
    // the other graphics keep their numbers.
    EXPECT_EQ(symbol->GetDrawingEntry(2), nullptr);
    EXPECT_EQ(symbol->GetObjectById(2), nullptr);
    // The pin moves by -(43 % 32, 86 % 32) = (-11, -22) to (32, 64), then the
    // top-left (32, 48) snaps to grid (1, 2): everything moves by (-32, -64).
    EXPECT_EQ(symbol->GetPin(0)->GetConnectionPoint(), CPoint(0, 0));
    EXPECT_EQ(symbol->GetObjectById(1)->GetTopLeft(), CPoint(32, -16));
    EXPECT_EQ(symbol->GetObjectById(0), symbol->GetPin(0));
    ASSERT_EQ(symbol->GetPinCopies().size(), 1u);
    // The template keeps its graphics where they were.
    EXPECT_EQ(static_cast<CPin*>(owned[1].get())->GetConnectionPoint(), CPoint(43, 86));
}

TEST(SymbolCopy, IsDeepAndKeepsIdsAndPositions) {
    auto symbol = SampleSymbol();
    // The copy points to the same part and does not duplicate it. The part lives on the stack
    // here, so neither symbol may own it.
    FakePart part;
    symbol->SetPart(&part);
    CSymbol copy(*symbol);
    EXPECT_EQ(copy.GetPart(), &part);
    ASSERT_EQ(copy.GetDrawingListSize(), symbol->GetDrawingListSize());
    for (size_t i = 0; i < copy.GetDrawingListSize(); ++i) {
        TGraphicObject* g = copy.GetDrawingEntry(i);
        // The graphics must be new objects that name the copy as their symbol, and the copy's id
        // table must lead to them and not to the originals.
        EXPECT_NE(g, symbol->GetDrawingEntry(i));
        EXPECT_EQ(g->GetSymbol(), &copy);
        EXPECT_EQ(copy.GetObjectById(g->GetId()), g);
    }
    copy.MoveBy(10, 0);
    EXPECT_EQ(symbol->GetBounds(), CRect(0, 0, 128, 96));
    EXPECT_EQ(copy.GetBounds(), CRect(10, 0, 138, 96));
    // Without this the loop below would pass on an empty pin list and check nothing.
    ASSERT_FALSE(copy.GetPinCopies().empty());
    for (const auto& pin : copy.GetPinCopies()) EXPECT_EQ(pin->GetSymbol(), &copy);
}

// A group's members belong to the symbol that holds the group, however the
// group came there: added, copied or read from a file.
TEST(SymbolCopy, GroupMembersBelongToTheHoldingSymbol) {
    auto source = std::make_unique<CSymbol>();
    auto inner = std::make_unique<TGroupObject>();
    // The members are added while no group has a symbol yet, so adding the outer group to the
    // symbol must pass the owner down through both levels.
    inner->AddMember(TTextField::TTextFieldAt(CRect(0, 0, 64, 16), "[refname]"));
    auto group = std::make_unique<TGroupObject>();
    group->AddMember(TLine::TLineAt(0, 0, 32, 0));
    group->AddMember(std::move(inner));
    source->AddObject(-1, std::move(group), false);
    // Index 0 gives the line in the outer group, any other index the text in the inner one. The
    // casts hold because the group is the symbol's only graphic and the inner group its second
    // member.
    auto memberOf = [](const CSymbol& s, size_t i) {
        auto* g = static_cast<TGroupObject*>(s.GetDrawingEntry(0));
        if (i == 0) return g->GetMember(0);
        return static_cast<TGroupObject*>(g->GetMember(1))->GetMember(0);
    };
    EXPECT_EQ(memberOf(*source, 0)->GetSymbol(), source.get());
    EXPECT_EQ(memberOf(*source, 1)->GetSymbol(), source.get());

    // The bytes have to be taken here, since the source is destroyed two lines on.
    const std::vector<uint8_t> bytes = WriteSymbol(*source, 156);
    CSymbol copy(*source);
    source.reset();  // the copy must not lean on it
    EXPECT_EQ(memberOf(copy, 0)->GetSymbol(), &copy);
    EXPECT_EQ(memberOf(copy, 1)->GetSymbol(), &copy);
    RecordingDrawContext dc;
    // Drawing makes the members do real work after the source is gone, which a comparison of
    // pointers alone would not.
    copy.GetDrawingEntry(0)->DrawInEditor(1, dc);
    EXPECT_FALSE(dc.Drawn().empty());

    auto read = ReadSymbol(bytes, 156);
    EXPECT_EQ(memberOf(*read, 0)->GetSymbol(), read.get());
    EXPECT_EQ(memberOf(*read, 1)->GetSymbol(), read.get());
}

// What a graphic looks like: its bounds and the points that give it its
// shape and direction.
std::vector<int32_t> Figure(const TGraphicObject& g) {
    CRect r;
    g.GetBoundingRect(r);
    // The shape type and the bounds come first. Bounds alone cannot tell a diagonal from its
    // mirror image or an arc's start from its end, so the defining points follow in their stored
    // order.
    std::vector<int32_t> f{g.GetShapeType(), r.left, r.top, r.right, r.bottom};
    auto add = [&f](CPoint p) {
        f.push_back(p.x);
        f.push_back(p.y);
    };
    if (g.IsLine()) {
        add(g.GetPoint1());
        add(g.GetPoint2());
    } else if (g.IsArc()) {
        add(static_cast<const TArc&>(g).GetStart());
        add(static_cast<const TArc&>(g).GetEnd());
    } else if (g.IsPolygon()) {
        for (CPoint p : static_cast<const TPolygon&>(g).GetPoints()) add(p);
    } else if (g.IsPin()) {
        add(static_cast<const CPin&>(g).GetConnectionPoint());
    }
    return f;
}

std::vector<std::vector<int32_t>> SymbolFigures(const CSymbol& symbol) {
    std::vector<std::vector<int32_t>> all;
    for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
        // Entries are used without a null check, so the symbol must have no empty slots.
        all.push_back(Figure(*symbol.GetDrawingEntry(i)));
    }
    return all;
}

TEST(SymbolTransforms, FourQuarterTurnsAreTheIdentity) {
    auto symbol = SampleSymbol();
    const auto before = SymbolFigures(*symbol);
    for (int turn = 1; turn <= 4; ++turn) {
        symbol->RotateQuarterTurns(64, 48, 1);
        // The symbol's rotation wraps after a full circle: 900, 1800, 2700, then 0.
        EXPECT_EQ(symbol->GetRotation(), turn % 4 * 900);
        if (turn < 4) {
            // The turns in between must change the figures; otherwise a rotation that did nothing
            // would pass as the identity.
            EXPECT_NE(SymbolFigures(*symbol), before);
        }
    }
    EXPECT_EQ(SymbolFigures(*symbol), before);
    // Each graphic's own quarter turns: the rectangle kinds count them.
    EXPECT_EQ(symbol->GetDrawingEntry(0)->GetRotation(), 3600);
    // A line's direction lies in its end points, so it counts no turns, while the body rectangle
    // has added up to 3600 without wrapping.
    EXPECT_EQ(symbol->GetDrawingEntry(1)->GetRotation(), 0);
}

TEST(SymbolTransforms, QuarterTurnsTurnEveryKindOfGraphic) {
    // One turn about the origin maps (x, y) to (-y, x).
    auto symbol = SampleSymbol();
    symbol->RotateQuarterTurns(0, 0, 1);
    // The corners (32, 0) and (96, 96) go to (0, 32) and (-96, 96), and the bounds are put back in
    // order as left -96, top 32, right 0, bottom 96.
    EXPECT_EQ(Figure(*symbol->GetDrawingEntry(0)), (std::vector<int32_t>{2, -96, 32, 0, 96}));
    EXPECT_EQ(Figure(*symbol->GetDrawingEntry(1)),
              (std::vector<int32_t>{1, -32, 0, -32, 32, -32, 0, -32, 32}));
    // The start (80, 32) goes to (-32, 80) and the end (48, 32) to (-32, 48), each keeping its
    // role.
    EXPECT_EQ(Figure(*symbol->GetDrawingEntry(5)),
              (std::vector<int32_t>{9, -48, 48, -16, 80, -32, 80, -32, 48}));
    EXPECT_EQ(Figure(*symbol->GetDrawingEntry(6)),
              (std::vector<int32_t>{8, -88, 40, -72, 56, -72, 40, -80, 56, -88, 40}));
    // A pin's bounds are just its connection point, so (128, 48) turned to (-48, 128) appears
    // three times.
    EXPECT_EQ(Figure(*symbol->GetDrawingEntry(10)),
              (std::vector<int32_t>{4, -48, 128, -48, 128, -48, 128}));
}

TEST(SymbolTransforms, OrientOneThenThreeQuarterTurnsRestoresTheSymbol) {
    auto symbol = SampleSymbol();
    auto reference = SampleSymbol();
    symbol->Orient(1, false, false);
    EXPECT_EQ(symbol->GetRotation(), 900);
    // Orient turns the symbol in place: the upper left corner of its pins stays where it was,
    // unlike a bare turn about a given point.
    EXPECT_EQ(symbol->GetPinMinCorner(), reference->GetPinMinCorner());
    // The upright reference text stands right of the turned body.
    const auto* ref = static_cast<TTextField*>(symbol->GetDrawingEntry(11));
    EXPECT_EQ(ref->GetRect().left, symbol->GetBounds().right + 16);
    // The count is relative to the present position: 900 plus three quarter turns makes a full
    // circle, and the rotation returns to 0.
    symbol->Orient(3, false, false);
    EXPECT_EQ(symbol->GetRotation(), 0);
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        SCOPED_TRACE(i);
        CRect a, b;
        symbol->GetDrawingEntry(i)->GetBoundingRect(a);
        reference->GetDrawingEntry(i)->GetBoundingRect(b);
        EXPECT_EQ(a, b);
    }
}

TEST(SymbolTransforms, QuarterTurnCounts) {
    CSymbol symbol;
    symbol.AddObject(-1, TLine::TLineAt(0, 0, 32, 0), false);
    // A negative count turns the other way, so -1 ends at 2700 and takes the end point (32, 0) to
    // (0, -32). A count of zero leaves both as they are.
    symbol.RotateQuarterTurns(0, 0, -1);
    EXPECT_EQ(symbol.GetRotation(), 2700);
    EXPECT_EQ(symbol.GetDrawingEntry(0)->GetPoint2(), CPoint(0, -32));
    symbol.RotateQuarterTurns(0, 0, 0);
    EXPECT_EQ(symbol.GetRotation(), 2700);
    EXPECT_EQ(symbol.GetDrawingEntry(0)->GetPoint2(), CPoint(0, -32));
}

TEST(SymbolTransforms, FlipsLeaveUprightTextsAlone) {
    auto symbol = SampleSymbol();
    const CRect refBefore = static_cast<TTextField*>(symbol->GetDrawingEntry(11))->GetRect();
    // Mirroring about x = 64 maps x to 128 - x, so pin Y goes from 128 to 0 and pin A from 0 to
    // 128. The vertical flip about y = 48 likewise takes A from 32 to 64.
    symbol->FlipHorizontal(64, 0);
    EXPECT_EQ(static_cast<CPin*>(symbol->GetDrawingEntry(10))->GetConnectionPoint(), CPoint(0, 48));
    EXPECT_EQ(static_cast<CPin*>(symbol->GetDrawingEntry(8))->GetConnectionPoint(),
              CPoint(128, 32));
    EXPECT_EQ(static_cast<TTextField*>(symbol->GetDrawingEntry(11))->GetRect(), refBefore);
    symbol->FlipVertical(0, 48);
    EXPECT_EQ(static_cast<CPin*>(symbol->GetDrawingEntry(8))->GetConnectionPoint(),
              CPoint(128, 64));
}

TEST(SymbolTransforms, ScaleKeepsEachGraphicsCornerScaled) {
    CSymbol symbol;
    symbol.AddObject(-1, std::make_unique<TRectangle>(10, 10, 20, 30), false);
    // The corners are multiplied from the origin, so the rectangle moves as well as grows: 10 *
    // 1.5 = 15 and 30 * 1.5 = 45.
    symbol.Scale(1.5);
    EXPECT_EQ(static_cast<TRectangle*>(symbol.GetDrawingEntry(0))->GetRect(),
              CRect(15, 15, 30, 45));
    EXPECT_DOUBLE_EQ(symbol.GetScaleFactor(), 1.5);
}

TEST(SymbolTexts, RotationFlagsFollowThePart) {
    auto symbol = SampleSymbol();
    symbol->AddObject(-1, TTextField::TTextFieldWithText("[10k]"), false);
    symbol->AddObject(-1, TTextField::TTextFieldWithText("[Vvalue]"), false);
    FakePart part;
    symbol->SetPart(&part);
    // The flags are worked out from each text and the state of the part at the time of the call,
    // so the test calls this again after every change to the part.
    symbol->SetTextRotationFlags(false);
    auto flag = [&](size_t i) { return symbol->GetDrawingEntry(i)->RotatesWithSymbol(); };
    EXPECT_FALSE(flag(11));  // [refname]
    EXPECT_TRUE(flag(13));   // a number in brackets
    EXPECT_FALSE(flag(14));
    part.meter = true;
    symbol->SetTextRotationFlags(false);
    EXPECT_TRUE(flag(14));  // "value" on a meter
    part.turned = true;
    symbol->SetTextRotationFlags(false);
    EXPECT_TRUE(flag(11));
}

TEST(SymbolTexts, OldFilesTurnTheirTextsWithTheSymbol) {
    auto symbol = SampleSymbol();
    symbol->SetRotation(1800);
    {
        // The first number decides here: at 129 the texts are left alone, while at 128 the texts
        // that turn with the symbol take over its rotation of 1800.
        FileVersionScope scope(129, 156);
        symbol->FixOldTextRotation();
        EXPECT_EQ(symbol->GetDrawingEntry(12)->GetRotation(), 0);
    }
    FileVersionScope scope(128, 156);
    symbol->FixOldTextRotation();
    EXPECT_EQ(symbol->GetDrawingEntry(12)->GetRotation(), 1800);
    EXPECT_EQ(symbol->GetDrawingEntry(11)->GetRotation(), 0);  // upright
}

TEST(SymbolParts, ConditionalVisibilityAndClickableGraphics) {
    auto symbol = SampleSymbol();
    EXPECT_FALSE(symbol->HasConditionalVisibility());
    TGraphicObject* bubble = symbol->GetDrawingEntry(3);
    // A condition by itself does not count; the symbol reports conditional visibility only once
    // the graphic's visibility settings are changed as well.
    bubble->SetCondition(kConditionHigh);
    EXPECT_FALSE(symbol->HasConditionalVisibility());
    bubble->SetVisibility(true, false);
    EXPECT_TRUE(symbol->HasConditionalVisibility());

    bubble->SetOperation(kOperationToggle);
    // A size of 96 against the grid step of 32 draws the symbol three times as large, with its
    // origin at (300, 200). The bubble's centre (104, 48) therefore lies at (612, 344). An
    // operation without a pin name is not yet clickable.
    EXPECT_EQ(symbol->FindClickableObjectAt(300 + 104 * 3, 200 + 48 * 3, 300, 200, 96), nullptr);
    bubble->SetPinName("Y");
    EXPECT_EQ(symbol->FindClickableObjectAt(300 + 104 * 3, 200 + 48 * 3, 300, 200, 96), bubble);
    EXPECT_EQ(symbol->FindClickableObjectAt(300, 200, 300, 200, 96), nullptr);
}

TEST(SymbolParts, RemoveTextFieldsKeepsSlotZero) {
    CSymbol symbol;
    symbol.AddObject(-1, TTextField::TTextFieldWithText("first"), false);
    symbol.AddObject(-1, TLine::TLineAt(0, 0, 1, 1), false);
    symbol.AddObject(-1, TTextField::TTextFieldWithText("third"), false);
    // Entry 0 stays even though it is a text. The third graphic is removed, the drawing list
    // shrinks to two entries and id 2 no longer leads anywhere.
    symbol.RemoveTextFields();
    EXPECT_EQ(symbol.GetDrawingListSize(), 2u);
    EXPECT_TRUE(symbol.GetDrawingEntry(0)->IsText());
    EXPECT_EQ(symbol.GetObjectById(2), nullptr);
}

}  // namespace
