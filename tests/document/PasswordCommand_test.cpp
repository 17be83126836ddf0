// "Password..." of the circuit, run as the command table runs it: the
// unlock prompt only while the circuit is protected and locked, the Set
// Password prompt opening empty, empty boxes keeping the password, and the
// protection switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "behaviors/DeviceDefects.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace password_command_test {

constexpr int kPassword = 40439;

class PasswordCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration offers every command with its handlers to the callback, which keeps only
        // the run handler of this one id. An entry without a run handler is passed over and cannot
        // replace one already kept.
        RegisterCircuitCommands(
            doc, [this](int id, std::function<void(int)> handler, std::function<void(CCmdUI&)>) {
                if (id == kPassword && handler) command = std::move(handler);
            });
        // Without this check a missing registration would surface only later, as an exception from
        // calling an empty function.
        ASSERT_TRUE(command);
    }
    // Runs the command: the unlock prompt gets `typed` (none: it must not
    // open), Set Password is answered by `set` (none: it must not open).
    void Run(const char* typed, std::function<DialogResult(CSetPasswordDlg&)> set) {
        ScopedDialogHandler<CGetPasswordDlg> get([&](CGetPasswordDlg& d) {
            ++unlockPrompts;
            EXPECT_EQ(d.password, "") << "the unlock prompt opens empty";
            // A prompt that should not open is cancelled and still counted, so the test goes on
            // and the counter shows it.
            if (typed == nullptr) return DialogResult::Cancel;
            d.password = typed;
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CSetPasswordDlg> setter([&](CSetPasswordDlg& d) {
            ++setPrompts;
            // The fields are noted before the answer overwrites them, so they tell how the box
            // opened.
            shownPassword = d.password;
            shownConfirm = d.confirm;
            shownEnabled = d.enabled;
            return set ? set(d) : DialogResult::Cancel;
        });
        command(kPassword);
    }
    static std::function<DialogResult(CSetPasswordDlg&)> Type(std::string password,
                                                              std::string confirm, int enabled) {
        // The strings are captured by value, so the returned function stays valid after this call
        // has ended.
        return [=](CSetPasswordDlg& d) {
            d.password = password;
            d.confirm = confirm;
            d.enabled = enabled;
            return DialogResult::Ok;
        };
    }
    // The fields are set directly and not through the command, leaving the circuit protected,
    // locked and unmodified.
    void Protect(const std::string& password) {
        doc.m_password = password;
        doc.m_passwordEnabled = true;
        doc.m_passwordUnlocked = false;
        doc.SetModifiedFlag(false);
    }

    ScriptedUi ui;
    CCktDoc doc;
    std::function<void(int)> command;
    int unlockPrompts = 0, setPrompts = 0;
    // These starting values differ from anything the tests expect, so a box that opened empty is
    // not confused with one that never opened.
    std::string shownPassword = "?", shownConfirm = "?";
    int shownEnabled = -1;
};

TEST_F(PasswordCommand, AnUnprotectedCircuitGoesStraightToSetPassword) {
    Run(nullptr, Type("Secret", "Secret", 1));
    EXPECT_EQ(unlockPrompts, 0);
    EXPECT_EQ(setPrompts, 1);
    EXPECT_EQ(doc.m_password, "Secret") << "the file keeps the text as typed";
    EXPECT_TRUE(doc.m_passwordEnabled);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PasswordCommand, SetPasswordOpensEmptyAndEmptyBoxesKeepThePassword) {
    Protect("Secret");
    // An unlocked circuit skips the first prompt although protection is on.
    doc.m_passwordUnlocked = true;
    Run(nullptr, Type("", "", 1));
    EXPECT_EQ(shownPassword, "");
    EXPECT_EQ(shownConfirm, "");
    EXPECT_EQ(shownEnabled, 1);
    EXPECT_EQ(doc.m_password, "Secret");
    EXPECT_TRUE(doc.m_passwordEnabled);
    // Empty boxes and an unchanged switch leave nothing to store, so the circuit does not count as
    // modified.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PasswordCommand, ThePasswordInOtherLetterCaseUnlocks) {
    Protect("Secret");
    // The comparison ignores letter case, and a match leads on to Set Password within the same
    // run.
    Run("sECRET", Type("New", "New", 1));
    EXPECT_EQ(unlockPrompts, 1);
    EXPECT_TRUE(doc.m_passwordUnlocked);
    EXPECT_EQ(setPrompts, 1);
    EXPECT_EQ(doc.m_password, "New");
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PasswordCommand, AWrongPasswordOrCancelEndsTheCommand) {
    Protect("Secret");
    ui.Answer(MsgAnswer::Ok);
    Run("guess", Type("New", "New", 0));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Password is incorrect."}));
    // The failed guess left the circuit locked, so the second run prompts again. This time null is
    // used to cancel that prompt, and the counter, which adds up over both runs, reaches 2.
    Run(nullptr, Type("New", "New", 0));
    EXPECT_EQ(unlockPrompts, 2);
    EXPECT_EQ(setPrompts, 0);
    EXPECT_EQ(doc.m_password, "Secret");
    EXPECT_TRUE(doc.m_passwordEnabled);
}

TEST_F(PasswordCommand, UncheckingProtectionKeepsThePasswordText) {
    Protect("Secret");
    doc.m_passwordUnlocked = true;
    // The switch is applied even though the boxes are empty: protection goes off while the old
    // text stays, and that alone marks the circuit as modified.
    Run(nullptr, Type("", "", 0));
    EXPECT_EQ(doc.m_password, "Secret");
    EXPECT_FALSE(doc.m_passwordEnabled);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PasswordCommand, CancelChangesNothing) {
    Protect("Secret");
    doc.m_passwordUnlocked = true;
    // The empty function makes Set Password answer Cancel, so the box opens once and nothing is
    // taken from it.
    Run(nullptr, nullptr);
    EXPECT_EQ(setPrompts, 1);
    EXPECT_EQ(doc.m_password, "Secret");
    EXPECT_TRUE(doc.m_passwordEnabled);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace password_command_test
