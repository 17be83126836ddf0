/*
 * Works out how long a digital pin takes to rise and fall, and copies, saves and loads the pin's
 * fields. A delay request first settles which mode applies and whether the pin or the circuit
 * decides, then reuses the stored pair of delays if its epoch, document and mode still match, and
 * otherwise works both out again. Wires and the owning model sit in a second cache with an epoch
 * of its own. Storing and loading follow one record order, so a field added to one needs the same
 * place and version test in the other.
 */
#include "digitalmodels/DigitalModelPin.h"

#include <algorithm>
#include <cstdint>

#include "digital/DigitalModel.h"
#include "digital/ValueRecords.h"
#include "document/CktDoc.h"
#include "model/PartBase.h"
#include "model/Wire.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TModelPin, CBehPin, 0x80000000u)

namespace {

CValue DelayValue(const char* text) { return CValue(text, kValueReal, -1); }

// A wire value with the undriven level and valid at 0, the starting state of both the defect and
// the initial value.
CWireValue UndrivenUnset() {
    CWireValue value;
    value.level = CWireValue::kUndrivenByte;
    value.strength = 0;
    value.valid = 0;
    return value;
}

int64_t Ticks(const CValue& value) { return value.GetTimeTicks(); }

}  // namespace

TModelPin::TModelPin()
    : defectValue(UndrivenUnset()),
      customTplh(DelayValue("10e-9")),
      customTphl(DelayValue("10e-9")),
      actualTplh(DelayValue("10e-9")),
      actualTphl(DelayValue("10e-9")),
      initialValue(UndrivenUnset()),
      tplhMin(DelayValue("0")),
      tplhTyp(DelayValue("0")),
      tplhMax(DelayValue("0")),
      tphlMin(DelayValue("0")),
      tphlTyp(DelayValue("0")),
      tphlMax(DelayValue("0")) {
    m_domain = kDomainDigital;
    m_kernelPin = 1;
}

TModelPin::TModelPin(const std::string& name, int32_t position) : TModelPin() {
    m_name = name;
    m_alias = name;
    m_position = position;
}

TModelPin::TModelPin(const TModelPin& other) : CBehPin(other) {
    // Set again here because this constructor does not pass through the default one.
    m_kernelPin = 1;
    CopyPinFields(other);
}

TModelPin::~TModelPin() { ForgetQueuedEvents(); }

void TModelPin::ForgetQueuedEvents() {
    // Queued events refer to the pin, so the destructor has to take them off before the pin's
    // memory goes. A pin without a queue has nothing to remove.
    if (eventLink.queue != nullptr) eventLink.queue->RemoveEventsOfPin(this);
}

// Leaves out the queue links and both caches: a newly copied pin has no queued events, though its
// scheduled pair and time are the source's, and its caches start at epoch 0 and fill on first use.
// A new field that belongs to the pin's data has to be added here, or copies lose it.
void TModelPin::CopyPinFields(const TModelPin& other) {
    nodeName = other.nodeName;
    portNodeName = other.portNodeName;
    nodeIndex = other.nodeIndex;
    portIndex = other.portIndex;
    defectValue = other.defectValue;
    driveLevel = other.driveLevel;
    scheduledLevel = other.scheduledLevel;
    newLevel = other.newLevel;
    delayMode = other.delayMode;
    customTplh = other.customTplh;
    customTphl = other.customTphl;
    actualTplh = other.actualTplh;
    actualTphl = other.actualTphl;
    inputLevel = other.inputLevel;
    previousInputLevel = other.previousInputLevel;
    inputStrength = other.inputStrength;
    initialValue = other.initialValue;
    driveStrength = other.driveStrength;
    scheduledStrength = other.scheduledStrength;
    newStrength = other.newStrength;
    scheduledTime = other.scheduledTime;
    tplhMin = other.tplhMin;
    tplhTyp = other.tplhTyp;
    tplhMax = other.tplhMax;
    tphlMin = other.tphlMin;
    tphlTyp = other.tphlTyp;
    tphlMax = other.tphlMax;
    isInverted = other.isInverted;
    isTriState = other.isTriState;
    isOpenCollector = other.isOpenCollector;
    isDynamic = other.isDynamic;
}

void TModelPin::AssignFrom(const CBehPin& other) {
    if (&other == this) return;
    CBehPin::AssignFrom(other);
    // From a plain behavior pin only the base fields are taken; the delays, levels and flags here
    // stay as they were.
    if (const auto* pin = dynamic_cast<const TModelPin*>(&other)) CopyPinFields(*pin);
}

int32_t TModelPin::ReadDelayWord() const {
    // The word is 32 bits wide; a time past its range reads as the largest.
    return static_cast<int32_t>(std::clamp<int64_t>(scheduledTime, INT32_MIN, INT32_MAX));
}

bool TModelPin::HasLiveOwner() const { return m_owner != nullptr && !m_owner->IsMarker(); }

CDigitalModel* TModelPin::GetDigitalOwner() const {
    // Null comes back for a pin without an owner and for an owner that offers no digital drive.
    if (m_owner == nullptr) return nullptr;
    CDigitalPinDrive* drive = m_owner->GetDigitalDrive();
    return drive != nullptr ? drive->GetDigitalModel() : nullptr;
}

void TModelPin::RenewEventCache(uint64_t epoch) {
    m_eventFirstWire = GetFirstWire();
    m_eventCurrentWire = GetCurrentWire();
    CDigitalModel* model = GetDigitalOwner();
    // Both pointers are compared as CBehavior, since the model's address may differ between its
    // base types. When the drive leads to some other object, the entry stays null and callers have
    // to ask GetDigitalOwner.
    m_eventOwnerModel =
        model != nullptr && static_cast<CBehavior*>(model) == m_owner ? m_owner : nullptr;
    m_eventWiresEpoch = epoch;
}

void TModelPin::SetTypicalDelays(const std::string& tplh, const std::string& tphl) {
    // With minimum and maximum unset, DelayTicks answers the typical delay in the minimum, typical
    // and maximum modes alike.
    for (CValue* value : {&tplhMin, &tplhMax, &tphlMin, &tphlMax}) value->Parse("");
    tplhTyp.Parse(tplh.c_str());
    tphlTyp.Parse(tphl.c_str());
}

// ---- delays ----------------------------------------------------------------------

CCktDoc* TModelPin::DocumentOf(const CBehavior* owner) {
    if (owner == nullptr) return nullptr;
    if (CCktDoc* doc = owner->GetDocument()) return doc;
    if (CPartBase* part = owner->GetOwnerPart()) return part->GetDocument();
    return nullptr;
}

TModelPin::DelayContext TModelPin::OwnerContext() const {
    return {DocumentOf(m_owner), GetDigitalOwner()};
}

// The pin decides when there is no document, or when the circuit does not override and the digital
// owner uses device delays. In every other case, a pin without a digital owner in a document
// included, the circuit's mode holds. A result of false therefore implies a document.
int32_t TModelPin::EffectiveDelayMode(const DelayContext& context, bool& pinDecides) const {
    const CCktDoc* doc = context.doc;
    const CDigitalModel* model = context.model;
    pinDecides =
        doc == nullptr || (doc->overrideDelays == 0 && model != nullptr && model->useDeviceDelays);
    return pinDecides ? delayMode : doc->delayMode;
}

int64_t TModelPin::DelayTicks(const DelaySet& set, int32_t mode, bool pinDecides) {
    // Each mode reads only the values it needs.
    switch (mode) {
        case kDelayMinimum: {
            if (set.min->IsSpecified()) return Ticks(*set.min);
            const int64_t typ = Ticks(*set.typ);
            // A divisor of 0 or less has no meaningful ratio: the typical
            // delay stands in.
            if (set.typ->IsSpecified() && set.max->IsSpecified()) {
                // The minimum is taken to stand to the typical delay as the typical does to the
                // maximum: typical 100 and maximum 200 ticks give 100 * 100 / 200 = 50.
                const int64_t max = Ticks(*set.max);
                if (max > 0) return typ * typ / max;
            }
            return typ;
        }
        case kDelayTypical:
            if (set.typ->IsSpecified()) return Ticks(*set.typ);
            // An unset typical delay is the midpoint: maximum 300 and minimum 100 give 200.
            return (Ticks(*set.max) + Ticks(*set.min)) / 2;
        case kDelayMaximum: {
            if (set.max->IsSpecified()) return Ticks(*set.max);
            const int64_t typ = Ticks(*set.typ);
            if (set.typ->IsSpecified() && set.min->IsSpecified()) {
                // The same ratio turned round: typical 100 and minimum 50 give 100 * 100 / 50 =
                // 200. The test on min also keeps the division from dividing by zero.
                const int64_t min = Ticks(*set.min);
                if (min > 0) return typ * typ / min;
            }
            return typ;
        }
        case kDelayCustom: {
            // The source follows whoever decided the mode, and an unset custom delay means no
            // delay.
            const CValue& custom = pinDecides ? *set.pinCustom : *set.circuitCustom;
            return custom.IsSpecified() ? Ticks(custom) : 0;
        }
        default:
            return 0;
    }
}

void TModelPin::RenewDelays(const DelayContext& context, int32_t mode, bool pinDecides) const {
    const CCktDoc* doc = context.doc;
    const uint64_t epoch = ValueTimingEpoch.load(std::memory_order_relaxed);
    // The pin's custom slot holds actualTplh, not customTplh. Without a document the circuit slot
    // takes the same pointer just to be non-null: the pin then decides, and DelayTicks does not
    // read that slot.
    const int64_t rise = DelayTicks({&tplhMin, &tplhTyp, &tplhMax, &actualTplh,
                                     doc != nullptr ? &doc->customTplh : &actualTplh},
                                    mode, pinDecides);
    const int64_t fall = DelayTicks({&tphlMin, &tphlTyp, &tphlMax, &actualTphl,
                                     doc != nullptr ? &doc->customTphl : &actualTphl},
                                    mode, pinDecides);
    const auto fits = [](int64_t ticks) { return ticks >= INT32_MIN && ticks <= INT32_MAX; };
    m_delayDoc = doc;
    m_delayMode = mode;
    m_delayPinDecides = pinDecides;
    m_delayRise = static_cast<int32_t>(rise);
    m_delayFall = static_cast<int32_t>(fall);
    // The two delays share one epoch, so one that does not fit in 32 bits voids both. At 0.1 ns a
    // tick the limit is about 0.21 s. The narrowed numbers stored above are then not used, as the
    // getters test for epoch 0.
    m_delayEpoch = fits(rise) && fits(fall) ? epoch : 0;
}

int64_t TModelPin::GetTplhTicks() const { return GetTplhTicks(OwnerContext()); }

int64_t TModelPin::GetTphlTicks() const { return GetTphlTicks(OwnerContext()); }

int64_t TModelPin::GetTplhTicks(const DelayContext& context) const {
    bool pinDecides = false;
    const int32_t mode = EffectiveDelayMode(context, pinDecides);
    if (!DelaysHold(context, mode, pinDecides)) RenewDelays(context, mode, pinDecides);
    // Epoch 0 right after a renewal means a delay was too large to keep, so it is worked out below
    // in full 64 bits at each call.
    if (m_delayEpoch != 0) return m_delayRise;
    const CCktDoc* doc = context.doc;
    return DelayTicks({&tplhMin, &tplhTyp, &tplhMax, &actualTplh,
                       doc != nullptr ? &doc->customTplh : &actualTplh},
                      mode, pinDecides);
}

int64_t TModelPin::GetTphlTicks(const DelayContext& context) const {
    bool pinDecides = false;
    const int32_t mode = EffectiveDelayMode(context, pinDecides);
    if (!DelaysHold(context, mode, pinDecides)) RenewDelays(context, mode, pinDecides);
    if (m_delayEpoch != 0) return m_delayFall;
    // The slots must match those RenewDelays uses for the fall delay, or large delays would follow
    // other rules than small ones.
    const CCktDoc* doc = context.doc;
    return DelayTicks({&tphlMin, &tphlTyp, &tphlMax, &actualTphl,
                       doc != nullptr ? &doc->customTphl : &actualTphl},
                      mode, pinDecides);
}

int64_t TModelPin::GetDelayTicks(DelayContext context, bool rise, bool fall) const {
    bool pinDecides = false;
    const int32_t mode = EffectiveDelayMode(context, pinDecides);
    // The quick path reads the kept pair directly. Otherwise the first getter renews both delays,
    // and the second finds them kept unless they were too large.
    if (DelaysHold(context, mode, pinDecides)) {
        // With a rise of 80 and a fall of 120 ticks, asking for both gives 120. Asking for neither
        // gives the fall delay.
        if (rise && fall) return std::max<int64_t>(m_delayRise, m_delayFall);
        return rise ? m_delayRise : m_delayFall;
    }
    if (rise && fall) return std::max(GetTplhTicks(context), GetTphlTicks(context));
    return rise ? GetTplhTicks(context) : GetTphlTicks(context);
}

namespace {

// Shows only the value entered for the mode and derives nothing: in minimum mode with just a
// typical delay set the text is "x", although DelayTicks then uses the typical delay.
std::string DelayText(int32_t mode, const CValue& min, const CValue& typ, const CValue& max,
                      const CValue& custom) {
    const CValue* chosen = nullptr;
    switch (mode) {
        case kDelayMinimum:
            chosen = &min;
            break;
        case kDelayTypical:
            chosen = &typ;
            break;
        case kDelayMaximum:
            chosen = &max;
            break;
        case kDelayCustom:
            chosen = &custom;
            break;
        default:
            return "x";
    }
    return chosen->IsSpecified() ? chosen->GetText() : "x";
}

}  // namespace

std::string TModelPin::GetTplhText() const {
    return DelayText(delayMode, tplhMin, tplhTyp, tplhMax, customTplh);
}

std::string TModelPin::GetTphlText() const {
    return DelayText(delayMode, tphlMin, tphlTyp, tphlMax, customTphl);
}

// ---- circuit file ------------------------------------------------------------------

void TModelPin::Serialize(Archive& ar) {
    CBehPin::Serialize(ar);
    GuardRecord(ar, "exception in TModelPin::Serialize", this, &TModelPin::StoreFields,
                &TModelPin::LoadFields);
}

void TModelPin::StoreFields(Archive& ar) {
    const uint16_t w = FileVersionWritten;
    // Fall before rise, and maximum, minimum, typical within each: LoadFields lists the same
    // order, and the records carry no names here to tell them apart.
    for (const CValue* value : {&tphlMax, &tphlMin, &tphlTyp, &tplhMax, &tplhMin, &tplhTyp}) {
        StoreValueRecord(ar, *value);
    }
    if (w >= 43) {
        StoreValueRecord(ar, actualTplh);
        StoreValueRecord(ar, actualTphl);
    }
    ar.WriteLong(m_direction);
    ar.WriteLong(isDynamic);
    ar.WriteLong(isTriState);
    ar.WriteLong(isOpenCollector);
    ar.WriteLong(isInverted);
    ar.WriteLong(delayMode);
    // Fall comes first here, the reverse of the value records above, and the loader reads it in
    // that order too.
    ar << actualTphl << actualTplh;
    ar.WriteObject(&initialValue);
    ar.WriteObject(GetFirstWire());
    ar.WriteObject(m_owner);
    if (w >= 42) {
        ar.WriteObject(GetCurrentWire());
        ar.WriteLong(m_secondIndex);
    }
    if (w >= 56) {
        ar.WriteWord(defectValue.level);
        ar.WriteWord(defectValue.strength);
        // Any non-zero flag is stored as 1, and the loader reduces it the same way.
        ar.WriteWord(defectValue.valid != 0 ? 1 : 0);
    }
    if (w >= 102) {
        // Sixteen bits hold the levels and strengths used here, and the signed form keeps an
        // unknown level of -1.
        ar.WriteShort(static_cast<int16_t>(driveLevel));
        ar.WriteShort(static_cast<int16_t>(driveStrength));
    }
    if (w >= 104) {
        StoreValueRecord(ar, customTplh);
        StoreValueRecord(ar, customTphl);
    }
}

void TModelPin::LoadFields(Archive& ar) {
    // A field newer than the file keeps the value it has, which in a new pin is the constructor's.
    // A version 30 file gives the six delays, the direction and the four flags, and leaves the
    // delay mode typical and the pin without wires or owner from the file.
    const uint16_t v = FileVersionRead;
    for (CValue* value : {&tphlMax, &tphlMin, &tphlTyp, &tplhMax, &tplhMin, &tplhTyp}) {
        LoadValueRecord(ar, *value);
    }
    if (v >= 43) {
        LoadValueRecord(ar, actualTplh);
        LoadValueRecord(ar, actualTphl);
    }
    m_direction = ar.ReadLong();
    if (v >= 26) {
        isDynamic = ar.ReadLong();
        isTriState = ar.ReadLong();
        isOpenCollector = ar.ReadLong();
        isInverted = ar.ReadLong();
    }
    if (v >= 34) {
        delayMode = ar.ReadLong();
        ar >> actualTphl >> actualTplh;
        LoadWireValueRecord(ar, initialValue);
        CWire* wire = LoadWireReference(ar);
        // A null reference connects nothing, and likewise a null owner below leaves m_owner alone.
        if (wire != nullptr) ConnectWire(wire);
        // Another class is refused before the archive makes it: an object
        // made and then refused here would belong to nobody.
        if (auto* behavior = ar.ReadObjectAs<CBehavior>()) m_owner = behavior;
    }
    if (v >= 42) {
        // Unlike the first wire, this reference is handed on even when null, and it comes after
        // the connection made above.
        SetCurrentWire(LoadWireReference(ar));
        m_secondIndex = ar.ReadLong();
    }
    if (v >= 56) {
        // The file holds words but the fields are bytes, so only the low eight bits are kept.
        defectValue.level = static_cast<uint8_t>(ar.ReadWord());
        defectValue.strength = static_cast<uint8_t>(ar.ReadWord());
        defectValue.valid = ar.ReadWord() != 0 ? 1 : 0;
    }
    if (v >= 102) {
        driveLevel = ar.ReadShort();
        driveStrength = ar.ReadShort();
    }
    if (v >= 104) {
        LoadValueRecord(ar, customTplh);
        LoadValueRecord(ar, customTphl);
    }
}
