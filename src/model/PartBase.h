#pragma once
// What the wiring reads of a placed part: its two pin holders, its name and
// kinds, its label and the model pin behind each internal pin. Placed parts
// and older devices derive from it.
#include <cstdint>
#include <memory>
#include <string>

#include "model/ElementInList.h"
#include "model/LiveLink.h"
#include "model/PinList.h"
#include "platform/Geometry.h"

class CLetter;
class CModelPin;
class CDigitalModel;

class CPartBase : public CElementInList {
    Z9_DECLARE_DYNAMIC(CPartBase)
public:
    CPartBase();
    CPartBase(const CPartBase& other);
    ~CPartBase() override;

    virtual std::string GetInstanceName() const { return {}; }
    virtual bool IsMarker() const { return false; }
    virtual bool IsBus() const { return false; }
    virtual bool IsPortPart() const { return false; }
    virtual bool IsAmmeter() const { return false; }
    // Where a part label's leader line starts.
    virtual CPoint GetLabelAnchor() const { return {}; }
    // The simulation model pin that the internal pin of group 0 at `index`
    // stands for, or null.
    virtual CModelPin* GetModelPinFor(int index) const { return nullptr; }

    // The part's digital simulation model, or null; the digital kernel
    // resets, evaluates and reports through it.
    virtual CDigitalModel* GetDigitalModel() const { return nullptr; }
    // The part title (its device name) that violation reports name.
    virtual std::string GetPartTitle() const { return {}; }
    virtual bool IsSubcircuitPart() const { return false; }
    virtual bool IsSkippedByEdif() const { return false; }

    CIntPins* GetIntPins() const { return m_intPins.get(); }
    CExtPins* GetExtPins() const { return m_extPins.get(); }
    // Group-0 pins, null outside the group or for an empty slot.
    CExtPin* GetExtPin(int index) const;
    CIntPin* GetIntPin(int index) const;
    // Replaces both holders with new, empty ones.
    void CreatePinHolders();

    // Index of a pin of group 1 once folded into group 0.
    int16_t GetGroup1Offset() const { return m_group1Offset; }
    void SetGroup1Offset(int16_t offset) { m_group1Offset = offset; }

    CLetter* GetLabel() const { return m_label.Get(); }
    void SetLabel(CLetter* letter);

    const LifeToken& GetLifeToken() const { return m_life; }

protected:
    // Pins leave their vertices, then both holders go; the holders are null
    // afterwards.
    void ReleasePinHolders();
    // A label that still names this part lets go of it.
    void UnlinkLabel();

    std::unique_ptr<CIntPins> m_intPins;
    std::unique_ptr<CExtPins> m_extPins;
    int16_t m_group1Offset = 0;
    LiveLink<CLetter> m_label;
    LifeToken m_life;
};
