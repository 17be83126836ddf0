#pragma once
// The scaling options of the schematic state display as the "Circuit State
// Display Options" dialog (and its AC form, without the power group) shows
// them: radio indexes for the range choices, texts for the fixed limits, 0
// or 1 for the check boxes.
#include <string>

class CSimulation;

struct CACStateDisplayDlgData {
    int m_logBulge = 0;
    int m_logWireColor = 0;
    int m_logArrowSize = 0;
    int m_logArrowColor = 0;
    int m_voltageScaling = -1;
    std::string m_voltageMax, m_voltageMin;
    int m_currentScaling = -1;
    std::string m_currentMax, m_currentMin;
    int m_currentZeroMin = 0;
    int m_voltageGroundMid = 0;
    int m_voltageZeroMin = 0;
    int m_overrideScaling = 0;
    // The override box is offered only where an analysis carries the
    // options.
    int m_offerOverride = 1;

    void LoadFrom(const CSimulation& options);
    void StoreInto(CSimulation& options) const;
};

struct CStateDisplayDlgData : CACStateDisplayDlgData {
    int m_logPartColor = 0;
    int m_powerScaling = -1;
    std::string m_powerMax, m_powerMin;
    int m_powerZeroMin = 0;
    int m_powerZeroMid = 0;

    void LoadFrom(const CSimulation& options);
    void StoreInto(CSimulation& options) const;
};

// The scaling of an analysis (all twenty options) or of an AC sweep (the
// fourteen of the AC form) edited; false on Cancel.
bool EditStateDisplayScaling(CSimulation& options);
bool EditAcStateDisplayScaling(CSimulation& options);
