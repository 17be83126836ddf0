#pragma once
// The base of the clocked device models: setup, hold, maximum clock
// frequency and minimum pulse width checks at a clock pin, with the times
// of the last clock edge and data change they compare against.
#include <cstdint>

#include "digital/DigitalDevModel.h"

class TDynDevModel : public TDevModel {
    Z9_DECLARE_SERIAL(TDynDevModel)
public:
    TDynDevModel();
    // The modes, the reset time and the four values; the event times start
    // over.
    TDynDevModel(const TDynDevModel& other);
    CElementInList* Clone() const override { return new TDynDevModel(*this); }

    void Serialize(Archive& ar) override;
    void SetDefaults() override;
    bool HasTimingChecks() const override { return true; }
    void SetSetup(const std::string& text) override { setupTime.Parse(text.c_str()); }
    void SetHold(const std::string& text) override { holdTime.Parse(text.c_str()); }
    void SetMaxFreq(const std::string& text) override { maxFreq.Parse(text.c_str()); }
    std::string WriteEdifProperties() const override;
    // The model's reset, then the reset time is now and the three event
    // times lie 5 us before it.
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;
    virtual void CopyTimingFrom(const TDynDevModel& other);
    // "Edit Triggering Parameters" on the four timing values; true on OK
    // (digitalmodels/PowerDialogs.cpp).
    virtual bool EditTriggering(CCktDoc* doc, CPartBase* part);
    bool HasMoreProperties() const override { return true; }
    void EditMoreProperties(CCktDoc* doc, CPartBase* part) override { EditTriggering(doc, part); }
    void TakeEditedCopy(const CDigitalModel& copy) override;

    // Ticks of each window; 0 when its check is off or its value unset.
    int64_t GetSetupTicks() const;
    int64_t GetHoldTicks() const;
    int64_t GetMinPulseTicks() const;
    // The maximum frequency when its check is on and it is set, else unset.
    CValue GetMaxFreqValue() const;

    struct CheckResult {
        bool setupFailed = false;
        bool holdFailed = false;
        bool maxFreqFailed = false;
        bool activeEdge = false;
        bool Violated() const { return setupFailed || holdFailed || maxFreqFailed; }
    };

    // The general check at a clock pin with up to three data pins (null
    // ones ignored).
    CheckResult CheckTiming(TModelPin* clock, bool fallingEdge, int64_t lastActiveEdge, int64_t now,
                            int64_t& lastDataChange, TModelPin* data1, TModelPin* data2,
                            TModelPin* data3, int64_t& lastClockChange);
    // Every input pin but the clock and the excluded ones is data; dynamic
    // pins change no data time.
    CheckResult CheckTimingAllInputs(TModelPin* clock, bool fallingEdge, int64_t lastActiveEdge,
                                     int64_t now, int64_t& lastDataChange, int64_t& lastClockChange,
                                     TModelPin* excluded1, TModelPin* excluded2,
                                     TModelPin* excluded3);
    // Pins first..last but the clock and kind-16 pins are data; falling
    // edges only; hold and the clock time always run. True when any check
    // failed.
    bool CheckTimingPinRange(TModelPin* clock, int first, int last, int64_t lastActiveEdge,
                             int64_t now, bool& activeEdge, int64_t& lastDataChange,
                             int64_t& lastClockChange);
    // Every pin but the clock and kind-16 pins is data; no abort test.
    CheckResult CheckTimingAllPins(TModelPin* clock, bool fallingEdge, int64_t lastActiveEdge,
                                   int64_t now, int64_t& lastDataChange, int64_t& lastClockChange);
    // Unless the run was aborted, every pin's previous input level takes its
    // input level.
    void LatchInputs();

    int32_t setupMode = 1;
    int32_t holdMode = 1;
    int32_t maxFreqMode = 1;
    int64_t lastActiveEdgeTime = 0;
    int64_t lastDataChangeTime = 0;
    int64_t lastClockChangeTime = 0;
    int64_t resetTime = -1;
    CValue setupTime, holdTime, maxFreq, minPulseWidth;

protected:
    // The device parameters, then "HoldTime", "MaxFreq", "PulseWidthD2"
    // and "SetupTime".
    void TakeParamRow(const std::string& name, const std::string& value) override;
    void WriteParamRows(PartsDatabase& parts, const std::string& name) override;

private:
    struct CheckRequest {
        TModelPin* clock = nullptr;
        bool fallingEdge = false;
        bool risingEdge = true;
        int64_t lastActiveEdge = 0;
        int64_t now = 0;
        bool abortTest = true;
        // False when no pin can be a changed data pin.
        bool dataMayChange = true;
    };
    template <class IsData>
    CheckResult RunCheck(const CheckRequest& request, IsData isData, bool dynamicCounts,
                         int64_t& lastDataChange, int64_t& lastClockChange);
    bool AfterReset(int64_t now) const { return resetTime < now; }
    void StoreTiming(Archive& ar);
    void LoadTiming(Archive& ar);
};
