// Every dialog the program asks for has a form, and a command that fails
// with an exception ends in a message instead of ending the program.
#include "app/DialogForms.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QtTestArgs.h"
#include "app/ui/AllDialogs.h"
#include "app/ui/GuardedApplication.h"
#include "behaviors/PrimitiveBehavior.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

std::vector<std::string> SourceLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The declared type of `name` nearest above line `at`: how the program's
// commands make the data they hand to RunDialog.
std::string DeclaredTypeAbove(const std::vector<std::string>& lines, size_t at,
                              const std::string& name) {
    const std::regex declaration("([A-Za-z_][A-Za-z0-9_:]*)\\s*[&*]?\\s+" + name + "\\s*[;({=,)]");
    for (size_t i = at + 1; i-- > 0;) {
        std::smatch m;
        if (std::regex_search(lines[i], m, declaration) && m[1] != "return" && m[1] != "auto" &&
            m[1] != "const")
            return m[1];
    }
    return {};
}

// A window's handler that runs a command: the event reaches it through the
// application object, as every event of the program does.
class CommandTarget : public QObject {
public:
    std::function<void()> command;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        command();
        return true;
    }
};

}  // namespace

TEST(DialogForms, EveryDialogTheProgramOpensHasAFormAfterStartUp) {
    RegisterAllDialogs();
    EXPECT_EQ(DialogsWithoutForm(), std::vector<std::string>{});
    EXPECT_TRUE(DialogRegistry::IsRegistered<CSelectProcessModelData>());
    ScriptedUi ui;
    EXPECT_TRUE(CheckDialogForms());
    EXPECT_TRUE(ui.Texts().empty());

    // A missing form is named at start-up.
    DialogRegistry::Erased kept =
        DialogRegistry::Exchange(typeid(CSelectProcessModelData), DialogRegistry::Erased());
    EXPECT_EQ(DialogsWithoutForm(), std::vector<std::string>{"CSelectProcessModelData"});
    EXPECT_FALSE(CheckDialogForms());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"These dialogs have no form and cannot be shown:\n"
                                       "CSelectProcessModelData"});
    DialogRegistry::Exchange(typeid(CSelectProcessModelData), std::move(kept));
}

// The start-up check knows every data type a RunDialog call in the sources
// passes, so a new dialog without a form cannot slip past it.
TEST(DialogForms, TheCheckedListHoldsEveryRunDialogCallOfTheSources) {
    const std::vector<std::string> listed = OpenedDialogNames();
    const std::set<std::string> known(listed.begin(), listed.end());
    // Template parameters of the two helpers that run several dialogs;
    // their instances are listed by name.
    const std::set<std::string> parameters = {"Data", "Dialog"};
    const std::regex call("RunDialog\\(\\s*[*&]?([A-Za-z_][A-Za-z0-9_]*)\\s*\\)");
    size_t calls = 0;
    const std::filesystem::path src = std::filesystem::path(Z9_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().filename() == "DialogRegistry.h") continue;
        const std::vector<std::string> lines = SourceLines(entry.path());
        for (size_t i = 0; i < lines.size(); ++i) {
            for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), call), end; m != end;
                 ++m) {
                ++calls;
                const std::string type = DeclaredTypeAbove(lines, i, (*m)[1]);
                SCOPED_TRACE(entry.path().string() + ":" + std::to_string(i + 1));
                ASSERT_FALSE(type.empty());
                if (parameters.count(type) == 0) EXPECT_EQ(known.count(type), 1u) << type;
            }
        }
    }
    EXPECT_GT(calls, 100u);
}

// A command whose dialog has no form: the user reads why it stopped, and
// the program goes on taking events.
TEST(DialogForms, AnExceptionInACommandEndsInAMessage) {
    GuardedApplication app(g_argc, g_argv);
    ScriptedUi ui;
    const DialogRegistry::Erased kept =
        DialogRegistry::Exchange(typeid(CSelectProcessModelData), DialogRegistry::Erased());
    int reached = 0;
    CommandTarget target;
    target.command = [&] {
        ++reached;
        CSelectProcessModelData data;
        RunDialog(data);
        ++reached;
    };
    for (int k = 0; k < 2; ++k) {
        QEvent event(QEvent::User);
        QApplication::sendEvent(&target, &event);
    }
    EXPECT_EQ(reached, 2);
    const std::string expected =
        "The command stopped before it was finished:\n"
        "no dialog is registered for CSelectProcessModelData\n"
        "The open circuits are kept as they were.";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{expected, expected}));
    DialogRegistry::Exchange(typeid(CSelectProcessModelData), DialogRegistry::Erased(kept));

    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(DeliverGuarded([] { return true; }));
}
