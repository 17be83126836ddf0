// Editing a device's pin defects behind the circuit's contents password.
#include "behaviors/DeviceDefects.h"

#include <cstdio>
#include <memory>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// This test defines the dialog's entry numbers. PinIndexOfEntry, PinNames and ShortedPinsText must
// all use it, or a name in the list would lead to another pin's defects.
bool IsListed(const CBehPin* pin) { return pin != nullptr && pin->m_active != 0; }

// Gives 5 as "5.000000e+00". Accept parses this text back into the pin, so six decimals of the
// mantissa are what survives.
std::string VoltageText(double volts) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%e", volts);
    return buffer;
}

}  // namespace

// ---- Set Password ---------------------------------------------------------------------

bool CSetPasswordDlg::OnOk() {
    // An empty entry on one side only is a mismatch too: otherwise a
    // password would be set that the user never confirmed.
    if (password != confirm) {
        ShowMessage("Password confirmation doesn't match original.  Please try again.");
        return false;
    }
    return true;
}

// ---- Edit Device Defects ----------------------------------------------------------------

int CEditDefectsDlg::PinIndexOfEntry(int entry) const {
    // Entries count listed pins only: with pins 0 and 2 active and pin 1 not, entry 1 is pin 2.
    // The result is -1 without a behavior and for an entry out of range, and Select and Accept
    // then do nothing more.
    if (behavior == nullptr || entry < 0) return -1;
    int listed = 0;
    for (int i = 0; i < behavior->GetPinCount(); ++i) {
        if (!IsListed(behavior->GetPin(i))) continue;
        if (listed == entry) return i;
        ++listed;
    }
    return -1;
}

std::vector<std::string> CEditDefectsDlg::PinNames() const {
    std::vector<std::string> names;
    if (behavior == nullptr) return names;
    for (int i = 0; i < behavior->GetPinCount(); ++i)
        if (const CBehPin* pin = behavior->GetPin(i); IsListed(pin)) names.push_back(pin->m_name);
    return names;
}

// Reads the flags stored in the pins, so a change to the selected entry shows here only after
// Accept. Two shorted pins A and B give "A; B".
std::string CEditDefectsDlg::ShortedPinsText() const {
    std::string text;
    if (behavior == nullptr) return text;
    for (int i = 0; i < behavior->GetPinCount(); ++i) {
        const CBehPin* pin = behavior->GetPin(i);
        if (!IsListed(pin) || pin->m_defectShorted == 0) continue;
        if (!text.empty()) text += "; ";
        text += pin->m_name;
    }
    return text;
}

void CEditDefectsDlg::Init() {
    // Must come before Select, which begins by storing the fields into the selected pin. With -1
    // that step is skipped, so fields not yet loaded can't overwrite a pin.
    selected = -1;
    Select(0);
}

void CEditDefectsDlg::Select(int entry) {
    // Stores the fields of the entry being left before they are replaced by those of the new one.
    Accept();
    const int index = PinIndexOfEntry(entry);
    // An entry out of range keeps the present selection and its fields.
    if (index < 0) return;
    selected = entry;
    const CBehPin& pin = *behavior->GetPin(index);
    pinName = pin.m_name;
    // The dialog offers one choice, so a pin with several flags shows the first in this order:
    // open, grounded, fixed voltage. Accept then clears the others.
    choice = pin.m_defectOpen != 0           ? DefectChoice::Open
             : pin.m_defectGrounded != 0     ? DefectChoice::Grounded
             : pin.m_defectFixedVoltage != 0 ? DefectChoice::FixedVoltage
                                             : DefectChoice::None;
    voltageText = VoltageText(pin.m_fixedVoltage);
    shorted = pin.m_defectShorted;
}

void CEditDefectsDlg::Accept() {
    const int index = PinIndexOfEntry(selected);
    if (index < 0) return;
    CBehPin& pin = *behavior->GetPin(index);
    // The choices exclude each other, so at most one of these three flags is set afterwards. The
    // short is separate and can go with any of them.
    pin.m_defectOpen = choice == DefectChoice::Open ? 1 : 0;
    pin.m_defectGrounded = choice == DefectChoice::Grounded ? 1 : 0;
    pin.m_defectFixedVoltage = choice == DefectChoice::FixedVoltage ? 1 : 0;
    // Stored whatever the choice, so the voltage is still there when the user returns to a fixed
    // voltage later.
    pin.m_fixedVoltage = RezerNumberValue(Trim(voltageText));
    pin.m_defectShorted = shorted != 0 ? 1 : 0;
}

bool CEditDefectsDlg::OnOk() {
    // Select stores an entry only when the user leaves it, so the last one edited has to be stored
    // here.
    Accept();
    return true;
}

// Changes only the dialog's copies. EditDefects carries them to the document once the whole dialog
// is confirmed.
void CEditDefectsDlg::SetPassword() { SetPasswordFromDefects(password, protectedFlag, unlocked); }

bool SetPasswordFromDefects(std::string& password, uint8_t& protectedFlag, uint8_t& unlocked) {
    CSetPasswordDlg prompt;
    // Both boxes start alike, so confirming without typing passes the match test and keeps the
    // password. Cancelling leaves all three arguments untouched.
    prompt.password = password;
    prompt.confirm = password;
    if (RunDialog(prompt) != DialogResult::Ok) return false;
    // Setting a password here always protects, and whoever set it knows it.
    password = prompt.password;
    protectedFlag = 1;
    unlocked = 1;
    return true;
}

// ---- the password ---------------------------------------------------------------------------

bool UnlockContents(CCktDoc& doc) {
    // Asks only while the contents are locked. A correct answer is remembered in the document, so
    // later calls go straight through.
    if (doc.m_passwordEnabled && !doc.m_passwordUnlocked) {
        CGetPasswordDlg prompt;
        if (RunDialog(prompt) == DialogResult::Ok) {
            // Upper and lower case count as the same here.
            if (EqualsNoCase(prompt.password, doc.m_password)) {
                doc.m_passwordUnlocked = true;
            } else {
                ShowMessage("Password is incorrect.");
            }
        }
    }
    // False after a cancelled or wrong entry; there is one try per call.
    return !doc.m_passwordEnabled || doc.m_passwordUnlocked;
}

void EditContentsPassword(CCktDoc& doc) {
    if (!UnlockContents(doc)) return;
    // The prompt never shows the password: both boxes start empty, and
    // leaving them so keeps the password the circuit has.
    CSetPasswordDlg dialog;
    dialog.enabled = doc.m_passwordEnabled ? 1 : 0;
    if (RunDialog(dialog) != DialogResult::Ok) return;
    const bool keep = dialog.password.empty() && dialog.confirm.empty();
    const std::string password = keep ? doc.m_password : dialog.password;
    // The comparison has to come before the assignments below, or no change would ever be seen.
    // Confirming without a change doesn't mark the circuit as modified.
    if (doc.m_password != password || doc.m_passwordEnabled != (dialog.enabled != 0))
        doc.SetModifiedFlag(true);
    doc.m_password = password;
    doc.m_passwordEnabled = dialog.enabled != 0;
    // Whoever set the password knows it.
    if (doc.m_passwordEnabled) doc.m_passwordUnlocked = true;
}

void CBehavior::EditDefects() {
    CCktDoc* doc = m_pDoc;
    if (doc != nullptr && !UnlockContents(*doc)) return;

    // The dialog edits a copy, so cancelling needs no undo: the clone is simply freed, and this
    // behavior's pins were never touched.
    std::unique_ptr<CBehavior> clone(static_cast<CBehavior*>(Clone()));
    CEditDefectsDlg dialog;
    dialog.behavior = clone.get();
    if (doc != nullptr) {
        dialog.password = doc->m_password;
        dialog.protectedFlag = doc->m_passwordEnabled ? 1 : 0;
        dialog.unlocked = doc->m_passwordUnlocked ? 1 : 0;
    }
    dialog.useDefects = m_defectsEnabled;
    // Needs the behavior set above, since it loads the first listed pin into the fields.
    dialog.Init();
    if (RunDialog(dialog) != DialogResult::Ok) return;

    // Only the defects come back: names, wires and the rest of the clone's
    // pins are thrown away with it.
    for (int i = 0; i < GetPinCount() && i < clone->GetPinCount(); ++i) {
        // Pins are matched by index, up to the shorter of the two lists, and a gap on either side
        // is skipped.
        CBehPin* pin = GetPin(i);
        const CBehPin* edited = clone->GetPin(i);
        if (pin == nullptr || edited == nullptr) continue;
        pin->m_fixedVoltage = edited->m_fixedVoltage;
        pin->m_defectOpen = edited->m_defectOpen;
        pin->m_defectGrounded = edited->m_defectGrounded;
        pin->m_defectFixedVoltage = edited->m_defectFixedVoltage;
        pin->m_defectShorted = edited->m_defectShorted;
    }
    m_defectsEnabled = dialog.useDefects != 0 ? 1 : 0;
    if (doc != nullptr) {
        // Written only after OK, so a password set inside a dialog that is then cancelled is
        // dropped.
        doc->m_password = dialog.password;
        doc->m_passwordEnabled = dialog.protectedFlag != 0;
        doc->m_passwordUnlocked = dialog.unlocked != 0;
    }
    // The defects are saved with the circuit, so the edit must be too.
    MarkDocumentModified();
}
