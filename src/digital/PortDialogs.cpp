// The port parts' property dialogs: what each kind shows, what OK writes
// back into the part, its model, its pins and its trace, and which of them
// hold the circuit's run while they are up.
#include "digital/PortDialogs.h"

#include <algorithm>
#include <optional>

#include "digital/DigitalSimResDoc.h"
#include "digital/PortParts.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "digitalmodels/SwitchParts.h"
#include "document/CktDoc.h"
#include "document/DigitalRunHold.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "parts/PartPin.h"
#include "platform/DialogRegistry.h"
#include "platform/IntegerField.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// 2^bits - 1 - value within 64 bits; the same operation undoes it.
uint64_t ComplementWithin(uint64_t value, int bits) {
    // Both ends of the range are handled apart because shifting a 64-bit number by 64 is
    // undefined: 64 bits or more keep the all-ones mask, no bits give 0. With 8 bits, 5 becomes
    // 255 - 5 = 250, and 250 becomes 5 again.
    uint64_t allOnes = ~uint64_t{0};
    if (bits <= 0) allOnes = 0;
    if (bits > 0 && bits < 64) allOnes = (uint64_t{1} << bits) - 1;
    return allOnes - value;
}

// The decimal field of an input port: the number in plain decimal digits
// (the complement within the bits when asserted low), so that any value up
// to 64 bits reads back unchanged; "?" for an unknown value.
std::string DecimalFieldText(int64_t value, int bits, int32_t assertLow) {
    // A negative value marks an unknown one and must be caught before the cast, which would turn
    // -1 into 18446744073709551615.
    if (value < 0) return "?";
    uint64_t shown = static_cast<uint64_t>(value);
    if (assertLow != 0) shown = ComplementWithin(shown, bits);
    return std::to_string(shown);
}

// The value of a decimal field as it was filled: digits only (empty is 0);
// -1 for any other character or a number past 64 bits.
int64_t DecimalFieldValue(const std::string& text, int bits, int32_t assertLow) {
    uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        const auto digit = static_cast<uint64_t>(c - '0');
        // The bound is tested before multiplying, so the product never wraps. 18446744073709551615
        // passes, since 1844674407370955161 equals (max - 5) / 10; a last digit of 6 lowers the
        // bound to 1844674407370955160 and gives -1.
        if (number > (~uint64_t{0} - digit) / 10) return -1;
        number = number * 10 + digit;
    }
    if (assertLow != 0) number = ComplementWithin(number, bits);
    return static_cast<int64_t>(number);
}

std::string HexText(int64_t value) {
    std::string text;
    FormatHex64(value, text);
    return text;
}

// Null when the port sits in no document or the document has no results, so each caller tests the
// answer first.
CDigitalSimResDoc* ResultsOf(const TPort& port) {
    CCktDoc* doc = port.GetDocument();
    return doc != nullptr ? doc->GetDigitalResults() : nullptr;
}

// The name of the symbol's first pin, else the fallback.
std::string FirstSymbolPinName(const TPort& port, const char* fallback) {
    const CSymbol* symbol = port.GetSymbol();
    const CPin* first = symbol != nullptr ? symbol->GetPin(0) : nullptr;
    return first != nullptr ? first->GetName() : std::string(fallback);
}

// What every OK starts with: the part, its results and the circuit are
// marked changed.
void MarkEdited(TPort& port, bool refreshGraphs) {
    // Called only once the dialog has closed with OK, so a cancelled dialog leaves no mark. The
    // trace list is flagged before the graphs refresh.
    port.m_edited = 1;
    CDigitalSimResDoc* results = ResultsOf(port);
    if (results != nullptr) {
        results->traceListChanged = 1;
        if (refreshGraphs) results->RefreshGraphDocs();
    }
    if (CCktDoc* doc = port.GetDocument()) doc->SetModifiedFlag(true);
}

// A switch's limit and the message that says so.
struct SwitchLimit {
    // Inclusive: SwitchValue accepts max itself and cuts only what lies above it.
    int64_t max;
    const char* message;
};

}  // namespace

int64_t PortValueLimit(int bits) {
    if (bits <= 0) return 0;
    // 2^63 does not fit an int64_t, so the shift is used only up to 62 bits; 63 and 64 bits both
    // give INT64_MAX. For 8 bits the last line gives 256 - 1 = 255.
    if (bits >= 63) return INT64_MAX;
    return (int64_t{1} << bits) - 1;
}

bool CInPortDlg::TakeBits(const std::string& text) { return TakeIntegerField(text, 0, 64, bits); }

// ---- which dialog a port opens ----------------------------------------------------------------

void TPort::EditProperties(DrawContext* dc, CCktDoc*) { EditModel(dc, 0); }

void TPort::EditModel(DrawContext* dc, uint8_t keepRunMode) {
    // The first matching cast wins, so a derived kind has to be asked for before the class it
    // derives from.
    if (dynamic_cast<TKeypadPortNew*>(this) != nullptr) return EditKeypadHoldProperties();
    if (dynamic_cast<TKeypadPort*>(this) != nullptr) return EditKeypadProperties();
    if (dynamic_cast<TToggle*>(this) != nullptr) return EditToggleProperties();
    if (dynamic_cast<TDIP8*>(this) != nullptr) return EditDIPProperties();
    if (dynamic_cast<TInPort*>(this) != nullptr) return EditInputPortProperties();
    // TBiDirect derives from TOutPort and must be tested first, or it would get the plain output
    // dialog. A probe is a TOutPort too and is meant to fall through to that test.
    if (dynamic_cast<TBiDirect*>(this) != nullptr) return EditBiDirectProperties();
    if (dynamic_cast<TOutPort*>(this) != nullptr) return EditOutputPortProperties();
    // The general port edits through its model, and only while a click did
    // not land on a control of its picture.
    if (propertiesEnabled != 0) CPart::EditModel(dc, keepRunMode);
}

void TPort::EditBiDirectProperties() {
    // The port's present direction picks the dialog; both sides get biDirect = true, which alters
    // the format choice and leaves the trace's own polarity alone.
    if (IsInput() == 0) {
        EditOutputSideProperties();
        return;
    }
    EditInputSide(true);
}

void TPort::EditInputPortProperties() { EditInputSide(false); }
void TPort::EditOutputPortProperties() { EditOutputSide(false); }
void TPort::EditOutputSideProperties() { EditOutputSide(true); }

// ---- pins -------------------------------------------------------------------------------------

void TPort::RebuildPins(int bits, const std::string& baseName, int32_t kind) {
    // The old pins go first, because the loop below only appends and numbers its pins from 0.
    DetachPins();
    TPortModel* model = GetPortModel();
    if (CExtPins* ext = GetExtPins(); ext != nullptr && ext->Group(0).GetSize() > 0) {
        if (CExtPin* first = ext->Group(0).GetElementAs(0)) {
            // One external pin stands for the whole bus: it covers the internal pins from 0 on, as
            // many as there are bits, and each pin made below points back to it through
            // extPinIndex 0.
            first->firstIntPin = 0;
            first->width = static_cast<int16_t>(bits);
        }
    }
    CIntPins* ints = GetIntPins();
    for (int i = 0; i < bits; ++i) {
        if (ints != nullptr) {
            auto* pin = new CIntPin;
            pin->Reset();
            pin->extPinIndex = 0;
            pin->SetPart(this);
            pin->SetDocument(GetDocument());
            pin->AddRef();
            // Add returns the position in the group, which the pin stores as its own index.
            pin->SetIndex(ints->Group(0).Add(pin));
        }
        // Bit i is model pin number i. The number stays i even without a model, so the part pin
        // below still gets its position.
        int32_t number = i;
        if (model != nullptr) {
            TModelPin* made = model->AddModelPin(baseName, kind);
            made->m_alias = baseName;
            made->driveStrength = made->inputStrength = made->scheduledStrength = 3;
            number = made->m_number = i;
        }
        // The part pin ties the drawn part to the model pin by position; all bits share the base
        // name, so only the number tells them apart.
        auto* mini = new CMiniPartPin;
        mini->owner = this;
        mini->modelPinPosition = number;
        mini->pinName = baseName;
        mini->modelPinName = baseName;
        mini->AddRef();
        mini->SetIndex(MiniPins().Add(mini));
    }
    bitCount = bits;
}

// ---- the value --------------------------------------------------------------------------------

void TPort::DriveEditedValue(int64_t value, TDigitalSignal* own) {
    // EditInputSide calls this after any rebuild, so BitCount gives the new width and the value
    // has already been cut to fit it.
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    const int n = BitCount();
    for (TModelPin* pin : model->AllPins()) {
        pin->scheduledStrength = 3;
        // Each pin's schedule starts from the level it drives now, before DrivePinsFromValue works
        // out the new levels.
        pin->scheduledLevel = pin->driveLevel;
    }
    model->setValue = value;
    // A port without pins skips this, as its bit range would run from 0 to -1.
    if (n > 0) model->DrivePinsFromValue(value, 0, n - 1);
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The value is recorded before the change spreads through the circuit. The trace may be null
    // here, when EditedTrace found none.
    doc->RecordPortValue(own, value, assertLow, 3, 1);
    doc->PropagateInputChange(this);
}

TDigitalSignal* TPort::EditedTrace() const {
    // The linked trace comes first; the search by instance name is the fallback, so it finds the
    // old trace only while the port still has its old name.
    if (trace != nullptr) return trace;
    CDigitalSimResDoc* results = ResultsOf(*this);
    return results != nullptr ? results->FindPartTrace(m_instanceName) : nullptr;
}

TDigitalSignal* TPort::RenameWithTrace(const std::string& typed) {
    // This must precede the renaming, as EditedTrace may search by the present name. The
    // comparison below uses m_instanceName rather than the typed text, so what counts is the name
    // the port ended up with.
    TDigitalSignal* own = EditedTrace();
    const std::string oldName = m_instanceName;
    SetInstanceNameQuiet(typed);
    // The trace follows at once, so a refresh that links traces to ports
    // meanwhile finds this one instead of making a second. A title given
    // in Edit Traces stays.
    if (own != nullptr && !EqualsNoCase(oldName, m_instanceName)) {
        // With port and trace both called "A", renaming the port to "B" renames the trace as well;
        // a trace titled "Sum" keeps its title and only its source part becomes "B".
        if (EqualsNoCase(own->GetName(), oldName)) own->SetName(m_instanceName);
        own->sourcePartName = m_instanceName;
    }
    return own;
}

void TPort::RenameEditedTrace(const std::string& oldName, TDigitalSignal* own, bool refreshGraphs) {
    // Names differing only in case count as the same, as in RenameWithTrace.
    if (EqualsNoCase(oldName, m_instanceName)) return;
    CDigitalSimResDoc* results = ResultsOf(*this);
    if (results == nullptr) return;
    // A trace that was found has been renamed by RenameWithTrace already; the results are asked to
    // rename by the old name only when there was none.
    if (own == nullptr) results->RenameTrace(oldName, m_instanceName);
    results->traceListChanged = 1;
    if (refreshGraphs) results->RefreshGraphDocs();
}

void TPort::SetFirstPinActiveLow() {
    CExtPins* ext = GetExtPins();
    // The pin's word takes assertLow as it stands, so going back to assert high clears it through
    // this same method.
    if (ext == nullptr || ext->Group(0).GetSize() == 0) return;
    if (CExtPin* first = ext->Group(0).GetElementAs(0))
        first->archivedWord = static_cast<uint32_t>(assertLow);
}

// ---- input port and bidirectional port as input -----------------------------------------------

void TPort::EditInputSide(bool biDirect) {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    // The hold is a local object, so it lasts through the dialog and the write-back and ends on
    // whichever return is taken, Cancel included.
    DigitalRunHold hold(GetDocument());
    const int oldBits = BitCount();
    const std::string oldName = m_instanceName;
    const int64_t oldValue = model->setValue;
    const int32_t oldAssertLow = assertLow;

    CInPortDlg data;
    data.assert = assertLow != 0 ? 1 : 0;
    // A numberFormat other than 1 or 2 shows as hexadecimal on a bidirectional port and as decimal
    // on an input port; OK then stores 1 or 2.
    data.format = (biDirect ? numberFormat != 1 : numberFormat == 2) ? 1 : 0;
    data.subcircuit = model->subcircuitPort != 0 ? 1 : 0;
    data.fullPicture = useFullPicture;
    data.bits = oldBits;
    data.name = oldName;
    data.showFullPicture = biDirect ? 0 : 1;
    // Hexadecimal shows the stored value as it is; only the decimal field shows the complement of
    // an asserted-low port.
    data.value =
        data.format == 1 ? HexText(oldValue) : DecimalFieldText(oldValue, oldBits, assertLow);
    if (RunDialog(data) != DialogResult::Ok) return;

    // The input port passes false here and true to RenameEditedTrace at the end, so its graphs
    // refresh after a rename; the bidirectional port does it the other way round.
    MarkEdited(*this, biDirect);
    const bool hex = data.format == 1;
    numberFormat = hex ? 2 : 1;
    // A decimal field of an asserted-low port showed the complement; an
    // untouched field gives the value back.
    int64_t value =
        hex ? ParseHex64(data.value) : DecimalFieldValue(data.value, oldBits, oldAssertLow);

    TDigitalSignal* own = RenameWithTrace(data.name);
    useFullPicture = data.fullPicture;
    assertLow = data.assert == 1 ? 1 : 0;
    model->subcircuitPort = data.subcircuit != 0 ? 1 : 0;

    const int bits = std::clamp(data.bits, 0, 64);
    // Pins are rebuilt only for a new width, which also marks the wiring and the last run as out
    // of date.
    if (bits != oldBits) {
        if (CCktDoc* doc = GetDocument()) {
            doc->circuitChangedSinceRun = true;
            doc->wiringOutOfDate = true;
        }
        const std::string base = FirstSymbolPinName(*this, "A");
        RebuildPins(bits, base, kDirectionNone);
        // A 4-bit input port with base "A" gets model pins "A:0" to "A:3"; a single bit keeps the
        // plain name. The alias set in RebuildPins stays "A" for all of them.
        if (!biDirect && bits > 1) {
            for (int i = 0; i < model->GetModelPinCount(); ++i)
                model->GetModelPin(i)->m_name = base + ":" + std::to_string(i);
        }
        // The rebuilt pins were made with kDirectionNone, so their direction has to be set after
        // the rebuild.
        SetPinsForDirection();
    }
    if (assertLow != oldAssertLow) SetFirstPinActiveLow();

    // Too large a value is held at the limit, not masked: 200 on a port cut to 4 bits becomes 15,
    // not 8. Text that could not be read arrives as -1 and becomes 0.
    if (value > PortValueLimit(bits)) value = PortValueLimit(bits);
    if (value < 0) value = 0;

    // A new width or polarity drives the port again even when the value is the same, because the
    // pins may be new and the recorded value is passed along with assertLow.
    if (value != oldValue || assertLow != oldAssertLow || bits != oldBits) {
        DriveEditedValue(value, own);
        if (!biDirect && own != nullptr) {
            own->negativeLogic = assertLow;
            own->bitCount = bits;
            if (CDigitalSimResDoc* results = ResultsOf(*this)) results->InvalidateTimingViews();
        }
    }
    RenameEditedTrace(oldName, own, !biDirect);
    SetSelected(false);
}

// ---- output port, probe and bidirectional port as output --------------------------------------

void TPort::EditOutputSide(bool biDirect) {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    DigitalRunHold hold(GetDocument());
    const std::string oldName = m_instanceName;
    const int32_t oldAssertLow = assertLow;

    COutPortDlg data;
    data.assert = assertLow != 0 ? 1 : 0;
    data.format = (biDirect ? numberFormat != 1 : numberFormat == 2) ? 1 : 0;
    data.subcircuit = model->subcircuitPort != 0 ? 1 : 0;
    data.name = oldName;
    data.fullPicture = useFullPicture;
    if (RunDialog(data) != DialogResult::Ok) return;

    // The graphs refresh here, so the later call to RenameEditedTrace passes false.
    MarkEdited(*this, true);
    TDigitalSignal* own = RenameWithTrace(data.name);
    assertLow = data.assert == 1 ? 1 : 0;
    useFullPicture = data.fullPicture;
    model->subcircuitPort = data.subcircuit != 0 ? 1 : 0;
    numberFormat = data.format == 1 ? 2 : 1;
    // An output port only watches, so a new polarity touches the pin and the trace but drives
    // nothing.
    if (assertLow != oldAssertLow) {
        SetFirstPinActiveLow();
        if (!biDirect && own != nullptr) own->negativeLogic = assertLow;
    }
    RenameEditedTrace(oldName, own, false);
    SetSelected(false);
}

// ---- toggle, DIP switch and keypads -----------------------------------------------------------

namespace {

// These are the largest values of one, eight and four bits: 2 - 1, 256 - 1 and 16 - 1.
constexpr SwitchLimit kToggleLimit{1, "Max value is 1"};
constexpr SwitchLimit kDIPLimit{255, "Max value is 255 (FF)"};
constexpr SwitchLimit kKeypadLimit{15, "Max value is 15 (F)"};

int64_t SwitchValue(const std::string& text, const SwitchLimit& limit) {
    // Hexadecimal "1F" on a keypad is 31, above 15, so the message appears and 15 is used. A
    // negative result becomes 0 without a message.
    int64_t value = ParseHex64(text);
    if (value < 0) value = 0;
    if (value > limit.max) {
        ShowMessage(limit.message);
        value = limit.max;
    }
    return value;
}

}  // namespace

void TPort::EditSwitch(int kind) {
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    // Only the toggle holds the run; the DIP switch and the keypads leave
    // it going.
    std::optional<DigitalRunHold> hold;
    // The optional lives at method level, so a hold made here lasts until the method returns, past
    // the dialog and the new value.
    if (kind == kTypeToggle) hold.emplace(GetDocument());
    const std::string oldName = m_instanceName;
    const int64_t oldValue = model->setValue;
    // Any kind other than the toggle and the DIP switch takes the keypad's limit.
    const SwitchLimit& limit = kind == kTypeToggle ? kToggleLimit
                               : kind == kTypeDIP8 ? kDIPLimit
                                                   : kKeypadLimit;

    CHexInPortDlg data;
    data.name = oldName;
    data.subcircuit = model->subcircuitPort != 0 ? 1 : 0;
    data.value = HexText(oldValue);
    if (RunDialog(data) != DialogResult::Ok) return;

    MarkEdited(*this, true);
    model->subcircuitPort = data.subcircuit != 0 ? 1 : 0;
    TDigitalSignal* own = RenameWithTrace(data.name);
    const int64_t value = SwitchValue(data.value, limit);
    // The comparison uses the limited value, so an entry cut back to what the switch already holds
    // drives nothing.
    if (value != oldValue) DriveEditedValue(value, own);
    RenameEditedTrace(oldName, own, false);
    SetSelected(false);
}

void TPort::EditToggleProperties() { EditSwitch(kTypeToggle); }
void TPort::EditDIPProperties() { EditSwitch(kTypeDIP8); }
void TPort::EditKeypadProperties() { EditSwitch(kTypeKeypad); }

void TPort::EditKeypadHoldProperties() {
    // This follows the steps of EditSwitch with the hold time in place of the subcircuit flag, and
    // it does not hold the run.
    TPortModel* model = GetPortModel();
    if (model == nullptr) return;
    const std::string oldName = m_instanceName;
    const int64_t oldValue = model->setValue;

    CKeypadHoldDlg data;
    data.name = oldName;
    data.holdTime = holdTime.GetText();
    data.value = HexText(oldValue);
    if (RunDialog(data) != DialogResult::Ok) return;

    MarkEdited(*this, true);
    TDigitalSignal* own = RenameWithTrace(data.name);
    // The new hold time is in place before the value is driven.
    holdTime.ParseCString(data.holdTime);
    const int64_t value = SwitchValue(data.value, kKeypadLimit);
    if (value != oldValue) DriveEditedValue(value, own);
    RenameEditedTrace(oldName, own, false);
    SetSelected(false);
}
