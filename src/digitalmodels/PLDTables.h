#pragma once
// The tables a compiled programmable logic device holds beside its
// equations: the names its description uses, the product-term rows of the
// two table forms, and one register or latch per registered output with its
// control inputs bound to model pins.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ElementInList.h"

class CDigitalModel;
class TModelPin;

// The widest name a flip-flop entry holds; longer names fail a compile.
inline constexpr size_t kMaxFFNameLength = 19;

// Splits at the first "." into base and extension; false without a dot
// (the whole text is the base).
bool SplitDottedName(std::string_view name, std::string& base, std::string& extension);

class TPinName : public CElementInList {
    Z9_DECLARE_SERIAL(TPinName)
public:
    TPinName() = default;
    explicit TPinName(std::string pinName) : name(std::move(pinName)) {}
    TPinName(const TPinName& other);

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new TPinName(*this); }
    // An entry goes only with its last reference.
    void Delete() override {}
    int Release() override { return ReleaseShared(); }

    void Reset();
    bool Split(std::string& base, std::string& extension) const {
        return SplitDottedName(name, base, extension);
    }

    std::string name;
    int32_t pinNumber = -1;
    int32_t storage = 0;  // 0 combinatorial, 1 registered, 2 latched
    int32_t modelPinIndex = -1;
    int32_t activeLow = 0;
    int32_t pinMade = 0;
};

class TPLATable : public Persistent {
    Z9_DECLARE_SERIAL(TPLATable)
public:
    static constexpr int kReservedWords = 50;

    void Serialize(Archive& ar) override;

    // Words 0..10 as they are; any other (don't care, high impedance) as -1.
    int GetCell(int column, int row) const;
    void SetCell(int column, int row, int value);
    void SetCellAt(int offset, int column, int row, int value);
    void Reset();

    int32_t rows = 0;
    int32_t columns = 0;
    int32_t inputs = 0;
    std::vector<uint16_t> cells;
    std::array<int32_t, kReservedWords> reserved{};
};

class CFFValue : public Persistent {
    Z9_DECLARE_SERIAL(CFFValue)
public:
    void Serialize(Archive& ar) override;

    int32_t used = 0;
    int32_t pinIndex = -1;
};

// Control slots of a flip-flop entry.
enum FFSlot : int {
    kFFPreset = 0,
    kFFReset = 1,
    kFFSyncPreset = 2,
    kFFSyncReset = 3,
    kFFClock = 6,
    kFFClockEnable = 7,
    kFFD = 8,
    kFFJ = 9,
    kFFK = 10,
    kFFR = 11,
    kFFS = 12,
    kFFT = 13,
    kFFOutputEnable = 16,
    kFFOutput = 17,
    kFFCombinatorial = 18,
    kFFSlotCount = 20,
};

// The slot an extension binds; -1 for a word that binds nothing.
int FFSlotOfKeyword(std::string_view keyword);

class TFFpla : public CElementInList {
    Z9_DECLARE_SERIAL(TFFpla)
public:
    TFFpla() = default;
    TFFpla(const TFFpla& other);

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new TFFpla(*this); }

    void MarkUsed(std::string_view keyword);
    void SetPin(std::string_view keyword, int pinIndex);
    void Clear();

    // The register update of one evaluation, from the bound pins' drive
    // levels into the output pin's new level and strength.
    void Update();
    void StoreClockLevel();
    void LatchFeedback();
    void ResetState();

    // The bound pin of a slot; null when unbound or outside the pin list.
    TModelPin* SlotPin(int slot) const;
    bool Bound(int slot) const { return controls[static_cast<size_t>(slot)].used != 0; }

    CDigitalModel* model = nullptr;  // not owned
    std::array<CFFValue, kFFSlotCount> controls;
    std::string name;
    int32_t state = 0;
    int32_t strength = 0;
    int32_t reserved = -1;
    int32_t latch = 0;
};

// The entry named exactly so; null when none.
TFFpla* FindFFpla(const std::vector<TFFpla*>& list, std::string_view name);
