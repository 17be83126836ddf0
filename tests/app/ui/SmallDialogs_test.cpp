// The small dialogs as a user meets them: each form run through the dialog
// registry, filled in as a user would, then OK; the caller's data shows the
// result.
#include "app/ui/SmallDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <string>

#include "QtTestArgs.h"
#include "app/ui/PageSetupDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

// Runs the registered form over `data`; `user` acts on the open dialog.
template <class Data>
DialogResult RunAsUser(Data& data, std::function<void(QDialog&)> user) {
    // The timer is queued before RunDialog because that call does not return until the dialog
    // closes. The callback runs once the dialog's own event loop is turning, when the form is the
    // active modal widget. It holds its own copy of `user`.
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog came up";
        // A picture of each form as it opens, to look at.
        QString name = dialog->windowTitle();
        // The title becomes part of a file name, so "Zoom In" would give SmallDialog_Zoom_In.png.
        // Forms with the same title overwrite one another's picture.
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        dialog->grab().save(QStringLiteral(Z9_BINARY_DIR "/SmallDialog_%1.png").arg(name));
        // A failed ASSERT inside `user` returns from that callback alone, so the visibility check
        // after it still runs and the modal loop ends instead of hanging the test.
        user(*dialog);
        // A dialog the user could not close is closed as Cancel.
        if (dialog->isVisible()) dialog->reject();
    });
    // By the time this returns, the form has closed and `data` holds whatever it wrote back, so
    // callers can check both the answer and the data.
    return RunDialog(data);
}

// Replaces the whole text of the field with that object name rather than appending to it. The text
// is read as Latin-1, so keep it to plain characters. A missing field fails the test but returns
// from this helper alone; the caller carries on.
void TypeInDialog(QDialog& dialog, const char* edit, const std::string& text) {
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(edit));
    ASSERT_NE(field, nullptr) << edit;
    field->setText(QString::fromLatin1(text.c_str()));
}

QString Shown(QDialog& dialog, const char* edit) {
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(edit));
    return field ? field->text() : QStringLiteral("<none>");
}

// click() runs the OK handling before it returns, so a caller can check straight afterwards
// whether the dialog stayed open.
void PressSmallOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

class SmallDialogsTest : public ::testing::Test {
protected:
    // Declared before `ui`, so the application exists first and is destroyed last. GoogleTest
    // builds a new fixture for each test, so each one gets its own QApplication.
    QApplication app{g_argc, g_argv};
    ScriptedUi ui;
    // Runs before each test in the same process, so registering the same forms repeatedly has to
    // work.
    void SetUp() override { RegisterAppDialogs(); }
};

// Each form opens with a text one character too long, must refuse OK, and must then accept a text
// of exactly the limit.
TEST_F(SmallDialogsTest, LimitedTextsAreCheckedOnOk) {
    const struct {
        const char* caption;
        size_t limit;
    } forms[] = {{"Change Model Name", 30}, {"Circuit Netlist Title", 100}, {"Symbol Title", 25}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.caption);
        ui.Clear();
        std::string* result = nullptr;
        CChangeModelNameData model;
        CNetlistTitleDlgData netlist;
        CSymbolTitleDlgData symbol;
        // For the limit of 30 this is 31 times 'a', and `fits` is 30 times 'b'. The different
        // letters show which of the two texts ended up in the data.
        const std::string tooLong(form.limit + 1, 'a');
        const std::string fits(form.limit, 'b');
        // The three data types differ and RunAsUser is a template, so each branch wraps its own
        // call in this common signature. The wrappers refer to locals of this pass and must not
        // outlive it.
        std::function<DialogResult(std::function<void(QDialog&)>)> run;
        const char* edit = "title";
        // The limit also selects the form, so the limits in the table must stay distinct. A new
        // row needs its own branch, or it would run the symbol title form.
        if (form.limit == 30) {
            model.oldName = "q2n";
            model.name = tooLong;  // a caller's text past the limit
            result = &model.name;
            edit = "name";
            run = [&](auto user) { return RunAsUser(model, user); };
        } else if (form.limit == 100) {
            netlist.title = tooLong;
            result = &netlist.title;
            run = [&](auto user) { return RunAsUser(netlist, user); };
        } else {
            symbol.title = tooLong;
            result = &symbol.title;
            run = [&](auto user) { return RunAsUser(symbol, user); };
        }
        const DialogResult answer = run([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), form.caption);
            // The field shows all limit + 1 characters, so it does not cut the text itself; the
            // check on OK has something to refuse.
            EXPECT_EQ(Shown(dialog, edit).size(), qsizetype(form.limit + 1));
            PressSmallOk(dialog);
            EXPECT_TRUE(dialog.isVisible()) << "a text past the limit closed the dialog";
            TypeInDialog(dialog, edit, fits);
            PressSmallOk(dialog);
        });
        EXPECT_EQ(answer, DialogResult::Ok);
        // Exactly one message is expected: the first OK complains and the second stays silent.
        // Clearing `ui` at the top of the pass keeps the previous form's message out of this list.
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Please enter no more than " +
                                           std::to_string(form.limit) + " characters."});
        EXPECT_EQ(*result, fits);
    }
}

TEST_F(SmallDialogsTest, ModelNamePrompts) {
    CChangeModelNameData change;
    change.oldName = "q2n";
    EXPECT_EQ(
        RunAsUser(change,
                  [](QDialog& dialog) {
                      auto* old = dialog.findChild<QLineEdit*>(QStringLiteral("oldName"));
                      ASSERT_NE(old, nullptr);
                      EXPECT_TRUE(old->isReadOnly());
                      EXPECT_EQ(old->text(), QStringLiteral("q2n"));
                      EXPECT_EQ(Shown(dialog, "name"), QString());
                      TypeInDialog(dialog, "name", "q2n_fast");
                      dialog.grab().save(QStringLiteral(Z9_BINARY_DIR "/ChangeModelName.png"));
                      PressSmallOk(dialog);
                  }),
        DialogResult::Ok);
    EXPECT_EQ(change.name, "q2n_fast");
    EXPECT_EQ(change.oldName, "q2n");

    // A current model past 100 characters keeps the dialog from closing.
    CChooseModelByNameDlgData choose;
    // One character past the limit of 100. The oversized text is the current model's name, not the
    // new name typed below, which is short enough.
    choose.currentModel = std::string(101, 'm');
    // OK is refused, so the form is still visible when the callback ends and RunAsUser rejects it.
    // That is where Cancel comes from.
    EXPECT_EQ(RunAsUser(choose,
                        [](QDialog& dialog) {
                            EXPECT_EQ(dialog.windowTitle(),
                                      QStringLiteral("Choose Existing Model by Name"));
                            TypeInDialog(dialog, "newModel", "other");
                            PressSmallOk(dialog);
                            EXPECT_TRUE(dialog.isVisible());
                        }),
              DialogResult::Cancel);
    // "other" was typed, yet the caller's data stays empty: a cancelled form does not write back.
    EXPECT_EQ(choose.newModel, "");
    // `ui` has not been cleared in this test, so this also shows that the name change above raised
    // no message.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please enter no more than 100 characters."});
}

TEST_F(SmallDialogsTest, ZoomDeckFormatAndAbout) {
    CZoomFactorDlgData zoom(2.5);
    EXPECT_EQ(RunAsUser(zoom,
                        [](QDialog& dialog) {
                            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("zoom"));
                            ASSERT_NE(edit, nullptr);
                            // The field opens empty although the data carries the value 2.5; it
                            // shows `text`, not `value`.
                            EXPECT_EQ(edit->text(), QString());
                            EXPECT_EQ(dialog.focusWidget(), edit);
                            edit->setText(QStringLiteral("150"));
                            PressSmallOk(dialog);
                        }),
              DialogResult::Ok);
    EXPECT_EQ(zoom.text, "150");
    // OK stores the typed text and leaves the number alone, so turning "150" into a zoom value is
    // up to the caller.
    EXPECT_EQ(zoom.value, 2.5);
    // A caller's text opens wholly selected.
    zoom.text = "250";
    EXPECT_EQ(RunAsUser(zoom,
                        [](QDialog& dialog) {
                            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("zoom"));
                            ASSERT_NE(edit, nullptr);
                            EXPECT_EQ(edit->selectedText(), QStringLiteral("250"));
                            dialog.reject();
                        }),
              DialogResult::Cancel);
    EXPECT_EQ(zoom.text, "250");

    // No button checked while the format is -1; OK without a choice keeps it.
    const struct {
        int preset;
        int click;  // -1: none
        // The rows cover no choice at all, a first choice, a changed choice (0 to 2) and a preset
        // kept by a plain OK.
        int result;
    } formats[] = {{-1, -1, -1}, {-1, 1, 1}, {0, 2, 2}, {0, -1, 0}};
    for (const auto& f : formats) {
        CDeckFormatDlgData deck;
        deck.format = f.preset;
        EXPECT_EQ(RunAsUser(deck,
                            [&](QDialog& dialog) {
                                EXPECT_EQ(dialog.windowTitle(),
                                          QStringLiteral("Specify Deck Format"));
                                for (int i = 0; i < 3; ++i) {
                                    auto* button = dialog.findChild<QRadioButton*>(
                                        QStringLiteral("format%1").arg(i));
                                    ASSERT_NE(button, nullptr);
                                    EXPECT_EQ(button->text().toStdString(), kDeckFormatLabels[i]);
                                    EXPECT_EQ(button->isChecked(), i == f.preset);
                                    // Each button's state is checked before it may be clicked, but
                                    // later buttons are checked after the click. A row therefore
                                    // needs its preset no higher than its click, unless it has
                                    // none: with {2, 0, 0}, clicking button 0 would uncheck button
                                    // 2 before its turn.
                                    if (i == f.click) button->click();
                                }
                                PressSmallOk(dialog);
                            }),
                  DialogResult::Ok);
        EXPECT_EQ(deck.format, f.result);
    }

    CAboutDlgData about = MakeAboutText();
    EXPECT_EQ(RunAsUser(about,
                        [&](QDialog& dialog) {
                            bool named = false;
                            // One label's whole text has to equal the product name; a label merely
                            // containing it does not count.
                            for (QLabel* label : dialog.findChildren<QLabel*>())
                                named = named || label->text().toStdString() == about.productName;
                            EXPECT_TRUE(named);
                            PressSmallOk(dialog);
                        }),
              DialogResult::Ok);
}

TEST_F(SmallDialogsTest, PathSettingsAndLocate) {
    CPathSettingsDlgData paths;
    paths.simData = "/sim/";
    paths.defaultDirectory = "/circuits/";
    paths.enginePath = "/opt/z9/xrezer";
    // The script follows the order of the clicks below: each press of Locate uses a message box
    // answer and then a file chooser answer. The first chooser is cancelled and the second returns
    // a program.
    ui.Answer(MsgAnswer::Ok).CancelFile();
    ui.Answer(MsgAnswer::Ok).AnswerFile("/usr/local/bin/xrezer");
    EXPECT_EQ(RunAsUser(paths,
                        [](QDialog& dialog) {
                            EXPECT_EQ(dialog.windowTitle(),
                                      QStringLiteral("Path Settings for Database"));
                            EXPECT_EQ(Shown(dialog, "simData"), QStringLiteral("/sim/"));
                            auto* locate = dialog.findChild<QPushButton*>(QStringLiteral("locate"));
                            ASSERT_NE(locate, nullptr);
                            // Typed, then Locate... cancelled: the text stays as typed.
                            TypeInDialog(dialog, "enginePath", "/typed/xrezer");
                            locate->click();
                            EXPECT_EQ(Shown(dialog, "enginePath"), QStringLiteral("/typed/xrezer"));
                            // Located: the chosen program.
                            locate->click();
                            EXPECT_EQ(Shown(dialog, "enginePath"),
                                      QStringLiteral("/usr/local/bin/xrezer"));
                            TypeInDialog(dialog, "simData", "/scratch/sim");
                            dialog.grab().save(QStringLiteral(Z9_BINARY_DIR "/PathSettings.png"));
                            PressSmallOk(dialog);
                        }),
              DialogResult::Ok);
    EXPECT_EQ(paths.enginePath, "/usr/local/bin/xrezer");
    EXPECT_EQ(paths.simData, "/scratch/sim");
    // The default directory was not edited in the form, so it must come back as it went in.
    EXPECT_EQ(paths.defaultDirectory, "/circuits/");
    EXPECT_TRUE(ui.Problems().empty());
}

// A round trip: the settings go into a QPrinter and are read into a fresh structure, so what is
// compared has passed through the printer.
TEST_F(SmallDialogsTest, PageSetupGoesToThePrinterAndBack) {
    const struct {
        int32_t left, top, right, bottom;
        int orientation;
    } cases[] = {{500, 250, 1000, 0, 1}, {457, 500, 500, 500, 2}};
    // The first case is upright with a zero bottom margin, the second is landscape; unequal
    // margins would expose sides that were swapped.
    for (const auto& c : cases) {
        CPageSetupData data;
        data.marginLeft = c.left;
        data.marginTop = c.top;
        data.marginRight = c.right;
        data.marginBottom = c.bottom;
        // The paper is given upright in both cases, and the orientation alone says whether it is
        // turned.
        data.paperWidth = 8500;
        data.paperHeight = 11000;
        data.mode = DeviceMode{};
        data.mode->orientation = c.orientation;
        QPrinter printer;
        // PDF output lets QPrinter work without an installed printer, and keeps a real device's
        // limits out of the margins.
        printer.setOutputFormat(QPrinter::PdfFormat);
        ApplyPageSetup(data, printer);
        CPageSetupData back;
        ReadPageSetup(printer, back);
        // The tolerance of 1 allows for rounding while the margins are converted to the printer's
        // units and back.
        EXPECT_NEAR(back.marginLeft, c.left, 1);
        EXPECT_NEAR(back.marginTop, c.top, 1);
        EXPECT_NEAR(back.marginRight, c.right, 1);
        EXPECT_NEAR(back.marginBottom, c.bottom, 1);
        // The mode is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(back.mode);
        EXPECT_EQ(back.mode->orientation, c.orientation);
        const bool landscape = c.orientation == 2;
        // Reading back gives the paper as it lies: 8500 by 11000 set with orientation 2 returns as
        // 11000 wide and 8500 high.
        EXPECT_NEAR(back.paperWidth, landscape ? 11000 : 8500, 2);
        EXPECT_NEAR(back.paperHeight, landscape ? 8500 : 11000, 2);
    }
}

}  // namespace
