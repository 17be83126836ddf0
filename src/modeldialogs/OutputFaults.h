#pragma once
// "Edit Device Defects" of a digital model (dialog 3144): output pins forced
// to a fixed wire value, the "Use Faults" switch and "Set Password". The
// dialog edits a clone of the model; its opener, CDigitalModel::EditDefects,
// copies the forced values back by pin position on OK.
#include <cstdint>
#include <string>
#include <vector>

class CDigitalModel;

struct COutputFaultsDlg {
    CDigitalModel* model = nullptr;  // the working copy, owned by the opener
    std::string password;
    uint8_t protectedFlag = 0;
    uint8_t unlocked = 0;
    int32_t useFaults = 0;

    // The fields of the selected pin.
    int selected = -1;
    std::string pinName;
    std::string pinType;  // "Input", "Output" or "BiDirect"
    std::string forcedText;
    bool forcedEnabled = true;

    // Names of every pin of the working copy, in pin order ("Output Pins").
    std::vector<std::string> PinNames() const;
    // Shows the first pin.
    void Init();
    // Stores the forced value of the pin selected before, then shows the pin.
    void Select(int entry);
    // "&Accept": the typed forced value goes into the selected pin.
    void Accept();
    // OK: as "&Accept"; the dialog may close.
    bool OnOk();
    // "Set Password": on OK the typed password, protected and unlocked.
    void SetPassword();
};
