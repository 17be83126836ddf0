/*
 * Holds the state that digital device models share and carries values between their pins and the
 * circuit's wires. ResetState gives each digital pin its starting level and strength; after that
 * SetPinInput stores what the wires bring, ApplyEvent either evaluates the device or moves a pin's
 * drive to the event's value, and GetPinDrive hands the drive back out. Wires affected by a change
 * go on the document's list through QueuePinWires. FindModelPin answers lookups by name from a
 * cache that holds while the pin list's stamp stands. The rest copies the model, stores and loads
 * its fields in one fixed order, and writes it as EDIF text.
 */
#include "digital/DigitalModel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "digital/DigitalTypes.h"
#include "digital/PinEvent.h"
#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "platform/FileVersion.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CDigitalModel, CBehavior, 0x80000000u)

namespace {

// The static_cast is valid only because IsDigitalModelPin has been asked first. Null and pins of
// other kinds both give null, so callers need a single test.
TModelPin* AsModelPin(CModelPin* pin) {
    return pin != nullptr && pin->IsDigitalModelPin() ? static_cast<TModelPin*>(pin) : nullptr;
}

// A level byte of a stored wire value is a signed byte.
int LevelOfByte(uint8_t byte) { return static_cast<int8_t>(byte); }

constexpr const char* kLineEnd = "\r\n";

}  // namespace

CDigitalModel::CDigitalModel() { SetDefaults(); }

// The pin lookup cache is not carried over, because its entries point at the source's pins. A new
// field that belongs to a copy has to be added here and in CopyDigitalFrom.
CDigitalModel::CDigitalModel(const CDigitalModel& other)
    : CBehavior(other),
      CDigitalPinDrive(),
      useDeviceDelays(other.useDeviceDelays),
      useDeviceInitialConditions(other.useDeviceInitialConditions),
      m_baseClass(other.m_baseClass),
      powerMode(other.powerMode),
      technologyName(other.technologyName),
      capIn(other.capIn),
      cpd(other.cpd),
      staticI(other.staticI),
      iih(other.iih),
      iil(other.iil),
      ioh(other.ioh),
      iol(other.iol),
      storedText(other.storedText),
      storedByte(other.storedByte),
      copiedByte(other.copiedByte),
      storedWord(other.storedWord),
      libraryClass(other.libraryClass),
      libraryName(other.libraryName) {}

// Pins that knew this object as their model ask their owner again.
CDigitalModel::~CDigitalModel() { ModelPinsChanged(); }

// Of the CValue fields only ioh and iol get a value here, and they are parsed from text with
// opposite signs. The copy constructor does not come through here; it takes these values from its
// source.
void CDigitalModel::SetDefaults() {
    m_modelClass = 0;
    m_group = 4;
    evaluationCount = 0;
    outputChangeCount = 0;
    ioh.Parse("-1");
    iol.Parse("1");
    m_baseClass = kBaseDigitalModel;
}

// ---- pins -------------------------------------------------------------------------

namespace {

// Pin names are a few letters: a plain loop beats a library compare call.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The key is only a quick filter: two names may share one, so FindModelPin still compares the
// text. The cast keeps characters above 127 from being sign-extended, and the unsigned product
// wraps by definition.
uint64_t PinNameKey(std::string_view name) {
    uint64_t key = 1469598103934665603ull;
    for (const char c : name) key = (key ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return key;
}

}  // namespace

// A caller that already holds the current stamp can pass it and save the call to PinListStamp; 0
// or an outdated stamp makes the method ask for the current one. The result is null when no pin
// has the name or when the pin found is not a digital one.
TModelPin* CDigitalModel::FindModelPin(std::string_view name, uint64_t stamp) const {
    // Device models look their pins up at every evaluation: an answer holds
    // while the pin list's stamp stands. Each name asked has at most one
    // entry.
    if (stamp == 0 || stamp != m_pinListStamp) stamp = PinListStamp();
    const uint64_t key = PinNameKey(name);
    for (size_t i = 0; i < m_pinCacheKeys.size(); ++i) {
        if (m_pinCacheKeys[i] != key || !SameName(m_pinCache[i].asked, name)) continue;
        // A null answer is cached as well, so asking again for a pin the model lacks costs no
        // second search. An entry with an older stamp is dropped below and looked up anew, since
        // its pointer may no longer be valid.
        if (m_pinCache[i].stamp == stamp) return m_pinCache[i].pin;
        m_pinCache.erase(m_pinCache.begin() + static_cast<std::ptrdiff_t>(i));
        m_pinCacheKeys.erase(m_pinCacheKeys.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    TModelPin* found = AsModelPin(FindPin(std::string(name)));
    // The two vectors run in parallel: index i in one belongs to index i in the other. They must
    // grow and shrink together, as they do here and in the erase above.
    m_pinCache.push_back({std::string(name), found, stamp});
    m_pinCacheKeys.push_back(key);
    return found;
}

// Compares the present pins with the snapshot in m_pinsSeen by address, name and position. If
// nothing differs the old stamp stays, and with it the cached lookups; otherwise a new stamp is
// drawn and the snapshot is taken again.
uint64_t CDigitalModel::RenewPinListStamp() const {
    // The epoch moves for every model's pins; one pass over this model's
    // tells whether its own changed.
    m_pinListsEpochSeen = PinListsEpoch.load(std::memory_order_relaxed);
    const size_t count = m_pins.size();
    bool same = m_pinListStamp != 0 && m_pinsSeen.size() == count;
    const PinSeen* seen = m_pinsSeen.data();
    for (size_t i = 0; same && i < count; ++i) {
        const CBehPin* pin = m_pins[i];
        // The address is compared before the name, so a null slot matches only a null slot and is
        // never read. Names are checked because a renamed pin keeps its address but makes cached
        // lookups wrong.
        same = pin == seen[i].pin && (pin == nullptr || SameName(pin->m_name, seen[i].name));
    }
    if (same) return m_pinListStamp;
    // The counter is shared by all models, so one model's stamp cannot pass for another's. It is
    // raised before use and thus starts at 1, which leaves 0 free to mean that there is no stamp
    // yet.
    static std::atomic<uint64_t> lastStamp{0};
    m_pinListStamp = ++lastStamp;
    m_pinsSeen.clear();
    m_pinsSeen.reserve(count);
    for (const CBehPin* pin : m_pins)
        m_pinsSeen.push_back(
            {pin, pin == nullptr ? std::string() : static_cast<const std::string&>(pin->m_name)});
    return m_pinListStamp;
}

void CDigitalModel::DefaultPinNames() {
    const DigitalTypeEntry* type = LookupDigitalType(GetTypeId());
    if (type == nullptr) return;
    // The shorter list sets the limit: with 14 names in the table and 16 pins, the last two pins
    // keep the names they have.
    const size_t n = std::min(type->pinNames.size(), m_pins.size());
    for (size_t i = 0; i < n; ++i) {
        if (m_pins[i] == nullptr) continue;
        m_pins[i]->m_name = type->pinNames[i];
        m_pins[i]->m_alias = type->pinNames[i];
    }
}

// A type without a table entry leaves the present pins alone. Otherwise they are released first,
// so pointers to the old pins must not be used after this call.
void CDigitalModel::BuildPinsFromTypeTable() {
    const DigitalTypeEntry* type = LookupDigitalType(GetTypeId());
    if (type == nullptr) return;
    ReleasePins();
    for (size_t i = 0; i < type->pinNames.size(); ++i) {
        AdoptPin(new TModelPin(type->pinNames[i], static_cast<int32_t>(i)));
    }
}

// The new pin's number is the pin count before it is adopted, so the first pin added to an empty
// model gets 0.
TModelPin* CDigitalModel::AddModelPin(const std::string& name, int32_t kind) {
    auto* pin = new TModelPin(name, static_cast<int32_t>(m_pins.size()));
    pin->SetKind(kind);
    AdoptPin(pin);
    return pin;
}

// ---- pin and wire exchange ------------------------------------------------------------

void CDigitalModel::GetPinDrive(CModelPin* modelPin, int& level, int& strength) {
    // For a pin that is not digital, level and strength keep the caller's values, so the caller
    // has to set them beforehand.
    TModelPin* pin = AsModelPin(modelPin);
    if (pin == nullptr) return;
    CheckWireValue(pin->driveLevel, pin->driveStrength);
    level = pin->driveLevel;
    strength = pin->driveStrength;
}

void CDigitalModel::SetPinInput(CModelPin* modelPin, int level, int strength, bool& changed) {
    TModelPin* pin = AsModelPin(modelPin);
    if (pin == nullptr) return;
    CheckWireValue(level, strength);
    // The comparison has to come before the new values are stored. A pin holding 0 and 3 that
    // receives 1 and 2 reports a change, and the same call repeated reports none. Output pins
    // store the value too but never report a change.
    changed = (pin->inputLevel != level || pin->inputStrength != strength) && !pin->IsOutput();
    pin->inputLevel = level;
    pin->inputStrength = strength;
}

// Hands out addresses inside the pin so that a caller can read and write its values without a call
// for each. They are good only while the pin exists.
bool CDigitalModel::GetPinFields(CModelPin* modelPin, PinFields& fields) {
    TModelPin* pin = AsModelPin(modelPin);
    if (pin == nullptr) return false;
    // The caller reaches four values from one pointer, so drive level, drive strength, input level
    // and input strength must lie next to each other in this order. If the layout of TModelPin
    // differs, the method returns false and the caller gets no addresses.
    int32_t* pairs = &pin->driveLevel;
    if (&pin->driveStrength != pairs + 1 || &pin->inputLevel != pairs + 2 ||
        &pin->inputStrength != pairs + 3)
        return false;
    fields.pairs = pairs;
    static_assert(kOutputPinKind == kDirectionOutput);
    fields.kind = &pin->m_direction;
    fields.owner = &pin->m_owner;
    // owner is the address of the field and ownerThen its content now, so a later difference
    // between the two shows that the pin has changed owners.
    fields.ownerThen = pin->m_owner;
    return true;
}

// Stores the same values as SetPinInput but gives no word on whether they changed, so a caller
// that needs to know must use the other method.
void CDigitalModel::SetPinInputQuiet(CModelPin* modelPin, int level, int strength) {
    TModelPin* pin = AsModelPin(modelPin);
    if (pin == nullptr) return;
    CheckWireValue(level, strength);
    pin->inputLevel = level;
    pin->inputStrength = strength;
}

// ---- reset and events ---------------------------------------------------------------------

void InitialStateOfOption(int option, const CCktDoc* doc, int& level, int& strength) {
    switch (option) {
        case 0:
            level = 0;
            strength = 3;
            break;
        case 1:
            level = 1;
            strength = 2;
            break;
        case 2:
        // Option 3 starts out like option 2; ResetState then has ResetPin replace the pair with a
        // random one for each pin.
        case 3:
            level = -2;
            strength = 0;
            break;
        case 4:
            // The byte is read as signed, so 0xFE gives level -2 and 0xFF gives -1. Without a
            // document the pair is the same as for an unknown option.
            level = doc != nullptr ? LevelOfByte(doc->customInitialValue.level) : -1;
            strength = doc != nullptr ? doc->customInitialValue.strength : 0;
            break;
        default:
            level = -1;
            strength = 0;
            break;
    }
}

// GetEventWires may leave either pointer null, and such a wire is passed over. Without a document
// there is no list, and the call does nothing.
void CDigitalModel::QueuePinWires(TModelPin& pin, CCktDoc* doc) const {
    if (doc == nullptr) return;
    CWire* first = nullptr;
    CWire* current = nullptr;
    pin.GetEventWires(first, current);
    if (first != nullptr) doc->AddToCOSList(first);
    // Mostly the same wire, which the list already holds.
    if (current != nullptr && current != first) doc->AddToCOSList(current);
}

// Later sources win over earlier ones: the option's pair, then a random pair, then the pin's own
// initial value, and last a defect value. All level fields end up equal, so the pin shows no
// difference between its drive, scheduled and input levels after a reset.
void CDigitalModel::ResetPin(TModelPin& pin, CCktDoc* doc, bool doNotQueue, int optionLevel,
                             int optionStrength, bool randomPerPin) {
    int level = optionLevel, strength = optionStrength;
    // The pin's own value counts only if the document does not override it, the model allows it
    // and the value is marked valid.
    const bool ownInitial = doc != nullptr && doc->overrideInitialConditions == 0 &&
                            useDeviceInitialConditions && pin.initialValue.valid != 0;
    if (ownInitial) {
        level = LevelOfByte(pin.initialValue.level);
        strength = pin.initialValue.strength;
    } else {
        if (randomPerPin) {
            // doc is not null here, because ResetState sets randomPerPin only when there is a
            // document. A bit of 0 gives level 0 with strength 3 and a bit of 1 gives level 1 with
            // strength 2, the same pairs as options 0 and 1.
            const int bit = doc->NextRandomBit() & 1;
            level = bit;
            strength = bit == 0 ? 3 : 2;
        }
        // A bidirectional pin takes the level of the option or the random bit but strength 1, so
        // option 0 gives it 0 and 1 instead of 0 and 3. An initial value of its own keeps the
        // stored strength.
        if (pin.GetKind() == kDirectionBidirectional) strength = 1;
    }
    if (m_defectsEnabled != 0 && pin.defectValue.valid != 0) {
        level = LevelOfByte(pin.defectValue.level);
        strength = pin.defectValue.strength;
    }
    pin.driveLevel = pin.scheduledLevel = pin.newLevel = pin.inputLevel = level;
    pin.previousInputLevel = level;
    pin.driveStrength = pin.scheduledStrength = pin.newStrength = pin.inputStrength = strength;
    if (!doNotQueue) QueuePinWires(pin, doc);
}

void CDigitalModel::ResetState(CCktDoc* doc, DrawContext*, bool doNotQueue) {
    evaluationCount = 0;
    outputChangeCount = 0;
    // Without a document option 2 applies, which gives level -2 and strength 0.
    const int option = doc != nullptr ? doc->initialConditionMode : 2;
    int level = -2, strength = 0;
    InitialStateOfOption(option, doc, level, strength);
    constexpr int kPortType = 165;
    for (CBehPin* behPin : m_pins) {
        TModelPin* pin = AsModelPin(behPin);
        if (pin == nullptr) continue;
        // Input pins ignore the option, initial values and defects. They start at level -2 with
        // strength 0, and their wires are not queued.
        if (pin->GetKind() == kDirectionInput) {
            pin->driveLevel = pin->scheduledLevel = pin->newLevel = pin->inputLevel = -2;
            pin->previousInputLevel = -2;
            pin->driveStrength = pin->scheduledStrength = pin->newStrength = 0;
            pin->inputStrength = 0;
            pin->scheduledTime = -1;
        } else if (pin->GetKind() == kDirectionOutput && GetTypeId() == kPortType) {
            // Outputs of this one type start at level 0 with strength 3 whatever the option says,
            // and their wires are not queued either.
            pin->driveLevel = pin->scheduledLevel = pin->newLevel = pin->inputLevel = 0;
            pin->previousInputLevel = 0;
            pin->driveStrength = pin->scheduledStrength = pin->newStrength = 3;
            pin->inputStrength = 3;
        } else {
            ResetPin(*pin, doc, doNotQueue, level, strength, option == 3 && doc != nullptr);
        }
    }
}

// An event without a pin asks for an evaluation of the whole device; one with a pin carries a new
// drive value for it. The event itself must not be null.
void CDigitalModel::ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) {
    TModelPin* pin = event->pin;
    if (pin == nullptr) {
        Evaluate(doc, dc);
        return;
    }
    // An event that would change neither level nor strength ends here, so it queues no wires and
    // is not counted.
    if (event->level == pin->driveLevel && event->strength == pin->driveStrength) return;
    // An event dated later than the document's present digital time is not applied. Without a
    // document there is no time to compare with, and the event goes through.
    if (doc != nullptr && event->time > doc->digitalTime) return;
    QueuePinWires(*pin, doc);
    pin->driveLevel = event->level;
    pin->driveStrength = event->strength;
    // A valid defect value replaces what the event has just set, so a defective pin keeps its
    // defect level whatever the device computes.
    if (m_defectsEnabled != 0 && pin->defectValue.valid != 0) {
        pin->driveLevel = LevelOfByte(pin->defectValue.level);
        pin->driveStrength = pin->defectValue.strength;
    }
    ++outputChangeCount;
}

void CDigitalModel::CancelEvents() {
    for (CBehPin* behPin : m_pins) {
        TModelPin* pin = AsModelPin(behPin);
        // A pin whose link names no queue has nothing to remove. The other pins may sit in
        // different queues, so each is asked through its own link.
        if (pin != nullptr && pin->eventLink.queue != nullptr) {
            pin->eventLink.queue->RemoveEventsOfPin(pin);
        }
    }
}

// ---- copying ------------------------------------------------------------------------------

void CDigitalModel::CopyDigitalFrom(const CDigitalModel& other) {
    // Copying a model onto itself must stop here, before the base class starts to replace its own
    // data.
    if (&other == this) return;
    CBehavior::CopyFrom(other);
    powerMode = other.powerMode;
    technologyName = other.technologyName;
    useDeviceDelays = other.useDeviceDelays;
    useDeviceInitialConditions = other.useDeviceInitialConditions;
    capIn = other.capIn;
    cpd = other.cpd;
    staticI = other.staticI;
    iih = other.iih;
    iil = other.iil;
    ioh = other.ioh;
    iol = other.iol;
    storedText = other.storedText;
    storedByte = other.storedByte;
    copiedByte = other.copiedByte;
    storedWord = other.storedWord;
    libraryClass = other.libraryClass;
    libraryName = other.libraryName;
    m_baseClass = other.m_baseClass;
}

void CDigitalModel::CopyFrom(const CBehavior& other) {
    // The cast looks at the real type of the source. From a behavior that is not digital only the
    // base part is copied, and the digital fields keep their present values.
    if (const auto* model = dynamic_cast<const CDigitalModel*>(&other)) {
        CopyDigitalFrom(*model);
    } else {
        CBehavior::CopyFrom(other);
    }
}

// ---- circuit file ------------------------------------------------------------------------------

void CDigitalModel::Serialize(Archive& ar) {
    // The base class record comes first in the file, so this call must stay ahead of the digital
    // fields for both storing and loading.
    CBehavior::Serialize(ar);
    GuardRecord(ar, "exception in CDigitalModel::Serialize", this, &CDigitalModel::StoreFields,
                &CDigitalModel::LoadFields);
}

// The order and width of these writes are the file format. LoadFields must read the same sequence,
// so a change here needs the same change there.
void CDigitalModel::StoreFields(Archive& ar) {
    for (const CValue* value : {&capIn, &cpd, &iih, &iil, &ioh, &iol, &staticI}) {
        StoreValueRecord(ar, *value);
    }
    ar.WriteByte(storedByte);
    ar.WriteString(storedText);
    ar.WriteLong(storedNumber);
    ar.WriteLong(libraryClass);
    ar.WriteLong(storedWord);
    ar.WriteString(libraryName);
    ar.WriteByte(m_baseClass);
    // The two flags exist only from version 102 on. The test must match the one in LoadFields, or
    // what follows in the file would be read from the wrong place.
    if (FileVersionWritten >= 102) {
        ar.WriteWord(useDeviceDelays ? 1 : 0);
        ar.WriteWord(useDeviceInitialConditions ? 1 : 0);
    }
}

void CDigitalModel::LoadFields(Archive& ar) {
    for (CValue* value : {&capIn, &cpd, &iih, &iil, &ioh, &iol, &staticI}) {
        LoadValueRecord(ar, *value);
    }
    storedByte = ar.ReadByte();
    storedText = ar.ReadString();
    storedNumber = ar.ReadLong();
    libraryClass = ar.ReadLong();
    storedWord = ar.ReadLong();
    libraryName = ar.ReadString();
    m_baseClass = ar.ReadByte();
    // With an older file nothing is read here and both flags keep the values they had before
    // loading.
    if (FileVersionRead >= 102) {
        useDeviceDelays = ar.ReadWord() != 0;
        useDeviceInitialConditions = ar.ReadWord() != 0;
    }
}

// ---- library family -----------------------------------------------------------------------------

bool CDigitalModel::IsCmosLibrary(const std::string& library) {
    std::string upper = library;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 may be.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array kCmos = {"ABT",           "ABTH", "ABTR", "AC",  "ACT",
                                         "Advanced CMOS", "FCT",  "HC",   "HCT", "HCU"};
    static constexpr std::array kTtl = {"ALS", "AS", "F", "Generic",
                                        "L",   "LS", "S", "Standard TTL"};
    const auto listed = [&upper](const auto& names) {
        return std::any_of(names.begin(), names.end(),
                           [&upper](const char* name) { return SameNameNoCase(upper, name); });
    };
    // The lists of known names are tried before the search for parts of the name. TTL is then
    // looked for before CMOS, so a name with both, such as "cmos-ttl", counts as TTL, while "My
    // CMOS" gives true.
    if (listed(kCmos)) return true;
    if (listed(kTtl)) return false;
    if (upper.find("TTL") != std::string::npos) return false;
    if (upper.find("CMOS") != std::string::npos) return true;
    // Each call with an unknown name shows this message again, and the name appears in capitals
    // because the upper-case copy is used.
    ShowMessage("Library " + upper +
                " is not known.  It is assumed to be a TTL type for power calculation.  If you "
                "wish to change this for future power calculations, then append CMOS to the "
                "library name.");
    return false;
}

// ---- EDIF text
// ------------------------------------------------------------------------------------

std::string CDigitalModel::PartOrReferenceName() const {
    // The owner part's name goes first; m_partName serves only when the model has no owner part.
    if (CPartBase* part = GetOwnerPart()) return part->GetInstanceName();
    return m_partName;
}

// The cell, view and interface brackets stay open while the ports are written, and the three
// closing brackets at the end match them. A line added in between must be balanced in itself.
std::string CDigitalModel::WriteEdifCell() const {
    std::string text = "\t\t(cell " + EdifQuoteName(m_text3) + " (cellType GENERIC)" + kLineEnd;
    text += std::string("\t\t\t(view viewnamedefault (viewtype NETLIST)") + kLineEnd;
    text += std::string("\t\t\t\t(interface") + kLineEnd;
    for (const CBehPin* pin : m_pins) {
        if (pin == nullptr) continue;
        // EDIF direction here is either INPUT or OUTPUT, so a bidirectional pin is written as
        // OUTPUT.
        const char* direction = pin->m_direction == kDirectionInput ? "INPUT" : "OUTPUT";
        text += "\t\t\t\t\t(port " + EdifQuoteName(pin->m_name) + " (direction " + direction +
                "))" + kLineEnd;
    }
    text += std::string("\t\t\t\t)))") + kLineEnd;
    return text;
}

// An empty m_partName is filled from the owner part and stays filled afterwards, which is why the
// method is not const. A name already present is not refreshed.
std::string CDigitalModel::WriteEdifInstanceLine() {
    if (m_partName.empty()) {
        if (CPartBase* part = GetOwnerPart()) m_partName = part->GetInstanceName();
    }
    std::string text =
        "\t\t\t\t\t(instance " + EdifQuoteName(m_partName) + " (viewRef viewnamedefault" + kLineEnd;
    text +=
        "\t\t\t\t\t\t(cellRef " + EdifQuoteName(m_text3) + " (libraryRef marrowgate))" + kLineEnd;
    text += "\t\t\t\t\t\t))\n";
    return text;
}

namespace {

std::string EdifPortBlock(const TModelPin& pin) {
    std::string text = "(port " + EdifQuoteName(pin.m_name) + kLineEnd;
    // A value that was not specified leaves no line at all, so a reader can tell it from one set
    // to zero.
    const auto property = [&text](const char* name, const CValue& value) {
        if (value.IsSpecified())
            text += std::string("(property ") + name + "  " + value.GetText() + ")" + kLineEnd;
    };
    if (pin.GetKind() == kDirectionInput) text += std::string("(Direction In)") + kLineEnd;
    // Delays are written for output pins only. A bidirectional pin gets neither a direction line
    // nor delays, but its flags and initial value still follow.
    if (pin.GetKind() == kDirectionOutput) {
        text += std::string("(Direction Out)") + kLineEnd;
        property("tplhmax", pin.tplhMax);
        property("tplhtyp", pin.tplhTyp);
        property("tplhmin", pin.tplhMin);
        property("tphlmax", pin.tphlMax);
        property("tphltyp", pin.tphlTyp);
        property("tphlmin", pin.tphlMin);
        property("tplh", pin.customTplh);
        property("tphl", pin.customTphl);
    }
    const auto flag = [&text](int32_t set, const char* name) {
        if (set != 0) text += std::string("(property ") + name + ")" + kLineEnd;
    };
    flag(pin.isInverted, "inverted");
    flag(pin.isDynamic, "dynamic");
    flag(pin.isTriState, "triState");
    flag(pin.isOpenCollector, "openCollector");
    if (pin.initialValue.valid != 0) {
        text += "(property IC  " + pin.initialValue.GetText() + ")" + kLineEnd;
    }
    text += std::string(") ") + kLineEnd;
    return text;
}

}  // namespace

// Writes one instance with its ports and properties. A part that EDIF skips gives an empty string,
// which a caller can append without a test.
std::string CDigitalModel::WriteEdifInstance(const std::string& prefix) {
    CPartBase* part = GetOwnerPart();
    if (part != nullptr && part->IsSkippedByEdif()) return {};
    // The name is taken afresh from the part on each call, except for a subcircuit part, where
    // m_partName stays as it is. The new name remains in the model after the call.
    if (part != nullptr && !part->IsSubcircuitPart()) m_partName = part->GetInstanceName();
    // The cell name comes from the first source that is not empty: the type table, then m_text3,
    // then the part or reference name.
    std::string cell = TypeNameOfId(GetTypeId());
    if (cell.empty()) cell = m_text3;
    if (cell.empty()) cell = PartOrReferenceName();
    // The prefix is joined to the name before quoting, so "X1_" and "U2" become the single name
    // "X1_U2".
    std::string text = "(instance " + EdifQuoteName(prefix + m_partName) + kLineEnd;
    text += "(cellRef " + EdifQuoteName(cell) + ")" + kLineEnd;
    text += std::string("(Interface ") + kLineEnd;
    for (CBehPin* behPin : m_pins) {
        if (const TModelPin* pin = AsModelPin(behPin)) text += EdifPortBlock(*pin);
    }
    text += std::string(")") + kLineEnd;
    text += WriteEdifProperties();
    text += std::string(")") + kLineEnd;
    return text;
}

// The lines belong inside the instance bracket that WriteEdifInstance still holds open. An empty
// library name and unspecified values are left out.
std::string CDigitalModel::WriteEdifProperties() const {
    std::string text;
    if (!libraryName.empty()) {
        text += "(property library " + EdifQuoteName(libraryName) + ")" + kLineEnd;
    }
    AppendEdifValue(text, "capIn", capIn);
    AppendEdifValue(text, "CPD", cpd);
    AppendEdifValue(text, "Iih", iih);
    AppendEdifValue(text, "Iil", iil);
    AppendEdifValue(text, "Ioh", ioh);
    AppendEdifValue(text, "Iol", iol);
    AppendEdifValue(text, "staticI", staticI);
    return text;
}

void CDigitalModel::AppendEdifValue(std::string& text, const char* name, const CValue& value) {
    if (value.IsSpecified())
        text += std::string("(property ") + name + " " + value.GetText() + ")" + kLineEnd;
}
