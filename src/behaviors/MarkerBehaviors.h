#pragma once
// The behaviors of parts that are no ordinary circuit element: the ground
// symbol, the node marker, the digital probe and the two meters. None has
// a process model; markers, probes and ground write no element text, the
// meters a zero value. After a run the marker, probe and meters show a
// value of its results.
#include <cstdint>
#include <string>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/SignalLink.h"
#include "digital/PinDrive.h"

class TSignal;

// The first message the marker dialog's name check refuses a name with;
// empty when the name may go on to the part's own check.
std::string CheckMarkerNameText(const std::string& name);

// "Marker Properties" (578): the part's title, the probe, the two initial
// values and the subcircuit-port flag; the value last shown, read only.
struct CMarkerDlg {
    std::string title;
    int32_t probeOn = 0;
    int32_t icOn = 0;
    std::string icText;
    int32_t nodesetOn = 0;
    std::string nodesetText;
    int32_t subcktPort = 0;
    std::string shownValue;

    // True when the dialog may close; otherwise the name's first fault was
    // shown and the dialog stays open.
    bool OnOk() const;
};

// What GetDigitalValue answers for markers and probes: each pin's first
// wire level as a bit, pin 0 lowest; -1 when there are no pins or a pin's
// level is not 0 or 1 (a pin on no wire included). The strength is the
// strongest of those wires.
void ReadPinWireBits(const CBehavior& behavior, int64_t& value, int16_t& strength);

class CGroundBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CGroundBehavior)

public:
    CGroundBehavior() { InitDefaults(); }
    explicit CGroundBehavior(const CPrimitiveBehaviorTemplate& source)
        : CPrimitiveBehavior(source) {
        InitDefaults();
    }
    CGroundBehavior(const CGroundBehavior& other) = default;
    CElementInList* Clone() const override { return new CGroundBehavior(*this); }
    bool IsGround() const override { return true; }
    bool WritesNameAndNodes() const override { return false; }
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out.clear();
        return true;
    }
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    bool HasPropertiesDialog() const override { return false; }
    void InitDefaults() { m_modelClass = kClassGround; }
};

class CMarkerBehavior : public CPrimitiveBehavior, public CDigitalPinDrive {
    Z9_DECLARE_SERIAL(CMarkerBehavior)

public:
    CMarkerBehavior() { InitDefaults(); }
    explicit CMarkerBehavior(const CPrimitiveBehaviorTemplate& source)
        : CPrimitiveBehavior(source) {
        InitDefaults();
    }
    // Every field but the marker name and the second reserved text; the
    // result vector is shared with one more reference.
    CMarkerBehavior(const CMarkerBehavior& other);
    CMarkerBehavior& operator=(const CMarkerBehavior&) = delete;
    ~CMarkerBehavior() override;

    // The flags and texts from version 15; versions 21 to 68 add two words,
    // the second an old node index that becomes the marker name.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CMarkerBehavior(*this); }
    bool IsSubcktPort() const override { return m_subcktPort != 0; }
    void SetDefaultPinDomains() override;
    bool IsAnalogModel() const override { return false; }
    bool IsMarker() const override { return true; }
    bool WritesNameAndNodes() const override { return false; }
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out.clear();
        return true;
    }
    // "Marker Properties": the name (checked), the probe, the initial
    // values and whether the marker is a port of the circuit as a subcircuit.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    std::string* MarkerNameText() override { return &m_markerName; }
    std::string* MarkerSecondNameText() override { return &m_reserved2; }
    void InitDefaults();

    // --- what the wires ask: a marker drives nothing ---------------------------
    CDigitalPinDrive* GetDigitalDrive() override { return this; }
    void GetPinDrive(CModelPin* pin, int& level, int& strength) override;
    void SetPinInput(CModelPin*, int, int, bool& changed) override { changed = false; }
    void SetPinInputQuiet(CModelPin*, int, int) override {}

    // --- displayed value ----------------------------------------------------------
    void UpdateDisplayedValue(int run) override;
    // 1 while a result vector is set; 0 clears it.
    int GetDisplayedSignal() const override { return m_vector.Get() != nullptr ? 1 : 0; }
    void SetDisplayedSignal(int signal) override;
    double GetDisplayedValue() const override { return m_displayedValue; }
    void SetDisplayedValue(double value) override;
    void GetDigitalValue(int64_t& value, int16_t& strength) override;
    // The vector whose first value the marker shows; one reference held.
    void SetResultVector(TSignal* vector);
    TSignal* GetResultVector() const { return m_vector.Get(); }
    void SetSignalExpressionText(const std::string& text) override { m_signalText = text; }
    std::string GetSignalExpressionText() const override { return m_signalText; }
    void LinkSignal(TSignal* signal) override { SetResultVector(signal); }
    TSignal* GetLinkedSignal() const override { return m_vector.Get(); }
    bool IsActiveMarker() const override { return m_probeOn != 0; }

    std::string m_reserved;
    int32_t m_probeOn = 0;
    std::string m_icText;
    std::string m_nodesetText;
    int32_t m_nodesetOn = 0;
    int32_t m_icOn = 0;
    std::string m_markerName;
    int32_t m_subcktPort = 0;
    std::string m_reserved2;
    double m_displayedValue = -99999.0;

private:
    SignalLink m_vector;
    std::string m_signalText;
};

class CDigProbeBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CDigProbeBehavior)

public:
    CDigProbeBehavior() { InitDefaults(); }
    explicit CDigProbeBehavior(const CPrimitiveBehaviorTemplate& source)
        : CPrimitiveBehavior(source) {
        InitDefaults();
    }
    CDigProbeBehavior(const CDigProbeBehavior& other);
    CDigProbeBehavior& operator=(const CDigProbeBehavior&) = delete;

    // The primitive record as if there were no descriptor, then the port
    // flag and the reserved words and texts.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CDigProbeBehavior(*this); }
    bool IsSubcktPort() const override { return m_subcktPort != 0; }
    void SetDefaultPinDomains() override;
    bool IsDigitalProbe() const override { return true; }
    bool WritesNameAndNodes() const override { return false; }
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out.clear();
        return true;
    }
    void InitDefaults();

    void UpdateDisplayedValue(int run) override;
    int GetDisplayedSignal() const override { return m_resultRef; }
    void SetDisplayedSignal(int signal) override { m_resultRef = signal; }
    double GetDisplayedValue() const override { return m_displayedValue; }
    void SetDisplayedValue(double value) override;
    void GetDigitalValue(int64_t& value, int16_t& strength) override;
    // The trace an engine run records the probe's node into; a copied
    // probe has none until the next run.
    void LinkSignal(TSignal* trace) override { m_trace.Set(trace); }
    TSignal* GetLinkedSignal() const override { return m_trace.Get(); }
    // "Digital Probe Properties": the part's title and the port flag
    // (XRezerBehavior.cpp).
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    std::string m_reservedA;
    int32_t m_reservedWord = 0;
    std::string m_reservedB;
    std::string m_reservedC;
    std::string m_reservedD;
    int32_t m_reservedWord2 = 0;
    int32_t m_reservedWord3 = 0;
    int16_t m_subcktPort = 1;
    double m_displayedValue = -99999.0;
    int32_t m_resultRef = 0;

private:
    SignalLink m_trace;
};

class CMeterBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CMeterBehavior)

public:
    CMeterBehavior() { InitDefaults(); }
    explicit CMeterBehavior(const CPrimitiveBehaviorTemplate& source) : CPrimitiveBehavior(source) {
        InitDefaults();
    }
    // A copy shows no value and holds no result reference.
    CMeterBehavior(const CMeterBehavior& other);
    CMeterBehavior& operator=(const CMeterBehavior&) = delete;

    CElementInList* Clone() const override { return new CMeterBehavior(*this); }
    bool IsMeter() const override { return true; }
    bool WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) override {
        out = "0";
        return true;
    }
    void EditProperties(CCktDoc*, CPartBase*, CBehavior**) override {}
    bool HasPropertiesDialog() const override { return false; }
    void InitDefaults();

    // The last point of "v(part)" or "i(part)" in the run's last result:
    // its magnitude after an AC analysis, else its real value.
    void UpdateDisplayedValue(int run) override;
    int GetDisplayedSignal() const override { return m_resultRef; }
    void SetDisplayedSignal(int signal) override { m_resultRef = signal; }
    double GetDisplayedValue() const override { return m_displayedValue; }
    void SetDisplayedValue(double value) override;
    void SetSignalExpressionText(const std::string& text) override { m_signalText = text; }
    std::string GetSignalExpressionText() const override { return m_signalText; }
    void LinkSignal(TSignal* signal) override { m_signal.Set(signal); }
    TSignal* GetLinkedSignal() const override { return m_signal.Get(); }

    std::string m_reserved;
    double m_displayedValue = -99999.0;
    double m_secondValue = -99999.0;
    int32_t m_resultRef = 0;
    // The voltmeter's and the ammeter's own word, 0.
    int32_t m_extraWord = 0;

protected:
    // "v(%s)" or "i(%s)": the vector the meter reads.
    virtual const char* VectorFormat() const { return "v(%s)"; }
    // The meter's defaults and its kind.
    void InitMeterDefaults(ModelClass code) {
        InitDefaults();
        m_modelClass = code;
        m_extraWord = 0;
    }

private:
    std::string m_signalText;
    SignalLink m_signal;
};

class CVoltmeterBehavior : public CMeterBehavior {
    Z9_DECLARE_SERIAL(CVoltmeterBehavior)

public:
    CVoltmeterBehavior() { InitDefaults(); }
    explicit CVoltmeterBehavior(const CPrimitiveBehaviorTemplate& source) : CMeterBehavior(source) {
        InitDefaults();
    }
    CVoltmeterBehavior(const CVoltmeterBehavior& other) : CMeterBehavior(other) {}
    CElementInList* Clone() const override { return new CVoltmeterBehavior(*this); }
    bool IsVoltmeter() const override { return true; }
    void InitDefaults() { InitMeterDefaults(kClassVoltmeter); }
};

class CAmmeterBehavior : public CMeterBehavior {
    Z9_DECLARE_SERIAL(CAmmeterBehavior)

public:
    CAmmeterBehavior() { InitDefaults(); }
    explicit CAmmeterBehavior(const CPrimitiveBehaviorTemplate& source) : CMeterBehavior(source) {
        InitDefaults();
    }
    CAmmeterBehavior(const CAmmeterBehavior& other) : CMeterBehavior(other) {}
    CElementInList* Clone() const override { return new CAmmeterBehavior(*this); }
    bool IsAmmeter() const override { return true; }
    void InitDefaults() { InitMeterDefaults(kClassAmmeter); }

protected:
    const char* VectorFormat() const override { return "i(%s)"; }
};
