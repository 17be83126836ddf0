#pragma once
// The time-domain analyses: transient, its Fourier analysis and the
// linearized transient output.
#include <string>

#include "analysis/Simulation.h"

struct CTranSweepDlgData;

class CTranSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CTranSweep)

public:
    bool ReadLine(const std::string& text) override;
    CTranSweep();
    CTranSweep* Clone() const override { return new CTranSweep(*this); }
    // Also edits the interface's Fourier analysis.
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    // The Analysis Set Up page: the dialog's working Fourier copy (may be
    // null) and its Fourier selection box take the Fourier half. Without
    // them the page is the own edit.
    using CSimulation::EditSetupPage;
    bool EditSetupPage(const SetupDocuments& documents, CSimulation* fourier, int& fourierBox);
    std::string GetCardText() override;

    // The dialog's fields from this analysis and the Fourier analysis, and
    // back; Fourier's enabled flag is the caller's.
    void LoadSetup(CTranSweepDlgData& data, const CSimulation* fourier) const;
    void StoreSetup(const CTranSweepDlgData& data, CSimulation* fourier);
};

class CFourier : public CSimulation {
    Z9_DECLARE_SERIAL(CFourier)

public:
    bool ReadLine(const std::string& text) override;
    void Serialize(Archive& ar) override;
    CFourier();
    CFourier(const CFourier& other);
    CFourier* Clone() const override { return new CFourier(*this); }
    std::string GetCardText() override;
};

class CLinearize : public CSimulation {
    Z9_DECLARE_SERIAL(CLinearize)

public:
    CLinearize();
    CLinearize* Clone() const override { return new CLinearize(*this); }
    std::string GetCardText() override;
};

// The positive and negative node of an older Fourier output text such as
// "V(out, ref)" or "v(out)"; both empty when the text has another shape.
void SplitFourierOutput(const std::string& text, std::string& positive, std::string& negative);
