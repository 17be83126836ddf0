/*
 * Drives the text and find dialogs through scripted handlers and checks what reaches the document.
 * A handler fills in the dialog's data and returns OK or Cancel; the calling code then creates or
 * changes a text, selects a part, or reports a failure. Creating a text opens an undo group before
 * the outcome is known, so the undo and redo lists are checked along with the texts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/EditTextFieldDlg.h"
#include "editor/placement_support.h"
#include "model/Letter.h"
#include "parts/PartDialogs.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::ElementsAre;

// Members are constructed in the order declared, so the document exists before the view binds to
// it, and the view is destroyed first.
struct TextView {
    TextView() : on(doc) {}
    int Letters() {
        int n = 0;
        // Counts filled slots rather than the list's size, since a slot may be null.
        for (CElementInList* e : doc.GetLetters()) n += e != nullptr;
        return n;
    }
    ScopedManualTimers timers;
    CCktDoc doc;
    ViewOn on;
};

TEST(TextFields, ACancelledOrEmptyDialogLeavesAnEmptyGroup) {
    for (const char* answer : {"cancel", "empty"}) {
        SCOPED_TRACE(answer);
        TextView t;
        // Leaves one step in the redo list, so the test can tell that starting a text field
        // empties it even when no text results.
        t.doc.BeginUndoGroup("Move");
        t.on.view.UndoStep();
        ASSERT_EQ(t.doc.GetRedoList().size(), 1u);
        ScopedDialogHandler<CEditTextFieldDlg> reply([&](CEditTextFieldDlg& d) {
            // Text is empty in both rounds: OK with nothing typed must end the same way as Cancel.
            d.text.clear();
            return std::string(answer) == "cancel" ? DialogResult::Cancel : DialogResult::Ok;
        });
        CLetter* letter = nullptr;
        EXPECT_FALSE(t.doc.CreateTextField(letter, t.on.view.GetDrawContext(), 96, 96, true));
        EXPECT_EQ(letter, nullptr);
        EXPECT_EQ(t.Letters(), 0);
        ASSERT_FALSE(t.doc.GetUndoList().empty());
        EXPECT_EQ(t.doc.GetUndoList().back()->GetLabel(), "Create Text Field");
        // The group opened for the text stays in the undo list with no actions in it.
        EXPECT_EQ(t.doc.GetUndoList().back()->GetCount(), 0);
        EXPECT_TRUE(t.doc.GetRedoList().empty());
    }
}

TEST(TextFields, ALongTextWrapsWithinTwentyGridSpacings) {
    TextView t;
    std::string words;
    // 400 times nine characters gives 3600, far more than one line can hold.
    for (int k = 0; k < 400; ++k) words += "wrapping ";
    ScopedDialogHandler<CEditTextFieldDlg> reply([&](CEditTextFieldDlg& d) {
        d.text = words;
        return DialogResult::Ok;
    });
    t.on.view.OnTextTool();
    // The press and release run inside the undo check. The trip ends with the edit in place, as
    // the single text counted below shows.
    const UndoTrip trip = RunUndoTrip(t.doc, t.on.view, [&] {
        t.on.view.OnLButtonDown(0, {100, 100});
        t.on.view.OnLButtonUp(0, {100, 100});
    });
    EXPECT_UNDO_TRIP(trip);
    t.on.view.OnSelectTool();
    ASSERT_EQ(t.Letters(), 1);
    auto* letter = static_cast<CLetter*>(t.doc.GetLetters().GetAt(0));
    EXPECT_EQ(letter->text, words);
    // Its width stays within 20 grid spacings (and the drawing's own
    // allowance of ten text units); the height follows the wrapped lines.
    EXPECT_LE(letter->rect.Width(), 20 * t.doc.m_gridSpacing + 200);
    CLetter* shorter = nullptr;
    {
        // Takes over from the outer handler inside this block and supplies a one-word text, whose
        // height is the measure for the wrapped one.
        ScopedDialogHandler<CEditTextFieldDlg> one([](CEditTextFieldDlg& d) {
            d.text = "wrapping";
            return DialogResult::Ok;
        });
        ASSERT_TRUE(t.doc.CreateTextField(shorter, t.on.view.GetDrawContext(), 96, 96, true));
    }
    EXPECT_GT(letter->rect.Height(), shorter->rect.Height());
    EXPECT_EQ(t.doc.GetUndoList().back()->GetLabel(), "Create Text Field");
}

TEST(TextFields, EditTextChangesTheTextOnlyOnOk) {
    TextView t;
    CLetter* letter = t.doc.AddLetter("old", 96, 96, 400, 200);
    ASSERT_NE(letter, nullptr);
    {
        // Lives in its own block so that it is gone before the OK handler is installed.
        ScopedDialogHandler<CEditTextFieldDlg> cancel([](CEditTextFieldDlg& d) {
            EXPECT_EQ(d.caption, "Edit Text");
            d.text = "ignored";
            return DialogResult::Cancel;
        });
        EXPECT_FALSE(letter->EditText(&t.on.view, t.on.view.GetDrawContext()));
        EXPECT_EQ(letter->text, "old");
    }
    ScopedDialogHandler<CEditTextFieldDlg> ok([](CEditTextFieldDlg& d) {
        d.text = "new";
        return DialogResult::Ok;
    });
    EXPECT_TRUE(letter->EditText(&t.on.view, t.on.view.GetDrawContext()));
    EXPECT_EQ(letter->text, "new");
    EXPECT_TRUE(t.doc.IsModified());
}

TEST(TextFields, FindPartByNameOrDeviceOrSaysItIsMissing) {
    ScriptedUi ui;
    ScopedUiInstall install(ui);
    TextView t;
    circuitfile::BuildSample(t.doc);
    // The handler captures this by reference, so changing it between commands changes what the
    // next dialog returns.
    std::string typed = "C1";
    ScopedDialogHandler<CFindPartDlgData> ask([&](CFindPartDlgData& d) {
        EXPECT_EQ(d.caption, "Find Part");
        d.name = typed;
        return DialogResult::Ok;
    });
    t.on.view.OnCommand(40396);
    ASSERT_NE(t.doc.FirstSelectedPart(), nullptr);
    EXPECT_EQ(static_cast<CPart*>(t.doc.FirstSelectedPart())->GetInstanceName(), "C1");
    typed = "Q7";
    t.on.view.OnCommand(40396);
    // The list holds this one message, so finding C1 reported nothing.
    EXPECT_THAT(ui.Texts(), ElementsAre("Part Q7 not found"));
}

}  // namespace
