// The circuit's title block: made with the circuit, deleted with it, and
// edited through "Edit Title Block..." and its Title Properties dialog.
#include "document/TitleBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "document/CktDoc.h"
#include "parts/TitleBox.h"
#include "parts/TitlePropertiesDlg.h"
#include "platform/DialogRegistry.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

using Names = std::vector<std::string>;

// Stacks one field per text in rows 300 wide and 20 high, so that none overlaps another: the third
// text lies in (0, 40, 300, 60). Entries keep the order of the texts, and an empty list gives a
// symbol without fields.
std::unique_ptr<CSymbol> FieldsSymbol(const Names& texts) {
    auto symbol = std::make_unique<CSymbol>();
    int32_t y = 0;
    for (const std::string& text : texts) {
        symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(0, y, 300, y + 20), text), false);
        y += 20;
    }
    return symbol;
}

// The circuit's block given a symbol of those fields.
CTitleBox& UseFields(CCktDoc& doc, const Names& texts) {
    // A borrowed pointer: the reference returned below is good only while this document lives and
    // keeps the same block.
    CTitleBox* box = GetTitleBox(doc);
    box->SetSymbol(FieldsSymbol(texts));
    // The parameters follow from the bracketed names in the symbol's fields, so they are rebuilt
    // after the new symbol is in place and before a test sets one by name.
    box->RebuildParameters();
    return *box;
}

TEST(TitleBlock, ANewCircuitHasABlockOfOneTitleFieldWhenNoDatabaseIsOpen) {
    CCktDoc doc;
    CTitleBox* box = GetTitleBox(doc);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetDocument(), &doc);
    EXPECT_EQ(box->GetPosition(), CPoint(0, 0));
    ASSERT_EQ(box->GetSymbol()->GetDrawingListSize(), 1u);
    // The cast is not checked at run time; the size assertion above makes sure that entry 0 exists
    // before it is read.
    auto* field = static_cast<TTextField*>(box->GetSymbol()->GetDrawingEntry(0));
    EXPECT_EQ(field->GetText(), "[title]");
    CRect rect;
    field->GetBoundingRect(rect);
    EXPECT_EQ(rect, CRect(0, 0, 200, 20));
    EXPECT_TRUE(box->HasParam("title"));
    EXPECT_EQ(box->GetParams()->GetModelType()->GetDefnCount(), 1);
    // It is no part of the circuit's list.
    EXPECT_EQ(doc.GetParts().GetSize(), 0);
}

TEST(TitleBlock, EachCircuitHasItsOwnBlockAndLetsItGoWhenReplaced) {
    CCktDoc one, two;
    ASSERT_NE(GetTitleBox(one), GetTitleBox(two));
    SetTitleBox(one, nullptr);
    EXPECT_EQ(GetTitleBox(one), nullptr);
    EXPECT_NE(GetTitleBox(two), nullptr);
    // Only the presence of the new block is checked, not that its address differs from the old
    // one, since a freed address may be handed out again.
    CreateTitleBox(one);
    EXPECT_NE(GetTitleBox(one), nullptr);
}

TEST(TitleBlock, TheDateReadsWeekdayMonthDayAndYear) {
    const std::string date = TitleBlockDate();
    // "Sunday, December 13, 2026": a comma after the weekday and before the year.
    const size_t comma = date.find(", ");
    ASSERT_NE(comma, std::string::npos) << date;
    EXPECT_NE(date.rfind(", "), comma) << date;
    // Measures from the last comma to the end: ", 2026" is two characters and a four-digit year,
    // six in all.
    EXPECT_EQ(date.size() - date.rfind(", "), 6u) << date;
}

TEST(TitleBlock, EditTitleBlockFillsTheDialogAndTakesItsAnswersOnOk) {
    CCktDoc doc;
    CTitleBox& box = UseFields(
        doc, {"[title]", "[description]", "by [designer]", "[ID]", "Sheet [sheet]", "logo"});
    box.SetParamText("title", "Amp");
    box.SetParamText("designer", "Ann");
    box.SetParamText("ID", "from the block");
    doc.m_titleBlockTexts[1] = "A-7";
    doc.m_showTitleBox = 1;
    doc.m_titleBoxPosition = 0;
    // Cleared after the setup, so that the flag found set at the end comes from the edit.
    doc.SetModifiedFlag(false);

    CTitlePropertiesDlg seen;
    ScopedDialogHandler<CTitlePropertiesDlg> handler([&](CTitlePropertiesDlg& dlg) {
        // Copied before the handler changes anything, so the checks on seen show how the dialog
        // was filled and not what was answered.
        seen = dlg;
        dlg.OnInitDialog();
        // Row 0 is the title. Accepting stores the edit text for the selected row and moves one
        // row on, so the second text lands in description without another selection.
        dlg.OnSelectionChange(0);
        dlg.edit = "Divider";
        dlg.OnAccept();  // on to description
        dlg.edit = "Two resistors";
        dlg.OnAccept();
        dlg.showTitleBox = 0;
        dlg.position = 2;
        dlg.font.height = -19;
        dlg.color = RGB(0, 0, 128);
        dlg.OnOK();
        return DialogResult::Ok;
    });
    OnEditTitleBlock(doc);

    EXPECT_EQ(seen.title, "Amp");
    EXPECT_EQ(seen.designer, "Ann");
    EXPECT_EQ(seen.id, "A-7") << "the circuit's ID text replaces the block's";
    EXPECT_TRUE(seen.moreFields) << "six fields, four of them named";
    // "logo" has no bracketed name and gives no definition, so six fields make five.
    EXPECT_EQ(seen.definitions.size(), 5u);
    EXPECT_EQ(seen.values.size(), 5u);
    EXPECT_EQ(seen.showTitleBox, 1);

    EXPECT_EQ(box.GetParamText("title"), "Divider");
    EXPECT_EQ(box.GetParamText("description"), "Two resistors");
    EXPECT_EQ(box.GetParamText("designer"), "Ann");
    EXPECT_EQ(box.GetParamText("sheet"), "");
    // The title answer also becomes the circuit's header, and the designer goes to text 0, next to
    // the ID in text 1.
    EXPECT_EQ(doc.m_subcktHeader, "Divider");
    EXPECT_EQ(doc.m_titleBlockTexts[0], "Ann");
    EXPECT_EQ(doc.m_showTitleBox, 0);
    EXPECT_EQ(doc.m_titleBoxPosition, 2);
    EXPECT_EQ(box.m_font.height, -19);
    EXPECT_EQ(box.m_color, RGB(0, 0, 128));
    EXPECT_TRUE(doc.IsModified());
}

TEST(TitleBlock, CancelChangesNothingButTheDate) {
    CCktDoc doc;
    CTitleBox& box = UseFields(doc, {"[title]", "[date]"});
    box.SetParamText("title", "Amp");
    doc.m_titleDate = "long ago";
    doc.m_subcktHeader = "* header";
    doc.SetModifiedFlag(false);
    // Shows that the handler ran; without it the unchanged title would prove nothing about Cancel.
    bool asked = false;
    ScopedDialogHandler<CTitlePropertiesDlg> handler([&](CTitlePropertiesDlg& dlg) {
        asked = true;
        dlg.OnInitDialog();
        dlg.OnSelectionChange(0);
        dlg.edit = "Divider";
        // The accepted text stays in the dialog: after Cancel the block still reads "Amp".
        dlg.OnAccept();
        return DialogResult::Cancel;
    });
    OnEditTitleBlock(doc);
    EXPECT_TRUE(asked);
    EXPECT_EQ(doc.m_titleDate, TitleBlockDate());
    EXPECT_EQ(box.GetParamText("title"), "Amp");
    EXPECT_EQ(doc.m_subcktHeader, "* header");
    // The refreshed date alone does not mark the circuit as modified.
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
