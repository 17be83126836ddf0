// The Options sheet's choices outlive the program: a user sets every one
// that the profile keeps, leaves with File > Exit, starts again and finds
// them in the sheet of the new circuit.
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "RoadSupport.h"

using namespace road;

namespace options_kept {

using OptionsKept = RoadTest;

// Lets the sheet finish opening, closing or deleting itself before a test looks at the program
// again. It is called after each start and after each command that opened a dialog.
void SettleSheet() {
    QApplication::processEvents();
    // processEvents does not deliver deleteLater requests posted at this loop level, so they are
    // sent explicitly, for all receivers. The second pass then handles whatever the deletions
    // posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Finds the item by the command id in its data, not by its text, so a changed caption does not
// matter. An action without numeric data yields 0 and is passed over.
QAction* OptionsMenuItem(CMainFrame& frame) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->data().toInt() == 40417 && !action->isSeparator()) return action;
    return nullptr;
}

// A control of one page of the sheet, by its id.
template <class W>
W* SheetControl(QDialog& sheet, int page, int id) {
    auto* tabs = sheet.findChild<QTabWidget*>();
    // The controls carry their numeric id, written in decimal, as object name. The search stays
    // within one page, so the same id on another page is not picked up.
    W* found = tabs != nullptr ? tabs->widget(page)->findChild<W*>(QString::number(id)) : nullptr;
    // ADD_FAILURE records the miss but does not stop the test, and the caller still gets null.
    if (found == nullptr) ADD_FAILURE() << "no control " << id << " on page " << page;
    return found;
}

// These are tab positions as QTabWidget::widget counts them, so they must follow the order of the
// sheet's tabs.
constexpr int kDisplayPage = 0, kGeneralPage = 1, kPrintPage = 2;

// The display boxes the profile keeps.
const std::vector<int> kKeptDisplayBoxes = {2398, 2404, 2402, 2579, 2406, 2408, 2923, 2931,
                                            2926, 2741, 2922, 2895, 2897, 3283, 2375};
// The test clicks each box once, so each id may stand here only once: a second click would put the
// box back to its old state.
const std::vector<int> kKeptGeneralBoxes = {2444, 2586, 2450, 2896, 2894};

// The nine font buttons with their samples, and the four colour buttons
// whose colours the profile keeps, with their swatches.
const std::vector<std::pair<int, int>> kKeptFonts = {{2841, 2842}, {2847, 2849}, {2845, 2843},
                                                     {2846, 2844}, {2414, 2852}, {2848, 2855},
                                                     {2851, 2859}, {2861, 2863}, {2864, 2866}};
// In each pair the button comes first and the label showing its result second. The button is
// clicked; the label is what gets read.
const std::vector<std::pair<int, int>> kKeptColors = {
    {2581, 2583}, {2351, 2557}, {2590, 2585}, {2356, 2561}};

// The lines and lists of the General and Print pages: page, id, the text
// typed.
struct KeptLine {
    int page;
    int id;
    // Kept as text because the comparison is textual: "0.60" coming back as "0.6" counts as a
    // difference.
    const char* text;
};
const std::vector<KeptLine> kKeptLines = {
    {kGeneralPage, 2871, "7"},  {kGeneralPage, 2870, "6"},  {kGeneralPage, 2898, "9"},
    {kPrintPage, 2918, "150"},  {kPrintPage, 2917, "0.75"}, {kPrintPage, 2913, "0.60"},
    {kPrintPage, 2915, "0.40"}, {kPrintPage, 2911, "0.30"},
};

// Each radio group by name and the index chosen.
const std::vector<std::pair<const char*, int>> kKeptRadios = {
    {"current", 1}, {"levels", 1}, {"symbols", 2}};

// What the sheet shows: every kept control as text.
std::map<std::string, std::string> SheetShown(QDialog& sheet) {
    // The key starts with the kind of control, as in "box 2444" or "font 2841", so a failed
    // comparison names the control. Fonts and colours are keyed by their button although the value
    // is read from the label.
    std::map<std::string, std::string> shown;
    for (int id : kKeptDisplayBoxes)
        shown["box " + std::to_string(id)] =
            SheetControl<QCheckBox>(sheet, kDisplayPage, id)->isChecked() ? "ticked" : "clear";
    for (int id : kKeptGeneralBoxes)
        shown["box " + std::to_string(id)] =
            SheetControl<QCheckBox>(sheet, kGeneralPage, id)->isChecked() ? "ticked" : "clear";
    for (const KeptLine& line : kKeptLines)
        shown["line " + std::to_string(line.id)] =
            SheetControl<QLineEdit>(sheet, line.page, line.id)->text().toStdString();
    shown["grid"] = SheetControl<QComboBox>(sheet, kGeneralPage, 2899)->currentText().toStdString();
    shown["pcb"] = SheetControl<QComboBox>(sheet, kGeneralPage, 2070)->currentText().toStdString();
    for (const auto& [name, index] : kKeptRadios) {
        auto* group = sheet.findChild<QButtonGroup*>(QString::fromLatin1(name));
        // Reads the button that is checked now, not the index in the table, so the same function
        // serves both before and after the restart. checkedId gives -1 when no button is checked.
        shown[std::string("radio ") + name] = std::to_string(group->checkedId());
    }
    for (const auto& [button, sample] : kKeptFonts) {
        const QLabel* label = SheetControl<QLabel>(sheet, kDisplayPage, sample);
        // The point size is rounded to tenths so that tiny floating-point differences do not
        // matter: 10.5 points becomes "105/10 pt". The text colour is taken from the style sheet's
        // first declaration, the part before the first semicolon.
        const QFont font = label->font();
        shown["font " + std::to_string(button)] =
            font.family().toStdString() + " " +
            std::to_string(std::lround(font.pointSizeF() * 10)) + "/10 pt " +
            (font.italic() ? "italic " : "") + (font.bold() ? "bold " : "") +
            label->styleSheet().section(';', 0, 0).toStdString();
    }
    for (const auto& [button, swatch] : kKeptColors)
        shown["colour " + std::to_string(button)] =
            SheetControl<QLabel>(sheet, kDisplayPage, swatch)
                ->styleSheet()
                .section(';', 0, 0)
                .toStdString();
    return shown;
}

}  // namespace options_kept

using namespace options_kept;

TEST_F(OptionsKept, EveryKeptOptionIsBackAfterARestart) {
    // Declared outside the block because it must outlive the first Workbench. That one is
    // destroyed at the block's end, before the second is started, so the two never run side by
    // side.
    std::map<std::string, std::string> set;
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.resize(1200, 860);
        frame.show();
        SettleSheet();
        // A font of 14 points, a style and a colour of its own for every
        // button.
        for (size_t i = 0; i < kKeptFonts.size(); ++i) {
            // The index spreads the attributes: button 1 gets bold, upright DejaVu Sans Mono in
            // RGB(11, 21, 31), button 4 bold italic DejaVu Serif in RGB(14, 24, 34). The colour
            // differs for each button, so fonts swapped between two buttons would show up.
            FontChoice font;
            font.font.height = -19;
            font.font.weight = i % 3 == 1 ? 700 : 400;
            font.font.italic = i % 2 == 0 ? 1 : 0;
            std::snprintf(font.font.faceName, sizeof font.font.faceName, "%s",
                          i % 2 == 0 ? "DejaVu Serif" : "DejaVu Sans Mono");
            font.color = RGB(10 + i, 20 + i, 30 + i);
            // The answers are given before the sheet opens, one for each font button, because the
            // buttons are clicked while the sheet is modal. Their number must stay equal to that
            // of the buttons.
            ui.AnswerFont(font);
        }
        for (size_t i = 0; i < kKeptColors.size(); ++i)
            ui.AnswerColor(RGB(100 + i, 110 + i, 120 + i));
        // An ASSERT inside the lambda leaves only the lambda, not the test. This flag tells the
        // test body whether the whole sheet was worked through.
        bool filled = false;
        // The timer must be set before the menu item is triggered: the modal sheet runs its own
        // event loop, and the timer fires inside it.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            // A click toggles, so each box ends up opposite to the state the sheet opened with,
            // whatever that was.
            for (int id : kKeptDisplayBoxes)
                SheetControl<QCheckBox>(*sheet, kDisplayPage, id)->click();
            for (int id : kKeptGeneralBoxes)
                SheetControl<QCheckBox>(*sheet, kGeneralPage, id)->click();
            for (const auto& [button, sample] : kKeptFonts)
                SheetControl<QPushButton>(*sheet, kDisplayPage, button)->click();
            for (const auto& [button, swatch] : kKeptColors)
                SheetControl<QPushButton>(*sheet, kDisplayPage, button)->click();
            for (const KeptLine& line : kKeptLines)
                SheetControl<QLineEdit>(*sheet, line.page, line.id)
                    ->setText(QString::fromLatin1(line.text));
            SheetControl<QComboBox>(*sheet, kGeneralPage, 2899)
                ->setCurrentText(QStringLiteral("3"));
            SheetControl<QComboBox>(*sheet, kGeneralPage, 2070)
                ->setEditText(QStringLiteral("Eagle"));
            for (const auto& [name, index] : kKeptRadios)
                sheet->findChild<QButtonGroup*>(QString::fromLatin1(name))->button(index)->click();
            // The expected values are read back from the sheet once everything is entered and
            // before OK closes it, so they are in the form the sheet itself displays.
            set = SheetShown(*sheet);
            filled = true;
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        OptionsMenuItem(frame)->trigger();
        SettleSheet();
        ASSERT_TRUE(filled);
        // The circuit the sheet changed is not kept; the options are.
        ui.Answer(MsgAnswer::No);
        // The loop stops at the first match, so Exit is triggered once even if several actions
        // carry its id.
        for (QAction* action : frame.findChildren<QAction*>())
            if (action->data().toInt() == ID_APP_EXIT) {
                action->trigger();
                break;
            }
        SettleSheet();
        EXPECT_FALSE(frame.isVisible());
    }
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

    Workbench again;
    ASSERT_TRUE(again.Start({}));
    CMainFrame& frame = *again.Frame();
    frame.resize(1200, 860);
    frame.show();
    SettleSheet();
    std::map<std::string, std::string> shown;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        shown = SheetShown(*sheet);
        // Cancel ends the modal loop without accepting anything; this second visit only reads.
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    OptionsMenuItem(frame)->trigger();
    SettleSheet();
    // If the lambda never reached the sheet, the map is still empty, and the test ends here
    // instead of reporting each option as lost.
    ASSERT_FALSE(shown.empty());
    for (const auto& [what, value] : set) EXPECT_EQ(shown[what], value) << what;
}

namespace options_kept {

// The Custom Simulation Options dialog's fields as text.
std::map<std::string, std::string> CustomShown(QDialog& dialog) {
    std::map<std::string, std::string> shown;
    auto* mode = dialog.findChild<QButtonGroup*>();
    // -2 stands for a dialog without a button group, distinct from the -1 that checkedId gives
    // when nothing is checked.
    shown["mode"] = std::to_string(mode != nullptr ? mode->checkedId() : -2);
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        shown[box->text().toStdString()] = box->isChecked() ? "ticked" : "clear";
    for (QLineEdit* line : dialog.findChildren<QLineEdit*>())
        shown["line " + std::to_string(shown.size())] = line->text().toStdString();
    return shown;
}

// Runs the active circuit's Set More Simulation Options, with `work` done
// in the dialog before it is closed (OK when `accept`).
void WithCustomOptions(CMainFrame& frame, const std::function<void(QDialog&)>& work, bool accept) {
    // Stays false if no dialog was active when the timer fired, since the ASSERT below leaves only
    // the lambda. The lambda may capture locals by reference because they live until the modal
    // command returns.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        work(*dialog);
        dialog->findChild<QDialogButtonBox*>()
            ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
    CommandAction(frame, ID_SET_MORE_SIMULATION_OPTIONS)->trigger();
    SettleSheet();
    EXPECT_TRUE(seen);
}

}  // namespace options_kept

// The Custom Simulation Options are the profile's: each one set is back
// after a restart, the update period with the text typed.
TEST_F(OptionsKept, EveryCustomSimulationOptionIsBackAfterARestart) {
    std::map<std::string, std::string> set;
    const QString folder = QString::fromStdString(work.Path("simdata/"));
    // The folder is made before the dialog is given its name, so the directory entered already
    // exists.
    std::filesystem::create_directories(work.Path("simdata"));
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.show();
        SettleSheet();
        WithCustomOptions(
            frame,
            [&](QDialog& dialog) {
                dialog.findChild<QButtonGroup*>()->button(1)->click();
                for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->click();
                const QList<QLineEdit*> lines = dialog.findChildren<QLineEdit*>();
                // The directory field is known by its object name, the update period only by the
                // text "500" it shows at first. Other fields keep their text.
                for (QLineEdit* line : lines) {
                    if (line->objectName() == QLatin1String("dataDirectory"))
                        line->setText(folder);
                    else if (line->text() == QLatin1String("500"))
                        line->setText(QStringLiteral("750"));
                }
                set = CustomShown(dialog);
            },
            true);
        CommandAction(frame, ID_APP_EXIT)->trigger();
        SettleSheet();
    }
    // Proves that a field showing "500" was found and changed. Without it, an untouched period
    // would compare equal after the restart and the test would show nothing about it.
    ASSERT_NE(std::ranges::find_if(set, [](const auto& e) { return e.second == "750"; }), set.end())
        << ::testing::PrintToString(set);
    EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

    Workbench again;
    ASSERT_TRUE(again.Start({}));
    again.Frame()->show();
    SettleSheet();
    std::map<std::string, std::string> shown;
    WithCustomOptions(
        *again.Frame(), [&](QDialog& dialog) { shown = CustomShown(dialog); }, false);
    // Compares the whole maps, so a field that appears or disappears after the restart fails as
    // well as a changed value.
    EXPECT_EQ(shown, set);
}

// On a settings folder of its first start the program's own simulation data
// folder is there, the user's alone, before the first run: the options
// changed in Set More Simulation Options go in without an alarm about it.
TEST_F(OptionsKept, TheOwnSimulationFolderIsThereForTheOptionsOfAFirstStart) {
    Workbench workbench;
    ASSERT_TRUE(workbench.Start({}));
    CMainFrame& frame = *workbench.Frame();
    frame.show();
    SettleSheet();
    // Drops what was recorded during the start, so the check for messages below concerns the
    // dialog alone.
    ui.Clear();
    std::string folder;
    WithCustomOptions(
        frame,
        [&](QDialog& dialog) {
            for (QLineEdit* line : dialog.findChildren<QLineEdit*>()) {
                if (line->objectName() == QLatin1String("dataDirectory"))
                    folder = line->text().toStdString();
                else if (line->text() == QLatin1String("500"))
                    line->setText(QStringLiteral("750"));
            }
        },
        true);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, config.filePath("SimData").toStdString() + "/");
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_directory(folder, ec));
    // perms::all covers the set-id and sticky bits too, so the mode must be exactly 0700; 0755,
    // for instance, would fail.
    EXPECT_EQ(std::filesystem::status(folder, ec).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The period is taken.
    std::string period;
    // Opens the dialog afresh and cancels it, to see what the first one stored. The period stays
    // empty if no field shows "750".
    WithCustomOptions(
        frame,
        [&](QDialog& dialog) {
            for (QLineEdit* line : dialog.findChildren<QLineEdit*>())
                if (line->text() == QLatin1String("750")) period = "750";
        },
        false);
    EXPECT_EQ(period, "750");
}
