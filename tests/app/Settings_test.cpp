/*
 * Checks how the application's settings pass between an AppSettings object and the stored profile.
 * A typical test writes raw profile entries or changes members, calls LoadSettings or
 * SaveSettings, and then looks at the members, at the stored text, or at a second object that
 * loaded the same profile. Keys() describes the plain settings as a key, a type, a default and an
 * untyped pointer into the object, so tests switch on the type before they touch a member. Fonts,
 * zoom, page size, plot colours and the simulation folder have rules of their own and are checked
 * by name.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"

namespace {

using Type = SettingKey::Type;

class SettingsTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    // The value ends in a slash on purpose: the defaults test expects DataPath to come out as the
    // same folder without it.
    ScopedEnv tmpdir{"TMPDIR", "/var/tmp/z9sim/"};
    ScriptedUi ui;
};

TEST_F(SettingsTest, AnEmptyProfileGivesTheDefaults) {
    AppSettings s;
    s.LoadSettings();
    EXPECT_DOUBLE_EQ(s.m_printerPageWidthIn, 8.5);
    EXPECT_DOUBLE_EQ(s.m_printerPageHeightIn, 11.0);
    EXPECT_DOUBLE_EQ(s.circuit.ZoomFactor, 0.125);
    // Comparing with the built-in table alone would still pass if the table itself changed, so the
    // line after the loop pins colour 0 to a literal white.
    for (size_t n = 0; n < 16; ++n) EXPECT_EQ(s.m_plotColors[n], kBuiltInPlotColors[n]) << n;
    EXPECT_EQ(s.m_plotColors[0], 0xFFFFFFu);
    EXPECT_EQ(s.RezerPath, DefaultEnginePath());
    EXPECT_EQ(s.m_strDatabasePath, DefaultDatabasePath());
    EXPECT_EQ(s.DataPath, "/var/tmp/z9sim");
    // The engine's data folder is the user's own, not the shared temporary
    // one, and is stored at once.
    const std::string simData = (Profile::ConfigDir() / "SimData").string() + "/";
    EXPECT_EQ(s.SimData, simData);
    EXPECT_EQ(GetPrivateProfileString("Z9Irure4", "SimData"), simData);
    EXPECT_FALSE(s.m_bBatchMode);
    EXPECT_TRUE(s.m_bOpenIPCSrv);
    EXPECT_TRUE(s.IsXRezerEngine());
    // Keys are matched by exact spelling, so "Use HL" and "USE_HL" are two separate settings here,
    // with the different defaults 1 and 0.
    const struct {
        const char* key;
        int expected;
    } ints[] = {
        {"Show Grid", 1},
        {"Gravity Pixels", 5},
        {"GridSpacing", 96},
        {"MRU list size", 10},
        {"SimSpeed", 2},
        {"Autosave Period", 600000},
        {"Table Tab", 1440},
        {"Table Page Width", 10080},
        {"Show Pin Vertex", 1},
        {"Printable Page Width", 4600},
        {"Title Box Scale", 100},
        {"Use HL", 1},
        {"USE_HL", 0},
        {"m_bZeroPowerMinimum", 0},
        {"SEGMENT", 0xFF0000},
        {"GRAPH_AXIS", 0x808080},
        {"UseWireColoring", 1},
        {"SimulationMode", 1},
    };
    // The list is kept in a local because the iterator found below is compared with keys.end() and
    // must come from the same vector. Its member pointers lead into s, so s has to outlive it.
    const std::vector<SettingKey> keys = s.Keys();
    for (const auto& c : ints) {
        const auto it = std::ranges::find_if(
            keys, [&](const SettingKey& k) { return std::string(k.key) == c.key; });
        // Must be an ASSERT: the switch below dereferences the iterator, which is not allowed for
        // end().
        ASSERT_NE(it, keys.end()) << c.key;
        int value = 0;
        // The member pointer carries no type, so each case casts to the exact width. Reading a
        // 16-bit or bool member as int32_t would take in the bytes of its neighbours.
        switch (it->type) {
            case Type::Int:
                value = *static_cast<int32_t*>(it->member);
                break;
            case Type::Short:
                value = *static_cast<int16_t*>(it->member);
                break;
            case Type::Flag:
                value = *static_cast<bool*>(it->member);
                break;
            case Type::Color:
                value = static_cast<int>(*static_cast<COLORREF*>(it->member));
                break;
            // Text has no number to compare and leaves value at 0. A text key listed above with an
            // expected 0 would therefore pass without being checked, so the table should hold
            // numeric keys only.
            case Type::Text:
                break;
        }
        EXPECT_EQ(value, c.expected) << c.key;
    }
    EXPECT_EQ(s.fonts[kTableFont].face, "Courier New");
    EXPECT_EQ(s.fonts[kGraphTitleFont].pointSize, 140);
    EXPECT_EQ(s.fonts[kNodeVoltageFont].color, 0x40FF40u);
    EXPECT_EQ(s.fonts[kMainFont].logFont.height, -13);
    EXPECT_STREQ(s.fonts[kMainFont].logFont.faceName, "Arial");
    // New circuits start from the loaded values.
    EXPECT_EQ(ProfileCircuitDefaults.FONT, "Arial");
    // ProfileCircuitDefaults belongs to neither settings object and is filled by LoadSettings, so
    // a check of it only means something after a load in the same test.
    EXPECT_EQ(ProfileCircuitDefaults.REFNAME_COLOR, 0x000080u);
}

// Every plain key takes a value unlike its default, is saved, and reads
// back the same in a fresh object.
TEST_F(SettingsTest, EveryKeyRoundTrips) {
    AppSettings s;
    s.LoadSettings();
    // Counts from 1 and is mixed into the values below, so that two keys with the same default
    // still get different values. A mix-up between such keys then shows as a mismatch.
    int n = 0;
    for (const SettingKey& k : s.Keys()) {
        ++n;
        switch (k.type) {
            // The offset is at least 8, so the value cannot equal the default: a default of 5 on
            // the third key becomes 5 + 7 + 3 = 15.
            case Type::Int:
                *static_cast<int32_t*>(k.member) = k.defaultInt + 7 + n;
                break;
            // The sum is computed as an int and then narrowed, so a default near the top of the
            // 16-bit range would not survive this step.
            case Type::Short:
                *static_cast<int16_t*>(k.member) = static_cast<int16_t>(k.defaultInt + 3 + n);
                break;
            // A flag has only one value unlike its default, so it is inverted.
            case Type::Flag:
                *static_cast<bool*>(k.member) = k.defaultInt == 0;
                break;
            // The text is unique to its key and has a space inside, which the stored form has to
            // keep.
            case Type::Text:
                *static_cast<std::string*>(k.member) = std::string("v ") + k.key;
                break;
            // The third key gets RGB(3, 252, 3). Red and green stay within a byte as long as there
            // are no more than 255 keys.
            case Type::Color:
                *static_cast<COLORREF*>(k.member) = RGB(n, 255 - n, 3);
                break;
        }
    }
    s.m_bBatchMode = true;
    // The numbers survive their stored forms exactly: 8.25 inches is a whole 825 hundredths, and
    // 0.375 needs three of the eight decimals the zoom factor is written with.
    s.m_printerPageWidthIn = 8.25;
    s.m_printerPageHeightIn = 14;
    s.circuit.ZoomFactor = 0.375;
    s.m_plotColors[5] = 0x123456;
    s.fonts[kValueFont].face = "Courier";
    s.fonts[kValueFont].pointSize = 70;
    s.fonts[kValueFont].color = 0x010203;
    // Brings the logical fonts into line with the face and size just changed by hand before the
    // save looks at them.
    s.CreateDisplayFonts();
    // No slash at the end, and none is expected after the reload, although the built-in default
    // folder does end in one.
    s.SimData = "/sim/data";
    ASSERT_TRUE(s.SaveSettings());

    AppSettings t;
    t.LoadSettings();
    // The two lists point into different objects and are compared by position, which relies on
    // Keys() giving the same order each time. The size check keeps b[i] in range.
    const std::vector<SettingKey> a = s.Keys(), b = t.Keys();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        switch (a[i].type) {
            case Type::Int:
                EXPECT_EQ(*static_cast<int32_t*>(a[i].member), *static_cast<int32_t*>(b[i].member))
                    << a[i].key;
                break;
            case Type::Short:
                EXPECT_EQ(*static_cast<int16_t*>(a[i].member), *static_cast<int16_t*>(b[i].member))
                    << a[i].key;
                break;
            case Type::Flag:
                EXPECT_EQ(*static_cast<bool*>(a[i].member), *static_cast<bool*>(b[i].member))
                    << a[i].key;
                break;
            case Type::Text:
                EXPECT_EQ(*static_cast<std::string*>(a[i].member),
                          *static_cast<std::string*>(b[i].member))
                    << a[i].key;
                break;
            case Type::Color:
                EXPECT_EQ(*static_cast<COLORREF*>(a[i].member),
                          *static_cast<COLORREF*>(b[i].member))
                    << a[i].key;
                break;
        }
    }
    EXPECT_TRUE(t.m_bBatchMode);
    EXPECT_DOUBLE_EQ(t.m_printerPageWidthIn, 8.25);
    EXPECT_DOUBLE_EQ(t.m_printerPageHeightIn, 14);
    EXPECT_DOUBLE_EQ(t.circuit.ZoomFactor, 0.375);
    // Compares the whole array, so it also shows that changing colour 5 left the others alone.
    EXPECT_EQ(t.m_plotColors, s.m_plotColors);
    EXPECT_EQ(t.fonts[kValueFont].face, "Courier");
    EXPECT_EQ(t.fonts[kValueFont].pointSize, 70);
    EXPECT_EQ(t.fonts[kValueFont].color, 0x010203u);
    EXPECT_EQ(t.SimData, "/sim/data");
    EXPECT_EQ(ProfileCircuitDefaults.VALUE_COLOR, 0x010203u);
}

TEST_F(SettingsTest, StoredFormsAndConversions) {
    Profile p = Profile::Application();
    p.WriteProfileInt("Z9Irure4", "UseOLE", 0);
    // A stored 0 still loads as true for RUN_BATCH, while an empty profile gives false, and the
    // save below writes the entry back as 1.
    p.WriteProfileInt("BENCHTOP", "RUN_BATCH", 0);
    p.WriteProfileInt("BENCHTOP", "OPEN_IPCSRV", 0);
    p.WriteProfileInt("Z9Irure4", "GRAPH_BACK_R", 255);
    p.WriteProfileInt("Z9Irure4", "GRAPH_BACK_G", 255);
    p.WriteProfileInt("Z9Irure4", "GRAPH_BACK_B", 255);
    // For the graph fonts 0, 1 and 1001 all load as 100, while 1000 is kept. The replacement is
    // 100 even for the title font, whose own default is 140.
    p.WriteProfileInt("BENCHTOP", "GRAPH POINT SIZE", 0);
    p.WriteProfileInt("BENCHTOP", "GRAPH TITLE POINT SIZE", 1001);
    p.WriteProfileInt("BENCHTOP", "GRAPH AXIS POINT SIZE", 1000);
    p.WriteProfileInt("BENCHTOP", "GRAPH LEGEND POINT SIZE", 1);
    p.WriteProfileInt("BENCHTOP", "VALUE POINT SIZE", 0);
    p.WriteProfileString("Z9Irure4", "Zoom Factor", "0.25x");
    p.WriteProfileString("Z9Irure4", "RezerPath", "");
    p.WriteProfileInt("Z9Irure4", "Gridspacing", 48);
    // The spaces around the path are dropped on loading, so the member becomes "/data/sim".
    WritePrivateProfileString("Z9Irure4", "SimData", "  /data/sim  ");

    AppSettings s;
    s.LoadSettings();
    EXPECT_TRUE(s.m_bBatchMode);
    EXPECT_TRUE(s.m_bOpenIPCSrv);
    // A white background keeps the white plot colour 0: its built-in one is white too.
    EXPECT_EQ(s.m_plotColors[0], 0xFFFFFFu);
    EXPECT_EQ(s.m_plotColors[1], 0x00C0FFu);
    EXPECT_EQ(s.fonts[kGraphFont].pointSize, 100);
    EXPECT_EQ(s.fonts[kGraphTitleFont].pointSize, 100);
    EXPECT_EQ(s.fonts[kGraphAxisFont].pointSize, 1000);
    EXPECT_EQ(s.fonts[kGraphLegendFont].pointSize, 100);
    EXPECT_EQ(s.fonts[kValueFont].pointSize, 0);  // only the graph sizes are mended
    EXPECT_DOUBLE_EQ(s.circuit.ZoomFactor, 0.25);
    EXPECT_EQ(s.circuit.Gridspacing, 48);
    EXPECT_EQ(s.SimData, "/data/sim");
    EXPECT_EQ(s.RezerPath, temp.Path("xrezer"));
    // No save has run yet, so loading itself must have rewritten the stored path.
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "RezerPath"), temp.Path("xrezer"));

    s.circuit.ZoomFactor = 0.125;
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "UseOLE"), "0");
    EXPECT_EQ(p.GetProfileString("BENCHTOP", "RUN_BATCH"), "1");
    EXPECT_EQ(p.GetProfileString("BENCHTOP", "OPEN_IPCSRV"), "1");
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "Zoom Factor"), "0.12500000");
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "Is Print Active"), "1");
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "Printer Is Active"), "1");
    // Stored as whole hundredths of an inch: the default width 8.5 becomes 850.
    EXPECT_EQ(p.GetProfileString("Z9Irure4", "PrinterPageWidth in Inches/100"), "850");
    // Written under the other spelling, found again by either.
    const auto entries = p.GetProfileEntries("Z9Irure4");
    // This search is case-sensitive, so it proves that the save kept the spelling already in the
    // profile instead of adding a second entry.
    EXPECT_NE(std::ranges::find(entries, "Gridspacing"), entries.end());
    EXPECT_EQ(p.GetProfileInt("Z9Irure4", "GridSpacing", 0), 48);
    // The fallback of -1 tells a missing entry from a stored 0; 255 is the red part of white.
    EXPECT_EQ(p.GetProfileInt("Z9Irure4", "PLOT_R_0", -1), 255);
}

// Usable means a finite number above zero at the start of the text. What follows the number is
// ignored, so "0.0625 x" gives 0.0625, while "-1", "nan" and "inf" give 0.125.
TEST_F(SettingsTest, AZoomFactorWithoutAUsableNumberReadsAsTheDefault) {
    Profile p = Profile::Application();
    const struct {
        const char* text;
        double zoom;
    } cases[] = {
        {"0.25", 0.25}, {"", 0.125},    {"none", 0.125}, {"0", 0.125},
        {"-1", 0.125},  {"nan", 0.125}, {"inf", 0.125},  {"0.0625 x", 0.0625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.WriteProfileString("Z9Irure4", "Zoom Factor", c.text);
        AppSettings s;
        s.LoadSettings();
        // An exact comparison is fine here because the expected values are powers of two, which a
        // double holds without rounding.
        EXPECT_EQ(s.circuit.ZoomFactor, c.zoom);
    }
}

// The program's own simulation data folder is made, for the user alone,
// whenever the settings name it, so every check of the folder finds it; a
// folder the user named is not made for the user.
TEST_F(SettingsTest, TheProgramsOwnSimulationFolderIsMadeWhenTheSettingsAreRead) {
    namespace fs = std::filesystem;
    const std::string own = (Profile::ConfigDir() / "SimData").string();
    const std::string users = temp.Path("my sim data");
    const struct {
        const char* name;
        std::string stored;  // "SimData" in the INI file; none when empty
        std::string folder;  // the folder that is made
        std::string absent;  // a folder that stays absent
    } cases[] = {
        {"fresh settings", "", own, users},
        {"the own folder stored", own + "/", own, users},
        {"the own folder without its separator", own, own, users},
        {"the user's folder", users + "/", "", users},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The error code overload keeps a removal problem from throwing. Both folders are cleared
        // so that no case sees what an earlier one made.
        fs::remove_all(own, ec);
        fs::remove_all(users, ec);
        WritePrivateProfileString("Z9Irure4", "SimData", c.stored);
        AppSettings s;
        s.LoadSettings();
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(c.folder));
            // The mask leaves only the permission bits for the comparison; owner_all is mode 0700.
            EXPECT_EQ(fs::status(c.folder).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        EXPECT_FALSE(fs::exists(c.absent));
    }
    // One there already keeps what it has.
    fs::create_directories(own);
    // Mode 0750, wider than what a newly made folder gets, so tightening by the load would be
    // noticed.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    WritePrivateProfileString("Z9Irure4", "SimData", own + "/");
    AppSettings s;
    s.LoadSettings();
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(SettingsTest, AFontThatCannotBeMadeFallsBackWithoutAFace) {
    AppSettings s;
    ui.Clear();
    // The callback decides whether a font can be made. This one refuses every named face and
    // accepts an empty one, which forces each group onto its second attempt.
    s.CreateDisplayFonts([](const std::string& face, int32_t) { return face.empty(); });
    // One message for each group but the five graph fonts.
    EXPECT_EQ(ui.Texts().size(), static_cast<size_t>(kFontGroupCount - 5));
    EXPECT_EQ(s.fonts[kNodeVoltageFont].logFont.height, PointLogFont(80, "").height);
    EXPECT_EQ(s.fonts[kTableFont].logFont.height, PointLogFont(120, "").height);
    EXPECT_STREQ(s.fonts[kMainFont].logFont.faceName, "");
    EXPECT_TRUE(s.m_bHaveMainFont);
    // Now even the attempt without a face fails, so there is no main font. The save must then
    // leave the FONT entry out, which the "none" fallback below reveals.
    s.CreateDisplayFonts([](const std::string&, int32_t) { return false; });
    EXPECT_FALSE(s.m_bHaveMainFont);
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(Profile::Application().GetProfileString("BENCHTOP", "FONT", "none"), "none");
}

// A font kept as a group's default is the same logical font after the
// settings are saved and read again: face, height, weight, italic and
// colour, for odd and even pixel heights.
TEST_F(SettingsTest, AFontKeptAsDefaultComesBackAfterARestart) {
    struct Case {
        FontGroup group;
        int32_t height;
        int32_t weight;
        uint8_t italic;
        const char* face;
        COLORREF color;
    };
    const Case cases[] = {
        {kGraphTitleFont, -37, 400, 1, "DejaVu Serif", RGB(200, 120, 40)},
        {kGraphLegendFont, -12, 700, 0, "DejaVu Sans", RGB(1, 2, 3)},
        {kGraphAxisFont, -13, 700, 1, "Liberation Mono", RGB(0, 0, 255)},
        {kGraphFont, -9, 300, 0, "Arial", RGB(9, 9, 9)},
    };
    AppSettings s;
    s.LoadSettings();
    for (const Case& c : cases) {
        // A new LogFont for each case, so fields not set here keep their initial values and
        // nothing carries over from the previous font. The comparison below covers the whole
        // structure.
        LogFont font;
        font.height = c.height;
        font.weight = c.weight;
        font.italic = c.italic;
        std::snprintf(font.faceName, sizeof font.faceName, "%s", c.face);
        s.KeepFontAsDefault(c.group, font, c.color);
        EXPECT_EQ(s.fonts[c.group].logFont, font) << c.face;
    }
    ASSERT_TRUE(s.SaveSettings());
    AppSettings t;
    t.LoadSettings();
    // Compares with the table, not with s, so a change made while keeping the font cannot hide.
    // Heights are exact because one rebuilt from a rounded size could come back a pixel off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const LogFont& font = t.fonts[c.group].logFont;
        EXPECT_STREQ(font.faceName, c.face);
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.weight, c.weight);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(t.fonts[c.group].color, c.color);
    }
}

}  // namespace
