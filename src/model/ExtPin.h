#pragma once
// An external pin: the connection point of a symbol pin of a part in
// schematic coordinates. It stands on at most one vertex (holding one
// reference on it) and carries a run of internal pins, one per bit.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "platform/Geometry.h"
#include "platform/RecycledBlocks.h"

class CVertex;
class CPartBase;
class CLetter;
class CPin;

class CExtPin : public CElementInList {
    Z9_DECLARE_SERIAL(CExtPin)
public:
    Z9_RECYCLED_ALLOCATION(CExtPin)
    CExtPin();
    // Copies name, position, width, first internal pin, symbol pin, the
    // second and third words, width-fixing flag, old vertex index and part;
    // the copy stands on no vertex and has no labels.
    CExtPin(const CExtPin& other);
    // Detaches from the vertex (no undo) and unlinks the labels that still
    // point back at this pin.
    ~CExtPin() override;

    void Reset();
    CElementInList* Clone() const override { return new CExtPin(*this); }
    // For pins not yet attached: copies everything but the labels and
    // attaches to the other pin's vertex (recording undo).
    void Assign(const CExtPin& other);

    void Serialize(Archive& ar) override;
    void ReadOld(Archive& ar) override;
    void ReadOldText() override;
    // Label links inside the part's record; a broken link is written as no object.
    void StoreLabels(Archive& ar);
    void LoadLabels(Archive& ar);
    void StoreSecondLabel(Archive& ar);
    void LoadSecondLabel(Archive& ar);

    // The symbol pin's name when there is a symbol pin, else the own name.
    std::string GetName() const;
    void GetPosition(int32_t& px, int32_t& py) const {
        px = x;
        py = y;
    }
    CPoint GetPosition() const { return {x, y}; }
    void SetPosition(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    void SetY(int32_t py) { y = py; }

    void AttachToVertex(CVertex* vertex, bool recordUndo);
    void DetachFromVertex(bool recordUndo);
    CVertex* GetVertex() const { return m_vertex; }
    // Links a vertex whose reference the caller already took (loading).
    void AdoptVertex(CVertex* vertex) { m_vertex = vertex; }
    // Clears the vertex link without detaching (the vertex keeps its
    // reference count and its pin references).
    void ForgetVertex() { m_vertex = nullptr; }

    CPartBase* GetPart() const { return m_part; }
    void SetPart(CPartBase* part) { m_part = part; }
    // Position in the part's external group 0 (the last one holding this
    // pin), -1 without a part or when not in the group.
    int GetPinIndex() const;

    CPin* GetSymbolPin() const { return m_symbolPin; }
    void SetSymbolPin(CPin* pin) { m_symbolPin = pin; }

    CLetter* GetNodeLabel() const { return m_nodeLabel.Get(); }
    CLetter* GetNameLabel() const { return m_nameLabel.Get(); }
    CLetter* GetSecondLabel() const { return m_secondLabel.Get(); }
    void SetNodeLabel(CLetter* letter);
    void SetNameLabel(CLetter* letter);
    void SetSecondLabel(CLetter* letter);

    const LifeToken& GetLifeToken() const { return m_life; }

    int32_t x = 0, y = 0;
    int32_t words[3] = {0, 0, 0};
    int16_t oldVertexIndex = -1;
    int16_t width = 0;
    int16_t firstIntPin = 0;
    std::string ownName;
    uint32_t archivedWord = 0;
    uint8_t widthFixing = 0;

private:
    void ClearBrokenLabels();
    CLetter* LoadLabel(Archive& ar);

    CVertex* m_vertex = nullptr;
    CPartBase* m_part = nullptr;
    LiveLink<CLetter> m_nodeLabel;
    LiveLink<CLetter> m_nameLabel;
    LiveLink<CLetter> m_secondLabel;
    LifeToken m_life;
    CPin* m_symbolPin = nullptr;
};
