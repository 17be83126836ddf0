#pragma once
// What a symbol and its graphics ask of the placed part that owns them: pin
// and port states for the conditional display, the part's colour and model
// check, and the display settings of the part's circuit document. The placed
// part implements it; tests implement it with plain tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

// The five kinds of symbol text, each with its own font and colour.
enum class TextFieldKind { Title, RefName, DeviceTitle, StaticText, Value };

class SymbolPart {
public:
    virtual ~SymbolPart() = default;

    // --- pin states -------------------------------------------------------
    // Level of the behaviour pin with this name (negative: unknown), or none
    // when the behaviour has no such pin.
    virtual std::optional<int32_t> FindModelPinLevel(std::string_view name) const = 0;
    // True when a part pin of this name exists in any group; `modelIndex`
    // receives its index into the behaviour's pin list (-1 none).
    virtual bool FindPartPinModelIndex(std::string_view name, int& modelIndex) const = 0;
    // The behaviour's pins in order.
    virtual int GetModelPinCount() const = 0;
    virtual std::string GetModelPinName(int index) const = 0;
    virtual int32_t GetModelPinLevel(int index) const = 0;
    // Index into the schematic pins of the part pin whose name or symbol pin
    // name matches (case-insensitive); -1 none.
    virtual int FindPartPinSchematicIndex(std::string_view name) const = 0;
    virtual int GetSchematicPinCount() const = 0;
    // Digital level of the wire on that schematic pin; none without a wire.
    virtual std::optional<int16_t> GetSchematicPinWireLevel(int index) const = 0;
    // The number on the behaviour's port pins; -1 when any pin is unknown.
    virtual int64_t ReadPortPinsValue() const = 0;
    // Clock, port, keypad, toggle, DIP switch, probe or seven-segment part.
    virtual bool IsDigitalPortPart() const = 0;
    virtual bool IsPortInverted() const = 0;
    virtual int32_t GetPortState() const = 0;

    // --- the part itself --------------------------------------------------
    virtual bool NeedsOtherModel() const = 0;
    virtual COLORREF GetPartColor() const = 0;
    // The part's symbol is open in the symbol editor.
    virtual bool IsSymbolEdited() const = 0;
    virtual bool IsTitleBlock() const = 0;
    virtual bool HasRefNameField() const = 0;
    virtual bool IsTurnedOrFlipped() const = 0;
    virtual bool IsMeter() const = 0;
    virtual bool IsPortStyle() const = 0;
    // Names the part's model offers in brackets: its parameter names, or for
    // other models its pin names and its process model's parameter names.
    virtual bool HasModel() const = 0;
    virtual std::vector<std::string> GetModelFieldNames() const = 0;
    // The pin record for a symbol pin: its mapped name and symbol pin name.
    virtual bool FindPinTextRecord(std::string_view pinName, std::string& mappedName,
                                   std::string& symbolPinName) const = 0;
    virtual bool HasPackage() const = 0;
    virtual bool HasPinMapEntry(std::string_view symbolPinName) const = 0;
    virtual bool PackageHasPcbLanguage() const = 0;
    virtual std::string GetPadName(std::string_view symbolPinName) const = 0;

    // --- the part's circuit document ----------------------------------------
    virtual bool IsDragOutlineShown() const = 0;
    virtual int GetToolState() const = 0;
    virtual LogFont GetTextFont(TextFieldKind kind) const = 0;
    virtual COLORREF GetTextColor(TextFieldKind kind) const = 0;
    virtual LogFont GetPinFont() const = 0;
    // Grid size of the document's view in device units.
    virtual int GetViewGridSize() const = 0;
};
