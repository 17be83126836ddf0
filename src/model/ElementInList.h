#pragma once
// The base of every persistent object of a circuit: owning document,
// reference count, slot index in the owning element array, selected flag,
// and the virtual operations the editor, the document and the older-format
// importers call without knowing the concrete class.
#include <cstdint>

#include "platform/Archive.h"

class CCktDoc;
class CCktView;
class CMyObArray;
class DrawContext;

class CElementInList : public Persistent {
    Z9_DECLARE_SERIAL(CElementInList)

public:
    // No document, count 0, index 0, not selected.
    CElementInList() = default;
    // A copy is a new, unshared object: document, index and selected flag
    // are copied, the count starts at 0.
    CElementInList(const CElementInList& other);
    CElementInList& operator=(const CElementInList&) = delete;
    ~CElementInList() override;

    // Base record: the list index as 32 bits.
    void Serialize(Archive& ar) override;
    // Element arrays and the other holders of elements adopt them.
    bool HoldForLoad() override { return true; }
    // An element no holder adopted goes the way its holders let it go.
    void ReleaseLoadHold() override { Release(); }
    // True once when the load that created the element counted the
    // reference its list holds; the list then takes no second one.
    bool TakeLoadCount() {
        const bool counted = m_loadCounted;
        m_loadCounted = false;
        return counted;
    }

    virtual void SetDocument(CCktDoc* doc);
    // Copies document, reference count, list index and selected flag.
    virtual void CopyFrom(const CElementInList& other);
    // A new element copied from this one; the caller owns it.
    virtual CElementInList* Clone() const;

    virtual void AddRef();
    // Counts of 0 and 1 both mean one holder: the element deletes itself
    // then. Answers 0.
    virtual int Release();
    virtual void SetRefCount(int count);
    virtual int GetRefCount() const;
    virtual void SetIndex(int index);
    virtual int GetIndex() const;
    // -1; templates answer the key of their parts-database record.
    virtual int GetDatabaseID() const;
    // Deletes the element through its virtual destructor.
    virtual void Delete();
    virtual void Invalidate(CCktView* view, DrawContext* dc, int arg1, int arg2);
    virtual void Redraw(DrawContext* dc, CCktDoc* doc);
    // Mode 3 draws with an inverting pen, mode 4 normally.
    virtual void Draw(DrawContext* dc, CCktDoc* doc, int mode, int kind);
    // Inserts the element into the array and keeps the slot it got.
    virtual void AddToList(CMyObArray& array);
    // Empties the element's slot; the element keeps its index.
    virtual void RemoveFromList(CMyObArray& array);
    // Older archive form: the list index as a signed 16-bit value.
    virtual void ReadOld(Archive& ar);
    virtual void WriteOld(Archive& ar);
    // Older text form: the list index as "%d\n" from OldTextFile.
    virtual void ReadOldText();

    CCktDoc* GetDocument() const { return m_pDoc; }
    bool IsSelected() const { return m_selected != 0; }
    void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }

    // Null-safe form of Delete(): deleting no element does nothing.
    static void Delete(CElementInList* element) {
        if (element != nullptr) element->Delete();
    }

protected:
    // Release() for elements whose Delete() gives up a reference instead
    // of freeing: counts of 0 and 1 free the element directly.
    int ReleaseShared();
    CCktDoc* m_pDoc = nullptr;
    int32_t m_refCount = 0;
    int32_t m_index = 0;
    int32_t m_selected = 0;
    bool m_loadCounted = false;
};
