// Pin defects behind the circuit's contents password: the prompt, the
// defects dialog's data, what OK and Cancel take back, the "Password..."
// command, and the engine's node voltages with an open and a fixed pin.
#include "behaviors/DeviceDefects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Devices_support.h"
#include "EngineMeasure_support.h"
#include "Engine_support.h"
#include "behaviors/PassiveBehaviors.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Each test starts with one 1k resistor R1 between a and b. The counters record how often the
// prompt and the defects dialog were opened, which is how the tests tell a refused command from an
// accepted one.
class Defects : public ::testing::Test {
protected:
    void SetUp() override {
        r1 = circuit.Place<CResistorBehavior>("R1", kClassResistor, {"a", "b"});
        BehaviorOf<CResistorBehavior>(r1).SetParamText(1, "1k");
        // Clears whatever the setup did to the flag, so a later IsModified check reflects the
        // test's own edits.
        circuit.doc.SetModifiedFlag(false);
    }
    // Puts the circuit into the protected and locked state directly, without going through any
    // dialog.
    void Protect(const std::string& password) {
        circuit.doc.m_password = password;
        circuit.doc.m_passwordEnabled = true;
        circuit.doc.m_passwordUnlocked = false;
    }
    CBehavior& Model() { return *r1->GetBehavior(); }

    // Declared before the circuit, so it is destroyed after it and can still receive messages
    // while the circuit goes away.
    ScriptedUi ui;
    DeviceCircuit circuit;
    CPart* r1 = nullptr;
    int prompts = 0;
    int dialogs = 0;
};

}  // namespace

TEST_F(Defects, WithoutAPasswordTheDialogOpensAtOnce) {
    // Registered although no prompt is expected: an unwanted one would show up in the counter.
    ScopedDialogHandler<CGetPasswordDlg> prompt([&](CGetPasswordDlg&) {
        ++prompts;
        return DialogResult::Ok;
    });
    // The dialog starts on the first pin and shows that pin's state, while the list of shorted
    // pins covers the whole part. Select(1) then loads the second pin, whose short was set
    // beforehand.
    ScopedDialogHandler<CEditDefectsDlg> dialog([&](CEditDefectsDlg& d) {
        ++dialogs;
        EXPECT_EQ(d.PinNames(), (std::vector<std::string>{"R+", "R-"}));
        EXPECT_EQ(d.ShortedPinsText(), "R-");
        EXPECT_EQ(d.selected, 0);
        EXPECT_EQ(d.pinName, "R+");
        EXPECT_EQ(d.choice, DefectChoice::None);
        EXPECT_EQ(d.voltageText, "0.000000e+00");
        d.Select(1);
        EXPECT_EQ(d.shorted, 1);
        return DialogResult::Cancel;
    });
    Model().GetPin(1)->m_defectShorted = 1;
    Model().EditDefects();
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(circuit.doc.IsModified());
}

// The prompt: a right password in any letter case unlocks for as long as
// the circuit is open; a wrong one or Cancel opens nothing.
TEST_F(Defects, ThePasswordPrompt) {
    Protect("Secret");
    // Both variables are captured by reference, so each stage sets what the next prompt will type
    // and answer.
    std::string typed;
    DialogResult answer = DialogResult::Ok;
    ScopedDialogHandler<CGetPasswordDlg> prompt([&](CGetPasswordDlg& d) {
        ++prompts;
        // The field starts empty each time, even after an earlier attempt typed something.
        EXPECT_EQ(d.password, "");
        d.password = typed;
        return answer;
    });
    ScopedDialogHandler<CEditDefectsDlg> dialog([&](CEditDefectsDlg&) {
        ++dialogs;
        return DialogResult::Cancel;
    });
    // The right password is typed but the prompt is cancelled, so the answer counts and the
    // circuit stays locked.
    answer = DialogResult::Cancel;
    typed = "Secret";
    Model().EditDefects();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(circuit.doc.m_passwordUnlocked);

    answer = DialogResult::Ok;
    typed = "wrong";
    Model().EditDefects();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Password is incorrect."});

    typed = "sECRET";
    Model().EditDefects();
    // Three prompts so far: the cancelled one, the wrong password and the accepted one. The
    // unlocked flag then lets the next call through without a fourth.
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(circuit.doc.m_passwordUnlocked);
    Model().EditDefects();
    EXPECT_EQ(prompts, 3) << "no second prompt";
    EXPECT_EQ(dialogs, 2);
}

// OK takes back the defects of every pin, in pin order, and nothing else
// of the pins; "Use Defects" and the circuit's modified flag follow.
TEST_F(Defects, OkTakesBackOnlyTheDefects) {
    ScopedDialogHandler<CEditDefectsDlg> dialog([&](CEditDefectsDlg& d) {
        // These values belong to the first pin. Selecting the second pin has to store them before
        // it loads its own, as the open and shorted flags checked on the first pin show.
        d.choice = DefectChoice::Open;
        d.shorted = 1;
        d.Select(1);
        EXPECT_EQ(d.pinName, "R-");
        d.choice = DefectChoice::FixedVoltage;
        d.voltageText = "2.5m";
        // Renames a pin on the dialog's behavior; the part's own pin must still be called R-
        // afterwards, so nothing beyond the defects may flow back.
        d.behavior->GetPin(1)->m_name = "renamed";
        d.useDefects = 1;
        // OnOk has to take in the fields of the pin selected at that moment, here the fixed
        // voltage, where "2.5m" is read as 2.5e-3.
        EXPECT_TRUE(d.OnOk());
        return DialogResult::Ok;
    });
    Model().EditDefects();
    const CBehPin& first = *Model().GetPin(0);
    const CBehPin& second = *Model().GetPin(1);
    EXPECT_EQ(first.m_defectOpen, 1);
    // Shorted is independent of the open or fixed-voltage choice, so the first pin can be both
    // open and shorted.
    EXPECT_EQ(first.m_defectShorted, 1);
    EXPECT_EQ(first.m_defectFixedVoltage, 0);
    EXPECT_EQ(second.m_defectOpen, 0);
    EXPECT_EQ(second.m_defectFixedVoltage, 1);
    EXPECT_DOUBLE_EQ(second.m_fixedVoltage, 2.5e-3);
    EXPECT_EQ(second.m_name, "R-");
    EXPECT_EQ(Model().m_defectsEnabled, 1);
    EXPECT_TRUE(circuit.doc.IsModified());
}

// A password set from within the defects dialog is held by the dialog until that is closed with
// OK.
TEST_F(Defects, SetPasswordInsideTheDialog) {
    Protect("old");
    // Unlocked from the start, because this test registers no handler for the password prompt.
    circuit.doc.m_passwordUnlocked = true;
    DialogResult defectsAnswer = DialogResult::Cancel;
    ScopedDialogHandler<CSetPasswordDlg> set([](CSetPasswordDlg& d) {
        // Holds for both rounds: the second sees "old" again because the first was cancelled.
        EXPECT_EQ(d.password, "old");
        d.password = d.confirm = "new";
        return DialogResult::Ok;
    });
    ScopedDialogHandler<CEditDefectsDlg> dialog([&](CEditDefectsDlg& d) {
        d.SetPassword();
        EXPECT_EQ(d.password, "new");
        EXPECT_EQ(d.protectedFlag, 1);
        EXPECT_EQ(d.unlocked, 1);
        return defectsAnswer;
    });
    Model().EditDefects();
    EXPECT_EQ(circuit.doc.m_password, "old") << "Cancel keeps the old password";
    EXPECT_TRUE(circuit.doc.m_passwordEnabled);
    EXPECT_FALSE(circuit.doc.IsModified());
    defectsAnswer = DialogResult::Ok;
    Model().EditDefects();
    EXPECT_EQ(circuit.doc.m_password, "new");
    EXPECT_TRUE(circuit.doc.m_passwordUnlocked);
}

TEST_F(Defects, SetPasswordChecksTheConfirmation) {
    // The confirmation must match in letter case too, unlike the password typed at the unlocking
    // prompt. An empty password with a filled confirmation is also a mismatch.
    const struct {
        const char* password;
        const char* confirm;
        bool ok;
    } cases[] = {{"abc", "abc", true}, {"abc", "ABC", false}, {"abc", "", false}, {"", "x", false}};
    for (const auto& c : cases) {
        // A fresh message recorder for each case, so the count below covers one OnOk call: no
        // message when accepted, one when refused.
        ScriptedUi local;
        CSetPasswordDlg d;
        d.password = c.password;
        d.confirm = c.confirm;
        EXPECT_EQ(d.OnOk(), c.ok) << c.password << "/" << c.confirm;
        EXPECT_EQ(local.Texts().size(), c.ok ? 0u : 1u);
    }
}

// "Password...": unlocks through the same prompt, then sets the password
// and the protection switch.
TEST_F(Defects, ThePasswordCommand) {
    ScopedDialogHandler<CSetPasswordDlg> set([](CSetPasswordDlg& d) {
        d.password = d.confirm = "Key";
        d.enabled = 1;
        return DialogResult::Ok;
    });
    // The circuit has no password yet, so this call reaches the setting dialog without a prompt.
    EditContentsPassword(circuit.doc);
    EXPECT_EQ(circuit.doc.m_password, "Key");
    EXPECT_TRUE(circuit.doc.m_passwordEnabled);
    EXPECT_TRUE(circuit.doc.IsModified());

    // Locks the circuit again, so that the second call has to pass the prompt, where "nope" is
    // refused.
    circuit.doc.m_passwordUnlocked = false;
    ScopedDialogHandler<CGetPasswordDlg> prompt([&](CGetPasswordDlg& d) {
        ++prompts;
        d.password = "nope";
        return DialogResult::Ok;
    });
    EditContentsPassword(circuit.doc);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Password is incorrect."});
}

// Whole road: a divider of two 1k resistors from 1 V; R2's top pin left
// open lifts the middle to the supply, R1's lower pin held at 0.25 V puts
// the middle there.
TEST_F(Defects, OpenAndFixedPinsInTheEngine) {
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
    // Together with R1 this makes two dividers from node a: R1 over R2 with the middle at b, and
    // R3 over R4 with the middle at c. Each takes one defect, so they can be measured in the same
    // run.
    CPart* r2 = circuit.Place<CResistorBehavior>("R2", kClassResistor, {"b", "0"});
    BehaviorOf<CResistorBehavior>(r2).SetParamText(1, "1k");
    CPart* r3 = circuit.Place<CResistorBehavior>("R3", kClassResistor, {"a", "c"});
    BehaviorOf<CResistorBehavior>(r3).SetParamText(1, "1k");
    CPart* r4 = circuit.Place<CResistorBehavior>("R4", kClassResistor, {"c", "0"});
    BehaviorOf<CResistorBehavior>(r4).SetParamText(1, "1k");
    {
        // The first pin is selected when the dialog opens, so the open defect lands on R2's pin at
        // b. The enclosing block removes this handler before the next one is registered.
        ScopedDialogHandler<CEditDefectsDlg> open([](CEditDefectsDlg& d) {
            d.choice = DefectChoice::Open;
            d.useDefects = 1;
            return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
        });
        r2->GetBehavior()->EditDefects();
    }
    {
        ScopedDialogHandler<CEditDefectsDlg> fixed([](CEditDefectsDlg& d) {
            // The second pin of R3 lies on c, the middle of the other divider.
            d.Select(1);
            d.choice = DefectChoice::FixedVoltage;
            d.voltageText = "0.25";
            d.useDefects = 1;
            return d.OnOk() ? DialogResult::Ok : DialogResult::Cancel;
        });
        r3->GetBehavior()->EditDefects();
    }
    // The title comes first, then a supply written by hand, since the circuit holds no source
    // part.
    std::string deck = "defects\r\nV1 a 0 1\r\n";
    for (CPart* part : {r1, r2, r3, r4}) deck += part->WriteRezerLines(0, 0, 1) + "\r\n";
    deck +=
        ".tran 1u 2u\r\n.meas tran vb find v(b) at=1u\r\n.meas tran vc find v(c) at=1u\r\n"
        ".end\r\n";
    const BatchRun run = RunEngineBatch(deck, "defects");
    ASSERT_TRUE(run.exitedCleanly) << run.output;
    // Both middles would be at 0.5 V without defects. With R2 open no current flows through R1, so
    // b rises to 1 V; the fixed pin holds c at 0.25 V.
    EXPECT_NEAR(MeasuredValue(run.output, "vb"), 1.0, 1e-6) << deck;
    EXPECT_NEAR(MeasuredValue(run.output, "vc"), 0.25, 1e-3) << deck;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
}
