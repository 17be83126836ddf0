#pragma once
// Shared pieces of the symbol tests: a little-endian byte builder for
// hand-made records and a placed part answering from plain tables.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "symbols/SymbolEditDocument.h"
#include "symbols/SymbolEditView.h"
#include "symbols/SymbolPart.h"

class Bytes {
public:
    Bytes& U8(uint8_t v);
    Bytes& I16(int16_t v);
    Bytes& U16(uint16_t v);
    Bytes& I32(int32_t v);
    Bytes& U32(uint32_t v);
    Bytes& F64(double v);
    Bytes& Str(const std::string& s);  // short archive string
    Bytes& Pt(int32_t x, int32_t y) { return I32(x).I32(y); }
    Bytes& Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return I32(l).I32(t).I32(r).I32(b); }
    // A new-class object tag: 0xFFFF, schema word, name.
    Bytes& NewClass(uint16_t schema, const std::string& name);
    Bytes& Append(const std::vector<uint8_t>& more);
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The record a graphic base writes at a version, from the usual test values.
struct BaseRecord {
    bool selected = true;
    int32_t x1 = 1, y1 = 2, x2 = 3, y2 = 4;
    int16_t thickness = 2, id = 5, group = -1;
    uint32_t color = 0x00112233, filled = 1;
    int32_t drawOrder = 7;
    uint32_t fillColor = 0x00445566;
    uint8_t rotates = 0;
    std::string pinName = "Q";
    int32_t operation = 1, condition = 4, operationValue = 9, conditionValue = -3;
    uint32_t trueFill = 0x10, falseFill = 0x20, trueBorder = 0x30, falseBorder = 0x40;
    int32_t visibleTrue = 1, visibleFalse = 0;

    void Write(Bytes& b, int version) const;
};

class TGraphicObject;
// Sets the fields of BaseRecord's defaults on a graphic.
void ApplyBaseRecord(TGraphicObject& g, const BaseRecord& r = {});

// Serializes one object's own record (no object tag) at a version.
std::vector<uint8_t> RecordBytes(Persistent& obj, int version);
// Reads one object's own record from bytes at a version.
void ReadRecord(Persistent& obj, const std::vector<uint8_t>& bytes, int version);

class FakePart : public SymbolPart {
public:
    std::map<std::string, int32_t> modelPins;  // FindModelPin by exact name
    std::map<std::string, int> partPinModelIndex;
    std::vector<std::pair<std::string, int32_t>> behaviourPins;
    std::map<std::string, int> partPinSchematicIndex;
    std::vector<std::optional<int16_t>> schematicWireLevels;
    int64_t portPinsValue = -1;
    bool digitalPort = false, portInverted = false;
    int32_t portState = 0;
    bool needsOtherModel = false;
    COLORREF partColor = 0x00ABCDEF;
    bool symbolEdited = false;
    bool turned = false, meter = false, portStyle = false;
    int toolState = 0;
    bool dragOutline = false;
    int gridSize = 96;

    std::optional<int32_t> FindModelPinLevel(std::string_view name) const override;
    bool FindPartPinModelIndex(std::string_view name, int& modelIndex) const override;
    int GetModelPinCount() const override { return static_cast<int>(behaviourPins.size()); }
    std::string GetModelPinName(int i) const override { return behaviourPins[i].first; }
    int32_t GetModelPinLevel(int i) const override { return behaviourPins[i].second; }
    int FindPartPinSchematicIndex(std::string_view name) const override;
    int GetSchematicPinCount() const override {
        return static_cast<int>(schematicWireLevels.size());
    }
    std::optional<int16_t> GetSchematicPinWireLevel(int i) const override {
        return schematicWireLevels[i];
    }
    int64_t ReadPortPinsValue() const override { return portPinsValue; }
    bool IsDigitalPortPart() const override { return digitalPort; }
    bool IsPortInverted() const override { return portInverted; }
    int32_t GetPortState() const override { return portState; }
    bool NeedsOtherModel() const override { return needsOtherModel; }
    COLORREF GetPartColor() const override { return partColor; }
    bool IsSymbolEdited() const override { return symbolEdited; }
    bool IsTitleBlock() const override { return false; }
    bool HasRefNameField() const override { return false; }
    bool IsTurnedOrFlipped() const override { return turned; }
    bool IsMeter() const override { return meter; }
    bool IsPortStyle() const override { return portStyle; }
    bool HasModel() const override { return false; }
    std::vector<std::string> GetModelFieldNames() const override { return {}; }
    bool FindPinTextRecord(std::string_view pinName, std::string& mappedName,
                           std::string& symbolPinName) const override;
    bool HasPackage() const override { return false; }
    bool HasPinMapEntry(std::string_view) const override { return false; }
    bool PackageHasPcbLanguage() const override { return false; }
    std::string GetPadName(std::string_view) const override { return {}; }
    bool IsDragOutlineShown() const override { return dragOutline; }
    int GetToolState() const override { return toolState; }
    LogFont GetTextFont(TextFieldKind kind) const override;
    COLORREF GetTextColor(TextFieldKind kind) const override { return RGB(0, 0, 160); }
    LogFont GetPinFont() const override;
    int GetViewGridSize() const override { return gridSize; }
};

// An editor document that keeps the undo actions it is given.
class RecordingEditDocument : public SymbolEditDocument {
public:
    void AddGraphicUndoAction(const GraphicUndoAction& action) override {
        actions.push_back(action);
    }
    void SetModifiedFlag() override { modified = true; }
    std::vector<GraphicUndoAction> actions;
    bool modified = false;
};

// An editor view that keeps the areas it is asked to repaint and answers
// its dialogs from `answer` (none: the user cancelled).
class RecordingEditView : public SymbolEditView {
public:
    void InvalidateRect(const CRect& deviceRect, bool erase) override {
        invalidated.push_back(deviceRect);
    }
    SymbolEditDocument* GetSymbolDocument() const override { return document; }
    std::optional<std::string> AskPinName(const std::string& name) override {
        asked.push_back(name);
        return answer;
    }
    std::optional<std::string> AskFieldText(const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    SymbolEditDocument* document = nullptr;
    std::optional<std::string> answer;
    std::vector<CRect> invalidated;
    std::vector<std::string> asked;
};

class CSymbol;

// ---- the sample gate's picture ----
// A symbol file: its version word, the symbol and the extra fields.
std::unique_ptr<CSymbol> ReadSymbolFile(const std::vector<uint8_t>& bytes);
std::string ReadText(const std::string& path);
// A part as a circuit would show the sample gate: every state known.
FakePart PicturePart();
// What the placed part does before drawing: fill in the bracketed names.
void FillTextFields(CSymbol& symbol);
// The symbol drawn on the schematic for that part, as an SVG document.
std::string DrawPicture(CSymbol& symbol);
