#pragma once
// The models of the switch parts (keypads, toggle, DIP switch) and of the
// seven-segment displays. A switch part changes its pins' drive levels on a
// click; its model's evaluation makes exactly the changed pins take effect
// and has the part drawn again. A display's model does no logic: it has its
// part repainted, which reads the segment pins.
#include "digitalmodels/PortModels.h"

class CPart;

class TKeypadModel : public TPortModel {
    Z9_DECLARE_SERIAL(TKeypadModel)
public:
    TKeypadModel();
    TKeypadModel(const TKeypadModel& other) = default;
    CElementInList* Clone() const override { return new TKeypadModel(*this); }
    bool IsInputPort() const override { return true; }
    // Opens the part's own properties dialog.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    // Keeps the value when asked to; otherwise every pin drives its
    // inactive level strongly and the value becomes 0.
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

protected:
    // Pins 0..count-1 whose drive moved go on the change-of-state list.
    void QueueMovedPins(CCktDoc* doc, int count);
    // The model runs inside a subcircuit instance: only its part is shown
    // again, in its own document. True when that was the case.
    bool RedrawInOwnDocument(CCktDoc* doc);
    void ResetPins(CCktDoc* doc, bool setInputs);
};

class TToggleModel : public TKeypadModel {
    Z9_DECLARE_SERIAL(TToggleModel)
public:
    TToggleModel() { SetTypeId(127); }
    TToggleModel(const TToggleModel& other) = default;
    CElementInList* Clone() const override { return new TToggleModel(*this); }
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
};

class TDIP8Model : public TKeypadModel {
    Z9_DECLARE_SERIAL(TDIP8Model)
public:
    TDIP8Model() { SetTypeId(128); }
    TDIP8Model(const TDIP8Model& other) = default;
    CElementInList* Clone() const override { return new TDIP8Model(*this); }
    // Walks the part's internal pins, never more than the model has.
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TSevenSegModel : public CDigitalModel {
    Z9_DECLARE_SERIAL(TSevenSegModel)
public:
    TSevenSegModel() { SetTypeId(115); }
    TSevenSegModel(const TSevenSegModel& other) = default;
    CElementInList* Clone() const override { return new TSevenSegModel(*this); }
    bool IsOutputPort() const override { return true; }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

class TSevenSegModelNew : public TPortModel {
    Z9_DECLARE_SERIAL(TSevenSegModelNew)
public:
    TSevenSegModelNew() = default;
    TSevenSegModelNew(const TSevenSegModelNew& other) = default;
    CElementInList* Clone() const override { return new TSevenSegModelNew(*this); }
    // The digital model's form only, without the port fields.
    void Serialize(Archive& ar) override { CDigitalModel::Serialize(ar); }
    bool IsOutputPort() const override { return true; }
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
};

// Has the part repainted in its own document's view.
void InvalidateModelPart(const CDigitalModel& model);
