// What a circuit read restores after the records themselves: parts linked
// to the shared models again, pins to wires, old index links to objects,
// device instances, positions of older files in grid cells, and the
// conversion of the document for a write in the older format.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CircuitFileBody.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "interchange/PackageList.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "symbols/Symbol.h"

namespace {

// Grid spacing of the older format: files before version 100 and the
// version-80 write keep positions in cells of this many units.
constexpr int32_t kOldGridUnitsCircuitFileLinks = 96;

template <class T, class Visit>
void ForEachIn(CMyObArray& list, Visit&& visit) {
    for (CElementInList* element : list)
        if (element != nullptr) visit(*static_cast<T*>(element));
}

CBehavior* BehaviorAt(CMyObArray& list, int32_t index) {
    return static_cast<CBehavior*>(list.GetElement(index));
}

// The part's model by its stored index; an index outside the list leaves
// it without one.
void LinkSharedModel(CPart& part, CMyObArray& list) {
    part.SetBehavior(part.m_modelIndex >= 0 ? BehaviorAt(list, part.m_modelIndex) : nullptr);
    // The file keeps no descriptor: a shared model read without one (a
    // generated op-amp, say) would have no defaults to write its text from.
    if (auto* model = dynamic_cast<CPrimitiveBehavior*>(part.GetBehavior());
        model != nullptr && model->GetDevInfo() == nullptr)
        model->InitDevInfo(part.m_modelClass);
}

void LinkProcessModel(CPart& part, CMyObArray& processModels) {
    auto* primitive = dynamic_cast<CPrimitiveBehavior*>(part.GetBehavior());
    if (primitive == nullptr) return;
    const int32_t ref = primitive->GetProcessModelRef();
    if (ref >= 0 && ref < processModels.GetSize())
        primitive->SetProcessModel(static_cast<CPrimitiveModel*>(processModels.GetAt(ref)));
}

// The model-pin records do not store the position of their model pin; the
// part-pin records made from them at the next write would lose it.
void RestoreModelPinPositions(CPart& part) {
    CBehavior* model = part.GetBehavior();
    if (model == nullptr) return;
    for (CElementInList* element : part.MiniPins()) {
        auto* record = static_cast<CMiniPartPin*>(element);
        if (record == nullptr || record->modelPinPosition >= 0) continue;
        if (const CBehPin* pin = model->FindPin(record->modelPinName))
            record->modelPinPosition = pin->m_position;
    }
}

void SettlePart(CPart& part, CCktDoc* doc) {
    part.SetDocument(doc);
    part.RelinkChildren();
    part.SetAuxFlag(0);
}

}  // namespace

void CCktDoc::RelinkModelsAfterLoad(CMyObArray& processModels, CMyObArray& behaviors) {
    if (FileVersionRead < 21) wiringOutOfDate = true;
    for (CPart* part : CircuitParts(*this)) {
        if (part->m_modelIndex >= 0) {
            switch (part->m_modelGroup) {
                case kGroupSubckt:
                case kGroupParamMacro:
                    LinkSharedModel(*part, behaviors);
                    break;
                case kGroupParamSubckt:
                    // Such a part stores its own model; the list only
                    // stands in when the record carried none.
                    if (part->GetBehavior() == nullptr) LinkSharedModel(*part, behaviors);
                    break;
                default:
                    break;
            }
        }
        LinkProcessModel(*part, processModels);
        SettlePart(*part, this);
    }
}

void CCktDoc::FixupAfterOldLoad(CMyObArray& processModels, CMyObArray& subckts,
                                CMyObArray& macros) {
    if (FileVersionRead < 21) wiringOutOfDate = true;
    for (CPart* part : CircuitParts(*this)) {
        if (part->m_modelIndex >= 0) {
            if (part->m_modelGroup == kGroupSubckt) LinkSharedModel(*part, subckts);
            if (part->m_modelGroup == kGroupParamMacro) LinkSharedModel(*part, macros);
        }
        LinkProcessModel(*part, processModels);
        SettlePart(*part, this);
    }
    FixupAfterLoad();
    if (wiringOutOfDate || m_showNodeNames != 0) UpdateWires(false, true, false);
}

void CCktDoc::FixupAfterLoad() {
    const uint16_t v = FileVersionRead;
    if (v < 100) {
        m_zoomFactor /= 8;
        m_gridSpacing = kOldGridUnitsCircuitFileLinks;
    }
    if (v < 21) wiringOutOfDate = true;
    for (CPart* part : CircuitParts(*this)) {
        if (v < 100) {
            part->SetPosition(ScaleOldFilePosition(part->m_x, m_gridSpacing),
                              ScaleOldFilePosition(part->m_y, m_gridSpacing));
            if (CSymbol* symbol = part->GetSymbol()) symbol->SetTextRotationFlags(false);
        }
        part->CheckPinOrder();
        RestoreModelPinPositions(*part);
        if (CSymbol* symbol = part->GetSymbol()) {
            if (v < 129) symbol->FixOldTextRotation();
            if (EqualsNoCase(symbol->GetName(), "MOS nmos")) part->CheckMosBulk();
        }
        SettlePart(*part, this);
    }
    RelinkWiresAndPins();
    ForEachIn<CLetter>(m_letters, [&](CLetter& letter) {
        if (v < 100) {
            const CRect& r = letter.rect;
            letter.rect = CRect(ScaleOldFilePosition(r.left, m_gridSpacing),
                                ScaleOldFilePosition(r.top, m_gridSpacing),
                                ScaleOldFilePosition(r.right, m_gridSpacing),
                                ScaleOldFilePosition(r.bottom, m_gridSpacing));
        }
        letter.SetDocument(this);
        if (letter.docFontFlag != 0) letter.font = textFont;
    });
    ForEachIn<CWire>(m_wires, [&](CWire& wire) {
        if (v < 24 || wire.GetDocument() == nullptr) wire.SetDocument(this);
    });
    ForEachIn<CVertex>(m_vertices, [&](CVertex& vertex) {
        if (v < 100) {
            vertex.x = ScaleOldFilePosition(vertex.x, m_gridSpacing);
            vertex.y = ScaleOldFilePosition(vertex.y, m_gridSpacing);
        }
        vertex.SetDocument(this);
    });
    ForEachIn<CSegment>(m_segments, [&](CSegment& segment) { segment.SetDocument(this); });
    if (CSimIF* simIF = GetSimIF()) simIF->LinkAnalyses();
    ResolveIndexLinks();
}

void CCktDoc::RelinkWiresAndPins() {
    ForEachIn<CWire>(m_wires, [&](CWire& wire) {
        wire.SetDocument(this);
        for (int i = 0; i < wire.oldPinRefs.GetSize(); ++i) {
            const PinRef ref = wire.oldPinRefs[i];
            if (ref.pinIndex < 0) continue;
            auto* part = dynamic_cast<CPartBase*>(m_parts.GetElement(ref.partIndex));
            const int group = ref.group == 1 ? 1 : 0;
            CIntPin* pin = nullptr;
            if (part != nullptr && (ref.group == 0 || ref.group == 1)) {
                pin = static_cast<CIntPin*>(
                    part->GetIntPins()->Group(group).GetElement(ref.pinIndex));
            }
            if (pin == nullptr) {
                throw ArchiveError("wire names pin " + std::to_string(ref.pinIndex) + " of part " +
                                   std::to_string(ref.partIndex) + ", which is not there");
            }
            wire.AddPin(pin);
            pin->SetPart(part);
        }
        wire.oldPinRefs.RemoveAll();
        // The connectivity update links the model pins again.
        wire.DetachModelPins();
    });
    // Each wire's pins, so a net of many pins is not searched once per pin.
    struct PairHash {
        size_t operator()(const std::pair<const CWire*, const CIntPin*>& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_set<std::pair<const CWire*, const CIntPin*>, PairHash> listed;
    ForEachIn<CWire>(m_wires, [&](CWire& wire) {
        for (int i = 0; i < wire.GetPinCount(); ++i) listed.emplace(&wire, wire.GetPin(i));
    });
    for (CPart* part : CircuitParts(*this)) {
        CBehavior* model = part->GetBehavior();
        const bool subcircuit = model != nullptr && part->IsDigitalSubckt();
        bool unwired = false;
        int position = 0;
        for (CElementInList* element : part->GetIntPins()->Group(0)) {
            auto* pin = static_cast<CIntPin*>(element);
            const int at = position++;
            if (pin == nullptr) continue;
            CWire* wire = pin->GetWire();
            if (wire == nullptr) {
                unwired = true;
                continue;
            }
            if (listed.emplace(wire, pin).second) wire->AppendNewPin(pin);
            if (subcircuit && at < model->GetPinCount()) wire->AddModelPin(model->GetPin(at));
        }
        if (unwired) {
            part->SelectInDocument();
            wiringOutOfDate = true;
        }
    }
}

void CCktDoc::ResolveIndexLinks() {
    LinkOldIndexes();
    CheckPinIndexes();
}

void CCktDoc::LinkPackagesAfterLoad() {
    ForEachIn<CPartPackage>(m_partPackages, [&](CPartPackage& package) {
        package.SetDocument(this);
        // A section list that names a part which does not name the device
        // instance back would outlive that part.
        std::vector<CPart*>& parts = package.m_parts;
        std::erase_if(parts, [&](CPart* part) {
            return part == nullptr || part->GetPartPackage() != &package;
        });
    });
    RestorePackageDataAfterLoad(*this);
}

void CCktDoc::RebuildPackagesAfterLoad() {
    for (CPart* part : CircuitParts(*this)) {
        if (CPartPackage* package = part->GetPartPackage()) {
            part->SetPartPackage(nullptr);
            package->Release();
        }
    }
    m_partPackages.ReleaseAll();
    BuildPackageList();
    RestorePackageDataAfterLoad(*this);
}

// ---- the older format ---------------------------------------------------------------

// Every reader of the older format multiplies by the old grid's 96 units,
// so that is what the write divides by, whatever grid the circuit uses.
std::unique_ptr<CCktDoc::OldFormatSnapshot> CCktDoc::DowngradeForOldFormat() {
    auto snapshot = std::make_unique<OldFormatSnapshot>();
    snapshot->zoomFactor = m_zoomFactor;
    snapshot->gridSpacing = m_gridSpacing;
    ForEachIn<CVertex>(m_vertices, [&](CVertex& vertex) {
        snapshot->vertices.emplace_back(&vertex, CPoint(vertex.x, vertex.y));
        vertex.x /= kOldGridUnitsCircuitFileLinks;
        vertex.y /= kOldGridUnitsCircuitFileLinks;
    });
    ForEachIn<CLetter>(m_letters, [&](CLetter& letter) {
        snapshot->letters.emplace_back(&letter, letter.rect);
        const CRect& r = letter.rect;
        letter.rect = CRect(
            r.left / kOldGridUnitsCircuitFileLinks, r.top / kOldGridUnitsCircuitFileLinks,
            r.right / kOldGridUnitsCircuitFileLinks, r.bottom / kOldGridUnitsCircuitFileLinks);
    });
    for (CPart* part : CircuitParts(*this)) {
        snapshot->parts.emplace_back(part, CPoint(part->m_x, part->m_y));
        part->SetPosition(part->m_x / kOldGridUnitsCircuitFileLinks,
                          part->m_y / kOldGridUnitsCircuitFileLinks);
        for (int g = 0; g < 2; ++g) {
            ForEachIn<CExtPin>(part->GetExtPins()->Group(g), [&](CExtPin& pin) {
                snapshot->pins.emplace_back(&pin, pin.GetPosition());
                pin.SetPosition(pin.x / kOldGridUnitsCircuitFileLinks,
                                pin.y / kOldGridUnitsCircuitFileLinks);
            });
        }
    }
    m_zoomFactor *= 8;
    m_gridSpacing = 12 / 8;
    return snapshot;
}

// The exact positions come back, not the cells times 96, so a circuit off
// the grid loses nothing by the older-format write.
void CCktDoc::RestoreAfterOldFormat(const OldFormatSnapshot& snapshot) {
    for (const auto& [vertex, at] : snapshot.vertices) {
        vertex->x = at.x;
        vertex->y = at.y;
    }
    for (const auto& [letter, rect] : snapshot.letters) letter->rect = rect;
    for (const auto& [part, at] : snapshot.parts) part->SetPosition(at.x, at.y);
    for (const auto& [pin, at] : snapshot.pins) pin->SetPosition(at.x, at.y);
    m_zoomFactor = snapshot.zoomFactor;
    m_gridSpacing = snapshot.gridSpacing;
}
