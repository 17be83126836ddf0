#pragma once
// The network analyzer's behavior: its value terminates the analyzer's two
// ports outside a network analysis.
#include "behaviors/Behavior.h"
#include "model/Value.h"

class CNetworkAnalyzerBeh : public CBehavior {
    Z9_DECLARE_SERIAL(CNetworkAnalyzerBeh)

public:
    CNetworkAnalyzerBeh() = default;
    CNetworkAnalyzerBeh(const CNetworkAnalyzerBeh& other) = default;
    CElementInList* Clone() const override { return new CNetworkAnalyzerBeh(*this); }

    CValue& GetValue() { return m_value; }
    const CValue& GetValue() const { return m_value; }

private:
    CValue m_value;
};
