// Text letters: links, copies, hit tests and drawing in the fonts, colours
// and leader lines of their kind.
#include "model/Letter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/DrawRoutines.h"
#include "model/wiring_support.h"
#include "platform/RecordingDrawContext.h"

namespace letter_test {

// The width is half the height in whole numbers, so height 9 gives width 4. The copy stops one
// character short of the array to leave room for the terminator.
LogFont Font(const char* face, int height) {
    LogFont f;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    f.height = height;
    f.width = height / 2;
    return f;
}

// A net from (0,0) to (100,0) with a part pin at (0,0), and the document's
// label fonts and colours all different.
struct Sheet {
    TestCircuit c;
    TestPart* part;
    CExtPin* pin;
    CVertex* v0;

    // The order matters: the vertex and the segment exist before the pin is attached, so the pin
    // joins a finished net. The label anchor lies well outside the rectangle that Letter() gives
    // its letters, which lets a leader from it be drawn.
    Sheet() {
        part = c.AddPart("R1");
        pin = part->AddPin(0, 0);
        v0 = c.AddVertex(0, 0);
        c.AddSegment(v0, c.AddVertex(100, 0));
        pin->AttachToVertex(v0, false);
        part->labelAnchor = {-40, -40};
        c.doc.textFont = Font("Text", 10);
        c.doc.textColor = RGB(1, 1, 1);
        // A pin's node name is drawn in the circuit's node-name font.
        c.doc.nodeNameFont = Font("NodeName", 12);
        c.doc.nodeNameColor = RGB(200, 0, 0);
        c.doc.pinLabelFont = Font("PinLabel", 14);
        c.doc.pinLabelColor = RGB(0, 200, 0);
        c.doc.nodeFont = Font("Node", 16);
        c.doc.nodeColor = RGB(0, 0, 200);
        c.doc.partLabelFont = Font("PartLabel", 18);
        c.doc.partLabelColor = RGB(90, 90, 0);
    }
    // The letter goes into the document's list, and the tests do not delete it themselves. Its
    // rectangle is kept away from the net on y = 0, so leaders from the net start outside it.
    CLetter* Letter(const std::string& text) {
        auto* letter = new CLetter(&c.doc);
        letter->AddToList(c.doc.GetLetters());
        letter->text = text;
        letter->rect = {200, 100, 260, 120};
        return letter;
    }
};

// The last record of a kind, with DT_CALCRECT measurements left out.
const DrawRecord* Last(const RecordingDrawContext& dc, DrawOp op) {
    // The result points into the records of dc, so use it before dc goes away or is drawn into
    // again. It stays null when nothing matches, which the tests read as "not drawn".
    const DrawRecord* found = nullptr;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == op && !(op == DrawOp::DrawText && (r.value & DT_CALCRECT))) found = &r;
    }
    return found;
}

std::string Face(const LogFont& f) { return f.faceName; }

// The view state is shared by all drawing, so it is reset on both sides of each test. Without that
// a font scale or scroll offset would carry over, and currentLetter would still point at a letter
// of a sheet that has gone.
class LetterDraw : public ::testing::Test {
protected:
    void SetUp() override { SchematicView() = SchematicViewState{}; }
    void TearDown() override { SchematicView() = SchematicViewState{}; }
};

TEST_F(LetterDraw, EachKindDrawsInItsFontAndColour) {
    const struct {
        const char* kind;
        const char* face;
        int height;
        COLORREF color;
    } cases[] = {
        {"plain", "Text", 10, RGB(1, 1, 1)},        {"name", "NodeName", 12, RGB(200, 0, 0)},
        {"second", "PinLabel", 14, RGB(0, 200, 0)}, {"node", "Node", 16, RGB(0, 0, 200)},
        {"part", "PartLabel", 18, RGB(90, 90, 0)},
    };
    SchematicView().fontScale = 2.0;
    for (const auto& c : cases) {
        // A new sheet for each row keeps the links of one kind from affecting the next. The
        // "plain" row matches none of the conditions below and so stays unlinked.
        Sheet s;
        CLetter* letter = s.Letter("N1");
        const std::string kind = c.kind;
        if (kind == "name") letter->LinkToPinName(1, "N1", s.pin);
        if (kind == "second") letter->LinkToPinLabel(1, "N1", "x", s.pin);
        if (kind == "node") letter->LinkToPinAsNode(1, s.pin);
        if (kind == "part") letter->LinkToPart(1, "N1", s.part);
        RecordingDrawContext dc;
        letter->Draw(&dc, &s.c.doc, 4, 0);
        const DrawRecord* text = Last(dc, DrawOp::DrawText);
        ASSERT_NE(text, nullptr) << kind;
        EXPECT_EQ(text->text, "N1");
        EXPECT_EQ(Face(text->state.font), c.face) << kind;
        // Scaled for drawing; a node name and a free text also at the
        // sheet's text scale.
        const int sheetScale = kind == "name" || kind == "plain" ? 8 : 1;
        // The font scale of 2 applies to every kind, and the sheet's 8 only to two of them. Plain
        // text of height 10 comes out at 2 * 8 * 10 = 160, a part label of height 18 at 2 * 1 * 18
        // = 36.
        EXPECT_EQ(text->state.font.height, 2 * sheetScale * c.height) << kind;
        EXPECT_EQ(text->state.textColor, c.color) << kind;
        EXPECT_EQ(text->state.bkMode, BkMode::Transparent);
        EXPECT_EQ(text->state.rop, RasterOp::CopyPen);
        EXPECT_EQ(Last(dc, DrawOp::LineTo), nullptr) << kind;  // not selected: no leader
    }
}

TEST_F(LetterDraw, OwnFontWhenTheDocumentFontFlagIsClear) {
    Sheet s;
    CLetter* letter = s.Letter("own");
    // With the flag at 0 the font and colour come from the letter, though the document's text font
    // is set as well.
    letter->docFontFlag = 0;
    letter->font = Font("Mine", 22);
    letter->textColor = RGB(7, 8, 9);
    RecordingDrawContext dc;
    letter->Draw(&dc, &s.c.doc, 4, 0);
    const DrawRecord* text = Last(dc, DrawOp::DrawText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Face(text->state.font), "Mine");
    EXPECT_EQ(text->state.textColor, RGB(7, 8, 9));
    // Drawing scales the height, so it has to work on a copy. If it scaled the stored font, the
    // text would grow with every redraw.
    EXPECT_EQ(letter->font.height, 22);  // the letter's own description is left alone

    RecordingDrawContext white;
    // With 5 as the last argument the text comes out white in place of the letter's own colour.
    letter->Draw(&white, &s.c.doc, 4, 5);
    EXPECT_EQ(Last(white, DrawOp::DrawText)->state.textColor, RGB(255, 255, 255));
}

TEST_F(LetterDraw, ASelectedPinNameLabelDrawsItsLeaderFromTheNetsMiddle) {
    Sheet s;
    CLetter* letter = s.Letter("N1");
    letter->LinkToPinName(1, "N1", s.pin);
    letter->SetSelected(true);
    RecordingDrawContext dc;
    letter->Draw(&dc, &s.c.doc, 3, 0);  // leader even in the inverting mode

    const DrawRecord* line = Last(dc, DrawOp::LineTo);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 2u);
    // The sheet's only segment runs from (0,0) to (100,0), so its middle is at x = (0 + 100) / 2 =
    // 50. The line ends at the letter's top left corner.
    EXPECT_EQ(line->points[0], (CPoint{50, 0}));  // middle of the longest segment
    EXPECT_EQ(line->points[1], (CPoint{letter->rect.left, letter->rect.top}));
    EXPECT_EQ(line->state.pen, (Pen{PenStyle::Solid, 1, RGB(200, 0, 0)}));
    // Drawing the same line a second time with this raster operation restores the pixels beneath
    // it, so the leader can be erased without a repaint.
    EXPECT_EQ(line->state.rop, RasterOp::NotXorPen);
    // Mode 3 with the letter selected draws the frame instead of the text.
    EXPECT_EQ(Last(dc, DrawOp::DrawText), nullptr);
    EXPECT_NE(Last(dc, DrawOp::Rectangle), nullptr);
}

// Each block builds its own sheet and checks where the leader starts and which colour it takes.
// The node label starts at the pin's vertex and the part label at the part's anchor, each in the
// document colour of its kind.
TEST_F(LetterDraw, LeadersOfTheOtherKinds) {
    {
        Sheet s;
        CLetter* letter = s.Letter("n");
        letter->LinkToPinAsNode(1, s.pin);
        letter->SetSelected(true);
        RecordingDrawContext dc;
        letter->Draw(&dc, &s.c.doc, 4, 0);
        const DrawRecord* line = Last(dc, DrawOp::LineTo);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->points[0], (CPoint{0, 0}));  // the vertex under the pin
        EXPECT_EQ(line->state.pen.color, RGB(0, 0, 200));

        // This is where a node label differs from a pin name label, which keeps its leader in mode
        // 3.
        RecordingDrawContext quiet;  // no leader in the inverting mode
        letter->Draw(&quiet, &s.c.doc, 3, 0);
        EXPECT_EQ(Last(quiet, DrawOp::LineTo), nullptr);
    }
    {
        Sheet s;
        CLetter* letter = s.Letter("R1");
        letter->LinkToPart(1, "R1", s.part);
        letter->SetSelected(true);
        RecordingDrawContext dc;
        letter->Draw(&dc, &s.c.doc, 4, 0);
        const DrawRecord* line = Last(dc, DrawOp::LineTo);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->points[0], (CPoint{-40, -40}));
        EXPECT_EQ(line->state.pen.color, RGB(90, 90, 0));
        EXPECT_NE(Last(dc, DrawOp::FillSolidRect), nullptr);  // the selection handle
    }
    {
        // A leader whose start lies inside the letter is not drawn.
        Sheet s;
        CLetter* letter = s.Letter("R1");
        letter->LinkToPart(1, "R1", s.part);
        // The anchor is moved after linking, which works because the leader's start is looked up
        // at drawing time. The point (210,105) lies within the letter's rectangle
        // (200,100)-(260,120).
        s.part->labelAnchor = {210, 105};
        letter->SetSelected(true);
        RecordingDrawContext dc;
        letter->Draw(&dc, &s.c.doc, 4, 0);
        EXPECT_EQ(Last(dc, DrawOp::LineTo), nullptr);
    }
}

TEST_F(LetterDraw, OutputFormsAndScrolling) {
    Sheet s;
    CLetter* letter = s.Letter("one\r\ntwo");
    // Form 1 writes each line with its own TextOut, split at the line break, while form 2 hands
    // the whole text to one DrawText with word wrapping.
    SchematicView().outputForm = 1;
    SchematicView().textLineHeight = 10;
    SchematicView().scrollOffset = {-5, -7};
    RecordingDrawContext lines;
    letter->Draw(&lines, &s.c.doc, 4, 0);
    std::vector<std::pair<CPoint, std::string>> outs;
    for (const DrawRecord& r : lines.Records()) {
        if (r.op == DrawOp::TextOut) outs.push_back({r.points.at(0), r.text});
    }
    // The scroll offset is added to the top left corner: 200 - 5 = 195 and 100 - 7 = 93. The
    // second line sits 12 lower, at 105, although the line height is set to 10.
    EXPECT_EQ(outs, (std::vector<std::pair<CPoint, std::string>>{{{195, 93}, "one"},
                                                                 {{195, 105}, "two"}}));

    SchematicView().outputForm = 2;
    RecordingDrawContext wrapped;
    letter->Draw(&wrapped, &s.c.doc, 4, 0);
    const DrawRecord* text = Last(wrapped, DrawOp::DrawText);
    ASSERT_NE(text, nullptr);
    // All four sides move by the offset, so the size stays 60 by 20.
    EXPECT_EQ(text->rect, (CRect{195, 93, 255, 113}));
    EXPECT_TRUE(text->value & DT_WORDBREAK);
}

TEST_F(LetterDraw, OrdinaryDrawingMeasuresTheRectangle) {
    Sheet s;
    CLetter* letter = s.Letter("a rather long line of text");
    // The rectangle starts too small for the text. Drawing writes the measured size back into the
    // letter and the line height into the view state, so Draw changes more than its context. The
    // top left corner stays fixed.
    letter->rect = {0, 0, 10, 10};
    RecordingDrawContext dc;
    letter->Draw(&dc, &s.c.doc, 4, 0);
    EXPECT_EQ(letter->rect.left, 0);
    EXPECT_EQ(letter->rect.top, 0);
    EXPECT_GT(letter->rect.right, 10);
    EXPECT_GT(letter->rect.bottom, 0);
    EXPECT_GT(SchematicView().textLineHeight, 0);

    // The editor's current letter is not drawn in mode 7.
    SchematicView().currentLetter = letter;
    RecordingDrawContext editing;
    letter->Draw(&editing, &s.c.doc, 7, 0);
    EXPECT_EQ(Last(editing, DrawOp::DrawText), nullptr);
}

// Both far edges count as hits, unlike the usual Windows rule for a point in a rectangle, which
// leaves out the right and bottom edges. After the shift by (1,1) the far corner is (31,41), a
// point that missed before.
TEST(Letter, HitTestIncludesTheRightAndBottomEdges) {
    CLetter letter;
    letter.rect = {10, 20, 30, 40};
    EXPECT_TRUE(letter.HitTest(30, 40));
    EXPECT_TRUE(letter.HitTest(10, 20));
    EXPECT_FALSE(letter.HitTest(31, 40));
    EXPECT_FALSE(letter.HitTest(30, 41));
    letter.OffsetRect(1, 1);
    EXPECT_TRUE(letter.HitTest(31, 41));
}

TEST(Letter, ACopyIsPlainText) {
    Sheet s;
    CLetter* label = s.Letter("N1");
    label->LinkToPinLabel(1, "N1", "second", s.pin);
    label->docFontFlag = 0;
    label->font = Font("F", 9);
    // The copy keeps text, font and font flag but drops the pin link and the second text. The pin
    // must go on naming the original as its second label, which the last check confirms.
    std::unique_ptr<CElementInList> copy(label->Clone());
    auto* letter = static_cast<CLetter*>(copy.get());
    EXPECT_EQ(letter->text, "N1");
    EXPECT_EQ(letter->font, label->font);
    EXPECT_EQ(letter->docFontFlag, 0);
    EXPECT_EQ(letter->GetPin(), nullptr);
    EXPECT_FALSE(letter->IsSecondLabel());
    EXPECT_EQ(letter->secondText, "");
    EXPECT_EQ(s.pin->GetSecondLabel(), label);
}

TEST(Letter, LinksAreClearedFromBothSides) {
    Sheet s;
    CLetter* name = s.Letter("N");
    CLetter* node = s.Letter("n");
    CLetter* part = s.Letter("R1");
    name->LinkToPinName(1, "N", s.pin);
    // Only the low 8 bits of the flag are kept, so 0x101, which is 257, is stored as 1.
    node->LinkToPinAsNode(0x101, s.pin);
    part->LinkToPart(1, "R1", s.part);
    EXPECT_EQ(node->nodeLabelFlag, 1);  // low 8 bits
    EXPECT_EQ(s.pin->GetNameLabel(), name);
    EXPECT_EQ(s.pin->GetNodeLabel(), node);
    EXPECT_EQ(s.part->GetLabel(), part);

    for (CLetter* letter : {name, node, part}) {
        // The slot is emptied first so that the list does not keep a pointer to a letter that is
        // about to go. One Release after two AddRefs must still end the letter, and its pin or
        // part must then report no label.
        s.c.doc.GetLetters().ClearSlot(letter->GetIndex());
        letter->AddRef();
        letter->AddRef();
        letter->Release();  // goes at once whatever its count
    }
    EXPECT_EQ(s.pin->GetNameLabel(), nullptr);
    EXPECT_EQ(s.pin->GetNodeLabel(), nullptr);
    EXPECT_EQ(s.part->GetLabel(), nullptr);

    // A pin that goes first leaves its labels linked to nothing.
    CLetter* label = s.Letter("L");
    label->LinkToPinName(1, "L", s.pin);
    // The pin leaves its vertex before it is released, so the net does not keep hold of it. After
    // the next line s.pin must not be used, while the label lives on with its text.
    s.pin->DetachFromVertex(false);
    s.part->GetExtPins()->Group(0).ReleaseAll();
    EXPECT_EQ(label->GetPin(), nullptr);
    EXPECT_EQ(label->text, "L");
}

}  // namespace letter_test
