// The title block part: its parameters follow the bracketed names of its
// text fields, its fields show their values, and the Title Properties steps
// edit them.
#include "parts/TitleBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "document/CktDoc.h"
#include "parts/TitlePropertiesDlg.h"
#include "platform/ScriptedUi.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Stacks the fields in strips 20 high, so the third text starts at y = 40. Drawing entry n belongs
// to texts[n], which the Field helper relies on.
std::unique_ptr<CSymbol> FieldsSymbol(const std::vector<std::string>& texts) {
    auto symbol = std::make_unique<CSymbol>();
    int32_t y = 0;
    for (const std::string& text : texts) {
        symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(0, y, 200, y + 20), text), false);
        y += 20;
    }
    return symbol;
}

std::unique_ptr<CTitleBox> Block(const std::vector<std::string>& texts) {
    auto box = std::make_unique<CTitleBox>();
    // The symbol goes in first because RebuildParameters takes the names from its text fields.
    box->SetSymbol(FieldsSymbol(texts));
    box->RebuildParameters();
    return box;
}

// Gives the names in the order of the model type's definitions, or an empty list when the box has
// no parameter object.
std::vector<std::string> ParamNames(const CTitleBox& box) {
    std::vector<std::string> names;
    if (const CParamSubBehavior* params = box.GetParams())
        for (const auto& defn : params->GetModelType()->Defns()) names.push_back(defn->m_name);
    return names;
}

TTextField* Field(const CTitleBox& box, size_t n) {
    // The unchecked cast holds because FieldsSymbol adds nothing but text fields.
    return static_cast<TTextField*>(box.GetSymbol()->GetDrawingEntry(n));
}

using Names = std::vector<std::string>;

// A name runs from the first opening bracket to the closing bracket after it, so "] and [date]"
// still gives "date". An empty or unclosed pair gives none, and the case is kept as written.
TEST(TitleBox, ParametersFollowTheFirstBracketedNameOfEachTextField) {
    struct Case {
        const char* what;
        Names texts;
        Names params;
    };
    const Case cases[] = {
        {"title, then words before the designer",
         {"[title]", "Drawn by [designer]"},
         {"title", "designer"}},
        {"an empty pair makes none", {"[]"}, {}},
        {"two placeholders make only the first", {"[title] [ID]"}, {"title"}},
        {"no closing bracket", {"[title"}, {}},
        {"a closing bracket before the opening one", {"] and [date]"}, {"date"}},
        {"a field without brackets", {"Sheet 1"}, {}},
        {"the case as written", {"[Title]"}, {"Title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = Block(c.texts);
        EXPECT_EQ(ParamNames(*box), c.params);
        // The parameter object must exist even when no field yields a name; its count is then 0.
        EXPECT_EQ(box->GetParams()->GetParamCount(), static_cast<int>(c.params.size()));
        EXPECT_TRUE(box->IsTitleBox());
    }
}

// Rebuilding matches old values by name, not by place. "author" takes the place "designer" had but
// must not inherit "Ann", while "title" keeps "Divider".
TEST(TitleBox, ARenamedPlaceholderStartsEmptyWhileTheOthersKeepTheirValues) {
    auto box = Block({"[title]", "by [designer]"});
    ASSERT_TRUE(box->SetParamText("title", "Divider"));
    ASSERT_TRUE(box->SetParamText("designer", "Ann"));
    // Setting a name that no field mentions fails and does not create a parameter.
    EXPECT_FALSE(box->SetParamText("author", "nobody"));
    Field(*box, 1)->SetText("by [author]");
    box->RebuildParameters();
    EXPECT_EQ(ParamNames(*box), (Names{"title", "author"}));
    EXPECT_EQ(box->GetParamText("title"), "Divider");
    EXPECT_EQ(box->GetParamText("author"), "");
    EXPECT_FALSE(box->HasParam("designer"));
    // The values are numbered by their place again.
    EXPECT_EQ(box->GetParams()->GetParam(1)->GetParamNumber(), 1);
}

TEST(TitleBox, FieldsShowTheValuesAndFollowTheCircuitsShowTitleBox) {
    CCktDoc doc;
    // The first field yields one parameter, "Title", yet both of its placeholders must be
    // replaced. Setting and replacing ignore case, which turns "[Title] - [title]" into "Amp -
    // Amp".
    auto box = Block({"[Title] - [title]", "Sheet of [designer]", "", "plain"});
    box->SetDocument(&doc);
    box->SetParamText("title", "Amp");
    box->SetParamText("designer", "Ann");
    doc.m_showTitleBox = 1;
    box->UpdateTextFields(true);
    EXPECT_EQ(Field(*box, 0)->GetDisplayText(), "Amp - Amp");
    EXPECT_EQ(Field(*box, 1)->GetDisplayText(), "Sheet of Ann");
    EXPECT_EQ(Field(*box, 3)->GetDisplayText(), "plain");
    EXPECT_TRUE(Field(*box, 0)->IsVisible());
    doc.m_showTitleBox = 0;
    box->UpdateTextFields(true);
    // The document's switch hides every field, including the empty one and the one without a
    // placeholder.
    for (size_t n = 0; n < 4; ++n) EXPECT_FALSE(Field(*box, n)->IsVisible()) << n;
    // The box is unhooked from the document before either of them is destroyed.
    box->SetDocumentPointer(nullptr);
}

TEST(TitleBox, ACopyHasItsOwnParametersAndFont) {
    auto box = Block({"[title]"});
    box->SetParamText("title", "One");
    // A value other than the default is needed to show that the font travels with the copy.
    box->m_font.height = -17;
    // Clone returns a new object through a base pointer, so the result is cast back and owned
    // here.
    std::unique_ptr<CTitleBox> copy(static_cast<CTitleBox*>(box->Clone()));
    copy->SetParamText("title", "Two");
    EXPECT_EQ(box->GetParamText("title"), "One");
    EXPECT_EQ(copy->GetParamText("title"), "Two");
    EXPECT_EQ(copy->m_font.height, -17);
    EXPECT_TRUE(copy->IsTitleBox());
}

// ---- Title Properties ----------------------------------------------------------------

CTitlePropertiesDlg Dialog(const Names& names, const Names& texts) {
    // Definitions and values run in parallel: entry k of both describes the same parameter and
    // carries k as its index. The texts must be at least as many as the names.
    CTitlePropertiesDlg dlg;
    for (size_t k = 0; k < names.size(); ++k) {
        CParmDefn defn;
        defn.m_name = names[k];
        defn.m_arrayIndex = static_cast<int16_t>(k);
        dlg.definitions.push_back(defn);
        CValue value(static_cast<short>(kValueString), static_cast<short>(k));
        value.ParseCString(texts[k]);
        dlg.values.push_back(value);
    }
    return dlg;
}

// Each line is the name, a tab and the value. Nothing is selected at first, so both the selection
// and the current index are -1 and the edit is empty.
TEST(TitlePropertiesDlg, OpeningListsEveryParameterAndSelectsNone) {
    auto dlg = Dialog({"title", "date"}, {"Amp", "today"});
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.lines, (Names{"title\tAmp", "date\ttoday"}));
    EXPECT_EQ(dlg.selection, -1);
    EXPECT_EQ(dlg.currentIndex, -1);
    EXPECT_EQ(dlg.edit, "");
}

TEST(TitlePropertiesDlg, AcceptStoresTheValueAndWrapsFromTheLastToTheFirst) {
    auto dlg = Dialog({"title", "designer", "ID"}, {"Amp", "Ann", "7"});
    dlg.OnInitDialog();
    dlg.OnSelectionChange(0);
    EXPECT_EQ(dlg.edit, "Amp");
    EXPECT_EQ(dlg.paramName, "title");
    struct Step {
        const char* typed;
        int selectedAfter;
        const char* editAfter;
    };
    const Step steps[] = {{"Divider", 1, "Ann"}, {"Bob", 2, "7"}, {"8", 0, "Divider"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        dlg.edit = s.typed;
        dlg.OnAccept();
        EXPECT_EQ(dlg.selection, s.selectedAfter);
        EXPECT_EQ(dlg.currentIndex, s.selectedAfter);
        EXPECT_EQ(dlg.edit, s.editAfter);
    }
    EXPECT_EQ(dlg.lines, (Names{"title\tDivider", "designer\tBob", "ID\t8"}));
    EXPECT_EQ(dlg.paramName, "title");
}

TEST(TitlePropertiesDlg, ChoosingAnotherLineKeepsTheEditOfTheLineBefore) {
    auto dlg = Dialog({"title", "date"}, {"Amp", "today"});
    dlg.OnInitDialog();
    dlg.OnSelectionChange(1);
    dlg.edit = "tomorrow";
    // The pending edit must be stored under the old index before the new line's value is loaded,
    // or "tomorrow" would be lost.
    dlg.OnSelectionChange(0);
    EXPECT_EQ(dlg.lines[1], "date\ttomorrow");
    EXPECT_EQ(dlg.edit, "Amp");
    EXPECT_EQ(dlg.paramName, "title");
}

TEST(TitlePropertiesDlg, OkKeepsAnEditNotAcceptedAndTheNamedTextsFollowTheValues) {
    auto dlg = Dialog({"Title", "description", "ID", "sheet"}, {"Amp", "old", "7", "1"});
    dlg.title = "stale";
    dlg.id = "from the circuit";
    dlg.OnInitDialog();
    dlg.OnSelectionChange(1);
    dlg.edit = "A two-stage amplifier";
    dlg.OnOK();
    EXPECT_EQ(dlg.values[1].GetText(), "A two-stage amplifier");
    EXPECT_EQ(dlg.title, "Amp");
    EXPECT_EQ(dlg.description, "A two-stage amplifier");
    EXPECT_EQ(dlg.id, "7");
    // No parameter is called "date", so this text stays empty.
    EXPECT_EQ(dlg.date, "");
}

// The answer is scripted before each call. A cancel returns false and leaves the font as it was;
// OK takes over font and colour together.
TEST(TitlePropertiesDlg, TheFontDialogReplacesFontAndColourOnlyOnOk) {
    ScriptedUi ui;
    auto dlg = Dialog({"title"}, {"Amp"});
    LogFont chosen;
    chosen.height = -21;
    std::snprintf(chosen.faceName, sizeof chosen.faceName, "%s", "Courier");
    ui.CancelFont();
    EXPECT_FALSE(dlg.OnTitleBoxFont());
    EXPECT_EQ(dlg.font.height, 0);
    ui.AnswerFont(FontChoice{chosen, RGB(0, 0, 255)});
    EXPECT_TRUE(dlg.OnTitleBoxFont());
    EXPECT_EQ(dlg.font, chosen);
    EXPECT_EQ(dlg.color, RGB(0, 0, 255));
}

}  // namespace
