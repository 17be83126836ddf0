/*
 * Holds the product-term cells, the declared names and the register logic that a PLD model runs
 * on. Control keywords are mapped to numbered slots, and each slot ties a register to a pin of its
 * model by index. On each pass the model calls Update on its registers, which turn the pins' drive
 * levels into a new output level and strength, and then StoreClockLevel, which keeps the clock
 * level for the next edge test. The archive routines read fields in exactly the order they write
 * them, so both branches must change together.
 */
#include "digitalmodels/PLDTables.h"

#include "digital/DigitalModel.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/LogicRoutines.h"
#include "platform/Archive.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TPinName, CElementInList, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TPLATable, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CFFValue, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TFFpla, CElementInList, 0x80000003u)

namespace {

constexpr const char* kCorrupt = "This PLD is corrupt. It must be updated from its data file";

struct SlotKeyword {
    const char* keyword;
    int slot;
};

// Slots 4 and 5 have no keyword; the output slot is bound by the builder.
constexpr SlotKeyword kSlotKeywords[] = {
    {"AP", kFFPreset},
    {"PR", kFFPreset},
    {"SETF", kFFPreset},
    {"AR", kFFReset},
    {"RE", kFFReset},
    {"RSTF", kFFReset},
    {"SP", kFFSyncPreset},
    {"SR", kFFSyncReset},
    {"CLK", kFFClock},
    {"CLKF", kFFClock},
    {"CE", kFFClockEnable},
    {"D", kFFD},
    {"J", kFFJ},
    {"K", kFFK},
    {"R", kFFR},
    {"S", kFFS},
    {"T", kFFT},
    {"T1", 14},
    {"T2", 15},
    {"OE", kFFOutputEnable},
    {"TRST", kFFOutputEnable},
    {"CMBF", kFFCombinatorial},
    {"PRLD", 19},
};

// Drive levels, not input levels, are what a register samples on its control pins.
int Level(const TModelPin* pin) { return pin->driveLevel; }

}  // namespace

// "Q1.CLK" gives "Q1" and "CLK", and "a.b.c" gives "a" and "b.c". The name must not be a view into
// base, which is overwritten before the extension is read.
bool SplitDottedName(std::string_view name, std::string& base, std::string& extension) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        base.assign(name);
        extension.clear();
        return false;
    }
    base.assign(name.substr(0, dot));
    extension.assign(name.substr(dot + 1));
    return true;
}

// ---- TPinName -----------------------------------------------------------------------------

TPinName::TPinName(const TPinName& other)
    : CElementInList(other),
      name(other.name),
      pinNumber(other.pinNumber),
      storage(other.storage),
      modelPinIndex(other.modelPinIndex),
      activeLow(other.activeLow),
      pinMade(other.pinMade) {
    // A copy starts unreferenced, whatever count its source had.
    SetRefCount(0);
}

void TPinName::Reset() {
    pinNumber = -1;
    storage = 0;
    name.clear();
    modelPinIndex = -1;
    pinMade = 0;
}

// pinMade is not archived, and storage travels as 16 bits, which is ample for its values 0 to 2.
void TPinName::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteLong(modelPinIndex);
        ar.WriteString(name);
        ar.WriteLong(pinNumber);
        ar.WriteShort(static_cast<int16_t>(storage));
        ar.WriteLong(activeLow);
    } else {
        modelPinIndex = ar.ReadLong();
        name = ar.ReadString();
        pinNumber = ar.ReadLong();
        storage = ar.ReadShort();
        activeLow = ar.ReadLong();
    }
}

// ---- TPLATable ----------------------------------------------------------------------------

int TPLATable::GetCell(int column, int row) const {
    // Cells lie row after row with columns as the stride: with 5 columns, column 3 of row 2 is
    // cell 13. The 64-bit arithmetic keeps a large product from overflowing before the range test.
    const int64_t at = static_cast<int64_t>(column) + static_cast<int64_t>(row) * columns;
    if (column < 0 || row < 0 || at >= static_cast<int64_t>(cells.size())) return 0;
    const uint16_t word = cells[static_cast<size_t>(at)];
    return word <= 10 ? word : -1;
}

void TPLATable::SetCell(int column, int row, int value) { SetCellAt(0, column, row, value); }

// The stride must be set in columns before cells are written, since changing it later moves the
// cells to other positions. Writing past the end grows the array with zeros but leaves rows and
// columns alone.
void TPLATable::SetCellAt(int offset, int column, int row, int value) {
    const int64_t at = static_cast<int64_t>(offset) + column + static_cast<int64_t>(row) * columns;
    if (at < 0) return;
    if (at >= static_cast<int64_t>(cells.size())) cells.resize(static_cast<size_t>(at) + 1, 0);
    // A value of -1 is stored as 65535, which GetCell hands back as -1.
    cells[static_cast<size_t>(at)] = static_cast<uint16_t>(value);
}

void TPLATable::Reset() {
    rows = columns = inputs = 0;
    cells.clear();
}

void TPLATable::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteWordArray(cells);
        ar.WriteLong(inputs);
        ar.WriteLong(rows);
        ar.WriteLong(columns);
        for (int32_t word : reserved) ar.WriteLong(word);
    } else {
        cells = ar.ReadWordArray();
        inputs = ar.ReadLong();
        rows = ar.ReadLong();
        columns = ar.ReadLong();
        for (int32_t& word : reserved) word = ar.ReadLong();
    }
}

// ---- CFFValue -----------------------------------------------------------------------------

void CFFValue::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteLong(used);
        ar.WriteLong(pinIndex);
    } else {
        used = ar.ReadLong();
        pinIndex = ar.ReadLong();
    }
}

// ---- TFFpla -------------------------------------------------------------------------------

int FFSlotOfKeyword(std::string_view keyword) {
    for (const SlotKeyword& entry : kSlotKeywords)
        if (keyword == entry.keyword) return entry.slot;
    return -1;
}

// The copy still points at the source's model. Code that copies registers into another model must
// set the pointer anew, or SlotPin finds pins of the old one.
TFFpla::TFFpla(const TFFpla& other)
    : CElementInList(other),
      model(other.model),
      controls(other.controls),
      name(other.name),
      state(other.state),
      strength(other.strength),
      reserved(other.reserved),
      latch(other.latch) {}

// A binding takes both calls: MarkUsed makes the slot count as bound and SetPin says which pin it
// is. Keywords without a slot are ignored.
void TFFpla::MarkUsed(std::string_view keyword) {
    const int slot = FFSlotOfKeyword(keyword);
    if (slot >= 0) controls[static_cast<size_t>(slot)].used = 1;
}

void TFFpla::SetPin(std::string_view keyword, int pinIndex) {
    const int slot = FFSlotOfKeyword(keyword);
    if (slot >= 0) controls[static_cast<size_t>(slot)].pinIndex = pinIndex;
}

void TFFpla::Clear() {
    name.clear();
    state = 0;
    latch = 0;
}

TModelPin* TFFpla::SlotPin(int slot) const {
    if (model == nullptr || !Bound(slot)) return nullptr;
    return model->GetModelPin(controls[static_cast<size_t>(slot)].pinIndex);
}

// Works in layers, each able to override the one before: the clocked inputs or the unclocked
// level, then the asynchronous controls. The result goes to the output pin's new level and leaves
// its drive level alone, so registers updated in the same pass still see each other's old outputs.
void TFFpla::Update() {
    TModelPin* q = SlotPin(kFFOutput);
    if (q == nullptr) {
        ShowMessage(kCorrupt);
        return;
    }
    q->newStrength = 3;
    if (TModelPin* clock = SlotPin(kFFClock)) {
        const TModelPin* enable = SlotPin(kFFClockEnable);
        // A bound enable whose pin is gone blocks, like a level that is not 1.
        const bool enabled = !Bound(kFFClockEnable) || (enable != nullptr && Level(enable) == 1);
        // With latch set the register follows its inputs for as long as the clock is 1. Otherwise
        // it fires on a rise, when the clock is 1 now and the level kept by StoreClockLevel was
        // not 1.
        const bool fires =
            Level(clock) == 1 && enabled && (latch != 0 || clock->previousInputLevel != 1);
        if (fires) {
            if (const TModelPin* d = SlotPin(kFFD)) state = q->newLevel = Level(d);
            // Toggling starts from the level the output drives now, so a driven 0 becomes 1.
            if (const TModelPin* t = SlotPin(kFFT); t != nullptr && Level(t) == 1)
                state = q->newLevel = LogicNot(q->driveLevel);
            const TModelPin* j = SlotPin(kFFJ);
            const TModelPin* k = SlotPin(kFFK);
            int level = q->driveLevel;
            int unusedStrength = 3;
            // J and K take effect only as a pair, as do S with R and the synchronous preset with
            // its reset; a lone one of these is ignored.
            if (j != nullptr && k != nullptr) {
                JKNextState(Level(j), Level(k), q->driveLevel, 3, level, unusedStrength);
                state = level;
            }
            const TModelPin* s = SlotPin(kFFS);
            const TModelPin* r = SlotPin(kFFR);
            if (s != nullptr && r != nullptr) {
                level = q->driveLevel;
                SRNextState(Level(s), Level(r), q->driveLevel, 3, level, unusedStrength);
                state = level;
            }
            const TModelPin* sp = SlotPin(kFFSyncPreset);
            const TModelPin* sr = SlotPin(kFFSyncReset);
            if (sp != nullptr && sr != nullptr) {
                level = q->driveLevel;
                SRNextState(Level(sp), Level(sr), q->driveLevel, 3, level, unusedStrength);
                state = level;
            }
        }
    } else if (!Bound(kFFClock)) {
        // Without a clock the register passes on the level that the table or equations have just
        // put on the output pin. A clock that is bound but has no pin reaches neither branch, so
        // the state holds.
        state = q->newLevel;
    }
    // An unbound output enable counts as enabled. A level of 0 lowers the strength to 1 but does
    // not stop the state from changing.
    strength = 3;
    if (const TModelPin* oe = SlotPin(kFFOutputEnable); oe != nullptr && Level(oe) == 0)
        strength = 1;
    // These act without a clock. Reset is tested after preset, so it prevails when both are 1.
    if (const TModelPin* p = SlotPin(kFFPreset); p != nullptr && Level(p) == 1) state = 1;
    if (const TModelPin* r = SlotPin(kFFReset); r != nullptr && Level(r) == 1) state = 0;
    if (const TModelPin* c = SlotPin(kFFCombinatorial); c != nullptr && Level(c) == 1) state = 1;
    q->newLevel = state;
    q->newStrength = strength;
}

// Has to run after the updates of all registers on the same clock, since it erases the edge they
// look for.
void TFFpla::StoreClockLevel() {
    if (TModelPin* clock = SlotPin(kFFClock)) clock->previousInputLevel = clock->driveLevel;
}

// The table's row test reads input levels, so this copy is what lets a registered output serve as
// an input column.
void TFFpla::LatchFeedback() {
    if (TModelPin* q = SlotPin(kFFOutput)) q->inputLevel = q->driveLevel;
}

void TFFpla::ResetState() {
    const TModelPin* q = SlotPin(kFFOutput);
    if (q == nullptr) {
        ShowMessage(kCorrupt);
        return;
    }
    state = q->driveLevel;
    strength = q->driveStrength;
}

void TFFpla::Serialize(Archive& ar) {
    // The D binding is archived twice, after slot 11; the second copy is
    // the one that counts.
    constexpr int kOrder[21] = {0,  1, 2,  3,  4,  5,  6,  7,  8,  9, 10,
                                11, 8, 12, 13, 14, 15, 16, 17, 18, 19};
    // Slot 8 is read at positions 8 and 12 of this order, the second overwriting the first. The
    // model pointer, state and strength are not archived, so a newly loaded entry finds no pins
    // until its model is set.
    for (int slot : kOrder) controls[static_cast<size_t>(slot)].Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteLong(latch);
        ar.WriteLong(reserved);
        ar.WriteString(name);
    } else {
        latch = ar.ReadLong();
        reserved = ar.ReadLong();
        name = ar.ReadString();
    }
}

// Names compare exactly; null entries are skipped and the first of any duplicates is returned.
TFFpla* FindFFpla(const std::vector<TFFpla*>& list, std::string_view name) {
    for (TFFpla* entry : list)
        if (entry != nullptr && entry->name == name) return entry;
    return nullptr;
}
