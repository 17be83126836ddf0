#pragma once
// The bus part: one multi-bit main end joined to up to 32 taps. In plain
// mode the taps take consecutive slices of the main end's bits and the
// connectivity update settles the widths; in mapped mode each tap lists the
// main bits it carries ("0:3,8:11").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "parts/Part.h"

struct OldDeviceRecord;

// One item of a tap's connection list: `count` main bits from `start`.
class TConnect : public CElementInList {
public:
    TConnect() = default;
    TConnect(int32_t s, int32_t c) : start(s), count(c) {}
    CElementInList* Clone() const override { return new TConnect(*this); }

    int32_t start = 0;
    int32_t count = 0;
};

// A token of a connection text: a number or a separator (":" or ",").
class TToken : public CElementInList {
public:
    TToken() = default;
    static TToken Number(int32_t v) {
        TToken t;
        t.value = v;
        t.isNumber = 1;
        return t;
    }
    static TToken Separator(char c) {
        TToken t;
        t.separator = static_cast<uint8_t>(c);
        return t;
    }

    int32_t value = 0;
    uint8_t separator = 0;
    int32_t isNumber = 0;
};

// Splits a connection text into tokens; anything that is neither white
// space, digits, ":" nor "," ends the text.
std::vector<TToken> TokenizeConnectionText(const std::string& text);

// The data of the "Bus Connections" dialog: one text per tap row, the number
// of rows in use and the "Auto Distribute" switch.
struct BusConnectionsData {
    static constexpr int kRows = 16;
    std::array<std::string, kRows> rows;
    int tapCount = 0;
    bool autoDistribute = true;
};

class TBus : public CPart {
    Z9_DECLARE_SERIAL(TBus)
public:
    static constexpr int kMaxTaps = 32;
    // Beyond this many bits a connection text is refused: more than a bus
    // may carry (the width passes take a wider bus for a cycle).
    static constexpr int kMaxBits = 256;
    using TapList = std::vector<std::unique_ptr<TConnect>>;

    TBus();
    // A bus from its symbol: the part's pins, then ordered and bound.
    TBus(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc);
    // A bus from a parts-database template: the part, then its pins
    // ordered and bound.
    TBus(CPartTemplate& partTemplate, CCktDoc* doc);
    TBus(const TBus& other);
    CElementInList* Clone() const override { return new TBus(*this); }

    bool IsBus() const override { return true; }
    // The part's record, then the bit counts, the tap lists, the mode and
    // the per-bit lists; the pins are ordered again after reading.
    void Serialize(Archive& ar) override;
    void CreatePins() override;
    bool CheckPinOrder() override { return CheckPinOrder(0); }
    bool CheckPinOrder(int value);
    void ResetState() override;
    void EditModel(DrawContext* dc, uint8_t keepRunMode) override;
    void DrawPortState(DrawContext* dc, int type, int kind) override;
    // Draws the tap texts in the given drawing mode and kind.
    void DrawConnectionTexts(DrawContext* dc, int mode, int kind);
    // What the bus takes of an older logic-simulator record once the
    // part's own conversion has placed it: each old pin's vertex and wires
    // on the pin of its name (else of its index), its mode, and in mapped
    // mode each tap's connection list.
    using CPart::ConvertOldLogicPart;
    void ConvertOldLogicPart(const OldDeviceRecord& record);

    // ---- connection lists ----
    std::string GetConnectionText(int row) const;
    // Replaces the tap's list by the parsed text; false on a grammar error,
    // keeping the items parsed before it.
    bool ParseConnectionText(int row, const std::string& text);
    const TapList& GetTapList(int row) const {
        return m_tapConnections.at(static_cast<size_t>(row));
    }

    // ---- mapped-mode building ----
    int GetMainWidth() const;
    int GetTapWidth() const;
    void RebuildConnectionLists();
    void RebuildPinsFromTokens();
    int GetBitOfPin(bool side, int index, int extPinIndex) const;
    // Internal pins laid out afresh from the external pins' widths.
    void RebuildIntPins();

    // ---- the "Bus Connections" dialog ----
    BusConnectionsData MakeDialogData() const;
    // What OK does with the dialog's answers.
    void ApplyDialogData(const BusConnectionsData& data);

    int32_t m_hideConnectionLabels = 1;
    std::vector<uint16_t> m_connectionMap;
    int32_t m_boundPinCount = 0;
    int32_t m_sideFlag = 1;
    int32_t m_plainMode = 1;
    std::array<TapList, kMaxTaps> m_tapConnections;
    std::vector<std::vector<uint16_t>> m_bitConnections;
    int32_t m_tapBitCount = 0;
    int32_t m_mainBitCount = 0;
    // The per-bit lists as written last: the archive names objects by
    // address, so they live until the next write.
    std::vector<std::shared_ptr<Persistent>> m_archivedBitLists;

private:
    void ResetBusMembers();
    // Orders external pins and symbol pins by the saved names.
    void SortPins(std::vector<std::string>& names, bool outFirst);
    void ShowNamingMessage() const;
    CIntPin* NewBusPin(int extPinIndex);
};

// The message a bus gives when its taps cannot be made.
std::string BusNamingMessage(const std::string& instanceName);
