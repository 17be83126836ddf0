#pragma once
// The small-signal frequency-domain analyses: AC sweep, AC sensitivity,
// noise, distortion and pole-zero.
#include <string>

#include "analysis/Simulation.h"

struct CACsweepDlgData;
struct CACdistoDlgData;
struct CACnoiseDlgData;
struct CACpzDlgData;

class CACsweep : public CSimulation {
    Z9_DECLARE_SERIAL(CACsweep)

public:
    bool ReadLine(const std::string& text) override;
    CACsweep();
    CACsweep* Clone() const override { return new CACsweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }

private:
    static void LoadSweepSetup(const CACsweep& a, CACsweepDlgData& data);
    static void StoreSweepSetup(CACsweep& a, const CACsweepDlgData& data);
};

class CACsens : public CSimulation {
    Z9_DECLARE_SERIAL(CACsens)

public:
    void Serialize(Archive& ar) override;
    CACsens();
    CACsens* Clone() const override { return new CACsens(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    // The page also edits the sweep, the plot units and the graph and
    // table choices, and marks the set-up as an AC one (not at DC).
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
};

class CACnoise : public CSimulation {
    Z9_DECLARE_SERIAL(CACnoise)

public:
    bool ReadLine(const std::string& text) override;
    void Serialize(Archive& ar) override;
    CACnoise();
    // A copy's results are complex, whatever the source's.
    CACnoise(const CACnoise& other);
    CACnoise* Clone() const override { return new CACnoise(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }

    // Kept with the circuit; the card does not use it.
    std::string m_noiseText;

private:
    bool EditWith(CACnoiseDlgData& data);
};

class CACdisto : public CSimulation {
    Z9_DECLARE_SERIAL(CACdisto)

public:
    bool ReadLine(const std::string& text) override;
    void Serialize(Archive& ar) override;
    CACdisto();
    CACdisto* Clone() const override { return new CACdisto(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }
    // CopyFrom, and the F2/F1 flag too.
    virtual void CopyFromDisto(const CACdisto& source);

    // The "f2overf1" ratio is written on the card.
    int32_t m_useF2OverF1 = 0;

private:
    bool EditWith(CACdistoDlgData& data);
};

class CACpz : public CSimulation {
    Z9_DECLARE_SERIAL(CACpz)

public:
    bool ReadLine(const std::string& text) override;
    CACpz();
    CACpz* Clone() const override { return new CACpz(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;

private:
    bool EditWith(CACpzDlgData& data);
};
