/*
 * Lets the user force values on the output and bidirectional pins of a digital model, working on a
 * clone so that Cancel leaves the model as it was. EditDefects unlocks the document, fills the
 * dialog from the clone and the document, runs it, and copies the results back on OK. Within the
 * dialog, Select and OnOk both go through Accept, so a typed value is stored before another pin
 * replaces it or the dialog closes. The member `selected` ties the shown texts to the pin they
 * belong to.
 */
#include "modeldialogs/OutputFaults.h"

#include <algorithm>
#include <cctype>

#include "behaviors/BehPin.h"
#include "behaviors/DeviceDefects.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"

namespace {

std::string Lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char could hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> COutputFaultsDlg::PinNames() const {
    std::vector<std::string> names;
    if (model == nullptr) return names;
    for (int i = 0; i < model->GetPinCount(); ++i)
        if (const CBehPin* pin = model->GetPin(i)) names.push_back(pin->m_name);
    return names;
}

void COutputFaultsDlg::Init() {
    // No pin is selected yet, so the Accept inside Select has no earlier pin to write a leftover
    // text into.
    selected = -1;
    Select(0);
}

void COutputFaultsDlg::Accept() {
    if (model == nullptr) return;
    TModelPin* pin = model->GetModelPin(selected);
    // Input pins are never written; their forced text is shown empty and must not replace the
    // stored value.
    if (pin == nullptr || pin->GetKind() == kDirectionInput) return;
    pin->defectValue.SetText(Lowered(Trim(forcedText)));
    // Shows the text as the value now holds it, trimmed and in lower case: " HI " is stored from
    // "hi".
    forcedText = pin->defectValue.GetText();
}

void COutputFaultsDlg::Select(int entry) {
    // Must run before `selected` and forcedText change, or the typed text would be lost or land in
    // the wrong pin.
    Accept();
    if (model == nullptr) return;
    TModelPin* pin = model->GetModelPin(entry);
    // An entry without a pin leaves the earlier selection and its texts standing.
    if (pin == nullptr) return;
    selected = entry;
    pinName = pin->m_name;
    forcedEnabled = pin->GetKind() != kDirectionInput;
    forcedText = forcedEnabled ? pin->defectValue.GetText() : std::string();
    switch (pin->GetKind()) {
        case kDirectionInput:
            pinType = "Input";
            break;
        case kDirectionOutput:
            pinType = "Output";
            break;
        case kDirectionBidirectional:
            pinType = "BiDirect";
            break;
        default:
            // A pin of no known direction keeps the type shown before.
            break;
    }
}

bool COutputFaultsDlg::OnOk() {
    Accept();
    return true;
}

void COutputFaultsDlg::SetPassword() { SetPasswordFromDefects(password, protectedFlag, unlocked); }

void CDigitalModel::EditDefects() {
    CCktDoc* doc = m_pDoc;
    // A refused unlock ends here, before the clone exists, so there is nothing to release.
    if (doc != nullptr && !UnlockContents(*doc)) return;

    auto* clone = static_cast<CDigitalModel*>(Clone());
    // This reference is given back by the Release at the end, on OK and Cancel alike.
    clone->AddRef();
    COutputFaultsDlg dialog;
    dialog.model = clone;
    if (doc != nullptr) {
        dialog.password = doc->m_password;
        dialog.protectedFlag = doc->m_passwordEnabled ? 1 : 0;
        dialog.unlocked = doc->m_passwordUnlocked ? 1 : 0;
    }
    dialog.useFaults = m_defectsEnabled;
    dialog.Init();
    // The document's password fields are also written only in this branch, so Cancel drops a
    // password change together with the forced values.
    if (RunDialog(dialog) == DialogResult::Ok) {
        // Only the forced values come back, pin by pin in order.
        for (int i = 0; i < GetModelPinCount() && i < clone->GetModelPinCount(); ++i) {
            TModelPin* pin = GetModelPin(i);
            const TModelPin* edited = clone->GetModelPin(i);
            if (pin != nullptr && edited != nullptr) pin->defectValue = edited->defectValue;
        }
        // Any nonzero switch value is stored as 1.
        m_defectsEnabled = dialog.useFaults != 0 ? 1 : 0;
        if (doc != nullptr) {
            doc->m_password = dialog.password;
            doc->m_passwordEnabled = dialog.protectedFlag != 0;
            doc->m_passwordUnlocked = dialog.unlocked != 0;
            // The faults are saved with the circuit and drive the next run.
            doc->SetModifiedFlag(true);
            doc->modelsChangedSinceRun = true;
        }
    }
    clone->Release();
}
