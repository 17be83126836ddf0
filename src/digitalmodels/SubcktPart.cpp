#include "digitalmodels/SubcktPart.h"

#include "digitalmodels/SubcktModel.h"
#include "document/CktDoc.h"
#include "model/Wire.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

Z9_IMPLEMENT_SERIAL(TSubCkt, CPart, 0x80000003u)

namespace {

template <int Group>
CPart* MakeSubcktPart(CPartTemplate& partTemplate, CCktDoc* doc) {
    return new TSubCkt(partTemplate, doc);
}

// Templates of digital subcircuit models make subcircuit parts.
const bool kSubcktPartRegistered = [] {
    RegisterPartClass(4, 14, &MakeSubcktPart<4>);
    RegisterPartClass(7, 14, &MakeSubcktPart<7>);
    return true;
}();

}  // namespace

TSubCkt::TSubCkt() = default;

TSubCkt::TSubCkt(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {}

TSubCkt::TSubCkt(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc)
    : CPart(std::move(symbol), model, doc) {}

TSubCkt::TSubCkt(const TSubCkt& other)
    : CPart(other),
      inputBitCount(other.inputBitCount),
      outputBitCount(other.outputBitCount),
      leftPinRows(other.leftPinRows),
      rightPinRows(other.rightPinRows) {
    try {
        for (int i = 0; i < other.innerWires.GetSize(); ++i) {
            CElementInList* e = other.innerWires.GetElement(i);
            CElementInList* copy = e != nullptr ? e->Clone() : nullptr;
            innerWires.SetAtGrow(i, copy);
            if (copy != nullptr) copy->AddRef();
        }
        for (int i = 0; i < other.innerParts.GetSize(); ++i) {
            CElementInList* e = other.innerParts.GetElement(i);
            CElementInList* copy = e != nullptr ? e->Clone() : nullptr;
            innerParts.SetAtGrow(i, copy);
            if (copy != nullptr) copy->AddRef();
        }
    } catch (const std::bad_alloc&) {
        ShowMessage("Failed cloning subcircuit.  Possibly out of memory");
    }
    if (TSubcktModel* model = GetSubcktModel()) {
        model->m_parent = nullptr;
        model->SetOwnerPart(this);
    }
}

TSubCkt::~TSubCkt() = default;

CElementInList* TSubCkt::Clone() const { return new TSubCkt(*this); }

TSubcktModel* TSubCkt::GetSubcktModel() const { return AsSubcktModel(GetBehavior()); }

void TSubCkt::SetDocument(CCktDoc* doc) {
    CPart::SetDocument(doc);
    for (int i = 0; i < innerWires.GetSize(); ++i) {
        if (CElementInList* e = innerWires.GetElement(i)) e->SetDocument(doc);
    }
    for (int i = 0; i < innerParts.GetSize(); ++i) {
        if (CElementInList* e = innerParts.GetElement(i)) e->SetDocument(doc);
    }
    if (TSubcktModel* model = GetSubcktModel()) model->SetDocument(doc);
}

void TSubCkt::ResetState() {
    CPart::ResetState();
    probingDocument = nullptr;
}

void TSubCkt::Serialize(Archive& ar) {
    CPart::Serialize(ar);
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    if (version < 105) innerParts.Serialize(ar);
    innerWires.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteLong(inputBitCount);
        ar.WriteLong(outputBitCount);
        ar.WriteLong(leftPinRows);
        ar.WriteLong(rightPinRows);
        return;
    }
    for (int i = 0; i < innerWires.GetSize(); ++i) {
        if (CElementInList* e = innerWires.GetElement(i)) e->AddRef();
    }
    inputBitCount = ar.ReadLong();
    outputBitCount = ar.ReadLong();
    leftPinRows = ar.ReadLong();
    rightPinRows = ar.ReadLong();
}

// ---- the connectivity update -------------------------------------------------------------

void ResetDigitalSubcktPart(CCktDoc& doc, CPart& part) {
    TSubcktModel* model = AsSubcktModel(part.GetBehavior());
    if (model == nullptr) return;
    model->SetDocument(&doc);
    if (model->parsed) {
        model->RebuildInnerWires();
    } else {
        model->ParseSubcktText(false);
    }
}

bool SettleDigitalSubcktPart(CCktDoc& doc, CPart& part) {
    TSubcktModel* model = AsSubcktModel(part.GetBehavior());
    if (model == nullptr) return false;
    model->SetDocument(&doc);
    if (!model->parsed) model->ParseSubcktText(false);
    return model->LinkInterfaceNets();
}

void ResolveSubcktInnerWires(CCktDoc& doc) {
    for (int i = 0; i < doc.GetParts().GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(doc.GetParts().GetElement(i));
        if (part == nullptr || !part->IsDigitalSubckt()) continue;
        if (TSubcktModel* model = AsSubcktModel(part->GetBehavior())) model->ResolveInnerWires();
    }
}
