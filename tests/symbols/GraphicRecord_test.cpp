// The archive records of the symbol graphics, byte for byte, at the current
// version and at every older version gate.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/FileVersion.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/TextField.h"
#include "symbols_support.h"

namespace {

// The versions stand on both sides of the gates, such as 99, 98 and 97 or 14 and 13, so a field
// written one version too early or too late changes the bytes.
TEST(GraphicRecord, BaseRecordAtEveryVersionGate) {
    // The line adds nothing, so its record is the base record alone.
    for (int version : {156, 129, 99, 98, 97, 80, 14, 13}) {
        SCOPED_TRACE(version);
        TLine line;
        ApplyBaseRecord(line);
        line.SetFill(0x00445566, true);  // a line ignores fills
        Bytes expected;
        BaseRecord record;
        record.filled = 0;
        record.fillColor = 0;
        record.Write(expected, version);
        EXPECT_EQ(RecordBytes(line, version), expected.Get());
    }
}

TEST(GraphicRecord, OlderFormatStopsAfterFillColour) {
    TRectangle rect(0, 0, 10, 20);
    ApplyBaseRecord(rect);
    const std::vector<uint8_t> bytes = RecordBytes(rect, kFileVersionOlderFormat);
    // 1 + 8 + 8 + 6 + 12 + 4 base bytes, then the rectangle.
    EXPECT_EQ(bytes.size(), 39u + 16u);
}

TEST(GraphicRecord, ReadingOlderVersionsTakesDefaults) {
    struct Case {
        int version;
        uint32_t fillColor;
        bool rotates;
        std::string pinName;
        int32_t condition;
        bool visibleFalse;
    };
    // Fields that a version lacks must get values that keep the old behaviour: the graphic turns
    // with its symbol, has no pin name or condition, and shows in both states. From 98 on the
    // orientation comes from the record, and from 99 on the name, the condition and the visibility
    // do too.
    const Case cases[] = {
        {13, 0x00112233, true, "", 0, true},   // fill colour takes the colour
        {97, 0x00445566, true, "", 0, true},   // no orientation byte
        {98, 0x00445566, false, "", 0, true},  // no conditional display yet
        {99, 0x00445566, false, "Q", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes bytes;
        BaseRecord().Write(bytes, c.version);
        TLine line;
        ReadRecord(line, bytes.Get(), c.version);
        EXPECT_EQ(line.GetFillColor(), c.fillColor);
        EXPECT_EQ(line.RotatesWithSymbol(), c.rotates);
        EXPECT_EQ(line.GetPinName(), c.pinName);
        EXPECT_EQ(line.GetCondition(), c.condition);
        EXPECT_TRUE(line.IsVisibleWhenTrue());
        EXPECT_EQ(line.IsVisibleWhenFalse(), c.visibleFalse);
        EXPECT_EQ(line.GetPoint2(), CPoint(3, 4));
        EXPECT_EQ(line.GetThickness(), 2);
        EXPECT_EQ(line.GetId(), 5);
        EXPECT_EQ(line.GetColor(), 0x00112233u);
        // Reading puts the filled flag and the fill colour on the line as they stand in the
        // record, although SetFill has no effect on a line.
        EXPECT_TRUE(line.IsFilled());
        EXPECT_EQ(line.GetDrawOrder(), 7);
    }
}

TEST(GraphicRecord, ShapeRecordsAtCurrentVersion) {
    BaseRecord base;
    TRectangle rect(10, 20, 30, 40);
    ApplyBaseRecord(rect);
    rect.SetFill(0x00445566, true);
    Bytes r;
    base.Write(r, 156);
    r.Rect(10, 20, 30, 40);
    EXPECT_EQ(RecordBytes(rect, 156), r.Get());

    TEllipse ellipse(10, 20, 30, 40);
    ApplyBaseRecord(ellipse);
    ellipse.SetFill(0x00445566, true);
    Bytes e;
    base.Write(e, 156);
    // The ellipse writes its rectangle twice, once as the rectangle it is built on and once as its
    // own. Dropping either copy would shift whatever follows in the file.
    e.Rect(10, 20, 30, 40).Rect(10, 20, 30, 40);
    EXPECT_EQ(RecordBytes(ellipse, 156), e.Get());

    TArc arc(0, 0, 64, 32, 64, 16, 0, 16);
    ApplyBaseRecord(arc);
    BaseRecord arcBase = base;
    arcBase.filled = 0;
    arcBase.fillColor = 0;
    Bytes a;
    arcBase.Write(a, 156);
    // After the box come its two corners again as points, then the start, the end and two zero
    // numbers. The repeated corners are part of the format and must stay in step with the box.
    a.Rect(0, 0, 64, 32).Pt(0, 0).Pt(64, 32).Pt(64, 16).Pt(0, 16).U32(0).U32(0);
    EXPECT_EQ(RecordBytes(arc, 156), a.Get());

    auto pin = CPin::CPinAt(32, 64);
    ApplyBaseRecord(*pin);
    pin->SetName("IN");
    pin->SetDatabaseId(12);  // not archived
    BaseRecord pinBase = base;
    pinBase.filled = 0;
    pinBase.fillColor = 0;
    Bytes p;
    pinBase.Write(p, 156);
    p.Pt(32, 64).Str("IN");
    EXPECT_EQ(RecordBytes(*pin, 156), p.Get());

    CPin back;
    ReadRecord(back, p.Get(), 156);
    EXPECT_EQ(back.GetName(), "IN");
    EXPECT_EQ(back.GetConnectionPoint(), CPoint(32, 64));
    // What the record does not hold must come back as the unset value and not as zero: -1 for the
    // database id and (-1, -1) for the import position.
    EXPECT_EQ(back.GetDatabaseId(), -1);
    EXPECT_EQ(back.GetImportPosition(), CPoint(-1, -1));
}

TEST(GraphicRecord, PolygonRecordHoldsItsVerticesAsObjects) {
    TPolygon polygon;
    ApplyBaseRecord(polygon);
    polygon.SetFill(0x00445566, true);
    polygon.AddPoint(0, 0);
    polygon.AddPoint(10, 0);
    polygon.AddPoint(0, 10);
    Bytes expected;
    BaseRecord().Write(expected, 156);
    expected.U16(3);
    // The first vertex brings its class along by name, which makes the class entry 1 and the
    // vertex object 2. Later vertices refer back to the class with the high bit set, 0x8000 + 1 =
    // 0x8001. The numbers follow from the order of writing, so one more object before them would
    // change the tags.
    expected.NewClass(0x0003, "TPoint").Pt(0, 0).I16(0).I32(0);
    expected.U16(0x8001).Pt(10, 0).I16(0).I32(0);  // class id 1, object ids 2, 3, 4
    expected.U16(0x8001).Pt(0, 10).I16(0).I32(0);
    expected.U32(0x00445566);
    EXPECT_EQ(RecordBytes(polygon, 156), expected.Get());

    TPolygon back;
    ReadRecord(back, expected.Get(), 156);
    ASSERT_EQ(back.GetPointCount(), 3u);
    EXPECT_EQ(back.GetPoints()[2], CPoint(0, 10));
    EXPECT_TRUE(back.IsFilled());
    EXPECT_EQ(back.GetFillColor(), 0x00445566u);
}

TEST(GraphicRecord, GroupRecordHoldsItsMembers) {
    TGroupObject group;
    ApplyBaseRecord(group);
    group.AddMember(CPin::CPinAt(5, 6));
    Bytes expected;
    BaseRecord base;
    base.filled = 0;
    base.fillColor = 0;
    base.Write(expected, 156);
    // A group writes the number of members and then each one as a whole object with its class, so
    // a member carries a full base record of its own after that of the group.
    expected.U16(1).NewClass(0x0000, "CPin");
    BaseRecord pinBase{false, 0,  0, 0, 0, 1, -1, -1, 0, 0, 0, 0,
                       1,     "", 0, 0, 0, 0, 0,  0,  0, 0, 1, 1};
    pinBase.Write(expected, 156);
    expected.Pt(5, 6).Str("");
    EXPECT_EQ(RecordBytes(group, 156), expected.Get());

    TGroupObject back;
    ReadRecord(back, expected.Get(), 156);
    ASSERT_EQ(back.GetMemberCount(), 1u);
    EXPECT_TRUE(back.GetMember(0)->IsPin());
}

TEST(GraphicRecord, CopiesKeepTheFilledFlagOfFillableKindsAndPins) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TGraphicObject>()> make;
        std::function<void(Bytes&)> tail;  // the class's own fields
        bool keeps;
    };
    const Case cases[] = {
        {"line", [] { return std::make_unique<TLine>(); }, [](Bytes&) {}, false},
        {"rectangle", [] { return std::make_unique<TRectangle>(); },
         [](Bytes& b) { b.Rect(0, 0, 1, 1); }, true},
        {"polygon", [] { return std::make_unique<TPolygon>(); },
         [](Bytes& b) { b.U16(0).U32(0x00445566); }, true},
        {"group", [] { return std::make_unique<TGroupObject>(); }, [](Bytes& b) { b.U16(0); },
         true},
        {"pin", [] { return std::make_unique<CPin>(); }, [](Bytes& b) { b.Pt(0, 0).Str("A"); },
         true},
    };
    // The flag has to come in through a record, since SetFill would not set it on a line. The tail
    // completes the record for each class, or reading would run out of data before the copy is
    // made. Cloning then drops the flag for the line and keeps it for the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        BaseRecord().Write(bytes, 156);  // filled
        c.tail(bytes);
        auto graphic = c.make();
        ReadRecord(*graphic, bytes.Get(), 156);
        ASSERT_TRUE(graphic->IsFilled());
        EXPECT_EQ(graphic->Clone()->IsFilled(), c.keeps);
    }
}

TEST(GraphicRecord, EllipseKeepsTheSecondRectangleCopy) {
    Bytes bytes;
    BaseRecord().Write(bytes, 156);
    // The two copies differ on purpose: the one read last, (5, 5, 50, 60), must win over (0, 0,
    // 10, 10).
    bytes.Rect(0, 0, 10, 10).Rect(5, 5, 50, 60);
    TEllipse ellipse;
    ReadRecord(ellipse, bytes.Get(), 156);
    EXPECT_EQ(ellipse.GetRect(), CRect(5, 5, 50, 60));
}

TEST(GraphicRecord, TextFieldAtEveryVersionGate) {
    auto field = TTextField::TTextFieldAt(CRect(0, 0, 64, 16), "[refname]");
    ApplyBaseRecord(*field);
    field->SetDisplayRect(CRect(0, 0, 70, 20));
    field->SetUprightRect(CRect(1, 2, 3, 4));
    LogFont font;
    font.height = -12;
    font.width = -8;
    font.weight = 700;
    font.italic = 1;
    std::strcpy(font.faceName, "Courier");
    // The colour given with the font becomes the colour of the field itself, so it is expected in
    // the base record below and not in a place of its own.
    field->SetFont(font, 0x00010203);
    ChooseFontRecord record;
    // The current font record is copied first so that the point size is the one thing that changes
    // when it is set again.
    CopyChooseFont(record, *field->GetChooseFont());
    record.pointSize = 90;
    field->SetChooseFont(record);
    // A font that is not marked for use is not written.
    for (int version : {156, 97, 30}) {
        SCOPED_TRACE(version);
        Bytes expected;
        BaseRecord base;
        base.color = 0x00010203;
        base.filled = 0;
        base.fillColor = 0;
        base.Write(expected, version);
        expected.Rect(0, 0, 64, 16);                          // the rectangle's own part
        expected.Rect(0, 0, 64, 16).Str("[refname]").I32(1);  // the text field's
        if (version > 30) expected.I32(0);
        if (version > 97) expected.Rect(0, 0, 70, 20).Rect(1, 2, 3, 4);
        EXPECT_EQ(RecordBytes(*field, version), expected.Get());
    }
}

TEST(GraphicRecord, TextFieldCustomFontRoundTrips) {
    Bytes bytes;
    BaseRecord().Write(bytes, 156);
    bytes.Rect(0, 0, 64, 16).Rect(0, 0, 64, 16).Str("R1").I32(1);
    // The 1 marks a font that is in use, and after it follow the point size, the colour and the
    // font: five 32-bit numbers from height to weight, eight single bytes from italic to pitch and
    // family, and the face name. Without the mark none of this is present, so reader and writer
    // must both go by it.
    bytes.I32(1).I32(90).U32(0x00010203);
    bytes.I32(-12).I32(-8).I32(0).I32(0).I32(700);
    for (uint8_t b : {1, 0, 0, 0, 3, 2, 1, 49}) bytes.U8(b);
    bytes.Str("Courier");
    bytes.Rect(0, 0, 70, 20).Rect(1, 2, 3, 4);
    TTextField field;
    ReadRecord(field, bytes.Get(), 156);
    EXPECT_TRUE(field.HasCustomFont());
    ASSERT_NE(field.GetChooseFont()->logFont, nullptr);
    EXPECT_STREQ(field.GetChooseFont()->logFont->faceName, "Courier");
    EXPECT_EQ(field.GetChooseFont()->logFont->weight, 700);
    EXPECT_EQ(field.GetChooseFont()->pointSize, 90);
    EXPECT_EQ(field.GetDisplayText(), "R1");
    EXPECT_EQ(field.GetDisplayRect(), CRect(0, 0, 70, 20));
    EXPECT_EQ(RecordBytes(field, 156), bytes.Get());

    // Before version 98 the rectangle read is also the display rectangle.
    Bytes old;
    BaseRecord().Write(old, 97);
    // The two rectangles differ to show which one counts. The second, the text field's own,
    // becomes the display rectangle; the first belongs to the rectangle part of the record.
    old.Rect(0, 0, 64, 16).Rect(8, 8, 40, 24).Str("R1").I32(1).I32(0);
    TTextField older;
    ReadRecord(older, old.Get(), 97);
    EXPECT_EQ(older.GetDisplayRect(), CRect(8, 8, 40, 24));
    EXPECT_FALSE(older.HasCustomFont());
}

TEST(GraphicRecord, ExtraFieldsFollowVersion129) {
    TTextField field;
    field.SetRotation(900);
    field.SetTemporary(true);
    TLine line;
    line.SetRotation(2700);
    for (int version : {130, 129}) {
        // StoreExtra and LoadExtra are not told the version, so the scope has to stay open for
        // both the writing and the reading.
        FileVersionScope scope(version, version);
        Archive ar;
        field.StoreExtra(ar);
        line.StoreExtra(ar);
        Bytes expected;
        // The extras carry no names or lengths, so they must be read in the order in which they
        // were written: rotation and temporary flag of the text field, then the rotation of the
        // line. At 129 nothing is written, and loading from the empty archive must leave the
        // defaults alone.
        if (version > 129) expected.I32(900).I32(1).I32(2700);
        EXPECT_EQ(ar.Bytes(), expected.Get()) << version;

        Archive in(expected.Get());
        TTextField f;
        TLine l;
        f.LoadExtra(in);
        l.LoadExtra(in);
        EXPECT_EQ(f.GetRotation(), version > 129 ? 900 : 0);
        EXPECT_EQ(f.IsTemporary(), version > 129);
        EXPECT_EQ(l.GetRotation(), version > 129 ? 2700 : 0);
    }
}

TEST(GraphicRecord, WholeObjectsAreCreatedByClassName) {
    std::vector<std::unique_ptr<TGraphicObject>> graphics;
    graphics.push_back(TLine::TLineAt(0, 0, 32, 0));
    graphics.push_back(std::make_unique<TRectangle>(0, 0, 32, 32));
    graphics.push_back(std::make_unique<TEllipse>(0, 0, 32, 32));
    graphics.push_back(std::make_unique<TArc>(0, 0, 32, 32, 32, 16, 0, 16));
    graphics.push_back(std::make_unique<TPolygon>());
    graphics.push_back(std::make_unique<TGroupObject>());
    graphics.push_back(CPin::CPinAt(0, 0));
    graphics.push_back(TTextField::TTextFieldWithText("x"));
    FileVersionScope scope(156, 156);
    for (const auto& g : graphics) {
        SCOPED_TRACE(g->GetClassRecord()->name);
        Archive out;
        out.WriteObject(g.get());
        Archive in(out.Bytes());
        // ReadObject hands over ownership through a plain pointer, so it is wrapped at once.
        // Naming the base class limits what may be created, which is what makes the cast to
        // TGraphicObject below valid.
        std::unique_ptr<Persistent> back(in.ReadObject(Z9_CLASS(TGraphicObject)));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetClassRecord(), g->GetClassRecord());
        EXPECT_EQ(static_cast<TGraphicObject*>(back.get())->GetShapeType(), g->GetShapeType());
        EXPECT_TRUE(in.AtEnd());
    }
}

// Counts and object references inside polygon and group records come from
// the file: a bad one is a load error, never a crash, a leak or a shared
// owner.
TEST(GraphicRecord, BadVertexAndMemberListsAreLoadErrors) {
    // Everything around the list is well formed, down to the fill colour that ends a polygon, so a
    // load error can come from the list alone.
    auto polygonWith = [](const std::function<void(Bytes&)>& list) {
        Bytes b;
        BaseRecord().Write(b, 156);
        list(b);
        b.U32(0);
        return b.Get();
    };
    auto groupWith = [](const std::function<void(Bytes&)>& list) {
        Bytes b;
        BaseRecord().Write(b, 156);
        list(b);
        return b.Get();
    };
    struct Case {
        const char* what;
        bool group;
        std::vector<uint8_t> bytes;
    };
    // A count of 0xFFFF announces a 32-bit count, which must not be believed before room is made
    // for it. A 0 in place of an object is a null reference. In the lists with a repeated entry
    // the closing 2 names the object just read, since the class took number 1; accepting it would
    // give one object two owners. 0x0042 names an object that has not been read.
    const Case cases[] = {
        {"count beyond the data", false, polygonWith([](Bytes& b) { b.U16(5000); })},
        {"huge 32-bit count", false, polygonWith([](Bytes& b) { b.U16(0xFFFF).U32(0x7FFFFFFF); })},
        {"null vertex", false, polygonWith([](Bytes& b) { b.U16(1).U16(0); })},
        {"vertex of another class", false, polygonWith([](Bytes& b) {
             b.U16(1).NewClass(0, "CPin");
             BaseRecord().Write(b, 156);
             b.Pt(0, 0).Str("");
         })},
        {"vertex listed twice", false, polygonWith([](Bytes& b) {
             b.U16(2).NewClass(3, "TPoint").Pt(0, 0).I16(0).I32(0).U16(2);
         })},
        {"unknown class", false,
         polygonWith([](Bytes& b) { b.U16(1).NewClass(0, "TNoSuch").Pt(0, 0); })},
        {"member naming an object not read", true,
         groupWith([](Bytes& b) { b.U16(1).U16(0x0042); })},
        {"member listed twice", true, groupWith([](Bytes& b) {
             b.U16(2).NewClass(0, "CPin");
             BaseRecord().Write(b, 156);
             b.Pt(0, 0).Str("").U16(2);
         })},
        {"member of another class", true,
         groupWith([](Bytes& b) { b.U16(1).NewClass(3, "TPoint").Pt(0, 0).I16(0).I32(0); })},
        {"truncated member", true,
         groupWith([](Bytes& b) { b.U16(2).NewClass(0, "TLine").U8(0); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.group) {
            TGroupObject group;
            EXPECT_THROW(ReadRecord(group, c.bytes, 156), ArchiveError);
        } else {
            TPolygon polygon;
            EXPECT_THROW(ReadRecord(polygon, c.bytes, 156), ArchiveError);
        }
    }
}

TEST(GraphicRecord, GroupContainingItselfIsRefused) {
    // The group is object 2 of the archive (class 1); a member naming it
    // would make it its own member.
    Bytes b;
    b.NewClass(0x0003, "TGroupObject");
    BaseRecord().Write(b, 156);
    b.U16(1).U16(2);
    FileVersionScope scope(156, 156);
    Archive in(b.Get());
    // The delete matters if no error is thrown: the object would then be returned and must be
    // freed for the test to fail without a leak.
    EXPECT_THROW(delete in.ReadObject(), ArchiveError);
}

}  // namespace

namespace {

// Coordinates a symbol file may hold are bounded so that drawing and moving
// a placed symbol stay inside 32 bits: one past the bound is a load error,
// one at the bound loads and moves.
TEST(GraphicRecord, CoordinatesPastTheBoundAreLoadErrors) {
    constexpr int32_t kEdge = kMaxSymbolCoordinate;
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2;
        bool loads;
    };
    const Case cases[] = {
        {"at the bound", -kEdge, -kEdge, kEdge, kEdge, true},
        {"x one past", kEdge + 1, 0, 0, 0, false},
        {"y one below", 0, -kEdge - 1, 0, 0, false},
        {"second point at the 32-bit limit", 0, 0, INT32_MAX, 0, false},
        {"second point at the lowest value", 0, 0, 0, INT32_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseRecord record;
        record.x1 = c.x1;
        record.y1 = c.y1;
        record.x2 = c.x2;
        record.y2 = c.y2;
        Bytes bytes;
        record.Write(bytes, 156);
        TLine line;
        if (!c.loads) {
            EXPECT_THROW(ReadRecord(line, bytes.Get(), 156), ArchiveError);
            // After a load error the line may be half read, so nothing more is checked on it.
            continue;
        }
        ReadRecord(line, bytes.Get(), 156);
        // The bound applies to loading and not to moving, so the moved point may lie 96 past it;
        // the sum must still fit into 32 bits.
        line.MoveBy(96, -96, false);
        EXPECT_EQ(line.GetPoint2(), CPoint(kEdge + 96, kEdge - 96));
    }
}

}  // namespace
