// "Edit Digital Traces" on copies of a diagram's traces, and "Edit Signal
// List" applying its order and settings back to a trace list.
#include "digital/EditDigitalTraces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/DigitalSimResDoc.h"
#include "editor/SmallEditDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Traces made on the heap, deleted at the end.
class EditedTraces {
public:
    // Without a bit count the traces are four bits wide, so Add makes them decimal buses.
    EditedTraces(std::initializer_list<const char*> names, int bits = 4) {
        for (const char* name : names) Add(name, bits);
    }
    // The dialog reorders this very vector when a line moves. The pointers only change places, so
    // each trace is still deleted once.
    ~EditedTraces() {
        for (TDigitalSignal* t : list)
            if (t != nullptr) t->Delete();
    }
    TDigitalSignal* Add(const std::string& name, int bits) {
        auto* t = new TDigitalSignal;
        t->SetName(name);
        t->bitCount = bits;
        t->busMode = bits > 1 ? kTraceDecimal : kTraceSingleBit;
        // The index is taken before the push, so it equals the trace's position in the list,
        // starting at 0.
        t->SetIndex(static_cast<int>(list.size()));
        list.push_back(t);
        return t;
    }
    // A new vector with the same pointers: reordering it leaves list as it was, and ownership
    // stays here.
    std::vector<CElementInList*> Elements() const { return {list.begin(), list.end()}; }
    std::vector<TDigitalSignal*> list;
};

std::vector<std::string> ElementNames(const std::vector<CElementInList*>& list) {
    std::vector<std::string> names;
    // The cast is unchecked, so the list may hold nothing but signals.
    for (const CElementInList* e : list) names.push_back(static_cast<const TSignal*>(e)->GetName());
    return names;
}

// Walks one dialog through its buttons, each step building on the order and selection left by the
// one before. A star marks a hidden trace, and a deleted one has no line.
TEST(EditDigitalTraces, ListTextsAndButtons) {
    ScriptedUi ui;
    EditedTraces t{"A", "B", "C", "D"};
    t.list[1]->shown = 0;
    t.list[3]->SetDeleted(true);
    CEditDigitalTracesDlg dlg(t.list, "Graph");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"A", "*B", "C"}))
        << "deleted D is not listed";
    EXPECT_EQ(dlg.GetSelection(), 0);
    EXPECT_EQ(dlg.currentName, "A");
    EXPECT_EQ(dlg.showFlag, 1);

    // Moving the first line up or the last one down has nowhere to go and must leave the order
    // alone.
    dlg.OnMoveUp();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"A", "*B", "C"})) << "first line stays";
    dlg.OnSelChange(2);
    dlg.OnMoveDown();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"A", "*B", "C"})) << "last line stays";

    dlg.OnSelChange(1);
    EXPECT_EQ(dlg.showFlag, 0);
    dlg.OnMoveUp();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"*B", "A", "C"}));
    EXPECT_EQ(dlg.GetSelection(), 0);
    // The move is made in the caller's vector and not just in the list box, and the indexes follow
    // the new positions at once.
    EXPECT_EQ(t.list[0]->GetName(), "B");
    EXPECT_EQ(t.list[0]->GetIndex(), 0);
    EXPECT_EQ(t.list[1]->GetIndex(), 1);

    dlg.OnShowPlot();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(dlg.showFlag, 1);
    dlg.OnHideAll();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"*B", "*A", "*C"}));
    EXPECT_EQ(dlg.showFlag, 0);
    dlg.OnShowAll();
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"B", "A", "C"}));

    // With no line selected, both buttons only ask for a selection and the list stays unchanged.
    dlg.OnSelChange(-1);
    dlg.OnShowPlot();
    dlg.OnEditPlot();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Select a signal first.", "Select a signal first."}));
    EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"B", "A", "C"}));
}

// The number base matters only for a bus: a trace of one bit ends as kTraceSingleBit whichever
// base is picked, one of eight bits as hexadecimal or decimal.
TEST(EditDigitalTraces, EditPlotTable) {
    struct Case {
        const char* what;
        int bits;
        int base;
        int32_t busMode;
    };
    const Case cases[] = {
        {"one bit, hexadecimal", 1, CEditDigitalSignalDlg::kHexadecimal, kTraceSingleBit},
        {"one bit, decimal", 1, CEditDigitalSignalDlg::kDecimal, kTraceSingleBit},
        {"bus, hexadecimal", 8, CEditDigitalSignalDlg::kHexadecimal, kTraceHex},
        {"bus, decimal", 8, CEditDigitalSignalDlg::kDecimal, kTraceDecimal},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        EditedTraces t{"S"};
        // The bench made a decimal bus of four bits, so the rows with one bit also show that the
        // mode is set anew and not just kept.
        t.list[0]->bitCount = k.bits;
        CEditDigitalTracesDlg dlg(t.list, "Graph");
        dlg.OnInitDialog();
        ScopedDialogHandler<CEditDigitalSignalDlg> answer([&](CEditDigitalSignalDlg& d) {
            d.numberBase = k.base;
            d.title = "S2";
            d.negativeLogic = 1;
            d.showPlot = 0;
            d.overrideColor = 1;
            return DialogResult::Ok;
        });
        dlg.OnEditPlot();
        EXPECT_EQ(t.list[0]->busMode, k.busMode);
        EXPECT_EQ(t.list[0]->GetName(), "S2");
        EXPECT_EQ(t.list[0]->negativeLogic, 1);
        // The two flags are opposites: overriding the colour in the dialog clears the use of the
        // default one.
        EXPECT_EQ(t.list[0]->useDefaultColor, 0);
        EXPECT_EQ(dlg.ListTexts(), (std::vector<std::string>{"*S2"}));
    }
}

// EditSignalList raises the dialog with the traces and writes the outcome back to the list it was
// given. The handler plays the user, moving B up one line, which should give B, A, C with indexes
// 0, 1, 2.
TEST(EditSignalList, SecondTraceMovedUpGivesConsecutiveIndexes) {
    ScriptedUi ui;
    EditedTraces t{"A", "B", "C"};
    std::vector<CElementInList*> list = t.Elements();
    std::string seenTitle;
    ScopedDialogHandler<EditDigitalTracesDlgData> answer([&](EditDigitalTracesDlgData& d) {
        seenTitle = d.title;
        CEditDigitalTracesDlg dlg(d.traces, d.title);
        dlg.OnInitDialog();
        dlg.OnSelChange(1);
        dlg.OnMoveUp();
        dlg.OnOK();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(EditSignalList(list, "My graph"));
    EXPECT_EQ(seenTitle, "My graph");
    EXPECT_EQ(ElementNames(list), (std::vector<std::string>{"B", "A", "C"}));
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->GetIndex(), static_cast<int>(i));
    // t.list was not reordered, so its entry 1 is still B; equal pointers show that the original
    // object moved and no copy took its place.
    EXPECT_EQ(list[0], t.list[1]) << "the same objects, reordered";
}

// Edits are made on copies and carried back by name. The copies end as Z, B, C: B and C find their
// originals and take the new order, while A finds no match and goes to the end with index 2.
TEST(EditSignalList, ARenamedCopyLosesNoTraceAndCancelKeepsTheList) {
    ScriptedUi ui;
    EditedTraces t{"A", "B", "C"};
    t.list[1]->SetColor(0x0000FF);
    std::vector<CElementInList*> list = t.Elements();
    {
        // The inner block ends this handler before the accepting one below is installed. The
        // rename touches only a copy, so a cancel leaves the names as they were.
        ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
            d.traces[0]->SetName("Z");
            return DialogResult::Cancel;
        });
        EXPECT_FALSE(EditSignalList(list, ""));
        EXPECT_EQ(ElementNames(list), (std::vector<std::string>{"A", "B", "C"}));
    }
    ScopedDialogHandler<EditDigitalTracesDlgData> answer([](EditDigitalTracesDlgData& d) {
        // The first copy renamed, the second recoloured.
        d.traces[0]->SetName("Z");
        // This colour sits on the renamed copy and must not reach A, while the one given to B
        // replaces the colour set at the top.
        d.traces[0]->SetColor(0x00FF00);
        d.traces[1]->SetColor(0xFF0000);
        return DialogResult::Ok;
    });
    EXPECT_TRUE(EditSignalList(list, ""));
    EXPECT_EQ(ElementNames(list), (std::vector<std::string>{"B", "C", "A"}))
        << "A has no same-named copy: it keeps its settings and goes after the others";
    EXPECT_EQ(t.list[1]->GetColor(), 0xFF0000u);
    EXPECT_NE(t.list[0]->GetColor(), 0x00FF00u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->GetIndex(), static_cast<int>(i));
}

}  // namespace
