// The title block in the circuit file: saved with its symbol, parameters and
// position, opened again into the circuit that reads it, and saved again to
// the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/TitleBlock.h"
#include "document/circuitfile/circuit_file_support.h"
#include "parts/TitleBox.h"
#include "platform/ScriptedUi.h"
#include "symbols/TextField.h"

using namespace circuitfile;

namespace {

// Gathers the stored text of each text field in drawing order. Entries of another kind fail the
// cast and are skipped, and a box without a symbol gives an empty list, because the loop condition
// tests the symbol before asking for its size.
std::vector<std::string> FieldTexts(const CTitleBox& box) {
    std::vector<std::string> texts;
    const CSymbol* symbol = box.GetSymbol();
    for (size_t i = 0; symbol != nullptr && i < symbol->GetDrawingListSize(); ++i)
        if (auto* field = dynamic_cast<TTextField*>(symbol->GetDrawingEntry(i)))
            texts.push_back(field->GetText());
    return texts;
}

TEST(CircuitFileTitleBlock, ATitleBlockSurvivesSaveAndReopenAndSavesToTheSameBytes) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    CTitleBox* box = GetTitleBox(original);
    ASSERT_NE(box, nullptr);
    auto symbol = std::make_unique<CSymbol>();
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(0, 0, 400, 40), "[title]"), false);
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(0, 40, 400, 80), "by [designer]"), false);
    box->SetSymbol(std::move(symbol));
    // The parameters are rebuilt once the symbol with the bracketed names is in place, and before
    // the values are set under those same names.
    box->RebuildParameters();
    box->SetParamText("title", "Divider");
    box->SetParamText("designer", "Ann");
    box->SetPosition(960, 480);
    const std::vector<uint8_t> first = Save(original);
    ASSERT_FALSE(first.empty());

    CCktDoc read;
    // Kept for an address comparison after the open; nothing is read through it once the file's
    // block has taken over.
    CTitleBox* before = GetTitleBox(read);
    ASSERT_TRUE(Open(read, first)) << ::testing::PrintToString(ui.Texts());
    CTitleBox* opened = GetTitleBox(read);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, before) << "the block read replaces the new circuit's";
    EXPECT_EQ(opened->GetDocument(), &read);
    // The fields come back with their bracketed names, not the filled-in values. "Divider" and
    // "Ann" are held by the parameters, checked next.
    EXPECT_EQ(FieldTexts(*opened), (std::vector<std::string>{"[title]", "by [designer]"}));
    EXPECT_EQ(opened->GetParamText("title"), "Divider");
    EXPECT_EQ(opened->GetParamText("designer"), "Ann");
    EXPECT_EQ(opened->GetPosition(), CPoint(960, 480));
    EXPECT_EQ(read.GetParts().GetSize(), original.GetParts().GetSize());
    EXPECT_EQ(Save(read), first) << "the opened circuit saved again";

    // What the block shows after the load.
    read.m_showTitleBox = 1;
    // Display text is checked after this update: entry 1 stores "by [designer]", and with designer
    // set to "Ann" it shows "by Ann".
    opened->UpdateTextFields(true);
    auto* shown = static_cast<TTextField*>(opened->GetSymbol()->GetDrawingEntry(1));
    EXPECT_EQ(shown->GetDisplayText(), "by Ann");
    EXPECT_TRUE(shown->IsVisible());
}

TEST(CircuitFileTitleBlock, ACircuitSavedWithoutABlockOpensWithoutOne) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    SetTitleBox(original, nullptr);
    const std::vector<uint8_t> bytes = Save(original);
    CCktDoc read;
    // A new circuit starts with a block of its own, so the null found after the open shows that
    // reading the file took it away.
    ASSERT_NE(GetTitleBox(read), nullptr);
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_EQ(GetTitleBox(read), nullptr);
    EXPECT_EQ(Save(read), bytes);
}

TEST(CircuitFileTitleBlock, AFileBeforeTheBlockWasKeptLeavesTheNewCircuitsBlock) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    const std::vector<uint8_t> bytes = Save(original, 99);
    ASSERT_FALSE(bytes.empty());
    CCktDoc read;
    CTitleBox* made = GetTitleBox(read);
    ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(ui.Texts());
    // The same pointer, not just an equal block: the open must leave the object alone.
    EXPECT_EQ(GetTitleBox(read), made);
}

}  // namespace
