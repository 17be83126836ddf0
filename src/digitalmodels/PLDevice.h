#pragma once
// A programmable logic device placed on a schematic: its pins and symbol
// are made by its model's compile (inputs on the left, outputs on the
// right, a body as tall as the taller side), not taken from the parts
// database. Editing it asks for the circuit's password first.
#include <memory>
#include <string>

#include "digitalmodels/PLDModel.h"
#include "parts/Part.h"

class TPLDevice : public CPart, public PLDPinHost {
    Z9_DECLARE_SERIAL(TPLDevice)
public:
    TPLDevice();
    TPLDevice(CPartTemplate& partTemplate, CCktDoc* doc);
    TPLDevice(const TPLDevice& other);
    CElementInList* Clone() const override { return new TPLDevice(*this); }
    // The part's fields, then the names and the two pin counts.
    void Serialize(Archive& ar) override;
    // The part and the four fields.
    void CopyFrom(const TPLDevice& other);
    void ConvertOldLogicPart() override;
    bool IsPLD() const override { return true; }

    TPLDmodel* GetPLDModel() const;

    // ---- what the model's compile asks ----
    void ClearPLDPins(bool clearSymbol) override;
    void AddDrawnPin(const TModelPin& pin, int index) override;
    void AddInternalPin(const TModelPin& pin, int index) override;
    void RefreshPinLabels() override;
    // The symbol's drawing goes; only the title field stays.
    void ClearSymbol();
    // Both outlines for the taller side.
    void SizeOutlines();
    // Each drawn pin marked for the model and named by its symbol pin.
    void MarkDrawnPins();
    // The part's own pins from its symbol, its records first naming the
    // symbol pins they were drawn as.
    void CreatePins() override;
    int32_t BodyRows() const;

    // ---- editing ----
    // The password guard, then the "PLD properties" dialog on a copy.
    void EditProperties(DrawContext* dc, CCktDoc* doc) override;
    // Each drawn pin on the vertex at its place (a wire's end drawn to the
    // pin it replaces), or on a new one.
    void AttachPinsAtTheirPlaces(CCktDoc& doc);
    void EditModel(DrawContext* dc, uint8_t keepRunMode) override;

    std::string typeText;
    std::string dataFileName;
    int32_t leftPinCount = 0;
    int32_t rightPinCount = 0;
};

// "PLD properties" (IDD 3050) as data: it holds a copy of the part (with a
// copy of its model) that its buttons act on.
struct CPLDPropertiesDlgData {
    std::unique_ptr<TPLDevice> copy;
    std::string refName;  // "Part Reference Name:"
    int32_t format = 0;   // 0 custom table, 1 Espresso table, 2 equations
    std::string modelName, category, manufacturer, technology, description, edifName;
    std::string symbolName, partTitle, fileName;

    // Fills the fields from the part and takes a copy of it.
    void Begin(const TPLDevice& part);
    TPLDmodel* Model() const { return copy != nullptr ? copy->GetPLDModel() : nullptr; }
    // "Set Data File": chooses a text file, reads and compiles it.
    bool SetDataFile();
    // "Edit Data File": compiles the edited text in the chosen format.
    void EditDataFile(const std::string& text);
    // "Reload Contents": the data file again in the chosen format.
    void ReloadContents();
    // "Edit Pin Properties...", "Set Model Pins...", "Edit Power
    // properties..." and "Edit More Properties..." on the copy's model.
    bool EditPinProperties();
    bool SetModelPins();
    bool EditPowerProperties();
    void EditMoreProperties();
    // OK: false (the dialog stays) without a model or with an empty name.
    bool Accept();
};
