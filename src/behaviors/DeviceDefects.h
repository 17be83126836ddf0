#pragma once
// Pin defects of a device and the circuit's contents password: the data of
// the "Get Password", "Set Password" and "Edit Device Defects" dialogs,
// their checks, and the one unlock check every protected edit goes
// through. The password hides contents from the editors; it does not
// encrypt them: the circuit file keeps it as typed.
#include <cstdint>
#include <string>
#include <vector>

class CBehavior;
class CCktDoc;

// "Get Password" (3143): the typed text, empty at the start.
struct CGetPasswordDlg {
    std::string password;
};

// "Set Password" (3186).
struct CSetPasswordDlg {
    std::string password;
    std::string confirm;
    int32_t enabled = 0;

    // False, after telling the user, when the two texts differ (letter case
    // counts; an empty one against a typed one differs too).
    bool OnOk();
};

// The radio choice of a pin's defect, in the dialog's order.
enum class DefectChoice { None = 0, Open = 1, Grounded = 2, FixedVoltage = 3 };

// "Edit Device Defects" (3145), handed the behavior it edits (a clone the
// caller owns), the password, both flags and "Use Defects". The entry
// selected in the pin list always stands for the pin whose settings the
// fields show.
struct CEditDefectsDlg {
    CBehavior* behavior = nullptr;
    std::string password;
    uint8_t protectedFlag = 0;
    uint8_t unlocked = 0;
    int32_t useDefects = 0;

    // The fields of the selected pin.
    int selected = -1;
    std::string pinName;
    DefectChoice choice = DefectChoice::None;
    std::string voltageText;
    int32_t shorted = 0;

    // Names of the active pins, in pin order ("Device Pins").
    std::vector<std::string> PinNames() const;
    // "Shorted Pins:": the active pins with the shorted defect, joined by
    // "; ".
    std::string ShortedPinsText() const;
    // Shows the first entry; the list is empty without active pins.
    void Init();
    // Stores the fields into the pin selected before, then shows the entry.
    void Select(int entry);
    // "Accept": the fields go into the selected pin.
    void Accept();
    // OK: as Accept; the dialog may close.
    bool OnOk();
    // "Set Password": on the prompt's OK the password becomes the typed one
    // and both flags become 1.
    void SetPassword();

private:
    int PinIndexOfEntry(int entry) const;
};

// "Set Password" of a defects dialog on the dialog's copies of the password
// state: on OK the typed password, protected and unlocked. True after OK.
bool SetPasswordFromDefects(std::string& password, uint8_t& protectedFlag, uint8_t& unlocked);

// Asks for the password while the circuit is protected and locked; a right
// password (letter case ignored) unlocks it for as long as it is open. True
// when the protected contents may be shown.
bool UnlockContents(CCktDoc& doc);

// The circuit's "Password...": unlocks, then sets, changes or removes the
// password and the protection switch.
void EditContentsPassword(CCktDoc& doc);
