/*
 * Checks the Qt side of the grid's environment: number formats taken from a QLocale, written into
 * a cell and read back through the same format, and colours and scroll bar sizes taken from the
 * system. The second test installs the system values over the shared current environment and puts
 * the old ones back.
 */
#include "grid/ui/QtGridEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "QtTestArgs.h"
#include "grid/GridCell.h"

namespace {

struct LocaleCase {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* number;  // 1234567.5 as a cell shows it
};

TEST(QtGridEnvironment, NumberFormatsFollowTheLocale) {
    const LocaleCase cases[] = {
        {QLocale::English, QLocale::UnitedStates, "1,234,567.5"},
        {QLocale::German, QLocale::Germany, "1.234.567,5"},
        {QLocale::C, QLocale::AnyTerritory, "1234567.5"},
    };
    for (const LocaleCase& c : cases) {
        const GridNumberFormat format =
            GridNumberFormatFromLocale(QLocale(c.language, c.territory));
        CGridCell cell;
        cell.SetNumber(1234567.5, format);
        EXPECT_EQ(*cell.GetText(), c.number);
        EXPECT_DOUBLE_EQ(cell.GetNumber(format), 1234567.5) << c.number;
        // Too short to be grouped, so this round trip tests the sign and the decimal separator
        // alone.
        cell.SetNumber(-2.5, format);
        EXPECT_DOUBLE_EQ(cell.GetNumber(format), -2.5) << c.number;
    }
}

TEST(QtGridEnvironment, SystemColoursAndBars) {
    QApplication app(g_argc, g_argv);
    const GridEnvironment env = GridEnvironmentFromSystem();
    EXPECT_GT(env.verticalScrollBarWidth, 0);
    EXPECT_NE(env.colors.window, env.colors.windowText);
    // A copy taken before the install, since Current() hands out the shared object itself.
    const GridEnvironment saved = GridEnvironment::Current();
    InstallSystemGridEnvironment();
    EXPECT_EQ(GridEnvironment::Current().colors.highlight, env.colors.highlight);
    GridEnvironment::Current() = saved;
}

}  // namespace
