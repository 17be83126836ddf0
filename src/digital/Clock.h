#pragma once
// The free-running square-wave source of the digital simulation: the clock
// part and its model, which queues its own edges. It starts low after
// every reset, stays low for the period less the pulse width, then high
// for the pulse width.
#include <cstdint>
#include <string>

#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"

class TClockModel : public TPortModel {
    Z9_DECLARE_SERIAL(TClockModel)
public:
    TClockModel();
    TClockModel(const TClockModel& other);
    CElementInList* Clone() const override { return new TClockModel(*this); }

    // The port model's form; files before version 72 carry two more values
    // after it, which are read and dropped.
    void Serialize(Archive& ar) override;
    std::string WriteEdifProperties() const override;
    bool IsClock() const override { return true; }
    bool IsInputPort() const override { return true; }

    // The period and the pulse width, the first two parameter values.
    CValue& Period() const { return *m_params[0]; }
    CValue& PulseWidth() const { return *m_params[1]; }
    void SetPeriodText(const std::string& text);
    void SetPulseWidthText(const std::string& text);

    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    void ApplyEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) override;
    // The clock's edge arrives as a port event: its level reaches the pin
    // and the wire. The clock's own evaluation records the edge.
    void ApplyPortEvent(CPinEvent* event, CCktDoc* doc, DrawContext* dc) override;
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    // After its properties changed, or when the queue is primed again.
    void Restart(CCktDoc* doc);
    bool RestartClock(CCktDoc* doc) override {
        Restart(doc);
        return true;
    }
    void ScheduleChangedPins(CCktDoc* doc);
    // The model's own property command: the clock dialog without the
    // subcircuit-port box; a changed period or pulse width starts the clock
    // again low at the present time.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // Replaces a period or pulse width below one tick by its default, with
    // the message.
    void CheckValues();
    // Ticks of 0.1 ns of the phase that follows a drive level.
    int64_t PhaseAfter(int level) const;
    // The time of the next edge; 64-bit.
    int64_t NextEdge() const;
    void SetNextEdge(int64_t time);

private:
    TModelPin* ClockPin() const { return GetModelPin(0); }
    void EnsureParams();
    // Queues the pin's scheduled pair at the next edge.
    void QueueEdge(CCktDoc* doc, int level, int strength, bool port);
    bool QueuesPortEvents(const CCktDoc* doc) const;
    void RecordEdge(CCktDoc* doc, int level);
    // Moves the phase on from the scheduled level.
    void Advance(CCktDoc* doc);
};

class TClock : public TPort {
    Z9_DECLARE_SERIAL(TClock)
public:
    TClock();
    TClock(CPartTemplate& partTemplate, CCktDoc* doc);
    TClock(const TClock& other);
    CElementInList* Clone() const override { return new TClock(*this); }
    int IsInput() const override { return 1; }
    void ResetTypeCode() override { m_modelClass = kTypeClock; }
    bool IsClock() const override { return true; }
    TClockModel* GetClockModel() const;
    // Edits through the clock dialog; the run is held while it is open.
    void EditModel(DrawContext* dc, uint8_t keepRunMode) override;
    void EditProperties(DrawContext* dc, CCktDoc* doc) override { EditModel(dc, 1); }
};

// "Clock Properties": the texts the dialog shows and gives back.
struct CClockPropertiesDlg {
    std::string name;
    std::string period;
    std::string pulseWidth;
    bool subcircuitPort = false;
};

// Renames the traces of the old name in the circuit's digital results.
void RenameClockTraces(CCktDoc* doc, const std::string& oldName, const std::string& newName);
