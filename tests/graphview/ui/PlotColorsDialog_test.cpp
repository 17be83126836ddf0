// The "Default Plot Colors" form: a button picks a colour for its swatch,
// OK writes the sixteen back, Cancel writes nothing.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "graphview/ChartSettings.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "graphview/ui/PlotColorsDialog.h"
#include "platform/ScriptedUi.h"

namespace {

// Drives the two colour dialogs through their real buttons, with the colour chooser's outcome
// scripted in ScriptedUi before each click. The data object outlives each form, so the tests can
// compare its colours before and after OK or Cancel. Buttons are found by exact text among all
// descendants of the form; the first match wins, and no match gives nullptr.
QPushButton* Button(QWidget& form, const QString& text) {
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

TEST(PlotColorsDialogTest, AButtonPicksItsColourAndOkWritesTheTable) {
    // Qt allows one QApplication at a time and needs it before any widget, so each test holds its
    // own, declared ahead of the forms.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    CPlotColorsDlg data;
    // Gives each entry a different colour, with channels inside 0..255: entry 0 is (0, 255, 128)
    // and entry 15 is (225, 30, 128).
    for (int n = 0; n < 16; ++n) data.m_colors[n] = RGB(n * 15, 255 - n * 15, 128);
    const auto before = data.m_colors;
    {
        PlotColorsDialog form(data);
        ASSERT_NE(Button(form, "Plot Color 16"), nullptr);
        ui.AnswerColor(RGB(255, 0, 0));
        Button(form, "Plot Color 2")->click();
        // The pick must stay in the form until OK, so the table is still unchanged here.
        EXPECT_EQ(data.m_colors, before);
        Screenshot(form, "default-plot-colors");
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Button captions count from 1 and the array from 0, so "Plot Color 2" is entry 1.
    EXPECT_EQ(data.m_colors[1], RGB(255, 0, 0));
    EXPECT_EQ(data.m_colors[0], before[0]);
    {
        PlotColorsDialog form(data);
        ui.AnswerColor(RGB(0, 0, 255));
        Button(form, "Plot Color 1")->click();
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(data.m_colors[0], before[0]);
}

// Every colour button of the plot colour and chart settings dialogs says
// when the colour chooser cannot be shown, and keeps its colour; a
// cancelled chooser says nothing.
TEST(PlotColorsDialogTest, AChooserThatCannotOpenSaysSoAndKeepsTheColour) {
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    const std::string failed = "Error opening background color dialog";
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        CPlotColorsDlg data;
        data.m_colors.fill(RGB(1, 2, 3));
        const auto before = data.m_colors;
        {
            ui.Clear();
            fails ? ui.FailColor() : ui.CancelColor();
            PlotColorsDialog form(data);
            Button(form, "Plot Color 3")->click();
            // OK is pressed so that a colour wrongly changed in the form would reach the table and
            // fail the comparison below.
            form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
        EXPECT_EQ(data.m_colors, before);
        EXPECT_EQ(ui.Texts(), fails ? std::vector<std::string>{failed} : std::vector<std::string>{});

        CSmithSettingsDlg smith;
        smith.m_backColor = RGB(4, 5, 6);
        smith.m_impedanceGridColor = RGB(7, 8, 9);
        ChartSettingsDialog chart(smith);
        for (const char* text : {"Set Background Color...", "Impedance Grid Color"}) {
            // Cleared for each button, as the check below expects exactly one message from this
            // click, or none.
            ui.Clear();
            fails ? ui.FailColor() : ui.CancelColor();
            QPushButton* button = Button(chart, text);
            ASSERT_NE(button, nullptr) << text;
            button->click();
            EXPECT_EQ(ui.Texts(),
                      fails ? std::vector<std::string>{failed} : std::vector<std::string>{});
        }
        chart.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(smith.m_backColor, RGB(4, 5, 6));
        EXPECT_EQ(smith.m_impedanceGridColor, RGB(7, 8, 9));
    }
}
