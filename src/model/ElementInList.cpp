/*
 * Supplies the default behaviour of circuit elements: a slot index that is saved, a reference
 * count that decides lifetime, and drawing operations that do nothing until overridden. The
 * archive forms here carry only the index; document, count and selection live in memory alone.
 */
#include "model/ElementInList.h"

#include <cstdio>

#include "model/MyObArray.h"
#include "model/TextUtil.h"

Z9_IMPLEMENT_SERIAL(CElementInList, Persistent, 0x80000003u)

CElementInList::CElementInList(const CElementInList& other)
    : Persistent(other),
      m_pDoc(other.m_pDoc),
      m_refCount(0),
      m_index(other.m_index),
      m_selected(other.m_selected) {}

CElementInList::~CElementInList() = default;

void CElementInList::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteLong(m_index);
    } else {
        m_index = ar.ReadLong();
    }
}

void CElementInList::SetDocument(CCktDoc* doc) { m_pDoc = doc; }

void CElementInList::CopyFrom(const CElementInList& other) {
    m_pDoc = other.m_pDoc;
    m_refCount = other.m_refCount;
    m_index = other.m_index;
    m_selected = other.m_selected;
}

CElementInList* CElementInList::Clone() const { return new CElementInList(*this); }

void CElementInList::AddRef() { ++m_refCount; }

// With a count of 3, two calls leave 1 and the third deletes. The object may be gone on return, so
// callers must not touch it afterwards.
int CElementInList::Release() {
    if (m_refCount <= 1) {
        m_refCount = 0;
        Delete();
    } else {
        --m_refCount;
    }
    return 0;
}

int CElementInList::ReleaseShared() {
    if (m_refCount <= 1) {
        m_refCount = 0;
        // Going through Delete here would recurse without end for a class whose Delete gives up a
        // reference, because the count stays at 0.
        delete this;
    } else {
        --m_refCount;
    }
    return 0;
}

void CElementInList::SetRefCount(int count) { m_refCount = count; }
int CElementInList::GetRefCount() const { return m_refCount; }
void CElementInList::SetIndex(int index) { m_index = index; }
int CElementInList::GetIndex() const { return m_index; }
int CElementInList::GetDatabaseID() const { return -1; }

void CElementInList::Delete() { delete this; }

void CElementInList::Invalidate(CCktView*, DrawContext*, int, int) {}
void CElementInList::Redraw(DrawContext*, CCktDoc*) {}
void CElementInList::Draw(DrawContext*, CCktDoc*, int, int) {}

void CElementInList::AddToList(CMyObArray& array) {
    int slot = 0;
    array.AddElement(this, slot);
    m_index = slot;
}

void CElementInList::RemoveFromList(CMyObArray& array) {
    if (m_index >= 0) array.ClearSlot(m_index);
}

void CElementInList::ReadOld(Archive& ar) { m_index = ar.ReadShort(); }

// The index must fit a signed 16-bit value, so 32767 is the highest slot this form can hold.
void CElementInList::WriteOld(Archive& ar) { ar.WriteShort(static_cast<int16_t>(m_index)); }

void CElementInList::ReadOldText() {
    int index = 0;
    // Without an open file or a readable number the index keeps its earlier value.
    if (OldTextFile != nullptr && std::fscanf(OldTextFile, "%d\n", &index) == 1) m_index = index;
}
