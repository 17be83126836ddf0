#include "model/MyObArray.h"

#include <algorithm>

Z9_IMPLEMENT_SERIAL(CMyObArray, Persistent, 0x80000003u)

CMyObArray::CMyObArray(const CMyObArray& source)
    : Persistent(source),
      m_elementClass(source.m_elementClass),
      m_sizeMark(source.m_sizeMark),
      m_liveCount(source.m_liveCount) {}

CMyObArray::~CMyObArray() {
    if (m_shareCount < 1) {
        ReleaseElements();
        m_liveCount = 0;
        m_sizeMark = 0;
    } else {
        --m_shareCount;
    }
}

void CMyObArray::ResetCounters() {
    m_sizeMark = 0;
    m_liveCount = 0;
    m_shareCount = 0;
}

void CMyObArray::NoteHole(int slot) {
    if (!m_holesKnown) return;
    // Stale entries pile up when slots are emptied and filled by hand
    // again and again; past twice the array the heap is made afresh.
    if (m_holes.size() > 2 * m_slots.size() + 16) {
        HolesUnknown();
        return;
    }
    m_holes.push_back(slot);
    std::push_heap(m_holes.begin(), m_holes.end());
}

void CMyObArray::HolesUnknown() {
    m_holes.clear();
    m_holesKnown = false;
}

void CMyObArray::ForgetHoles() {
    m_holes.clear();
    m_holesKnown = true;
}

int CMyObArray::TakeHighestHole() {
    if (!m_holesKnown) {
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i] == nullptr) m_holes.push_back(static_cast<int32_t>(i));
        }
        std::make_heap(m_holes.begin(), m_holes.end());
        m_holesKnown = true;
    }
    while (!m_holes.empty()) {
        std::pop_heap(m_holes.begin(), m_holes.end());
        const int slot = m_holes.back();
        m_holes.pop_back();
        if (slot < GetSize() && m_slots[static_cast<size_t>(slot)] == nullptr) return slot;
    }
    return -1;
}

int CMyObArray::AddElement(CElementInList* element, int& slot) {
    m_sizeMark = GetSize();
    if (m_liveCount != GetSize()) {
        // The highest hole is reused first.
        const int hole = TakeHighestHole();
        if (hole >= 0) {
            m_slots[static_cast<size_t>(hole)] = element;
            slot = hole;
            ++m_liveCount;
            return 1;
        }
        // The live count had drifted: there is no hole after all.
        m_liveCount = GetSize();
    }
    slot = Add(element);
    m_sizeMark = GetSize();
    ++m_liveCount;
    return 1;
}

int CMyObArray::ClearSlot(int slot) {
    // A stale index from outside the array changes nothing rather than
    // writing past the slots.
    if (slot < 0 || slot >= GetSize()) return GetSize();
    m_slots[static_cast<size_t>(slot)] = nullptr;
    NoteHole(slot);
    --m_liveCount;
    m_sizeMark = GetSize();
    return GetSize();
}

int CMyObArray::RemoveElement(CElementInList* element) {
    if (GetSize() == 0) return 0;
    const int slot = FindElement(element);
    if (slot >= 0) ClearSlot(slot);
    return GetSize();
}

int CMyObArray::FindElement(const CElementInList* element) const {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == element) return static_cast<int>(i);
    }
    return -1;
}

CMyObArray* CMyObArray::Clone() const {
    auto* copy = new CMyObArray(*this);
    copy->SetSize(GetSize());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] != nullptr) copy->m_slots[i] = m_slots[i]->Clone();
    }
    return copy;
}

void CMyObArray::Release() {
    if (m_shareCount > 0) {
        --m_shareCount;
        return;
    }
    ReleaseAll();
    delete this;
}

void CMyObArray::ReleaseAll() {
    ReleaseElements();
    m_liveCount = 0;
    m_sizeMark = 0;
}

void CMyObArray::DeleteArrayOnly() {
    m_slots.clear();
    ForgetHoles();
    // With no slots left the destructor has nothing to release.
    m_shareCount = 0;
    delete this;
}

void CMyObArray::ReleaseElements() {
    // Each slot is nulled before its element is released, so an element
    // that takes itself out of this array on the way sees a consistent array.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        CElementInList* element = m_slots[i];
        m_slots[i] = nullptr;
        if (element != nullptr) element->Release();
    }
    m_slots.clear();
    ForgetHoles();
}

void CMyObArray::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(static_cast<uint16_t>(m_sizeMark));
        ar.WriteWord(static_cast<uint16_t>(m_liveCount));
        ar.WriteObjArray(std::vector<Persistent*>(m_slots.begin(), m_slots.end()));
    } else {
        m_sizeMark = ar.ReadWord();
        m_liveCount = ar.ReadWord();
        ReleaseElements();
        const uint32_t count = ar.ReadCount();
        // Each slot takes at least two bytes: a larger count is a bad file.
        if (static_cast<uint64_t>(count) * 2 > ar.Bytes().size() - ar.Position()) {
            ar.Fail("truncated archive reading element array");
        }
        m_slots.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            Persistent* obj = ar.ReadObject(m_elementClass);
            // An element another array or this one already holds would be
            // released twice.
            ar.Adopt(obj);
            m_slots.push_back(static_cast<CElementInList*>(obj));
        }
        HolesUnknown();
    }
}

void CMyObArray::ReadOldSizes(Archive& ar) {
    m_sizeMark = ar.ReadShort();
    m_liveCount = ar.ReadShort();
    ReleaseElements();
    m_slots.assign(static_cast<size_t>(std::max(0, m_sizeMark)), nullptr);
    HolesUnknown();
}

void CMyObArray::SetAtGrow(int slot, CElementInList* element) {
    if (slot >= GetSize()) SetSize(slot + 1);
    SetAt(slot, element);
}

void CMyObArray::SetSize(int size) {
    const int old = GetSize();
    m_slots.resize(static_cast<size_t>(std::max(0, size)), nullptr);
    for (int slot = old; slot < size; ++slot) NoteHole(slot);
}

int CMyObArray::Add(CElementInList* element) {
    m_slots.push_back(element);
    if (element == nullptr) NoteHole(GetSize() - 1);
    return GetSize() - 1;
}

void CMyObArray::InsertAt(int slot, CElementInList* element) {
    if (slot >= GetSize()) {
        SetAtGrow(slot, element);
        return;
    }
    m_slots.insert(m_slots.begin() + slot, element);
    HolesUnknown();
}

void CMyObArray::RemoveAt(int slot, int count) {
    m_slots.erase(m_slots.begin() + slot, m_slots.begin() + slot + count);
    HolesUnknown();
}
