#include "digitalmodels/SubcktPart.h"

#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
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

TSubCkt::~TSubCkt() {
    if (probingDocument != nullptr) SubcktOpenHooks::Get().CloseSubcktDocument(*probingDocument);
}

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

void TSubCkt::Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) {
    CPart::Draw(dc, doc, type, kind);
    DrawPinWidths(dc, type, kind);
}

void TSubCkt::DrawPinWidths(DrawContext* dc, int type, int kind) {
    if (dc == nullptr || GetExtPins() == nullptr) return;
    const bool marked = IsSelected();
    // Inverting drawings are drawn twice to erase: the numbers would cancel.
    if (kind == 3 || ((type == 3 || type == 5) && marked)) return;
    RasterOp op = RasterOp::CopyPen;
    if (kind == 6 && marked) op = RasterOp::NotXorPen;
    if (kind == 5) op = RasterOp::NotCopyPen;
    const RasterOp before = dc->SetROP2(op);
    LogFont font = GetDocument() != nullptr ? GetDocument()->partLabelFont : LogFont{};
    font.height = font.height * 3 / 4;
    const LogFont previous = dc->SelectFont(font);
    const int grid = SchematicSettings::Get().gridStep;
    const CPoint at = GetPosition();
    for (CElementInList* e : GetExtPins()->Group(0)) {
        const auto* group = static_cast<const CExtPin*>(e);
        if (group == nullptr || group->width < 2) continue;
        dc->TextOut(CPoint(at.x + group->x, at.y + group->y - grid), std::to_string(group->width));
    }
    dc->SelectFont(previous);
    dc->SetROP2(before);
}

void TSubCkt::Serialize(Archive& ar) {
    const uint16_t version = ar.IsStoring() ? FileVersionWritten : FileVersionRead;
    TSubcktModel* model = GetSubcktModel();
    if (ar.IsStoring() && version < 107 && model != nullptr && model->parsed) {
        // Older forms keep the inner models in no list the outer wires can
        // point into: their pins go back to the inner nets before the
        // circuit's wires are written, and are linked again at the next
        // update.
        model->RebuildInnerWires();
        if (CCktDoc* doc = GetDocument()) doc->wiringOutOfDate = true;
    }
    CPart::Serialize(ar);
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
    // Matched again once the outer nets are made.
    if (auto* subckt = dynamic_cast<TSubCkt*>(&part); subckt != nullptr && subckt->probingDocument)
        UnmatchProbeDocument(*subckt->probingDocument);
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
