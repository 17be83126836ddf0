/*
 * Moves the digital simulation settings between the circuit document and a dialog, and holds the
 * checks for the times typed there. EditDigitalSimOptions copies the document into a plain struct,
 * runs the dialog on it and writes the struct back after OK. SetCustomDelay is the one place that
 * turns delay text into value, text and ticks; the field check and the re-reading of a stored
 * delay both go through it, so they accept the same texts.
 */
#include "digital/DigitalOptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "digital/DigitalRunCommands.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "model/RezerNumber.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

// Returns false and leaves the colour as it was when the chooser gives none back.
bool CDigitalOptionsDlg::ChooseColor(COLORREF& color) {
    const std::optional<COLORREF> chosen = Ui::Get().ChooseColor(color);
    if (!chosen) return false;
    color = *chosen;
    return true;
}

bool TakeStepTime(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    bool number = false;
    if (first != std::string::npos) {
        const std::string trimmed = text.substr(first, last - first + 1);
        // strtod sets errno on a range error but never clears it, so an old error would refuse a
        // good number.
        errno = 0;
        char* end = nullptr;
        const double ns = std::strtod(trimmed.c_str(), &end);
        // The whole trimmed text must be a number worth at least one tick: 0.1 gives 1 and passes,
        // 0.05 gives 0.5, truncates to 0 and is refused. The upper bound keeps the ticks within 64
        // bits.
        number = errno == 0 && end != trimmed.c_str() && *end == '\0' && std::isfinite(ns) &&
                 std::trunc(ns * 10.0) >= 1.0 && ns * 10.0 < 9.2e18;
    }
    if (!number) ShowMessage(kStepTimeMessage);
    return number;
}

namespace {

// The ns a custom delay text stands for; false when it is no time the
// ticks hold.
bool CustomDelayNs(const std::string& text, double& ns) {
    if (!IsRezerNumber(text)) return false;
    // Read as C reads numbers, whatever the user's locale.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double number = 0;
    // from_chars accepts no leading plus sign, which is why begin may already stand one past it.
    const auto [end, error] = std::from_chars(begin, last, number);
    if (error != std::errc() || end == begin) return false;
    if (end != last) {
        // Letters after the number: a scale suffix makes it seconds; other
        // letters (60s, 60mil) are no scale and would be read as ns unseen.
        bool bad = false;
        float mantissa = 0;
        int32_t power = 0;
        char suffix[8] = {};
        ParseRezerNumber(text, bad, mantissa, power, suffix);
        if (bad || suffix[0] == '\0') return false;
        // By the suffix's power of ten, so 60n is 60 ns exactly.
        const long scale = std::lround(std::log10(CValue::SuffixScale(suffix)));
        // The scale is relative to seconds and the result is in ns, hence the 9: 1u has scale -6,
        // so 1 is multiplied by 10^3 to give 1000.
        number *= std::pow(10.0, static_cast<double>(scale + 9));
    }
    // Written as negated comparisons so that NaN is refused too. The limit keeps the rounded ticks
    // within int32_t.
    if (!(number >= 0) || !(number * 10.0 < 2147483647.0)) return false;
    ns = number;
    return true;
}

}  // namespace

bool SetCustomDelay(CValue& delay, const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) {
        delay.Parse("");
        return true;
    }
    double ns = 0;
    // Nothing in the delay is touched before this test passes; callers rely on a refused text
    // leaving it unchanged.
    if (!CustomDelayNs(trimmed, ns)) return false;
    delay.SetReal(ns);
    delay.SetText(trimmed);
    // Rounds to the nearest tick, so 60 ns is 600 ticks and 0.04 ns becomes 0.
    delay.SetTimeTicks(static_cast<int32_t>(std::llround(ns * 10.0)));
    return true;
}

bool TakeCustomDelay(const std::string& text) {
    // A scratch value takes the result, so checking a field changes no circuit delay.
    CValue probe;
    if (SetCustomDelay(probe, text)) return true;
    ShowMessage(kCustomDelayMessage);
    return false;
}

void ReadCustomDelay(CValue& delay) {
    if (!delay.IsSpecified()) return;
    // A copy is needed, as the delay is rewritten from it below.
    const std::string text = delay.GetRawText();
    if (SetCustomDelay(delay, text)) return;
    // The refused call left the old value and ticks in place, so they are cleared here while the
    // text is kept.
    delay.SetReal(0);
    delay.SetText(text);
    delay.SetTimeTicks(0);
}

namespace {

// Counterpart of StoreOptions: a setting added to one must be added to the other, or OK would lose
// it or overwrite it with the struct's default.
CDigitalOptionsDlg FillOptions(const CCktDoc& doc) {
    CDigitalOptionsDlg d;
    d.highColor = doc.highWireColor;
    d.lowColor = doc.lowWireColor;
    d.unknownColor = doc.undrivenWireColor;
    d.conflictColor = doc.conflictWireColor;
    d.alertViolations = doc.alertViolations;
    d.tphl = doc.customTphl.GetText();
    d.tplh = doc.customTplh.GetText();
    d.customInitial = doc.customInitialValue.GetText();
    d.conflictAfterViolation = doc.conflictAfterViolation;
    d.highZAsHigh = doc.showHighZAsHigh ? 1 : 0;
    d.delayChoice = doc.delayMode;
    d.initialChoice = doc.initialConditionMode;
    d.stepSize = StepIntervalText(doc.stepInterval.GetInteger());
    d.colorWires = doc.colorWiresByValue ? 1 : 0;
    d.overrideInitial = doc.overrideInitialConditions;
    d.overrideDelays = doc.overrideDelays;
    d.levelsAsHL = doc.useHL != 0 ? 1 : 0;
    return d;
}

void StoreOptions(const CDigitalOptionsDlg& d, CCktDoc& doc) {
    doc.highWireColor = d.highColor;
    doc.lowWireColor = d.lowColor;
    doc.undrivenWireColor = d.unknownColor;
    doc.conflictWireColor = d.conflictColor;
    doc.alertViolations = d.alertViolations;
    // The form refuses a text that is no delay; one that came past it
    // leaves the delay as it was.
    SetCustomDelay(doc.customTphl, d.tphl);
    // Each delay is stored on its own, so a refused one does not hold back the other.
    SetCustomDelay(doc.customTplh, d.tplh);
    doc.customInitialValue.SetText(d.customInitial);
    doc.conflictAfterViolation = d.conflictAfterViolation;
    doc.showHighZAsHigh = d.highZAsHigh != 0;
    doc.delayMode = d.delayChoice;
    doc.initialConditionMode = d.initialChoice;
    doc.stepInterval.SetInteger(StepIntervalTicks(d.stepSize));
    doc.colorWiresByValue = d.colorWires != 0;
    doc.overrideInitialConditions = d.overrideInitial;
    doc.overrideDelays = d.overrideDelays;
    doc.useHL = d.levelsAsHL != 0 ? 1 : 0;
    // The timing diagram and the ports show single bits by the same choice.
    if (CDigitalSimResDoc* results = doc.GetDigitalResults()) results->levelLetters = doc.useHL;
}

}  // namespace

void EditDigitalSimOptions(CCktDoc& doc) {
    // The dialog edits this copy, so any answer but OK leaves the document untouched.
    CDigitalOptionsDlg data = FillOptions(doc);
    if (RunDialog(data) != DialogResult::Ok) return;
    StoreOptions(data, doc);
    // OK marks the document modified even when no setting differs.
    doc.SetModifiedFlag(true);
    doc.redrawNeeded = true;
    if (SchematicViewLink* view = doc.GetViewLink()) view->InvalidateAll();
}
