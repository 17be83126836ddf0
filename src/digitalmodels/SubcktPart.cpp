/*
 * Holds the placed subcircuit part: how it is made, copied, sized, drawn, stored and, for
 * converted circuits, given a symbol built from its pin groups. The inner circuit's logic lives in
 * the part's TSubcktModel, reached through GetSubcktModel, and the part passes documents and
 * ownership on to it. The free functions at the end are the subcircuit's share of a connectivity
 * update. ResetDigitalSubcktPart must run before the outer nets are made and
 * SettleDigitalSubcktPart after the outer pins have found their wires, since the first separates
 * the inner nets and the second merges them with the outer ones.
 */
#include "digitalmodels/SubcktPart.h"

#include <algorithm>

#include "behaviors/BehPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Wire.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(TSubCkt, CPart, 0x80000003u)

namespace {

template <int Group>
CPart* MakeSubcktPart(CPartTemplate& partTemplate, CCktDoc* doc) {
    return new TSubCkt(partTemplate, doc);
}

// Templates of digital subcircuit models make subcircuit parts.
const bool kSubcktPartRegistered = [] {
    // Runs as the initialiser of a namespace-scope constant, so no start-up code has to call it;
    // the bool merely gives the lambda a result to store.
    RegisterPartClass(4, 14, &MakeSubcktPart<4>);
    RegisterPartClass(7, 14, &MakeSubcktPart<7>);
    return true;
}();

}  // namespace

// With both row counts still zero the body comes out two grid steps tall, 192 units.
TSubCkt::TSubCkt() {
    m_digitalTypeId = kSubcktPartTypeCode;
    SizeBody(0);
}

// The body keeps whatever size the base constructor gave it; just the type code is set here.
TSubCkt::TSubCkt(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {
    m_digitalTypeId = kSubcktPartTypeCode;
}

TSubCkt::TSubCkt(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc)
    : CPart(std::move(symbol), model, doc) {
    m_digitalTypeId = kSubcktPartTypeCode;
}

// The row and bit counts are copied before the inner lists. The probing and editing fields are
// left at their defaults, so the copy never shares the original's open document.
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
            // A null slot is stored as null, so each copy keeps the index of its original. The
            // part then takes one reference on each copy it holds.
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
        // The model of a copy hangs from no enclosing subcircuit; its owner is this new part.
        model->m_parent = nullptr;
        model->SetOwnerPart(this);
    }
}

TSubCkt::~TSubCkt() {
    // The probing document points back to this part and shows nets and models borrowed from its
    // model, so it has to close while both still exist.
    if (probingDocument != nullptr) SubcktOpenHooks::Get().CloseSubcktDocument(*probingDocument);
}

CElementInList* TSubCkt::Clone() const { return new TSubCkt(*this); }

TSubcktModel* TSubCkt::GetSubcktModel() const { return AsSubcktModel(GetBehavior()); }

// The inner wires, inner parts and model are not reached through the outer circuit's lists here,
// so the new document is handed to each of them. Null slots are skipped.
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

int32_t TSubCkt::BodyRows() const { return std::max(leftPinRows, rightPinRows) + 2; }

// Widths are fixed at eight grid steps for the body and six for the outline; the height follows
// the taller side. With 3 left and 5 right rows, BodyRows gives 7 and the bottom edge lies at 7 *
// 96 = 672.
void TSubCkt::SizeBody(int32_t top) {
    const int32_t rows = BodyRows();
    m_rect = {0, top * kGridUnit, 8 * kGridUnit, rows * kGridUnit};
    m_oldRect = {kGridUnit, 0, 7 * kGridUnit, rows * kGridUnit};
}

void TSubCkt::ResetState() {
    m_digitalTypeId = kSubcktPartTypeCode;
    SizeBody(0);
    CPart::ResetState();
    probingDocument = nullptr;
}

// ---- a symbol made from the pin groups -------------------------------------------------------

namespace {

std::unique_ptr<TTextField> Label(int32_t l, int32_t t, int32_t r, int32_t b,
                                  const std::string& text, const std::string& shown) {
    auto field = std::make_unique<TTextField>();
    field->SetPoint1(l, t);
    field->SetPoint2(r, b);
    field->SetText(text);
    field->SetDisplayText(shown);
    return field;
}

// The pin of side 0 (left) or 1 (right) at symbol row `row`: its lead,
// the pin graphic and its name, cut to five characters and "..." when
// longer than six.
CPin* AddSymbolPin(CSymbol& symbol, int side, int32_t row, const std::string& name) {
    // A row is 32 units in the symbol but 96 in the part, so both place it alike: a group at y 288
    // is row 3 and gets symbol y 96.
    constexpr int32_t kCell = 32;
    const int32_t y = kCell * row;
    symbol.AddObject(
        -1, side == 0 ? TLine::TLineAt(0, y, kCell, y) : TLine::TLineAt(8 * kCell, y, 7 * kCell, y),
        false);
    auto pin = std::make_unique<CPin>();
    pin->SetConnectionPoint(side == 0 ? 0 : 8 * kCell, y);
    pin->SetName(name);
    // The pointer is taken before the move because the symbol owns the pin from then on, while the
    // caller still has to link the pin to its group.
    CPin* made = pin.get();
    symbol.AddObject(-1, std::move(pin), false);
    const std::string shown = name.size() > 6 ? name.substr(0, 5) + "..." : name;
    symbol.AddObject(-1,
                     side == 0 ? Label(48, y - 16, 128, y + 16, name, shown)
                               : Label(128, y - 16, 208, y + 16, name, shown),
                     false);
    return made;
}

}  // namespace

// Works in two passes: the first draws a symbol pin per group, the second makes one record and one
// internal pin per bit. The row counts must be set beforehand, since the body is sized from them
// and they are not worked out here.
void TSubCkt::BuildSymbolFromGroups() {
    auto symbol = std::make_unique<CSymbol>();
    if (GetSymbol() != nullptr) symbol->SetName(GetSymbol()->GetName());
    symbol->AddObject(-1, Label(32, 0, 224, 32, "[title]", "[title]"), false);
    if (GetIntPins() == nullptr || GetExtPins() == nullptr) CreatePinHolders();
    CExtPinArray& groups = GetExtPins()->Group(0);
    // Indexed like the groups, so an empty group slot leaves a null here and the later groups
    // still find their own pin.
    std::vector<CPin*> symbolPins(static_cast<size_t>(groups.GetSize()), nullptr);
    for (int i = 0; i < groups.GetSize(); ++i) {
        const CExtPin* group = groups.GetElementAs(i);
        if (group == nullptr) continue;
        symbolPins[static_cast<size_t>(i)] =
            AddSymbolPin(*symbol, group->x == 0 ? 0 : 1, group->y / kGridUnit, group->GetName());
    }
    CSymbol* made = symbol.get();
    SetSymbol(std::move(symbol));
    // A second build would otherwise list every bit twice.
    MiniPins().ReleaseAll();
    CIntPinArray& bits = GetIntPins()->Group(0);
    bits.ReleaseAll();
    static const std::vector<CBehPin*> kNoPins;
    const std::vector<CBehPin*>& modelPins =
        GetBehavior() != nullptr ? GetBehavior()->Pins() : kNoPins;
    int j = 0;
    for (int i = 0; i < groups.GetSize(); ++i) {
        CExtPin* group = groups.GetElementAs(i);
        if (group == nullptr) continue;
        group->SetSymbolPin(symbolPins[static_cast<size_t>(i)]);
        // j runs on across all groups, so bits are numbered without gaps. Groups A of width 1 and
        // D of width 4 start at 0 and 1, and their bits are named A, D_0, D_1, D_2 and D_3.
        group->firstIntPin = static_cast<int16_t>(j);
        group->SetPart(this);
        const std::string name = group->GetName();
        for (int b = 0; b < group->width; ++b, ++j) {
            auto* record = new CMiniPartPin;
            record->pinName = group->width < 2 ? name : name + "_" + std::to_string(b);
            record->bitNumber = b;
            // Each bit is the model pin at its place, all on the group's
            // symbol pin: opened again, the part finds both by these names.
            const CBehPin* modelPin = j < static_cast<int>(modelPins.size())
                                          ? modelPins[static_cast<size_t>(j)]
                                          : nullptr;
            // Without a model, or with fewer model pins than bits, the bit's own name is used
            // instead.
            record->modelPinName =
                modelPin != nullptr ? std::string(modelPin->m_name) : record->pinName;
            record->symbolPinName = name;
            record->modelPinPosition = j;
            record->active = 1;
            int slot = 0;
            MiniPins().AddElement(record, slot);
            auto* pin = new CIntPin;
            pin->Reset();
            // The index is the group's slot in the list, empty slots included, so it can be used
            // to look the group up again.
            pin->extPinIndex = static_cast<int16_t>(i);
            pin->SetPart(this);
            pin->active = 1;
            bits.SetAtGrow(j, pin);
            pin->SetIndex(j);
            pin->AddRef();
        }
    }
    if (CBehavior* model = GetBehavior()) {
        int position = 0;
        // Null entries take no number, so the remaining model pins are numbered from 0 without
        // gaps.
        for (CBehPin* pin : model->Pins())
            if (pin != nullptr) pin->m_position = position++;
    }
    // The body starts one grid step above the origin, at -96, while the outline still starts at 0.
    SizeBody(-1);
    const int32_t rows = BodyRows();
    // The frame spans x 32 to 224, which is where the leads from either side end. It is added
    // through the raw pointer because the part already owns the symbol.
    auto body = std::make_unique<TRectangle>(32, 32, 7 * 32, rows * 32);
    body->SetFill(body->GetFillColor(), true);
    made->AddObject(-1, std::move(body), false);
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
    // A selected part drawn with kind 6 uses an inverting mode; kind 5 is tested last and sets its
    // own mode whether or not the part is selected.
    RasterOp op = RasterOp::CopyPen;
    if (kind == 6 && marked) op = RasterOp::NotXorPen;
    if (kind == 5) op = RasterOp::NotCopyPen;
    const RasterOp before = dc->SetROP2(op);
    LogFont font = GetDocument() != nullptr ? GetDocument()->partLabelFont : LogFont{};
    // Multiplying first matters in integer arithmetic: 16 gives 12, whereas 3 / 4 on its own would
    // be 0.
    font.height = font.height * 3 / 4;
    const LogFont previous = dc->SelectFont(font);
    const int grid = SchematicSettings::Get().gridStep;
    const CPoint at = GetPosition();
    for (CElementInList* e : GetExtPins()->Group(0)) {
        const auto* group = static_cast<const CExtPin*>(e);
        if (group == nullptr || group->width < 2) continue;
        dc->TextOut(CPoint(at.x + group->x, at.y + group->y - grid), std::to_string(group->width));
    }
    // The font and raster mode go back to what they were, so later drawing on the same context is
    // not affected.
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
    // The inner parts are present just in forms before 105, and they come ahead of the wires;
    // reading and writing share this order.
    if (version < 105) innerParts.Serialize(ar);
    innerWires.Serialize(ar);
    if (ar.IsStoring()) {
        // These four values are written in the same order as they are read below; changing one
        // side alone would shift everything after it.
        ar.WriteLong(inputBitCount);
        ar.WriteLong(outputBitCount);
        ar.WriteLong(leftPinRows);
        ar.WriteLong(rightPinRows);
        return;
    }
    for (int i = 0; i < innerWires.GetSize(); ++i) {
        // After loading, the part takes its own reference on each inner wire, as the copy
        // constructor does for its clones.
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
    // Covers a model that has not been read yet, as there are no interface nets to link before its
    // text is parsed.
    if (!model->parsed) model->ParseSubcktText(false);
    return model->LinkInterfaceNets();
}

// Goes over the circuit's own part list, passing over empty slots, other kinds of part and
// subcircuit parts that have no model.
void ResolveSubcktInnerWires(CCktDoc& doc) {
    for (int i = 0; i < doc.GetParts().GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(doc.GetParts().GetElement(i));
        if (part == nullptr || !part->IsDigitalSubckt()) continue;
        if (TSubcktModel* model = AsSubcktModel(part->GetBehavior())) model->ResolveInnerWires();
    }
}
