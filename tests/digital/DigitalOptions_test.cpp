// "Digital Simulation Options" on the circuit's settings, and the step
// time check the step interval fields share.
#include "digital/DigitalOptions.h"

#include <gtest/gtest.h>

#include "app/CommandIds.h"
#include "digital/DigitalRunCommands.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Sets values that differ from field to field where the type allows it, so two options swapped on
// their way through the dialog would show. Running it on a second circuit gives the values
// expected after OK.
void SetOptions(CCktDoc& doc) {
    doc.highWireColor = 0x0000FF;
    doc.lowWireColor = 0x00FF00;
    doc.undrivenWireColor = 0x808080;
    doc.conflictWireColor = 0xFF0000;
    doc.alertViolations = 0;
    // One delay with a suffix and one without: the typed text has to survive as well as the time
    // it stands for.
    SetCustomDelay(doc.customTphl, "12n");
    SetCustomDelay(doc.customTplh, "7");
    doc.customInitialValue.SetText("1,r");
    doc.conflictAfterViolation = 1;
    doc.showHighZAsHigh = true;
    doc.delayMode = 3;
    doc.initialConditionMode = 4;
    // Counted in ticks of 0.1 ns, so 25 is the 2.5 ns the dialog shows.
    doc.stepInterval.SetInteger(25);
    doc.colorWiresByValue = true;
    doc.overrideInitialConditions = 1;
    doc.overrideDelays = 0;
    doc.useHL = 1;
}

TEST(DigitalOptions, OkWithoutChangesHandsBackWhatItWasGiven) {
    ScriptedUi ui;
    CCktDoc doc;
    SetOptions(doc);
    CDigitalOptionsDlg seen;
    ScopedDialogHandler<CDigitalOptionsDlg> answer([&](CDigitalOptionsDlg& d) {
        // Copies the dialog as the command opened it, then answers OK with no edit, so whatever
        // changes in the circuit comes from the round trip itself.
        seen = d;
        return DialogResult::Ok;
    });
    doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
    EXPECT_EQ(seen.highColor, 0x0000FFu);
    EXPECT_EQ(seen.unknownColor, 0x808080u);
    EXPECT_EQ(seen.tphl, "12n");
    EXPECT_EQ(seen.tplh, "7");
    EXPECT_EQ(seen.customInitial, "1,r");
    EXPECT_EQ(seen.delayChoice, 3);
    EXPECT_EQ(seen.initialChoice, 4);
    // 25 ticks / 10 = 2.5 ns. Storing turns the text back into 25 ticks, which is checked further
    // down.
    EXPECT_EQ(seen.stepSize, "2.5");
    EXPECT_EQ(seen.levelsAsHL, 1);
    EXPECT_EQ(seen.colorWires, 1);
    EXPECT_EQ(seen.highZAsHigh, 1);

    CCktDoc expected;
    SetOptions(expected);
    EXPECT_EQ(doc.highWireColor, expected.highWireColor);
    EXPECT_EQ(doc.lowWireColor, expected.lowWireColor);
    EXPECT_EQ(doc.undrivenWireColor, expected.undrivenWireColor);
    EXPECT_EQ(doc.conflictWireColor, expected.conflictWireColor);
    EXPECT_EQ(doc.customTphl.GetText(), "12n");
    // 12 ns at ten ticks per ns is 120; the plain "7" below is taken as 7 ns and gives 70.
    EXPECT_EQ(doc.customTphl.GetTimeTicks(), 120);
    EXPECT_EQ(doc.customTplh.GetText(), "7");
    EXPECT_EQ(doc.customTplh.GetTimeTicks(), 70);
    EXPECT_EQ(doc.customInitialValue.GetText(), "1,r");
    EXPECT_EQ(doc.delayMode, 3);
    EXPECT_EQ(doc.initialConditionMode, 4);
    EXPECT_EQ(doc.stepInterval.GetInteger(), 25);
    EXPECT_TRUE(doc.colorWiresByValue);
    EXPECT_TRUE(doc.showHighZAsHigh);
    EXPECT_EQ(doc.useHL, 1);
    EXPECT_EQ(doc.overrideInitialConditions, 1);
    EXPECT_EQ(doc.overrideDelays, 0);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(DigitalOptions, OkStoresTheEditsAndCancelNothing) {
    ScriptedUi ui;
    CCktDoc doc;
    // The results must exist before the command runs, since OK is also expected to carry the H/L
    // choice over to them.
    doc.CreateDigitalResults();
    doc.initialConditionMode = 2;
    // Both rounds make the same edits, so the answer, Cancel or OK, is the only difference between
    // them.
    const auto edit = [](CDigitalOptionsDlg& d) {
        d.initialChoice = 0;
        d.delayChoice = 2;
        d.stepSize = "100";
        d.levelsAsHL = 1;
        d.lowColor = 0x123456;
        d.overrideDelays = 1;
    };
    {
        // Lives in a block of its own so that the cancelling handler is gone before the accepting
        // one is set up.
        ScopedDialogHandler<CDigitalOptionsDlg> answer([&](CDigitalOptionsDlg& d) {
            edit(d);
            return DialogResult::Cancel;
        });
        doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
    }
    EXPECT_EQ(doc.initialConditionMode, 2);
    // Cancel must leave the modified mark alone too, not just the values.
    EXPECT_FALSE(doc.IsModified());
    ScopedDialogHandler<CDigitalOptionsDlg> answer([&](CDigitalOptionsDlg& d) {
        edit(d);
        return DialogResult::Ok;
    });
    doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
    EXPECT_EQ(doc.initialConditionMode, 0) << "Strong Low";
    EXPECT_EQ(doc.delayMode, 2);
    // "100" is typed in ns and kept as 100 * 10 = 1000 ticks.
    EXPECT_EQ(doc.stepInterval.GetInteger(), 1000);
    EXPECT_EQ(doc.useHL, 1);
    // Existing results take the H/L setting at OK, without a reset or a new run.
    EXPECT_EQ(doc.GetDigitalResults()->levelLetters, 1);
    EXPECT_EQ(doc.lowWireColor, 0x123456u);
    EXPECT_EQ(doc.overrideDelays, 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST(DigitalOptions, ColourButtonsTakeTheChoiceOnlyWhenChosen) {
    ScriptedUi ui;
    COLORREF color = 0x111111;
    // Answers are queued before each call: a cancelled choice returns false and leaves the
    // caller's colour as it was, a taken one returns true and overwrites it.
    ui.CancelColor();
    EXPECT_FALSE(CDigitalOptionsDlg::ChooseColor(color));
    EXPECT_EQ(color, 0x111111u);
    ui.AnswerColor(0x00FFFF);
    EXPECT_TRUE(CDigitalOptionsDlg::ChooseColor(color));
    EXPECT_EQ(color, 0x00FFFFu);
    // Both calls reached the colour dialog, and the first opened on the colour passed in rather
    // than on a fixed one.
    ASSERT_EQ(ui.Records().size(), 2u);
    EXPECT_EQ(ui.Records()[0].initialColor, 0x111111u);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST(DigitalOptions, StepTimeMustBeANumberAboveZero) {
    struct Case {
        const char* text;
        bool taken;
    };
    // One tick, 0.1 ns, is the smallest step taken, and blanks around it do not matter; 0.05 ns is
    // half a tick and refused. "5ns" fails here although a custom delay may carry a suffix, and
    // 1e30 is a number but far too large for a tick count.
    const Case cases[] = {{"20", true},    {" 0.1 ", true}, {"2.5", true}, {"0", false},
                          {"0.05", false}, {"-5", false},   {"x", false},  {"", false},
                          {"5ns", false},  {"1e30", false}};
    for (const Case& k : cases) {
        ScriptedUi ui;
        EXPECT_EQ(TakeStepTime(k.text), k.taken) << k.text;
        // A refusal shows exactly one message, and a text that is taken shows none.
        EXPECT_EQ(ui.Texts().size(), k.taken ? 0u : 1u) << k.text;
        if (!k.taken && !ui.Texts().empty()) {
            EXPECT_EQ(ui.Texts()[0], kStepTimeMessage);
        }
    }
}

// The custom Tplh and Tphl as typed in the dialog: a plain number is ns, a
// number with a scale suffix a time in seconds; the circuit holds ns and
// the ticks of 0.1 ns the models run on. A text that is no such time gets
// the message and leaves the delay as it was.
TEST(DigitalOptions, CustomDelaysTypedAreNanosecondsOrTimesWithTheirSuffix) {
    struct Case {
        const char* text;
        double ns;      // -1: refused
        int32_t ticks;  // of a delay taken
        const char* shown;
    };
    // "1u" is 1000 ns, or 10000 ticks, and "2m" is 2,000,000 ns, or 20,000,000 ticks. "300000000"
    // is a plain number, but its 3,000,000,000 ticks exceed the 2,147,483,647 an int32_t holds.
    // Outer blanks are dropped from the shown text, while a blank between number and suffix is
    // refused.
    const Case cases[] = {
        {"60", 60, 600, "60"},     {"0.5", 0.5, 5, "0.5"},      {"60n", 60, 600, "60n"},
        {"1u", 1000, 10000, "1u"}, {" 60ns ", 60, 600, "60ns"}, {"1e3", 1000, 10000, "1e3"},
        {"1.5n", 1.5, 15, "1.5n"}, {"2m", 2e6, 20000000, "2m"}, {"0", 0, 0, "0"},
        {"abc", -1, 0, ""},        {"-5", -1, 0, ""},           {"-5n", -1, 0, ""},
        {"60s", -1, 0, ""},        {"5 n", -1, 0, ""},          {"1k", -1, 0, ""},
        {"300000000", -1, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const bool taken = k.ns >= 0;
        ScriptedUi ui;
        EXPECT_EQ(TakeCustomDelay(k.text), taken);
        // Compared before the command runs, so only the messages of the direct check count.
        EXPECT_EQ(ui.Texts(), taken ? std::vector<std::string>{}
                                    : std::vector<std::string>{kCustomDelayMessage});

        // Through the command, in both fields at once; a refused text that
        // came past the form leaves the delays as they were.
        CCktDoc doc;
        // Starting from 7 ns makes a refused text visible: the delay must still read 7.0, 70 ticks
        // and "7", not zero or empty.
        SetCustomDelay(doc.customTplh, "7");
        SetCustomDelay(doc.customTphl, "7");
        ScopedDialogHandler<CDigitalOptionsDlg> answer([&](CDigitalOptionsDlg& d) {
            // Written straight into the dialog's fields, so the text reaches the storing code
            // without the form having checked it.
            d.tplh = d.tphl = k.text;
            return DialogResult::Ok;
        });
        doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
        for (const CValue* delay : {&doc.customTplh, &doc.customTphl}) {
            EXPECT_EQ(delay->GetReal(), taken ? k.ns : 7.0);
            EXPECT_EQ(delay->GetTimeTicks(), taken ? k.ticks : 70);
            EXPECT_EQ(delay->GetText(), taken ? k.shown : "7");
        }
        // The dialog opens on the text as typed.
        CDigitalOptionsDlg seen;
        // Set up while the first handler is still alive; this later one has to take the second
        // opening, otherwise seen would stay blank.
        ScopedDialogHandler<CDigitalOptionsDlg> look([&](CDigitalOptionsDlg& d) {
            seen = d;
            return DialogResult::Cancel;
        });
        doc.OnCommand(ID_DIGITAL_SIM_OPTIONS);
        EXPECT_EQ(seen.tplh, taken ? k.shown : "7");
        EXPECT_EQ(seen.tphl, seen.tplh);
    }
}

TEST(DigitalOptions, AnEmptyCustomDelayIsNoDelay) {
    ScriptedUi ui;
    CCktDoc doc;
    EXPECT_FALSE(doc.customTplh.IsSpecified()) << "a new circuit has no custom delay";
    ASSERT_TRUE(SetCustomDelay(doc.customTplh, "60"));
    // Blanks alone count as an empty text, which is accepted without a message.
    EXPECT_TRUE(TakeCustomDelay("  "));
    // Clearing has to undo the 60 set above. An empty text means no delay given, unlike "0", which
    // is a delay of 0 ticks.
    ASSERT_TRUE(SetCustomDelay(doc.customTplh, ""));
    EXPECT_FALSE(doc.customTplh.IsSpecified());
    EXPECT_EQ(doc.customTplh.GetText(), "");
    EXPECT_TRUE(ui.Texts().empty());
}

}  // namespace
