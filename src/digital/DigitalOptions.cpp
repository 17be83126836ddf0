#include "digital/DigitalOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "digital/DigitalRunCommands.h"
#include "digital/DigitalSimResDoc.h"
#include "document/CktDoc.h"
#include "model/SchematicViewLink.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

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
        errno = 0;
        char* end = nullptr;
        const double ns = std::strtod(trimmed.c_str(), &end);
        number = errno == 0 && end != trimmed.c_str() && *end == '\0' && std::isfinite(ns) &&
                 std::trunc(ns * 10.0) >= 1.0 && ns * 10.0 < 9.2e18;
    }
    if (!number) ShowMessage(kStepTimeMessage);
    return number;
}

namespace {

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
    doc.customTphl.ParseCString(d.tphl);
    doc.customTplh.ParseCString(d.tplh);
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
    CDigitalOptionsDlg data = FillOptions(doc);
    if (RunDialog(data) != DialogResult::Ok) return;
    StoreOptions(data, doc);
    doc.SetModifiedFlag(true);
    doc.redrawNeeded = true;
    if (SchematicViewLink* view = doc.GetViewLink()) view->InvalidateAll();
}
