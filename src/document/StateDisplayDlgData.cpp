/*
 * Carries the scaling options between an analysis's CSimulation and the plain structs the dialogs
 * edit. LoadFrom fills a struct, RunDialog lets the user change it, and StoreInto writes it back
 * only after OK. The AC struct holds the voltage and current options; the full one builds on it
 * and adds power and part colour. A new option has to be added to both directions, or it is lost
 * on the way.
 */
#include "document/StateDisplayDlgData.h"

#include "analysis/Simulation.h"
#include "platform/DialogRegistry.h"

void CACStateDisplayDlgData::LoadFrom(const CSimulation& o) {
    m_logBulge = o.m_logBulgeSize;
    m_logWireColor = o.m_logWireColor;
    m_logArrowSize = o.m_logArrowSize;
    m_logArrowColor = o.m_logArrowColor;
    m_voltageScaling = o.m_voltageScaling;
    m_voltageMax = o.m_fixedMaxVoltage;
    m_voltageMin = o.m_fixedMinVoltage;
    m_currentScaling = o.m_currentScaling;
    m_currentMax = o.m_fixedMaxCurrent;
    m_currentMin = o.m_fixedMinCurrent;
    m_currentZeroMin = o.m_currentZeroMin;
    m_voltageGroundMid = o.m_voltageGroundMid;
    m_voltageZeroMin = o.m_voltageZeroMin;
    m_overrideScaling = o.m_overrideScaling;
}

void CACStateDisplayDlgData::StoreInto(CSimulation& o) const {
    o.m_logBulgeSize = m_logBulge;
    o.m_logWireColor = m_logWireColor;
    o.m_logArrowSize = m_logArrowSize;
    o.m_logArrowColor = m_logArrowColor;
    // The form keeps the radio index as an int and the options as 16 bits. The small indexes fit,
    // and -1, the default before loading, keeps its value too.
    o.m_voltageScaling = static_cast<int16_t>(m_voltageScaling);
    o.m_fixedMaxVoltage = m_voltageMax;
    o.m_fixedMinVoltage = m_voltageMin;
    o.m_currentScaling = static_cast<int16_t>(m_currentScaling);
    o.m_fixedMaxCurrent = m_currentMax;
    o.m_fixedMinCurrent = m_currentMin;
    o.m_currentZeroMin = m_currentZeroMin;
    o.m_voltageGroundMid = m_voltageGroundMid;
    o.m_voltageZeroMin = m_voltageZeroMin;
    o.m_overrideScaling = m_overrideScaling;
}

void CStateDisplayDlgData::LoadFrom(const CSimulation& o) {
    // The base function is hidden by this one and not virtual, so it has to be called by name;
    // otherwise the voltage and current fields would keep their defaults.
    CACStateDisplayDlgData::LoadFrom(o);
    m_logPartColor = o.m_logPartColor;
    m_powerScaling = o.m_powerScaling;
    m_powerMax = o.m_fixedMaxPower;
    m_powerMin = o.m_fixedMinPower;
    m_powerZeroMin = o.m_powerZeroMin;
    m_powerZeroMid = o.m_powerZeroMid;
}

void CStateDisplayDlgData::StoreInto(CSimulation& o) const {
    CACStateDisplayDlgData::StoreInto(o);
    o.m_logPartColor = m_logPartColor;
    o.m_powerScaling = static_cast<int16_t>(m_powerScaling);
    o.m_fixedMaxPower = m_powerMax;
    o.m_fixedMinPower = m_powerMin;
    o.m_powerZeroMin = m_powerZeroMin;
    o.m_powerZeroMid = m_powerZeroMid;
}

// Only the local struct is edited, so a false result means the options are unchanged.
bool EditStateDisplayScaling(CSimulation& options) {
    CStateDisplayDlgData data;
    data.LoadFrom(options);
    if (RunDialog(data) != DialogResult::Ok) return false;
    data.StoreInto(options);
    return true;
}

// The struct's type selects the AC dialog and the shorter StoreInto, so the power and part colour
// options keep their values.
bool EditAcStateDisplayScaling(CSimulation& options) {
    CACStateDisplayDlgData data;
    data.LoadFrom(options);
    if (RunDialog(data) != DialogResult::Ok) return false;
    data.StoreInto(options);
    return true;
}
