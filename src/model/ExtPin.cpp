/*
 * Ties a part's pin to the vertex it stands on and to its labels, and moves that state through the
 * archive. The vertex link has two halves: the pin holds a pointer and one counted reference,
 * while the vertex lists the pin by part index and pin index. AttachToVertex and DetachFromVertex
 * keep both halves in step, but loading takes only the pointer and the count. Label links are
 * mutual, and one whose letter does not point back at the pin counts as broken.
 */
#include "model/ExtPin.h"

#include <cstdio>

#include "document/CktDoc.h"
#include "editor/UndoGroup.h"
#include "model/GeometryRoutines.h"
#include "model/Letter.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "model/Vertex.h"
#include "platform/FileVersion.h"
#include "symbols/Pin.h"

Z9_IMPLEMENT_SERIAL(CExtPin, CElementInList, 0x80000003u)

CExtPin::CExtPin() { Reset(); }

CExtPin::CExtPin(const CExtPin& other) : CElementInList(other) {
    // Leaves the vertex pointer null; copying it without a matching AddRef would make the copy's
    // destructor release a reference it never took.
    Reset();
    ownName = other.ownName;
    x = other.x;
    y = other.y;
    width = other.width;
    firstIntPin = other.firstIntPin;
    m_symbolPin = other.m_symbolPin;
    words[1] = other.words[1];
    words[2] = other.words[2];
    widthFixing = other.widthFixing;
    oldVertexIndex = other.oldVertexIndex;
    m_part = other.m_part;
}

CExtPin::~CExtPin() {
    // While the pin is attached this reads the part for its index and pin group, so the part must
    // still be alive or the pin's part pointer already null.
    DetachFromVertex(false);
    // A label may have been linked to another pin since, so it is unlinked only while it still
    // points here.
    if (CLetter* label = GetNodeLabel(); label != nullptr && label->GetNodePin() == this) {
        label->LinkToPinAsNode(0, nullptr);
    }
    if (CLetter* label = GetNameLabel(); label != nullptr && label->GetPin() == this) {
        label->LinkToPinName(0, label->GetText(), nullptr);
    }
    if (CLetter* label = GetSecondLabel(); label != nullptr && label->GetPin() == this) {
        label->LinkToPinLabel(0, label->GetText(), label->GetSecondText(), nullptr);
    }
}

// Drops the links without releasing the vertex or telling the labels, so it suits only a pin that
// holds none. The archived word is left as it is.
void CExtPin::Reset() {
    ownName.clear();
    oldVertexIndex = -1;
    x = y = 0;
    m_vertex = nullptr;
    width = 0;
    firstIntPin = 0;
    m_symbolPin = nullptr;
    words[0] = words[1] = words[2] = 0;
    widthFixing = 0;
    m_part = nullptr;
    m_nodeLabel = m_nameLabel = m_secondLabel = LiveLink<CLetter>();
}

void CExtPin::Assign(const CExtPin& other) {
    ownName = other.ownName;
    x = other.x;
    y = other.y;
    if (other.m_vertex != nullptr) {
        AttachToVertex(other.m_vertex, true);
    } else {
        m_vertex = nullptr;
    }
    width = other.width;
    firstIntPin = other.firstIntPin;
    m_symbolPin = other.m_symbolPin;
    words[1] = other.words[1];
    words[2] = other.words[2];
    m_part = other.m_part;
    widthFixing = other.widthFixing;
    oldVertexIndex = other.oldVertexIndex;
    m_nodeLabel = m_nameLabel = m_secondLabel = LiveLink<CLetter>();
}

std::string CExtPin::GetName() const {
    if (m_symbolPin != nullptr) return m_symbolPin->GetName();
    return ownName;
}

// The index is searched for on each call and follows any change of the group. Vertices identify
// the pin by it, so reordering the group while pins are attached breaks the match.
int CExtPin::GetPinIndex() const {
    if (m_part == nullptr || m_part->GetExtPins() == nullptr) return -1;
    const CMyObArray& group = m_part->GetExtPins()->Group(0);
    for (int i = group.GetSize() - 1; i >= 0; --i) {
        if (group.GetAt(i) == this) return i;
    }
    return -1;
}

namespace {

CUndoGroup* UndoGroupOf(CPartBase* part) {
    if (part == nullptr || part->GetDocument() == nullptr) return nullptr;
    return part->GetDocument()->GetUndoGroup();
}

// Kind 0 stands for attaching and 1 for detaching. The action keeps indexes, the vertex position
// and the part's name, not pointers to the pin or vertex. Nothing is recorded without a part, a
// document or an undo group.
void RecordPinAttach(CExtPin& pin, int kind, CVertex* vertex) {
    CUndoGroup* group = UndoGroupOf(pin.GetPart());
    if (group == nullptr) return;
    auto action = std::make_unique<CPinVertexAction>(pin.GetPart()->GetDocument());
    action->inverse = static_cast<uint8_t>(kind);
    if (vertex != nullptr) {
        action->x = vertex->x;
        action->y = vertex->y;
        action->vertexIndex = vertex->GetIndex();
    }
    action->pinIndex = pin.GetPinIndex();
    action->partIndex = pin.GetPart()->GetIndex();
    action->partName = pin.GetPart()->GetInstanceName();
    group->Append(std::move(action));
}

int PartIndexOf(const CPartBase* part) { return part != nullptr ? part->GetIndex() : -1; }

}  // namespace

void CExtPin::AttachToVertex(CVertex* vertex, bool recordUndo) {
    // Attaching again to the same vertex must not count a second reference, as detaching releases
    // only one.
    if (vertex == m_vertex) return;
    if (m_vertex != nullptr) DetachFromVertex(true);
    if (recordUndo) RecordPinAttach(*this, 0, vertex);
    m_vertex = vertex;
    if (vertex == nullptr) return;
    vertex->AddRef();
    const int partIndex = PartIndexOf(m_part);
    const int pinIndex = GetPinIndex();
    // The vertex may already list this pin, and a second entry would outlive the single removal
    // done on detaching.
    if (vertex->FindPinRef(partIndex, pinIndex) >= 0) return;
    // A pin without a part has no document to record in.
    vertex->AddPinRef(partIndex, 0, pinIndex, recordUndo && m_part != nullptr);
}

void CExtPin::DetachFromVertex(bool recordUndo) {
    CVertex* vertex = m_vertex;
    if (vertex == nullptr) return;
    // Recorded while the vertex is still linked and alive, because its position and index go into
    // the action.
    if (recordUndo) RecordPinAttach(*this, 1, vertex);
    const int partIndex = PartIndexOf(m_part);
    const int pinIndex = GetPinIndex();
    // The lookup uses the part and pin index as they are now; if either has changed since
    // attaching, no entry is found and only the counted reference is given up.
    const bool found = vertex->FindPinRef(partIndex, pinIndex) >= 0;
    m_vertex = nullptr;
    if (found) vertex->RemovePinRef(partIndex, 0, pinIndex, recordUndo && m_part != nullptr);
    // Must come last: if this pin was the only holder, the vertex deletes itself here.
    vertex->Release();
}

void CExtPin::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        // Format 96 and later stores the vertex as an object, earlier ones only its index, with -1
        // for none. The reading branch must take the fields in exactly this order.
        if (FileVersionWritten > 95) {
            ar.WriteObject(m_vertex);
        } else {
            oldVertexIndex = static_cast<int16_t>(m_vertex != nullptr ? m_vertex->GetIndex() : -1);
            ar.WriteShort(oldVertexIndex);
        }
        ar.WriteShort(width);
        ar.WriteShort(firstIntPin);
        ar.WriteLong(x);
        ar.WriteLong(y);
        ar.WriteString(ownName);
        ar.WriteDWord(archivedWord);
        return;
    }
    if (FileVersionRead > 95) {
        m_vertex = ar.ReadObjectAs<CVertex>();
        // This is the reference that DetachFromVertex later releases.
        if (m_vertex != nullptr) m_vertex->AddRef();
    } else {
        // Only the number is known at this point; the vertex pointer is not set from it here.
        oldVertexIndex = ar.ReadShort();
    }
    width = ar.ReadShort();
    firstIntPin = ar.ReadShort();
    x = ar.ReadLong();
    y = ar.ReadLong();
    // This limit is separate from the vertex one: versions 96 to 100 hold a vertex object but
    // still count positions in grid cells. With a factor of 8, a stored 12 becomes 96.
    if (FileVersionRead < 101) {
        x = ScaleOldFilePosition(x, OldFileGridFactor);
        y = ScaleOldFilePosition(y, OldFileGridFactor);
    }
    ownName = ar.ReadString();
    archivedWord = ar.ReadDWord();
}

void CExtPin::ReadOld(Archive& ar) { oldVertexIndex = ar.ReadShort(); }

void CExtPin::ReadOldText() {
    int index = 0;
    if (OldTextFile != nullptr && std::fscanf(OldTextFile, "%d\n", &index) == 1) {
        oldVertexIndex = static_cast<int16_t>(index);
    }
}

// Run before storing, so that a letter now linked elsewhere is written as no object instead of
// being claimed by this pin.
void CExtPin::ClearBrokenLabels() {
    if (GetNodeLabel() == nullptr || GetNodeLabel()->GetNodePin() != this) m_nodeLabel = nullptr;
    if (GetNameLabel() == nullptr || GetNameLabel()->GetPin() != this) m_nameLabel = nullptr;
    if (GetSecondLabel() == nullptr || GetSecondLabel()->GetPin() != this) m_secondLabel = nullptr;
}

CLetter* CExtPin::LoadLabel(Archive& ar) { return ar.ReadObjectAs<CLetter>(); }

void CExtPin::StoreLabels(Archive& ar) {
    ClearBrokenLabels();
    ar.WriteObject(GetNodeLabel());
    ar.WriteObject(GetNameLabel());
}

// Sets only the pin's side of each link. The node label must be read before the name label, as
// StoreLabels writes them; the second label has its own pair of calls.
void CExtPin::LoadLabels(Archive& ar) {
    m_nodeLabel = LoadLabel(ar);
    m_nameLabel = LoadLabel(ar);
}

void CExtPin::StoreSecondLabel(Archive& ar) {
    ClearBrokenLabels();
    ar.WriteObject(GetSecondLabel());
}

void CExtPin::LoadSecondLabel(Archive& ar) { m_secondLabel = LoadLabel(ar); }

void CExtPin::SetNodeLabel(CLetter* letter) { m_nodeLabel = letter; }
void CExtPin::SetNameLabel(CLetter* letter) { m_nameLabel = letter; }
void CExtPin::SetSecondLabel(CLetter* letter) { m_secondLabel = letter; }
