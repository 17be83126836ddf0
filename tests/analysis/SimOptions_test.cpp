// The simulation options: the tables, the interface's option values, the
// ".OPTIONS" line and the options dialog driven as the form drives it.
#include "analysis/SimOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/SimOptionsDlg.h"
#include "behaviors/ParmDefn.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "results/ExpressionEvaluator.h"

namespace {

// Counts the rows that IsSettableOption accepts. The result is also the length a new interface's
// value list must have, since rows that are not settable get no entry: the full table has 76 rows
// but 47 values.
int SettableCount(const OptionTableInfo& table) {
    int n = 0;
    for (int r = 0; r < table.rowCount; ++r) n += IsSettableOption(table.rows[r]) ? 1 : 0;
    return n;
}

TEST(OptionTables, SizesAndNumbers) {
    const struct {
        const OptionTableInfo* table;
        int rows;
        int settable;
    } cases[] = {{&FullOptionTable, 76, 47},
                 {&ConvergenceOptionTable, 12, 12},
                 {&MiscOptionTable, 20, 18},
                 {&MixedModeOptionTable, 17, 17}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.table->rowCount, c.rows);
        EXPECT_EQ(SettableCount(*c.table), c.settable);
    }
    // Every smaller table's option is a settable option of the full table
    // under the same number, so the values are shared by number.
    for (const OptionTableInfo* small :
         {&ConvergenceOptionTable, &MiscOptionTable, &MixedModeOptionTable}) {
        // The loop covers all rows, including the two of MiscOptionTable's 20 that are not
        // settable. Name and number have to agree on one and the same row, because a number alone
        // is not unique: itl6 and srcsteps both carry 36.
        for (int r = 0; r < small->rowCount; ++r) {
            bool found = false;
            for (int f = 0; f < FullOptionTable.rowCount; ++f)
                found |= EqualsNoCase(FullOptionTable.rows[f].name, small->rows[r].name) &&
                         FullOptionTable.rows[f].number == small->rows[r].number;
            EXPECT_TRUE(found) << small->rows[r].name;
        }
    }
}

TEST(SimOptions, NewInterfaceValues) {
    CSimIF simIF;
    ASSERT_EQ(simIF.GetOptionValues().size(), 47u);
    std::vector<std::string> specified;
    // Value k belongs to the k-th settable row, not to row k, so SettableOptionRow turns the
    // position into a row before the numbers are compared. The names are gathered in table order,
    // which the expected list must follow.
    for (int k = 0; k < 47; ++k) {
        const CValue* v = simIF.GetOptionValues()[k];
        const int row = SettableOptionRow(FullOptionTable.rows, 76, k);
        EXPECT_EQ(v->GetParamNumber(), FullOptionTable.rows[row].number);
        if (v->IsSpecified()) specified.push_back(FullOptionTable.rows[row].name);
    }
    EXPECT_EQ(specified,
              (std::vector<std::string>{"gmin", "reltol", "itl1", "itl4", "rshunt", "qk_daOutLow",
                                        "qk_daOutHigh", "qk_daOutX", "qk_adInLow", "qk_adInHigh",
                                        "qk_daTLH", "qk_daTHL", "qk_adTLH", "qk_adTHL"}));
}

TEST(SimOptions, OptionsLine) {
    CSimIF simIF;
    // A new interface has fourteen options specified, yet five are printed: the nine qk_ ones stay
    // off the line. Four items fill a line, so rshunt, the fifth, moves behind a "+" continuation.
    EXPECT_EQ(simIF.BuildOptionsLine(),
              ".OPTIONS  gmin = 1E-12  reltol = 1E-4  itl1 = 500  itl4 = 500 \r\n+  rshunt = 1G "
              "\r\n");

    const struct {
        const char* title;
        std::function<void(CSimIF&)> change;
        std::string line;
    } cases[] = {
        {"nothing specified", [](CSimIF& s) { s.ClearOptionsGiven(); }, "\r\n"},
        {"a number given as x",
         [](CSimIF& s) {
             // The flag is set after Parse, so the value counts as given while its text is "x".
             // The builder has to leave it out because of that text; going by the flag alone would
             // print "abstol = x".
             s.ClearOptionsGiven();
             CValue* v = s.FindOptionValue("abstol");
             v->Parse("x");
             v->SetSpecified(true);
         },
         "\r\n"},
        {"booleans",
         [](CSimIF& s) {
             // A true boolean is printed in lower case, and a false one leaves no trace even
             // though it is given. Boolean and string items end without the blank that follows a
             // number.
             s.ClearOptionsGiven();
             s.SetOptionByName("noopiter", "True");
             s.SetOptionByName("oldlimit", "False");
         },
         ".OPTIONS  noopiter = true\r\n"},
        {"a string",
         [](CSimIF& s) {
             s.ClearOptionsGiven();
             s.SetOptionByName("method", "gear");
         },
         ".OPTIONS  method = gear\r\n"},
        {"srcsteps by its own position",
         [](CSimIF& s) {
             // srcsteps shares its number with itl6, so a lookup by number alone could pick the
             // wrong option. The blanks around the 3 are dropped; the one before the line end
             // belongs to the number format.
             s.ClearOptionsGiven();
             s.SetOptionByName("srcsteps", " 3 ");
         },
         ".OPTIONS  srcsteps = 3 \r\n"},
        {"empty continuation lines",
         [](CSimIF& s) {
             // A false boolean adds no item. With four items already on the line, each of these
             // two adds one more break, which gives two bare "+" lines ahead of rshunt.
             s.SetOptionByName("oldlimit", "f");
             s.SetOptionByName("trytocompact", "f");
         },
         ".OPTIONS  gmin = 1E-12  reltol = 1E-4  itl1 = 500  itl4 = 500 \r\n+ \r\n+ \r\n+  "
         "rshunt = 1G \r\n"},
    };
    for (const auto& c : cases) {
        CSimIF s;
        c.change(s);
        EXPECT_EQ(s.BuildOptionsLine(), c.line) << c.title;
    }
}

// Looks the whole text up among the definition names and answers with the text of the value at the
// same index. It copies the two lists of pointers but not the objects behind them, which must
// outlive it.
class TableEvaluator : public CExpressionEvaluator {
public:
    TableEvaluator(const std::vector<CParmDefn*>& defs, const std::vector<CValue*>& values)
        : m_defs(defs), m_values(values) {}
    std::string EvaluateToText(const std::string& text) override {
        // Stopping at the shorter list keeps a definition without a value from being read past the
        // end. An unknown name gives an empty string, on which the options line keeps the option's
        // own text, as with unknownparam below.
        for (size_t i = 0; i < m_defs.size() && i < m_values.size(); ++i)
            if (EqualsNoCase(m_defs[i]->m_name, text)) return m_values[i]->GetText();
        return {};
    }

private:
    std::vector<CParmDefn*> m_defs;
    std::vector<CValue*> m_values;
};

TEST(SimOptions, NumbersNamingUserParametersAreEvaluated) {
    // The factory is shared beyond this test, so the previous one is kept and put back at the end.
    // The check in between is an EXPECT, which does not leave the test on failure, so the
    // restoring call is still reached.
    const auto previous = CExpressionEvaluator::InstallTableFactory(
        [](const std::vector<CParmDefn*>& defs,
           const std::vector<CValue*>& values) -> std::unique_ptr<CExpressionEvaluator> {
            return std::make_unique<TableEvaluator>(defs, values);
        });
    CSimIF simIF;
    auto* def = new CParmDefn;
    def->m_name = "tolerance";
    // A definition and its value are tied by position alone, so both lists have to grow together.
    simIF.GetParamDefs().push_back(def);
    simIF.GetParamValues().push_back(new CValue("1e-6", kValueReal, 0));
    simIF.ClearOptionsGiven();
    simIF.SetOptionByName("reltol", "tolerance");
    simIF.SetOptionByName("abstol", "unknownparam");
    EXPECT_EQ(simIF.BuildOptionsLine(), ".OPTIONS  reltol = 1e-6  abstol = unknownparam \r\n");
    CExpressionEvaluator::InstallTableFactory(previous);
}

TEST(SimOptions, LookupsByName) {
    CSimIF simIF;
    EXPECT_EQ(simIF.FindOptionValue("GMIN"), simIF.GetOptionValues()[1]);
    EXPECT_EQ(simIF.FindOptionValue("itl3"), nullptr) << "not settable";
    EXPECT_EQ(simIF.FindOptionValue("nothing"), nullptr);
    EXPECT_EQ(simIF.FindOptionValue("qk_daTLH")->GetText(), "1n");
    EXPECT_TRUE(simIF.IsFlagOption("noopiter"));
    EXPECT_FALSE(simIF.IsFlagOption("gmin"));
    EXPECT_FALSE(simIF.IsFlagOption("acct")) << "not settable";

    // A boolean keeps "F" as typed, while an empty text and "yes" both become "True"; the number
    // is stored unchanged. The order matters for keepopinfo, where the empty text has to turn the
    // earlier F into True.
    const struct {
        const char* name;
        const char* text;
        bool answer;
        const char* stored;
    } sets[] = {
        {"keepopinfo", "F", true, "F"},   {"keepopinfo", "", true, "True"},
        {"badmos3", "yes", true, "True"}, {"itl2", "77", true, "77"},
        {"nope", "1", false, nullptr},
    };
    for (const auto& s : sets) {
        EXPECT_EQ(simIF.SetOptionByName(s.name, s.text), s.answer) << s.name;
        if (s.stored != nullptr) {
            EXPECT_EQ(simIF.FindOptionValue(s.name)->GetText(), s.stored);
        }
    }
}

TEST(SimOptions, UpdateAddsMissingOptionsAndDeleteKeepsTheLength) {
    CSimIF simIF;
    // This is a reference to the interface's own list, so shortening it here is what
    // UpdateOptionValues gets to see. The list holds owning pointers, hence the delete before each
    // pop.
    std::vector<CValue*>& values = simIF.GetOptionValues();
    for (int i = 0; i < 3; ++i) {
        delete values.back();
        values.pop_back();
    }
    simIF.UpdateOptionValues();
    ASSERT_EQ(values.size(), 47u);
    // A new interface has this option specified, but one added by the update comes back
    // unspecified.
    EXPECT_EQ(values.back()->GetParamNumber(), 138) << "qk_adTHL, unspecified";
    EXPECT_FALSE(values.back()->IsSpecified());
    // The values are freed but their 47 places stay as null pointers. Code that walks the list
    // must therefore accept null: the builder prints a bare line end, and the lookup of gmin gives
    // null.
    simIF.DeleteOptionValues();
    EXPECT_EQ(values.size(), 47u);
    EXPECT_EQ(simIF.BuildOptionsLine(), "\r\n");
    EXPECT_EQ(simIF.FindOptionValue("gmin"), nullptr);
    EXPECT_TRUE(simIF.SetOptionByName("gmin", "1")) << "a known name without a value";
}

// --- the dialog -----------------------------------------------------------------------

struct DialogRun {
    // Acts on the open dialog in place of a user, before the dialog closes with the result below.
    // That result defaults to Ok, so a run that names none commits its changes.
    std::function<void(CSimOptionsDlg&)> user;
    DialogResult result = DialogResult::Ok;
};

// The handler is registered for the scope of this function, and the method behind open must show
// its dialog within that scope. This also keeps the captured reference to run valid.
void RunWith(CSimIF& simIF, void (CSimIF::*open)(), const DialogRun& run) {
    ScopedDialogHandler<CSimOptionsDlg> handler([&run](CSimOptionsDlg& dlg) {
        run.user(dlg);
        return run.result;
    });
    (simIF.*open)();
}

// The tab is part of the prefix, so "itl1" cannot match a longer name that starts the same way.
// Callers use the result as an index without checking for -1, so the name must be listed; srcsteps
// is not, as its line shows itl6.
int LineOf(const CSimOptionsDlg& dlg, const std::string& name) {
    for (size_t i = 0; i < dlg.ListLines().size(); ++i)
        if (dlg.ListLines()[i].rfind(name + "\t", 0) == 0) return static_cast<int>(i);
    return -1;
}

void Select(CSimOptionsDlg& dlg, int line) {
    // The handler works from the current selection, so the field has to be set before the call.
    dlg.m_listCurSel = line;
    dlg.OnSelChangeList();
}

TEST(SimOptionsDialog, ListsEachTableOverTheSameValues) {
    CSimIF simIF;
    const struct {
        void (CSimIF::*open)();
        size_t lines;
        const char* reltolDefault;
    } cases[] = {{&CSimIF::EditOptionsDialog, 47, "1E-4"},
                 {&CSimIF::EditConvergenceOptionsDialog, 12, "0.001"},
                 {&CSimIF::EditMiscOptionsDialog, 18, nullptr},
                 {&CSimIF::EditMixedModeOptionsDialog, 17, nullptr}};
    // One interface serves all four dialogs and each run cancels, so reltol keeps the value 1E-4
    // while the default shown follows the table that was opened. A null default skips the reltol
    // part.
    for (const auto& c : cases) {
        RunWith(simIF, c.open,
                {[&c](CSimOptionsDlg& dlg) {
                     EXPECT_EQ(dlg.ListLines().size(), c.lines);
                     EXPECT_EQ(dlg.m_listIndex, 0);
                     if (c.reltolDefault == nullptr) return;
                     Select(dlg, LineOf(dlg, "reltol"));
                     EXPECT_EQ(dlg.m_default, c.reltolDefault);
                     EXPECT_EQ(dlg.m_valueText, "1E-4");
                 },
                 DialogResult::Cancel});
    }
}

TEST(SimOptionsDialog, LinesAndFields) {
    CSimIF simIF;
    RunWith(simIF, &CSimIF::EditOptionsDialog,
            {[](CSimOptionsDlg& dlg) {
                 const auto& lines = dlg.ListLines();
                 // A line holds name, description and value, parted by tabs, with "x" for an
                 // unspecified value. The option selected on opening is a boolean, so the focus
                 // goes to the true/false box.
                 EXPECT_EQ(lines[0], "noopiter\tGo directly to gmin stepping\tx");
                 EXPECT_EQ(dlg.GetFocusControl(), CSimOptionsDlg::Focus::TrueFalseBox);
                 EXPECT_EQ(dlg.m_actualValue, "x");
                 // The list cuts a long description to 40 characters and adds three dots, while
                 // m_description below keeps the full text.
                 EXPECT_EQ(lines[LineOf(dlg, "rshunt")],
                           "rshunt\tShunt resistance from analog nodes to gr...\t1G");
                 // itl6 and srcsteps share number 36: both lines show itl6.
                 EXPECT_EQ(lines[14], "itl6\tnumber of source steps\tx");
                 EXPECT_EQ(lines[15], "itl6\tnumber of source steps\tx");
                 Select(dlg, 15);
                 EXPECT_EQ(dlg.m_name, "srcsteps");

                 Select(dlg, LineOf(dlg, "rshunt"));
                 EXPECT_EQ(dlg.m_description,
                           "Shunt resistance from analog nodes to ground (XREZER)");
                 EXPECT_EQ(dlg.m_units, "Ohms");
                 EXPECT_EQ(dlg.m_actualValue, "1G");
                 EXPECT_EQ(dlg.m_given, 1);
                 EXPECT_EQ(dlg.GetFocusControl(), CSimOptionsDlg::Focus::ValueBox);

                 Select(dlg, LineOf(dlg, "method"));
                 EXPECT_EQ(dlg.m_actualValue, "x");
             },
             DialogResult::Cancel});
}

TEST(SimOptionsDialog, TypingCommittingAndAccept) {
    CSimIF simIF;
    CCktDoc doc;
    simIF.SetCircuit(&doc);
    RunWith(simIF, &CSimIF::EditOptionsDialog,
            {[](CSimOptionsDlg& dlg) {
                 // A number typed over an unspecified option makes it given.
                 const int abstol = LineOf(dlg, "abstol");
                 Select(dlg, abstol);
                 EXPECT_EQ(dlg.m_given, 0);
                 // Text first, then the change handler, as when the form reports typing. The value
                 // is shown as "5P", but the list line written by Accept keeps the typed "5p".
                 dlg.m_valueText = "5p";
                 dlg.OnChangeValue();
                 EXPECT_EQ(dlg.m_given, 1);
                 EXPECT_EQ(dlg.m_actualValue, "5P") << "read back in canonical form";
                 dlg.OnAccept();
                 EXPECT_EQ(dlg.ListLines()[abstol], "abstol\tAbsolute error tolerance\t5p");
                 EXPECT_EQ(dlg.m_listIndex, abstol + 1) << "Accept moves on";

                 // A boolean chosen as True.
                 Select(dlg, 0);
                 dlg.m_trueFalseText = "True";
                 dlg.OnChangeTrueFalse();
                 EXPECT_EQ(dlg.m_actualValue, "True");
                 dlg.OnKillFocusTrueFalse();
                 EXPECT_EQ(dlg.ListLines()[0].substr(dlg.ListLines()[0].rfind('\t') + 1), "true");

                 // "Given" cleared over gmin drops it from the line.
                 Select(dlg, LineOf(dlg, "gmin"));
                 // The flag alone is not enough: OnGiven takes it over, and the list line is
                 // checked once the focus has left the value box.
                 dlg.m_given = 0;
                 dlg.OnGiven();
                 dlg.OnKillFocusValue();
                 EXPECT_EQ(dlg.ListLines()[1], "gmin\tMinimum conductance\tx");

                 // Accept on the last line selects the first.
                 Select(dlg, static_cast<int>(dlg.ListLines().size()) - 1);
                 dlg.OnAccept();
                 EXPECT_EQ(dlg.m_listIndex, 0);
                 EXPECT_EQ(dlg.m_name, "noopiter");
             },
             DialogResult::Ok});
    EXPECT_TRUE(doc.IsModified());
    // noopiter takes a place on the first line, gmin gives one up and abstol gains one, so itl4
    // becomes the fifth item and moves to the continuation.
    EXPECT_EQ(simIF.BuildOptionsLine(),
              ".OPTIONS  noopiter = true reltol = 1E-4  abstol = 5p  itl1 = 500 \r\n+  itl4 = 500 "
              " rshunt = 1G \r\n");
}

TEST(SimOptionsDialog, CancelChangesNothingAndOkCopiesEverything) {
    CSimIF simIF;
    CCktDoc doc;
    simIF.SetCircuit(&doc);
    const std::string before = simIF.BuildOptionsLine();
    const CValue* gminBefore = simIF.FindOptionValue("gmin");
    // The text is copied now because gminBefore dangles after the second dialog: OK frees the old
    // value. The pointer itself is compared just after the cancelled run, where it is still valid.
    const std::string gminText = gminBefore->GetRawText();
    RunWith(simIF, &CSimIF::EditConvergenceOptionsDialog,
            {[](CSimOptionsDlg& dlg) {
                 dlg.m_valueText = "1E-9";
                 dlg.OnChangeValue();
                 dlg.OnAccept();
             },
             DialogResult::Cancel});
    EXPECT_EQ(simIF.BuildOptionsLine(), before);
    EXPECT_EQ(simIF.FindOptionValue("gmin"), gminBefore);
    EXPECT_FALSE(doc.IsModified());

    // No edit is made and the result defaults to Ok, yet the values are replaced and the document
    // is marked modified. The dialog lists 12 of the 47 options, but the whole options line must
    // come out unchanged.
    RunWith(simIF, &CSimIF::EditConvergenceOptionsDialog, {[](CSimOptionsDlg&) {}});
    // Every value is a fresh copy that outlives the dialog's own copies (a
    // value left pointing at them is read after free here, which the
    // sanitizer build reports); its address says nothing, as the freed old
    // value's block may serve the new one.
    EXPECT_EQ(simIF.BuildOptionsLine(), before);
    ASSERT_NE(simIF.FindOptionValue("gmin"), nullptr);
    EXPECT_EQ(simIF.FindOptionValue("gmin")->GetRawText(), gminText);
    EXPECT_TRUE(doc.IsModified());
}

TEST(SimOptionsDialog, SetDefaultTakesTheTablesInitialText) {
    CSimIF simIF;
    RunWith(simIF, &CSimIF::EditConvergenceOptionsDialog, {[](CSimOptionsDlg& dlg) {
                // itl1 starts at 500, and the convergence table's default is 200. OnSetDefault
                // changes both the field and the list line without Accept, and closing with Ok
                // carries the 200 to the interface.
                Select(dlg, LineOf(dlg, "itl1"));
                dlg.OnSetDefault();
                EXPECT_EQ(dlg.m_valueText, "200");
                EXPECT_EQ(dlg.ListLines()[2], "itl1\tDC iteration limit\t200");
            }});
    EXPECT_EQ(simIF.FindOptionValue("itl1")->GetText(), "200");
}

}  // namespace
