// The four font buttons of the chart settings: a chosen font and colour
// show in the sample and are written back on OK; a cancelled chooser keeps
// the old font.
#include <gtest/gtest.h>

#undef signals
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

#include "FormScreenshot.h"
#include "QtTestArgs.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "platform/ScriptedUi.h"

// Drives the dialog through its real buttons while ScriptedUi supplies the chooser results, then
// reads the outcome from the CPolarSettingsDlg the dialog was built on, once OK has been clicked.
TEST(ChartFontsTest, AChosenFontIsKeptAndACancelledOneIsNot) {
    // Qt needs the application object before any widget; declared first, it is also destroyed
    // last, after the dialog.
    QApplication qapp{g_argc, g_argv};
    ScriptedUi ui;
    CPolarSettingsDlg data;
    for (LogFont& f : data.m_fonts) {
        f.height = -12;
        std::snprintf(f.faceName, sizeof f.faceName, "%s", "DejaVu Sans");
    }
    ChartSettingsDialog dialog(data);
    auto button = [&](const char* text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QString::fromLatin1(text)) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    // Stops here if a caption is missing, since the clicks below dereference the lookup's result
    // unchecked.
    for (const char* text : {"Min/Max Font", "Title Font", "Legend Font", "Axis Font"})
        ASSERT_NE(button(text), nullptr) << text;
    int samples = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("abc")) ++samples;
    EXPECT_EQ(samples, 4);
    FontChoice title;
    title.font.height = -24;
    std::snprintf(title.font.faceName, sizeof title.font.faceName, "%s", "DejaVu Serif");
    title.color = RGB(200, 0, 0);
    // The answers are queued in click order: Title Font takes the choice, Axis Font the cancel.
    // Swapping the clicks would swap the results.
    ui.AnswerFont(title).CancelFont();
    button("Title Font")->click();
    button("Axis Font")->click();
    Screenshot(dialog, "polar-settings-fonts");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_STREQ(data.m_fonts[kChartTitleFont].faceName, "DejaVu Serif");
    EXPECT_EQ(data.m_fontColors[kChartTitleFont], RGB(200, 0, 0));
    // A height of -24 is 24 pixels of character height; at 96 dpi that is 24 * 72 / 96 = 18
    // points.
    EXPECT_EQ(data.m_pointSizes[kChartTitleFont], 18);
    EXPECT_STREQ(data.m_fonts[kChartAxisFont].faceName, "DejaVu Sans");
    // The cancelled chooser stores no size, so -1 remains.
    EXPECT_EQ(data.m_pointSizes[kChartAxisFont], -1);
}
