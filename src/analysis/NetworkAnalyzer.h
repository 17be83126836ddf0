#pragma once
// The network analyzer instrument: a four-pin part whose pins 1 and 2 form
// port 1 and pins 3 and 4 port 2. During a network analysis it drives one
// port per sub-run with a test source; otherwise it terminates both ports.
#include <memory>
#include <string>

#include "parts/Part.h"

class CNetworkAnalyzer : public CPart {
    Z9_DECLARE_SERIAL(CNetworkAnalyzer)

public:
    CNetworkAnalyzer() = default;
    CNetworkAnalyzer(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc);
    CNetworkAnalyzer(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {}
    CNetworkAnalyzer(const CNetworkAnalyzer& other) = default;
    ~CNetworkAnalyzer() override;

    CElementInList* Clone() const override { return new CNetworkAnalyzer(*this); }
    // Whatever its behavior says: the instrument is always analog.
    bool IsAnalog() const override { return true; }
    bool IsNetworkAnalyzer() const override { return true; }
    // The two test sources or the two terminating resistors of the
    // network analysis state in force; empty, after a message, when the
    // analyzer cannot be written.
    std::string WriteRezerLines(int first, int second, uint8_t flag) override;
};
