/*
 * Checks the layer through which the program asks its user something: message boxes, choosers,
 * repeating messages and typed dialogs. Questions go to whatever Ui::Get() returns, which is a
 * headless default or a ScriptedUi that installs itself while it lives, takes its answers from a
 * queue and records what was asked. Dialogs take another path, from RunDialog to the handler
 * registered for the type of their data. The last test moves the asking onto a worker thread and
 * checks that the boxes still appear on the starting thread. Installed Ui, suppressed kinds and
 * dialog handlers are shared state, so the tests leave them as they found them.
 */
#include "platform/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "ErrorText_support.h"
#include "platform/DeepStack.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

using Filters = std::vector<FileFilter>;

struct FilterCase {
    const char* input;
    Filters expected;
};

// The string alternates labels and pattern lists between bars, and a list is split at semicolons
// with the spaces trimmed. A pair whose list yields no pattern, such as Empty with a lone
// semicolon, is dropped without ending the parse, so Text after it is still read; an empty label
// does end it.
TEST(FileFilters, ParsesTheFrameworkFilterString) {
    const FilterCase cases[] = {
        {"Circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||",
         {{"Circuit (*.ckt)", {"*.ckt"}}, {"All Files (*.*)", {"*.*"}}}},
        // Several patterns to one label, with stray spaces around them.
        {"Graphs (*.grf;*.tbl)| *.grf ; *.tbl |||", {{"Graphs (*.grf;*.tbl)", {"*.grf", "*.tbl"}}}},
        // Without the closing bars.
        {"Text|*.txt", {{"Text", {"*.txt"}}}},
        // What follows the first empty field is not part of the list.
        {"Text|*.txt||Ignored|*.x||", {{"Text", {"*.txt"}}}},
        // A label without patterns selects nothing and is dropped.
        {"Orphan||", {}},
        {"Empty|;|Text|*.txt||", {{"Text", {"*.txt"}}}},
        {"", {}},
        {"||", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFileFilters(c.input), c.expected) << c.input;
    }
}

TEST(MessageButtons, FirstButtonAndButtonSets) {
    struct Case {
        MsgButtons buttons;
        MsgAnswer first;
        std::vector<MsgAnswer> answers;
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok, {MsgAnswer::Ok}},
        {MsgButtons::OkCancel, MsgAnswer::Ok, {MsgAnswer::Ok, MsgAnswer::Cancel}},
        {MsgButtons::YesNo, MsgAnswer::Yes, {MsgAnswer::Yes, MsgAnswer::No}},
        {MsgButtons::YesNoCancel,
         MsgAnswer::Yes,
         {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}},
        {MsgButtons::RetryCancel, MsgAnswer::Retry, {MsgAnswer::Retry, MsgAnswer::Cancel}},
        {MsgButtons::AbortRetryIgnore,
         MsgAnswer::Abort,
         {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore}},
    };
    const MsgAnswer all[] = {MsgAnswer::Ok,    MsgAnswer::Cancel, MsgAnswer::Yes,   MsgAnswer::No,
                             MsgAnswer::Retry, MsgAnswer::Abort,  MsgAnswer::Ignore};
    // Every answer is tried against every button set, so a button too many fails just as a missing
    // one does.
    for (const auto& c : cases) {
        EXPECT_EQ(FirstButton(c.buttons), c.first);
        for (MsgAnswer a : all) {
            const bool expected =
                std::find(c.answers.begin(), c.answers.end(), a) != c.answers.end();
            EXPECT_EQ(HasButton(c.buttons, a), expected)
                << static_cast<int>(c.buttons) << " " << static_cast<int>(a);
        }
    }
}

TEST(HeadlessUi, AnswersTheFirstButtonAndCancelsChoosers) {
    // Installing null returns what was installed before. It has to be null here, or the lines
    // below would have been testing some other Ui than the headless one.
    ASSERT_EQ(Ui::Install(nullptr), nullptr);
    // The headless Ui writes the message to stderr with a newline, and capturing it lets the test
    // compare the exact output. The answer is the first button, Yes for YesNoCancel, and the
    // choosers come back without a value.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("Problem", MsgButtons::YesNoCancel), MsgAnswer::Yes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Problem\n");
    EXPECT_FALSE(Ui::Get().ChooseOpenFile({}));
    EXPECT_FALSE(Ui::Get().ChooseSaveFile({}));
    EXPECT_FALSE(Ui::Get().ChooseColor(RGB(1, 2, 3)));
    EXPECT_FALSE(Ui::Get().ChooseFont({}));
}

TEST(ScriptedUi, InstallsWhileItLivesAndNests) {
    Ui* headless = &Ui::Get();
    {
        ScriptedUi outer;
        EXPECT_EQ(&Ui::Get(), &outer);
        {
            ScriptedUi inner;
            EXPECT_EQ(&Ui::Get(), &inner);
            ShowMessage("inner");
            // The message is recorded by the innermost ScriptedUi alone; the outer one must still
            // have no records afterwards.
            EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
        }
        EXPECT_EQ(&Ui::Get(), &outer);
        EXPECT_TRUE(outer.Records().empty());
    }
    EXPECT_EQ(&Ui::Get(), headless);
}

TEST(ScriptedUi, AnswersInOrderAndRecordsEveryQuestion) {
    ScriptedUi ui;
    FontChoice arial;
    std::strcpy(arial.font.faceName, "Arial");
    arial.font.height = -13;
    arial.color = RGB(255, 0, 0);
    // The answers are queued in the order in which the questions follow below. A cancelled chooser
    // needs an entry of its own, since an unanswered one would count as a problem.
    ui.Answer(MsgAnswer::No)
        .AnswerFile("/tmp/a.ckt")
        .CancelFile()
        .AnswerColor(RGB(10, 20, 30))
        .AnswerFont(arial)
        .Answer(MsgAnswer::Cancel);

    EXPECT_EQ(ShowMessage("Save changes?", MsgButtons::YesNoCancel, MsgIcon::Question),
              MsgAnswer::No);
    FileChooserRequest open{"Open", "", "ckt", "Circuit (*.ckt)|*.ckt||"};
    EXPECT_EQ(Ui::Get().ChooseOpenFile(open), "/tmp/a.ckt");
    EXPECT_EQ(Ui::Get().ChooseSaveFile({"Save As", "x.ckt", "ckt", ""}), std::nullopt);
    EXPECT_EQ(Ui::Get().ChooseColor(RGB(1, 1, 1)), RGB(10, 20, 30));
    EXPECT_EQ(Ui::Get().ChooseFont(FontChoice{}), arial);
    EXPECT_EQ(ShowMessage("Retry?", MsgButtons::OkCancel), MsgAnswer::Cancel);

    EXPECT_TRUE(ui.Problems().empty());
    // Texts lists the message boxes only, two of the six questions; Records holds all six in the
    // order asked.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Save changes?", "Retry?"}));
    const auto& r = ui.Records();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].kind, ScriptedUi::Kind::Message);
    EXPECT_EQ(r[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(r[0].icon, MsgIcon::Question);
    EXPECT_EQ(r[1].kind, ScriptedUi::Kind::OpenFile);
    EXPECT_EQ(r[1].file.filter, "Circuit (*.ckt)|*.ckt||");
    EXPECT_EQ(r[1].text, "Open");
    EXPECT_EQ(r[2].kind, ScriptedUi::Kind::SaveFile);
    EXPECT_EQ(r[2].file.fileName, "x.ckt");
    // A scripted cancel is recorded as a missing path and still counts as scripted in the loop
    // below.
    EXPECT_EQ(r[2].path, std::nullopt);
    EXPECT_EQ(r[3].initialColor, RGB(1, 1, 1));
    EXPECT_EQ(r[4].kind, ScriptedUi::Kind::Font);
    for (const auto& rec : r) EXPECT_TRUE(rec.scripted);
}

TEST(ScriptedUi, UnansweredQuestionsGetTheDefaultAndAreReported) {
    ScriptedUi ui;
    std::vector<std::string> reported;
    // The callback gets each problem as it arises, while Problems() also looks at what is left in
    // the queue. That is why four are reported here and five are listed below.
    ui.OnProblem([&](const std::string& p) { reported.push_back(p); });

    EXPECT_EQ(ShowMessage("Nobody answers", MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(Ui::Get().ChooseOpenFile({"Open Circuit", "", "", ""}), std::nullopt);
    // A queued answer of another kind is kept for its own question.
    ui.AnswerColor(RGB(0, 0, 255));
    // The queued colour doesn't fit a message box, so the box falls back to its first button and
    // the colour stays in the queue for the chooser on the next line.
    EXPECT_EQ(ShowMessage("Wrong kind"), MsgAnswer::Ok);
    EXPECT_EQ(Ui::Get().ChooseColor(0), RGB(0, 0, 255));
    // An answer the box has no button for.
    ui.Answer(MsgAnswer::Retry);
    EXPECT_EQ(ShowMessage("Only OK", MsgButtons::Ok), MsgAnswer::Ok);
    // Nothing asks for this answer any more, so it becomes the fifth problem.
    ui.Answer(MsgAnswer::Yes);

    const auto problems = ui.Problems();
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[0].find("message box \"Nobody answers\""), std::string::npos);
    EXPECT_NE(problems[1].find("open-file chooser \"Open Circuit\""), std::string::npos);
    EXPECT_NE(problems[2].find("another kind"), std::string::npos);
    EXPECT_NE(problems[3].find("no button"), std::string::npos);
    EXPECT_NE(problems[4].find("never asked for"), std::string::npos);
    EXPECT_EQ(reported.size(), 4u);  // the leftover answer is found only when asked
    EXPECT_FALSE(ui.Records()[0].scripted);
    // Record 3 is the colour chooser, the one question here that got a fitting answer. Record 4
    // was offered Retry by the queue but has only an OK button, so it counts as unscripted.
    EXPECT_TRUE(ui.Records()[3].scripted);
    EXPECT_FALSE(ui.Records()[4].scripted);

    // Clearing drops the leftover Yes along with the records and problems; if it stayed in the
    // queue, Problems() would report it again.
    ui.Clear();
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Records().empty());
}

TEST(RepeatingMessages, NoSuppressesThatKindOnly) {
    ScriptedUi ui;
    // Three answers serve four calls of Show. The third call is suppressed and must not use one
    // up, or the import message would find the queue empty and Problems() would say so.
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);

    EXPECT_EQ(RepeatingMessages::Show("eval", "Function evaluation failed for a."), MsgAnswer::Yes);
    EXPECT_EQ(RepeatingMessages::Show("eval", "Function evaluation failed for b."), MsgAnswer::No);
    EXPECT_TRUE(RepeatingMessages::IsSuppressed("eval"));
    // Suppressed: nothing is shown, the answer stays No.
    EXPECT_EQ(RepeatingMessages::Show("eval", "Function evaluation failed for c."), MsgAnswer::No);
    // Another kind still shows.
    EXPECT_EQ(RepeatingMessages::Show("import", "No model."), MsgAnswer::Yes);

    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Function evaluation failed for a.  Continue showing this message?",
                              "Function evaluation failed for b.  Continue showing this message?",
                              "No model.  Continue showing this message?"}));
    for (const auto& r : ui.Records()) EXPECT_EQ(r.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(ui.Problems().empty());
}

// The question is appended only when the text lacks it. After plain text it follows two spaces,
// but a text ending in a newline gets it directly at the start of the new line.
TEST(RepeatingMessages, TextThatAlreadyAsksIsShownAsIs) {
    ScriptedUi ui;
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes);
    const std::string asks = "Function evaluation failed for x.  Continue showing this message?";
    RepeatingMessages::Show("eval", asks);
    RepeatingMessages::Show("other", "Line one\n");
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{asks, "Line one\nContinue showing this message?"}));
}

TEST(RepeatingMessages, ResumeShowsTheKindAgain) {
    ScriptedUi ui;
    // The two No answers suppress a and b; the two Yes answers are for showing each again after it
    // is resumed. Four texts in the end prove that both really came up a second time.
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::No).Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes);
    RepeatingMessages::Show("a", "A");
    RepeatingMessages::Show("b", "B");
    EXPECT_EQ(RepeatingMessages::SuppressedKinds(), (std::vector<std::string>{"a", "b"}));
    RepeatingMessages::Resume("a");
    EXPECT_FALSE(RepeatingMessages::IsSuppressed("a"));
    EXPECT_TRUE(RepeatingMessages::IsSuppressed("b"));
    EXPECT_EQ(RepeatingMessages::Show("a", "A"), MsgAnswer::Yes);
    RepeatingMessages::ResumeAll();
    EXPECT_EQ(RepeatingMessages::Show("b", "B"), MsgAnswer::Yes);
    EXPECT_EQ(ui.Texts().size(), 4u);
}

// A ScriptedUi sets the suppressed kinds aside when it is made and puts them back when it goes, so
// what a test suppresses inside can't leak out, and what was suppressed before can't silence the
// messages it expects.
TEST(RepeatingMessages, AScriptedUiStartsCleanAndPutsTheSessionStateBack) {
    RepeatingMessages::Suppress("session");
    {
        ScriptedUi ui;
        EXPECT_FALSE(RepeatingMessages::IsSuppressed("session"));
        RepeatingMessages::Suppress("inside");
    }
    EXPECT_TRUE(RepeatingMessages::IsSuppressed("session"));
    EXPECT_FALSE(RepeatingMessages::IsSuppressed("inside"));
    // No ScriptedUi is left to undo the Suppress at the top, so the kind is cleared by hand for
    // the tests that follow.
    RepeatingMessages::ResumeAll();
}

// The type itself selects the handler, so each dialog needs a data type of its own.
struct GridData {
    int spacing = 10;
};
// Must stay without a handler in the whole program, and its name must match the text expected in
// the error.
struct NeverRegisteredData {
    int value = 0;
};

TEST(RunDialog, DispatchesByTypeToTheRegisteredHandler) {
    GridData data;
    {
        ScopedDialogHandler<GridData> handler([](GridData& d) {
            EXPECT_EQ(d.spacing, 10);
            // The handler works on the caller's object through the reference, which is how a
            // result such as 25 gets back out of RunDialog.
            d.spacing = 25;
            return DialogResult::Ok;
        });
        EXPECT_TRUE(DialogRegistry::IsRegistered<GridData>());
        EXPECT_EQ(RunDialog(data), DialogResult::Ok);
        EXPECT_EQ(data.spacing, 25);
        {
            // Registering a type again hides the outer handler for this scope only; its end brings
            // the outer one back instead of leaving the type unregistered.
            ScopedDialogHandler<GridData> cancel([](GridData&) { return DialogResult::Cancel; });
            EXPECT_EQ(RunDialog(data), DialogResult::Cancel);
        }
        // The outer handler is back.
        data.spacing = 10;
        EXPECT_EQ(RunDialog(data), DialogResult::Ok);
        EXPECT_EQ(data.spacing, 25);
    }
    EXPECT_FALSE(DialogRegistry::IsRegistered<GridData>());
}

TEST(RunDialog, UnregisteredTypeIsAClearError) {
    NeverRegisteredData data;
    // ErrorText hands back the message of the expected exception, or nothing if none was thrown.
    // Optional then fails on the empty case and HasSubstr looks for the type's name in the text.
    EXPECT_THAT(ErrorText<DialogNotRegistered>([&] { RunDialog(data); }),
                Optional(HasSubstr("NeverRegisteredData")))
        << "no error";
}

TEST(RunDialog, AHandlerMayUnregisterItselfWhileRunning) {
    DialogRegistry::Register<GridData>([](GridData& d) {
        // Removes the registry entry of the handler that is still running, so RunDialog mustn't
        // depend on that entry until the handler returns. It also cleans up after the unscoped
        // Register, and the second RunDialog finds no handler and throws.
        DialogRegistry::Unregister<GridData>();
        d.spacing = 7;
        return DialogResult::Ok;
    });
    GridData data;
    EXPECT_EQ(RunDialog(data), DialogResult::Ok);
    EXPECT_EQ(data.spacing, 7);
    EXPECT_THROW(RunDialog(data), DialogNotRegistered);
}

}  // namespace

namespace {

// Answers every box with No and notes the thread that showed it.
class ThreadNotingUi : public ScriptedUi {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        // Noted before the box is handled, so the box that throws is counted as well. That box
        // never reaches ScriptedUi, uses up no queued answer and leaves no text: three threads are
        // noted but only two texts.
        threads.push_back(std::this_thread::get_id());
        return text == "throw" ? throw std::runtime_error("box failed")
                               : ScriptedUi::MessageBox(text, buttons, icon);
    }
    std::vector<std::thread::id> threads;
};

}  // namespace

// A file is read on a worker thread with a deep stack; a box it raises must
// still come up on the window system's thread, which waits meanwhile.
TEST(DeepStackUi, WorkOnADeepStackAsksOnTheThreadThatStartedIt) {
    ThreadNotingUi ui;
    ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
    std::vector<MsgAnswer> answers;
    std::thread::id worker;
    // Returns only when the work is done, so the lambda can use the locals by reference and the
    // results can be read straight afterwards.
    RunWithDeepStack([&] {
        worker = std::this_thread::get_id();
        EXPECT_TRUE(OnDeepStackWorker());
        answers.push_back(ShowMessage("first", MsgButtons::YesNo));
        // Work nested inside the work asks on the first starting thread too.
        RunWithDeepStack([&] { answers.push_back(ShowMessage("second", MsgButtons::YesNo)); });
        // The exception is raised on the starting thread, where the box runs, and has to be
        // carried back to the worker that asked.
        EXPECT_THROW(ShowMessage("throw"), std::runtime_error);
    });
    EXPECT_FALSE(OnDeepStackWorker());
    // Shows that the work really ran on another thread; without this the comparison of threads at
    // the end would prove nothing.
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(answers, (std::vector<MsgAnswer>{MsgAnswer::No, MsgAnswer::Yes}));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(ui.threads.size(), 3u);
    // The box asked for by the nested work must show this thread too, not the worker that started
    // the nested work.
    for (std::thread::id shown : ui.threads) EXPECT_EQ(shown, std::this_thread::get_id());
}
