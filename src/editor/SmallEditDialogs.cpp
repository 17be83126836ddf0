/*
 * Edits the properties of one digital trace through a working copy, so that Cancel leaves the
 * trace untouched. The constructor clones the trace, OnInitDialog fills the form's fields from the
 * clone, and on OK ApplyTo writes them to the real trace. OnInitDialog has to run before the
 * dialog, since ApplyTo writes back the fields whether or not the user changed them.
 */
#include "editor/SmallEditDialogs.h"

#include "digital/DigitalSignal.h"
#include "platform/ChooserFailure.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

CEditDigitalSignalDlg::CEditDigitalSignalDlg(const TDigitalSignal& signal)
    : m_copy(static_cast<TDigitalSignal*>(signal.Clone())) {}

CEditDigitalSignalDlg::~CEditDigitalSignalDlg() = default;

void CEditDigitalSignalDlg::OnInitDialog() {
    showPlot = m_copy->shown != 0 ? 1 : 0;
    // The form has two number bases, so a single-bit trace is shown under decimal.
    numberBase = m_copy->busMode == kTraceDecimal || m_copy->busMode == kTraceSingleBit
                     ? kDecimal
                     : kHexadecimal;
    title = m_copy->GetName();
    levelNotation = m_copy->levelLetters != 0 ? kUseHL : kUse10;
    negativeLogic = m_copy->negativeLogic;
    // The trace stores "use default" and the form shows "override", so the three flags are
    // inverted here and again in ApplyTo.
    overrideColor = m_copy->useDefaultColor == 0 ? 1 : 0;
    overrideMultiBit = m_copy->useDefaultBus == 0 ? 1 : 0;
    overrideSingleBit = m_copy->useDefaultSingleBit == 0 ? 1 : 0;
}

void CEditDigitalSignalDlg::OnSetColor() {
    // An empty result can mean cancel or failure; only a failure gets a message.
    if (const std::optional<COLORREF> chosen = Ui::Get().ChooseColor(m_copy->GetColor()))
        m_copy->SetColor(*chosen);
    else if (ChooserFailure::Take())
        ShowMessage("Error opening background color dialog");
}

COLORREF CEditDigitalSignalDlg::SwatchColor() const { return m_copy->GetColor(); }

void CEditDigitalSignalDlg::ApplyTo(TDigitalSignal& signal) const {
    signal.shown = static_cast<int16_t>(showPlot != 0 ? 1 : 0);
    signal.SetShown(static_cast<int16_t>(showPlot != 0 ? 1 : 0));
    signal.busMode = numberBase == kDecimal ? kTraceDecimal : kTraceHex;
    signal.SetName(title);
    signal.levelLetters = levelNotation == kUseHL ? 1 : 0;
    signal.negativeLogic = negativeLogic;
    signal.useDefaultColor = overrideColor != 0 ? 0 : 1;
    signal.useDefaultBus = overrideMultiBit != 0 ? 0 : 1;
    signal.useDefaultSingleBit = overrideSingleBit != 0 ? 0 : 1;
    // The colour has no field of its own; OnSetColor keeps it in the copy.
    signal.SetColor(m_copy->GetColor());
}

void EditDigitalSignalProperties(TDigitalSignal& signal) {
    CEditDigitalSignalDlg dlg(signal);
    dlg.OnInitDialog();
    if (RunDialog(dlg) == DialogResult::Ok) dlg.ApplyTo(signal);
}
