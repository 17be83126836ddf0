#pragma once
// Analyses that repeat an inner analysis while one device property, a
// source value or the temperature steps: the parameterized transient and
// the stepped AC sweep.
#include "analysis/Simulation.h"

struct CParamTranSweepDlgData;
struct CParamACSweepDlgData;

class CParamTranSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CParamTranSweep)

public:
    bool ReadLine(const std::string& text) override;
    CParamTranSweep();
    CParamTranSweep* Clone() const override { return new CParamTranSweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;

private:
    bool EditWith(CParamTranSweepDlgData& data);
};

class CParamACSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CParamACSweep)

public:
    bool ReadLine(const std::string& text) override;
    CParamACSweep();
    CParamACSweep* Clone() const override { return new CParamACSweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    // As the own edit, and the default meter and marker plots become
    // derived from the two plot choices.
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }

private:
    void LoadSetup(CParamACSweepDlgData& data) const;
    void StoreSetup(const CParamACSweepDlgData& data);
};
