/*
 * Edits the two tolerances of a value, DEV and LOT, in a dialog and writes them back on OK. A
 * stored tolerance is one text with an optional trailing "%"; SplitPercent takes it apart for the
 * dialog and WithPercent joins it again.
 */
#include "modeldialogs/ToleranceDlg.h"

#include <cstdlib>

#include "model/Value.h"
#include "platform/DialogRegistry.h"

namespace {

std::string TrimRightToleranceDlg(std::string text) {
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Splits a trailing "%" off a tolerance text into the percent field.
void SplitPercent(const std::string& stored, bool emptyMeansPercent, std::string& tolerance,
                  std::string& percent) {
    // "5 %" becomes "5" and "%", with the space between them trimmed too.
    tolerance = TrimRightToleranceDlg(stored);
    percent.clear();
    if (!tolerance.empty() && tolerance.back() == '%') {
        percent = "%";
        tolerance = TrimRightToleranceDlg(tolerance.substr(0, tolerance.size() - 1));
    } else if (tolerance.empty() && emptyMeansPercent) {
        // Only the DEV side asks for this, so a number typed into an empty DEV field counts as a
        // percentage.
        percent = "%";
    }
}

std::string GroupText(int32_t group) { return std::to_string(group); }

int32_t GroupNumber(const std::string& text) {
    // A blank group is stored as -1. Otherwise the leading number counts: "3a" gives 3, and text
    // without a number gives 0.
    if (text.find_first_not_of(' ') == std::string::npos) return -1;
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string WithPercent(const std::string& tolerance, const std::string& percent) {
    // An empty tolerance stays empty, so the preset percent sign alone is never stored, and a
    // typed "5%" does not become "5%%".
    if (percent != "%" || tolerance.empty() || tolerance.back() == '%') return tolerance;
    return tolerance + "%";
}

}  // namespace

bool EditValueTolerance(CValue& value) {
    CToleranceDlg dlg;
    dlg.devDistribution = value.GetDevDistribution();
    SplitPercent(value.GetDevValue(), true, dlg.devTolerance, dlg.devPercent);
    dlg.devGroup = GroupText(value.GetDevGroup());
    dlg.lotDistribution = value.GetLotDistribution();
    SplitPercent(value.GetLotValue(), false, dlg.lotTolerance, dlg.lotPercent);
    dlg.lotGroup = GroupText(value.GetLotGroup());
    // Nothing has been written so far, so Cancel leaves the value unchanged.
    if (RunDialog(dlg) != DialogResult::Ok) return false;

    value.SetDevDistribution(dlg.devDistribution);
    value.SetLotDistribution(dlg.lotDistribution);
    value.SetDevValue(WithPercent(dlg.devTolerance, dlg.devPercent));
    value.SetLotValue(WithPercent(dlg.lotTolerance, dlg.lotPercent));
    value.SetDevGroup(GroupNumber(dlg.devGroup));
    value.SetLotGroup(GroupNumber(dlg.lotGroup));
    return true;
}
