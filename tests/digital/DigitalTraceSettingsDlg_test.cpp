// "Digital Trace Settings": its colour and font buttons, the sizes a caller
// reads, "Edit Signal List", and the results document's command through the
// same dialog.
#include "digital/DigitalTraceSettingsDlg.h"

#include <gtest/gtest.h>

#include "app/CommandIds.h"
#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"

namespace {

using Data = CDigitalTraceSettingsDlgData;

// The copy is bounded by the size of faceName, so a longer face name is cut and still ends in a
// zero. The other fields keep what LogFont gives them.
LogFont Font(const char* face, int32_t height) {
    LogFont f;
    f.height = height;
    std::snprintf(f.faceName, sizeof f.faceName, "%s", face);
    return f;
}

// The five sizes start at 90 so that an entry the dialog writes can be told from one it leaves
// alone. After OnInitDialog the title, signal value and signal name read -1, while the legend and
// the x axis still hold 90. The dialog works on the caller's data itself, so the result is read
// from d without any OK step.
TEST(DigitalTraceSettingsDlg, OpeningMarksTheFirstThreeSizesUnchosen) {
    Data d;
    d.m_pointSizes = {90, 90, 90, 90, 90};
    CDigitalTraceSettingsDlg dlg(d);
    dlg.OnInitDialog();
    EXPECT_EQ(d.m_pointSizes[Data::kTitle], -1);
    EXPECT_EQ(d.m_pointSizes[Data::kSignalValue], -1);
    EXPECT_EQ(d.m_pointSizes[Data::kSignalName], -1);
    EXPECT_EQ(d.m_pointSizes[Data::kLegend], 90);
    EXPECT_EQ(d.m_pointSizes[Data::kXAxis], 90);
}

TEST(DigitalTraceSettingsDlg, ChoosersTable) {
    // One button press per row. The flag chosen both selects the scripted answer and is the return
    // value expected from the press; check then looks at the data the dialog edits.
    struct Case {
        const char* what;
        std::function<bool(CDigitalTraceSettingsDlg&)> press;
        bool chosen;
        std::function<void(const Data&)> check;
    };
    const FontChoice big{Font("Serif", -16), 0x00FF00};
    const std::vector<Case> cases = {
        {"background cancelled", [](auto& dlg) { return dlg.OnSetBackgroundColor(); }, false,
         [](const Data& d) { EXPECT_EQ(d.m_backColor, 0xFFFFFFu); }},
        {"background chosen", [](auto& dlg) { return dlg.OnSetBackgroundColor(); }, true,
         [](const Data& d) { EXPECT_EQ(d.m_backColor, 0x0000FFu); }},
        {"default trace colour moves the name colour",
         [](auto& dlg) { return dlg.OnSetDefaultTraceColor(); }, true,
         [](const Data& d) {
             // The default trace colour and the signal name's font colour move together: choosing
             // the first writes both fields.
             EXPECT_EQ(d.m_defaultTraceColor, 0x0000FFu);
             EXPECT_EQ(d.m_fontColors[Data::kSignalName], 0x0000FFu);
         }},
        {"title font cancelled", [](auto& dlg) { return dlg.OnFont(Data::kTitle); }, false,
         [](const Data& d) {
             // A cancelled font keeps the -1 set on opening, which is how a caller sees that no
             // size was picked.
             EXPECT_EQ(d.m_pointSizes[Data::kTitle], -1);
             EXPECT_STREQ(d.m_fonts[Data::kTitle].faceName, "Sans");
         }},
        {"title font chosen", [](auto& dlg) { return dlg.OnFont(Data::kTitle); }, true,
         [](const Data& d) {
             EXPECT_EQ(d.m_pointSizes[Data::kTitle], 120);
             EXPECT_STREQ(d.m_fonts[Data::kTitle].faceName, "Serif");
             EXPECT_EQ(d.m_fontColors[Data::kTitle], 0x00FF00u);
             // Only the signal name's font is tied to the trace colour, so a title font in green
             // leaves the grey from the setup below in place.
             EXPECT_EQ(d.m_defaultTraceColor, 0x808080u);
         }},
        {"signal name font moves the trace colour",
         [](auto& dlg) { return dlg.OnFont(Data::kSignalName); }, true,
         [](const Data& d) {
             // The same tie in the other direction: the colour that comes with the signal name's
             // font also becomes the default trace colour.
             EXPECT_EQ(d.m_fontColors[Data::kSignalName], 0x00FF00u);
             EXPECT_EQ(d.m_defaultTraceColor, 0x00FF00u);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedUi ui;
        Data d;
        d.m_backColor = 0xFFFFFF;
        d.m_defaultTraceColor = 0x808080;
        d.m_fonts.fill(Font("Sans", -12));
        CDigitalTraceSettingsDlg dlg(d);
        dlg.OnInitDialog();
        // The kind of scripted answer is read from the row's text. A row that presses OnFont must
        // have "font" in its description and a colour row must not, or the wrong chooser gets the
        // answer.
        const bool font = std::string(k.what).find("font") != std::string::npos;
        if (font) {
            k.chosen ? ui.AnswerFont(big) : ui.CancelFont();
        } else {
            k.chosen ? ui.AnswerColor(0x0000FF) : ui.CancelColor();
        }
        EXPECT_EQ(k.press(dlg), k.chosen);
        k.check(d);
        EXPECT_TRUE(ui.Problems().empty()) << testing::PrintToString(ui.Problems());
    }
}

// A colour chooser that cannot be shown says so and changes nothing; a
// cancelled one says nothing.
TEST(DigitalTraceSettingsDlg, AColourChooserThatCannotOpenIsReported) {
    using Press = bool (CDigitalTraceSettingsDlg::*)();
    // Both handlers take no argument and return bool, so one member pointer type covers them and
    // each runs through the failed and the cancelled case.
    for (Press press : {&CDigitalTraceSettingsDlg::OnSetBackgroundColor,
                        &CDigitalTraceSettingsDlg::OnSetDefaultTraceColor}) {
        for (bool fails : {true, false}) {
            ScriptedUi ui;
            Data d;
            d.m_backColor = 0xFFFFFF;
            d.m_defaultTraceColor = 0x808080;
            CDigitalTraceSettingsDlg dlg(d);
            dlg.OnInitDialog();
            fails ? ui.FailColor() : ui.CancelColor();
            // A failure and a cancel both return false; only the message shown tells them apart.
            EXPECT_FALSE((dlg.*press)());
            EXPECT_EQ(ui.Texts(),
                      fails ? std::vector<std::string>{"Error opening background color dialog"}
                            : std::vector<std::string>{});
            EXPECT_EQ(d.m_backColor, 0xFFFFFFu);
            EXPECT_EQ(d.m_defaultTraceColor, 0x808080u);
        }
    }
}

// The command passes through two handlers. The results document raises its own dialog data, which
// RunResultsTraceSettings answers by raising the settings dialog's data, and the lambda answers
// that one. Both handlers must be in scope when OnCommand runs.
TEST(DigitalTraceSettingsDlg, ResultsGraphSettingsGoThroughTheOneDialog) {
    ScriptedUi ui;
    ScopedDialogHandler<DigitalTraceSettingsDlgData> adapter(&RunResultsTraceSettings);
    CDigitalSimResDoc results;
    results.title = "Run";
    results.SetIntervalSeconds(20e-9);
    results.titleFont = Font("Sans", -12);
    Data seen;
    ScopedDialogHandler<Data> answer([&](Data& d) {
        CDigitalTraceSettingsDlg dlg(d);
        dlg.OnInitDialog();
        // This snapshot is taken before the edits below, so it shows what the document handed
        // over: its title, its title font and the interval of 20e-9 s as 20 ns.
        seen = d;
        d.m_title = "Edited";
        d.m_intervalNs = 50;
        ui.AnswerFont({Font("Serif", -16), 0x0000FF});
        // Picking the signal name font takes the queued answer, and its face and colour should
        // come back in signalNameFont and signalNameColor.
        dlg.OnFont(Data::kSignalName);
        return DialogResult::Ok;
    });
    results.OnCommand(ID_EDIT_GRAPH_SETTINGS);
    EXPECT_EQ(seen.m_title, "Run");
    EXPECT_EQ(seen.m_intervalNs, 20);
    EXPECT_STREQ(seen.m_fonts[Data::kTitle].faceName, "Sans");
    EXPECT_EQ(results.title, "Edited");
    // 50 ns come back as 500 ticks, so one tick is 0.1 ns.
    EXPECT_EQ(results.IntervalTicks(), 500);
    EXPECT_EQ(results.signalNameColor, 0x0000FFu);
    EXPECT_STREQ(results.signalNameFont.faceName, "Serif");
}

}  // namespace
