#pragma once
// The device and model parameter listings, and the network analysis set-up,
// which the engine interface drives as AC sweeps and which writes no card.
#include "analysis/Simulation.h"

class CShow : public CSimulation {
    Z9_DECLARE_SERIAL(CShow)

public:
    CShow();
    CShow* Clone() const override { return new CShow(*this); }
    std::string GetCardText() override;
};

class CShowmod : public CSimulation {
    Z9_DECLARE_SERIAL(CShowmod)

public:
    CShowmod();
    CShowmod* Clone() const override { return new CShowmod(*this); }
    std::string GetCardText() override;
};

class CNetworkAnalysis : public CSimulation {
    Z9_DECLARE_SERIAL(CNetworkAnalysis)

public:
    CNetworkAnalysis();
    CNetworkAnalysis* Clone() const override { return new CNetworkAnalysis(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    // Also the output type, graph type and Z0, which only the page edits.
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override { return {}; }
};
