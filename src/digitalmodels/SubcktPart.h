#pragma once
// The placed part of a digital subcircuit: a plain part whose model is a
// TSubcktModel. It can open the subcircuit's own circuit file for probing,
// where the opened document shows the inner nets and models the outer run
// drives.
#include <cstdint>
#include <memory>

#include "model/MyObArray.h"
#include "parts/Part.h"

class CCktDoc;
class TSubcktModel;

class TSubCkt : public CPart {
    Z9_DECLARE_SERIAL(TSubCkt)
public:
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
    void ResetState() override;

    TSubcktModel* GetSubcktModel() const;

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
    CCktDoc* probingDocument = nullptr;
};

// The connectivity update's steps for a digital subcircuit part: before
// the nets are made its model puts every inner pin back on its inner net
// (reading its text the first time); after the outer pins found their
// wires, it merges the interface nets into them. Settling answers whether
// an outer wire was replaced.
void ResetDigitalSubcktPart(CCktDoc& doc, CPart& part);
bool SettleDigitalSubcktPart(CCktDoc& doc, CPart& part);
// Every inner net of the circuit's subcircuit parts re-resolves its value.
void ResolveSubcktInnerWires(CCktDoc& doc);
