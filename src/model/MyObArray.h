#pragma once
// The element array: a pointer array that keeps holes, so an element's slot
// index stays its identifier for the life of the array and in the files
// written from it. The array owns its elements through their reference
// counts and never deletes one directly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ElementInList.h"
#include "platform/Archive.h"

class CMyObArray : public Persistent {
    Z9_DECLARE_SERIAL(CMyObArray)

public:
    CMyObArray() = default;
    // For cloning: an empty array with the source's size mark and live
    // count; share count 0; no elements copied.
    explicit CMyObArray(const CMyObArray& source);
    CMyObArray& operator=(const CMyObArray&) = delete;
    // Below one share: releases every element. Otherwise consumes one share
    // and leaves the elements alone.
    ~CMyObArray() override;

    // Size mark, live count and share count = 0.
    void ResetCounters();
    // Fills the highest hole, or appends when there is none. Answers 1.
    // The holes are kept in a heap, so filling one is no search of the
    // array, however many elements it holds.
    int AddElement(CElementInList* element, int& slot);
    // Nulls the slot without releasing its element (an index outside the
    // array changes nothing). Answers the size.
    int ClearSlot(int slot);
    int RemoveElementAt(int slot) { return ClearSlot(slot); }
    // Clears the lowest slot holding the element; answers the size.
    int RemoveElement(CElementInList* element);
    // Null for an index outside the array or a hole. Inline: the
    // connectivity update asks for an element at every pin it visits.
    CElementInList* GetElement(int slot) const {
        if (slot < 0 || slot >= GetSize()) return nullptr;
        return m_slots[static_cast<size_t>(slot)];
    }
    // Lowest slot holding the element, -1 when absent.
    int FindElement(const CElementInList* element) const;
    // A new array of clones, holes kept at the same slots; the caller owns it.
    CMyObArray* Clone() const;
    // Consumes one share, or releases every element and deletes the array
    // (which must then have been made with new).
    void Release();
    // Releases every element and empties the array; the share count stays.
    void ReleaseAll();
    // Empties and deletes the array without touching its elements.
    void DeleteArrayOnly();

    // WORD size mark, WORD live count, then every slot as an object
    // reference (null for a hole). On loading, the array adopts each element;
    // one of another class than the array's is a load error.
    void Serialize(Archive& ar) override;
    // The class every element must be of (CElementInList unless set).
    void SetElementClass(const ClassRecord* record) { m_elementClass = record; }
    const ClassRecord* GetElementClass() const { return m_elementClass; }
    // Older archive form: signed 16-bit size mark and live count; the array
    // is sized to the size mark with every slot empty.
    void ReadOldSizes(Archive& ar);

    int GetSizeMark() const { return m_sizeMark; }
    int GetLiveCount() const { return m_liveCount; }
    int GetShareCount() const { return m_shareCount; }
    void SetSizeMark(int n) { m_sizeMark = n; }
    void SetLiveCount(int n) { m_liveCount = n; }
    void SetShareCount(int n) { m_shareCount = n; }
    // One more holder of the array.
    void AddShare() { ++m_shareCount; }

    // The plain pointer array underneath; these keep no counters.
    int GetSize() const { return static_cast<int>(m_slots.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_slots.empty(); }
    CElementInList* GetAt(int slot) const { return m_slots.at(static_cast<size_t>(slot)); }
    CElementInList* operator[](int slot) const { return GetAt(slot); }
    void SetAt(int slot, CElementInList* element) {
        m_slots.at(static_cast<size_t>(slot)) = element;
        if (element == nullptr) NoteHole(slot);
    }
    // Grows the array with empty slots as needed.
    void SetAtGrow(int slot, CElementInList* element);
    // New slots are empty; shrinking drops the pointers without releasing.
    void SetSize(int size);
    // Appends without counting; answers the new slot.
    int Add(CElementInList* element);
    void InsertAt(int slot, CElementInList* element);
    // Removes slots, shifting the later ones down; nothing is released.
    void RemoveAt(int slot, int count = 1);
    // Drops every pointer without releasing.
    void RemoveAll() {
        m_slots.clear();
        ForgetHoles();
    }

    auto begin() const { return m_slots.begin(); }
    auto end() const { return m_slots.end(); }

private:
    void ReleaseElements();
    // The hole heap: every empty slot is in it (with stale entries of slots
    // filled since, skipped when met), unless it is marked unknown after a
    // change that moved or made many slots at once; then it is made again
    // from the array when a hole is next wanted.
    void NoteHole(int slot);
    void HolesUnknown();
    void ForgetHoles();
    int TakeHighestHole();

    std::vector<CElementInList*> m_slots;
    std::vector<int32_t> m_holes;
    bool m_holesKnown = true;
    const ClassRecord* m_elementClass = &CElementInList::classCElementInList;
    int32_t m_sizeMark = 0;
    int32_t m_liveCount = 0;
    int32_t m_shareCount = 0;
};

// An element array whose elements are of one kind (the pin groups of a
// part): a CMyObArray in every respect but the element type it hands out.
// It reads only elements of that kind, so what it hands out is one.
template <class T>
class CTypedObArray : public CMyObArray {
public:
    CTypedObArray() { SetElementClass(T::StaticClassRecord()); }
    T* GetElementAs(int slot) const { return static_cast<T*>(GetElement(slot)); }
    T* GetAtAs(int slot) const { return static_cast<T*>(GetAt(slot)); }
};
