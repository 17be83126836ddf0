/*
 * Checks how an edit mask is split into templates, which characters its positions take, and what
 * text comes out of it. The first tests use the editor class alone, through SetMask, Reformat and
 * Accepts. The later ones put the mask on a cell and start an edit, so that the grid has to choose
 * the masked editor and hand the text back to the cell.
 */
#include "grid/GridMaskedEdit.h"

#include <gtest/gtest.h>

#include "GridEditTest_support.h"

namespace {

// Turns the placeholder into an underscore so that the expected templates can be read. None of the
// masks here has an underscore of its own, which would look the same.
std::string Visible(const std::string& t) {
    std::string out;
    for (char c : t) out += c == CGridMaskedEdit::kPlaceholder ? '_' : c;
    return out;
}

TEST(GridMaskedEdit, Templates) {
    struct Case {
        const char* mask;
        const char* kinds;
        const char* literals;
    };
    // The two templates complete each other: where one has a character, the other has the
    // placeholder. A backslash makes the next character a literal and takes no position itself, so
    // the four characters A\9a give three positions.
    const Case cases[] = {
        {"(999) 999-9999", "_999__999_9999", "(___) ___-____"},
        {"00-00", "00_00", "__-__"},
        {"A\\9a", "A_a", "_9_"},
        {"L?#&C", "L?#&C", "_____"},
        {"\\\\0", "_0", "\\_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CGridMaskedEdit edit;
        edit.SetMask(c.mask);
        EXPECT_TRUE(edit.HasMask());
        EXPECT_EQ(Visible(edit.KindTemplate()), c.kinds);
        EXPECT_EQ(Visible(edit.LiteralTemplate()), c.literals);
    }
    CGridMaskedEdit off;
    off.SetMask("");
    EXPECT_FALSE(off.HasMask());
}

TEST(GridMaskedEdit, WhatEachMaskCharacterAccepts) {
    struct Case {
        char kind;
        const char* accepted;
        const char* refused;
    };
    const Case cases[] = {
        {'0', "09", " a+-"}, {'9', "0 9", "a+"},      {'#', "5 +-", "a."},
        {'L', "aZ", "1 "},   {'?', "a ", "1-"},       {'A', "a1", " -"},
        {'a', "a1 ", "-."},  {'&', "a1 -.~", "\x01"}, {'C', "x ", "\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The loop ends at the terminating zero, so that character is not tried.
        for (const char* p = c.accepted; *p; ++p)
            EXPECT_TRUE(CGridMaskedEdit::Accepts(c.kind, *p)) << *p;
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(CGridMaskedEdit::Accepts(c.kind, *p)) << *p;
    }
}

TEST(GridMaskedEdit, ReformatsTextToTheMask) {
    struct Case {
        const char* mask;
        const char* text;
        const char* result;
    };
    // A literal is put in when a further character arrives, even one that is then refused: 12ab
    // gives "12-", but 12 alone stays "12". For the same reason the closing 9 of LL\9 is not added
    // after ab.
    const Case cases[] = {
        {"00-00", "12ab", "12-"},     {"00-00", "1234", "12-34"},
        {"00-00", "12", "12"},        {"(999) 999-9999", "5551234567", "(555) 123-4567"},
        {"(999) 999-9999", "x", "("}, {"LL\\9", "ab", "ab"},
        {"LL\\900", "ab12", "ab912"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.text);
        CGridMaskedEdit edit;
        edit.SetMask(c.mask);
        EXPECT_EQ(edit.Reformat(c.text), c.result);
    }
}

TEST(GridMaskedEdit, TypingAsAUserWould) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"(999) 999-9999", "5", "(5"},
        {"(999) 999-9999", "x", "("},
        {"(999) 999-9999", "5551", "(555) 1"},
        {"(999) 999-9999", "5551234567", "(555) 123-4567"},
        {"(999) 999-9999", "55512345678", "(555) 123-4567"},
        {"00-00", "12ab34", "12-34"},
        {"A\\9a", "x7", "x97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.typed);
        EditSheet<> s;
        CGridCell cell;
        s.grid.GetCell(1, 1, cell);
        cell.SetText("");
        cell.SetEditMask(c.mask);
        s.grid.SetCell(1, 1, cell);
        ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
        EXPECT_TRUE(s.masked.focus) << "a masked cell uses the masked editor";
        EXPECT_FALSE(s.text.shown);
        // The limit is the length of the mask as written, backslashes included: 4 for A\9a,
        // although its text has 3 characters.
        EXPECT_EQ(s.masked.limit, static_cast<int>(std::string(c.mask).size()));
        s.masked.Type(c.typed);
        EXPECT_EQ(s.masked.text, c.result);
        s.masked.Key(GridKey::Escape);
        EXPECT_FALSE(s.grid.IsEditing());
        EXPECT_EQ(s.masked.limit, 0) << "the limit is lifted with the focus";
    }
}

TEST(GridMaskedEdit, PresetTextIsReformattedWhenTheEditStarts) {
    EditSheet<> s;
    CGridCell cell;
    s.grid.GetCell(1, 1, cell);
    cell.SetText("5551234567");
    cell.SetEditMask("(999) 999-9999");
    s.grid.SetCell(1, 1, cell);
    ASSERT_EQ(s.grid.StartEdit(1, 1), 0);
    EXPECT_EQ(s.masked.text, "(555) 123-4567");
    // Leaving with Down stores the reformatted text, so the cell changes from plain digits to the
    // masked form without any typing.
    s.masked.Key(GridKey::Down);
    EXPECT_EQ(s.grid.QuickGetText(1, 1), "(555) 123-4567");
    EXPECT_EQ(s.grid.EditRow(), 2);
    EXPECT_TRUE(s.text.focus) << "the next cell has no mask";
}

}  // namespace
