#pragma once
// Analyses that repeat an inner analysis while one device property, a
// source value or the temperature steps: the parameterized transient and
// the stepped AC sweep.
#include "analysis/Simulation.h"

class CParamTranSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CParamTranSweep)

public:
    CParamTranSweep();
    CParamTranSweep* Clone() const override { return new CParamTranSweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    std::string GetCardText() override;
};

class CParamACSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CParamACSweep)

public:
    CParamACSweep();
    CParamACSweep* Clone() const override { return new CParamACSweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }
};
