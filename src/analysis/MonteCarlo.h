/*
 * Four subclasses of CSimulation hold the settings of a Monte Carlo run, one class for each kind
 * of analysis it can repeat. In each, ReadLine takes in a line of netlist text and GetCardText
 * hands a line back, while EditSetup sits between them as the user's way to change the settings.
 * The DC and AC classes also take a setup page and keep a private EditWith next to the two entry
 * points.
 */
#pragma once
// The Monte Carlo runs of an operating point, a DC sweep, an AC sweep or a
// transient, all on the "MC" card.
#include "analysis/Simulation.h"

class CMonteCarlo_op : public CSimulation {
    Z9_DECLARE_SERIAL(CMonteCarlo_op)

public:
    bool ReadLine(const std::string& text) override;
    // The only one of the four classes that declares its own Serialize; the other three rely on
    // the inherited one.
    void Serialize(Archive& ar) override;
    CMonteCarlo_op();
    // The covariant return type lets a caller holding the concrete class clone it without a cast.
    CMonteCarlo_op* Clone() const override { return new CMonteCarlo_op(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    std::string GetCardText() override;
};

// EditWith takes this only by reference, so the header needs no full definition.
struct CMonteCarloDcDlgData;

class CMonteCarlo_dc : public CSimulation {
    Z9_DECLARE_SERIAL(CMonteCarlo_dc)

public:
    bool ReadLine(const std::string& text) override;
    CMonteCarlo_dc();
    CMonteCarlo_dc* Clone() const override { return new CMonteCarlo_dc(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    double GetStart1() const override;
    double GetStep1() const override;
    double GetStop1() const override;

private:
    bool EditWith(CMonteCarloDcDlgData& data);
};

class CMonteCarlo_ac : public CSimulation {
    Z9_DECLARE_SERIAL(CMonteCarlo_ac)

public:
    bool ReadLine(const std::string& text) override;
    CMonteCarlo_ac();
    CMonteCarlo_ac* Clone() const override { return new CMonteCarlo_ac(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    int CreateDefaultValues() override { return CreateAcDefaultValues(); }

private:
    bool EditWith(bool derivedPlots);
};

class CMonteCarlo_tran : public CSimulation {
    Z9_DECLARE_SERIAL(CMonteCarlo_tran)

public:
    bool ReadLine(const std::string& text) override;
    CMonteCarlo_tran();
    CMonteCarlo_tran* Clone() const override { return new CMonteCarlo_tran(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    std::string GetCardText() override;
};
