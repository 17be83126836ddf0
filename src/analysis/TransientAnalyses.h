#pragma once
// The time-domain analyses: transient, its Fourier analysis and the
// linearized transient output.
#include "analysis/Simulation.h"

class CTranSweep : public CSimulation {
public:
    CTranSweep();
    CTranSweep* Clone() const override { return new CTranSweep(*this); }
    // Also edits the interface's Fourier analysis.
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    std::string GetCardText() override;
};

class CFourier : public CSimulation {
public:
    CFourier();
    CFourier(const CFourier& other);
    CFourier* Clone() const override { return new CFourier(*this); }
    std::string GetCardText() override;
};

class CLinearize : public CSimulation {
public:
    CLinearize();
    CLinearize* Clone() const override { return new CLinearize(*this); }
    std::string GetCardText() override;
};
