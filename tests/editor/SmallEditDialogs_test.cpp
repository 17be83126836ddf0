// "Edit Digital Signal" on one trace through its scripted form, and the
// long-text dialog's data.
#include "editor/SmallEditDialogs.h"

#include <gtest/gtest.h>

#include "digital/DigitalSignal.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(EditDigitalSignalProperties, NumberBaseShowsAndStoresByCode) {
    struct Case {
        int32_t code;
        int shown;
        int32_t stored;
    };
    // A single-bit trace has no choice of its own in the form: it shows as decimal, and OK then
    // stores the decimal code even if the user touched nothing.
    const Case cases[] = {
        {kTraceHex, CEditDigitalSignalDlg::kHexadecimal, kTraceHex},
        {kTraceDecimal, CEditDigitalSignalDlg::kDecimal, kTraceDecimal},
        {kTraceSingleBit, CEditDigitalSignalDlg::kDecimal, kTraceDecimal},
    };
    for (const Case& c : cases) {
        TDigitalSignal trace;
        trace.busMode = c.code;
        // No choice has this value, so a form that never ran fails the comparison.
        int shown = -1;
        // Stands in for the user: it receives the filled-in dialog data, and its return value is
        // the button pressed.
        ScopedDialogHandler<CEditDigitalSignalDlg> form([&](CEditDigitalSignalDlg& d) {
            shown = d.numberBase;
            return DialogResult::Ok;
        });
        EditDigitalSignalProperties(trace);
        EXPECT_EQ(shown, c.shown) << c.code;
        EXPECT_EQ(trace.busMode, c.stored) << c.code;
    }
}

TEST(EditDigitalSignalProperties, OkWritesEveryFieldAndCancelNone) {
    // The same edits are made in both rounds, so any difference in the trace comes from the button
    // alone.
    for (const DialogResult result : {DialogResult::Cancel, DialogResult::Ok}) {
        ScriptedUi ui;
        // Queued before the form runs, because OnSetColor asks for the colour while the form is
        // open.
        ui.AnswerColor(0x00FF00);
        TDigitalSignal trace;
        trace.SetName("Q0");
        trace.SetColor(0x0000FF);
        trace.levelLetters = 1;
        ScopedDialogHandler<CEditDigitalSignalDlg> form([&](CEditDigitalSignalDlg& d) {
            EXPECT_EQ(d.title, "Q0");
            EXPECT_EQ(d.showPlot, 1);
            EXPECT_EQ(d.levelNotation, CEditDigitalSignalDlg::kUseHL);
            EXPECT_EQ(d.overrideColor, 0);
            d.OnSetColor();
            // The swatch takes the chosen colour at once; the trace keeps its own until OK, which
            // the colour check after the call relies on.
            EXPECT_EQ(d.SwatchColor(), 0x00FF00u);
            d.title = "COUNT";
            d.showPlot = 0;
            d.levelNotation = CEditDigitalSignalDlg::kUse10;
            d.negativeLogic = 1;
            d.overrideColor = 1;
            d.overrideMultiBit = 1;
            d.overrideSingleBit = 1;
            return result;
        });
        EditDigitalSignalProperties(trace);
        const bool ok = result == DialogResult::Ok;
        EXPECT_EQ(trace.GetColor(), ok ? 0x00FF00u : 0x0000FFu) << "Cancel after a colour";
        EXPECT_EQ(trace.GetName(), ok ? "COUNT" : "Q0");
        EXPECT_EQ(trace.shown, ok ? 0 : 1);
        EXPECT_EQ(trace.IsShown(), !ok);
        // The form's H/L notation corresponds to levelLetters 1 and its 1/0 notation to 0.
        EXPECT_EQ(trace.levelLetters, ok ? 0 : 1);
        EXPECT_EQ(trace.negativeLogic, ok ? 1 : 0);
        // The form asks whether to override while the trace stores whether to use the default, so
        // the values are inverted: an override of 1 is stored as 0, here and in the two fields
        // below.
        EXPECT_EQ(trace.useDefaultColor, ok ? 0 : 1);
        EXPECT_EQ(trace.useDefaultBus, ok ? 0 : 1);
        EXPECT_EQ(trace.useDefaultSingleBit, ok ? 0 : 1);
    }
}

// "Set Color..." whose chooser cannot be shown says so and keeps the colour;
// a cancelled chooser says nothing.
TEST(EditDigitalSignalProperties, AColourChooserThatCannotOpenIsReported) {
    for (bool fails : {true, false}) {
        ScriptedUi ui;
        fails ? ui.FailColor() : ui.CancelColor();
        TDigitalSignal trace;
        trace.SetColor(0x0000FF);
        // Driven directly, with no handler: the test calls the initialisation and the colour
        // button's method itself.
        CEditDigitalSignalDlg d(trace);
        d.OnInitDialog();
        d.OnSetColor();
        // Both outcomes keep the old colour; they differ only in the message.
        EXPECT_EQ(d.SwatchColor(), 0x0000FFu);
        EXPECT_EQ(ui.Texts(),
                  fails ? std::vector<std::string>{"Error opening background color dialog"}
                        : std::vector<std::string>{});
    }
}

TEST(CEditRichTextDlg, HoldsTextsUpToTheEditsLimit) {
    // 2 to the 24th less one, 16,777,215 characters.
    EXPECT_EQ(CEditRichTextDlg::kTextLimit, (1 << 24) - 1);
    CEditRichTextDlg dlg;
    EXPECT_EQ(dlg.readOnly, 0);
}

}  // namespace
