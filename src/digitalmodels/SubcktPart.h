#pragma once
// The placed part of a digital subcircuit: a plain part whose model is a
// TSubcktModel. It can open the subcircuit's own circuit file for probing,
// where the opened document shows the inner nets and models the outer run
// drives.
#include <cstdint>
#include <memory>
#include <string>

#include "model/MyObArray.h"
#include "parts/Part.h"

class CCktDoc;
class CSubcktDoc;
class TSubcktModel;
struct OldDeviceRecord;

// The digital type code of a subcircuit part.
constexpr int16_t kSubcktPartTypeCode = 36;

class TSubCkt : public CPart {
    Z9_DECLARE_SERIAL(TSubCkt)
public:
    // A grid step in logical units: the body and the pin rows are counted
    // in it.
    static constexpr int32_t kGridUnit = 96;

    TSubCkt();
    TSubCkt(CPartTemplate& partTemplate, CCktDoc* doc);
    // Takes the symbol and one reference on the model, as a plain part does.
    TSubCkt(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc);
    // Never open for probing or editing, whatever the original is.
    TSubCkt(const TSubCkt& other);
    TSubCkt& operator=(const TSubCkt&) = delete;
    ~TSubCkt() override;

    CElementInList* Clone() const override;
    void Serialize(Archive& ar) override;
    void SetDocument(CCktDoc* doc) override;
    bool IsDigitalSubckt() const override { return true; }
    // Type code 36, body and outline as tall as the taller side, the
    // part's own reset; no probing document.
    void ResetState() override;
    // The part, then the width of each pin group of more than one bit.
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    // "%d" above each pin group wider than one bit, in three quarters of
    // the circuit's part label font.
    void DrawPinWidths(DrawContext* dc, int type, int kind);

    TSubcktModel* GetSubcktModel() const;

    // ---- the subcircuit's own circuit (SubcktProbe.cpp) ----
    // Opens the model's file for editing and records that it did.
    void OpenForEditing();
    // Opens the model's file as a subcircuit document showing the running
    // inner circuit; messages when probing already or the file does not
    // fit the model.
    void OpenForProbing();
    // Puts the model's inner nets and models in place of the document's
    // own wires and models; false after the message of a part without a
    // counterpart.
    bool MatchProbeDocument(CSubcktDoc& doc);
    // After the outer circuit's nets were rebuilt: the probing document
    // shows the new ones.
    void RelinkProbeDocument();

    // A subcircuit converted from an older logic-simulator file: the
    // symbol, the model-pin records and the internal pins made from the
    // external pin groups (left at x 0, else right, one row a grid step),
    // a body as tall as the taller side.
    void BuildSymbolFromGroups();
    // The part takes an older logic-simulator subcircuit record: its
    // place and name, then one pin group per external pin of the record,
    // as wide as the model pins it carries, and the symbol built from them.
    using CPart::ConvertOldLogicPart;
    void ConvertOldLogicPart(const OldDeviceRecord& record);

    // Inner circuit of circuit files older than version 105.
    CMyObArray innerParts;
    CMyObArray innerWires;
    int32_t inputBitCount = 0;
    int32_t outputBitCount = 0;
    int32_t leftPinRows = 0;
    int32_t rightPinRows = 0;
    int32_t openedForEditing = 0;
    int32_t probing = 0;
    // The document open for probing; owned by the application.
    CSubcktDoc* probingDocument = nullptr;
    // The subcircuit's circuit file as last set in its properties dialog.
    std::string filePath;

private:
    // The larger side's pin rows and two more.
    int32_t BodyRows() const;
    // Body from `top` grid steps down to the rows, outline one step in.
    void SizeBody(int32_t top);
};

// The document shows its own wiring and models again, until matched anew:
// the outer circuit's connectivity update must meet the inner circuit as
// the part's model alone holds it.
void UnmatchProbeDocument(CSubcktDoc& doc);
// The subcircuit document goes: its part is no longer probed, and what the
// document borrowed from the part's model is handed back untouched.
void ForgetProbedSubckt(CSubcktDoc& doc);
// Every subcircuit part of the circuit open for probing shows its inner
// circuit's new nets (after a connectivity update).
void RelinkProbingDocuments(CCktDoc& doc);
// The probing windows of the circuit's subcircuit parts follow its run:
// each repaints the wires whose level moved since it last showed them, and
// the port parts on them.
void ShowProbedStates(CCktDoc& doc);

// The connectivity update's steps for a digital subcircuit part: before
// the nets are made its model puts every inner pin back on its inner net
// (reading its text the first time); after the outer pins found their
// wires, it merges the interface nets into them. Settling answers whether
// an outer wire was replaced.
void ResetDigitalSubcktPart(CCktDoc& doc, CPart& part);
bool SettleDigitalSubcktPart(CCktDoc& doc, CPart& part);
// Every inner net of the circuit's subcircuit parts re-resolves its value.
void ResolveSubcktInnerWires(CCktDoc& doc);
