#pragma once
// The pin dialogs of the digital models as data: three list dialogs over
// the pins of a model copy ("Edit Pin Properties", "Edit Pin Initial
// Conditions", "Edit Model Pin Properties"), the editor of one pin's kind
// and delays, and the editor of one part pin reached from a wire vertex.
// Each list dialog keeps the index of the selected pin and one text per
// control; its form writes the texts in before calling an action and shows
// them again after.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCktDoc;
class CDigitalModel;
class CValue;
class CVertex;
class TModelPin;

// "Input", "Output", "Bidirectional"; the empty text for any other kind.
std::string PinKindText(int kind);
// The inverse, by exact comparison; any other text is kind 3.
int PinKindOfText(const std::string& text);
// The pin takes the other's settings and stays where it is: its owner, its
// references and its wire are kept.
void CopyPinSettings(TModelPin& to, const TModelPin& from);
// The delay pair a delay mode selects: minimum, typical, maximum or the
// pin's custom pair.
void DelayPairOfMode(const TModelPin& pin, int mode, const CValue*& tplh, const CValue*& tphl);

// "Edit Pin Properties" (3045).
struct CPinPropertiesDlgData {
    CDigitalModel* model = nullptr;  // the copy edited; not owned
    int selected = -1;
    std::vector<std::string> lines;  // "name\tTplh\tTphl"
    std::string pinName, pinType;
    std::string tplh, tphl;              // the custom delays
    std::string actualTplh, actualTphl;  // shown only
    std::string initialValue;
    int delayMode = 1;  // 0 minimum .. 3 custom
    bool overrideDelays = false;
    bool overrideInitial = false;

    // Fills the list, selects the first pin, takes the model's two flags.
    void Open();
    // Stores the selected pin, then shows the pin at `index`.
    void Select(int index);
    // A radio button: the actual pair of that mode is shown.
    void ChooseMode(int mode);
    // Leaving "Tplh" or "Tphl": both texts become the pin's custom delays.
    void LeaveDelayBox();
    // "&Accept": stores the pin and selects the next one.
    void AcceptPin();
    // "Set All To This Delay".
    void SetAllToThisDelay();
    // "Set Underlying Model Pins...": true after OK in that dialog.
    bool SetUnderlyingModelPins();
    // OK: the form's texts are kept for the selected pin.
    void Ok() { StoreSelected(); }

    TModelPin* SelectedPin() const;
    void StoreSelected();
    void ShowSelected();
    void FillLines();
};

// "Edit Pin Initial Conditions" (3055).
struct CPinInitCondDlgData {
    CDigitalModel* model = nullptr;  // the copy edited; not owned
    int selected = -1;
    std::vector<std::string> lines;  // "name\tvalue"
    std::string pinName, pinType;
    std::string initialValue;
    bool valueEnabled = false;  // the edit box; disabled for an input
    bool overrideInitial = false;

    void Open();
    void Select(int index);
    void AcceptPin();
    // "Set All Pins To This Initial Condition".
    void SetAll();
    // OK stores the selected pin as a selection change does.
    void Ok();

    TModelPin* SelectedPin() const;
    void FillLines();
    void ShowSelected();
};

// The six delay texts of the model pin editors, in the order tplh min,
// tphl min, tplh typ, tphl typ, tplh max, tphl max.
using PinDelayTexts = std::array<std::string, 6>;
PinDelayTexts DelayTextsOf(const TModelPin& pin);
void ParseDelayTexts(const PinDelayTexts& texts, TModelPin& pin);

// "Edit Model Pin Properties" (3059).
struct CModelPinPropsDlgData {
    CDigitalModel* model = nullptr;  // the copy edited; not owned
    int selected = -1;
    std::vector<std::string> lines;  // "name\tnumber"
    std::string pinName, kindText;
    bool inverted = false, triState = false, dynamic = false, openCollector = false;
    PinDelayTexts delays;

    void Open();
    void Select(int index);
    // "&Accept" and the Enter key.
    void AcceptPin();
    // "OK": stores the pin; the dialog then closes.
    void Ok() { StoreSelected(); }
    // "Set All Pin Delays": the selected pin's six delays go to every output.
    void SetAllPinDelays();

    TModelPin* SelectedPin() const;
    void StoreSelected();
    void ShowSelected();
    void FillLines();
};

// "Edit Model Pin Properties" (3061) on one pin.
struct CModelPinEditDlgData {
    std::string pinName;
    std::string kindText;
    PinDelayTexts delays;

    void Fill(const TModelPin& pin);
    void TakeInto(TModelPin& pin) const;
};

// "Edit Pin Properties" (3053) on one pin of a part.
struct CSinglePinDlgData {
    TModelPin* pin = nullptr;  // the opener's copy; not owned
    std::string pinName, pinType;
    int delayMode = 1;
    std::string tplh, tphl, actualTplh, actualTphl;
    std::string wireValue;

    void Open();
    void ChooseMode(int mode);
    // "Set Underlying Model Pin...": true after OK there.
    bool SetUnderlyingModelPin();
    // OK: the model pin takes the copy and the texts.
    void TakeInto(TModelPin& modelPin) const;
};

// The pin editing of a double-clicked wire vertex: the first output or
// bidirectional model pin behind a part pin there is edited. True when a
// pin was edited and confirmed.
bool EditVertexPinProperties(CCktDoc& doc, CVertex& vertex);
