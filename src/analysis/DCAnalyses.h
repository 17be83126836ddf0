#pragma once
// The DC analyses: operating point, DC transfer sweep (single and dual),
// the parameter-based sweep only files name, transfer function and DC
// sensitivity.
#include "analysis/Simulation.h"

class COpAnal : public CSimulation {
    Z9_DECLARE_SERIAL(COpAnal)

public:
    COpAnal();
    COpAnal* Clone() const override { return new COpAnal(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
};

struct CDCsweepDlgData;
struct CDCtfDlgData;

class CDCsweep : public CSimulation {
    Z9_DECLARE_SERIAL(CDCsweep)

public:
    bool ReadLine(const std::string& text) override;
    CDCsweep();
    CDCsweep* Clone() const override { return new CDCsweep(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
    double GetStart1() const override;
    double GetStep1() const override;
    double GetStop1() const override;
    double GetStart2() const override;
    double GetStep2() const override;
    double GetStop2() const override;

private:
    bool EditWith(CDCsweepDlgData& data);
};

class CDCparamSweep : public CSimulation {
    Z9_DECLARE_SERIAL(CDCparamSweep)

public:
    CDCparamSweep();
    CDCparamSweep* Clone() const override { return new CDCparamSweep(*this); }
    std::string GetCardText() override;
};

class CDCtf : public CSimulation {
    Z9_DECLARE_SERIAL(CDCtf)

public:
    bool ReadLine(const std::string& text) override;
    CDCtf();
    CDCtf* Clone() const override { return new CDCtf(*this); }
    bool EditSetup(bool& useDecibels, bool& useDegrees) override;
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;

private:
    bool EditWith(CDCtfDlgData& data);
};

class CDCsens : public CSimulation {
    Z9_DECLARE_SERIAL(CDCsens)

public:
    bool ReadLine(const std::string& text) override;
    void Serialize(Archive& ar) override;
    CDCsens();
    CDCsens* Clone() const override { return new CDCsens(*this); }
    // Only the Analysis Set Up page edits it; its own edit has no dialog.
    bool EditSetupPage(const SetupDocuments& documents) override;
    std::string GetCardText() override;
};

// A sweep's stepped name as the dialogs give it: the source and property
// texts trimmed, the property dropped when it is the DC value of an
// independent source ("V1" with "DC" is V1 itself).
void NormalizeSteppedItem(std::string& source, std::string& property);
// The property a stepped item shows again: a source stepped by its own
// value, stored without its "dc" by the rule above, shows "dc" as chosen.
void ShowSteppedItemProperty(const std::string& source, std::string& property);
