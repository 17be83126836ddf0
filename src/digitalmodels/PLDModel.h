#pragma once
// The device model of a programmable logic device: its description text in
// one of three forms (a custom 0/1 table, an Espresso table, equations) and
// what compiling it gives: pin names, product-term rows, registers and
// equation trees, with the model pins they are bound to.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "digital/DigitalDevModel.h"
#include "digitalmodels/PLDEquations.h"
#include "digitalmodels/PLDTables.h"

enum PLDFormat : int32_t {
    kPLDCustomTable = 0,
    kPLDEspresso = 1,
    kPLDEquations = 2,
};

// What a PLD model asks of the part it belongs to while it compiles: the
// part's pins and symbol follow the model's pins.
class PLDPinHost {
public:
    virtual ~PLDPinHost() = default;
    // Drops every pin, pin record and (when asked) the symbol's drawing.
    virtual void ClearPLDPins(bool clearSymbol) = 0;
    // An input or output: a drawn pin on its side of the symbol.
    virtual void AddDrawnPin(const TModelPin& pin, int index) = 0;
    // A register's control node: an internal pin only.
    virtual void AddInternalPin(const TModelPin& pin, int index) = 0;
    virtual void RefreshPinLabels() = 0;
};

// Whether a text may stand as the value of a parenthesised property: its
// parentheses balance and it does not start by closing one.
bool IsBalancedPropertyText(const std::string& text);

class TPLDmodel : public TDevModel {
    Z9_DECLARE_SERIAL(TPLDmodel)
public:
    TPLDmodel();
    TPLDmodel(const TPLDmodel& other);
    TPLDmodel& operator=(const TPLDmodel&) = delete;
    ~TPLDmodel() override;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new TPLDmodel(*this); }
    void SetDefaults() override;
    bool IsPLD() const override { return true; }

    // ---- the run (PLDRun.cpp) ----
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    // A due event of one of its pins, at the present time only; then the
    // registers take it.
    void ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    // Forgets its part and compiles the text, as a model read from a
    // subcircuit text is made ready.
    void Prepare();
    // The leading decimal number of the text.
    void SetFormatFromText(const std::string& formatText);
    void SetText(const std::string& newText) { text = newText; }

    // ---- storage (PLDStore.cpp) ----
    std::string WriteEdifProperties() const override;
    // The model row and pins, then the text row that [gutsID] points to.
    bool StoreDB(PartsDatabase& parts, int mode) override;
    // The text row, the model row, then a compile of the text; false when
    // the model row cannot be read, and the model is then as it was.
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;
    // One "dataCat" row with the format code.
    void StoreParams(PartsDatabase& parts, const std::string& name) override;
    void RestoreParams(PartsDatabase& parts, const std::string& name) override;

    int32_t textRowId = -1;

    // Frees every compiled table, entry, equation and model pin.
    void Clear();
    // Makes the model pins for the compiled names and registers.
    void BuildPins();
    // Recompiles the stored text; false (and nothing compiled) on a fault.
    bool CompileText();
    // Recompiles from the data file.
    void ReloadDataFile();
    // Reads the file as the model's text and compiles it; false when it
    // cannot be read or the compile failed.
    bool ReadDataFile(const std::string& path);

    bool CompileCustomTable(std::string_view upper);
    bool CompileEspresso(std::string_view upper);
    bool CompileEquations(std::string_view upper);

    TPinName* FindPinName(std::string_view name) const;
    // The model pin of the pin name entry at that position; null when none.
    TModelPin* PinOfColumn(int column) const;

    bool rebuildSymbol = false;
    int32_t formatCode = kPLDCustomTable;
    std::string text;
    std::vector<TFFpla*> ffList;  // owned; a place may be empty
    std::string dataFileName;
    TPLATable plaTable;
    std::vector<TPinName*> pinNames;  // one reference each
    std::vector<std::unique_ptr<TPinName>> declaredPins;
    std::vector<std::unique_ptr<TEquationNode>> equations;
    int32_t hasClockPin = 0;
    int32_t clockPinIndex = -1;

private:
    bool CompileByFormat();
    void FreeCompiled();
    // A model pin, and the part's pin for it when the model has a part.
    int MakePin(const std::string& name, int32_t kind, bool drawn = true);
    PLDPinHost* PinHost() const;
    // An entry for every dotted name whose base has none; false (with a
    // message) for a base too long for an entry.
    bool CreateFFEntriesForDottedNames();
    void AppendPinName(std::string name);
    void StoreFields(Archive& ar);
    void LoadFields(Archive& ar);
    void ReadEquationsSection(std::string_view upper, size_t& pos);
    // Names up to the line end or ";", the first on this line or the next;
    // answers how many came before the first "/" (-1 without one).
    int ReadLabels(std::string_view upper, size_t& pos);
};
