/*
 * Carries the user's picks from the colour and font choosers into the trace settings data, and
 * moves the results document's settings into that data and back. Each button handler runs a
 * chooser first and writes only when something was chosen, so a cancel leaves the data as it was.
 * The signal name colour and the default trace colour are kept equal whenever either is picked
 * here. RunResultsTraceSettings works on a local copy and writes to its argument only after OK.
 */
#include "digital/DigitalTraceSettingsDlg.h"

#include <cmath>
#include <cstdlib>

#include "digital/DigitalSimResDoc.h"
#include "digital/EditDigitalTraces.h"
#include "platform/ChooserFailure.h"
#include "platform/Ui.h"

namespace {

// Logical units per inch of the screen fonts.
constexpr int kScreenDpi = 96;

constexpr const char* kColorDialogFailed = "Error opening background color dialog";

// The colour chosen; none when cancelled or when the chooser could not be
// shown (the user is told).
std::optional<COLORREF> ChooseColorOrTell(COLORREF initial) {
    std::optional<COLORREF> chosen = Ui::Get().ChooseColor(initial);
    // An empty result means either a cancel or a failure, and ChooserFailure::Take tells them
    // apart. It is asked only when no colour came back.
    if (!chosen && ChooserFailure::Take()) ShowMessage(kColorDialogFailed);
    return chosen;
}

}  // namespace

int32_t PointSizeOf(const LogFont& font) {
    // Inches times 720 gives tenths of a point, so a height of -16 becomes 16 * 720 / 96 = 120,
    // which is 12 points. The sign is dropped because LogFont heights may be negative.
    return static_cast<int32_t>(std::lround(std::abs(font.height) * 720.0 / kScreenDpi));
}

void CDigitalTraceSettingsDlg::OnInitDialog() {
    for (Data::Font which : {Data::kTitle, Data::kSignalValue, Data::kSignalName})
        data.m_pointSizes[which] = -1;
}

bool CDigitalTraceSettingsDlg::OnSetBackgroundColor() {
    const std::optional<COLORREF> chosen = ChooseColorOrTell(data.m_backColor);
    if (!chosen) return false;
    data.m_backColor = *chosen;
    return true;
}

bool CDigitalTraceSettingsDlg::OnSetDefaultTraceColor() {
    const std::optional<COLORREF> chosen = ChooseColorOrTell(data.m_defaultTraceColor);
    if (!chosen) return false;
    data.m_defaultTraceColor = *chosen;
    data.m_fontColors[Data::kSignalName] = *chosen;
    return true;
}

bool CDigitalTraceSettingsDlg::OnFont(Data::Font which) {
    const std::optional<FontChoice> chosen =
        Ui::Get().ChooseFont({data.m_fonts[which], data.m_fontColors[which]});
    if (!chosen) return false;
    data.m_fonts[which] = chosen->font;
    data.m_fontColors[which] = chosen->color;
    // Replaces the -1 set by OnInitDialog, which is how a caller sees that this font was picked.
    data.m_pointSizes[which] = PointSizeOf(chosen->font);
    if (which == Data::kSignalName) data.m_defaultTraceColor = chosen->color;
    return true;
}

bool CDigitalTraceSettingsDlg::OnEditSignalList() {
    return EditSignalList(data.m_traces, data.m_title);
}

DialogResult RunResultsTraceSettings(DigitalTraceSettingsDlgData& d) {
    using Data = CDigitalTraceSettingsDlgData;
    Data data;
    data.m_title = d.title;
    // The form holds whole nanoseconds, so a fraction is rounded here and does not come back on
    // OK: 2.5 returns as 3.
    data.m_intervalNs = std::llround(d.intervalNs);
    data.m_startNs = std::llround(d.startNs);
    data.m_lastNs = std::llround(d.lastNs);
    data.m_autoStart = data.m_autoLast = data.m_autoInterval = 0;
    data.m_backColor = d.background;
    data.m_fonts[Data::kTitle] = d.titleFont;
    data.m_fonts[Data::kSignalValue] = d.signalValueFont;
    data.m_fonts[Data::kSignalName] = d.signalNameFont;
    data.m_fontColors[Data::kTitle] = d.titleColor;
    data.m_fontColors[Data::kSignalValue] = d.signalValueColor;
    data.m_fontColors[Data::kSignalName] = d.signalNameColor;
    // The argument supplies no separate trace colour, so the name colour seeds it. On OK only the
    // name colour goes back, which is enough because the handlers change both together.
    data.m_defaultTraceColor = d.signalNameColor;
    if (RunDialog(data) != DialogResult::Ok) return DialogResult::Cancel;
    d.title = data.m_title;
    d.intervalNs = static_cast<double>(data.m_intervalNs);
    d.startNs = static_cast<double>(data.m_startNs);
    d.lastNs = static_cast<double>(data.m_lastNs);
    d.background = data.m_backColor;
    d.titleFont = data.m_fonts[Data::kTitle];
    d.signalValueFont = data.m_fonts[Data::kSignalValue];
    d.signalNameFont = data.m_fonts[Data::kSignalName];
    d.titleColor = data.m_fontColors[Data::kTitle];
    d.signalValueColor = data.m_fontColors[Data::kSignalValue];
    d.signalNameColor = data.m_fontColors[Data::kSignalName];
    d.titlePoints = data.m_pointSizes[Data::kTitle];
    d.signalValuePoints = data.m_pointSizes[Data::kSignalValue];
    d.signalNamePoints = data.m_pointSizes[Data::kSignalName];
    return DialogResult::Ok;
}
