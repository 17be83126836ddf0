// "Set Default Plot Colors...": OK keeps the edited table and writes it to
// the profile, Cancel leaves it.
#include "graphview/PlotColors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/Settings.h"
#include "platform/DialogRegistry.h"

namespace fs = std::filesystem;

// Each test gets its own profile folder, named from the process id and the test name, so that
// tests running side by side do not read each other's stored colours.
class PlotColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("z9_plot_colors_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise supply a stored
        // table to LoadSettings.
        fs::remove_all(dir);
        ::setenv("Z9_CONFIG_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("Z9_CONFIG_DIR");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(PlotColorsTest, OkStoresTheTableInTheProfile) {
    AppSettings settings;
    settings.LoadSettings();
    const auto before = settings.m_plotColors;
    std::array<COLORREF, 16> offered{};
    ScopedDialogHandler<CPlotColorsDlg> answer([&](CPlotColorsDlg& d) {
        offered = d.m_colors;
        d.m_colors[3] = RGB(10, 20, 30);
        d.m_colors[15] = RGB(200, 100, 50);
        return DialogResult::Ok;
    });
    EXPECT_TRUE(EditDefaultPlotColors(settings));
    EXPECT_EQ(offered, before);
    EXPECT_EQ(settings.m_plotColors[3], RGB(10, 20, 30));
    // A second settings object takes its table from the profile, so these checks fail if OK
    // changed the table in memory without writing it.
    AppSettings reread;
    reread.LoadSettings();
    EXPECT_EQ(reread.m_plotColors[3], RGB(10, 20, 30));
    EXPECT_EQ(reread.m_plotColors[15], RGB(200, 100, 50));
}

TEST_F(PlotColorsTest, CancelKeepsTheTable) {
    AppSettings settings;
    settings.LoadSettings();
    const auto before = settings.m_plotColors;
    ScopedDialogHandler<CPlotColorsDlg> answer([](CPlotColorsDlg& d) {
        // The whole table is overwritten before Cancel, so a dialog that edited the settings
        // directly rather than a table of its own would be caught.
        d.m_colors.fill(RGB(1, 2, 3));
        return DialogResult::Cancel;
    });
    EXPECT_FALSE(EditDefaultPlotColors(settings));
    EXPECT_EQ(settings.m_plotColors, before);
}
