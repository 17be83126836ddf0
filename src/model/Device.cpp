/*
 * Implements a placed device: position, box, orientation, two groups each of internal and external
 * pins, parameter values and a link to a model. The link kind decides whether the device owns the
 * model, so pointer and kind must change together. CreatePins builds the pins from the groups'
 * live counts, and SetOrientationCode turns the external ones along with the box. Serialize reads
 * and writes the object record with the help of SerializePins and LoadModel, while ReadOld,
 * WriteOld and ReadOldText work on separate layouts of plain numbers.
 */
#include "model/Device.h"

#include <cstdio>

#include "behaviors/ModelClass.h"
#include "document/CktDoc.h"
#include "model/DevModel.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CDevice, CPartBase, 0x80000003u)

CDevice::CDevice(const CDevice& other) : CPartBase(other) {
    descriptor = other.descriptor;
    m_name = other.m_name;
    x = other.x;
    y = other.y;
    std::copy(std::begin(other.box), std::end(other.box), std::begin(box));
    orientation = other.orientation;
    for (const auto& value : other.params) {
        params.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    }
    m_modelLink = other.m_modelLink;
    if (other.m_model != nullptr) {
        // An own model is duplicated because each device deletes its own; for the other link kinds
        // both devices point to the same model.
        m_model = other.m_modelLink == kOwnModel ? new CDevModel(*other.m_model) : other.m_model;
    }
    words[0] = other.words[0];
    words[1] = other.words[1];
}

CDevice::~CDevice() { FreeModel(); }

// Deletes the model only under kOwnModel. The link kind is left as it is, so callers set the new
// one after this call, not before. A second call does nothing, as the pointer is null by then.
void CDevice::FreeModel() {
    if (m_modelLink == kOwnModel) delete m_model;
    m_model = nullptr;
}

void CDevice::Reset() {
    SetSelected(false);
    descriptor = nullptr;
    m_name.clear();
    CreatePinHolders();
    orientation = 0;
    // Must run before the link kind is reset, or an own model would never be deleted.
    FreeModel();
    m_modelLink = kNoModel;
    words[0] = words[1] = 0;
}

void CDevice::SetName(const std::string& name) { m_name = name.substr(0, kMaxNameLength); }

void CDevice::SetModel(CDevModel* model, int32_t linkKind) {
    // The former model is released under its former link kind. Passing the present model again
    // keeps the object and changes only the kind. With kOwnModel the device takes over the model
    // and will delete it.
    if (model != m_model) FreeModel();
    m_model = model;
    m_modelLink = linkKind;
}

void CDevice::CreatePins() {
    for (int g = 0; g < 2; ++g) {
        CIntPinArray& ints = m_intPins->Group(g);
        // The live count says how many pins to make; it is taken before the old pins are released
        // and set again once the new ones are in place.
        const int count = ints.GetLiveCount();
        ints.ReleaseAll();
        ints.SetSize(count);
        for (int j = 0; j < count; ++j) {
            auto* pin = new CIntPin;
            // Internal pin j starts out paired with external pin j of the same group, and the
            // external pins below point back in the same way.
            pin->extPinIndex = static_cast<int16_t>(j);
            pin->SetPart(this);
            pin->SetDocument(m_pDoc);
            pin->SetIndex(j);
            ints.SetAt(j, pin);
        }
        ints.SetSizeMark(count);
        ints.SetLiveCount(count);

        CExtPinArray& exts = m_extPins->Group(g);
        const int extCount = exts.GetLiveCount();
        exts.ReleaseAll();
        exts.SetSize(extCount);
        for (int k = 0; k < extCount; ++k) {
            auto* pin = new CExtPin;
            // Default places in grid steps: pin 0 of group 0 is at (2, 0), pin 1 of group 1 at (3,
            // 4).
            pin->SetPosition((k + 2) * OldFileGridFactor, 4 * g * OldFileGridFactor);
            pin->width = 1;
            pin->firstIntPin = static_cast<int16_t>(k);
            pin->SetPart(this);
            pin->SetDocument(m_pDoc);
            pin->SetIndex(k);
            exts.SetAt(k, pin);
        }
        exts.SetSizeMark(extCount);
        exts.SetLiveCount(extCount);
    }
}

// Moves the external pins from the present orientation to the new one, so the result depends on
// the orientation held before the call. Codes below 4 and codes from 4 up differ by a mirroring;
// within each half the code counts quarter turns.
void CDevice::SetOrientationCode(int code) {
    const int present = orientation;
    // The sides before the swap below; the pin formulas need these and not the new ones.
    const int w = box[0], h = box[1];
    // Adding 4 brings a negative difference into 0 to 3: from code 3 to code 1 gives -2 and so 2
    // quarter turns.
    int r = ((code % 4 - present % 4) % 4 + 4) % 4;
    orientation = static_cast<int16_t>(code);
    if (r % 2 == 1) {
        std::swap(box[0], box[1]);
        std::swap(box[2], box[3]);
    }
    auto forEachExtPin = [this](auto&& f) {
        for (int g = 0; g < 2; ++g) {
            for (CElementInList* e : m_extPins->Group(g)) {
                if (e != nullptr) f(*static_cast<CExtPin*>(e));
            }
        }
    };
    if ((code < 4) != (present < 4)) {
        // Mirrored across the old width first; the turn worked out below applies to the mirrored
        // places.
        forEachExtPin([w](CExtPin& pin) { pin.x = w - pin.x; });
        int turn;
        // After a mirroring the plain difference of the codes is not the turn, so each present
        // code has its own offset. From 0 to 4 the turn is -2, r becomes 2, and a pin at (x, y)
        // ends at (x, h - y). Each offset is odd or even as the present code is, so r stays odd or
        // even as before and the box swap above still fits.
        switch (present) {
            case 0:
                turn = code - 6;
                break;
            case 1:
                turn = code - 5;
                break;
            case 3:
                turn = code - 7;
                break;
            case 4:
                turn = code - 2;
                break;
            case 5:
                turn = code - 1;
                break;
            case 7:
                turn = code - 3;
                break;
            default:
                turn = code - 4;
                break;
        }
        r = ((turn % 4) + 4) % 4;
    }
    forEachExtPin([r, w, h](CExtPin& pin) {
        const int px = pin.x, py = pin.y;
        switch (r) {
            case 1:
                // With w = 4 and h = 2 a pin at (4, 0) goes to (2, 4), a corner of the swapped box
                // of 2 by 4.
                pin.SetPosition(h - py, px);
                break;
            case 2:
                pin.SetPosition(w - px, h - py);
                break;
            case 3:
                pin.SetPosition(py, w - px);
                break;
            default:
                break;
        }
    });
}

bool CDevice::HitTest(int32_t px, int32_t py) const {
    CRect r{0, 0, box[0], box[1]};
    r.OffsetRect(x, y);
    // The hit area reaches one unit past the box on each side: a box 10 wide at x = 5 gives 4 to
    // 16.
    r.InflateRect(1, 1);
    return r.PtInRect({px, py});
}

int CDevice::GetModelClass() const {
    if (descriptor == nullptr) return -1;
    for (const ModelClassEntry& entry : ModelClassTable()) {
        if (entry.devInfo == descriptor) return entry.code;
    }
    // A descriptor outside the table names no class.
    return -1;
}

std::string CDevice::MatchingModelName(const CMyObArray& list) const {
    for (CElementInList* element : list) {
        // Earlier means a smaller index here, whatever the order of the list.
        if (element == nullptr || element->GetIndex() >= GetIndex()) continue;
        if (!element->IsKindOf(Z9_CLASS(CDevice))) continue;
        const auto* device = static_cast<const CDevice*>(element);
        // Two devices without a model class both give -1 and so pass the first test; MatchesDevice
        // then decides.
        if (device->GetModelClass() == GetModelClass() && MatchesDevice(*device)) {
            return "m" + device->GetName();
        }
    }
    return {};
}

// ---- archive ------------------------------------------------------------------------

namespace {

// A slot the record fills but the device left empty takes a fresh pin.
template <class Pin, class Group>
Pin* FillEmptySlot(Group& group, int index, CPartBase* part) {
    auto* pin = new Pin;
    pin->SetPart(part);
    pin->SetIndex(index);
    group.SetAt(index, pin);
    return pin;
}

}  // namespace

// The record holds no pin counts. The groups must have the same sizes when reading as they had
// when writing, or everything after the pins is read from the wrong place.
void CDevice::SerializePins(Archive& ar) {
    const uint16_t v = FileVersionRead;
    for (int g = 0; g < 2; ++g) {
        CIntPinArray& group = m_intPins->Group(g);
        for (int j = 0; j < group.GetSize(); ++j) {
            CIntPin* pin = group.GetElementAs(j);
            if (ar.IsStoring()) {
                // An empty slot still writes a full entry, a null wire and two -1, so that the
                // entries stay aligned with the slots.
                ar.WriteObject(pin != nullptr ? pin->GetWire() : nullptr);
                ar.WriteShort(pin != nullptr ? pin->extPinIndex : int16_t{-1});
                ar.WriteShort(pin != nullptr ? pin->nodeNumber : int16_t{-1});
                continue;
            }
            if (pin == nullptr) pin = FillEmptySlot<CIntPin>(group, j, this);
            // Before version 22 the record has a 16-bit wire index instead of the wire; it is kept
            // in oldWireIndex and the pin gets no wire here.
            if (v >= 22) {
                pin->SetWire(ar.ReadObjectAs<CWire>());
            } else {
                pin->oldWireIndex = ar.ReadShort();
                pin->SetWire(nullptr);
            }
            pin->extPinIndex = ar.ReadShort();
            // The word is read for every version to keep the place in the archive, but before
            // version 21 the node number comes from the wire index.
            const int16_t word = ar.ReadShort();
            pin->nodeNumber = v >= 21 ? word : pin->oldWireIndex;
        }
    }
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& group = m_extPins->Group(g);
        for (int k = 0; k < group.GetSize(); ++k) {
            CExtPin* pin = group.GetElementAs(k);
            if (ar.IsStoring()) {
                ar.WriteObject(pin != nullptr ? pin->GetVertex() : nullptr);
                continue;
            }
            if (pin == nullptr) pin = FillEmptySlot<CExtPin>(group, k, this);
            if (v >= 96) {
                CVertex* vertex = ar.ReadObjectAs<CVertex>();
                pin->ForgetVertex();
                if (vertex != nullptr) {
                    // The reference is counted here for each pin that takes the vertex, before
                    // AdoptVertex receives it.
                    vertex->AddRef();
                    pin->AdoptVertex(vertex);
                }
            } else {
                pin->oldVertexIndex = ar.ReadShort();
            }
        }
    }
}

void CDevice::LoadModel(Archive& ar, bool hasIndex, int32_t index, int16_t linkKind) {
    // Comes before the new link kind is stored, because FreeModel judges ownership by the old one.
    FreeModel();
    m_modelLink = linkKind;
    switch (linkKind) {
        case kNamedModel:
            ar.ReadString();  // the model is known by name only; nothing is linked
            break;
        case kOwnModel: {
            CDevModel* model = ar.ReadObjectAs<CDevModel>();
            ar.Adopt(model);
            // From here on FreeModel deletes this model, as the link kind is already kOwnModel.
            m_model = model;
            break;
        }
        case kDocumentModel: {
            if (!hasIndex) break;
            // A device not yet tied to a document looks in the one being loaded. Its device models
            // must be in the list by now, since the link is resolved at once.
            CCktDoc* doc = m_pDoc != nullptr ? m_pDoc : DocumentBeingLoaded;
            CElementInList* model =
                doc != nullptr ? doc->GetDevModels().GetElement(index) : nullptr;
            // The cast below relies on this check: the index comes from the archive and may name
            // an empty slot or nothing at all.
            if (model == nullptr || !model->IsKindOf(Z9_CLASS(CDevModel))) {
                ar.Fail("device model index " + std::to_string(index) + " outside the circuit's " +
                        std::to_string(doc != nullptr ? doc->GetDevModels().GetSize() : 0) +
                        " device models");
            }
            m_model = static_cast<CDevModel*>(model);
            break;
        }
        default:
            break;
    }
}

// Descriptor, box, parameter values and words are not written in this record. The reading half
// must keep to the order of the writing half.
void CDevice::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    SerializePins(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(0);
        ar.WriteLong(x);
        ar.WriteLong(y);
        ar.WriteByte(static_cast<uint8_t>(orientation));
        ar.WriteString(m_name.substr(0, kMaxNameLength));
        ar.WriteByte(m_model != nullptr ? 1 : 0);
        // The index is present only when the byte before it is 1; the reader uses -1 in its place
        // otherwise.
        if (m_model != nullptr) ar.WriteLong(m_model->GetIndex());
        ar.WriteShort(static_cast<int16_t>(m_modelLink));
        if (m_modelLink == kNamedModel) ar.WriteString(m_model != nullptr ? m_model->name : "");
        if (m_modelLink == kOwnModel) ar.WriteObject(m_model);
        return;
    }
    ar.ReadByte();
    x = ar.ReadLong();
    y = ar.ReadLong();
    // Assigned without SetOrientationCode, so neither pins nor box are turned here, unlike in
    // ReadOld.
    orientation = ar.ReadByte();
    SetName(ar.ReadString());
    const bool hasModel = ar.ReadByte() != 0;
    const int32_t index = hasModel ? ar.ReadLong() : -1;
    const int16_t linkKind = ar.ReadShort();
    LoadModel(ar, hasModel, index, linkKind);
}

namespace {

int16_t ReadCount(Archive& ar) {
    const int16_t count = ar.ReadShort();
    // A count becomes an array size in CreatePins, so a negative one is refused here.
    if (count < 0) ar.Fail("negative pin count " + std::to_string(count));
    return count;
}

// Visits both internal groups and then both external ones. The pin records follow this order, so
// changing it would break reading and writing alike. Empty slots are passed on as null, and the
// callers test for them.
template <class Visit>
void ForEachPin(CIntPins& ints, CExtPins& exts, Visit&& visit) {
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : ints.Group(g)) visit(e);
    }
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : exts.Group(g)) visit(e);
    }
}

}  // namespace

void CDevice::ReadOld(Archive& ar) {
    if (m_index < 0) return;
    // A braced list is evaluated from left to right, so the four counts are read in the order
    // WriteOld writes them.
    const int16_t counts[4] = {ReadCount(ar), ReadCount(ar), ReadCount(ar), ReadCount(ar)};
    m_intPins->Group(0).SetLiveCount(counts[0]);
    m_intPins->Group(1).SetLiveCount(counts[1]);
    m_extPins->Group(0).SetLiveCount(counts[2]);
    m_extPins->Group(1).SetLiveCount(counts[3]);
    // Needs the live counts set above, and must come before the orientation is set, which turns
    // the pins from their default places.
    CreatePins();
    x = ar.ReadShort();
    y = ar.ReadShort();
    SetOrientationCode(ar.ReadByte());
    ForEachPin(*m_intPins, *m_extPins, [&ar](CElementInList* pin) {
        if (pin != nullptr) pin->ReadOld(ar);
    });
}

void CDevice::ReadOldText() {
    if (m_index < 0 || OldTextFile == nullptr) return;
    int value = 0;
    // These four numbers are only passed over; CreatePins works from the live counts the groups
    // already have.
    for (int i = 0; i < 4; ++i) std::fscanf(OldTextFile, "%d\n", &value);
    CreatePins();
    if (std::fscanf(OldTextFile, "%d\n", &value) == 1) SetOrientationCode(value);
    ForEachPin(*m_intPins, *m_extPins, [](CElementInList* pin) {
        if (pin != nullptr) pin->ReadOldText();
    });
    // The position follows the pins in the text layout, while ReadOld finds it before them. If a
    // number cannot be read, that coordinate keeps its value.
    if (std::fscanf(OldTextFile, "%d\n", &value) == 1) x = value;
    if (std::fscanf(OldTextFile, "%d\n", &value) == 1) y = value;
}

void CDevice::WriteOld(Archive& ar) {
    CElementInList::WriteOld(ar);
    if (m_index < 0) return;
    ar.WriteByte(255);
    ar.WriteShort(static_cast<int16_t>(m_intPins->Group(0).GetLiveCount()));
    ar.WriteShort(static_cast<int16_t>(m_intPins->Group(1).GetLiveCount()));
    ar.WriteShort(static_cast<int16_t>(m_extPins->Group(0).GetLiveCount()));
    ar.WriteShort(static_cast<int16_t>(m_extPins->Group(1).GetLiveCount()));
    // This layout has 16 bits for a coordinate, which covers -32768 to 32767.
    ar.WriteShort(static_cast<int16_t>(x));
    ar.WriteShort(static_cast<int16_t>(y));
    ar.WriteByte(static_cast<uint8_t>(orientation));
    ForEachPin(*m_intPins, *m_extPins, [&ar](CElementInList* pin) {
        if (pin != nullptr) pin->WriteOld(ar);
    });
}
