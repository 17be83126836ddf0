/*
 * Moves pin data between a digital model and the text fields of its edit dialogs. In the list
 * dialogs Open fills the lines and shows the first pin, and Select writes the fields into the old
 * pin before it loads the new one, so a form's texts must be in the fields before an action runs.
 * ShowSelected is the way back, and FillLines rebuilds the list when a value it prints changes.
 * Nested dialogs and the wire vertex editor work on a further copy, and settings reach the real
 * pin only after OK.
 */
#include "digitalmodels/PinDialogs.h"

#include <cstdio>
#include <memory>

#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"

namespace {

// Kind 0 alone counts as input. The unnamed kind 3 therefore takes the output branch wherever this
// test decides, although the lists below print x for it.
bool IsInput(const TModelPin& pin) { return pin.GetKind() == 0; }

// The tab parts list columns, and nested calls add more: Joined(Joined("Q", "10n"), "12n") gives
// the three columns Q, 10n and 12n.
std::string Joined(const std::string& a, const std::string& b) { return a + "\t" + b; }

// The model's pins that are digital model pins, by index; null beyond.
TModelPin* PinAt(const CDigitalModel* model, int index) {
    return model != nullptr ? model->GetModelPin(index) : nullptr;
}

// A missing model counts as one without pins, so the loops over pins do nothing and need no null
// test of their own.
int PinCount(const CDigitalModel* model) {
    return model != nullptr ? model->GetModelPinCount() : 0;
}

// The next index after `index`, back to the first after the last; -1 for
// a model without pins.
int NextIndex(const CDigitalModel* model, int index) {
    const int count = PinCount(model);
    if (count == 0) return -1;
    // With four pins index 2 gives 3 and index 3 gives 0. An index of -1, nothing selected, gives
    // 0.
    return index + 1 >= count ? 0 : index + 1;
}

// A copy of a model that the caller releases.
struct ModelCopy {
    explicit ModelCopy(const CDigitalModel& model)
        : copy(static_cast<CDigitalModel*>(model.Clone())) {
        // This reference is matched by the one Release in the destructor. Copying is deleted
        // because a second holder would release the same model again.
        copy->AddRef();
    }
    ~ModelCopy() { copy->Release(); }
    ModelCopy(const ModelCopy&) = delete;
    ModelCopy& operator=(const ModelCopy&) = delete;
    CDigitalModel* copy;
};

}  // namespace

std::string PinKindText(int kind) {
    switch (kind) {
        case 0:
            return "Input";
        case 1:
            return "Output";
        case 2:
            return "Bidirectional";
        default:
            return {};
    }
}

// The comparison is case sensitive. Kind 3 survives the round trip through text: it becomes the
// empty text, which comes back here as 3.
int PinKindOfText(const std::string& text) {
    if (text == "Input") return 0;
    if (text == "Output") return 1;
    if (text == "Bidirectional") return 2;
    return 3;
}

void CopyPinSettings(TModelPin& to, const TModelPin& from) {
    // Copying a pin onto itself has nothing to change.
    if (&to == &from) return;
    CWire* wire = to.GetCurrentWire();
    CBehavior* owner = to.m_owner;
    const int32_t refs = to.m_refCount;
    // Wire, owner and reference count are saved before this call and put back after it, so
    // whatever AssignFrom writes there does not last. They belong to the pin's place in its model,
    // not to its settings.
    to.AssignFrom(from);
    to.SetCurrentWire(wire);
    to.m_owner = owner;
    to.m_refCount = refs;
}

// The results point into the pin itself: they are valid only while it lives and show later changes
// to it. Callers that store custom delays parse them first and then read the pair. A mode that is
// none of the three named ones selects the custom pair.
void DelayPairOfMode(const TModelPin& pin, int mode, const CValue*& tplh, const CValue*& tphl) {
    switch (mode) {
        case kDelayMinimum:
            tplh = &pin.tplhMin;
            tphl = &pin.tphlMin;
            break;
        case kDelayTypical:
            tplh = &pin.tplhTyp;
            tphl = &pin.tphlTyp;
            break;
        case kDelayMaximum:
            tplh = &pin.tplhMax;
            tphl = &pin.tphlMax;
            break;
        default:
            tplh = &pin.customTplh;
            tphl = &pin.customTphl;
            break;
    }
}

// ---- "Edit Pin Properties" ---------------------------------------------------------------

TModelPin* CPinPropertiesDlgData::SelectedPin() const { return PinAt(model, selected); }

// Delays are printed for outputs and bidirectional pins; each other kind gets an x in both
// columns.
void CPinPropertiesDlgData::FillLines() {
    lines.clear();
    for (int i = 0; i < PinCount(model); ++i) {
        const TModelPin* pin = PinAt(model, i);
        if (pin == nullptr) continue;
        const int kind = pin->GetKind();
        if (kind == 1 || kind == 2) {
            lines.push_back(Joined(Joined(pin->GetName(), pin->GetTplhText()), pin->GetTphlText()));
        } else {
            lines.push_back(pin->GetName() + "\tx\tx");
        }
    }
}

void CPinPropertiesDlgData::Open() {
    if (model != nullptr) {
        overrideDelays = model->useDeviceDelays;
        overrideInitial = model->useDeviceInitialConditions;
    }
    FillLines();
    // The index is set directly and not through Select, which would first store the still unfilled
    // fields into a pin.
    selected = PinCount(model) > 0 ? 0 : -1;
    ShowSelected();
}

// Writes the fields back into the selected pin. An input has no delays to keep, so only its
// initial value is stored.
void CPinPropertiesDlgData::StoreSelected() {
    TModelPin* pin = SelectedPin();
    if (pin == nullptr) return;
    if (!IsInput(*pin)) {
        // The custom texts are parsed before the pair is looked up. In custom mode the pair is
        // these very fields, so "12n" typed for Tplh reaches customTplh first and from there
        // actualTplh.
        pin->customTphl.Parse(tphl.c_str());
        pin->customTplh.Parse(tplh.c_str());
        pin->delayMode = delayMode;
        const CValue* lh = nullptr;
        const CValue* hl = nullptr;
        DelayPairOfMode(*pin, delayMode, lh, hl);
        pin->actualTplh = *lh;
        pin->actualTphl = *hl;
        // The list prints delays, so it is rebuilt after they change.
        FillLines();
    }
    // This runs for inputs too, unlike in the initial conditions dialog, which leaves an input's
    // value alone.
    pin->initialValue.SetText(initialValue);
}

void CPinPropertiesDlgData::ShowSelected() {
    const TModelPin* pin = SelectedPin();
    if (pin == nullptr) {
        pinName.clear();
        pinType.clear();
        tplh.clear();
        tphl.clear();
        actualTplh.clear();
        actualTphl.clear();
        initialValue.clear();
        return;
    }
    pinName = pin->GetName();
    pinType = PinKindText(pin->GetKind());
    initialValue = pin->initialValue.GetText();
    delayMode = pin->delayMode;
    // Blank delay texts go with an input; StoreSelected does not parse them back for that kind.
    if (IsInput(*pin)) {
        tplh.clear();
        tphl.clear();
        actualTplh.clear();
        actualTphl.clear();
        return;
    }
    tplh = pin->customTplh.GetText();
    tphl = pin->customTphl.GetText();
    // In custom mode the delays in force are read from the pin's actual pair. In the other modes
    // they come from the minimum, typical or maximum pair.
    if (delayMode == kDelayCustom) {
        actualTplh = pin->actualTplh.GetText();
        actualTphl = pin->actualTphl.GetText();
    } else {
        const CValue* lh = nullptr;
        const CValue* hl = nullptr;
        DelayPairOfMode(*pin, delayMode, lh, hl);
        actualTplh = lh->GetText();
        actualTphl = hl->GetText();
    }
}

void CPinPropertiesDlgData::Select(int index) {
    // Storing comes before the range test, so an index out of range still keeps the edits and
    // leaves the selection where it was.
    StoreSelected();
    if (index < 0 || index >= PinCount(model)) return;
    selected = index;
    ShowSelected();
}

// Only the shown texts change here. The pin's own delayMode and actual pair follow in
// StoreSelected, when the pin is left or confirmed.
void CPinPropertiesDlgData::ChooseMode(int mode) {
    delayMode = mode;
    const TModelPin* pin = SelectedPin();
    if (pin == nullptr) return;
    if (IsInput(*pin)) {
        actualTplh.clear();
        actualTphl.clear();
        return;
    }
    const CValue* lh = nullptr;
    const CValue* hl = nullptr;
    DelayPairOfMode(*pin, mode, lh, hl);
    actualTplh = lh->GetText();
    actualTphl = hl->GetText();
    // Custom mode reloads the edit boxes from the pin, replacing text that was not parsed yet.
    // LeaveDelayBox has to run before this for typed delays to survive.
    if (mode == kDelayCustom) {
        tplh = actualTplh;
        tphl = actualTphl;
    }
}

// Parses the boxes into the pin early, so that a following ChooseMode for custom finds the typed
// values. The mode and the actual pair stay as they are.
void CPinPropertiesDlgData::LeaveDelayBox() {
    TModelPin* pin = SelectedPin();
    if (pin == nullptr || IsInput(*pin)) return;
    pin->customTplh.Parse(tplh.c_str());
    pin->customTphl.Parse(tphl.c_str());
}

void CPinPropertiesDlgData::AcceptPin() {
    if (SelectedPin() == nullptr) return;
    // Select does the storing. With three pins, accepting pin 2 stores it and shows pin 0; with a
    // single pin the same one is stored and shown again.
    Select(NextIndex(model, selected));
}

void CPinPropertiesDlgData::SetAllToThisDelay() {
    if (SelectedPin() == nullptr) return;
    StoreSelected();
    for (int i = 0; i < PinCount(model); ++i) {
        TModelPin* pin = PinAt(model, i);
        if (pin == nullptr) continue;
        pin->delayMode = delayMode;
        pin->customTplh.Parse(tplh.c_str());
        pin->customTphl.Parse(tphl.c_str());
        const CValue* lh = nullptr;
        const CValue* hl = nullptr;
        // Each pin looks up the pair in its own fields. In typical mode two pins can thus end with
        // different actual delays, while in custom mode both get the typed ones parsed just above.
        DelayPairOfMode(*pin, delayMode, lh, hl);
        pin->actualTplh = *lh;
        pin->actualTphl = *hl;
    }
    FillLines();
}

bool CPinPropertiesDlgData::SetUnderlyingModelPins() {
    if (model == nullptr || model->GetModelGroup() != 4) return false;
    // The inner dialog edits a second copy, so a cancel there returns without having touched this
    // dialog's model. The copy is released on each way out.
    ModelCopy work(*model);
    CModelPinPropsDlgData dlg;
    dlg.model = work.copy;
    dlg.Open();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    // The loop ends at the smaller pin count, so both indexes stay within their models.
    for (int i = 0; i < PinCount(model) && i < PinCount(work.copy); ++i) {
        TModelPin* to = PinAt(model, i);
        const TModelPin* from = PinAt(work.copy, i);
        if (to != nullptr && from != nullptr) CopyPinSettings(*to, *from);
    }
    // Relinking runs once, after the settings of the whole set of pins are in place.
    model->RelinkPins();
    FillLines();
    // The fields are reloaded because the next StoreSelected writes them back; stale texts would
    // overwrite what was just taken over.
    ShowSelected();
    return true;
}

// ---- "Edit Pin Initial Conditions" -------------------------------------------------------

TModelPin* CPinInitCondDlgData::SelectedPin() const { return PinAt(model, selected); }

void CPinInitCondDlgData::FillLines() {
    lines.clear();
    for (int i = 0; i < PinCount(model); ++i) {
        const TModelPin* pin = PinAt(model, i);
        if (pin == nullptr) continue;
        const int kind = pin->GetKind();
        // Inputs have no initial condition to set in this dialog, so they show an x in place of a
        // value.
        if (kind == 1 || kind == 2) {
            lines.push_back(Joined(pin->GetName(), pin->initialValue.GetText()));
        } else {
            lines.push_back(pin->GetName() + "\tx");
        }
    }
}

void CPinInitCondDlgData::ShowSelected() {
    const TModelPin* pin = SelectedPin();
    if (pin == nullptr) {
        pinName.clear();
        pinType.clear();
        initialValue.clear();
        valueEnabled = false;
        return;
    }
    pinName = pin->GetName();
    if (IsInput(*pin)) {
        valueEnabled = false;
        initialValue.clear();
        pinType = "Input";
    } else {
        valueEnabled = true;
        initialValue = pin->initialValue.GetText();
        // This spelling is for display only: PinKindOfText does not know "BiDirect" and would turn
        // it into kind 3.
        pinType = pin->GetKind() == 2 ? "BiDirect" : "Output";
    }
}

void CPinInitCondDlgData::Open() {
    if (model != nullptr) overrideInitial = model->useDeviceInitialConditions;
    FillLines();
    selected = PinCount(model) > 0 ? 0 : -1;
    ShowSelected();
}

void CPinInitCondDlgData::Select(int index) {
    // An input is skipped because ShowSelected blanked its text, and storing that would replace
    // the value the pin holds. The list prints the value, hence the refill.
    if (TModelPin* previous = SelectedPin(); previous != nullptr && !IsInput(*previous)) {
        previous->initialValue.SetText(initialValue);
        FillLines();
    }
    if (index < 0 || index >= PinCount(model)) return;
    selected = index;
    ShowSelected();
}

void CPinInitCondDlgData::AcceptPin() {
    if (SelectedPin() == nullptr) return;
    Select(NextIndex(model, selected));
}

// The text in the box goes to each pin that is not an input. The selected pin needs no store
// first, as it takes the same text in the loop.
void CPinInitCondDlgData::SetAll() {
    for (int i = 0; i < PinCount(model); ++i) {
        TModelPin* pin = PinAt(model, i);
        if (pin != nullptr && !IsInput(*pin)) pin->initialValue.SetText(initialValue);
    }
    FillLines();
}

// Selecting the current index again stores its text and reloads the fields. With nothing selected,
// -1 stores nothing and fails the range test.
void CPinInitCondDlgData::Ok() { Select(selected); }

// ---- "Edit Model Pin Properties" ---------------------------------------------------------

PinDelayTexts DelayTextsOf(const TModelPin& pin) {
    // The order must match the field array in ParseDelayTexts, since the two are joined by
    // position alone.
    return {pin.tplhMin.GetText(), pin.tphlMin.GetText(), pin.tplhTyp.GetText(),
            pin.tphlTyp.GetText(), pin.tplhMax.GetText(), pin.tphlMax.GetText()};
}

void ParseDelayTexts(const PinDelayTexts& texts, TModelPin& pin) {
    CValue* fields[] = {&pin.tplhMin, &pin.tphlMin, &pin.tplhTyp,
                        &pin.tphlTyp, &pin.tplhMax, &pin.tphlMax};
    // Both arrays hold six entries. Text 2, for example, is the typical Tplh and goes to tplhTyp.
    for (size_t i = 0; i < texts.size(); ++i) fields[i]->Parse(texts[i].c_str());
}

TModelPin* CModelPinPropsDlgData::SelectedPin() const { return PinAt(model, selected); }

void CModelPinPropsDlgData::FillLines() {
    lines.clear();
    for (int i = 0; i < PinCount(model); ++i) {
        const TModelPin* pin = PinAt(model, i);
        if (pin == nullptr) continue;
        // Sixteen characters hold the longest 32-bit number, -2147483648, with its sign and the
        // ending zero.
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(pin->m_number));
        lines.push_back(Joined(pin->GetName(), number));
    }
}

void CModelPinPropsDlgData::ShowSelected() {
    const TModelPin* pin = SelectedPin();
    if (pin == nullptr) {
        pinName.clear();
        kindText.clear();
        inverted = triState = dynamic = openCollector = false;
        delays = {};
        return;
    }
    pinName = pin->GetName();
    kindText = PinKindText(pin->GetKind());
    inverted = pin->isInverted != 0;
    triState = pin->isTriState != 0;
    dynamic = pin->isDynamic != 0;
    openCollector = pin->isOpenCollector != 0;
    // An input gets six empty texts in place of the delays it may still hold.
    delays = IsInput(*pin) ? PinDelayTexts{} : DelayTextsOf(*pin);
}

// The list is not rebuilt after storing: it prints the name and number, and neither can be edited
// here.
void CModelPinPropsDlgData::StoreSelected() {
    TModelPin* pin = SelectedPin();
    if (pin == nullptr) return;
    pin->SetKind(PinKindOfText(kindText));
    ParseDelayTexts(delays, *pin);
    // Flags are stored as exactly 0 or 1, while ShowSelected accepts any nonzero value as set.
    pin->isInverted = inverted ? 1 : 0;
    pin->isTriState = triState ? 1 : 0;
    pin->isDynamic = dynamic ? 1 : 0;
    pin->isOpenCollector = openCollector ? 1 : 0;
}

void CModelPinPropsDlgData::Open() {
    FillLines();
    selected = PinCount(model) > 0 ? 0 : -1;
    ShowSelected();
}

void CModelPinPropsDlgData::Select(int index) {
    StoreSelected();
    if (index < 0 || index >= PinCount(model)) return;
    selected = index;
    ShowSelected();
}

void CModelPinPropsDlgData::AcceptPin() {
    if (SelectedPin() == nullptr) return;
    Select(NextIndex(model, selected));
}

void CModelPinPropsDlgData::SetAllPinDelays() {
    const TModelPin* source = SelectedPin();
    if (source == nullptr) return;
    // The typed delays must be in the source pin before they are copied from it. The pointer stays
    // good because storing changes the pin in place.
    StoreSelected();
    for (int i = 0; i < PinCount(model); ++i) {
        TModelPin* pin = PinAt(model, i);
        // Only kind 1 receives the delays; bidirectional pins keep their own.
        if (pin == nullptr || pin == source || pin->GetKind() != 1) continue;
        pin->tplhMin = source->tplhMin;
        pin->tphlMin = source->tphlMin;
        pin->tplhTyp = source->tplhTyp;
        pin->tphlTyp = source->tphlTyp;
        pin->tplhMax = source->tplhMax;
        pin->tphlMax = source->tphlMax;
    }
}

void CModelPinEditDlgData::Fill(const TModelPin& pin) {
    pinName = pin.GetName();
    kindText = PinKindText(pin.GetKind());
    delays = IsInput(pin) ? PinDelayTexts{} : DelayTextsOf(pin);
}

// Kind and delays are written back, but not the name, which is only shown.
void CModelPinEditDlgData::TakeInto(TModelPin& pin) const {
    pin.SetKind(PinKindOfText(kindText));
    ParseDelayTexts(delays, pin);
}

// ---- one pin of a part ---------------------------------------------------------------------

void CSinglePinDlgData::Open() {
    if (pin == nullptr) return;
    pinName = pin->GetName();
    pinType = PinKindText(pin->GetKind());
    delayMode = pin->delayMode;
    wireValue = pin->initialValue.GetText();
    if (IsInput(*pin)) {
        tplh.clear();
        tphl.clear();
        actualTplh.clear();
        actualTphl.clear();
        return;
    }
    tplh = pin->customTplh.GetText();
    tphl = pin->customTphl.GetText();
    const CValue* lh = nullptr;
    const CValue* hl = nullptr;
    // The shown delays are looked up by mode and not taken from the pin's stored actual pair, so
    // they agree with the mode just loaded.
    DelayPairOfMode(*pin, delayMode, lh, hl);
    actualTplh = lh->GetText();
    actualTphl = hl->GetText();
}

void CSinglePinDlgData::ChooseMode(int mode) {
    delayMode = mode;
    if (pin == nullptr) return;
    const CValue* lh = nullptr;
    const CValue* hl = nullptr;
    DelayPairOfMode(*pin, mode, lh, hl);
    actualTplh = lh->GetText();
    actualTphl = hl->GetText();
}

bool CSinglePinDlgData::SetUnderlyingModelPin() {
    if (pin == nullptr) return false;
    CModelPinEditDlgData edit;
    edit.Fill(*pin);
    if (RunDialog(edit) != DialogResult::Ok) return false;
    // The change goes into the opener's copy of the pin. It reaches the model pin through
    // TakeInto, and only if the outer dialog is confirmed as well.
    edit.TakeInto(*pin);
    pinType = PinKindText(pin->GetKind());
    return true;
}

void CSinglePinDlgData::TakeInto(TModelPin& modelPin) const {
    // The whole pin is copied first and the typed texts are laid over it. In the other order the
    // copy would overwrite them.
    if (pin != nullptr) CopyPinSettings(modelPin, *pin);
    modelPin.initialValue.SetText(wireValue);
    modelPin.customTplh.Parse(tplh.c_str());
    modelPin.customTphl.Parse(tphl.c_str());
    modelPin.delayMode = delayMode;
    if (delayMode == kDelayCustom) {
        modelPin.actualTphl.Parse(tphl.c_str());
        modelPin.actualTplh.Parse(tplh.c_str());
    }
}

// Walks the part pins joined at the vertex and stops at the first one it can edit; a cancelled
// dialog ends the search too.
bool EditVertexPinProperties(CCktDoc& doc, CVertex& vertex) {
    const PinRefArray& refs = vertex.GetPinRefs();
    for (int i = 0; i < refs.GetSize(); ++i) {
        const PinRef ref = refs[i];
        auto* part = dynamic_cast<CPart*>(vertex.ResolvePart(ref.partIndex));
        CExtPin* ext = part != nullptr ? part->GetExtPin(ref.pinIndex) : nullptr;
        if (ext == nullptr) continue;
        CDigitalModel* model = part->GetDigitalModel();
        if (model == nullptr || model->GetModelPinCount() == 0) continue;
        // A subcircuit's pins stand for its inner circuit's; they are edited
        // in there.
        if (model->IsDigitalSubcktModel()) return false;
        TModelPin* modelPin = CDigitalModel::KernelPinOf(
            dynamic_cast<CBehPin*>(part->GetModelPinFor(ext->firstIntPin)));
        if (modelPin == nullptr) continue;
        // Inputs are passed over: where two inputs and one output meet, the output is edited
        // whatever its position in the list.
        if (modelPin->GetKind() != 1 && modelPin->GetKind() != 2) continue;
        // The dialog gets its own copy, which goes away on return, so a cancel leaves both the
        // model pin and the document's modified flag alone.
        std::unique_ptr<TModelPin> copy(static_cast<TModelPin*>(modelPin->Clone()));
        CSinglePinDlgData dlg;
        dlg.pin = copy.get();
        dlg.Open();
        if (RunDialog(dlg) != DialogResult::Ok) return false;
        doc.SetModifiedFlag(true);
        dlg.TakeInto(*modelPin);
        return true;
    }
    return false;
}
