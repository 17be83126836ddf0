// The "Default Plot Colors" form: a button picks a colour for its swatch,
// OK writes the sixteen back, Cancel writes nothing.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "graphview/ui/PlotColorsDialog.h"
#include "platform/ScriptedUi.h"

namespace {

QPushButton* Button(QWidget& form, const QString& text) {
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

TEST(PlotColorsDialogTest, AButtonPicksItsColourAndOkWritesTheTable) {
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    CPlotColorsDlg data;
    for (int n = 0; n < 16; ++n) data.m_colors[n] = RGB(n * 15, 255 - n * 15, 128);
    const auto before = data.m_colors;
    {
        PlotColorsDialog form(data);
        ASSERT_NE(Button(form, "Plot Color 16"), nullptr);
        ui.AnswerColor(RGB(255, 0, 0));
        Button(form, "Plot Color 2")->click();
        EXPECT_EQ(data.m_colors, before);
        Screenshot(form, "default-plot-colors");
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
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
