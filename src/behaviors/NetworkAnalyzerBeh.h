#pragma once
// The network analyzer's behavior. During each pass of a network analysis
// it puts a zero-volt test source across each port, the driven one
// carrying the AC stimulus; its dialog edits the circuit's network
// analysis with the part's title. Its reference impedance terminates the
// analyzer's ports outside a network analysis; it is not saved.
#include "behaviors/PrimitiveBehavior.h"
#include "model/Value.h"

class CNetworkAnalyzerBeh : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CNetworkAnalyzerBeh)

public:
    CNetworkAnalyzerBeh() { InitDefaults(); }
    // A copy starts without a reference impedance.
    CNetworkAnalyzerBeh(const CNetworkAnalyzerBeh& other);
    CNetworkAnalyzerBeh& operator=(const CNetworkAnalyzerBeh&) = delete;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CNetworkAnalyzerBeh(*this); }
    // While a pass of a network analysis drives one of the ports.
    bool HasAcSource() const override;
    // The two test-source lines of the pass under way (none between
    // passes). False, after a message, for a part with fewer than four
    // pins.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void InitDefaults();

    CValue& GetValue() { return m_value; }
    const CValue& GetValue() const { return m_value; }

private:
    CValue m_value;
    int32_t m_unused = -1;
};
